#include "FormWidget.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

#include "NotifyListBox.h"

namespace torv {

namespace {

constexpr int kFormWidth = 263;
constexpr int kFormHeight = 151;

template <typename Control>
Control* Place(Control* control, const DialogUnits& units, const char* name, QRect dialogRect)
{
    control->setObjectName(QLatin1String(name));
    control->setGeometry(units.Rect(dialogRect.x(), dialogRect.y(), dialogRect.width(), dialogRect.height()));
    return control;
}

// Files are dropped on the main window, wherever they land on the form.
QLineEdit* MakeEdit(QWidget* parent)
{
    auto* edit = new QLineEdit(parent);
    edit->setAcceptDrops(false);
    return edit;
}

}  // namespace

FormWidget::FormWidget(QWidget* parent) : QWidget(parent), m_units(font())
{
    const DialogUnits& u = m_units;
    variables = Place(new NotifyListBox(this), u, "variables", {9, 17, 110, 35});
    optionsGroup = Place(new QGroupBox(QStringLiteral("Опции"), this), u, "optionsGroup", {5, 0, 127, 141});
    resultGroup = Place(new QGroupBox(QStringLiteral("Результат"), this), u, "resultGroup", {135, 0, 126, 120});
    results = Place(new NotifyListBox(this), u, "results", {137, 12, 118, 59});
    progress = Place(new QProgressBar(this), u, "progress", {7, 143, 125, 6});
    value = Place(MakeEdit(this), u, "value", {11, 63, 67, 14});
    target = Place(MakeEdit(this), u, "target", {11, 80, 67, 15});
    mask = Place(MakeEdit(this), u, "mask", {11, 98, 67, 15});
    status = Place(new QPlainTextEdit(this), u, "status", {137, 76, 120, 38});
    pickTarget = Place(new QRadioButton(QStringLiteral("Цель"), this), u, "pickTarget", {86, 84, 33, 13});
    pickMask = Place(new QRadioButton(QStringLiteral("Маска"), this), u, "pickMask", {86, 101, 38, 14});
    inverse = Place(new QCheckBox(QStringLiteral("Обратная ТОРВ"), this), u, "inverse", {12, 116, 71, 11});
    numbers = Place(new QCheckBox(QStringLiteral("Вывод номеров "), this), u, "numbers", {12, 128, 71, 11});
    run = Place(new QPushButton(QStringLiteral("Run"), this), u, "run", {165, 127, 50, 16});
    clear = Place(new QPushButton(QStringLiteral("Очистить"), this), u, "clear", {85, 118, 41, 17});
    valueLabel = Place(new QLabel(QStringLiteral("Значение цели"), this), u, "valueLabel", {25, 52, 51, 9});
    variablesLabel = Place(new QLabel(QStringLiteral("Переменные"), this), u, "variablesLabel", {41, 7, 45, 10});

    // The form's sizes are in dialog units of its font; a label whose text
    // is wider in the window's font grows to fit it instead of being cut.
    for (QWidget* labelled : std::initializer_list<QWidget*>{pickTarget, pickMask, inverse, numbers, valueLabel, variablesLabel})
        labelled->resize(std::max(labelled->width(), labelled->sizeHint().width()), labelled->height());

    // The group boxes are frames behind the controls they surround; above
    // them they would take the controls' clicks.
    // Their frame runs through the middle of the title, as the form was drawn.
    for (QGroupBox* group : {optionsGroup, resultGroup})
        group->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); border-radius: 2px; margin-top: 0.5em; }"
                                            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top center;"
                                            " padding: 0 2px; }"));
    optionsGroup->lower();
    resultGroup->lower();

    valueLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    variablesLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    progress->setTextVisible(false);
    progress->setRange(0, 100);
    progress->setValue(0);
    status->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    status->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    status->setAcceptDrops(false);
    status->setTabChangesFocus(true);

    for (QWidget* decoration : std::initializer_list<QWidget*>{optionsGroup, resultGroup, progress, valueLabel, variablesLabel})
        decoration->setFocusPolicy(Qt::NoFocus);

    // The radio pair is one tab stop right after the status field; the arrow
    // keys move between its buttons.
    QWidget* const tabOrder[] = {variables, results, value, target, mask, status, pickTarget, pickMask, inverse, numbers, run, clear};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
}

QSize FormWidget::sizeHint() const { return m_units.Size(kFormWidth, kFormHeight); }

}  // namespace torv
