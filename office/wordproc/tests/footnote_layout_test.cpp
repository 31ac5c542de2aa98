// Footnotes laid out with their references: each note on its reference's page at the foot
// of the body, the body kept above it, a note longer than its page's room continued in the
// next page's footnote frame in front of that page's own notes.
#include <cstdlib>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class FootnoteLayout : public WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        att = Att(u"Liberation Serif", 240);
    }

    // The reference of endnote n after the paragraph's last word.
    void EndnoteRef(CLine* paragraph, int n)
    {
        AddReference(paragraph, n, att);
        CCharSetArray* chars = paragraph->charSets();
        (*chars)[chars->count() - 2].setSubType(CTextProc::kEndnoteRef);
    }

    // Endnotes 1 to count after the body's last line, each starting with its number mark.
    std::vector<CLine*> Endnotes(int count)
    {
        std::vector<CLine*> notes;
        for (int n = 1; n <= count; ++n) {
            CLine* note = AddParagraph(u"endnote text", att);
            note->charSets()->InsertAt(
                0, CCharSet(static_cast<uint16_t>(n), att, CCharSet::kTypeset, CTextProc::kEndnoteNumber));
            note->m_nNoteNum = n;
            notes.push_back(note);
        }
        return notes;
    }

    // A paragraph whose last word is followed by the reference of note n.
    CLine* Referencing(const std::u16string& text, int n)
    {
        CLine* line = AddParagraph(text, att);
        AddReference(line, n, att);
        return line;
    }

    // Note n's text as `paragraphs` paragraphs, waiting for the layout.
    void Note(int n, int paragraphs)
    {
        for (int p = 0; p < paragraphs; ++p) {
            AddFootnote(n,
                        u"note " + std::u16string(1, static_cast<char16_t>(u'0' + n % 10)) +
                            u" text that runs on for a while to fill its line",
                        att, p == 0);
        }
    }

    // The page numbers each placed line of note n stands on.
    std::vector<int> PagesOfNote(int n)
    {
        std::vector<int> out;
        for (uint32_t p = 1; p <= doc->bodyPages.count(); ++p) {
            CPage* page = doc->bodyPages.getPage(static_cast<int>(p));
            for (CFrame* f = page->m_pSpecialList->getFirst(); f != nullptr; f = page->m_pSpecialList->getNext(f)) {
                for (CLine* l = f->m_nType == CFrame::kNote ? f->getFirstLine() : nullptr; l != nullptr;
                     l = l->getNextInFrame()) {
                    if (l->m_nNoteNum == n && !l->isOverFrame()) {
                        out.push_back(static_cast<int>(p));
                    }
                }
            }
        }
        return out;
    }

    // Every placed body line's text ends above its footnote frame's separator space.
    void ExpectBodyAboveNotes(int pageNumber)
    {
        CPage* page = doc->bodyPages.getPage(pageNumber);
        CFrame* body = page->getFirstBasic();
        const CFrame* note = CTextProc::getFootnoteFrame(body);
        if (note == nullptr) {
            return;
        }
        for (CLine* l = body->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            if (!l->isOverFrame()) {
                EXPECT_LE(body->m_rcFrame.top + l->m_nBase + l->m_nDescent, note->m_rcFrame.top - note->m_rcDist.top)
                    << "page " << pageNumber;
            }
        }
    }

    uint16_t att = 0;
};

