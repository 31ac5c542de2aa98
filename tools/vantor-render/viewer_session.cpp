#include "viewer_session.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <memory>
#include <utility>

#include "docx/docx_reader.h"
#include "docx/docx_writer.h"
#include "hwp/hwp_reader.h"
#include "ppt/PPTFilter.h"
#include "ppt/ppt97_export.h"
#include "pptx/pptx_filter.h"
#include "pptx/pptx_main.h"
#include "html/html_reader.h"
#include "html/html_writer.h"
#include "rtf/rtf_reader.h"
#include "word97/word97_reader.h"
#include "word97/word97_writer.h"
#include "xlsx/xlsx_reader.h"
#include "engine/engine_properties.h"
#include "engine/painter_link.h"
#include "engine/ev_comp_obj.h"
#include "engine/lifecycle.h"
#include "engine/results.h"
#include "engine/search_call.h"
#include "graphics/dib.h"
#include "images/image_load.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/find_and_go.h"
#include "painter/page_composition.h"
#include "painter/painter.h"
#include "painter/word_editor_registration.h"
#include "painter/word_editor_save.h"
#include "painter/text_extraction.h"
#include "wordproc/fennik_doc.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_filter.h"
#include "pdf/pdf_page.h"
#include "porting/host_seams.h"
#include "rt/try_frame.h"
#include "rt/thread_manager.h"
#include "sheetframe/workbook_filters.h"
#include "xlsx/xlsx_writer.h"
#include "wordproc/filter_face.h"
#include "wordproc/word_filters.h"

