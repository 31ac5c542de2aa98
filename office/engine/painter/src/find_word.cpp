#include "painter/find_word.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "ebase/bstring_multibyte.h"
#include "ebase/tq_text.h"
#include "ebase/tq_units.h"
#include "fonts/bfont.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_dc_base.h"
#include "model/bidi_arrange.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_text.h"
#include "model/script_vietnamese.h"
#include "model/script_widths.h"
#include "painter/coordinates.h"
#include "painter/document_globals.h"
#include "painter/draw_objects.h"
#include "painter/page_bitmap_ext.h"
#include "painter/page_composition.h"
#include "painter/painter_hooks.h"
#include "painter/scrolling.h"
#include "painter/sheet_cells.h"
#include "painter/sheet_painting.h"
#include "painter/sheet_scrolling.h"
#include "painter/text_lines.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

constexpr uint16_t kNoBreakSpace = 0xA0;
constexpr int kXlsDocument = 10;
constexpr int kHtmlSheetDocument = 1;
constexpr int kHtmlTableDocument = 14;
constexpr int kXlsxDocument = 19;
constexpr int kTextPdfDocument = 12;
constexpr int kReturnStringCodePage = 65001;  // UTF-8
constexpr int kHitKinds = 2;

bool Reflow(const Painter* painter) { return (painter->viewFlags & kViewReflow) != 0; }
char ReflowFlag(const Painter* painter) { return Reflow(painter) ? 1 : 0; }

int32_t Twips(const Painter* painter, int32_t px) { return Device2twips(px, painter->zoom, painter->dpiX); }
int32_t TwipsY(const Painter* painter, int32_t px) { return Device2twips(px, painter->zoom, painter->dpiY); }

// Where characters `first` to `first + count - 1` of a line's text (its runs one after
// another) lie across it, page twips, measured with their runs' fonts; the font size of the
// run holding the first.
struct TextSpan {
    int64_t left = 0;
    int64_t right = 0;
    int32_t fontSize = 0;
};

bool MeasureLineSpan(const Painter* painter, KDWTextLine& line, int32_t first, int32_t count, TextSpan& span)
{
    if (first < 0 || count <= 0) {
        return false;
    }
    const int64_t end = int64_t{first} + count;
    BFont font;
    font.setFontCoordinateType(2, painter->zoom, painter->dpiX, painter->dpiY);
    int64_t x = line.GetX(ReflowFlag(painter));
    int64_t index = 0;
    bool started = false;
    for (int r = 0; r < line.GetTextSize() && index < end; ++r) {
        const KDWText* run = line.GetText(r);
        const KDWFont* record =
            run != nullptr && run->fontId >= 0 ? painter->doc->GetKDWFont(static_cast<uint32_t>(run->fontId)) : nullptr;
        if (record == nullptr) {
            index += run != nullptr ? run->chars.count() : 0;
            continue;
        }
        SetFontFace(&font, *record);
        font.setFontInfo(record->size, static_cast<uint8_t>(record->bold), 0, 0, static_cast<uint8_t>(record->italic),
                         -1, line.rotation, 0);
        uint16_t previous = 0;
        for (uint32_t i = 0; i < run->chars.count() && index < end; ++i, ++index) {
            if (index == first) {
                span.left = x;
                span.fontSize = record->size;
                started = true;
            }
            x += getCharWidthToDisplay(&font, previous, run->chars[i], 0);
            previous = run->chars[i];
        }
    }
    span.right = x;
    return started && index == end;
}

// The reflow piece band of a character: how far its bottom sits above the line bottom and
// how far its top sits below the line top, device pixels.
struct Band {
    int32_t above = 0;
    int32_t below = 0;
};

int32_t Heights(const KDWTextLine& line, int pieces)
{
    int32_t sum = 0;
    for (int j = 0; j < pieces; ++j) {
        sum += line.GetReflowLineHeight(j);
    }
    return sum;
}

