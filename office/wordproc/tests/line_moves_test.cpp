// Lines and characters leaving their places: the chain of frames pulling back text, break
// lines, and character ranges taken out of the document whole or not at all.
#include <string>
#include <vector>

#include "rt/engine_context.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "wordproc/frame.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class LineMoves : public WordDoc {
protected:
    static std::u16string TextOf(const CLine* line)
    {
        std::u16string text;
        for (int i = 0; line != nullptr && i < line->getCharNum(); ++i) {
            text.push_back(static_cast<char16_t>(line->getCharSet(i)->code));
        }
        return text;
    }
    static std::u16string TextOf(const CLineList& list)
    {
        std::u16string text;
        for (CLine* l = list.getFirst(); l != nullptr; l = list.getNextInFrame(l)) {
            text += TextOf(l);
        }
        return text;
    }
    static std::u16string TextOf(const CCharSetArray& chars)
    {
        std::u16string text;
        for (int i = 0; i < chars.n(); ++i) {
            text.push_back(static_cast<char16_t>(chars.getCharSet(i)->code));
        }
        return text;
    }
    CLine* Nth(int n)
    {
        CLine* line = doc->getFirstLine();
        for (int i = 0; i < n; ++i) {
            line = line->getNext();
        }
        return line;
    }
    static void ClearEngineError()
    {
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
    }
};

// Lines spaced too far apart for two a page, one a page; when the first closes up, the second
// moves up to page 1, and the page it left takes the third rather than staying blank between
// two pages of text.
TEST_F(LineMoves, AFrameEmptiedByAPullTakesTheNextFramesFirstLine)
{
    uint16_t att = Att(u"Times New Roman", 240);
    CParaAtt spaced;
    spaced.lineSpaceKind = CParaAtt::kFixed;
    spaced.lineSpace = BodyFrame()->height();
    int far = doc->paraAttArray.getAttrID(spaced);
    for (const char16_t* text : {u"A", u"B", u"C", u"D"}) {
        AddParagraph(text, att, far);
    }
    Arrange();
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(Nth(i)->getPage()->m_nPageNum, i + 1);
    }
    Nth(0)->m_nParaAttrID = 0;
    CLine* second = Nth(1);
    Nth(0)->setStatus(CLine::kDirty, 1);
    second->setStatus(CLine::kDirty, 1);
    CTextProc::arrangeDirtyLine(doc, Nth(0));
    EXPECT_EQ(Utf8(BodyText()), "A\nB\nC\nD\n");
    int lastPage = 0;
    for (const LaidLine& l : Lines()) {
        EXPECT_FALSE(l.dirty) << Utf8(l.text);
        EXPECT_LE(l.page, lastPage + 1) << "no blank page before " << Utf8(l.text);
        lastPage = l.page;
    }
    EXPECT_EQ(Nth(1)->getPage()->m_nPageNum, 1);
    EXPECT_EQ(Nth(2)->getPage()->m_nPageNum, 2);
    EXPECT_EQ(Nth(3)->getPage()->m_nPageNum, 3);
}

// A frame emptied by pulling a break line does not pull on: the text after the break stays
// where the break sent it. Plain text pulls on.
TEST_F(LineMoves, ThePullingStopsAtABreak)
{
    uint16_t att = Att(u"Times New Roman", 240);
    CLine* plain = AddParagraph(u"first", att);
    CLine* broken = AddParagraph(u"break", att);
    *broken->getLastLink() = CCharSet(10, att, 0, 2);
    AddParagraph(u"after", att);
    Arrange();
    CFrame* two = BodyFrame(2);
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(CTextProc::getNextPullHeadLine(two, plain), nullptr) << "page 2 still holds text";
    // Page 2 emptied, its line on a page 3.
    CLine* held = two->getFirstLine();
    held->m_pLineList->unLink(held);
    CPage* three = CTextProc::insertPage(doc, doc->bodyPages.getPage(2));
    ASSERT_NE(three, nullptr);
    three->getFirstBasic()->lineList()->insertAtTail(held);
    EXPECT_EQ(CTextProc::getNextPullHeadLine(two, broken), nullptr) << "after a page break";
    EXPECT_EQ(CTextProc::getNextPullHeadLine(two, plain), held) << "plain text pulls on";
    EXPECT_EQ(CTextProc::getNextPullHeadLine(BodyFrame(1), plain), nullptr) << "frame 1 is not empty";
}

