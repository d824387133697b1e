/*
 * Draws the overview of a model's terms and turns mouse positions back into terms and rows.
 * Painting, clicks and tooltips each build an OverviewLayout from the current size and data, so
 * they share one geometry and a resize leaves nothing stale. The widget borrows its ModelData
 * through Show. A click only emits termPicked; the mark changes when MarkTerm is called.
 */
#include "ModelOverview.h"

#include <QHelpEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

#include "ToolTip.h"

namespace torv {

OverviewLayout::OverviewLayout(QSizeF size, const ModelData& data)
    : termCount(static_cast<int>(data.model.terms.size())), rowCount(data.rowCount)
{
    // The floors keep both areas from vanishing in a tiny widget, since later code divides by
    // their sizes. At 320 by 160 the width is 304 and the height 112: bars run from 24 to 68.8 and
    // the strip from 84.8 to 152.
    const double width = std::max(1.0, size.width() - 2 * kMargin);
    const double height = std::max(2.0, size.height() - 2 * kMargin - 2 * kLabelHeight);
    bars = QRectF(kMargin, kMargin + kLabelHeight, width, height * 0.4);
    strip = QRectF(kMargin, bars.bottom() + kLabelHeight, width, height * 0.6);
    for (const Term& term : data.model.terms)
        highestRank = std::max(highestRank, term.rank);
}

// Heights are relative to the highest rank, and a model whose ranks are all 0 gets flat bars
// instead of a division by zero. With 4 terms over 304 pixels a slot is 76 and its bar 75 wide;
// narrow slots give up the gap so that the bar stays visible.
QRectF OverviewLayout::Bar(int termIndex, unsigned rank) const
{
    const double slot = bars.width() / std::max(1, termCount);
    const double height = highestRank == 0 ? 0.0 : bars.height() * rank / highestRank;
    const double gap = slot > 4 ? 1.0 : 0.0;
    return QRectF(bars.left() + termIndex * slot, bars.bottom() - height, std::max(1.0, slot - gap), height);
}

// Counted from the strip's left edge and rounded down, so neighbouring rows can share a pixel:
// with 1000 rows over 304 pixels, rows 10 and 11 both give 3. Passing row + 1 gives the right
// edge, which callers widen to at least one pixel.
int OverviewLayout::StripX(int row) const
{
    return static_cast<int>(static_cast<double>(row) * strip.width() / std::max(1, rowCount));
}

int OverviewLayout::StripY(int termIndex) const
{
    return static_cast<int>(static_cast<double>(termIndex) * strip.height() / std::max(1, termCount));
}

int OverviewLayout::TermAt(QPointF point) const
{
    if (termCount == 0)
        return -1;
    // The full height of a slot counts, so a term with a very short bar can still be picked. The
    // cap guards against rounding at the right edge.
    if (point.x() >= bars.left() && point.x() < bars.right() && point.y() >= bars.top() && point.y() <= bars.bottom())
        return std::min(termCount - 1, static_cast<int>((point.x() - bars.left()) / (bars.width() / termCount)));
    if (RowAt(point) < 0)
        return -1;
    // Walks the lines with the same one-pixel minimum the painting uses, rather than dividing.
    // When several terms share a pixel line, the first of them is returned.
    const double y = point.y() - strip.top();
    for (int term = 0; term < termCount; ++term)
        if (y < std::max(StripY(term + 1), StripY(term) + 1))
            return term;
    // Reached in the fraction of a pixel below the last whole line: a strip 67.2 high has its last
    // edge at 67.
    return termCount - 1;
}

int OverviewLayout::RowAt(QPointF point) const
{
    // The right and bottom edges are outside, so adjoining positions never give an index past the
    // end.
    if (rowCount == 0 || point.x() < strip.left() || point.x() >= strip.right() || point.y() < strip.top() ||
        point.y() >= strip.bottom())
        return -1;
    return std::min(rowCount - 1, static_cast<int>((point.x() - strip.left()) * rowCount / strip.width()));
}

ModelOverview::ModelOverview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("modelOverview"));
    setMinimumSize(320, 160);
    setMouseTracking(true);
}

// The data is not copied: it must outlive its use here or be replaced by another Show, and null
// empties the picture. The mark is dropped because its index belonged to the previous model.
void ModelOverview::Show(const ModelData* data)
{
    m_data = data;
    m_marked = -1;
    update();
}

// A negative index removes the mark, as Paint frames and darkens only a matching term.
void ModelOverview::MarkTerm(int termIndex)
{
    m_marked = termIndex;
    update();
}

