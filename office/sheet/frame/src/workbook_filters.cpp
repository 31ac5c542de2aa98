#include "sheetframe/workbook_filters.h"

#include <algorithm>
#include <climits>

#include <cstring>
#include <memory>

#include "ebase/tq_file.h"
#include "engine/painter_link.h"
#include "engine/print_and_save.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "sheetbiff/xls_bif_reader.h"
#include "sheetbiff/xls_book_save.h"
#include "sheetframe/xls_frame.h"
#include "sheetframe/xls_kdw_write.h"
#include "sheetmodel/xls_book.h"
#include "sheetframe/xls_jbook.h"
#include "sheetshapes/xls_shape_chart.h"
#include "viewer_sheet_records.h"
#include "workbook_chart_bitmap.h"

namespace {

constexpr uint16_t kWorkbookFilterMode = 2;
constexpr uint16_t kOoxmlWorkbookFilterMode = 4098;
constexpr int kBadArguments = 0;
constexpr int kNoPage = -1;
constexpr int kOpenProgressTotal = 100;

constexpr int kRefused = -1;

void SetErrorWord(int code) { g_FennikThreadAtom.errorCode = code; }

// A failure's code, unless the heap refused a request meanwhile: the engine reported that
// refusal (-1), and a reader that ran short of memory tells of what it then could not read.
void SetFailure(int code)
{
    if (g_FennikThreadAtom.errorCode != kRefused) {
        SetErrorWord(code);
    }
}

// The frame and its workbook go: the file closed, the spreadsheet statics freed.
void DiscardFrame()
{
    if (g_pXLSFrame == nullptr) {
        return;
    }
    g_pXLSFrame->closeFile();
    delete g_pXLSFrame;
    g_pXLSFrame = nullptr;
    xlsFrame::staticDelete();
}

// A frame made by a first call: discarded, half made as it is, unless the open is kept
// (an engine error unwinding through the open, or through the making, discards it too).
// It becomes the global frame only once kept.
class FirstOpen {
public:
    FirstOpen()
    {
        xlsFrame::staticInit();
        m_frame = std::make_unique<xlsFrame>();
        m_frame->FrameInit();
        FennikThreadAtom& status = g_FennikThreadAtom;
        status.progressTotal = kOpenProgressTotal;
        status.progressDone = std::min(status.progressDone + 1, kOpenProgressTotal);
        FennikThreadYield(Tqcontext);
    }
    ~FirstOpen()
    {
        if (m_frame != nullptr) {
            m_frame->closeFile();
            m_frame.reset();
            xlsFrame::staticDelete();
        }
    }
    FirstOpen(const FirstOpen&) = delete;
    FirstOpen& operator=(const FirstOpen&) = delete;
    xlsFrame& frame() const { return *m_frame; }
    void keep() { g_pXLSFrame = m_frame.release(); }

private:
    std::unique_ptr<xlsFrame> m_frame;
};

// An open's outcome: the frame kept, or gone with the record's code as the error word.
bool Opened(FirstOpen& open, int result, const KDWFilterInterfaceType* record)
{
    if (result == 0) {
        SetFailure(record->status);
        return false;
    }
    open.keep();
    return true;
}

// The loaded flags follow the loaded counts; with both on the file is closed, as no sheet
// is read from it again.
void FollowLoadedCounts(xlsFrame& frame)
{
    xlsBook* book = frame.book();
    if (!book->isFinishedLoading() &&
        frame.GetLoadedVisibleSheetCount() == frame.GetSheetCount() - frame.GetHiddenSheetCount()) {
        book->setFinishedLoading(true);
    }
    if (!book->isFinishedLoadingHidden() && frame.GetLoadedHiddenSheetCount() == frame.GetHiddenSheetCount()) {
        book->setFinishedLoadingHidden(true);
    }
    if (book->isFinishedLoading() && book->isFinishedLoadingHidden()) {
        frame.closeFile();
    }
}

// The editor draws sheets from the workbook: its page holds an empty sheet record.
int EditorPage(xlsFrame& frame, int page, int resolution, KDWFilterInterfaceType* record)
{
    if (record->document == nullptr) {
        KDWDoc* doc = KDWNew<KDWDoc>(BString());
        if (doc == nullptr) {
            return 0;
        }
        doc->property.type = xlsKDWWrite::kSheetDocumentType;
        doc->property.resolution = resolution;
        doc->property.pageCount = frame.GetVisibleSheetCount();
        record->document = doc;
    }
    std::unique_ptr<KDWPage, void (*)(KDWPage*)> made(KDWNew<KDWPage>(), KDWDelete<KDWPage>);
    ViewerSheetSettings settings;
    settings.page = static_cast<int16_t>(page);
    std::unique_ptr<KDWSheet, void (*)(KDWSheet*)> sheet(NewViewerSheet(settings), DeleteViewerSheet);
    if (made == nullptr || sheet == nullptr || !AddSheetToPage(made.get(), sheet.get())) {
        return 0;
    }
    sheet.release();
    record->page = made.release();
    return 1;
}

// Sheet page `page` (1-based) of the frame's workbook into the record: editor or viewer.
int BuildPage(xlsFrame& frame, int page, int editorResolution, KDWFilterInterfaceType* record)
{
    if (IsEditorMode(gpPaint) != 0) {
        return EditorPage(frame, page, editorResolution, record);
    }
    xlsKDWWrite writer(frame.book());
    return writer.GetPagePtr(page - 1, record);
}

// The view mode for the painter's screen (none without a painter).
void SetViewModeForScreen(int mode, char sendObjInfo)
{
    const int width = gpPaint != nullptr ? gpPaint->getScreenWidth() : 0;
    const int height = gpPaint != nullptr ? gpPaint->getScreenHeight() : 0;
    setSheetEditViewMode(gpPaint, width, height, mode, sendObjInfo);
}

// The page takes the extent the painter pages the sheet by, when the frame can tell it.
void SizePageToExtent(xlsFrame& frame, KDWFilterInterfaceType* record)
{
    int rows = 0, cols = 0;
    if (record->page != nullptr && frame.checkMaxRC(gpPaint, rows, cols) != 0) {
        record->page->property.width = cols;
        record->page->property.height = rows;
    }
}

int ResultOf(const KDWFilterInterfaceType* record)
{
    if (record->status == 1) {
        // A refusal the engine reported meanwhile stays reported.
        const int word = g_FennikThreadAtom.errorCode;
        SetErrorWord(word == 1 || word == xlsFrame::kSheetNotLoaded || word < 0 ? word : xlsBifReader::kSheetCut);
    } else {
        SetErrorWord(record->status);
    }
    return 1;
}

// The painter hands a document that counts no pages yet with every new open.
bool NewOpen(const KDWFilterInterfaceType& record)
{
    return record.document == nullptr || record.document->property.pageCount == 0;
}

// A page of the workbook at `fileName` through `open` (one of the entries below), the
// painter's document and loading state following the frame.
int ReadPageThrough(Painter* painter, const char* fileName, uint32_t pageNumber, KDWFilterInterfaceType* record,
                    int (*open)(const char*, int, KDWFilterInterfaceType*))
{
    const bool fresh = NewOpen(*record);
    if (fresh) {
        DiscardFrame();
    }
    const int page = static_cast<int>(std::min<uint32_t>(pageNumber, INT_MAX));
    if (open(fileName, page, record) == 0 || g_pXLSFrame == nullptr) {
        return 0;
    }
    xlsFrame& frame = *g_pXLSFrame;
    // The painter's own document has no properties yet: the workbook's are written into it.
    if (record->document != nullptr && record->document->property.pageCount == 0) {
        xlsKDWWrite(frame.book()).GetPageDoc(record->document, frame.GetVisibleSheetCount());
    }
    if (fresh && painter != nullptr) {
        painter->loadedPages = frame.GetVisibleSheetCount();
        const xlsBook* book = frame.book();
        painter->pagesLoading = book->isFinishedLoading() && book->isFinishedLoadingHidden() ? 0 : 1;
    }
    return 1;
}

int OpenBinaryOrCsv(const char* fileName, int page, KDWFilterInterfaceType* record)
{
    return xlsFrame::HasExtension(fileName, ".csv") ? DezizEvavido_GetPagePtr_CSV(fileName, record)
                                                    : DezizEvavido_GetPagePtr_Xls(fileName, page, record, false);
}

// Whether the file begins as a zip archive does.
bool IsZipFile(const char* path)
{
    static constexpr unsigned char kZipSignature[] = {'P', 'K', 3, 4};
    unsigned char head[sizeof kZipSignature] = {};
    TqFILE* file = path != nullptr ? TqFileOpen(path, "rb", 0) : nullptr;
    if (file == nullptr) {
        return false;
    }
    const int read = TqFileRead(file, head, static_cast<int>(sizeof head));
    TqFileClose(file);
    return read == static_cast<int>(sizeof head) && std::memcmp(head, kZipSignature, sizeof head) == 0;
}

// An OOXML workbook; a file that is no zip package is tried again as a binary one (a binary
// workbook named ".xlsx" opens so; anything else, an encrypted package among them, is
// refused as the binary reader refuses it).
int OpenOoxml(const char* fileName, int page, KDWFilterInterfaceType* record)
{
    if (DezizEvavido_GetPagePtr_XlsX(fileName, page, record, false) != 0) {
        return 1;
    }
    if (g_pXLSFrame != nullptr || IsZipFile(fileName)) {
        return 0;
    }
    record->status = 1;
    return DezizEvavido_GetPagePtr_Xls(fileName, page, record, false);
}

// The painter's page call of filter mode 2.
int ReadWorkbookPage(Painter* painter, const char* fileName, uint32_t pageNumber, KDWFilterInterfaceType* record)
{
    return ReadPageThrough(painter, fileName, pageNumber, record, OpenBinaryOrCsv);
}

// The engine's save of a workbook document: the open frame's save.
int SaveOpenWorkbook(const FennikSaveEvent* event)
{
    return DezizEvavido_SavePagePtr_Xls(gpPaint, const_cast<FennikSaveEvent*>(event));
}

}  // namespace

