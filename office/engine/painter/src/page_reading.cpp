// Page reading: the page-stream branch, the filter branch with the cache in front of it,
// and the cache fiber's read-ahead.
#include "painter/page_reading.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "model/kdw_composer.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "painter/document_globals.h"
#include "painter/fixed_mode.h"
#include "painter/page_layout.h"
#include "painter/document_type.h"
#include "painter/filter_mode_table.h"
#include "painter/page_cache.h"
#include "painter/thumbnails.h"
#include "painter/painter.h"
#include "painter/sheet_painting.h"
#include "painter/painter_hooks.h"
#include "painter/painter_life.h"
#include "painter/picture_page.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

// The page the HTML view asks of its filter for the rest of its text: past the first.
constexpr uint32_t kRemainingDataPage = 2;

FilterModeTable<PageFilterCall, 16> g_pageFilters;
std::array<FilterCloseCall, 8> g_filterCloses{};

// The search state of the status record while a search reads pages: they are not cached.
constexpr int32_t kStatusSearchUnderWay = 8194;

void SetResult(int32_t code)
{
    g_FennikThreadAtom.errorCode = code;
    g_FennikThreadAtom.loadResult = code;
}

// Deletes a page that a filter made, unless it was handed on: an engine error unwinding
// out of the filter leaves no half-made page behind.
class PageGuard {
public:
    explicit PageGuard(KDWPage*& page) : page_(page) {}
    ~PageGuard()
    {
        if (!kept_) {
            KDWDelete(page_);
            page_ = nullptr;
        }
    }
    PageGuard(const PageGuard&) = delete;
    PageGuard& operator=(const PageGuard&) = delete;
    void Keep() { kept_ = true; }

private:
    KDWPage*& page_;
    bool kept_ = false;
};

// A filter call through the record: the filter's answer, 0 with -3 when no filter reads the
// document's filter mode.
int CallFilter(Painter* painter, uint32_t pageNumber, KDWFilterInterfaceType& record)
{
    const uint16_t mode = painter->filterMode;
    const PageFilterCall call = g_pageFilters.Find(mode);
    if (call == nullptr) {
        g_FennikThreadAtom.errorCode = -3;
        return 0;
    }
    record.document = painter->doc;
    record.status = 1;
    record.password = painter->password;
    const int read = call(painter, getDocFileName(), pageNumber, &record);
    // A filter that finds the file of another kind names that kind's mode, with no error:
    // the file is read again, once, by the filter of that mode.
    const PageFilterCall other = painter->filterMode != mode ? g_pageFilters.Find(painter->filterMode) : nullptr;
    if (read != 0 || other == nullptr || g_FennikThreadAtom.errorCode != 1) {
        return read;
    }
    record = KDWFilterInterfaceType{};
    record.document = painter->doc;
    record.status = 1;
    record.password = painter->password;
    return other(painter, getDocFileName(), pageNumber, &record);
}

bool HandsOverPage(const KDWFilterInterfaceType& record)
{
    return record.document != nullptr && record.page != nullptr;
}

// A master page the Painter keeps, or deletes when it holds one of that number already or
// has no room: nothing else owns it.
void AdoptMasterPage(Painter* painter, KDWPage* master)
{
    if (master == nullptr) {
        return;
    }
    if (addMasterPage_Painter(painter, master) == 0 ||
        getMasterPage_Painter(painter, master->property.masterNumber) != master) {
        KDWDelete(master);
    }
}

// Takes the page a filter or the cache made out of the document's list: the Painter owns it.
void DropCurrentPage(Painter* painter)
{
    if (painter->doc != nullptr) {
        painter->doc->PageReSize(0);
    }
    // In the column a page painter owns the page the Painter shows: it lets go of it.
    if (painter->layout != nullptr && painter->page != nullptr) {
        if (PagePainter* holder = painter->layout->pages.Find(painter->page)) {
            holder->DeletePage(painter);
            return;
        }
    }
    KDWDelete(painter->page);
    painter->page = nullptr;
}

KDWPage* FailedRead(Painter* painter)
{
    if (g_FennikThreadAtom.errorCode == 1) {
        g_FennikThreadAtom.errorCode = 0;
    }
    g_FennikThreadAtom.loadResult = g_FennikThreadAtom.errorCode;
    if (getTotalPages() != 0 && painter->printing == 0) {
        TqTerminate();
    }
    return nullptr;
}

