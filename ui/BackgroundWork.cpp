/*
 * Runs a work function on its own QThread while the GUI thread waits in a local event loop: first,
 * for up to Delay, without user input, then, if the work is still running, under a
 * WorkProgressDialog that a timer refreshes. SharedProgress is the state both threads touch
 * through its mutex: the work writes its stage and counts through WorkProgress and gets back from
 * each report whether to go on. An exception from the work is caught in its thread and thrown
 * again on the GUI thread after wait().
 */
#include "ui/BackgroundWork.h"

#include "ui/WorkProgressDialog.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <exception>
#include <memory>
#include <mutex>

namespace {

// What the work last reported, read by the GUI thread, and the user's Cancel, read by the work.
class SharedProgress
{
public:
    // Returns false once Cancel was called, which is how a running work learns it should stop.
    bool Report(WorkProgress::Stage stage, qint64 done, qint64 total)
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_stage = stage;
        m_done = done;
        m_total = total;
        return !m_cancel;
    }
    void Cancel()
    {
        const std::lock_guard<std::mutex> hold(m_lock);
        m_cancel = true;
    }
    // Copies under the lock and calls show only after releasing it, so drawing the dialog never
    // holds the mutex that the work's reports need.
    template <class Show>
    void Read(Show &&show)
    {
        WorkProgress::Stage stage;
        qint64 done = 0;
        qint64 total = 0;
        {
            const std::lock_guard<std::mutex> hold(m_lock);
            stage = m_stage;
            done = m_done;
            total = m_total;
        }
        show(stage, done, total);
    }

private:
    std::mutex m_lock;
    WorkProgress::Stage m_stage = WorkProgress::Stage::Reading;
    qint64 m_done = 0;
    qint64 m_total = 0;
    bool m_cancel = false;
};

// How often the progress dialog looks at the work's reports.
constexpr std::chrono::milliseconds kRefresh{50};

} // namespace

void BackgroundWork::Run(QWidget *owner, const QString &title, const StageText &stageText, const Work &work)
{
    SharedProgress shared;
    const WorkProgress progress(
        [&shared](WorkProgress::Stage stage, qint64 done, qint64 total) { return shared.Report(stage, done, total); });
    std::exception_ptr failure;
    const std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            work(progress);
        } catch (...) {
            failure = std::current_exception();
        }
    }));
    QEventLoop waiting;
    // Queued, so the quit runs in the GUI thread; a thread that finishes before waiting.exec still
    // ends that loop once the loop delivers the queued call.
    QObject::connect(thread.get(), &QThread::finished, &waiting, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();

    // Most work ends within the delay: meanwhile the windows paint, and the user's input
    // waits for the end instead of reaching a dialog that is busy.
    QTimer delay;
    delay.setSingleShot(true);
    QObject::connect(&delay, &QTimer::timeout, &waiting, &QEventLoop::quit);
    delay.start(Delay);
    waiting.exec(QEventLoop::ExcludeUserInputEvents);
    delay.stop();

    if (!thread->isFinished()) {
        WorkProgressDialog dialog(owner, title);
        auto refresh = [&] {
            shared.Read([&](WorkProgress::Stage stage, qint64 done, qint64 total) {
                dialog.Show(stage, done, total, stageText(stage));
            });
            if (dialog.CancelAsked())
                shared.Cancel();
        };
        QTimer refresher;
        QObject::connect(&refresher, &QTimer::timeout, &dialog, refresh);
        // Run once before the timer so that the dialog opens with current figures.
        refresh();
        refresher.start(kRefresh);
        dialog.show();
        // Checked again because the work may have ended while the dialog was being set up.
        if (!thread->isFinished())
            waiting.exec();
        refresher.stop();
        dialog.WorkEnded();
    }
    // Joins the thread on both paths, so failure has been written before it is read.
    thread->wait();
    if (failure)
        std::rethrow_exception(failure);
}
