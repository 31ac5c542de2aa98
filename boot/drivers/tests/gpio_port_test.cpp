#include "drivers/gpio_driver_port.h"

#include "gpio_test_fixture.h"

#include "hw/reg_access.h"

namespace {

using SetOperation = void (*)(GPIO_PIN_NUM_Type, uint32_t);

struct NamedOperation {
    const char* name;
    SetOperation set;
};
constexpr NamedOperation kConfig{"GPIO_Set_Config", GPIO_Set_Config};
constexpr NamedOperation kData{"GPIO_Set_Data", GPIO_Set_Data};
constexpr NamedOperation kPud{"GPIO_Set_Pud", GPIO_Set_Pud};
constexpr NamedOperation kDrv{"GPIO_Set_DrvStrength", GPIO_Set_DrvStrength};
constexpr NamedOperation kConPdn{"GPIO_Set_ConfigPdn", GPIO_Set_ConfigPdn};
constexpr NamedOperation kPudPdn{"GPIO_Set_PudPdn", GPIO_Set_PudPdn};
constexpr NamedOperation kSlew{"GPIO_Set_SlewRate", GPIO_Set_SlewRate};
constexpr NamedOperation kConfigI2C{"GPIO_Set_Config_I2C", GPIO_Set_Config_I2C};
constexpr NamedOperation kDataI2C{"GPIO_Set_Data_I2C", GPIO_Set_Data_I2C};

// A set operation on a pin and the field it must own: `address` 0 when the pin's bank has
// no such register and nothing may be written.
struct FieldCase {
    NamedOperation op;
    GPIO_PIN_NUM_Type pin;
    uint32_t address;
    unsigned high_bit, low_bit;
};

uint32_t bits(unsigned high, unsigned low)
{
    return (high - low == 31 ? 0xFFFFFFFFu : (2u << (high - low)) - 1u) << low;
}

// One bank of each kind: a normal bank, C0 (no data, no power-down function), the
// drive-only memory-port banks, the pull-and-drive ETC banks, the wake-up banks H0-H3.
// clang-format off
const FieldCase kFieldCases[] = {
    {kConfig, GPIO_B_3, 0xE0200040, 15, 12},     {kData, GPIO_B_3, 0xE0200044, 3, 3},
    {kPud, GPIO_B_3, 0xE0200048, 7, 6},          {kDrv, GPIO_B_3, 0xE020004C, 7, 6},
    {kConPdn, GPIO_B_3, 0xE0200050, 7, 6},       {kPudPdn, GPIO_B_3, 0xE0200054, 7, 6},
    {kSlew, GPIO_B_3, 0xE020004C, 19, 19},       {kConfig, MP0_1_0, 0xE02002E0, 3, 0},
    {kConfig, GPIO_C0_2, 0xE0200060, 11, 8},     {kData, GPIO_C0_2, 0, 0, 0},
    {kPud, GPIO_C0_2, 0xE0200068, 5, 4},         {kDrv, GPIO_C0_2, 0xE020006C, 5, 4},
    {kConPdn, GPIO_C0_2, 0, 0, 0},               {kPudPdn, GPIO_C0_2, 0xE0200074, 5, 4},
    {kDrv, MP1_0_3, 0xE02003CC, 7, 6},           {kSlew, MP1_0_3, 0xE02003CC, 19, 19},
    {kDrv, MP2_8_6, 0xE02005EC, 13, 12},         {kConfig, MP1_0_3, 0, 0, 0},
    {kData, MP2_8_6, 0, 0, 0},                   {kPud, MP1_0_3, 0, 0, 0},
    {kPud, ETC0_2, 0xE0200608, 5, 4},            {kDrv, ETC0_2, 0xE020060C, 5, 4},
    {kPud, ETC4_5, 0xE0200668, 11, 10},          {kConfig, ETC0_2, 0, 0, 0},
    {kConPdn, ETC1_0, 0, 0, 0},                  {kConfig, GPIO_H2_7, 0xE0200C40, 31, 28},
    {kData, GPIO_H2_7, 0xE0200C44, 7, 7},        {kPud, GPIO_H2_7, 0xE0200C48, 15, 14},
    {kDrv, GPIO_H2_7, 0xE0200C4C, 15, 14},       {kSlew, GPIO_H3_0, 0xE0200C6C, 16, 16},
    {kConPdn, GPIO_H2_7, 0, 0, 0},               {kPudPdn, GPIO_H0_0, 0, 0, 0},
    {kConfigI2C, GPIO_J4_4, 0xE02002C0, 19, 16}, {kDataI2C, GPIO_J4_4, 0xE02002C4, 4, 4},
};
// clang-format on

class GpioPort : public GpioBoardTest {};

// Each operation must make one write: the word it read with only its field replaced.
// Setting the field's largest value over a clear register, then 0 over a register of all
// ones, shows exactly which bits the operation owns.
TEST_F(GpioPort, EachSetOperationWritesOnlyItsPinsField)
{
    for (const FieldCase& c : kFieldCases) {
        SCOPED_TRACE(std::string(c.op.name) + " on pin " + std::to_string(c.pin));
        if (!c.address) {
            const Registers before = snapshot();
            const unsigned writes = gpio().write_count();
            c.op.set(c.pin, 1);
            EXPECT_EQ(gpio().write_count(), writes) << "wrote where the bank has no such register";
            EXPECT_EQ(snapshot(), before);
            continue;
        }
        const uint32_t field = bits(c.high_bit, c.low_bit);
        for (uint32_t fill : {0u, 0xFFFFFFFFu}) {
            reg_write32(c.address, fill);
            const uint32_t read_before = reg_read32(c.address);
            const uint32_t value = fill ? 0 : field;
            const unsigned writes = gpio().write_count();
            c.op.set(c.pin, value >> c.low_bit);
            EXPECT_EQ(gpio().write_count(), writes + 1);
            EXPECT_EQ(gpio().reg(c.address - vorn::hw::Gpio::kBase), (read_before & ~field) | value)
                << "over 0x" << std::hex << fill;
        }
    }
    EXPECT_EQ(log(), "");
}

TEST_F(GpioPort, ConfigOfB3ChangesBits15To12Only)
{
    reg_write32(0xE0200040, 0x12345678);
    GPIO_Set_Config(GPIO_B_3, GPIO_CON_OUTPUT);
    EXPECT_EQ(reg_read32(0xE0200040), 0x12341678u);
}

TEST_F(GpioPort, GetDataReadsThePinsLevelOrReportsAPinItCannotRead)
{
    gpio().set_input(GPIO_H2_7, true);
    EXPECT_EQ(GPIO_Get_Data(GPIO_H2_7), 1u);
    EXPECT_EQ(GPIO_Get_Data_I2C(GPIO_H2_7), 1u);
    gpio().set_input(GPIO_H2_7, false);
    EXPECT_EQ(GPIO_Get_Data(GPIO_H2_7), 0u);

    GPIO_Set_Config(GPIO_J4_4, GPIO_CON_OUTPUT);
    GPIO_Set_Data(GPIO_J4_4, GPIO_DAT_HIGH);
    EXPECT_EQ(GPIO_Get_Data(GPIO_J4_4), 1u);
    EXPECT_EQ(GPIO_Get_Data_I2C(GPIO_J4_4), 1u);
    EXPECT_EQ(log(), "");

    struct Case {
        GPIO_PIN_NUM_Type pin;
        const char* report;
    };
    const Case unreadable[] = {
        {GPIO_PIN_NUM_Type(407), "[ASSERT] uPinNum < GPIO_MAX_PIN_NUM"},
        {GPIO_PIN_NUM_Type(0xFFFF), "[ASSERT] uPinNum < GPIO_MAX_PIN_NUM"},
        {GPIO_C0_2, "[ASSERT] GPIO_PIN_Info[uPinNum].num_dat_bits != 0"},
        {ETC0_2, "[ASSERT] GPIO_PIN_Info[uPinNum].num_dat_bits != 0"},
    };
    for (const Case& c : unreadable) {
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        EXPECT_EQ(GPIO_Get_Data(c.pin), 0xFFFFFFFFu) << c.pin;
        EXPECT_EQ(count_in_log(c.report), 1) << log();
    }
    EXPECT_EQ(GPIO_Get_Data_I2C(GPIO_PIN_NUM_Type(407)), 0xFFFFFFFFu);
}

// A pin past the last one or a value wider than its field is reported and nothing is
// written: neither the table nor a neighbouring pin's field is reached.
TEST_F(GpioPort, OutOfRangePinsAndOversizedValuesAreRefused)
{
    struct Case {
        NamedOperation op;
        GPIO_PIN_NUM_Type pin;
        uint32_t value;
        const char* report;
    };
    const char* const kPinReport = "[ASSERT] uPinNum < GPIO_MAX_PIN_NUM";
    const char* const kValueReport = "[ASSERT] uValue <= uFieldMask";
    // clang-format off
    const Case cases[] = {
        {kConfig, GPIO_PIN_NUM_Type(407), 1, kPinReport},     {kData, GPIO_PIN_NUM_Type(0xFFFF), 1, kPinReport},
        {kPud, GPIO_PIN_NUM_Type(407), 1, kPinReport},        {kDrv, GPIO_PIN_NUM_Type(500), 1, kPinReport},
        {kConPdn, GPIO_PIN_NUM_Type(407), 1, kPinReport},     {kPudPdn, GPIO_PIN_NUM_Type(407), 1, kPinReport},
        {kSlew, GPIO_PIN_NUM_Type(407), 1, kPinReport},       {kConfigI2C, GPIO_PIN_NUM_Type(407), 1, kPinReport},
        {kDataI2C, GPIO_PIN_NUM_Type(1000), 1, kPinReport},   {kConfig, GPIO_B_3, 0x10, kValueReport},
        {kData, GPIO_B_3, 2, kValueReport},                   {kPud, GPIO_B_3, 4, kValueReport},
        {kDrv, MP1_0_3, 4, kValueReport},                     {kConPdn, GPIO_B_3, 0xFFFFFFFF, kValueReport},
        {kPudPdn, GPIO_B_3, 7, kValueReport},                 {kSlew, GPIO_B_3, 2, kValueReport},
        {kConfigI2C, GPIO_J4_4, 0x1F, kValueReport},          {kDataI2C, GPIO_J4_4, 3, kValueReport},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.op.name) + " on pin " + std::to_string(c.pin) + " value " + std::to_string(c.value));
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        const unsigned writes = gpio().write_count();
        c.op.set(c.pin, c.value);
        EXPECT_EQ(gpio().write_count(), writes);
        EXPECT_EQ(count_in_log(c.report), 1) << log();
    }
}