namespace {

// Sheet `page` of the workbook at `path` (read on the first call), as the entries answer.
int GetWorkbookPage(const char* path, int page, KDWFilterInterfaceType* record, bool newBook, bool ooxml)
{
    if (page < 1 || record == nullptr || path == nullptr) {
        SetErrorWord(kBadArguments);
        return 0;
    }
    if (g_pXLSFrame == nullptr) {
        FirstOpen open;
        if (!Opened(open, open.frame().read(nullptr, path, &record->status, newBook, ooxml), record)) {
            return 0;
        }
    }
    xlsFrame& frame = *g_pXLSFrame;
    if (page > frame.GetVisibleSheetCount()) {
        page = 1;
    }
    const int index = frame.GetSheetIndex(page - 1);
    if (frame.readPage(index, &record->status) == 0) {
        SetFailure(record->status);
        return 0;
    }
    const int mode = newBook ? xlsFrame::kPanningMode : getSheetEditViewMode();
    SetViewModeForScreen(mode, newBook ? 1 : frame.isSendObjInfo());
    if (B_IsPageBgLoad() == 0) {
        frame.OnSelectSheetCommand(static_cast<unsigned>(index));
    }
    if (BuildPage(frame, page, gpPaint != nullptr ? gpPaint->dpiX : xlsKDWWrite::kResolution, record) == 0) {
        SetFailure(kNoPage);
        return 0;
    }
    if (B_IsPageBgLoad() == 0) {
        SizePageToExtent(frame, record);
    }
    FollowLoadedCounts(frame);
    return ResultOf(record);
}

}  // namespace

