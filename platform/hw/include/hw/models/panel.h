// The AMOLED panel's driver chip as its serial input sees the SoC's pins: a frame runs
// while chip select is low, a bit is taken on each rising clock edge, most significant
// first, and the frames are decoded into the commands the chip received with their
// parameters:
//   9-bit frames:  the first bit tells a command (0) from a parameter (1);
//   16-bit frames: the first byte does (0x74 / 0x70 command or register, 0x76 / 0x72
//                  parameter or value), the second is the byte itself.
// A frame of any other length is counted as malformed. The reset pin's rising edges are
// counted too, so a test can see that the chip was reset before its sequence.
#pragma once

#include "hw/board.h"

#include <cstdint>
#include <vector>

namespace vorn::hw {

class Gpio;

class Panel : public BoardPart {
public:
    struct Frame {
        uint32_t bits;
        unsigned length;
    };
    struct Command {
        uint8_t code;
        std::vector<uint8_t> params;
        bool operator==(const Command&) const = default;
    };

    Panel(Board& board, unsigned cs_pin, unsigned clk_pin, unsigned data_pin, unsigned reset_pin);

    const std::vector<Frame>& frames() const { return frames_; }
    const std::vector<Command>& commands() const { return commands_; }
    unsigned malformed_frames() const { return malformed_; }
    unsigned resets() const { return resets_; }
    void clear();

private:
    bool level(unsigned pin) const;
    void pins_changed();
    void end_frame();

    Gpio& gpio_;
    const unsigned cs_pin_, clk_pin_, data_pin_, reset_pin_;
    bool cs_ = false, clk_ = false, reset_ = false;
    bool in_frame_ = false;
    Frame current_{0, 0};
    std::vector<Frame> frames_;
    std::vector<Command> commands_;
    unsigned malformed_ = 0, resets_ = 0;
};

}  // namespace vorn::hw
