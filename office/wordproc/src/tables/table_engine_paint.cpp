// The marking's highlight: an exclusive-or fill over each marked cell on the pages shown,
// so that painting it twice takes it away; changes repaint only what enters or leaves.
#include <algorithm>

#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/edit_painter.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/tables/table_engine.h"

#include "graphics/tq_dc.h"

namespace {

constexpr int32_t kXorPen = 7;
constexpr unsigned long kHighlightWhite = 0xFFFFFF;

}  // namespace

TqDC* CTableEngine::viewDC() const
{
    return cmdEngine != nullptr && cmdEngine->painter != nullptr ? cmdEngine->painter->dc : nullptr;
}

bool CTableEngine::isFrameShown(const CFrame* frame) const
{
    return cmdEngine != nullptr && frame != nullptr && frame->m_pPage != nullptr &&
           frame->m_pPage->m_nPageNum >= cmdEngine->startPage && frame->m_pPage->m_nPageNum <= cmdEngine->endPage;
}

void CTableEngine::shownFramesOf(const BVector<CFrameSet>& sets, std::vector<CFrame*>& out) const
{
    for (uint32_t i = 0; i < sets.size(); ++i) {
        const CFrameSet* set = sets.at(i);
        for (CElement* e = set != nullptr ? set->getFirst() : nullptr; e != nullptr; e = set->getNext(e)) {
            if (isFrameShown(e->frame)) {
                out.push_back(e->frame);
            }
        }
    }
}

BRect CTableEngine::screenRectOf(const CFrame* frame, int32_t inflate) const
{
    BRect rect = frame->m_rcFrame;
    rect.InflateRect(inflate, inflate);
    cmdEngine->page2Logical(frame->m_pPage->m_nPageNum, rect);
    return rect;
}

void CTableEngine::paintFrames(TqDC* dc, const std::vector<CFrame*>& frames, int32_t inflate) const
{
    if (cmdEngine == nullptr || frames.empty()) {
        return;
    }
    if (dc == nullptr) {
        for (const CFrame* frame : frames) {
            const BRect rect = screenRectOf(frame, inflate);
            cmdEngine->invalidateView(&rect);
        }
        return;
    }
    const int32_t previous = dc->setROP2(kXorPen);
    for (const CFrame* frame : frames) {
        const BRect rect = screenRectOf(frame, inflate);
        dc->fillSolidRect(rect.left, rect.top, rect.right, rect.bottom, kHighlightWhite);
    }
    dc->setROP2(previous);
}

int CTableEngine::createCellRegion(TqDC* dc, int32_t inflate)
{
    std::vector<CFrame*> frames;
    shownFramesOf(markFrameSets, frames);
    paintFrames(dc, frames, inflate);
    return 1;
}

int CTableEngine::clearCellMarking(TqDC* dc)
{
    if (AppStatic().noUpdate != 0) {
        return 0;
    }
    TqDC* target = dc != nullptr ? dc : viewDC();
    if (target == nullptr) {
        return 0;
    }
    return createCellRegion(target, 0);
}

int CTableEngine::clearOldCellMarking(TqDC* dc)
{
    if (AppStatic().noUpdate == 0) {
        TqDC* target = dc != nullptr ? dc : viewDC();
        // A view without a context cannot take the highlight away: the marking stays. With
        // no view at all nothing is on screen, and the marking simply goes.
        if (target == nullptr && cmdEngine != nullptr && cmdEngine->painter != nullptr) {
            return 0;
        }
        if (target != nullptr) {
            createCellRegion(target, 0);
        }
    }
    cellMarkState = 0;
    dropMarkFrameSets();
    return 1;
}

int CTableEngine::getUpdateCellMarkRegion(TqDC* dc, int32_t inflate)
{
    std::vector<CFrame*> changed;
    shownFramesOf(markFrameSets, changed);
    int kind = kMarkRectangle;
    if (dragState == kMarkColumn) {
        makeMarkVerticalCellsInfo();
        kind = kMarkColumn;
    } else if (dragState == kMarkRow) {
        makeMarkHorizontalCellsInfo();
        kind = kMarkRow;
    }
    insertCellsToFrameSetArray(&markFrameSets, kind);
    std::vector<CFrame*> now;
    shownFramesOf(markFrameSets, now);
    // What was and still is marked stays as painted; the rest changes its highlight.
    for (CFrame* frame : now) {
        auto at = std::find(changed.begin(), changed.end(), frame);
        if (at != changed.end()) {
            changed.erase(at);
        } else {
            changed.push_back(frame);
        }
    }
    paintFrames(dc, changed, inflate);
    cellMarkState = markFrameSets.size() > 0 ? 1 : 0;
    return 1;
}

int CTableEngine::drawCellMarkRegion(TqDC* dc) { return dc != nullptr ? getUpdateCellMarkRegion(dc, 0) : 0; }

int CTableEngine::getInvalidateRect(BRect& rect, BVector<CFrameSet>* sets, int32_t inflate) const
{
    const BVector<CFrameSet>& list = sets != nullptr ? *sets : markFrameSets;
    std::vector<CFrame*> frames;
    shownFramesOf(list, frames);
    bool any = false;
    for (const CFrame* frame : frames) {
        const BRect r = screenRectOf(frame, inflate);
        if (!any) {
            rect = r;
            any = true;
        } else {
            rect = BRect(std::min(rect.left, r.left), std::min(rect.top, r.top), std::max(rect.right, r.right),
                         std::max(rect.bottom, r.bottom));
        }
    }
    return static_cast<int>(list.size());
}