// A temporary document goes with the page it still lists (one an engine error left there).
void DeleteWithItsPage(KDWDoc* doc)
{
    if (doc != nullptr) {
        KDWDelete(doc->GetPage());
        doc->PageReSize(0);
    }
    KDWDelete(doc);
}

// The reflow view shows every page it reads reflowed (the text player reads pages as they
// are).
void ReflowWhenShown(Painter* painter)
{
    if ((painter->viewFlags & (kViewReflow | kViewTextPlayer)) == kViewReflow) {
        changeObjectsToFixedmode_Painter(painter, nullptr, 0);
    }
}

KDWPage* ReadStreamPage(Painter* painter, uint32_t pageNumber)
{
    KDWDecomposer decomposer(BString(getDocFileName()), 0);
    if (decomposer.stream == nullptr) {
        g_FennikThreadAtom.errorCode = -4;
        return FailedRead(painter);
    }
    uint32_t size = 0;
    char* block = decomposer.MakePageBlock(size, static_cast<uint16_t>(std::min<uint32_t>(pageNumber, UINT16_MAX)));
    if (block == nullptr) {
        if (painter->page == nullptr) {
            // Nothing to stay on: a stream without this page is not the page stream it claims.
            g_FennikThreadAtom.errorCode = -4;
            return FailedRead(painter);
        }
        return painter->page;
    }
    std::unique_ptr<char, void (*)(void*)> owned(block, TqFree);
    DropCurrentPage(painter);
    std::unique_ptr<KDWDoc, void (*)(KDWDoc*)> pages(KDWNew<KDWDoc>(BString()), DeleteWithItsPage);
    if (pages == nullptr) {
        g_FennikThreadAtom.errorCode = -1;
        return FailedRead(painter);
    }
    pages->property.type = getDocType();
    KDWMemStream stream(block, size);
    pages->ReadPageStream(&stream, size);
    painter->page = pages->GetPage();
    pages->PageReSize(0);
    if (painter->page == nullptr) {
        g_FennikThreadAtom.errorCode = -4;
        return FailedRead(painter);
    }
    initScroll_Painter(painter);
    painter->curPage = pageNumber;
    if (painter->doc != nullptr) {
        setTotalPages(static_cast<uint32_t>(std::max(painter->doc->property.pageCount, 0)));
    }
    ReflowWhenShown(painter);
    return painter->page;
}

bool CacheServes(const Painter* painter, const PageCacheEntry* entry)
{
    return entry != nullptr && painter->printing == 0 && Tqcontext.previewActive == 0 && HoldsPageStream(*entry);
}

// The page from its stored stream, when the cache serves it: its read status becomes the error
// code and the open result.
bool ShowCachedPage(Painter* painter, uint32_t pageNumber)
{
    const PageCacheEntry* entry = CacheEntryOf(painter, pageNumber);
    if (!CacheServes(painter, entry)) {
        return false;
    }
    painter->page = ReadCachedPage(painter->doc, entry->stream);
    if (painter->page == nullptr) {
        return false;
    }
    painter->doc->PageReSize(0);
    SetResult(entry->stream->readStatus);
    return true;
}

// The largest page grows with a page not measured yet.
void RecordPageSize(Painter* painter, uint32_t pageNumber)
{
    if (PageCacheEntry* entry = CacheEntryOf(painter, pageNumber);
        entry == nullptr || entry->pageWidth == 0 || entry->pageHeight == 0) {
        if (painter->layout != nullptr) {
            painter->layout->docSize.SetMaxDocSize({painter->page->property.width, painter->page->property.height},
                                                   {painter->dpiX, painter->dpiY});
        }
    }
}

// What a page is read for. A page read for its text only is not stored in the page cache: a
// reading that goes on page by page does not come back to it, and writing the page's stream
// would cost as much as the rest of its read. A move back to it reads it through its filter.
enum class ReadFor { kShowing, kTextOnly };

