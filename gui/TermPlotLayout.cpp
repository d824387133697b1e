#include "TermPlotLayout.h"

#include <algorithm>
#include <cmath>

namespace torv {

namespace {

// A fixed spread in [0, 1) per row, so that a picture is the same each time.
double Spread(int row)
{
    const auto hash = static_cast<std::uint32_t>(row) * 2654435761u;
    return static_cast<double>(hash >> 8) / static_cast<double>(1u << 24);
}

}  // namespace

TermPlotLayout::TermPlotLayout(QSizeF size, const ModelData& data, int termIndex)
    : m_size(size), m_data(data), m_term(termIndex)
{
    for (const Factor& factor : data.model.terms[termIndex].factors)
        m_axes.push_back(data.AxisRange(factor));
}

QRectF TermPlotLayout::Lane(int lane) const
{
    const double height = (m_size.height() - 2 * kMargin) / std::max(1, LaneCount());
    return QRectF(0.0, kMargin + lane * height, m_size.width(), height);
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
    if (!(axis.high > axis.low))
        return (AxisLeft() + AxisRight()) / 2;
    return AxisLeft() + (value - axis.low) / (axis.high - axis.low) * (AxisRight() - AxisLeft());
}

BandEnd TermPlotLayout::End(int lane, double bound, bool inclusive) const
{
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
        auto next = covered.begin();
        for (int row = 0; row < m_data.rowCount; ++row) {
            const bool isCovered = next != covered.end() && *next == row;
            if (isCovered)
                ++next;
            const bool inClass = m_data.inClass[row];
            const double top = inClass ? area.top() : area.top() + half;
            const double y = top + kDotRadius + Spread(row) * std::max(0.0, half - 2 * kDotRadius);
            dots.push_back({QPointF(X(lane, m_data.Value(row, term.factors[lane].column)), y), row, inClass, isCovered});
        }
    }
    return dots;
}

}  // namespace torv