Band PieceBand(const Painter* painter, const KDWTextLine& line, int piece)
{
    if (!Reflow(painter)) {
        return {};
    }
    // The pieces stand one on another up from the line's bottom, the last one on it.
    const int32_t total = DeviceY(painter, Heights(line, std::max(line.reflowCount, 0)));
    return {total - DeviceY(painter, Heights(line, piece + 1)), DeviceY(painter, Heights(line, piece))};
}

// The document's find state and the Painter's point hit forgotten.
void ClearFindState(Painter* painter)
{
    KDWDoc* doc = painter->doc;
    if (doc != nullptr) {
        doc->searchPos = -1;
        doc->hitLength = 0;
        doc->hitLine = doc->hitRun = -1;
        doc->lineIndex = doc->runIndex = doc->hitPos = 0;
        std::fill(std::begin(doc->selection), std::end(doc->selection), 0);
        std::fill(std::begin(doc->selectionExtra), std::end(doc->selectionExtra), 0);
    }
}

bool IsImageDocument(const Painter* painter) { return painter->filterMode == kPictureMode; }

bool Contains(const BRect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

BRect LineRect(const Painter* painter, KDWData* object) { return textLineRect_Painter(painter, object); }

}  // namespace

BRect textLineRect_Painter(const Painter* painter, KDWData* object)
{
    const char rf = ReflowFlag(painter);
    const int32_t left = object->GetX(rf);
    const int32_t bottom = object->GetY(rf);
    return {left, bottom - object->GetHeight(rf), left + object->GetWidth(rf), bottom};
}

namespace {

// The document's current-hit rectangles from the run rectangles of the characters marked 2.
void RebuildCurrentHitRects(KDWDoc* doc, KDWTextLine* line)
{
    bool first = true;
    for (uint32_t r = 0; r < line->runs.count(); ++r) {
        KDWText* run = line->runs[r];
        if (run == nullptr) {
            continue;
        }
        const uint32_t n = std::min(run->marks.count(), run->charRects.count());
        for (uint32_t i = 0; i < n; ++i) {
            if (run->marks[i] == 2) {
                const _TqRect& box = run->charRects[i];
                const int32_t values[4] = {box.left, box.top, box.right, box.bottom};
                AddCurrentHitRect(doc, values, first);
            }
        }
    }
}

// Kind 3: the text line under the point and the document's word there.
int WordAtPoint(Painter* painter, int value, int32_t x, int32_t y)
{
    uint32_t pageNumber = 0;
    int flag = 0;
    KDWPage* page = getPagePosition(painter, &pageNumber, &x, &y, 0, &flag);
    KDWDoc* doc = painter->doc;
    if (page == nullptr || doc == nullptr) {
        return 0;
    }
    doc->ResetFindMark(page, 0);
    ClearFindState(painter);
    const char rf = ReflowFlag(painter);
    for (int k = 0; k < page->GetDataSize(); ++k) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(k));
        if (object == nullptr || object->GetType() != kKDWTextLine || !LineGeometryHolds(object, rf) ||
            !Contains(LineRect(painter, object), x, y)) {
            continue;
        }
        auto* line = static_cast<KDWTextLine*>(object);
        Painter copy = *painter;
        findword(&copy, painter->dc, line, page, BPoint(0, 0), 0);
        doc->lineIndex = k;
        if (doc->FindWord(page, static_cast<uint8_t>(value), x, y, rf) == 0) {
            return 0;
        }
        updateFindwordInfo(painter, 1);
        RebuildCurrentHitRects(doc, line);
        {
            // An engine stop while the word is kept leaves no word picked.
            struct MarksBackOnStop {
                KDWDoc* doc;
                KDWPage* page;
                bool kept = false;
                ~MarksBackOnStop()
                {
                    if (!kept) {
                        doc->ResetFindMark(page, 1);
                        doc->selectedWord = BString();
                    }
                }
            } guard{doc, page};
            setReturnString_Painter(painter, doc->selectedWord);
            guard.kept = true;
        }
        painter->findWordPage = pageNumber;
        doc->ResetFindMark(page, 0);
        return 1;
    }
    return 0;
}

