/*
 * Draws one term of a model as a stack of lanes, one per factor, and answers tooltips for the dots
 * in them. Show stores a pointer to the data and a checked term index, from which the size hints,
 * painting and tooltips work. Painting and TipAt each build a TermPlotLayout from the widget's
 * size and the same term, so a dot is found where it was drawn. In Paint the order of drawing
 * matters, as later shapes cover earlier ones.
 */
#include "TermPicture.h"

#include <QHelpEvent>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "formats/ColumnLabel.h"
#include "ToolTip.h"

namespace torv {

namespace {

// The shortest text that reads back as the same double, so 0.1 stays 0.1 and no precision is lost.
QString Number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

const QColor kEdge(0x2c, 0x7a, 0x2c);

// Draws one bound as a line from the band's top to the axis, with a round mark on the axis. A dash
// pattern counts in pen widths, so 2.0 at width 2.0 gives 4 pixels on and 4 off; a square cap
// would lengthen the dashes into the gaps.
void PaintEnd(QPainter& painter, const BandEnd& end, const QRectF& band, double axisY, const PictureInk& ink)
{
    QPen pen(kEdge, 2.0, Qt::SolidLine, Qt::FlatCap);
    // Dashes as long as the gaps: an open end reads as half a line.
    if (!end.closed)
        pen.setDashPattern({2.0, 2.0});
    painter.setPen(pen);
    painter.drawLine(QPointF(end.x, band.top()), QPointF(end.x, axisY));
    painter.setPen(QPen(kEdge, 1.5));
    painter.setBrush(end.closed ? QBrush(kEdge) : QBrush(ink.paper));
    painter.drawEllipse(QPointF(end.x, axisY), 4.0, 4.0);
}

// The entries of the legend: the classes of class models, or in and out of the class.
std::vector<std::pair<QString, QColor>> LegendEntries(const ModelData& data)
{
    std::vector<std::pair<QString, QColor>> entries;
    if (!data.classNames.empty()) {
        const QString target = QString::fromStdString(ColumnLabel(data.model, data.model.targetColumns.front()));
        for (std::size_t c = 0; c < data.classNames.size(); ++c)
            entries.emplace_back(QStringLiteral("%1 = %2").arg(target, QString::fromStdString(data.classNames[c])),
                                 TermPlotLayout::ClassColour(static_cast<int>(c)));
    } else {
        entries = {{QStringLiteral("целевая строка"), TermPlotLayout::ClassColour()},
                   {QStringLiteral("нецелевая"), TermPlotLayout::OtherColour()}};
    }
    // The invalid colour tells PaintLegend to draw a ring instead of a filled dot.
    entries.emplace_back(QStringLiteral("покрыта термом"), QColor());
    return entries;
}

// In the legend's own row, right-aligned.
void PaintLegend(QPainter& painter, const ModelData& data, QPointF rightCentre, const PictureInk& ink)
{
    const QFontMetricsF metrics(painter.font());
    const auto entries = LegendEntries(data);
    // Works from the right edge leftwards, taking the entries in reverse so that they read in
    // order. With x at 600 and a text 80 wide, the text starts at 520, its mark is centred at 510
    // and the next text ends at 494.
    double x = rightCentre.x();
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        const double textWidth = metrics.horizontalAdvance(entry->first);
        x -= textWidth;
        painter.setPen(ink.ink);
        painter.drawText(QPointF(x, rightCentre.y() + metrics.ascent() / 2 - 1), entry->first);
        x -= 10;
        const QPointF mark(x, rightCentre.y());
        if (entry->second.isValid()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(entry->second);
            painter.drawEllipse(mark, TermPlotLayout::kDotRadius, TermPlotLayout::kDotRadius);
        } else {
            painter.setPen(QPen(ink.ink, 1.0));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(mark, TermPlotLayout::kDotRadius + 1.5, TermPlotLayout::kDotRadius + 1.5);
        }
        x -= 16;
    }
}

// An infinite side is left out with its relation sign. Bounds of 2 inclusive and 5 exclusive give
// 2 ≤ name < 5, and two infinite bounds leave the name alone.
QString BoundText(const Factor& factor, const QString& name)
{
    QString text;
    if (std::isfinite(factor.lower))
        text += Number(factor.lower) + (factor.lowerInclusive ? QStringLiteral(" ≤ ") : QStringLiteral(" < "));
    text += name;
    if (std::isfinite(factor.upper))
        text += (factor.upperInclusive ? QStringLiteral(" ≤ ") : QStringLiteral(" < ")) + Number(factor.upper);
    return text;
}

// The round values under the axis, and the bounds' values in the band's
// colour above the ticks that they would overlap.
void PaintTicks(QPainter& painter, const TermPlotLayout& layout, int lane, const Factor& factor, const PictureInk& ink)
{
    const QFontMetricsF metrics(painter.font());
    const double axisY = layout.AxisY(lane);
    std::vector<std::pair<double, double>> taken;  // label spans already drawn
    const double right = layout.AxisRight() + TermPlotLayout::kRightMargin;
    // Records the span of each label it draws. The bounds go first and so take their room before
    // the ticks, and a tick's label yields to those already drawn.
    const auto draw = [&](double left, const QString& text, const QColor& colour) {
        taken.emplace_back(left, left + metrics.horizontalAdvance(text));
        painter.setPen(colour);
        painter.drawText(QPointF(left, axisY + 6 + metrics.ascent()), text);
    };
    const BandEnd lower = layout.Lower(lane);
    const BandEnd upper = layout.Upper(lane);
    const QString lowerText = Number(factor.lower);
    const QString upperText = Number(factor.upper);
    const double lowerWidth = metrics.horizontalAdvance(lowerText);
    const double upperWidth = metrics.horizontalAdvance(upperText);
    // An off-axis bound gets no label, so it is passed as lying far outside, away from the label
    // that is drawn. With right at 600 these places are -600 and 1200.
    const auto [lowerLeft, upperLeft] =
        TermPlotLayout::BoundLabelLefts(lower.offAxis ? -right : lower.x, lowerWidth,
                                        upper.offAxis ? 2 * right : upper.x, upperWidth, right);
    if (!lower.offAxis)
        draw(lowerLeft, lowerText, kEdge);
    if (!upper.offAxis)
        draw(upperLeft, upperText, kEdge);
    for (double tick : layout.Ticks(lane)) {
        const double x = layout.X(lane, tick);
        painter.setPen(QPen(ink.ink, 1.0));
        painter.drawLine(QPointF(x, axisY), QPointF(x, axisY + 4));
        const QString text = Number(tick);
        const double width = metrics.horizontalAdvance(text);
        const double left = std::clamp(x - width / 2, 0.0, right - width);
        // A label needs kLabelGap clear on both sides. Where it lacks that, the tick keeps its
        // stroke and loses only its number.
        const bool free = std::none_of(taken.begin(), taken.end(), [&](const std::pair<double, double>& span) {
            return left < span.second + TermPlotLayout::kLabelGap && left + width + TermPlotLayout::kLabelGap > span.first;
        });
        if (free)
            draw(left, text, ink.ink);
    }
}

}  // namespace

