#include "drivers/clarix_driver.h"

#include "base/boot_shared.h"
#include "base/debug.h"
#include "drivers/lcd_driver.h"
#include "hw/reg_access.h"

uint8_t current_Clarix_UI;
uint32_t current_Clarix_OutDoor_OnOff;
uint32_t Clarix_Tuning_Mode;

namespace {

constexpr uint32_t CLARIX_MASK = 0x84, CLARIX_WIDTH = 0x88, CLARIX_HEIGHT = 0x8C;
constexpr uint32_t kSizeMask = 0x7FF;
constexpr uint32_t IELCDC_LOGIC = 0x278, kLogicStart = 0x2FF47;
constexpr uint32_t kEnvidBoth = 3, kEnvidFrame = 1;
constexpr uint16_t E = CLARIX_TABLE_END;

// The colour modes: register offset = value.
constexpr Clarix_data_type Clarix_UI[] = {{0x84, 0x0000}, {0x90, 0x0000}, {0x94, 0x0FFF}, {0x98, 0x005C},
                                          {0x9C, 0x0012}, {0xAC, 0x0000}, {0xB4, 0x03FF}, {E, 0}};
// clang-format off
constexpr Clarix_data_type Clarix_Video[] = {
    {0x84, 0x0060}, {0x90, 0x0000}, {0x94, 0x0FFF}, {0x98, 0x005C}, {0x9C, 0x0FF0}, {0xAC, 0x0180}, {0xB4, 0x0050},
    {0xC0, 0x0400}, {0xC4, 0x7B00}, {0xC8, 0x0097}, {0xD0, 0x0100}, {0x120, 0x0064}, {0x140, 0x9100},
    {0x148, 0x0071}, {0x134, 0xFFF8}, {E, 0}};
// clang-format on
constexpr Clarix_data_type Clarix_Video_Warm[] = {{0x84, 0x0020},  {0x90, 0x0000},  {0x94, 0x0FFF},  {0x98, 0x005C},
                                                  {0x9C, 0x0FF0},  {0xAC, 0x0160},  {0xB4, 0x0050},  {0x120, 0x0028},
                                                  {0x12C, 0x64F8}, {0x138, 0x8070}, {0x140, 0x9380}, {E, 0}};
constexpr Clarix_data_type Clarix_Video_Cold[] = {{0x84, 0x0020},  {0x90, 0x0000},  {0x94, 0x0FFF},  {0x98, 0x005C},
                                                  {0x9C, 0x0FF0},  {0xAC, 0x0160},  {0xB4, 0x0050},  {0x120, 0x0064},
                                                  {0x140, 0x9898}, {0x148, 0x756A}, {0x134, 0xFFF8}, {E, 0}};
// clang-format off
constexpr Clarix_data_type Clarix_Camera[] = {
    {0x84, 0x0060}, {0x90, 0x0000}, {0x94, 0x0FFF}, {0x98, 0x005C}, {0x9C, 0x0FF0}, {0xAC, 0x0190}, {0xB4, 0x0080},
    {0xC0, 0x0400}, {0xC4, 0x7B00}, {0xC8, 0x0097}, {0xD0, 0x0140}, {0x120, 0x0064}, {0x140, 0x8800},
    {0x148, 0x0078}, {0x134, 0xFFF8}, {E, 0}};
// clang-format on
constexpr Clarix_data_type Clarix_Camera_Outdoor_Mode[] = {
    {0x84, 0x00A0}, {0x90, 0x0000},  {0x94, 0x0FFF},  {0x98, 0x005C},  {0x9C, 0x0FF0},  {0xAC, 0x0190},
    {0xB4, 0x0080}, {0x100, 0x6050}, {0x120, 0x0064}, {0x140, 0x8800}, {0x148, 0x0078}, {E, 0}};
// clang-format off
constexpr Clarix_data_type Clarix_Outdoor_Mode[] = {
    {0x84, 0x0090}, {0x90, 0x0000}, {0x94, 0x0FFF}, {0x98, 0x005C}, {0x9C, 0x0FF0}, {0xAC, 0x0000}, {0xB4, 0x0001},
    {0xC0, 0x0710}, {0xC4, 0x6A00}, {0xC8, 0x009D}, {0xD0, 0x00C0}, {0xD4, 0x5A00}, {0xD8, 0x009F},
    {0xE0, 0x0100}, {0x100, 0x6050}, {0x198, 0x0001}, {0x194, 0x0011}, {E, 0}};
// clang-format on
// clang-format off
constexpr Clarix_data_type Clarix_Video_WO_Mode[] = {
    {0x84, 0x00B0}, {0x90, 0x0000}, {0x94, 0x0FFF}, {0x98, 0x005C}, {0x9C, 0x0F10}, {0xAC, 0x0000}, {0xB4, 0x0001},
    {0x120, 0x0028}, {0x138, 0x7670}, {0x140, 0x9390}, {0x12C, 0x64FE}, {0x100, 0x6050}, {0x198, 0x0001},
    {0x194, 0x0011}, {E, 0}};
// clang-format on
constexpr Clarix_data_type Clarix_Video_CO_Mode[] = {{0x84, 0x00B0},  {0x90, 0x0000},  {0x94, 0x0FFF},  {0x98, 0x005C},
                                                     {0x9C, 0x0FF0},  {0xAC, 0x0000},  {0xB4, 0x0001},  {0x120, 0x0064},
                                                     {0x140, 0x9698}, {0x148, 0x756B}, {0x100, 0x6050}, {0x198, 0x0001},
                                                     {0x194, 0x0011}, {E, 0}};
constexpr Clarix_data_type Clarix_SelectMode_Fixed[] = {{0x84, 0x0000}, {0x90, 0x0000}, {0x94, 0x0FFF}, {0x98, 0x005C},
                                                        {0x9C, 0x0FF0}, {0xAC, 0x0064}, {0xB4, 0x0364}, {E, 0}};

// Panels 1 and 3 take the video, warm, cold and camera tables with these values instead.
constexpr Clarix_data_type kPanelVideo[] = {{0xAC, 0x016F}, {0x140, 0x8700}, {0x148, 0x007D}, {E, 0}};
constexpr Clarix_data_type kPanelWarm[] = {{0xAC, 0x0163}, {0x138, 0x7970}, {0x140, 0x938B}, {E, 0}};
constexpr Clarix_data_type kPanelCold[] = {{0xAC, 0x0163}, {0x140, 0x9C98}, {0x148, 0x756B}, {E, 0}};
constexpr Clarix_data_type kPanelCamera[] = {{0xAC, 0x018E}, {0x140, 0x8400}, {0x148, 0x007E}, {E, 0}};

struct ModeTables {
    const Clarix_data_type* indoor;
    const Clarix_data_type* indoor_panel_values;  // for panels 1 and 3, or none
    const Clarix_data_type* outdoor;
    const Clarix_data_type* outdoor_panel_values;
};
// clang-format off
constexpr ModeTables kModes[] = {
    {Clarix_UI, nullptr, Clarix_UI, nullptr},                                  // UI
    {Clarix_Video, kPanelVideo, Clarix_Outdoor_Mode, nullptr},                 // video
    {Clarix_Video_Warm, kPanelWarm, Clarix_Video_WO_Mode, nullptr},            // video warm
    {Clarix_Video_Cold, kPanelCold, Clarix_Video_CO_Mode, nullptr},            // video cold
    {Clarix_Camera, kPanelCamera, Clarix_Camera_Outdoor_Mode, kPanelCamera},   // camera
    {Clarix_UI, nullptr, Clarix_Outdoor_Mode, nullptr},                        // navigation
};
// clang-format on

void engine_write(uint32_t offset, uint32_t value) { reg_write32(CLARIX_BASE + offset, value); }
uint32_t engine_read(uint32_t offset) { return reg_read32(CLARIX_BASE + offset); }
void ielcdc_write(uint32_t offset, uint32_t value) { reg_write32(IELCDC_BASE + offset, value); }
uint32_t ielcdc_read(uint32_t offset) { return reg_read32(IELCDC_BASE + offset); }

uint16_t value_for(uint16_t cmd, uint16_t data, const Clarix_data_type* instead)
{
    for (const Clarix_data_type* e = instead; e && e->cmd != CLARIX_TABLE_END; ++e)
        if (e->cmd == cmd)
            return e->data;
    return data;
}

void write_entries(const Clarix_data_type* table, const Clarix_data_type* instead)
{
    for (const Clarix_data_type* e = table; e->cmd != CLARIX_TABLE_END; ++e)
        engine_write(e->cmd, value_for(e->cmd, e->data, instead));
}

// Writes a table while the engine holds its register updates, so no frame sees half of it.
void change_mode(const Clarix_data_type* table, const Clarix_data_type* instead)
{
    if (Clarix_Tuning_Mode == 1) {
        EdbgOutputDebugString("D9R41K8 : Clarix_Mode_Change [Clarix_Tuning_Mode = TRUE, API is Return] \n");
        return;
    }
    CLARIX_Mask();
    write_entries(table, instead);
    CLARIX_Unmask();
}

bool panel_has_own_values()
{
    const uint32_t type = *phys_ptr<const uint32_t>(LCD_TYPE_ADDR);
    return type == 1 || type == 3;
}

void set_field(uint32_t offset, uint32_t value)
{
    engine_write(offset, (engine_read(offset) & ~kSizeMask) | (value & kSizeMask));
}

}  // namespace