// The rest of a frame moved on to another: in its order at the other's head, before what
// stood there, each line the other frame's and marked to be laid out there anew, both rings
// whole; from the frame's first line the frame is left empty.
TEST_F(LineMoves, TheRestOfAFrameMovesOnInItsOrderMarkedAnew)
{
    uint16_t att = Att(u"Times New Roman", 240);
    CLine* first = AddParagraph(u"one", att);
    CLine* second = AddParagraph(u"two", att);
    CLine* third = AddParagraph(u"three", att);
    Arrange();
    CFrame* one = BodyFrame(1);
    ASSERT_EQ(third->getFrame(), one);
    CPage* page = CTextProc::insertPage(doc, doc->bodyPages.getPage(1));
    ASSERT_NE(page, nullptr);
    CFrame* two = page->getFirstBasic();
    const auto expectMovedOn = [&](const std::vector<CLine*>& onTwo) {
        std::vector<CLine*> got;
        for (CLine* l = two->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            got.push_back(l);
            EXPECT_EQ(l->getFrame(), two);
            EXPECT_TRUE(l->isDirty());
            EXPECT_EQ(l->getStatus(CLine::kPositionsValid), 0);
            EXPECT_EQ(l->m_nBase, 0);
        }
        EXPECT_EQ(got, onTwo);
        std::vector<CLine*> back;
        for (CLine* l = two->getLastLine(); l != nullptr; l = l->getPrevInFrame()) {
            back.insert(back.begin(), l);
        }
        EXPECT_EQ(back, onTwo) << "the ring runs back as it runs on";
    };
    ASSERT_EQ(CTextProc::moveTailLinesToNextFrame(second, two), 1);
    expectMovedOn({second, third});
    EXPECT_EQ(one->getFirstLine(), first);
    EXPECT_EQ(one->getLastLine(), first);
    EXPECT_EQ(first->getNext(), second) << "the text runs on from page 1 to page 2";
    EXPECT_EQ(second->getPrev(), first);
    EXPECT_NE(page->m_flags & 0x10, 0u) << "the page it went to is changed";
    ASSERT_EQ(CTextProc::moveTailLinesToNextFrame(first, two), 1);
    expectMovedOn({first, second, third});
    EXPECT_EQ(one->getFirstLine(), nullptr);
    EXPECT_EQ(CTextProc::moveTailLinesToNextFrame(first, two), 0) << "onto its own frame";
    EXPECT_EQ(CTextProc::moveTailLinesToNextFrame(nullptr, two), 0);
}

TEST_F(LineMoves, BreakLineRows)
{
    uint16_t att = Att(u"Courier New", 200);
    struct Row {
        std::vector<uint8_t> subTypes;  // 0 text, 1 column break, 2 page break (as code 10)
        int expected;
    } rows[] = {
        {{}, 0}, {{0, 0}, 0}, {{0, 2}, 2}, {{0, 1}, 1}, {{1, 0, 2}, 2}, {{2, 0, 1}, 1}, {{0, 2, 0}, 2}, {{1, 0}, 1},
    };
    for (const Row& row : rows) {
        CLine line;
        for (uint8_t s : row.subTypes) {
            line.charSets()->Add(s == 0 ? CCharSet(u'x', att, 0, 0) : CCharSet(10, att, 0, s));
        }
        EXPECT_EQ(CTextProc::isBreakLine(&line), row.expected) << row.subTypes.size();
    }
    EXPECT_EQ(CTextProc::isBreakLine(nullptr), 0);
}

