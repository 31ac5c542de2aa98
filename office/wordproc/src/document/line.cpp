#include "wordproc/line.h"

#include <initializer_list>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"
#include "wordproc/section_info.h"
#include "wordproc/text_proc.h"

CLine::CLine() { init(); }

CLine::CLine(CLineList* list)
{
    init();
    m_pLineList = list;
}

CLine::CLine(const CLine* source)
{
    init();
    *this = *source;
    m_pNext = m_pPrev = this;
    if (!source->isDirty() && source->getStatus(kPositionsValid) != 0) {
        m_arPos.TqDuplicate(source->m_arPos);
    }
}

namespace {
// Layout runs on one thread per document; the watches of one thread form a stack.
thread_local CLineWatch* innermostWatch = nullptr;
}  // namespace

CLineWatch::CLineWatch(CLine* line) : line_(line), outer_(innermostWatch) { innermostWatch = this; }

CLineWatch::~CLineWatch() { innermostWatch = outer_; }

void CLineWatch::lineUnlinked(const CLine* line, CLine* before)
{
    for (CLineWatch* watch = innermostWatch; watch != nullptr; watch = watch->outer_) {
        if (line != nullptr && watch->line_ == line) {
            watch->standIn_ = before;
        }
    }
}

void CLineWatch::lineFreed(const CLine* line)
{
    for (CLineWatch* watch = innermostWatch; watch != nullptr && line != nullptr; watch = watch->outer_) {
        if (watch->standIn_ == line) {
            watch->standIn_ = nullptr;
        }
        if (watch->line_ == line) {
            watch->line_ = watch->standIn_;
            watch->standIn_ = nullptr;
            watch->gone_ = true;
        }
    }
}

CLine::~CLine()
{
    CLineWatch::lineFreed(this);
    if (theDOvizDoc != nullptr) {
        theDOvizDoc->cmdEngine.caret.lineFreed(this);
    }
    // The anchor lookup's last answer must not outlive its line.
    if (theDOvizDoc != nullptr && theDOvizDoc->anchorCache.line == this) {
        CTextProc::resetAnchorPositionCache(theDOvizDoc);
    }
    delete m_pCharSets;
    delete m_pSection;
    m_arPos.RemoveAll();
    m_arBand.RemoveAll();
    m_arShaped.RemoveAll();
}

CLine& CLine::operator=(const CLine& other)
{
    if (this == &other) {
        return *this;
    }
    m_pLineList = other.m_pLineList;
    m_pNext = other.m_pNext;
    m_pPrev = other.m_pPrev;
    m_pCharSets = other.m_pCharSets;
    m_nParaAttrID = other.m_nParaAttrID;
    m_nStyleID = other.m_nStyleID;
    m_nBase = other.m_nBase;
    m_nAscent = other.m_nAscent;
    m_nDescent = other.m_nDescent;
    for (int i = 0; i < 4; ++i) {
        m_status[i] = other.m_status[i];
    }
    m_status[3] &= static_cast<uint8_t>(~0xB0);
    m_nNoteNum = other.m_nNoteNum;
    m_nReserved = other.m_nReserved;
    m_nBulletID = other.m_nBulletID;
    m_nBulletNum = other.m_nBulletNum;
    m_listStatus = other.m_listStatus;
    m_flags2 = static_cast<uint16_t>(other.m_flags2 & ~0x20);
    return *this;
}

void CLine::init()
{
    m_pLineList = nullptr;
    m_pNext = m_pPrev = this;
    m_pCharSets = nullptr;
    m_nParaAttrID = 0;
    m_nStyleID = 1;
    m_nBase = m_nAscent = m_nDescent = 0;
    m_status[0] = m_status[1] = m_status[3] = 0;
    m_status[2] = 1;
    m_nNoteNum = m_nReserved = m_nBulletID = m_nBulletNum = 0;
    m_listStatus = 0;
    m_flags2 = 0;
    m_pSection = nullptr;
    m_nTopWork = 0;
    m_bMoved = 0;
}

