#include "ModelOverview.h"

#include <QImage>
#include <QPainter>
#include <algorithm>

#include "TermPlotLayout.h"

namespace torv {

OverviewLayout::OverviewLayout(QSizeF size, const ModelData& data)
    : termCount(static_cast<int>(data.model.terms.size())), rowCount(data.rowCount)
{
    const double width = std::max(1.0, size.width() - 2 * kMargin);
    const double height = std::max(2.0, size.height() - 2 * kMargin - 2 * kLabelHeight);
    bars = QRectF(kMargin, kMargin + kLabelHeight, width, height * 0.4);
    strip = QRectF(kMargin, bars.bottom() + kLabelHeight, width, height * 0.6);
    for (const Term& term : data.model.terms)
        highestRank = std::max(highestRank, term.rank);
}

QRectF OverviewLayout::Bar(int termIndex, unsigned rank) const
{
    const double slot = bars.width() / std::max(1, termCount);
    const double height = highestRank == 0 ? 0.0 : bars.height() * rank / highestRank;
    const double gap = slot > 4 ? 1.0 : 0.0;
    return QRectF(bars.left() + termIndex * slot, bars.bottom() - height, std::max(1.0, slot - gap), height);
}

int OverviewLayout::StripX(int row) const
{
    return static_cast<int>(static_cast<double>(row) * strip.width() / std::max(1, rowCount));
}

int OverviewLayout::StripY(int termIndex) const
{
    return static_cast<int>(static_cast<double>(termIndex) * strip.height() / std::max(1, termCount));
}

ModelOverview::ModelOverview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("modelOverview"));
    setMinimumSize(320, 160);
}

void ModelOverview::Show(const ModelData* data)
{
    m_data = data;
    update();
}

void ModelOverview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_data != nullptr)
        Paint(painter, size(), *m_data);
}

void ModelOverview::Paint(QPainter& painter, QSizeF size, const ModelData& data)
{
    const OverviewLayout layout(size, data);
    painter.save();
    painter.setPen(Qt::black);
    painter.drawText(QRectF(layout.bars.left(), OverviewLayout::kMargin, layout.bars.width(), OverviewLayout::kLabelHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Покрытие термов (целевых строк), по порядку отчёта"));
    for (int term = 0; term < layout.termCount; ++term)
        painter.fillRect(layout.Bar(term, data.model.terms[term].rank), QColor(0x2c, 0xa0, 0x2c));

    painter.drawText(QRectF(layout.strip.left(), layout.bars.bottom(), layout.strip.width(), OverviewLayout::kLabelHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Строки таблицы × термы, покрывающие их"));
    // The strip is drawn a pixel at a time: a row or a term may be narrower than a pixel.
    const QSize pixels(std::max(1, static_cast<int>(layout.strip.width())), std::max(1, static_cast<int>(layout.strip.height())));
    QImage strip(pixels, QImage::Format_RGB32);
    strip.fill(Qt::white);
    const QRgb inClass = TermPlotLayout::ClassColour().rgb();
    const QRgb other = TermPlotLayout::OtherColour().rgb();
    for (int term = 0; term < layout.termCount; ++term) {
        const int top = std::min(pixels.height() - 1, layout.StripY(term));
        const int bottom = std::clamp(layout.StripY(term + 1), top + 1, pixels.height());
        for (int row : data.coveredRows[term]) {
            const int x = std::min(pixels.width() - 1, layout.StripX(row));
            const int right = std::clamp(layout.StripX(row + 1), x + 1, pixels.width());
            for (int y = top; y < bottom; ++y) {
                auto* line = reinterpret_cast<QRgb*>(strip.scanLine(y));
                std::fill(line + x, line + right, data.inClass[row] ? inClass : other);
            }
        }
    }
    painter.drawImage(layout.strip.topLeft(), strip);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(layout.strip.topLeft(), QSizeF(pixels)));
    painter.restore();
}

}  // namespace torv
