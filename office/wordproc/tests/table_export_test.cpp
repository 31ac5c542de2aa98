// Tables in the exported viewer page: each cell's text, its diagonals with their own pens,
// and each border edge written once, as the cells' left and top borders, the table's right
// and bottom edges, and an inner bottom only where the cell below draws no line of its own.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>

#include "model/kdw_doc.h"
#include "base_fixture.h"
#include "model/kdw_page.h"
#include "porting/host_seams.h"
#include "scratch_folder.h"
#include "table_fixture.h"
#include "viewer_graphs.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"
#include "wordproc/page.h"
#include "wordproc/tables/table.h"
#include "wordproc/viewer_request.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

constexpr int kGraphLine = 20;

struct ExportedPage {
    std::vector<Graph> lines;
    std::vector<ViewerTextLine> texts;
};

class TableExport : public WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        att = Att(u"Arial", 200);
        anchorLine = AddParagraph(u"", att);
        AddParagraph(u"after", att);
    }

    // A 2 x 2 table of 2000 x 600 twips cells named A1, B1, A2, B2, anchored in the first
    // paragraph, every border a thin black line.
    CFrame* TwoByTwo()
    {
        CFrame* frame = InlineTable(doc, anchorLine, 2, 2, 2000, 600, 0);
        EXPECT_NE(frame, nullptr);
        const char16_t* names[2][2] = {{u"A1", u"B1"}, {u"A2", u"B2"}};
        for (int r = 0; r < 2; ++r) {
            for (int c = 0; c < 2; ++c) {
                PutCellText(CellAt(frame, r, c), names[r][c], att);
                for (CCellLine& line : CellAt(frame, r, c)->m_pen.lines) {
                    line.setData(0, 0x0101, 10);
                }
            }
        }
        return frame;
    }

    ExportedPage Export()
    {
        Arrange();
        CKDWExport exporter;
        ViewerPageRequest request;
        EXPECT_EQ(exporter.DoPageSaveFile(3, 1, &request, 0), 1);
        ExportedPage out;
        if (request.page != nullptr) {
            for (const Graph& g : GraphsOf(*request.document, *request.page)) {
                if (g.kind == kGraphLine) {
                    out.lines.push_back(g);
                }
            }
            out.texts = TextLinesOf(*request.page);
        }
        KDWDelete(request.page);
        KDWDelete(request.document);
        return out;
    }

    // How many exported lines run along the table's edges: vertical ones down its right
    // edge, horizontal ones along its bottom, and those that start at a cell's top-left
    // corner down its left edge or along its top. Any other line is counted apart.
    struct Sides {
        int leftOrTop = 0;
        int right = 0;
        int bottom = 0;
        int other = 0;
    };
    static Sides Classify(const std::vector<Graph>& lines, const CFrame* frame)
    {
        const BRect& t = frame->m_rcFrame;
        Sides s;
        for (const Graph& g : lines) {
            const bool vertical = g.x == g.w;
            const bool horizontal = g.y == g.h;
            if (vertical && g.x == t.right) {
                ++s.right;
                continue;
            }
            if (horizontal && g.y == t.bottom) {
                ++s.bottom;
                continue;
            }
            bool found = false;
            for (const CCellList* row = TableOf(frame)->getFirstCellList(); row != nullptr; row = row->getNext()) {
                for (const CBCell* c = row->getFirstCell(); c != nullptr; c = c->m_pNext) {
                    const BRect r = *c->getCellRect();
                    found = found || (g.x == r.left && g.y == r.top &&
                                      ((vertical && g.h == r.bottom) || (horizontal && g.w == r.right)));
                }
            }
            ++(found ? s.leftOrTop : s.other);
        }
        return s;
    }
    // Lines along the row's inner bottom edge of the cell.
    static int AlongBottomOf(const std::vector<Graph>& lines, const CBCell* cell)
    {
        const BRect r = *cell->getCellRect();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const Graph& g) {
            return g.y == r.bottom && g.h == r.bottom && g.x == r.left && g.w == r.right;
        }));
    }

    // A 60-row table of 2 columns, one heading row, rows of 600 keeping their height, named
    // "r00a" to "r59b", laid out over pages. It stands below two paragraphs, so that the
    // heading rows lent to a later page truly move there (and must come back).
    CFrame* SixtyRows()
    {
        AddParagraph(u"before", att);
        CFrame* frame = InlineTable(doc, AddParagraph(u"", att), 60, 2, 2000, 600, 1);
        EXPECT_NE(frame, nullptr);
        for (int r = 0; r < 60; ++r) {
            for (int c = 0; c < 2; ++c) {
                CBCell* cell = CellAt(frame, r, c);
                const char16_t name[] = {u'r', static_cast<char16_t>('0' + r / 10), static_cast<char16_t>('0' + r % 10),
                                         static_cast<char16_t>('a' + c), 0};
                PutCellText(cell, name, att);
                cell->m_nHeight = 600;
            }
        }
        Arrange();
        return frame;
    }
    static std::vector<BRect> RowRects(const CFrame* frame)
    {
        std::vector<BRect> rects;
        for (const CCellList* row = TableOf(frame)->getFirstCellList(); row != nullptr; row = row->getNext()) {
            rects.push_back(*row->getFirstCell()->getCellRect());
        }
        return rects;
    }
    // The first piece on page 1 where it stood, after its heading was lent to a later page.
    void ExpectFirstPieceBack(const CFrame* frame, const BRect& rect, const std::vector<BRect>& rows)
    {
        EXPECT_EQ(frame->m_rcFrame, rect);
        EXPECT_EQ(frame->m_pPage, doc->getEditingPage(1));
        EXPECT_EQ(RowRects(frame), rows);
        for (const CCellList* row = TableOf(frame)->getFirstCellList(); row != nullptr; row = row->getNext()) {
            EXPECT_EQ(row->getFirstCell()->m_pFrame->m_pPage, doc->getEditingPage(1));
        }
    }

    uint16_t att = 0;
    CLine* anchorLine = nullptr;
};

