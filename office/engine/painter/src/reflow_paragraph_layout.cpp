// A paragraph laid out in the reflow view: its text lines broken into rows of the
// paragraph's width, indented, aligned and spaced, its pictures on rows of their own.
#include <algorithm>
#include <string>
#include <utility>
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

// A character of the text that runs on from line to line until a picture or the
// paragraph's end: the line it belongs to and where in it.
struct FlowChar {
    KDWTextLine* line;
    MeasuredChar at;
};

// The text lines, bookmarks and characters of one run-on stretch of the paragraph.
struct TextStretch {
    std::vector<ReflowChar> chars;
    std::vector<FlowChar> owners;
    std::vector<std::pair<KDWTextLine*, int32_t>> lines;  // each with its first character
    std::vector<std::pair<KDWData*, int32_t>> bookmarks;  // each before a character
};

void AddLine(Painter* painter, KDWTextLine* line, TextStretch& stretch)
{
    line->reflowCount = 0;
    std::vector<ReflowChar> chars;
    std::vector<MeasuredChar> where;
    MeasureLine(painter, line, &chars, &where);
    stretch.lines.emplace_back(line, static_cast<int32_t>(stretch.chars.size()));
    if (chars.empty()) {
        return;
    }
    chars.front().opensLine = !stretch.chars.empty();
    const KDWText* last = line->GetText(where.back().run);
    chars.back().endsRow = last->chars[static_cast<uint32_t>(where.back().index)] == kReflowNoBreakSpace;
    for (size_t i = 0; i < chars.size(); ++i) {
        stretch.chars.push_back(chars[i]);
        stretch.owners.push_back({line, where[i]});
    }
}

// A space's advance in its run, as the drawing of a justified line reads it; nothing when
// the run's advances cannot be had.
void SetAdvance(const FlowChar& at, int32_t advance)
{
    KDWText* run = at.line->GetText(at.at.run);
    const auto index = static_cast<uint32_t>(at.at.index);
    if (run == nullptr || (run->advances.count() <= index && run->advances.resize(run->chars.count()) == 0)) {
        return;
    }
    run->advances[index] = static_cast<uint32_t>(std::max(advance, 0));
}

// A row ends its text when no character follows it or its line closes it.
int RowKindOf(const TextStretch& stretch, const ReflowRow& r)
{
    const auto lastChar = static_cast<size_t>(r.first + r.count - 1);
    if (r.first + r.count == static_cast<int32_t>(stretch.chars.size()) || stretch.chars[lastChar].endsRow) {
        return kRowEndingLine;
    }
    return stretch.chars[lastChar].space ? kRowEndedByBreak : kRowBeforeFirstBreak;
}

// A justified row's spare width spread over its inner spaces, in whichever lines they
// lie: leading spaces of a row after the paragraph's first take none, nor does the break
// space of a row ended by a break; the others take their width and the extra. The row's
// characters get their shown widths in `shown`.
void ChangeTextlinePos(const TextStretch& stretch, const ReflowRow& r, int32_t available, int rowKind,
                       bool paragraphFirst, std::vector<int32_t>& shown)
{
    std::u16string text;
    int32_t spaceWidth = 0;
    for (int32_t k = r.first; k < r.first + r.count; ++k) {
        const FlowChar& at = stretch.owners[static_cast<size_t>(k)];
        text.push_back(static_cast<char16_t>(at.line->GetText(at.at.run)->chars[static_cast<uint32_t>(at.at.index)]));
        if (stretch.chars[static_cast<size_t>(k)].space && spaceWidth == 0) {
            spaceWidth = stretch.chars[static_cast<size_t>(k)].width;
        }
    }
    const auto count = static_cast<int32_t>(text.size());
    const int32_t extra = ReflowJustifyExtra(text.data(), count, r.width, available, spaceWidth, rowKind);
    int32_t leading = 0;
    while (leading < count && stretch.chars[static_cast<size_t>(r.first + leading)].space) {
        ++leading;
    }
    int32_t trailingFrom = count;
    while (trailingFrom > leading && stretch.chars[static_cast<size_t>(r.first + trailingFrom - 1)].space) {
        --trailingFrom;
    }
    for (int32_t i = 0; i < count; ++i) {
        const auto k = static_cast<size_t>(r.first + i);
        const ReflowChar& c = stretch.chars[k];
        if (!c.space) {
            continue;
        }
        int32_t advance = c.width + extra;
        if (i < leading) {
            advance = paragraphFirst ? c.width : 0;
        } else if (i >= trailingFrom) {
            advance = rowKind == kRowEndedByBreak ? 0 : c.width;
        }
        shown[k] = advance;
        SetAdvance(stretch.owners[k], advance);
    }
}

