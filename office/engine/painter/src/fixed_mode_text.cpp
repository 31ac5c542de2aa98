// A free text line of the reflow view wrapped into pieces that fit the screen's width.
#include <algorithm>
#include <vector>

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
#include "reflow_measure.h"

namespace {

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

// Breaks the measured characters into pieces of at most `width`. A piece that overflows
// ends after its last white space (not counting its first character: a break before the
// piece would send the walk back for ever), else before the character that overflows; a
// piece always keeps one character, so the walk moves on every time.
void WritePieces(const std::vector<ReflowChar>& chars, const std::vector<MeasuredChar>& where, int32_t width,
                 PieceWriter& pieces)
{
    const auto n = static_cast<uint32_t>(chars.size());
    const auto placeOf = [&](uint32_t k) { return Place{where[k].run, where[k].index}; };
    uint32_t start = 0;
    while (start < n) {
        int64_t used = 0;
        int32_t height = 0;
        int64_t breakUsed = -1;
        uint32_t breakAt = 0;
        int32_t breakHeight = 0;
        uint32_t end = start;
        for (; end < n; ++end) {
            const ReflowChar& m = chars[end];
            if (end > start && used + m.width > width) {
                break;
            }
            used += m.width;
            height = std::max(height, where[end].pieceHeight);
            if (m.space && end > start) {
                breakAt = end;
                breakUsed = used - m.width;  // the space hangs past the piece's end
                breakHeight = height;
            }
        }
        if (end < n && chars[end].space) {
            // The space that overflows is the last break point: it hangs past the piece.
            pieces.Add(static_cast<int32_t>(used), height, placeOf(start));
            start = end + 1;
            continue;
        }
        if (end < n && breakUsed >= 0) {
            pieces.Add(static_cast<int32_t>(breakUsed), breakHeight, placeOf(start));
            start = breakAt + 1;
            continue;
        }
        pieces.Add(static_cast<int32_t>(used), height, placeOf(start));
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
    std::vector<ReflowChar> chars;
    std::vector<MeasuredChar> where;
    MeasureLine(painter, measured, &chars, &where);
    WritePieces(chars, where, width, pieces);
    *y += pieces.Total();
    line->AddReflowData(m3, *y, width, pieces.Total());
}
