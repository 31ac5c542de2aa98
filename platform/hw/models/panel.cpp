#include "hw/models/panel.h"

#include "hw/models/gpio.h"

namespace vorn::hw {

namespace {

enum class Kind : uint8_t { Command, Parameter, Malformed };

struct Decoded {
    Kind kind;
    uint8_t byte;
};

Decoded decode(const Panel::Frame& frame)
{
    const uint8_t byte = uint8_t(frame.bits & 0xFF);
    if (frame.length == 9)
        return {(frame.bits & 0x100) ? Kind::Parameter : Kind::Command, byte};
    if (frame.length == 16) {
        switch (frame.bits >> 8) {
            case 0x74:
            case 0x70: return {Kind::Command, byte};
            case 0x76:
            case 0x72: return {Kind::Parameter, byte};
            default: break;
        }
    }
    return {Kind::Malformed, byte};
}

}  // namespace

Panel::Panel(Board& board, unsigned cs_pin, unsigned clk_pin, unsigned data_pin, unsigned reset_pin)
    : gpio_(board.get<Gpio>()), cs_pin_(cs_pin), clk_pin_(clk_pin), data_pin_(data_pin), reset_pin_(reset_pin)
{
    gpio_.add_write_listener([this] { pins_changed(); });
}

void Panel::clear()
{
    frames_.clear();
    commands_.clear();
    malformed_ = 0;
    resets_ = 0;
}

// A pin that is not an output floats to the pull-down the panel's lines have.
bool Panel::level(unsigned pin) const { return gpio_.function(pin) == Gpio::kFunctionOutput && gpio_.output(pin); }

void Panel::pins_changed()
{
    const bool cs = level(cs_pin_), clk = level(clk_pin_), reset = level(reset_pin_);
    if (reset && !reset_)
        ++resets_;
    reset_ = reset;

    if (cs_ && !cs) {
        in_frame_ = true;
        current_ = {0, 0};
    } else if (!cs_ && cs && in_frame_) {
        end_frame();
    }
    if (in_frame_ && !cs && clk && !clk_) {
        current_.bits = current_.bits << 1 | (level(data_pin_) ? 1u : 0u);
        ++current_.length;
    }
    cs_ = cs;
    clk_ = clk;
}

void Panel::end_frame()
{
    in_frame_ = false;
    if (current_.length == 0)
        return;
    frames_.push_back(current_);
    const Decoded d = decode(current_);
    if (d.kind == Kind::Malformed)
        ++malformed_;
    else if (d.kind == Kind::Command)
        commands_.push_back({d.byte, {}});
    else if (!commands_.empty())
        commands_.back().params.push_back(d.byte);
    else
        ++malformed_;  // a parameter with no command before it
}

}  // namespace vorn::hw
