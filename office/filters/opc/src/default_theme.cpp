// The fixed theme: the colour, font and format schemes a document takes when it carries no
// theme of its own.
#include "opc/default_theme.h"

#include <string_view>

#include "opc/xml_writer.h"

namespace {

constexpr int kNoValue = -1;

struct SchemeColour {
    const char* element;
    const char* value;
};

// After the two system colours.
constexpr SchemeColour kSchemeColours[] = {
    {"a:dk2", "1F497D"},     {"a:lt2", "EEECE1"},      {"a:accent1", "4F81BD"}, {"a:accent2", "C0504D"},
    {"a:accent3", "9BBB59"}, {"a:accent4", "8064A2"},  {"a:accent5", "4BACC6"}, {"a:accent6", "F79646"},
    {"a:hlink", "0000FF"},   {"a:folHlink", "800080"},
};

struct ScriptFont {
    const char* script;
    const char* major;
    const char* minor;  // null: as the major
};

// Typefaces in code page 949.
constexpr const char* kMalgunGothic = "\xb8\xbc\xc0\xba \xb0\xed\xb5\xf1";
constexpr ScriptFont kScriptFonts[] = {
    {"Jpan", "\xa3\xcd\xa3\xd3 \xa3\xd0\xab\xb4\xab\xb7\xab\xc3\xab\xaf", nullptr},
    {"Hang", kMalgunGothic, nullptr},
    {"Hant", "\xe3\xe6\xe1\xac\xd9\xa5\xf4\xf7", nullptr},
    {"Arab", "Times New Roman", "Arial"},
    {"Hebr", "Times New Roman", "Arial"},
    {"Thai", "Angsana New", "Cordia New"},
    {"Ethi", "Nyala", nullptr},
    {"Beng", "Vrinda", nullptr},
    {"Gujr", "Shruti", nullptr},
    {"Khmr", "MoolBoran", "DaunPenh"},
    {"Knda", "Tunga", nullptr},
    {"Guru", "Raavi", nullptr},
    {"Cans", "Euphemia", nullptr},
    {"Cher", "Plantagenet Cherokee", nullptr},
    {"Yiii", "Microsoft Yi Baiti", nullptr},
    {"Tibt", "Microsoft Himalaya", nullptr},
    {"Thaa", "MV Boli", nullptr},
    {"Deva", "Mangal", nullptr},
    {"Telu", "Gautami", nullptr},
    {"Taml", "Latha", nullptr},
    {"Syrc", "Estrangelo Edessa", nullptr},
    {"Orya", "Kalinga", nullptr},
    {"Mlym", "Kartika", nullptr},
    {"Laoo", "DokChampa", nullptr},
    {"Sinh", "Iskoola Pota", nullptr},
    {"Mong", "Mongolian Baiti", nullptr},
    {"Viet", "Times New Roman", "Arial"},
    {"Uigh", "Microsoft Uighur", nullptr},
};

// Gradient stops: position, tint, shade, saturation modulation (kNoValue: not written).
constexpr int kFillLight[][4] = {
    {0, 50000, kNoValue, 300000}, {35000, 37000, kNoValue, 300000}, {100000, 15000, kNoValue, 350000}};
constexpr int kFillDark[][4] = {
    {0, kNoValue, 51000, 130000}, {80000, kNoValue, 93000, 130000}, {100000, kNoValue, 94000, 135000}};
constexpr int kBackgroundLight[][4] = {
    {0, 40000, kNoValue, 350000}, {40000, 45000, 99000, 350000}, {100000, kNoValue, 20000, 255000}};
constexpr int kBackgroundDark[][4] = {{0, 80000, kNoValue, 300000}, {100000, kNoValue, 30000, 200000}};

struct Shadow {
    int blurRadius;
    int distance;
    int direction;
    int rotateWithShape;
    int alpha;
};

constexpr Shadow kShadows[] = {
    {40000, 20000, 5400000, 0, 38000},
    {40000, 23000, 5400000, 0, 35000},
    {40000, 23000, 5400000, 0, 35000},
};

}  // namespace

void CTqTheme::setName(const char* text)
{
    named = text != nullptr;
    name = named ? text : "";
}

CTqXmlElement* CTqTheme::Child(CTqXmlElement* parent, const char* element, uint8_t empty)
{
    return writer != nullptr ? writer->createElement(parent, element, empty) : nullptr;
}

