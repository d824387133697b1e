/*
 * Turns a term, the table's rows and a picture size into positions: lanes, axes scaled to each
 * factor's range, the band between its bounds, tick values and the centres of the dots. The
 * constructor fixes the axis range and jitter per lane, and the other methods compute from these
 * on request. Nothing is random, so two layouts made from the same input place a dot alike.
 */
#include "TermPlotLayout.h"

#include <algorithm>
#include <cmath>

namespace torv {

namespace {

// A fixed spread in [0, 1) per row, so that a picture is the same each time.
double Spread(int row)
{
    // The product wraps at 32 bits, and its upper 24 bits are scaled to a fraction: row 0 gives 0,
    // row 1 about 0.618, row 2 about 0.236.
    const auto hash = static_cast<std::uint32_t>(row) * 2654435761u;
    return static_cast<double>(hash >> 8) / static_cast<double>(1u << 24);
}

// A second spread, independent of the first, for the sideways jitter.
double SideSpread(int row)
{
    const auto hash = (static_cast<std::uint32_t>(row) + 0x9e3779b9u) * 2246822519u;
    return static_cast<double>(hash >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
}

}  // namespace

TermPlotLayout::TermPlotLayout(QSizeF size, const ModelData& data, int termIndex)
    : m_size(size), m_data(data), m_term(termIndex)
{
    for (const Factor& factor : data.model.terms[termIndex].factors)
        m_axes.push_back(data.AxisRange(factor));
    // Needs the axes filled above, since X reads them. With spacing.repeats set, the jitter is 0.3
    // of the gap in pixels, at most 8: a gap of 20 gives 6, one of 40 gives 8. Columns count from
    // 1, spacing from 0.
    for (int lane = 0; lane < LaneCount(); ++lane) {
        const ColumnSpacing& spacing = data.spacing[data.model.terms[termIndex].factors[lane].column - 1];
        const double gap = spacing.repeats ? std::abs(X(lane, spacing.gap) - X(lane, 0.0)) : 0.0;
        m_jitter.push_back(std::min(8.0, 0.3 * gap));
    }
}

QRectF TermPlotLayout::Lane(int lane) const
{
    const double top = kMargin + kLegendHeight;
    const double height = (m_size.height() - top - kMargin) / std::max(1, LaneCount());
    return QRectF(0.0, top + lane * height, m_size.width(), height);
}

int TermPlotLayout::LaneAt(double y) const
{
    for (int lane = 0; lane < LaneCount(); ++lane)
        if (Lane(lane).top() <= y && y < Lane(lane).bottom())
            return lane;
    return -1;
}

std::pair<double, double> TermPlotLayout::BoundLabelLefts(double lowerX, double lowerWidth, double upperX,
                                                          double upperWidth, double right)
{
    // Both labels start out centred on their bounds, and a lack of room is split evenly. Two
    // labels 40 wide at 100 and 110 start at 80 and 90, which lacks 30 plus kLabelGap, so each
    // moves by half of that.
    double lower = lowerX - lowerWidth / 2;
    double upper = upperX - upperWidth / 2;
    const double overlap = lower + lowerWidth + kLabelGap - upper;
    if (overlap > 0) {
        lower -= overlap / 2;
        upper += overlap / 2;
    }
    // Against an edge the pair moves as one, so the gap stays.
    const double shiftRight = std::max(0.0, -lower);
    const double shiftLeft = std::max(0.0, upper + upperWidth - right);
    if (overlap > 0)
        return {lower + shiftRight - shiftLeft, upper + shiftRight - shiftLeft};
    return {std::clamp(lower, 0.0, right - lowerWidth), std::clamp(upper, 0.0, right - upperWidth)};
}

std::vector<double> TermPlotLayout::Ticks(int lane) const
{
    const ValueRange axis = m_axes[lane];
    const double span = axis.high - axis.low;
    // Written as a negation so that a NaN span is caught too; such an axis gets its low value as
    // the single tick.
    if (!(span > 0) || !std::isfinite(span))
        return {axis.low};
    const int most = std::max(2, static_cast<int>((AxisRight() - AxisLeft()) / 70));
    const double rough = span / most;
    const int exponent = static_cast<int>(std::floor(std::log10(rough)));
    const double power = std::pow(10.0, exponent);
    // Rounds the rough step up to 1, 2, 5 or 10 times a power of ten. For 0 to 3 over 560 pixels,
    // most is 8 and rough 0.375, so power is 0.1 and the step 0.5.
    double mantissa = 10.0;
    for (double m : {1.0, 2.0, 5.0})
        if (power * m >= rough) {
            mantissa = m;
            break;
        }
    const double step = mantissa * power;
    // k × mantissa over a power of ten, so that 0.6 is the double nearest 0.6,
    // not six steps of 0.1 added.
    const double scale = std::pow(10.0, std::abs(exponent));
    std::vector<double> ticks;
    // The small slack keeps a last tick that rounding puts just above the axis's end. Zero is set
    // to 0.0 outright, since std::ceil can give a negative zero.
    for (double k = std::ceil(axis.low / step); k * step <= axis.high + step * 1e-9; ++k) {
        const double units = k * mantissa;
        ticks.push_back(units == 0 ? 0.0 : exponent < 0 ? units / scale : units * scale);
    }
    return ticks;
}

QColor TermPlotLayout::ClassColour(int classIndex)
{
    static const QColor colours[] = {QColor(0x1f, 0x77, 0xb4), QColor(0xff, 0x7f, 0x0e), QColor(0x2c, 0xa0, 0x2c),
                                     QColor(0xd6, 0x27, 0x28), QColor(0x94, 0x67, 0xbd), QColor(0x8c, 0x56, 0x4b),
                                     QColor(0xe3, 0x77, 0xc2), QColor(0x7f, 0x7f, 0x7f), QColor(0xbc, 0xbd, 0x22),
                                     QColor(0x17, 0xbe, 0xcf)};
    // A negative index gets the grey at place 7, and index 10 takes the colour of index 0 again.
    return colours[classIndex < 0 ? 7 : classIndex % 10];
}

QColor TermPlotLayout::DotColour(const PlotDot& dot) const
{
    if (!m_data.rowClass.empty())
        return ClassColour(m_data.rowClass[dot.row]);
    return dot.inClass ? ClassColour() : OtherColour();
}

QRectF TermPlotLayout::DotArea(int lane) const
{
    const QRectF lane_ = Lane(lane);
    const double top = lane_.top() + kTitleHeight;
    const double bottom = std::max(top, lane_.bottom() - kTickHeight - 4.0);
    return QRectF(AxisLeft(), top, AxisRight() - AxisLeft(), bottom - top);
}

double TermPlotLayout::AxisRight() const { return std::max(AxisLeft() + 1.0, m_size.width() - kRightMargin); }

double TermPlotLayout::X(int lane, double value) const
{
    const ValueRange axis = m_axes[lane];
    // An axis of a single value has no span to divide by, so its values go to the middle.
    if (!(axis.high > axis.low))
        return (AxisLeft() + AxisRight()) / 2;
    return AxisLeft() + (value - axis.low) / (axis.high - axis.low) * (AxisRight() - AxisLeft());
}

BandEnd TermPlotLayout::End(int lane, double bound, bool inclusive) const
{
    // An infinite bound becomes an open end at the axis's edge, and offAxis keeps PaintTicks from
    // writing its value.
    if (std::isinf(bound))
        return {bound < 0 ? AxisLeft() : AxisRight(), false, true};
    return {X(lane, bound), inclusive, false};
}

BandEnd TermPlotLayout::Lower(int lane) const
{
    const Factor& factor = m_data.model.terms[m_term].factors[lane];
    return End(lane, factor.lower, factor.lowerInclusive);
}

BandEnd TermPlotLayout::Upper(int lane) const
{
    const Factor& factor = m_data.model.terms[m_term].factors[lane];
    return End(lane, factor.upper, factor.upperInclusive);
}

QRectF TermPlotLayout::Band(int lane) const
{
    const QRectF area = DotArea(lane);
    return QRectF(QPointF(Lower(lane).x, area.top()), QPointF(Upper(lane).x, AxisY(lane)));
}

std::vector<PlotDot> TermPlotLayout::Dots() const
{
    const Term& term = m_data.model.terms[m_term];
    const std::vector<int>& covered = m_data.coveredRows[m_term];
    std::vector<PlotDot> dots;
    dots.reserve(static_cast<std::size_t>(LaneCount()) * m_data.rowCount);
    for (int lane = 0; lane < LaneCount(); ++lane) {
        const QRectF area = DotArea(lane);
        const double half = area.height() / 2;
        // Walks the covered rows alongside the table's rows, which needs them ascending and
        // without repeats: a row out of order would hold next there and leave later ones unmarked.
        auto next = covered.begin();
        for (int row = 0; row < m_data.rowCount; ++row) {
            const bool isCovered = next != covered.end() && *next == row;
            if (isCovered)
                ++next;
            const bool inClass = m_data.inClass[row];
            // Rows in the class take the upper half of the area and the others the lower, a radius
            // clear of its edges where the half is high enough.
            const double top = inClass ? area.top() : area.top() + half;
            const double y = top + kDotRadius + Spread(row) * std::max(0.0, half - 2 * kDotRadius);
            const double x = X(lane, m_data.Value(row, term.factors[lane].column)) + m_jitter[lane] * SideSpread(row);
            dots.push_back({QPointF(x, y), row, lane, inClass, isCovered});
        }
    }
    return dots;
}

}  // namespace torv