TermPicture::TermPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("termPicture"));
    setMouseTracking(true);
}

// Keeps the pointer, not a copy. Null data or an index outside the terms gives m_term -1, which
// the other methods test before they touch m_data.
void TermPicture::Show(const ModelData* data, int termIndex)
{
    m_data = data;
    m_term = data != nullptr && termIndex >= 0 && termIndex < static_cast<int>(data->model.terms.size()) ? termIndex : -1;
    // Comes after m_term is set, since the hint counts that term's factors. The update below is
    // still needed when the new term has as many lanes and the size stays the same.
    setMinimumSize(minimumSizeHint());
    updateGeometry();
    update();
}

QSize TermPicture::sizeHint() const
{
    const int lanes = m_term < 0 ? 1 : static_cast<int>(m_data->model.terms[m_term].factors.size());
    // Without a term the height is that of one lane. Up to four lanes ask for 100 pixels each plus
    // 16, so 3 lanes give 316 and 4 or more give 416, unless NeededHeight is larger.
    return QSize(640, std::max(TermPlotLayout::NeededHeight(lanes), 16 + 100 * std::max(1, std::min(lanes, 4))));
}

QSize TermPicture::minimumSizeHint() const
{
    const int lanes = m_term < 0 ? 1 : static_cast<int>(m_data->model.terms[m_term].factors.size());
    return QSize(320, TermPlotLayout::NeededHeight(lanes));
}

QString TermPicture::DotTip(const ModelData& data, int termIndex, const PlotDot& dot)
{
    const Term& term = data.model.terms[termIndex];
    const int column = term.factors[dot.lane].column;
    const int target = data.model.targetColumns.front();
    QString cls;
    // A row with a negative class number has no name to look up and falls back to the words for in
    // or out of the class.
    if (!data.classNames.empty() && data.rowClass[dot.row] >= 0)
        cls = QStringLiteral("класс %1").arg(QString::fromStdString(data.classNames[data.rowClass[dot.row]]));
    else
        cls = dot.inClass ? QStringLiteral("целевая") : QStringLiteral("нецелевая");
    // Rows count from 0 inside and from 1 for the user. The texts go in through a single arg call,
    // so a percent sign and digit in a column name are not taken for a placeholder.
    return QStringLiteral("Строка %1: %2 = %3; %4 = %5, %6%7")
        .arg(dot.row + 1)
        .arg(QString::fromStdString(ColumnLabel(data.model, column)), Number(data.Value(dot.row, column)),
             QString::fromStdString(ColumnLabel(data.model, target)), Number(data.Value(dot.row, target)), cls,
             dot.covered ? QStringLiteral(", покрыта термом") : QString());
}

