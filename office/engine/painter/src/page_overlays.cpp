#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc_base.h"
#include "graphics/tq_pen.h"
#include "model/kdw_template.h"
#include "painter/draw_objects.h"
#include "painter/page_composition.h"

namespace {

constexpr uint32_t kSelectedLinkColour = 0x0000FF;
constexpr int32_t kLinkCorner = 10;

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
    r.top = static_cast<int32_t>(r.top - (r.bottom - r.top) * 0.1);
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
