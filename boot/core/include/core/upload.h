// Upload mode: a PC reads the phone's memory, the modem's RAM, the flash dump and the
// swap partition over the USB serial device.
#pragma once

#include <cstdint>

// Resets the phone through the watchdog, with no download requested; never returns.
[[noreturn]] void UploadReset();
// Resets the phone through the watchdog at once; never returns.
[[noreturn]] void WatchdogReset();
