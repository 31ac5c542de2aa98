// The notes of pasted references: a block of them numbered among the document's notes.
#include "paste_notes.h"

#include "wordproc/char_set.h"
#include "wordproc/data_transfer.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "erased_frames.h"

namespace {

int CountReferences(const CCharSet* entries, int count, int kind)
{
    int n = 0;
    for (int i = 0; i < count; ++i) {
        n += entries[i].isTypesetLink() == kind ? 1 : 0;
    }
    return n;
}

}  // namespace

bool PasteNotesOfEntries(FennikDoc* doc, CLine* line, int index, const CCharSet* entries, int count,
                         CDataTransfer* record)
{
    const int footnotes = CountReferences(entries, count, CTextProc::kFootnoteRef);
    const int endnotes = CountReferences(entries, count, CTextProc::kEndnoteRef);
    if (footnotes > 0 && record->footnoteLines != nullptr &&
        CTextProc::pasteFnoteLineOfColMark(doc, line, index, CTextProc::getNewFootnoteNum(line, index, nullptr),
                                           footnotes, record->footnoteLines) == 0) {
        return false;
    }
    return endnotes == 0 || record->endnoteLines == nullptr ||
           CTextProc::pasteEnoteLineOfColMark(doc, line, index, CTextProc::getNewEndNoteNum(line, index, nullptr),
                                              endnotes, record->endnoteLines) != 0;
}

void TakeOutEntriesWithNotes(FennikDoc* doc, CLine* line, int index, int count)
{
    CCharSetArray taken;
    if (ErasedFrames::deleteUnrecorded(doc, line, index, count, &taken) == 0) {
        return;
    }
    CTextProc::takeOutNotesOf(doc, &taken, nullptr, nullptr, nullptr, nullptr);
    // A layout cut short may have left notes unplaced: the lines referring to them are laid
    // out again, which places them.
    for (CLine* l = CTextProc::getFirstBasicLineOfDoc(doc); l != nullptr && l->m_nNoteNum == 0; l = l->getNext()) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            const CCharSet* c = l->getCharSet(i);
            const CLine* note = c->isTypesetLink() == CTextProc::kFootnoteRef
                                    ? CTextProc::getNoteLine(doc, c->isTypesetLink(), c->code)
                                    : nullptr;
            if (note != nullptr && (note->isDirty() || note->isOverFrame())) {
                l->setStatus(CLine::kDirty, 1);
            }
        }
    }
}
