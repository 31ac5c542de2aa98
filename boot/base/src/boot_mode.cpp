#include "base/boot_mode.h"

boot_mode_type boot_mode = BOOT_MODE_NORMAL;

boot_mode_type boot_mode_checker() { return boot_mode; }