int DezizEvavido_GetPagePtr_Xls(const char* path, int page, KDWFilterInterfaceType* record, bool newBook)
{
    return GetWorkbookPage(path, page, record, newBook, false);
}

int DezizEvavido_GetPagePtr_XlsX(const char* path, int page, KDWFilterInterfaceType* record, bool newBook)
{
    return GetWorkbookPage(path, page, record, newBook, !newBook);
}

int ReadOoxmlWorkbookPage(Painter* painter, const char* fileName, uint32_t pageNumber, KDWFilterInterfaceType* record)
{
    return ReadPageThrough(painter, fileName, pageNumber, record, OpenOoxml);
}

int DezizEvavido_GetPagePtr_CSV(const char* path, KDWFilterInterfaceType* record)
{
    if (path == nullptr || record == nullptr) {
        SetErrorWord(kBadArguments);
        return 0;
    }
    if (g_pXLSFrame == nullptr) {
        FirstOpen open;
        if (!Opened(open, open.frame().readCSV(path, &record->status), record)) {
            return 0;
        }
    }
    xlsFrame& frame = *g_pXLSFrame;
    SetViewModeForScreen(xlsFrame::kPanningMode, 1);
    frame.OnSelectSheetCommand(0);
    if (BuildPage(frame, 1, xlsKDWWrite::kResolution, record) == 0) {
        SetFailure(kNoPage);
        return 0;
    }
    SizePageToExtent(frame, record);
    frame.book()->setFinishedLoading(true);
    frame.book()->setFinishedLoadingHidden(true);
    return ResultOf(record);
}

