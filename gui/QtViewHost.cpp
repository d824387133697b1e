/*
 * Carries the core's view calls to the form's widgets and the user's input back, whichever thread
 * calls. On the window's thread the display calls act on the widgets at once; from a run's thread,
 * fields, list lines and progress gather in m_pending under m_pendingMutex until the timer's
 * ShowPending puts them on the form. Calls that need an answer block until the window's thread has
 * handled them. BeginRun has to come before the run's first list change, as it sets the counts
 * ListChanged measures from, and EndRun shows what the last tick left.
 */
#include "QtViewHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QThread>
#include <algorithm>
#include <utility>

#include "FormWidget.h"
#include "HelpDialog.h"
#include "NotifyListBox.h"
#include "Prompts.h"
#include "QtText.h"
#include "TableFile.h"
#include "core/model/Texts.h"

namespace torv {

namespace {

// The status field breaks its lines at CR LF, as the core writes them; the
// edit holds LF alone.
QString StatusShown(const std::string& status)
{
    QString text = QtFromCore(status);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string StatusTyped(const QString& shown)
{
    QString text = shown;
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return CoreFromQt(text);
}

void SetEditText(QLineEdit& edit, const std::string& member)
{
    // setText moves the cursor to the end and drops the undo history, so an equal text is left
    // alone.
    const QString text = QtFromCore(member);
    if (edit.text() != text)
        edit.setText(text);
}

void SetRadio(QRadioButton& radio, bool on)
{
    // Exclusive buttons cannot be turned off one by one.
    radio.setAutoExclusive(false);
    // With exclusivity off, checking one button does not uncheck the other, so WriteForm has to
    // set both.
    radio.setChecked(on);
    radio.setAutoExclusive(true);
}

std::size_t ListIndex(ListId id) { return id == ListId::Vars ? 0 : 1; }

QStringList QtLines(std::vector<std::string>::const_iterator first, std::vector<std::string>::const_iterator last)
{
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(last - first));
    for (auto line = first; line != last; ++line)
        lines.push_back(QtFromCore(*line));
    return lines;
}

// "X3;  ->2.5;" with the column's name after "X3".
QString WithName(const QString& line, const std::vector<QString>& names)
{
    // For "X3;  ->2.5;" the digits end at 2 and column is 3; with names[2] "age" the line becomes
    // "X3 (age);  ->2.5;".
    qsizetype end = 1;
    while (end < line.size() && line[end].isDigit())
        ++end;
    bool isNumber = false;
    const int column = line.mid(1, end - 1).toInt(&isNumber);
    // Columns count from 1. An empty line, one without a number after the X, or a number beyond
    // the names comes back unchanged.
    if (!line.startsWith(QLatin1Char('X')) || !isNumber || column < 1 || column > static_cast<int>(names.size()))
        return line;
    return line.left(end) + QStringLiteral(" (") + names[column - 1] + QLatin1Char(')') + line.mid(end);
}

}  // namespace

QtViewHost::QtViewHost(FormWidget& form, QWidget& dialogParent) : m_form(form), m_dialogParent(dialogParent)
{
    m_refreshTimer.setInterval(kRefreshIntervalMs);
    connect(&m_refreshTimer, &QTimer::timeout, this, &QtViewHost::ShowPending);
}

// The window's thread is the one this object belongs to, so the object has to live on the thread
// of the widgets.
bool QtViewHost::OnWindowThread() const { return QThread::currentThread() == thread(); }

void QtViewHost::OnWindowThreadAndWait(const std::function<void()>& call)
{
    // A blocking queued call to the caller's own thread would deadlock, hence the direct call. As
    // the caller waits, call may capture its locals by reference. The caller must not hold
    // m_pendingMutex, which ShowPending takes.
    if (OnWindowThread())
        call();
    else
        QMetaObject::invokeMethod(this, call, Qt::BlockingQueuedConnection);
}

void QtViewHost::UpdateData(ViewState& view, bool saveAndValidate)
{
    if (saveAndValidate) {
        FormFields fields;
        OnWindowThreadAndWait([&] {
            // Fields the core set but no tick has shown yet must reach the widgets first;
            // otherwise ReadForm would return the older contents.
            ShowPending();
            fields = ReadForm();
        });
        view.m_nPick = fields.pick;
        view.m_strStatus = std::move(fields.status);
        view.m_strValue = std::move(fields.value);
        view.m_strTarget = std::move(fields.target);
        view.m_strMask = std::move(fields.mask);
    } else if (OnWindowThread()) {
        WriteForm(FieldsOf(view));
    } else {
        // FieldsOf copies, so the window's thread does not touch the view while a run changes it.
        // A newer set replaces one still waiting.
        const std::lock_guard lock(m_pendingMutex);
        m_pending.fields = FieldsOf(view);
    }
}

void QtViewHost::MessageBox(const std::string& text)
{
    OnWindowThreadAndWait([&] {
        // Brings the form up to the state the message speaks of before the box stops the caller.
        ShowPending();
        // The busy cursor of a run does not hide the box's button.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        Prompts::Message(&m_dialogParent, QtFromCore(Texts::AppTitle()), QtFromCore(text));
        QApplication::restoreOverrideCursor();
    });
}

bool QtViewHost::ChooseTableFile(std::string& pathName, std::string& fileName)
{
    std::optional<QString> chosen;
    OnWindowThreadAndWait([&] {
        // A choice set beforehand stands in for the dialog once; the exchange empties it, so that
        // the next call asks.
        chosen = m_nextTableChoice ? std::exchange(m_nextTableChoice, std::nullopt)
                                   : Prompts::OpenFileName(&m_dialogParent, TableFileFilters(), m_tableFolder);
    });
    // A cancel leaves both names and the remembered folder as they were.
    if (!chosen)
        return false;
    // The file system's bytes, which open the file whatever its characters.
    const QFileInfo file(*chosen);
    m_tableFolder = file.absolutePath();
    pathName = QFile::encodeName(file.absoluteFilePath()).toStdString();
    fileName = QFile::encodeName(file.fileName()).toStdString();
    return true;
}

void QtViewHost::ListChanged(const ViewState& view, ListId id)
{
    const std::vector<std::string>& lines = id == ListId::Vars ? view.m_listVars : view.m_listResult;
    if (OnWindowThread()) {
        MirrorList(ListWidget(id), lines);
        return;
    }
    std::size_t& handedOver = m_handedOver[ListIndex(id)];
    const std::lock_guard lock(m_pendingMutex);
    ListDelta& delta = m_pending.lists[ListIndex(id)];
    if (lines.size() < handedOver) {
        // Stays set until ShowPending takes the delta; lines appended meanwhile follow those in
        // added.
        delta.reset = true;
        delta.added = lines;
    } else {
        delta.added.insert(delta.added.end(), lines.begin() + static_cast<std::ptrdiff_t>(handedOver), lines.end());
    }
    handedOver = lines.size();
}

void QtViewHost::ProgressChanged(const ViewState& view, ProgressCall)
{
    if (OnWindowThread()) {
        ShowProgress(view.m_progress);
        return;
    }
    // Only the latest state is kept; positions between two ticks are not drawn.
    const std::lock_guard lock(m_pendingMutex);
    m_pending.progress = view.m_progress;
}

// During a run the window shows the busy cursor from start to end itself.
void QtViewHost::BeginWaitCursor()
{
    if (!OnWindowThread())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++m_waitCursorDepth;
}

void QtViewHost::EndWaitCursor()
{
    // Qt's stack of override cursors is shared by the application. The depth counts those pushed
    // by BeginWaitCursor, so that an unmatched end does not pop another's.
    if (!OnWindowThread() || m_waitCursorDepth == 0)
        return;
    QApplication::restoreOverrideCursor();
    --m_waitCursorDepth;
}

void QtViewHost::ShowHelp(const std::string& text)
{
    OnWindowThreadAndWait([&] {
        HelpDialog dialog(&m_dialogParent, QtFromCore(text));
        dialog.exec();
    });
}

void QtViewHost::BeginRun(const ViewState& view)
{
    // Lines present before the run count as handed over and are not added a second time.
    m_handedOver = {view.m_listVars.size(), view.m_listResult.size()};
    m_refreshTimer.start();
}

void QtViewHost::EndRun()
{
    m_refreshTimer.stop();
    // Takes in what came after the last tick. With the timer stopped, later changes would wait for
    // another ShowPending.
    ShowPending();
}

QtViewHost::FormFields QtViewHost::FieldsOf(const ViewState& view)
{
    return {view.m_nPick, view.m_strStatus, view.m_strValue, view.m_strTarget,
            view.m_strMask, view.m_bInverse, view.m_bNumbers};
}

void QtViewHost::WriteForm(const FormFields& fields)
{
    // The setters below can emit change signals, and the flag marks them as coming from here.
    // Restoring the old value instead of false keeps it set for an enclosing exchange.
    const bool wasExchanging = std::exchange(m_exchanging, true);
    SetRadio(*m_form.pickTarget, fields.pick == 0);
    SetRadio(*m_form.pickMask, fields.pick == 1);
    const QString status = StatusShown(fields.status);
    if (m_form.status->toPlainText() != status)
        m_form.status->setPlainText(status);
    SetEditText(*m_form.value, fields.value);
    SetEditText(*m_form.target, fields.target);
    SetEditText(*m_form.mask, fields.mask);
    m_form.inverse->setChecked(fields.inverse == 1);
    m_form.numbers->setChecked(fields.numbers == 1);
    m_exchanging = wasExchanging;
}

QtViewHost::FormFields QtViewHost::ReadForm() const
{
    FormFields fields;
    // Neither button checked reads as -1, which WriteForm turns back into both off.
    fields.pick = m_form.pickTarget->isChecked() ? 0 : m_form.pickMask->isChecked() ? 1 : -1;
    fields.status = StatusTyped(m_form.status->toPlainText());
    fields.value = CoreFromQt(m_form.value->text());
    fields.target = CoreFromQt(m_form.target->text());
    fields.mask = CoreFromQt(m_form.mask->text());
    return fields;
}

void QtViewHost::SetColumnNames(const std::vector<std::string>& names, const ViewState& view)
{
    m_columnNames.clear();
    // Column names are UTF-8, unlike the core's other texts, so they do not go through QtFromCore.
    for (const std::string& name : names)
        m_columnNames.push_back(QString::fromStdString(name));
    // MirrorList adds only lines beyond those shown, so the list is emptied to have every line
    // written with the new names.
    m_form.variables->clear();
    MirrorList(*m_form.variables, view.m_listVars);
}

QStringList QtViewHost::Shown(ListId id, std::vector<std::string>::const_iterator first,
                              std::vector<std::string>::const_iterator last) const
{
    QStringList lines = QtLines(first, last);
    if (id == ListId::Vars && !m_columnNames.empty())
        for (QString& line : lines)
            line = WithName(line, m_columnNames);
    return lines;
}

void QtViewHost::MirrorList(QListWidget& list, const std::vector<std::string>& lines)
{
    const auto shown = static_cast<std::size_t>(list.count());
    // Lines already shown are taken as unchanged unless the list shrank. After a clear,
    // list.count() below is 0 and all lines are added.
    if (lines.size() < shown || lines.empty())
        list.clear();
    const ListId id = &list == m_form.variables ? ListId::Vars : ListId::Result;
    list.addItems(Shown(id, lines.begin() + list.count(), lines.end()));
}

void QtViewHost::ShowProgress(const ProgressState& progress)
{
    QProgressBar& bar = *m_form.progress;
    // An upper end below the lower one is raised to it: 1 and 0 give the range 1 to 1.
    bar.setRange(progress.lower, std::max(progress.lower, progress.upper));
    // The core may set a position outside the range (0 after a run that
    // started at 1); the bar shows it at the nearer end rather than refusing it.
    bar.setValue(std::clamp(progress.pos, bar.minimum(), bar.maximum()));
}

QListWidget& QtViewHost::ListWidget(ListId id) const
{
    return id == ListId::Vars ? static_cast<QListWidget&>(*m_form.variables) : *m_form.results;
}

void QtViewHost::ShowPending()
{
    PendingDisplay pending;
    {
        // The lock covers the swap alone, so a run's thread does not wait for the widgets. The
        // swap leaves m_pending empty, and no change is shown twice.
        const std::lock_guard lock(m_pendingMutex);
        std::swap(pending, m_pending);
    }
    for (ListId id : {ListId::Vars, ListId::Result}) {
        ListDelta& delta = pending.lists[ListIndex(id)];
        QListWidget& list = ListWidget(id);
        // The clearing comes before the adding, because after a reset added holds the list from
        // its first line.
        if (delta.reset)
            list.clear();
        list.addItems(Shown(id, delta.added.begin(), delta.added.end()));
    }
    if (pending.fields)
        WriteForm(*pending.fields);
    if (pending.progress)
        ShowProgress(*pending.progress);
}

}  // namespace torv
