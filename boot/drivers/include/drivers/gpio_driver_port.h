// GPIO pins of the RK9X40: function, data, pull, drive strength, slew rate and the
// sleep (power-down) settings of 407 pins, addressed by one flat pin number counted bank
// by bank. Every board driver reaches its pins through here.
#pragma once

#include <array>
#include <cstdint>

// clang-format off
enum GPIO_PIN_NUM_Type : uint16_t {
    GPIO_A0_0 = 0, GPIO_A0_1, GPIO_A0_2, GPIO_A0_3, GPIO_A0_4, GPIO_A0_5, GPIO_A0_6, GPIO_A0_7,
    GPIO_A1_0, GPIO_A1_1, GPIO_A1_2, GPIO_A1_3,
    GPIO_B_0, GPIO_B_1, GPIO_B_2, GPIO_B_3, GPIO_B_4, GPIO_B_5, GPIO_B_6, GPIO_B_7,
    GPIO_C0_0, GPIO_C0_1, GPIO_C0_2, GPIO_C0_3, GPIO_C0_4,
    GPIO_C1_0, GPIO_C1_1, GPIO_C1_2, GPIO_C1_3, GPIO_C1_4,
    GPIO_D0_0, GPIO_D0_1, GPIO_D0_2, GPIO_D0_3,
    GPIO_D1_0, GPIO_D1_1, GPIO_D1_2, GPIO_D1_3, GPIO_D1_4, GPIO_D1_5,
    GPIO_E0_0, GPIO_E0_1, GPIO_E0_2, GPIO_E0_3, GPIO_E0_4, GPIO_E0_5, GPIO_E0_6, GPIO_E0_7,
    GPIO_E1_0, GPIO_E1_1, GPIO_E1_2, GPIO_E1_3, GPIO_E1_4,
    GPIO_F0_0, GPIO_F0_1, GPIO_F0_2, GPIO_F0_3, GPIO_F0_4, GPIO_F0_5, GPIO_F0_6, GPIO_F0_7,
    GPIO_F1_0, GPIO_F1_1, GPIO_F1_2, GPIO_F1_3, GPIO_F1_4, GPIO_F1_5, GPIO_F1_6, GPIO_F1_7,
    GPIO_F2_0, GPIO_F2_1, GPIO_F2_2, GPIO_F2_3, GPIO_F2_4, GPIO_F2_5, GPIO_F2_6, GPIO_F2_7,
    GPIO_F3_0, GPIO_F3_1, GPIO_F3_2, GPIO_F3_3, GPIO_F3_4, GPIO_F3_5,
    GPIO_G0_0, GPIO_G0_1, GPIO_G0_2, GPIO_G0_3, GPIO_G0_4, GPIO_G0_5, GPIO_G0_6,
    GPIO_G1_0, GPIO_G1_1, GPIO_G1_2, GPIO_G1_3, GPIO_G1_4, GPIO_G1_5, GPIO_G1_6,
    GPIO_G2_0, GPIO_G2_1, GPIO_G2_2, GPIO_G2_3, GPIO_G2_4, GPIO_G2_5, GPIO_G2_6,
    GPIO_G3_0, GPIO_G3_1, GPIO_G3_2, GPIO_G3_3, GPIO_G3_4, GPIO_G3_5, GPIO_G3_6,
    GPIO_I_0, GPIO_I_1, GPIO_I_2, GPIO_I_3, GPIO_I_4, GPIO_I_5, GPIO_I_6,
    GPIO_J0_0, GPIO_J0_1, GPIO_J0_2, GPIO_J0_3, GPIO_J0_4, GPIO_J0_5, GPIO_J0_6, GPIO_J0_7,
    GPIO_J1_0, GPIO_J1_1, GPIO_J1_2, GPIO_J1_3, GPIO_J1_4, GPIO_J1_5,
    GPIO_J2_0, GPIO_J2_1, GPIO_J2_2, GPIO_J2_3, GPIO_J2_4, GPIO_J2_5, GPIO_J2_6, GPIO_J2_7,
    GPIO_J3_0, GPIO_J3_1, GPIO_J3_2, GPIO_J3_3, GPIO_J3_4, GPIO_J3_5, GPIO_J3_6, GPIO_J3_7,
    GPIO_J4_0, GPIO_J4_1, GPIO_J4_2, GPIO_J4_3, GPIO_J4_4,
    MP0_1_0, MP0_1_1, MP0_1_2, MP0_1_3, MP0_1_4, MP0_1_5, MP0_1_6, MP0_1_7,
    MP0_2_0, MP0_2_1, MP0_2_2, MP0_2_3,
    MP0_3_0, MP0_3_1, MP0_3_2, MP0_3_3, MP0_3_4, MP0_3_5, MP0_3_6, MP0_3_7,
    MP0_4_0, MP0_4_1, MP0_4_2, MP0_4_3, MP0_4_4, MP0_4_5, MP0_4_6, MP0_4_7,
    MP0_5_0, MP0_5_1, MP0_5_2, MP0_5_3, MP0_5_4, MP0_5_5, MP0_5_6, MP0_5_7,
    MP0_6_0, MP0_6_1, MP0_6_2, MP0_6_3, MP0_6_4, MP0_6_5, MP0_6_6, MP0_6_7,
    MP0_7_0, MP0_7_1, MP0_7_2, MP0_7_3, MP0_7_4, MP0_7_5, MP0_7_6, MP0_7_7,
    MP1_0_0, MP1_0_1, MP1_0_2, MP1_0_3, MP1_0_4, MP1_0_5, MP1_0_6, MP1_0_7,
    MP1_1_0, MP1_1_1, MP1_1_2, MP1_1_3, MP1_1_4, MP1_1_5, MP1_1_6, MP1_1_7,
    MP1_2_0, MP1_2_1, MP1_2_2, MP1_2_3, MP1_2_4, MP1_2_5, MP1_2_6, MP1_2_7,
    MP1_3_0, MP1_3_1, MP1_3_2, MP1_3_3, MP1_3_4, MP1_3_5, MP1_3_6, MP1_3_7,
    MP1_4_0, MP1_4_1, MP1_4_2, MP1_4_3, MP1_4_4, MP1_4_5, MP1_4_6, MP1_4_7,
    MP1_5_0, MP1_5_1, MP1_5_2, MP1_5_3, MP1_5_4, MP1_5_5, MP1_5_6, MP1_5_7,
    MP1_6_0, MP1_6_1, MP1_6_2, MP1_6_3, MP1_6_4, MP1_6_5, MP1_6_6, MP1_6_7,
    MP1_7_0, MP1_7_1, MP1_7_2, MP1_7_3, MP1_7_4, MP1_7_5, MP1_7_6, MP1_7_7,
    MP1_8_0, MP1_8_1, MP1_8_2, MP1_8_3, MP1_8_4, MP1_8_5, MP1_8_6,
    MP2_0_0, MP2_0_1, MP2_0_2, MP2_0_3, MP2_0_4, MP2_0_5, MP2_0_6, MP2_0_7,
    MP2_1_0, MP2_1_1, MP2_1_2, MP2_1_3, MP2_1_4, MP2_1_5, MP2_1_6, MP2_1_7,
    MP2_2_0, MP2_2_1, MP2_2_2, MP2_2_3, MP2_2_4, MP2_2_5, MP2_2_6, MP2_2_7,
    MP2_3_0, MP2_3_1, MP2_3_2, MP2_3_3, MP2_3_4, MP2_3_5, MP2_3_6, MP2_3_7,
    MP2_4_0, MP2_4_1, MP2_4_2, MP2_4_3, MP2_4_4, MP2_4_5, MP2_4_6, MP2_4_7,
    MP2_5_0, MP2_5_1, MP2_5_2, MP2_5_3, MP2_5_4, MP2_5_5, MP2_5_6, MP2_5_7,
    MP2_6_0, MP2_6_1, MP2_6_2, MP2_6_3, MP2_6_4, MP2_6_5, MP2_6_6, MP2_6_7,
    MP2_7_0, MP2_7_1, MP2_7_2, MP2_7_3, MP2_7_4, MP2_7_5, MP2_7_6, MP2_7_7,
    MP2_8_0, MP2_8_1, MP2_8_2, MP2_8_3, MP2_8_4, MP2_8_5, MP2_8_6,
    ETC0_0, ETC0_1, ETC0_2, ETC0_3, ETC0_4, ETC0_5,
    ETC1_0, ETC1_1, ETC1_2, ETC1_3, ETC1_4, ETC1_5, ETC1_6, ETC1_7,
    ETC2_0, ETC2_1, ETC2_2, ETC2_3, ETC2_4, ETC2_5, ETC2_6, ETC2_7,
    ETC4_0, ETC4_1, ETC4_2, ETC4_3, ETC4_4, ETC4_5,
    GPIO_H0_0, GPIO_H0_1, GPIO_H0_2, GPIO_H0_3, GPIO_H0_4, GPIO_H0_5, GPIO_H0_6, GPIO_H0_7,
    GPIO_H1_0, GPIO_H1_1, GPIO_H1_2, GPIO_H1_3, GPIO_H1_4, GPIO_H1_5, GPIO_H1_6, GPIO_H1_7,
    GPIO_H2_0, GPIO_H2_1, GPIO_H2_2, GPIO_H2_3, GPIO_H2_4, GPIO_H2_5, GPIO_H2_6, GPIO_H2_7,
    GPIO_H3_0, GPIO_H3_1, GPIO_H3_2, GPIO_H3_3, GPIO_H3_4, GPIO_H3_5, GPIO_H3_6, GPIO_H3_7,
};
// clang-format on
constexpr uint16_t GPIO_MAX_PIN_NUM = 407;