void CLine::remove()
{
    if (m_pLineList != nullptr) {
        m_pLineList->unLink(this);
    }
    delete this;
}

namespace {

struct StatusBits {
    int byte;
    int shift;
    int width;
};

bool Locate(int n, StatusBits& bits)
{
    static const StatusBits kTable[] = {
        {0, 0, 1}, {0, 1, 1}, {0, 2, 1}, {0, 3, 1}, {0, 4, 2}, {0, 6, 2}, {1, 0, 3},
        {2, 0, 1}, {2, 1, 1}, {2, 2, 1}, {2, 3, 1}, {3, 0, 1}, {3, 1, 1},
    };
    if (n < 1 || n > 13) {
        return false;
    }
    bits = kTable[n - 1];
    return true;
}

}  // namespace

int CLine::getStatus(int n) const
{
    StatusBits bits{};
    if (!Locate(n, bits)) {
        return 0;
    }
    return (m_status[bits.byte] >> bits.shift) & ((1 << bits.width) - 1);
}

void CLine::setStatus(int n, int value)
{
    StatusBits bits{};
    if (!Locate(n, bits)) {
        return;
    }
    int mask = ((1 << bits.width) - 1);
    int v = bits.width == 1 ? (value != 0 ? 1 : 0) : (value & mask);
    m_status[bits.byte] = static_cast<uint8_t>((m_status[bits.byte] & ~(mask << bits.shift)) | (v << bits.shift));
}

void CLine::markChanged()
{
    setStatus(kDirty, 1);
    setStatus(kPositionsValid, 0);
    if (CPage* page = getPage(); page != nullptr) {
        page->setModifiedFlag(1);
    }
}

bool CLine::isDataTransferStatus() const
{
    for (int n : {1, 2, 3, 4, 5, 12, 13}) {
        if (getStatus(n) != 0) {
            return true;
        }
    }
    return false;
}

CFrame* CLine::getFrame() const { return m_pLineList != nullptr ? m_pLineList->m_pFrame : nullptr; }

CPage* CLine::getPage() const
{
    CFrame* frame = getFrame();
    return frame != nullptr ? frame->m_pPage : nullptr;
}

FennikDoc* CLine::getDocument() const
{
    CPage* page = getPage();
    return page != nullptr && page->m_pPageArray != nullptr ? page->m_pPageArray->m_pDoc : nullptr;
}

CCharSet* CLine::getFirstReadableLink(bool skipBullets) const
{
    for (int i = 0; i < getCharNum(); ++i) {
        CCharSet* c = getCharSet(i);
        if (c->isTextLink() && !(skipBullets && c->isBulletLink())) {
            return c;
        }
    }
    return getFirstLink();
}

bool CLine::isEmpty() const
{
    for (int i = 0; i < getCharNum(); ++i) {
        uint16_t code = getCharSet(i)->code;
        if (code != 9 && code != 10 && code != 32) {
            return false;
        }
    }
    return true;
}

bool CLine::isSoftEnter() const
{
    const CCharSet* last = getLastLink();
    return last != nullptr && last->code == 11;
}

bool CLine::haveSoftEnter() const
{
    const CCharSet* last = getLastLink();
    return last != nullptr && last->isSoftEnterLink();
}

bool CLine::isColBreak() const
{
    const CCharSet* last = getLastLink();
    return last != nullptr && last->isColBreak();
}

bool CLine::havePageOrColBreakInFrame() const
{
    const CLine* last = getLastLineInFrame();
    return last != nullptr && (last->isPageBreak() || last->isColBreak());
}

bool CLine::isPageBreak() const
{
    const CCharSet* last = getLastLink();
    return last != nullptr && last->isPageBreak();
}

bool CLine::endsWithParagraphMark() const
{
    const CCharSet* last = getLastLink();
    return last != nullptr && last->isCRLink();
}

