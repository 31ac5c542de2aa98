// The D9R41K8 panel chip: pins, reset, serial framing by panel type, the power-on
// sequences of the four board variants, the RGB timing, power-off and the brightness pin.
#include "drivers/ldi_d9r41k8.h"

#include "base/boot_shared.h"
#include "base/debug.h"
#include "drivers/lcd_driver.h"
#include "drivers/max8998.h"
#include "drivers/pwm_driver_delay.h"
#include "hw/reg_access.h"
#include "ldi_serial.h"

Gamma_Test_Status Gamma_Test_Mode = Mode_Off;
GPIO_PIN_NUM_Type MLCD_CS;
uint8_t Pentile_Value;
UI_type current_UI_status;

namespace {

constexpr uint32_t kUsPerMs = 1000;
constexpr uint32_t kRgbFunction = 2;
constexpr uint32_t kRgbPins = 28;
constexpr uint8_t kCommandStart = 0x74, kParameterStart = 0x76;
constexpr uint8_t kSleepOut = 0x11, kDisplayOn = 0x29, kDisplayOff = 0x10, kPentile = 0xB3;
constexpr uint32_t kHwRevision3 = 3;

uint32_t panel_type() { return *phys_ptr<const uint32_t>(LCD_TYPE_ADDR); }
bool nine_bit_frames() { return panel_type() == 1 || panel_type() == 2; }

void send(uint8_t byte, bool parameter)
{
    if (nine_bit_frames())
        ldi_send_frame((parameter ? 0x100u : 0u) | byte, 9);
    else
        ldi_send_frame(uint32_t(parameter ? kParameterStart : kCommandStart) << 8 | byte, 16);
}

// A command and its parameters, each parameter straight after the command.
void command(uint8_t cmd, const uint8_t* params, uint32_t count)
{
    LDI_D9R41K8_RGB_Index(cmd);
    for (uint32_t i = 0; i < count; ++i)
        LDI_D9R41K8_RGB_Data(params[i]);
}

void wait_ms(uint32_t ms) { PWM_Drv_Delay(ms * kUsPerMs); }

template <size_t N>
void run(const uint8_t (&script)[N])
{
    ldi_run_script(script, N, command);
}

void output_2x_pulled_down(GPIO_PIN_NUM_Type pin)
{
    GPIO_Set_DrvStrength(pin, GPIO_DRV_2X);
    GPIO_Set_Pud(pin, GPIO_PUD_PULLDOWN_ENABLE);
    GPIO_Set_Config(pin, GPIO_CON_OUTPUT);
}

void serial_pins_high()
{
    for (GPIO_PIN_NUM_Type pin : {MLCD_CS, LDI_CLK, LDI_DATA}) {
        output_2x_pulled_down(pin);
        GPIO_Set_Data(pin, GPIO_DAT_HIGH);
    }
}

// Panels 0 and 3 run one sequence with their own voltages and gamma-source settings.
struct Type0Family {
    uint8_t c3[5];
    uint8_t c4[6];
    uint8_t c5;
    uint8_t d[9];
};
constexpr Type0Family kType0{{0x03, 0x04, 0x03, 0x03, 0x03},
                             {0x02, 0x23, 0x0E, 0x0E, 0x02, 0x7A},
                             0x74,
                             {0x42, 0x13, 0x41, 0x16, 0x07, 0x03, 0x61, 0x16, 0x03}};
constexpr Type0Family kType3{{0x03, 0x04, 0x05, 0x06, 0x01},
                             {0x02, 0x23, 0x16, 0x16, 0x02, 0x7A},
                             0x77,
                             {0x00, 0x01, 0x66, 0x26, 0x00, 0x00, 0x66, 0x31, 0x03}};

// clang-format off
constexpr uint8_t kType0Head[] = {
    0xC1, 1, 0x00,
    kSleepOut, 0,
    0x36, 1, 0x00,
    0x3A, 1, 0x70,
    0xB1, 3, 0x10, 0x11, 0x02,
    0xB2, 2, 0x10, 0xC8,
    0xB3, 1, 0x00,
    0xB4, 1, 0x04,
    0xB5, 5, 0x05, 0x10, 0x10, 0x00, 0x00,
    0xB6, 6, 0x01, 0x01, 0x02, 0x40, 0x02, 0x00,
    0xC0, 2, 0x00, 0x1F,
    0xC2, 1, 0x00,
};
// clang-format on
constexpr uint8_t kType0C6[] = {0x24, 0x60, 0x00};

void power_on_type0_family(const Type0Family& f)
{
    run(kType0Head);
    command(0xC3, f.c3, sizeof f.c3);
    command(0xC4, f.c4, sizeof f.c4);
    command(0xC5, &f.c5, 1);
    command(0xC6, kType0C6, sizeof kType0C6);
    for (uint8_t cmd = 0xD0; cmd <= 0xD5; ++cmd)
        command(cmd, f.d, sizeof f.d);
    wait_ms(100);
    command(kDisplayOn, nullptr, 0);
}

// clang-format off
constexpr uint8_t kType1[] = {
    0x36, 1, 0x0A,
    0xB0, 1, 0x00,
    0xC0, 2, 0x28, 0x08,
    0xC1, 5, 0x01, 0x32, 0x15, 0x05, 0x22,
    0xC4, 3, 0x10, 0x01, 0x00,
    0xC5, 9, 0x06, 0x55, 0x03, 0x07, 0x07, 0x33, 0x00, 0x01, 0x04,
    0xC6, 1, 0x00,
    0xC8, 38, 0x01, 0x13, 0x12, 0x26, 0x3D, 0x45, 0x45, 0x47, 0x49, 0x4B, 0x50, 0x4D, 0x4D, 0x44, 0x4B, 0x51, 0x41,
              0x51, 0x0C, 0x01, 0x17, 0x26, 0x2D, 0x44, 0x48, 0x49, 0x4E, 0x49, 0x4F, 0x50, 0x51, 0x4D, 0x44, 0x4D,
              0x48, 0x50, 0x51, 0x08,
    0xD1, 2, 0x33, 0x13,
    0xD2, 3, 0x11, 0x00, 0x00,
    0xD3, 2, 0x4F, 0x4E,
    0xD5, 4, 0x2F, 0x11, 0x1E, 0x46,
    0xD6, 2, 0x11, 0x02,
    kSleepOut, 0,
    LDI_WAIT, 10,
    0xF8, 4, 0x01, 0xF5, 0xF2, 0x81,
    0xFC, 2, 0x00, 0x08,
    LDI_WAIT, 120,
    kDisplayOn, 0,
};
// clang-format on

// The 45-byte gamma blocks of panel 2: three colours of fifteen values each.
// clang-format off
constexpr uint8_t kType2[] = {
    0xF1, 2, 0x5A, 0x5A,
    LDI_WAIT, 10,
    0xB7, 3, 0x00, 0x11, 0x11,
    0xB8, 2, 0x0C, 0x10,
    0xB9, 2, 0x00, 0x06,
    0xBB, 1, 0x00,
    0xC0, 2, 0x80, 0x10,
    0xC1, 1, 0x08,
    0xEE, 1, 0x12,
    0xF2, 9, 0x00, 0x30, 0x88, 0x88, 0x57, 0x57, 0x00, 0x41, 0x00,
    0xF3, 12, 0x00, 0x10, 0x25, 0x01, 0x2D, 0x2D, 0x24, 0x2D, 0x10, 0x10, 0x0A, 0x37,
    0xF4, 10, 0x00, 0x20, 0x00, 0xAF, 0x64, 0x00, 0xAF, 0x64, 0x01, 0x01,
    0xF5, 10, 0x00, 0x00, 0x57, 0x11, 0x05, 0x01, 0x01, 0x01, 0x02, 0x02,
    0xF6, 5, 0xA1, 0x00, 0xC0, 0x00, 0x00,
    0xF7, 17, 0x04, 0x6E, 0x00, 0x12, 0x03, 0x0D, 0x0A, 0x16, 0x05, 0x04, 0x0E, 0x04, 0x04, 0x00, 0x96, 0x01, 0x18,
    0xF8, 17, 0x04, 0x6E, 0x00, 0x00, 0x03, 0x0D, 0x0A, 0x16, 0x05, 0x04, 0x0E, 0x04, 0x04, 0x00, 0x96, 0x01, 0x18,
    0xF9, 22, 0x01, 0x02, 0x05, 0x04, 0x0A, 0x0B, 0x00, 0x06, 0x11, 0x10, 0x0F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
              0x00, 0x00, 0xCF, 0xFF, 0xF0,
    0xFA, 45, 0x00, 0x2C, 0x2B, 0x25, 0x39, 0x37, 0x34, 0x32, 0x2F, 0x2C, 0x29, 0x26, 0x23, 0x20, 0x1D,
              0x00, 0x2E, 0x2D, 0x27, 0x3B, 0x39, 0x36, 0x34, 0x31, 0x2E, 0x2B, 0x28, 0x25, 0x22, 0x1F,
              0x00, 0x2A, 0x29, 0x23, 0x37, 0x35, 0x32, 0x30, 0x2D, 0x2A, 0x27, 0x24, 0x21, 0x1E, 0x1B,
    0xFB, 45, 0x00, 0x3F, 0x3A, 0x2F, 0x40, 0x3E, 0x3A, 0x37, 0x34, 0x31, 0x2E, 0x2B, 0x28, 0x25, 0x22,
              0x00, 0x3F, 0x3C, 0x31, 0x42, 0x40, 0x3C, 0x39, 0x36, 0x33, 0x30, 0x2D, 0x2A, 0x27, 0x24,
              0x00, 0x3D, 0x38, 0x2D, 0x3E, 0x3C, 0x38, 0x35, 0x32, 0x2F, 0x2C, 0x29, 0x26, 0x23, 0x20,
    0xF1, 2, 0xA5, 0xA5,
    0x2A, 4, 0x00, 0x00, 0x01, 0xDF,
    0x2B, 4, 0x00, 0x00, 0x03, 0x1F,
    kSleepOut, 0,
    LDI_WAIT, 5,
    0x3A, 1, 0x77,
    LDI_WAIT, 100,
    kDisplayOn, 0,
};
// clang-format on

struct Timing {
    uint32_t vbpd, vfpd, vspw, hbpd, hfpd, hspw;
};
constexpr Timing kTimingType0And3{1, 28, 0, 16, 16, 2};
constexpr Timing kTimingType1{4, 6, 1, 40, 10, 4};
constexpr Timing kTimingType2{8, 8, 2, 16, 16, 2};

const Timing& timing_of(uint32_t type)
{
    switch (type) {
        case 1: return kTimingType1;
        case 2: return kTimingType2;
        default: return kTimingType0And3;
    }
}

}  // namespace

