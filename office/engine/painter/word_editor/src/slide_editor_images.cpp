// The slide images the UI shows: the slide strip's thumbnails (real ones near the current
// slide, placeholders of the slide's aspect elsewhere), one slide's, a slide's layout image,
// the notes view's, a new slide's, and the slide show's full-screen slide. Each is made with
// the view saved, so the visible editor never moves through them.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "editor_page_images.h"
#include "engine/results.h"
#include "graphics/dib.h"
#include "painter/page_cache.h"
#include "painter/painter.h"
#include "painter/slide_editor_commands.h"
#include "painter/word_editor.h"
#include "painter/zoom.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int32_t kStripWidth = 300;
constexpr int32_t kStripHeight = 400;
constexpr int32_t kLayoutImageWidth = 181;
constexpr int32_t kLayoutImageHeight = 126;
// The slide strip's real images: from 5 before the current slide, 11 slides.
constexpr int kStripBefore = 5;
constexpr int kStripSpan = 10;
// Placeholder numbers of a slide's title (a title slide's and the others').
constexpr int32_t kTitlePlaceholders[] = {13, 15};
constexpr uint16_t kCarriageReturn = 13;
constexpr uint16_t kLineFeed = 10;

int32_t OrDefault(int32_t value, int32_t fallback) { return value != 0 ? value : fallback; }

// The slide's title text, terminated; empty when it has none.
std::vector<uint16_t> SlideTitle(FennikDoc* doc, const CPage* slide)
{
    std::vector<uint16_t> title;
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
        const bool isTitle = std::find(std::begin(kTitlePlaceholders), std::end(kTitlePlaceholders),
                                       f->m_nPlaceholder) != std::end(kTitlePlaceholders);
        if (isTitle && f->m_pPage == slide) {
            BString text;
            f->extractText(text);
            for (uint32_t i = 0; i < text.length(); ++i) {
                const uint16_t unit = text.at(i).unicode;
                if (unit != kCarriageReturn && unit != kLineFeed) {
                    title.push_back(unit);
                }
            }
            break;
        }
    }
    title.push_back(0);
    return title;
}

// The slide, read through its filter when its slot is empty; null when it cannot be had.
CPage* SlideOrRead(Painter* painter, FennikDoc* doc, int slide)
{
    CPage* page = doc->getEditingPage(slide);
    return page != nullptr ? page : DezizEvavido_ReadSlide_PPT_ZAD(painter, slide, static_cast<uint32_t>(slide), 1);
}

void Report(const PageThumbnailRequest& request, uint32_t type, uint32_t third, const SlideImageReport* report)
{
    if (request.callback != nullptr) {
        _tagFENNIKEVENTPROCESS record{request.request, type, third, report};
        request.callback(&record);
    }
}

// The report of a slide's image (none: no pixels, no size).
SlideImageReport ReportOf(const _tBITMAPINFOHEADER* image, int slide)
{
    SlideImageReport report;
    if (image != nullptr) {
        report.pixels = DibPixels(image);
        report.width = image->biWidth;
        report.height = std::abs(image->biHeight);
    }
    report.slide = slide;
    return report;
}

// One slide's thumbnail in the box reported with its title; false without the slide.
bool ReportThumbnail(Painter* painter, FennikDoc* doc, const PageThumbnailRequest& request, int slide, uint32_t type)
{
    CPage* page = SlideOrRead(painter, doc, slide);
    if (page == nullptr) {
        return false;
    }
    const OwnedDib image(ThumbnailInto(painter, doc, slide, request.width, request.height));
    const std::vector<uint16_t> title = SlideTitle(doc, page);
    SlideImageReport report = ReportOf(image.dib, slide);
    report.title = title.data();
    Report(request, type, 0, &report);
    return true;
}

// A slide outside the strip's window: no pixels, the slide's aspect fitted into the box.
void ReportPlaceholder(const FennikDoc* doc, const PageThumbnailRequest& request, int slide)
{
    SlideImageReport report;
    report.width = request.width;
    report.height = request.height;
    FitInto(doc->slideWidth, doc->slideHeight, report.width, report.height);
    report.slide = slide;
    Report(request, kResultSlideImages, 0, &report);
}

void StopCaching(WordEditorPainter* editor) { editor->pageCaching = 0; }

}  // namespace

int DezizEvavido_SlideObj_Insert_PPT_ZAD(Painter* painter, const PageThumbnailRequest& event)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || painter == nullptr) {
        return 0;
    }
    PageThumbnailRequest request = event;
    request.width = OrDefault(request.width, kStripWidth);
    request.height = OrDefault(request.height, kStripHeight);
    const int s = request.page != 0 ? request.page : doc->cmdEngine.curPage;
    if (SlideOrRead(painter, doc, s) == nullptr ||
        DezizEvavido_SlideAddMove_PPT_ZAD(painter, kSlideAddWithImage, s, kSlideBlank) == 0) {
        return 0;
    }
    const SavedEditorView saved(painter, doc->cmdEngine);
    return ReportThumbnail(painter, doc, request, s + 1, kResultSlideInserted) ? 1 : 0;
}

