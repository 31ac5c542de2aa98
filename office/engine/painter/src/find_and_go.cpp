#include "painter/find_and_go.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "ebase/bstring.h"
#include "ebase/euckrcodec.h"
#include "ebase/tq_text.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_painter_hooks.h"
#include "painter/document_globals.h"
#include "painter/find_word.h"
#include "painter/page_bitmap_ext.h"
#include "painter/page_composition.h"
#include "painter/page_reading.h"
#include "painter/painter_hooks.h"
#include "painter/sheet_painting.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"

namespace {

constexpr int32_t kSearchModeEnded = 8192;
constexpr int32_t kSearchStopAsked = 8195;
constexpr int32_t kSearchIdleAgain = 8196;
constexpr int32_t kSearchFinishing = 8197;
constexpr uint16_t kKeepZoomFlag = 0x10;
constexpr uint16_t kPictureFilterMode = 16;

SearchNoticeCall gSearchNotice = nullptr;

void ClearFindText(Painter* painter) { std::fill(std::begin(painter->findText), std::end(painter->findText), '\0'); }

void SetFindText(Painter* painter, const char* text)
{
    ClearFindText(painter);
    const size_t n = std::min(std::strlen(text), sizeof(painter->findText) - 1);
    std::copy(text, text + n, painter->findText);
}

void Notice(const Painter* painter, int code)
{
    g_FennikThreadAtom.searchResult = code;
    if (gSearchNotice != nullptr) {
        gSearchNotice(painter->findRequest.head, code);
    }
}

// The text as UTF-16 units up to its first 0: UTF-8 first, then the system code page, then
// the engine's own conversion.
// The conversion buffer, freed however the conversion ends.
struct UnitBuffer {
    uint16_t* units;
    ~UnitBuffer() { TqFree(units); }
};

BString SearchPattern(const char* text)
{
    const int length = static_cast<int>(std::strlen(text));
    for (int codePage : {65001, 0}) {
        const int capacity = length + 16;
        UnitBuffer buffer{static_cast<uint16_t*>(TqCalloc(capacity, static_cast<int>(sizeof(uint16_t))))};
        if (buffer.units == nullptr) {
            TqTerminate();
            return BString();
        }
        const int n = std::max(TqMultiByteToWideChar(codePage, text, length, buffer.units, capacity), 0);
        int used = 0;
        while (used < std::min(n, capacity) && buffer.units[used] != 0) {
            ++used;
        }
        if (used > 0) {
            BString pattern;
            pattern.setUnicodeCodes(buffer.units, static_cast<uint32_t>(used));
            return pattern;
        }
    }
    return toUnicode(text, length);
}

uint32_t StepPage(uint32_t page, bool backward) { return backward ? page - 1 : page + 1; }

uint32_t Wrapped(uint32_t page, bool backward, uint32_t total)
{
    if (page >= 1 && page <= total) {
        return page;
    }
    return backward ? total : 1;
}

void ReleaseTiles(Painter* painter)
{
    if (painter->bitmapExtMap != nullptr) {
        painter->bitmapExtMap->ReleaseDrawComplete();
    }
}

// Step 8.1: the result by what the search has shown.
int EndResult(Painter* painter)
{
    switch (painter->findState) {
        case 0: painter->findCursor = 0; return kFindNothing;
        case 1:
            painter->findState = 2;
            painter->findCursor = 0;
            return kFindBackAtStart;
        default: return kFindNothing;
    }
}

void ReadCurrentPageAgain(Painter* painter)
{
    uint32_t page = painter->curPage;
    readPage_Painter(painter, &page, nullptr);
}

int EndSearch(Painter* painter, uint32_t held)
{
    const int result = EndResult(painter);
    resetFindEvent(painter, 1);
    g_FennikThreadAtom.searchState = kSearchFinishing;
    if (held == painter->curPage && painter->page != nullptr) {
        painter->doc->ResetFindMark(painter->page, 1);
    } else {
        ReadCurrentPageAgain(painter);
    }
    ReleaseTiles(painter);
    HideLeftTopMargin_Painter(painter);
    makePagePixmapWithPageMap_Painter(painter, 1);
    g_FennikThreadAtom.searchState = kSearchIdleAgain;
    return result;
}

bool IsCounted(const Painter* painter, const FindRequest* request)
{
    return request != nullptr && painter->findRequest.head.requestCode == kCountedSearchRequest;
}

// Step 7: the hit on page p brought into view; false when a counted search has shown
// every hit once.
bool ShowHit(Painter* painter, uint32_t page, const char* text, bool counted)
{
    if (counted) {
        if (painter->findPassCount == painter->findHitCount) {
            return false;
        }
        painter->findPassCount = painter->findPassCount == 0xFFFF ? 1 : painter->findPassCount + 1;
    }
    painter->curPage = page;
    painter->findState = 1;
    SetFindText(painter, text);
    if (counted && painter->zoom < 100 && (painter->findRequest.flags & kKeepZoomFlag) == 0) {
        painter->zoom = 100;
    }
    if ((painter->viewFlags & kViewReflow) != 0) {
        scrollToFindFixedText(painter);
    } else if (!scrollToFindTextAtSheet(painter)) {
        scrollToFindText(painter);
    }
    makePagePixmapWithPageMap_Painter(painter, 1);
    ReleaseTiles(painter);
    updateSheetViewAfterFind(painter);
    painter->findHitBox = currentHitBox_Painter(painter);
    const KDWDoc* doc = painter->doc;
    const int32_t words[7] = {doc->lastDirection,
                              doc->searchPos,
                              doc->hitLength,
                              doc->lineIndex,
                              doc->runIndex,
                              doc->hitPos,
                              static_cast<int32_t>(painter->curPage)};
    std::copy(std::begin(words), std::end(words), std::begin(painter->findHitPos));
    return true;
}

// The document lists the pages whose hits it counted by the Painter's current page: while
// it searches, that is the page searched.
int FindOnPage(Painter* painter, BString& pattern, bool backward, uint32_t page)
{
    struct ShownPage {
        Painter* painter;
        uint32_t page;
        ~ShownPage() { painter->curPage = page; }
    } shown{painter, painter->curPage};
    painter->curPage = page;
    WriteWorkbookSheetPage_Painter(painter);  // a page searched before it is shown
    return painter->doc->FindStr(pattern, painter->findWholeWord != 0, painter->findMatchCase != 0, backward ? 0U : 1U,
                                 painter->page, painter->viewFlags);
}

int RunSearch(Painter* painter, BString& pattern, const char* text, uint32_t& held, bool counted)
{
    const bool backward = painter->findBackward != 0;
    KDWDoc* doc = painter->doc;
    uint32_t p = painter->curPage;
    held = painter->curPage;
    const uint32_t total = getTotalPages();
    if (painter->findCursor == 0) {
        if (painter->findState == 2) {
            painter->findState = 0;
            p = Wrapped(StepPage(p, backward), backward, total);
        }
        painter->findCursor = p;
        doc->searchPos = backward ? -1 : 0;
    } else if (doc->lastDirection == (backward ? 1 : 0) && doc->lastDirection != -1) {
        painter->findCursor = painter->curPage;  // the direction changed since the last call
    }
    g_FennikThreadAtom.searchCount = static_cast<int32_t>(total);
    g_FennikThreadAtom.searchStartPage = static_cast<int32_t>(p);
    for (;;) {
        if (p == 0 || p > total) {
            p = Wrapped(p, backward, total);
            if (p == painter->findCursor && painter->findHitCount == 0) {
                return EndSearch(painter, held);
            }
            continue;
        }
        if (p != held) {
            // Reading a page makes it the Painter's; the view keeps its page until a hit.
            const uint32_t shown = painter->curPage;
            uint32_t asked = p;
            readPage_Painter(painter, &asked, nullptr);
            painter->curPage = shown;
            held = p;
        }
        if (painter->page != nullptr) {
            FennikThreadYield(Tqcontext);
            if (g_FennikThreadAtom.searchState == kSearchStopAsked) {
                return EndSearch(painter, held);
            }
            g_FennikThreadAtom.searchStartPage = static_cast<int32_t>(p);
            if (counted) {
                Notice(painter, kFindNoticePage);
            }
            if (FindOnPage(painter, pattern, backward, p) != 0) {
                if (!ShowHit(painter, p, text, counted)) {
                    return EndSearch(painter, held);
                }
                return kFindShown;
            }
        }
        p = StepPage(p, backward);
        resetFindEvent(painter, 1);
        if (p == painter->findCursor && painter->findHitCount == 0) {
            return EndSearch(painter, held);
        }
    }
}

}  // namespace