CTqXmlElement* CTqTheme::Valued(CTqXmlElement* parent, const char* element, int value)
{
    CTqXmlElement* made = Child(parent, element);
    if (made != nullptr) {
        made->addAttributeNode("val", value, 10);
    }
    return made;
}

int CTqTheme::createTheme(CTqXmlWriter* target)
{
    writer = target;
    if (writer == nullptr) {
        return 0;
    }
    CTqXmlElement* root = writer->createElement("a:theme", 1, 0);
    if (root == nullptr || writer->createNameSpaceAttribute(root, "xmlns:a", 0) == nullptr ||
        root->addAttributeNode("name", named ? name.c_str() : kDefaultName) == nullptr) {
        return 0;
    }
    if (createThemeElements(root) == nullptr || Child(root, "a:objectDefaults") == nullptr ||
        Child(root, "a:extraClrSchemeLst") == nullptr) {
        return 0;
    }
    return 1;
}

CTqXmlElement* CTqTheme::createThemeElements(CTqXmlElement* parent)
{
    CTqXmlElement* elements = Child(parent, "a:themeElements");
    if (elements == nullptr || createclrScheme(elements) == nullptr || createfontScheme(elements) == nullptr ||
        createfmtScheme(elements) == nullptr) {
        return nullptr;
    }
    return elements;
}

CTqXmlElement* CTqTheme::createclrScheme(CTqXmlElement* parent)
{
    CTqXmlElement* scheme = Child(parent, "a:clrScheme");
    if (scheme == nullptr || scheme->addAttributeNode("name", "Office") == nullptr ||
        createSysClr(Child(scheme, "a:dk1"), "windowText", "000000") == nullptr ||
        createSysClr(Child(scheme, "a:lt1"), "window", "FFFFFF") == nullptr) {
        return nullptr;
    }
    for (const SchemeColour& colour : kSchemeColours) {
        if (createsrgbClr(Child(scheme, colour.element), colour.value) == nullptr) {
            return nullptr;
        }
    }
    return scheme;
}

CTqXmlElement* CTqTheme::createSysClr(CTqXmlElement* parent, const char* value, const char* lastColour)
{
    CTqXmlElement* colour = Child(parent, "a:sysClr");
    if (colour == nullptr || colour->addAttributeNode("val", value) == nullptr ||
        colour->addAttributeNode("lastClr", lastColour) == nullptr) {
        return nullptr;
    }
    return colour;
}

CTqXmlElement* CTqTheme::createsrgbClr(CTqXmlElement* parent, const char* value, int alpha)
{
    CTqXmlElement* colour = Child(parent, "a:srgbClr");
    if (colour == nullptr || colour->addAttributeNode("val", value) == nullptr ||
        (alpha != kNoValue && Valued(colour, "a:alpha", alpha) == nullptr)) {
        return nullptr;
    }
    return colour;
}

CTqXmlElement* CTqTheme::createsrgbClr(CTqXmlElement* parent, int value, int alpha)
{
    CTqXmlElement* colour = Child(parent, "a:srgbClr");
    if (colour == nullptr || colour->addAttributeNode("val", value, 16) == nullptr ||
        (alpha != kNoValue && Valued(colour, "a:alpha", alpha) == nullptr)) {
        return nullptr;
    }
    return colour;
}

CTqXmlElement* CTqTheme::createfontScheme(CTqXmlElement* parent)
{
    CTqXmlElement* scheme = Child(parent, "a:fontScheme");
    if (scheme == nullptr || scheme->addAttributeNode("name", "Office") == nullptr ||
        createmajorFont(scheme) == nullptr || createminorFont(scheme) == nullptr) {
        return nullptr;
    }
    return scheme;
}

CTqXmlElement* CTqTheme::createmajorFont(CTqXmlElement* parent)
{
    CTqXmlElement* list = Child(parent, "a:majorFont");
    if (list == nullptr || createFontLatin(list, kMalgunGothic) == nullptr || createFontEa(list, "") == nullptr ||
        createFontCs(list, "") == nullptr) {
        return nullptr;
    }
    for (const ScriptFont& font : kScriptFonts) {
        if (createFont(list, font.script, font.major, 0) == nullptr) {
            return nullptr;
        }
    }
    return list;
}

