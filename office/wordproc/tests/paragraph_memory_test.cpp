// One long paragraph laid out: its lines hold the pool memory of their own characters, not
// of the text that went on to the lines after them, so a long paragraph costs what the same
// text costs in short ones; every line finds its page.
#include <algorithm>
#include <string>
#include <vector>

#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "wordproc/frame.h"
#include "wordproc/page.h"
#include "wordproc/text_engine.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class ParagraphMemory : public WordDoc {
protected:
    // Words of 2 to 9 letters, so that lines break at different places.
    static std::u16string Words(size_t length)
    {
        std::u16string text;
        for (uint32_t word = 0; text.size() < length; ++word) {
            size_t letters = 2 + (word * 7 + 3) % 8;
            for (size_t i = 0; i < letters && text.size() < length; ++i) {
                text.push_back(static_cast<char16_t>(u'a' + (word + i) % 26));
            }
            if (text.size() < length) {
                text.push_back(u' ');
            }
        }
        return text;
    }
    // Pool bytes the laid-out body takes, the text cut into paragraphs of at most `cut`.
    long LaidOutCost(const std::u16string& text, size_t cut)
    {
        Renew();
        uint16_t att = Att(u"Times New Roman", 240);
        long before = GetCurrentAvailableMemory();
        for (size_t at = 0; at < text.size(); at += cut) {
            AddParagraph(text.substr(at, cut), att);
        }
        Arrange();
        EXPECT_EQ(Tqcontext.fatalErrorPending, 0);
        long after = GetCurrentAvailableMemory();
        return before - after;
    }
    void ExpectEveryLinePlaced(const std::u16string& text)
    {
        std::u16string laid;
        for (const LaidLine& l : Lines()) {
            ASSERT_FALSE(l.dirty) << "a line left unplaced after " << laid.size() << " characters";
            ASSERT_GT(l.page, 0);
            laid += l.text;
        }
        EXPECT_EQ(laid.size(), text.size() + 1);  // and its mark
    }
};

TEST_F(ParagraphMemory, OneLongParagraphCostsWhatShortOnesCost)
{
    for (size_t length : {20000u, 100000u, 1000000u}) {
        const std::u16string text = Words(length);
        long shortCost = LaidOutCost(text, 100);
        long longCost = LaidOutCost(text, text.size());
        ExpectEveryLinePlaced(text);
        EXPECT_LE(longCost, 2 * shortCost) << length << " characters: " << longCost << " bytes against " << shortCost;
    }
}

// The layout cuts a long line into pieces before it breaks lines off it: the paragraph breaks
// where it breaks laid out from one line (2,000 characters stay whole), and where it breaks
// held in pieces of another length, line for line, with the same positions and paragraph
// ends.
TEST_F(ParagraphMemory, APieceBoundaryLeavesTheLineBreaksAsTheyWere)
{
    const auto laid = [this](const std::u16string& text, int piece) {
        Renew();
        CLine* line = AddParagraph(text, Att(u"Times New Roman", 240));
        EXPECT_EQ(CTextProc::cutLongLine(line, piece), 1);
        Arrange();
        std::string out;
        for (const LaidLine& l : Lines()) {
            out += std::to_string(l.page) + " " + std::to_string(l.base) + (l.paraStart ? " start" : "") +
                   (l.paraEnd ? " end" : "") + (l.dirty ? " dirty" : "") + " |" + Utf8(l.text) + "|";
            for (int32_t p : l.positions) {
                out += " " + std::to_string(p);
            }
            out += "\n";
        }
        return out;
    };
    const std::u16string whole = Words(2000);
    EXPECT_EQ(laid(whole, 300), laid(whole, 2000));
    const std::u16string longer = Words(9000);
    EXPECT_EQ(laid(longer, 700), laid(longer, CTextProc::kLongLinePiece));
    // Soft line ends inside: the text before the first is cut, the piece holding it keeps
    // what follows; the same breaks as the line laid out whole.
    std::u16string ended = whole;
    ended[900] = ended[1500] = u'\v';
    Renew();
    CLine* line = AddParagraph(ended, Att(u"Times New Roman", 240));
    ASSERT_EQ(CTextProc::cutLongLine(line, 300), 1);
    EXPECT_EQ(line->getCharNum(), 300);
    EXPECT_EQ(laid(ended, 300), laid(ended, 2000));
    std::u16string endedLonger = longer;
    endedLonger[3000] = endedLonger[7001] = u'\v';
    EXPECT_EQ(laid(endedLonger, 700), laid(endedLonger, CTextProc::kLongLinePiece));
    // A piece ending where a word fills a line: the space after the word hangs at the end of
    // that line, as on the line laid out whole, and does not start the next one. Each of the
    // first lines' last word is made a piece's end in turn.
    const std::string uncut = laid(whole, 2000);
    int end = 0;
    for (const LaidLine& l : Lines()) {
        end += static_cast<int>(l.text.size());
        if (2 * end >= static_cast<int>(whole.size())) {
            break;
        }
        if (whole[static_cast<size_t>(end - 1)] == u' ') {
            EXPECT_EQ(laid(whole, end - 1), uncut) << "a piece ending before the space at " << end - 1;
        }
    }
}

