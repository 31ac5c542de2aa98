// A free text line of the reflow view wrapped into pieces that fit the screen's width.
#include <algorithm>

#include "ebase/tq_chars.h"
#include "ebase/tq_units.h"
#include "fonts/bfont.h"
#include "model/bidi_arrange.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "model/script_vietnamese.h"
#include "model/script_widths.h"
#include "painter/document_globals.h"
#include "painter/fixed_mode.h"
#include "painter/text_lines.h"
#include "fixed_mode_kinds.h"

namespace {

constexpr uint8_t kTwipsAtZoom = 2;
constexpr int8_t kNotReflowed = 0x05;  // both line flags: the line keeps its page place

void DropReflow(KDWTextLine& line)
{
    TqFree(line.reflowRect);
    line.reflowRect = nullptr;
    line.reflowPos.resize(0);
    line.reflowHeight.resize(0);
    line.reflowRun.resize(0);
    line.reflowChar.resize(0);
    line.reflowCount = 0;
}

// The engine font of a run's record in twips at the zoom; the run's height (× 1.5 for
// superscript and subscript runs).
int32_t SetRunFont(const Painter* painter, const KDWTextLine& line, const KDWFont& record, BFont& font)
{
    font.setFontHorizScaling(line.horzScale);
    font.setFontRotate(0);
    font.setFontCoordinateType(kTwipsAtZoom, painter->zoom, painter->dpiX, painter->dpiY);
    SetFontFace(&font, record);
    font.setFontWidthRatio(record.widthRatio);
    font.setFontInfo(record.size, static_cast<uint8_t>(record.bold), static_cast<uint8_t>(record.underline),
                     static_cast<uint8_t>(record.strikeOut), static_cast<uint8_t>(record.italic), record.shadowColor, 0,
                     static_cast<uint8_t>(record.outline));
    const int32_t h = font.getCharHeight();
    return record.position == kReflowSuperscript || record.position == kReflowSubscript ? h * 3 / 2 : h;
}

// Where a piece begins: its run and character.
struct Place {
    int run;
    int index;
};

// The pieces of one line as they are measured: each piece starts at the margin, its
// right end is where its last kept character ends, its height that of its tallest run.
class PieceWriter {
public:
    PieceWriter(KDWTextLine& target, int32_t x0) : target_(target), x0_(x0) {}

