#include "stop_signals.h"

#include <atomic>
#include <csignal>

namespace vorn::sim {

namespace {

constexpr int kStopSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<hw::Phone*> g_phone{nullptr};

void end_the_run_and_die(int signal_number)
{
    if (hw::Phone* phone = g_phone.load())
        phone->end_run_in_progress();
    struct sigaction default_action {};
    default_action.sa_handler = SIG_DFL;
    sigaction(signal_number, &default_action, nullptr);
    // Held until the handler returns, then delivered with its default action.
    raise(signal_number);
}

}  // namespace

StopSignalsEndTheRun::StopSignalsEndTheRun(hw::Phone& phone)
{
    g_phone = &phone;
    struct sigaction action {};
    action.sa_handler = end_the_run_and_die;
    sigemptyset(&action.sa_mask);
    for (int signal_number : kStopSignals)
        sigaddset(&action.sa_mask, signal_number);  // one stop at a time
    for (int signal_number : kStopSignals) {
        struct sigaction previous {};
        if (sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler != SIG_IGN)
            sigaction(signal_number, &action, nullptr);
    }
}

StopSignalsEndTheRun::~StopSignalsEndTheRun() { g_phone = nullptr; }

}  // namespace vorn::sim
