#pragma once

#include <QtGlobal>

#include <functional>
#include <limits>

// How far long work (a patch made or applied) has come, for whoever waits for it, and
// the way to stop it. The work calls Begin at each stage and Reached as it goes; the
// hook hears of it every so often and answers whether to go on. When it answers no,
// the call throws WorkCancelled, at a point where the work has written nothing.
// The hook is called on the work's own thread. One piece of work at a time.
class WorkProgress
{
public:
    enum class Stage {
        Reading,   // the input files
        Indexing,  // sorting the original's suffixes for the delta patch: no steps to tell
        Comparing, // making the patch: steps are bytes of the modified file
        Applying,  // applying the patch
        Writing,   // the output file: the last point where the work can stop
    };
    // Told the stage and done of total steps (total 0 when not known); false stops the work.
    using Hook = std::function<bool(Stage stage, qint64 done, qint64 total)>;

    // Tells no one and never stops the work.
    WorkProgress() = default;
    explicit WorkProgress(Hook hook) : m_hook(std::move(hook)) {}

    // A new stage of total steps (0 when not known). Throws WorkCancelled.
    void Begin(Stage stage, qint64 total = 0) const;
    // done of the stage's steps. Cheap enough for every turn of a loop: the hook hears
    // of it only about every 1/256 of the stage. Throws WorkCancelled.
    void Reached(qint64 done) const
    {
        if (done >= m_next)
            Tell(done);
    }

private:
    void Tell(qint64 done) const;

    Hook m_hook;
    // Where the work stands; changed by the work as it reports, which is why a const
    // reference to this can be handed down through the layers that do the work.
    mutable Stage m_stage = Stage::Reading;
    mutable qint64 m_total = 0;
    mutable qint64 m_next = std::numeric_limits<qint64>::max();
};