namespace vantor_render {

namespace {

// The one session the engine's callback reaches: the engine serves one UI.
ViewerSession* gSession = nullptr;

void TakeResult(void* record)
{
    if (gSession != nullptr) {
        gSession->Take(record);
    }
}

constexpr int kMaxTimerTicks = 200000;
// Timer rounds the background reading may take without reading a page: a page takes a few,
// a stuck reading is not waited for. The document's length sets no bound.
constexpr int kMaxRoundsWithoutAPage = 200000;
// The engine's filter mode of word-processor documents.
constexpr uint16_t kWordFilterMode = 1;
// Page units are twips but for PDFs, whose adapter keeps its own scale; the painter draws
// a twip at its resolution over 1,440.
constexpr double kTwipsPerPoint = 20;
constexpr double kTwipsPerInch = 1440;
// A small first screen, so that its fit-page zoom (the lowest zoom) lies below any asked for.
constexpr int kStartWidth = 64;
constexpr int kStartHeight = 64;
// A plain text has no page size of its own: it is laid out to the width of the screen it
// opens on, the phone's.
constexpr int kPhoneScreenWidth = 480;
constexpr int kPhoneScreenHeight = 800;
// The characters of text the engine hands out in one piece.
constexpr int32_t kTextPieceLimit = 65536;

}  // namespace

ViewerSession::ViewerSession() { gSession = this; }

ViewerSession::~ViewerSession()
{
    B_HandScreenMemory(nullptr, 0);
    if (object_ != nullptr) {
        object_->IFinalize();
        object_->Release();
    }
    DezizEvavido_Close_Pdf();
    DezizEvavido_Close_Xls();
    gSession = nullptr;
    if (!folder_.empty()) {
        // The folder goes: the engine no longer keeps its files there.
        porting::SetTempPath(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
}

bool ViewerSession::Failed(const std::string& what)
{
    error_ = what;
    return false;
}

namespace {

// The status of a page drawn after the open of a document the engine holds only part of.
constexpr int32_t kStatusDocumentCut = 16;

// The engine's error codes as a reader is told them.
std::string CodeWords(int32_t code)
{
    switch (code) {
        case kErrorOutOfMemory: return "out of memory";
        case kErrorNoExtension: return "not a type the engine reads";
        case kErrorBadPath: return "malformed or unreadable";
        case kErrorPasswordRefused: return "encrypted";
        default: return "the engine failed";
    }
}

}  // namespace

std::string ViewerSession::EngineFailure(int32_t code) const
{
    return CodeWords(code) + " (engine error " + std::to_string(code) + ")";
}

// A page the engine could not make: when it closed the document meanwhile (its memory spent
// by the layout), its code says why.
bool ViewerSession::NotLaidOut(int page)
{
    return closedByEngine_ ? ClosedByTheEngine() : Failed("the engine did not lay out page " + std::to_string(page));
}

// The engine closed the document: what was read is gone with it.
bool ViewerSession::ClosedByTheEngine()
{
    const std::string where = pagesRead_ > 0 ? " after page " + std::to_string(pagesRead_) : std::string();
    return Failed(path_ + ": cannot be read" + where + ": " + EngineFailure(closingCode_));
}

void ViewerSession::Take(const void* record)
{
    const auto& result = *static_cast<const _tagFENNIKEVENTPROCESS*>(record);
    switch (result.type) {
        case kResultTimerStart: timerRunning_ = true; break;
        case kResultTimerStop: timerRunning_ = false; break;
        case kResultOpened: opened_ = true; break;
        case kResultFatalError:
            closedByEngine_ = true;
            closingCode_ = static_cast<int32_t>(result.detail);
            break;
        case kResultOpenFailed:
            openFailed_ = true;
            openError_ =
                result.payload != nullptr ? static_cast<const FennikOpenResultPayload*>(result.payload)->status : 0;
            break;
        case kResultBitmap: {
            const auto& bitmap = *static_cast<const FennikBitmapPayload*>(result.payload);
            cut_ = cut_ || bitmap.status == kStatusDocumentCut;
            pictureNotDrawn_ = pictureNotDrawn_ || bitmap.status == kImageNotDecoded;
            if (bitmap.bitmap != nullptr && bitmap.width > 0 && bitmap.height > 0) {
                const auto* pixels = static_cast<const uint16_t*>(bitmap.bitmap);
                const size_t count = static_cast<size_t>(bitmap.width) * bitmap.height;
                // A frame composed in the memory handed over is there already, and the frame
                // taken last, sent again unchanged, is not taken twice.
                const bool inPlace =
                    lastFrame_.memory.size() >= Frame::kHeaderWords + count && pixels == lastFrame_.Pixels();
                const bool held = bitmap.unchanged != 0 && lastFrame_.width == bitmap.width &&
                                  lastFrame_.height == bitmap.height && !lastFrame_.Empty();
                lastFrame_.width = bitmap.width;
                lastFrame_.height = bitmap.height;
                if (!inPlace && !held) {
                    const uint16_t* before = lastFrame_.memory.data();
                    TakePixels(pixels, count);
                    if (lastFrame_.memory.data() != before) {
                        HandScreen();
                    }
                }
                // The engine reports a page it could not draw once, with the first frame after
                // it: a later frame of the same size keeps that failure.
                if (bitmap.status < 0) {
                    failedWidth_ = bitmap.width;
                    failedHeight_ = bitmap.height;
                }
            }
            break;
        }
        case kResultSave:
            saveAnswered_ = true;
            saveCode_ = static_cast<int32_t>(result.detail);
            break;
        case kResultChangeDisplay:
            if (result.payload != nullptr) {
                displayMode_ = static_cast<const FennikChangeDisplayPayload*>(result.payload)->displayMode;
            }
            break;
        case kResultSearch:
            if (result.payload != nullptr) {
                const auto& search = *static_cast<const FennikSearchPayload*>(result.payload);
                if (search.code == kFindShown) {
                    findShown_ = true;
                    std::copy(std::begin(search.hitBox), std::end(search.hitBox), hitBox_);
                    hitShown_ = search.hitBox[2] > search.hitBox[0];
                }
            }
            break;
        case kInternalStringReportType:
            if (result.request == kInternalStringReportRequest && result.payload != nullptr) {
                const auto& piece = *static_cast<const InternalStringPiece*>(result.payload);
                pieces_.emplace_back(piece.text != nullptr ? piece.text : "", static_cast<size_t>(piece.count));
            }
            break;
        default: break;
    }
}

// Answers the engine's timer until it stops asking: the engine is idle then. The timer also
// stops once a tick has taken up the request and nothing but the background reading asks
// for it: the reading is driven round by round (ReadEveryPage), so that a long document is
// not cut by the ticks one request may take.
bool ViewerSession::Pump()
{
    for (int tick = 0; tick < kMaxTimerTicks && timerRunning_ && !closedByEngine_; ++tick) {
        if (tick > 0 && OnlyReadingLeft()) {
            return true;
        }
        object_->ITimer(0);
    }
    if (closedByEngine_) {
        return ClosedByTheEngine();
    }
    return !timerRunning_ || Failed("the engine did not come to rest");
}

// The engine reads on in the background, with no request of the caller's in hand: the
// document is open, and neither the interface's thread nor a long process runs.
bool ViewerSession::OnlyReadingLeft() const
{
    return opened_ && B_IsPageBgLoad() != 0 && B_IsThreadRunning(0) == 0 && B_IsThreadRunning(2) == 0;
}

bool ViewerSession::Open(const std::string& path, Reading reading, Drawing drawing)
{
    std::error_code error;
    const std::filesystem::path document = std::filesystem::absolute(path, error);
    const std::filesystem::file_status status = std::filesystem::status(document, error);
    if (error || !std::filesystem::exists(status)) {
        return Failed(path + ": no such file");
    }
    if (!std::filesystem::is_regular_file(status)) {
        return Failed(path + ": not a regular file");
    }
    // Nothing to tell its kind by, and no page to show.
    if (std::filesystem::file_size(document, error) == 0 && !error) {
        return Failed(path + ": an empty file, not a document");
    }
    char pattern[] = "/tmp/vantor-render-XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return Failed("cannot make a working folder in /tmp");
    }
    folder_ = pattern;
    std::string unread;
    if (!KindOfFile(document.string(), kind_, unread)) {
        return Failed(unread);
    }
    if (kind_ == DocumentKind::kUnknown) {
        return Failed(
            path +
            ": not a document the engine opens (a PDF, a page stream, a DOCX, a Word 97, RTF or HWP document, a"
            " workbook (binary or XLSX), a PowerPoint 97 presentation, a CSV table or a plain text)");
    }
    // The engine keeps its temporary files (bookmarks, clips, thumbnails) in its own folder.
    porting::SetTempPath((folder_ + "/").c_str());
    RegisterPdfDocumentFilter();
    RegisterWordDocumentFilters();
    RegisterWorkbookFilters();
    RegisterPptFilter();
    RegisterPptxFilter();
    RegisterXlsxWriter();
    // A word processor's document opens with its first pages; the rest are read in the
    // background, as the phone's viewer has them read.
    RegisterBackgroundPageLoad(kWordFilterMode, LoadWordPagesInBackground);
    RegisterDocxReader();
    RegisterXlsxReader();
    RegisterWord97Reader();
    RegisterRtfReader();
    RegisterHwpReader();
    RegisterHtmlReader();
    RegisterHtmlWriter();
    RegisterDocxWriter();
    RegisterWord97Writer();
    RegisterPptWriter();
    RegisterPptxWriter();
    RegisterWordEditorSave();
    // The slide editor, for a presentation opened to be saved.
    if (editPresentations_ && !RegisterWordEditor()) {
        return Failed("the slide editor could not be installed");
    }

    const bool flowing = kind_ == DocumentKind::kPlainText;
    startWidth_ = flowing ? kPhoneScreenWidth : kStartWidth;
    startHeight_ = flowing ? kPhoneScreenHeight : kStartHeight;
    const int width = startWidth_, height = startHeight_;
    object_ = evCompFactory::CreateInstance(evcomp::kInterfaceClass);
    if (object_ == nullptr) {
        return Failed("out of memory");
    }
    object_->AddRef();
    if (object_->IInitialize(width, height, 0, 1, 0, 16, 0, TakeResult) != evcomp::kOk) {
        return Failed("the engine did not start");
    }
    path_ = path;
    std::string name;
    if (!LinkUnderItsKind(document, name)) {
        return false;
    }
    unitsPerPoint_ = kind_ == DocumentKind::kPdf ? PdfPointsToKDW(1) : kTwipsPerPoint;
    // A presentation to be saved opens as the slide editor opens it, which makes the editable
    // document the save writes.
    const int editing = editPresentations_ && IsPresentation(kind_) ? kOpenForEditing : 0;
    const int flags = (drawing == Drawing::kNone ? kOpenWithoutDrawing : 0) | editing;
    if (object_->IOpen(name.c_str(), width, height, 0, flags, nullptr, 0, 0, 0, 0, 0, 0, 0, 0) != evcomp::kOk) {
        return Failed(path + ": the engine refused to open it");
    }
    if (!Pump()) {
        return false;
    }
    if (!opened_ || openFailed_) {
        return Failed(path + ": cannot be opened: " + EngineFailure(openError_));
    }
    object_->IChangeDisplay(0);
    if (!Pump()) {
        return false;
    }
    if (reading == Reading::kWhole && !ReadTheRest()) {
        return false;
    }
    _tagEV_CONFIG_INFO config{};
    object_->IGetConfig(&config);
    pageCount_ = config.pageCount;
    return pageCount_ > 0 || Failed(path + ": no pages");
}

bool ViewerSession::ReadTheRest()
{
    if (object_ == nullptr || !ReadEveryPage(path_)) {
        return false;
    }
    _tagEV_CONFIG_INFO config{};
    object_->IGetConfig(&config);
    pageCount_ = config.pageCount;
    return true;
}

// The timer answered until the engine says the document's pages are all read: its count
// grows as they are. A reading that ends before the file's end is a failure, not a shorter
// document.
bool ViewerSession::ReadEveryPage(const std::string& path)
{
    _tagEV_CONFIG_INFO config{};
    object_->IGetConfig(&config);
    pagesRead_ = B_GetLoadPageCount();
    for (int idle = 0; config.stillLoading != 0;) {
        if (idle == kMaxRoundsWithoutAPage) {
            return Failed(path + ": the engine did not finish reading it (page " + std::to_string(pagesRead_) +
                          " reached)");
        }
        // The engine asks for the timer while it reads; a tick it did not ask for is answered
        // as idle time.
        object_->ITimer(0);
        if (!Pump()) {
            return false;
        }
        object_->IGetConfig(&config);
        const int now = B_GetLoadPageCount();
        idle = now != pagesRead_ ? 0 : idle + 1;
        pagesRead_ = now;
    }
    const bool wordProcessor = IsWordDocument(kind_);
    if (wordProcessor && DezizEvavido_IsFinishedLoading() == 0) {
        return Failed(path + ": cannot be read past page " + std::to_string(config.pageCount));
    }
    return true;
}

bool ViewerSession::LinkUnderItsKind(const std::filesystem::path& document, std::string& name)
{
    // A web page finds its pictures and framed pages beside it: one named as the engine
    // would pick its filter is opened where it is, as a link elsewhere would lose them.
    if (kind_ == DocumentKind::kHtml && strcasecmp(document.extension().c_str(), KindExtension(kind_)) == 0) {
        name = document.string();
        return true;
    }
    name = folder_ + "/document" + KindExtension(kind_);
    std::error_code error;
    std::filesystem::create_symlink(document, name, error);
    return !error || Failed("cannot link the document into " + folder_ + " (" + error.message() + ")");
}

bool ViewerSession::SizeOfPage(int page, PageSize& size)
{
    object_->IMovePage(7, static_cast<uint32_t>(page));
    Pump();
    const Painter* painter = getPainter();
    if (painter == nullptr || painter->page == nullptr || painter->curPage != static_cast<uint32_t>(page)) {
        return NotLaidOut(page);
    }
    // A page shown as a sheet holds row and column counts; its size is the sheet's.
    const bool sheet = IsSheetType(painter) != 0;
    size.width = (sheet ? painter->docWidthTwips : painter->page->property.width) / unitsPerPoint_;
    size.height = (sheet ? painter->docHeightTwips : painter->page->property.height) / unitsPerPoint_;
    // The laid-out page keeps a PDF's size in whole fifteenths of a point: the file's own
    // crop box, as shown, is the size to the last digit.
    if (kind_ == DocumentKind::kPdf && gpPDFDoc != nullptr) {
        const std::unique_ptr<P2B_Page> shown(gpPDFDoc->getPage(page - 1));
        if (shown != nullptr) {
            size.width = shown->pageWidth();
            size.height = shown->pageHeight();
        }
    }
    return true;
}

int ViewerSession::ZoomForResolution(double dpi) const
{
    const Painter* painter = getPainter();
    const double full = painter != nullptr ? unitsPerPoint_ * 72 * painter->dpiX / kTwipsPerInch : 0;
    return full > 0 ? static_cast<int>(std::lround(dpi * 100 / full)) : 0;
}

bool ViewerSession::Render(int page, int zoom, Frame& frame, bool continuous, RowSink* tall)
{
    if (page < 1 || page > pageCount_) {
        return Failed("page " + std::to_string(page) + " is not in the document (1 to " + std::to_string(pageCount_) +
                      ")");
    }
    failedWidth_ = failedHeight_ = -1;
    // Only a web page runs on past any screen: another page keeps its one frame.
    RowSink* bands = kind_ == DocumentKind::kHtml || kind_ == DocumentKind::kMht ? tall : nullptr;
    // A plain text's page starts from the screen the document opened on, as a page rendered
    // alone does: a page shorter than the one before fills the phone's screen. A paged
    // document's page keeps the screen when the zoom asked for is in place, or the page
    // before would be drawn again on the small screen, and the new page twice.
    _tagEV_CONFIG_INFO before{};
    object_->IGetConfig(&before);
    if (kind_ == DocumentKind::kPlainText || before.zoom != zoom) {
        object_->IChangeScreen(startWidth_, startHeight_, 0, 0, 0);
        Pump();
    }
    // Only a frame sent after the move shows the page.
    ForgetFrame();
    object_->IMovePage(7, static_cast<uint32_t>(page));
    Pump();
    // The screen follows the zoomed page; a new screen may move the zoom, so both are set
    // until they agree. A zoom already in place is not set again: setting it redraws the
    // whole page, twice the drawing of a page for nothing.
    for (int round = 0; round < 4; ++round) {
        _tagEV_CONFIG_INFO config{};
        object_->IGetConfig(&config);
        if (config.zoom != zoom) {
            object_->ISetZoom(0, static_cast<uint16_t>(zoom), 0, 0, 0, 0, 0, 0, 0, 0, 0);
            Pump();
            object_->IGetConfig(&config);
        }
        _tagEV_SCREEN_INFO screen{};
        object_->IGetScreenPos(&screen);
        if (screen.pageWidth <= 0 || screen.pageHeight <= 0) {
            // A page whose drawing spent the engine's memory closes the document: its code says so.
            return closedByEngine_ ? ClosedByTheEngine() : Failed("page " + std::to_string(page) + " has no size");
        }
        if (config.zoom == zoom && lastFrame_.width == screen.pageWidth && lastFrame_.height == screen.pageHeight) {
            break;
        }
        // A web page whose screen would be more than the engine's whole memory: bands at once.
        if (config.zoom == zoom && bands != nullptr &&
            int64_t{screen.pageWidth} * screen.pageHeight > bandLimits_.largestFrame) {
            frame.width = frame.height = 0;
            return RenderInBands(page, screen.pageWidth, screen.pageHeight, continuous, *bands);
        }
        object_->IChangeScreen(screen.pageWidth, screen.pageHeight, 0, 0, 0);
        Pump();
    }
    _tagEV_SCREEN_INFO screen{};
    object_->IGetScreenPos(&screen);
    if (lastFrame_.width != screen.pageWidth || lastFrame_.height != screen.pageHeight) {
        ForgetFrame();
        object_->IReDraw();
        Pump();
    }
    _tagEV_CONFIG_INFO config{};
    object_->IGetConfig(&config);
    if (config.zoom != zoom) {
        return Failed("zoom " + std::to_string(zoom) + " is outside the view's range (" +
                      std::to_string(config.minZoom) + " to " + std::to_string(config.maxZoom) + ")");
    }
    if (lastFrame_.Empty() && bands == nullptr) {
        return Failed("the engine sent no frame of page " + std::to_string(page));
    }
    // A screen the engine could not make for the page keeps the last one, or sends none when
    // there was none before: either way no frame is the page's.
    const bool notThePage =
        lastFrame_.Empty() || lastFrame_.width != screen.pageWidth || lastFrame_.height != screen.pageHeight;
    if (notThePage || (lastFrame_.width == failedWidth_ && lastFrame_.height == failedHeight_)) {
        if (bands != nullptr) {
            ForgetFrame();
            frame.width = frame.height = 0;
            return RenderInBands(page, screen.pageWidth, screen.pageHeight, continuous, *bands);
        }
        return Failed("page " + std::to_string(page) + " at zoom " + std::to_string(zoom) + " (" +
                      std::to_string(screen.pageWidth) + " x " + std::to_string(screen.pageHeight) +
                      " pixels) does not fit the engine's memory");
    }
    if (continuous && !ShowInTheColumn(page, zoom)) {
        return false;
    }
    // The caller's former frame is the memory of the next one, the engine's screen from now.
    std::swap(frame, lastFrame_);
    lastFrame_.memory.resize(frame.memory.size());
    HandScreen();
    ForgetFrame();
    return true;
}

bool ViewerSession::RenderInBands(int page, int32_t width, int32_t height, bool continuous, RowSink& sink)
{
    const std::string which =
        "page " + std::to_string(page) + " (" + std::to_string(width) + " x " + std::to_string(height) + " pixels)";
    if (continuous) {
        return Failed(which + " is drawn a band at a time, which the continuous column does not show");
    }
    Painter* painter = getPainter();
    if (painter == nullptr || painter->page == nullptr || painter->curPage != static_cast<uint32_t>(page)) {
        return NotLaidOut(page);
    }
    const int32_t rows = static_cast<int32_t>(std::clamp<int64_t>(bandLimits_.band / width, 1, height));
    Frame band;
    band.width = width;
    band.height = rows;
    band.memory.resize(Frame::kHeaderWords + band.PixelCount());
    _tBITMAPINFOHEADER* bitmap = SetDeviceDIB(band.memory.data(), width, rows, 16);
    if (bitmap == nullptr || !sink.Begin(width, height)) {
        return Failed(which + ": cannot start its picture");
    }
    for (int32_t top = 0; top < height;) {
        // The engine says where the band starts: at the rows still wanted, or above them.
        const int32_t origin =
            FennikEscapePoint(int32_t{-2}, [&] { return makePageBand_Painter(painter, top, bitmap); });
        if (origin == -1) {
            return Failed(which + " is too tall for one frame, and its kind is not drawn in bands");
        }
        const int32_t skip = top - origin;
        if (origin < 0 || skip < 0 || skip >= rows) {
            return Failed(which + ": the engine could not draw the rows from " + std::to_string(top));
        }
        const int32_t count = std::min(rows - skip, height - top);
        if (!sink.Rows(band.Pixels() + static_cast<size_t>(skip) * width, count)) {
            return Failed(which + ": its rows cannot be written");
        }
        top += count;
    }
    return true;
}

void ViewerSession::ForgetFrame() { lastFrame_.width = lastFrame_.height = 0; }

// Grown memory takes the pixels as it is made, never zeroed first: a page's 7.5 MB written
// twice, and faulted in by the zeroing, was a tenth of the time to the first page.
void ViewerSession::TakePixels(const uint16_t* pixels, size_t count)
{
    std::vector<uint16_t>& memory = lastFrame_.memory;
    const size_t header = std::min(memory.size(), Frame::kHeaderWords);
    if (memory.size() >= Frame::kHeaderWords + count) {
        memory.resize(Frame::kHeaderWords + count);
        std::copy(pixels, pixels + count, lastFrame_.Pixels());
        return;
    }
    std::vector<uint16_t> grown;
    grown.reserve(Frame::kHeaderWords + count);
    grown.assign(memory.begin(), memory.begin() + static_cast<std::ptrdiff_t>(header));
    grown.resize(Frame::kHeaderWords);
    grown.insert(grown.end(), pixels, pixels + count);
    memory.swap(grown);
}

void ViewerSession::HandScreen()
{
    B_HandScreenMemory(lastFrame_.memory.data(), lastFrame_.memory.size() * sizeof(uint16_t));
}

bool ViewerSession::ShowInTheColumn(int page, int zoom)
{
    ForgetFrame();
    object_->IChangeDisplay(1);
    Pump();
    _tagEV_CONFIG_INFO config{};
    object_->IGetConfig(&config);
    const Frame shown = lastFrame_;
    const bool inTheColumn = displayMode_ == 1;
    object_->IChangeDisplay(0);
    Pump();
    if (!inTheColumn) {
        return Failed("the document cannot be shown in the continuous view");
    }
    if (shown.Empty()) {
        return Failed("the continuous view sent no frame of page " + std::to_string(page));
    }
    if (config.currentPage != page || config.zoom != zoom) {
        return Failed("the continuous view moved to page " + std::to_string(config.currentPage) + " at zoom " +
                      std::to_string(config.zoom));
    }
    lastFrame_ = shown;
    HandScreen();
    return true;
}

bool ViewerSession::Find(const std::string& word, std::vector<Hit>& hits)
{
    hits.clear();
    object_->IMovePage(0, 0);
    Pump();
    const int limit = INT_MAX / 2;
    for (int n = 0; n < limit; ++n) {
        findShown_ = false;
        hitShown_ = false;
        if (object_->ISearchStart(word.c_str(), 1, 1, 0) != evcomp::kOk) {
            return Failed("the engine refused the search");
        }
        Pump();
        // The step's outcome is what its search results said: no hit shown ends the search.
        if (!findShown_) {
            break;
        }
        _tagEV_CONFIG_INFO config{};
        object_->IGetConfig(&config);
        if (config.currentPage < 1 || config.currentPage > pageCount_) {
            continue;
        }
        if (!hitShown_) {
            return Failed("the engine showed a hit on page " + std::to_string(config.currentPage) + " without its box");
        }
        const double scale = unitsPerPoint_;
        hits.push_back(
            {config.currentPage, hitBox_[0] / scale, hitBox_[1] / scale, hitBox_[2] / scale, hitBox_[3] / scale});
    }
    object_->ISearchStop();
    Pump();
    return true;
}

bool ViewerSession::Text(std::vector<std::string>& pages)
{
    pages.assign(static_cast<size_t>(pageCount_), std::string());
    if (kind_ != DocumentKind::kPdf && kind_ != DocumentKind::kPageStream && kind_ != DocumentKind::kPlainText &&
        !IsWordDocument(kind_) && !IsWorkbook(kind_) && !IsPresentation(kind_)) {
        return true;  // a picture's page has no text, and the engine's text entry refuses it
    }
    object_->IMovePage(7, 1);
    Pump();
    Painter* painter = getPainter();
    if (painter == nullptr || painter->curPage != 1) {
        return NotLaidOut(1);
    }
    // The engine's text entry reads on into the next page when a page is done, as reading
    // aloud does: each page is read, but not drawn as a move to it (or the interface's text
    // request, which shows the piece marked) would draw it. Unmarked, the screen is left as
    // it is. A page without text hands out the next page's, read as the current one, so
    // the page a piece belongs to is the one current after it. A piece holds at most
    // kTextPieceLimit characters: a long web page's text comes in several, each within the
    // engine's memory, where the whole of it at once would not be.
    for (int mode = kExtractFromStart, last = 1; pages.size() > 0; mode = kExtractNext) {
        pieces_.clear();
        if (B_SendInternalString(painter, 0, kTextPieceLimit, mode, 0, 0, 0, 0, TakeResult) == 0) {
            return Failed("the engine refused the text of page " + std::to_string(painter->curPage));
        }
        const int page = static_cast<int>(painter->curPage);
        if (pieces_.empty() || pieces_.front().empty()) {
            // The reading ends on the last page; earlier, a page could not be read.
            return page == pageCount_ || Failed("the engine could not read page " + std::to_string(page + 1));
        }
        // The pieces follow the pages: never back to one read before.
        if (page < last || page > pageCount_) {
            return Failed("the engine's reading went astray at page " + std::to_string(page));
        }
        pages[static_cast<size_t>(page - 1)] += pieces_.front();
        last = page;
    }
    return true;
}

bool ViewerSession::InSlideEditor()
{
    // The save writes the slide editor's document: a presentation the editor did not take has
    // none to write.
    const Painter* painter = getPainter();
    if (painter == nullptr || painter->editorMode != kSlideEditorMode || theDOvizDoc == nullptr) {
        return Failed(path_ + ": the slide editor did not take it");
    }
    return true;
}

bool ViewerSession::Save(const std::string& target)
{
    std::error_code error;
    const std::string path = std::filesystem::absolute(target, error).string();
    if (error) {
        return Failed(target + ": not a path the document can be saved to");
    }
    if (IsPresentation(kind_) && !InSlideEditor()) {
        return false;
    }
    saveAnswered_ = false;
    if (object_->ISaveDocument(path.c_str()) != evcomp::kOk) {
        return Failed(target + ": the engine refused the save");
    }
    if (!Pump()) {
        return false;
    }
    if (!saveAnswered_) {
        return Failed(target + ": the engine did not answer the save");
    }
    // Saved, or unchanged onto its own file (nothing written).
    if (saveCode_ != kWordSaveDone && saveCode_ != kWordSaveUnchanged) {
        return Failed(target + ": not saved (engine code " + std::to_string(saveCode_) + ")");
    }
    return true;
}

}  // namespace vantor_render