CTqXmlElement* CTqTheme::createminorFont(CTqXmlElement* parent)
{
    CTqXmlElement* list = Child(parent, "a:minorFont");
    if (list == nullptr || createFontLatin(list, kMalgunGothic) == nullptr || createFontEa(list, "") == nullptr ||
        createFontCs(list, "") == nullptr) {
        return nullptr;
    }
    for (const ScriptFont& font : kScriptFonts) {
        const uint8_t empty = std::string_view(font.script) == "Cans" ? 1 : 0;
        if (createFont(list, font.script, font.minor != nullptr ? font.minor : font.major, empty) == nullptr) {
            return nullptr;
        }
    }
    return list;
}

CTqXmlElement* CTqTheme::createFontLatin(CTqXmlElement* parent, const char* typeface)
{
    CTqXmlElement* font = Child(parent, "a:latin");
    return font != nullptr && font->addAttributeNode("typeface", typeface) != nullptr ? font : nullptr;
}

CTqXmlElement* CTqTheme::createFontEa(CTqXmlElement* parent, const char* typeface)
{
    CTqXmlElement* font = Child(parent, "a:ea");
    return font != nullptr && font->addAttributeNode("typeface", typeface) != nullptr ? font : nullptr;
}

CTqXmlElement* CTqTheme::createFontCs(CTqXmlElement* parent, const char* typeface)
{
    CTqXmlElement* font = Child(parent, "a:cs");
    return font != nullptr && font->addAttributeNode("typeface", typeface) != nullptr ? font : nullptr;
}

CTqXmlElement* CTqTheme::createFont(CTqXmlElement* parent, const char* script, const char* typeface, uint8_t empty)
{
    CTqXmlElement* font = Child(parent, "a:font", empty);
    if (font == nullptr || font->addAttributeNode("script", script) == nullptr ||
        font->addAttributeNode("typeface", typeface) == nullptr) {
        return nullptr;
    }
    return font;
}

CTqXmlElement* CTqTheme::createfmtScheme(CTqXmlElement* parent)
{
    CTqXmlElement* scheme = Child(parent, "a:fmtScheme");
    if (scheme == nullptr || scheme->addAttributeNode("name", "Office") == nullptr ||
        createfillStyleLst(scheme) == nullptr || createlnStyleLst(scheme) == nullptr ||
        createeffectStyleLst(scheme) == nullptr || createbgFillStyleLst(scheme) == nullptr) {
        return nullptr;
    }
    return scheme;
}

CTqXmlElement* CTqTheme::GradientFill(CTqXmlElement* parent, const int (*stops)[4], int count)
{
    CTqXmlElement* fill = Child(parent, "a:gradFill");
    if (fill == nullptr || fill->addAttributeNode("rotWithShape", "1") == nullptr) {
        return nullptr;
    }
    CTqXmlElement* list = creategsLst(fill);
    if (list == nullptr) {
        return nullptr;
    }
    for (int n = 0; n < count; ++n) {
        if (creategs(list, stops[n][0], stops[n][1], stops[n][2], stops[n][3]) == nullptr) {
            return nullptr;
        }
    }
    return fill;
}

CTqXmlElement* CTqTheme::createfillStyleLst(CTqXmlElement* parent)
{
    CTqXmlElement* list = Child(parent, "a:fillStyleLst");
    if (list == nullptr || createSolidFill(list) == nullptr) {
        return nullptr;
    }
    CTqXmlElement* light = GradientFill(list, kFillLight, 3);
    if (light == nullptr || createlin(light, 16200000, 1) == nullptr) {
        return nullptr;
    }
    CTqXmlElement* dark = GradientFill(list, kFillDark, 3);
    if (dark == nullptr || createlin(dark, 16200000, 0) == nullptr) {
        return nullptr;
    }
    return list;
}

CTqXmlElement* CTqTheme::createSolidFill(CTqXmlElement* parent)
{
    CTqXmlElement* fill = Child(parent, "a:solidFill");
    return fill != nullptr && createschemeClr(fill, "phClr") != nullptr ? fill : nullptr;
}

CTqXmlElement* CTqTheme::createschemeClr(CTqXmlElement* parent, const char* value, int tint, int shade, int satMod)
{
    CTqXmlElement* colour = Child(parent, "a:schemeClr");
    if (colour == nullptr || colour->addAttributeNode("val", value) == nullptr ||
        (tint != kNoValue && createtint(colour, tint) == nullptr) ||
        (shade != kNoValue && createshade(colour, shade) == nullptr) ||
        (satMod != kNoValue && createsatMod(colour, satMod) == nullptr)) {
        return nullptr;
    }
    return colour;
}