// Ranges taken out of three lines: what leaves is the range, what stays is the rest, in order.
TEST_F(LineMoves, CharacterRangesLeaveTheDocumentWhole)
{
    struct Row {
        int first;
        int from;
        int last;
        int to;
        int expected;
    } rows[] = {
        {0, 2, 0, 5, 1},  {0, 0, 0, 0, 1}, {0, 3, 2, 4, 1}, {1, 0, 2, 0, 1},
        {0, 6, 1, 99, 0}, {2, 0, 0, 1, 0}, {0, 4, 0, 2, 0},
    };
    uint16_t att = Att(u"Courier New", 200);
    const std::u16string texts[] = {u"alpha b", u"charlie", u"delta\n"};
    for (const Row& row : rows) {
        Renew();
        att = Att(u"Courier New", 200);
        for (const std::u16string& t : texts) {
            CLine* line = AddParagraph(t, att, 0, false);
            line->setStatus(CLine::kParaPosition, 0);
        }
        std::u16string all = texts[0] + texts[1] + texts[2];
        auto offset = [&](int line, int i) {
            int o = 0;
            for (int k = 0; k < line; ++k) {
                o += static_cast<int>(texts[k].size());
            }
            return o + i;
        };
        CLineList out;
        int r = CTextProc::pullCharLines(Nth(row.first), Nth(row.last), row.from, row.to, &out);
        EXPECT_EQ(r, row.expected) << row.first << " " << row.from;
        if (r == 1) {
            int a = offset(row.first, row.from);
            int b = offset(row.last, row.to);
            EXPECT_EQ(Utf8(TextOf(out)), Utf8(all.substr(a, b - a)));
            EXPECT_EQ(Utf8(BodyText()), Utf8(all.substr(0, a) + all.substr(b)));
        } else {
            EXPECT_EQ(Utf8(BodyText()), Utf8(all));
            EXPECT_TRUE(out.isEmpty());
        }
    }
}

TEST_F(LineMoves, CharacterSetsLeaveAcrossLinesOrNotAtAll)
{
    struct Row {
        int line;
        int from;
        int count;
        int expected;
    } rows[] = {{0, 2, 3, 1}, {0, 5, 10, 1}, {1, 0, 13, 1}, {0, 0, 0, 1}, {1, 3, 30, 0}, {0, 8, 1, 0}};
    const std::u16string texts[] = {u"alpha b", u"charlie", u"delta\n"};
    for (const Row& row : rows) {
        Renew();
        uint16_t att = Att(u"Courier New", 200);
        for (const std::u16string& t : texts) {
            AddParagraph(t, att, 0, false);
        }
        std::u16string all = texts[0] + texts[1] + texts[2];
        int at = row.line == 0 ? row.from : static_cast<int>(texts[0].size()) + row.from;
        CCharSetArray out;
        EXPECT_EQ(CTextProc::pullCharSets(Nth(row.line), row.from, row.count, &out), row.expected);
        if (row.expected == 1) {
            EXPECT_EQ(Utf8(TextOf(out)), Utf8(all.substr(at, row.count)));
            EXPECT_EQ(Utf8(BodyText()), Utf8(all.substr(0, at) + all.substr(at + row.count)));
        } else {
            EXPECT_EQ(out.n(), 0);
            EXPECT_EQ(Utf8(BodyText()), Utf8(all));
        }
    }
}

// Each heap request refused in turn, returning null or unwinding: the range either left whole
// or everything stayed.
TEST_F(LineMoves, RefusingEachHeapRequestTakesTheRangeWholeOrNotAtAll)
{
    const std::u16string texts[] = {u"alpha b", u"charlie", u"delta\n"};
    const std::u16string all = texts[0] + texts[1] + texts[2];
    for (int which = 0; which < 2; ++which) {
        for (long n = 1;; ++n) {
            Renew();
            uint16_t att = Att(u"Courier New", 200);
            for (const std::u16string& t : texts) {
                AddParagraph(t, att, 0, false);
            }
            CLineList lines;
            CCharSetArray chars;
            int r = 0;
            rt::RefuseHeapPoolRequest(n);
            FennikEscapePoint(0, [&] {
                r = which == 0 ? CTextProc::pullCharLines(Nth(0), Nth(2), 3, 4, &lines)
                               : CTextProc::pullCharSets(Nth(0), 3, 10, &chars);
                return 1;
            });
            bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            ClearEngineError();
            std::u16string taken = which == 0 ? TextOf(lines) : TextOf(chars);
            std::u16string range = all.substr(3, which == 0 ? 7 - 3 + 7 + 4 : 10);
            if (r == 1) {
                ASSERT_EQ(Utf8(taken), Utf8(range)) << "request " << n;
                ASSERT_EQ(Utf8(BodyText()), Utf8(all.substr(0, 3) + all.substr(3 + range.size())));
            } else {
                ASSERT_TRUE(taken.empty()) << "request " << n;
                ASSERT_EQ(Utf8(BodyText()), Utf8(all)) << "request " << n;
            }
            if (!refused) {
                EXPECT_EQ(r, 1);
                EXPECT_GT(n, 1);
                break;
            }
        }
    }
}

