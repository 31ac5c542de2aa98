// The small pieces the DOCX reader shares: the value helpers of CDocxUtil (colours, points,
// EMU), the readers of attribute values (decimal, hexadecimal, on/off) and the bounded
// text fields the records keep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class BString;
class CBrushObj;
class CTqXmlAttNode;
class CTqXmlElement;
class CTqXmlWriter;
struct TQ_XML_Parser_Callback_Info;

class CDocxUtil {
public:
    CDocxUtil() = delete;
    // Points x 20, truncated toward zero.
    static int PTtoTWIPDocx(double points);
    // EMU x 1440 / 914400, rounded to the nearest.
    static int MSEMUtoTWIP(int emu);
    // The engine colour (0x00BBGGRR) of a colour name or RRGGBB (also "#RGB").
    static int getColor(const char* value);
    // A VML colour that may be relative to the base colour ("fill lighten(51)").
    static int getColor2(const char* value, unsigned long base);
    // The low and the third byte exchanged, the top byte cleared.
    static int getBGRColorValue(int colour);

    // Writing: the values the body, table and style writers share.
    static int convertBorderStyle(int styleWord, CTqXmlAttNode* node);
    // w:val, and with a style word other than 0 w:sz, w:space and w:color; 0 when refused.
    static int convertBorder(CTqXmlWriter* writer, CTqXmlElement* element, int styleWord, int size, int space,
                             int colour);
    static int isDefaultAttr(int styleWord, int width, int colour);
    static int setAlignValue(CTqXmlElement* element, unsigned char kind, char rightToLeft);
    static int convertShadePattern(CTqXmlWriter* writer, CTqXmlElement* element, const CBrushObj* brush);
    static int convertLineStyle(CTqXmlWriter* writer, CTqXmlAttNode* node, unsigned char kind);
    static int convertDashStyle(CTqXmlWriter* writer, CTqXmlAttNode* node, unsigned char kind);
    // The engine colour (0x00BBGGRR) as six lower-case digits RRGGBB.
    static std::string colourText(int colour);
};

// A decimal attribute value as the C library reads it (leading blanks and digits, an
// optional sign; 0 without digits), held to the 32-bit range instead of overflowing.
int32_t DocxDecimal(const char* value);
// Whether the value is a whole decimal number and nothing else (blanks around it, an
// optional sign): "NaN", "INF", "1e30" and "8.5in" are not.
bool DocxIsDecimal(const char* value);
// A note's id: a whole decimal number within 32 bits; none for anything else (absent, not a
// number, or past the range), which names no note rather than a clamped other one.
std::optional<int32_t> DocxNoteId(const char* value);
// A hexadecimal value; `fallback` when it has no hexadecimal digit.
int32_t DocxHex(const char* value, int32_t fallback);
// "off", "0" and "false".
bool DocxIsOffValue(const char* value);
// On unless the element's first attribute is w:val with an off value.
uint8_t DocxOnOff(const TQ_XML_Parser_Callback_Info* info);
// The element's first attribute when it is `name`, else null.
const char* DocxFirstAttribute(const TQ_XML_Parser_Callback_Info* info, const char* name);
// The text into a field of `capacity` bytes (terminator included): a longer text is cut at
// the last whole UTF-8 character that fits, never inside one. Null gives an empty field.
void DocxCopyText(char* field, size_t capacity, const char* text);
template <size_t N>
void DocxCopyText(char (&field)[N], const char* text)
{
    DocxCopyText(field, N, text);
}
// A value of an inherited record taken where the source marks it set, marked set here too.
template <typename T>
void DocxTakeSet(T& value, uint8_t& mark, const T& source, uint8_t sourceMark)
{
    if (sourceMark != 0) {
        value = source;
        mark = 1;
    }
}

bool DocxEquals(const char* a, const char* b);
// Whether a width's `w:type` gives it in twips: "dxa", or no type (the default).
bool DocxTwipsType(const char* type);
// UTF-8 into UTF-16 code units; an invalid or cut sequence becomes U+FFFD.
std::u16string DocxUtf16(const char* text);
// The units as an engine string into `out`: false when memory refused it, for the caller to
// fail its step rather than keep an empty name or text in its place.
bool DocxString(const std::u16string& units, BString& out);

// A border of a paragraph, section, table, row or cell (w:val, w:color, w:sz, w:space).
class CDocxBorder {
public:
    CDocxBorder();
    void setData(const CDocxBorder* source);
    void readBorderInfo(const TQ_XML_Parser_Callback_Info* info);
    // Neither "nil" nor "none".
    bool isVisible() const;

    char value[30];
    char color[10];
    int32_t size = 0;
    int32_t space = 0;
};

// A w:shd: pattern value, colour and fill as written (empty when absent).
class CDocxShd {
public:
    CDocxShd();
    void setData(const CDocxShd* source);
    void readShdInfo(const TQ_XML_Parser_Callback_Info* info);

    char val[30];
    char color[10];
    char fill[10];
    bool hasVal = false;
    bool hasColor = false;
    bool hasFill = false;
};

// The border slot `*slot` replaced by a copy of `source` (null: emptied).
void DocxCopyBorder(CDocxBorder*& slot, const CDocxBorder* source);
void DocxCopyShd(CDocxShd*& slot, const CDocxShd* source);