int ClearFind(Painter* painter)
{
    if (painter->page == nullptr || painter->doc == nullptr || IsImageDocument(painter)) {
        return 0;
    }
    painter->doc->ResetFindMark(painter->page, 1);
    ClearFindState(painter);
    g_FennikThreadAtom.lastFindKind = 0;
    makePagePixmapWithPageMap_Painter(painter, 1);
    return 1;
}

int FindNext(Painter* painter, int kind, int value)
{
    KDWDoc* doc = painter->doc;
    if (painter->page == nullptr || doc == nullptr || IsImageDocument(painter)) {
        return 0;
    }
    uint8_t& last = g_FennikThreadAtom.lastFindKind;
    if (kind != last) {
        doc->ResetFindMark(painter->page, 1);
        ClearFindState(painter);
    }
    const int direction = kind == kFindNext && last == 0 ? 3 : value;
    last = static_cast<uint8_t>(kind);
    if (doc->FindWord(painter->page, static_cast<uint8_t>(direction), 0, 0, ReflowFlag(painter)) == 0) {
        return 0;
    }
    painter->findState = 1;
    painter->zoom = std::max<int16_t>(painter->zoom, 100);
    if (!scrollToFindTextAtSheet(painter)) {
        scrollToFindText(painter);
    }
    makePagePixmapWithPageMap_Painter(painter, 1);
    if (painter->bitmapExtMap != nullptr) {
        painter->bitmapExtMap->ReleaseDrawComplete();
    }
    updateSheetViewAfterFind(painter);
    return 1;
}

// Centres one axis on a hit: the view's start for a hit at `at` of size `size`.
int32_t CentreOn(int32_t at, int32_t size, int32_t zoomed, int32_t screen)
{
    if (zoomed <= screen) {
        return 0;
    }
    int64_t view = at;
    if (view > zoomed - screen / 2) {
        view = zoomed - screen;
    } else {
        view -= (int64_t{screen} - size) / 2;
    }
    return HeldToInt32(std::max<int64_t>(view, 0));
}

}  // namespace

bool PainterEngineBusy()
{
    const FennikThreadAtom& atom = g_FennikThreadAtom;
    return atom.loadState == kLoadStarted || atom.loadState == kLoadUnderWay ||
           (atom.searchState > kSearchIdle + 0 && atom.searchState < kSearchIdle + 4);
}

void AddCurrentHitRect(KDWDoc* doc, const int32_t* box, bool& first)
{
    if (first) {
        std::copy(box, box + 4, doc->selection);
        std::fill(std::begin(doc->selectionExtra), std::end(doc->selectionExtra), 0);
        first = false;
    } else if (box[1] == doc->selection[1]) {
        doc->selection[0] = std::min(doc->selection[0], box[0]);
        doc->selection[2] = std::max(doc->selection[2], box[2]);
        doc->selection[3] = std::max(doc->selection[3], box[3]);
    } else {
        std::copy(box, box + 4, doc->selectionExtra);
    }
}

void setSearchIndexArray(KDWText* run, BString& text, BArray<_SearchIndex>& hits, BArray<_SearchIndex>& currentHits,
                         int runCount, int, int runIndex)
{
    text = BString();
    hits.resize(0);
    currentHits.resize(0);
    if (run == nullptr) {
        return;
    }
    const uint32_t n = run->chars.count();
    if (run->marks.count() < n) {
        run->marks.resize(n);
        for (uint32_t i = 0; i < n; ++i) {
            run->marks.SetAt(i, 0);
        }
        for (uint32_t i = 0; i < n; ++i) {
            text += BChar(run->chars[i]);
        }
        return;
    }
    int open = 0;  // the list of the open range: 1 hits, 2 current hits, 0 none
    for (uint32_t i = 0; i < n; ++i) {
        if (runIndex + 1 == runCount && i + 1 == n && run->chars[i] == kNoBreakSpace) {
            continue;
        }
        text += BChar(run->chars[i]);
        const int mark = std::clamp<int>(run->marks[i], 0, kHitKinds);
        if (mark == 0) {
            open = 0;
            continue;
        }
        BArray<_SearchIndex>& list = mark == 2 ? currentHits : hits;
        if (open == mark && list.count() > 0) {
            list[list.count() - 1].end = static_cast<int32_t>(i);
        } else {
            list.Add(_SearchIndex{static_cast<int32_t>(i), static_cast<int32_t>(i)});
        }
        open = mark;
    }
}