int DezizEvavido_SavePagePtr_Xls(Painter* painter, void* saveEvent)
{
    if (g_pXLSFrame == nullptr) {
        return 0;
    }
    const auto* event = static_cast<const FennikSaveEvent*>(saveEvent);
    const char saveAs = event != nullptr && event->path[0] != 0 ? 1 : 0;
    return g_pXLSFrame->save(painter, saveAs, saveEvent);
}

void DezizEvavido_Close_Xls() { DiscardFrame(); }

void DezizEvavido_Close_XlsX() { DiscardFrame(); }

int DezizEvavido_IsFinishedLoading_Xls()
{
    const xlsBook* book = g_pXLSFrame != nullptr ? g_pXLSFrame->book() : nullptr;
    return book != nullptr && book->isFinishedLoading() ? 1 : 0;
}

int DezizEvavido_IsFinishedLoading_Xls_Hidden()
{
    const xlsBook* book = g_pXLSFrame != nullptr ? g_pXLSFrame->book() : nullptr;
    return book != nullptr && book->isFinishedLoadingHidden() ? 1 : 0;
}

void DezizEvavido_SetFinishedLoading_Xls(char flag)
{
    if (xlsBook* book = g_pXLSFrame != nullptr ? g_pXLSFrame->book() : nullptr) {
        book->setFinishedLoading(flag != 0);
    }
}

void DezizEvavido_SetFinishedLoading_Xls_Hidden(char flag)
{
    if (xlsBook* book = g_pXLSFrame != nullptr ? g_pXLSFrame->book() : nullptr) {
        book->setFinishedLoadingHidden(flag != 0);
    }
}

_TqBitmap* DezizEvavido_LoadChart(const ChartLoadRequest* request)
{
    const xlsOoxmlBookReader* reader = xlsJBook::registeredOoxmlReader();
    if (request == nullptr || request->chartPart == nullptr || reader == nullptr || reader->readChart == nullptr) {
        return nullptr;
    }
    // An open workbook lends its book; otherwise a frame of the request's own reads the
    // embedded workbook (a new book of default sheets without one) and goes once drawn, so
    // that no request draws from another's workbook.
    std::unique_ptr<FirstOpen> own;
    xlsFrame* frame = g_pXLSFrame;
    if (frame == nullptr) {
        own = std::make_unique<FirstOpen>();
        const bool embedded = request->package != nullptr && request->packageBytes > 0;
        if (own->frame().createBook(nullptr, !embedded, true) == 0) {
            return nullptr;
        }
        frame = &own->frame();
    }
    xlsBook* book = frame->book();
    if (book == nullptr) {
        return nullptr;
    }
    std::unique_ptr<xlsShapeChart> chart(reader->readChart(book, request, own != nullptr));
    if (chart == nullptr) {
        return nullptr;
    }
    chart->validateData();
    return DrawChartBitmap(book, chart->getChart(), request->target);
}

