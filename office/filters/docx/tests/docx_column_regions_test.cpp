// Continuous sections of one, two and three columns with tables among their paragraphs: what
// each column of each page holds is the same read page by page as the viewer reads it, laid
// out whole, and laid out again.
#include <gtest/gtest.h>
#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>
#include "docx_fixture.h"
#include "testing/case_sample.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/keep_walk_limits.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/section_info.h"
#include "wordproc/tables/table.h"

namespace docx_testing {
namespace {

// Numbered words, each its own, in continuous sections of one to three columns, among them
// short tables, paragraphs kept with the next and page breaks.
const char* const kRegions = R"(
import itertools, random
from docx.enum.section import WD_SECTION
from docx.oxml.ns import qn
numbers = itertools.count()
def words(k): return ' '.join('w%04d' % next(numbers) for _ in range(k))
def columns(n):
    d.add_section(WD_SECTION.CONTINUOUS)._sectPr.find(qn('w:cols')).set(qn('w:num'), str(n))
def table(rows, cols, most):
    t = d.add_table(rows=rows, cols=cols)
    for c in t._cells: c.text = words(rng.randint(1, most))
def kept(k, together):
    p = d.add_paragraph(words(k))
    p.paragraph_format.keep_with_next = True
    p.paragraph_format.keep_together = together
)";

// Seed `seed` of the sweep: forty blocks drawn at random.
std::string SweepDocument(int seed)
{
    return std::string(kRegions) + "rng = random.Random(" + std::to_string(seed) + ")\n" + R"(
for block in range(40):
    k = rng.random()
    if k < 0.2:
        columns(rng.choice((1, 2, 3)))
    elif k < 0.35:
        t = d.add_table(rows=rng.randint(1, 4), cols=2)
        for c in t._cells: c.text = words(rng.randint(1, 20))
    elif k < 0.45:
        d.add_paragraph(words(rng.randint(5, 40))).paragraph_format.keep_with_next = True
    elif k < 0.5:
        d.add_page_break()
    else:
        d.add_paragraph(words(rng.randint(5, 120)))
)";
}

// Seed `seed` of the crowded sweep: kept paragraphs and continuous sections far more often.
std::string CrowdedDocument(size_t seed)
{
    return std::string(kRegions) + "rng = random.Random(" + std::to_string(100 + seed) + ")\n" + R"(
for block in range(50):
    k = rng.random()
    if k < 0.3:
        columns(rng.choice((1, 2, 3)))
    elif k < 0.4:
        table(rng.randint(1, 6), rng.randint(1, 3), 30)
    elif k < 0.75:
        kept(rng.randint(5, 150), rng.random() < 0.5)
    elif k < 0.8:
        d.add_page_break()
    else:
        d.add_paragraph(words(rng.randint(5, 120)))
)";
}

// Each continuous section opening on a table cut across its columns, after a run of
// paragraphs kept together and with the next.
const char* const kSectionsOpeningOnCutTables = R"(
for block in range(12):
    for k in (60, 90, 40):
        p = d.add_paragraph(words(k))
        p.paragraph_format.keep_with_next = True
        p.paragraph_format.keep_together = True
    columns(1 + block % 3)
    t = d.add_table(rows=4, cols=2)
    for c in t._cells: c.text = words(40)
    d.add_paragraph(words(8)).paragraph_format.keep_with_next = True
)";

class DocxColumnRegions : public DocxImport {
protected:
    // Each body page's basic frames in order, each with the start of each of its lines (a
    // table's anchor as "#"): a line moved to another column or page shows.
    std::string Columns() const
    {
        std::ostringstream out;
        for (uint32_t p = 1; p <= doc->bodyPages.count(); ++p) {
            const CPage* page = doc->bodyPages.getPage(static_cast<int>(p));
            out << "page " << p << ":";
            CFrameList* basics = page->m_pBasicList;
            for (CFrame* f = basics != nullptr ? basics->getFirst() : nullptr; f != nullptr; f = basics->getNext(f)) {
                out << " [";
                for (CLine* l = f->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
                    for (int i = 0; i < l->getCharNum() && i < 6; ++i) {
                        const CCharSet* c = l->getCharSet(i);
                        out << (c->isAnchorLink()                ? '#'
                                : c->code >= 32 && c->code < 127 ? static_cast<char>(c->code)
                                                                 : '?');
                    }
                    out << "|";
                }
                out << "]";
            }
            out << "\n";
        }
        return out.str();
    }

