// Walking the document's frames in reading order, lines of a flow, and looking frames up.
#include <algorithm>

#include "wordproc/bookmark.h"
#include "wordproc/bullet.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_proc.h"

namespace {

bool IsBodyOrSpecialText(const CFrame* frame)
{
    return frame->m_nType == CFrame::kBasic || frame->m_nType == CFrame::kNote || frame->m_nType == CFrame::kHeader ||
           frame->m_nType == CFrame::kFooter;
}

// The group whose child list holds the frame, or null.
CFrame* EnclosingGroup(const CFrame* frame, FennikDoc* doc)
{
    if (frame->m_pFrameList == nullptr || doc == nullptr) {
        return nullptr;
    }
    struct Finder {
        const CFrameList* list;
        CFrame* In(CFrameList* frames) const
        {
            for (CFrame* f = frames != nullptr ? frames->getFirst() : nullptr; f != nullptr; f = frames->getNext(f)) {
                if (CFrameList* children = f->getChildList(); children != nullptr) {
                    if (children == list) {
                        return f;
                    }
                    if (CFrame* deeper = In(children); deeper != nullptr) {
                        return deeper;
                    }
                }
            }
            return nullptr;
        }
    } finder{frame->m_pFrameList};
    if (CFrame* found = finder.In(&doc->frameList); found != nullptr) {
        return found;
    }
    for (int n = 1; n <= doc->getEditingTotalPage(); ++n) {
        CPage* page = doc->getEditingPage(n);
        if (CFrame* found = finder.In(page->m_pSpecialList); found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

CFrame* BasicOfOtherPage(const CFrame* frame, FennikDoc* doc, int step)
{
    const CPage* page = frame->m_pPage;
    if (page == nullptr || doc == nullptr) {
        return nullptr;
    }
    for (int n = page->m_nPageNum + step; n >= 1 && n <= doc->getEditingTotalPage(); n += step) {
        CPage* other = doc->getEditingPage(n);
        CFrame* basic = step > 0 ? other->getFirstBasic() : other->getLastBasic();
        if (basic != nullptr) {
            return basic;
        }
    }
    return nullptr;
}

CFrame* Step(CFrame* frame, int step)
{
    FennikDoc* doc = frame->getDocument();
    if (CFrameList* children = frame->getChildList(); children != nullptr) {
        CFrame* child = step > 0 ? children->getFirst() : children->getLast();
        if (child != nullptr) {
            return child;
        }
    }
    const bool anchored = doc != nullptr && frame->m_pFrameList == &doc->frameList;
    if (frame->m_pFrameList != nullptr && !anchored) {
        CFrame* sibling = step > 0 ? frame->m_pFrameList->getNext(frame) : frame->m_pFrameList->getPrev(frame);
        if (sibling != nullptr) {
            return sibling;
        }
    }
    if (!IsBodyOrSpecialText(frame)) {
        for (CFrame* group = EnclosingGroup(frame, doc); group != nullptr; group = EnclosingGroup(group, doc)) {
            if (group->m_pFrameList == &doc->frameList) {
                return nullptr;
            }
            CFrame* sibling = step > 0 ? group->m_pFrameList->getNext(group) : group->m_pFrameList->getPrev(group);
            if (sibling != nullptr) {
                return sibling;
            }
        }
    }
    return frame->m_nType == CFrame::kBasic ? BasicOfOtherPage(frame, doc, step) : nullptr;
}

CFrame* FindInTable(const CFrame* tableFrame, uint16_t id)
{
    const auto* table = static_cast<const CBTable*>(tableFrame->m_pContent);
    for (const CCellList* row = table != nullptr ? table->getFirstCellList() : nullptr; row != nullptr;
         row = row->getNext()) {
        for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell->m_pFrame != nullptr && cell->m_pFrame->anchorId() == id) {
                return cell->m_pFrame;
            }
        }
    }
    return nullptr;
}

// The frame of the id in the list, its groups, or a cell of its tables (a place in a cell's
// text names the cell's frame).
CFrame* FindInList(CFrameList* list, uint16_t id)
{
    if (list == nullptr) {
        return nullptr;
    }
    if (CFrame* found = list->getFrame(id)) {
        return found;
    }
    for (CFrame* f = list->getFirst(); f != nullptr; f = list->getNext(f)) {
        CFrame* found = f->m_nType == CFrame::kTable   ? FindInTable(f, id)
                        : f->m_nType == CFrame::kGroup ? FindInList(f->getChildList(), id)
                                                       : nullptr;
        if (found != nullptr) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

CPage* CTextProc::getPage(int n, FennikDoc* doc)
{
    doc = doc != nullptr ? doc : theDOvizDoc;
    if (doc == nullptr || n < 1 || n > doc->getEditingTotalPage()) {
        return nullptr;
    }
    return doc->getEditingPage(n);
}

CFrame* CTextProc::getNextFrame(CFrame* frame) { return frame != nullptr ? Step(frame, 1) : nullptr; }

CFrame* CTextProc::getPrevFrame(CFrame* frame) { return frame != nullptr ? Step(frame, -1) : nullptr; }

CLine* CTextProc::getFirstLineOfFrame(CFrame* frame)
{
    if (frame == nullptr) {
        return nullptr;
    }
    if (CFrameList* children = frame->getChildList(); children != nullptr) {
        for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
            if (CLine* line = getFirstLineOfFrame(child); line != nullptr) {
                return line;
            }
        }
        return nullptr;
    }
    return frame->isTextFrame() ? frame->getFirstLine() : nullptr;
}

CFrame* CTextProc::getNextTextFrameInOnePage(const CFrame* frame)
{
    CFrame* next = frame != nullptr && frame->m_pFrameList != nullptr ? frame->m_pFrameList->getNext(frame) : nullptr;
    return next != nullptr && next->m_nType == frame->m_nType ? next : nullptr;
}

CFrame* CTextProc::getPrevTextFrameInOnePage(const CFrame* frame)
{
    CFrame* prev = frame != nullptr && frame->m_pFrameList != nullptr ? frame->m_pFrameList->getPrev(frame) : nullptr;
    return prev != nullptr && prev->m_nType == frame->m_nType ? prev : nullptr;
}

namespace {

bool HoldsText(const CFrame* f, char withLines)
{
    const bool text = f->m_nType == CFrame::kBasic || f->m_nType == CFrame::kTextBox;
    return text && (withLines == 0 || f->getFirstLine() != nullptr);
}

CFrame* WalkToText(CFrame* frame, char withLines, CFrame* (*step)(CFrame*), CFrame* (*special)(CFrame*))
{
    for (CFrame* f = step(frame); f != nullptr; f = step(f)) {
        if (HoldsText(f, withLines)) {
            return f;
        }
    }
    for (CFrame* f = special(frame); f != nullptr; f = special(f)) {
        if (HoldsText(f, withLines)) {
            return f;
        }
    }
    return nullptr;
}

// The page of a floating object of the editing pages, or null.
CPage* SpecialPage(CFrame* frame, FennikDoc*& doc)
{
    doc = frame != nullptr ? frame->getDocument() : nullptr;
    CPage* page = frame != nullptr ? frame->m_pPage : nullptr;
    if (doc == nullptr || page == nullptr || page->m_pPageArray != &doc->getEditingPageArray() ||
        frame->m_pFrameList != page->getAnchorFrameList(doc) || !page->isSpecialHere(frame)) {
        return nullptr;
    }
    return page;
}

CFrame* StepSpecial(CFrame* frame, int step)
{
    FennikDoc* doc = nullptr;
    CPage* page = SpecialPage(frame, doc);
    if (page == nullptr) {
        return nullptr;
    }
    CFrameList* list = frame->m_pFrameList;
    for (CFrame* f = step > 0 ? list->getNext(frame) : list->getPrev(frame); f != nullptr;
         f = step > 0 ? list->getNext(f) : list->getPrev(f)) {
        if (page->isSpecialHere(f)) {
            return f;
        }
    }
    for (int n = page->m_nPageNum + step; n >= 1 && n <= doc->getEditingTotalPage(); n += step) {
        CPage* other = doc->getEditingPage(n);
        if (CFrame* f = step > 0 ? other->getFirstSpecial(doc) : other->getLastSpecial(doc); f != nullptr) {
            return f;
        }
    }
    return nullptr;
}

}  // namespace

CFrame* CTextProc::getNextOnlySpecialFrame(CFrame* frame) { return StepSpecial(frame, 1); }

CFrame* CTextProc::getPrevOnlySpecialFrame(CFrame* frame) { return StepSpecial(frame, -1); }

CFrame* CTextProc::getNextSpecialTextFrame(CFrame* frame, char withLines)
{
    return frame != nullptr ? WalkToText(frame, withLines, getNextFrame, getNextOnlySpecialFrame) : nullptr;
}

CFrame* CTextProc::getPrevSpecialTextFrame(CFrame* frame, char withLines)
{
    return frame != nullptr ? WalkToText(frame, withLines, getPrevFrame, getPrevOnlySpecialFrame) : nullptr;
}

CFrame* CTextProc::getFirstSpecialTextFrameOfDoc(FennikDoc* doc)
{
    for (int n = 1; doc != nullptr && n <= doc->getEditingTotalPage(); ++n) {
        CFrame* first = doc->getEditingPage(n)->getFirstSpecial(doc);
        if (first == nullptr) {
            continue;
        }
        if (CLine* line = getFirstLineOfFrame(first); line != nullptr) {
            return line->getFrame();
        }
        return getNextSpecialTextFrame(first, 1);
    }
    return nullptr;
}

CCharSet* CTextProc::getNextCharSet(CLocation& location, char move)
{
    CLine* line = location.line;
    if (line == nullptr) {
        return nullptr;
    }
    int index = location.index + 1;
    if (index >= line->getCharNum()) {
        line = line->getNext();
        index = 0;
        if (line == nullptr || line->getCharNum() == 0) {
            return nullptr;
        }
    }
    if (move != 0) {
        location.setLocation(line, index, -1);
    }
    return line->getCharSet(index);
}

CCharSet* CTextProc::getPrevCharSet(CLocation& location, char move)
{
    CLine* line = location.line;
    if (line == nullptr) {
        return nullptr;
    }
    int index = location.index - 1;
    if (index < 0) {
        line = line->getPrev();
        if (line == nullptr || line->getCharNum() == 0) {
            return nullptr;
        }
        index = line->getCharNum() - 1;
    }
    if (move != 0) {
        location.setLocation(line, index, -1);
    }
    return line->getCharSet(index);
}

CLine* CTextProc::getNextValidLine(CLine* line)
{
    for (CLine* l = line != nullptr ? line->getNext() : nullptr; l != nullptr; l = l->getNext()) {
        if (l->getCharNum() > 0) {
            return l;
        }
    }
    return nullptr;
}

CLine* CTextProc::getPrevValidLine(CLine* line)
{
    for (CLine* l = line != nullptr ? line->getPrev() : nullptr; l != nullptr; l = l->getPrev()) {
        if (l->getCharNum() > 0) {
            return l;
        }
    }
    return nullptr;
}

int CTextProc::existLineInFrame(FennikDoc* doc, CFrame* frame, CLine* line)
{
    if (frame == nullptr || line == nullptr) {
        return 0;
    }
    if (CFrameList* children = frame->getChildList(); children != nullptr) {
        for (CFrame* child = children->getFirst(); child != nullptr; child = children->getNext(child)) {
            if (existLineInFrame(doc, child, line) != 0) {
                return 1;
            }
        }
        return 0;
    }
    if (!frame->isTextFrame()) {
        return 0;
    }
    for (CLine* l = frame->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        if (l == line) {
            return 1;
        }
    }
    return 0;
}

int CTextProc::existLineInText(FennikDoc* doc, CFrame* frame, CLine* line)
{
    return frame != nullptr && frame->isTextFrame() ? existLineInFrame(doc, frame, line) : 0;
}

int CTextProc::existLineInFrameList(FennikDoc* doc, CFrameList* list, CLine* line)
{
    for (CFrame* f = list != nullptr ? list->getFirst() : nullptr; f != nullptr; f = list->getNext(f)) {
        if (existLineInFrame(doc, f, line) != 0) {
            return 1;
        }
    }
    return 0;
}

int CTextProc::existLineInPage(FennikDoc* doc, CPage* page, CLine* line)
{
    if (page == nullptr || line == nullptr) {
        return 0;
    }
    if (existLineInFrameList(doc, page->m_pBasicList, line) != 0 ||
        existLineInFrameList(doc, page->m_pSpecialList, line) != 0) {
        return 1;
    }
    if (doc != nullptr) {
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            if (f->m_pPage == page && existLineInFrame(doc, f, line) != 0) {
                return 1;
            }
        }
    }
    return 0;
}

CFrame* CTextProc::findObjectWithIDInGroupFrame(CFrameList* list, int id)
{
    return id != 0 ? FindInList(list, static_cast<uint16_t>(id)) : nullptr;
}

CFrame* CTextProc::findObjectWithID(FennikDoc* doc, int id)
{
    if (doc == nullptr || id == 0) {
        return nullptr;
    }
    const auto key = static_cast<uint16_t>(id);
    for (int n = 1; n <= doc->getEditingTotalPage(); ++n) {
        CPage* page = doc->getEditingPage(n);
        if (CFrame* f = FindInList(page->m_pBasicList, key); f != nullptr) {
            return f;
        }
        if (CFrame* f = FindInList(page->m_pSpecialList, key); f != nullptr) {
            return f;
        }
    }
    CFrame* anchored = FindInList(&doc->frameList, key);
    return anchored != nullptr ? anchored : FindInList(&doc->masterFrameList, key);
}

CBullet* CTextProc::getDefaultBulletOfCurLine(FennikDoc* doc, const CLine* line)
{
    if (doc == nullptr || line == nullptr) {
        return nullptr;
    }
    CBullet* bullet = doc->bulletArray.getAttr(line->m_nBulletID - 1);
    return bullet != nullptr ? bullet : doc->bulletArray.getDefaultOutline();
}

int CTextProc::getFirstBookmarkCount(const CLine* line)
{
    int n = 0;
    while (line != nullptr && n < line->getCharNum() && line->getCharSet(n)->getLinkType() == CCharSet::kBookmark) {
        ++n;
    }
    return n;
}

CBullet* CTextProc::getCurrentBulletOfCurLine(FennikDoc* doc, const CLine* line)
{
    if (doc == nullptr || line == nullptr || line->m_nBulletID == 0) {
        return nullptr;
    }
    const CCharSet* first = line->getCharSet(getFirstBookmarkCount(line));
    return first != nullptr && first->isBulletLink() ? doc->bulletArray.getAttr(line->m_nBulletID - 1) : nullptr;
}

int CTextProc::getFieldStartPosition(const CCharSetArray* entries, int i, int)
{
    if (entries == nullptr) {
        return 0;
    }
    for (int k = std::min(i, entries->n() - 1); k >= 0; --k) {
        if (entries->getCharSet(k)->isFieldStartLink()) {
            return k;
        }
    }
    return 0;
}

int CTextProc::getFieldEndPosition(const CCharSetArray* entries, int i, int)
{
    if (entries == nullptr) {
        return 0;
    }
    for (int k = std::max(i, 0); k < entries->n(); ++k) {
        if (entries->getCharSet(k)->isFieldEndLink()) {
            return k + 1;
        }
    }
    return entries->n();
}