void IsSearch(Painter* painter, TqDCBase* dc, KDWTextLine* line, KDWText*, const _charPosition* positions,
              const BArray<_SearchIndex>& hits, const BArray<_SearchIndex>& currentHits, int runStart, int32_t lineTop,
              int32_t lineBottom, int32_t centreX, int32_t centreY, int32_t angle, const BPoint& origin, int32_t ascent,
              int32_t scriptOffset)
{
    const BPoint centre(centreX, centreY);
    const int32_t halfLeading = DeviceY(painter, line->lineGap) / 2;
    const int count = line->GetTotalTextLength();
    const auto rows = [&](int piece, int32_t& top, int32_t& bottom) {
        if (Reflow(painter)) {
            bottom = lineBottom - PieceBand(painter, *line, piece).above;
            top = bottom - ascent;
        } else {
            bottom = lineBottom;
            top = lineTop - scriptOffset;
        }
        top -= halfLeading;
        bottom += halfLeading;
    };
    const auto paint = [&](const BArray<_SearchIndex>& list, int current) {
        for (uint32_t h = 0; h < list.count(); ++h) {
            const int f = runStart + list[h].start;
            const int l = runStart + list[h].end;
            if (f < 0 || l >= count || f > l) {
                continue;
            }
            int32_t top = 0;
            int32_t bottom = 0;
            rows(positions[f].piece, top, bottom);
            int32_t left = positions[f].x - origin.x;
            for (int c = f + 1; c <= l; ++c) {
                if (positions[c].piece != positions[c - 1].piece) {
                    const int32_t right = positions[c - 1].x + positions[c - 1].advance - origin.x;
                    drawSearchMarkBox(painter, dc, left, right, top, bottom, current, centre, angle);
                    left = positions[c].x - origin.x;
                    rows(positions[c].piece, top, bottom);
                }
            }
            drawSearchMarkBox(painter, dc, left, positions[l].x + positions[l].advance - origin.x, top, bottom, current,
                              centre, angle);
        }
    };
    paint(hits, 0);
    paint(currentHits, 1);
}

