#pragma once

#include <optional>

#include <QHelpEvent>
#include <QString>
#include <QToolTip>
#include <QWidget>

namespace torv {

// Answers a tooltip event with the tip a widget gives for its point, or
// hides the tip shown when the point has none.
inline void ShowToolTip(QWidget* widget, const QHelpEvent& help, const std::optional<QString>& tip)
{
    if (tip)
        QToolTip::showText(help.globalPos(), *tip, widget);
    else
        QToolTip::hideText();
}

}  // namespace torv
