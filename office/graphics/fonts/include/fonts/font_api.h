// The font C API: the rest of the engine reaches the font manager through these functions,
// each forwarding to one operation of the manager's font object.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "fonts/fennik_font.h"

// The one record, made and initialised on first call; null when memory is short or no face
// loads (nothing is left allocated then).
_TqFontManager* createFontManager();
void EndFontManager(_TqFontManager* manager);
void CloseTTFLibrary();

int32_t SetFontName_UTF(_TqFontManager* m, const uint16_t* name, int32_t count);
int32_t SetFontName_UTF(_TqFontManager* m, BString name);
void SetFontAttribute_UTF(_TqFontManager* m, int32_t size, int bold, int italic, uint8_t r, uint8_t g, uint8_t b,
                          int32_t scale);
void SetFontSize_UTF(_TqFontManager* m, int32_t size, int32_t scale);
void SetFontCoordinateType_UTF(_TqFontManager* m, uint8_t type, int16_t zoom, int16_t dpiX, int16_t dpiY);
void SetFontColor_UTF(_TqFontManager* m, uint8_t r, uint8_t g, uint8_t b);
void SetFontBackgroundColor_UTF(_TqFontManager* m, uint8_t r, uint8_t g, uint8_t b);
void SetFontOutline_UTF(_TqFontManager* m, int on);
void SetFontBold_UTF(_TqFontManager* m, int on);
void SetFontItalic_UTF(_TqFontManager* m, int on);
void SetFontShadow_UTF(_TqFontManager* m, int32_t packed);
void SetFontRotate_UTF(_TqFontManager* m, int32_t degrees);
void SetFontEmboss_UTF(_TqFontManager* m, int on);
void SetFontEngrave_UTF(_TqFontManager* m, int on);
void SetFontWidthRatio_UTF(_TqFontManager* m, int32_t percent);
void SetFontCenter_UTF(_TqFontManager* m, TqPointI point);
void SetMatrixMode_UTF(_TqFontManager* m, int mode);
int IsAvailableThinMatrixMode_UTF(_TqFontManager* m);
void GetFontForegroundColor_UTF(_TqFontManager* m, uint8_t* r, uint8_t* g, uint8_t* b);
const uint8_t* GetEmFontData_UTF(_TqFontManager* m, int type, int row, int32_t* size, int kind, int* outKind);
int GetFontFamilyCount_UTF(_TqFontManager* m);
int GetFamilyFontNames_UTF(_TqFontManager* m, char** names);
int32_t GetFontBCharWidth_UTF(_TqFontManager* m, BChar c);
int32_t GetFontCharWidth_UTF(_TqFontManager* m, uint8_t c);
// GetFontBCharWidth_UTF unrounded, in 1/kFineWidthUnits of the caller's unit.
int64_t GetFontBCharWidthFine_UTF(_TqFontManager* m, BChar c);
int32_t GetFontBCharWidthExact_UTF(_TqFontManager* m, BChar c);
int32_t GetFontCharWidthForString(_TqFontManager* m, uint32_t c);
// The sum over the first n characters, n clamped to the string's length.
int32_t GetFontStringWidth_UTF(_TqFontManager* m, const BString* text, int32_t n);
int32_t GetRatiobyWidth_UTF(_TqFontManager* m, int32_t width, int32_t target);
int32_t GetFontCharHeight_UTF(_TqFontManager* m);
int32_t GetFontCharAscent_UTF(_TqFontManager* m);
int32_t GetFontCharDescent_UTF(_TqFontManager* m);
int32_t GetFontCharOutlineWidth_UTF(_TqFontManager* m, uint32_t c);
int32_t GetCharGlyphOutline_UTF(_TqFontManager* m, _tTqOutlineInfo* record, uint32_t c);
int32_t DrawChar_UTF(_TqFontManager* m, TqTextTarget* dc, int32_t x, int32_t y, uint32_t c);
// Draws the first count characters, count clamped to the string's length.
int32_t DrawString_UTF(_TqFontManager* m, TqTextTarget* dc, int32_t x, int32_t y, const BString* text, int32_t count,
                       const int32_t* advances);
