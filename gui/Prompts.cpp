/*
 * Puts the modal questions through Qt dialogs, or takes their answers from the PromptScript that
 * g_activeScript points to. The functions that would wait for the user look at Active() first and,
 * with a script there, return before a dialog is built. Answers leave the script's queues from the
 * front, one for each question. Without a script the dialog runs its own loop in exec(), and a
 * cancel comes back as nullopt.
 */
#include "Prompts.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QMessageBox>
#include <QSpinBox>

namespace torv {

namespace {

// Not owned: a script enters itself when constructed and clears the pointer when destroyed. There
// is one slot, so the lifetimes of two scripts must not overlap.
PromptScript* g_activeScript = nullptr;

}  // namespace

PromptScript::PromptScript() { g_activeScript = this; }

PromptScript::~PromptScript() { g_activeScript = nullptr; }

PromptScript* PromptScript::Active() { return g_activeScript; }

namespace Prompts {

std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* parent, const QString& caption, const QString& text)
{
    auto box = std::make_unique<QMessageBox>(QMessageBox::Warning, caption, text, QMessageBox::Ok, parent);
    box->setWindowModality(Qt::ApplicationModal);
    box->setDefaultButton(QMessageBox::Ok);
    box->setEscapeButton(QMessageBox::Ok);
    return box;
}

void Message(QWidget* parent, const QString& caption, const QString& text)
{
    if (PromptScript* script = PromptScript::Active()) {
        // Stored before the callback runs, since whileShown is given the stored entry; that
        // reference holds only until messages grows.
        script->messages.push_back({caption, text});
        if (script->whileShown)
            script->whileShown(script->messages.back());
        return;
    }
    CreateMessageBox(parent, caption, text)->exec();
}

std::optional<QString> OpenFileName(QWidget* parent, const std::vector<FileFilter>& filters, const QString& folder)
{
    if (PromptScript* script = PromptScript::Active()) {
        // Recorded before the answers are looked at, so that a dialog cancelled for want of an
        // answer leaves its filters and folder too.
        script->openFilters.push_back(filters);
        script->openFolders.push_back(folder);
        if (script->m_openAnswers.empty())
            return std::nullopt;
        // Copied before pop_front destroys it. A queued nullopt cancels and uses up its turn:
        // after nullopt and "a.txt", the first dialog is cancelled and the second gives a.txt.
        const std::optional<QString> answer = script->m_openAnswers.front();
        script->m_openAnswers.pop_front();
        return answer;
    }
    // The dialog shows each filter by its name alone, so that a name may
    // differ from its patterns ("*.*" must match names without a dot too).
    QStringList nameFilters;
    // Qt reads the patterns from the parentheses: the name "Tables" with "*.txt *.csv" becomes
    // "Tables (*.txt *.csv)".
    for (const FileFilter& filter : filters)
        nameFilters.push_back(filter.name + QStringLiteral(" (") + filter.patterns + QLatin1Char(')'));
    QFileDialog dialog(parent);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name is accepted even when no such file exists, so the caller must expect that
    // opening it fails.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters);
    // value(0) gives an empty string for an empty list, where an index would be out of range.
    dialog.selectNameFilter(nameFilters.value(0));
    if (!folder.isEmpty())
        dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<QString> SaveFileName(QWidget* parent, const QString& caption, const FileFilter& filter, const QString& name)
{
    if (PromptScript* script = PromptScript::Active()) {
        if (script->m_saveAnswers.empty())
            return std::nullopt;
        const std::optional<QString> answer = script->m_saveAnswers.front();
        script->m_saveAnswers.pop_front();
        return answer;
    }
    QFileDialog dialog(parent, caption);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(filter.name + QStringLiteral(" (") + filter.patterns + QLatin1Char(')'));
    dialog.selectFile(name);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().front();
}

std::optional<PictureSize> AskPictureSize(QWidget* parent, const PictureSize& proposed)
{
    if (PromptScript* script = PromptScript::Active()) {
        // Unlike the file dialogs, no answer means consent here; a cancel has to be queued as
        // nullopt.
        if (script->m_sizeAnswers.empty())
            return proposed;
        const std::optional<PictureSize> answer = script->m_sizeAnswers.front();
        script->m_sizeAnswers.pop_front();
        return answer;
    }
    QDialog dialog(parent);
    dialog.setWindowTitle(QStringLiteral("Размер рисунка"));
    const auto spin = [&dialog](int low, int high, int value, const QString& suffix) {
        auto* box = new QSpinBox(&dialog);
        // The range comes before the value because a new spin box holds 0 to 99 and would cut 1200
        // to 99. A proposed value outside the range is moved to its nearer end, 30000 pixels to
        // 20000.
        box->setRange(low, high);
        box->setValue(value);
        box->setSuffix(suffix);
        return box;
    };
    QSpinBox* width = spin(16, 20000, proposed.pixels.width(), QStringLiteral(" пикс."));
    QSpinBox* height = spin(16, 20000, proposed.pixels.height(), QStringLiteral(" пикс."));
    QSpinBox* dpi = spin(24, 2400, proposed.dpi, QStringLiteral(" точек на дюйм"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("Ширина:"), width);
    form->addRow(QStringLiteral("Высота:"), height);
    form->addRow(QStringLiteral("Разрешение:"), dpi);
    form->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return PictureSize{QSize(width->value(), height->value()), dpi->value()};
}

}  // namespace Prompts

}  // namespace torv
