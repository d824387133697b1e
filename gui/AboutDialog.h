#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace torv {

// Help > About: the program's name and version beside its icon.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent);

    QLabel* icon;
    QLabel* version;
    QPushButton* ok;
};

}  // namespace torv
