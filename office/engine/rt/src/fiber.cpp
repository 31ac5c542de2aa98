// Fibers on Boost.Context's context switch (rt/fiber_switch.h).
#include "rt/fiber.h"

#include "fiber_guards.h"
#include "rt/fiber_switch.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace ctx = boost::context::detail;

namespace {

size_t PageSize() { return static_cast<size_t>(sysconf(_SC_PAGESIZE)); }

// What the first switch into a new fiber carries.
struct StartRecord {
    FennikStandardFiber* fiber;
    FennikStandardFiber* caller;
    FennikStandardFiber::Entry entry;
    FennikThreadingContextContainer* container;
};

}  // namespace

void FiberSwitch::Start(ctx::transfer_t transfer) noexcept
{
    StartRecord start = *static_cast<StartRecord*>(transfer.data);
    transfer.data = start.caller;
    Arrive(nullptr, transfer);
    start.entry(start.container);
    std::abort();  // an entry never returns: it leaves through ExitTo
}

FennikStandardFiber::FennikStandardFiber(FennikThreadingContextContainer* owner, size_t size) : container(owner)
{
    if (size == 0) {
        return;
    }
    size_t page = PageSize();
    size_t usable = (size + page - 1) / page * page;
    mappingSize = usable + page;
    void* mapping =
        mmap(nullptr, mappingSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) {
        return;
    }
    auto* low = static_cast<char*>(mapping);
    if (mprotect(low, page, PROT_NONE) != 0) {
        munmap(mapping, mappingSize);
        return;
    }
    rt_fiber_guards::Remember(low, page);
    stackAllocation = mapping;
    stackBase = low + page;
    stackSize = usable;
    sanitizerBottom = stackBase;
    sanitizerSize = stackSize;
}

FennikStandardFiber::~FennikStandardFiber()
{
    if (stackAllocation == nullptr) {
        return;
    }
    rt_fiber_guards::Forget(static_cast<char*>(stackAllocation));
#if RT_FIBER_SANITIZED
    // A stack left mid-call keeps the shadow of its frames; clear it before the pages go.
    ASAN_UNPOISON_MEMORY_REGION(stackBase, stackSize);
#endif
    munmap(stackAllocation, mappingSize);
}

size_t FennikStandardFiber::ScaledStackSize(size_t size) { return RT_FIBER_SANITIZED ? size * 4 : size; }

void FennikSetStackPtr(FennikStandardFiber* fiber, FennikStandardFiber* caller, FennikStandardFiber::Entry entry,
                       char* stackTop)
{
    StartRecord start{fiber, caller, entry, fiber->container};
    ctx::fcontext_t fresh = ctx::make_fcontext(stackTop, fiber->stackSize, FiberSwitch::Start);
    FiberSwitch::Announce(caller, fiber, false);
    ctx::transfer_t back = ctx::jump_fcontext(fresh, &start);
    FiberSwitch::Arrive(caller, back);
}

int FennikStandardFiber::Run(FennikStandardFiber* fiber, FennikStandardFiber* caller, Entry entry)
{
    FennikSetStackPtr(fiber, caller, entry, fiber->stackBase + fiber->stackSize);
    return 1;
}

void FennikStandardFiber::YieldTo(FennikStandardFiber* from, FennikStandardFiber* to) { FiberSwitch::Switch(from, to); }

void FennikStandardFiber::ExitTo(FennikStandardFiber* from, FennikStandardFiber* to)
{
    FiberSwitch::Announce(from, to, true);
    ctx::jump_fcontext(to->registerContext, from);
    std::abort();  // nothing resumes a fiber that has left
}
