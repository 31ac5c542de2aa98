// Small questions about lines: the bullet entries that open them, positions as paragraph
// number and offset, and the line a frame's height follows.
#include <algorithm>

#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

bool IsBulletAt(const CLine* line, int i)
{
    const CCharSet* entry = line != nullptr ? line->getCharSet(i) : nullptr;
    return entry != nullptr && entry->isBulletLink();
}

// Where the count of a position's paragraph starts.
CLine* FlowStart(FennikDoc* doc, CFrame* frame, CLine* line)
{
    if (frame->m_nType == CFrame::kBasic) {
        return CTextProc::getFirstBasicLineOfDoc(doc);
    }
    if (frame->m_nType == CFrame::kNote) {
        CLine* first = line;
        for (CLine* prev = line->getPrev(); prev != nullptr && prev->m_nNoteNum == line->m_nNoteNum;
             prev = prev->getPrev()) {
            first = prev;
        }
        return first;
    }
    return frame->getFirstLine();
}

}  // namespace

int CTextProc::getFirstBulletPos(CLocation& location)
{
    const int first = getFirstBookmarkCount(location.line);
    if (!IsBulletAt(location.line, first)) {
        return 0;
    }
    location.setLocation(location.line, first, -1);
    return 1;
}

int CTextProc::getLastBulletPos(CLocation& location)
{
    if (location.line == nullptr) {
        return 0;
    }
    int i = std::max(location.index, getFirstBookmarkCount(location.line));
    while (IsBulletAt(location.line, i)) {
        ++i;
    }
    location.setLocation(location.line, i, -1);
    return 1;
}

int CTextProc::existBulletLink(CLine* fromLine, CLine* toLine, int fromIndex, int toIndex)
{
    for (CLine* line = fromLine; line != nullptr; line = line->getNext()) {
        const int start = line == fromLine ? fromIndex : 0;
        const int end = line == toLine ? toIndex : line->getCharNum();
        for (int i = start; i < end; ++i) {
            if (IsBulletAt(line, i)) {
                return 1;
            }
        }
        if (line == toLine) {
            break;
        }
    }
    return 0;
}

int CTextProc::isInsideBulletLink(CLine* line, int i)
{
    if (line == nullptr) {
        return 0;
    }
    if (i > 0) {
        return IsBulletAt(line, i) && IsBulletAt(line, i - 1) ? 1 : 0;
    }
    return i == 0 && line->isParaStart() && IsBulletAt(line, 0) ? 1 : 0;
}

int CTextProc::getBookMarkItemRangeOfLines(CLine* first, CBookMark& marks)
{
    return CBookMarkArray::findMarksInLines(first, nullptr, &marks);
}

int CTextProc::getBookMarkItemRangeOfFrameList(CFrameList* list, CBookMark& marks)
{
    return CBookMarkArray::getBookMarkItemInFrameList(list, &marks);
}

int CTextProc::getBookMarkItemRange(FennikDoc* doc, uint16_t id, CRange& range)
{
    if (doc == nullptr) {
        return 0;
    }
    CBookMark marks;
    marks.id = id;
    if (getBookMarkItemRangeOfLines(getFirstBasicLineOfDoc(doc), marks) == 0 &&
        getBookMarkItemRangeOfFrameList(&doc->frameList, marks) == 0) {
        return 0;
    }
    range.setRange(marks.start, marks.end);
    return 1;
}

int CTextProc::getParaColIndex(FennikDoc* doc, CFrame* frame, CLine* line, int index, int& para, int& offset)
{
    para = 0;
    offset = 0;
    if (doc == nullptr || frame == nullptr || line == nullptr) {
        return 0;
    }
    for (CLine* l = FlowStart(doc, frame, line); l != nullptr; l = l->getNext()) {
        if (l == line) {
            offset += index;
            return 1;
        }
        if (l->isParaEnd()) {
            ++para;
            offset = 0;
        } else {
            offset += l->getCharNum();
        }
    }
    return 0;
}

int CTextProc::getPositionWithParaColIndex(CLine* start, int para, int offset, CLocation* location, char exact)
{
    if (start == nullptr || location == nullptr) {
        return 0;
    }
    CLine* line = start;
    for (int skipped = 0; skipped < para; line = line->getNext()) {
        if (line == nullptr) {
            return 0;
        }
        if (line->isParaEnd()) {
            ++skipped;
        }
    }
    CLine* last = nullptr;
    for (; line != nullptr; line = line->getNext()) {
        last = line;
        if (offset < line->getCharNum()) {
            location->setLocation(line, offset, -1);
            return 1;
        }
        offset -= line->getCharNum();
        if (line->isParaEnd()) {
            break;
        }
    }
    // Just past a paragraph's mark: the end of a range that takes the mark in (a font change
    // over whole paragraphs records it so), also after the text's last paragraph.
    if (offset == 0 && last != nullptr && last->isParaEnd()) {
        location->setLocation(last, last->getCharNum(), -1);
        return 1;
    }
    // The text ends before the offset: an exact request fails, any other stops at the end.
    if (exact != 0 || last == nullptr) {
        return 0;
    }
    location->setLocation(last, std::max(0, last->getCharNum() - 1), -1);
    return 1;
}

CLine* CTextProc::getLineForResizingFrame(CFrame* frame, int noteNumber)
{
    CLine* first = frame != nullptr ? frame->getFirstLine() : nullptr;
    CLine* over = getOverFrameFirstLine(frame);
    if (first == nullptr || over == first) {
        return nullptr;
    }
    if (over != nullptr) {
        if (noteNumber >= over->m_nNoteNum) {
            return over->getPrevInFrame();
        }
        for (CLine* l = over->getPrevInFrame(); l != nullptr; l = l->getPrevInFrame()) {
            if (l->m_nNoteNum == noteNumber) {
                return l;
            }
        }
        return nullptr;
    }
    CLine* found = nullptr;
    for (CLine* l = first; l != nullptr; l = l->getNextInFrame()) {
        if (l->m_nNoteNum <= noteNumber) {
            found = l;
        }
    }
    return found;
}
