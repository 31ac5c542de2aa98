// A cooperative fiber: a register context and, for the engine threads, a stack of its own.
// Stacks are mapped with a guard page below them, so a fiber that runs off its stack
// faults there instead of writing over a neighbour.
#pragma once

#include <boost/context/detail/fcontext.hpp>
#include <cstddef>

struct FennikThreadingContextContainer;

class FennikStandardFiber {
public:
    // A size of 0 stands for the UI's own stack, which the fiber does not own.
    FennikStandardFiber(FennikThreadingContextContainer* container, size_t size);
    ~FennikStandardFiber();
    FennikStandardFiber(const FennikStandardFiber&) = delete;
    FennikStandardFiber& operator=(const FennikStandardFiber&) = delete;

    // False when a stack was asked for and could not be mapped.
    bool HasStack() const { return stackAllocation != nullptr; }
    // True once the fiber has a register context to return to.
    bool HasContext() const { return registerContext != nullptr; }
    // The lowest and highest usable addresses of the stack.
    const char* StackBase() const { return stackBase; }
    size_t StackSize() const { return stackSize; }

    // Starts `entry(container)` on the new fiber's stack, saving the caller's context in
    // `caller`; returns non-zero when something switches back to `caller`.
    using Entry = void (*)(FennikThreadingContextContainer*);
    static int Run(FennikStandardFiber* fiber, FennikStandardFiber* caller, Entry entry);
    // Saves the context of `from` and resumes `to`; returns when `from` is resumed.
    static void YieldTo(FennikStandardFiber* from, FennikStandardFiber* to);
    // Leaves a fiber whose work has ended, for good.
    [[noreturn]] static void ExitTo(FennikStandardFiber* from, FennikStandardFiber* to);

    // The stack size a thread asks for, made larger where sanitizers widen every frame.
    static size_t ScaledStackSize(size_t size);

private:
    friend struct FiberSwitch;
    friend void FennikSetStackPtr(FennikStandardFiber*, FennikStandardFiber*, Entry, char*);
    boost::context::detail::fcontext_t registerContext = nullptr;
    char* stackBase = nullptr;
    void* stackAllocation = nullptr;
    size_t stackSize = 0;
    FennikThreadingContextContainer* container;
    size_t mappingSize = 0;
    // The sanitizer's view of the stack this fiber runs on, and its fake stack.
    const void* sanitizerBottom = nullptr;
    size_t sanitizerSize = 0;
    void* fakeStack = nullptr;
};

// Loads the new fiber's stack and jumps to `entry` with `container` as its argument.
void FennikSetStackPtr(FennikStandardFiber* fiber, FennikStandardFiber* caller, FennikStandardFiber::Entry entry,
                       char* stackTop);
