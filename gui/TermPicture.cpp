#include "TermPicture.h"

#include <QLocale>
#include <QPainter>

#include "ColumnLabel.h"
#include "TermPlotLayout.h"

namespace torv {

namespace {

QString Number(double value) { return QString::number(value, 'g', QLocale::FloatingPointShortest); }

void PaintEnd(QPainter& painter, const BandEnd& end, const QRectF& band, double axisY)
{
    const QColor edge(0x2c, 0x7a, 0x2c);
    QPen pen(edge, 2.0, Qt::SolidLine, Qt::FlatCap);
    // Dashes as long as the gaps: an open end reads as half a line.
    if (!end.closed)
        pen.setDashPattern({2.0, 2.0});
    painter.setPen(pen);
    painter.drawLine(QPointF(end.x, band.top()), QPointF(end.x, axisY));
    painter.setPen(QPen(edge, 1.5));
    painter.setBrush(end.closed ? QBrush(edge) : QBrush(Qt::white));
    painter.drawEllipse(QPointF(end.x, axisY), 4.0, 4.0);
}

// Right-aligned at the end of the first title line.
void PaintLegend(QPainter& painter, QPointF rightCentre)
{
    const QFontMetricsF metrics(painter.font());
    const std::pair<QString, QColor> entries[] = {{QStringLiteral("целевая строка"), TermPlotLayout::ClassColour()},
                                                  {QStringLiteral("нецелевая"), TermPlotLayout::OtherColour()},
                                                  {QStringLiteral("покрыта термом"), QColor()}};
    double x = rightCentre.x();
    for (auto entry = std::rbegin(entries); entry != std::rend(entries); ++entry) {
        const double textWidth = metrics.horizontalAdvance(entry->first);
        x -= textWidth;
        painter.setPen(Qt::black);
        painter.drawText(QPointF(x, rightCentre.y() + metrics.ascent() / 2 - 1), entry->first);
        x -= 10;
        const QPointF mark(x, rightCentre.y());
        if (entry->second.isValid()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(entry->second);
            painter.drawEllipse(mark, TermPlotLayout::kDotRadius, TermPlotLayout::kDotRadius);
        } else {
            painter.setPen(QPen(Qt::black, 1.0));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(mark, TermPlotLayout::kDotRadius + 1.5, TermPlotLayout::kDotRadius + 1.5);
        }
        x -= 16;
    }
}

}  // namespace

TermPicture::TermPicture(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("termPicture"));
    setMinimumSize(320, 120);
}

void TermPicture::Show(const ModelData* data, int termIndex)
{
    m_data = data;
    m_term = data != nullptr && termIndex >= 0 && termIndex < static_cast<int>(data->model.terms.size()) ? termIndex : -1;
    updateGeometry();
    update();
}

QSize TermPicture::sizeHint() const
{
    const int lanes = m_term < 0 ? 1 : static_cast<int>(m_data->model.terms[m_term].factors.size());
    return QSize(640, 16 + 100 * std::max(1, lanes));
}

void TermPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_term >= 0)
        Paint(painter, size(), *m_data, m_term);
}

void TermPicture::Paint(QPainter& painter, QSizeF size, const ModelData& data, int termIndex)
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

        painter.setPen(QPen(Qt::black, 1.0));
        painter.drawLine(QPointF(layout.AxisLeft(), axisY), QPointF(layout.AxisRight(), axisY));
        const QString name = QString::fromStdString(ColumnLabel(data.model, factor.column));
        painter.drawText(QRectF(4, area.top(), layout.AxisLeft() - 12, area.height()), Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(name, Qt::ElideRight, layout.AxisLeft() - 12));
        const QString condition = QStringLiteral("%1 %2 %3 %4 %5")
                                      .arg(Number(factor.lower), factor.lowerInclusive ? QStringLiteral("≤") : QStringLiteral("<"),
                                           name, factor.upperInclusive ? QStringLiteral("≤") : QStringLiteral("<"), Number(factor.upper));
        painter.drawText(QRectF(layout.AxisLeft(), layout.Lane(lane).top(), layout.AxisRight() - layout.AxisLeft(),
                                TermPlotLayout::kTitleHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, condition);
        const ValueRange axis = layout.Axis(lane);
        const QRectF ticks(layout.AxisLeft(), axisY + 4, layout.AxisRight() - layout.AxisLeft(), TermPlotLayout::kTickHeight - 4);
        painter.drawText(ticks, Qt::AlignLeft | Qt::AlignTop, Number(axis.low));
        painter.drawText(ticks, Qt::AlignRight | Qt::AlignTop, Number(axis.high));
    }

    // The rows are the data: they stay in front of the band's ends.
    for (int lane = 0; lane < layout.LaneCount(); ++lane) {
        const QRectF band = layout.Band(lane);
        PaintEnd(painter, layout.Lower(lane), band, layout.AxisY(lane));
        PaintEnd(painter, layout.Upper(lane), band, layout.AxisY(lane));
    }
    PaintLegend(painter, QPointF(layout.AxisRight(), TermPlotLayout::kMargin + TermPlotLayout::kTitleHeight / 2));
    painter.setPen(Qt::NoPen);
    const std::vector<PlotDot> dots = layout.Dots();
    for (const PlotDot& dot : dots) {
        painter.setBrush(dot.inClass ? TermPlotLayout::ClassColour() : TermPlotLayout::OtherColour());
        painter.drawEllipse(dot.centre, TermPlotLayout::kDotRadius, TermPlotLayout::kDotRadius);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::black, 1.0));
    for (const PlotDot& dot : dots)
        if (dot.covered)
            painter.drawEllipse(dot.centre, TermPlotLayout::kDotRadius + 1.5, TermPlotLayout::kDotRadius + 1.5);

    painter.restore();
}

}  // namespace torv
