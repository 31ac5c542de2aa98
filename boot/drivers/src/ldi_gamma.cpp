// The D9R41K8's gamma tables and the calls that send them. Each table is command 0xFA
// with the gamma set, five points of the curve for red, green and blue, and the full-scale
// value of each colour as a 16-bit word; the levels differ only in the full scale, which
// follows the brightness to the power 1/2.2 (330 cd/m2 is the panel's own table).
#include "drivers/ldi_d9r41k8.h"

#include "base/debug.h"

#include <array>
#include <cstddef>

namespace {

constexpr uint8_t kGammaCommand = 0xFA;
constexpr uint32_t kCurveBytes = 16;

constexpr uint8_t kNormalCurve[kCurveBytes] = {0x02, 0x17, 0x13, 0x15, 0x80, 0x61, 0x6B, 0xBE,
                                               0xBD, 0xB7, 0xB8, 0xB8, 0xB0, 0xC4, 0xC5, 0xBE};
// Video lifts the darkest point of each colour, for detail in dark scenes.
constexpr uint8_t kVideoCurve[kCurveBytes] = {0x02, 0x1F, 0x1B, 0x1D, 0x80, 0x61, 0x6B, 0xBE,
                                              0xBD, 0xB7, 0xB8, 0xB8, 0xB0, 0xC4, 0xC5, 0xBE};

struct FullScale {
    uint8_t red, green, blue;
};
// 40, 70, 100 ... 310, 330 cd/m2.
// clang-format off
constexpr FullScale kFullScale[GAMMA_NORMAL_LEVELS] = {
    {0x4B, 0x49, 0x60}, {0x60, 0x5E, 0x7C}, {0x71, 0x6F, 0x91}, {0x80, 0x7D, 0xA4}, {0x8C, 0x89, 0xB4},
    {0x98, 0x95, 0xC3}, {0xA2, 0x9F, 0xD0}, {0xAC, 0xA8, 0xDC}, {0xB5, 0xB1, 0xE8}, {0xBE, 0xBA, 0xF3},
    {0xC3, 0xBF, 0xFA},
};
// clang-format on

struct Table {
    Gamma_D9R41K8_data_type entries[GAMMA_D9R41K8_ENTRIES];
};

constexpr Table make_table(const uint8_t (&curve)[kCurveBytes], FullScale full)
{
    Table t{};
    t.entries[0] = {kGammaCommand, 0};
    uint32_t n = 1;
    for (uint8_t b : curve)
        t.entries[n++] = {0, b};
    for (uint8_t b : {full.red, full.green, full.blue}) {
        t.entries[n++] = {0, 0x00};
        t.entries[n++] = {0, b};
    }
    return t;
}

template <size_t N>
constexpr std::array<Table, N> make_set(const uint8_t (&curve)[kCurveBytes], size_t first_level)
{
    std::array<Table, N> set{};
    for (size_t i = 0; i < N; ++i)
        set[i] = make_table(curve, kFullScale[first_level + i]);
    return set;
}

constexpr auto kNormal = make_set<GAMMA_NORMAL_LEVELS>(kNormalCurve, 0);
constexpr auto kVideo = make_set<GAMMA_VIDEO_LEVELS>(kVideoCurve, 1);

// The table of a brightness level: 11-20 are 70 ... 330 cd/m2, dimming is 40; else none.
const Gamma_D9R41K8_data_type* table_of(uint32_t level, bool video)
{
    if (level == Brightness_dimming)
        return kNormal[0].entries;
    if (level < Brightness_Level1 || level > Brightness_Level10)
        return nullptr;
    const uint32_t i = level - Brightness_Level1;
    return video ? kVideo[i].entries : kNormal[i + 1].entries;
}

}  // namespace

// The 330 cd/m2 table is the panel's own: FA 02 17 13 15 80 61 6B BE BD B7 B8 B8 B0 C4 C5 BE 00 C3 00 BF 00 FA.
static_assert(kNormal[GAMMA_NORMAL_LEVELS - 1].entries[17].param == 0x00 &&
              kNormal[GAMMA_NORMAL_LEVELS - 1].entries[22].param == 0xFA);

void LDI_D9R41K8_Set_Gamma(const Gamma_D9R41K8_data_type* ptr, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        LDI_D9R41K8_RGB_Index(ptr[i].cmd);
        if (ptr[i].cmd == 0)
            LDI_D9R41K8_RGB_Data(ptr[i].param);
    }
}

void LDI_D9R41K8_Set_Gamma_Level(uint32_t level, uint32_t count)
{
    const Gamma_D9R41K8_data_type* table = table_of(level, current_UI_status == VIDEO_UI);
    if (table)
        LDI_D9R41K8_Set_Gamma(table, count < GAMMA_D9R41K8_ENTRIES ? count : GAMMA_D9R41K8_ENTRIES);
}

void LDI_D9R41K8_Test_Gamma(uint32_t level, Gamma_Test_Status mode)
{
    const Gamma_D9R41K8_data_type* table = table_of(level, mode == Mode_1_9);
    if (!table)
        return;
    if (level == Brightness_dimming)
        EdbgOutputDebugString("LDI_D9R41K8 : LDI_D9R41K8_Test_Gamma  [Dimming] Level =[%d] \n", int(level));
    else
        EdbgOutputDebugString("LDI_D9R41K8 : LDI_D9R41K8_Test_Gamma  [Mode_1_7] Level =[%d] \n", int(level));
    LDI_D9R41K8_Set_Gamma(table, GAMMA_D9R41K8_ENTRIES);
}