void LDI_D9R41K8_RGB_Index(uint8_t cmd)
{
    if (cmd != 0)
        send(cmd, false);
}

void LDI_D9R41K8_RGB_Data(uint8_t param) { send(param, true); }

void LDI_D9R41K8_RGB_write(uint8_t cmd, uint8_t param)
{
    LDI_D9R41K8_RGB_Index(cmd);
    LDI_D9R41K8_RGB_Data(param);
}

void LDI_Set_CS() { MLCD_CS = MP0_5_1; }
void LCD_nCS_HI() { GPIO_Set_Data(MLCD_CS, GPIO_DAT_HIGH); }
void LCD_nCS_LO() { GPIO_Set_Data(MLCD_CS, GPIO_DAT_LOW); }

void LDI_PortInit()
{
    LDI_Set_CS();
    LCD_ldo_control(1);

    output_2x_pulled_down(LDI_RESET);
    const bool type1 = panel_type() == 1;
    wait_ms(type1 ? 50 : 25);
    ldi_reset_pulse();
    wait_ms(type1 ? 10 : 1);

    serial_pins_high();
    for (uint32_t i = 0; i < kRgbPins; ++i) {
        const auto pin = GPIO_PIN_NUM_Type(GPIO_F0_0 + i);
        GPIO_Set_Config(pin, kRgbFunction);
        GPIO_Set_Pud(pin, GPIO_PUD_DISABLE);
        GPIO_Set_DrvStrength(pin, GPIO_DRV_2X);
    }
}