// Where each row lies: its top below the paragraph's, its height and its shift by the
// paragraph's alignment and first-line indent.
struct PlacedRow {
    int32_t top;
    int32_t height;
    int32_t shift;
};

// The rows of a stretch: each character's shown width (a justified row's spaces widened),
// and each row placed below the ones before.
std::vector<PlacedRow> PlaceRows(const TextStretch& stretch, const std::vector<ReflowRow>& rows, ParagraphFlow& flow,
                                 std::vector<int32_t>& shown)
{
    std::vector<PlacedRow> placed;
    for (const ReflowRow& r : rows) {
        const bool paragraphFirst = flow.row == 0;
        const int32_t available = paragraphFirst ? flow.width - flow.p.firstIndent : flow.width;
        int32_t filled = r.width;
        if (flow.p.alignment == kReflowAlignJustify) {
            ChangeTextlinePos(stretch, r, available, RowKindOf(stretch, r), paragraphFirst, shown);
            filled = 0;
            for (int32_t k = r.first; k < r.first + r.count; ++k) {
                filled += shown[static_cast<size_t>(k)];
            }
        }
        int32_t tallest = 0;
        for (int32_t k = r.first; k < r.first + r.count; ++k) {
            tallest = std::max(tallest, stretch.owners[static_cast<size_t>(k)].at.charHeight);
        }
        const int32_t height = ReflowRowHeight(&flow.p, tallest);
        const int32_t shift =
            (paragraphFirst ? flow.p.firstIndent : 0) + ReflowRowOffset(flow.p.alignment, available, filled);
        placed.push_back({flow.pos, height, shift});
        flow.pos += height;
        ++flow.row;
    }
    return placed;
}

// The index of the row that holds character `k` (the last row for the stretch's end).
size_t RowOf(const std::vector<ReflowRow>& rows, int32_t k)
{
    size_t j = 0;
    while (j + 1 < rows.size() && rows[j + 1].first <= k) {
        ++j;
    }
    return j;
}

// Records a line's pieces: one a row it reaches into, each from where the line's text
// starts on the row over the width it shows there, as high as the row.
void SetReflowInfo(KDWTextLine* line, int32_t begin, int32_t end, const TextStretch& stretch,
                   const std::vector<ReflowRow>& rows, const std::vector<PlacedRow>& placed,
                   const std::vector<int32_t>& shown, const ParagraphFlow& flow, int32_t top)
{
    const int32_t x = flow.x0 + flow.p.leftIndent;
    int piece = 0;
    int32_t firstTop = top;
    int32_t bottom = top;
    for (int32_t k = begin; k < end;) {
        const size_t j = RowOf(rows, k);
        const ReflowRow& r = rows[j];
        int32_t before = 0;
        for (int32_t i = r.first; i < k; ++i) {
            before += shown[static_cast<size_t>(i)];
        }
        const int32_t stop = std::min(end, r.first + r.count);
        int32_t used = 0;
        for (int32_t i = k; i < stop; ++i) {
            used += shown[static_cast<size_t>(i)];
        }
        const int32_t left = x + placed[j].shift + before;
        const MeasuredChar& start = stretch.owners[static_cast<size_t>(k)].at;
        line->SetReflowPos(piece, left, left + used, placed[j].height, start.run, start.index);
        if (piece == 0) {
            firstTop = placed[j].top;
        }
        bottom = placed[j].top + placed[j].height;
        ++piece;
        k = stop;
    }
    line->reflowCount = piece;
    line->align = flow.p.alignment;
    line->AddReflowData(x, flow.y0 + bottom, flow.width, bottom - firstTop);
}

