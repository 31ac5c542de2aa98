// Copy, cut and paste at the caret: the clipboard record made from the selection, and
// what the platform hands over put into the document.
#include <memory>

#include "wordproc/app_static.h"
#include "wordproc/char_set.h"
#include "wordproc/data_transfer.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/tables/table_engine.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"

namespace {

enum PasteType : int { kPlainText = 0, kHtmlText = 1, kPictureFile = 2 };

// The notes of the copied references, copied into the record's note lists; in the copy the
// references and their notes number from 1 in text order. 0 when memory fails.
int CopyReferencedNotes(FennikDoc* doc, CLineList* lines, CDataTransfer& record)
{
    int counts[2] = {0, 0};
    for (CLine* line = lines->getFirst(); line != nullptr; line = lines->getNextInFrame(line)) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            CCharSet* entry = line->getCharSet(i);
            const int kind = entry->isTypesetLink();
            if (kind != CTextProc::kFootnoteRef && kind != CTextProc::kEndnoteRef) {
                continue;
            }
            const bool foot = kind == CTextProc::kFootnoteRef;
            const int n = ++counts[foot ? 0 : 1];
            CLine* note = CTextProc::getNoteLine(doc, kind, entry->code);
            entry->code = static_cast<uint16_t>(n);
            CLineList*& list = foot ? record.footnoteLines : record.endnoteLines;
            if (note == nullptr || (list == nullptr && (list = new CLineList()) == nullptr)) {
                if (note != nullptr) {
                    return 0;
                }
                continue;
            }
            const int number = note->m_nNoteNum;
            for (CLine* l = note; l != nullptr && l->m_nNoteNum == number; l = l->getNextInFrame()) {
                CLine* copy = CTextProc::copyLine(l);
                if (copy == nullptr) {
                    return 0;
                }
                copy->m_nNoteNum = n;
                for (int k = 0; k < copy->getCharNum(); ++k) {
                    CCharSet* mark = copy->getCharSet(k);
                    if (mark->isTypesetLink() == (foot ? CTextProc::kFootnoteNumber : CTextProc::kEndnoteNumber)) {
                        mark->code = static_cast<uint16_t>(n);
                    }
                }
                list->insertAtTail(copy);
            }
        }
    }
    return 1;
}

// The selected lines, with what they refer to copied along; null when memory fails.
CLineList* CopySelectedLines(FennikDoc* doc, CCaret& caret, CDataTransfer& record)
{
    std::unique_ptr<CLineList> plain(new CLineList());
    if (plain == nullptr || caret.copy2LineList(plain.get()) == 0) {
        return nullptr;
    }
    for (CLine* line = plain->getFirst(); line != nullptr; line = plain->getNextInFrame(line)) {
        line->m_nNoteNum = 0;
    }
    std::unique_ptr<CLineList> copied(record.copyAddContent(doc, plain.get()));
    if (copied == nullptr || CopyReferencedNotes(doc, copied.get(), record) == 0) {
        return nullptr;
    }
    return copied.release();
}

// Receivers that stayed empty are not kept.
void DropEmptyReceivers(CDataTransfer& record)
{
    if (record.frameList != nullptr && record.frameList->isEmpty()) {
        delete record.frameList;
        record.frameList = nullptr;
    }
    if (record.fieldHolder != nullptr && record.fieldHolder->getMaxID() == 0) {
        delete record.fieldHolder;
        record.fieldHolder = nullptr;
    }
}

// The record's own copies of the pictures its frames name, the frames naming the copies;
// 0 when memory fails.
int CopyPictures(FennikDoc* doc, CFrameList* frames, CDataTransfer& record)
{
    for (CFrame* frame = frames != nullptr ? frames->getFirst() : nullptr; frame != nullptr;
         frame = frames->getNext(frame)) {
        if (frame->m_nType == CFrame::kGroup && CopyPictures(doc, frame->getChildList(), record) == 0) {
            return 0;
        }
        if (!frame->isPictureFrame()) {
            continue;
        }
        if (record.images == nullptr && (record.images = new CImageArray()) == nullptr) {
            return 0;
        }
        auto* picture = static_cast<CImageObject*>(frame);
        for (uint16_t* id : {&picture->m_nRawID, &picture->m_nDisplayID}) {
            const CImageAttr* entry = *id != 0 ? doc->imageArray.Get(*id) : nullptr;
            CImageAttr* copy = entry != nullptr ? entry->Clone() : nullptr;
            const int32_t held = copy != nullptr ? record.images->Add(copy) : 0;
            if (entry != nullptr && held == 0) {
                return 0;
            }
            *id = static_cast<uint16_t>(held);
        }
    }
    return 1;
}

// The selected frames (kind 1) or the marked cells' table (kind 5) copied into the record,
// without pages; 0 when there is nothing to transfer or memory fails.
int CopySelectedFrames(FennikDoc* doc, CCmdEngine& engine, CDataTransfer& record)
{
    record.copiedFrames = new CFrameList();
    if (record.copiedFrames == nullptr) {
        return 0;
    }
    if (doc->tableEngine.cellMarkState == 1) {
        record.kind = CDataTransfer::kCopiedCells;
        if (doc->tableEngine.createDataXferTable(doc, record.copiedFrames, &record) == 0) {
            return 0;
        }
    } else {
        record.kind = CDataTransfer::kCopiedFrames;
        // The objects anchored in the copied frames' texts are copied too: a pasted box
        // naming the source's object would anchor one frame in two boxes.
        record.ownsFrameList = 1;
        record.frameList = new CFrameList();
        if (record.frameList == nullptr || engine.selFrames->copy2FrameList(doc, record.copiedFrames, &record) == 0) {
            return 0;
        }
        if (CopyPictures(doc, record.frameList, record) == 0) {
            return 0;
        }
        record.frameList->setPage(nullptr, 0);
        DropEmptyReceivers(record);
        if (record.copiedFrames->count() == 1) {
            // One frame pastes floating wherever it stood.
            record.copiedFrames->getFirst()->m_flags[1] &= static_cast<uint8_t>(~0x3);
        }
        if (!record.copiedFrames->hasText(3) || CopyPictures(doc, record.copiedFrames, record) == 0) {
            return 0;
        }
    }
    record.copiedFrames->setPage(nullptr, 0);
    return 1;
}

