// Footnote frames on their page: stacked above the footer, and the redraw area of a note,
// header or footer change.
#include <algorithm>

#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int32_t kTypesetRedrawMargin = 200;

}  // namespace

void CTextProc::resetFnotePosFromFooter(CPage* page, int32_t limit)
{
    if (page == nullptr || page->m_pSpecialList == nullptr || page->m_column.getRegionCount() != 1) {
        return;
    }
    for (CFrame* f = page->m_pSpecialList->getFirst(); f != nullptr; f = page->m_pSpecialList->getNext(f)) {
        if (f->m_nType != CFrame::kNote) {
            continue;
        }
        const CFrame* body = page->getFrame(f->m_nSplitFromID);
        const int32_t bottom = body != nullptr ? std::min(body->m_rcFrame.bottom, limit) : limit;
        const int32_t height = f->m_rcFrame.bottom - f->m_rcFrame.top;
        f->m_rcFrame.bottom = bottom;
        f->m_rcFrame.top = bottom - height;
        limit = bottom;
    }
}

void CTextProc::setUpdateTypesetArea(BRect& area, const BRect& other, const BRect& distances)
{
    area.Union(other);
    area.InflateRect(&distances);
    area.InflateRect(kTypesetRedrawMargin, kTypesetRedrawMargin);
}
