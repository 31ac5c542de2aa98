#include "painter/hyperlinks.h"

#include <algorithm>
#include <cstring>

#include "ebase/bstring.h"
#include "ebase/euckrcodec.h"
#include "ebase/tq_units.h"
#include "fonts/bfont.h"
#include "graphics/tq_dc.h"
#include "images/image_load.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_link.h"
#include "model/kdw_page.h"
#include "model/kdw_template.h"
#include "model/kdw_text.h"
#include "painter/coordinates.h"
#include "painter/document_globals.h"
#include "painter/draw_objects.h"
#include "painter/find_word.h"
#include "painter/link_icon.h"
#include "painter/page_composition.h"
#include "painter/point_geometry.h"
#include "painter/sheet_cells.h"
#include "painter/screen_buffers.h"
#include "painter/text_lines.h"
#include "rt/mem_pool.h"

namespace {

constexpr int kIconSide = 16;
constexpr int kPdfDocumentType = 12;

// The link an object carries and its rectangle in twips; -1 for none, or an index the
// document's table does not hold.
struct LinkedObject {
    int32_t link = -1;
    BRect rect{0, 0, 0, 0};
};

int32_t CheckedLink(const Painter* painter, int16_t link)
{
    return link >= 0 && link < painter->doc->GetHyperLinkSize() ? link : -1;
}

LinkedObject LinkOf(const Painter* painter, KDWData* object)
{
    const char reflow = (painter->viewFlags & kViewReflow) != 0 ? 1 : 0;
    int16_t link = -1;
    switch (object->GetType()) {
        case kKDWImageInfo: link = static_cast<KDWImageInfo*>(object)->linkId; break;
        case kKDWGraph: link = static_cast<KDWGraph*>(object)->linkId; break;
        case kKDWTemplate: link = static_cast<KDWTemplate*>(object)->linkId; break;
        case kKDWBitmapFontTextLine: link = static_cast<KDWBitmapFontTextLine*>(object)->linkId; break;
        default: return {};
    }
    const int32_t x = object->GetX(reflow);
    const int32_t y = object->GetY(reflow);
    const int32_t right = HeldToInt32(int64_t{x} + object->GetWidth(reflow));
    const int32_t bottom = HeldToInt32(int64_t{y} + object->GetHeight(reflow));
    return {CheckedLink(painter, link), BRect(x, y, right, bottom)};
}

bool Holds(const BRect& r, int32_t x, int32_t y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// Copies an 8-bit form of the text into `out` of `size` bytes, cut and terminated.
void CopyOut(const BString& text, char* out, int size)
{
    if (out == nullptr || size <= 0) {
        return;
    }
    int length = 0;
    char* bytes = fromUnicode(text, length);
    const int n = bytes != nullptr ? std::min(length, size - 1) : 0;
    if (n > 0) {
        std::memcpy(out, bytes, static_cast<size_t>(n));
    }
    out[n] = 0;
    TqFree(bytes);
}

}  // namespace

void freeHyperlinkText(Painter* painter)
{
    TqFree(painter->hyperlinkText);
    painter->hyperlinkText = nullptr;
    painter->hyperlinkTextSize = 0;
}

void freeBookmarkName(Painter* painter)
{
    KDWDelete(painter->bookmarkName);
    painter->bookmarkName = nullptr;
}

namespace {

constexpr int32_t kLineReachAbove = 300;  // twips above a line that still count as on it

BRect Ordered(int64_t x1, int64_t y1, int64_t x2, int64_t y2)
{
    return {HeldToInt32(std::min(x1, x2)), HeldToInt32(std::min(y1, y2)), HeldToInt32(std::max(x1, x2)),
            HeldToInt32(std::max(y1, y2))};
}

// An object's own box: x, y and its extent (reflow switch applied).
BRect Box(KDWData* object, char reflow)
{
    const int64_t x = object->GetX(reflow);
    const int64_t y = object->GetY(reflow);
    return Ordered(x, y, x + object->GetWidth(reflow), y + object->GetHeight(reflow));
}

// The general test: whether the rectangle reaches into the area.
int ReachesInto(const BRect& r, const BRect& area)
{
    if (area.right < r.left || area.bottom < r.top || r.right < area.left) {
        return 0;
    }
    return r.bottom >= area.top ? 1 : 0;
}

// A line of no width or height measured from its text: from its x and y, right by each run's
// width (runs of one blank left out), up and down by the largest font size.
BRect MeasuredLine(const Painter* painter, const KDWTextLine* line)
{
    int64_t right = line->x;
    int32_t tallest = 0;
    BFont font;
    font.setFontCoordinateType(2, 100, painter->dpiX, painter->dpiY);
    for (uint32_t r = 0; r < line->runs.count(); ++r) {
        const KDWText* run = line->runs[r];
        const KDWFont* record = run != nullptr && run->fontId >= 0 && painter->doc != nullptr
                                    ? painter->doc->GetKDWFont(static_cast<uint32_t>(run->fontId))
                                    : nullptr;
        if (record == nullptr || run->chars.count() == 0 ||
            (run->chars.count() == 1 && (run->chars[0] == ' ' || run->chars[0] == 0xA0))) {
            continue;
        }
        SetFontFace(&font, *record);
        font.setFontInfo(record->size, static_cast<uint8_t>(record->bold), 0, 0, static_cast<uint8_t>(record->italic),
                         -1, 0, 0);
        BString text;
        for (uint32_t i = 0; i < run->chars.count(); ++i) {
            text += BChar(run->chars[i]);
        }
        right += Device2twips(font.getStringWidth(&text), 100, painter->dpiX);
        tallest = std::max<int32_t>(tallest, record->size);
    }
    return Ordered(line->x, int64_t{line->y} - tallest, right, int64_t{line->y} + tallest);
}

int TextLineRect(Painter* painter, KDWTextLine* line, BRect* out, const BRect& area, char reflow)
{
    const int64_t x = line->GetX(reflow);
    const int64_t y = line->GetY(reflow);
    BRect r = Ordered(x, y - line->GetHeight(reflow), x + line->GetWidth(reflow), y);
    if (reflow != 0) {
        *out = r;
        return r == BRect(0, 0, 0, 0) ? 0 : ReachesInto(r, area);
    }
    if (line->rotation % 360 != 0 && line->centerX != 0 && line->centerY != 0) {
        BPoint corners[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
        rotatePoints(BPoint(line->centerX, line->centerY), corners, 4, line->rotation % 360);
        r = Ordered(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
        for (const BPoint& p : corners) {
            r = Ordered(std::min(r.left, p.x), std::min(r.top, p.y), std::max(r.right, p.x), std::max(r.bottom, p.y));
        }
    }
    *out = r;
    if (area.right < r.left || area.bottom < int64_t{r.top} - kLineReachAbove) {
        return 0;
    }
    const auto holds = [&](int32_t px, int32_t py) { return Holds(area, px, py); };
    if (holds(r.left, r.top) || holds(r.right, r.top)) {
        return 1;
    }
    if (r.right == r.left || r.bottom == r.top) {
        *out = MeasuredLine(painter, line);
    }
    return ReachesInto(*out, area);
}

}  // namespace

int getObjectRect(Painter* painter, int kind, KDWData* object, BRect* out, const BRect& area)
{
    if (painter == nullptr || object == nullptr || out == nullptr) {
        return 0;
    }
    const char reflow = (painter->viewFlags & kViewReflow) != 0 ? 1 : 0;
    if (reflow != 0 && kind != kKDWTextLine && kind != kKDWImageInfo && kind != kKDWGraph && kind != kKDWBookMark &&
        kind != kKDWTemplate) {
        return 0;
    }
    switch (kind) {
        case kKDWTextLine: return TextLineRect(painter, static_cast<KDWTextLine*>(object), out, area, reflow);
        case kKDWImageInfo:
        case kKDWBitmapFontTextLine:
        case kKDWTextImageInfo:
        case kKDWCacheImageInfo:
            *out = Box(object, reflow);
            return reflow != 0 && *out == BRect(0, 0, 0, 0) ? 0 : ReachesInto(*out, area);
        case kKDWGraph: {
            auto* graph = static_cast<KDWGraph*>(object);
            *out = graph->kind == kGraphLineKind ? Ordered(graph->x, graph->y, graph->width, graph->height)
                                                 : Box(object, reflow);
            return ReachesInto(*out, area);
        }
        case kKDWPolyData: {
            const int8_t type = static_cast<KDWPolyData*>(object)->type;
            *out = Box(object, 0);
            return type >= 1 && type <= 3 ? 1 : ReachesInto(*out, area);
        }
        default: *out = Box(object, reflow); return ReachesInto(*out, area);
    }
}

void moveToBookmarkPos_Painter(Painter* painter)
{
    if (painter == nullptr || painter->bookmarkName == nullptr) {
        return;
    }
    const BString name = *painter->bookmarkName;
    freeBookmarkName(painter);
    KDWPage* page = painter->page;
    if (name.isEmpty() || page == nullptr) {
        return;
    }
    for (int k = 0; k < page->GetDataSize(); ++k) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(k));
        if (object == nullptr || object->GetType() != kKDWBookMark || static_cast<KDWBookMark*>(object)->name != name) {
            continue;
        }
        if ((painter->viewFlags & kViewReflow) != 0) {
            painter->ptView = BPoint(DeviceX(painter, object->GetX(1)), DeviceY(painter, object->GetY(1)));
        }
        const BSize screen = RotatedScreenSize(painter);
        const int32_t width = getDocZoomWidth(painter, painter->zoom, 0);
        const int32_t height = getDocZoomHeight(painter, painter->zoom, 0);
        painter->ptView.x = width < screen.width ? 0 : std::clamp(painter->ptView.x, 0, width - screen.width);
        painter->ptView.y = height < screen.height ? 0 : std::clamp(painter->ptView.y, 0, height - screen.height);
        return;
    }
}

void drawHyperlink_Painter(Painter* painter, _tBITMAPINFOHEADER* bitmap)
{
    KDWPage* page = painter->page;
    if (IsEditorMode(painter) != 0 || (painter->viewFlags & kViewReflow) != 0 || page == nullptr ||
        painter->doc == nullptr || bitmap == nullptr || painter->doc->GetHyperLinkSize() == 0) {
        return;
    }
    TqDC* dc = paintContext_Painter(painter);
    if (dc == nullptr || bindContext(dc, bitmap) == 0) {
        return;
    }
    // The marker decoded for this frame; without it the selected frame alone marks a link.
    struct Marker {
        _tBITMAPINFOHEADER* icon = nullptr;
        _tBITMAPINFOHEADER* mask = nullptr;
        ~Marker()
        {
            TqFree(icon);
            TqFree(mask);
        }
    } marker;
    marker.icon = LoadImagePtr(pICO_HYPERLINK_PNG, kHyperlinkIconBytes, kIconSide, kIconSide, 0, nullptr, nullptr,
                               nullptr, 0, 0, &marker.mask, 0, nullptr);
    const uint8_t alpha = dc->fillAlpha;
    dc->fillAlpha = 255;
    const BRect screen = PageScreenRect(painter);
    const bool pdf = getDocType() == kPdfDocumentType;
    for (int k = 0; k < page->GetDataSize(); ++k) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(k));
        if (object == nullptr) {
            continue;
        }
        if (object->GetType() == kKDWTextLine) {
            auto* line = static_cast<KDWTextLine*>(object);
            for (uint32_t r = 0; r < line->runs.count(); ++r) {
                KDWText* run = line->runs[r];
                const int32_t link = run != nullptr ? CheckedLink(painter, run->linkId) : -1;
                if (link < 0) {
                    continue;
                }
                if (run->bounds.left == -1 && run->bounds.right == -1) {
                    // Measured on a context of its own: the measure fills run backgrounds,
                    // which must not land on the frame at the page's origin.
                    Painter measuring = *painter;
                    TqDC unbound;
                    findword(&measuring, &unbound, line, page, BPoint(0, 0), 0);
                }
                drawHyperlinkicon(painter, dc, link, run->bounds, screen, marker.icon, marker.mask,
                                  link == painter->hyperlinkIndex ? 1 : 0);
            }
            continue;
        }
        if ((object->GetType() == kKDWImageInfo && skipDrawInVirtualMode(painter, object) != 0) ||
            (object->GetType() == kKDWBitmapFontTextLine && pdf)) {
            continue;
        }
        const LinkedObject linked = LinkOf(painter, object);
        if (linked.link >= 0) {
            drawHyperlinkicon(painter, dc, linked.link, linked.rect, screen, marker.icon, marker.mask,
                              linked.link == painter->hyperlinkIndex ? 1 : 0);
        }
    }
    dc->fillAlpha = alpha;
}

