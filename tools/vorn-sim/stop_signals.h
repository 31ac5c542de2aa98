// A signal that stops vorn-sim (SIGINT from Ctrl-C, SIGTERM from kill, SIGHUP from a
// closed terminal) ends the phone's run with it. The run is a child process that would
// otherwise go on alone, a phone nobody watches; so the handler kills and reaps it
// first, then vorn-sim dies of the same signal, as it would have without a handler.
#pragma once

#include "hw/phone.h"

namespace vorn::sim {

class StopSignalsEndTheRun {
public:
    // Handles the stop signals for `phone`'s runs while this object lives. A signal that
    // was ignored when vorn-sim started (nohup, a background job's SIGINT) stays ignored.
    explicit StopSignalsEndTheRun(hw::Phone& phone);
    // The handlers stay, ending no run: the phone is about to go.
    ~StopSignalsEndTheRun();
    StopSignalsEndTheRun(const StopSignalsEndTheRun&) = delete;
    StopSignalsEndTheRun& operator=(const StopSignalsEndTheRun&) = delete;
};

}  // namespace vorn::sim
