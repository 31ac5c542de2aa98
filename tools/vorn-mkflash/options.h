// Command line of vorn-mkflash.
#pragma once

#include <optional>
#include <string>

namespace vorn::mkflash {

struct Options {
    std::string output;       // the NAND image to make
    std::string os_image;     // operating-system image file, or none
    std::string fota_engine;  // update engine file, or none
    bool test_os = false;     // the built-in test operating system
    bool test_modem = false;  // the built-in stand-in modem's containers
    std::string sign_key;     // private key that signs the test system's code, or none
    unsigned debug_level = 0;
    bool usb_to_modem = false, uart_to_modem = false;
    bool resources = true;
    bool fota_package = false, fota_request = false;
    bool quiet = false;
    bool boot_chain = true;                            // the boot block, mainboot's copies and their blocks
    std::string preboot = VORN_CHAIN_PREBOOT_DEFAULT;  // the stages, as built with the tool
    std::string nandboot = VORN_CHAIN_NANDBOOT_DEFAULT;
    std::string mainboot = VORN_CHAIN_MAINBOOT_DEFAULT;
    std::string stage_sign_key;  // 1,024-bit key that signs nandboot and mainboot, or none
};

// Parses argv; prints usage or an error and returns nothing when the program should
// exit, with `exit_code` set.
std::optional<Options> parse_options(int argc, char** argv, int& exit_code);

}  // namespace vorn::mkflash
