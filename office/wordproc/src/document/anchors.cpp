// A frame's anchor entry: made under its rectangle, moved, removed, the entries behind it
// renumbered; the offsets a floating frame keeps from its references; the anchor chain.
#include <memory>
#include <vector>

#include "wordproc/bookmark.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

// The frames of the anchor entries after `index` in the line follow their entry by `delta`.
void ShiftLaterAnchors(const FennikDoc* doc, const CLine* line, int index, int delta)
{
    for (int i = index + 1; i < line->getCharNum(); ++i) {
        const CCharSet* c = line->getCharSet(i);
        CFrame* frame = c->isAnchorLink() && doc != nullptr ? doc->frameList.getFrame(c->code) : nullptr;
        if (frame != nullptr) {
            frame->m_nAnchorPos = static_cast<uint16_t>(frame->m_nAnchorPos + delta);
        }
    }
}

// The entry goes in with a 0 position beside it (a line never laid out has no positions);
// the line then holds anchors. 1, or 0 with the line unchanged.
int InsertAnchorEntry(CLine* line, int index, const CCharSet& entry)
{
    CCharSetArray* chars = line->charSets();
    // The positions' room first: laid-out positions keep none to spare, and a short heap
    // ends the operation in the request, which must find the line as it was.
    if (chars == nullptr || index > chars->n() || line->m_arPos.roomFor(1) == 0 ||
        chars->InsertAt(static_cast<uint32_t>(index), entry) == 0) {
        return 0;
    }
    if (line->m_arPos.count() > 0 && static_cast<uint32_t>(index) <= line->m_arPos.count() &&
        line->m_arPos.InsertAt(static_cast<uint32_t>(index), 0) == 0) {
        chars->RemoveAt(static_cast<uint32_t>(index));
        return 0;
    }
    line->setStatus(CLine::kAnchors, 1);
    return 1;
}

int32_t LineTop(const CFrame* holder, const CLine* line)
{
    return holder->m_rcFrame.top + line->m_nBase - line->m_nAscent;
}

// The character under x (frame-relative positions), never past the line's last entry.
int IndexAtX(const CLine* line, int32_t x)
{
    int n = line->getCharNum();
    if (line->getStatus(CLine::kPositionsValid) == 0 || line->m_arPos.count() < static_cast<uint32_t>(n) + 1) {
        return 0;
    }
    for (int i = 0; i < n; ++i) {
        if (static_cast<int32_t>(line->m_arPos[i + 1]) > x) {
            return i;
        }
    }
    return n > 0 ? n - 1 : 0;
}

CLine* LineAtY(const CFrame* holder, int32_t y, int nearest)
{
    CLine* last = nullptr;
    for (CLine* l = holder->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        if (l->isOverFrame()) {
            break;
        }
        int32_t bottom = LineTop(holder, l) + l->m_nAscent + l->m_nDescent;
        if (y < bottom) {
            return l;
        }
        last = l;
    }
    return nearest != 0 ? last : nullptr;
}

bool EndsChain(const CFrame* holder)
{
    switch (holder->m_nType) {
        case CFrame::kBasic:
        case CFrame::kNote:
        case CFrame::kHeader:
        case CFrame::kFooter:
        // Tables are not built here: a cell leads to no table frame, so the chain ends.
        case CFrame::kCell: return true;
        default: return false;
    }
}

// Up the chain of character anchors from `frame`: 1 at `target` (any step), or without a
// target when the chain ends in body, note, header or footer text; else 0.
int AnchorChainReaches(CFrame* frame, const CFrame* target)
{
    while (frame->m_pAnchorLine != nullptr && frame->isInline()) {
        CFrame* holder = frame->m_pAnchorLine->getFrame();
        if (holder == nullptr) {
            return 0;
        }
        if (target != nullptr && holder == target) {
            return 1;
        }
        if (EndsChain(holder)) {
            return target == nullptr && holder->m_nType != CFrame::kCell ? 1 : 0;
        }
        frame = holder;
    }
    return 0;
}

}  // namespace

int CFrame::getLocation(CLocation& location, int paraStart, int nearest) const
{
    location.setLocation(nullptr, 0, -1);
    if (m_pPage == nullptr || m_pPage->m_pBasicList == nullptr) {
        return 0;
    }
    const int32_t x = isVertical() ? m_rcFrame.right : m_rcFrame.left;
    const int32_t y = m_rcFrame.top;
    for (CFrame* holder = m_pPage->m_pBasicList->getFirst(); holder != nullptr;
         holder = m_pPage->m_pBasicList->getNext(holder)) {
        const BRect& r = holder->m_rcFrame;
        if (holder == this || x < r.left || x > r.right || y < r.top || y > r.bottom) {
            continue;
        }
        CLine* line = LineAtY(holder, y, nearest);
        if (line == nullptr) {
            return 0;
        }
        if (paraStart != 0) {
            location.setLocation(line->getStartLineOfParaInOneFrame(), 0, -1);
        } else {
            location.setLocation(line, IndexAtX(line, x - r.left), -1);
        }
        return 1;
    }
    return 0;
}

