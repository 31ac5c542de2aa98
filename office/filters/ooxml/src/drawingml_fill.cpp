#include "ooxml/drawingml_fill.h"

#include <cstring>

#include "ebase/tq_numtext.h"
#include "ooxml/drawingml_effect.h"
#include "ooxml_reading.h"

namespace {

using ooxml_read::HandChildrenTo;

struct PatternName {
    const char* name;
    int32_t index;
};

// Names sharing an index are the short standard names of the light patterns.
constexpr PatternName Pattern_Map[] = {
    {"pct5", 1},       {"pct10", 2},     {"pct20", 3},      {"pct25", 4},       {"pct30", 5},       {"pct40", 6},
    {"pct50", 7},      {"pct70", 8},     {"dkHorz", 10},    {"dkVert", 11},     {"wdDnDiag", 12},   {"wdUpDiag", 13},
    {"smCheck", 14},   {"trellis", 15},  {"ltHorz", 16},    {"ltVert", 17},     {"ltDnDiag", 18},   {"ltUpDiag", 19},
    {"smGrid", 20},    {"pct60", 26},    {"pct75", 27},     {"pct80", 28},      {"pct90", 29},      {"lgCheck", 30},
    {"lgGrid", 31},    {"dotGrid", 32},  {"horzBrick", 33}, {"diagBrick", 34},  {"narVert", 35},    {"narHorz", 36},
    {"dashVert", 37},  {"dashHorz", 38}, {"dkDnDiag", 39},  {"dkUpDiag", 40},   {"dashDnDiag", 41}, {"dashUpDiag", 42},
    {"solidDmnd", 43}, {"openDmnd", 44}, {"dotDmnd", 45},   {"lgConfetti", 46}, {"smConfetti", 47}, {"zigZag", 48},
    {"divot", 49},     {"wave", 50},     {"shingle", 51},   {"weave", 52},      {"plaid", 53},      {"sphere", 54},
    {"horz", 16},      {"vert", 17},     {"dnDiag", 18},    {"upDiag", 19},     {"cross", 20},      {"diagCross", 20},
};

void ReadQuarterRect(const TQ_XML_Parser_Callback_Info* info, FennikOfficeXRect& rect, int32_t divisor)
{
    rect.left = ooxml_read::Int(info, "l") / divisor;
    rect.top = ooxml_read::Int(info, "t") / divisor;
    rect.right = ooxml_read::Int(info, "r") / divisor;
    rect.bottom = ooxml_read::Int(info, "b") / divisor;
}

uint8_t GradientFlip(const char* text)
{
    if (text == nullptr) {
        return 0;
    }
    static constexpr const char* kFlips[] = {"none", "x", "xy", "y"};
    for (uint8_t i = 0; i < 4; ++i) {
        if (std::strcmp(text, kFlips[i]) == 0) {
            return i;
        }
    }
    return 0;
}

}  // namespace

int32_t FennikGetPatternIndex(const char* name)
{
    for (const PatternName& entry : Pattern_Map) {
        if (name != nullptr && std::strcmp(name, entry.name) == 0) {
            return entry.index;
        }
    }
    return -1;
}

const char* FennikGetPatternName(int32_t index)
{
    for (const PatternName& entry : Pattern_Map) {
        if (entry.index == index) {
            return entry.name;
        }
    }
    return nullptr;
}

