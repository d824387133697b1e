#pragma once

#include <QRectF>
#include <QSizeF>
#include <QWidget>
#include <optional>

#include "ModelData.h"
#include "TermPlotLayout.h"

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
    // What lies at a point: the term of a bar's slot or a strip line, and
    // in the strip the 0-based row; -1 for none.
    int TermAt(QPointF point) const;
    int RowAt(QPointF point) const;
};

// The overview of all terms; a click on a bar or a strip line picks its
// term, which is marked; a tooltip names the term and the row.
class ModelOverview : public QWidget {
    Q_OBJECT
public:
    explicit ModelOverview(QWidget* parent);

    void Show(const ModelData* data);
    void MarkTerm(int termIndex);

    static void Paint(QPainter& painter, QSizeF size, const ModelData& data, const PictureInk& ink = {}, int marked = -1);
    std::optional<QString> TipAt(QPointF point) const;

signals:
    void termPicked(int termIndex);

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const ModelData* m_data = nullptr;
    int m_marked = -1;
};

}  // namespace torv