    // Whether the numbered words stand in their order page by page, column by column, and
    // the last section's line (its record) after all of them.
    bool InOrder() const
    {
        int last = -1;
        bool sectionSeen = false;
        for (uint32_t p = 1; p <= doc->bodyPages.count(); ++p) {
            CFrameList* basics = doc->bodyPages.getPage(static_cast<int>(p))->m_pBasicList;
            for (CFrame* f = basics != nullptr ? basics->getFirst() : nullptr; f != nullptr; f = basics->getNext(f)) {
                for (CLine* l = f->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
                    std::string text;
                    for (int i = 0; i < l->getCharNum(); ++i) {
                        text.push_back(static_cast<char>(l->getCharSet(i)->code & 0x7F));
                    }
                    for (size_t at = text.find('w'); at != std::string::npos; at = text.find('w', at + 1)) {
                        const int n = std::atoi(text.c_str() + at + 1);
                        if (n <= last || sectionSeen) {
                            return false;
                        }
                        last = n;
                    }
                    sectionSeen = sectionSeen || (l->m_pSection != nullptr && l->m_pSection->columnCount == 3);
                }
            }
        }
        return true;
    }

    // The basic frames standing above their own top or past their page's foot, as
    // "page P: top-bottom" lines.
    std::string FramesPastTheFoot() const
    {
        std::ostringstream out;
        for (uint32_t p = 1; p <= doc->bodyPages.count(); ++p) {
            const CPage* page = doc->bodyPages.getPage(static_cast<int>(p));
            const int32_t foot = page->m_paper.m_nHeight - page->m_column.m_nBottom + 1;
            CFrameList* basics = page->m_pBasicList;
            for (CFrame* f = basics != nullptr ? basics->getFirst() : nullptr; f != nullptr; f = basics->getNext(f)) {
                if (f->m_rcFrame.top > f->m_rcFrame.bottom || f->m_rcFrame.bottom > foot) {
                    out << "page " << p << ": " << f->m_rcFrame.top << "-" << f->m_rcFrame.bottom << "\n";
                }
            }
        }
        return out.str();
    }

    // The numbers of the words in `line`, its own and its tables' cells' (read from each piece).
    void NumberedWordsOf(const CLine* line, std::vector<int>& numbers, std::vector<int>& own) const
    {
        std::string text;
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            CFrame* table = c->isAnchorLink() ? c->getFrame(doc) : nullptr;
            const auto* model = table != nullptr && table->m_nType == CFrame::kTable
                                    ? static_cast<const CBTable*>(table->m_pContent)
                                    : nullptr;
            for (const CCellList* row = model != nullptr ? model->getFirstCellList() : nullptr; row != nullptr;
                 row = row->getNext()) {
                for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                    for (CLine* l = cell->m_pFrame != nullptr ? cell->m_pFrame->getFirstLine() : nullptr; l != nullptr;
                         l = l->getNextInFrame()) {
                        std::vector<int> cells;
                        NumberedWordsOf(l, numbers, cells);
                        numbers.insert(numbers.end(), cells.begin(), cells.end());
                    }
                }
            }
            text.push_back(static_cast<char>(c->code & 0x7F));
        }
        for (size_t at = text.find('w'); at != std::string::npos; at = text.find('w', at + 1)) {
            if (at + 4 < text.size() && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                                    text.begin() + static_cast<std::ptrdiff_t>(at) + 5, ::isdigit)) {
                own.push_back(std::atoi(text.c_str() + at + 1));
            }
        }
    }

    // Whether every numbered word stands once, in the body or a table's cell, and those of
    // the body in their order; the count through `count`.
    std::string NumberedWordsOnce(int& count) const
    {
        std::vector<int> all;
        std::vector<int> body;
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            NumberedWordsOf(l, all, body);
        }
        const bool bodyInOrder = std::is_sorted(body.begin(), body.end());
        all.insert(all.end(), body.begin(), body.end());
        count = static_cast<int>(all.size());
        std::sort(all.begin(), all.end());
        for (int n = 0; n < count; ++n) {
            if (all[static_cast<size_t>(n)] != n) {
                return "word " + std::to_string(n) + (all[static_cast<size_t>(n)] < n ? " twice" : " missing");
            }
        }
        return bodyInOrder ? "" : "the body's words out of their order";
    }

    // The body lines not standing once in a frame of a page, within it, and in the text's order.
    std::string LinesNotPlacedOnce() const
    {
        std::vector<const CLine*> placed;
        for (uint32_t p = 1; p <= doc->bodyPages.count(); ++p) {
            CFrameList* basics = doc->bodyPages.getPage(static_cast<int>(p))->m_pBasicList;
            for (CFrame* f = basics != nullptr ? basics->getFirst() : nullptr; f != nullptr; f = basics->getNext(f)) {
                for (CLine* l = f->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
                    placed.push_back(l);
                }
            }
        }
        std::ostringstream out;
        size_t at = 0;
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext(), ++at) {
            if (at >= placed.size() || placed[at] != l) {
                out << "line " << at << " is not the " << at << "th placed\n";
                break;
            }
            if (l->isOverFrame()) {
                out << "line " << at << " stands past its frame\n";
            }
        }
        if (at != placed.size()) {
            out << placed.size() << " lines placed, " << at << " in the text\n";
        }
        return out.str();
    }

    void LayOutAgain()
    {
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            line->setStatus(CLine::kDirty, 1);
        }
        LayOutWhatIsLeft();
    }

    // Where the columns first differ between reading page by page, laying out whole and
    // laying each out again; empty when they stand alike.
    std::string ColumnsMovedBetweenLayouts(const std::string& path)
    {
        OpenPageByPage(path);
        const std::string read = Columns();
        LayOutAgain();
        const std::string readAgain = Columns();
        if (Open(path, INT_MAX) != 1) {
            return "not opened whole";
        }
        LayOutWhatIsLeft();
        const std::string whole = Columns();
        LayOutAgain();
        const std::string wholeAgain = Columns();
        if (read != whole) {
            return "read page by page:\n" + read + "laid out whole:\n" + whole;
        }
        if (readAgain != read) {
            return "read page by page:\n" + read + "laid out again:\n" + readAgain;
        }
        if (wholeAgain != whole) {
            return "laid out whole:\n" + whole + "laid out again:\n" + wholeAgain;
        }
        return "";
    }
};