// The rows of a web page's sheet that its objects reach, the bottom margin as deep as the
// top one: the page is endless, its text is not. At least one row, at most the page's.
// The objects a later portion adds come after those counted already, which stay where they
// were: only the new ones are counted. A list that lost objects, another page, and a
// reflowed page (whose own lines the reflow replaces each time) are counted again whole.
int32_t RowsHoldingText(HtmlTextExtent& extent, const KDWPage& page, int32_t rowHeight)
{
    const uint32_t count = page.dataObjects.count();
    if (extent.page != &page || extent.counted > count || page.reflowed != 0) {
        extent = HtmlTextExtent{};
        extent.page = &page;
    }
    for (uint32_t i = extent.counted; i < count; ++i) {
        KDWData* object = page.GetKDWData(i);
        if (object == nullptr || object->GetType() == kKDWSheet) {
            continue;
        }
        extent.top = std::min<int64_t>(extent.top, std::max(object->GetY(0), 0));
        extent.bottom = std::max<int64_t>(extent.bottom, int64_t{object->GetY(0)} + std::max(object->GetHeight(0), 0));
    }
    extent.counted = count;
    const int64_t reach = extent.top == INT64_MAX ? 0 : extent.bottom + extent.top;
    const int64_t rows = (reach + rowHeight - 1) / rowHeight;
    return static_cast<int32_t>(std::clamp<int64_t>(rows, 1, std::max(page.property.height, 1)));
}

// A web page's extent fields, in twips as the filter gave them, as row and column counts of
// its sheet's default cell size. The columns hold the whole width, a part column as one:
// counted down to whole ones, the view cut off what stood at the page's right edge.
void CountCells(KDWPage* page, const KDWSheet& grid, bool fixedWidth)
{
    page->property.height /= grid.defaultRowHeight;
    const int64_t columns = (int64_t{page->property.width} + grid.defaultColWidth - 1) / grid.defaultColWidth;
    page->property.width = fixedWidth ? 1 : static_cast<int32_t>(columns);
}

// The view's grid and size from the current page's sheet and the text it holds.
void ShowSheetExtent(Painter* painter, bool fixedWidth)
{
    const KDWPage* page = painter->page;
    const KDWSheet* grid = page->GetSheet();
    painter->sheetRowCount = page->property.height;
    painter->sheetColCount = page->property.width;
    painter->docHeightTwips =
        RowsHoldingText(painter->htmlTextExtent, *page, grid->defaultRowHeight) * grid->defaultRowHeight;
    if (!fixedWidth) {
        painter->docWidthTwips = page->property.width * grid->defaultColWidth;
    }
}

bool IsFixedWidthRead(const Painter* painter)
{
    return getDocExt() == kStoredMessageExtension || IsFixedWidthView(painter) != 0;
}

// A web page is shown as one sheet over a grid: its extent fields, in twips as the filter
// gave them, become row and column counts of the sheet's default cell size, and the view's
// size is that grid's. A page taken from the cache already holds its sheet. False when the
// sheet could not be made.
bool MakeHtmlSheet(Painter* painter, bool fixedWidth)
{
    KDWPage* page = painter->page;
    if (IsViewerHtmlType(painter) == 0 || page == nullptr) {
        return true;
    }
    // A page read anew, though it may stand where the one before stood.
    painter->htmlTextExtent = HtmlTextExtent{};
    if (page->GetSheet() == nullptr) {
        auto sheet =
            std::unique_ptr<KDWSheet, void (*)(KDWSheet*)>(KDWNew<KDWSheet>(), [](KDWSheet* s) { KDWDelete(s); });
        if (sheet == nullptr || page->dataObjects.Add(sheet.get()) == nullptr) {
            return false;
        }
        CountCells(page, *sheet.release(), fixedWidth);
        page->SetSheetIndex();
    }
    ShowSheetExtent(painter, fixedWidth);
    return true;
}