void findword(Painter* painter, TqDCBase* dc, KDWTextLine* stored, KDWPage*, const BPoint& origin, int)
{
    if (painter == nullptr || dc == nullptr || stored == nullptr || !LineGeometryHolds(stored, ReflowFlag(painter))) {
        return;
    }
    // Laid out as drawn, right-to-left lines arranged, so that each character's rectangle
    // lies where it shows; the rectangles then go back to the stored characters.
    KDWTextLine arranged;
    BArray<int32_t> sources;
    KDWTextLine* line = stored;
    if (stored->GetTotalTextLength() > 0 &&
        GetArrangedTextlineForArab(stored, &arranged, getDocType(), 0, &sources) > 0) {
        line = &arranged;
        arranged.rightToLeft = 1;
    }
    convertCombiningMarkToChar(dc->curFont, line, line != stored ? &sources : nullptr);
    const char rf = ReflowFlag(painter);
    const auto count = static_cast<uint32_t>(std::max(line->GetTotalTextLength(), 0));
    const uint32_t runs = line->runs.count();
    struct Free {
        void operator()(void* p) const { TqFree(p); }
    };
    std::unique_ptr<_charPosition[], Free> positions(
        static_cast<_charPosition*>(TqCalloc(static_cast<int>(std::max<uint32_t>(count, 1)), sizeof(_charPosition))));
    std::unique_ptr<_DrwaTextInfo[], Free> info(
        static_cast<_DrwaTextInfo*>(TqCalloc(static_cast<int>(std::max<uint32_t>(runs, 1)), sizeof(_DrwaTextInfo))));
    if (!positions || !info) {
        return;
    }
    int32_t ascent = 0;
    const BPoint none(0, 0);
    getWholeTextPosition(painter, dc, line, none, positions.get(), &ascent, info.get(), 1);
    const int32_t lineBottom = line->GetY(rf);
    const int32_t lineTop = lineBottom - line->GetHeight(rf);
    const int32_t deviceHeight = DeviceY(painter, line->GetHeight(rf));
    int32_t runX = line->GetX(rf);
    for (uint32_t r = 0; r < runs; ++r) {
        KDWText* run = line->runs[r];
        if (run == nullptr) {
            continue;
        }
        run->bounds = BRect(-1, -1, -1, -1);
        run->charRects.resize(run->chars.count());
        const KDWFont* record = painter->doc != nullptr && run->fontId >= 0
                                    ? painter->doc->GetKDWFont(static_cast<uint32_t>(run->fontId))
                                    : nullptr;
        const bool script = record != nullptr && (record->position == 1 || record->position == 2);
        const bool invisible = run->runMode != 0 && !Reflow(painter);
        const int32_t start = r == 0 ? 0 : info[r - 1].end;
        for (int32_t k = start; k < info[r].end; ++k) {
            const _charPosition& at = positions[k];
            const Band band = PieceBand(painter, *line, at.piece);
            _TqRect box{Twips(painter, at.x) - origin.x, 0, Twips(painter, at.x + at.advance) - origin.x, 0};
            box.top = (Reflow(painter) ? lineTop + TwipsY(painter, band.below) : lineTop) -
                      (script ? TwipsY(painter, deviceHeight) : 0) - origin.y;
            box.bottom = lineBottom - TwipsY(painter, band.above) - origin.y;
            if (invisible) {
                // As drawing records them: the line band a pixel higher and two lower. A PDF
                // line's band stops half its descent above the glyphs' bottom.
                box.top = lineTop - TwipsY(painter, 1) - origin.y;
                box.bottom = lineBottom + TwipsY(painter, 2) - origin.y;
            }
            run->charRects.SetAt(static_cast<uint32_t>(k - start), box);
        }
        if (info[r].end > start) {
            const int32_t width =
                Twips(painter, positions[info[r].end - 1].x + positions[info[r].end - 1].advance - positions[start].x);
            run->bounds = BRect(runX, lineTop, runX + width, lineBottom);
            runX += width;
        }
    }
    if (line != stored) {
        CopyRectanglesBack(*line, sources, *stored);
    }
}

void updateFindwordInfo(Painter* painter, int mode)
{
    int32_t* info = painter->findWordInfo;
    KDWDoc* doc = painter->doc;
    if (mode == 1 && doc != nullptr) {
        info[0] = static_cast<int32_t>(painter->findWordPage);
        info[1] = doc->hitLength;
        info[2] = doc->lineIndex;
        info[3] = doc->runIndex;
        info[4] = doc->hitPos;
        return;
    }
    if (mode == 2) {
        if (painter->page == nullptr || painter->findWordPage != painter->curPage || info[2] < 0) {
            return;
        }
        KDWData* object = painter->page->GetKDWData(static_cast<uint32_t>(info[2]));
        if (object == nullptr || object->GetType() != kKDWTextLine) {
            return;
        }
        KDWText* run = static_cast<KDWTextLine*>(object)->GetText(info[3]);
        if (run == nullptr || info[4] < 0 || info[1] <= 0 ||
            static_cast<int64_t>(run->marks.count()) <= int64_t{info[4]} + info[1]) {
            return;
        }
        for (int32_t i = 0; i < info[1]; ++i) {
            run->marks.SetAt(static_cast<uint32_t>(info[4] + i), 2);
        }
        return;
    }
    std::fill(info, info + 5, 0);
}