TEST_F(TableExport, AFullyBorderedTwoByTwoTableWritesEachEdgeOnce)
{
    CFrame* frame = TwoByTwo();
    const ExportedPage page = Export();
    const Sides sides = Classify(page.lines, frame);
    EXPECT_EQ(sides.leftOrTop, 8);
    EXPECT_EQ(sides.right, 2);
    EXPECT_EQ(sides.bottom, 2);
    EXPECT_EQ(sides.other, 0);
    for (const Graph& g : page.lines) {
        EXPECT_EQ(g.penWidth, 10);
        EXPECT_EQ(g.penType, 1) << "the dash style";
        EXPECT_EQ(g.penColor, 0);
    }
    // The four cell texts, each at its cell's left plus its margin, on a baseline inside it.
    for (int r = 0; r < 2; ++r) {
        for (int c = 0; c < 2; ++c) {
            const CBCell* cell = CellAt(frame, r, c);
            const std::string name = std::string(1, static_cast<char>('A' + c)) + std::to_string(r + 1);
            const auto at = std::find_if(page.texts.begin(), page.texts.end(),
                                         [&](const ViewerTextLine& t) { return t.text.rfind(name, 0) == 0; });
            ASSERT_NE(at, page.texts.end()) << name;
            EXPECT_EQ(at->x, cell->left() + cell->m_pFrame->m_rcInner.left) << name;
            EXPECT_GT(at->y, cell->top()) << name;
            EXPECT_LT(at->y, cell->bottom()) << name;
        }
    }
}

