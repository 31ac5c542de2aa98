// Plain copies of lines and frames: structure duplicated, nothing shared with the source.
#include "copy_rules.h"

#include <memory>

#include "wordproc/char_set.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

CLine* CTextProc::copyLine(const CLine* line)
{
    // Owned until it is whole, so that the engine's stop in the entries' copy frees it.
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
    return twin.release();
}

CLineList* CTextProc::copyLineList(CLineList* list)
{
    if (list == nullptr) {
        return nullptr;
    }
    auto* copy = new CLineList();
    if (copy == nullptr) {
        return nullptr;
    }
    // Unwound by the engine's stop, the copy made so far goes.
    try {
        for (CLine* line = list->getFirst(); line != nullptr; line = list->getNextInFrame(line)) {
            CLine* twin = copyLine(line);
            if (twin == nullptr) {
                delete copy;
                return nullptr;
            }
            copy->insertAtTail(twin);
        }
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}

CFrame* CTextProc::copyFrame(CFrame* frame)
{
    if (frame == nullptr || (CopiesWithoutContent(frame->m_nType) && frame->m_nType != CFrame::kTable)) {
        return nullptr;
    }
    CFrame* copy = frame->TqCopy(nullptr);
    int copied = 0;
    try {
        copied = copy != nullptr ? copyFrameAtt(copy, frame) : 0;
    } catch (...) {
        delete copy;  // unwound by the engine's stop
        throw;
    }
    if (copied == 0) {
        delete copy;
        return nullptr;
    }
    return copy;
}

int CTextProc::copyFrameAtt(CFrame* target, CFrame* source)
{
    if (target == nullptr || source == nullptr) {
        return 0;
    }
    if (source->m_nType == CFrame::kTable) {
        return CTableProc::copyTable(target, source);  // the cells and their frames, ids kept
    }
    if (CopiesWithoutContent(source->m_nType)) {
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
    auto* copy = new CFrameList();
    if (copy == nullptr) {
        return nullptr;
    }
    try {
        for (CFrame* frame = list->getFirst(); frame != nullptr; frame = list->getNext(frame)) {
            CFrame* twin = copyFrame(frame);
            if (twin == nullptr) {
                delete copy;
                return nullptr;
            }
            copy->insertAtTail(twin, -99999);
        }
    } catch (...) {
        delete copy;
        throw;
    }
    return copy;
}