TEST_F(DocxColumnRegions, TablesInContinuousColumnsStandAlikeHoweverRead)
{
    const std::string sweep = case_sample::CurrentTest();
    for (size_t seed : case_sample::Sample(sweep, 30, 6, {2, 4, 11, 14, 19}).cases()) {
        SCOPED_TRACE(seed);
        const std::string path = MakeDocx("regions.docx", SweepDocument(static_cast<int>(seed)));
        EXPECT_EQ(ColumnsMovedBetweenLayouts(path), "");
        // A region ended below its last line's spacing after, which may pass the foot, and a
        // continuous section after it opened its region there, below the foot or with its top
        // below its bottom (seeds 2, 9, 11, 22, 24 and 26; seed 11's page 5: 1440 to 14608
        // against a foot at 14398, then 14608 to 15099 and 15099 to 14398).
        EXPECT_EQ(FramesPastTheFoot(), "");
    }
}

// Seed 14 cut down: a table cut at the first page's foot in three columns, its continuation
// at the top of the next page's first column. Read page by page, the cut was joined back
// and made again before the table's line took back its paragraph mark: the continuation
// took a line of its own and the mark stayed on the next (everything below it 200 twips
// lower); laid out whole both shared one line.
TEST_F(DocxColumnRegions, ACutTablesContinuationAtAColumnsTopKeepsItsMarkHoweverRead)
{
    // The words the seed gave (digits differ in width): each text's first number and count.
    const std::string path = MakeDocx("cut.docx", std::string(kRegions) + R"(
def run(first, k): return ' '.join('w%04d' % i for i in range(first, first + k))
columns(3)
for first, k, keep in ((0, 72, 0), (72, 19, 0), (111, 42, 0), (153, 89, 0), (242, 34, 1), (276, 55, 0), (331, 12, 1)):
    d.add_paragraph(run(first, k)).paragraph_format.keep_with_next = bool(keep) or None
t = d.add_table(rows=3, cols=2)
for c, (first, k) in zip(t._cells, ((343, 1), (355, 1), (364, 1), (376, 17), (393, 1), (398, 1))): c.text = run(first, k)
d.add_paragraph(run(404, 44))
columns(1)
)");
    EXPECT_EQ(ColumnsMovedBetweenLayouts(path), "");
}

// Seed 19 cut down: continuous sections of two columns, a page break inside the second,
// a paragraph kept with the next, and a last section of three columns starting after a
// second page break. The page break moved its frame's lines to the next page and left those
// of the columns below it, where the last section had started, on the page: the last
// section's paragraph came before the words it follows (read page by page four pages, laid
// out whole three, vantor-render's text "went astray at page 4").
TEST_F(DocxColumnRegions, APageBreakTakesTheColumnsBelowItToTheNextPage)
{
    const std::string path = MakeDocx("broken.docx", std::string(kRegions) + R"(
from docx.enum.section import WD_SECTION
def run(first, k): return ' '.join('w%04d' % i for i in range(first, first + k))
d.add_paragraph(run(970, 63))
columns(2)
d.sections[0].start_type = WD_SECTION.CONTINUOUS
d.add_paragraph(run(1033, 81))
columns(2)
d.add_paragraph(run(1114, 68))
d.add_paragraph(run(1182, 39)).paragraph_format.keep_with_next = True
d.add_paragraph(run(1221, 118))
d.add_page_break()
d.add_paragraph(run(1642, 17)).paragraph_format.keep_with_next = True
columns(3)
d.add_page_break()
)");
    EXPECT_EQ(ColumnsMovedBetweenLayouts(path), "");
    EXPECT_TRUE(InOrder());
    EXPECT_EQ(doc->bodyPages.count(), 3u);
}