void IELCDC_InitIp(const LCDC* pLcdc)
{
    ielcdc_write(rVIDCON1, pLcdc->m_uPolarity);
    ielcdc_write(rVIDTCON0, DQMX_Drv_TimingWord0(*pLcdc));
    ielcdc_write(rVIDTCON1, DQMX_Drv_TimingWord1(*pLcdc));
    ielcdc_write(rVIDTCON2, 0x18F9DF);
    ielcdc_write(rDITHMODE, 0);
    ielcdc_write(rVIDCON0, reg_read32(DQMX_BASE + rVIDCON0) & 0xE3FFFFDE);
    ielcdc_write(rVIDINTCON0, 0x20);
    ielcdc_write(rVIDOSD0A, 0);
    ielcdc_write(rVIDOSD0B, 0xEFB1F);
    ielcdc_write(rVIDOSD0C, 0x5DC00);
    ielcdc_write(rWINCON0, 0x40002D);
}

void IELCDC_LogicStart() { ielcdc_write(IELCDC_LOGIC, kLogicStart); }
void IELCDC_LogicStop() { ielcdc_write(IELCDC_LOGIC, 0); }
void IELCDC_Start() { ielcdc_write(rVIDCON0, ielcdc_read(rVIDCON0) | kEnvidBoth); }
void IELCDC_Stop() { ielcdc_write(rVIDCON0, ielcdc_read(rVIDCON0) & ~kEnvidFrame); }