// The box made for pasted text shrunk and centred, or taken away again when the text left
// nothing visible in it.
void PlaceCreatedBox(FennikDoc& doc, int stepsBefore)
{
    CCaret& caret = doc.cmdEngine.caret;
    CFrame* box = caret.line != nullptr ? caret.line->getFrame() : nullptr;
    if (box == nullptr) {
        return;
    }
    const CLineList* lines = box->getLineList();
    for (CLine* line = lines != nullptr ? lines->getFirst() : nullptr; line != nullptr;
         line = lines->getNextInFrame(line)) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            if (line->getCharSet(i)->isNormalTextLink() && !line->getCharSet(i)->isWhiteCharacterLink(false)) {
                doc.adjustCreatePasteTextFramePos();
                return;
            }
        }
    }
    caret.update(nullptr, 0, CCaret::kNone, 0, 0);
    caret.setCaretStatus(CCaret::kNone);
    doc.frameList.unLink(box);
    doc.releaseFrameId(box->m_nID);
    delete box;
    // The steps that made the box and its blanks name a frame that is gone: they leave the
    // history, and the steps made before the paste stay.
    CStack& history = doc.undoEngine.undoStack;
    while (history.count() > stepsBefore) {
        history.pop(true);
    }
}

}  // namespace

CLineList* CDataTransfer::copyAddContent(FennikDoc* doc, CLineList* lines)
{
    return CTextProc::copyLineList(doc, lines, this);
}

CDataTransfer* CCmdEngine::getDataXferData()
{
    if (document == nullptr) {
        return nullptr;
    }
    const bool frames =
        document->tableEngine.cellMarkState == 1 || (selFrames != nullptr && selFrames->getFirstFrame() != nullptr);
    if (!frames && (caret.status != CCaret::kSelection || caret.hasMarkingData() == 0 ||
                    CTextProc::canTextDataTransfer(&caret) == 0)) {
        return nullptr;
    }
    std::unique_ptr<CDataTransfer> record(new CDataTransfer());
    if (record == nullptr) {
        return nullptr;
    }
    record->inDocument = 0;
    if (frames) {
        if (CopySelectedFrames(document, *this, *record) == 0 || record->setRefData(document) == 0) {
            return nullptr;
        }
        const CFrame* first = selFrames != nullptr ? selFrames->getFirstFrame() : nullptr;
        record->sourcePage = first != nullptr ? first->m_nPageNum : curPage;
        return record.release();
    }
    record->kind = CDataTransfer::kCopiedText;
    record->ownsFrameList = 1;
    record->ownsFieldHolder = 1;
    record->frameList = new CFrameList();
    record->fieldHolder = new CFieldArray();
    if (record->frameList == nullptr || record->fieldHolder == nullptr) {
        return nullptr;
    }
    record->lineList = CopySelectedLines(document, caret, *record);
    if (record->lineList == nullptr) {
        return nullptr;
    }
    DropEmptyReceivers(*record);
    if (record->setRefData(document) == 0) {
        return nullptr;
    }
    const CFrame* frame = caret.line != nullptr ? caret.line->getFrame() : nullptr;
    record->sourcePage = frame != nullptr ? frame->m_nPageNum : 0;
    return record.release();
}

int CCmdEngine::OnEditCopy()
{
    const bool frames = selFrames != nullptr && selFrames->getFirstFrame() != nullptr;
    if (!frames && CTextProc::canTextDataTransfer(&caret) == 0) {
        return 0;
    }
    CDataTransfer* record = getDataXferData();
    if (record == nullptr) {
        return 0;
    }
    AppStatic().clipboard.reset(record);
    return 1;
}

int CCmdEngine::OnEditCut(void*) { return OnEditCopy(); }

int CCmdEngine::OnEditPaste(void* view, const uint16_t* data, int type, int length)
{
    CAppStatic& statics = AppStatic();
    if (document == nullptr || (data == nullptr && statics.clipboard == nullptr)) {
        return 0;
    }
    CUndoEngine& undo = document->undoEngine;
    // The continue flag comes back however the paste ends.
    struct ContinueFlag {
        CUndoEngine& undo;
        int previous;
        ~ContinueFlag() { undo.setContinueFlag(previous); }
    } flag{undo, statics.noUndo == 0 ? undo.setContinueFlag(1) : undo.continueFlag};
    int result = 1;
    if (data == nullptr) {
        result = document->doPasteNativeData(view);
    } else {
        statics.clipboard.reset();
        int created = 0;
        const int stepsBefore = undo.undoStack.count();
        // HTML waits for the HTML reader, pictures for the insert-image command.
        if (type != kPlainText || length <= 0 || document->validatePasteText(created) == 0) {
            result = 0;
        } else {
            if (caret.realColumn >= 0) {
                caret.column = caret.realColumn;
            }
            document->doPasteText(data, length);
            if (created != 0) {
                PlaceCreatedBox(*document, stepsBefore);
            }
        }
    }
    if (result != 0) {
        document->setModifiedFlag(1);
    }
    return result;
}
