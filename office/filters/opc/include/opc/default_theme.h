// The theme part every saved OOXML document carries unless it keeps the opened one: one
// fixed content, only its name may change.
#pragma once

#include <cstdint>
#include <string>

class CTqXmlElement;
class CTqXmlWriter;

class CTqTheme {
public:
    // The name a theme has unless one is set: "Office 테마", in code page 949.
    static constexpr const char* kDefaultName = "Office \xc5\xd7\xb8\xb6";

    CTqTheme() = default;
    ~CTqTheme() = default;
    CTqTheme(const CTqTheme&) = delete;
    CTqTheme& operator=(const CTqTheme&) = delete;

    // Code page 949 bytes; null goes back to the default.
    void setName(const char* name);
    // The whole theme as the writer's root; 0 when an element was not made.
    int createTheme(CTqXmlWriter* writer);

    // One builder per element kind, each appending to `parent`; null when nothing was made.
    CTqXmlElement* createThemeElements(CTqXmlElement* parent);
    CTqXmlElement* createclrScheme(CTqXmlElement* parent);
    CTqXmlElement* createSysClr(CTqXmlElement* parent, const char* value, const char* lastColour);
    CTqXmlElement* createsrgbClr(CTqXmlElement* parent, const char* value, int alpha = -1);
    CTqXmlElement* createsrgbClr(CTqXmlElement* parent, int value, int alpha = -1);
    CTqXmlElement* createfontScheme(CTqXmlElement* parent);
    CTqXmlElement* createmajorFont(CTqXmlElement* parent);
    CTqXmlElement* createminorFont(CTqXmlElement* parent);
    CTqXmlElement* createFontLatin(CTqXmlElement* parent, const char* typeface);
    CTqXmlElement* createFontEa(CTqXmlElement* parent, const char* typeface);
    CTqXmlElement* createFontCs(CTqXmlElement* parent, const char* typeface);
    CTqXmlElement* createFont(CTqXmlElement* parent, const char* script, const char* typeface, uint8_t empty);
    CTqXmlElement* createfmtScheme(CTqXmlElement* parent);
    CTqXmlElement* createfillStyleLst(CTqXmlElement* parent);
    CTqXmlElement* createSolidFill(CTqXmlElement* parent);
    // "a:schemeClr" by name with its modifiers (each written when not -1) in the order tint,
    // shade, satMod; or by a number written in radix 16.
    CTqXmlElement* createschemeClr(CTqXmlElement* parent, const char* name, int tint = -1, int shade = -1,
                                   int satMod = -1);
    CTqXmlElement* createschemeClr(CTqXmlElement* parent, int value);
    CTqXmlElement* createtint(CTqXmlElement* parent, int value);
    CTqXmlElement* createshade(CTqXmlElement* parent, int value);
    CTqXmlElement* createsatMod(CTqXmlElement* parent, int value);
    CTqXmlElement* creategsLst(CTqXmlElement* parent);
    CTqXmlElement* creategs(CTqXmlElement* parent, int position, int tint, int shade, int satMod);
    CTqXmlElement* createlin(CTqXmlElement* parent, int angle, int scaled);
    CTqXmlElement* createpath(CTqXmlElement* parent, const char* path);
    CTqXmlElement* createfillToRect(CTqXmlElement* parent, int left, int top, int right, int bottom);
    CTqXmlElement* createlnStyleLst(CTqXmlElement* parent);
    CTqXmlElement* createln(CTqXmlElement* parent, int width);
    CTqXmlElement* createTreeln(CTqXmlElement* parent, int width, int shade, int satMod);
    CTqXmlElement* createprstDash(CTqXmlElement* parent, const char* value);
    CTqXmlElement* createeffectStyleLst(CTqXmlElement* parent);
    CTqXmlElement* createeffectLst(CTqXmlElement* parent);
    CTqXmlElement* createouterShdw(CTqXmlElement* parent, int blurRadius, int distance, int direction,
                                   int rotateWithShape, int alpha);
    CTqXmlElement* createscene3d(CTqXmlElement* parent);
    CTqXmlElement* createrot(CTqXmlElement* parent, int latitude, int longitude, int revolution);
    CTqXmlElement* createsp3d(CTqXmlElement* parent);
    CTqXmlElement* createbgFillStyleLst(CTqXmlElement* parent);

private:
    CTqXmlElement* Child(CTqXmlElement* parent, const char* name, uint8_t empty = 0);
    CTqXmlElement* Valued(CTqXmlElement* parent, const char* name, int value);
    // A "a:gradFill" "rotWithShape"="1" of stops given as {pos, tint, shade, satMod} rows.
    CTqXmlElement* GradientFill(CTqXmlElement* parent, const int (*stops)[4], int count);

    CTqXmlWriter* writer = nullptr;
    std::string name;
    bool named = false;
};