TEST_F(TableExport, InnerBottomsAreWrittenOnlyWhereTheCellBelowDrawsNoLine)
{
    // The upper left cell's bottom is the inner edge the lower cell's top draws; the upper
    // cell writes it too only when the lower cell's own bottom draws no line.
    struct Case {
        const char* what;
        uint32_t colour;
        uint32_t style;
        int alongInnerEdge;
        int alongTableBottom;
    };
    for (const Case c :
         {Case{"a line below", 0, 0x0101, 1, 2}, Case{"no colour below", CCellLine::kNoColour, 0x0101, 2, 1},
          Case{"style none below", 0, 0, 2, 1}}) {
        Renew();
        CFrame* frame = TwoByTwo();
        CellAt(frame, 1, 0)->m_pen.lines[CCellPen::kBottom].setData(c.colour, c.style, 10);
        const std::vector<Graph> lines = Export().lines;
        EXPECT_EQ(AlongBottomOf(lines, CellAt(frame, 0, 0)), c.alongInnerEdge) << c.what;
        EXPECT_EQ(AlongBottomOf(lines, CellAt(frame, 0, 1)), 1) << c.what << ": the lower cell's top alone";
        EXPECT_EQ(Classify(lines, frame).bottom, c.alongTableBottom) << c.what;
    }
}

TEST_F(TableExport, DiagonalsAreLinesOfTheirOwnRecords)
{
    CFrame* frame = TwoByTwo();
    CBCell* cell = CellAt(frame, 0, 1);
    CCrossLine diagonals;
    diagonals.mask = CCrossLine::kDownDiagonal | CCrossLine::kUpDiagonal;
    diagonals.upLine.setData(0x0000FF, 0x0203, 30);
    diagonals.downLine.setData(0xFF0000, 0x0101, 15);
    ASSERT_EQ(cell->setCrossLine(diagonals), 1);
    Arrange();  // the table stands in its line from here on
    const BRect r = *cell->getCellRect();
    const std::vector<Graph> lines = Export().lines;
    const Graph down{kGraphLine, r.left, r.top, r.right, r.bottom, 15, 1, 0xFF0000, -1};
    const Graph up{kGraphLine, r.right, r.top, r.left, r.bottom, 30, 3, 0x0000FF, -1};
    EXPECT_EQ(std::count(lines.begin(), lines.end(), down), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), up), 1);
    EXPECT_EQ(Classify(lines, frame).other, 2) << "the two diagonals beside the 12 borders";

    cell->m_pCrossLine->mask = CCrossLine::kUpDiagonal;
    const std::vector<Graph> one = Export().lines;
    EXPECT_EQ(std::count(one.begin(), one.end(), down), 0) << "only the bit's line";
    EXPECT_EQ(std::count(one.begin(), one.end(), up), 1);
}

TEST_F(TableExport, OneBorderOfAnUnknownSideOrAMissingCellWritesNothing)
{
    CFrame* frame = TwoByTwo();
    Arrange();
    CKDWExport exporter;
    ViewerPageRequest request;
    ASSERT_EQ(exporter.DoPageSaveFile(3, 1, &request, 0), 1);
    const size_t before = request.page->dataObjects.count();
    for (int side : {0, 3, 16}) {
        exporter.SetCellBorderLine(request.page, side, CellAt(frame, 0, 0));
    }
    exporter.SetCellBorderLine(request.page, CKDWExport::kLeftBorder, nullptr);
    exporter.SetCrossLine(request.page, nullptr, BRect(0, 0, 10, 10));
    exporter.SetTableFrame(request.page, nullptr, anchorLine->getFrame(), 0);  // a body frame, not a table's
    EXPECT_EQ(request.page->dataObjects.count(), before);
    KDWDelete(request.page);
    KDWDelete(request.document);
}