int DezizEvavido_SlideObjStart_PPT_ZAD(Painter* painter, const PageThumbnailRequest& event)
{
    EditorEntry entry;
    if (!entry || painter == nullptr) {
        return 0;
    }
    FennikDoc* doc = entry.doc;
    PageThumbnailRequest request = event;
    request.width = OrDefault(request.width, kStripWidth);
    request.height = OrDefault(request.height, kStripHeight);
    int32_t firstOnScreen = 0;
    {
        const SavedEditorView saved(painter, entry.engine());
        entry.engine().checkCacheData(entry.editor);
        StopCaching(entry.editor);
        firstOnScreen = entry.engine().startPage;
        const int count = doc->getEditingTotalPage();
        const int first = std::max(1, entry.engine().curPage - kStripBefore);
        const int last = std::min(first + kStripSpan, count);
        for (int i = 1; i <= count; ++i) {
            const bool inWindow = i >= first && i <= last && doc->getEditingPage(i) != nullptr;
            if (!inWindow || !ReportThumbnail(painter, doc, request, i, kResultSlideImages)) {
                ReportPlaceholder(doc, request, i);
            }
        }
    }
    Report(request, kResultSlideImages, static_cast<uint32_t>(firstOnScreen), nullptr);
    return 1;
}

int DezizEvavido_SlideObjStartEx_PPT_ZAD(Painter* painter, const PageThumbnailRequest& request)
{
    EditorEntry entry;
    if (!entry || painter == nullptr || !PageInRange(entry.doc, request.page)) {
        return 0;
    }
    const SavedEditorView saved(painter, entry.engine());
    entry.engine().checkCacheData(entry.editor);
    StopCaching(entry.editor);
    return ReportThumbnail(painter, entry.doc, request, request.page, kResultSlideImages) ? 1 : 0;
}

int DezizEvavido_GetMasterSlideImage_PPT_ZAD(Painter* painter, const PageThumbnailRequest& event)
{
    EditorEntry entry;
    if (!entry || painter == nullptr) {
        return 0;
    }
    FennikDoc* doc = entry.doc;
    CCmdEngine& engine = entry.engine();
    const int s = event.page != 0 ? event.page : engine.curPage;
    if (!PageInRange(doc, s)) {
        return 0;
    }
    const SavedEditorView saved(painter, engine);
    const int32_t zoom = getPageZoomScale_Painter(painter, 0);
    engine.setZoomFactor(zoom, 0);
    painter->zoom = static_cast<int16_t>(zoom);
    const BPoint origin = engine.getWorkOrg(s);
    engine.setScrOrgDx(origin.x);
    engine.setScrOrgDy(origin.y);
    painter->ptView = BPoint(engine.distanceDoc2LogicalX(origin.x), engine.distanceDoc2LogicalY(origin.y));
    engine.checkCacheData(entry.editor);
    StopCaching(entry.editor);
    CPage* page = SlideOrRead(painter, doc, s);
    if (page == nullptr) {
        return 0;
    }
    const OwnedDib whole(Made(page->pageToDIB(painter, 1)));
    const OwnedDib image(StretchedInto(whole.dib, OrDefault(event.width, kLayoutImageWidth),
                                       OrDefault(event.height, kLayoutImageHeight)));
    const SlideImageReport report = ReportOf(image.dib, s);
    Report(event, kResultSlideImages, 0, &report);
    DeleteThumbnailArray(painter, static_cast<uint32_t>(s), 1);
    return 1;
}

_tBITMAPINFOHEADER* DezizEvavido_GetSlideShowImage_PPT_ZAD(Painter* painter, BPoint* origin, int slide)
{
    EditorEntry entry;
    if (!entry || painter == nullptr || entry.engine().slideShow == 0) {
        return nullptr;
    }
    CCmdEngine& engine = entry.engine();
    StopCaching(entry.editor);
    CPage* page = SlideOrRead(painter, entry.doc, slide);
    if (page == nullptr) {
        return nullptr;
    }
    // The slide's size on screen centred in the client area.
    const BRect client = engine.getClientArea();
    const int32_t width = engine.distanceDoc2LogicalX(engine.docEndX);
    const int32_t height = engine.distanceDoc2LogicalY(engine.docEndY);
    const int32_t dx = width < client.right ? -(client.right - width) / 2 : 0;
    const int32_t dy = height < client.bottom ? -(client.bottom - height) / 2 : 0;
    const BPoint view = painter->ptView;
    painter->ptView = BPoint(0, 0);
    engine.setScrOffset(dx, dy);
    if (origin != nullptr) {
        BPoint corner(0, 0);
        engine.page2Logical(page, corner);
        *origin = corner;
    }
    _tBITMAPINFOHEADER* image = Made(page->pageToDIB(painter, 0));
    painter->ptView = view;
    return image;
}

int DezizEvavido_SlideNote_PPT_ZAD(Painter* painter, _tBITMAPINFOHEADER** out, int32_t width, int32_t height, int slide)
{
    EditorEntry entry;
    if (!entry || painter == nullptr || out == nullptr || !PageInRange(entry.doc, slide)) {
        return 0;
    }
    const SavedEditorView saved(painter, entry.engine());
    entry.engine().checkCacheData(entry.editor);
    StopCaching(entry.editor);
    if (SlideOrRead(painter, entry.doc, slide) == nullptr) {
        return 1;
    }
    *out = ThumbnailInto(painter, entry.doc, slide, width, height);
    return 1;
}
