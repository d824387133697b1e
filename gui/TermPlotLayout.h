#pragma once

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <vector>

#include "ModelData.h"

namespace torv {

// Where one end of a term's interval is drawn: its x, whether the bound
// belongs to the interval, and whether it lies off the axis (an infinite bound).
struct BandEnd {
    double x = 0.0;
    bool closed = false;
    bool offAxis = false;
};

// A table row drawn as a dot on one variable's axis.
struct PlotDot {
    QPointF centre;
    int row = 0;  // 0-based
    bool inClass = false;
    bool covered = false;
};

// The geometry of a term's picture for a given size, apart from painting:
// one lane per factor, from top to bottom in the term's order. In a lane the
// axis spans the variable's range from axisLeft to axisRight; the class rows
// are dots in the upper half of the lane's dot area, the other rows in the
// lower half, spread vertically by row so that equal values stay visible.
class TermPlotLayout {
public:
    static constexpr double kLabelWidth = 140.0;
    static constexpr double kRightMargin = 24.0;
    static constexpr double kMargin = 8.0;
    static constexpr double kTitleHeight = 18.0;
    static constexpr double kTickHeight = 18.0;
    static constexpr double kDotRadius = 2.5;

    TermPlotLayout(QSizeF size, const ModelData& data, int termIndex);

    int LaneCount() const { return static_cast<int>(m_axes.size()); }
    QRectF Lane(int lane) const;
    QRectF DotArea(int lane) const;
    double AxisLeft() const { return kLabelWidth; }
    double AxisRight() const;
    double AxisY(int lane) const { return DotArea(lane).bottom() + 4.0; }
    ValueRange Axis(int lane) const { return m_axes[lane]; }

    // The x of a value on a lane's axis; a constant column sits mid-axis.
    double X(int lane, double value) const;
    BandEnd Lower(int lane) const;
    BandEnd Upper(int lane) const;
    QRectF Band(int lane) const;

    // Every row on every lane, lane by lane, rows in table order.
    std::vector<PlotDot> Dots() const;

    static QColor ClassColour() { return QColor(0x1f, 0x77, 0xb4); }
    static QColor OtherColour() { return QColor(0xff, 0x7f, 0x0e); }

private:
    BandEnd End(int lane, double bound, bool inclusive) const;

    QSizeF m_size;
    const ModelData& m_data;
    int m_term;
    std::vector<ValueRange> m_axes;
};

}  // namespace torv