TEST_F(FootnoteLayout, EachNoteStandsOnItsReferencesPageBelowTheBody)
{
    std::vector<CLine*> refs;
    for (int p = 0; p < 90; ++p) {
        if (p % 15 == 7) {
            refs.push_back(Referencing(u"a paragraph that refers to a note", static_cast<int>(refs.size()) + 1));
        } else {
            AddParagraph(u"an ordinary paragraph of the body text", att);
        }
    }
    for (size_t n = 1; n <= refs.size(); ++n) {
        Note(static_cast<int>(n), 2);
    }
    Arrange();
    ASSERT_GE(doc->bodyPages.count(), 2u);
    for (size_t n = 1; n <= refs.size(); ++n) {
        SCOPED_TRACE("note " + std::to_string(n));
        const int page = refs[n - 1]->getPage()->m_nPageNum;
        EXPECT_EQ(PagesOfNote(static_cast<int>(n)), (std::vector<int>{page, page}));
    }
    for (uint32_t p = 1; p <= doc->bodyPages.count(); ++p) {
        ExpectBodyAboveNotes(static_cast<int>(p));
    }
    // A note frame sits at the body frame's foot, right under the separator space.
    CFrame* body = doc->bodyPages.getPage(1)->getFirstBasic();
    const CFrame* note = CTextProc::getFootnoteFrame(body);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->m_rcFrame.bottom, body->m_rcFrame.bottom);
    EXPECT_EQ(note->m_rcDist.top, 57 + 57 + 10);
}

TEST_F(FootnoteLayout, ALongNoteContinuesInFrontOfTheNextPagesNotes)
{
    // Note 1 is referenced near page 1's foot and is longer than the room left there.
    for (int p = 0; p < 36; ++p) {
        AddParagraph(u"an ordinary paragraph of the body text", att);
    }
    CLine* first = Referencing(u"the paragraph that refers to the long note", 1);
    for (int p = 0; p < 20; ++p) {
        AddParagraph(u"an ordinary paragraph of the body text", att);
    }
    CLine* second = Referencing(u"the paragraph that refers to the next note", 2);
    Note(1, 12);
    Note(2, 1);
    Arrange();
    ASSERT_EQ(first->getPage()->m_nPageNum, 1);
    ASSERT_EQ(second->getPage()->m_nPageNum, 2);
    const std::vector<int> pages = PagesOfNote(1);
    ASSERT_EQ(pages.size(), 12u);
    EXPECT_EQ(pages.front(), 1) << "the note starts on its reference's page";
    EXPECT_EQ(pages.back(), 2) << "and continues on the next";
    // On page 2 the continuation comes first, then note 2.
    CFrame* note2 = CTextProc::getFootnoteFrame(doc->bodyPages.getPage(2)->getFirstBasic());
    ASSERT_NE(note2, nullptr);
    std::vector<int> order;
    for (CLine* l = note2->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        if (!l->isOverFrame()) {
            order.push_back(l->m_nNoteNum);
        }
    }
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), 1);
    EXPECT_EQ(order.back(), 2);
    ExpectBodyAboveNotes(1);
    ExpectBodyAboveNotes(2);
}

// A note frame holds a line only with the spacing below it, as the body above notes does:
// the last note line kept on a page never hangs its spacing out of the frame. The reference
// moves down the page a line at a time so the room left for the note ends at every offset.
TEST_F(FootnoteLayout, ANoteFramesLastLineFitsWithItsSpacing)
{
    for (int before = 24; before < 38; ++before) {
        SCOPED_TRACE("reference after " + std::to_string(before) + " paragraphs");
        for (int p = 0; p < before; ++p) {
            AddParagraph(u"an ordinary paragraph of the body text", att);
        }
        Referencing(u"the paragraph that refers to the long note", 1);
        AddParagraph(u"a paragraph after it", att);
        Note(1, 30);
        Arrange();
        for (uint32_t n = 1; n <= doc->bodyPages.count(); ++n) {
            const CFrame* note =
                CTextProc::getFootnoteFrame(doc->bodyPages.getPage(static_cast<int>(n))->getFirstBasic());
            for (const CLine* l = note != nullptr ? note->getFirstLine() : nullptr; l != nullptr;
                 l = l->getNextInFrame()) {
                if (!l->isOverFrame()) {
                    const int32_t space = CTextProc::getLineSpace(doc, l, false, false);
                    ASSERT_GT(space, 0);
                    EXPECT_LE(note->m_rcFrame.top + l->m_nBase + l->m_nDescent + space, note->m_rcFrame.bottom)
                        << "page " << n;
                }
            }
        }
        Renew();
    }
}

