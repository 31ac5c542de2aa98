// Find over whole documents, judged by find_oracle.py: random pages of text, bullet, glyph
// and hidden lines, sheet grids and sheets laid out as text, searched page by page forward
// and then backward as the painter searches them; every hit, the marks after it, the cells'
// hit lists and the painter's count must be the oracle's.
#include <random>
#include <sstream>

#include "find_fixture.h"
#include "model/kdw_sheet.h"

namespace {

using find_testing::B;
using find_testing::Hex;
using find_testing::Line;
using find_testing::Page;

struct OracleCase {
    bool wholeWord;
    bool caseSensitive;
    std::string layout;  // text, fixed or grid
    std::u16string text;
    std::vector<Page> pages;
};

// Few letters, so that texts occur often and overlap; pairs that fold to one another, in
// ASCII, Latin-1, Cyrillic and Vietnamese; a separator or two.
const std::u16string kAlphabet = u"aaaaAAbbBB  -\u00e9\u00c9\u044f\u042f\u1ea1\u1ea0";
const std::u16string kTexts[] = {
    u"a",   u"aa",     u"aaa",     u"ab",     u"aba",     u"abab", u"AB", u"b a",
    u"aab", u"\u00e9", u"e\u0301", u"\u042f", u"\u1ea0a", u"-",    u"",
};

class Generator {
public:
    explicit Generator(unsigned seed) : random_(seed) {}

    std::u16string Text(int most)
    {
        std::u16string s;
        for (int n = Below(most + 1); n > 0; --n) {
            s += kAlphabet[static_cast<size_t>(Below(static_cast<int>(kAlphabet.size())))];
        }
        return s;
    }

    Line TextLine(const std::string& kinds)
    {
        Line line{kinds[static_cast<size_t>(Below(static_cast<int>(kinds.size())))], Text(14), {}};
        for (int n = Below(3); n > 0 && !line.text.empty(); --n) {
            line.splits.push_back(static_cast<size_t>(Below(static_cast<int>(line.text.size()))));
        }
        std::sort(line.splits.begin(), line.splits.end());
        return line;
    }

    Page MakePage(const std::string& layout)
    {
        Page page;
        if (layout == "grid") {
            for (int r = 1 + Below(4); r > 0; --r) {
                page.rows.emplace_back();
                for (int c = Below(5); c > 0; --c) {
                    page.rows.back().push_back(Below(6) == 0 ? std::nullopt : std::optional(Text(10)));
                }
            }
            return page;
        }
        std::string kinds = layout == "fixed" ? "tttthhbo" : "ttttggbho";
        for (int n = 1 + Below(6); n > 0; --n) {
            page.lines.push_back(TextLine(kinds));
        }
        return page;
    }

    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

private:
    std::mt19937 random_;
};

std::vector<OracleCase> MakeCases()
{
    std::vector<OracleCase> cases;
    Generator random(39107);
    for (const char* layout : {"text", "fixed", "grid"}) {
        for (int flags = 0; flags < 4; ++flags) {
            std::vector<std::u16string> texts(std::begin(kTexts), std::end(kTexts));
            texts.push_back(random.Text(3));
            for (const std::u16string& text : texts) {
                OracleCase c{(flags & 1) != 0, (flags & 2) != 0, layout, text, {}};
                for (int p = 1 + random.Below(3); p > 0; --p) {
                    c.pages.push_back(random.MakePage(layout));
                }
                cases.push_back(c);
            }
        }
    }
    return cases;
}

std::string Describe(const std::vector<OracleCase>& cases)
{
    std::ostringstream out;
    for (const OracleCase& c : cases) {
        out << "case " << c.wholeWord << ' ' << c.caseSensitive << ' ' << c.layout << ' ' << Hex(c.text) << '\n';
        for (const Page& page : c.pages) {
            out << "page\n";
            for (const Line& line : page.lines) {
                out << "line " << line.kind << ' ' << Hex(line.text) << '\n';
            }
            for (const auto& row : page.rows) {
                out << "row";
                for (const auto& cell : row) {
                    out << ' ' << (cell.has_value() ? Hex(*cell) : "~");
                }
                out << '\n';
            }
        }
    }
    return out.str();
}

class KDWFindOracle : public find_testing::FindTest {
protected:
    // One direction of the search over the whole document, told as the oracle tells it.
    void Search(KDWComposer& document, const OracleCase& c, bool forward, std::ostringstream& out)
    {
        KDWDoc& doc = document.doc;
        bool fixed = c.layout == "fixed";
        documentType = c.layout == "text" ? 3 : 10;
        unsigned short flags = fixed ? 2 : 0;
        BString text = B(c.text);
        StartSearch();
        out << "direction " << forward << '\n';
        int pages = static_cast<int>(c.pages.size());
        for (int n = forward ? 0 : pages - 1; n >= 0 && n < pages; n += forward ? 1 : -1) {
            KDWPage* page = (*doc.GetPages())[n];
            StartPage(doc, n);
            for (bool first = true;; first = false) {
                int found = doc.FindStr(text, c.wholeWord, c.caseSensitive, forward ? 1 : 0, page, flags);
                if (c.layout == "grid") {
                    if (first) {
                        ListCellHits(page, n, out);
                    }
                    if (found == 0) {
                        break;
                    }
                    KDWCell* cell = page->GetSheet()->rows[doc.hitLine]->cells[doc.hitRun];
                    EXPECT_EQ(cell->currentFirst, doc.hitPos);
                    out << "cell " << n << ' ' << doc.hitLine << ' ' << doc.hitRun << ' ' << doc.hitPos << '\n';
                    continue;
                }
                if (found == 0) {
                    break;
                }
                out << "hit " << n << ' ' << doc.hitLine << ' ' << doc.hitPos << '\n';
                const Page& described = c.pages[static_cast<size_t>(n)];
                for (size_t i = 0; i < described.lines.size(); ++i) {
                    char kind = described.lines[i].kind;
                    if (kind == 't' || kind == 'g' || (kind == 'h' && !fixed)) {
                        out << "marks " << n << ' ' << i << ' ' << find_testing::Marks(page->GetKDWData(i)) << '\n';
                    }
                }
            }
        }
        out << "count " << hitCount << '\n';
        for (int n = 0; n < pages; ++n) {
            doc.ResetFindMark((*doc.GetPages())[n], 1);
        }
    }

