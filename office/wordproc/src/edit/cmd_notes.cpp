// Notes found by number, and the extent the floating frames reach.
#include <algorithm>

#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

int CCmdEngine::findNotesWithNum(int kind, int number, CLine*& line, int& index)
{
    line = nullptr;
    index = 0;
    if (document == nullptr) {
        return 0;
    }
    if (kind == CTextProc::kFootnoteNumber || kind == CTextProc::kEndnoteNumber) {
        // The note's own text: its first line.
        line = CTextProc::getNoteLine(
            document, kind == CTextProc::kFootnoteNumber ? CTextProc::kFootnoteRef : CTextProc::kEndnoteRef, number);
        return line != nullptr ? 1 : 0;
    }
    if (kind != CTextProc::kFootnoteRef && kind != CTextProc::kEndnoteRef) {
        return 0;
    }
    // Every line is looked at: a reference put in by a reader or an edit marks its line's
    // note status only once the line is measured again.
    for (CLine* l = document->getFirstLine(); l != nullptr; l = l->getNext()) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            const CCharSet* c = l->getCharSet(i);
            if (c->isTypesetLink() == kind && c->code == number) {
                line = l;
                index = i;
                return 1;
            }
        }
    }
    return 0;
}

void CCmdEngine::getEndDyOfAnchoredFrame(int32_t& right, int32_t& bottom)
{
    if (document == nullptr) {
        return;
    }
    CFrameList& list = document->frameList;
    for (CFrame* f = list.getFirst(); f != nullptr; f = list.getNext(f)) {
        right = std::max(right, f->m_rcFrame.right);
        bottom = std::max(bottom, f->m_rcFrame.bottom);
    }
}
