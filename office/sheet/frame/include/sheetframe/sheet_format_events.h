// The records the format dialogs send with a font or border change. Only the fields the
// sheet frame reads are named; the others are the dialogs' own.
#pragma once

#include <cstddef>
#include <cstdint>

struct _tagEDITFONTEVENTTYPE {
    int16_t eventId;  // kFontDialogEvent from the font dialog
    uint16_t size;    // points; 0 leaves the size
    uint32_t style;   // kStyle bits
    uint32_t definedMask;
    char fontName[32];  // UTF-8 or the phone's code page, terminated; empty leaves the name
    int32_t color;      // 0x00BBGGRR; -1 leaves the colour
    uint8_t reserved[20];
    uint8_t recordUndo;  // an edit is recorded even for the dialog's event
};

struct _tagBORDEREVENTTYPE {
    int16_t eventId;  // kBorderPreviewEvent while the dialog previews
    uint32_t styles;  // 4 bits a side, as the format record's borderStyles; 0 removes all
    // Left, top, right, bottom, inner vertical, inner horizontal; 0x00BBGGRR, -1 none.
    int32_t colors[6];
    uint8_t reserved[16];
    uint8_t recordUndo;  // an edit is recorded even while previewing
};

namespace sheet_format_events {
constexpr int16_t kFontDialogEvent = 306;
constexpr int16_t kBorderPreviewEvent = 309;
constexpr uint32_t kStyleBold = 1U << 10;
constexpr uint32_t kStyleItalic = 1U << 9;
constexpr uint32_t kStyleUnderline = 1U << 8;
constexpr uint32_t kStyleStrikeout = 1U << 7;
}  // namespace sheet_format_events

static_assert(offsetof(_tagEDITFONTEVENTTYPE, fontName) == 12);
static_assert(offsetof(_tagEDITFONTEVENTTYPE, color) == 44);
static_assert(offsetof(_tagEDITFONTEVENTTYPE, recordUndo) == 68);
static_assert(offsetof(_tagBORDEREVENTTYPE, styles) == 4);
static_assert(offsetof(_tagBORDEREVENTTYPE, recordUndo) == 48);
