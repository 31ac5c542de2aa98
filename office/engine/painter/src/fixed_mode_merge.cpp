#include "painter/fixed_mode_merge.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "model/bidi_arrange.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "fixed_mode_kinds.h"

namespace {

// Character positions of right-to-left runs are signed 16-bit: the last one a merged line
// may hold.
constexpr int kLastMergedPosition = std::numeric_limits<decltype(BIDIInfo::start)>::max();
constexpr uint8_t kNoLine = 255;
constexpr int kSpanOfOneRun = 2;  // right-to-left characters this far apart share a run

bool IsRightToLeftChar(uint16_t c) { return c >= 0x0590 && c <= 0x06FF; }

KDWTextLine* TextLineAt(KDWPage& page, int i)
{
    KDWData* o = i >= 0 && i < page.GetDataSize() ? page.dataObjects[static_cast<uint32_t>(i)] : nullptr;
    return o != nullptr && o->GetType() == kKDWTextLine ? static_cast<KDWTextLine*>(o) : nullptr;
}

// An index the 8-bit link fields can hold; 255 (none) past them.
uint8_t LinkTo(int index) { return index >= 0 && index < kNoLine ? static_cast<uint8_t>(index) : kNoLine; }

void CopyAttributes(const KDWTextLine& from, KDWTextLine& to)
{
    to.x = from.x;
    to.y = from.y;
    to.width = from.width;
    to.height = from.height;
    to.align = from.align;
    std::copy(std::begin(from.work2), std::end(from.work2), std::begin(to.work2));
    to.workFlag = from.workFlag;
    to.decoration = from.decoration;
    to.rightToLeft = from.rightToLeft;
    to.horzScale = from.horzScale;
    to.rotation = from.rotation;
    to.centerX = from.centerX;
    to.centerY = from.centerY;
    to.vertical = from.vertical;
    to.bulletFlag = from.bulletFlag;
    to.lineGap = from.lineGap;
    to.descent = from.descent;
    to.descent2 = from.descent2;
}

// A run with the characters [begin, end) of `from`, their widths and attribute bytes.
KDWText* RunPart(const KDWText& from, uint32_t begin, uint32_t end)
{
    std::unique_ptr<KDWText, void (*)(KDWText*)> run(KDWNew<KDWText>(), KDWDelete<KDWText>);
    if (!run) {
        return nullptr;
    }
    run->fontId = from.fontId;
    run->linkId = from.linkId;
    run->runMode = from.runMode;
    run->runFlag = from.runFlag;
    const bool widths = from.advances.count() == from.chars.count();
    for (uint32_t i = begin; i < end; ++i) {
        if (run->chars.Add(from.chars[i]) == nullptr ||
            run->marks.Add(i < from.marks.count() ? from.marks[i] : 0) == nullptr ||
            (widths && run->advances.Add(from.advances[i]) == nullptr)) {
            return nullptr;
        }
    }
    run->charCount = static_cast<int16_t>(end - begin);
    return run.release();
}

bool AddRun(KDWTextLine& line, KDWText* run)
{
    if (run == nullptr) {
        return false;
    }
    if (line.runs.Add(run) == nullptr) {
        KDWDelete(run);
        return false;
    }
    return true;
}

// Adds a right-to-left run at [start, end), extending the last one when it starts at or
// right after that one's end.
bool AddShiftedRun(KDWTextLine& line, const BIDIInfo& run, int offset)
{
    const int start = run.start + offset;
    const int end = run.end + offset;
    if (line.bidiRuns.count() > 0) {
        BIDIInfo& last = *line.bidiRuns[line.bidiRuns.count() - 1];
        if (start <= last.end + 1) {
            last.end = static_cast<int16_t>(std::max<int>(last.end, end));
            return true;
        }
    }
    auto* copy = KDWNew<BIDIInfo>();
    if (copy == nullptr) {
        return false;
    }
    *copy = BIDIInfo{run.langId, run.level, static_cast<int16_t>(start), static_cast<int16_t>(end)};
    return line.AddOneBidiInfo(copy) != 0;
}

bool MergeInto(KDWTextLine& merged, const KDWTextLine& source, int offset)
{
    for (uint32_t r = 0; r < source.runs.count(); ++r) {
        const KDWText* run = source.runs[r];
        if (run != nullptr && !AddRun(merged, RunPart(*run, 0, run->chars.count()))) {
            return false;
        }
    }
    for (uint32_t b = 0; b < source.bidiRuns.count(); ++b) {
        const BIDIInfo* run = source.bidiRuns[b];
        if (run != nullptr && run->start >= 0 && !AddShiftedRun(merged, *run, offset)) {
            return false;
        }
    }
    return true;
}

// The right-to-left runs of a piece line found from its characters.
bool FindRightToLeftRuns(KDWTextLine& line, const BIDIInfo* model)
{
    const BIDIInfo levels = model != nullptr ? *model : BIDIInfo{0, static_cast<int16_t>(kFoundRangeLevel), -1, -1};
    int position = 0;
    int start = -1;
    int last = -1;
    const auto flush = [&] {
        if (start < 0) {
            return true;
        }
        auto* run = KDWNew<BIDIInfo>();
        if (run == nullptr) {
            return false;
        }
        *run = BIDIInfo{levels.langId, levels.level, static_cast<int16_t>(start), static_cast<int16_t>(last)};
        return line.AddOneBidiInfo(run) != 0;
    };
    for (uint32_t r = 0; r < line.runs.count(); ++r) {
        for (uint32_t i = 0; i < line.runs[r]->chars.count(); ++i, ++position) {
            if (!IsRightToLeftChar(line.runs[r]->chars[i])) {
                continue;
            }
            if (start >= 0 && position - last > kSpanOfOneRun) {
                if (!flush()) {
                    return false;
                }
                start = -1;
            }
            if (start < 0) {
                start = position;
            }
            last = position;
        }
    }
    return flush();
}

// Where a piece starts, as a character position over the line's runs in a row.
int PieceStart(const KDWTextLine& line, int piece)
{
    int offset = 0;
    const int run = line.GetReflowKDWTextIndex(piece);
    for (int r = 0; r < run && r < static_cast<int>(line.runs.count()); ++r) {
        offset += static_cast<int>(line.runs[static_cast<uint32_t>(r)]->chars.count());
    }
    return offset + line.GetReflowTextarrayIndex(piece);
}

// A new line with the characters [begin, end) of `line`, over its runs in a row.
KDWTextLine* PieceLine(const KDWTextLine& line, int begin, int end)
{
    std::unique_ptr<KDWTextLine, void (*)(KDWTextLine*)> piece(KDWNew<KDWTextLine>(), KDWDelete<KDWTextLine>);
    if (!piece) {
        return nullptr;
    }
    CopyAttributes(line, *piece);
    piece->mergeState = kLinePiece;
    piece->joinsNext = 1;
    int runStart = 0;
    for (uint32_t r = 0; r < line.runs.count(); ++r) {
        const KDWText& run = *line.runs[r];
        const int runEnd = runStart + static_cast<int>(run.chars.count());
        const int from = std::max(begin, runStart);
        const int to = std::min(end, runEnd);
        if (from < to && !AddRun(*piece, RunPart(run, static_cast<uint32_t>(from - runStart),
                                                 static_cast<uint32_t>(to - runStart)))) {
            return nullptr;
        }
        runStart = runEnd;
    }
    const BIDIInfo* model = line.bidiRuns.count() > 0 ? line.bidiRuns[0] : nullptr;
    return FindRightToLeftRuns(*piece, model) ? piece.release() : nullptr;
}

}  // namespace