void CFrame::makeAnchorNode()
{
    FennikDoc* doc = getDocument();
    if (doc == nullptr || doc->isSlideDoc()) {
        return;
    }
    CLocation at;
    if (getLocation(at, isInline() ? 0 : 1, 1) == 0 || at.line == nullptr) {
        return;
    }
    CLine* line = at.line;
    const int index = isInline() ? at.index : 0;
    const CCharSet* first = line->getFirstLink();
    CCharSet entry(anchorId(), first != nullptr ? first->attrId : 0, CCharSet::kAnchor, 0);
    if (InsertAnchorEntry(line, index, entry) == 0) {
        return;
    }
    m_pAnchorLine = line;
    m_nAnchorPos = static_cast<uint16_t>(index);
    ShiftLaterAnchors(doc, line, index, 1);
}

int CFrame::moveAnchorNode(CLine* line, uint16_t index)
{
    FennikDoc* doc = getDocument();
    if (line == nullptr || doc == nullptr) {
        return 0;
    }
    if (line == m_pAnchorLine && index == m_nAnchorPos) {
        return 1;
    }
    CCharSet entry(anchorId(), 0, CCharSet::kAnchor, 0);
    if (line != m_pAnchorLine) {
        // Into the new line first: when that fails the anchor stays where it was.
        if (InsertAnchorEntry(line, index, entry) == 0) {
            return 0;
        }
        ShiftLaterAnchors(doc, line, index, 1);
        skipAnchorNode();
    } else {
        const uint16_t old = m_nAnchorPos;
        skipAnchorNode();
        const bool hadEntry = m_pAnchorLine == nullptr;
        if (InsertAnchorEntry(line, index, entry) == 0) {
            // The entry goes back where it stood; a shorter array needs no more room.
            if (hadEntry && InsertAnchorEntry(line, old, entry) != 0) {
                ShiftLaterAnchors(doc, line, old, 1);
                m_pAnchorLine = line;
                m_nAnchorPos = old;
            }
            return 0;
        }
        ShiftLaterAnchors(doc, line, index, 1);
    }
    m_pAnchorLine = line;
    m_nAnchorPos = index;
    line->setStatus(CLine::kDirty, 1);
    return 1;
}

int CFrame::skipAnchorNode()
{
    CLine* line = m_pAnchorLine;
    const CCharSet* c = line != nullptr ? line->getCharSet(m_nAnchorPos) : nullptr;
    if (c == nullptr || !c->isAnchorLink() || c->code != anchorId()) {
        return 0;
    }
    FennikDoc* doc = getDocument();
    ShiftLaterAnchors(doc, line, m_nAnchorPos, -1);
    line->m_pCharSets->RemoveAt(m_nAnchorPos);
    if (m_nAnchorPos < line->m_arPos.count()) {
        line->m_arPos.RemoveAt(m_nAnchorPos);
    }
    line->setStatus(CLine::kDirty, 1);
    if (doc != nullptr) {
        CTextProc::invalidateTextArea(doc, line, line);
        CTextProc::invalidateFrame(doc, this);
    }
    m_pAnchorLine = nullptr;
    return line->getCharNum();
}

int CFrame::changeAnchorNodePos()
{
    CLocation at;
    if (getLocation(at, isInline() ? 0 : 1, 0) == 0 || at.line == nullptr) {
        return 1;
    }
    return at.line != m_pAnchorLine ? 1 : 0;
}

int CFrame::isAnchoredInBaseFrame() { return AnchorChainReaches(this, nullptr); }

int CFrame::isAnchoredInFrame(CFrame* target) { return target != nullptr ? AnchorChainReaches(this, target) : 0; }

bool FennikDoc::AnchorImportedFrame(std::unique_ptr<CFrame> frame, CLine* line, uint16_t position)
{
    CPage* firstPage = bodyPages.getPage(1);
    if (frame == nullptr || line == nullptr || firstPage == nullptr) {
        return false;
    }
    std::vector<CFrame*> unnumbered = {frame.get()};
    while (!unnumbered.empty()) {
        CFrame* each = unnumbered.back();
        unnumbered.pop_back();
        each->m_pPage = firstPage;
        each->m_nPageNum = firstPage->m_nPageNum;
        if (assignFrameId(each) == 0) {
            return false;
        }
        each->m_nOrgID = each->m_nID;
        if (CFrameList* children = each->getChildList(); children != nullptr) {
            for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
                unnumbered.push_back(child);
            }
        }
    }
    CFrame* placed = frame.release();
    frameList.insertAtTail(placed, placed->m_nZOrder);
    return placed->moveAnchorNode(line, position) != 0;
}