    static void ListCellHits(KDWPage* page, int n, std::ostringstream& out)
    {
        KDWSheet* sheet = page->GetSheet();
        for (uint32_t r = 0; r < sheet->rows.count(); ++r) {
            for (uint32_t c = 0; c < sheet->rows[r]->cells.count(); ++c) {
                KDWCell* cell = sheet->rows[r]->cells[c];
                if (cell == nullptr || cell->hits.count() == 0) {
                    continue;
                }
                out << "list " << n << ' ' << r << ' ' << c << ' ';
                for (uint32_t h = 0; h < cell->hits.count(); ++h) {
                    out << (h > 0 ? "," : "") << cell->hits[h].start << '-' << cell->hits[h].end;
                }
                out << '\n';
            }
        }
    }
};

TEST_F(KDWFindOracle, DocumentsSearchedBothWaysAsTheOracleSays)
{
    std::vector<OracleCase> cases = MakeCases();
    std::string described = Scratch("cases.txt");
    model_testing::WriteFile(described, Describe(cases));
    std::istringstream expected(model_testing::Python("find_oracle.py", "'" + described + "'"));

    std::ostringstream got;
    for (size_t i = 0; i < cases.size(); ++i) {
        KDWComposer document;
        find_testing::Compose(document, cases[i].pages);
        got << "case " << i << '\n';
        Search(document, cases[i], true, got);
        Search(document, cases[i], false, got);
    }
    std::istringstream ours(got.str());
    std::string want;
    std::string have;
    std::string where;
    int hits = 0;
    while (std::getline(expected, want)) {
        if (want.rfind("case ", 0) == 0) {
            where = want;
        }
        hits += want.rfind("hit ", 0) == 0 || want.rfind("cell ", 0) == 0;
        ASSERT_TRUE(std::getline(ours, have)) << "ours ends before the oracle's " << where << ": " << want;
        ASSERT_EQ(have, want) << "in " << where;
    }
    EXPECT_FALSE(std::getline(ours, have)) << "ours goes on: " << have;
    EXPECT_GT(hits, 200) << "the documents should give the searches much to find";
}

}  // namespace
