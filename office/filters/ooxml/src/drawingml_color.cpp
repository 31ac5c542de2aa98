#include "ooxml/drawingml_color.h"

#include <cmath>
#include <cstring>

#include "ebase/tq_numtext.h"
#include "ooxml/color_space.h"
#include "ooxml/drawingml_color_scheme.h"

namespace {

// The transform elements, by kind.
constexpr const char* kTransformNames[] = {
    "alpha",    "alphaMod", "alphaOff", "blue",   "blueMod", "blueOff", "comp",     "gamma", "gray",   "green",
    "greenMod", "greenOff", "hue",      "hueMod", "hueOff",  "inv",     "invGamma", "lum",   "lumMod", "lumOff",
    "red",      "redMod",   "redOff",   "sat",    "satMod",  "satOff",  "shade",    "tint",
};

uint8_t Clamped(int64_t value) { return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value); }

uint8_t ClampedReal(double value) { return Clamped(static_cast<int64_t>(value < 0 ? 0 : value > 255 ? 255 : value)); }

// `red` and `redOff` set the channel to the value; `redMod` scales it.
uint8_t ChannelSet(int32_t val) { return Clamped(static_cast<int64_t>(val / 1000) * 255 / 100); }
uint8_t ChannelMod(int32_t val, uint8_t c) { return Clamped(static_cast<int64_t>(val / 1000) * c / 100); }

uint8_t Shaded(uint8_t c, int32_t val) { return Clamped(static_cast<int64_t>(c) * val / 100000); }
uint8_t Tinted(uint8_t c, int32_t val)
{
    const int64_t v = val;
    return Clamped((c * v + (25500000 - 255 * v)) / 100000);
}

// One HSV component moved by val / 100000 of 255 and held inside the component's own
// range: hue runs to 359 degrees, so a stop at 255 would turn every colour past blue
// violet even for a move of nothing.
int MovedHsv(int component, int32_t val, int top)
{
    const int64_t moved = component + static_cast<int64_t>(val) * 255 / 100000;
    return static_cast<int>(moved < 0 ? 0 : moved > top ? top : moved);
}

// HSL luminance through `change`, back to bytes rounded as the transforms round.
template <class Change>
void WithLuminance(uint8_t& r, uint8_t& g, uint8_t& b, Change change)
{
    double h = 0;
    double s = 0;
    double l = 0;
    RGBtoHSL(r, g, b, h, s, l);
    l = change(l);
    double red = 0;
    double green = 0;
    double blue = 0;
    HSLtoRGB(h, s, l, red, green, blue);
    r = ClampedReal(std::trunc(red * 255 + 0.5));
    g = ClampedReal(std::trunc(green * 255 + 0.5));
    b = ClampedReal(std::trunc(blue * 255 + 0.5));
}

void ReadHexColour(const char* text, uint8_t& r, uint8_t& g, uint8_t& b)
{
    const auto value = static_cast<uint32_t>(TqAtoX(text));
    r = static_cast<uint8_t>(value >> 16);
    g = static_cast<uint8_t>(value >> 8);
    b = static_cast<uint8_t>(value);
}

// What a colour element's attribute holds: an integer read as written, 0 when absent.
int32_t IntAttribute(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    return TqAtoi(TqXmlAttribute(info, name));
}

std::string TextAttribute(const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    const char* text = TqXmlAttribute(info, name);
    return text != nullptr ? text : "";
}

BCOfficeXColor* MakeColour(const char* name, const TQ_XML_Parser_Callback_Info* info)
{
    if (std::strcmp(name, "srgbClr") == 0) {
        auto* c = new BCOfficeXColorType_srgbClr();
        ReadHexColour(TqXmlAttribute(info, "val"), c->red, c->green, c->blue);
        return c;
    }
    if (std::strcmp(name, "schemeClr") == 0) {
        auto* c = new BCOfficeXColorType_schemeClr();
        c->value = TextAttribute(info, "val");
        return c;
    }
    if (std::strcmp(name, "prstClr") == 0) {
        auto* c = new BCOfficeXColorType_prstClr();
        c->value = TextAttribute(info, "val");
        return c;
    }
    if (std::strcmp(name, "sysClr") == 0) {
        auto* c = new BCOfficeXColorType_sysClr();
        c->value = TextAttribute(info, "val");
        ReadHexColour(TqXmlAttribute(info, "lastClr"), c->red, c->green, c->blue);
        return c;
    }
    if (std::strcmp(name, "scrgbClr") == 0) {
        auto* c = new BCOfficeXColorType_scrgbClr();
        const char* names[] = {"r", "g", "b"};
        uint8_t* percents[] = {&c->red, &c->green, &c->blue};
        for (int i = 0; i < 3; ++i) {
            c->linear[i] = IntAttribute(info, names[i]);
            *percents[i] = Clamped(c->linear[i] / 1000);
        }
        return c;
    }
    if (std::strcmp(name, "hslClr") == 0) {
        auto* c = new BCOfficeXColorType_hslClr();
        c->hue = IntAttribute(info, "hue");
        c->saturation = IntAttribute(info, "sat");
        c->luminance = IntAttribute(info, "lum");
        return c;
    }
    return nullptr;
}

