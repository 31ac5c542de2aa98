// The pin descriptor table, built at compile time from the banks: every pin of a bank
// shares its bank's registers and differs only in its bit index.
#include "drivers/gpio_driver_port.h"

namespace {

// Field widths of a bank's registers (0 = the bank has none) and their word offsets.
struct GPIO_Bank_Layout {
    uint8_t con_bits, dat_bits, pud_bits, drv_bits, conpdn_bits, pudpdn_bits;
    uint8_t dat_offset, pud_offset, drv_offset, conpdn_offset, pudpdn_offset;
};

constexpr GPIO_Bank_Layout kFullBank{4, 1, 2, 2, 2, 2, 1, 2, 3, 4, 5};
constexpr GPIO_Bank_Layout kNoDataBank{4, 0, 2, 2, 0, 2, 0, 2, 3, 0, 5};
constexpr GPIO_Bank_Layout kDriveOnlyBank{0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0};
constexpr GPIO_Bank_Layout kPullDriveBank{0, 0, 2, 2, 0, 0, 0, 0, 1, 0, 0};
// The wake-up banks keep their state through sleep and have no power-down registers.
constexpr GPIO_Bank_Layout kWakeupBank{4, 1, 2, 2, 0, 0, 1, 2, 3, 0, 0};

struct GPIO_Bank {
    GPIO_PIN_NUM_Type first_pin;
    uint8_t pins;
    uint32_t base_address;
    const GPIO_Bank_Layout* layout;
};

// clang-format off
constexpr GPIO_Bank kBanks[] = {
    {GPIO_A0_0, 8, 0xE0200000u, &kFullBank},      {GPIO_A1_0, 4, 0xE0200020u, &kFullBank},
    {GPIO_B_0, 8, 0xE0200040u, &kFullBank},       {GPIO_C0_0, 5, 0xE0200060u, &kNoDataBank},
    {GPIO_C1_0, 5, 0xE0200080u, &kFullBank},      {GPIO_D0_0, 4, 0xE02000A0u, &kFullBank},
    {GPIO_D1_0, 6, 0xE02000C0u, &kFullBank},      {GPIO_E0_0, 8, 0xE02000E0u, &kFullBank},
    {GPIO_E1_0, 5, 0xE0200100u, &kFullBank},      {GPIO_F0_0, 8, 0xE0200120u, &kFullBank},
    {GPIO_F1_0, 8, 0xE0200140u, &kFullBank},      {GPIO_F2_0, 8, 0xE0200160u, &kFullBank},
    {GPIO_F3_0, 6, 0xE0200180u, &kFullBank},      {GPIO_G0_0, 7, 0xE02001A0u, &kFullBank},
    {GPIO_G1_0, 7, 0xE02001C0u, &kFullBank},      {GPIO_G2_0, 7, 0xE02001E0u, &kFullBank},
    {GPIO_G3_0, 7, 0xE0200200u, &kFullBank},      {GPIO_I_0, 7, 0xE0200220u, &kFullBank},
    {GPIO_J0_0, 8, 0xE0200240u, &kFullBank},      {GPIO_J1_0, 6, 0xE0200260u, &kFullBank},
    {GPIO_J2_0, 8, 0xE0200280u, &kFullBank},      {GPIO_J3_0, 8, 0xE02002A0u, &kFullBank},
    {GPIO_J4_0, 5, 0xE02002C0u, &kFullBank},      {MP0_1_0, 8, 0xE02002E0u, &kFullBank},
    {MP0_2_0, 4, 0xE0200300u, &kFullBank},        {MP0_3_0, 8, 0xE0200320u, &kFullBank},
    {MP0_4_0, 8, 0xE0200340u, &kFullBank},        {MP0_5_0, 8, 0xE0200360u, &kFullBank},
    {MP0_6_0, 8, 0xE0200380u, &kFullBank},        {MP0_7_0, 8, 0xE02003A0u, &kFullBank},
    {MP1_0_0, 8, 0xE02003CCu, &kDriveOnlyBank},   {MP1_1_0, 8, 0xE02003ECu, &kDriveOnlyBank},
    {MP1_2_0, 8, 0xE020040Cu, &kDriveOnlyBank},   {MP1_3_0, 8, 0xE020042Cu, &kDriveOnlyBank},
    {MP1_4_0, 8, 0xE020044Cu, &kDriveOnlyBank},   {MP1_5_0, 8, 0xE020046Cu, &kDriveOnlyBank},
    {MP1_6_0, 8, 0xE020048Cu, &kDriveOnlyBank},   {MP1_7_0, 8, 0xE02004ACu, &kDriveOnlyBank},
    {MP1_8_0, 7, 0xE02004CCu, &kDriveOnlyBank},   {MP2_0_0, 8, 0xE02004ECu, &kDriveOnlyBank},
    {MP2_1_0, 8, 0xE020050Cu, &kDriveOnlyBank},   {MP2_2_0, 8, 0xE020052Cu, &kDriveOnlyBank},
    {MP2_3_0, 8, 0xE020054Cu, &kDriveOnlyBank},   {MP2_4_0, 8, 0xE020056Cu, &kDriveOnlyBank},
    {MP2_5_0, 8, 0xE020058Cu, &kDriveOnlyBank},   {MP2_6_0, 8, 0xE02005ACu, &kDriveOnlyBank},
    {MP2_7_0, 8, 0xE02005CCu, &kDriveOnlyBank},   {MP2_8_0, 7, 0xE02005ECu, &kDriveOnlyBank},
    {ETC0_0, 6, 0xE0200608u, &kPullDriveBank},    {ETC1_0, 8, 0xE0200628u, &kPullDriveBank},
    {ETC2_0, 8, 0xE0200648u, &kPullDriveBank},    {ETC4_0, 6, 0xE0200668u, &kPullDriveBank},
    {GPIO_H0_0, 8, 0xE0200C00u, &kWakeupBank},    {GPIO_H1_0, 8, 0xE0200C20u, &kWakeupBank},
    {GPIO_H2_0, 8, 0xE0200C40u, &kWakeupBank},    {GPIO_H3_0, 8, 0xE0200C60u, &kWakeupBank},
};
// clang-format on

constexpr GPIO_PIN_Info_Type pin_row(const GPIO_Bank& bank, unsigned bit)
{
    const GPIO_Bank_Layout& l = *bank.layout;
    return {bit,          l.con_bits,   l.dat_bits,   l.pud_bits,      l.drv_bits,      l.conpdn_bits,    l.pudpdn_bits,
            l.dat_offset, l.pud_offset, l.drv_offset, l.conpdn_offset, l.pudpdn_offset, bank.base_address};
}

// Not constexpr: reaching it while the table is built stops the build.
void bank_table_out_of_step_with_pin_numbers() {}

// Walks the banks in pin order; a bank whose first pin is not where the previous one
// ended, or banks that do not end at the last pin, mean the enumeration and the banks
// disagree.
consteval std::array<GPIO_PIN_Info_Type, GPIO_MAX_PIN_NUM> make_pin_info()
{
    std::array<GPIO_PIN_Info_Type, GPIO_MAX_PIN_NUM> rows{};
    unsigned pin = 0;
    for (const GPIO_Bank& bank : kBanks) {
        if (bank.first_pin != pin)
            bank_table_out_of_step_with_pin_numbers();
        for (unsigned bit = 0; bit < bank.pins; ++bit)
            rows[pin++] = pin_row(bank, bit);
    }
    if (pin != GPIO_MAX_PIN_NUM)
        bank_table_out_of_step_with_pin_numbers();
    return rows;
}

}  // namespace

const std::array<GPIO_PIN_Info_Type, GPIO_MAX_PIN_NUM> GPIO_PIN_Info = make_pin_info();
