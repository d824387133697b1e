#pragma once

#include <QString>
#include <QStringList>
#include <filesystem>
#include <functional>
#include <string>

class QAction;
class QDialog;
class QLineEdit;
class QListWidget;
class QStatusBar;
class QObject;
class QWidget;

namespace torv {

class MainFrame;
class PromptScript;

// Drives the real window as a user does: clicks, keys and the open dialog
// answered through the prompt script.
namespace GuiDriver {

// Shows the window and waits until it is active and takes keys.
bool ShowWindow(MainFrame& frame);

QAction* Action(MainFrame& frame, const char* name);

// The first toolbar button (the table-open command), with the dialog answered by path.
void OpenTableFromToolbar(MainFrame& frame, PromptScript& script, const QString& path);

// A click on the variables-list line (from 0).
void ClickVariable(MainFrame& frame, int line);

void Click(QWidget* widget);

// Selects the edit's whole text and types text over it.
void TypeOver(QLineEdit* edit, const QString& text);

// Presses Run and waits until the run has ended; false if it did not end in time.
bool RunAndWait(MainFrame& frame);

// Hands the next modal dialog to act as soon as it is shown; act must close
// it. The wait ends with owner at the latest.
void WhenModalShown(QObject& owner, std::function<void(QDialog&)> act);

// The list's lines, top to bottom.
QStringList ListLines(const QListWidget& list);

// The status bar's message is drawn whole, left of the permanent widgets
// shown (the window does not grow: a longer one is cut off).
bool MessageFitsStatusBar(const QStatusBar& bar);

// The core's text of a field, as UTF-8.
std::string Utf8(const std::string& cp1251);

// A bundled example table.
std::filesystem::path ExampleTable(const char* name);

}  // namespace GuiDriver

}  // namespace torv