// A 60-row table cut over pages: each later page repeats the first piece's heading row
// above its own rows, cells below the heading's foot left out, and the first piece is put
// back where it stands.
TEST_F(TableExport, ALaterPieceRepeatsTheHeadingRowOfTheFirst)
{
    CFrame* frame = SixtyRows();
    ASSERT_NE(frame, nullptr);
    ASSERT_GT(doc->bodyPages.count(), 1u) << "the table is cut over pages";
    const std::vector<BRect> before = RowRects(frame);
    const BRect frameBefore = frame->m_rcFrame;
    CKDWExport exporter;
    ViewerPageRequest request;
    ASSERT_EQ(exporter.DoPageSaveFile(3, 2, &request, 0), 1);
    const std::vector<ViewerTextLine> texts = TextLinesOf(*request.page);
    const std::vector<Graph> graphs = GraphsOf(*request.document, *request.page);
    KDWDelete(request.page);
    KDWDelete(request.document);
    auto count = [&](const std::string& prefix) {
        return std::count_if(texts.begin(), texts.end(),
                             [&](const ViewerTextLine& t) { return t.text.rfind(prefix, 0) == 0; });
    };
    EXPECT_EQ(count("r00a"), 1) << "the heading row, once";
    EXPECT_EQ(count("r00b"), 1);
    EXPECT_EQ(count("r01a"), 0) << "the first piece's next row stays on its page";
    // The heading stands at the top of this page's piece, above its first own row.
    CFrame* piece = nullptr;
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
        piece = f->m_nType == CFrame::kTable && f->m_pPage == doc->getEditingPage(2) ? f : piece;
    }
    ASSERT_NE(piece, nullptr);
    const auto heading =
        std::find_if(texts.begin(), texts.end(), [](const ViewerTextLine& t) { return t.text.rfind("r00a", 0) == 0; });
    ASSERT_NE(heading, texts.end());
    ASSERT_LT(piece->m_rcFrame.top, frameBefore.top) << "the first piece starts lower on its page";
    EXPECT_GT(heading->y, piece->m_rcFrame.top);
    EXPECT_LT(heading->y, TableOf(piece)->getFirstCell()->top());
    const int32_t headingTop = piece->m_rcFrame.top;
    EXPECT_TRUE(std::any_of(graphs.begin(), graphs.end(), [&](const Graph& g) {
        return g.kind == kGraphLine && g.y == headingTop && g.h == headingTop;
    })) << "the heading's top border";
    ExpectFirstPieceBack(frame, frameBefore, before);
}

// A record the heap refuses fails the page: a page said written holds every border line
// and every cell text, a page refused is not handed out.
TEST_F(TableExport, ARefusedHeapRequestFailsThePageOrLeavesItWhole)
{
    TwoByTwo();
    const ExportedPage whole = Export();
    ASSERT_EQ(whole.lines.size(), 12u);
    CKDWExport exporter;
    ViewerPageRequest request;
    int result = 0;
    int refused = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { request = ViewerPageRequest(); };
    sweep.operation = [&] { result = exporter.DoPageSaveFile(3, 1, &request, 0); };
    sweep.check = [&] {
        if (result != 1) {
            ++refused;
            EXPECT_EQ(request.page, nullptr) << "a refused page was handed out";
            return;
        }
        ASSERT_NE(request.page, nullptr);
        std::vector<Graph> lines;
        for (const Graph& g : GraphsOf(*request.document, *request.page)) {
            if (g.kind == kGraphLine) {
                lines.push_back(g);
            }
        }
        EXPECT_EQ(lines.size(), whole.lines.size()) << "a page said written lost border lines";
        EXPECT_EQ(TextLinesOf(*request.page).size(), whole.texts.size()) << "a page said written lost cell texts";
    };
    sweep.release = [&] {
        KDWDelete(request.page);
        KDWDelete(request.document);
        exporter.Reset();
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 5);
    EXPECT_GT(refused, 0);
}

// The same for the saved page stream: a save that lost a record fails and leaves the file
// that was there; one that succeeds writes a stream that decodes (by the codec, apart from
// this code) to what a whole save writes, stored compressed or not.
TEST_F(TableExport, ARefusedHeapRequestFailsTheSaveOrWritesItWhole)
{
    TwoByTwo();
    Arrange();
    base_testing::ScratchFolder folder;
    const std::string file = folder.path() + "/tables.kdw";
    const BString path = BString::fromLatin1(file.c_str());
    const std::string dump = "for b in doc['blocks']:\n    print(b['type'], repr(b.get('page', b.get('records'))))\n";
    CKDWExport exporter;
    ASSERT_EQ(exporter.DoSaveFile(path, 3, 0, 0), 1);
    const std::string whole = RunOnDecodedStream(file, dump);
    ASSERT_NE(whole.find("A1"), std::string::npos) << whole;
    std::set<std::string> saved;
    for (const int eachPage : {0, 1}) {
        SCOPED_TRACE(eachPage != 0 ? "written page by page" : "written at the end");
        int result = 0;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] { folder.Write("tables.kdw", "old bytes"); };
        sweep.operation = [&] { result = exporter.DoSaveFile(path, 3, eachPage, 0); };
        sweep.check = [&] {
            const std::string now = folder.Read("tables.kdw");
            if (result == 1) {
                saved.insert(now);
            } else {
                EXPECT_EQ(now, "old bytes") << "a failed save touched the file";
            }
            EXPECT_NE(access((file + ".qbk").c_str(), F_OK), 0) << "a temporary was left";
        };
        sweep.release = [&] { exporter.Reset(); };
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 5);
    }
    for (const std::string& bytes : saved) {
        folder.Write("judged.kdw", bytes);
        EXPECT_EQ(RunOnDecodedStream(folder.path() + "/judged.kdw", dump), whole) << "a save said whole was not";
    }
}

