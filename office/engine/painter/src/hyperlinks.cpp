#include "painter/hyperlinks.h"

#include <algorithm>
#include <cstring>

#include "ebase/bstring.h"
#include "ebase/euckrcodec.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_link.h"
#include "model/kdw_page.h"
#include "model/kdw_template.h"
#include "model/kdw_text.h"
#include "painter/coordinates.h"
#include "painter/document_globals.h"
#include "painter/page_composition.h"
#include "painter/screen_buffers.h"
#include "rt/mem_pool.h"

namespace {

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

void drawHyperlink_Painter(Painter* painter, _tBITMAPINFOHEADER* bitmap)
{
    KDWPage* page = painter->page;
    if (IsEditorMode(painter) != 0 || (painter->viewFlags & kViewReflow) != 0 || page == nullptr ||
        painter->doc == nullptr || bitmap == nullptr) {
        return;
    }
    TqDC* dc = paintContext_Painter(painter);
    if (dc == nullptr || bindContext(dc, bitmap) == 0) {
        return;
    }
    const BRect screen = PageScreenRect(painter);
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
                if (link >= 0 && run->bounds.left != -1) {
                    drawHyperlinkicon(painter, dc, link, run->bounds, screen, nullptr, nullptr,
                                      link == painter->hyperlinkIndex ? 1 : 0);
                }
            }
            continue;
        }
        if (object->GetType() == kKDWImageInfo && skipDrawInVirtualMode(painter, object) != 0) {
            continue;
        }
        const LinkedObject linked = LinkOf(painter, object);
        if (linked.link >= 0) {
            drawHyperlinkicon(painter, dc, linked.link, linked.rect, screen, nullptr, nullptr,
                              linked.link == painter->hyperlinkIndex ? 1 : 0);
        }
    }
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
                if (run != nullptr && CheckedLink(painter, run->linkId) >= 0 && Holds(run->bounds, px, py)) {
                    link = run->linkId;
                    shown = run->toString();
                }
            }
            continue;
        }
        const LinkedObject linked = LinkOf(painter, object);
        if (linked.link >= 0 && Holds(linked.rect, px, py)) {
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
