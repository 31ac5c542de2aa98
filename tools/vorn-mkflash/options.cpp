#include "options.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vorn::mkflash {

namespace {

constexpr int kUsageError = 2;
constexpr unsigned kMaxDebugLevel = 255;

const char kUsage[] =
    "Usage: vorn-mkflash [OPTION]... IMAGE\n"
    "Makes IMAGE, the NAND of a simulated phone as the factory leaves it: the block\n"
    "management layer formatted with the flash map, NV settings and the resource area\n"
    "with its boot pictures, and whatever the options add. vorn-sim --nand IMAGE boots it.\n"
    "\n"
    "  --os-image FILE      operating-system image, written at 0x01300000\n"
    "  --test-os            the built-in test operating system as that image\n"
    "  --sign-key PEM       sign the test system's code and the boot loader's record for\n"
    "                       secure boot with this 512-bit RSA private key\n"
    "  --debug-level N      debug level kept in the NV record (0-255, default 0)\n"
    "  --usb-to-modem       the NV record routes the USB lines to the modem\n"
    "  --uart-to-modem      the NV record routes the UART to the modem\n"
    "  --no-resources       leave the resource header and its pictures out\n"
    "  --fota-engine FILE   firmware-update engine, written at 0x09500000 (at most 3 MB)\n"
    "  --fota-package       store the delta package marker \"BPDZ\" at 0x09780000\n"
    "  --fota-request       set the update request marker in the operating-system image\n"
    "  --quiet              no progress bar\n"
    "  --help               this text\n"
    "\n"
    "Exit status: 0 when the image was made, 1 when writing it failed, 2 on a usage error.\n";

bool parse_level(const char* text, unsigned* level)
{
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 0);
    if (!*text || *end || v > kMaxDebugLevel)
        return false;
    *level = unsigned(v);
    return true;
}

std::optional<Options> usage_error(int& exit_code, const std::string& message)
{
    std::fprintf(stderr, "vorn-mkflash: %s\nTry 'vorn-mkflash --help'.\n", message.c_str());
    exit_code = kUsageError;
    return std::nullopt;
}

} // namespace

std::optional<Options> parse_options(int argc, char** argv, int& exit_code)
{
    Options o;
    exit_code = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool has_value = i + 1 < argc;
        if (arg == "--help") {
            std::fputs(kUsage, stdout);
            return std::nullopt;
        } else if (arg == "--os-image" || arg == "--fota-engine" || arg == "--debug-level" || arg == "--sign-key") {
            if (!has_value)
                return usage_error(exit_code, "option " + arg + " needs a value");
            const char* value = argv[++i];
            if (arg == "--os-image")
                o.os_image = value;
            else if (arg == "--fota-engine")
                o.fota_engine = value;
            else if (arg == "--sign-key")
                o.sign_key = value;
            else if (!parse_level(value, &o.debug_level))
                return usage_error(exit_code, "debug level '" + std::string(value) + "' is not a number from 0 to 255");
        } else if (arg == "--test-os") {
            o.test_os = true;
        } else if (arg == "--usb-to-modem") {
            o.usb_to_modem = true;
        } else if (arg == "--uart-to-modem") {
            o.uart_to_modem = true;
        } else if (arg == "--no-resources") {
            o.resources = false;
        } else if (arg == "--fota-package") {
            o.fota_package = true;
        } else if (arg == "--fota-request") {
            o.fota_request = true;
        } else if (arg == "--quiet") {
            o.quiet = true;
        } else if (arg.rfind("-", 0) == 0 && arg != "-") {
            return usage_error(exit_code, "unknown option " + arg);
        } else if (o.output.empty()) {
            o.output = arg;
        } else {
            return usage_error(exit_code, "one IMAGE only ('" + o.output + "' and '" + arg + "' given)");
        }
    }
    if (o.output.empty())
        return usage_error(exit_code, "no IMAGE to make");
    if (o.test_os && !o.os_image.empty())
        return usage_error(exit_code, "--test-os and --os-image both give the operating-system image");
    if (!o.sign_key.empty() && !o.test_os)
        return usage_error(exit_code, "--sign-key signs the test operating system only: add --test-os");
    return o;
}

} // namespace vorn::mkflash
