// The phone's screen as a picture: the frame buffer the boot screens draw into (480 x 800
// RGB565 pixels at 0x4FA00000) written as an 8-bit RGB PNG.
#pragma once

#include "hw/ram.h"

#include <cstdint>
#include <string>

namespace vorn::hw {

constexpr uint32_t kFrameBufferAddr = 0x4FA00000u;
constexpr uint32_t kScreenWidth = 480, kScreenHeight = 800;

// Writes the frame buffer's 768,000 bytes as a picture. False, with the reason in `error`,
// when the file cannot be written.
bool save_screen_png(const uint8_t* frame_buffer, const std::string& path, std::string* error = nullptr);

// The frame buffer as the one who started the phone sees it in RAM.
inline const uint8_t* frame_buffer_of(RamBacking& ram)
{
    return ram.view(kFrameBufferAddr, kScreenWidth * kScreenHeight * 2);
}
// The frame buffer inside a run, where the phone's RAM sits at its physical addresses.
inline const uint8_t* frame_buffer_in_run() { return reinterpret_cast<const uint8_t*>(uintptr_t{kFrameBufferAddr}); }

}  // namespace vorn::hw
