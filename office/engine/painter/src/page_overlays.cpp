#include <cmath>

#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_dc_base.h"
#include "graphics/tq_pen.h"
#include "model/kdw_template.h"
#include "painter/draw_objects.h"
#include "model/kdw_doc.h"
#include "painter/document_globals.h"
#include "painter/page_composition.h"
#include "painter/point_geometry.h"
#include "painter/screen_buffers.h"
#include "rt/engine_context.h"

namespace {

constexpr uint32_t kSelectedLinkColour = 0x0000FF;
constexpr int32_t kLinkCorner = 10;
constexpr uint32_t kOrdinaryHitColour = 0xBEBEBE;
constexpr uint8_t kHalfAlpha = 127;
constexpr int kOverlayPdfDocument = 12;

// A twips rectangle at the zoom, moved by the page's screen origin.
BRect DeviceRect(const Painter* painter, const int32_t r[4], const BPoint& origin)
{
    return {DeviceX(painter, r[0]) + origin.x, DeviceY(painter, r[1]) + origin.y, DeviceX(painter, r[2]) + origin.x,
            DeviceY(painter, r[3]) + origin.y};
}

}  // namespace

void drawHyperlinkicon(Painter* painter, TqDCBase* dc, int32_t index, const BRect& objectTwips, const BRect& pageScreen,
                       _tBITMAPINFOHEADER* icon, _tBITMAPINFOHEADER* mask, int selected)
{
    if (index == -1 || dc == nullptr) {
        return;
    }
    BRect r(DeviceX(painter, objectTwips.left), DeviceY(painter, objectTwips.top), DeviceX(painter, objectTwips.right),
            DeviceY(painter, objectTwips.bottom));
    if (r.left == r.right && r.top == r.bottom) {
        return;
    }
    r = BRect(r.left + pageScreen.left - 2, r.top + pageScreen.top - 2, r.right + pageScreen.left + 2,
              r.bottom + pageScreen.top + 2);
    // Rounded down: a link above the frame (a band's top row below it) lands where it
    // lands on the whole page, never a row nearer the frame.
    r.top = static_cast<int32_t>(std::floor(r.top - (r.bottom - r.top) * 0.1));
    if (selected != 0) {
        TqPen pen(1, 3, kSelectedLinkColour);
        TqPen* previous = dc->setPen(&pen);
        dc->frameRoundRect(r.left, r.top, r.right, r.bottom, kLinkCorner, kLinkCorner);
        dc->setPen(previous);
    }
    if (icon != nullptr && dc->target != nullptr) {
        MaskBltAlpha(dc->target, r.right - 8, r.top - 8, icon, 0, 0, DibWidth(icon), DibHeight(icon), mask);
    }
}

int compareTemplate(const void* a, const void* b)
{
    KDWTemplate* first = *static_cast<KDWTemplate* const*>(a);
    KDWTemplate* second = *static_cast<KDWTemplate* const*>(b);
    const int32_t firstTop = first->GetY(0);
    const int32_t secondTop = second->GetY(0);
    if (firstTop > secondTop || (firstTop == secondTop && first->GetX(0) > second->GetX(0))) {
        return 1;
    }
    return -1;
}

void drawSearchMarkBox(Painter* painter, TqDCBase* dc, int32_t left, int32_t right, int32_t top, int32_t bottom,
                       int current, const BPoint& centre, int32_t angle)
{
    const PainterViewerProperties& viewer = Tqcontext.viewer;
    if (dc == nullptr || (current == 0 && viewer.searchMarkAll == 0)) {
        return;
    }
    uint32_t colour = kOrdinaryHitColour;
    uint8_t alpha = kHalfAlpha;
    if (current != 0) {
        colour = viewer.currentHitColor;
        alpha = getDocType() == kOverlayPdfDocument && colour == 0 ? kHalfAlpha : 255;
    }
    TqKdwBrush brush(colour);
    TqKdwBrush* previous = dc->setBrush(&brush);
    const uint8_t savedAlpha = dc->fillAlpha;
    dc->fillAlpha = alpha;
    if (angle != 0) {
        BPoint corners[4] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        rotatePoints(centre, corners, 4, angle);
        tagBPoint points[4];
        for (int i = 0; i < 4; ++i) {
            points[i] = {corners[i].x, corners[i].y};
        }
        dc->fillPolygon(points, 4);
    } else {
        dc->fillRect(left, top, right, bottom);
    }
    dc->setBrush(previous);
    dc->fillAlpha = current != 0 && alpha == 255 ? 255 : savedAlpha;
    (void)painter;
}

void drawFindword_Painter(Painter* painter, _tBITMAPINFOHEADER* frame)
{
    if (IsEditorMode(painter) != 0 || painter->findWordPage == 0 || painter->curPage != painter->findWordPage ||
        painter->page == nullptr || painter->doc == nullptr) {
        return;
    }
    TqDC* dc = paintContext_Painter(painter);
    if (bindContext(dc, frame) == 0) {
        return;
    }
    const BSize screen = RotatedScreenSize(painter);
    const BRect page = PageScreenRect(painter);
    const BPoint origin(page.left, page.top);
    const KDWDoc* doc = painter->doc;
    const BRect first = DeviceRect(painter, doc->selection, origin);
    const BPoint none(0, 0);
    // Vertical coordinates travel as 16-bit values.
    const auto box = [&](int32_t l, int32_t r, int32_t t, int32_t b) {
        drawSearchMarkBox(painter, dc, l, r, static_cast<int16_t>(t), static_cast<int16_t>(b), 0, none, 0);
    };
    box(first.left, first.right, first.top, first.bottom);
    if (doc->selectionExtra[2] > 0) {
        const BRect last = DeviceRect(painter, doc->selectionExtra, origin);
        box(0, screen.width, first.bottom, last.top);
        box(0, last.right, last.top, last.bottom);
    }
}