CLine* CLine::getNext() const { return m_pLineList != nullptr ? m_pLineList->getNext(this) : nullptr; }
CLine* CLine::getPrev() const { return m_pLineList != nullptr ? m_pLineList->getPrev(this) : nullptr; }
CLine* CLine::getNextInFrame() const { return m_pLineList != nullptr ? m_pLineList->getNextInFrame(this) : nullptr; }
CLine* CLine::getPrevInFrame() const { return m_pLineList != nullptr ? m_pLineList->getPrevInFrame(this) : nullptr; }

CLine* CLine::getFirstLine() const
{
    const CLine* line = this;
    while (CLine* prev = line->getPrev()) {
        line = prev;
    }
    return const_cast<CLine*>(line);
}

CLine* CLine::getLastLine() const
{
    const CLine* line = this;
    while (CLine* next = line->getNext()) {
        line = next;
    }
    return const_cast<CLine*>(line);
}

CLine* CLine::getLastLineInFrame() const
{
    return m_pLineList != nullptr ? m_pLineList->getLast() : const_cast<CLine*>(this);
}

CLine* CLine::getStartLineOfPara() const
{
    const CLine* line = this;
    while (!line->isParaStart()) {
        CLine* prev = line->getPrev();
        if (prev == nullptr) {
            break;
        }
        line = prev;
    }
    return const_cast<CLine*>(line);
}

CLine* CLine::getLastLineOfPara() const
{
    const CLine* line = this;
    while (!line->isParaEnd()) {
        CLine* next = line->getNext();
        if (next == nullptr) {
            break;
        }
        line = next;
    }
    return const_cast<CLine*>(line);
}

int CLine::getParaCharNum() const
{
    int total = 0;
    const CLine* last = getLastLineOfPara();
    for (const CLine* line = getStartLineOfPara(); line != nullptr; line = line->getNext()) {
        total += line->getCharNum();
        if (line == last) {
            break;
        }
    }
    return total;
}

void CLine::setBulletLink(int n)
{
    CCharSetArray* chars = getStartLineOfPara()->m_pCharSets;
    for (int i = 0; n > 0 && chars != nullptr && i < chars->n(); ++i) {
        CCharSet* entry = chars->getCharSet(i);
        if (entry->isAnchorLink()) {
            continue;
        }
        if (entry->getLinkType() != CCharSet::kText) {
            return;
        }
        entry->setLinkSubType(CCharSet::kText, CCharSet::kBulletSubType);
        --n;
    }
}

int CLine::GetParaAlign(const FennikDoc* doc) const
{
    return doc != nullptr ? doc->paraAttArray.getAttr(m_nParaAttrID)->alignment() : 0;
}

CLine* CLine::getFirstDirtyLine()
{
    if (!isDirty()) {
        return this;
    }
    CLine* line = this;
    for (CLine* prev = getPrev(); prev != nullptr && prev->isDirty(); prev = prev->getPrev()) {
        line = prev;
    }
    return line;
}

CLine* CLine::getStartDirtyLine()
{
    CLine* line = this;
    for (CLine* prev = getPrev(); prev != nullptr && prev->isDirty(); prev = prev->getPrev()) {
        line = prev;
    }
    return line;
}

CLine* CLine::getStartLineOfParaInOneFrame() const
{
    const CLine* line = this;
    while (!line->isParaStart()) {
        const CLine* prev = line->getPrevInFrame();
        if (prev == nullptr) {
            break;
        }
        if (line->isDirty() && (prev->isParaEnd() || prev->getPrevInFrame() != nullptr)) {
            break;
        }
        line = prev;
    }
    return const_cast<CLine*>(line);
}

bool CLine::isEmptyLine(const FennikDoc* doc) const
{
    if (!isParaEnd() && !haveSoftEnter()) {
        return false;
    }
    int n = getCharNum();
    if (n == 1) {
        return true;
    }
    if (getStatus(kAnchors) == 0) {
        return false;
    }
    for (int i = 0; i + 1 < n; ++i) {
        const CCharSet* c = getCharSet(i);
        const CFrame* frame = c->isAnchorLink() ? c->getFrame(doc) : nullptr;
        if (frame == nullptr || frame->isInline()) {
            return false;
        }
    }
    return true;
}