// Linear light to the sRGB transfer curve, as a byte.
uint8_t SrgbFromLinear(double linear)
{
    const double x = linear < 0 ? 0 : linear > 1 ? 1 : linear;
    const double encoded = x <= 0.0031308 ? 12.92 * x : 1.055 * std::pow(x, 1 / 2.4) - 0.055;
    return ClampedReal(std::round(encoded * 255));
}

double UnitFraction(int32_t thousandthsOfPercent)
{
    const double x = thousandthsOfPercent / 100000.0;
    return x < 0 ? 0 : x > 1 ? 1 : x;
}

constexpr const char* kSchemeSlotNames[kSchemeSlotCount] = {
    "lt1", "dk1", "lt2", "dk2", "accent1", "accent2", "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink"};

}  // namespace

const char* FennikOfficeXSchemeSlotName(int32_t slot)
{
    return slot >= 0 && slot < kSchemeSlotCount ? kSchemeSlotNames[slot] : nullptr;
}

int FennikOfficeXSchemeSlotOf(const char* name, bool aliases)
{
    static constexpr const char* kAliases[4] = {"bg1", "tx1", "bg2", "tx2"};
    if (name == nullptr) {
        return -1;
    }
    for (int i = 0; i < kSchemeSlotCount; ++i) {
        if (std::strcmp(name, kSchemeSlotNames[i]) == 0) {
            return i;
        }
    }
    for (int i = 0; aliases && i < 4; ++i) {
        if (std::strcmp(name, kAliases[i]) == 0) {
            return i;
        }
    }
    return -1;
}

void FennikOfficeXSetColorMap(FennikOfficexColorMap* map, const char** attributes)
{
    for (int i = 0; attributes != nullptr && attributes[2 * i] != nullptr && i < kSchemeSlotCount; ++i) {
        FennikOfficexColorMapEntry& entry = map->entries[i];
        std::memset(entry.name, 0, sizeof(entry.name));
        std::strncpy(entry.name, attributes[2 * i], sizeof(entry.name) - 1);
        const int slot = FennikOfficeXSchemeSlotOf(attributes[2 * i + 1], false);
        entry.slot = slot < 0 ? 0 : slot;
    }
}

void FennikOfficeXCopyColorMap(FennikOfficexColorMap* destination, const FennikOfficexColorMap* source)
{
    std::memcpy(destination->entries, source->entries, sizeof(destination->entries));
}

BCOfficeXColor* FennikOfficeXMakeSolidColorType(TQ_XML_Parser_Callback_Info* info)
{
    BCOfficeXColor* colour = MakeColour(trimNamespace(info->element->name), info);
    if (colour == nullptr) {
        info->flags |= kTqXmlSkip;
        return nullptr;
    }
    info->handler = colour;
    info->word2 = 0;
    return colour;
}

int BCOfficeXColor::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* name = trimNamespace(info->element->name);
    if (transforms.size() >= kMaxTransforms) {
        return 0;
    }
    for (uint8_t k = 0; k < sizeof(kTransformNames) / sizeof(kTransformNames[0]); ++k) {
        if (std::strcmp(name, kTransformNames[k]) == 0) {
            transforms.push_back({k, IntAttribute(info, "val")});
            return 1;
        }
    }
    return 0;
}

int BCOfficeXColor::GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom*,
                             const FennikOfficexColorMap*)
{
    ApplyTransforms(r, g, b);
    return 1;
}