// A soft line end every few letters (a `<br>` after each short line of a page): a line
// broken off at a line end hands on the line after it alone, not the rest of the paragraph,
// which every later line would carry again. Also for line ends in a row, a line end after a
// space and one before the mark, and a word and three line ends before the mark (each
// of the three stands on a line). Laid out, every line ends at its line end, as the
// paragraph laid out from one line.
TEST_F(ParagraphMemory, ALineBrokenAtALineEndHandsOnOnlyTheLineAfterIt)
{
    const auto repeated = [](const std::u16string& unit, int times) {
        std::u16string text;
        for (int i = 0; i < times; ++i) {
            text += unit;
        }
        return text;
    };
    for (const std::u16string& text :
         {repeated(u"ab\v", 3000), repeated(u"\v", 3000), repeated(u"ab \v", 2000), repeated(u"abc\v\v", 1500),
          repeated(u"de f\v", 1000) + Words(3000), std::u16string(u"fill color\v\v\v")}) {
        SCOPED_TRACE(Utf8(text.substr(0, 6)));
        Renew();
        CLine* first = AddParagraph(text, Att(u"Times New Roman", 240));
        ASSERT_NE(CTextProc::arrangeOneLine(doc, first, 0), 0);
        ASSERT_NE(first->getNext(), nullptr);
        EXPECT_LE(first->getNext()->getCharNum(), 5) << "the line after the first holds the rest";
        Arrange();
        std::vector<std::u16string> expected(1);
        for (const char16_t c : text + u"\n") {
            expected.back().push_back(c);
            if (c == u'\v') {
                expected.emplace_back();
            }
        }
        std::vector<std::u16string> lines;
        for (const LaidLine& l : Lines()) {
            ASSERT_FALSE(l.dirty);
            lines.push_back(l.text);
        }
        // The words after the last line end wrap: only the lines before them are compared.
        lines.resize(std::min(lines.size(), expected.size() - 1));
        expected.resize(lines.size());
        EXPECT_EQ(lines, expected);
        EXPECT_EQ(Utf8(BodyText()), Utf8(text + u"\n"));
    }
}

// A letter a line (a font wider than the page): the line broken off the paragraph's start
// hands on a piece of what follows, not the whole rest, which every later line would carry
// again, also when a soft line end comes later in the paragraph (a `<br>` after a long
// word); the paragraph still lays out a letter a line, every letter in its place, a line end
// on the line of the letter before it (also where a piece would have started with it, and
// where it ends a text still being read, its mark not there yet: a web page read so lost the
// line end before a block, cut off as a piece of its own).
TEST_F(ParagraphMemory, ALineOfAFewLettersCarriesOnlyAPieceOfTheRest)
{
    std::u16string letters;
    for (int i = 0; i < 1500; ++i) {
        letters.push_back(static_cast<char16_t>(u'a' + i % 26));
    }
    const std::u16string fourPieces = letters.substr(0, 4 * CTextEngine::kPieceAfterEdge) + u"\v";
    const struct {
        std::u16string text;
        bool mark;
    } cases[] = {{letters, true}, {letters + u"\vxyz", true}, {fourPieces + letters, true}, {fourPieces, false}};
    for (const auto& [text, mark] : cases) {
        SCOPED_TRACE(Utf8(text.substr(text.size() - 4)) + (mark ? "" : ", no mark"));
        Renew();
        CLine* first = AddParagraph(text, Att(u"Times New Roman", 20000), 0, mark);
        ASSERT_NE(CTextProc::arrangeOneLine(doc, first, 0), 0);
        ASSERT_EQ(first->getCharNum(), 1);
        ASSERT_NE(first->getNext(), nullptr);
        EXPECT_LE(first->getNext()->getCharNum(), 2 * CTextEngine::kPieceAfterEdge);
        Arrange();
        std::u16string laid;
        for (const LaidLine& l : Lines()) {
            ASSERT_FALSE(l.dirty);
            EXPECT_LE(l.text.size(), 2u) << Utf8(l.text);  // a letter, with a line end or mark
            EXPECT_TRUE(l.text.empty() || l.text.front() != u'\v') << "a line end alone after " << laid.size();
            laid += l.text;
        }
        EXPECT_EQ(laid, mark ? text + u"\n" : text);
    }
}