    void Add(int32_t used, int32_t height, Place start)
    {
        target_.SetReflowPos(count_, x0_, x0_ + used, height, start.run, start.index);
        total_ += height;
        ++count_;
        target_.reflowCount = count_;
    }
    int32_t Total() const { return total_; }

private:
    KDWTextLine& target_;
    int32_t x0_;
    int count_ = 0;
    int32_t total_ = 0;
};

struct MeasuredChar {
    Place place;
    int32_t width;
    bool space;
    int32_t pieceHeight;
};

// The characters of the line in order with their widths and their runs' piece heights.
BArray<MeasuredChar> MeasureLine(const Painter* painter, KDWTextLine& line)
{
    BArray<MeasuredChar> out;
    BFont font;
    int fontIndex = -1;
    int32_t pieceHeight = 0;
    for (uint32_t r = 0; r < line.runs.count(); ++r) {
        const KDWText* run = line.runs[r];
        const KDWFont* record = run != nullptr && painter->doc != nullptr && run->fontId >= 0
                                    ? painter->doc->GetKDWFont(static_cast<uint32_t>(run->fontId))
                                    : nullptr;
        if (record == nullptr) {
            continue;
        }
        if (run->fontId != fontIndex) {
            fontIndex = run->fontId;
            const int32_t h = SetRunFont(painter, line, *record, font);
            pieceHeight = h + h / 3;
        }
        uint16_t previous = 0;
        for (uint32_t i = 0; i < run->chars.count(); ++i) {
            const uint16_t c = run->chars[i];
            const int32_t w = getCharWidthToDisplay(&font, previous, c, 0);
            if (out.Add(MeasuredChar{{static_cast<int>(r), static_cast<int>(i)}, w, TqIsWSpace(c) != 0, pieceHeight}) ==
                nullptr) {
                return BArray<MeasuredChar>();
            }
            previous = c;
        }
    }
    return out;
}

// Breaks the measured characters into pieces of at most `width`. A piece that overflows
// ends after its last white space (not counting its first character: a break before the
// piece would send the walk back for ever), else before the character that overflows; a
// piece always keeps one character, so the walk moves on every time.
void WritePieces(const BArray<MeasuredChar>& chars, int32_t width, PieceWriter& pieces)
{
    const uint32_t n = chars.count();
    uint32_t start = 0;
    while (start < n) {
        int64_t used = 0;
        int32_t height = 0;
        int64_t breakUsed = -1;
        uint32_t breakAt = 0;
        int32_t breakHeight = 0;
        uint32_t end = start;
        for (; end < n; ++end) {
            const MeasuredChar& m = chars[end];
            if (end > start && used + m.width > width) {
                break;
            }
            used += m.width;
            height = std::max(height, m.pieceHeight);
            if (m.space && end > start) {
                breakAt = end;
                breakUsed = used - m.width;  // the space hangs past the piece's end
                breakHeight = height;
            }
        }
        if (end < n && chars[end].space) {
            // The space that overflows is the last break point: it hangs past the piece.
            pieces.Add(static_cast<int32_t>(used), height, chars[start].place);
            start = end + 1;
            continue;
        }
        if (end < n && breakUsed >= 0) {
            pieces.Add(static_cast<int32_t>(breakUsed), breakHeight, chars[start].place);
            start = breakAt + 1;
            continue;
        }
        pieces.Add(static_cast<int32_t>(used), height, chars[start].place);
        start = end;
    }
}

void MoveWithGroup(KDWTextLine& line, int32_t* rightEdge, int32_t* y, int32_t dx, int32_t dy)
{
    const int32_t x = line.x + dx;
    const int32_t bottom = line.y + dy;
    DropReflow(line);
    line.AddReflowData(x, bottom, line.width, line.height);
    line.SetReflowPos(0, x, x + line.width, line.height, 0, 0);
    line.reflowCount = 1;
    *rightEdge = std::max(*rightEdge, x + line.width);
    *y = std::max(*y, bottom);
}

}  // namespace

void ChangeTextPosition(Painter* painter, KDWPage*, KDWTextLine* line, int32_t* rightEdge, float, int32_t* y, int,
                        int32_t dx, int32_t dy, int inGroup, int)
{
    if (painter == nullptr || line == nullptr || rightEdge == nullptr || y == nullptr) {
        return;
    }
    if (inGroup != 0) {
        MoveWithGroup(*line, rightEdge, y, dx, dy);
        return;
    }
    if (line->runs.count() == 0 || (line->workFlag & kNotReflowed) == kNotReflowed) {
        return;
    }
    const int total = line->GetTotalTextLength();
    if (line->y != painter->arabicLineStart) {
        painter->arabicLineStart = 0;
        painter->arabicRunOffset = 0;
    }
    painter->arabicRunOffset += total;
    DropReflow(*line);
    // Right-to-left text is measured in the order it is shown; its pieces index that order,
    // which the drawing arranges again the same way.
    KDWTextLine arranged;
    KDWTextLine* measured = line;
    if (total > 0 && GetArrangedTextlineForArab(line, &arranged, getDocType(), painter->arabicRunOffset - total) > 0 &&
        arranged.runs.count() > 0) {
        measured = &arranged;
    }
    painter->arabicLineStart = line->y;
    convertCombiningMarkToChar(nullptr, measured);

    const int32_t m3 = Device2twips(3, painter->zoom, painter->dpiX);
    const int32_t width =
        Device2twips(getRotateDeviceScreenWidth(1, painter->rotation) - 6, painter->zoom, painter->dpiX);
    PieceWriter pieces(*line, m3);
    WritePieces(MeasureLine(painter, *measured), width, pieces);
    *y += pieces.Total();
    line->AddReflowData(m3, *y, width, pieces.Total());
}
