// The builder's notes and other stories: a story converted into lines of its own with the
// builder's place in the text kept; footnotes where their references stand, into the note
// frame the layout carries to the reference's page; endnotes after the body's end.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>

#include "word97/bfennik_doc.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/import_marks.h"
#include "wordproc/imported_lines.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/typeset_info.h"

BFennikDoc::StoryState BFennikDoc::leaveStory()
{
    StoryState s{cp,        storyEnd,  targetLines, inHeader,      runningHeight, paraFirst, last,      paraLargest,
                 paraWidth, paraLines, {},          fieldsTooDeep, noteKind,      noteStart, noteNumber};
    s.fieldStates.swap(fieldStates);
    fieldsTooDeep = 0;
    return s;
}

void BFennikDoc::returnToStory(StoryState& s)
{
    cp = s.cp;
    storyEnd = s.storyEnd;
    targetLines = s.targetLines;
    inHeader = s.inHeader;
    runningHeight = s.runningHeight;
    paraFirst = s.paraFirst;
    last = s.last;
    paraLargest = s.paraLargest;
    paraWidth = s.paraWidth;
    paraLines = s.paraLines;
    fieldStates.swap(s.fieldStates);
    fieldsTooDeep = s.fieldsTooDeep;
    noteKind = s.noteKind;
    noteStart = s.noteStart;
    noteNumber = s.noteNumber;
}

bool BFennikDoc::convertStory(uint32_t start, uint32_t end, CLineList* into)
{
    cp = start;
    storyEnd = end;
    targetLines = into;
    bool ok = true;
    while (ok && cp < storyEnd) {
        const uint32_t before = cp;
        ok = convertParagraph();
        if (cp == before) {
            break;  // nothing more the story can give
        }
    }
    return ok && !memoryShort;
}

namespace {

// A note's mark is its number alone.
void SetNoteFormat(CNote& note, uint8_t numberType)
{
    note.m_bNote0 = numberType;
    note.m_strBefore = BString();
    note.m_strAfter = BString();
}

}  // namespace

bool BFennikDoc::createNotenode(uint32_t at, uint16_t attId)
{
    // A note's own number, at its text's start.
    if (noteKind != 0) {
        if (at != noteStart) {
            return false;
        }
        auto kind = static_cast<uint8_t>(noteKind);
        return appendChar(noteNumber, attId, kind, CCharSet::kTypeset);
    }
    if (inHeader) {
        return false;  // references in headers are not kept
    }
    size_t index = 0;
    if (reader.noteAt(true, at, index)) {
        const uint16_t number = ++endnoteCount;
        endnoteReferences.emplace_back(index, number);
        doc.typesetInfo.m_endnote.m_nCount = endnoteCount;
        SetNoteFormat(doc.typesetInfo.m_endnote, reader.dop.nfcEdnRef);
        return appendChar(number, attId, CTextProc::kEndnoteRef, CCharSet::kTypeset);
    }
    if (!reader.noteAt(false, at, index)) {
        return false;
    }
    const uint16_t number = ++footnoteCount;
    doc.docFlags |= FennikDoc::kNotesOrHeaders;
    doc.typesetInfo.m_footnote.m_nCount = number;
    SetNoteFormat(doc.typesetInfo.m_footnote, reader.dop.nfcFtnRef);
    return createFootnote(index, number) && appendChar(number, attId, CTextProc::kFootnoteRef, CCharSet::kTypeset);
}

bool BFennikDoc::createFootnote(size_t index, uint16_t number)
{
    uint32_t start = 0, end = 0;
    if (!reader.noteStory(false, index, start, end)) {
        return true;  // a reference to no text keeps its mark and number
    }
    // A reference in a table's cell has no frame yet: its note waits on the first page's,
    // and the layout carries it to the reference's page as it does the body's.
    CLine* at = targetLines == nullptr ? doc.getLastLine() : nullptr;
    CFrame* body = at != nullptr ? at->getFrame() : nullptr;
    if (body == nullptr || body->m_nType != CFrame::kBasic) {
        CPage* page = doc.bodyPages.getPage(1);
        body = page != nullptr ? page->getFirstBasic() : nullptr;
    }
    CFrame* frame = body != nullptr ? CTextProc::footnoteFrameFor(&doc, body) : nullptr;
    auto lines = std::make_unique<CLineList>();
    if (frame == nullptr || frame->lineList() == nullptr || lines == nullptr) {
        memoryShort = true;
        return false;
    }
    StoryState story = leaveStory();
    noteKind = CTextProc::kFootnoteNumber;
    noteStart = start;
    noteNumber = number;
    const bool ok = convertStory(start, end, lines.get());
    returnToStory(story);
    for (CLine* line = lines->getFirst(); line != nullptr; line = line->getNext()) {
        line->m_nNoteNum = number;
    }
    frame->lineList()->insertAtTail(lines.get());
    return ok;
}

bool BFennikDoc::createEndnote()
{
    CLineList* body = BodyLineList(doc);
    for (const auto& [index, number] : endnoteReferences) {
        uint32_t start = 0, end = 0;
        if (body == nullptr || !reader.noteStory(true, index, start, end)) {
            continue;
        }
        CLineList lines;
        StoryState story = leaveStory();
        noteKind = CTextProc::kEndnoteNumber;
        noteStart = start;
        noteNumber = number;
        const bool ok = convertStory(start, end, &lines);
        returnToStory(story);
        for (CLine* line = lines.getFirst(); line != nullptr; line = line->getNext()) {
            line->m_nNoteNum = number;
            line->setStatus(CLine::kTypeset8, 1);
        }
        body->insertAtTail(&lines);
        if (!ok) {
            return false;
        }
    }
    endnoteReferences.clear();
    return true;
}

bool BFennikDoc::createBookmarks()
{
    for (const CDocBookMark& mark : reader.bookmarks()) {
        if (doc.bookmarkArray.count() > import_marks::kLargestMarkId) {
            break;  // a mark holds its bookmark's id in 16 bits
        }
        std::u16string units = mark.name;
        import_marks::ClipBookmarkName(units);
        CBookMark* entry = doc.bookmarkArray.addItem(toBString(units), CLocation(), CLocation());
        if (entry == nullptr) {
            memoryShort = true;
            return false;
        }
        const auto id = static_cast<uint16_t>(entry->id);
        bookmarkMarks.push_back({mark.start, id, import_marks::kStartMark});
        bookmarkMarks.push_back({mark.end, id, import_marks::kEndMark});
    }
    std::stable_sort(bookmarkMarks.begin(), bookmarkMarks.end(),
                     [](const BookmarkMark& a, const BookmarkMark& b) { return a.at < b.at; });
    return true;
}

bool BFennikDoc::appendBookmarkMarks(uint32_t at, uint16_t attId)
{
    if (inHeader || noteKind != 0) {
        return true;
    }
    for (; nextBookmarkMark < bookmarkMarks.size() && bookmarkMarks[nextBookmarkMark].at <= at; ++nextBookmarkMark) {
        const BookmarkMark& mark = bookmarkMarks[nextBookmarkMark];
        if (!appendChar(mark.id, attId, mark.subType, CCharSet::kBookmark)) {
            return false;
        }
    }
    return true;
}