static_assert(GPIO_J4_4 == 152 && MP0_1_0 == 153 && MP2_8_6 == 346 && ETC0_0 == 347 && ETC4_5 == 374 &&
              GPIO_H3_7 == GPIO_MAX_PIN_NUM - 1);

// Where a pin's fields are. A field starts at bit `order` x width of its register; a width
// of 0 means the pin's bank has no such register. Offsets count 32-bit words after
// `base_address`, the bank's first register (its function register where it has one).
struct GPIO_PIN_Info_Type {
    uint32_t order : 4;
    uint32_t num_con_bits : 4;
    uint32_t num_dat_bits : 2;
    uint32_t num_pud_bits : 2;
    uint32_t num_drv_bits : 2;
    uint32_t num_conpdn_bits : 2;
    uint32_t num_pudpdn_bits : 2;
    uint32_t addr_offset_dat : 4;
    uint32_t addr_offset_pud : 4;
    uint32_t addr_offset_drv : 4;
    uint32_t addr_offset_conpdn : 4;
    uint32_t addr_offset_pudpdn : 4;
    uint32_t base_address;
};

extern const std::array<GPIO_PIN_Info_Type, GPIO_MAX_PIN_NUM> GPIO_PIN_Info;

// Function codes; the other values select a pin's peripheral functions.
constexpr uint32_t GPIO_CON_INPUT = 0x0, GPIO_CON_OUTPUT = 0x1, GPIO_CON_EINT = 0xF;
constexpr uint32_t GPIO_DAT_LOW = 0, GPIO_DAT_HIGH = 1;
constexpr uint32_t GPIO_PUD_DISABLE = 0, GPIO_PUD_PULLDOWN_ENABLE = 1, GPIO_PUD_PULLUP_ENABLE = 2;
constexpr uint32_t GPIO_DRV_1X = 0, GPIO_DRV_3X = 1, GPIO_DRV_2X = 2, GPIO_DRV_4X = 3;
constexpr uint32_t GPIO_DRV_FAST_SLEW_RATE = 0, GPIO_DRV_SLOW_SLEW_RATE = 1;
constexpr uint32_t GPIO_CONPDN_OUTPUT_LOW = 0, GPIO_CONPDN_OUTPUT_HIGH = 1, GPIO_CONPDN_INPUT = 2,
                   GPIO_CONPDN_PREVIOUS_STATE = 3;