void LDI_ESD_PortInit()
{
    LDI_Set_CS();
    GPIO_Set_Config(LDI_RESET, GPIO_CON_OUTPUT);
    ldi_reset_pulse();
    for (GPIO_PIN_NUM_Type pin : {MLCD_CS, LDI_CLK, LDI_DATA}) {
        GPIO_Set_Config(pin, GPIO_CON_OUTPUT);
        GPIO_Set_Data(pin, GPIO_DAT_HIGH);
    }
}

void LDI_SetParams(LCDC* pLcdc)
{
    const Timing& t = timing_of(panel_type());
    pLcdc->m_uTargetVclk = 27000;
    pLcdc->m_uPolarity = 0xF0;
    pLcdc->m_uDitherMode = 0;
    pLcdc->m_uVBPD = t.vbpd;
    pLcdc->m_uVFPD = t.vfpd;
    pLcdc->m_uVSPW = t.vspw;
    pLcdc->m_uHBPD = t.hbpd;
    pLcdc->m_uHFPD = t.hfpd;
    pLcdc->m_uHSPW = t.hspw;
}

void LDI_D9R41K8_Set_Params(LCDC* pLcdc) { LDI_SetParams(pLcdc); }

void LDI_Initialize() { LDI_D9R41K8_Power_On(); }

