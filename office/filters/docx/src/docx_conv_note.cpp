// Notes: the footnotes part read before the body (the endnotes part at its end), each note's
// paragraphs kept apart until a reference numbers it and takes a copy of its lines: into the
// layout's note frame for a footnote, after the body for an endnote.
#include "docx_kinds.h"
#include "docx/docx_note.h"

#include "docx/docx_conv.h"
#include "docx/docx_loader.h"
#include "docx/docx_section.h"
#include "rt/engine_context.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

// The last number format a note mark is written in (letters, circled numbers and the like);
// a list's "bullet" is none.
constexpr int kLastNoteFormat = 8;

}  // namespace

int CDocxFootEndNote::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    return info->word1 == docx_kind::kFootnotes ? conv->RootChildReadStart(info) : 1;
}

int CDocxFootEndNote::CallbackEndElement(TQ_XML_Parser_Callback_Info* info) { return conv->RootChildReadEnd(info); }

bool CDocxConv::readNotesPart(NoteStore& store, char which)
{
    store.frame.reset(new CFrame());
    if (store.frame == nullptr) {
        memoryShort = true;
        return false;
    }
    store.frame->m_nType = CFrame::kNote;
    if ((store.frame->m_pContent = store.frame->newElementByType(CFrame::kNote)) == nullptr ||
        store.frame->lineList() == nullptr) {
        memoryShort = true;
        return false;
    }
    const bool refusedBefore = g_FennikThreadAtom.errorCode == -1;
    bool readWhole = false;
    {
        const OutsideBody reading(*this, store.frame->lineList());
        readingNotes = &store;
        readWhole = loader->ReadFootEndNodeFile(which) != 0;
        readingNotes = nullptr;
    }
    // A refusal while the part was read lost notes: the step fails. A part that is missing
    // or does not read whole (malformed, or nested past what the reader follows) leaves all
    // its notes out, not those read before the parse stopped, as a header's part does.
    if (!refusedBefore && g_FennikThreadAtom.errorCode == -1) {
        memoryShort = true;
    }
    if (!readWhole) {
        store.lines.clear();
    }
    return !memoryShort;
}

void CDocxConv::createFootnote(char which)
{
    if (which != 0) {
        readNotesPart(footnotes, 1);
    } else if (!endnoteReferences.empty() && readNotesPart(endnotes, 0)) {
        placeEndnotes();
    }
}

void CDocxConv::beginNote(std::optional<int32_t> fileId)
{
    noteId = fileId;
    noteBefore = readingNotes != nullptr ? readingNotes->frame->getLastLine() : nullptr;
}

void CDocxConv::endNote()
{
    CFrame* frame = readingNotes != nullptr ? readingNotes->frame.get() : nullptr;
    CLine* last = frame != nullptr ? frame->getLastLine() : nullptr;
    CLine* first = noteBefore != nullptr ? noteBefore->getNextInFrame()
                   : frame != nullptr    ? frame->getFirstLine()
                                         : nullptr;
    // Of two notes of one id the last is its text, as LibreOffice shows it.
    if (noteId && first != nullptr && last != nullptr) {
        readingNotes->lines.insert_or_assign(*noteId, std::make_pair(first, last));
    }
    noteBefore = nullptr;
}

bool CDocxConv::takeNote(NoteStore& store, std::optional<int32_t> fileId, int32_t number, int numberKind,
                         CLineList* lines)
{
    const auto found = fileId ? store.lines.find(*fileId) : store.lines.end();
    if (found == store.lines.end() || lines == nullptr) {
        return false;
    }
    // Copies: the store keeps each note for a later reference to it.
    const auto [first, last] = found->second;
    for (const CLine* l = first; l != nullptr; l = l == last ? nullptr : l->getNextInFrame()) {
        CLine* copy = CTextProc::copyLine(l);
        if (copy == nullptr) {
            memoryShort = true;
            return false;
        }
        copy->m_nNoteNum = number;
        for (int i = 0; i < copy->getCharNum(); ++i) {
            CCharSet* c = copy->getCharSet(i);
            if (c->isTypesetLink() == numberKind) {
                c->code = static_cast<uint16_t>(number);
            }
        }
        copy->setStatus(CLine::kDirty, 1);
        lines->insertAtTail(copy);
    }
    return true;
}