// Lays out a stretch: its text broken into rows across its lines, each line's pieces and
// the bookmarks at the rows they stand before.
void LayOutStretch(TextStretch& stretch, ParagraphFlow& flow)
{
    const auto count = static_cast<int32_t>(stretch.chars.size());
    const int32_t firstWidth = flow.row == 0 ? flow.width - flow.p.firstIndent : flow.width;
    std::vector<ReflowRow> rows(stretch.chars.size() + 1);
    rows.resize(
        static_cast<size_t>(std::min<int32_t>(BreakReflowRows(stretch.chars.data(), count, firstWidth, flow.width,
                                                              rows.data(), static_cast<int32_t>(rows.size())),
                                              static_cast<int32_t>(rows.size()))));
    std::vector<int32_t> shown(stretch.chars.size());
    for (size_t k = 0; k < shown.size(); ++k) {
        shown[k] = stretch.chars[k].width;
    }
    const int32_t top = flow.pos;
    const std::vector<PlacedRow> placed = PlaceRows(stretch, rows, flow, shown);
    const auto rowTop = [&](int32_t k) { return rows.empty() ? top : placed[RowOf(rows, k)].top; };
    for (size_t i = 0; i < stretch.lines.size(); ++i) {
        const int32_t begin = stretch.lines[i].second;
        const int32_t end = i + 1 < stretch.lines.size() ? stretch.lines[i + 1].second : count;
        // A line without characters stands below the text before it.
        int32_t emptyAt = top;
        if (begin == end && begin > 0) {
            const PlacedRow& before = placed[RowOf(rows, begin - 1)];
            emptyAt = before.top + before.height;
        }
        SetReflowInfo(stretch.lines[i].first, begin, end, stretch, rows, placed, shown, flow, emptyAt);
    }
    for (const auto& [bookmark, k] : stretch.bookmarks) {
        bookmark->AddReflowData(flow.x0 + flow.p.leftIndent, flow.y0 + rowTop(std::min(k, std::max(count - 1, 0))), 0,
                                0);
    }
    stretch = TextStretch{};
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

// The lines [first, last] of one flow join the stretch as one merged line (remembered in
// `merged` for the split); lines the merge left out (its 16-bit limit, or no memory) each
// on their own.
void AddFlow(Painter* painter, KDWPage* page, int32_t first, int32_t last, TextStretch& stretch,
             std::vector<KDWTextLine*>& merged)
{
    if (KDWTextLine* line = last > first ? MergeKDWTextline(painter, page, first, last) : nullptr) {
        merged.push_back(line);
        AddLine(painter, line, stretch);
    }
    for (int32_t i = first; i <= last; ++i) {
        auto* line = static_cast<KDWTextLine*>(page->GetKDWData(static_cast<uint32_t>(i)));
        if (line->mergeState == kLineAsFiltered) {
            AddLine(painter, line, stretch);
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
    TextStretch stretch;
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
            AddFlow(painter, page, i, end, stretch, merged);
            i = end;
            continue;
        }
        switch (object->GetType()) {
            case kKDWTextLine: AddLine(painter, static_cast<KDWTextLine*>(object), stretch); break;
            case kKDWImageInfo:
                if (static_cast<KDWImageInfo*>(object)->imageId != -1) {
                    LayOutStretch(stretch, flow);
                    LayOutPicture(painter, object, flow);
                }
                break;
            case kKDWBookMark:
                stretch.bookmarks.emplace_back(object, static_cast<int32_t>(stretch.chars.size()));
                break;
            case kKDWTag: break;
            default: object->AddReflowData(0, 0, 0, 0); break;  // graphs and templates are not shown
        }
    }
    LayOutStretch(stretch, flow);
    *y = flow.y0 + flow.pos + flow.p.spaceAfter;
    for (KDWTextLine* mergedLine : merged) {
        SeperateKDWTextline(page, mergedLine);
    }
}
