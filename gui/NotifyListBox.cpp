/*
 * Turns mouse and key events into lineSelected by letting QListWidget handle each event first and
 * reading currentRow afterwards, so that the signal carries the row the event led to.
 */
#include "NotifyListBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace torv {

NotifyListBox::NotifyListBox(QWidget* parent) : QListWidget(parent)
{
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideNone);
    setUniformItemSizes(true);
}

void NotifyListBox::mousePressEvent(QMouseEvent* event)
{
    QListWidget::mousePressEvent(event);
    // The row before is not compared here, so that a click on the current line reports too; a
    // press beside the lines does not.
    if (event->button() == Qt::LeftButton && itemAt(event->position().toPoint()) != nullptr)
        emit lineSelected(currentRow());
}

void NotifyListBox::mouseMoveEvent(QMouseEvent* event)
{
    const int before = currentRow();
    QListWidget::mouseMoveEvent(event);
    if (currentRow() != before && currentRow() >= 0)
        emit lineSelected(currentRow());
}

void NotifyListBox::keyPressEvent(QKeyEvent* event)
{
    const int before = currentRow();
    QListWidget::keyPressEvent(event);
    if (currentRow() != before && currentRow() >= 0)
        emit lineSelected(currentRow());
}

}  // namespace torv
