// Services other parts ask of the whole document: comparing the text of two frames (the
// writers share equal headers and footers), right-to-left runs, export marks and the
// paragraph position bits.
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

constexpr uint8_t kExportedFrame = 0x80;                               // m_flags byte 3
constexpr uint8_t kExportedLine = 0x40;                                // status byte 3
constexpr uint16_t kStyleRunBits = 0x8000 | 0x4000 | 0x0001 | 0x0002;  // bold, italic, super, sub

CFrame* FirstFrameOfKind(const CPage* page, int kind)
{
    return page != nullptr ? page->getFirstSpecialOfType(kind) : nullptr;
}

}  // namespace

int FennikDoc::CompareLineList(const CLineList* a, const CLineList* b) const
{
    if (a == nullptr || b == nullptr ||
        static_cast<uint16_t>(a->getTotalLine()) != static_cast<uint16_t>(b->getTotalLine())) {
        return 0;
    }
    for (CLine *la = a->getFirst(), *lb = b->getFirst(); la != nullptr && lb != nullptr;
         la = a->getNext(la), lb = b->getNext(lb)) {
        if (la->getCharNum() != lb->getCharNum()) {
            return 0;
        }
        for (int j = 0; j < la->getCharNum(); ++j) {
            const CCharSet* x = la->getCharSet(j);
            const CCharSet* y = lb->getCharSet(j);
            if (x->getLinkType() != y->getLinkType() || x->getSubType() != y->getSubType()) {
                return 0;
            }
            if (x->isAnchorLink()) {
                const CFrame* fx = frameList.getFrame(x->code);
                const CFrame* fy = frameList.getFrame(y->code);
                if (fx == nullptr || fy == nullptr || fx->m_nType != fy->m_nType || compareFrame(fx, fy) == 0) {
                    return 0;
                }
            } else if (x->isBookmarkLink() != 0 || x->isTypesetLink() != 0) {
                return 0;
            } else if (x->attrId != y->attrId || x->code != y->code) {
                return 0;
            }
        }
    }
    return 1;
}

int FennikDoc::compareFrame(const CFrame* a, const CFrame* b) const
{
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    if (!a->isTextFrame()) {
        return 1;
    }
    if (a->getLineList() == nullptr || b->getLineList() == nullptr) {
        return 0;
    }
    return CompareLineList(a->getLineList(), b->getLineList());
}

int FennikDoc::isAllPageSameHeaderFooter(int kind)
{
    if (kind != CFrame::kHeader && kind != CFrame::kFooter) {
        return 0;
    }
    const int pages = static_cast<int>(bodyPages.count());
    int first = 1;
    const CFrame* reference = nullptr;
    for (; first <= pages && reference == nullptr; ++first) {
        reference = FirstFrameOfKind(bodyPages.getPage(first), kind);
    }
    if (reference == nullptr) {
        return 1;
    }
    for (int n = first - 1; n <= pages; ++n) {
        const CPage* page = bodyPages.getPage(n);
        if (page == nullptr) {
            return 0;
        }
        const CFrame* frame = FirstFrameOfKind(page, kind);
        if (frame == nullptr) {
            return 0;
        }
        if (frame->getLineList() != nullptr && CompareLineList(reference->getLineList(), frame->getLineList()) == 0) {
            return 0;
        }
    }
    return 1;
}

int FennikDoc::isBidiSameCharSetType(const CCharSet* a, const CCharSet* b)
{
    if (a == nullptr || b == nullptr) {
        return 0;
    }
    if (a->attrId == b->attrId) {
        return 1;
    }
    const CTextAtt* x = a->attr();
    const CTextAtt* y = b->attr();
    return x != nullptr && y != nullptr && x->engFontId == y->engFontId && x->engSize == y->engSize &&
                   (x->styleBits & kStyleRunBits) == (y->styleBits & kStyleRunBits)
               ? 1
               : 0;
}

int FennikDoc::SetDoneKDWFlag(uint8_t flag)
{
    for (CFrame* f = frameList.getFirst(); f != nullptr; f = frameList.getNext(f)) {
        f->m_flags[3] =
            static_cast<uint8_t>(flag != 0 ? f->m_flags[3] | kExportedFrame : f->m_flags[3] & ~kExportedFrame);
    }
    CLine* line = getFirstLine();
    if (line == nullptr) {
        return 0;
    }
    for (; line->getNext() != nullptr; line = line->getNext()) {
        line->m_status[3] =
            static_cast<uint8_t>(flag != 0 ? line->m_status[3] | kExportedLine : line->m_status[3] & ~kExportedLine);
    }
    kdwDone = flag;
    return 1;
}

void FennikDoc::ResetParaSpaceForBulletLine(CLine* line)
{
    CLine* start = line != nullptr ? line : getFirstLine();
    bool startsParagraph = true;
    for (CLine* l = start; l != nullptr && l->getCharNum() > 0; l = l->getNext()) {
        const bool ends = l->getLastLink() != nullptr && l->getLastLink()->isCRLink();
        l->setStatus(CLine::kParaPosition, (startsParagraph ? 1 : 0) | (ends ? 2 : 0));
        startsParagraph = ends;
    }
    // A pending space reset is applied by the first line of its paragraph, dropped elsewhere.
    constexpr uint8_t kPending = CLine::kResetSpaceBefore | CLine::kResetSpaceAfter;
    for (CLine* l = start; l != nullptr; l = l->getNext()) {
        if ((l->m_status[3] & kPending) == 0) {
            continue;
        }
        if (l->isParaStart()) {
            l->ResetParaSpForDoc(this);
        } else {
            l->m_status[3] = static_cast<uint8_t>(l->m_status[3] & ~kPending);
        }
    }
}

int FennikDoc::ClearBasicLines()
{
    frameList.removeAll();
    CLine* first = getFirstLine();
    if (first == nullptr) {
        return 0;
    }
    CLine* last = getLastLine();
    CLine* beforeLast = last->getPrev();
    const int32_t height = beforeLast != nullptr
                               ? beforeLast->m_nBase + CTextProc::getLineSpace(this, beforeLast, true, true)
                               : first->m_nBase - first->m_nAscent - first->m_nDescent;
    for (CLine* line = first; line != nullptr && line != last;) {
        CLine* next = line->getNext();
        CTextProc::deleteOneLine(line);
        line = next;
    }
    constexpr int32_t kFarBelow = 4000000;
    if (CFrame* frame = last->getFrame(); frame != nullptr) {
        frame->m_rcFrame.top += height;
        frame->m_rcFrame.bottom += kFarBelow;
    }
    return 1;
}