void CLine::setCRAttr(FennikDoc* doc, CTextAtt& record)
{
    CLine* last = getLastLineOfPara();
    CCharSet* mark = last != nullptr ? last->getLastLink() : nullptr;
    if (doc == nullptr || mark == nullptr || !mark->isCRLink()) {
        return;
    }
    const CTextAtt* current = mark->attr();
    record.linkType = current->linkType;
    record.subType = current->subType;
    record.hanFontId = current->hanFontId;
    record.engFontId = current->engFontId;
    mark->attrId = doc->textAttArray.getAttrID(record);
}

CLine* CLine::getFirstNextDirtyLine()
{
    CLine* line = this;
    for (CLine* next = getNext(); next != nullptr && next->isDirty(); next = next->getNext()) {
        line = next;
    }
    return line;
}

void CLine::setDirtyFromNextLine()
{
    for (CLine* next = getNext(); next != nullptr; next = next->getNext()) {
        next->setStatus(kDirty, 1);
    }
}

CLine* CLine::getLastNoDirtyLine()
{
    for (CLine* line = this; line != nullptr; line = line->getNext()) {
        if (line->isDirty()) {
            return line->getPrev();
        }
    }
    return nullptr;
}

int CLine::insertColumnBreak()
{
    CLine* prev = getPrev();
    CCharSet* mark = prev != nullptr ? prev->getLastLink() : nullptr;
    if (mark == nullptr || !mark->isCRLink() || mark->isColBreak()) {
        return 0;
    }
    mark->setSubType(1);
    prev->setStatus(kDirty, 1);
    CTextProc::arrangeOneLine(prev->getDocument(), prev, 1);
    return 1;
}

CLine* CLine::getBasicLine() const
{
    // Frames nest a handful deep; the bound keeps a broken anchor ring from looping.
    const CLine* line = this;
    for (int depth = 0; line != nullptr && depth < 64; ++depth) {
        const CFrame* frame = line->getFrame();
        if (frame == nullptr) {
            return nullptr;
        }
        if (frame->m_nType == CFrame::kBasic) {
            return const_cast<CLine*>(line);
        }
        line = frame->m_pAnchorLine;
    }
    return nullptr;
}

bool CLine::isAnchorSearch() const
{
    if (getCharNum() == 0) {
        return false;
    }
    return m_nBase == kOverFrame || isDirty() || getStatus(kAnchors) != 0;
}

bool CLine::isOnlyTableAnchor() const
{
    if (getStatus(kAnchors) == 0 || getStatus(kTableAnchor) == 0) {
        return false;
    }
    FennikDoc* doc = getDocument();
    for (int i = 0; i < getCharNum(); ++i) {
        const CCharSet* c = getCharSet(i);
        if (c->isAnchorLink()) {
            CFrame* frame = c->getFrame(doc);
            if (frame != nullptr && frame->m_nType == CFrame::kTable && frame->isInline()) {
                return true;
            }
        }
    }
    return false;
}

int32_t CLine::getHeightWidthoutAnchor() const
{
    if (getStatus(kAnchors) == 0) {
        return m_nAscent + m_nDescent;
    }
    int32_t largest = 0;
    for (int i = 0; i < getCharNum(); ++i) {
        const CTextAtt* a = getCharSet(i)->attr();
        int32_t size = getCharSet(i)->code > 254 ? a->hanSize : a->engSize;
        largest = size > largest ? size : largest;
    }
    return largest;
}

bool CLine::isRaisedByAnchor() const
{
    return getStatus(kAnchors) != 0 && m_nAscent + m_nDescent > getHeightWidthoutAnchor();
}

CCharSetArray* CLine::charSets()
{
    if (m_pCharSets == nullptr) {
        m_pCharSets = new CCharSetArray();
    }
    return m_pCharSets;
}

void CLine::fitInOneBlock()
{
    m_arPos.fitInOneBlock();
    if (m_pCharSets != nullptr) {
        m_pCharSets->fitInOneBlock();
    }
}

