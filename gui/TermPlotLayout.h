#pragma once

#include <QColor>
#include <QPalette>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <algorithm>
#include <utility>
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
    int lane = 0;
    bool inClass = false;
    bool covered = false;
};

// The paper a picture is drawn on and the ink of its texts and axes: the
// window's palette on screen, black on white in an exported file.
struct PictureInk {
    QColor paper = Qt::white;
    QColor ink = Qt::black;
    static PictureInk Of(const QPalette& palette) { return {palette.color(QPalette::Base), palette.color(QPalette::Text)}; }
};

// The geometry of a term's picture for a given size, apart from painting:
// one lane per factor, from top to bottom in the term's order. In a lane the
// axis spans the variable's range from axisLeft to axisRight; the class rows
// are dots in the upper half of the lane's dot area, the other rows in the
// lower half, spread vertically by row so that equal values stay visible;
// a column whose values repeat spreads its dots sideways too, a little less
// than the gap between its nearest values. The legend has a row of its own
// above the lanes.
class TermPlotLayout {
public:
    static constexpr double kLabelWidth = 140.0;
    static constexpr double kRightMargin = 24.0;
    static constexpr double kMargin = 8.0;
    static constexpr double kLegendHeight = 18.0;
    static constexpr double kTitleHeight = 18.0;
    static constexpr double kTickHeight = 18.0;
    static constexpr double kDotRadius = 2.5;
    // A lane is never lower than this: a long term's picture grows and scrolls instead.
    static constexpr double kMinLaneHeight = 84.0;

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
    // The colour of a row's dot: in and out of the class, or with class
    // models the colour of the row's own class.
    QColor DotColour(const PlotDot& dot) const;
    // Round values to mark on a lane's axis, a few dozen pixels apart at least.
    std::vector<double> Ticks(int lane) const;
    // The lane at a height, or -1.
    int LaneAt(double y) const;
    // The left edges of the two bounds' labels under an axis: each centred on
    // its bound where they fit, else pushed apart from their midpoint so that
    // close bounds stay readable; both kept within 0..right.
    static std::pair<double, double> BoundLabelLefts(double lowerX, double lowerWidth, double upperX, double upperWidth,
                                                     double right);
    static constexpr double kLabelGap = 4.0;

    static QColor ClassColour() { return QColor(0x1f, 0x77, 0xb4); }
    static QColor OtherColour() { return QColor(0xff, 0x7f, 0x0e); }
    // The colour of the class with this index among the class models.
    static QColor ClassColour(int classIndex);
    // The height a term's picture needs so that no lane is lower than the least.
    static int NeededHeight(int lanes) { return static_cast<int>(2 * kMargin + kLegendHeight + kMinLaneHeight * std::max(1, lanes)); }

private:
    BandEnd End(int lane, double bound, bool inclusive) const;

    QSizeF m_size;
    const ModelData& m_data;
    int m_term;
    std::vector<ValueRange> m_axes;
    std::vector<double> m_jitter;  // by lane: half the sideways spread in pixels, 0 for none
};

}  // namespace torv
