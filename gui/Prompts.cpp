#include "Prompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace torv {

namespace {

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
        script->messages.push_back({caption, text});
        if (script->whileShown)
            script->whileShown(script->messages.back());
        return;
    }
    CreateMessageBox(parent, caption, text)->exec();
}

std::optional<QString> OpenFileName(QWidget* parent, const std::vector<FileFilter>& filters)
{
    if (PromptScript* script = PromptScript::Active()) {
        script->openFilters.push_back(filters);
        if (script->m_openAnswers.empty())
            return std::nullopt;
        const std::optional<QString> answer = script->m_openAnswers.front();
        script->m_openAnswers.pop_front();
        return answer;
    }
    // The dialog shows each filter by its name alone, so that a name may
    // differ from its patterns ("*.*" must match names without a dot too).
    QStringList nameFilters;
    for (const FileFilter& filter : filters)
        nameFilters.push_back(filter.name + QStringLiteral(" (") + filter.patterns + QLatin1Char(')'));
    QFileDialog dialog(parent);
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::HideNameFilterDetails);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters);
    dialog.selectNameFilter(nameFilters.value(0));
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

}  // namespace Prompts

}  // namespace torv