CLineList::CLineList() : m_pHead(&sentinel) {}

CLineList::~CLineList() { removeAll(); }

void CLineList::Link(CLine* after, CLine* line)
{
    line->m_pLineList = this;
    line->m_pPrev = after;
    line->m_pNext = after->m_pNext;
    after->m_pNext->m_pPrev = line;
    after->m_pNext = line;
}

void CLineList::unLink(CLine* line)
{
    if (line == nullptr || line == m_pHead) {
        return;
    }
    CLine* before = line->m_pPrev != m_pHead ? line->m_pPrev : nullptr;
    CLineWatch::lineUnlinked(line, before);
    if (theDOvizDoc != nullptr) {
        theDOvizDoc->cmdEngine.caret.lineUnlinked(line, before, line->m_pNext != m_pHead ? line->m_pNext : nullptr);
    }
    line->m_pPrev->m_pNext = line->m_pNext;
    line->m_pNext->m_pPrev = line->m_pPrev;
    line->m_pNext = line->m_pPrev = line;
    // A line out of every list names none, so that freeing the list it left (an emptied
    // note frame deleted) leaves nothing pointing at it.
    line->m_pLineList = nullptr;
}

void CLineList::remove(CLine* line)
{
    if (line == nullptr || line == m_pHead) {
        return;
    }
    unLink(line);
    delete line;
}

void CLineList::removeAll()
{
    CLine* line = m_pHead->m_pNext;
    while (line != m_pHead) {
        CLine* next = line->m_pNext;
        delete line;
        line = next;
    }
    m_pHead->m_pNext = m_pHead->m_pPrev = m_pHead;
}

void CLineList::insertAtHead(CLine* line)
{
    if (line != nullptr) {
        Link(m_pHead, line);
    }
}

void CLineList::insertAtTail(CLine* line)
{
    if (line != nullptr) {
        Link(m_pHead->m_pPrev, line);
    }
}

void CLineList::insertAfter(CLine* position, CLine* line)
{
    if (line != nullptr) {
        Link(position != nullptr ? position : m_pHead->m_pPrev, line);
    }
}

void CLineList::insertBefore(CLine* position, CLine* line)
{
    if (line != nullptr) {
        Link(position != nullptr ? position->m_pPrev : m_pHead, line);
    }
}

void CLineList::insertAfter(CLine* position, CLineList* list)
{
    if (list == nullptr || list == this) {
        return;
    }
    CLine* after = position != nullptr ? position : m_pHead->m_pPrev;
    while (CLine* line = list->getFirst()) {
        list->unLink(line);
        Link(after, line);
        after = line;
    }
}

void CLineList::insertAtHead(CLineList* list) { insertAfter(m_pHead, list); }
void CLineList::insertAtTail(CLineList* list) { insertAfter(m_pHead->m_pPrev, list); }

void CLineList::insertBefore(CLine* position, CLineList* list)
{
    insertAfter(position != nullptr ? position->m_pPrev : m_pHead, list);
}

CLine* CLineList::moveTailTo(CLine* first, CLineList* to, CLine* after, void (*each)(CLine*))
{
    if (first == nullptr || first == m_pHead || to == nullptr || to == this) {
        return nullptr;
    }
    CLine* last = m_pHead->m_pPrev;
    first->m_pPrev->m_pNext = m_pHead;
    m_pHead->m_pPrev = first->m_pPrev;
    CLine* at = after != nullptr ? after : to->m_pHead;
    last->m_pNext = at->m_pNext;
    at->m_pNext->m_pPrev = last;
    at->m_pNext = first;
    first->m_pPrev = at;
    for (CLine* line = first;; line = line->m_pNext) {
        line->m_pLineList = to;
        if (each != nullptr) {
            each(line);
        }
        if (line == last) {
            return last;
        }
    }
}

CLine* CLineList::getFirst() const { return m_pHead->m_pNext != m_pHead ? m_pHead->m_pNext : nullptr; }
CLine* CLineList::getLast() const { return m_pHead->m_pPrev != m_pHead ? m_pHead->m_pPrev : nullptr; }

