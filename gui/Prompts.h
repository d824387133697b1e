#pragma once

#include <QSize>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMessageBox;
class QWidget;

namespace torv {

// The modal questions the window puts to the user: message boxes and the
// file chooser. While a PromptScript exists they are answered from it and
// recorded instead of shown, so that tests drive the window without a
// person and no modal loop waits.
// One choice of the open dialog's file-type list: the name it shows and the
// patterns it matches, separated by blanks.
struct FileFilter {
    QString name;
    QString patterns;
    bool operator==(const FileFilter&) const = default;
};

// The size in pixels and the resolution a picture is exported at.
struct PictureSize {
    QSize pixels;
    int dpi = 96;
    bool operator==(const PictureSize&) const = default;
};

namespace Prompts {

// A modal message with an OK button; returns when the user closes it.
void Message(QWidget* parent, const QString& caption, const QString& text);

// The box that Message shows.
std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* parent, const QString& caption, const QString& text);

// The open dialog, in folder when given; nothing when the user cancels.
// The first filter is selected. The chosen file need not exist.
std::optional<QString> OpenFileName(QWidget* parent, const std::vector<FileFilter>& filters, const QString& folder = {});

// The save dialog for a file of one type, proposing name; nothing when the
// user cancels.
std::optional<QString> SaveFileName(QWidget* parent, const QString& caption, const FileFilter& filter, const QString& name);

// Asks the size and resolution of an exported picture, proposing one;
// nothing when the user cancels.
std::optional<PictureSize> AskPictureSize(QWidget* parent, const PictureSize& proposed);

}  // namespace Prompts

struct ShownMessage {
    QString caption;
    QString text;
};

class PromptScript {
public:
    PromptScript();
    ~PromptScript();
    PromptScript(const PromptScript&) = delete;
    PromptScript& operator=(const PromptScript&) = delete;

    // The answers of the next open dialogs, in turn: a path, or nothing for
    // a cancel. An open dialog without a prepared answer is cancelled.
    void AnswerNextOpen(std::optional<QString> path) { m_openAnswers.push_back(std::move(path)); }
    // The same for the save dialogs.
    void AnswerNextSave(std::optional<QString> path) { m_saveAnswers.push_back(std::move(path)); }
    // The same for the picture size; without an answer the proposed size is taken.
    void AnswerNextPictureSize(std::optional<PictureSize> size) { m_sizeAnswers.push_back(size); }

    std::vector<ShownMessage> messages;
    std::vector<std::vector<FileFilter>> openFilters;
    std::vector<QString> openFolders;  // the folder each open dialog would start in
    // Called for every message box while it would be shown, before OK.
    std::function<void(const ShownMessage&)> whileShown;

    static PromptScript* Active();

private:
    friend std::optional<QString> Prompts::OpenFileName(QWidget*, const std::vector<FileFilter>&, const QString&);
    friend std::optional<QString> Prompts::SaveFileName(QWidget*, const QString&, const FileFilter&, const QString&);
    friend std::optional<PictureSize> Prompts::AskPictureSize(QWidget*, const PictureSize&);
    std::deque<std::optional<QString>> m_openAnswers;
    std::deque<std::optional<QString>> m_saveAnswers;
    std::deque<std::optional<PictureSize>> m_sizeAnswers;
};

}  // namespace torv