std::optional<QString> TermPicture::TipAt(QPointF point) const
{
    if (m_term < 0)
        return std::nullopt;
    const TermPlotLayout layout(size(), *m_data, m_term);
    const int lane = layout.LaneAt(point.y());
    if (lane < 0)
        return std::nullopt;
    const PlotDot* nearest = nullptr;
    // The limit is on the squared distance and is strict: a dot 3 across and 4 down gives 25 and
    // counts, one exactly 6 away does not. Of two equally near dots the lower row wins.
    double best = 6.0 * 6.0;
    const std::vector<PlotDot> dots = layout.Dots();
    for (const PlotDot& dot : dots) {
        if (dot.lane != lane)
            continue;
        const QPointF d = dot.centre - point;
        const double distance = d.x() * d.x() + d.y() * d.y();
        if (distance < best) {
            best = distance;
            nearest = &dot;
        }
    }
    if (nearest == nullptr)
        return std::nullopt;
    return DotTip(*m_data, m_term, *nearest);
}

bool TermPicture::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        ShowToolTip(this, *help, TipAt(help->pos()));
        return true;
    }
    return QWidget::event(event);
}

void TermPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const PictureInk ink = PictureInk::Of(palette());
    // Paint leaves the background to its caller, so it is filled here; without a term nothing else
    // is drawn.
    painter.fillRect(rect(), ink.paper);
    if (m_term >= 0)
        Paint(painter, size(), *m_data, m_term, ink);
}

void TermPicture::Paint(QPainter& painter, QSizeF size, const ModelData& data, int termIndex, const PictureInk& ink)
{
    const TermPlotLayout layout(size, data, termIndex);
    const Term& term = data.model.terms[termIndex];
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QFontMetricsF metrics(painter.font());

    for (int lane = 0; lane < layout.LaneCount(); ++lane) {
        const Factor& factor = term.factors[lane];
        const QRectF area = layout.DotArea(lane);
        const double axisY = layout.AxisY(lane);
        const QRectF band = layout.Band(lane);
        painter.fillRect(band, QColor(0x2c, 0xa0, 0x2c, 50));

        painter.setPen(QPen(ink.ink, 1.0));
        painter.drawLine(QPointF(layout.AxisLeft(), axisY), QPointF(layout.AxisRight(), axisY));
        const QString name = QString::fromStdString(ColumnLabel(data.model, factor.column));
        painter.drawText(QRectF(4, area.top(), layout.AxisLeft() - 12, area.height()), Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(name, Qt::ElideRight, layout.AxisLeft() - 12));
        painter.drawText(QRectF(layout.AxisLeft(), layout.Lane(lane).top(), layout.AxisRight() - layout.AxisLeft(),
                                TermPlotLayout::kTitleHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         metrics.elidedText(BoundText(factor, name), Qt::ElideRight, layout.AxisRight() - layout.AxisLeft()));
        PaintTicks(painter, layout, lane, factor, ink);
    }

    // The rows are the data: they stay in front of the band's ends.
    for (int lane = 0; lane < layout.LaneCount(); ++lane) {
        const QRectF band = layout.Band(lane);
        PaintEnd(painter, layout.Lower(lane), band, layout.AxisY(lane), ink);
        PaintEnd(painter, layout.Upper(lane), band, layout.AxisY(lane), ink);
    }
    PaintLegend(painter, data, QPointF(layout.AxisRight(), TermPlotLayout::kMargin + TermPlotLayout::kLegendHeight / 2), ink);
    painter.setPen(Qt::NoPen);
    const std::vector<PlotDot> dots = layout.Dots();
    for (const PlotDot& dot : dots) {
        painter.setBrush(layout.DotColour(dot));
        painter.drawEllipse(dot.centre, TermPlotLayout::kDotRadius, TermPlotLayout::kDotRadius);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(ink.ink, 1.0));
    // Rings take a second pass over the dots, so that the dot of a later row cannot cover the ring
    // of an earlier one.
    for (const PlotDot& dot : dots)
        if (dot.covered)
            painter.drawEllipse(dot.centre, TermPlotLayout::kDotRadius + 1.5, TermPlotLayout::kDotRadius + 1.5);

    painter.restore();
}

}  // namespace torv