void RegisterSearchNotice(SearchNoticeCall call) { gSearchNotice = call; }

bool emptyFindPages_Painter(Painter* painter, bool make)
{
    if (painter->findPages == nullptr && make) {
        painter->findPages = KDWNew<BArray<int>>();
    }
    if (painter->findPages == nullptr) {
        return !make;
    }
    painter->findPages->resize(0);
    return true;
}

void freeFindPages_Painter(Painter* painter)
{
    KDWDelete(painter->findPages);
    painter->findPages = nullptr;
}

void InstallFindModelHooks()
{
    // The page model tells sheet grids from text lines by it: left unset, no grid was found.
    gKDWPainterHooks.currentDocumentType = []() -> int { return getDocType(); };
    gKDWPainterHooks.findHitCount = []() -> int32_t* { return gpPaint != nullptr ? &gpPaint->findHitCount : nullptr; };
    gKDWPainterHooks.countedFindPages = []() -> BArray<int>* {
        return gpPaint != nullptr ? gpPaint->findPages : nullptr;
    };
}

int FindAndGo_Painter(Painter* painter, const char* text, char matchCase, char wholeWord, char backward,
                      const FindRequest* request)
{
    if (request != nullptr) {
        painter->findRequest = *request;
    }
    painter->findMatchCase = static_cast<uint8_t>(matchCase != 0);
    painter->findWholeWord = static_cast<uint8_t>(wholeWord != 0);
    painter->findBackward = static_cast<uint8_t>(backward != 0);
    if (text == nullptr || painter->doc == nullptr || painter->filterMode == kPictureFilterMode) {
        return kFindNothing;
    }
    BString pattern = SearchPattern(text);
    if (pattern.length() == 0) {
        return kFindNothing;
    }
    const bool counted = IsCounted(painter, request);
    int result = kFindNothing;
    uint32_t held = painter->curPage;
    FennikPMTTryHelper frame(Tqcontext);
    if (!frame.Try([&] { result = RunSearch(painter, pattern, text, held, counted); })) {
        frame.Close();
        return result;
    }
    // An engine error: the view comes back as it was before the search.
    {
        FennikAtomicOperation atomic(Tqcontext);
        EndResult(painter);
        resetFindEvent(painter, 1);
        g_FennikThreadAtom.searchState = kSearchFinishing;
    }
    ReadCurrentPageAgain(painter);
    HideLeftTopMargin_Painter(painter);
    makePagePixmapWithPageMap_Painter(painter, 1);
    g_FennikThreadAtom.searchState = kSearchIdleAgain;
    Notice(painter, kFindNoticeError);
    ReThrowTqThreadError(Tqcontext, frame.errorType);
}

