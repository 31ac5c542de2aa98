// Try frames, raised errors, atomic sections, escape points and TqTerminate.
#include "rt/try_frame.h"

#include <cstdlib>

#include "common/porting.h"
#include "rt/engine_context.h"
#include "rt/engine_hooks.h"
#include "rt/thread_manager.h"

FennikEscapeContext* gJumpBuf = nullptr;

namespace {

// The frames opened while threads are not enabled (during start-up).
FennikPMTTryHelper* g_framesWithoutThreads = nullptr;

FennikPMTTryHelper** InnermostSlot()
{
    FennikThreadImpl* current = FennikCurrentThread();
    return current != nullptr ? &current->innermostFrame : &g_framesWithoutThreads;
}

void PassOn(FennikPMTTryHelper* frame, TqThreadErrType type)
{
    if (frame != nullptr && frame->caught == 0) {
        frame->errorType = type;
        frame->caught = 1;
    }
}

[[noreturn]] void EscapeTo(FennikEscapeContext* point) { throw FennikEscape{point}; }

// Throws an error of `type` at `frame`, which becomes the thread's innermost frame. A frame
// whose catch branch runs is passed by, as a re-throw from that branch would pass it:
// nothing is left to catch an error aimed there.
[[noreturn]] void RaiseInto(FennikPMTTryHelper*& innermost, FennikPMTTryHelper* frame, TqThreadErrType type)
{
    while (frame != nullptr && !frame->CanCatch()) {
        frame->caught = 0;
        frame = frame->enclosing;
    }
    innermost = frame;
    PassOn(frame, type);
    FennikPMTContext::Throw(frame);
}

}  // namespace

void FennikPMTContext::Throw(FennikPMTTryHelper* frame)
{
    if (frame == nullptr) {
        BTrace("throw outside of bib_try scope -- calling abort\n");
        std::abort();
    }
    throw FennikPMTThrow{frame};
}

FennikPMTTryHelper::FennikPMTTryHelper(FennikThreadAppContext& owner)
    : context(owner), enclosing(*InnermostSlot()), chain(InnermostSlot())
{
    *chain = this;
}

FennikPMTTryHelper::~FennikPMTTryHelper()
{
    if (!closed && *chain == this) {
        *chain = enclosing;
    }
}

void FennikPMTTryHelper::Close()
{
    closed = true;
    if (*chain != this) {
        return;
    }
    if (enclosing != nullptr && caught != 0 && errorType == kTqThreadErrTerminate) {
        ReThrowTqThreadError(context, kTqThreadErrTerminate);
    }
    *chain = enclosing;
    if (enclosing != nullptr) {
        enclosing->caught = caught;
        enclosing->errorType = errorType;
    }
}

void ThrowTqThreadErr(FennikThreadImpl* thread, TqThreadErrType type)
{
    FennikPMTTryHelper*& innermost = thread != nullptr ? thread->innermostFrame : g_framesWithoutThreads;
    FennikPMTTryHelper* frame = innermost;
    if (type == kTqThreadErrTerminate || type == kTqThreadErrCleanUp) {
        while (frame != nullptr && frame->enclosing != nullptr) {
            frame = frame->enclosing;
        }
    }
    RaiseInto(innermost, frame, type);
}

void ReThrowTqThreadError(FennikThreadAppContext&, TqThreadErrType type)
{
    FennikPMTTryHelper*& innermost = *InnermostSlot();
    if (innermost == nullptr) {
        FennikPMTContext::Throw(nullptr);
    }
    innermost->caught = 0;
    // With no enclosing frame left to take it, this is a throw outside any frame.
    RaiseInto(innermost, innermost->enclosing, type);
}

FennikAtomicOperation::FennikAtomicOperation(FennikThreadAppContext& owner) : context(owner), saved(0)
{
    if (FennikThreadImpl* current = FennikCurrentThread()) {
        saved = current->yieldEnabled;
        current->yieldEnabled = 0;
    }
}

// A thread stopped meanwhile unwinds with its yields off: the thread that stopped it goes
// on at its first switch, taking it for finished.
FennikAtomicOperation::~FennikAtomicOperation()
{
    FennikThreadImpl* current = FennikCurrentThread();
    if (current != nullptr && saved != 0 && current->running != 0) {
        current->yieldEnabled = 1;
    }
}

FennikEscapeContext*& CurrentEscapeSlot()
{
    FennikThreadImpl* current = FennikCurrentThread();
    return current != nullptr ? current->escapeContext : gJumpBuf;
}

extern "C" void TqTerminate()
{
    if (CallEngineHook(gFennikEngineHooks.painterSuppressesTerminate, 0) != 0) {
        return;
    }
    FennikThreadAtom& atom = g_FennikThreadAtom;
    atom.loadState = kLoadEnded;
    atom.loadResult = -1;
    atom.errorCode = -1;
    CallEngineHook(gFennikEngineHooks.getCurPage, 0);
    Tqcontext.fatalErrorPending = 1;
    FennikThreadImpl* current = FennikCurrentThread();
    if (current == nullptr) {
        Tqcontext.fatalErrorPending = 0;
        if (gJumpBuf != nullptr) {
            EscapeTo(gJumpBuf);
        }
        return;
    }
    if (current == Tqcontext.container.manager.mainThread) {
        // Outside any engine API function there is nowhere to return to: the caller sees
        // the failure (a null allocation) and the pending flag reports it later.
        if (current->escapeContext != nullptr) {
            EscapeTo(current->escapeContext);
        }
        return;
    }
    ThrowTqThreadErr(current, kTqThreadErrTerminate);
}
