// The boot mode: chosen once by boot-mode selection, acted on by the start-up sequence,
// and read by the download, package and screen code through boot_mode_checker.
#pragma once

#include <cstdint>

enum boot_mode_type : uint16_t {
    BOOT_MODE_NORMAL = 1,
    BOOT_MODE_LPM = 2,
    BOOT_MODE_ALARM = 4,
    BOOT_MODE_UPLOAD = 8,
    BOOT_MODE_DNLOAD = 16,
    BOOT_MODE_USER_DNLOAD = 32,
    BOOT_MODE_FPM = 64,
    BOOT_MODE_USER_DNLOAD_FAIL = 128,
    BOOT_MODE_TFLASH_DNLOAD = 256,  // defined, never chosen
};

extern boot_mode_type boot_mode;

boot_mode_type boot_mode_checker();
#define GET_BOOT_MODE() boot_mode_checker()
