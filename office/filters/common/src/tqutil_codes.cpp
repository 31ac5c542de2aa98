// The engine's colours, fill patterns, dash styles and metafile headers as the Office
// formats code them.
#include <iterator>

#include "fcommon/tqutil.h"

namespace TqUtil {

namespace {

// The Office colour table, by index; 0 and 1 are both black.
constexpr uint32_t kOfficeColours[] = {0x000000, 0x000000, 0xFF0000, 0xFFFF00, 0x00FF00, 0xFF00FF,
                                       0x0000FF, 0x00FFFF, 0xFFFFFF, 0x800000, 0x808000, 0x008000,
                                       0x800080, 0x000080, 0x008080, 0x808080, 0xC0C0C0};

// The colours an engine colour maps from, with their index. 0xC0C000 is the writers' own
// value for index 3, not the table's.
struct ColourIndex {
    uint32_t colour;
    int index;
};
constexpr ColourIndex kColourIndices[] = {
    {0x000080, 13}, {0x0000FF, 6},  {0x008000, 11}, {0x008080, 14}, {0x00FF00, 4},
    {0x00FFFF, 7},  {0x800000, 9},  {0x800080, 12}, {0x808000, 10}, {0x808080, 15},
    {0xC0C000, 3},  {0xC0C0C0, 16}, {0xFF0000, 2},  {0xFF00FF, 5},  {0xFFFFFF, 8},
};

// By engine pattern + 1.
constexpr int kDocPatterns[] = {0,  1,  2, 3, 4, 5, 6, 7,  8,  10, 3, 14, 15, 3, 3, 18, 19, 20, 21, 22, 23,
                                24, 25, 3, 3, 3, 3, 9, 11, 12, 13, 3, 3,  3,  3, 3, 3,  3,  3,  3,  16, 17};
constexpr int kUnknownPattern = 3;

// By dash style, for the kinds without a dash of their own.
constexpr int kDashStyles[] = {0, 1, 6, 0, 7, 8, 0, 0, 0, 9};

constexpr int kStandardHeaderWords = 9;

}  // namespace

int ConvertColor(unsigned long c)
{
    const auto colour = static_cast<uint32_t>(c & 0xFFFFFF);
    for (const ColourIndex& entry : kColourIndices) {
        if (entry.colour == colour) {
            return entry.index;
        }
    }
    return 0;
}

long getColor(int i)
{
    if (i < 0 || i >= static_cast<int>(std::size(kOfficeColours))) {
        return i;
    }
    return static_cast<long>(kOfficeColours[i]);
}

int getDocPattern(int16_t p)
{
    const int at = p + 1;
    return at >= 0 && at < static_cast<int>(std::size(kDocPatterns)) ? kDocPatterns[at] : kUnknownPattern;
}

int getLineDashType(int kind, int style)
{
    switch (kind) {
        case 2: return 3;
        case 3: return 12;
        case 4: return 11;
        case 5: return 10;
        default: return style >= 0 && style < static_cast<int>(std::size(kDashStyles)) ? kDashStyles[style] : 0;
    }
}

int FindMetaHeader(const uint8_t* data)
{
    if (data == nullptr) {
        return 0;
    }
    if (static_cast<uint32_t>(getInt(data, 0)) == kPlaceableKey) {
        return 1;
    }
    const auto type = static_cast<uint16_t>(getShort(data, 0));
    const auto headerWords = static_cast<uint16_t>(getShort(data, 2));
    return (type == 1 || type == 2) && headerWords == kStandardHeaderWords ? 1 : 0;
}

}  // namespace TqUtil
