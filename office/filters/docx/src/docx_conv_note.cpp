// Footnotes: the notes part read before the body, each note's paragraphs kept apart until a
// reference in the body numbers it and hands its lines to the layout's note frame.
#include "docx_kinds.h"
#include "docx/docx_note.h"

#include "docx/docx_conv.h"
#include "docx/docx_loader.h"
#include "rt/engine_context.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

int CDocxFootEndNote::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    return info->word1 == docx_kind::kFootnotes ? conv->RootChildReadStart(info) : 1;
}

int CDocxFootEndNote::CallbackEndElement(TQ_XML_Parser_Callback_Info* info) { return conv->RootChildReadEnd(info); }

void CDocxConv::createFootnote(char footnotes)
{
    if (footnotes == 0) {
        return;  // endnotes are not read
    }
    noteStore.reset(new CFrame());
    if (noteStore == nullptr) {
        memoryShort = true;
        return;
    }
    noteStore->m_nType = CFrame::kNote;
    if ((noteStore->m_pContent = noteStore->newElementByType(CFrame::kNote)) == nullptr ||
        noteStore->lineList() == nullptr) {
        memoryShort = true;
        return;
    }
    const bool refusedBefore = g_FennikThreadAtom.errorCode == -1;
    const OutsideBody reading(*this, noteStore->lineList());
    loader->ReadFootEndNodeFile(1);
    // A refusal while the part was read lost notes: the step fails (a part that is missing
    // or does not parse leaves them out).
    if (!refusedBefore && g_FennikThreadAtom.errorCode == -1) {
        memoryShort = true;
    }
}

void CDocxConv::beginNote(int32_t fileId)
{
    noteId = fileId;
    noteBefore = noteStore != nullptr ? noteStore->getLastLine() : nullptr;
}

void CDocxConv::endNote()
{
    CLine* last = noteStore != nullptr ? noteStore->getLastLine() : nullptr;
    CLine* first = noteBefore != nullptr  ? noteBefore->getNextInFrame()
                   : noteStore != nullptr ? noteStore->getFirstLine()
                                          : nullptr;
    // Of two notes of one id the last is its text, as LibreOffice shows it.
    if (first != nullptr && last != nullptr) {
        noteLines.insert_or_assign(noteId, std::make_pair(first, last));
    }
    noteBefore = nullptr;
}

void CDocxConv::createNotenode(int32_t fileId, bool reference, uint16_t attId)
{
    if (!reference) {
        // The note's own number, given when a reference takes the note.
        appendChar(0, attId, CCharSet::kTypeset, CTextProc::kFootnoteNumber);
        return;
    }
    if (outsideBody || inCell) {
        return;  // references in headers, notes and cells are not kept
    }
    const auto found = noteLines.find(fileId);
    if (found == noteLines.end()) {
        // A reference to no note; but after a refused request (the engine's error word says
        // so) the note may have been lost with its part, and the step fails.
        if (g_FennikThreadAtom.errorCode == -1) {
            memoryShort = true;
        }
        return;
    }
    CLine* at = lastLine();
    CFrame* body = at != nullptr ? at->getFrame() : nullptr;
    if (body == nullptr || body->m_nType != CFrame::kBasic) {
        CPage* page = doc->bodyPages.getPage(1);
        body = page != nullptr ? page->getFirstBasic() : nullptr;
    }
    CFrame* note = body != nullptr ? CTextProc::footnoteFrameFor(doc, body) : nullptr;
    if (note == nullptr || note->lineList() == nullptr) {
        memoryShort = true;
        return;
    }
    const int32_t number = ++footnoteCount;
    doc->docFlags |= FennikDoc::kNotesOrHeaders;
    doc->typesetInfo.m_footnote.m_nCount = number;
    appendChar(static_cast<uint16_t>(number), attId, CCharSet::kTypeset, CTextProc::kFootnoteRef);
    auto [first, last] = found->second;
    noteLines.erase(found);
    for (CLine* l = first; l != nullptr;) {
        CLine* next = l == last ? nullptr : l->getNextInFrame();
        noteStore->lineList()->unLink(l);
        l->m_nNoteNum = number;
        for (int i = 0; i < l->getCharNum(); ++i) {
            CCharSet* c = l->getCharSet(i);
            if (c->isTypesetLink() == CTextProc::kFootnoteNumber) {
                c->code = static_cast<uint16_t>(number);
            }
        }
        l->setStatus(CLine::kDirty, 1);
        note->lineList()->insertAtTail(l);
        l = next;
    }
}