CTqXmlElement* CTqTheme::createschemeClr(CTqXmlElement* parent, int value)
{
    CTqXmlElement* colour = Child(parent, "a:schemeClr");
    return colour != nullptr && colour->addAttributeNode("val", value, 16) != nullptr ? colour : nullptr;
}

CTqXmlElement* CTqTheme::createtint(CTqXmlElement* parent, int value) { return Valued(parent, "a:tint", value); }

CTqXmlElement* CTqTheme::createshade(CTqXmlElement* parent, int value) { return Valued(parent, "a:shade", value); }

CTqXmlElement* CTqTheme::createsatMod(CTqXmlElement* parent, int value) { return Valued(parent, "a:satMod", value); }

CTqXmlElement* CTqTheme::creategsLst(CTqXmlElement* parent) { return Child(parent, "a:gsLst"); }

CTqXmlElement* CTqTheme::creategs(CTqXmlElement* parent, int position, int tint, int shade, int satMod)
{
    CTqXmlElement* stop = Child(parent, "a:gs");
    if (stop == nullptr || stop->addAttributeNode("pos", position, 10) == nullptr ||
        createschemeClr(stop, "phClr", tint, shade, satMod) == nullptr) {
        return nullptr;
    }
    return stop;
}

CTqXmlElement* CTqTheme::createlin(CTqXmlElement* parent, int angle, int scaled)
{
    CTqXmlElement* line = Child(parent, "a:lin");
    if (line == nullptr || line->addAttributeNode("ang", angle, 10) == nullptr ||
        line->addAttributeNode("scaled", scaled, 10) == nullptr) {
        return nullptr;
    }
    return line;
}

CTqXmlElement* CTqTheme::createpath(CTqXmlElement* parent, const char* path)
{
    CTqXmlElement* made = Child(parent, "a:path");
    return made != nullptr && made->addAttributeNode("path", path) != nullptr ? made : nullptr;
}

CTqXmlElement* CTqTheme::createfillToRect(CTqXmlElement* parent, int left, int top, int right, int bottom)
{
    CTqXmlElement* rectangle = Child(parent, "a:fillToRect");
    if (rectangle == nullptr || rectangle->addAttributeNode("l", left, 10) == nullptr ||
        rectangle->addAttributeNode("t", top, 10) == nullptr ||
        rectangle->addAttributeNode("r", right, 10) == nullptr ||
        rectangle->addAttributeNode("b", bottom, 10) == nullptr) {
        return nullptr;
    }
    return rectangle;
}

CTqXmlElement* CTqTheme::createlnStyleLst(CTqXmlElement* parent)
{
    CTqXmlElement* list = Child(parent, "a:lnStyleLst");
    if (list == nullptr || createTreeln(list, 9525, 95000, 105000) == nullptr ||
        createTreeln(list, 25400, kNoValue, kNoValue) == nullptr ||
        createTreeln(list, 38100, kNoValue, kNoValue) == nullptr) {
        return nullptr;
    }
    return list;
}

CTqXmlElement* CTqTheme::createln(CTqXmlElement* parent, int width)
{
    CTqXmlElement* line = Child(parent, "a:ln");
    if (line == nullptr || line->addAttributeNode("w", width, 10) == nullptr ||
        line->addAttributeNode("cap", "flat") == nullptr || line->addAttributeNode("cmpd", "sng") == nullptr ||
        line->addAttributeNode("algn", "ctr") == nullptr) {
        return nullptr;
    }
    return line;
}

CTqXmlElement* CTqTheme::createTreeln(CTqXmlElement* parent, int width, int shade, int satMod)
{
    CTqXmlElement* line = createln(parent, width);
    CTqXmlElement* fill = Child(line, "a:solidFill");
    if (fill == nullptr || createschemeClr(fill, "phClr", kNoValue, shade, satMod) == nullptr ||
        createprstDash(line, "solid") == nullptr) {
        return nullptr;
    }
    return line;
}

