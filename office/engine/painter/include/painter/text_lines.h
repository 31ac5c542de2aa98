// The text of a viewer page: text lines (positions of every character with justification,
// Thai and right-to-left handling and reflow pieces, run backgrounds, characters in their
// run's font, underlines and strike-outs joined across runs, the rectangles hit tests and
// find read back) and bitmap-font text lines.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "ebase/tq_geometry.h"
#include "painter/painter.h"

class BFont;
class TqDCBase;
class KDWData;
class KDWDoc;
class KDWPage;
class KDWText;
class KDWTextLine;
class KDWBitmapFontTextLine;
struct KDWFont;

// The font's face set to the record's (its name up to the first 0 unit).
void SetFontFace(BFont* font, const KDWFont& record);

// One character of a line, in line order: its page x at the zoom (device pixels, not yet
// moved by the view origin), its advance and its reflow piece.
struct _charPosition {
    int32_t x;
    int32_t advance;
    int32_t piece;
};

// One run of a line: its index, where its underline starts and where its characters end
// (indexes over the whole line, the end exclusive), and the line's bottom less the origin.
struct _DrwaTextInfo {
    int32_t run;
    int32_t underlineStart;
    int32_t end;
    int32_t y;
};

// The character rectangles of a line arranged for right-to-left reading, given back to
// the characters of the stored line they show (`sources` from GetArrangedTextlineForArab).
void CopyRectanglesBack(const KDWTextLine& arranged, const BArray<int32_t>& sources, KDWTextLine& stored);

// Whether a text line's rectangle from the page stream can be drawn and searched: a height
// of at least 0, and a top and right edge inside the 32-bit range.
bool LineGeometryHolds(KDWData* line, char reflow);

// Prepares `font` for the run (face, size and styles of `record`, the line's scaling and
// `angle`) and selects it into dc; the font it replaced. Out values in device pixels.
BFont* setFontAtt(Painter* painter, TqDCBase* dc, KDWTextLine* line, KDWText* run, KDWFont* record, BFont* font,
                  BFont* second, int32_t* size, int32_t* charHeight, int32_t* ascent, int32_t* descent, int32_t angle);
// Positions of every character (one entry each in `positions`) and the runs' information
// (one each in `info`), both zeroed by the caller; run backgrounds filled when asked.
// *ascent, when 0, becomes the first run's ascent + descent. 1 done, 0 nothing to place.
int getWholeTextPosition(Painter* painter, TqDCBase* dc, KDWTextLine* line, const BPoint& origin,
                         _charPosition* positions, int32_t* ascent, _DrwaTextInfo* info, int fillBackgrounds);
// Draws one text line; with `record` every character's screen rectangle, every run's
// rectangle and the document's current-hit rectangles are stored.
int drawText(Painter* painter, TqDCBase* dc, KDWTextLine* line, KDWPage* page, const BPoint& origin, int record);
void rotateTextDraw(TqDCBase* dc, const _charPosition* positions, int index, int runStart, const BPoint& base,
                    const BPoint& centre, int32_t ascent, int32_t descent, int32_t angle, BFont* font,
                    const BString& character, const BPoint& origin);
void drawUnderlineAndStrikeOut(Painter* painter, TqDCBase* dc, KDWTextLine* line, const BPoint& origin,
                               const _charPosition* positions, const _DrwaTextInfo* info, int runIndex);
int drawBitmapFontText(Painter* painter, KDWBitmapFontTextLine* line, KDWDoc* doc, const BPoint& origin);
int drawFixedModeBitmapFontText(Painter* painter, KDWBitmapFontTextLine* line, KDWDoc* doc, const BPoint& origin);
// The reflow view never changes a text's colour: always false.
bool IsChangeReflowFontColor(int reflow, int32_t colour);

// Where the line's current find hit (its first character marked 2, from run `firstRun` on)
// shows: the character's x and the top of its run's text, page device pixels, the line
// arranged for right-to-left reading first. False without such a character.
bool CurrentHitPlace(Painter* painter, TqDCBase* dc, KDWTextLine* line, int32_t firstRun, BPoint* at);

// The composer's entries: the Painter's context and view origin.
int drawText_Painter(Painter* painter, KDWPage* page, KDWTextLine* line, int flag, int recordRects);
int drawBitmapFontText_Painter(Painter* painter, KDWPage* page, KDWBitmapFontTextLine* line);