// After a filter or the cache gave the page: sizes, counts, the cache store and the window.
KDWPage* FinishRead(Painter* painter, uint32_t* pageNumber, bool fromCache, bool fixedWidth, ReadFor use,
                    PageExtra* extra)
{
    std::unique_ptr<PageExtra> ownedExtra(extra);
    RecordPageSize(painter, *pageNumber);
    const int32_t count = painter->doc->property.pageCount;
    if (count > 0 && static_cast<uint32_t>(count) < *pageNumber) {
        *pageNumber = static_cast<uint32_t>(count);
    }
    painter->curPage = *pageNumber;
    setCacheArray(painter, count);
    setTotalPages(static_cast<uint32_t>(std::max(count, 0)));
    setDocType(painter->doc->property.type);
    addDefaultFont_Painter(painter);
    if (!MakeHtmlSheet(painter, fixedWidth)) {
        // A web page is shown only as its sheet: no page is left current without one.
        DropCurrentPage(painter);
        g_FennikThreadAtom.errorCode = -1;
        return FailedRead(painter);
    }
    setWorkbookExtent_Painter(painter);
    const bool sheetOutsideReflow = IsSheetDocumentType(getDocType()) && IsFixedMode(painter) == 0;
    if (!sheetOutsideReflow && Tqcontext.previewActive == 0 && !fixedWidth && !fromCache && use == ReadFor::kShowing &&
        g_FennikThreadAtom.searchState != kStatusSearchUnderWay) {
        MakePageCacheStream(painter, painter->page, *pageNumber, ownedExtra.release());
    }
    ReflowWhenShown(painter);
    FixupPageCacheStream(painter, *pageNumber);
    g_FennikThreadAtom.loadResult = g_FennikThreadAtom.errorCode;
    return painter->page;
}

KDWPage* ReadFilterPage(Painter* painter, uint32_t* pageNumber, ReadFor use)
{
    const bool fixedWidth = IsFixedWidthRead(painter);
    DropCurrentPage(painter);
    if (ShowCachedPage(painter, *pageNumber)) {
        return FinishRead(painter, pageNumber, true, fixedWidth, use, nullptr);
    }
    KDWFilterInterfaceType record{};
    PageGuard guard(record.page);
    if (CallFilter(painter, *pageNumber, record) == 0 || !HandsOverPage(record)) {
        return FailedRead(painter);
    }
    painter->doc = record.document;
    if (record.hasMaster != 0) {
        AdoptMasterPage(painter, record.masterPage);
    }
    painter->doc->PageReSize(0);
    painter->page = record.page;
    guard.Keep();
    return FinishRead(painter, pageNumber, false, fixedWidth, use, record.pageExtra);
}

// The end of a cache read, however it ends. An error unwinding through it keeps the error
// words it set: a read-ahead that ran out of memory is not reported as done.
void EndCacheRead(Painter* painter)
{
    g_FennikThreadAtom.loadState = kLoadEnded;
    painter->cacheReadingPage = 0;
}

int32_t PicturePages(const Painter* painter) { return painter->doc != nullptr ? painter->doc->property.pageCount : 0; }

// A page of a picture: from the cache when it holds the page, else decoded. Only pictures of
// several pages are stored; a single picture is decoded again each time.
KDWPage* ReadPicturePage(Painter* painter, uint32_t* pageNumber)
{
    DropCurrentPage(painter);
    // The page the cache would hold: the picture decides for itself when it is decoded.
    const uint32_t cached =
        std::clamp<uint32_t>(*pageNumber, 1, static_cast<uint32_t>(std::max(PicturePages(painter), 1)));
    const bool fromCache = ShowCachedPage(painter, cached);
    if (fromCache) {
        // Only still pictures are stored.
        painter->animatedGif = 0;
        Tqcontext.container.animationFlag = 0;
        *pageNumber = cached;
    }
    if (!fromCache && MakePicturePage(painter, pageNumber) == nullptr) {
        return FailedRead(painter);
    }
    painter->curPage = *pageNumber;
    RecordPageSize(painter, *pageNumber);
    if (painter->animatedGif == 0) {
        initScroll_Painter(painter);
    }
    if (!fromCache && PicturePages(painter) >= 2) {
        MakePageCacheStream(painter, painter->page, *pageNumber, nullptr);
    }
    FixupPageCacheStream(painter, *pageNumber);
    g_FennikThreadAtom.loadResult = g_FennikThreadAtom.errorCode;
    return painter->page;
}

