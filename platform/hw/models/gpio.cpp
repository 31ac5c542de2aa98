#include "hw/models/gpio.h"

#include "hw/models/vic_chain.h"

#include <stdexcept>
#include <string>

namespace vorn::hw {

namespace {

constexpr int kAbsent = -1;

// Where a bank keeps each of its registers, from its first register.
struct Layout {
    int con, dat, pud, drv, conpdn, pudpdn;
};
constexpr Layout kFull{Gpio::CON, Gpio::DAT, Gpio::PUD, Gpio::DRV, Gpio::CONPDN, Gpio::PUDPDN};
constexpr Layout kNoData{Gpio::CON, kAbsent, Gpio::PUD, Gpio::DRV, kAbsent, Gpio::PUDPDN};
constexpr Layout kDriveOnly{kAbsent, kAbsent, kAbsent, 0x0, kAbsent, kAbsent};
constexpr Layout kPullDrive{kAbsent, kAbsent, 0x0, 0x4, kAbsent, kAbsent};
// The wake-up banks keep their state through sleep, so they have no power-down registers.
constexpr Layout kWakeup{Gpio::CON, Gpio::DAT, Gpio::PUD, Gpio::DRV, kAbsent, kAbsent};

constexpr unsigned kConBits = 4, kDatBits = 1, kPullBits = 2;
constexpr unsigned kTriggerBits = 3, kTriggerStride = 4;

enum class Interrupts : uint8_t { None, GpioGroup, WakeupGroup };

struct Bank {
    const char* name;
    uint8_t pins;
    uint32_t offset;
    const Layout* layout;
    Interrupts interrupts;
};

// In pin-number order.
// clang-format off
constexpr std::array kBanks = {
    Bank{"A0", 8, 0x000, &kFull, Interrupts::GpioGroup},
    Bank{"A1", 4, 0x020, &kFull, Interrupts::GpioGroup},
    Bank{"B", 8, 0x040, &kFull, Interrupts::GpioGroup},
    Bank{"C0", 5, 0x060, &kNoData, Interrupts::GpioGroup},
    Bank{"C1", 5, 0x080, &kFull, Interrupts::GpioGroup},
    Bank{"D0", 4, 0x0A0, &kFull, Interrupts::GpioGroup},
    Bank{"D1", 6, 0x0C0, &kFull, Interrupts::GpioGroup},
    Bank{"E0", 8, 0x0E0, &kFull, Interrupts::GpioGroup},
    Bank{"E1", 5, 0x100, &kFull, Interrupts::GpioGroup},
    Bank{"F0", 8, 0x120, &kFull, Interrupts::GpioGroup},
    Bank{"F1", 8, 0x140, &kFull, Interrupts::GpioGroup},
    Bank{"F2", 8, 0x160, &kFull, Interrupts::GpioGroup},
    Bank{"F3", 6, 0x180, &kFull, Interrupts::GpioGroup},
    Bank{"G0", 7, 0x1A0, &kFull, Interrupts::GpioGroup},
    Bank{"G1", 7, 0x1C0, &kFull, Interrupts::GpioGroup},
    Bank{"G2", 7, 0x1E0, &kFull, Interrupts::GpioGroup},
    Bank{"G3", 7, 0x200, &kFull, Interrupts::GpioGroup},
    Bank{"I", 7, 0x220, &kFull, Interrupts::None},
    Bank{"J0", 8, 0x240, &kFull, Interrupts::GpioGroup},
    Bank{"J1", 6, 0x260, &kFull, Interrupts::GpioGroup},
    Bank{"J2", 8, 0x280, &kFull, Interrupts::GpioGroup},
    Bank{"J3", 8, 0x2A0, &kFull, Interrupts::GpioGroup},
    Bank{"J4", 5, 0x2C0, &kFull, Interrupts::GpioGroup},
    Bank{"MP0_1", 8, 0x2E0, &kFull, Interrupts::None},
    Bank{"MP0_2", 4, 0x300, &kFull, Interrupts::None},
    Bank{"MP0_3", 8, 0x320, &kFull, Interrupts::None},
    Bank{"MP0_4", 8, 0x340, &kFull, Interrupts::None},
    Bank{"MP0_5", 8, 0x360, &kFull, Interrupts::None},
    Bank{"MP0_6", 8, 0x380, &kFull, Interrupts::None},
    Bank{"MP0_7", 8, 0x3A0, &kFull, Interrupts::None},
    Bank{"MP1_0", 8, 0x3CC, &kDriveOnly, Interrupts::None},
    Bank{"MP1_1", 8, 0x3EC, &kDriveOnly, Interrupts::None},
    Bank{"MP1_2", 8, 0x40C, &kDriveOnly, Interrupts::None},
    Bank{"MP1_3", 8, 0x42C, &kDriveOnly, Interrupts::None},
    Bank{"MP1_4", 8, 0x44C, &kDriveOnly, Interrupts::None},
    Bank{"MP1_5", 8, 0x46C, &kDriveOnly, Interrupts::None},
    Bank{"MP1_6", 8, 0x48C, &kDriveOnly, Interrupts::None},
    Bank{"MP1_7", 8, 0x4AC, &kDriveOnly, Interrupts::None},
    Bank{"MP1_8", 7, 0x4CC, &kDriveOnly, Interrupts::None},
    Bank{"MP2_0", 8, 0x4EC, &kDriveOnly, Interrupts::None},
    Bank{"MP2_1", 8, 0x50C, &kDriveOnly, Interrupts::None},
    Bank{"MP2_2", 8, 0x52C, &kDriveOnly, Interrupts::None},
    Bank{"MP2_3", 8, 0x54C, &kDriveOnly, Interrupts::None},
    Bank{"MP2_4", 8, 0x56C, &kDriveOnly, Interrupts::None},
    Bank{"MP2_5", 8, 0x58C, &kDriveOnly, Interrupts::None},
    Bank{"MP2_6", 8, 0x5AC, &kDriveOnly, Interrupts::None},
    Bank{"MP2_7", 8, 0x5CC, &kDriveOnly, Interrupts::None},
    Bank{"MP2_8", 7, 0x5EC, &kDriveOnly, Interrupts::None},
    Bank{"ETC0", 6, 0x608, &kPullDrive, Interrupts::None},
    Bank{"ETC1", 8, 0x628, &kPullDrive, Interrupts::None},
    Bank{"ETC2", 8, 0x648, &kPullDrive, Interrupts::None},
    Bank{"ETC4", 6, 0x668, &kPullDrive, Interrupts::None},
    Bank{"H0", 8, 0xC00, &kWakeup, Interrupts::WakeupGroup},
    Bank{"H1", 8, 0xC20, &kWakeup, Interrupts::WakeupGroup},
    Bank{"H2", 8, 0xC40, &kWakeup, Interrupts::WakeupGroup},
    Bank{"H3", 8, 0xC60, &kWakeup, Interrupts::WakeupGroup},
};
// clang-format on

constexpr unsigned kBankCount = kBanks.size();

// Looked up on every register write for every interrupt pin, so worked out once.
constexpr std::array<unsigned, kBankCount + 1> kFirstPins = [] {
    std::array<unsigned, kBankCount + 1> first{};
    for (unsigned b = 0; b < kBankCount; ++b)
        first[b + 1] = first[b] + kBanks[b].pins;
    return first;
}();

constexpr unsigned first_pin_of(unsigned bank) { return kFirstPins[bank]; }
static_assert(first_pin_of(kBankCount) == Gpio::kPins);

struct BankAndBit {
    uint8_t bank, bit;
};
constexpr std::array<BankAndBit, Gpio::kPins> kPinPlaces = [] {
    std::array<BankAndBit, Gpio::kPins> places{};
    for (unsigned b = 0; b < kBankCount; ++b)
        for (unsigned bit = 0; bit < kBanks[b].pins; ++bit)
            places[kFirstPins[b] + bit] = {uint8_t(b), uint8_t(bit)};
    return places;
}();

constexpr uint32_t low_bits(unsigned count) { return count >= 32 ? 0xFFFFFFFFu : (1u << count) - 1u; }

}  // namespace

Gpio::Gpio(Board& board) : vic_(board.get<VicChain>())
{
    unsigned gpio_groups = 0, wakeup_groups = 0;
    for (unsigned b = 0; b < kBankCount; ++b) {
        const Layout& l = *kBanks[b].layout;
        for (int reg : {l.con, l.pud, l.drv, l.conpdn, l.pudpdn})
            if (reg != kAbsent)
                claim(kBanks[b].offset + uint32_t(reg), WordKind::Plain);
        if (l.dat != kAbsent)
            claim(kBanks[b].offset + uint32_t(l.dat), WordKind::Data, uint8_t(b));

        if (kBanks[b].interrupts == Interrupts::None)
            continue;
        if (l.con == kAbsent)
            throw std::logic_error("GPIO model: an interrupt bank without a function register");
        const bool wakeup = kBanks[b].interrupts == Interrupts::WakeupGroup;
        const unsigned g = wakeup ? kGpioGroups + wakeup_groups : gpio_groups;
        const unsigned k = wakeup ? wakeup_groups++ : gpio_groups++;
        IntGroup& group = groups_.at(g);
        group.bank = uint8_t(b);
        group.con = (wakeup ? WKUP_INT_CON : EXT_INT_CON) + 4 * k;
        group.mask = (wakeup ? WKUP_INT_MASK : EXT_INT_MASK) + 4 * k;
        group.pend = (wakeup ? WKUP_INT_PEND : EXT_INT_PEND) + 4 * k;
        const uint32_t filter = (wakeup ? WKUP_INT_FLTCON : EXT_INT_FLTCON) + 8 * k;
        for (uint32_t reg : {group.con, filter, filter + 4, group.mask})
            claim(reg, WordKind::Plain);
        claim(group.pend, WordKind::Pending);
        // Every source comes out of reset masked, so arming a pin never fires on what
        // it latched before its trigger was chosen.
        regs_[group.mask / 4] = low_bits(kBanks[b].pins);
    }
    if (gpio_groups != kGpioGroups || wakeup_groups != kWakeupGroups)
        throw std::logic_error("GPIO model: the bank table does not give 22 GPIO and 4 wake-up groups");
}

void Gpio::claim(uint32_t offset, WordKind kind, uint8_t index)
{
    Word& word = words_.at(offset / 4);
    if (word.kind != WordKind::None)
        throw std::logic_error("GPIO model: two registers at offset " + std::to_string(offset));
    word = {kind, index};
}

Gpio::PinPlace Gpio::place_of(unsigned pin)
{
    if (pin >= kPins)
        throw std::out_of_range("GPIO model: no pin " + std::to_string(pin));
    return {kPinPlaces[pin].bank, kPinPlaces[pin].bit};
}

uint32_t Gpio::field(unsigned pin, int reg_offset, unsigned width) const
{
    const PinPlace place = place_of(pin);
    if (reg_offset == kAbsent)
        return 0;
    const uint32_t word = regs_[(kBanks[place.bank].offset + uint32_t(reg_offset)) / 4];
    return (word >> (place.bit * width)) & low_bits(width);
}

uint32_t Gpio::function(unsigned pin) const { return field(pin, kBanks[place_of(pin).bank].layout->con, kConBits); }
uint32_t Gpio::pull(unsigned pin) const { return field(pin, kBanks[place_of(pin).bank].layout->pud, kPullBits); }
bool Gpio::output(unsigned pin) const { return field(pin, kBanks[place_of(pin).bank].layout->dat, kDatBits) != 0; }

bool Gpio::input(unsigned pin) const
{
    (void)place_of(pin);
    return external_[pin];
}

uint32_t Gpio::reg(uint32_t offset) const { return offset < kSize ? regs_[offset / 4] : 0; }

// Inputs and interrupt pins read the level outside; every other function reads its latch.
uint32_t Gpio::data_value(unsigned bank) const
{
    const unsigned first = first_pin_of(bank);
    uint32_t value = regs_[(kBanks[bank].offset + uint32_t(kBanks[bank].layout->dat)) / 4];
    for (unsigned bit = 0; bit < kBanks[bank].pins; ++bit) {
        const uint32_t f = function(first + bit);
        if (f == kFunctionInput || f == kFunctionExtInt)
            value = (value & ~(1u << bit)) | (uint32_t(external_[first + bit]) << bit);
    }
    return value & low_bits(kBanks[bank].pins);
}

uint32_t Gpio::read(uint32_t offset, unsigned width)
{
    const Word& word = words_[offset / 4];
    uint32_t value = 0;
    if (word.kind == WordKind::Data)
        value = data_value(word.index);
    else if (word.kind != WordKind::None)
        value = regs_[offset / 4];
    return lane_extract(value, offset, width);
}

void Gpio::write(uint32_t offset, unsigned width, uint32_t value)
{
    ++write_count_;
    const Word& word = words_[offset / 4];
    uint32_t& stored = regs_[offset / 4];
    if (word.kind == WordKind::None)
        return;
    if (word.kind == WordKind::Pending)
        stored &= ~lane_merge(0, offset, width, value);
    else
        stored = lane_merge(stored, offset, width, value);
    latch_levels();
    drive_vic_lines();
    for (const auto& listener : write_listeners_)
        listener();
}

void Gpio::set_input(unsigned pin, bool level)
{
    (void)place_of(pin);
    const bool was = external_[pin];
    external_[pin] = level;
    if (was != level)
        latch_edge(pin, level);
    latch_levels();
    drive_vic_lines();
}

int Gpio::group_of_bank(unsigned bank) const
{
    if (kBanks[bank].interrupts == Interrupts::None)
        return -1;
    for (unsigned g = 0; g < groups_.size(); ++g)
        if (groups_[g].bank == bank)
            return int(g);
    return -1;
}

uint32_t Gpio::trigger(unsigned group, unsigned bit) const
{
    return (regs_[groups_[group].con / 4] >> (bit * kTriggerStride)) & low_bits(kTriggerBits);
}

bool Gpio::armed(unsigned group, unsigned bit) const
{
    return function(first_pin_of(groups_[group].bank) + bit) == kFunctionExtInt;
}

void Gpio::latch_edge(unsigned pin, bool rising)
{
    const PinPlace place = place_of(pin);
    const int group = group_of_bank(place.bank);
    if (group < 0 || !armed(unsigned(group), place.bit))
        return;
    const uint32_t t = trigger(unsigned(group), place.bit);
    if (t == kBothEdges || t == (rising ? kRisingEdge : kFallingEdge))
        regs_[groups_[unsigned(group)].pend / 4] |= 1u << place.bit;
}

// A level trigger keeps its pending bit set for as long as the pin sits at its level,
// so clearing it while the level holds sets it again at once. Runs after every register
// write, and bit-banged buses write thousands of times a boot: a group's function and
// trigger words are read once, not per pin.
void Gpio::latch_levels()
{
    for (const IntGroup& group : groups_) {
        const Bank& bank = kBanks[group.bank];
        const uint32_t functions = regs_[(bank.offset + uint32_t(bank.layout->con)) / 4];
        const uint32_t triggers = regs_[group.con / 4];
        const bool* levels = &external_[first_pin_of(group.bank)];
        uint32_t at_level = 0;
        for (unsigned bit = 0; bit < bank.pins; ++bit) {
            const uint32_t t = (triggers >> (bit * kTriggerStride)) & low_bits(kTriggerBits);
            const bool armed = ((functions >> (bit * kConBits)) & low_bits(kConBits)) == kFunctionExtInt;
            if (armed && ((t == kLowLevel && !levels[bit]) || (t == kHighLevel && levels[bit])))
                at_level |= 1u << bit;
        }
        regs_[group.pend / 4] |= at_level;
    }
}

uint32_t Gpio::active(unsigned group) const
{
    const IntGroup& g = groups_[group];
    return regs_[g.pend / 4] & ~regs_[g.mask / 4] & low_bits(kBanks[g.bank].pins);
}

void Gpio::drive_vic_lines()
{
    for (unsigned line = 0; line < kSeparateWakeupLines; ++line)
        vic_.set_line(line, (active(kGpioGroups + line / 8) >> (line % 8)) & 1u);
    vic_.set_line(kVicLineWakeupShared, (active(kGpioGroups + 2) | active(kGpioGroups + 3)) != 0);
    bool any_gpio = false;
    for (unsigned g = 0; g < kGpioGroups; ++g)
        any_gpio = any_gpio || active(g) != 0;
    vic_.set_line(kVicLineGpioGroups, any_gpio);
}

}  // namespace vorn::hw