CTqXmlElement* CTqTheme::createprstDash(CTqXmlElement* parent, const char* value)
{
    CTqXmlElement* dash = Child(parent, "a:prstDash");
    return dash != nullptr && dash->addAttributeNode("val", value) != nullptr ? dash : nullptr;
}

CTqXmlElement* CTqTheme::createeffectStyleLst(CTqXmlElement* parent)
{
    CTqXmlElement* list = Child(parent, "a:effectStyleLst");
    if (list == nullptr) {
        return nullptr;
    }
    for (const Shadow& shadow : kShadows) {
        CTqXmlElement* style = Child(list, "a:effectStyle");
        if (style == nullptr || createouterShdw(createeffectLst(style), shadow.blurRadius, shadow.distance,
                                                shadow.direction, shadow.rotateWithShape, shadow.alpha) == nullptr) {
            return nullptr;
        }
        if (&shadow == &kShadows[2] && (createscene3d(style) == nullptr || createsp3d(style) == nullptr)) {
            return nullptr;
        }
    }
    return list;
}

CTqXmlElement* CTqTheme::createeffectLst(CTqXmlElement* parent) { return Child(parent, "a:effectLst"); }

CTqXmlElement* CTqTheme::createouterShdw(CTqXmlElement* parent, int blurRadius, int distance, int direction,
                                         int rotateWithShape, int alpha)
{
    CTqXmlElement* shadow = Child(parent, "a:outerShdw");
    if (shadow == nullptr || shadow->addAttributeNode("blurRad", blurRadius, 10) == nullptr ||
        shadow->addAttributeNode("dist", distance, 10) == nullptr ||
        shadow->addAttributeNode("dir", direction, 10) == nullptr ||
        shadow->addAttributeNode("rotWithShape", rotateWithShape, 10) == nullptr ||
        createsrgbClr(shadow, "000000", alpha) == nullptr) {
        return nullptr;
    }
    return shadow;
}

CTqXmlElement* CTqTheme::createscene3d(CTqXmlElement* parent)
{
    CTqXmlElement* scene = Child(parent, "a:scene3d");
    CTqXmlElement* camera = Child(scene, "a:camera");
    if (camera == nullptr || camera->addAttributeNode("prst", "orthographicFront") == nullptr ||
        createrot(camera, 0, 0, 0) == nullptr) {
        return nullptr;
    }
    CTqXmlElement* light = Child(scene, "a:lightRig");
    if (light == nullptr || light->addAttributeNode("rig", "threePt") == nullptr ||
        light->addAttributeNode("dir", "t") == nullptr || createrot(light, 0, 0, 1200000) == nullptr) {
        return nullptr;
    }
    return scene;
}

CTqXmlElement* CTqTheme::createrot(CTqXmlElement* parent, int latitude, int longitude, int revolution)
{
    CTqXmlElement* rotation = Child(parent, "a:rot");
    if (rotation == nullptr || rotation->addAttributeNode("lat", latitude, 10) == nullptr ||
        rotation->addAttributeNode("lon", longitude, 10) == nullptr ||
        rotation->addAttributeNode("rev", revolution, 10) == nullptr) {
        return nullptr;
    }
    return rotation;
}

CTqXmlElement* CTqTheme::createsp3d(CTqXmlElement* parent)
{
    CTqXmlElement* shape = Child(parent, "a:sp3d");
    CTqXmlElement* bevel = Child(shape, "a:bevelT");
    if (bevel == nullptr || bevel->addAttributeNode("w", 63500, 10) == nullptr ||
        bevel->addAttributeNode("h", 25400, 10) == nullptr) {
        return nullptr;
    }
    return shape;
}

CTqXmlElement* CTqTheme::createbgFillStyleLst(CTqXmlElement* parent)
{
    CTqXmlElement* list = Child(parent, "a:bgFillStyleLst");
    if (list == nullptr || createSolidFill(list) == nullptr) {
        return nullptr;
    }
    CTqXmlElement* light = GradientFill(list, kBackgroundLight, 3);
    if (light == nullptr || createfillToRect(createpath(light, "circle"), 50000, -80000, 50000, 180000) == nullptr) {
        return nullptr;
    }
    CTqXmlElement* dark = GradientFill(list, kBackgroundDark, 2);
    if (dark == nullptr || createfillToRect(createpath(dark, "circle"), 50000, 50000, 50000, 50000) == nullptr) {
        return nullptr;
    }
    return list;
}