// Facing pages: a page whose margins mirror its parity's reference takes the reference's
// margins and its frames move with them; pages of another paper size are left alone.
TEST_F(LineMoves, FacingPagesTakeTheirParitysMargins)
{
    CPage* one = doc->bodyPages.getPage(1);
    one->m_column.m_nLeft = 1000;
    one->m_column.m_nRight = 2000;
    CPage* two = CTextProc::insertPage(doc, one);
    ASSERT_NE(two, nullptr);
    two->m_column.m_nLeft = 2000;
    two->m_column.m_nRight = 1000;
    for (int n = 3; n <= 5; ++n) {
        ASSERT_NE(CTextProc::insertPage(doc, doc->bodyPages.getPage(n - 1)), nullptr);
    }
    // Pages 3 and 5 mirror page 1; page 4 already has page 2's margins; page 5 is wider paper.
    for (int n : {3, 5}) {
        CPage* p = doc->bodyPages.getPage(n);
        p->m_column.m_nLeft = 2000;
        p->m_column.m_nRight = 1000;
    }
    doc->bodyPages.getPage(5)->m_paper.m_nWidth += 100;
    std::vector<int32_t> lefts;
    for (int n = 1; n <= 5; ++n) {
        lefts.push_back(doc->bodyPages.getPage(n)->getFirstBasic()->m_rcFrame.left);
    }
    EXPECT_EQ(CTextProc::changeColumnOfPage(doc, 1), 0) << "only in documents with facing pages";
    doc->pagination.m_bFaces = 1;
    EXPECT_EQ(CTextProc::changeColumnOfPage(doc, 1), 1);
    CPage* three = doc->bodyPages.getPage(3);
    EXPECT_EQ(three->m_column.m_nLeft, 1000);
    EXPECT_EQ(three->m_column.m_nRight, 2000);
    EXPECT_EQ(three->getFirstBasic()->m_rcFrame.left, lefts[2] - 1000);
    EXPECT_EQ(doc->bodyPages.getPage(4)->getFirstBasic()->m_rcFrame.left, lefts[3]);
    EXPECT_EQ(doc->bodyPages.getPage(5)->m_column.m_nLeft, 2000) << "another paper size";
    // A reference with equal margins ends the scan at the first page that mirrors it.
    one->m_column.m_nLeft = one->m_column.m_nRight = 1500;
    three->m_column.m_nLeft = three->m_column.m_nRight = 1500;
    EXPECT_EQ(CTextProc::changeColumnOfPage(doc, 1), 0);
}

// A column break put before a paragraph on a page of one column starts it on the next page.
TEST_F(LineMoves, AColumnBreakBeforeAParagraphSendsItOn)
{
    uint16_t att = Att(u"Times New Roman", 240);
    AddParagraph(u"first", att);
    CLine* second = AddParagraph(u"second", att);
    Arrange();
    ASSERT_EQ(second->getPage()->m_nPageNum, 1);
    EXPECT_EQ(doc->getFirstLine()->insertColumnBreak(), 0) << "no line before the first";
    EXPECT_EQ(second->insertColumnBreak(), 1);
    EXPECT_TRUE(doc->getFirstLine()->isColBreak());
    EXPECT_EQ(second->insertColumnBreak(), 0) << "already a column break";
    EXPECT_EQ(second->getPage()->m_nPageNum, 2);
    EXPECT_EQ(Utf8(BodyText()), "first\nsecond\n");
}

}  // namespace
}  // namespace wordproc_testing