void CLARIX_SetSize(uint32_t uHSize, uint32_t uVSize)
{
    set_field(CLARIX_WIDTH, uHSize);
    set_field(CLARIX_HEIGHT, uVSize);
}

void CLARIX_Mask() { engine_write(CLARIX_MASK, engine_read(CLARIX_MASK) | 1); }
void CLARIX_Unmask() { engine_write(CLARIX_MASK, engine_read(CLARIX_MASK) & ~1u); }

void CLARIX_SelectMode(uint32_t, uint32_t, uint32_t) { write_entries(Clarix_SelectMode_Fixed, nullptr); }

void Clarix_Mode_Change(const Clarix_data_type* table) { change_mode(table, nullptr); }

void Clarix_Set_Mode(uint8_t mode, uint32_t outdoor)
{
    if (mode < sizeof kModes / sizeof kModes[0]) {
        const ModeTables& m = kModes[mode];
        const Clarix_data_type* table = outdoor ? m.outdoor : m.indoor;
        const Clarix_data_type* panel_values = outdoor ? m.outdoor_panel_values : m.indoor_panel_values;
        change_mode(table, panel_has_own_values() ? panel_values : nullptr);
    }
    current_Clarix_UI = mode;
    // The UI mode looks the same outdoors; a mode with no table has no outdoor look.
    const bool has_outdoor_look = mode >= Clarix_VIDEO_MODE && mode <= Clarix_NAVI;
    current_Clarix_OutDoor_OnOff = outdoor && has_outdoor_look ? 1 : 0;
}

void Clarix_Set_Register() { Clarix_Set_Mode(current_Clarix_UI, current_Clarix_OutDoor_OnOff); }
void Clarix_Set_UI(uint8_t mode) { Clarix_Set_Mode(mode, current_Clarix_OutDoor_OnOff); }
void Clarix_Set_OutDoor_OnOff(uint32_t onoff) { Clarix_Set_Mode(current_Clarix_UI, onoff); }
uint8_t Clarix_Get_UI_Mode() { return current_Clarix_UI; }
uint32_t Clarix_Get_OutDoor_Onoff() { return current_Clarix_OutDoor_OnOff; }
