#pragma once

#include "rom/WorkProgress.h"

#include <QString>

#include <chrono>
#include <functional>

class QWidget;

// Long work (a patch made or applied) run off the GUI thread, so that the windows
// keep painting and the program keeps answering the desktop. The user's clicks and
// keys wait until it ends; if it takes longer than Delay, a modal WorkProgressDialog
// over owner shows how far it has come, with Cancel, which asks the work to stop at
// its next report (WorkProgress) and waits for it.
class BackgroundWork
{
public:
    using Work = std::function<void(const WorkProgress &progress)>;
    // The words for a stage in the progress dialog.
    using StageText = std::function<QString(WorkProgress::Stage stage)>;

    static constexpr std::chrono::milliseconds Delay{400};

    // Runs work and returns once it has ended. What it threw is thrown again here, on
    // the GUI thread: WorkCancelled after Cancel.
    static void Run(QWidget *owner, const QString &title, const StageText &stageText, const Work &work);
};
