// Copies of a clipboard record's anchored frames, paired with the anchor entries of its text.
#include "pasted_frames.h"

#include <memory>

#include "erased_frames.h"
#include "wordproc/char_set.h"
#include "wordproc/data_transfer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/text_proc.h"

int CopyPastedFrames(FennikDoc* doc, CDataTransfer* record, CCharSetArray& entries, ErasedFrames*& copies)
{
    copies = nullptr;
    CFrameList* source = record->frameList;
    if (source == nullptr || source->isEmpty()) {
        return 1;
    }
    std::unique_ptr<ErasedFrames> made(new ErasedFrames());
    if (made == nullptr || (made->frames = new CFrameList()) == nullptr) {
        return 0;
    }
    CFrame* next = source->getFirst();
    uint32_t count = 0;
    for (int i = 0; i < entries.n(); ++i) {
        CCharSet* entry = entries.getCharSet(i);
        if (!entry->isAnchorLink()) {
            continue;
        }
        // One frame for each anchor, in the order the copy made them.
        if (next == nullptr) {
            return 0;
        }
        CFrame* copy = CTextProc::copyFrame(doc, next, nullptr);
        if (copy == nullptr) {
            return 0;
        }
        made->frames->insertAtTail(copy);
        if (record->resetImage(copy, record->images) == 0) {
            return 0;
        }
        if (copy->getLineList() != nullptr) {
            record->resetTextInfoOfLines(doc, copy->getLineList(), nullptr);
        }
        entry->code = copy->anchorId();
        next = source->getNext(next);
        ++count;
    }
    // Each copy goes back before the one after it, the last at the list's tail.
    if (next != nullptr || made->followers.resize(count) == 0) {
        return 0;
    }
    uint32_t k = 0;
    for (CFrame* f = made->frames->getFirst(); f != nullptr; f = made->frames->getNext(f), ++k) {
        const CFrame* after = made->frames->getNext(f);
        *made->followers.at(k) = after != nullptr ? after->anchorId() : 0;
    }
    copies = made.release();
    return 1;
}
