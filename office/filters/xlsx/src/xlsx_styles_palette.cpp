#include <cmath>
#include <cstring>

#include "ebase/tq_numtext.h"
#include "opc/xml_glue.h"
#include "xlsx/xlsx_palette.h"
#include "xlsx/xlsx_text.h"

namespace {

int32_t Packed(int red, int green, int blue) { return (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF); }

// A channel tinted by x: darker towards black below 0, lighter towards white above.
int Tinted(int channel, double x)
{
    const double value = x < 0 ? channel * (1 + x) : 255 - (1 - x) * 255 + channel * (1 - x);
    return static_cast<int>(value) & 0xFF;
}

}  // namespace

uint32_t xlsxPalette::TqXtoI(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    uint32_t value = 0;
    for (const char* at = text; *at != 0; ++at) {
        int digit = 0;
        if (*at >= '0' && *at <= '9') {
            digit = *at - '0';
        } else if (*at >= 'A' && *at <= 'F') {
            digit = *at - 'A' + 10;
        } else if (*at >= 'a' && *at <= 'f') {
            digit = *at - 'a' + 10;
        } else {
            return 0;
        }
        value = value << 4 | static_cast<uint32_t>(digit);  // digits past the eighth from the end shift out
    }
    return value;
}

int xlsxPalette::Added(int32_t colour, bool search)
{
    // Borders keep their colours in 16 bits and every search walks the list: past the
    // most a file may add, a colour takes the nearest one the palette holds.
    if (getCount() >= kMostColours) {
        for (int i = getCount() - 1; search && i >= 0; --i) {
            if (getRGB(i) == colour) {
                return i;
            }
        }
        return getNearestPaletteIndex(colour, -1, false);
    }
    return AddRGBColor(colour, search);
}

int xlsxPalette::AddColor(int red, int green, int blue) { return Added(Packed(red, green, blue), false); }

int xlsxPalette::AddColor(int red, int green, int blue, bool search) { return Added(Packed(red, green, blue), search); }

int xlsxPalette::AddColor(const char* hex, bool search)
{
    return Added(static_cast<int32_t>(TqXtoI(hex) & 0xFFFFFF), search);
}

void xlsxPalette::SetColor(int index, const char* hex)
{
    if (index >= 0 && index < getCount()) {
        setRGB(index, static_cast<int32_t>(TqXtoI(hex) & 0xFFFFFF));
    }
}

void xlsxPalette::GrowDefaultSize()
{
    while (getCount() < kDefaultSize) {
        AddRGBColor(0, false);
    }
}

int xlsxPalette::GetColor(const TQ_XML_Parser_Callback_Info* info)
{
    // The first attribute that names a colour chooses it, wherever it stands; a tint may come
    // before or after it.
    const char** attributes = info->element->attributes;
    int index = 0;
    for (int i = 0; attributes != nullptr && attributes[i] != nullptr; i += 2) {
        const char* name = trimNamespace(attributes[i]);
        if (std::strcmp(name, "theme") == 0) {
            // A theme slot outside the twelve would index past them: the first slot stands in.
            const int32_t slot = xlsx::SaturatedInt(attributes[i + 1]);
            index = kFirstThemeColour + (slot >= 0 && slot < kThemeColours ? slot : 0);
        } else if (std::strcmp(name, "rgb") == 0) {
            index = AddColor(attributes[i + 1], true);
        } else if (std::strcmp(name, "indexed") == 0) {
            const int32_t n = xlsx::SaturatedInt(attributes[i + 1]);
            index = n >= 0 ? n : 0;
        } else if (std::strcmp(name, "auto") != 0) {
            continue;
        }
        break;
    }
    const char* tint = xlsx::Attribute(info, "tint");
    if (tint == nullptr) {
        return index;
    }
    double x = xlsx::ParseDouble(tint);
    x = std::fmax(-1.0, std::fmin(1.0, x));
    const int32_t colour = getRGB(index);
    return AddColor(Tinted(getRValue(colour), x), Tinted(getGValue(colour), x), Tinted(getBValue(colour), x), true);
}
