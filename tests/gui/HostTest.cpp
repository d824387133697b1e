// The window as the core's host on the run's thread: refreshes handed over
// as copies and shown at a limited rate, lists mirrored line for line, and
// message boxes that hold the run until they are closed.
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <atomic>
#include <chrono>
#include <thread>

#include "gui/FormWidget.h"
#include "gui/NotifyListBox.h"
#include "gui/Prompts.h"
#include "gui/QtViewHost.h"
#include "GuiDriver.h"

using namespace torv;

namespace {

// Runs work on a thread of its own, as a run does, while the window's loop goes on.
bool RunOffTheWindowThread(QtViewHost& host, const ViewState& view, const std::function<void()>& work)
{
    // Called on the window's thread before the run's thread exists; EndRun follows on the same
    // thread once the run has been joined.
    host.BeginRun(view);
    std::atomic<bool> done{false};
    std::thread run([&] {
        work();
        done = true;
    });
    // Waiting this way keeps the window's events going. A plain join would block them, and a
    // message box that holds the run could never be shown or closed.
    const bool ended = QTest::qWaitFor([&] { return done.load(); }, 60000);
    // Joined after a timeout too, since destroying a std::thread that is still joinable ends the
    // program.
    run.join();
    host.EndRun();
    return ended;
}

}  // namespace

class HostTest : public QObject {
    Q_OBJECT

private slots:
    void init()
    {
        m_window = std::make_unique<QWidget>();
        m_form = new FormWidget(m_window.get());
        m_host = std::make_unique<QtViewHost>(*m_form, *m_window);
        m_window->show();
    }
    void cleanup()
    {
        // The host was given references to the form and the window, so it goes first. The form is
        // a child of the window and is deleted with it, which is why m_form is a plain pointer.
        m_host.reset();
        m_window.reset();
    }

    void frequentRefreshesAreShownAtALimitedRate()
    {
        ViewState view;
        QSignalSpy statusShown(m_form->status, &QPlainTextEdit::textChanged);
        QElapsedTimer clock;
        clock.start();
        const int refreshes = 3000;
        QVERIFY(RunOffTheWindowThread(*m_host, view, [&] {
            for (int i = 1; i <= refreshes; ++i) {
                view.m_strStatus = std::to_string(i);
                m_host->UpdateData(view, false);
                view.m_progress.upper = refreshes;
                view.m_progress.pos = i;
                m_host->ProgressChanged(view, ProgressCall::SetPos);
                // 3000 pauses of at least 100 microseconds stretch the run to 0.3 seconds or more,
                // leaving time for refreshes to be shown while it goes.
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        }));
        const qint64 intervals = clock.elapsed() / QtViewHost::kRefreshIntervalMs;
        // Shown while the run goes, not only at its end, yet not at every refresh.
        QVERIFY2(statusShown.count() >= 2, qPrintable(QString::number(statusShown.count())));
        // One refresh per interval passed, with two more allowed at the edges of the run.
        QVERIFY2(statusShown.count() <= intervals + 2, qPrintable(QString::number(statusShown.count())));
        // However many refreshes were skipped, the last state must be on screen after EndRun.
        QCOMPARE(m_form->status->toPlainText(), QString::number(refreshes));
        QCOMPARE(m_form->progress->value(), refreshes);
    }

    void listsAreMirroredLineForLine()
    {
        ViewState view;
        view.m_listResult = {"old 1", "old 2"};
        m_host->ListChanged(view, ListId::Result);
        QVERIFY(RunOffTheWindowThread(*m_host, view, [&] {
            // The clear and 500 additions follow each other without a pause. The two old lines
            // must be gone and none of the new ones lost, doubled or out of order.
            view.m_listResult.clear();
            m_host->ListChanged(view, ListId::Result);
            for (int i = 0; i < 500; ++i) {
                view.m_listResult.push_back("line " + std::to_string(i));
                m_host->ListChanged(view, ListId::Result);
            }
        }));
        QStringList expected;
        for (const std::string& line : view.m_listResult)
            expected << QString::fromStdString(line);
        QCOMPARE(GuiDriver::ListLines(*m_form->results), expected);
        QCOMPARE(m_form->variables->count(), 0);
    }

    void messageBoxHoldsTheRunAndShowsTheLatestState()
    {
        PromptScript script;
        ViewState view;
        // Atomic because the run's thread sets it while the callback reads it on the other side.
        std::atomic<bool> returned{false};
        QString statusWhileShown;
        bool runWasHeld = false;
        script.whileShown = [&](const ShownMessage&) {
            statusWhileShown = m_form->status->toPlainText();
            // Still false while the box is up, which shows that MessageBox has not yet returned to
            // the run.
            runWasHeld = !returned;
        };
        QVERIFY(RunOffTheWindowThread(*m_host, view, [&] {
            view.m_strStatus = "before the box";
            m_host->UpdateData(view, false);
            m_host->MessageBox("text");
            returned = true;
        }));
        QCOMPARE(script.messages.size(), std::size_t{1});
        QCOMPARE(script.messages[0].caption, QStringLiteral("TORV_RURU"));
        QVERIFY(runWasHeld);
        // The status was set just before the box, so the box must not appear over an older state
        // that the rate limit left on screen.
        QCOMPARE(statusWhileShown, QStringLiteral("before the box"));
    }

private:
    std::unique_ptr<QWidget> m_window;
    FormWidget* m_form = nullptr;
    std::unique_ptr<QtViewHost> m_host;
};

QTEST_MAIN(HostTest)

#include "HostTest.moc"