void CDocxConv::createNotenode(std::optional<int32_t> fileId, int kind, uint16_t attId)
{
    if (kind == CTextProc::kFootnoteNumber || kind == CTextProc::kEndnoteNumber) {
        // The note's own number, given when a reference takes the note.
        appendChar(0, attId, CCharSet::kTypeset, static_cast<uint8_t>(kind));
        return;
    }
    if (outsideBody) {
        return;  // references in headers and notes are not kept
    }
    const CDocxFootEndNotePr* pr = currentSection == nullptr        ? nullptr
                                   : kind == CTextProc::kEndnoteRef ? currentSection->endnotePr
                                                                    : currentSection->footnotePr;
    const int format = getNumType(pr != nullptr                    ? pr->numFmt
                                  : kind == CTextProc::kEndnoteRef ? "lowerRoman"
                                                                   : "decimal");
    CNote& option = kind == CTextProc::kEndnoteRef ? doc->typesetInfo.m_endnote : doc->typesetInfo.m_footnote;
    option.m_bNote0 = static_cast<uint8_t>(format <= kLastNoteFormat ? format : 0);
    // A mark is its number alone, nothing before or after it.
    option.m_strBefore = BString();
    option.m_strAfter = BString();
    if (kind == CTextProc::kEndnoteRef) {
        const int32_t number = ++endnoteCount;
        endnoteReferences.emplace_back(fileId, number);
        appendChar(static_cast<uint16_t>(number), attId, CCharSet::kTypeset, CTextProc::kEndnoteRef);
        return;
    }
    const int32_t number = ++footnoteCount;
    doc->docFlags |= FennikDoc::kNotesOrHeaders;
    doc->typesetInfo.m_footnote.m_nCount = number;
    if (!fileId || footnotes.lines.find(*fileId) == footnotes.lines.end()) {
        // A reference to no note keeps its mark and number, as an endnote's does; but after a
        // refused request (the engine's error word says so) the note may have been lost with
        // its part, and the step fails.
        if (g_FennikThreadAtom.errorCode == -1) {
            memoryShort = true;
            return;
        }
        appendChar(static_cast<uint16_t>(number), attId, CCharSet::kTypeset, CTextProc::kFootnoteRef);
        return;
    }
    // A reference in a cell has no frame yet: its note waits on the first page's, and the
    // layout takes it to the reference's page as it does the body's.
    CLine* at = inCell ? nullptr : lastLine();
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
    if (!takeNote(footnotes, fileId, number, CTextProc::kFootnoteNumber, note->lineList())) {
        return;
    }
    appendChar(static_cast<uint16_t>(number), attId, CCharSet::kTypeset, CTextProc::kFootnoteRef);
}

void CDocxConv::placeEndnotes()
{
    // After the body's last line, in reference order: the engine's endnotes.
    CLineList* body = getCurLineList();
    for (const auto& [fileId, number] : endnoteReferences) {
        CLine* before = body != nullptr ? body->getLast() : nullptr;
        if (!takeNote(endnotes, fileId, number, CTextProc::kEndnoteNumber, body)) {
            // As a footnote's: a note missing after a refused request may have been lost.
            if (memoryShort || g_FennikThreadAtom.errorCode == -1) {
                memoryShort = true;
                return;
            }
            continue;
        }
        for (CLine* l = before != nullptr ? body->getNext(before) : body->getFirst(); l != nullptr;
             l = body->getNext(l)) {
            l->setStatus(CLine::kTypeset8, 1);
        }
    }
    doc->typesetInfo.m_endnote.m_nCount = endnoteCount;
}
