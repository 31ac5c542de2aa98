// A transfer record's material given the ids of the document it is pasted into: attribute
// ids by value, frames new ids, pictures registered in the document's picture table.
#include <utility>
#include <vector>

#include "wordproc/char_set.h"
#include "wordproc/data_transfer.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/tables/table.h"
#include "wordproc/text_att.h"

namespace {

bool HoldsRemappedLines(int type)
{
    return type == CFrame::kBasic || type == CFrame::kTextBox || type == CFrame::kCell || type == CFrame::kNote;
}

// One of the frame's picture ids registered in the document: the record's picture (or,
// without a table of the record's, the document's own) found equal there or added as a
// copy, one more use. 0 when memory fails.
int RegisterPicture(CImageArray& target, CImageArray* source, uint16_t& id, int attribute)
{
    if (id == 0) {
        return 1;
    }
    CImageAttr* entry = source != nullptr ? source->Get(id) : target.Get(id);
    if (entry == nullptr) {
        id = 0;
        return 1;
    }
    if (source != nullptr) {
        const int32_t equal = target.FindDuplicate(entry);
        if (equal == 0) {
            CImageAttr* copy = entry->Clone();
            copy->m_nUseCount = 0;
            copy->m_nAttrUseCount = 0;
            const int32_t added = copy != nullptr ? target.Add(copy) : 0;
            if (added == 0) {
                return 0;
            }
            id = static_cast<uint16_t>(added);
            return 1;
        }
        id = static_cast<uint16_t>(equal);
        entry = target.Get(equal);
    }
    entry->SetAttribute(attribute);
    return 1;
}

}  // namespace

int CDataTransfer::resetImage(CFrame* frame, CImageArray* table)
{
    FennikDoc* doc = frame != nullptr ? frame->getDocument() : nullptr;
    if (doc == nullptr || !frame->isPictureFrame()) {
        return 1;
    }
    auto* picture = static_cast<CImageObject*>(frame);
    return RegisterPicture(doc->imageArray, table, picture->m_nRawID, 1) != 0 &&
                   RegisterPicture(doc->imageArray, table, picture->m_nDisplayID, 0) != 0
               ? 1
               : 0;
}

CFrame* CDataTransfer::resetTextInfoOfLines(FennikDoc* doc, CLineList* lines, CFrame* next)
{
    if (doc == nullptr || lines == nullptr) {
        return next;
    }
    const bool remap = dragFlag == 0 && paraAtts != nullptr && textAtts != nullptr;
    for (CLine* line = lines->getFirst(); line != nullptr; line = lines->getNextInFrame(line)) {
        if (remap) {
            line->m_nParaAttrID = doc->paraAttArray.getAttrID(*paraAtts->getAttr(line->m_nParaAttrID));
        }
        for (int i = 0; i < line->getCharNum(); ++i) {
            CCharSet* entry = line->getCharSet(i);
            if (remap) {
                entry->attrId = doc->textAttArray.getAttrID(*textAtts->getAttr(entry->attrId));
            }
            if (entry->isAnchorLink() && next != nullptr && dragFlag == 0) {
                CFrame* frame = next;
                next = frameList != nullptr ? frameList->getNext(frame) : nullptr;
                if (doc->assignFrameId(frame) != 0) {
                    entry->code = frame->anchorId();
                }
                resetImage(frame, images);
                frame->m_pAnchorLine = line;
                frame->m_nAnchorPos = static_cast<uint16_t>(i);
                frame->m_nPageNum = line->getFrame() != nullptr ? line->getFrame()->m_nPageNum : frame->m_nPageNum;
            }
        }
    }
    return next;
}

CFrame* CDataTransfer::resetInfoOfTable(FennikDoc* doc, CBTable* table, CFrame* next)
{
    if (doc == nullptr || table == nullptr) {
        return next;
    }
    if (dragFlag == 0) {
        // The pieces of one source table stay one table: they share the one new id.
        if (newTableId < 0 || table->m_nTableID != lastTableId) {
            lastTableId = table->m_nTableID;
            newTableId = doc->tableEngine.createNewTableID();
        }
        table->m_nTableID = newTableId;
    }
    CPage* page = table->m_pFrame != nullptr ? table->m_pFrame->m_pPage : nullptr;
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            CFrame* frame = cell->m_pFrame;
            if (frame == nullptr) {
                continue;
            }
            if (dragFlag == 0) {
                doc->assignFrameId(frame);
                frame->m_pPage = page != nullptr ? page : frame->m_pPage;
            }
            next = resetTextInfoOfLines(doc, frame->getLineList(), next);
        }
    }
    return next;
}

CFrame* CDataTransfer::resetDataOfFrames(FennikDoc* doc, CFrameList* frames, CFrame* next)
{
    if (doc == nullptr || frames == nullptr) {
        return next;
    }
    for (CFrame* frame = frames->getFirst(); frame != nullptr; frame = frames->getNext(frame)) {
        if (dragFlag == 0) {
            doc->assignFrameId(frame);
            resetImage(frame, images);
        }
        if (HoldsRemappedLines(frame->m_nType)) {
            next = resetTextInfoOfLines(doc, frame->getLineList(), next);
        } else if (frame->m_nType == CFrame::kGroup) {
            next = resetDataOfFrames(doc, frame->getChildList(), next);
        } else if (frame->m_nType == CFrame::kTable) {
            next = resetInfoOfTable(doc, static_cast<CBTable*>(frame->m_pContent), next);
        }
    }
    return next;
}

void CDataTransfer::resetParaOfLinePos(FennikDoc* doc, CLine* first, CLine* last) const
{
    if (doc == nullptr || first == nullptr || last == nullptr || lineList == nullptr) {
        return;
    }
    // The ids of each pasted paragraph, in the order of its marks.
    std::vector<std::pair<int32_t, int32_t>> closing;
    const bool remap = dragFlag == 0 && paraAtts != nullptr;
    for (CLine* line = lineList->getFirst(); line != nullptr; line = lineList->getNextInFrame(line)) {
        if (line->endsWithParagraphMark()) {
            const int32_t id =
                remap ? doc->paraAttArray.getAttrID(*paraAtts->getAttr(line->m_nParaAttrID)) : line->m_nParaAttrID;
            closing.emplace_back(id, line->m_nStyleID);
        }
    }
    // The first mark closes the paragraph the paste starts in; each later one a paragraph
    // of the paste's own.
    size_t k = 1;
    for (CLine* line = first->getNext(); line != nullptr && line != last && k < closing.size();
         line = line->getNext(), ++k) {
        line->m_nParaAttrID = closing[k].first;
        line->m_nStyleID = closing[k].second;
    }
}
