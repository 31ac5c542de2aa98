// The text player: the current page's text lines one at a time as a ticker in a black strip
// across the bottom of the screen, scrolled from right to left a few pixels a timer tick,
// with a red dot on the page where the line comes from. The view stays at the page's fit
// zoom, unturned, while it plays; ending restores the view it had.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "graphics/tq_bitmap.h"
#include "painter/painter.h"

class KDWData;

enum : int16_t {
    kPlayerIdle = 100,  // no pieces
    kPlayerPaused = 200,
    kPlayerPlaying = 300,
    kPlayerComplete = 400,
};

constexpr int16_t kPlayerSmallestFont = 20;
constexpr int16_t kPlayerLargestFont = 30;
constexpr int16_t kPlayerFastest = 1;
constexpr int16_t kPlayerSlowest = 5;
constexpr int kPlayerTextBufferSize = 1024;

// The strip of the current piece and how far it has scrolled.
struct PlayerDrawData {
    BRect strip;  // screen pixels: left 0, bottom the screen's
    _TqBitmap bitmap{nullptr};
    BString text;
    int16_t averageWidth = 0;
    int16_t charsLeft = 0;  // characters still to scroll out
    int16_t scrolled = 0;   // pixels, a multiple of the average width
    BRect textRect;
};

struct TextPlayer {
    int16_t state = kPlayerIdle;
    int16_t index = 0;
    int16_t stripHeight = 0;   // twice the font size
    BArray<BString*> pieces;   // owned
    BArray<KDWData*> sources;  // the page's objects the pieces come from
    BArray<KDWData*> made;     // owned: the text lines standing for sheet cells among them
    PlayerDrawData draw;
    char text[kPlayerTextBufferSize] = {};
    // The view before the player started.
    uint16_t savedViewFlags = 0;
    int16_t savedZoom = 100;
    int32_t savedRotation = 0;
    int32_t savedTopRow = 0;
    int32_t savedLeftCol = 0;
    BPoint savedView{0, 0};
    uint8_t ticked = 0;
    int16_t stripX = -1;  // -1: nothing to show
    int16_t stripY = -1;
};

// The record made (heap pool) and freed.
TextPlayer* alloc_Player(Painter* painter);
void free_Player(Painter* painter);
// Starts the player: the view saved, then fit zoom, no rotation, top-left; pieces cleared.
// 0 when the record cannot be made.
int Init_Player(Painter* painter);
// Leaves the player (when on), restoring the saved view.
void End_Player(Painter* painter);
void Close_Player(Painter* painter);
void InitDrawData_Player(Painter* painter);
// The page changed: no pieces, the strip hidden.
void NewPage_Player(Painter* painter);
// Collects the pieces of the page's text lines between the screen rows `top` and `bottom`:
// all of them (index 0), or, by region, the index of the first in the band (0 when none).
int SetData_Player(Painter* painter, int32_t top, int32_t bottom, int byRegion);
// Whether a line's screen band meets the rows from `top` to `bottom`.
int rectInTextlineY_Painter(Painter* painter, KDWData* line, int32_t top, int32_t bottom);
int rectInBitmapTextlineY_Painter(Painter* painter, KDWData* line, int32_t top, int32_t bottom);
// A bitmap-font line's text: its runs' characters.
BString GetBitmapText_Player(KDWData* line);
void DeleteStringAll_Player(Painter* painter);
void DeleteDataArray_Player(Painter* painter);
// Lays out the current piece: measured at the font size, the strip painted, n + 1
// characters to scroll. 0 when the strip cannot be made.
int SetDrawData_Player(Painter* painter);
void ChangeSizeInfo_Player(Painter* painter, int32_t textWidth);
int DrawBitmapData_Painter(Painter* painter);
void SetFontHeight_Player(Painter* painter, int16_t size);
// 1 when playing afterwards.
int PlayPause_Player(Painter* painter);
// One timer tick: 1 scrolled, 2 on to the next piece, -1 not playing or finished.
int DrawCurrentText_Player(Painter* painter);
int StartByRegion_Player(Painter* painter, int32_t y1, int32_t y2);
int OffsetCurTextIndex_Player(Painter* painter, int step);
// 2 at the limit, else 1.
int Fast_Player(Painter* painter);
int Slow_Player(Painter* painter);
int BigChar_Player(Painter* painter);
int SmallChar_Player(Painter* painter);
int CompletePlay_Player(Painter* painter);
// The current piece in 8 bits (cut to the buffer), or null.
const char* GetCurrentText_Player(Painter* painter);
// The red dot at the current piece's place on the screen bitmap.
void DrawPoint_Play(Painter* painter);
// The frame output's steps while the player runs: the strip copied onto the screen bitmap
// at (strip x, screen height - strip height) once its place is set (0 with the player
// off, else 1), and the red dot.
int drawPlayData_Painter(Painter* painter);
void drawPlayPoint_Painter(Painter* painter);

// The engine's entries: 0 (B_PlayInfo -1) when the engine is busy or the player is off.
extern "C" {
int B_InitPlayer(Painter* painter);
int B_StartPausePlay(Painter* painter);
int B_OnGoingPlay(Painter* painter);
int B_FastPlay(Painter* painter);
int B_SlowPlay(Painter* painter);
int B_LargeFontPlay(Painter* painter);
int B_SmallFontPlay(Painter* painter);
int B_NextLinePlay(Painter* painter);
int B_PrevLinePlay(Painter* painter);
int B_StartByRegionPlay(Painter* painter, int32_t y1, int32_t y2);
int B_CompletePlay(Painter* painter);
const char* B_GetPlayText(Painter* painter);
int B_PlayerStatus(Painter* painter);
int B_PlayInfo(Painter* painter);
int B_EndPlayer(Painter* painter);
}
