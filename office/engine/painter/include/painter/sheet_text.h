// The text of a sheet cell: its alignment flags, its words measured in the run's font, the
// lines they make (one line, or broken at words and inside long words when wrapping), and
// the lines drawn into a cell box under a clip.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/brect.h"
#include "ebase/bstring.h"

class BFont;
class KDWCell;
class KDWDoc;
struct KDWFont;
struct KDWSheetFormat;
struct Painter;

// Cell text flags.
enum : uint32_t {
    kCellTextLeft = 0x1,
    kCellTextRight = 0x2,
    kCellTextCentre = 0x4,
    kCellTextTop = 0x8,
    kCellTextBottom = 0x10,
    kCellTextMiddle = 0x20,
    kCellTextWrap = 0x400,
};

// Horizontal alignments of a sheet format.
enum : int8_t {
    kAlignGeneral = 0,
    kAlignLeft = 1,
    kAlignCentre = 2,
    kAlignRight = 3,
    kAlignFill = 4,
    kAlignJustify = 5,
    kAlignCentreAcross = 6,
    kAlignDistributed = 7,
};
// Vertical alignments.
enum : int8_t {
    kVAlignTop = 0,
    kVAlignCentre = 1,
    kVAlignBottom = 2,
    kVAlignJustify = 3,
    kVAlignDistributed = 4,
};

// The alignment flags of a cell in its format (no wrap flag).
uint32_t CellTextFlags(const KDWCell* cell, const KDWSheetFormat* format);
// Whether the cell's text is kept in its box and broken into lines.
bool CellTextWraps(const KDWSheetFormat* format);

// One word of a run: a run of spaces or of other characters.
struct CWordBreakInfo {
    std::vector<uint16_t> chars;
    std::vector<int32_t> widths;   // device pixels, one a character
    std::vector<int32_t> sources;  // the cell text's index of each character
    bool space = false;
    bool lineEnd = false;  // the word ended at a line break (consumed)
    int32_t width = 0;
};

// The word at `pos` (advanced past it) measured in `font` (device pixels); null at the end.
std::unique_ptr<CWordBreakInfo> GetWordBreakString(const BString& text, int32_t& pos, int32_t end, int32_t width,
                                                   uint32_t flags, BFont* font);

// A run of a line in one font.
struct SheetTextRun {
    int16_t fontId = 0;
    std::vector<uint16_t> chars;
    std::vector<int32_t> advances;
    std::vector<int8_t> marks;     // 2 the current search hit, 1 another hit, 0 none
    std::vector<int32_t> sources;  // the cell text's index of each character
    int32_t width = 0;
};

struct SheetTextLine {
    std::vector<SheetTextRun> runs;
    int32_t width = 0;
    int32_t height = 0;  // the tallest run's line height
    int32_t descent = 0;
    bool Empty() const { return width == 0 && runs.empty(); }
};

// The cell's text as lines `width` pixels wide. With `hitLine` (find scrolling) the
// Painter's scroll offsets move so that the current hit's character is within `maxWidth`
// and `maxHeight`, and *hitLine is the line that holds it.
std::vector<SheetTextLine> GetTextLineInfo(Painter* painter, KDWCell* cell, int32_t width, int32_t maxWidth,
                                           int32_t maxHeight, uint32_t flags, int32_t* hitLine);
// Draws the cell's text into `box` (device pixels, already moved by the scroll offsets)
// clipped to `clip`; with `record` each character's rectangle (twips of the document, the
// view position added) goes into the cell's character rectangles.
void drawCellText(Painter* painter, const BRect& clip, const BRect& box, uint32_t flags, KDWCell* cell, int record);
// The widest line of the cell's text in device pixels (0 for a missing cell, format or font).
int32_t GetCellStringWidth(Painter* painter, KDWDoc* doc, KDWCell* cell);
// The font of a cell font record at the Painter's zoom, in device pixels.
void SetUpCellFont(const Painter* painter, const KDWFont& record, BFont* font);

// For the length of a paint, each font index's font is set up once and kept: the font
// manager then finds its face once, not at every cell.
class SheetFontScope {
public:
    explicit SheetFontScope(const Painter* painter);
    ~SheetFontScope();
    SheetFontScope(const SheetFontScope&) = delete;
    SheetFontScope& operator=(const SheetFontScope&) = delete;

    // The font of `fontId` at the scope's zoom; null when it cannot be kept.
    BFont* Font(int16_t fontId);

private:
    struct Kept;
    const Painter* painter_;
    std::vector<Kept*> kept_;
    SheetFontScope* outer_;
};
