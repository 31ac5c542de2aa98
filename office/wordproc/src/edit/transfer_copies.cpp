// Transfer copies: the structure copied as the plain copies do, and then what the copied
// text refers to (anchored frames, field records) copied along and its entries renumbered.
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "copy_rules.h"
#include "wordproc/char_set.h"
#include "wordproc/data_transfer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_proc.h"

namespace {

bool InDocument(const CDataTransfer* transfer) { return transfer == nullptr || transfer->inDocument != 0; }

bool StartsWithBullet(const CLine* line)
{
    const CCharSet* first = line->getCharSet(CTextProc::getFirstBookmarkCount(line));
    return first != nullptr && first->isBulletLink();
}

// Field ids of the source and of their copies, for the end entries.
using FieldPairs = std::vector<std::pair<uint16_t, uint16_t>>;

// What a copy has put into lists and tables so far, taken back when a later step fails, so
// that a copy that fails leaves nothing behind.
struct Placed {
    std::vector<std::pair<CFrameList*, CFrame*>> frames;
    std::vector<std::pair<CFieldArray*, int>> fields;
    void takeBack()
    {
        for (auto& [list, frame] : frames) {
            list->remove(frame);
        }
        for (auto& [table, id] : fields) {
            table->removeField(id);
        }
        frames.clear();
        fields.clear();
    }
};

// An anchor entry given a copy of its frame, anchored in the copied line, or made a space
// for a frame that cannot be copied here. 0 when memory fails: a copy that silently lost
// the object would look complete.
int CopyAnchor(FennikDoc* doc, CLine* line, CCharSet& entry, CDataTransfer* transfer, Placed& placed)
{
    CFrame* source = entry.getFrame(doc);
    if (source == nullptr) {
        return 1;
    }
    if (CopiesWithoutContent(source->m_nType)) {
        entry.setLinkSubType(CCharSet::kText, 0);
        entry.code = 32;
        return 1;
    }
    CFrame* copy = CTextProc::copyFrame(doc, source, transfer);
    if (copy == nullptr) {
        return 0;
    }
    if (source->m_pAnchorLine != nullptr) {
        copy->m_pAnchorLine = line;
    }
    if (transfer != nullptr && transfer->frameList != nullptr) {
        transfer->frameList->insertAtTail(copy);
        entry.code = copy->anchorId();
        placed.frames.emplace_back(transfer->frameList, copy);
    } else {
        entry.setFrame(doc, copy);
        placed.frames.emplace_back(&doc->frameList, copy);
    }
    return 1;
}

// A field start's record duplicated into the holder or the document's table; 0 when memory
// fails.
int CopyField(FennikDoc* doc, CCharSet& entry, CDataTransfer* transfer, FieldPairs& pairs, Placed& placed)
{
    const CField* source = doc->fieldArray.getField(entry.code);
    if (source == nullptr) {
        return 1;
    }
    CField* copy = doc->fieldArray.TqDuplicate(*source);
    CFieldArray& into =
        transfer != nullptr && transfer->fieldHolder != nullptr ? *transfer->fieldHolder : doc->fieldArray;
    const int id = copy != nullptr ? into.insertField(copy, 0) : -1;
    if (id < 0) {
        delete copy;
        return 0;
    }
    placed.fields.emplace_back(&into, id);
    if (&into == &doc->fieldArray) {
        pairs.emplace_back(entry.code, static_cast<uint16_t>(id));
        entry.code = static_cast<uint16_t>(id);
    }
    return 1;
}

void RenumberFieldEnd(CCharSet& entry, const FieldPairs& pairs)
{
    for (const auto& [from, to] : pairs) {
        if (from == entry.code) {
            entry.code = to;
            return;
        }
    }
}

// The references of one copied line; 0 when memory fails.
int CopyReferences(FennikDoc* doc, CLine* line, CDataTransfer* transfer, FieldPairs& pairs, Placed& placed)
{
    for (int i = 0; i < line->getCharNum(); ++i) {
        CCharSet& entry = *line->getCharSet(i);
        if (entry.isAnchorLink()) {
            if (CopyAnchor(doc, line, entry, transfer, placed) == 0) {
                return 0;
            }
        } else if (entry.isFieldStartLink()) {
            if (CopyField(doc, entry, transfer, pairs, placed) == 0) {
                return 0;
            }
        } else if (entry.isFieldLink() == 2) {
            RenumberFieldEnd(entry, pairs);
        }
    }
    return 1;
}

}  // namespace

