#pragma once

#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include "ModelData.h"

class QPainter;

namespace torv {

// The geometry of the overview: the covers of the terms as bars in report
// order above, and below them a strip with a line per term and a column per
// row, marked where the term covers the row.
struct OverviewLayout {
    static constexpr double kMargin = 8.0;
    static constexpr double kLabelHeight = 16.0;

    OverviewLayout(QSizeF size, const ModelData& data);

    QRectF bars;
    QRectF strip;
    int termCount = 0;
    int rowCount = 0;
    unsigned highestRank = 0;

    QRectF Bar(int termIndex, unsigned rank) const;
    // The strip's pixel column of a 0-based row and line of a term index.
    int StripX(int row) const;
    int StripY(int termIndex) const;
};

class ModelOverview : public QWidget {
    Q_OBJECT
public:
    explicit ModelOverview(QWidget* parent);

    void Show(const ModelData* data);

    static void Paint(QPainter& painter, QSizeF size, const ModelData& data);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const ModelData* m_data = nullptr;
};

}  // namespace torv
