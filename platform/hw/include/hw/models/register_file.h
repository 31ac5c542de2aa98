// Register blocks that only keep what is written, read back as written: the display
// path's controllers, whose effect on the screen the frame buffer in RAM already shows.
#pragma once

#include "hw/board.h"
#include "hw/device.h"

#include <vector>

namespace vorn::hw {

class RegisterFile : public Device {
public:
    RegisterFile(const char* name, uint32_t size) : name_(name), words_(size / 4) {}
    std::string_view name() const override { return name_; }
    uint32_t read(uint32_t offset, unsigned width) override
    {
        return lane_extract(words_.at(offset / 4), offset, width);
    }
    void write(uint32_t offset, unsigned width, uint32_t value) override
    {
        uint32_t& word = words_.at(offset / 4);
        word = lane_merge(word, offset, width, value);
        ++writes_;
    }

    uint32_t reg(uint32_t offset) const { return words_.at(offset / 4); }
    unsigned writes() const { return writes_; }

private:
    const char* name_;
    std::vector<uint32_t> words_;
    unsigned writes_ = 0;
};

// The display controller at 0xF8000000: windows, timing, output.
class DisplayController : public RegisterFile {
public:
    static constexpr uint32_t kBase = 0xF8000000u, kSize = 0x1000u;
    static constexpr uint32_t kIntPending = 0x134, kManualControl = 0x1E0, kManualWriteData = 0x1E4;
    explicit DisplayController(Board&) : RegisterFile("display controller", kSize) {}
    // The interrupt pending bits clear where written one; everything else keeps what is written.
    void write(uint32_t offset, unsigned width, uint32_t value) override
    {
        if (offset / 4 == kManualControl / 4 || offset / 4 == kManualWriteData / 4)
            manual_cycles_.push_back({offset, value});
        if (offset / 4 != kIntPending / 4)
            return RegisterFile::write(offset, width, value);
        RegisterFile::write(kIntPending, 4, reg(kIntPending) & ~lane_merge(0, offset, width, value));
    }
    void raise_interrupts(uint32_t bits) { RegisterFile::write(kIntPending, 4, reg(kIntPending) | bits); }

    // The CPU-interface panel's manual cycles, in order: control words and written data.
    struct ManualWrite {
        uint32_t offset, value;
        bool operator==(const ManualWrite&) const = default;
    };
    const std::vector<ManualWrite>& manual_cycles() const { return manual_cycles_; }

private:
    std::vector<ManualWrite> manual_cycles_;
};

// The panel-side controller behind the image-enhancement engine, at 0xF8200000, with the
// display controller's register layout.
class EnhancementLcdController : public RegisterFile {
public:
    static constexpr uint32_t kBase = 0xF8200000u, kSize = 0x1000u;
    explicit EnhancementLcdController(Board&) : RegisterFile("enhancement LCD controller", kSize) {}
};

// The image-enhancement engine at 0xFAE00000.
class ClarixEngine : public RegisterFile {
public:
    static constexpr uint32_t kBase = 0xFAE00000u, kSize = 0x1000u;
    explicit ClarixEngine(Board&) : RegisterFile("image-enhancement engine", kSize) {}
};

}  // namespace vorn::hw
