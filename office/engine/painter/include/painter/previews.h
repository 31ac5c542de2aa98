// The editors' format-dialog previews: a table style on its grid, a font on a sample text
// and a font on the UI's own text. Each is drawn into a bitmap the Painter keeps between
// calls (`tablePreviewBitmap`, `fontPreviewBitmap`); the engine's calls offer them only
// while an editor is active.
#pragma once

#include <cstdint>

#include "painter/painter.h"

// A font as the UI describes it (32 bytes, by value). The switches are on only when exactly 1.
struct _tagFONTDATA {
    uint32_t reserved;  // the UI's; not read
    int32_t size;       // 0 means 12
    uint32_t colour;    // 0x00BBGGRR
    uint32_t background;
    uint16_t bold;
    uint16_t italic;
    uint16_t underline;
    uint16_t strikeout;
    uint16_t outline;
    uint16_t emboss;
    uint16_t engrave;
    uint16_t tail;  // the UI's; not read
};
static_assert(sizeof(_tagFONTDATA) == 32, "the UI passes 32 bytes");

// Flags of the table preview.
constexpr uint16_t kTablePreviewFilled = 0x100;
constexpr uint16_t kTablePreviewStyledLines = 0x400;
constexpr uint16_t kTablePreviewBorders = 0x800;

// A W x H table grid of 2 x 2 cells (filled with `fill` under 0x100, else white) and, under
// 0x800, the border lines `mask` names (0x01 left, 0x02 top, 0x04 right, 0x08 bottom, 0x10
// inner vertical, 0x20 inner horizontal) in black: 3 pixels wide for line kind 2, styled by
// `lineIndex` under 0x400. 1, or 0 when the bitmap cannot be made.
int GetTablePreview_Painter(Painter* painter, int32_t width, int32_t height, uint16_t flags, uint32_t fill,
                            int32_t unused, int32_t mask, int32_t lineKind, int32_t lineIndex);
// "PreView Text Context" centred on a W x H field of `background` in `colour` at `size`
// (12 when 0; halved under the flags' two low bits), with the flags' styles: 0x400 bold,
// 0x200 italic, 0x100 underline, 0x80 strikeout, 0x20 outline, 0x08 emboss, 0x04 engrave.
// 1, or 0 when the bitmap cannot be made.
int GetFontPreview_Painter(Painter* painter, const char* unused, int32_t size, uint32_t flags, uint32_t colour,
                           uint32_t background, uint16_t width, uint16_t height);
// `count` units of `text` in `font` on a W x H field (kept while the size stays): its pixels,
// or null for no size, no text or no bitmap.
uint8_t* GetFontPreviewBitmap_Painter(Painter* painter, _tagFONTDATA font, const uint16_t* text, int count,
                                      uint16_t width, uint16_t height);
// Both preview bitmaps go with the Painter.
void freePreviews_Painter(Painter* painter);

// The engine's calls: 0 (null) outside the editors.
int B_TablePreview(Painter* painter, int32_t a1, int32_t a2, int32_t a3, int32_t a4, int32_t a5, int32_t a6,
                   int32_t width, int32_t height);
int B_FontPreview(Painter* painter, int32_t unused, const char* text, uint16_t size, uint32_t flags, uint32_t colour,
                  uint32_t background, uint16_t width, uint16_t height);
uint8_t* B_GetFontPreview(Painter* painter, _tagFONTDATA font, const uint16_t* text, uint16_t count, uint16_t width,
                          uint16_t height);
