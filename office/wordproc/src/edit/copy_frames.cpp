// Plain copies of lines and frames: structure duplicated, nothing shared with the source.
#include <memory>

#include "copy_rules.h"
#include "wordproc/char_set.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

CLineList* CTextProc::copyLineList(CLineList* list)
{
    if (list == nullptr) {
        return nullptr;
    }
    // Owned until handed back, so that the engine's stop in any request frees the part made.
    std::unique_ptr<CLineList> copy(new CLineList());
    if (copy == nullptr) {
        return nullptr;
    }
    for (CLine* line = list->getFirst(); line != nullptr; line = list->getNextInFrame(line)) {
        std::unique_ptr<CLine> twin(new CLine(line));
        if (twin == nullptr) {
            return nullptr;
        }
        twin->m_pCharSets = nullptr;
        twin->m_pLineList = nullptr;
        CCharSetArray* entries = line->getCharNum() > 0 ? twin->charSets() : nullptr;
        if ((line->getCharNum() > 0 &&
             (entries == nullptr || entries->TqCopy(line->m_pCharSets, 0, line->getCharNum(), false) == 0))) {
            return nullptr;
        }
        if (line->isRtl()) {
            twin->setStatus(CLine::kDirty, 1);
        }
        copy->insertAtTail(twin.release());
    }
    return copy.release();
}

CFrame* CTextProc::copyFrame(CFrame* frame)
{
    if (frame == nullptr || CopiesWithoutContent(frame->m_nType)) {
        return nullptr;
    }
    std::unique_ptr<CFrame> copy(frame->TqCopy(nullptr));
    if (copy != nullptr && copyFrameAtt(copy.get(), frame) == 0) {
        return nullptr;
    }
    return copy.release();
}

int CTextProc::copyFrameAtt(CFrame* target, CFrame* source)
{
    if (target == nullptr || source == nullptr || CopiesWithoutContent(source->m_nType)) {
        return 0;
    }
    if (source->m_nType == CFrame::kGroup) {
        CFrameList* children = copyFrameList(source->getChildList());
        if (children == nullptr && source->getChildList() != nullptr) {
            return 0;
        }
        target->m_pContent = children;
    } else if (HoldsLines(source->m_nType) && source->getLineList() != nullptr) {
        CLineList* lines = copyLineList(source->getLineList());
        if (lines == nullptr) {
            return 0;
        }
        lines->m_pFrame = target;
        target->m_pContent = lines;
    }
    return target->copyObjectsFrom(source);
}

CFrameList* CTextProc::copyFrameList(CFrameList* list)
{
    if (list == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CFrameList> copy(new CFrameList());
    if (copy == nullptr) {
        return nullptr;
    }
    for (CFrame* frame = list->getFirst(); frame != nullptr; frame = list->getNext(frame)) {
        CFrame* twin = copyFrame(frame);
        if (twin == nullptr) {
            return nullptr;
        }
        copy->insertAtTail(twin, -99999);
    }
    return copy.release();
}