// A save whose file layer fails at any call (an open, a write, the sync of its bytes) fails
// and leaves the file that was there byte for byte, with no temporary beside it; a save said
// written, and the last of each run where no call failed, leaves the whole stream.
TEST_F(TableExport, AFailingFileCallFailsTheSaveAndKeepsTheOldFile)
{
    TwoByTwo();
    Arrange();
    base_testing::ScratchFolder folder;
    const std::string file = folder.path() + "/tables.kdw";
    const BString path = BString::fromLatin1(file.c_str());
    CKDWExport exporter;
    ASSERT_EQ(exporter.DoSaveFile(path, 3, 0, 0), 1);
    const std::string whole = folder.Read("tables.kdw");
    for (const porting::FileCall call : {porting::FileCall::Open, porting::FileCall::Write, porting::FileCall::Sync}) {
        for (const int eachPage : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "call " << static_cast<int>(call) << ", page by page " << eachPage);
            int failures = 0;
            for (long n = 1; n < 10000; ++n) {
                folder.Write("tables.kdw", "old bytes");
                porting::FailFileCall(call, n);
                const int result = exporter.DoSaveFile(path, 3, eachPage, 0);
                const bool failed = !porting::FileCallFailurePending(call);
                porting::FailFileCall(call, 0);
                exporter.Reset();
                EXPECT_NE(access((file + ".qbk").c_str(), F_OK), 0) << "a temporary was left at call " << n;
                if (!failed) {
                    EXPECT_EQ(result, 1);
                    EXPECT_EQ(folder.Read("tables.kdw"), whole) << "the save after the failures";
                    break;
                }
                if (result == 1) {
                    // Only the folder's sync comes after the rename: the new file stands whole.
                    EXPECT_EQ(folder.Read("tables.kdw"), whole) << "a save said written at call " << n;
                    continue;
                }
                ++failures;
                EXPECT_EQ(folder.Read("tables.kdw"), "old bytes") << "a failed save touched the file at call " << n;
            }
            EXPECT_GT(failures, 0) << "no failing call of this kind failed the save";
        }
    }
}

TEST_F(TableExport, EveryRefusedHeapRequestOfAHeadingPageLeavesTheFirstPieceInPlace)
{
    CFrame* frame = SixtyRows();
    const std::vector<BRect> before = RowRects(frame);
    const BRect frameBefore = frame->m_rcFrame;
    CKDWExport exporter;
    ViewerPageRequest request;
    // Once whole first: the cells' lines are laid out as the export first meets them.
    ASSERT_EQ(exporter.DoPageSaveFile(3, 2, &request, 0), 1);
    KDWDelete(request.page);
    KDWDelete(request.document);
    exporter.Reset();
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { request = ViewerPageRequest(); };
    sweep.operation = [&] { exporter.DoPageSaveFile(3, 2, &request, 0); };
    sweep.check = [&] { ExpectFirstPieceBack(frame, frameBefore, before); };
    sweep.release = [&] {
        KDWDelete(request.page);
        KDWDelete(request.document);
        exporter.Reset();
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 10);
    ExpectFirstPieceBack(frame, frameBefore, before);
}

}  // namespace
}  // namespace wordproc_testing
