// Drawing objects made by a command rather than the pen: a default size at a screen point,
// or centred in the visible part of the current page, kept on the paper.
#include <algorithm>

#include "ebase/bpointarray.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/creation_codes.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"

namespace {

constexpr int32_t kDefaultObjectSide = 1440;
constexpr int32_t kDefaultPolygonWidth = 2880;
// A text box: 360 twips of text at 150 % line spacing and its top and bottom insets.
constexpr int32_t kDefaultTextBoxWidth = 501;
constexpr int32_t kDefaultTextBoxHeight = 360 * 150 / 100 + 73;
constexpr int32_t kCreatedAtTail = -99999;
// A slide's text box fits itself by growing its shape (option value 2 in bits 1 and 2).
constexpr uint8_t kResizeOptionBits = 0x06;
constexpr uint8_t kResizeByShape = 0x04;

bool IsDirectPolygon(int code)
{
    return code == kCreatePolyline || code == kCreatePolygon || code == kCreateCurve || code == kCreateFreeHand;
}

// The size kept, the rectangle moved back onto the paper: left and top first.
void KeepOnPaper(BRect& rect, int32_t paperWidth, int32_t paperHeight)
{
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    if (rect.left < 0) {
        rect.left = 0;
    } else if (rect.right > paperWidth) {
        rect.left = paperWidth - width;
    }
    if (rect.top < 0) {
        rect.top = 0;
    } else if (rect.bottom > paperHeight) {
        rect.top = paperHeight - height;
    }
    rect.right = rect.left + width;
    rect.bottom = rect.top + height;
}

}  // namespace

CPage* CCmdEngine::directCreationPage(const BPoint* point, BPoint& at)
{
    const int count = document->getEditingTotalPage();
    CPage* page = document->getEditingPage(curPage >= 1 && curPage <= count ? curPage : startPage);
    if (page == nullptr) {
        return nullptr;
    }
    if (point != nullptr) {
        CPage* under = getPageOfCurScrPos(*point, 1);
        at = *point;
        return under != nullptr ? under : page;
    }
    BRect paper(0, 0, page->m_paper.m_nWidth, page->m_paper.m_nHeight);
    page2Logical(page, paper);
    const BRect visible = getClientArea();
    const BRect shown(std::max(paper.left, visible.left), std::max(paper.top, visible.top),
                      std::min(paper.right, visible.right), std::min(paper.bottom, visible.bottom));
    if (shown.left >= shown.right || shown.top >= shown.bottom) {
        return nullptr;
    }
    at = BPoint((shown.left + shown.right) / 2, (shown.top + shown.bottom) / 2);
    return page;
}

CFrame* CCmdEngine::makeDirectObject(int code, int32_t parameter, CPage* page, const BRect& r)
{
    CGrapAttDefault& defaults = defaultAtts();
    BPointArray points;
    if (code == kCreatePie) {
        const int32_t cx = (r.left + r.right) / 2;
        const int32_t cy = (r.top + r.bottom) / 2;
        if (points.addPoints(3, cx, r.top, cx, cy, r.right, cy) == 0) {
            return nullptr;
        }
        return makePieItem(page, points, defaults);
    }
    if (IsDirectPolygon(code)) {
        const int32_t w4 = (r.right - r.left) / 4;
        const int32_t middle = code == kCreateCurve ? r.bottom : (r.top + r.bottom) / 2;
        if (points.addPoints(5, r.left, r.bottom, r.left + w4, r.top, r.left + 2 * w4, middle, r.left + 3 * w4, r.top,
                             r.right, r.bottom) == 0) {
            return nullptr;
        }
        return makePolygonItem(page, points, code == kCreatePolygon, code == kCreateCurve || code == kCreateFreeHand,
                               defaults);
    }
    if (code == kCreateTextBox) {
        CFrame* box = eventCreateSTEXT(page, r, 1, 1, kCreatedAtTail);
        if (box != nullptr && document->isSlideDoc()) {
            box->m_flags[3] = static_cast<uint8_t>((box->m_flags[3] & ~kResizeOptionBits) | kResizeByShape);
        }
        return box;
    }
    if (points.addPoints(2, r.left, r.top, r.right, r.bottom) == 0) {
        return nullptr;
    }
    switch (code) {
        case kCreateLine: return makeLineItem(page, points, defaults);
        case kCreateBox: return makeBoxItem(page, points, defaults, 1);
        case kCreateRoundRect: return makeRoundRectItem(page, points, defaults);
        case kCreateEllipse: return makeEllipseItem(page, points, defaults);
        case kCreateArc: return makeArcItem(page, points, defaults);
        default: return makeTemplateItem(page, points, defaults, parameter);
    }
}

int CCmdEngine::directCreateObject(int code, int32_t parameter, const BPoint* point)
{
    if (document == nullptr) {
        return 0;
    }
    BPoint at(0, 0);
    CPage* page = directCreationPage(point, at);
    if (page == nullptr) {
        return 0;
    }
    invalidateView();
    clearAllStatus();
    logical2Page(page, at);
    const bool textBox = code == kCreateTextBox;
    const int32_t width = textBox                 ? kDefaultTextBoxWidth
                          : IsDirectPolygon(code) ? kDefaultPolygonWidth
                                                  : kDefaultObjectSide;
    const int32_t height = textBox ? kDefaultTextBoxHeight : kDefaultObjectSide;
    BRect rect = point != nullptr
                     ? BRect(at.x, at.y, at.x + width, at.y + height)
                     : BRect(at.x - width / 2, at.y - height / 2, at.x - width / 2 + width, at.y - height / 2 + height);
    KeepOnPaper(rect, page->m_paper.m_nWidth, page->m_paper.m_nHeight);
    CFrame* frame = makeDirectObject(code, parameter, page, rect);
    return frame != nullptr && finishCreation(page, frame, textBox) != 0 ? 1 : 0;
}
