#include "options.h"

#include "tools_common/command_line.h"

namespace vorn::sim {

namespace {

const char kUsage[] =
    "Usage: vorn-sim [OPTION]...\n"
    "Boot the simulated Vorn phone: switch it on, so that its boot ROM starts the boot chain\n"
    "the NAND holds, show what its debug UART sends, and say how the run ended.\n"
    "\n"
    "  --mainboot PATH      start this main boot loader from reset instead, past the boot ROM\n"
    "                       and the early stages\n"
    "  --fuse-key PEM       burn secure boot's fuses for the public half of this 1,024-bit RSA\n"
    "                       key, which the boot ROM then places in its secure-boot context\n"
    "  --empty-rom-context  with --fuse-key: the boot ROM leaves that context empty, so the\n"
    "                       stages find no key to check with\n"
    "  --chip-revision N    the processor's revision, 1 (default) or 2: its boot ROM keeps the\n"
    "                       secure-boot context at 0xD0037580 on revision 1, at 0xD0039400 on 2\n"
    "  --out DIR            save the boot log and the screen (PNG) there (default: .)\n"
    "  --nand IMAGE         the NAND chip holds IMAGE (vorn-mkflash makes one) and keeps what\n"
    "                       the phone writes (default: a blank chip, gone after each run)\n"
    "  --mass IMAGE         fit the managed NAND (the mass storage on SD channel 0) holding\n"
    "                       IMAGE, whose size is the part's; the download's format\n"
    "                       partitions and formats it\n"
    "  --time-limit SECS    simulated seconds after which a run counts as hung (default: 120)\n"
    "  --max-resets N       watchdog resets to follow, RAM kept, before stopping (default: 3)\n"
    "  --quiet              do not echo the UART while the phone runs\n"
    "  --fold-repeats       print a line repeated in a row once, with its count\n"
    "                       (\"disp_Main_Update (x79)\"); the saved boot log keeps every line\n"
    "  --download           hold the download keys at power-on (--key 4 --key 6)\n"
    "  --upload             leave the power-on block as an operating system that stopped on\n"
    "                       a fatal error does (0xABCDEF12): the phone enters upload mode\n"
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
    "  --modem M            how the modem answers its serial boot: normal (default), silent,\n"
    "                       refusing, bad-fcs (every frame's check fails) or no-init (never\n"
    "                       reports that its boot loader came up); for tests of the phone's\n"
    "                       bounds also refuses-writes-once, silent-after-go, keeps-memory,\n"
    "                       oversize-frames, cuts-frames, acks-param-requests,\n"
    "                       params-for-writes\n"
    "  --help               show this help and exit\n"
    "\n"
    "Exit status: 0 when the phone ended in a state a phone can end in (halted, powered off,\n"
    "jumped to its operating system), 1 on a fault or a hang, 2 on a usage error.\n"
    "More in tools/README.md, section \"vorn-sim\".\n";

// An option whose value is known by its name, such as a cable.
template <typename T>
void declare_named(tools::CommandLine& line, const std::string& option,
                   std::optional<T> (*from_name)(const std::string&), T& target)
{
    line.option(option, [=, &target](const std::string& value) {
        const std::optional<T> found = from_name(value);
        if (!found)
            return option + " does not know '" + value + "'";
        target = *found;
        return std::string();
    });
}

// The options that set the scene.
void declare_scene_options(tools::CommandLine& line, vorn::hw::Scene& scene)
{
    declare_named(line, "--power-on-reason", vorn::hw::reason_from_name, scene.reason);
    declare_named(line, "--cable", vorn::hw::cable_from_name, scene.cable);
    declare_named(line, "--modem", vorn::hw::modem_from_name, scene.modem);
    line.number("--power-key-ms", 0, 3600000, [&scene](uint64_t ms) { scene.power_key_held_ms = uint32_t(ms); })
        .number("--cable-adc", 0, 31, [&scene](uint64_t adc) { scene.cable_adc = uint8_t(adc); })
        .number("--key", 0, scene.keys.size() - 1, [&scene](uint64_t key) { scene.keys[key] = true; })
        .number("--hw-rev", 0, 4, [&scene](uint64_t rev) { scene.hw_revision = uint8_t(rev); })
        .number("--panel", 0, 3, [&scene](uint64_t panel) { scene.panel_type = uint8_t(panel); })
        .flag("--no-battery", [&scene] { scene.battery = false; })
        .flag("--manual-reset", scene.manual_reset);
}

}  // namespace

std::optional<Options> parse_options(int argc, char** argv, int& exit_code)
{
    Options o;
    tools::CommandLine line("vorn-sim", kUsage);
    line.help_alias("-h")
        .text("--mainboot", o.mainboot)
        .text("--fuse-key", o.fuse_key)
        .flag("--empty-rom-context", o.empty_rom_context)
        .number(
            "--chip-revision", 1, 2, [&o](uint64_t revision) { o.chip_revision = unsigned(revision); }, "1 or 2")
        .text("--out", o.out_dir)
        .text("--nand", o.nand)
        .text("--mass", o.mass)
        .seconds("--time-limit",
                 [&o](double s) {
                     o.time_limit_s = s;
                     o.time_limit_set = true;
                 })
        .number(
            "--max-resets", 0, 1000, [&o](uint64_t n) { o.max_resets = unsigned(n); }, "a count from 0 to 1000")
        .flag("--quiet", o.quiet)
        .flag("--fold-repeats", o.fold_repeats)
        .flag("--download", o.download)
        .flag("--upload", o.upload)
        .number(
            "--usb-port", 1, 65535, [&o](uint64_t port) { o.usb_port = int(port); }, "a TCP port from 1 to 65535")
        .flag("--usb-full-speed", o.usb_full_speed);
    declare_scene_options(line, o.scene);
    if (const std::optional<int> status = line.parse(argc, argv)) {
        exit_code = *status;
        return std::nullopt;
    }
    if (o.empty_rom_context && o.fuse_key.empty()) {
        exit_code = line.usage_error("--empty-rom-context needs --fuse-key: only a fused chip has a context");
        return std::nullopt;
    }
    exit_code = 0;
    return o;
}

}  // namespace vorn::sim