void setReturnString_Painter(Painter* painter, const BString& text)
{
    // Three bytes a unit hold any UTF-16 text as UTF-8, and its terminator.
    const int size = static_cast<int>(text.length()) * 3 + 1;
    auto* utf8 = static_cast<char*>(TqCalloc(size, 1));
    if (utf8 == nullptr) {
        TqTerminate();
        return;
    }
    BStringToMultiByte(kReturnStringCodePage, text, utf8, size);
    const bool changed = painter->returnString == nullptr || std::strcmp(painter->returnString, utf8) != 0;
    TqFree(painter->returnString);
    painter->returnString = utf8;
    painter->returnStringLength = static_cast<int32_t>(text.length());
    if (changed) {
        ++painter->returnStringChanges;
    }
}

int findWord(Painter* painter, int kind, int value, int32_t x, int32_t y)
{
    if (painter == nullptr) {
        return 0;
    }
    switch (kind) {
        case kFindWordAtPoint: return WordAtPoint(painter, value, x, y);
        case kFindClear: return ClearFind(painter);
        default: return FindNext(painter, kind, value);
    }
}

int B_FindWord(Painter* painter, int kind, int value, int32_t x, int32_t y)
{
    if (painter == nullptr || PainterEngineBusy() || (painter->viewFlags & kViewTextPlayer) != 0) {
        return 0;
    }
    if (kind == 2) {
        return 1;
    }
    int result = 0;
    FennikPMTTryHelper attempt(Tqcontext);
    if (attempt.Try([&] { result = findWord(painter, kind, value, x, y); })) {
        return 0;
    }
    return result;
}

bool scrollToFindTextAtSheet(Painter* painter)
{
    KDWDoc* doc = painter->doc;
    const int type = getDocType();
    if (doc == nullptr || Reflow(painter)) {
        return false;
    }
    if (type == kXlsDocument) {
        scrollToFindTextAtXls_Painter(painter, doc->cellRow, doc->cellColumn);
        return true;
    }
    if (type == kHtmlSheetDocument || type == kHtmlTableDocument) {
        checkBoundarySheet_Painter(painter);
        scrollToFindTextAtHtml_Painter(painter, doc->hitLine, doc->hitRun);
        return true;
    }
    return false;
}

void updateSheetViewAfterFind(Painter* painter)
{
    const int type = getDocType();
    if (painter->page == nullptr || Reflow(painter) || (type != kXlsDocument && type != kXlsxDocument)) {
        return;
    }
    _DisplayOffset offset;
    offset.ptView = painter->ptView;
    offset.sheetTopRow = painter->sheetTopRow;
    offset.sheetLeftCol = painter->sheetLeftCol;
    offset.sheetOffsetX = painter->sheetOffsetX;
    offset.sheetOffsetY = painter->sheetOffsetY;
    painter->ptView =
        CoodCalcSheet::GetPtView(painter->page, offset, BPairPoint(painter->dpiX, painter->dpiY), painter->zoom);
    updateViewRect_Painter(painter, 0, 0);
}