KDWTextLine* MergeKDWTextline(Painter*, KDWPage* page, int first, int last)
{
    if (page == nullptr || first >= last) {
        return nullptr;
    }
    std::unique_ptr<KDWTextLine, void (*)(KDWTextLine*)> merged(KDWNew<KDWTextLine>(), KDWDelete<KDWTextLine>);
    if (!merged) {
        return nullptr;
    }
    merged->mergeState = kLineMerged;
    merged->joinsNext = 1;
    int total = 0;
    int lastMerged = -1;
    int lines = 0;
    for (int i = first; i <= last; ++i) {
        const KDWTextLine* source = TextLineAt(*page, i);
        if (source == nullptr) {
            continue;
        }
        const int length = source->GetTotalTextLength();
        if (total + length > kLastMergedPosition + 1) {
            break;
        }
        if (!MergeInto(*merged, *source, total)) {
            return nullptr;
        }
        CopyAttributes(*source, *merged);
        total += length;
        lastMerged = i;
        ++lines;
    }
    if (lines < 2) {
        return nullptr;
    }
    if (merged->bidiRuns.count() > 0) {
        merged->bidiRuns[merged->bidiRuns.count() - 1]->end = static_cast<int16_t>(total - 1);
    }
    if (page->dataObjects.Add(merged.get()) == nullptr) {
        return nullptr;
    }
    for (int i = first; i <= lastMerged; ++i) {
        if (KDWTextLine* source = TextLineAt(*page, i)) {
            source->mergeState = kLineMergedInto;
        }
    }
    TextLineAt(*page, lastMerged)->derivedFirst = LinkTo(page->GetDataSize() - 1);
    return merged.release();
}

int SeperateKDWTextline(KDWPage* page, KDWTextLine* line)
{
    if (page == nullptr || line == nullptr || line->reflowCount <= 0) {
        return 0;
    }
    const int pieces = line->reflowCount;
    int32_t allButLast = 0;
    for (int j = 0; j + 1 < pieces; ++j) {
        allButLast += line->GetReflowLineHeight(j);
    }
    const int total = line->GetTotalTextLength();
    int32_t before = 0;
    for (int j = 0; j < pieces; ++j) {
        const int begin = j == 0 ? 0 : PieceStart(*line, j);
        const int end = j + 1 < pieces ? PieceStart(*line, j + 1) : total;
        const int32_t height = line->GetReflowLineHeight(j);
        KDWTextLine* piece = PieceLine(*line, begin, std::max(begin, end));
        if (piece == nullptr) {
            break;
        }
        piece->SetReflowPos(0, line->GetReflowPos(j, 1), line->GetReflowPos(j, 0), height, 0, 0);
        piece->reflowCount = 1;
        piece->AddReflowData(line->GetX(1), line->GetY(1) + before - allButLast, line->GetWidth(1), height);
        if (page->dataObjects.Add(piece) == nullptr) {
            KDWDelete(piece);
            break;
        }
        const uint8_t index = LinkTo(page->GetDataSize() - 1);
        if (line->derivedFirst == kNoLine) {
            line->derivedFirst = index;
        }
        line->derivedLast = index;
        before += height;
    }
    return 0;
}
