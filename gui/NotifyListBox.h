#pragma once

#include <QListWidget>

namespace torv {

// A list box that reports a selection change for every click on a line, the
// line already selected included, and for every move of the selection by
// keyboard or by dragging the mouse.
class NotifyListBox : public QListWidget {
    Q_OBJECT
public:
    explicit NotifyListBox(QWidget* parent);

signals:
    void lineSelected(int line);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace torv