void resetFindEvent(Painter* painter, int full)
{
    if (KDWDoc* doc = painter->doc) {
        doc->lastDirection = -1;
        doc->searchPos = -1;
        doc->hitLength = doc->lineIndex = doc->runIndex = doc->hitPos = doc->cellRow = doc->cellColumn = 0;
        doc->hitLine = doc->hitRun = -1;
        std::fill(std::begin(doc->selection), std::end(doc->selection), 0);
        std::fill(std::begin(doc->selectionExtra), std::end(doc->selectionExtra), 0);
    }
    if (full == 0) {
        return;
    }
    emptyFindPages_Painter(painter, false);
    painter->findPassCount = 0xFFFF;
    painter->findHitCount = 0;
    const int32_t none[7] = {-1, -1, 0, 0, 0, 0, 0};
    std::copy(std::begin(none), std::end(none), std::begin(painter->findHitPos));
    painter->findHitBox = BRect();
    ClearFindText(painter);
}

void ResearchCurrentPage(Painter* painter)
{
    if (painter->doc == nullptr || painter->page == nullptr || painter->findState == 0 || painter->findText[0] == 0 ||
        painter->editorMode != kViewerMode) {
        return;
    }
    BString pattern = SearchPattern(painter->findText);
    if (pattern.length() == 0) {
        return;
    }
    // Marks every hit of the page without moving the search from the hit it showed.
    painter->doc->PreFindStr(pattern, painter->findWholeWord != 0, painter->findMatchCase != 0,
                             painter->findBackward != 0 ? 0U : 1U, painter->page, painter->viewFlags);
}

int endSearchMode_Painter(Painter* painter)
{
    g_FennikThreadAtom.searchResult = kFindBackAtStart;
    g_FennikThreadAtom.searchState = kSearchModeEnded;
    if (painter->editorMode != kViewerMode) {
        // The editors' find and replace keeps its own state.
        painter->findState = 0;
        painter->findCursor = 0;
        ClearFindText(painter);
        return 1;
    }
    if (painter->doc == nullptr || painter->page == nullptr) {
        return 0;
    }
    resetFindEvent(painter, 1);
    painter->findState = 0;
    painter->findCursor = 0;
    painter->doc->ResetFindMark(painter->page, 1);
    makePagePixmapWithPageMap_Painter(painter, 1);
    return 1;
}
