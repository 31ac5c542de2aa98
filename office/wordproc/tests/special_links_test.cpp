// Special entries of removed, copied and pasted text: bookmark marks and anchors found,
// bookmarks paired, paste places kept out of field marks, selections that cut a field,
// and the empty lines and paragraphs an edit leaves.
#include <string>

#include "typing_fixture.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace wordproc_testing {
namespace {

class SpecialLinks : public Typing {
protected:
    // '[' and ']' become field marks, '<' and '>' the marks of bookmark `mark`.
    void Marked(const std::u16string& text, uint16_t mark = 0)
    {
        Start({text});
        CLine* line = doc->getFirstLine();
        for (int i = 0; i < static_cast<int>(text.size()); ++i) {
            const char16_t c = text[static_cast<size_t>(i)];
            CCharSet& entry = (*line->charSets())[static_cast<uint32_t>(i)];
            if (c == u'[' || c == u']') {
                entry = CCharSet(7, att, CCharSet::kField, c == u'[' ? 1 : 2);
            } else if (c == u'<' || c == u'>') {
                entry = CCharSet(mark, att, CCharSet::kBookmark, c == u'<' ? 1 : 2);
            }
        }
    }
    CLineList* ListOf(const std::vector<CCharSet>& entries)
    {
        auto* list = new CLineList();
        auto* line = new CLine();
        for (const CCharSet& c : entries) {
            line->charSets()->Add(c);
        }
        list->insertAtTail(line);
        return list;
    }
};

TEST_F(SpecialLinks, MarksAndAnchorsAreFoundInTheTextAndInAnchoredFrames)
{
    Start({u"x"});
    auto* box = new CFrame();
    box->m_nType = CFrame::kTextBox;
    box->m_pPage = doc->getEditingPage(1);
    doc->assignFrameId(box);
    CLineList* inBox = ListOf({CCharSet(5, att, CCharSet::kBookmark, 1), CCharSet('b', att, 0, 0)});
    inBox->m_pFrame = box;
    box->m_pContent = inBox;
    doc->frameList.insertAtTail(box);
    CLineList* lines = ListOf({CCharSet(4, att, CCharSet::kBookmark, 1), CCharSet('a', att, 0, 0),
                               CCharSet(box->anchorId(), att, CCharSet::kAnchor, 0)});
    CCharSetArray bookmarks;
    CCharSetArray notes;
    CCharSetArray anchors;
    EXPECT_EQ(CTextProc::searchSpecialLinksInLineList(doc, lines, &bookmarks, &notes, &anchors), 1);
    EXPECT_EQ(bookmarks.n(), 2) << "the text's and the anchored box's";
    EXPECT_EQ(anchors.n(), 1);
    EXPECT_EQ(notes.n(), 0);
    CLineList* plain = ListOf({CCharSet('p', att, 0, 0)});
    EXPECT_EQ(CTextProc::searchSpecialLinksInLineList(doc, plain, &bookmarks, &notes, &anchors), 0);
    EXPECT_EQ(CTextProc::searchSpecialLinksInLineList(doc, plain, nullptr, &notes, &anchors), 0);
    delete lines;
    delete plain;
}

TEST_F(SpecialLinks, ABookmarkWithBothMarksRemovedLeavesTheTable)
{
    Start({u"x"});
    for (const bool toReceiver : {true, false}) {
        CBookMark* both = doc->bookmarkArray.addItem(BString("both"), CLocation(), CLocation());
        CBookMark* half = doc->bookmarkArray.addItem(BString("half"), CLocation(), CLocation());
        const auto a = static_cast<uint16_t>(both->id);
        const auto b = static_cast<uint16_t>(half->id);
        CCharSetArray entries;
        entries.Add(CCharSet(a, att, CCharSet::kBookmark, 1));
        entries.Add(CCharSet(b, att, CCharSet::kBookmark, 1));
        entries.Add(CCharSet(a, att, CCharSet::kBookmark, 2));
        CBookMarkArray receiver;
        CTextProc::deleteBookmarkItems(doc, &entries, toReceiver ? &receiver : nullptr);
        EXPECT_EQ(doc->bookmarkArray.getItem(a), nullptr);
        EXPECT_EQ(receiver.getItem(a) != nullptr, toReceiver);
        EXPECT_NE(doc->bookmarkArray.getItem(b), nullptr) << "its other mark survived";
        ASSERT_EQ(entries.n(), 1) << "only the unpaired mark goes back";
        EXPECT_EQ(entries.getCharSet(0)->code, b);
        delete doc->bookmarkArray.takeItem(b);
    }
}

TEST_F(SpecialLinks, APastePlaceStaysOutOfFieldMarks)
{
    Marked(u"a[b]]c");
    const struct {
        int from;
        int to;
    } rows[] = {{2, 1}, {4, 5}, {1, 1}, {6, 6}};
    for (const auto& r : rows) {
        CLocation at = At(r.from);
        CTextProc::getValidPosForPaste(&at);
        EXPECT_EQ(Offset(at.line, at.index), r.to) << r.from;
    }
}

TEST_F(SpecialLinks, ASelectionThatCutsAFieldMayNotBeCopied)
{
    Marked(u"a[bc]d");
    EXPECT_EQ(CTextProc::canTextDataTransfer(&caret()), 1) << "no selection";
    const struct {
        int from;
        int to;
        int allowed;
    } rows[] = {{0, 6, 1}, {1, 5, 1}, {0, 3, 0}, {3, 6, 0}, {2, 4, 1}};
    for (const auto& r : rows) {
        caret().update(At(r.to), CCaret::kCaret, 1, 0);
        const CLocation anchor = At(r.from);
        caret().updateMS(anchor.line, anchor.index, -1);
        caret().setCaretStatus(CCaret::kSelection);
        EXPECT_EQ(CTextProc::canTextDataTransfer(&caret()), r.allowed) << r.from << "-" << r.to;
    }
}

TEST_F(SpecialLinks, TrailingEmptyParagraphsAndEmptyLinesGo)
{
    Start({u"text", u"", u""});
    caret().update(At(6), CCaret::kCaret, 1, 0);
    CFrame* frame = doc->getFirstLine()->getFrame();
    EXPECT_EQ(CTextProc::removeLastCR(doc, frame), 1);
    EXPECT_EQ(BodyText(), u"text\n") << "a body frame loses every trailing empty paragraph";
    EXPECT_EQ(caret().line, doc->getFirstLine()) << "the caret left the removed line";
    EXPECT_EQ(CTextProc::removeLastCR(doc, frame), 0);

    CLine* first = doc->getFirstLine();
    first->m_pLineList->insertAfter(first, new CLine());
    first->m_pLineList->insertAfter(first, new CLine());
    EXPECT_EQ(CTextProc::deleteEmptyLine(first->getNext(), &caret(), 0), 1);
    EXPECT_EQ(first->getNext(), nullptr) << "both empty lines deleted";
    EXPECT_EQ(first->m_bMoved, 1);
    EXPECT_EQ(CTextProc::deleteEmptyLine(first, &caret(), 0), 0) << "a line with entries stays";
}

}  // namespace
}  // namespace wordproc_testing
