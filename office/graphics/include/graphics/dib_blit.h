// Blits and fills between engine DIBs (graphics/dib.h): every rectangle is clipped to every
// bitmap it touches (source, target, mask, alpha), copies within one bitmap are safe in
// both directions, and palette indexes past the table take entry 0. Targets are 16-bit
// RGB565 unless stated. Operations return 1 when they drew and 0 when nothing was done.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"
#include "ebase/tq_geometry.h"

// Copies the source block (sx, sy, width, height) to (x, y) from 1-, 4-, 8- or 16-bit
// sources; pixels matching `key` (a transparent colour word) are left. A negative width
// mirrors horizontally, a negative height vertically: the target block then spans the
// absolute size to the left of or above (x, y), the source block still starts at (sx, sy).
int BitBltDDB(_tBITMAPINFOHEADER* target, int32_t x, int32_t y, const _tBITMAPINFOHEADER* source, int32_t sx,
              int32_t sy, int32_t width, int32_t height, uint32_t key);
// BitBltDDB without key and mirroring; palette sources through one 256-entry table.
int BitBltDDB_Faster(_tBITMAPINFOHEADER* target, int32_t x, int32_t y, const _tBITMAPINFOHEADER* source, int32_t sx,
                     int32_t sy, int32_t width, int32_t height);
// The whole source at (x, y) through the first clip, then through the part of the second
// that the first does not cover, so no pixel is drawn twice; either clip may be null
// (inclusive rectangles).
int BitBltDDB_ClipFaster(_tBITMAPINFOHEADER* target, int32_t x, int32_t y, const _TqRect* firstClip,
                         const _TqRect* secondClip, const _tBITMAPINFOHEADER* source);
// Palette sources only. Option 0: pixels of the key index take `color` (with colour -1
// every pixel takes its palette colour); option 1: key pixels are left, others take
// `color` or, with -1, their palette colour.
int BitBltDDB_ByOption(_tBITMAPINFOHEADER* target, int32_t x, int32_t y, const _tBITMAPINFOHEADER* source, int32_t sx,
                       int32_t sy, int32_t width, int32_t height, uint32_t keyIndex, uint32_t color, int option);
// 4-, 8- or 16-bit sources through an optional 16-bit mask read at (mx, my): mask 0 leaves
// the target, others multiply the source colour channel by channel.
int MaskBltDDB(_tBITMAPINFOHEADER* target, int32_t x, int32_t y, const _tBITMAPINFOHEADER* source, int32_t sx,
               int32_t sy, int32_t width, int32_t height, const _tBITMAPINFOHEADER* mask, int32_t mx, int32_t my);
// 16-bit source through its alpha plane (same coordinates as the source): 8-bit alpha
// blends a × source + (255 − a) × target per 5/6/5 field; 1-bit alpha copies where set.
int MaskBltAlpha(_tBITMAPINFOHEADER* target, int32_t x, int32_t y, const _tBITMAPINFOHEADER* source, int32_t sx,
                 int32_t sy, int32_t width, int32_t height, const _tBITMAPINFOHEADER* alpha);
// Scales the source rectangle into the target rectangle, only the visible part, and draws
// it through the alpha plane (or plainly without one).
int StretchBltAlpha(int32_t x, int32_t y, int32_t width, int32_t height, _tBITMAPINFOHEADER* target, int32_t sx,
                    int32_t sy, int32_t sw, int32_t sh, const _tBITMAPINFOHEADER* source,
                    const _tBITMAPINFOHEADER* alpha);
// StretchBltAlpha of the whole source into the rectangle through each clip in turn, as
// BitBltDDB_ClipFaster.
int StretchAlpha_ClipFaster(_tBITMAPINFOHEADER* target, int32_t x, int32_t y, int32_t width, int32_t height,
                            const _TqRect* firstClip, const _TqRect* secondClip, const _tBITMAPINFOHEADER* source,
                            const _tBITMAPINFOHEADER* alpha);
// Every pixel of a 16-bit DIB: alpha 255 stores the colour word's RGB565, else blends.
int FillColorDDB(_tBITMAPINFOHEADER* dib, uint32_t color, int alpha);
// A rectangle of a 16-bit DIB, negative x and y becoming 0 and the size cut at the edges.
int FillRectColorDDB(_tBITMAPINFOHEADER* dib, int32_t x, int32_t y, int32_t width, int32_t height, uint32_t color,
                     int alpha);
// pixel = alpha × colour + (255 − alpha) × pixel per channel, divided by 256; the colour
// 0x00BBGGRR (32-bit form) or RGB565 (16-bit form).
void SetAlphaColor(uint16_t* pixel, uint32_t colorBGR, int alpha);
void SetAlphaColor(uint16_t* pixel, uint16_t color565, int alpha);
// A palette entry (blue, green, red, reserved) multiplied by an RGB565 colour: red × m_red /
// 248, green × m_green / 252, blue × m_blue / 248.
uint16_t AlphaBlendPalette(const uint8_t* entry, uint16_t multiplier);
// Two RGB565 colours multiplied: r1 × r2 / 31, g1 × g2 / 63, b1 × b2 / 31.
uint16_t AlphaBlendHicolor(uint16_t multiplier, uint16_t color);
// A new 8 × 8 16-bit DIB: background, with bit j of byte i (least significant first)
// giving the foreground at row i, column j. Colours are transparent colour words.
_tBITMAPINFOHEADER* MakePatternBitmap(const uint8_t* pattern, uint32_t foreground, uint32_t background);
// A new DIB of a 1-bit DIB's size at `depth` 16 (palette colours in RGB565; an index key
// becomes 0xF7BE and the word 0x1000F7BE) or 4 (one nibble per bit); null otherwise.
_tBITMAPINFOHEADER* ChangeImageToSystemColorDepth(const _tBITMAPINFOHEADER* dib, uint32_t* transparent, int depth);
// Copies `length` bytes, each the source byte shifted left by `shift` (0 … 7) with the next
// byte's top bits below it; bytes at or past `sourceLength` read as 0.
void MoveShiftBits(uint8_t* target, const uint8_t* source, int32_t length, int shift, int32_t sourceLength);