CLine* CLineList::getNextInFrame(const CLine* line) const
{
    return line == nullptr || line->m_pNext == m_pHead ? nullptr : line->m_pNext;
}

CLine* CLineList::getPrevInFrame(const CLine* line) const
{
    return line == nullptr || line->m_pPrev == m_pHead ? nullptr : line->m_pPrev;
}

CLine* CLineList::getNext(const CLine* line) const
{
    if (CLine* next = getNextInFrame(line)) {
        return next;
    }
    if (line == nullptr || m_pFrame == nullptr || !m_pFrame->isFlowFrame()) {
        return nullptr;
    }
    for (CFrame* frame = CTextProc::getNextTextFrame(m_pFrame); frame != nullptr;
         frame = CTextProc::getNextTextFrame(frame)) {
        if (CLine* first = frame->getFirstLine()) {
            return first;
        }
    }
    return nullptr;
}

CLine* CLineList::getPrev(const CLine* line) const
{
    if (CLine* prev = getPrevInFrame(line)) {
        return prev;
    }
    if (line == nullptr || m_pFrame == nullptr || !m_pFrame->isFlowFrame()) {
        return nullptr;
    }
    for (CFrame* frame = CTextProc::getPrevTextFrame(m_pFrame); frame != nullptr;
         frame = CTextProc::getPrevTextFrame(frame)) {
        if (CLine* last = frame->getLastLine()) {
            return last;
        }
    }
    return nullptr;
}

uint32_t CLineList::getTotalLine() const
{
    uint32_t n = 0;
    for (CLine* line = getFirst(); line != nullptr; line = getNextInFrame(line)) {
        ++n;
    }
    return n;
}

CLine* CLineList::getNthLine(int n, int& outCount) const
{
    if (n < 1) {
        n = 1;
    }
    int k = 0;
    for (CLine* line = getFirst(); line != nullptr; line = getNextInFrame(line)) {
        if (++k == n) {
            outCount = n;
            return line;
        }
    }
    outCount = k;
    return nullptr;
}

CLine* CLineList::getNthLine(int n) const
{
    int count = 0;
    return getNthLine((n < 0 ? 0 : n) + 1, count);
}

int CLineList::getLineNum(const CLine* target, int& outNumber) const
{
    int k = 0;
    for (CLine* line = getFirst(); line != nullptr; line = getNextInFrame(line)) {
        ++k;
        if (line == target) {
            outNumber = k;
            return 1;
        }
    }
    outNumber = k;
    return 0;
}

namespace {

bool ParagraphHasBullet(FennikDoc* doc, const CLine* line)
{
    return line != nullptr && CTextProc::getCurrentBulletOfCurLine(doc, line->getStartLineOfPara()) != nullptr;
}

}  // namespace

void CLine::ResetParaSpForDoc(FennikDoc* doc)
{
    if (doc == nullptr) {
        return;
    }
    CParaAtt att = *doc->paraAttArray.getAttr(m_nParaAttrID);
    bool changed = false;
    if ((m_status[3] & kResetSpaceBefore) != 0 && ParagraphHasBullet(doc, getPrev())) {
        att.spaceBefore = 0;
        changed = true;
    }
    if ((m_status[3] & kResetSpaceAfter) != 0 && ParagraphHasBullet(doc, getLastLineOfPara()->getNext())) {
        att.spaceAfter = 0;
        changed = true;
    }
    m_status[3] = static_cast<uint8_t>(m_status[3] & ~(kResetSpaceBefore | kResetSpaceAfter));
    if (!changed) {
        return;
    }
    const int id = doc->paraAttArray.getAttrID(att);
    for (CLine* line = this; line != nullptr; line = line->getNext()) {
        line->m_nParaAttrID = id;
        line->m_status[3] = static_cast<uint8_t>(line->m_status[3] & ~(kResetSpaceBefore | kResetSpaceAfter));
        if (line->isParaEnd()) {
            break;
        }
    }
}
