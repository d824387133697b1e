#pragma once

#include <QWidget>
#include <optional>

#include "ModelData.h"
#include "TermPlotLayout.h"

class QPainter;

namespace torv {

// The picture of one term: per factor its variable's axis with round ticks
// and the bounds' values, the table's rows as dots in the class and other
// colours (with class models, each row in its class's colour) with the
// covered rows ringed, and the interval as a band whose closed ends are
// solid lines with filled marks and whose open ends are dashed lines with
// hollow marks. A tooltip names the row under the pointer, its class and
// its value. A long term keeps its lanes high enough to read and grows.
class TermPicture : public QWidget {
    Q_OBJECT
public:
    explicit TermPicture(QWidget* parent);

    // data must outlive the picture or the next call; no term shows nothing.
    void Show(const ModelData* data, int termIndex);
    int TermIndex() const { return m_term; }

    static void Paint(QPainter& painter, QSizeF size, const ModelData& data, int termIndex, const PictureInk& ink = {});

    // The tooltip at a point of the picture as shown: the nearest dot's row
    // within a few pixels, or nothing.
    std::optional<QString> TipAt(QPointF point) const;
    // The text of a row's dot on a lane.
    static QString DotTip(const ModelData& data, int termIndex, const PlotDot& dot);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    const ModelData* m_data = nullptr;
    int m_term = -1;
};

}  // namespace torv
