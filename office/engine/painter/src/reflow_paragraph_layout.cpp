// A paragraph laid out in the reflow view: its text lines broken into rows of the
// paragraph's width, indented, aligned and spaced, its pictures on rows of their own.
#include <algorithm>
#include <string>
#include <vector>

#include "ebase/tq_units.h"
#include "model/kdw_data.h"
#include "model/kdw_image.h"
#include "model/kdw_link.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "painter/painter.h"
#include "painter/fixed_mode.h"
#include "painter/fixed_mode_merge.h"
#include "painter/reflow_page.h"
#include "painter/reflow_paragraph.h"
#include "painter/reflow_rows.h"
#include "fixed_mode_kinds.h"
#include "reflow_measure.h"

namespace {

// Lengths the paragraph record gives for 100 percent keep their size in pixels.
int32_t KeptAt100(const Painter* painter, int32_t twips)
{
    return Device2twips(twips2DeviceX(twips, 100, painter->dpiX), painter->zoom, painter->dpiX);
}

struct ParagraphFlow {
    ReflowParagraphInfo p;
    int32_t width = 0;  // available to the rows
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t pos = 0;  // below the paragraph's top
    int32_t row = 0;  // rows laid out so far
    int32_t m3 = 0;
};

// Records row `row` of the line as its piece: from x over the width used, as high as the
// paragraph's line spacing makes its tallest character, starting at `start`. The height.
int32_t SetReflowInfo(KDWTextLine* line, const ReflowParagraphInfo* paragraph, int32_t row, int32_t x, int32_t used,
                      int32_t tallest, const MeasuredChar& start)
{
    const int32_t height = ReflowRowHeight(paragraph, tallest);
    line->SetReflowPos(row, x, x + used, height, start.run, start.index);
    return height;
}

// A space's advance in its run, as the drawing of a justified line reads it; nothing when
// the run's advances cannot be had.
void SetAdvance(KDWTextLine* line, const MeasuredChar& at, int32_t advance)
{
    KDWText* run = line->GetText(at.run);
    const auto index = static_cast<uint32_t>(at.index);
    if (run == nullptr || (run->advances.count() <= index && run->advances.resize(run->chars.count()) == 0)) {
        return;
    }
    run->advances[index] = static_cast<uint32_t>(std::max(advance, 0));
}

int RowKindOf(const std::vector<ReflowChar>& chars, const ReflowRow& r, bool lastRow)
{
    if (lastRow) {
        return kRowEndingLine;
    }
    return chars[static_cast<size_t>(r.first + r.count - 1)].space ? kRowEndedByBreak : kRowBeforeFirstBreak;
}

// A justified row's spare width spread over its inner spaces: leading spaces of a row after
// the paragraph's first take none, nor does the break space of a row ended by a break; the
// others take their width and the extra. The width the row then fills.
int32_t ChangeTextlinePos(KDWTextLine* line, const std::vector<ReflowChar>& chars,
                          const std::vector<MeasuredChar>& where, const ReflowRow& r, int32_t available, int rowKind,
                          bool paragraphFirst)
{
    std::u16string text;
    int32_t spaceWidth = 0;
    for (int32_t k = r.first; k < r.first + r.count; ++k) {
        const MeasuredChar& at = where[static_cast<size_t>(k)];
        text.push_back(static_cast<char16_t>(line->GetText(at.run)->chars[static_cast<uint32_t>(at.index)]));
        if (chars[static_cast<size_t>(k)].space && spaceWidth == 0) {
            spaceWidth = chars[static_cast<size_t>(k)].width;
        }
    }
    const auto count = static_cast<int32_t>(text.size());
    const int32_t extra = ReflowJustifyExtra(text.data(), count, r.width, available, spaceWidth, rowKind);
    int32_t leading = 0;
    while (leading < count && chars[static_cast<size_t>(r.first + leading)].space) {
        ++leading;
    }
    int32_t trailingFrom = count;
    while (trailingFrom > leading && chars[static_cast<size_t>(r.first + trailingFrom - 1)].space) {
        --trailingFrom;
    }
    int32_t filled = 0;
    for (int32_t i = 0; i < count; ++i) {
        const ReflowChar& c = chars[static_cast<size_t>(r.first + i)];
        int32_t advance = c.width;
        if (c.space) {
            if (i < leading) {
                advance = paragraphFirst ? c.width : 0;
            } else if (i >= trailingFrom) {
                advance = rowKind == kRowEndedByBreak ? 0 : c.width;
            } else {
                advance = c.width + extra;
            }
            SetAdvance(line, where[static_cast<size_t>(r.first + i)], advance);
        }
        filled += advance;
    }
    return filled;
}

void LayOutLine(Painter* painter, KDWTextLine* line, ParagraphFlow& flow)
{
    line->reflowCount = 0;
    std::vector<ReflowChar> chars;
    std::vector<MeasuredChar> where;
    MeasureLine(painter, line, &chars, &where);
    const auto count = static_cast<int32_t>(chars.size());
    const int32_t firstWidth = flow.row == 0 ? flow.width - flow.p.firstIndent : flow.width;
    std::vector<ReflowRow> rows(chars.size() + 1);
    const int32_t made = std::min<int32_t>(
        BreakReflowRows(chars.data(), count, firstWidth, flow.width, rows.data(), static_cast<int32_t>(rows.size())),
        static_cast<int32_t>(rows.size()));
    const int32_t top = flow.pos;
    for (int32_t j = 0; j < made; ++j) {
        const ReflowRow& r = rows[static_cast<size_t>(j)];
        int32_t tallest = 0;
        for (int32_t k = r.first; k < r.first + r.count; ++k) {
            tallest = std::max(tallest, where[static_cast<size_t>(k)].charHeight);
        }
        const bool paragraphFirst = flow.row == 0;
        const int32_t available = paragraphFirst ? flow.width - flow.p.firstIndent : flow.width;
        const int32_t x = flow.x0 + flow.p.leftIndent + (paragraphFirst ? flow.p.firstIndent : 0) +
                          ReflowRowOffset(flow.p.alignment, available, r.width);
        // Each piece holds where it starts, as the drawing and the free lines' pieces do.
        const MeasuredChar& start = where[static_cast<size_t>(r.first)];
        const int32_t used = flow.p.alignment == kReflowAlignJustify
                                 ? ChangeTextlinePos(line, chars, where, r, available,
                                                     RowKindOf(chars, r, j == made - 1), paragraphFirst)
                                 : r.width;
        flow.pos += SetReflowInfo(line, &flow.p, j, x, used, tallest, start);
        ++flow.row;
    }
    line->reflowCount = made;
    line->align = flow.p.alignment;
    line->AddReflowData(flow.x0 + flow.p.leftIndent, flow.y0 + flow.pos, flow.width, flow.pos - top);
}

void LayOutPicture(Painter* painter, KDWData* picture, ParagraphFlow& flow)
{
    const int32_t tallest = ReflowTwips(painter, ReflowScreen(painter).height) - 3 * flow.m3;
    const BSize size = FitReflowPicture({KeptAt100(painter, picture->width), KeptAt100(painter, picture->height)},
                                        flow.width - flow.m3, tallest);
    int32_t x = flow.m3;
    if (flow.p.alignment == kReflowAlignCentre) {
        x = (flow.width - size.width) / 2;
    } else if (flow.p.alignment == kReflowAlignRight) {
        x = flow.width - size.width;
    }
    picture->AddReflowData(flow.x0 + x, flow.y0 + flow.pos, size.width, size.height);
    flow.pos += size.height;
    ++flow.row;
}

bool JoinsTheFlow(const KDWData* object)
{
    if (object == nullptr || const_cast<KDWData*>(object)->GetType() != kKDWTextLine) {
        return false;
    }
    const auto* line = static_cast<const KDWTextLine*>(object);
    return line->joinsNext != 0 && line->mergeState == kLineAsFiltered;
}

// The lines [first, last] of one flow laid out as one merged line (remembered in `merged`
// for the split); lines the merge left out (its 16-bit limit, or no memory) each on their own.
void LayOutFlow(Painter* painter, KDWPage* page, int32_t first, int32_t last, ParagraphFlow& flow,
                std::vector<KDWTextLine*>& merged)
{
    if (KDWTextLine* line = last > first ? MergeKDWTextline(painter, page, first, last) : nullptr) {
        merged.push_back(line);
        LayOutLine(painter, line, flow);
    }
    for (int32_t i = first; i <= last; ++i) {
        auto* line = static_cast<KDWTextLine*>(page->GetKDWData(static_cast<uint32_t>(i)));
        if (line->mergeState == kLineAsFiltered) {
            LayOutLine(painter, line, flow);
        } else {
            // Shown through the merged line's pieces.
            line->reflowCount = 0;
            line->AddReflowData(0, 0, 0, 0);
        }
    }
}

}  // namespace