// A reference never stands on a page its note does not start on: where the room below the
// line holds no line of its note, the line goes on with it. The second reference moves down
// the page a line at a time, so once the room left under it is less than a note line.
TEST_F(FootnoteLayout, AReferenceWhoseNoteCannotStartBelowItGoesOnWithIt)
{
    for (int before = 30; before < 42; ++before) {
        SCOPED_TRACE("second reference after " + std::to_string(before) + " paragraphs");
        Referencing(u"the first paragraph refers to a note", 1);
        for (int p = 0; p < before; ++p) {
            AddParagraph(u"an ordinary paragraph of the body text", att);
        }
        CLine* second = Referencing(u"the paragraph that refers to the second note", 2);
        for (int p = 0; p < 10; ++p) {
            AddParagraph(u"an ordinary paragraph of the body text", att);
        }
        Note(1, 2);
        Note(2, 1);
        Arrange();
        const std::vector<int> pages = PagesOfNote(2);
        ASSERT_FALSE(pages.empty());
        EXPECT_EQ(pages.front(), second->getPage()->m_nPageNum);
        ExpectBodyAboveNotes(1);
        Renew();
    }
}

TEST_F(FootnoteLayout, ALongNoteOnTheLastPageGoesOnToAPageOfItsOwn)
{
    for (int p = 0; p < 30; ++p) {
        AddParagraph(u"an ordinary paragraph of the body text", att);
    }
    CLine* ref = Referencing(u"the last paragraph refers to a long note", 1);
    Note(1, 30);
    Arrange();
    ASSERT_EQ(ref->getPage()->m_nPageNum, 1);
    const std::vector<int> pages = PagesOfNote(1);
    ASSERT_EQ(pages.size(), 30u);
    EXPECT_EQ(pages.front(), 1);
    EXPECT_EQ(pages.back(), 2);
    EXPECT_EQ(doc->bodyPages.count(), 2u) << "a page made for the note's rest";
}

// The notes' numbers in text order: each reference's number, and each placed note line's.
std::vector<int> ReferenceNumbers(FennikDoc* doc)
{
    std::vector<int> out;
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            if (l->getCharSet(i)->isTypesetLink() == CTextProc::kFootnoteRef) {
                out.push_back(l->getCharSet(i)->code);
            }
        }
    }
    return out;
}

std::vector<int> NoteNumbers(const CFrame* note)
{
    std::vector<int> out;
    for (CLine* l = note != nullptr ? note->getFirstLine() : nullptr; l != nullptr; l = l->getNextInFrame()) {
        out.push_back(l->m_nNoteNum);
        // The number mark in the note says the same.
        if (l->getCharNum() > 0 && l->getCharSet(0)->isTypesetLink() == CTextProc::kFootnoteNumber) {
            EXPECT_EQ(l->getCharSet(0)->code, l->m_nNoteNum);
        }
    }
    return out;
}

