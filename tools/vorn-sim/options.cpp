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
    "  --out DIR            save the boot log and the screen (PNG) there (default: .)\n"
    "  --nand IMAGE         the NAND chip holds IMAGE (vorn-mkflash makes one) and keeps what\n"
    "                       the phone writes (default: a blank chip, gone after each run)\n"
    "  --time-limit SECS    simulated seconds after which a run counts as hung (default: 120)\n"
    "  --max-resets N       watchdog resets to follow, RAM kept, before stopping (default: 3)\n"
    "  --quiet              do not echo the UART while the phone runs\n"
    "  --download           hold the download keys at power-on (--key 4 --key 6)\n"
    "  --usb-port PORT      plug a USB cable into a PC whose serial port for the phone is the\n"
    "                       TCP port 127.0.0.1:PORT: the PC enumerates the phone, sets the line\n"
    "                       coding and carries the bulk pipes as one byte stream (for vorn-dload)\n"
    "  --usb-full-speed     the PC's USB port runs at full speed only\n"
    "\n"
    "The phone when it is switched on (the first run; later runs keep what is plugged in):\n"
    "  --power-on-reason R  key (default), alarm, charger, jig or none\n"
    "  --power-key-ms N     how long the power key stays held from power-on (default: 1500)\n"
    "  --cable C            none (default), usb, charger, uart-jig or factory-jig\n"
    "  --cable-adc N        a jig or accessory by the ID-resistor value the USB switch reads (0-31)\n"
    "  --key N              hold key N of the 3 x 3 matrix (row x 3 + column, 0-8); repeatable\n"
    "  --no-battery         no battery in the phone\n"
    "  --manual-reset       the power controller's manual-reset line is high\n"
    "  --hw-rev N           board revision straps, 0-4 (default: 4)\n"
    "  --panel N            panel type straps, 0-3 (default: 0)\n"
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

// A whole number from `lowest` to `highest`.
bool take_number(int argc, char** argv, int& i, unsigned lowest, unsigned highest, unsigned& number)
{
    const char* option = argv[i];
    const char* value = nullptr;
    if (!take_value(argc, argv, i, value))
        return false;
    char* end = nullptr;
    const unsigned long n = std::strtoul(value, &end, 10);
    if (*value == '\0' || *end || n < lowest || n > highest) {
        std::fprintf(stderr, "vorn-sim: %s wants a number from %u to %u, not '%s'\n", option, lowest, highest, value);
        return false;
    }
    number = unsigned(n);
    return true;
}

// A value known by its name, such as a cable.
template <typename T>
bool take_named(int argc, char** argv, int& i, std::optional<T> (*from_name)(const std::string&), T& named)
{
    const char* option = argv[i];
    const char* value = nullptr;
    if (!take_value(argc, argv, i, value))
        return false;
    const std::optional<T> found = from_name(value);
    if (!found) {
        std::fprintf(stderr, "vorn-sim: %s does not know '%s'\n", option, value);
        return false;
    }
    named = *found;
    return true;
}

// The options that set the scene; false when `arg` is none of them.
bool take_scene_option(int argc, char** argv, int& i, vorn::hw::Scene& scene, bool& ok)
{
    const char* arg = argv[i];
    unsigned n = 0;
    ok = true;
    if (!std::strcmp(arg, "--power-on-reason")) {
        ok = take_named(argc, argv, i, vorn::hw::reason_from_name, scene.reason);
    } else if (!std::strcmp(arg, "--cable")) {
        ok = take_named(argc, argv, i, vorn::hw::cable_from_name, scene.cable);
    } else if (!std::strcmp(arg, "--power-key-ms")) {
        ok = take_number(argc, argv, i, 0, 3600000, n);
        scene.power_key_held_ms = n;
    } else if (!std::strcmp(arg, "--cable-adc")) {
        ok = take_number(argc, argv, i, 0, 31, n);
        scene.cable_adc = uint8_t(n);
    } else if (!std::strcmp(arg, "--key")) {
        ok = take_number(argc, argv, i, 0, 8, n);
        if (ok)
            scene.keys[n] = true;
    } else if (!std::strcmp(arg, "--hw-rev")) {
        ok = take_number(argc, argv, i, 0, 4, n);
        scene.hw_revision = uint8_t(n);
    } else if (!std::strcmp(arg, "--panel")) {
        ok = take_number(argc, argv, i, 0, 3, n);
        scene.panel_type = uint8_t(n);
    } else if (!std::strcmp(arg, "--no-battery")) {
        scene.battery = false;
    } else if (!std::strcmp(arg, "--manual-reset")) {
        scene.manual_reset = true;
    } else {
        return false;
    }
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
        } else if (!std::strcmp(arg, "--download")) {
            options.download = true;
        } else if (!std::strcmp(arg, "--usb-full-speed")) {
            options.usb_full_speed = true;
        } else if (!std::strcmp(arg, "--usb-port")) {
            if (!take_value(argc, argv, i, value))
                return std::nullopt;
            const unsigned long port = std::strtoul(value, &end, 10);
            if (*end || port == 0 || port > 65535) {
                std::fprintf(stderr, "vorn-sim: --usb-port wants a TCP port from 1 to 65535, not '%s'\n", value);
                return std::nullopt;
            }
            options.usb_port = int(port);
        } else if (!std::strcmp(arg, "--mainboot")) {
            if (!take_value(argc, argv, i, value))
                return std::nullopt;
            options.mainboot = value;
        } else if (!std::strcmp(arg, "--nand")) {
            if (!take_value(argc, argv, i, value))
                return std::nullopt;
            options.nand = value;
        } else if (!std::strcmp(arg, "--out")) {
            if (!take_value(argc, argv, i, value))
                return std::nullopt;
            options.out_dir = value;
        } else if (!std::strcmp(arg, "--time-limit")) {
            if (!take_value(argc, argv, i, value))
                return std::nullopt;
            options.time_limit_s = std::strtod(value, &end);
            options.time_limit_set = true;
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
        } else if (bool ok = true; take_scene_option(argc, argv, i, options.scene, ok)) {
            if (!ok)
                return std::nullopt;
        } else {
            std::fprintf(stderr, "vorn-sim: unknown option '%s'\nTry 'vorn-sim --help'.\n", arg);
            return std::nullopt;
        }
    }
    return options;
}

} // namespace vorn::sim