BCOfficeXFillStyle* FennikOfficeXMakeFillStyle(FennikPackage* package, TQ_XML_Parser_Callback_Info* info)
{
    const char* name = trimNamespace(info->element->name);
    BCOfficeXFillStyle* fill = nullptr;
    if (std::strcmp(name, "solidFill") == 0) {
        fill = new BCOfficeXSolidFillStyle(package);
    } else if (std::strcmp(name, "gradFill") == 0) {
        auto* gradient = new BCOfficeXGradientFillStyle(package);
        gradient->rotWithShape = ooxml_read::Flag(info, "rotWithShape", 0);
        gradient->flip = GradientFlip(TqXmlAttribute(info, "flip"));
        fill = gradient;
    } else if (std::strcmp(name, "blipFill") == 0) {
        auto* picture = new BCOfficeXBlipFillStyle(package);
        picture->rotWithShape = ooxml_read::Flag(info, "rotWithShape", 0);
        fill = picture;
    } else if (std::strcmp(name, "pattFill") == 0) {
        auto* pattern = new BCOfficeXPattFillStyle(package);
        pattern->pattern = FennikGetPatternIndex(TqXmlAttribute(info, "prst"));
        fill = pattern;
    } else if (std::strcmp(name, "grpFill") == 0) {
        fill = new BCOfficeXFillStyle(package, BCOfficeXFillStyle::kGroup);
    } else {
        return nullptr;
    }
    HandChildrenTo(info, fill);
    return fill;
}

int BCOfficeXFillStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info*) { return 0; }

int BCOfficeXFillStyle::GetColor(uint8_t&, uint8_t&, uint8_t&, BCOfficeXColorSchemeAtom*, const FennikOfficexColorMap*)
{
    return 0;
}

int BCOfficeXFillStyle::GetBgColor(uint8_t&, uint8_t&, uint8_t&, BCOfficeXColorSchemeAtom*,
                                   const FennikOfficexColorMap*)
{
    return 0;
}

BCOfficeXSolidFillStyle::~BCOfficeXSolidFillStyle()
{
    if (sharedColor == 0) {
        delete color;
    }
}

int BCOfficeXSolidFillStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    BCOfficeXColor* made = FennikOfficeXMakeSolidColorType(info);
    if (sharedColor == 0) {
        delete color;
    }
    color = made;
    sharedColor = 0;
    return 1;
}

int BCOfficeXSolidFillStyle::GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                                      const FennikOfficexColorMap* map)
{
    return color != nullptr ? color->GetColor(r, g, b, scheme, map) : 0;
}

int BCOfficeXGradientFillStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* name = trimNamespace(info->element->name);
    if (std::strcmp(name, "gsLst") == 0) {
        return 1;
    }
    if (std::strcmp(name, "gs") == 0) {
        stops.push_back(std::make_unique<BCOfficeXGradientStop>(package));
        stops.back()->position = ooxml_read::Int(info, "pos") / 1000;
        HandChildrenTo(info, &stops.back()->holder);
    } else if (std::strcmp(name, "lin") == 0) {
        angle = ooxml_read::Int(info, "ang") / 60000;
        scaled = ooxml_read::Flag(info, "scaled", 0);
    } else if (std::strcmp(name, "path") == 0) {
        const char* kind = TqXmlAttribute(info, "path");
        static constexpr const char* kPaths[] = {"circle", "rect", "shape"};
        for (uint8_t i = 0; kind != nullptr && i < 3; ++i) {
            if (std::strcmp(kind, kPaths[i]) == 0) {
                path = static_cast<uint8_t>(i + 1);
            }
        }
    } else if (std::strcmp(name, "fillToRect") == 0) {
        ReadQuarterRect(info, fillToRect, 1000);
    } else if (std::strcmp(name, "tileRect") == 0) {
        ReadQuarterRect(info, tileRect, 1000);
        tiled = 1;
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

bool BCOfficeXGradientFillStyle::UseStyleColor() const
{
    for (const auto& stop : stops) {
        if (stop->holder.UseStyleColor()) {
            return true;
        }
    }
    return false;
}

uint8_t BCOfficeXGradientFillStyle::GetSemiTransparent() const
{
    return stops.empty() ? 255 : stops.front()->holder.GetSemiTransparent();
}

void BCOfficeXGradientFillStyle::GetShadingStyleAndVariantType(int& style, int& variant) const
{
    if (path == 0) {
        GetStyleByAngle(style, variant);
    } else if (path == 1 || path == 2) {
        GetStyleByFocus(style, variant);
    } else if (path == 3) {
        style = 6, variant = 1;
    } else {
        style = 1, variant = 1;
    }
}

void BCOfficeXGradientFillStyle::GetStyleByAngle(int& style, int& variant) const
{
    const int a = angle;
    if (a <= 24 || (a >= 160 && a <= 204) || a >= 340) {
        style = 2, variant = 3;
    } else if ((a >= 25 && a <= 69) || (a >= 205 && a <= 249)) {
        style = 3, variant = 3;
    } else if ((a >= 70 && a <= 114) || (a >= 250 && a <= 294)) {
        style = 1, variant = 4;
    } else {
        style = 4, variant = 3;
    }
}

void BCOfficeXGradientFillStyle::GetStyleByFocus(int& style, int& variant) const
{
    struct Focus {
        int32_t l, t, r, b;
        int style, variant;
    };
    static constexpr Focus kFoci[] = {{50, 50, 50, 50, 6, 1},
                                      {0, 0, 100, 100, 3, 1},
                                      {0, 100, 100, 0, 4, 1},
                                      {100, 0, 0, 100, 4, 2},
                                      {100, 100, 0, 0, 3, 2}};
    // A shade out from a corner over a tile of its own is the slide model's corner style;
    // without a tile the same corner stands for the diagonal shade.
    static constexpr Focus kCorners[] = {
        {0, 0, 100, 100, 5, 1}, {100, 0, 0, 100, 5, 2}, {0, 100, 100, 0, 5, 3}, {100, 100, 0, 0, 5, 4}};
    const FennikOfficeXRect& f = fillToRect;
    const auto found = [&](const auto& rows) {
        for (const Focus& focus : rows) {
            if (f.left == focus.l && f.top == focus.t && f.right == focus.r && f.bottom == focus.b) {
                style = focus.style, variant = focus.variant;
                return true;
            }
        }
        return false;
    };
    if ((tiled != 0 && path == 2 && found(kCorners)) || found(kFoci)) {
        return;
    }
    style = 1, variant = 1;
}

int BCOfficeXPattFillStyle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* name = trimNamespace(info->element->name);
    std::unique_ptr<BCOfficeXSolidFillStyle>* holder = std::strcmp(name, "bgClr") == 0   ? &background
                                                       : std::strcmp(name, "fgClr") == 0 ? &foreground
                                                                                         : nullptr;
    if (holder == nullptr) {
        info->flags |= kTqXmlSkip;
        return 1;
    }
    *holder = std::make_unique<BCOfficeXSolidFillStyle>(package);
    HandChildrenTo(info, holder->get());
    return 1;
}

int BCOfficeXPattFillStyle::GetColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                                     const FennikOfficexColorMap* map)
{
    return foreground != nullptr ? foreground->GetColor(r, g, b, scheme, map) : 0;
}

int BCOfficeXPattFillStyle::GetBgColor(uint8_t& r, uint8_t& g, uint8_t& b, BCOfficeXColorSchemeAtom* scheme,
                                       const FennikOfficexColorMap* map)
{
    return background != nullptr ? background->GetColor(r, g, b, scheme, map) : 0;
}

bool BCOfficeXPattFillStyle::UseStyleColor() const
{
    return (foreground != nullptr && foreground->UseStyleColor()) ||
           (background != nullptr && background->UseStyleColor());
}

uint8_t BCOfficeXPattFillStyle::GetSemiTransparent() const
{
    return foreground != nullptr ? foreground->GetSemiTransparent() : 255;
}

int BCOfficeXFillStyleList::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    BCOfficeXFillStyle* fill = FennikOfficeXMakeFillStyle(package, info);
    if (fill == nullptr) {
        if (ooxml_read::Named(info, "noFill")) {
            fills.emplace_back();
        }
        info->flags |= kTqXmlSkip;
        return 1;
    }
    fills.emplace_back(fill);
    return 1;
}

BCOfficeXFillStyle* BCOfficeXFillStyleList::GetFillStyle(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < fills.size() ? fills[static_cast<size_t>(index)].get() : nullptr;
}

bool BCOfficeXFillStyleList::IsNoFill(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < fills.size() && fills[static_cast<size_t>(index)] == nullptr;
}