// A paragraph a web page is still reading holds no mark yet, and its one line stands as the
// paragraph's start and end: the line the layout cuts off after a line end goes on with the
// paragraph, as a line broken off it does, and does not end it (the mark read next went to a
// line of its own, standing in its own font's height).
TEST_F(ParagraphMemory, APieceOfAParagraphStillBeingReadDoesNotEndIt)
{
    Renew();
    CLine* first = AddParagraph(u"ab\vHead", Att(u"Times New Roman", 240), 0, false);
    first->setStatus(CLine::kParaPosition, 3);
    ASSERT_NE(CTextProc::arrangeOneLine(doc, first, 0), 0);
    ASSERT_NE(first->getNext(), nullptr);
    EXPECT_EQ(Utf8(Lines().back().text), "Head");
    EXPECT_FALSE(first->getNext()->isParaEnd());
}

// The formatter's measures are kept across the lines it lays out, grown only for a line
// longer than any before: laying out a paragraph of a letter a line again asks the heap for
// no more per line however long the paragraph, and no more than a line's own bookkeeping.
TEST_F(ParagraphMemory, LayingOutALineAsksTheHeapForNoMeasuresOfItsOwn)
{
    std::vector<double> perLine;
    for (const int count : {300, 900}) {
        Renew();
        std::u16string letters;
        for (int i = 0; i < count; ++i) {
            letters.push_back(static_cast<char16_t>(u'a' + i % 26));
        }
        AddParagraph(letters, Att(u"Times New Roman", 20000));
        Arrange();
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            line->setStatus(CLine::kDirty, 1);
        }
        const int32_t arrangedBefore = doc->arrangeCounter;
        const long requestsBefore = rt::HeapPoolRequests();
        CTextProc::arrangeMarkingLines(doc, doc->getFirstLine(), nullptr);
        const long requests = rt::HeapPoolRequests() - requestsBefore;
        const int32_t arranged = doc->arrangeCounter - arrangedBefore;
        ASSERT_GE(arranged, count);
        perLine.push_back(static_cast<double>(requests) / arranged);
    }
    // Some three a line: the piece the line hands on, cut from the rest. Measures made anew
    // took ten more.
    EXPECT_LT(perLine[0], 4.0);
    EXPECT_NEAR(perLine[1], perLine[0], 0.1);
}

// Showing a page lays out its frame's lines once more, from its first line to its last. In
// a long paragraph every one of those lines ends as it ended, and the pass stops there: it
// must not go on to lay out the rest of the paragraph for every page of it that is shown.
// Lines laid are counted, not time taken.
TEST_F(ParagraphMemory, ShowingEachPageOfALongParagraphLaysOutThatPageAlone)
{
    Renew();
    AddParagraph(Words(60000), Att(u"Times New Roman", 240));
    Arrange();
    const std::vector<LaidLine> laid = Lines();
    const int pages = laid.back().page;
    ASSERT_GE(pages, 10);
    long arranged = 0;
    for (int page = 1; page <= pages; ++page) {
        CFrame* frame = BodyFrame(page);
        ASSERT_NE(frame, nullptr);
        const int32_t before = doc->arrangeCounter;
        CTextProc::arrangeMarkingLines(doc, frame->getFirstLine(), frame->getLastLine());
        arranged += doc->arrangeCounter - before;
    }
    // Each page's own lines, a few of them twice (a line coming up from the next page tried).
    EXPECT_LE(arranged, 2 * static_cast<long>(laid.size())) << laid.size() << " lines on " << pages << " pages";
    const std::vector<LaidLine> again = Lines();
    ASSERT_EQ(again.size(), laid.size());
    for (size_t i = 0; i < laid.size(); ++i) {
        EXPECT_EQ(again[i].page, laid[i].page) << "line " << i;
        EXPECT_EQ(again[i].base, laid[i].base) << "line " << i;
        EXPECT_EQ(again[i].text, laid[i].text) << "line " << i;
        EXPECT_EQ(again[i].positions, laid[i].positions) << "line " << i;
    }
}

// Each heap request of the layout refused in turn (a short request ends the pass, a long one
// answers null): the caller sees the engine's error and the paragraph keeps every character.
TEST_F(ParagraphMemory, ALayoutStepWithoutMemoryFailsVisibly)
{
    const std::u16string text = Words(3000);
    std::u16string whole = text + u"\n";
    for (long n = 1;; n += 3) {
        Renew();
        AddParagraph(text, Att(u"Times New Roman", 240));
        rt::RefuseHeapPoolRequest(n);
        FennikEscapePoint(0, [&] {
            Arrange();
            return 1;
        });
        bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        bool reported = Tqcontext.fatalErrorPending != 0 && g_FennikThreadAtom.errorCode != 0;
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        ASSERT_EQ(Utf8(BodyText()), Utf8(whole)) << "request " << n;
        if (!refused) {
            ExpectEveryLinePlaced(text);
            break;
        }
        ASSERT_TRUE(reported) << "request " << n << " refused in silence";
    }
}

}  // namespace
}  // namespace wordproc_testing
