// The AMOLED panel's driver chips, programmed over a bit-banged serial line: reset, the
// power-on command sequence of each of the four board variants (panel types 0-3 of
// `gLCDType`), the panel's RGB timing for the display controller, gamma tables and the
// brightness pin. A second chip (KV5180) has its own framing and sequences but is not
// selected by the boot path.
#pragma once

#include "drivers/gpio_driver_port.h"

#include <cstdint>

struct LCDC;

struct Gamma_D9R41K8_data_type {
    uint8_t cmd;  // 0: a further parameter of the command before
    uint8_t param;
};
// A gamma table: command 0xFA and its 22 parameters.
constexpr uint32_t GAMMA_D9R41K8_ENTRIES = 23;

enum Brightness_Level : uint32_t {
    Brightness_Level0 = 0,
    Brightness_dimming = 3,
    Brightness_Level1 = 11,
    Brightness_Level2,
    Brightness_Level3,
    Brightness_Level4,
    Brightness_Level5,
    Brightness_Level6,
    Brightness_Level7,
    Brightness_Level8,
    Brightness_Level9,
    Brightness_Level10,
};
enum UI_type : uint32_t { NORMAL_UI = 0, VIDEO_UI = 1, CAMERA_UI = 2 };
enum Gamma_Test_Status : uint32_t { Mode_Off = 0, Mode_1_7 = 1, Mode_1_9 = 2 };

extern Gamma_Test_Status Gamma_Test_Mode;  // stays off in the boot loader
extern GPIO_PIN_NUM_Type MLCD_CS;
extern uint8_t Pentile_Value;
extern UI_type current_UI_status;

// Normal tables for 40, 70, 100 ... 310 and 330 cd/m2; video tables for 70 ... 330.
constexpr uint32_t GAMMA_NORMAL_LEVELS = 11, GAMMA_VIDEO_LEVELS = 10;

void LDI_PortInit();
void LDI_ESD_PortInit();
void LDI_SetParams(LCDC* pLcdc);
void LDI_Initialize();
void LDI_Set_Brightness(uint32_t level);
void LDI_Power_Off();

void LDI_D9R41K8_RGB_Index(uint8_t cmd);
void LDI_D9R41K8_RGB_Data(uint8_t param);
void LDI_D9R41K8_RGB_write(uint8_t cmd, uint8_t param);
void LDI_D9R41K8_Power_On();
void LDI_D9R41K8_Power_Off();
void LDI_D9R41K8_Set_Params(LCDC* pLcdc);
void LDI_D9R41K8_Set_Gamma(const Gamma_D9R41K8_data_type* ptr, uint32_t count);
void LDI_D9R41K8_Test_Gamma(uint32_t level, Gamma_Test_Status mode);
void LDI_D9R41K8_Set_Gamma_Level(uint32_t level, uint32_t count);
void LDI_D9R41K8_Set_Brightness();
void LDI_Pentile_Set_Change(uint32_t Pentile_set);

void LDI_Set_CS();
void LCD_nCS_HI();
void LCD_nCS_LO();
void disp_set_gamma_status(UI_type current_UI);
UI_type disp_get_gamma_status();

void LDI_KV5180_RGB_write(uint8_t reg, uint8_t value);
void LDI_KV5180_Power_On();
void LDI_KV5180_Power_Off();
void LDI_KV5180_Set_Gamma(const Gamma_D9R41K8_data_type* ptr, uint32_t count);
void LDI_KV5180_Set_Brightness();
void LDI_KV5180_Set_Auto_Brightness();
void LDI_KV5180_Set_First_Backlight();
