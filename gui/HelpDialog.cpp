/*
 * Lays out a fixed-size help window in dialog units of its font, with an OK button that accepts it
 * and a text field filled from the caller's string.
 */
#include "HelpDialog.h"

#include <QPlainTextEdit>
#include <QPushButton>

#include "DialogUnits.h"

namespace torv {

HelpDialog::HelpDialog(QWidget* parent, const QString& helpText) : QDialog(parent)
{
    const DialogUnits units(font());
    setWindowTitle(QStringLiteral("Помощь"));
    // CustomizeWindowHint turns off the default title bar hints, so the title, system menu and
    // close button are named here.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(units.Size(186, 154));

    ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setGeometry(units.Rect(113, 133, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    text = new QPlainTextEdit(this);
    text->setObjectName(QStringLiteral("helpText"));
    text->setGeometry(units.Rect(10, 10, 164, 120));
    text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of typing a tab character.
    text->setTabChangesFocus(true);
    text->setPlainText(helpText);

    setTabOrder(ok, text);
    ok->setFocus();
}

}  // namespace torv
