// The special entries of text being removed, copied or pasted: bookmark marks, frame
// anchors and field marks, and the empty lines and paragraphs an edit leaves behind.
#include <vector>

#include "copy_rules.h"
#include "wordproc/bookmark.h"
#include "wordproc/caret.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int kLongestTransferredSelection = 10;  // pages

}  // namespace

int CTextProc::searchSpecialLinksInLineList(FennikDoc* doc, CLineList* lines, CCharSetArray* bookmarks,
                                            CCharSetArray* notes, CCharSetArray* anchors)
{
    if (lines == nullptr || bookmarks == nullptr || notes == nullptr || anchors == nullptr) {
        return 0;
    }
    int found = 0;
    for (CLine* line = lines->getFirst(); line != nullptr; line = lines->getNextInFrame(line)) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet& c = *line->getCharSet(i);
            if (c.isAnchorLink()) {
                anchors->Add(c);
                found = 1;
                searchSpecialLinksInOneFrame(doc, c.getFrame(doc), bookmarks, notes, anchors);
            } else if (c.isBookmarkLink() != 0) {
                bookmarks->Add(c);
                found = 1;
            }
        }
    }
    return found;
}

int CTextProc::searchSpecialLinksInOneFrame(FennikDoc* doc, CFrame* frame, CCharSetArray* bookmarks,
                                            CCharSetArray* notes, CCharSetArray* anchors)
{
    if (frame == nullptr) {
        return 0;
    }
    if (frame->m_nType == CFrame::kGroup) {
        return searchSpecialLinksInFrameList(doc, frame->getChildList(), bookmarks, notes, anchors);
    }
    // A table's cells are searched once tables hold cells here.
    return HoldsLines(frame->m_nType)
               ? searchSpecialLinksInLineList(doc, frame->getLineList(), bookmarks, notes, anchors)
               : 0;
}

int CTextProc::searchSpecialLinksInFrameList(FennikDoc* doc, CFrameList* list, CCharSetArray* bookmarks,
                                             CCharSetArray* notes, CCharSetArray* anchors)
{
    int found = 0;
    for (CFrame* f = list != nullptr ? list->getFirst() : nullptr; f != nullptr; f = list->getNext(f)) {
        found |= searchSpecialLinksInOneFrame(doc, f, bookmarks, notes, anchors);
    }
    return found;
}

int CTextProc::searchSpecialLinksInFrameSet(FennikDoc* doc, CFrameSet* set, CCharSetArray* bookmarks,
                                            CCharSetArray* notes, CCharSetArray* anchors)
{
    int found = 0;
    for (CElement* e = set != nullptr ? set->getFirst() : nullptr; e != nullptr; e = set->getNext(e)) {
        if (e->frame != nullptr && (e->frame->isTextFrame() || e->frame->m_nType == CFrame::kTable)) {
            found |= searchSpecialLinksInOneFrame(doc, e->frame, bookmarks, notes, anchors);
        }
    }
    return found;
}

void CTextProc::deleteBookmarkItems(FennikDoc* doc, CCharSetArray* entries, CBookMarkArray* receiver)
{
    if (doc == nullptr || entries == nullptr) {
        return;
    }
    std::vector<CCharSet> pending;
    for (int i = 0; i < entries->n(); ++i) {
        const CCharSet& c = *entries->getCharSet(i);
        if (c.isBookmarkLink() == 0) {
            continue;
        }
        auto partner = pending.begin();
        while (partner != pending.end() && partner->code != c.code) {
            ++partner;
        }
        if (partner == pending.end()) {
            pending.push_back(c);
            continue;
        }
        pending.erase(partner);
        CBookMark* bookmark = doc->bookmarkArray.takeItem(c.code);
        if (receiver == nullptr || bookmark == nullptr || receiver->appendItem(bookmark) == 0) {
            delete bookmark;
        }
    }
    entries->RemoveAll();
    for (const CCharSet& c : pending) {
        entries->Add(c);
    }
}

void CTextProc::getValidPosForPaste(CLocation* location)
{
    if (location == nullptr || location->line == nullptr) {
        return;
    }
    const CLine* previous = location->index == 0 ? location->line->getPrev() : nullptr;
    const CCharSet* before = location->index > 0 ? location->line->getCharSet(location->index - 1)
                                                 : (previous != nullptr ? previous->getLastLink() : nullptr);
    if (before == nullptr || before->isFieldLink() == 0) {
        return;
    }
    if (before->isFieldStartLink()) {
        location->moveToPrevCharacter(0);
        return;
    }
    for (const CCharSet* c = location->getCharacterOfLocation(); c != nullptr && c->isFieldLink() != 0;
         c = location->getCharacterOfLocation()) {
        if (location->moveToNextCharacter(0) == 0) {
            return;
        }
    }
}

int CTextProc::canTextDataTransfer(CCaret* caret)
{
    if (caret == nullptr || caret->status != CCaret::kSelection) {
        return 1;
    }
    CLine* first = nullptr;
    CLine* last = nullptr;
    int from = 0;
    int to = 0;
    caret->orderedSelection(first, from, last, to);
    const CFrame* startFrame = first != nullptr ? first->getFrame() : nullptr;
    const CFrame* endFrame = last != nullptr ? last->getFrame() : nullptr;
    if (startFrame == nullptr || endFrame == nullptr) {
        return 1;
    }
    const int spanned = endFrame->m_nPageNum - startFrame->m_nPageNum;
    if (spanned > kLongestTransferredSelection || -spanned > kLongestTransferredSelection) {
        return 0;
    }
    int opened = 0;
    for (CLine* l = first; l != nullptr; l = l->getNext()) {
        const int end = l == last ? to : l->getCharNum();
        for (int i = l == first ? from : 0; i < end; ++i) {
            const CCharSet* c = l->getCharSet(i);
            opened += c->isFieldStartLink() ? 1 : (c->isFieldEndLink() ? -1 : 0);
        }
        if (l == last) {
            break;
        }
    }
    return opened == 0 ? 1 : 0;
}

int CTextProc::deleteEmptyLine(CLine* line, CCaret*, char)
{
    int deleted = 0;
    while (line != nullptr && line->getCharNum() == 0) {
        CLine* next = line->getNext();
        if (CLine* previous = line->getPrev(); previous != nullptr) {
            previous->m_bMoved = 1;
        }
        deleteOneLine(line);
        deleted = 1;
        line = next;
    }
    return deleted;
}

int CTextProc::removeLastCR(FennikDoc* doc, CFrame* frame)
{
    if (doc == nullptr || frame == nullptr || !frame->isTextFrame()) {
        return 0;
    }
    int removed = 0;
    for (;;) {
        CLine* last = getLastLineOfFrame(frame);
        CLine* previous = last != nullptr ? last->getPrevInFrame() : nullptr;
        const bool loneMark = last != nullptr && last->getCharNum() == 1 && last->endsWithParagraphMark();
        if (!loneMark || previous == nullptr || !previous->endsWithParagraphMark()) {
            break;
        }
        CCaret& caret = doc->cmdEngine.caret;
        if (caret.line == last) {
            caret.line = previous;
            caret.column = 0;
        }
        if (caret.anchorLine == last) {
            caret.anchorLine = previous;
            caret.anchorColumn = 0;
        }
        deleteOneLine(last);
        removed = 1;
        if (frame->m_nType != CFrame::kBasic) {
            break;
        }
    }
    if (removed != 0 && frame->verticalAlign() != 0) {
        arrangeLinePos(doc, frame, 1);
    }
    return removed;
}
