// Copies of the selected frames for a transfer, and whether copied frames hold anything to
// transfer.
#include <vector>

#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

bool HoldsTextCharacter(const CFrame* frame)
{
    const CLineList* lines = frame->getLineList();
    for (CLine* line = lines != nullptr ? lines->getFirst() : nullptr; line != nullptr;
         line = lines->getNextInFrame(line)) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* entry = line->getCharSet(i);
            if (entry->isNormalTextLink() && !entry->isCROrSoftEnterLink()) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

bool CFrameList::hasText(int mode) const
{
    for (const CFrame* frame = getFirst(); frame != nullptr; frame = getNext(frame)) {
        const bool text = frame->isTextFrame();
        if (((mode & 1) != 0 && text && HoldsTextCharacter(frame)) || ((mode & 2) != 0 && !text)) {
            return true;
        }
    }
    return false;
}

int CFrameSet::copy2FrameList(FennikDoc* doc, CFrameList* list, CDataTransfer* transfer) const
{
    if (list == nullptr) {
        return 0;
    }
    std::vector<CFrame*> copies;
    for (CElement* e = getFirst(); e != nullptr; e = getNext(e)) {
        CFrame* copy = CTextProc::copyFrame(doc, e->frame, transfer);
        if (copy == nullptr) {
            for (CFrame* made : copies) {
                delete made;
            }
            return 0;
        }
        copies.push_back(copy);
    }
    for (CFrame* copy : copies) {
        list->insertAtTail(copy);
    }
    return copies.empty() ? 0 : 1;
}