CLineList* CTextProc::copyLineList(FennikDoc* doc, CLineList* list, CDataTransfer* transfer)
{
    // Owned until handed back, so that the engine's stop in a reference's request frees it.
    std::unique_ptr<CLineList> copy(copyLineList(list));
    if (copy == nullptr || doc == nullptr) {
        return copy.release();
    }
    FieldPairs pairs;
    Placed placed;
    bool bullet = false;
    for (CLine* line = copy->getFirst(); line != nullptr; line = copy->getNextInFrame(line)) {
        bullet = bullet || StartsWithBullet(line);
        const bool mayRefer = line->isOverFrame() || line->isDirty() || line->isDataTransferStatus();
        if (mayRefer && CopyReferences(doc, line, transfer, pairs, placed) == 0) {
            placed.takeBack();
            return nullptr;
        }
    }
    if (!InDocument(transfer) && bullet) {
        transfer->bulletFlag = 1;
    }
    return copy.release();
}

CFrame* CTextProc::copyFrame(FennikDoc* doc, CFrame* frame, CDataTransfer* transfer)
{
    const bool table = frame != nullptr && frame->m_nType == CFrame::kTable;
    if (frame == nullptr || (CopiesWithoutContent(frame->m_nType) && !table)) {
        return nullptr;
    }
    std::unique_ptr<CFrame> copy(frame->TqCopy(nullptr));
    if (copy == nullptr || (InDocument(transfer) && doc != nullptr && doc->assignFrameId(copy.get()) == 0) ||
        copy->copyObjectsFrom(frame) == 0) {
        return nullptr;
    }
    if (table) {
        // The cells with their texts; a copy for another place keeps the table's id, which
        // the paste maps to a new one.
        const CBTable* cells = CTableProc::copyTable(doc, frame->m_pPage, copy.get(), frame,
                                                     static_cast<CBTable*>(frame->m_pContent), transfer);
        return cells != nullptr ? copy.release() : nullptr;
    }
    if (frame->m_nType == CFrame::kGroup && frame->getChildList() != nullptr) {
        copy->m_pContent = copyFrameList(doc, frame->getChildList(), transfer);
    } else if (HoldsLines(frame->m_nType) && frame->getLineList() != nullptr) {
        CLineList* lines = copyLineList(doc, frame->getLineList(), transfer);
        if (lines != nullptr) {
            lines->m_pFrame = copy.get();
        }
        copy->m_pContent = lines;
    } else {
        return copy.release();
    }
    if (copy->m_pContent == nullptr) {
        return nullptr;
    }
    if (InDocument(transfer) && HoldsLines(frame->m_nType)) {
        // A bookmark never exists twice.
        unlinkBookMarkInFrame(copy.get());
    }
    return copy.release();
}

CFrameList* CTextProc::copyFrameList(FennikDoc* doc, CFrameList* list, CDataTransfer* transfer)
{
    if (list == nullptr) {
        return nullptr;
    }
    std::unique_ptr<CFrameList> copy(new CFrameList());
    for (CFrame* frame = copy != nullptr ? list->getFirst() : nullptr; frame != nullptr; frame = list->getNext(frame)) {
        CFrame* twin = copyFrame(doc, frame, transfer);
        if (twin == nullptr) {
            return nullptr;
        }
        copy->insertAtTail(twin, -99999);
    }
    return copy.release();
}

void CTextProc::unlinkBookMarkInFrame(CFrame* frame)
{
    CLineList* lines = frame != nullptr && HoldsLines(frame->m_nType) ? frame->getLineList() : nullptr;
    for (CLine* line = lines != nullptr ? lines->getFirst() : nullptr; line != nullptr;
         line = lines->getNextInFrame(line)) {
        if (line->getStatus(CLine::kBookmarks) == 0 || line->m_pCharSets == nullptr) {
            continue;
        }
        for (int i = line->getCharNum() - 1; i >= 0; --i) {
            if (line->getCharSet(i)->isBookmarkLink() != 0) {
                line->m_pCharSets->removeCharSets(i, 1);
            }
        }
        // The positions no longer match the entries: the line is laid out again.
        line->setStatus(CLine::kBookmarks, 0);
        line->setStatus(CLine::kDirty, 1);
        line->setStatus(CLine::kPositionsValid, 0);
    }
}
