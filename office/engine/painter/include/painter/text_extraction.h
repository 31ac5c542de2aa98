// The document's text handed to the UI in pieces: from the start of the page or on from the
// last piece, cut at a length limit (optionally at word breaks), optionally line by line and
// marked on the page; the position reached is kept in the status record between calls.
#pragma once

#include <cstdint>

#include "ebase/bstring.h"
#include "painter/painter.h"
#include "rt/event_queue.h"

class KDWText;
class KDWTextLine;

constexpr uint32_t kInternalStringReportRequest = 57;
constexpr uint32_t kInternalStringReportType = 26;

// Request options.
enum : uint16_t {
    kExtractAtPoint = 0x0002,
    kExtractRegion = 0x0004,
    kExtractMark = 0x0010,
    kExtractScroll = 0x0100,
    kExtractWholeWords = 0x1000,
    kExtractLineByLine = 0x2000,
    kExtractReset = 0xFFFF,
};
// Request modes.
enum : int {
    kExtractFromStart = 0,
    kExtractNext = 1,
    kExtractPrevious = 2,
};

// The payload the UI's callback gets: UTF-8 bytes (null for an empty piece), their count,
// and 1 when the length limit cut the piece (more text follows).
struct InternalStringPiece {
    char* text;
    int32_t count;
    int32_t cut;
};

// Delivers one piece through the report hook (request 57, type 26) and keeps the position
// reached: 1 after the delivery; 0 without a document or current page, or for pictures.
int sendInternalString_Painter(Painter* painter, uint16_t options, int32_t limit, int mode, int32_t x1, int32_t y1,
                               int32_t x2, int32_t y2, FennikResultCallback callback);
// The engine's entry: 0 while the engine is busy or when an engine error unwinds the call;
// a limit of 0 is a reset (options 0xFFFF).
int B_SendInternalString(Painter* painter, uint16_t options, int32_t limit, int mode, int32_t x1, int32_t y1,
                         int32_t x2, int32_t y2, FennikResultCallback callback);
// Appends one character of `run` (a no-break space as a line feed). With `mark`, the
// character's mark becomes 2 and the piece's start is recorded if it is not yet. The
// smallest x and y (device pixels, -1 unset) are lowered to the line's left and top.
void setInternalStringPos(Painter* painter, BString& piece, int object, int runIndex, uint16_t character, KDWText* run,
                          int charIndex, const KDWTextLine* line, int32_t& smallestX, int32_t& smallestY, int mark);