void scrollToFindText(Painter* painter)
{
    KDWDoc* doc = painter->doc;
    KDWPage* page = painter->page;
    if (doc == nullptr || page == nullptr || getDocType() == kXlsDocument || doc->lineIndex < 0) {
        return;
    }
    // A re-read page may hold another object at the saved index: only a text line counts.
    KDWData* object = page->GetKDWData(static_cast<uint32_t>(doc->lineIndex));
    if (object == nullptr) {
        return;
    }
    int32_t hx = 0;
    int32_t hw = 0;
    int32_t fontSize = 0;
    const char rf = ReflowFlag(painter);
    if (object->GetType() == kKDWTextLine) {
        // The hit's place counts in the line's text; its run must still be the line's.
        auto* line = static_cast<KDWTextLine*>(object);
        TextSpan span;
        if (line->GetText(doc->runIndex) == nullptr || !MeasureLineSpan(painter, *line, doc->hitPos, 1, span)) {
            return;
        }
        hx = HeldToInt32(span.left);
        hw = HeldToInt32(span.right - span.left);
        fontSize = span.fontSize;
    } else if (object->GetType() == kKDWBitmapFontTextLine) {
        auto* line = static_cast<KDWBitmapFontTextLine*>(object);
        const uint32_t r = static_cast<uint32_t>(std::max(doc->runIndex, 0));
        KDWBitmapFontText* run = r < line->runs.count() ? line->runs[r] : nullptr;
        const auto at = static_cast<uint32_t>(std::max(doc->hitPos, 0));
        if (run == nullptr || at >= run->origins.count()) {
            return;
        }
        hx = HeldToInt32(int64_t{line->GetX(rf)} + run->origins[at].x);
        hw = at < run->extents.count() ? run->extents[at].x : 0;
    } else {
        return;
    }
    const int32_t s = DeviceY(painter, fontSize);
    const int32_t lineBottom = object->GetY(rf);
    const int32_t y = HeldToInt32(int64_t{DeviceY(painter, lineBottom)} - s);
    const BSize screen = RotatedScreenSize(painter);
    const int32_t zoomedWidth = getDocZoomWidth(painter, painter->zoom, 0);
    const int32_t zoomedHeight = getDocZoomHeight(painter, painter->zoom, 0);
    painter->ptView.y = CentreOn(y, s, zoomedHeight, screen.height);
    painter->ptView.x = CentreOn(DeviceX(painter, hx), DeviceX(painter, hw), zoomedWidth, screen.width);
}

namespace {

// The left edge of character `at` of the line's text (its runs one after another), or with
// `after` its right edge, from the character edges of a PDF word's run. False when the run
// keeps no edges for it.
bool LineCharEdge(const KDWTextLine& line, int32_t at, bool after, int32_t& edge)
{
    for (int r = 0; r < line.GetTextSize() && at >= 0; ++r) {
        const KDWText* run = line.GetText(r);
        const auto n = static_cast<int32_t>(run != nullptr ? run->chars.count() : 0);
        if (at < n) {
            const auto i = static_cast<uint32_t>(at + (after ? 1 : 0));
            if (i >= run->positions.count()) {
                return false;
            }
            edge = run->positions[i];
            return true;
        }
        at -= n;
    }
    return false;
}

}  // namespace

namespace {

// The twips from the sheet's first row (column) to the start of `index`.
int64_t SheetTwipsBefore(const Painter* painter, int32_t index, bool row)
{
    int64_t twips = 0;
    for (int32_t i = 0; i < index; ++i) {
        twips += SheetSizeTwips(painter, i, row);
    }
    return twips;
}

int32_t Twips32(int64_t twips) { return static_cast<int32_t>(std::clamp<int64_t>(twips, 0, INT32_MAX)); }

// A hit in a workbook's sheet grid: its cell's box from the sheet's first cell.
bool GridHitBox(const Painter* painter, BRect& box)
{
    const KDWDoc* doc = painter->doc;
    const KDWSheet* sheet = painter->page->GetSheet();
    if (getDocType() != kXlsDocument || Reflow(painter) || sheet == nullptr || doc->hitLine < 0 || doc->hitRun < 0 ||
        static_cast<uint32_t>(doc->hitLine) >= sheet->rows.count()) {
        return false;
    }
    const int64_t top = SheetTwipsBefore(painter, doc->hitLine, true);
    const int64_t left = SheetTwipsBefore(painter, doc->hitRun, false);
    box = BRect(Twips32(left), Twips32(top), Twips32(left + SheetSizeTwips(painter, doc->hitRun, false)),
                Twips32(top + SheetSizeTwips(painter, doc->hitLine, true)));
    return true;
}

}  // namespace