// The I2C forms trust the pin to have a function and a data field; on the pins the I2C
// lines use they touch the same bits as the checked forms.
TEST_F(GpioPort, I2CFormsMatchTheCheckedFormsOnI2CLinePins)
{
    for (GPIO_PIN_NUM_Type pin : {GPIO_A0_0, GPIO_D1_5, GPIO_J4_4, MP0_3_7, GPIO_H1_2}) {
        GPIO_Set_Config(pin, GPIO_CON_OUTPUT);
        GPIO_Set_Data(pin, GPIO_DAT_HIGH);
        const Registers checked = snapshot();
        GPIO_Set_Config(pin, GPIO_CON_INPUT);
        GPIO_Set_Data(pin, GPIO_DAT_LOW);
        GPIO_Set_Config_I2C(pin, GPIO_CON_OUTPUT);
        GPIO_Set_Data_I2C(pin, GPIO_DAT_HIGH);
        EXPECT_EQ(snapshot(), checked) << "pin " << pin;
    }
}

TEST(GpioPinInfo, RowsFollowTheirBanks)
{
    struct Case {
        GPIO_PIN_NUM_Type pin;
        unsigned order, con_bits, dat_bits, pud_bits, drv_bits, conpdn_bits, pudpdn_bits;
        unsigned dat, pud, drv, conpdn, pudpdn;
        uint32_t base;
    };
    const Case cases[] = {
        {GPIO_A0_0, 0, 4, 1, 2, 2, 2, 2, 1, 2, 3, 4, 5, 0xE0200000},
        {GPIO_J4_4, 4, 4, 1, 2, 2, 2, 2, 1, 2, 3, 4, 5, 0xE02002C0},
        {GPIO_C0_4, 4, 4, 0, 2, 2, 0, 2, 0, 2, 3, 0, 5, 0xE0200060},
        {MP0_7_7, 7, 4, 1, 2, 2, 2, 2, 1, 2, 3, 4, 5, 0xE02003A0},
        {MP1_8_6, 6, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0xE02004CC},
        {ETC4_5, 5, 0, 0, 2, 2, 0, 0, 0, 0, 1, 0, 0, 0xE0200668},
        {GPIO_H3_7, 7, 4, 1, 2, 2, 0, 0, 1, 2, 3, 0, 0, 0xE0200C60},
    };
    for (const Case& c : cases) {
        const GPIO_PIN_Info_Type& row = GPIO_PIN_Info[c.pin];
        EXPECT_EQ((std::array<unsigned, 12>{row.order, row.num_con_bits, row.num_dat_bits, row.num_pud_bits,
                                            row.num_drv_bits, row.num_conpdn_bits, row.num_pudpdn_bits,
                                            row.addr_offset_dat, row.addr_offset_pud, row.addr_offset_drv,
                                            row.addr_offset_conpdn, row.addr_offset_pudpdn}),
                  (std::array<unsigned, 12>{c.order, c.con_bits, c.dat_bits, c.pud_bits, c.drv_bits, c.conpdn_bits,
                                            c.pudpdn_bits, c.dat, c.pud, c.drv, c.conpdn, c.pudpdn}))
            << "pin " << c.pin;
        EXPECT_EQ(row.base_address, c.base) << "pin " << c.pin;
    }
}

}  // namespace
