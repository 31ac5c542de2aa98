// A slide's speaker notes: the text of its notes frame read out, and replaced by what the
// notes view typed (a notes frame made for a slide without one).
#include <algorithm>
#include <memory>
#include <vector>

#include "painter/painter.h"
#include "painter/slide_editor_commands.h"
#include "painter/word_editor.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

// A notes line holds at most this many characters.
constexpr size_t kNotesLineLength = 100;
constexpr int32_t kNotesFrameSide = 1440;

const CFrame* NotesOf(int slide)
{
    FennikDoc* doc = theDOvizDoc;
    const CPage* page = doc != nullptr ? doc->getEditingPage(slide) : nullptr;
    return page != nullptr ? page->getPPTNoteFrame() : nullptr;
}

// The slide's notes frame, made (1440 twips square at the slide's corner) when it has none.
CFrame* NotesFrame(FennikDoc* doc, CPage* page)
{
    if (CFrame* notes = page->getPPTNoteFrame()) {
        return notes;
    }
    if (page->m_pSpecialList == nullptr) {
        return nullptr;
    }
    CFrame* frame = CTextProc::createTextFrame(doc, page, BRect(0, 0, kNotesFrameSide, kNotesFrameSide), 0);
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nType = CFrame::kSlideNotes;
    page->m_pSpecialList->insertAtTail(frame);
    return frame;
}

// The text as lines of the frame: a line feed ends a line and stays in it, a carriage return is
// dropped, a line ends after 100 characters; the last line ends with a line feed of its own.
std::vector<std::vector<uint16_t>> NotesLines(const uint16_t* text, int count)
{
    std::vector<std::vector<uint16_t>> lines(1);
    for (int i = 0; i < count; ++i) {
        if (text[i] == kCarriageReturn) {
            continue;
        }
        lines.back().push_back(text[i]);
        if (text[i] == kLineFeed || lines.back().size() == kNotesLineLength) {
            lines.emplace_back();
        }
    }
    lines.back().push_back(kLineFeed);
    return lines;
}

// The lines made whole first, so that a refused request leaves the old notes in place.
std::unique_ptr<CLineList> LinesOf(const std::vector<std::vector<uint16_t>>& units, uint16_t attribute)
{
    std::unique_ptr<CLineList> list(new CLineList());
    if (list == nullptr) {
        return nullptr;
    }
    for (const std::vector<uint16_t>& row : units) {
        std::unique_ptr<CLine> line(new CLine());
        CCharSetArray* chars = line != nullptr ? line->charSets() : nullptr;
        if (chars == nullptr || chars->resize(static_cast<int>(row.size())) == 0) {
            return nullptr;
        }
        for (size_t i = 0; i < row.size(); ++i) {
            (*chars)[static_cast<int>(i)] = CCharSet(row[i], attribute, CCharSet::kText, 0);
        }
        list->insertAtTail(line.release());
    }
    return list;
}

// The notes as they are read out: a paragraph mark as CR LF, less the text's last CR LF.
BString NotesText(const CFrame& notes)
{
    BString text;
    notes.extractText(text);
    const uint32_t n = text.length();
    if (n >= 2 && text.at(n - 2).unicode == kCarriageReturn && text.at(n - 1).unicode == kLineFeed) {
        return text.left(n - 2);
    }
    return text;
}

}  // namespace

int GetSlideNoteString_PPTEditor(uint16_t* out, int slide)
{
    if (out == nullptr) {
        return 0;
    }
    out[0] = 0;
    const CFrame* notes = NotesOf(slide);
    if (notes == nullptr) {
        return 0;
    }
    const BString text = NotesText(*notes);
    const uint32_t n = text.length();
    for (uint32_t i = 0; i < n; ++i) {
        out[i] = text.at(i).unicode;
    }
    out[n] = 0;
    return n > 0 ? 1 : 0;
}

int GetSlideNoteStringLen_PPTEditor(int32_t* length, int slide)
{
    if (theDOvizDoc == nullptr || length == nullptr) {
        return 0;
    }
    // Each line's characters and one: room for a paragraph mark's CR LF and the terminator. A
    // line holding more than one mark reads longer than that, so the room is never below what
    // the text takes with its terminator.
    int32_t total = 0;
    if (const CFrame* notes = NotesOf(slide)) {
        for (CLine* line = notes->getFirstLine(); line != nullptr; line = line->getNextInFrame()) {
            total += line->getCharNum() + 1;
        }
        total = std::max(total, static_cast<int32_t>(NotesText(*notes).length()) + 1);
    }
    *length = total;
    return 1;
}

int DezizEvavido_SlideNoteInput_PPT_ZAD(Painter* painter, int slide, const uint16_t* text, int count)
{
    EditorEntry entry;
    if (!entry || painter == nullptr || (count > 0 && text == nullptr)) {
        return 0;
    }
    FennikDoc* doc = entry.doc;
    entry.engine().checkCacheData(entry.editor);
    entry.editor->pageCaching = 0;
    CPage* page = doc->getEditingPage(slide);
    if (page == nullptr) {
        page = DezizEvavido_ReadSlide_PPT_ZAD(painter, slide, static_cast<uint32_t>(slide), 1);
    }
    if (page == nullptr) {
        return 1;
    }
    CFrame* notes = NotesFrame(doc, page);
    if (notes == nullptr) {
        return 0;
    }
    const CLine* first = notes->getFirstLine();
    const CCharSet* mark = first != nullptr ? first->getFirstLink() : nullptr;
    const uint16_t attribute = mark != nullptr ? mark->attrId : 0;
    std::unique_ptr<CLineList> lines = LinesOf(NotesLines(text, count < 0 ? 0 : count), attribute);
    CLineList* own = notes->lineList();
    if (lines == nullptr || own == nullptr) {
        return 0;
    }
    own->removeAll();
    own->insertAtTail(lines.get());
    notes->setModifiedText(1);
    page->setModifiedFlag(1);
    page->m_flags |= CPage::kFrameModified;
    doc->setModifiedFlag(1);
    return 1;
}