// The cache fiber's read of a picture's page: decoded for its stream only, the document as
// it is. A page that cannot be decoded ends the read as a failed filter does.
int CachePicturePage(Painter* painter, uint32_t pageNumber)
{
    int32_t pageCount = 0;
    std::unique_ptr<KDWPage, void (*)(KDWPage*)> page(MakeStillPicturePage(painter, &pageNumber, &pageCount),
                                                      KDWDelete<KDWPage>);
    if (page == nullptr) {
        EndCacheRead(painter);
        SetResult(kNoError);
        TqTerminate();
        return 0;
    }
    const int result = MakePageCacheStream(painter, page.get(), pageNumber, nullptr);
    painter->cacheReadingPage = 0;
    makeThumbnailImage_Painter(painter, page.get(), pageNumber);
    SetResult(kNoError);
    return result;
}

KDWPage* ReadPage(Painter* painter, uint32_t* pageNumber, ReadFor use)
{
    SetResult(kNoError);
    if (painter->filterMode == kPageStreamMode) {
        return ReadStreamPage(painter, *pageNumber);
    }
    if (painter->filterMode == kPictureMode) {
        return ReadPicturePage(painter, pageNumber);
    }
    if (painter->doc == nullptr) {
        g_FennikThreadAtom.errorCode = -3;
        return FailedRead(painter);
    }
    return ReadFilterPage(painter, pageNumber, use);
}

}  // namespace

bool RegisterPageFilter(uint16_t filterMode, PageFilterCall call) { return g_pageFilters.Register(filterMode, call); }

void UnregisterPageFilters()
{
    g_pageFilters.Clear();
    g_filterCloses.fill(nullptr);
}

bool RegisterFilterClose(FilterCloseCall close)
{
    for (FilterCloseCall& slot : g_filterCloses) {
        if (slot == nullptr || slot == close) {
            slot = close;
            return true;
        }
    }
    return false;
}

void CloseDocumentFilters()
{
    for (FilterCloseCall close : g_filterCloses) {
        if (close != nullptr) {
            close();
        }
    }
}

KDWPage* readPage_Painter(Painter* painter, uint32_t* pageNumber, void*)
{
    return ReadPage(painter, pageNumber, ReadFor::kShowing);
}

KDWPage* ReadPageForItsText(Painter* painter, uint32_t* pageNumber)
{
    return ReadPage(painter, pageNumber, ReadFor::kTextOnly);
}

int readHtmlRemainingData_Painter(Painter* painter)
{
    // The one-sheet view's document is the sheet bridge's, which reads no more here.
    if (painter == nullptr || painter->doc == nullptr || painter->page == nullptr ||
        getDocType() == PageLayoutManager::kOneSheetViewType || IsViewerHtmlType(painter) == 0) {
        return 0;
    }
    if (painter->pagesLoading == 0) {
        return 1;
    }
    // The page shown is the one the rest of the text joins: the filter exports anew into it
    // what it has read since, and sets its extent fields back to twips.
    KDWFilterInterfaceType record{};
    record.page = painter->page;
    if (CallFilter(painter, kRemainingDataPage, record) == 0 || record.page != painter->page ||
        painter->page->GetSheet() == nullptr) {
        return 0;
    }
    const bool fixedWidth = IsFixedWidthRead(painter);
    CountCells(painter->page, *painter->page->GetSheet(), fixedWidth);
    ShowSheetExtent(painter, fixedWidth);
    if ((painter->viewFlags & (kViewReflow | kViewTextPlayer)) == kViewReflow) {
        changeObjectsToFixedmode_Painter(painter, nullptr, 1);  // the new objects join the reflow
    }
    if (painter->pagesLoading == 0) {
        makePagePixmapWithPageMap_Painter(painter, 1);
    }
    return 1;
}