BRect currentHitBox_Painter(const Painter* painter)
{
    const KDWDoc* doc = painter->doc;
    KDWPage* page = painter->page;
    if (doc == nullptr || page == nullptr || doc->hitLength <= 0 || doc->hitPos < 0) {
        return BRect();
    }
    if (BRect cell; GridHitBox(painter, cell)) {
        return cell;
    }
    if (doc->lineIndex < 0) {
        return BRect();
    }
    KDWData* object = page->GetKDWData(static_cast<uint32_t>(doc->lineIndex));
    const auto* line =
        object != nullptr && object->GetType() == kKDWTextLine ? static_cast<KDWTextLine*>(object) : nullptr;
    // A PDF word keeps its character edges, along its baseline: across a horizontal line,
    // down or up a vertical one. The painter places its characters by them too. The hit's
    // place is in the line's text.
    int32_t a = 0;
    int32_t b = 0;
    if (line != nullptr && getDocType() == kTextPdfDocument && !Reflow(painter) &&
        LineCharEdge(*line, doc->hitPos, false, a) &&
        LineCharEdge(*line,
                     static_cast<int32_t>(std::min<int64_t>(int64_t{doc->hitPos} + doc->hitLength - 1, INT32_MAX)),
                     true, b)) {
        if (line->vertical != 0) {
            return BRect(line->x, std::min(a, b), line->x + line->width, std::max(a, b));
        }
        return BRect(std::min(a, b), line->y - line->height, std::max(a, b), line->y);
    }
    // Elsewhere the characters are measured with their fonts, on an upright line.
    TextSpan span;
    if (line == nullptr || line->rotation % 360 != 0 ||
        !MeasureLineSpan(painter, *const_cast<KDWTextLine*>(line), doc->hitPos, doc->hitLength, span)) {
        return BRect();
    }
    const char rf = ReflowFlag(painter);
    auto* shown = const_cast<KDWTextLine*>(line);
    const int32_t bottom = shown->GetY(rf);
    return BRect(HeldToInt32(span.left), bottom - shown->GetHeight(rf), HeldToInt32(span.right), bottom);
}

void scrollToFindFixedText(Painter* painter)
{
    KDWDoc* doc = painter->doc;
    KDWPage* page = painter->page;
    const BSize screen = RotatedScreenSize(painter);
    const int32_t zoomedHeight = getDocZoomHeight(painter, painter->zoom, 0);
    if (doc == nullptr || page == nullptr || zoomedHeight <= screen.height) {
        painter->ptView.y = 0;
        return;
    }
    KDWData* object = page->GetKDWData(static_cast<uint32_t>(std::max(doc->lineIndex, 0)));
    if (object == nullptr || object->GetType() != kKDWTextLine) {
        return;
    }
    auto* line = static_cast<KDWTextLine*>(object);
    const KDWText* first = line->GetText(0);
    const KDWFont* record =
        first != nullptr && first->fontId >= 0 ? doc->GetKDWFont(static_cast<uint32_t>(first->fontId)) : nullptr;
    const int32_t fontSize = record != nullptr ? record->size : 0;
    const int total = std::max(line->GetTotalTextLength(), 1);
    const char rf = ReflowFlag(painter);
    const int32_t height = line->GetHeight(rf);
    int64_t y = int64_t{line->GetY(rf)} - (height - int64_t{height} * doc->hitPos / total);
    y = std::max<int64_t>(y, int64_t{fontSize} + 5);
    int64_t view = int64_t{DeviceY(painter, HeldToInt32(y - fontSize))} - screen.height / 2;
    if (view > zoomedHeight - screen.height / 2) {
        view = zoomedHeight - screen.height;
    }
    painter->ptView.y = HeldToInt32(std::max<int64_t>(view, 0));
}

void ResetFindWordMark(Painter* painter)
{
    if (g_FennikThreadAtom.lastFindKind == 0) {
        return;
    }
    findWord(painter, 1, 1, 0, 0);
    findWord(painter, 1, 0, 0, 0);
}