int LoadWorkbookSheetsInBackground(Painter* painter, int)
{
    if (g_pXLSFrame == nullptr || g_pXLSFrame->book() == nullptr) {
        return 0;
    }
    xlsFrame& frame = *g_pXLSFrame;
    int status = 1;
    const int next = frame.GetNextLoadSheetIndex();
    bool tried = true;
    int read = 0;
    if (next >= 0) {
        // A sheet read short stays unloaded: asking for it again would never end.
        const int index = frame.GetSheetIndex(next);
        read = frame.readPage(index, &status) != 0 && frame.book()->getSheet(index)->isLoadMarked() ? 1 : 0;
    } else if (frame.GetLoadedHiddenSheetCount() < frame.GetHiddenSheetCount()) {
        const int before = frame.GetLoadedHiddenSheetCount();
        status = frame.readHiddenPage();
        read = status != xlsFrame::kSheetNotLoaded && frame.GetLoadedHiddenSheetCount() > before ? 1 : 0;
    } else {
        tried = false;
    }
    FollowLoadedCounts(frame);
    const xlsBook* book = frame.book();
    if (read == 0) {
        // Nothing read, nothing left that can be: the reading ends, whatever stays unread,
        // and a sheet that could not be read says why.
        if (tried) {
            SetFailure(status != 1 ? status : xlsFrame::kSheetNotLoaded);
        }
        DezizEvavido_SetFinishedLoading_Xls(1);
        DezizEvavido_SetFinishedLoading_Xls_Hidden(1);
    }
    if (painter != nullptr && book->isFinishedLoading() && book->isFinishedLoadingHidden()) {
        painter->pagesLoading = 0;
    }
    return read;
}

int getSheetEditViewMode()
{
    return g_pXLSFrame != nullptr ? g_pXLSFrame->OnGetEditViewMode() : xlsFrame::kPanningMode;
}

void setSheetEditViewMode(Painter* painter, int width, int height, int mode, char sendObjInfo)
{
    if (g_pXLSFrame == nullptr) {
        return;
    }
    // Leaving edit mode takes the running cell edit with its entry.
    if (mode != xlsFrame::kEditMode) {
        g_pXLSFrame->OnEndEdit(painter, false, false);
    }
    g_pXLSFrame->OnSetEditViewMode(mode, static_cast<unsigned>(std::max(width, 0)),
                                   static_cast<unsigned>(std::max(height, 0)), 1);
    g_pXLSFrame->setSendObjInfo(sendObjInfo);
}

bool RegisterWorkbookFilters()
{
    RegisterWorkbookSave(SaveOpenWorkbook);
    xlsFrame::setBookWriter(xlsSaveBook);
    RegisterSheetPainting();
    RegisterSheetFind();
    RegisterSheetZoom();
    RegisterSheetPrinting();
    return RegisterPageFilter(kWorkbookFilterMode, ReadWorkbookPage) &&
           RegisterPageFilter(kOoxmlWorkbookFilterMode, ReadOoxmlWorkbookPage) &&
           RegisterFilterClose(DezizEvavido_Close_Xls) &&
           RegisterBackgroundPageLoad(kWorkbookFilterMode, LoadWorkbookSheetsInBackground) &&
           RegisterBackgroundPageLoad(kOoxmlWorkbookFilterMode, LoadWorkbookSheetsInBackground);
}
