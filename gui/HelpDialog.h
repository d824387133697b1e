#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace torv {

// Help > Help Topics: the help text in a scrollable, editable field. What
// the user types there is dropped with the dialog.
class HelpDialog : public QDialog {
    Q_OBJECT
public:
    HelpDialog(QWidget* parent, const QString& helpText);

    QPushButton* ok;
    QPlainTextEdit* text;
};

}  // namespace torv
