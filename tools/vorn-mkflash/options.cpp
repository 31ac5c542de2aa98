#include "options.h"

#include "tools_common/command_line.h"

namespace vorn::mkflash {

namespace {

constexpr unsigned kMaxDebugLevel = 255;

const char kUsage[] =
    "Usage: vorn-mkflash [OPTION]... IMAGE\n"
    "Makes IMAGE, the NAND of a simulated phone as the factory leaves it: the block\n"
    "management layer formatted with the flash map, NV settings and the resource area\n"
    "with its boot pictures, and whatever the options add. vorn-sim --nand IMAGE boots it.\n"
    "\n"
    "  --os-image FILE      operating-system image, written at 0x01300000\n"
    "  --test-os            the built-in test operating system as that image\n"
    "  --test-modem         the built-in stand-in modem's images: its boot container (DBL,\n"
    "                       FSBL, OSBL) at 0x00400000 and its main image's at 0x00600000\n"
    "  --sign-key PEM       sign the test system as it lies in RAM once loaded, the boot\n"
    "                       loader's record and the update engine, for secure boot with\n"
    "                       this 512-bit RSA private key\n"
    "  --debug-level N      debug level kept in the NV record (0-255, default 0)\n"
    "  --usb-to-modem       the NV record routes the USB lines to the modem\n"
    "  --uart-to-modem      the NV record routes the UART to the modem\n"
    "  --no-resources       leave the resource header and its pictures out\n"
    "  --fota-engine FILE   firmware-update engine, written at 0x09500000 (at most 3 MB;\n"
    "                       signed, at most 0x27FE00 bytes: its certificate follows it)\n"
    "  --fota-package       store the delta package marker \"BPDZ\" at 0x09780000\n"
    "  --fota-request       set the update request marker in the operating-system image\n"
    "  --preboot PATH       first boot stage for NAND block 0 (default: the one built with\n"
    "                       this tool; likewise --nandboot and --mainboot)\n"
    "  --nandboot PATH      second boot stage, after preboot in block 0\n"
    "  --mainboot PATH      main boot loader, in both its copies (0x00040000, 0x00200000)\n"
    "  --stage-sign-key PEM sign nandboot and both copies of mainboot with this 1,024-bit\n"
    "                       RSA private key, as a chip fused for secure boot checks them\n"
    "  --no-boot-chain      leave the boot block, mainboot's copies and their information\n"
    "                       blocks erased\n"
    "  --quiet              no progress bar\n"
    "  --help               this text\n"
    "\n"
    "Exit status: 0 when the image was made, 1 when writing it failed, 2 on a usage error.\n"
    "More in tools/README.md, section \"vorn-mkflash\".\n";

// A command line whose options each went well can still lack the image or combine
// options that exclude each other: the complaint, or nothing.
std::string what_is_missing_or_clashes(const Options& o)
{
    if (o.output.empty())
        return "no IMAGE to make";
    if (o.test_os && !o.os_image.empty())
        return "--test-os and --os-image both give the operating-system image";
    if (!o.sign_key.empty() && !o.test_os)
        return "--sign-key signs the test operating system only: add --test-os";
    if (!o.stage_sign_key.empty() && !o.boot_chain)
        return "--stage-sign-key signs the boot chain, which --no-boot-chain leaves out";
    return {};
}

}  // namespace

std::optional<Options> parse_options(int argc, char** argv, int& exit_code)
{
    Options o;
    tools::CommandLine line("vorn-mkflash", kUsage);
    line.text("--os-image", o.os_image)
        .flag("--test-os", o.test_os)
        .text("--sign-key", o.sign_key)
        .option("--debug-level",
                [&o](const std::string& value) {
                    const std::optional<uint64_t> level = tools::parse_whole_number(value, 0, kMaxDebugLevel);
                    if (!level)
                        return "debug level '" + value + "' is not a number from 0 to 255";
                    o.debug_level = unsigned(*level);
                    return std::string();
                })
        .flag("--test-modem", o.test_modem)
        .flag("--usb-to-modem", o.usb_to_modem)
        .flag("--uart-to-modem", o.uart_to_modem)
        .flag("--no-resources", [&o] { o.resources = false; })
        .text("--fota-engine", o.fota_engine)
        .flag("--fota-package", o.fota_package)
        .flag("--fota-request", o.fota_request)
        .text("--preboot", o.preboot)
        .text("--nandboot", o.nandboot)
        .text("--mainboot", o.mainboot)
        .text("--stage-sign-key", o.stage_sign_key)
        .flag("--no-boot-chain", [&o] { o.boot_chain = false; })
        .flag("--quiet", o.quiet)
        .operands([&o](const std::string& image) {
            if (!o.output.empty())
                return "one IMAGE only ('" + o.output + "' and '" + image + "' given)";
            o.output = image;
            return std::string();
        });
    if (const std::optional<int> status = line.parse(argc, argv)) {
        exit_code = *status;
        return std::nullopt;
    }
    if (const std::string complaint = what_is_missing_or_clashes(o); !complaint.empty()) {
        exit_code = line.usage_error(complaint);
        return std::nullopt;
    }
    exit_code = 0;
    return o;
}

}  // namespace vorn::mkflash