TEST_F(FootnoteLayout, PastingANoteBeforeOthersRenumbersTheFollowingOnes)
{
    Referencing(u"the first paragraph", 1);
    CLine* middle = AddParagraph(u"the middle paragraph", att);
    Referencing(u"the last paragraph", 2);
    Note(1, 1);
    Note(2, 1);
    doc->typesetInfo.m_footnote.m_nCount = 2;
    Arrange();
    EXPECT_EQ(CTextProc::getNewFootnoteNum(middle, 3, nullptr), 2) << "after the first reference";
    const int at = middle->getCharNum() - 1;
    ASSERT_EQ(CTextProc::insertCharSet(doc, middle, at, CCharSet(0, att, CCharSet::kTypeset, CTextProc::kFootnoteRef),
                                       nullptr),
              1);
    CLineList pasted;
    auto* line = new CLine();
    line->charSets()->resize(2);
    (*line->charSets())[0] = CCharSet(1, att, CCharSet::kTypeset, CTextProc::kFootnoteNumber);
    (*line->charSets())[1] = CCharSet(10, att, 0, 0);
    line->m_nNoteNum = 1;
    pasted.insertAtTail(line);
    EXPECT_EQ(CTextProc::pasteFnoteLineOfMark(doc, middle, at, &pasted), 2);
    EXPECT_TRUE(pasted.isEmpty()) << "the lines went into the footnote frame";
    EXPECT_EQ(ReferenceNumbers(doc), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(doc->typesetInfo.m_footnote.m_nCount, 3);
    Arrange();
    EXPECT_EQ(NoteNumbers(CTextProc::getFootnoteFrame(doc->bodyPages.getPage(1)->getFirstBasic())),
              (std::vector<int>{1, 2, 3}));
}

TEST_F(FootnoteLayout, DeletingANotesReferenceTakesItOutAndRenumbersTheRest)
{
    std::vector<CLine*> refs;
    for (int n = 1; n <= 3; ++n) {
        refs.push_back(Referencing(u"a paragraph with a reference", n));
        Note(n, 1);
    }
    doc->typesetInfo.m_footnote.m_nCount = 3;
    Arrange();
    CCharSetArray cut;
    CLine* second = refs[1];
    ASSERT_EQ(CTextProc::deleteCharSet(doc, second, second->getCharNum() - 2, 1, &cut), 1);
    CLineList out;
    int first = 0;
    int cutNumber = 0;
    int firstEnd = 0;
    EXPECT_EQ(CTextProc::deleteTypesetItems(doc, &cut, &first, &cutNumber, &firstEnd, &out, nullptr), 1);
    EXPECT_EQ(first, 2);
    EXPECT_EQ(cutNumber, 2);
    EXPECT_EQ(cut.count(), 0u) << "the array is emptied";
    ASSERT_NE(out.getFirst(), nullptr);
    EXPECT_EQ(out.getFirst()->m_nNoteNum, 2) << "the cut note keeps its old number";
    EXPECT_EQ(ReferenceNumbers(doc), (std::vector<int>{1, 2}));
    EXPECT_EQ(doc->typesetInfo.m_footnote.m_nCount, 2);
    Arrange();
    EXPECT_EQ(NoteNumbers(CTextProc::getFootnoteFrame(doc->bodyPages.getPage(1)->getFirstBasic())),
              (std::vector<int>{1, 2}));
}

TEST_F(FootnoteLayout, DeletingThePagesOnlyNoteLetsTheBodyGrowBack)
{
    for (int p = 0; p < 60; ++p) {
        AddParagraph(u"an ordinary paragraph of the body text", att);
    }
    Arrange();
    auto linesOnFirstPage = [&] {
        int n = 0;
        for (CLine* l = doc->bodyPages.getPage(1)->getFirstBasic()->getFirstLine(); l != nullptr;
             l = l->getNextInFrame()) {
            ++n;
        }
        return n;
    };
    const int without = linesOnFirstPage();
    Renew();
    att = Att(u"Liberation Serif", 240);
    CLine* ref = Referencing(u"a paragraph with the page's only note", 1);
    for (int p = 0; p < 59; ++p) {
        AddParagraph(u"an ordinary paragraph of the body text", att);
    }
    Note(1, 6);
    doc->typesetInfo.m_footnote.m_nCount = 1;
    Arrange();
    ASSERT_LT(linesOnFirstPage(), without) << "the note takes the page's foot";
    CCharSetArray cut;
    ASSERT_EQ(CTextProc::deleteCharSet(doc, ref, ref->getCharNum() - 2, 1, &cut), 1);
    EXPECT_EQ(CTextProc::deleteTypesetItems(doc, &cut, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
    EXPECT_EQ(CTextProc::getFootnoteFrame(doc->bodyPages.getPage(1)->getFirstBasic()), nullptr)
        << "the emptied footnote frame is gone";
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        l->setStatus(CLine::kDirty, 1);
    }
    Arrange();
    EXPECT_EQ(linesOnFirstPage(), without);
    EXPECT_EQ(doc->typesetInfo.m_footnote.m_nCount, 0);
}

TEST_F(FootnoteLayout, EditsInANoteLayThePageOutAgain)
{
    for (int p = 0; p < 10; ++p) {
        AddParagraph(u"an ordinary paragraph of the body text", att);
    }
    Referencing(u"a paragraph with a note", 1);
    for (int p = 0; p < 40; ++p) {
        AddParagraph(u"an ordinary paragraph of the body text", att);
    }
    Note(1, 2);
    doc->typesetInfo.m_footnote.m_nCount = 1;
    Arrange();
    CFrame* body = doc->bodyPages.getPage(1)->getFirstBasic();
    CFrame* note = CTextProc::getFootnoteFrame(body);
    ASSERT_NE(note, nullptr);
    const int32_t top = note->m_rcFrame.top;
    auto bodyLines = [&] {
        int n = 0;
        for (CLine* l = body->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            ++n;
        }
        return n;
    };
    ExpectBodyAboveNotes(1);
    // Laying the page out again finds the same place for everything.
    const int lines = bodyLines();
    doc->cmdEngine.callRearrangeFnote(doc->bodyPages.getPage(1), 1);
    EXPECT_EQ(bodyLines(), lines);
    // Three lines typed into the note: it grows upwards and the body gives way.
    for (int i = 0; i < 3; ++i) {
        AddFootnote(1, u"a line typed into the note", att, false);
    }
    // The edit's own pass keeps what does not fit in the frame, over its foot.
    note = CTextProc::getFootnoteFrame(body);
    ASSERT_EQ(CTextProc::arrangeOnlyOneFrame(doc, note), 1);
    ASSERT_NE(CTextProc::getOverFrameFirstLine(note), nullptr);
    CTextProc::updateTypesetFrame(doc, note);
    note = CTextProc::getFootnoteFrame(body);
    ASSERT_NE(note, nullptr);
    EXPECT_LT(note->m_rcFrame.top, top - 2 * 360);
    EXPECT_EQ(CTextProc::getOverFrameFirstLine(note), nullptr) << "every note line placed";
    EXPECT_LT(bodyLines(), lines - 2) << "the body gave way";
    ExpectBodyAboveNotes(1);
    // Taken out again: the frame shrinks back and the body returns.
    for (int i = 0; i < 3; ++i) {
        CTextProc::deleteOneLine(note->getLastLine());
    }
    EXPECT_EQ(CTextProc::processFootnoteDeleteChar(doc, note, 1), 1);
    note = CTextProc::getFootnoteFrame(body);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->m_rcFrame.top, top);
    EXPECT_EQ(bodyLines(), lines) << "the body came back";
    EXPECT_EQ(CTextProc::processFootnoteDeleteChar(doc, note, 1), 0) << "nothing left to give back";
}

TEST_F(FootnoteLayout, AColumnChangeKeepsThePagesFirstFootnoteFrameOnly)
{
    CPage* page = doc->bodyPages.getPage(1);
    CFrame* body = page->getFirstBasic();
    BRect area(1701, 15000, 5000, 15987);
    CFrame* first = CTextProc::makeFootnoteFrame(doc, body, area, 1);
    ASSERT_NE(first, nullptr);
    auto* other = new CFrame();
    other->m_nType = CFrame::kNote;
    other->m_pContent = other->newElementByType(CFrame::kNote);
    other->setPage(page, 0);
    page->m_pSpecialList->insertAtTail(other);
    CTextProc::updateFootnoteFrameWithColumn(page);
    int notes = 0;
    for (CFrame* f = page->m_pSpecialList->getFirst(); f != nullptr; f = page->m_pSpecialList->getNext(f)) {
        notes += f->m_nType == CFrame::kNote ? 1 : 0;
    }
    EXPECT_EQ(notes, 1);
    EXPECT_EQ(CTextProc::getFootnoteFrame(body), first);
    EXPECT_EQ(first->m_rcFrame.left, body->m_rcFrame.left);
    EXPECT_EQ(first->m_rcFrame.right, body->m_rcFrame.right);
    EXPECT_EQ(first->m_rcFrame.top, body->m_rcFrame.bottom);
    EXPECT_TRUE(first->getFirstLine()->isDirty());
    EXPECT_EQ(first->getFirstLine()->getCharSet(0)->isTypesetLink(), CTextProc::kFootnoteNumber)
        << "a new note's line starts with its number";
}

TEST_F(FootnoteLayout, EndnotesAreNumberedInTheOrderOfTheirReferences)
{
    CLine* first = AddParagraph(u"the first paragraph", att);
    EndnoteRef(first, 1);
    CLine* middle = AddParagraph(u"the middle paragraph", att);
    CLine* last = AddParagraph(u"the last paragraph", att);
    CLine* body = last;
    EXPECT_EQ(CTextProc::getNewEndNoteNum(middle, 2, nullptr), 2);
    CLine* after = nullptr;
    EXPECT_EQ(CTextProc::getNewEndNoteNum(first, 0, &after), 1) << "nothing before the first";
    EXPECT_EQ(after, body) << "without endnotes: the body's last line";
    EndnoteRef(last, 2);
    const std::vector<CLine*> notes = Endnotes(2);
    EXPECT_EQ(CTextProc::getNewEndNoteNum(middle, 2, &after), 2);
    EXPECT_EQ(after, notes[0]) << "the new endnote follows endnote 1";
    // A reference put into the middle paragraph: the references and endnotes renumber.
    EndnoteRef(middle, 0);
    EXPECT_EQ(CTextProc::resetEndNoteNum(first, nullptr, 0, 0), 4);
    std::vector<int> refs;
    for (CLine* l : {first, middle, last}) {
        refs.push_back(l->getCharSet(l->getCharNum() - 2)->code);
    }
    EXPECT_EQ(refs, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(notes[0]->m_nNoteNum, 1);
    EXPECT_EQ(notes[1]->m_nNoteNum, 3);
    EXPECT_EQ(notes[1]->getCharSet(0)->code, 3) << "its number mark with it";
}

TEST_F(FootnoteLayout, NotesPushedOnGoToTheHeadOfTheNextPagesNotes)
{
    for (int p = 0; p < 60; ++p) {
        AddParagraph(u"an ordinary paragraph of the body text", att);
    }
    Note(1, 1);
    Note(2, 2);
    Arrange();
    CPage* first = doc->bodyPages.getPage(1);
    CPage* second = doc->bodyPages.getPage(2);
    ASSERT_NE(second, nullptr);
    CFrame* note = CTextProc::getFootnoteFrame(first->getFirstBasic());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(CTextProc::moveFnoteToNextFrame(doc, first, first->getFirstBasic(), 9), 0) << "no note 9 here";
    ASSERT_EQ(CTextProc::moveFnoteToNextFrame(doc, first, first->getFirstBasic(), 2), 1);
    EXPECT_EQ(NoteNumbers(CTextProc::getFootnoteFrame(first->getFirstBasic())), (std::vector<int>{1}));
    EXPECT_EQ(NoteNumbers(CTextProc::getFootnoteFrame(second->getFirstBasic())), (std::vector<int>{2, 2}));
    // The last one pushed on as well: page 1's frame goes.
    ASSERT_EQ(CTextProc::moveFnoteToNextPage(doc, first, 1), 1);
    EXPECT_EQ(CTextProc::getFootnoteFrame(first->getFirstBasic()), nullptr);
    EXPECT_EQ(NoteNumbers(CTextProc::getFootnoteFrame(second->getFirstBasic())), (std::vector<int>{1, 2, 2}));
}

TEST_F(FootnoteLayout, PastedEndnotesFollowTheEndnoteBefore)
{
    CLine* first = AddParagraph(u"the first paragraph", att);
    EndnoteRef(first, 1);
    CLine* middle = AddParagraph(u"the middle paragraph", att);
    CLine* last = AddParagraph(u"the last paragraph", att);
    EndnoteRef(last, 2);
    const std::vector<CLine*> notes = Endnotes(2);
    Arrange();
    EndnoteRef(middle, 0);
    CLineList pasted;
    auto* line = new CLine();
    line->charSets()->resize(2);
    (*line->charSets())[0] = CCharSet(1, att, CCharSet::kTypeset, CTextProc::kEndnoteNumber);
    (*line->charSets())[1] = CCharSet(10, att, 0, 0);
    line->setStatus(CLine::kParaPosition, 3);
    line->setStatus(CLine::kDirty, 1);
    pasted.insertAtTail(line);
    EXPECT_EQ(CTextProc::pasteEnoteLineOfMark(doc, middle, middle->getCharNum() - 2, &pasted), 2);
    std::vector<int> refs;
    for (CLine* l : {first, middle, last}) {
        refs.push_back(l->getCharSet(l->getCharNum() - 2)->code);
    }
    EXPECT_EQ(refs, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(notes[0]->getNext(), line) << "after endnote 1";
    EXPECT_EQ(line->getNext(), notes[1]);
    EXPECT_EQ(line->m_nNoteNum, 2);
    EXPECT_EQ(line->getCharSet(0)->code, 2);
    EXPECT_EQ(notes[1]->m_nNoteNum, 3);
    EXPECT_FALSE(line->isDirty()) << "laid out at once";
    EXPECT_EQ(doc->typesetInfo.m_endnote.m_nCount, 1);
}

// A layout cut short by a refused request loses no note line: each still stands in a
// footnote frame, and the next layout places every note on its reference's page.
TEST_F(FootnoteLayout, ARefusedLayoutLosesNoNote)
{
    std::vector<CLine*> refs;
    auto count = [&] {
        int n = 0;
        for (uint32_t p = 1; p <= doc->bodyPages.count(); ++p) {
            CPage* page = doc->bodyPages.getPage(static_cast<int>(p));
            for (CFrame* f = page->m_pSpecialList->getFirst(); f != nullptr; f = page->m_pSpecialList->getNext(f)) {
                for (CLine* l = f->m_nType == CFrame::kNote ? f->getFirstLine() : nullptr; l != nullptr;
                     l = l->getNextInFrame()) {
                    ++n;
                }
            }
        }
        return n;
    };
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        refs.clear();
        for (int p = 0; p < 12; ++p) {
            if (p % 4 == 1) {
                refs.push_back(Referencing(u"a paragraph with a note", static_cast<int>(refs.size()) + 1));
            } else {
                AddParagraph(u"an ordinary paragraph of the body text", att);
            }
        }
        for (int n = 1; n <= 3; ++n) {
            Note(n, 2);
        }
    };
    sweep.operation = [&] { Arrange(); };
    // Laying out again after every refusal is slow: CI does it after every eighth,
    // WORDPROC_SWEEP_ALL=1 after each.
    const char* all = std::getenv("WORDPROC_SWEEP_ALL");
    const int every = all != nullptr && std::string(all) == "1" ? 1 : 8;
    int refusals = 0;
    sweep.check = [&] {
        Tqcontext.fatalErrorPending = 0;
        EXPECT_EQ(count(), 6) << "every note line is kept";
        if (++refusals % every != 0) {
            return;
        }
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            l->setStatus(CLine::kDirty, 1);
        }
        Arrange();
        for (size_t n = 1; n <= refs.size(); ++n) {
            const int page = refs[n - 1]->getPage()->m_nPageNum;
            EXPECT_EQ(PagesOfNote(static_cast<int>(n)), (std::vector<int>{page, page})) << "note " << n;
        }
    };
    sweep.release = [&] {
        doc->ClearAll(1);
        doc->doNewDoc(nullptr, 3, 0);
        att = Att(u"Liberation Serif", 240);
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

}  // namespace
}  // namespace wordproc_testing
