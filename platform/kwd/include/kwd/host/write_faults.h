#pragma once

#include <functional>

#include "kwd/result.h"

// The fault seam under the apps' files, for crash tests: every step that changes an app's
// file on the host (a write of data, a truncation, a flush of a file or a folder to storage,
// the rename that replaces a file) passes here first. A test makes the Nth step from now fail, or ends the
// process right at it, before the step changes anything, as a power cut would. The database's
// files pass here too.
namespace Kwd::Host {

class WriteFaults {
public:
    static constexpr int kCutExitCode = 99;

    // What a step does; a watcher asks CurrentStep, to know which changes reach storage
    // (a removal, for one, only once its folder is flushed).
    enum class Step { kOther, kWrite, kTruncate, kFlush, kFolderFlush, kRename, kRemoval };

    // The `n`th step from now (1 = the next) fails with `failure`; 0 turns it off.
    static void FailAt(long n, result failure = Kwd::E_SYSTEM);
    // The `n`th step from now and every one after it fail, as nothing reaches storage after a
    // cut there while the process goes on; 0 turns it off.
    static void FailFrom(long n, result failure = Kwd::E_SYSTEM);
    // The `n`th step from now ends the process with kCutExitCode; 0 turns it off.
    static void CutAt(long n);
    // Before each step, ahead of its cut or failure, `watcher` is called with the step's
    // number since the last Reset, while the files are as a cut there would leave them (a
    // sweep copies them, rather than running the work again up to each cut); Reset or an
    // empty one ends it.
    static void Watch(std::function<void(long step)> watcher);
    // While on, the removal of a file is a step too, for sweeps that fail or cut each removal;
    // off by default, since the older sweeps count their steps without them. Reset keeps it.
    static void CountRemovals(bool on);
    static bool CountsRemovals();
    static void Reset();
    // Steps taken since the last Reset.
    static long Steps();

    // The kind of the step being taken, while a watcher is called for it.
    static Step CurrentStep();

    // Called by the platform before each step.
    static result BeforeStep(Step kind = Step::kOther);
};

}  // namespace Kwd::Host
