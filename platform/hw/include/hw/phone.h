// The phone as the simulator and the tests hold it: what outlives a run (RAM, the SoC's
// always-on registers) and a way to run the boot chain on it, one child process a run.
//
// A child process per run gives each boot clean static data, as a reset does, and lets a
// power cut end the run exactly where it happens without disturbing the one watching.
#pragma once

#include "hw/board.h"

#include <atomic>
#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace vorn::hw {

struct RunSetup {
    BoardConfig board;
    // Sets the scene in the child before the program starts: keys held, cables, faults.
    std::function<void(Board&)> prepare;
    // Runs once the program is loaded, before its reset handler: a scene that needs the
    // program's own globals (RAM a warm reset left dirty) finds them through `symbol`.
    std::function<void(Board&, const std::function<void*(const char*)>& symbol)> after_load;
    // Globals of the started program whose bytes are reported at the end of the run.
    std::vector<std::string> probe_symbols;
};

class Phone {
public:
    Phone();
    ~Phone();
    Phone(const Phone&) = delete;
    Phone& operator=(const Phone&) = delete;

    // Runs `body` on a fresh board in a child process; the board models are in place.
    RunResult run(const RunSetup& setup, const std::function<void(Board&)>& body);

    // Boots a program of the boot chain from reset: loads the shared object, installs its
    // vectors at its load address and enters its reset handler.
    RunResult boot(const std::string& program, const RunSetup& setup = {});

    // Switches the phone on as the chip does: the boot ROM loads the first stage from the
    // NAND and the chain runs from there.
    RunResult power_on(const RunSetup& setup = {});

    // Power gone: RAM and the always-on registers lose their contents.
    void power_cycle();

    // Kills the process of the run in progress, if any, and reaps it. Safe in a signal
    // handler: a program that a signal stops ends its phone's run with it, and none is
    // left running on its own. The interrupted run() must not be resumed.
    void end_run_in_progress();

    RamBacking& ram() { return *ram_; }
    AlwaysOn& always_on() { return *always_on_; }
    uint32_t ram_read32(uint32_t phys);
    void ram_write32(uint32_t phys, uint32_t value);

private:
    void after_run(const RunResult& result);

    std::unique_ptr<RamBacking> ram_;
    AlwaysOn* always_on_ = nullptr;      // in a shared page, so the child's writes reach us
    std::atomic<pid_t> run_process_{0};  // the child of the run in progress, 0 between runs
};

}  // namespace vorn::hw
