// The phone's screen as a picture: the frame buffer the boot screens draw into (480 x 800
// RGB565 pixels at 0x4FA00000) written as an 8-bit RGB PNG.
#pragma once

#include "hw/ram.h"

#include <cstdint>
#include <string>

namespace vorn::hw {

constexpr uint32_t kFrameBufferAddr = 0x4FA00000u;
constexpr uint32_t kScreenWidth = 480, kScreenHeight = 800;

// Reads the frame buffer from `ram` (in the parent or in the run itself). False, with the
// reason in `error`, when the file cannot be written.
bool save_screen_png(RamBacking& ram, const std::string& path, std::string* error = nullptr);

} // namespace vorn::hw
