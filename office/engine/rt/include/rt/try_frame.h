// Engine errors: try frames, the four error types, atomic sections, escape points and the
// fatal stop TqTerminate.
//
// A raised error is a C++ exception aimed at one frame, so the destructors of everything
// between run as it unwinds. The catch branch of a frame runs after the exception is
// finished with, never inside a C++ handler, so it may yield to another fiber; an error
// raised while it runs goes on to the enclosing frame. An error of type 1 (terminate) or 3
// (clean-up) is aimed at the thread's outermost frame and passes every frame inside it;
// types 0 (stop) and 2 (cancel) land in the innermost frame.
#pragma once

#include <cstdint>
#include <utility>

struct FennikThreadAppContext;
class FennikThreadImpl;

enum TqThreadErrType : uint8_t {
    kTqThreadErrStop = 0,
    kTqThreadErrTerminate = 1,
    kTqThreadErrCancel = 2,
    kTqThreadErrCleanUp = 3,
};

class FennikPMTTryHelper;

// What travels up the stack: the frame an error is aimed at.
struct FennikPMTThrow {
    FennikPMTTryHelper* frame;
};

class FennikPMTContext {
public:
    // Unwinds to `frame`; without one, traces and aborts the program.
    [[noreturn]] static void Throw(FennikPMTTryHelper* frame);
};

class FennikPMTTryHelper {
public:
    // Opens the frame on the running thread: it becomes the innermost one.
    explicit FennikPMTTryHelper(FennikThreadAppContext& context);
    // A frame left by unwinding drops out of the chain if it is still in it.
    ~FennikPMTTryHelper();
    FennikPMTTryHelper(const FennikPMTTryHelper&) = delete;
    FennikPMTTryHelper& operator=(const FennikPMTTryHelper&) = delete;

    // Runs `body`; true when an error landed in this frame.
    template <class Body>
    bool Try(Body&& body)
    {
        Trying scope(*this);
        try {
            std::forward<Body>(body)();
            return false;
        } catch (const FennikPMTThrow& thrown) {
            if (thrown.frame != this) {
                throw;
            }
        }
        return true;
    }

    // Whether an error can land here now: only while `Try` runs. A frame whose catch
    // branch runs has had its error; one raised meanwhile goes on outwards.
    bool CanCatch() const { return trying; }

    // Closes the frame: an error of type 1 goes on to the enclosing frame; otherwise the
    // enclosing frame becomes the innermost again and takes over caught and error type.
    void Close();

    FennikThreadAppContext& context;
    uint8_t caught = 0;
    FennikPMTTryHelper* enclosing;
    TqThreadErrType errorType = kTqThreadErrStop;

private:
    // Marks the frame as able to catch for as long as a `Try` runs.
    struct Trying {
        FennikPMTTryHelper& frame;
        bool before;
        explicit Trying(FennikPMTTryHelper& opened) : frame(opened), before(opened.trying) { frame.trying = true; }
        ~Trying() { frame.trying = before; }
    };

    FennikPMTTryHelper** chain;  // where the running thread keeps its innermost frame
    bool closed = false;
    bool trying = false;
};

// A try frame around `body`; `catchBranch(frame)` runs when an error lands in it.
template <class Body, class CatchBranch>
void FennikPMTTry(FennikThreadAppContext& context, Body&& body, CatchBranch&& catchBranch)
{
    FennikPMTTryHelper frame(context);
    if (frame.Try(std::forward<Body>(body))) {
        std::forward<CatchBranch>(catchBranch)(frame);
    }
    frame.Close();
}

// Raises an error of `type` into the frames of `thread` (which must be the running one).
[[noreturn]] void ThrowTqThreadErr(FennikThreadImpl* thread, TqThreadErrType type);
// From a catch branch: hands the error on to the enclosing frame.
[[noreturn]] void ReThrowTqThreadError(FennikThreadAppContext& context, TqThreadErrType type);

// Inside an atomic section every yield point of the running thread is inert.
class FennikAtomicOperation {
public:
    explicit FennikAtomicOperation(FennikThreadAppContext& context);
    ~FennikAtomicOperation();
    FennikAtomicOperation(const FennikAtomicOperation&) = delete;
    FennikAtomicOperation& operator=(const FennikAtomicOperation&) = delete;

private:
    FennikThreadAppContext& context;
    uint8_t saved;
};

// An escape point: where TqTerminate on the main fiber (or during start-up, `gJumpBuf`)
// ends the running engine API function.
struct FennikEscapeContext {
    FennikEscapeContext* previous;
};

struct FennikEscape {
    FennikEscapeContext* target;
};

// Start-up's escape point, used while threads are not enabled.
extern FennikEscapeContext* gJumpBuf;

// The escape slot of the running thread, or `gJumpBuf` while threads are not enabled.
FennikEscapeContext*& CurrentEscapeSlot();

// Runs an engine API function's body with an escape point saved at its entry: a stop
// returns `refusal` from it. Nothing thrown leaves it on the main fiber.
template <class Result, class Body>
Result FennikEscapePoint(Result refusal, Body&& body)
{
    FennikEscapeContext*& slot = CurrentEscapeSlot();
    FennikEscapeContext point{slot};
    slot = &point;
    struct Restore {
        FennikEscapeContext*& slot;
        FennikEscapeContext* previous;
        ~Restore() { slot = previous; }
    } restore{slot, point.previous};
    try {
        return std::forward<Body>(body)();
    } catch (const FennikEscape& escape) {
        if (escape.target != &point) {
            throw;
        }
    }
    return refusal;
}

extern "C" {

// The engine's fatal stop, when memory or another resource it cannot do without is gone.
void TqTerminate();

}  // extern "C"