void BCOfficeXColor::ApplyTransforms(uint8_t& r, uint8_t& g, uint8_t& b)
{
    for (size_t i = 0; i < transforms.size(); ++i) {
        const int32_t val = transforms[i].value;
        switch (transforms[i].kind) {
            case kColorEffect_alpha: alpha = ClampedReal(std::trunc(val * 255.0 / 100000.0)); break;
            case kColorEffect_red:
            case kColorEffect_redOff: r = ChannelSet(val); break;
            case kColorEffect_redMod: r = ChannelMod(val, r); break;
            case kColorEffect_green:
            case kColorEffect_greenOff: g = ChannelSet(val); break;
            case kColorEffect_greenMod: g = ChannelMod(val, g); break;
            case kColorEffect_blue:
            case kColorEffect_blueOff: b = ChannelSet(val); break;
            case kColorEffect_blueMod: b = ChannelMod(val, b); break;
            case kColorEffect_hue:
            case kColorEffect_sat: {
                int h = 0;
                int s = 0;
                int v = 0;
                RGBToHSV(r, g, b, h, s, v);
                if (transforms[i].kind == kColorEffect_hue) {
                    h = MovedHsv(h, val, 359);
                } else {
                    s = MovedHsv(s, val, 255);
                }
                HSVToRGB(h, s, v, r, g, b);
                break;
            }
            case kColorEffect_inv:
                r = static_cast<uint8_t>(255 - r);
                g = static_cast<uint8_t>(255 - g);
                b = static_cast<uint8_t>(255 - b);
                break;
            case kColorEffect_lumMod:
                // Written before a `lumOff`, the pair is the offset's alone.
                if (i + 1 < transforms.size() && transforms[i + 1].kind == kColorEffect_lumOff) {
                    break;
                }
                WithLuminance(r, g, b, [val](double l) { return l * (val / 100000.0); });
                break;
            case kColorEffect_lumOff:
                WithLuminance(r, g, b, [val](double l) {
                    const double d = (100000 - static_cast<int64_t>(val)) / 100000.0;
                    return 1 - d + d * l;
                });
                break;
            case kColorEffect_shade: r = Shaded(r, val), g = Shaded(g, val), b = Shaded(b, val); break;
            case kColorEffect_tint: r = Tinted(r, val), g = Tinted(g, val), b = Tinted(b, val); break;
            default: break;
        }
    }
}

int BCOfficeXColorType_srgbClr::GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom*,
                                         const FennikOfficexColorMap*)
{
    r = red, g = green, b = blue;
    ApplyTransforms(r, g, b);
    return 1;
}

int BCOfficeXColorType_sysClr::GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom*,
                                        const FennikOfficexColorMap*)
{
    r = red, g = green, b = blue;
    ApplyTransforms(r, g, b);
    return 1;
}

int BCOfficeXColorType_prstClr::GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom*,
                                         const FennikOfficexColorMap*)
{
    GetPresetColor(value.c_str(), r, g, b);
    ApplyTransforms(r, g, b);
    return 1;
}

int BCOfficeXColorType_schemeClr::GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                                           const FennikOfficexColorMap* map)
{
    if (scheme == nullptr) {
        return 1;
    }
    scheme->GetColor(value.c_str(), r, g, b, map);
    ApplyTransforms(r, g, b);
    return 1;
}

int BCOfficeXColorType_scrgbClr::GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom*,
                                          const FennikOfficexColorMap*)
{
    r = SrgbFromLinear(UnitFraction(linear[0]));
    g = SrgbFromLinear(UnitFraction(linear[1]));
    b = SrgbFromLinear(UnitFraction(linear[2]));
    ApplyTransforms(r, g, b);
    return 1;
}

int BCOfficeXColorType_hslClr::GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom*,
                                        const FennikOfficexColorMap*)
{
    // A hue of any number of turns, either way round, is its place on one turn.
    constexpr int64_t kTurn = 21600000;
    const double h = static_cast<double>(((static_cast<int64_t>(hue) % kTurn) + kTurn) % kTurn) / kTurn;
    double red = 0;
    double green = 0;
    double blue = 0;
    HSLtoRGB(h, UnitFraction(saturation), UnitFraction(luminance), red, green, blue);
    r = ClampedReal(std::round(red * 255));
    g = ClampedReal(std::round(green * 255));
    b = ClampedReal(std::round(blue * 255));
    ApplyTransforms(r, g, b);
    return 1;
}