ReflowParagraphInfo ParagraphInfoOf(const KDWParagraph* record)
{
    if (record == nullptr) {
        return ReflowParagraphInfo{};
    }
    // The record's words in their order: first-line indent, left indent, a word, right
    // indent, a word, alignment, line spacing, space before and after, the spacing kind.
    ReflowParagraphInfo p;
    p.firstIndent = record->first;
    p.leftIndent = record->rect.left;
    p.unusedWord1 = record->rect.top;
    p.rightIndent = record->rect.right;
    p.unusedWord2 = record->rect.bottom;
    p.alignment = static_cast<int8_t>(record->align);
    p.lineSpacing = record->values[0];
    p.spaceBefore = record->values[1];
    p.spaceAfter = record->values[2];
    p.lineSpacingKind = static_cast<int8_t>(record->last);
    return p;
}

void ChangeParagraphPosition(Painter* painter, KDWPage* page, const KDWParagraph* paragraph, int32_t* xOrigin, float,
                             int32_t* y, int32_t dx, int32_t dy, int inGroup, int first, int last, const ReflowBox& box,
                             int32_t, ReflowPositions*, int)
{
    if (last < first) {
        return;
    }
    if (inGroup != 0) {
        *xOrigin = std::max(*xOrigin, box.right + dx);
        *y = std::max(*y, box.bottom + dy);
    }
    ParagraphFlow flow;
    const ReflowParagraphInfo record = ParagraphInfoOf(paragraph);
    flow.p = NormalizedParagraph(paragraph != nullptr ? &record : nullptr);
    flow.m3 = ReflowTwips(painter, 3);
    const int32_t line = ReflowTwips(painter, ReflowScreen(painter).width - 6);
    flow.width = line - flow.p.leftIndent - KeptAt100(painter, flow.p.rightIndent);
    if (flow.p.alignment == kReflowAlignJustify && flow.p.firstIndent != 0) {
        flow.width -= flow.m3;
    }
    flow.width = std::max(flow.width, 1);
    *y += flow.p.spaceBefore;
    flow.x0 = *xOrigin;
    flow.y0 = *y;
    std::vector<KDWTextLine*> merged;
    for (int32_t i = first; i <= last; ++i) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(i));
        if (object == nullptr) {
            continue;
        }
        if (JoinsTheFlow(object)) {
            int32_t end = i;
            while (end < last && JoinsTheFlow(page->GetKDWData(static_cast<uint32_t>(end + 1)))) {
                ++end;
            }
            LayOutFlow(painter, page, i, end, flow, merged);
            i = end;
            continue;
        }
        switch (object->GetType()) {
            case kKDWTextLine: LayOutLine(painter, static_cast<KDWTextLine*>(object), flow); break;
            case kKDWImageInfo:
                if (static_cast<KDWImageInfo*>(object)->imageId != -1) {
                    LayOutPicture(painter, object, flow);
                }
                break;
            case kKDWBookMark: object->AddReflowData(flow.x0 + flow.p.leftIndent, flow.y0 + flow.pos, 0, 0); break;
            case kKDWTag: break;
            default: object->AddReflowData(0, 0, 0, 0); break;  // graphs and templates are not shown
        }
    }
    *y = flow.y0 + flow.pos + flow.p.spaceAfter;
    for (KDWTextLine* mergedLine : merged) {
        SeperateKDWTextline(page, mergedLine);
    }
}
