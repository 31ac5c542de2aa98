// Command line of vorn-sim.
#pragma once

#include "hw/scene.h"

#include <optional>
#include <string>

namespace vorn::sim {

struct Options {
    std::string mainboot;          // the main boot loader to start
    std::string out_dir = ".";     // where the boot log and screens are saved
    double time_limit_s = 120.0;   // simulated seconds before a run counts as hung
    unsigned max_resets = 3;       // watchdog resets followed before giving up
    bool quiet = false;            // no live UART echo
    vorn::hw::Scene scene;         // how the phone is switched on, what is plugged in, keys held
};

// Parses argv; prints usage or an error and returns nothing when the program should
// exit, with `exit_code` set.
std::optional<Options> parse_options(int argc, char** argv, int& exit_code);

} // namespace vorn::sim
