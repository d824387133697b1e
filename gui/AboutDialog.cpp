/*
 * Builds a fixed-size dialog in its constructor, placing the children by dialog units instead of a
 * layout; they belong to the dialog, which deletes them.
 */
#include "AboutDialog.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "DialogUnits.h"

namespace torv {

AboutDialog::AboutDialog(QWidget* parent) : QDialog(parent)
{
    const DialogUnits units(font());
    setWindowTitle(QStringLiteral("About TORV_RURU"));
    // CustomizeWindowHint turns off the default title bar hints, so title, system menu and close
    // button must be named to appear.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(units.Size(235, 55));

    // The icon is shown at its own 32 pixels, whatever the dialog units make
    // of the place it stands in.
    icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("icon"));
    icon->move(units.X(11), units.Y(17));
    icon->setPixmap(QIcon(QStringLiteral(":/torv-gui.png")).pixmap(32, 32));
    // With no layout to size it, the label must be fitted to its pixmap here, or the icon could be
    // cut off.
    icon->adjustSize();

    version = new QLabel(QStringLiteral("TORV_RURU_Reverse Version 2.0"), this);
    version->setObjectName(QStringLiteral("version"));
    version->setTextFormat(Qt::PlainText);
    version->setGeometry(units.Rect(40, 10, 119, 8));

    ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setGeometry(units.Rect(178, 7, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus();
}

}  // namespace torv
