// WordArt text as glyph outlines: the string broken into lines and laid out, each glyph's
// outline asked of the font manager, all of them joined into one point list with per-point
// flags (the poly-word) and handed to the warp.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/tq_geometry.h"
#include "fonts/fennik_font.h"

class BFont;

// Character options, zeroed before use.
struct _tagARTCHAROPTION {
    int32_t shapeType;  // the warp; 0 none
    int32_t alignment;  // 0 left, 1 right, 2 centre, 3 justify
    int32_t charSpacing;
    int32_t lineSpacing;
    int32_t glyphSpare;  // passed to the glyph call, not used by it
    int32_t spare;
    uint8_t outlineClosing;
    int32_t fontSize;
    uint8_t italic;
    uint8_t bold;
    uint8_t styleByte1;
    uint8_t styleByte2;
    uint16_t styleValue;
};

// One glyph's outline; the arrays are TqMalloc blocks it owns.
struct _tagPOLYPOINT {
    uint16_t code;
    int32_t count;
    tagBPoint* points;
    uint8_t* flags;
};

// All glyph outlines of a text; the arrays are TqMalloc blocks it owns.
struct _tagPOLYWORD {
    int32_t count;
    tagBPoint* points;
    uint8_t* flags;
};

void FreePolyPoint(_tagPOLYPOINT* polyPoint);
void FreePolyWord(_tagPOLYWORD* polyWord);

// A laid-out line: its characters with their advances and x offsets.
struct FennikWALineChar {
    uint16_t code;
    int32_t advance;
    int32_t x;
};
struct FennikWALine {
    int32_t count;
    int32_t width;
    FennikWALineChar chars[1];
};

class FennikWAChar {
public:
    // Points one glyph's outline may have in the work record.
    static constexpr int32_t kOutlineCapacity = 8192;

    FennikWAChar() = default;
    ~FennikWAChar();
    FennikWAChar(const FennikWAChar&) = delete;
    FennikWAChar& operator=(const FennikWAChar&) = delete;

    // -1 when count <= 0 or a pointer is null; otherwise the number of characters kept,
    // line ends (CR LF, LF, a lone CR) turned into 0.
    int SetText(const uint16_t* text, int16_t count, _tagARTCHAROPTION* options, char flag, int32_t dpiX, int32_t dpiY);
    // Lines (FennikWALine records, TqMalloc) of the characters with their x offsets.
    int WordToLineWord(BArray<void*>* lines);
    static void ClearLineWord(BArray<void*>* lines);
    // The outline of polyPoint's character at the glyph origin (x, y), into new arrays.
    int MakePolyPoints(_tagPOLYPOINT* polyPoint, int32_t x, int32_t y, int32_t spare);
    // Every line's glyph outlines, joined and warped by the shape type.
    int GetPolyWord(BFont* font, _tagPOLYWORD* result, _TqRect* clip);

    BArray<uint16_t> characters;
    _tTqOutlineInfo work{nullptr, nullptr, 0, 0, 0};
    _tagARTCHAROPTION* options = nullptr;
    char flag = 0;

private:
    bool EnsureWorkRecord();
};