int readCachePage_Painter(Painter* painter, uint32_t pageNumber, int)
{
    if (painter->filterMode == kPageStreamMode || IsEditorMode(painter) != 0 || painter->doc == nullptr) {
        return 0;
    }
    if (painter->filterMode == kPictureMode &&
        (PicturePages(painter) < 2 || pageNumber < 1 || pageNumber > static_cast<uint32_t>(PicturePages(painter)))) {
        // A single picture is never cached.
        return 0;
    }
    PageCacheEntry* entry = CacheEntryOf(painter, pageNumber);
    if (entry != nullptr && HoldsPageStream(*entry)) {
        if (Tqcontext.viewer.makeThumbnails != 0 && entry->thumbnail == nullptr) {
            // Thumbnails are rendered with the page drawing, not built yet: no further
            // attempt, or the read-ahead would ask for this page for ever.
            entry->thumbFailures = 2;
        }
        return 1;
    }
    if (CheckMemoryLimit() != 0) {
        return 0;
    }
    g_FennikThreadAtom.loadState = kLoadUnderWay;
    SetResult(kNoError);
    painter->cacheReadingPage = static_cast<int32_t>(pageNumber);
    KDWFilterInterfaceType record{};
    PageGuard guard(record.page);
    struct EndOnUnwind {
        Painter* painter;
        ~EndOnUnwind() { EndCacheRead(painter); }
    } end{painter};
    if (painter->filterMode == kPictureMode) {
        return CachePicturePage(painter, pageNumber);
    }
    if (CallFilter(painter, pageNumber, record) == 0) {
        EndCacheRead(painter);
        SetResult(kNoError);
        TqTerminate();
        return 0;
    }
    if (!HandsOverPage(record)) {
        return 0;
    }
    // The page read serves only its stream: it leaves the document's list and is deleted.
    painter->doc = record.document;
    if (painter->doc->GetPage() == record.page) {
        painter->doc->PageReSize(0);
    }
    const int result = MakePageCacheStream(painter, record.page, pageNumber, record.pageExtra);
    if (record.hasMaster != 0) {
        AdoptMasterPage(painter, record.masterPage);
    }
    painter->cacheReadingPage = 0;
    makeThumbnailImage_Painter(painter, record.page, pageNumber);
    SetResult(kNoError);
    return result;
}

KDWPage* reloadPage_Painter(Painter* painter)
{
    if (IsFixedMode(painter) != 0) {
        uint32_t page = painter->curPage;
        if (readPage_Painter(painter, &page, nullptr) == nullptr) {
            return nullptr;
        }
    }
    if ((painter->viewFlags & kViewTextPlayer) != 0) {
        const int32_t width = getDocZoomWidth(painter, 100, 0);
        const int32_t height = getDocZoomHeight(painter, 100, 0);
        if (width > 0 && height > 0) {
            const int64_t byWidth = int64_t{painter->getScreenWidth()} * 100 / width;
            const int64_t byHeight = int64_t{painter->getScreenHeight()} * 100 / height;
            painter->zoom = static_cast<int16_t>(std::clamp<int64_t>(std::min(byWidth, byHeight), 1, INT16_MAX));
        }
    }
    makePagePixmap_Painter(painter, 0);
    return painter->page;
}

int readDocProperty_Painter(Painter* painter)
{
    KDWDecomposer decomposer(BString(getDocFileName()), 0);
    uint32_t size = 0;
    char* block = decomposer.MakeDocPropertyBlock(size);
    if (block == nullptr) {
        return 0;
    }
    std::unique_ptr<char, void (*)(void*)> owned(block, TqFree);
    KDWMemStream stream(block, size);
    const int read = painter->doc->ReadDocPropertyStream(&stream, size);
    painter->doc->path = BString(getDocFileName());
    painter->doc->streamFile = BString(getDocFileName());
    return read != 0 ? 1 : 0;
}

int readMasterPage_Painter(Painter* painter)
{
    if (InWordOrSlideEditor(painter)) {
        return 0;
    }
    if (painter->filterMode != kPageStreamMode) {
        return 1;
    }
    // The document's list of master pages owns nothing: what an engine error leaves listed
    // there while the pages are read goes with it.
    struct DropListedMasters {
        KDWDoc* doc;
        ~DropListedMasters()
        {
            BArray<KDWPage*>& listed = *doc->GetMasterPages();
            for (uint32_t i = 0; i < listed.count(); ++i) {
                KDWDelete(listed[i]);
            }
            doc->MasterPageReSize(0);
        }
    } drop{painter->doc};
    BArray<KDWPage*>* masters = painter->doc->ReadMasterPages();
    const uint32_t count = masters->count();
    for (uint32_t i = 0; i < count; ++i) {
        AdoptMasterPage(painter, (*masters)[i]);
    }
    // The Painter owns them now.
    painter->doc->MasterPageReSize(0);
    return count > 0 ? 1 : 0;
}

void readMemoInfo_Painter(Painter*, const char*) {}
