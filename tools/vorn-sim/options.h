// Command line of vorn-sim.
#pragma once

#include "hw/scene.h"

#include <optional>
#include <string>

namespace vorn::sim {

struct Options {
    std::string mainboot;            // a main boot loader to start past the early stages, or none
    std::string fuse_key;            // PEM whose public key the fuses and the boot ROM hold, or none
    bool empty_rom_context = false;  // the boot ROM of a fused chip leaves its context empty
    unsigned chip_revision = 1;      // the processor's revision, which places that context
    std::string out_dir = ".";       // where the boot log and screens are saved
    std::string nand;                // the NAND chip's image file; empty: a blank chip for each run
    std::string mass;                // the managed NAND's image file; empty: none fitted
    double time_limit_s = 120.0;     // simulated seconds before a run counts as hung
    unsigned max_resets = 3;         // watchdog resets followed before giving up
    bool quiet = false;              // no live UART echo
    bool fold_repeats = false;       // print a line repeated in a row once, with its count
    bool time_limit_set = false;     // --time-limit was given
    bool download = false;           // start mainboot in download mode
    bool upload = false;             // the power-on block asks for upload mode
    int usb_port = -1;               // TCP port offering the phone's USB serial port, -1: no cable
    bool usb_full_speed = false;     // the PC's port runs at full speed only
    vorn::hw::Scene scene;           // how the phone is switched on, what is plugged in, keys held
};

// Parses argv; prints usage or an error and returns nothing when the program should
// exit, with `exit_code` set.
std::optional<Options> parse_options(int argc, char** argv, int& exit_code);

}  // namespace vorn::sim