// Over a bar the tip has just the term's line, because RowAt finds no row there; over the strip a
// second line describes the row.
std::optional<QString> ModelOverview::TipAt(QPointF point) const
{
    if (m_data == nullptr)
        return std::nullopt;
    const OverviewLayout layout(size(), *m_data);
    const int term = layout.TermAt(point);
    if (term < 0)
        return std::nullopt;
    const Term& t = m_data->model.terms[term];
    QString tip = QStringLiteral("Терм %1: целевых строк %2, условий %3").arg(t.number).arg(t.rank).arg(t.factors.size());
    const int row = layout.RowAt(point);
    if (row >= 0) {
        const std::vector<int>& covered = m_data->coveredRows[term];
        // Needs the covered rows in ascending order.
        const bool covers = std::binary_search(covered.begin(), covered.end(), row);
        // With class models a row is named by its class, as the picture's tip names it.
        const bool classes = !m_data->classNames.empty() && m_data->rowClass[row] >= 0;
        // The last two texts go into one arg call, which fills both places at once; chained calls
        // would treat a "%3" inside a class name as a placeholder.
        tip += QStringLiteral("\nСтрока %1: %2, %3")
                   .arg(row + 1)
                   .arg(classes ? QStringLiteral("класс %1").arg(QString::fromStdString(m_data->classNames[m_data->rowClass[row]]))
                        : m_data->inClass[row] ? QStringLiteral("целевая")
                                               : QStringLiteral("нецелевая"),
                        covers ? QStringLiteral("покрыта") : QStringLiteral("не покрыта"));
    }
    return tip;
}

bool ModelOverview::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        // An empty tip is passed on too, and the event counts as handled either way, so QWidget's
        // own tooltip handling does not run.
        ShowToolTip(this, *help, TipAt(help->pos()));
        return true;
    }
    return QWidget::event(event);
}

void ModelOverview::mousePressEvent(QMouseEvent* event)
{
    // Other buttons, and clicks while there is no model, go to the base class.
    if (m_data == nullptr || event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const int term = OverviewLayout(size(), *m_data).TermAt(event->position());
    if (term >= 0)
        emit termPicked(term);
}

void ModelOverview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const PictureInk ink = PictureInk::Of(palette());
    // Painted even without data, so an emptied widget shows plain paper.
    painter.fillRect(rect(), ink.paper);
    if (m_data != nullptr)
        Paint(painter, size(), *m_data, ink, m_marked);
}

// Static and free of widget state, so everything it draws comes from its arguments. The painter's
// state is saved and restored for the caller, and the background outside the strip is left to the
// caller as well.
void ModelOverview::Paint(QPainter& painter, QSizeF size, const ModelData& data, const PictureInk& ink, int marked)
{
    const OverviewLayout layout(size, data);
    painter.save();
    painter.setPen(ink.ink);
    painter.drawText(QRectF(layout.bars.left(), OverviewLayout::kMargin, layout.bars.width(), OverviewLayout::kLabelHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Покрытие термов (целевых строк), по порядку отчёта"));
    for (int term = 0; term < layout.termCount; ++term)
        painter.fillRect(layout.Bar(term, data.model.terms[term].rank),
                         term == marked ? QColor(0x1a, 0x5c, 0x1a) : QColor(0x2c, 0xa0, 0x2c));

    painter.drawText(QRectF(layout.strip.left(), layout.bars.bottom(), layout.strip.width(), OverviewLayout::kLabelHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Строки таблицы × термы, покрывающие их"));
    // The strip is drawn a pixel at a time: a row or a term may be narrower than a pixel.
    const QSize pixels(std::max(1, static_cast<int>(layout.strip.width())), std::max(1, static_cast<int>(layout.strip.height())));
    QImage strip(pixels, QImage::Format_RGB32);
    strip.fill(ink.paper);
    const QRgb inClass = TermPlotLayout::ClassColour().rgb();
    const QRgb other = TermPlotLayout::OtherColour().rgb();
    for (int term = 0; term < layout.termCount; ++term) {
        // Capping top at the last line keeps top + 1 within the height, which std::clamp needs as
        // its low limit must not exceed the high one. Each term thus gets at least one line; the
        // columns below follow the same scheme.
        const int top = std::min(pixels.height() - 1, layout.StripY(term));
        const int bottom = std::clamp(layout.StripY(term + 1), top + 1, pixels.height());
        for (int row : data.coveredRows[term]) {
            const int x = std::min(pixels.width() - 1, layout.StripX(row));
            const int right = std::clamp(layout.StripX(row + 1), x + 1, pixels.width());
            for (int y = top; y < bottom; ++y) {
                auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
                // Class indexes, when given, take precedence over the two-colour split. Where rows
                // or terms share a pixel, the last one drawn sets its colour.
                const QRgb colour = !data.rowClass.empty() ? TermPlotLayout::ClassColour(data.rowClass[row]).rgb()
                                    : data.inClass[row]                ? inClass
                                                                       : other;
                std::fill(line + x, line + right, colour);
            }
        }
    }
    painter.drawImage(layout.strip.topLeft(), strip);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(Qt::NoBrush);
    // Framed by the image's whole-pixel size, since the layout's strip may be a fraction larger.
    painter.drawRect(QRectF(layout.strip.topLeft(), QSizeF(pixels)));
    // The picked term's line, framed.
    if (marked >= 0 && marked < layout.termCount) {
        // Uses the same one-pixel minimum as TermAt, so the frame surrounds a line even when terms
        // are thinner than a pixel.
        const double top = layout.strip.top() + layout.StripY(marked);
        const double bottom = layout.strip.top() + std::max(layout.StripY(marked + 1), layout.StripY(marked) + 1);
        painter.setPen(QPen(ink.ink, 1.0));
        painter.drawRect(QRectF(QPointF(layout.strip.left() - 2, top - 1), QPointF(layout.strip.right() + 1, bottom)));
    }
    painter.restore();
}

}  // namespace torv