bool processHyperLink(Painter* painter, int32_t x, int32_t y, int* found, char* display, int displaySize, char* target,
                      int targetSize, int* flag)
{
    KDWDoc* doc = painter->doc;
    if ((found == nullptr && painter->hyperlinkMode == 0) || doc == nullptr || painter->page == nullptr ||
        doc->GetHyperLinkSize() <= 0) {
        painter->hyperlinkIndex = -1;
        return false;
    }
    uint32_t pageNumber = painter->curPage;
    int32_t px = x;
    int32_t py = y;
    int pageFlag = 0;
    KDWPage* page = getPagePosition(painter, &pageNumber, &px, &py, 0, &pageFlag);
    page = page != nullptr ? page : painter->page;
    // A sheet view's objects lie where its first visible row and column start: rectangles
    // move back by that (in twips; 0 elsewhere).
    int32_t startX = 0;
    int32_t startY = 0;
    getStartRowColPos_Painter(painter, &startY, &startX);
    const int32_t ox = Device2twips(startX, painter->zoom, painter->dpiX);
    const int32_t oy = Device2twips(startY, painter->zoom, painter->dpiY);
    const auto hit = [&](const BRect& r) {
        return Holds(BRect(HeldToInt32(int64_t{r.left} - ox), HeldToInt32(int64_t{r.top} - oy),
                           HeldToInt32(int64_t{r.right} - ox), HeldToInt32(int64_t{r.bottom} - oy)),
                     px, py);
    };
    int32_t link = -1;
    BString shown;
    for (int k = 0; link < 0 && k < page->GetDataSize(); ++k) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(k));
        if (object == nullptr) {
            continue;
        }
        if (object->GetType() == kKDWTextLine) {
            auto* line = static_cast<KDWTextLine*>(object);
            for (uint32_t r = 0; link < 0 && r < line->runs.count(); ++r) {
                KDWText* run = line->runs[r];
                if (run != nullptr && CheckedLink(painter, run->linkId) >= 0 && hit(run->bounds)) {
                    link = run->linkId;
                    shown = run->toString();
                }
            }
            continue;
        }
        const LinkedObject linked = LinkOf(painter, object);
        if (linked.link >= 0 && hit(linked.rect)) {
            link = linked.link;
        }
    }
    if (found != nullptr) {
        *found = link >= 0 ? 1 : 0;
    }
    if (flag != nullptr) {
        *flag = 0;
    }
    if (link < 0) {
        freeHyperlinkText(painter);
        painter->hyperlinkIndex = -1;
        return false;
    }
    if (link != painter->hyperlinkIndex && display != nullptr) {
        painter->hyperlinkIndex = link;
        return false;
    }
    painter->hyperlinkIndex = -1;
    const BString& goal = doc->GetHyperLink(static_cast<uint32_t>(link))->target;
    CopyOut(shown, display, displaySize);
    if (target != nullptr) {
        CopyOut(goal, target, targetSize);
    } else {
        int length = 0;
        if (char* bytes = fromUnicode(goal, length); bytes != nullptr) {
            freeHyperlinkText(painter);
            painter->hyperlinkText = bytes;
            painter->hyperlinkTextSize = length;
        }
        painter->hyperlinkIndex = link;
    }
    return true;
}
