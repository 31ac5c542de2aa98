#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vorn::sim {

namespace {

const char kUsage[] =
    "Usage: vorn-sim [OPTION]...\n"
    "Boot the simulated Vorn phone: start mainboot from reset on the simulated board,\n"
    "show what its debug UART sends, and say how the run ended.\n"
    "\n"
    "  --mainboot PATH      main boot loader to start (default: the one built with this tool)\n"
    "  --out DIR            save the boot log there (default: .)\n"
    "  --time-limit SECS    simulated seconds after which a run counts as hung (default: 120)\n"
    "  --max-resets N       watchdog resets to follow, RAM kept, before stopping (default: 3)\n"
    "  --quiet              do not echo the UART while the phone runs\n"
    "  --help               show this help and exit\n"
    "\n"
    "Exit status: 0 when the phone ended in a state a phone can end in (halted, powered off,\n"
    "jumped to its operating system), 1 on a fault or a hang, 2 on a usage error.\n";

bool take_value(int argc, char** argv, int& i, const char*& value)
{
    if (i + 1 >= argc) {
        std::fprintf(stderr, "vorn-sim: option %s needs a value\n", argv[i]);
        return false;
    }
    value = argv[++i];
    return true;
}

} // namespace

std::optional<Options> parse_options(int argc, char** argv, int& exit_code)
{
    Options options;
    options.mainboot = VORN_MAINBOOT_DEFAULT;
    exit_code = 2;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char* value = nullptr;
        char* end = nullptr;
        if (!std::strcmp(arg, "--help") || !std::strcmp(arg, "-h")) {
            std::fputs(kUsage, stdout);
            exit_code = 0;
            return std::nullopt;
        } else if (!std::strcmp(arg, "--quiet")) {
            options.quiet = true;
        } else if (!std::strcmp(arg, "--mainboot")) {
            if (!take_value(argc, argv, i, value))
                return std::nullopt;
            options.mainboot = value;
        } else if (!std::strcmp(arg, "--out")) {
            if (!take_value(argc, argv, i, value))
                return std::nullopt;
            options.out_dir = value;
        } else if (!std::strcmp(arg, "--time-limit")) {
            if (!take_value(argc, argv, i, value))
                return std::nullopt;
            options.time_limit_s = std::strtod(value, &end);
            if (*end || options.time_limit_s <= 0) {
                std::fprintf(stderr, "vorn-sim: --time-limit wants a positive number of seconds, not '%s'\n", value);
                return std::nullopt;
            }
        } else if (!std::strcmp(arg, "--max-resets")) {
            if (!take_value(argc, argv, i, value))
                return std::nullopt;
            const unsigned long n = std::strtoul(value, &end, 10);
            if (*end || n > 1000) {
                std::fprintf(stderr, "vorn-sim: --max-resets wants a count from 0 to 1000, not '%s'\n", value);
                return std::nullopt;
            }
            options.max_resets = unsigned(n);
        } else {
            std::fprintf(stderr, "vorn-sim: unknown option '%s'\nTry 'vorn-sim --help'.\n", arg);
            return std::nullopt;
        }
    }
    return options;
}

} // namespace vorn::sim
