// The fault handler reads the guard table without locks: it is a list of fixed blocks that
// only grows, each slot published with atomics, so a fault taken while a fiber is being
// made or destroyed sees either the old slot or the new one, never half of either.
#include "fiber_guards.h"

#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>

namespace rt_fiber_guards {
namespace {

constexpr int kSlotsPerBlock = 64;

struct Slot {
    // A slot is free while high is 0; low is claimed first, so no reader sees a range
    // that is not yet whole.
    std::atomic<uintptr_t> low{0};
    std::atomic<uintptr_t> high{0};
};

struct Block {
    Slot slots[kSlotsPerBlock];
    std::atomic<Block*> next{nullptr};
};

// Only lock-free atomics may be read in a signal handler.
static_assert(std::atomic<uintptr_t>::is_always_lock_free && std::atomic<Block*>::is_always_lock_free);

// Blocks are never freed: a handler may be walking them at any moment.
Block g_first;

// The handler runs on a stack of its own, since the faulting one has no room left;
// sanitizers bring one, else this one is used.
char g_faultStack[64 * 1024];
struct sigaction g_previous[2];

bool IsGuard(uintptr_t address)
{
    for (const Block* block = &g_first; block != nullptr; block = block->next.load(std::memory_order_acquire)) {
        for (const Slot& slot : block->slots) {
            uintptr_t high = slot.high.load(std::memory_order_acquire);
            if (high != 0 && address >= slot.low.load(std::memory_order_relaxed) && address < high) {
                return true;
            }
        }
    }
    return false;
}

struct sigaction& PreviousFor(int signal) { return g_previous[signal == SIGSEGV ? 0 : 1]; }

// Not a fiber's overflow: handled as it would have been without this handler (by the
// sanitizer's report, or the default action when the fault comes again on return).
void PassOn(int signal, siginfo_t* info, void* context)
{
    const struct sigaction& previous = PreviousFor(signal);
    if ((previous.sa_flags & SA_SIGINFO) != 0 && previous.sa_sigaction != nullptr) {
        previous.sa_sigaction(signal, info, context);
    } else if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
    } else {
        std::signal(signal, SIG_DFL);
    }
}

void ReportOverflow(int signal, siginfo_t* info, void* context)
{
    if (IsGuard(reinterpret_cast<uintptr_t>(info->si_addr))) {
        static const char message[] = "engine fiber stack overflow: the fiber ran into its guard page\n";
        ssize_t ignored = write(STDERR_FILENO, message, sizeof(message) - 1);
        (void)ignored;
        std::abort();
    }
    PassOn(signal, info, context);
}

void InstallReport()
{
    static std::atomic<bool> installed{false};
    if (installed.exchange(true)) {
        return;
    }
    stack_t current{};
    if (sigaltstack(nullptr, &current) == 0 && (current.ss_flags & SS_DISABLE) != 0) {
        stack_t alternate{};
        alternate.ss_sp = g_faultStack;
        alternate.ss_size = sizeof(g_faultStack);
        sigaltstack(&alternate, nullptr);
    }
    struct sigaction action {};
    action.sa_sigaction = ReportOverflow;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGSEGV, &action, &PreviousFor(SIGSEGV));
    sigaction(SIGBUS, &action, &PreviousFor(SIGBUS));
}

bool Claim(Slot& slot, uintptr_t low, uintptr_t high)
{
    uintptr_t free = 0;
    if (!slot.low.compare_exchange_strong(free, low, std::memory_order_relaxed)) {
        return false;
    }
    slot.high.store(high, std::memory_order_release);
    return true;
}

}  // namespace

void Remember(const char* low, size_t length)
{
    InstallReport();
    auto from = reinterpret_cast<uintptr_t>(low);
    uintptr_t to = from + length;
    for (Block* block = &g_first;;) {
        for (Slot& slot : block->slots) {
            if (Claim(slot, from, to)) {
                return;
            }
        }
        Block* next = block->next.load(std::memory_order_acquire);
        if (next == nullptr) {
            auto* fresh = new Block;
            if (block->next.compare_exchange_strong(next, fresh, std::memory_order_acq_rel)) {
                next = fresh;
            } else {
                delete fresh;
            }
        }
        block = next;
    }
}

void Forget(const char* low)
{
    auto from = reinterpret_cast<uintptr_t>(low);
    for (Block* block = &g_first; block != nullptr; block = block->next.load(std::memory_order_acquire)) {
        for (Slot& slot : block->slots) {
            if (slot.high.load(std::memory_order_relaxed) != 0 && slot.low.load(std::memory_order_relaxed) == from) {
                slot.high.store(0, std::memory_order_release);
                slot.low.store(0, std::memory_order_release);
                return;
            }
        }
    }
}

}  // namespace rt_fiber_guards
