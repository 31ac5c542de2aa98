// The image-enhancement path between the display controller and the panel: the engine
// (Clarix) with its colour modes, which are tables of register writes, and the
// panel-side enhancement LCD controller that re-times the enhanced stream.
#pragma once

#include <cstdint>

struct LCDC;

constexpr uint32_t IELCDC_BASE = 0xF8200000u;
constexpr uint32_t CLARIX_BASE = 0xFAE00000u;

// One register write of a mode table: engine register offset and value. A table ends
// with an entry whose command is CLARIX_TABLE_END.
struct Clarix_data_type {
    uint16_t cmd;
    uint16_t data;
};
constexpr uint16_t CLARIX_TABLE_END = 0x77;

enum Lcd_Clarix_UI : uint8_t {
    Clarix_UI_MODE = 0,
    Clarix_VIDEO_MODE,
    Clarix_VIDEO_WARM_MODE,
    Clarix_VIDEO_COLD_MODE,
    Clarix_CAMERA_MODE,
    Clarix_NAVI,
};

extern uint8_t current_Clarix_UI;
extern uint32_t current_Clarix_OutDoor_OnOff;
extern uint32_t Clarix_Tuning_Mode;  // 1 blocks every mode change

void IELCDC_InitIp(const LCDC* pLcdc);
void IELCDC_LogicStart();
void IELCDC_LogicStop();
void IELCDC_Start();
void IELCDC_Stop();

void CLARIX_SetSize(uint32_t uHSize, uint32_t uVSize);
void CLARIX_Mask();
void CLARIX_Unmask();
void CLARIX_SelectMode(uint32_t eAlgoSel, uint32_t eMcmSel, uint32_t eLpaSel);

void Clarix_Set_Register();
void Clarix_Set_Mode(uint8_t mode, uint32_t outdoor);
void Clarix_Set_UI(uint8_t mode);
void Clarix_Set_OutDoor_OnOff(uint32_t onoff);
uint8_t Clarix_Get_UI_Mode();
uint32_t Clarix_Get_OutDoor_Onoff();
void Clarix_Mode_Change(const Clarix_data_type* table);