// Tables standing one after another, the first cut at a column's foot: every piece of
// every table holds that table's rows alone, laid out whole and again. The tables took one
// id, so that the layout joining a cut table's pieces took the tables after it in as well
// (crowded seed 52: a table of four rows and three columns and the one after it drawn as one
// frame 10,039 twips high).
TEST_F(DocxColumnRegions, TablesOneAfterAnotherStayApartWhenOneIsCut)
{
    const std::string path = MakeDocx("adjacent.docx", std::string(kRegions) + R"(
columns(3)
d.add_paragraph(words(150))
for name, rows, cols in (('a', 4, 1), ('b', 4, 3), ('c', 5, 1), ('e', 3, 3)):
    t = d.add_table(rows=rows, cols=cols)
    for c in t._cells: c.text = ' '.join(name + 'x' for _ in range(40))
columns(1)
)");
    ASSERT_EQ(Open(path, INT_MAX), 1);
    LayOutWhatIsLeft();
    // Each table frame's cells by the first letter of their text ("-" for an empty one).
    auto tables = [this] {
        std::string out;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            if (f->m_nType != CFrame::kTable) {
                continue;
            }
            out += "[";
            const auto* table = static_cast<const CBTable*>(f->m_pContent);
            for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
                for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                    const CLine* line = cell->m_pFrame != nullptr ? cell->m_pFrame->getFirstLine() : nullptr;
                    out +=
                        line != nullptr && line->getCharNum() > 0 ? static_cast<char>(line->getCharSet(0)->code) : '-';
                }
            }
            out += "]";
        }
        return out;
    };
    const std::string whole = tables();
    LayOutAgain();
    for (const std::string& laid : {whole, tables()}) {
        SCOPED_TRACE(laid);
        for (size_t open = laid.find('['); open != std::string::npos; open = laid.find('[', open + 1)) {
            const std::string piece = laid.substr(open + 1, laid.find(']', open) - open - 1);
            EXPECT_EQ(piece.find_first_not_of(std::string("-") + piece[0]), std::string::npos) << piece;
        }
    }
}

// Kept paragraphs (with the next, and their lines together) and continuous sections far more
// often than the sweep above: the keep rules applied only as a pass ended gave half of
// these seeds two layouts, read page by page and whole. Seed 0 carried a run of kept
// paragraphs to the next column and left its last paragraph spanning that column and the
// next page laid out whole (the page-by-page read and LibreOffice keep it whole): the rule is
// asked again of a paragraph its run's carry laid out anew (seed 56, laid out again a page
// longer, was mended by the same step). Seed 52 laid out whole cut tables at a column's foot
// and joined them back, their paragraph marks left on lines of their own below them, which a
// layout that never cut them keeps on the table's line. Still apart past the sixty seeds run
// here (the only one of 200): seed 158, read page by page and laid out whole alike, cuts a
// table at the foot of page 5's second column, one line of its first row there with room
// left below; laid out again, either way, it meets the table cut and carries it whole to the
// third column.
TEST_F(DocxColumnRegions, CrowdedKeepRulesBeforeContinuousSectionsStandAlikeHoweverRead)
{
    const std::string sweep = case_sample::CurrentTest();
    for (size_t seed : case_sample::Sample(sweep, 60, 12, {0, 6, 8, 52, 56}).cases()) {
        SCOPED_TRACE(seed);
        const std::string path = MakeDocx("crowded.docx", CrowdedDocument(seed));
        EXPECT_EQ(ColumnsMovedBetweenLayouts(path), "");
        EXPECT_EQ(FramesPastTheFoot(), "");
    }
}