constexpr uint32_t GPIO_PUDPDN_DISABLE = 0, GPIO_PUDPDN_PULLDOWN_ENABLE = 1, GPIO_PUDPDN_PULLUP_ENABLE = 2;

// What GPIO_Get_Data returns for a pin it cannot read.
constexpr uint32_t GPIO_DATA_ERROR = 0xFFFFFFFFu;

// Each set operation writes the pin's field in one register. A pin whose bank lacks the
// register is left alone; a pin number past the last pin or a value wider than the field
// is reported and nothing is written.
void GPIO_Set_Config(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue);
void GPIO_Set_Data(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue);
void GPIO_Set_Pud(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue);
void GPIO_Set_DrvStrength(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue);
void GPIO_Set_ConfigPdn(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue);
void GPIO_Set_PudPdn(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue);
// One bit at 16 + order of the drive register, for pins that have a drive field.
void GPIO_Set_SlewRate(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue);
uint32_t GPIO_Get_Data(GPIO_PIN_NUM_Type uPinNum);

// The bit-banged I2C lines toggle their pins thousands of times a transfer, so these skip
// the presence check and the critical section: they assume a 4-bit function field and a
// 1-bit data field one word after it, which every I2C line pin has.
void GPIO_Set_Config_I2C(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue);
void GPIO_Set_Data_I2C(GPIO_PIN_NUM_Type uPinNum, uint32_t uValue);
uint32_t GPIO_Get_Data_I2C(GPIO_PIN_NUM_Type uPinNum);

// Read-modify-write of one field of a GPIO-block register inside the platform critical
// section; `uValue` is cut to `uMask`, so a neighbouring field is never touched.
void GPIO_Write_Field(uint32_t uAddress, uint32_t uShift, uint32_t uMask, uint32_t uValue);