void LDI_D9R41K8_Power_On()
{
    // The third board revision has one panel strap: low is panel 0, high panel 3.
    if (Get_DRV_hwversion() == kHwRevision3)
        *phys_ptr<uint32_t>(LCD_TYPE_ADDR) = GPIO_Get_Data(MP0_1_5) ? 3 : 0;
    switch (panel_type()) {
        case 0: power_on_type0_family(kType0); break;
        case 1: run(kType1); break;
        case 2: run(kType2); break;
        case 3: power_on_type0_family(kType3); break;
        default: break;  // an unknown panel gets nothing
    }
}

void LDI_D9R41K8_Power_Off()
{
    LDI_D9R41K8_RGB_Index(kDisplayOff);
    wait_ms(120);
    GPIO_Set_Data(LDI_RESET, GPIO_DAT_HIGH);
    wait_ms(2);
    GPIO_Set_Data(LDI_RESET, GPIO_DAT_LOW);
    wait_ms(1);
    ldi_park_pins();
}

void LDI_Power_Off() { LDI_D9R41K8_Power_Off(); }

void LDI_D9R41K8_Set_Brightness()
{
    GPIO_Set_DrvStrength(GPIO_D0_0, GPIO_DRV_2X);
    GPIO_Set_Config(GPIO_D0_0, GPIO_CON_OUTPUT);
    GPIO_Set_Pud(GPIO_D0_0, GPIO_PUD_PULLDOWN_ENABLE);
    GPIO_Set_Data(GPIO_D0_0, GPIO_DAT_HIGH);
}

void LDI_Set_Brightness(uint32_t level)
{
    if (Gamma_Test_Mode != Mode_Off)
        LDI_D9R41K8_Test_Gamma(level, Gamma_Test_Mode);
    else
        LDI_D9R41K8_Set_Brightness();
}

void LDI_Pentile_Set_Change(uint32_t Pentile_set)
{
    Pentile_Value = Pentile_set == 1 ? 0x63 : 0x6C;
    LDI_D9R41K8_RGB_write(kPentile, Pentile_Value);
    EdbgOutputDebugString("D9R41K8 : LDI_Pentile_Set_Change Pentile_Value =%x \n", unsigned(Pentile_Value));
}

void disp_set_gamma_status(UI_type current_UI) { current_UI_status = current_UI; }
UI_type disp_get_gamma_status() { return current_UI_status; }