// Each continuous section opens on a table cut across its columns, after a run of paragraphs
// kept together and with the next that spans the columns above it: the keep rules applied
// ahead of each section's line lay the run out again up to that line, the shape most likely
// to free it and send the pass back to the line in its place, again and again. The pass ends
// and both reads lay the columns out alike.
TEST_F(DocxColumnRegions, KeepRulesAheadOfSectionsOpeningOnCutTablesEnd)
{
    const std::string path = MakeDocx("returns.docx", std::string(kRegions) + kSectionsOpeningOnCutTables);
    EXPECT_EQ(ColumnsMovedBetweenLayouts(path), "");
    EXPECT_EQ(FramesPastTheFoot(), "");
}

// Paragraphs kept together and with the next in two out of five blocks, among continuous
// sections of two and three columns and tables of up to eight rows: longer kept runs, and
// more tables cut at a column's foot, than the crowded sweep makes. Seeds 3 and 24 laid out
// whole carried a paragraph kept together whose first line stood alone at a column's foot
// on to the next column, and the walk went on after its last line without asking that
// line's rules: the paragraph, still split across columns, stayed split where read page by
// page it went whole to the next page (seed 3), or filled a column with 43 lines where read
// page by page it held 28 (seed 24).
TEST_F(DocxColumnRegions, HeavilyKeptRunsAmongCutTablesStandAlikeHoweverRead)
{
    const std::string sweep = case_sample::CurrentTest();
    for (size_t seed : case_sample::Sample(sweep, 40, 10, {3, 24}).cases()) {
        SCOPED_TRACE(seed);
        const std::string path = MakeDocx("heavily-kept.docx", std::string(kRegions) + "rng = random.Random(" +
                                                                   std::to_string(7000 + seed) + ")\n" + R"(
for block in range(60):
    k = rng.random()
    if k < 0.25:
        columns(rng.choice((2, 3)))
    elif k < 0.45:
        table(rng.randint(1, 8), rng.randint(1, 3), 40)
    elif k < 0.85:
        kept(rng.randint(5, 200), True)
    else:
        d.add_paragraph(words(rng.randint(5, 120)))
)");
        EXPECT_EQ(ColumnsMovedBetweenLayouts(path), "");
        EXPECT_EQ(FramesPastTheFoot(), "");
    }
}

// No document known reaches the bounds of the keep rules' walks: each is lowered in turn, a
// document laid out whole is laid out again under it and read page by page under it, and the
// bound is reached. What runs past
// it holds: the pass ends, every numbered word stands once and in its order, every line stands
// once in a frame of a page, none past its page's foot.
TEST_F(DocxColumnRegions, EachBoundOfTheKeepWalksLoweredLeavesTheLayoutWhole)
{
    struct Lowered {
        const char* bound;
        int32_t KeepWalkLimits::*limit;
        int32_t KeepWalkLimits::Reached::*reached;
        int32_t value;
    };
    const Lowered cases[] = {
        {"deepest keep walks", &KeepWalkLimits::deepestKeepWalks, &KeepWalkLimits::Reached::deepestKeepWalks, 0},
        {"most keep returns", &KeepWalkLimits::mostKeepReturns, &KeepWalkLimits::Reached::mostKeepReturns, 0},
        {"most carries of a paragraph", &KeepWalkLimits::mostCarriesOfAParagraph,
         &KeepWalkLimits::Reached::mostCarriesOfAParagraph, 1},
    };
    const std::string documents[] = {
        MakeDocx("crowded.docx", CrowdedDocument(0)),
        MakeDocx("returns.docx", std::string(kRegions) + kSectionsOpeningOnCutTables),
    };
    for (const Lowered& lowered : cases) {
        bool reached = false;
        for (const std::string& path : documents) {
            SCOPED_TRACE(std::string(lowered.bound) + " at " + std::to_string(lowered.value) + ", " + path);
            ASSERT_EQ(Open(path, INT_MAX), 1);
            LayOutWhatIsLeft();
            int words = 0;
            ASSERT_EQ(NumberedWordsOnce(words), "");
            auto holds = [&](const char* read) {
                reached = reached || doc->keepWalkLimits.reached.*lowered.reached > 0;
                int now = 0;
                EXPECT_EQ(NumberedWordsOnce(now), "") << read;
                EXPECT_EQ(now, words) << read;
                EXPECT_EQ(LinesNotPlacedOnce(), "") << read;
                EXPECT_EQ(FramesPastTheFoot(), "") << read;
            };
            doc->keepWalkLimits.*lowered.limit = lowered.value;
            LayOutAgain();
            holds("laid out again");
            // Read page by page, the sections' regions are closed under the bound as well.
            OpenPageByPage(path, [&] { doc->keepWalkLimits.*lowered.limit = lowered.value; });
            holds("read page by page");
        }
        EXPECT_TRUE(reached) << lowered.bound << " at " << lowered.value;
    }
}

}  // namespace
}  // namespace docx_testing
