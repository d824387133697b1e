#pragma once

#include <QWidget>

#include "DialogUnits.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace torv {

class NotifyListBox;

// The main form: its controls at their places in dialog units, in tab
// order. It holds no state of its own; the view's host moves the form state
// in and out of the controls.
class FormWidget : public QWidget {
    Q_OBJECT
public:
    explicit FormWidget(QWidget* parent);

    // The form's size in pixels of its font.
    QSize sizeHint() const override;

    NotifyListBox* variables;
    QGroupBox* optionsGroup;
    QGroupBox* resultGroup;
    NotifyListBox* results;
    QProgressBar* progress;
    QLineEdit* value;
    QLineEdit* target;
    QLineEdit* mask;
    QPlainTextEdit* status;
    QRadioButton* pickTarget;
    QRadioButton* pickMask;
    QCheckBox* inverse;
    QCheckBox* numbers;
    QPushButton* run;
    QPushButton* clear;
    QLabel* valueLabel;
    QLabel* variablesLabel;

private:
    DialogUnits m_units;
};

}  // namespace torv
