// DOCX files opened through the import dispatch, judged by python-docx's reading of the
// same files: paragraph texts in order, each run's explicit bold, italic, underline, size
// and colour, and each section's page; page by page as the viewer asks; and hostile files
// opened or refused with a code, never a crash or a hang.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../src/docx_kinds.h"
#include "base_fixture.h"
#include "column_words_judge.h"
#include "docx_fixture.h"
#include "rt/engine_context.h"
#include "testing/case_sample.h"
#include "model/kdw_doc.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/filter_face.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/style_att.h"
#include "wordproc/frame.h"
#include "wordproc/section_info.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_proc.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"

namespace docx_testing {
namespace {

// python-docx's reading of the file: one line per body paragraph (cells' paragraphs in
// document order) "P <hex of text> <hex of its style's name, - for the default> <alignment>"
// (the paragraph's own or its style chain's, LEFT when none says), each followed by its runs
// "R <hex> <bold> <italic> <underline> <half points> <colour>": bold, italic and size the
// run's own, else its character style's, else its paragraph style chain's, else the
// defaults' (0, 0, 20); underline and colour the run's own (- for inherited); "T <table>
// <widths>" per table row, each cell's spanned grid width (cells continuing a vertical merge
// are the cell above's); then "S <w> <h> <left> <right> <top> <bottom> <columns>" per section.
const char kJudge[] = R"(
import sys, docx
from docx.oxml.ns import qn
d = docx.Document(sys.argv[1])
def flag(v): return '-' if v is None else ('1' if v else '0')
ALIGNMENTS = {0: 'LEFT', 1: 'CENTER', 2: 'RIGHT', 3: 'JUSTIFY', 4: 'DISTRIBUTE'}
def hexed(t): return t.encode().hex() or '-'
# The first value a style chain gives, from `style` through its bases.
def chained(style, get):
    while style is not None:
        v = get(style)
        if v is not None: return v
        style = style.base_style
    return None
defaults = d.styles.element.find(qn('w:docDefaults'))
def default_run(tag):
    e = defaults.find(qn('w:rPrDefault') + '/' + qn('w:rPr') + '/' + qn(tag)) if defaults is not None else None
    return e
def default_flag(tag):
    e = default_run(tag)
    return e is not None and e.get(qn('w:val')) not in ('0', 'false', 'off')
size_default = default_run('w:sz')
size_default = int(size_default.get(qn('w:val'))) if size_default is not None else 20
def effective(r, para, get, fallback):
    v = get(r.font)
    if v is None and r.style is not None and r._r.rPr is not None and r._r.rPr.rStyle is not None:
        v = chained(r.style, lambda s: get(s.font))
    if v is None: v = chained(para.style, lambda s: get(s.font))
    return fallback if v is None else v
# A run's text as python-docx gives it, but a page break ends the paragraph instead of
# being a line feed of it.
def text(r):
    out = ''
    for c in r._r.iterchildren():
        if c.tag == qn('w:t'): out += c.text or ''
        elif c.tag == qn('w:tab'): out += '\t'
        elif c.tag == qn('w:cr') or (c.tag == qn('w:br') and c.get(qn('w:type')) != 'page'): out += '\n'
    return out
# The paragraph's runs, those of its hyperlinks included.
def runs(para):
    for c in para._p.iterchildren():
        if c.tag == qn('w:r'): yield docx.text.run.Run(c, para)
        elif c.tag == qn('w:hyperlink'):
            for r in c.iterchildren(qn('w:r')): yield docx.text.run.Run(r, para)
def paragraph(p):
    para = docx.text.paragraph.Paragraph(p, d)
    styled = p.pPr is not None and p.pPr.pStyle is not None
    align = para.paragraph_format.alignment
    if align is None: align = chained(para.style, lambda s: s.paragraph_format.alignment)
    print('P', hexed(''.join(text(r) for r in runs(para))), hexed(para.style.name) if styled else '-',
          ALIGNMENTS.get(0 if align is None else int(align), str(align)))
    for r in runs(para):
        f = r.font
        bold = effective(r, para, lambda x: x.bold, default_flag('w:b'))
        italic = effective(r, para, lambda x: x.italic, default_flag('w:i'))
        size = effective(r, para, lambda x: None if x.size is None else int(x.size.pt * 2), size_default)
        colour = '-' if f.color is None or f.color.type is None or f.color.rgb is None else str(f.color.rgb)
        print('R', hexed(text(r)), flag(bold), flag(italic), flag(f.underline), size, colour)
def walk(element):
    for child in element.iterchildren():
        if child.tag == qn('w:p'): paragraph(child)
        elif child.tag == qn('w:tbl'):
            tables.append(child)
            for tr in child.iterchildren(qn('w:tr')):
                for tc in tr.iterchildren(qn('w:tc')):
                    if not continues(tc): walk(tc)
        elif child.tag == qn('w:sdt'):
            for content in child.iterchildren(qn('w:sdtContent')): walk(content)
# A cell continuing a vertical merge is part of the cell above.
def continues(tc):
    v = tc.tcPr.find(qn('w:vMerge')) if tc.tcPr is not None else None
    return v is not None and v.get(qn('w:val')) != 'restart'
tables = []
walk(d.element.body)
# A last section that holds no paragraph of its own (the body ends with a section break) is
# given an empty one, so that it has its page.
body = [c for c in d.element.body.iterchildren() if c.tag in (qn('w:p'), qn('w:tbl'), qn('w:sdt'))]
if body and body[-1].tag == qn('w:p') and body[-1].pPr is not None and body[-1].pPr.sectPr is not None:
    print('P - - LEFT')
for t in tables:
    grid = [int(c.get(qn('w:w'))) for c in t.iter(qn('w:gridCol'))]
    for tr in t.iterchildren(qn('w:tr')):
        widths, at = [], 0
        for tc in tr.iterchildren(qn('w:tc')):
            if not continues(tc): widths.append(sum(grid[at:at + tc.grid_span]))
            at += tc.grid_span
        if widths: print('T', len(tables), ' '.join(map(str, widths)))
for s in d.sections:
    cols = s._sectPr.find(qn('w:cols'))
    n = cols.get(qn('w:num')) if cols is not None else None
    print('S', s.page_width.twips, s.page_height.twips, s.left_margin.twips, s.right_margin.twips,
          s.top_margin.twips, s.bottom_margin.twips, n or 1)
)";

struct JudgedRun {
    std::u16string text;
    std::string bold, italic, underline, size, colour;
};
struct JudgedParagraph {
    std::u16string text;
    std::u16string style;   // empty: the default paragraph style
    std::string alignment;  // python-docx's name: LEFT, CENTER, RIGHT, JUSTIFY, DISTRIBUTE
    std::vector<JudgedRun> runs;
};
struct JudgedSection {
    int32_t width, height, left, right, top, bottom, columns;
};
struct JudgedRow {
    size_t table;                 // tables counted in document order
    std::vector<int32_t> widths;  // of each cell: its spanned grid columns
};
struct Judged {
    std::vector<JudgedParagraph> paragraphs;
    std::vector<JudgedRow> rows;
    std::vector<JudgedSection> sections;
};

std::u16string FromHex(const std::string& hex)
{
    if (hex == "-") {
        return u"";
    }
    std::string bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    std::u16string out;
    for (size_t i = 0; i < bytes.size();) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const int more = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
        uint32_t c = b & (more == 0 ? 0x7F : more == 1 ? 0x1F : more == 2 ? 0x0F : 0x07);
        for (int k = 1; k <= more; ++k) {
            c = c << 6 | (static_cast<unsigned char>(bytes[i + static_cast<size_t>(k)]) & 0x3F);
        }
        i += static_cast<size_t>(more) + 1;
        out.push_back(static_cast<char16_t>(c));
    }
    return out;
}

// lists_and_tables.py's documents: the seed's whole, or cut down to the blocks and rows of
// `kept` (Python) when given; the path.
std::string ListsAndTablesDocument(const std::string& folder, int seed, const std::string& kept = "")
{
    const std::string path = folder + "/lists" + std::to_string(seed) + ".docx";
    const std::string made = kept.empty()
                                 ? "m.lists_and_tables_document(" + std::to_string(seed) + ", '" + path + "')"
                                 : "m.cut_down_document(" + std::to_string(seed) + ", " + kept + ", '" + path + "')";
    wordproc_testing::RunPython(
        "import sys\nsys.path.insert(0, '" VANTOR_RENDER_TESTS_DIR "')\nimport lists_and_tables as m\n" + made + "\n");
    return path;
}

// lists_and_tables.py's whole documents of `seeds`, made by one interpreter (a start for each
// cost more than the making); their paths, in the seeds' order.
std::vector<std::string> ListsAndTablesDocuments(const std::string& folder, const std::vector<size_t>& seeds)
{
    std::vector<std::string> paths;
    std::string made;
    for (size_t seed : seeds) {
        paths.push_back(folder + "/lists" + std::to_string(seed) + ".docx");
        made += "m.lists_and_tables_document(" + std::to_string(seed) + ", '" + paths.back() + "')\n";
    }
    wordproc_testing::RunPython(
        "import sys\nsys.path.insert(0, '" VANTOR_RENDER_TESTS_DIR "')\nimport lists_and_tables as m\n" + made);
    return paths;
}

// What a document laid out comes to: its pages, and each table piece's rows where they
// stand and as high.
struct LaidOut {
    uint32_t pages;
    std::string rows;
};

class DocxOpen : public DocxImport {
protected:
    // merged_cut_tables.py's document, made with `arguments` (Python, after the path), opened
    // and laid out whole.
    void OpenMergedCutTables(const std::string& arguments)
    {
        const std::string path = folder.path() + "/merged.docx";
        wordproc_testing::RunPython("import sys\nsys.path.insert(0, '" VANTOR_RENDER_TESTS_DIR
                                    "')\nimport merged_cut_tables as m\nm.merged_cut_tables_document('" +
                                    path + "'" + arguments + ")\n");
        ASSERT_EQ(Open(path, INT_MAX), 1);
        LayOutWhatIsLeft();
    }

    // lists_and_tables.py's seed document cut down to the blocks and rows of `kept` (Python),
    // opened and laid out whole.
    void OpenCutDownListsAndTables(int seed, const std::string& kept)
    {
        ASSERT_EQ(Open(ListsAndTablesDocument(folder.path(), seed, kept), INT_MAX), 1);
        LayOutWhatIsLeft();
    }

    // The document read page by page as the viewer reads it in the background, then opened
    // and laid out whole: what each comes to.
    std::pair<LaidOut, LaidOut> PageByPageAndWhole(const std::string& path);
    std::string RowsMovedBetweenLayouts(const std::string& path);
    void ExpectPagesAsLibreOfficeAndRowsAlike(const std::vector<std::string>& paths);

    // Every line marked and the document laid out again, as drawing and reading pages does.
    void LayOutAgain()
    {
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            line->setStatus(CLine::kDirty, 1);
        }
        LayOutWhatIsLeft();
    }

    Judged Judge(const std::string& path) { return JudgeEach({path}).front(); }

    // The judge's reading of each of `paths`, in their order, by one interpreter: a start of
    // the test program's shell and two more interpreters for each file judged cost more than
    // the reading. Each file's lines follow an "F" line of their own.
    std::vector<Judged> JudgeEach(const std::vector<std::string>& paths)
    {
        std::string list;
        for (const std::string& path : paths) {
            list += PythonString(path) + ", ";
        }
        std::istringstream lines(wordproc_testing::RunPython("import sys\nJUDGE = " + PythonString(kJudge) +
                                                             "\nfor path in [" + list +
                                                             "]:\n    print('F')\n    sys.argv = ['judge', path]\n"
                                                             "    exec(JUDGE, {'__name__': 'judge'})\n"));
        std::vector<Judged> each;
        std::string line;
        while (std::getline(lines, line)) {
            if (line == "F") {
                each.emplace_back();
            } else if (!each.empty()) {
                ReadJudgedLine(line, each.back());
            }
        }
        EXPECT_EQ(each.size(), paths.size());
        each.resize(paths.size());
        return each;
    }

    // One line of the judge's reading into `judged`.
    static void ReadJudgedLine(const std::string& line, Judged& judged)
    {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "P") {
            std::string hex, style, alignment;
            words >> hex >> style >> alignment;
            judged.paragraphs.push_back({FromHex(hex), FromHex(style), alignment, {}});
        } else if (kind == "R" && !judged.paragraphs.empty()) {
            JudgedRun run;
            std::string hex;
            words >> hex >> run.bold >> run.italic >> run.underline >> run.size >> run.colour;
            run.text = FromHex(hex);
            judged.paragraphs.back().runs.push_back(run);
        } else if (kind == "T") {
            size_t table = 0;
            words >> table;
            std::vector<int32_t> widths;
            for (int32_t w = 0; words >> w;) {
                widths.push_back(w);
            }
            judged.rows.push_back({table, widths});
        } else if (kind == "S") {
            JudgedSection s{};
            words >> s.width >> s.height >> s.left >> s.right >> s.top >> s.bottom >> s.columns;
            judged.sections.push_back(s);
        }
    }

    static std::string PythonString(const std::string& text)
    {
        std::string out = "'";
        for (char c : text) {
            out += c == '\n'   ? std::string("\\n")
                   : c == '\'' ? std::string("\\'")
                   : c == '\\' ? "\\\\"
                               : std::string(1, c);
        }
        return out + "'";
    }

    // The face of the font table's entry `id`, as UTF-8.
    std::string FaceOf(int id) const
    {
        const uint16_t* face = doc->fontArray.getFaceName(id);
        std::u16string units;
        for (int i = 0; face != nullptr && i < CFontEx::kFaceUnits && face[i] != 0; ++i) {
            units.push_back(static_cast<char16_t>(face[i]));
        }
        return wordproc_testing::Utf8(units);
    }

    // Each character's Latin and East Asian faces, paragraph by paragraph.
    std::vector<std::string> CharacterFaces() const
    {
        std::vector<std::string> out;
        for (const auto& paragraph : ParagraphChars()) {
            for (const CCharSet* c : paragraph) {
                out.push_back(FaceOf(c->attr()->engFontId) + "/" + FaceOf(c->attr()->hanFontId));
            }
        }
        return out;
    }

    // The document's paragraphs as characters, a table's cells' paragraphs in their place
    // row by row: list characters left out (python-docx does not number).
    // `ends`, when given, takes each paragraph's last line.
    std::vector<std::vector<const CCharSet*>> ParagraphChars(std::vector<const CLine*>* ends = nullptr) const
    {
        std::vector<std::vector<const CCharSet*>> out(1);
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            if (line->getStatus(CLine::kTypeset8) == 0) {
                AddLine(line, out, ends);  // endnotes follow the body: notes, not its paragraphs
            }
        }
        out.pop_back();
        return out;
    }

    void AddLine(const CLine* line, std::vector<std::vector<const CCharSet*>>& out,
                 std::vector<const CLine*>* ends) const
    {
        for (int i = 0; i < line->getCharNum(); ++i) {
            const CCharSet* c = line->getCharSet(i);
            const CFrame* anchored = c->isAnchorLink() ? c->getFrame(doc) : nullptr;
            if (anchored != nullptr && anchored->m_nType == CFrame::kTable) {
                // The table's line holds its anchor and a paragraph mark, no paragraph.
                AddTable(static_cast<const CBTable*>(anchored->m_pContent), out, ends);
                return;
            }
            if (c->code == docx_char::kParagraphEnd) {
                out.emplace_back();
                if (ends != nullptr) {
                    ends->push_back(line);
                }
            } else if (c->getSubType() != docx_char::kListCharacter && c->isBookmarkLink() == 0 &&
                       c->isTypesetLink() == 0 && (c->isFieldLink() == 0 || c->isTextLink())) {
                out.back().push_back(c);  // bookmark, field and note marks are no text
            }
        }
    }

    void AddTable(const CBTable* table, std::vector<std::vector<const CCharSet*>>& out,
                  std::vector<const CLine*>* ends) const
    {
        for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                for (CLine* line = cell->m_pFrame != nullptr ? cell->m_pFrame->getFirstLine() : nullptr;
                     line != nullptr; line = line->getNextInFrame()) {
                    AddLine(line, out, ends);
                }
            }
        }
    }

    // The name of the style numbered `number` in the document's style array; empty for 0.
    std::u16string StyleName(int number) const
    {
        for (uint32_t i = 0; number != 0 && i < doc->styleAttArray.count(); ++i) {
            if (const CStyleAtt* style = doc->styleAttArray.at(i); style != nullptr && style->styleNo == number) {
                std::u16string name;
                for (uint32_t k = 0; k < style->name.length(); ++k) {
                    name.push_back(static_cast<char16_t>(style->name.at(k).unicode));
                }
                return name;
            }
        }
        return {};
    }

    static std::string Lowered(const std::u16string& text)
    {
        std::string out = wordproc_testing::Utf8(text);
        std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
        return out;
    }

    // python-docx's alignment name of a paragraph attribute's alignment.
    static std::string AlignmentName(const CParaAtt& att)
    {
        switch (att.alignment()) {
            case 1: return "RIGHT";
            case 2: return "CENTER";
            case 3: return "JUSTIFY";
            case 6: return "DISTRIBUTE";
            default: return "LEFT";
        }
    }

    static std::u16string TextOf(const std::vector<const CCharSet*>& chars)
    {
        std::u16string text;
        for (const CCharSet* c : chars) {
            text.push_back(c->code == docx_char::kLineBreak ? u'\n' : static_cast<char16_t>(c->code));
        }
        return text;
    }

    // Texts, styles, alignments and run values equal the judge's, paragraph by paragraph:
    // style names as python-docx gives them (its names of the built-in styles capitalised).
    void ExpectJudgedParagraphs(const Judged& judged)
    {
        std::vector<const CLine*> ends;
        const auto ours = ParagraphChars(&ends);
        ASSERT_EQ(ours.size(), judged.paragraphs.size()) << [&] {
            std::string both = "ours:";
            for (const auto& chars : ours) {
                both += " [" + wordproc_testing::Utf8(TextOf(chars)).substr(0, 20) + "]";
            }
            both += "\njudge's:";
            for (const JudgedParagraph& p : judged.paragraphs) {
                both += " [" + wordproc_testing::Utf8(p.text).substr(0, 20) + "]";
            }
            return both;
        }();
        for (size_t p = 0; p < ours.size(); ++p) {
            SCOPED_TRACE(::testing::Message() << "paragraph " << p);
            ASSERT_EQ(wordproc_testing::Utf8(TextOf(ours[p])), wordproc_testing::Utf8(judged.paragraphs[p].text));
            if (judged.paragraphs[p].style.empty()) {
                // No style named: the document's default, the first style as a new line has it.
                EXPECT_EQ(ends[p]->m_nStyleID, CStyleAtt().styleNo);
            } else {
                EXPECT_EQ(Lowered(StyleName(ends[p]->m_nStyleID)), Lowered(judged.paragraphs[p].style));
            }
            const CParaAtt* att = doc->paraAttArray.getAttr(ends[p]->m_nParaAttrID);
            ASSERT_NE(att, nullptr);
            EXPECT_EQ(AlignmentName(*att), judged.paragraphs[p].alignment);
            size_t at = 0;
            for (const JudgedRun& run : judged.paragraphs[p].runs) {
                for (size_t k = 0; k < run.text.size(); ++k, ++at) {
                    const CTextAtt* a = ours[p][at]->attr();
                    auto expectFlag = [&](const std::string& judgedFlag, uint16_t bit, const char* what) {
                        if (judgedFlag != "-") {
                            EXPECT_EQ((a->styleBits & bit) != 0, judgedFlag == "1") << what << " at " << at;
                        }
                    };
                    expectFlag(run.bold, CTextAtt::kBold, "bold");
                    expectFlag(run.italic, CTextAtt::kItalic, "italic");
                    expectFlag(run.underline, CTextAtt::kUnderline, "underline");
                    if (run.size != "-") {
                        EXPECT_EQ(a->engSize, std::stoi(run.size) * 10) << "size at " << at;
                    }
                    if (run.colour != "-") {
                        const uint32_t rgb = static_cast<uint32_t>(std::stoul(run.colour, nullptr, 16));
                        EXPECT_EQ(a->textColor, (rgb & 0xFF) << 16 | (rgb & 0xFF00) | rgb >> 16) << "colour at " << at;
                    }
                }
            }
        }
    }

    // Each table's rows: as many cells as the judge's, each as wide as the grid columns it
    // spans, tables in document order.
    void ExpectJudgedTables(const Judged& judged)
    {
        std::vector<std::vector<int32_t>> ours;
        for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
            if (frame->m_nType != CFrame::kTable) {
                continue;
            }
            const auto* table = static_cast<const CBTable*>(frame->m_pContent);
            for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
                std::vector<int32_t> widths;
                for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                    widths.push_back(cell->m_pFrame->m_rcFrame.right - cell->m_pFrame->m_rcFrame.left);
                }
                ours.push_back(widths);
            }
        }
        ASSERT_EQ(ours.size(), judged.rows.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            EXPECT_EQ(ours[i], judged.rows[i].widths) << "row " << i << " of table " << judged.rows[i].table;
        }
    }

    // Each section's page: the first on page 1, each later one on the line that starts it.
    void ExpectJudgedSections(const Judged& judged)
    {
        std::vector<JudgedSection> ours;
        const CPage* first = doc->bodyPages.getPage(1);
        ASSERT_NE(first, nullptr);
        ours.push_back({first->m_paper.m_nWidth, first->m_paper.m_nHeight, first->m_column.m_nLeft,
                        first->m_column.m_nRight, first->m_column.m_nTop, first->m_column.m_nBottom,
                        first->m_column.m_cols[0]});
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            if (const CSectionInfomation* s = line->m_pSection; s != nullptr) {
                ours.push_back({s->pageWidth, s->pageHeight, s->left, s->right, s->top, s->bottom, s->columnCount});
            }
        }
        ASSERT_EQ(ours.size(), judged.sections.size());
        for (size_t i = 0; i < ours.size(); ++i) {
            SCOPED_TRACE(::testing::Message() << "section " << i);
            const JudgedSection& j = judged.sections[i];
            const JudgedSection& o = ours[i];
            EXPECT_EQ(o.width, j.width);
            EXPECT_EQ(o.height, j.height);
            EXPECT_EQ(o.left, j.left);
            EXPECT_EQ(o.right, j.right);
            EXPECT_EQ(o.top, j.top);
            EXPECT_EQ(o.bottom, j.bottom);
            EXPECT_EQ(o.columns, j.columns);
        }
    }
};

// Styles, lists, tabs, runs, a page break, a landscape section of two columns and a
// table with a merge and shading.
const char kMixedDocument[] = R"(
from docx.enum.section import WD_ORIENT, WD_SECTION
from docx.oxml import parse_xml
d.add_heading('Quarterly report', 1)
p = d.add_paragraph('Plain, ')
p.add_run('bold').bold = True
p.add_run(' and ')
r = p.add_run('italic red 14')
r.italic = True
r.font.size = Pt(14)
r.font.color.rgb = RGBColor(0xC0, 0x10, 0x20)
u = p.add_run(' underlined')
u.underline = True
p.add_run(' not bold').bold = False
for item in ('first item', 'second item', 'third item'):
    d.add_paragraph(item, style='List Number')
for item in ('apples', 'pears'):
    d.add_paragraph(item, style='List Bullet')
t = d.add_paragraph('name\tvalue\tmore')
t.paragraph_format.tab_stops.add_tab_stop(Twips(2000))
d.add_paragraph('line one').add_run().add_break()
d.paragraphs[-1].add_run('line two')
d.add_page_break()
d.add_paragraph('after the break')
s = d.add_section(WD_SECTION.NEW_PAGE)
s.orientation = WD_ORIENT.LANDSCAPE
s.page_width, s.page_height = s.page_height, s.page_width
s.left_margin = Twips(1000)
s.top_margin = Twips(700)
from docx.oxml.ns import qn
s._sectPr.find(qn('w:cols')).set(qn('w:num'), '2')
table = d.add_table(rows=3, cols=3)
for i, row in enumerate(table.rows):
    for j, cell in enumerate(row.cells):
        cell.text = 'cell %d %d' % (i, j)
table.cell(0, 0).merge(table.cell(0, 1))
table.cell(1, 2).merge(table.cell(2, 2))
table.cell(2, 0)._tc.get_or_add_tcPr().append(parse_xml('<w:shd xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main" w:val="pct25" w:color="auto" w:fill="auto"/>'))
d.add_paragraph('the end, ' + 'long text ' * 40)
from docx.enum.style import WD_STYLE_TYPE
from docx.enum.text import WD_ALIGN_PARAGRAPH
d.add_paragraph('centred').alignment = WD_ALIGN_PARAGRAPH.CENTER
d.add_paragraph('justified ' * 30).alignment = WD_ALIGN_PARAGRAPH.JUSTIFY
right = d.styles.add_style('Right side', WD_STYLE_TYPE.PARAGRAPH)
right.paragraph_format.alignment = WD_ALIGN_PARAGRAPH.RIGHT
right.font.size = Pt(15)
based = d.styles.add_style('Right and italic', WD_STYLE_TYPE.PARAGRAPH)
based.base_style = right
based.font.italic = True
strong = d.styles.add_style('Strong words', WD_STYLE_TYPE.CHARACTER)
strong.font.bold = True
p = d.add_paragraph('right, 15 points, ', style='Right and italic')
p.add_run('strong', style='Strong words')
p.add_run(' upright').italic = False
)";

TEST_F(DocxOpen, AMixedDocumentOpensAsPythonDocxReadsIt)
{
    const std::string path = MakeDocx("mixed.docx", kMixedDocument);
    const Judged judged = Judge(path);
    ASSERT_EQ(Open(path, INT_MAX - 10), 1);
    EXPECT_TRUE(doc->isFullyLoaded());
    EXPECT_EQ(doc->formatImporter, nullptr);
    ExpectJudgedParagraphs(judged);
    ExpectJudgedSections(judged);
    ExpectJudgedTables(judged);
    EXPECT_FALSE(judged.rows.empty());
    // The list paragraphs carry their numbers and bullets before a tab.
    std::vector<std::string> numbers;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        std::u16string number;
        for (int i = 0; i < line->getCharNum(); ++i) {
            if (line->getCharSet(i)->getSubType() == docx_char::kListCharacter) {
                number.push_back(static_cast<char16_t>(line->getCharSet(i)->code));
            }
        }
        if (!number.empty()) {
            numbers.push_back(wordproc_testing::Utf8(number));
        }
    }
    ASSERT_EQ(numbers.size(), 5u);
    EXPECT_EQ(numbers[0], "1.\t");
    EXPECT_EQ(numbers[1], "2.\t");
    EXPECT_EQ(numbers[2], "3.\t");
    // Laid out whole, the page break and the new section give pages of their own.
    LayOutWhatIsLeft();
    EXPECT_GE(doc->bodyPages.count(), 3u);
}

// The same document as LibreOffice saves it again (its own styles, run and section
// records): what python-docx reads of that file is what opens.
TEST_F(DocxOpen, TheMixedDocumentSavedAgainByLibreOfficeOpensAsPythonDocxReadsIt)
{
    const std::string original = MakeDocx("mixed.docx", kMixedDocument);
    const std::string out = folder.path() + "/again";
    wordproc_testing::RunPython("import os, subprocess\nos.makedirs('" + out +
                                "', exist_ok=True)\nsubprocess.run(['soffice', '-env:UserInstallation=file://" +
                                folder.path() + "/profile', '--headless', '--convert-to', 'docx', '--outdir', '" + out +
                                "', '" + original + "'], check=True, capture_output=True)\n");
    const std::string path = out + "/mixed.docx";
    const Judged judged = Judge(path);
    ASSERT_EQ(Open(path, INT_MAX - 10), 1);
    EXPECT_TRUE(doc->isFullyLoaded());
    ExpectJudgedParagraphs(judged);
    ExpectJudgedSections(judged);
    ExpectJudgedTables(judged);
    EXPECT_FALSE(judged.rows.empty());
}

// The seeded documents the LibreOffice judge reads (styles, lists, tabs, sections, headers
// and footers, tables with spans, merges and shading), as python-docx writes them and as
// LibreOffice saves them again: what python-docx reads of each is what opens.
TEST_F(DocxOpen, SeededDocumentsOpenAsPythonDocxReadsThem)
{
    const std::string again = folder.path() + "/again";
    std::string program = "import os, subprocess, sys\nsys.path.insert(0, '" VANTOR_RENDER_TESTS_DIR
                          "')\nimport docx_test\nnames = []\n"
                          "for group, kinds in (('built', docx_test.BUILT), ('tables', docx_test.TABLES), "
                          "('tabbed', docx_test.TABBED)):\n"
                          "    for seed in (0, 7, 13):\n"
                          "        names.append('" +
                          folder.path() +
                          "/%s%d.docx' % (group, seed))\n"
                          "        docx_test.seeded_document(seed, names[-1], kinds)\n"
                          "subprocess.run(['soffice', '-env:UserInstallation=file://" +
                          folder.path() + "/profile', '--headless', '--convert-to', 'docx', '--outdir', '" + again +
                          "'] + names, check=True, capture_output=True)\nprint(' '.join(names))\n";
    std::istringstream names(wordproc_testing::RunPython(program));
    std::vector<std::string> paths;
    for (std::string written; names >> written;) {
        paths.push_back(written);
        paths.push_back(again + written.substr(written.rfind('/')));
    }
    const std::vector<Judged> judged = JudgeEach(paths);
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        ASSERT_EQ(Open(paths[i], INT_MAX - 10), 1);
        ExpectJudgedParagraphs(judged[i]);
        ExpectJudgedSections(judged[i]);
        ExpectJudgedTables(judged[i]);
    }
}

// The first step converts to the page asked + 5 and stops, not far past it; a later step
// goes on from there as far; the largest int converts the rest. What came in is always the judge's first
// paragraphs, whole.
TEST_F(DocxOpen, ALongDocumentOpensPageByPage)
{
    const std::string path = MakeDocx("long.docx",
                                      "for i in range(400):\n"
                                      "    d.add_paragraph('paragraph %d ' % i + 'words ' * 60)\n");
    const Judged judged = Judge(path);
    ASSERT_EQ(Open(path, 1), 1);
    EXPECT_FALSE(doc->isFullyLoaded());
    EXPECT_NE(doc->formatImporter, nullptr);
    auto prefixOfJudge = [&] {
        const auto ours = ParagraphChars();
        EXPECT_LT(ours.size(), judged.paragraphs.size());
        for (size_t p = 0; p < ours.size(); ++p) {
            EXPECT_EQ(wordproc_testing::Utf8(TextOf(ours[p])), wordproc_testing::Utf8(judged.paragraphs[p].text)) << p;
        }
        return ours.size();
    };
    const size_t first = prefixOfJudge();
    EXPECT_GT(first, 20u);
    // What came in fills at least the page asked and the five after it.
    LayOutWhatIsLeft();
    const uint32_t firstPages = doc->bodyPages.count();
    EXPECT_GE(firstPages, 6u);
    // The converter counts pages by its own estimate of paragraph heights, a few pages off the
    // layout's; a step reading far past what was asked is the fault caught here (page 1 came
    // to 9 pages, page 20 to 25).
    constexpr uint32_t kPagesPastTheEstimate = 6;
    EXPECT_LE(firstPages, 1 + 5 + kPagesPastTheEstimate) << "the first step read far past the page asked + 5";
    EXPECT_EQ(doc->doImportOnePage(20), 1);
    const size_t second = prefixOfJudge();
    LayOutWhatIsLeft();
    const uint32_t secondPages = doc->bodyPages.count();
    EXPECT_GE(secondPages, 20u);
    EXPECT_LE(secondPages, 20 + 5 + kPagesPastTheEstimate) << "a later step read far past the page asked + 5";
    EXPECT_GT(second, first);
    EXPECT_EQ(doc->doImportOnePage(INT_MAX), 1);
    EXPECT_TRUE(doc->isFullyLoaded());
    EXPECT_EQ(doc->formatImporter, nullptr);
    ExpectJudgedParagraphs(judged);
    LayOutWhatIsLeft();
    EXPECT_GT(doc->bodyPages.count(), secondPages) << "the steps before stopped short of the end";
    EXPECT_EQ(doc->doImportOnePage(INT_MAX), 0) << "nothing is left";
}

// Every table piece's rows as laid out, page by page and down each page: the piece's page
// and extent, then each row's top and each of its cells' heights.
std::string RowsLaidOut(FennikDoc* doc)
{
    struct Piece {
        uint32_t page;
        int32_t top;
        std::string rows;
    };
    std::vector<Piece> pieces;
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        if (frame->m_nType != CFrame::kTable) {
            continue;
        }
        const CPage* page = frame->m_pAnchorLine != nullptr ? frame->m_pAnchorLine->getPage() : nullptr;
        const auto* table = static_cast<const CBTable*>(frame->m_pContent);
        Piece piece{page != nullptr ? static_cast<uint32_t>(page->m_nPageNum) : 0u, frame->m_rcFrame.top, {}};
        std::ostringstream out;
        out << "piece on page " << piece.page << ", " << frame->m_rcFrame.top << " to " << frame->m_rcFrame.bottom
            << "\n";
        for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            const CBCell* first = row->getFirstCell();
            out << "  row at " << (first != nullptr ? first->top() : 0) << ", heights";
            for (const CBCell* cell = first; cell != nullptr; cell = cell->m_pNext) {
                out << " " << cell->height();
            }
            out << "\n";
        }
        piece.rows = out.str();
        pieces.push_back(piece);
    }
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const Piece& a, const Piece& b) { return a.page != b.page ? a.page < b.page : a.top < b.top; });
    std::string all;
    for (const Piece& piece : pieces) {
        all += piece.rows;
    }
    return all;
}

// Tables cut over pages, the last with a cell merged down six rows whose text runs over
// page 2's end (a generated document's, cut down), laid out once and then again, as drawing
// and reading the pages does: each table piece ends above its page's foot and the pages
// stay as many. Once a cut cell kept a line by its ink alone, its spacing below pushed the
// piece past the foot, and the table went to the next page whole, its end on a new page.
TEST_F(DocxOpen, ACellMergedDownRowsAndCutStaysOnItsPagesLaidOutAgain)
{
    OpenMergedCutTables("");
    const uint32_t pages = doc->bodyPages.count();
    EXPECT_EQ(pages, 3u);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        LayOutAgain();
        EXPECT_EQ(doc->bodyPages.count(), pages);
        for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
            const CLine* anchor = frame->m_nType == CFrame::kTable ? frame->m_pAnchorLine : nullptr;
            const CFrame* body = anchor != nullptr ? anchor->getFrame() : nullptr;
            if (body != nullptr) {
                EXPECT_LE(frame->m_rcFrame.bottom, body->m_rcFrame.top + body->height() - body->m_rcInner.bottom);
            }
        }
    }
}

// Two tables with columns merged down four to six rows, cut over pages (a generated
// document's, cut down), laid out again: the pages stay five. Once, joined and cut anew,
// the second table's cut kept a row part without a line, which passed the page's foot: the
// table went on to the last page whole, was cut there onto a page made for it, and that page
// stayed, empty, a sixth past the end. Every piece's rows stand where they stood, as high:
// once the rows under the merged cells shared their height otherwise (330 and 4,950 twips
// becoming 240 and 5,040), a row moved on to a continuation keeping the height a cell
// spanning it had stretched it to in the piece it left.
TEST_F(DocxOpen, ATableJoinedAndCutAgainKeepsItsRowsAndPagesLaidOutAgain)
{
    OpenMergedCutTables(", m.REJOINED_TABLES, 'Cambria', 10, 1800");
    const uint32_t pages = doc->bodyPages.count();
    EXPECT_EQ(pages, 5u);
    const std::string rows = RowsLaidOut(doc);
    LayOutAgain();
    EXPECT_EQ(doc->bodyPages.count(), pages);
    EXPECT_EQ(RowsLaidOut(doc), rows);
}

// A line's table-link bit: its table continues the previous line's.
constexpr int kContinuesPrevious = 2;

// A table cut where its cells' lines let it, above its page's foot, leaves room below its
// piece: its continuation starts the next page all the same (a generated document's, cut
// down). Once it was placed in that room and cut again at the foot; laid out again, the join
// and the cuts fell otherwise, and reading the pages ran on past the count. The pages laid
// out again and again stay as many: once rows moved on to a continuation kept the heights
// cells spanning them had stretched them to, and the third layout made a page more.
TEST_F(DocxOpen, ATablesContinuationStartsTheNextPageLaidOutAgain)
{
    OpenCutDownListsAndTables(21, "m.SEED_21_CUT_DOWN");
    const uint32_t pages = doc->bodyPages.count();
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
            const CLine* anchor = frame->m_nType == CFrame::kTable ? frame->m_pAnchorLine : nullptr;
            if (anchor != nullptr && (anchor->getStatus(CLine::kTableAnchor) & kContinuesPrevious) != 0) {
                EXPECT_EQ(anchor->getPrevInFrame(), nullptr) << "a continuation below its piece";
            }
        }
        EXPECT_EQ(doc->bodyPages.count(), pages);
        LayOutAgain();
    }
}

std::pair<LaidOut, LaidOut> DocxOpen::PageByPageAndWhole(const std::string& path)
{
    OpenPageByPage(path);
    const LaidOut read{doc->bodyPages.count(), RowsLaidOut(doc)};
    EXPECT_EQ(Open(path, INT_MAX), 1);
    LayOutWhatIsLeft();
    return {read, LaidOut{doc->bodyPages.count(), RowsLaidOut(doc)}};
}

// Seed 7 cut down: the first piece of a table of two rows, the second longer than a page,
// was cut below its first row at a page's foot; laid out whole, that line went on to the
// next page and the second row, not cut, never came back beneath its first, which stood
// alone on its page. Read page by page, the table came to that page whole and was cut inside
// its second row: a page less, and reading the pages ran on past the count. The rows stand
// alike, what two cells spanning three rows leave over to the other two on a continuation
// too: once the whole document's first layout gave them 2,006 and 9,862 twips, the
// page-by-page read and every layout after 1,942 and 9,926, a row given height by the row
// above it keeping what it did not need (it is 1,114 and 10,754 now, the rest in the last).
TEST_F(DocxOpen, ATableCutBelowARowAtAPagesFootTakesItBackOnTheNextPage)
{
    const auto [read, whole] = PageByPageAndWhole(ListsAndTablesDocument(folder.path(), 7, "m.SEED_7_CUT_DOWN"));
    EXPECT_EQ(read.pages, 30u);
    EXPECT_EQ(whole.pages, read.pages);
    EXPECT_EQ(whole.rows, read.rows);
    LayOutAgain();
    EXPECT_EQ(RowsLaidOut(doc), whole.rows);
}

// Generated documents of lists and tables read page by page as the viewer does count the
// pages they count laid out whole: seeds 7 and 46 once did not, and a sample of the fifty
// (all of them with VORN_EVERY_CASE).
TEST_F(DocxOpen, ListsAndTablesReadPageByPageCountThePagesLaidOutWhole)
{
    const std::vector<size_t> seeds = case_sample::Sample(case_sample::CurrentTest(), 50, 16, {7, 46}).cases();
    const std::vector<std::string> paths = ListsAndTablesDocuments(folder.path(), seeds);
    for (size_t i = 0; i < seeds.size(); ++i) {
        SCOPED_TRACE(seeds[i]);
        const auto [read, whole] = PageByPageAndWhole(paths[i]);
        EXPECT_EQ(whole.pages, read.pages);
    }
}

// What the document at `path` comes to, laid out whole, read page by page, and laid out
// whole twice more: where the rows first stand otherwise, or empty when they stand alike.
std::string DocxOpen::RowsMovedBetweenLayouts(const std::string& path)
{
    const auto [read, whole] = PageByPageAndWhole(path);
    if (read.rows != whole.rows) {
        return "read page by page:\n" + read.rows + "laid out whole:\n" + whole.rows;
    }
    for (int pass = 1; pass <= 2; ++pass) {
        LayOutAgain();
        if (const std::string again = RowsLaidOut(doc); again != whole.rows) {
            return "laid out again (pass " + std::to_string(pass) + "):\n" + again + "laid out whole:\n" + whole.rows;
        }
    }
    return "";
}

// A layout is the document's and the page's alone: every table piece's rows stand where
// and as high laid out whole, read page by page, and laid out whole twice more. Cut tables
// whose rows fell as the layouts before them had left them broke it: a row kept the height
// a cell spanning it had stretched it to; a row given height by the row above it, under a
// cell spanning both, kept what it did not need (fifteen seeds, 4 and 36 among them); laid
// out whole, the keep rules' layout after a carry ended on a table's line at a page's head
// that broke as before but stood 634 twips taller, the text below it left where the shorter
// line had put it, over the table (seed 42; read page by page a later pass moved it); a
// cell an earlier layout had cut at its top counted as all above the break, its lines in
// the next piece, and the row above it was cut short (seed 30); a cell spanning rows, cut
// with the row below it, went last in its continuation's row when its neighbours' edges left
// it no gap, not in its column, as it stood only in the read page by page (seed 36); a row
// cut at a page's foot below a line that fitted only without the cell's inset beneath it lost
// that line to the next piece, its part left as high as its insets (seeds 98, 168, 460 and
// 528, past the fifty). A sample of the seeds (all of them with VORN_EVERY_CASE).
TEST_F(DocxOpen, ListsAndTablesLayTheirRowsOutAlikeHoweverOftenAndHoweverRead)
{
    constexpr size_t kSeedsFoundLater[] = {98, 168, 460, 528};
    constexpr size_t kFirstSeeds = 50;
    constexpr size_t kCases = kFirstSeeds + std::size(kSeedsFoundLater);
    const std::string sweep = case_sample::CurrentTest();
    size_t ran = 0;
    std::vector<size_t> seeds;
    for (size_t c : case_sample::Sample(sweep, kCases, 9, {4, 30, 36, 42}, case_sample::Counted::ByCaller).cases()) {
        seeds.push_back(c < kFirstSeeds ? c : kSeedsFoundLater[c - kFirstSeeds]);
    }
    const std::vector<std::string> paths = ListsAndTablesDocuments(folder.path(), seeds);
    for (size_t i = 0; i < seeds.size(); ++i) {
        SCOPED_TRACE(seeds[i]);
        ++ran;
        EXPECT_EQ(RowsMovedBetweenLayouts(paths[i]), "");
    }
    case_sample::Record(sweep, ran, kCases);
}

// Headings kept with their paragraphs, lists and 3 x 3 tables, as the benchmark's document.
std::string HeadingsListsAndTables(int blocks)
{
    return "blocks = " + std::to_string(blocks) + R"(
import random
r = random.Random(1)
w = 'report budget figure quarter market growth value policy review summary plan result'.split()
s = lambda n: ' '.join(r.choice(w) for _ in range(n)).capitalize() + '.'
for i in range(blocks):
    k = i % 14
    if k == 0:
        d.add_heading('Section %d' % i, 1)
    elif k in (3, 4):
        d.add_paragraph(s(8), style='List Number')
    elif k == 9:
        t = d.add_table(rows=3, cols=3)
        for c in t._cells:
            c.text = s(3)
    else:
        d.add_paragraph(s(40))
)";
}

// A page's frame laid out again, as drawing a page did. The formatter fills a frame as full
// as it can, so the frame took back the lines the keep rules had carried on to the next page
// (a heading kept with its paragraph), and the pass went on laying out every page after it,
// which the rules then carried back: a page drawn could lay out the rest of the document, some
// 2,000 lines on a page of 63; and the rules' own layout after carrying lines on did the same.
// A page laid out again costs its own lines and a few next pages'.
TEST_F(DocxOpen, APageLaidOutAgainLaysOutItsOwnLinesNotTheRestOfTheDocument)
{
    const std::string path = MakeDocx("headings.docx", HeadingsListsAndTables(400));
    ASSERT_EQ(Open(path, INT_MAX), 1);
    LayOutWhatIsLeft();
    const uint32_t pages = doc->bodyPages.count();
    ASSERT_GE(pages, 12u);
    std::vector<int32_t> costs;
    for (uint32_t n = 1; n <= pages; ++n) {
        CFrame* frame = doc->bodyPages.getPage(static_cast<int>(n))->getFirstBasic();
        const int32_t before = doc->arrangeCounter;
        CTextProc::arrangeMarkingLines(doc, frame->getFirstLine(), frame->getLastLine());
        costs.push_back(doc->arrangeCounter - before);
    }
    EXPECT_EQ(doc->bodyPages.count(), pages);
    int32_t lines = 0;
    for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        ++lines;
    }
    std::string each;
    for (int32_t c : costs) {
        each += " " + std::to_string(c);
    }
    // The next pages' lines are laid out again where the frame gives some back: at most 280
    // on pages of 32 lines, against 3,287 when the rules' own layout went on over the later
    // pages, and the rest of the document each time before.
    const int32_t perPage = lines / static_cast<int32_t>(pages);
    EXPECT_LE(*std::max_element(costs.begin(), costs.end()), 10 * perPage) << lines << " lines; each page:" << each;
}

// A page drawn laid its body frame out again, though the reading had laid it out: the frame
// took back what the keep rules had carried on, and the rules carried it on again over the
// later pages, 13 layouts of each line of a 125-page document. Read whole, drawing every
// page lays out no body line again.
TEST_F(DocxOpen, PagesDrawnAfterTheWholeIsReadLayNoBodyLineOutAgain)
{
    const std::string path = MakeDocx("drawn.docx", HeadingsListsAndTables(400));
    OpenPageByPage(path);
    ASSERT_NE(doc, nullptr);
    const int pages = static_cast<int>(doc->bodyPages.count());
    ASSERT_GE(pages, 12);
    int32_t cells = 0;
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        const auto* table = frame->m_nType == CFrame::kTable ? static_cast<const CBTable*>(frame->m_pContent) : nullptr;
        for (const CCellList* row = table != nullptr ? table->getFirstCellList() : nullptr; row != nullptr;
             row = row->getNext()) {
            for (const CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                ++cells;
            }
        }
    }
    const int32_t before = doc->arrangeCounter;
    for (int n = 1; n <= pages; ++n) {
        ViewerPageRequest request;
        ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, path.c_str(), n, &request), 1) << n;
        KDWDelete(request.page);
    }
    // The cells' own lines are laid out once as their pages are drawn, one line each here;
    // 2,112 lines before.
    EXPECT_LE(doc->arrangeCounter - before, cells);
}

// A table's line measures the table by laying its cells out, which made the shared bands a
// line is placed in the last cell's: the table stood that cell's margins right of where it
// belongs (216 twips here) until its line was laid out again. The first layout puts every
// table where the text's left edge less the cell margin (108 twips) sets it, as Word does.
TEST_F(DocxOpen, ATableStandsAtItsIndentFromItsFirstLayout)
{
    const std::string path = MakeDocx("tables.docx", HeadingsListsAndTables(120));
    ASSERT_EQ(Open(path, INT_MAX), 1);
    LayOutWhatIsLeft();
    int tables = 0;
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        const CPage* page = frame->m_nType == CFrame::kTable ? frame->m_pPage : nullptr;
        const CFrame* body = page != nullptr ? page->getFirstBasic() : nullptr;
        if (body == nullptr) {
            continue;
        }
        ++tables;
        EXPECT_EQ(frame->m_rcFrame.left, body->m_rcFrame.left - 108) << "table on page " << page->m_nPageNum;
    }
    EXPECT_GE(tables, 8);
}

// Seed 16 cut down to a table's third row, under a cell spanning the two above, at a page's
// foot with its first line above it: laid out whole, read page by page and laid out again,
// the row is cut below that line, which stays. Once the spanning cell and the row beneath it
// still stood as tall as a first layout had given them before their text was laid out when
// the cut was decided: the row line it looked for lay below the foot, the row moved on whole,
// and only a layout after it cut the row.
TEST_F(DocxOpen, ARowUnderASpanningCellAtAPagesFootIsCutBelowItsFirstLine)
{
    EXPECT_EQ(RowsMovedBetweenLayouts(ListsAndTablesDocument(folder.path(), 16, "m.SEED_16_CUT_DOWN")), "");
    // The last piece before the row ends at the cut, below the row's first line (14020 to
    // 14300), not on the row line above it (14020).
    const std::string rows = RowsLaidOut(doc);
    EXPECT_NE(rows.find("piece on page 5, 9900 to 14300\n"), std::string::npos) << rows;
}

// Seed 8 cut down: a table cut at the first page's foot, another table right after it. When
// every table took the same id, the cut's rest joined the table after it at the top of the
// next page, and the rows that table held were not fitted with the rows moved to it: laid out
// whole, its row under the rest stood as tall as the reader had made it (350 twips), laid out
// again as its text (273). The rest is its own table's piece, the next table stands below it
// as tall as its text, however often laid out. With every table its own id, the rest no
// longer joins a piece holding rows its first layout left unfitted, and this document does
// not show that fault any more: no seed up to 1,199, nor 674 more past it, nor a hand-made
// table did (each failing seed fails with the fit and without it alike).
TEST_F(DocxOpen, ACutsRestAndTheTableAfterItStandApartAsTallAsTheirText)
{
    EXPECT_EQ(RowsMovedBetweenLayouts(ListsAndTablesDocument(folder.path(), 8, "m.SEED_8_CUT_DOWN")), "");
    const std::string rows = RowsLaidOut(doc);
    EXPECT_NE(rows.find("piece on page 2, 1440 to 1713\n  row at 1440, heights 273 273 273\n"
                        "piece on page 2, 1714 to 1987\n  row at 1714, heights 273 273\n"),
              std::string::npos)
        << rows;
}

// Seed 3 cut down: a row cut at the first page's foot, one of its cells crossing the foot and
// another's lines all ending above it, below where the first breaks. The cut went where the
// crossing cell breaks and took the other's last lines on, which fit; and as that cell stood
// whole or cut already by a layout before, the cut fell otherwise (seed 39 read page by page
// cut at 14360, laid out whole at 14230).
TEST_F(DocxOpen, ACellWhoseLinesAllFitAboveACutKeepsThem)
{
    EXPECT_EQ(RowsMovedBetweenLayouts(ListsAndTablesDocument(folder.path(), 3, "m.SEED_3_CUT_DOWN")), "");
    const std::string rows = RowsLaidOut(doc);
    EXPECT_NE(rows.find("piece on page 1, 3425 to 14369\n"), std::string::npos) << rows;
}

// Seed 272 cut down: a table cut at a page's foot, the paragraph mark after it gone on to the
// next line with its continuation's anchor, moves on to the next page whole and the
// continuation is joined back. The mark stayed on a line of its own below the table, and the
// table after it stood a line lower, until the document was laid out again.
TEST_F(DocxOpen, AParagraphMarkComesBackToItsTableWhenTheContinuationIsJoinedBack)
{
    EXPECT_EQ(RowsMovedBetweenLayouts(ListsAndTablesDocument(folder.path(), 272, "m.SEED_272_JOINED_CUT_DOWN")), "");
    const std::string rows = RowsLaidOut(doc);
    // The table after it stands right below the table's piece, which ends at 1713.
    EXPECT_NE(rows.find("piece on page 7, 1714 to 11095\n"), std::string::npos) << rows;
}

// The rows a cut left above a page's foot, "" when the next line of every cell they cut
// would not fit below them; else the first row that left room for it.
std::string LinesThatFitMovedOn(FennikDoc* doc)
{
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        const CLine* anchor = frame->m_nType == CFrame::kTable ? frame->m_pAnchorLine : nullptr;
        const CFrame* body = anchor != nullptr ? anchor->getFrame() : nullptr;
        if (body == nullptr || body->m_nType != CFrame::kBasic) {
            continue;
        }
        const int32_t foot = body->m_rcFrame.top + body->height() - body->m_rcInner.bottom;
        const auto* table = static_cast<const CBTable*>(frame->m_pContent);
        for (const CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
            for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                CBCell* next =
                    cell->m_nSplitIndex == CBCell::kFirstPart ? CTableProc::getNextSplitCell(doc, cell) : nullptr;
                const CFrame* part = next != nullptr ? next->m_pFrame : nullptr;
                const CLine* line = part != nullptr ? part->getFirstLine() : nullptr;
                if (line == nullptr) {
                    continue;
                }
                const int32_t need = CTextProc::getArrangedHeightInFrame(part, line) - part->m_rcInner.top;
                if (cell->bottom() + need <= foot) {
                    return "the row ending at " + std::to_string(cell->bottom()) + " moved on a line of " +
                           std::to_string(need) + " twips, which fits above the foot at " + std::to_string(foot);
                }
            }
        }
    }
    return "";
}

// A row crossing a page's foot, its cells' insets 100 twips above and below their text. The
// cut went below the last line that fitted above the foot, forgetting the inset below it:
// the part above the break, too short to hold that line with its inset, passed it on to the
// next page with the lines after it (the piece ended at 13960, where 14250 holds the line;
// a row whose first line fitted so was left as high as its insets, and the layouts after
// it cut the row otherwise: seeds 98, 168, 460 and 528 of the lists and tables). Every
// line that fits above the foot with the inset stays there, however often laid out.
TEST_F(DocxOpen, ACellCutAtAPagesFootKeepsTheLinesThatFitWithItsInsetBelow)
{
    const std::string path = MakeDocx("inset.docx", R"(
from docx.oxml import parse_xml
from docx.oxml.ns import nsdecls
d.add_paragraph('Before the table.')
for i in range(20):
    d.add_paragraph('Line %d of the text before the table.' % i)
t = d.add_table(rows=1, cols=2)
t._tbl.tblPr.append(parse_xml('<w:tblCellMar %s><w:top w:w="100" w:type="dxa"/>'
                              '<w:bottom w:w="100" w:type="dxa"/></w:tblCellMar>' % nsdecls('w')))
t.cell(0, 0).text = ' '.join('word%03d' % i for i in range(200))
t.cell(0, 1).text = 'short'
d.add_paragraph('After.')
)");
    ASSERT_EQ(Open(path, INT_MAX), 1);
    LayOutWhatIsLeft();
    ASSERT_GE(doc->bodyPages.count(), 2u);
    const std::string rows = RowsLaidOut(doc);
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(LinesThatFitMovedOn(doc), "") << RowsLaidOut(doc);
        EXPECT_EQ(RowsLaidOut(doc), rows);
        LayOutAgain();
    }
}

// The pages of the table pieces that hold no row, in layout order: empty when there are none.
std::string PiecesWithoutRows(FennikDoc* doc)
{
    std::string pages;
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        const CPage* page = frame->m_pAnchorLine != nullptr ? frame->m_pAnchorLine->getPage() : nullptr;
        if (frame->m_nType == CFrame::kTable &&
            static_cast<const CBTable*>(frame->m_pContent)->getFirstCellList() == nullptr) {
            pages += "page " + std::to_string(page != nullptr ? page->m_nPageNum : 0) + "\n";
        }
    }
    return pages;
}

// Each document of `paths` laid out whole counts LibreOffice's pages, holds no table piece
// without a row, and lays its rows out alike read page by page and laid out again.
void DocxOpen::ExpectPagesAsLibreOfficeAndRowsAlike(const std::vector<std::string>& paths)
{
    const std::vector<std::string> judged = LibreOfficePageWords(paths, R"([A-Za-z]+\d{4})");
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        const auto [read, whole] = PageByPageAndWhole(paths[i]);
        EXPECT_EQ(PiecesWithoutRows(doc), "");
        EXPECT_EQ(whole.pages, static_cast<uint32_t>(std::count(judged[i].begin(), judged[i].end(), '\n')))
            << judged[i];
        EXPECT_EQ(read.pages, whole.pages);
        EXPECT_EQ(read.rows, whole.rows);
        LayOutAgain();
        EXPECT_EQ(RowsLaidOut(doc), whole.rows);
        EXPECT_EQ(doc->bodyPages.count(), whole.pages);
    }
}

// A table whose cells merged down rows stood taller than their text when first laid out
// passed its page's foot by their blank feet alone (seeds 25 and 38 cut down): the cut there
// moved no row on, and the table stays whole on its page. Once the continuation the cut
// made was kept without a row, alone at the top of a page made for it, a page more than
// LibreOffice lays out; with it taken out, the page stayed, empty; and the table's paragraph
// mark, gone on with the continuation's anchor, stood on a line of its own below the table
// until the document was laid out again. (Those cells are fitted to their text before the
// cut now, and these tables come to fit their pages whole.)
TEST_F(DocxOpen, ACutThatMovesNoRowOnLeavesNoPieceNorPageBehind)
{
    ExpectPagesAsLibreOfficeAndRowsAlike({ListsAndTablesDocument(folder.path(), 25, "m.SEED_25_CUT_DOWN"),
                                          ListsAndTablesDocument(folder.path(), 38, "m.SEED_38_CUT_DOWN")});
}

// Seed 31 cut down: a table whose cells are fitted to their text at a page's foot comes out
// shorter and fits whole. The paragraph mark after it on its line had taken the height the
// table had before, and the line stood that tall until the document was laid out again,
// which moved the text below it up.
TEST_F(DocxOpen, AParagraphMarkAfterATableMadeShorterStandsAsHighAsTheTableNow)
{
    ExpectPagesAsLibreOfficeAndRowsAlike({ListsAndTablesDocument(folder.path(), 31, "m.SEED_31_CUT_DOWN")});
}

// A long table's layout works on each row a bounded number of times: the rows a cut moves
// on are fitted again only where the next page can hold them, so twice the rows cost twice
// the work. Once every row moved on was fitted again at each page's cut, and the work per row
// grew with the table: 42, 252 and 1,182 rows fitted or cut for 100, 200 and 400 rows of 16
// cells (now 42, 144 and 347).
TEST_F(DocxOpen, ALongTablesLayoutWorksOnEachRowABoundedNumberOfTimes)
{
    // Sixteen columns of an inch each, as the table was measured when one without a grid
    // stood an inch a column.
    std::string cells;
    std::string grid;
    for (int i = 0; i < 16; ++i) {
        cells += "<w:tc><w:p><w:r><w:t>cell text here</w:t></w:r></w:p></w:tc>";
        grid += "<w:gridCol w:w='1440'/>";
    }
    uint64_t previousWork = 0;
    int previousRows = 0;
    for (const int rows : {100, 200, 400}) {
        SCOPED_TRACE(rows);
        std::string body = "<w:tbl><w:tblGrid>" + grid + "</w:tblGrid>";
        for (int i = 0; i < rows; ++i) {
            body += "<w:tr>" + cells + "</w:tr>";
        }
        ASSERT_EQ(Open(MakeRawDocx("rows.docx", body + "</w:tbl><w:p/>"), INT_MAX), 1);
        const uint64_t before = doc->tableEngine.pieceRowsRelaid;
        LayOutWhatIsLeft();
        EXPECT_GE(doc->bodyPages.count(), static_cast<uint32_t>(rows / 60));
        const uint64_t work = doc->tableEngine.pieceRowsRelaid - before;
        EXPECT_GT(work, 0u) << "the table was not cut";
        EXPECT_LE(work, static_cast<uint64_t>(rows));
        if (previousRows > 0) {
            const double perRowAdded = static_cast<double>(work - previousWork) / (rows - previousRows);
            EXPECT_LT(perRowAdded, 1.5) << "the work per row grows with the rows";
        }
        previousWork = work;
        previousRows = rows;
    }
}

// Each section starts a page, the last one too when no paragraph of its own follows the
// break that starts it (python-docx's add_section at the end writes such a section).
TEST_F(DocxOpen, EverySectionHasItsPage)
{
    const std::string text = "<w:p><w:r><w:t>text</w:t></w:r></w:p>";
    const std::string sectionBreak = "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>";
    const std::string textBreak = "<w:p><w:pPr><w:sectPr/></w:pPr><w:r><w:t>text</w:t></w:r></w:p>";
    struct Row {
        const char* name;
        std::string body;
        uint32_t pages;
    };
    const Row rows[] = {
        {"one section", text + "<w:sectPr/>", 1},
        {"a break, then the last section's text", text + sectionBreak + text + "<w:sectPr/>", 2},
        {"a break ends the text", text + sectionBreak + "<w:sectPr/>", 2},
        {"a break in the last paragraph", textBreak + "<w:sectPr/>", 2},
        {"two breaks end the text", text + sectionBreak + sectionBreak + "<w:sectPr/>", 3},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(Open(MakeRawDocx("sections.docx", r.body), INT_MAX), 1);
        LayOutWhatIsLeft();
        EXPECT_EQ(doc->bodyPages.count(), r.pages);
    }
}

// Sections of two and three columns with column breaks, as LibreOffice lays them out: the
// text starts in the first column of the first page, fills each column in turn and goes to
// the next column (or the next page after a page's last) at each break.
TEST_F(DocxOpen, ColumnsFillInTurnAndBreaksStartTheNext)
{
    const wordproc_testing::ColumnWords peer = wordproc_testing::LibreOfficeColumnWords(folder.path(), "docx");
    ASSERT_EQ(Open(folder.path() + "/columns.docx", INT_MAX), 1);
    LayOutWhatIsLeft();
    wordproc_testing::ExpectColumnsAsLibreOffice(wordproc_testing::OurColumnWords(*doc), peer);
}

// A zip named as DOCX that is not one, or one whose parts are missing or cut, is refused
// with a code and leaves no text and no reader behind.
TEST_F(DocxOpen, APackageThatIsNoDocumentIsRefused)
{
    const std::string d = folder.path();
    wordproc_testing::RunPython(
        "import zipfile\n"
        "d = '" +
        d +
        "'\n"
        "W = 'xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"'\n"
        "R = 'http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument'\n"
        "T = '<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>'\n"
        "def rels(target):\n"
        "    return ('<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">'\n"
        "            '<Relationship Id=\"rId1\" Type=\"' + R + '\" Target=\"' + target + '\"/></Relationships>')\n"
        "doc = '<w:document ' + W + '><w:body><w:p><w:r><w:t>text</w:t></w:r></w:p></w:body></w:document>'\n"
        "def write(name, parts):\n"
        "    with zipfile.ZipFile(d + '/' + name, 'w') as z:\n"
        "        for n, x in parts: z.writestr(n, x)\n"
        "write('photos.docx', [('a.txt', 'not a document')])\n"
        "write('no-rels.docx', [('[Content_Types].xml', T), ('word/document.xml', doc)])\n"
        "write('no-part.docx', [('[Content_Types].xml', T), ('_rels/.rels', rels('word/document.xml'))])\n"
        "write('not-xml.docx', [('[Content_Types].xml', T), ('_rels/.rels', rels('word/document.xml')),\n"
        "                       ('word/document.xml', 'text, not XML')])\n"
        "write('cut-xml.docx', [('[Content_Types].xml', T), ('_rels/.rels', rels('word/document.xml')),\n"
        "                       ('word/document.xml', doc[:60])])\n"
        "write('other-root.docx', [('[Content_Types].xml', T), ('_rels/.rels', rels('word/document.xml')),\n"
        "                          ('word/document.xml', '<w:workbook ' + W + '/>')])\n"
        "write('whole.docx', [('[Content_Types].xml', T), ('_rels/.rels', rels('word/document.xml')),\n"
        "                     ('word/document.xml', doc)])\n"
        "b = open(d + '/whole.docx', 'rb').read()\n"
        "open(d + '/cut-zip.docx', 'wb').write(b[:len(b) // 2])\n"
        // A stored part whose sizes in both headers claim 1.8 GB of an archive of 1 KB.
        "import struct\n"
        "def claim(name, part):\n"
        "    parts = [('[Content_Types].xml', T), ('_rels/.rels', rels('word/document.xml')),\n"
        "             ('word/document.xml', doc), ('word/numbering.xml', '<w:numbering ' + W + '/>'),\n"
        "             ('word/_rels/document.xml.rels', rels('numbering.xml').replace('officeDocument\"', "
        "'numbering\"'))]\n"
        "    with zipfile.ZipFile(d + '/' + name, 'w', zipfile.ZIP_STORED) as z:\n"
        "        for n, x in parts: z.writestr(n, x)\n"
        "    data = bytearray(open(d + '/' + name, 'rb').read())\n"
        "    at = data.find(part.encode())\n"
        "    while at >= 0:\n"
        "        for length, sizes in ((30, 18), (46, 20)):\n"
        "            if data[at - length:at - length + 2] == b'PK':\n"
        "                struct.pack_into('<II', data, at - length + sizes, 0x6C76F83A, 0x74771D54)\n"
        "        at = data.find(part.encode(), at + 1)\n"
        "    open(d + '/' + name, 'wb').write(bytes(data))\n"
        "claim('document-past-archive.docx', 'word/document.xml')\n"
        "claim('numbering-past-archive.docx', 'word/numbering.xml')\n");
    struct Row {
        const char* file;
        int opens;
    };
    const Row rows[] = {
        {"photos.docx", 0},
        {"no-rels.docx", 0},
        {"no-part.docx", 0},
        {"not-xml.docx", 0},
        {"cut-xml.docx", 0},
        {"other-root.docx", 0},
        {"whole.docx", 1},
        {"cut-zip.docx", 0},
        {"document-past-archive.docx", 0},
        {"numbering-past-archive.docx", 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.file);
        g_FennikThreadAtom.errorCode = 0;
        EXPECT_EQ(Open(d + "/" + r.file, INT_MAX), r.opens);
        EXPECT_NE(g_FennikThreadAtom.errorCode, -1) << "no part size was asked of the heap past the archive";
        if (r.opens == 0) {
            EXPECT_EQ(doc->resultCode, -4);
            EXPECT_EQ(doc->formatImporter, nullptr);
            EXPECT_TRUE(ParagraphChars().empty() || TextOf(ParagraphChars()[0]).empty());
        }
    }
}

// Hostile files open (their text whole, laid out to the end) or are refused with a code;
// none crashes or hangs.
TEST_F(DocxOpen, HostileFilesOpenOrAreRefusedWithACode)
{
    const std::string ns = "xmlns:w='http://schemas.openxmlformats.org/wordprocessingml/2006/main'";
    auto nested = [](int depth) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<w:tbl><w:tblGrid><w:gridCol w:w='2000'/></w:tblGrid><w:tr><w:tc>";
            close += "<w:p/></w:tc></w:tr></w:tbl>";
        }
        return open + "<w:p><w:r><w:t>deep</w:t></w:r></w:p>" + close;
    };
    struct Row {
        const char* name;
        std::string body;
        std::vector<std::pair<std::string, std::string>> parts;
        bool opens;
    };
    const std::string text = "<w:p><w:r><w:t>text</w:t></w:r></w:p>";
    const std::string numbered =
        "<w:p><w:pPr><w:numPr><w:ilvl w:val='0'/><w:numId "
        "w:val='1'/></w:numPr></w:pPr><w:r><w:t>item</w:t></w:r></w:p>";
    auto numbering = [&](const std::string& abstracts) {
        return std::pair<std::string, std::string>{
            "word/numbering.xml", "<w:numbering " + ns + ">" + abstracts +
                                      "<w:num w:numId='1'><w:abstractNumId w:val='1'/></w:num></w:numbering>"};
    };
    // Abstract list n links style Ln, whose numbering is list n + 1, the last back to the first.
    auto chain = [](int n) {
        std::string out;
        for (int i = 1; i <= n; ++i) {
            out += "<w:abstractNum w:abstractNumId='" + std::to_string(i) + "'><w:numStyleLink w:val='L" +
                   std::to_string(i) + "'/></w:abstractNum>";
            out += "<w:num w:numId='" + std::to_string(i + 1000) + "'><w:abstractNumId w:val='" +
                   std::to_string(i % n + 1) + "'/></w:num>";
        }
        return out;
    };
    auto linkStyles = [&](int n) {
        std::string out = "<w:styles " + ns + ">";
        for (int i = 1; i <= n; ++i) {
            out += "<w:style w:type='numbering' w:styleId='L" + std::to_string(i) +
                   "'><w:pPr><w:numPr><w:numId w:val='" + std::to_string(i + 1000) + "'/></w:numPr></w:pPr></w:style>";
        }
        return std::pair<std::string, std::string>{"word/styles.xml", out + "</w:styles>"};
    };
    const Row rows[] = {
        {"gridSpan 100000",
         "<w:tbl><w:tblGrid><w:gridCol w:w='2000'/></w:tblGrid><w:tr><w:trPr><w:gridBefore w:val='100000'/>"
         "</w:trPr><w:tc><w:tcPr><w:gridSpan w:val='100000'/></w:tcPr>" +
             text + "</w:tc></w:tr></w:tbl>",
         {},
         true},
        {"cols num 0", text + "<w:sectPr><w:cols w:num='0'/></w:sectPr>", {}, true},
        {"cols num 10000", text + "<w:sectPr><w:cols w:num='10000' w:space='0'/></w:sectPr>", {}, true},
        {"pgSz 0", text + "<w:sectPr><w:pgSz w:w='0' w:h='0'/><w:pgMar w:left='0' w:right='0'/></w:sectPr>", {}, true},
        {"pgSz 2^31", text + "<w:sectPr><w:pgSz w:w='2147483648' w:h='2147483648'/></w:sectPr>", {}, true},
        {"margins past the page",
         text + "<w:sectPr><w:pgMar w:left='-2147483648' w:right='99999999'/></w:sectPr>",
         {},
         true},
        {"tables 12 deep, the deepest flattened", nested(12), {}, true},
        {"tables 10000 deep", nested(10000), {}, false},
        {"missing note ids", "<w:p><w:r><w:footnoteReference w:id='99'/><w:t>noted</w:t></w:r></w:p>", {}, true},
        {"numStyleLink loop",
         "<w:p><w:pPr><w:numPr><w:ilvl w:val='0'/><w:numId w:val='1'/></w:numPr></w:pPr><w:r><w:t>item</w:t>"
         "</w:r></w:p>",
         {{"word/numbering.xml",
           "<w:numbering " + ns +
               "><w:abstractNum w:abstractNumId='1'><w:numStyleLink w:val='L'/></w:abstractNum><w:num "
               "w:numId='1'><w:abstractNumId w:val='1'/></w:num></w:numbering>"},
          {"word/styles.xml", "<w:styles " + ns +
                                  "><w:style w:type='numbering' w:styleId='L'><w:pPr><w:numPr><w:numId w:val='1'/>"
                                  "</w:numPr></w:pPr></w:style></w:styles>"}},
         true},
        {"no body", "", {}, true},
        {"numStyleLink two-cycle", numbered, {numbering(chain(2)), linkStyles(2)}, true},
        {"numStyleLink chain of 500", numbered, {numbering(chain(500)), linkStyles(500)}, true},
        {"numStyleLink to nothing",
         numbered,
         {numbering("<w:abstractNum w:abstractNumId='1'><w:numStyleLink w:val='X'/></w:abstractNum>")},
         true},
        {"list counters past the largest int",
         numbered + numbered + numbered,
         {numbering("<w:abstractNum w:abstractNumId='1'><w:lvl w:ilvl='0'><w:start w:val='2147483647'/>"
                    "<w:numFmt w:val='upperRoman'/><w:lvlText w:val='%1.%9.%0%'/></w:lvl></w:abstractNum>")},
         true},
        {"ilvl past the levels",
         "<w:p><w:pPr><w:numPr><w:ilvl w:val='100000'/><w:numId "
         "w:val='1'/></w:numPr></w:pPr><w:r><w:t>item</w:t></w:r></w:p>"
         "<w:p><w:pPr><w:numPr><w:ilvl w:val='-1'/><w:numId "
         "w:val='-1'/></w:numPr></w:pPr><w:r><w:t>item</w:t></w:r></w:p>",
         {numbering(chain(1))},
         true},
        {"cols num negative", text + "<w:sectPr><w:cols w:num='-5' w:space='-2147483648'/></w:sectPr>", {}, true},
        {"cols of their own widths",
         text + "<w:sectPr><w:cols w:num='3' w:equalWidth='0'><w:col w:w='2147483647' w:space='-2147483648'/>"
                "<w:col w:w='-5'/></w:cols></w:sectPr>",
         {},
         true},
        {"pgSz negative",
         text + "<w:sectPr><w:pgSz w:w='-2147483648' w:h='-1' w:orient='landscape'/>"
                "<w:pgMar w:top='-2147483648' w:bottom='2147483647' w:header='-9' w:gutter='2147483647'/></w:sectPr>",
         {},
         true},
        {"indents at the ends",
         "<w:p><w:pPr><w:ind w:left='-2147483648' w:hanging='15000'/></w:pPr><w:r><w:t>text</w:t></w:r></w:p>"
         "<w:p><w:pPr><w:ind w:hanging='-2147483648' w:right='-2147483648'/></w:pPr><w:r><w:t>text</w:t></w:r></w:p>"
         "<w:p><w:pPr><w:ind w:firstLine='-2147483648' w:start='2147483647'/></w:pPr><w:r><w:t>text</w:t></w:r></w:p>",
         {},
         true},
        {"spacing at the ends",
         "<w:p><w:pPr><w:spacing w:before='2147483647' w:after='-2147483648' w:line='-2147483648' "
         "w:lineRule='exact'/></w:pPr><w:r><w:t>text</w:t></w:r></w:p>"
         "<w:p><w:pPr><w:spacing w:line='2147483647' w:lineRule='auto'/></w:pPr><w:r><w:t>text</w:t></w:r></w:p>"
         "<w:p><w:pPr><w:spacing w:line='0' w:lineRule='auto'/></w:pPr><w:r><w:t>text</w:t></w:r></w:p>"
         "<w:p><w:pPr><w:spacing w:line='-2147483648' w:lineRule='atLeast'/></w:pPr><w:r><w:t>text</w:t></w:r></w:p>",
         {},
         true},
        {"runs at the ends",
         "<w:p><w:r><w:rPr><w:sz w:val='2147483647'/><w:spacing w:val='-2147483648'/><w:w w:val='-5'/>"
         "<w:position w:val='2147483647'/><w:kern w:val='-1'/></w:rPr><w:t>text</w:t></w:r>"
         "<w:r><w:rPr><w:sz w:val='-2147483648'/><w:w w:val='2147483647'/></w:rPr><w:t>text</w:t></w:r></w:p>",
         {},
         true},
        {"tabs at the ends",
         "<w:p><w:pPr><w:tabs><w:tab w:val='left' w:pos='2147483647'/><w:tab w:val='right' w:pos='-2147483648'/>"
         "<w:tab w:val='decimal' w:pos='0'/></w:tabs></w:pPr><w:r><w:t>text</w:t></w:r></w:p>",
         {},
         true},
        {"table widths at the ends",
         "<w:tbl><w:tblPr><w:tblW w:w='2147483647' w:type='dxa'/><w:tblInd w:w='-2147483648'/></w:tblPr>"
         "<w:tblGrid><w:gridCol w:w='2147483647'/><w:gridCol w:w='2147483647'/><w:gridCol "
         "w:w='-2147483648'/></w:tblGrid>"
         "<w:tr><w:trPr><w:trHeight w:val='2147483647'/></w:trPr><w:tc><w:tcPr><w:tcW w:w='-2147483648'/><w:gridSpan "
         "w:val='3'/></w:tcPr>" +
             text +
             "</w:tc></w:tr><w:tr><w:trPr><w:trHeight w:val='-2147483648' w:hRule='exact'/><w:gridAfter "
             "w:val='2147483647'/></w:trPr>"
             "<w:tc>" +
             text + "</w:tc></w:tr></w:tbl>",
         {},
         true},
        {"gridBefore without a grid",
         "<w:tbl><w:tr><w:trPr><w:gridBefore w:val='100000'/><w:gridAfter "
         "w:val='100000'/></w:trPr><w:tc><w:tcPr><w:gridSpan w:val='100000'/>"
         "<w:vMerge/></w:tcPr>" +
             text + "</w:tc></w:tr><w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr>" + text + "</w:tc></w:tr></w:tbl>",
         {},
         true},
        {"only continuing merges",
         "<w:tbl><w:tblGrid><w:gridCol w:w='2000'/></w:tblGrid><w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr>" + text +
             "</w:tc></w:tr><w:tr><w:tc><w:tcPr><w:vMerge/></w:tcPr><w:p/></w:tc></w:tr></w:tbl>",
         {},
         true},
        {"an empty table", "<w:tbl/>" + text + "<w:tbl><w:tr/></w:tbl><w:tbl><w:tr><w:tc/></w:tr></w:tbl>", {}, true},
        {"spacing near the largest int in rows",
         "<w:tbl><w:tblGrid><w:gridCol w:w='2000'/></w:tblGrid><w:tr><w:tc><w:p><w:pPr><w:spacing "
         "w:before='2000000000' "
         "w:after='2000000000'/></w:pPr><w:r><w:t>text</w:t></w:r></w:p></w:tc></w:tr><w:tr><w:tc><w:p><w:pPr>"
         "<w:spacing w:before='2000000000'/></w:pPr></w:p></w:tc></w:tr></w:tbl>",
         {},
         true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::string path = MakeRawDocx("hostile.docx", r.body, r.parts);
        const int opened = Open(path, INT_MAX);
        EXPECT_EQ(opened, r.opens ? 1 : 0);
        if (opened == 1) {
            EXPECT_TRUE(doc->isFullyLoaded());
            std::string read;
            for (const auto& paragraph : ParagraphChars()) {
                read += wordproc_testing::Utf8(TextOf(paragraph)) + "\n";
            }
            const bool hasText = read.find("text") != std::string::npos || read.find("deep") != std::string::npos ||
                                 read.find("noted") != std::string::npos || read.find("item") != std::string::npos;
            EXPECT_EQ(hasText, !r.body.empty());
            LayOutWhatIsLeft();
            EXPECT_GE(doc->bodyPages.count(), 1u);
        } else {
            EXPECT_LT(doc->resultCode, 0);
        }
    }
}

// Tables nested past eight are read into the cell that holds them: twelve levels make eight
// tables, the innermost text kept (the glue refuses nesting past its contexts). Without the
// bound twelve tables were made.
// Content controls and tables nested past the XML reader's first 64 levels open with their
// text (the tables past the eighth read into its cell); refused as malformed before.
TEST_F(DocxOpen, DeepNestingOpensWithItsText)
{
    const std::string deep = "<w:p><w:r><w:t>deep</w:t></w:r></w:p>";
    auto around = [](int n, const std::string& open, const std::string& inside, const std::string& close) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            out += open;
        }
        out += inside;
        for (int i = 0; i < n; ++i) {
            out += close;
        }
        return out;
    };
    const std::string table = "<w:tbl><w:tblGrid><w:gridCol w:w='4000'/></w:tblGrid><w:tr><w:tc>";
    const struct {
        const char* what;
        std::string body;
        int tables;
    } rows[] = {
        {"content controls 60 deep", around(60, "<w:sdt><w:sdtContent>", deep, "</w:sdtContent></w:sdt>"), 0},
        {"content controls 1,000 deep", around(1000, "<w:sdt><w:sdtContent>", deep, "</w:sdtContent></w:sdt>"), 0},
        {"tables 20 deep", around(20, table, deep, "</w:tc></w:tr></w:tbl>") + "<w:p/>", 8},
        {"tables in content controls",
         around(30, "<w:sdt><w:sdtContent>" + table, deep, "</w:tc></w:tr></w:tbl></w:sdtContent></w:sdt>") + "<w:p/>",
         8},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(Open(MakeRawDocx("deep.docx", "<w:p><w:r><w:t>before</w:t></w:r></w:p>" + row.body +
                                                    "<w:p><w:r><w:t>after</w:t></w:r></w:p>"),
                       INT_MAX),
                  1);
        LayOutWhatIsLeft();
        int tables = 0;
        for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
            tables += frame->m_nType == CFrame::kTable ? 1 : 0;
        }
        EXPECT_EQ(tables, row.tables);
        std::vector<std::string> texts;
        for (const auto& paragraph : ParagraphChars()) {
            const std::string text = wordproc_testing::Utf8(TextOf(paragraph));
            if (!text.empty()) {
                texts.push_back(text);
            }
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"before", "deep", "after"}));
    }
}

TEST_F(DocxOpen, TablesNestedPastEightAreReadIntoTheEighthsCell)
{
    std::string open, close;
    for (int level = 0; level < 12; ++level) {
        open += "<w:tbl><w:tblGrid><w:gridCol w:w='4000'/></w:tblGrid><w:tr><w:tc>";
        close += "</w:tc></w:tr></w:tbl>";
    }
    ASSERT_EQ(Open(MakeRawDocx("nested.docx", open + "<w:p><w:r><w:t>deep</w:t></w:r></w:p>" + close), INT_MAX), 1);
    LayOutWhatIsLeft();
    int tables = 0;
    for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
        tables += frame->m_nType == CFrame::kTable ? 1 : 0;
    }
    EXPECT_EQ(tables, 8);
    std::vector<std::string> texts;
    for (const auto& paragraph : ParagraphChars()) {
        texts.push_back(wordproc_testing::Utf8(TextOf(paragraph)));
    }
    EXPECT_NE(std::find(texts.begin(), texts.end(), "deep"), texts.end());
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// Runs whose faces are theme names take the theme's faces, and a theme colour with its
// shade resolves through the theme's scheme: xml.etree reads both from the package.
TEST_F(DocxOpen, ThemeFacesAndColoursAreTheThemes)
{
    const std::string path = MakeDocx("theme.docx", "d.add_heading('Heading', 1)\nd.add_paragraph('Body text')\n");
    std::istringstream judged(wordproc_testing::RunPython(
        "import zipfile, xml.etree.ElementTree as E\n"
        "A = '{http://schemas.openxmlformats.org/drawingml/2006/main}'\n"
        "W = '{http://schemas.openxmlformats.org/wordprocessingml/2006/main}'\n"
        "z = zipfile.ZipFile('" +
        path +
        "')\n"
        "t = E.fromstring(z.read('word/theme/theme1.xml'))\n"
        "print(t.find('.//' + A + 'majorFont/' + A + 'latin').get('typeface'))\n"
        "print(t.find('.//' + A + 'minorFont/' + A + 'latin').get('typeface'))\n"
        "s = E.fromstring(z.read('word/styles.xml'))\n"
        "h = [x for x in s.findall(W + 'style') if x.get(W + 'styleId') == 'Heading1'][0].find('.//' + W + 'color')\n"
        "rgb = t.find('.//' + A + h.get(W + 'themeColor') + '/' + A + 'srgbClr').get('val')\n"
        "shade = int(h.get(W + 'themeShade'), 16)\n"
        "c = [int(rgb[i:i + 2], 16) * shade // 255 for i in (0, 2, 4)]\n"
        "print(c[0] | c[1] << 8 | c[2] << 16)\n"));
    std::string major, minor;
    uint32_t headingColour = 0;
    judged >> major >> minor >> headingColour;
    ASSERT_EQ(Open(path, INT_MAX), 1);
    const auto paragraphs = ParagraphChars();
    ASSERT_EQ(paragraphs.size(), 2u);
    EXPECT_EQ(FaceOf(paragraphs[0][0]->attr()->engFontId), major);
    EXPECT_EQ(paragraphs[0][0]->attr()->textColor, headingColour);
    EXPECT_EQ(FaceOf(paragraphs[1][0]->attr()->engFontId), minor);
}

// A theme face named by a style closer to the text replaces a face its base names, as a named
// face replaces a base's theme face: python-docx's headings keep the theme's heading face over
// a Normal set to another face, as LibreOffice shows them (a heading in Normal's face was
// measured a few per cent too wide or narrow, and moved the page's end).
TEST_F(DocxOpen, AStylesThemeFaceReplacesItsBasesNamedFace)
{
    const struct Row {
        const char* what;
        const char* script;  // after d = docx.Document()
        const char* heading;
        const char* body;
    } rows[] = {
        {"Normal named, heading themed", "d.styles['Normal'].font.name = 'Arial'\n", "Calibri", "Arial"},
        {"nothing named", "", "Calibri", "Cambria"},
        {"heading named over its theme",
         "d.styles['Normal'].font.name = 'Arial'\nd.styles['Heading 1'].font.name = 'Georgia'\n", "Georgia", "Arial"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string path = MakeDocx("themed.docx", std::string(r.script) +
                                                             "d.add_heading('Heading', 1)\n"
                                                             "p = d.add_paragraph('Body ')\n"
                                                             "p.add_run('named').font.name = 'Verdana'\n");
        ASSERT_EQ(Open(path, INT_MAX), 1);
        const auto paragraphs = ParagraphChars();
        ASSERT_EQ(paragraphs.size(), 2u);
        EXPECT_EQ(FaceOf(paragraphs[0][0]->attr()->engFontId), r.heading);
        EXPECT_EQ(FaceOf(paragraphs[1][0]->attr()->engFontId), r.body);
        EXPECT_EQ(FaceOf(paragraphs[1].back()->attr()->engFontId), "Verdana") << "a run's own face";
        DropDocument();
    }
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// Every refused heap request of an open (a sample in CI; VORN_EVERY_CASE names the sweep
// for each one), answered with null and unwound by the engine's escape: the open fails or
// gives the judge's paragraphs whole (a line, a character or a cell that could not be had
// fails it), and deleting the document frees what was made.
TEST_F(DocxOpen, EveryRefusedHeapRequestOfAnOpenLeavesNothingBehind)
{
    const std::string path = MakeDocx("sweep.docx", R"(
d.add_heading('Title', 1)
d.add_paragraph('first item', style='List Number')
p = d.add_paragraph('plain ')
p.add_run('bold').bold = True
t = d.add_table(rows=2, cols=2)
t.style = 'Table Grid'
t.cell(0, 0).merge(t.cell(1, 0))
t.cell(0, 1).text = 'cell'
from docx.oxml import parse_xml
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
t.cell(0, 1)._tc.get_or_add_tcPr().append(parse_xml('<w:shd %s w:val="clear" w:fill="FFFF00"/>' % W))
t.cell(1, 1)._tc.get_or_add_tcPr().append(parse_xml(
    '<w:tcBorders %s><w:tl2br w:val="single" w:sz="8"/><w:right w:val="double" w:sz="12"/></w:tcBorders>' % W))
p._p.get_or_add_pPr().append(parse_xml('<w:pBdr %s><w:bottom w:val="single" w:sz="8"/></w:pBdr>' % W))
from docx.opc.constants import RELATIONSHIP_TYPE as RT
rid = d.part.relate_to('http://example.com/', RT.HYPERLINK, is_external=True)
p._p.append(parse_xml('<w:hyperlink %s xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/'
                      'relationships" r:id="%s"><w:r><w:t>link</w:t></w:r></w:hyperlink>' % (W, rid)))
p._p.insert(1, parse_xml('<w:bookmarkStart %s w:id="1" w:name="here"/>' % W))
p._p.append(parse_xml('<w:bookmarkEnd %s w:id="1"/>' % W))
d.sections[0].header.paragraphs[0].text = 'top of the page'
d.sections[0].footer.paragraphs[0].text = 'foot'
p._p.append(parse_xml('<w:r %s><w:footnoteReference w:id="1"/></w:r>' % W))
p._p.append(parse_xml('<w:r %s><w:endnoteReference w:id="4"/></w:r>' % W))
# python-docx writes no notes parts: the saved package is given them.
import zipfile, docx.document
plain_save = docx.document.Document.save
def save_with_notes(self, path):
    plain_save(self, path)
    with zipfile.ZipFile(path) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    parts['word/footnotes.xml'] = ('<w:footnotes %s><w:footnote w:type="separator" w:id="0"><w:p/></w:footnote>'
                                   '<w:footnote w:id="1"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t>noted</w:t></w:r>'
                                   '</w:p></w:footnote></w:footnotes>' % W).encode()
    parts['word/endnotes.xml'] = ('<w:endnotes %s><w:endnote w:id="4"><w:p><w:r><w:endnoteRef/></w:r><w:r>'
                                  '<w:t>ended</w:t></w:r></w:p></w:endnote></w:endnotes>' % W).encode()
    parts['word/_rels/document.xml.rels'] = parts['word/_rels/document.xml.rels'].replace(b'</Relationships>',
        b'<Relationship Id="rIdN" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
        b'footnotes" Target="footnotes.xml"/><Relationship Id="rIdE" Type="http://schemas.openxmlformats.org/'
        b'officeDocument/2006/relationships/endnotes" Target="endnotes.xml"/></Relationships>')
    with zipfile.ZipFile(path, 'w') as z:
        for n, data in parts.items():
            z.writestr(n, data)
docx.document.Document.save = save_with_notes
)");
    const Judged judged = Judge(path);
    // python-docx does not resolve faces: each character's as an open without a refusal has
    // it, so that a face the font table could not take is not passed over as the first one.
    ASSERT_EQ(Open(path, INT_MAX), 1);
    const std::vector<std::string> faces = CharacterFaces();
    ASSERT_FALSE(faces.empty());
    DropDocument();
    base_testing::FailureSweep sweep = OpenSweep(path, [&] {
        EXPECT_EQ(doc->docType, 15);
        ExpectJudgedParagraphs(judged);
        EXPECT_EQ(CharacterFaces(), faces);
        // An open that succeeds has its page's header and footer whole.
        const CPage* page = doc->bodyPages.getPage(1);
        ASSERT_NE(page, nullptr);
        ASSERT_NE(page->getFirstHeaderFrame(), nullptr);
        ASSERT_NE(page->getFirstFooterFrame(), nullptr);
        EXPECT_EQ(wordproc_testing::FrameWords(page->getFirstHeaderFrame()),
                  (std::vector<std::string>{"top", "of", "the", "page"}));
        const CFrame* note = CTextProc::getFootnoteFrame(page->getFirstBasic());
        ASSERT_NE(note, nullptr);
        // The note's own mark (its number, 1) before its text.
        EXPECT_EQ(wordproc_testing::FrameWords(note), (std::vector<std::string>{"\x01noted"}));
        // And the endnote after the body, its mark numbered.
        const CLine* last = doc->getFirstLine();
        while (last != nullptr && last->getNext() != nullptr) {
            last = last->getNext();
        }
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(last->getStatus(CLine::kTypeset8), 1);
        ASSERT_GE(last->getCharNum(), 6);
        EXPECT_EQ(last->getCharSet(0)->isTypesetLink(), CTextProc::kEndnoteNumber);
        EXPECT_EQ(last->getCharSet(0)->code, 1);
        EXPECT_EQ(last->getCharSet(1)->code, 'e');
    });
    sweep.stride = 72;
    sweep.sample = "DocxOpen.EveryRefusedHeapRequestOfAnOpenLeavesNothingBehind";
    // A style's name refused opened its paragraphs under a style without one (4384);
    // the document's first page, refused while the page arrays grow, left it behind (4, 5);
    // a bookmark unwound while the bookmark table grew was left behind (5089, 5090); a page,
    // the page numbering, a note's default text or the package's first name refused while
    // the document was cleared or its package set up opened it as if whole (1, 16, 20, 52).
    sweep.kept = {1, 4, 5, 16, 20, 52, 4384, 5089, 5090};
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 20);
}

// Runs in faces the package's font table does not name, paragraphs each of its own indent:
// each refused request while the document's font and attribute tables grow for them fails
// the open or leaves every run its own face and every paragraph its own indent, never the
// table's first face, a nearest attribute or the default paragraph.
TEST_F(DocxOpen, EveryRefusedHeapRequestOfAnOpenKeepsEachRunsFace)
{
    std::string body;
    std::vector<std::string> expected;
    for (int i = 1; i <= 24; ++i) {
        const std::string face = "Face " + std::to_string(i);
        body += "<w:p><w:pPr><w:ind w:left='" + std::to_string(i * 20) + "'/></w:pPr><w:r><w:rPr><w:rFonts w:ascii='" +
                face + "' w:hAnsi='" + face + "' w:eastAsia='" + face + "'/></w:rPr><w:t>x</w:t></w:r></w:p>";
        expected.push_back(face + "/" + face);
    }
    const std::string path = MakeRawDocx("faces.docx", body + "<w:sectPr/>");
    const auto indents = [&] {
        std::vector<const CLine*> ends;
        ParagraphChars(&ends);
        std::vector<int32_t> out;
        for (const CLine* end : ends) {
            out.push_back(doc->paraAttArray.getAttr(end->m_nParaAttrID)->leftIndent);
        }
        return out;
    };
    ASSERT_EQ(Open(path, INT_MAX), 1);
    const std::vector<int32_t> wholeIndents = indents();
    ASSERT_EQ(wholeIndents.size(), 24u);
    EXPECT_NE(wholeIndents.front(), wholeIndents.back());
    DropDocument();
    base_testing::FailureSweep sweep = OpenSweep(path, [&] {
        EXPECT_EQ(CharacterFaces(), expected);
        EXPECT_EQ(indents(), wholeIndents);
    });
    // Some 880 requests a way: a quarter in CI, every one in turn over the commits.
    sweep.stride = 4;
    sweep.sample = "DocxOpen.EveryRefusedHeapRequestOfAnOpenKeepsEachRunsFace";
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 20);
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// The shading reaches the document's paragraph attributes: a shaded paragraph and a plain
// one after it do not share one attribute.
TEST_F(DocxOpen, AParagraphsShadingIsKeptInItsAttributes)
{
    const std::string body =
        "<w:p><w:pPr><w:shd w:val='pct25' w:color='auto' w:fill='auto'/></w:pPr><w:r><w:t>Grey</w:t></w:r></w:p>"
        "<w:p><w:r><w:t>Plain</w:t></w:r></w:p><w:sectPr/>";
    ASSERT_EQ(Open(MakeRawDocx("shaded.docx", body), INT_MAX), 1);
    const CLine* grey = doc->bodyPages.getPage(1)->getFirstLine();
    ASSERT_NE(grey, nullptr);
    const CLine* plain = grey->getNext();
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(doc->paraAttArray.getAttr(grey->m_nParaAttrID)->border.shadeForeColor, 0xBFBFBF);
    EXPECT_EQ(doc->paraAttArray.getAttr(grey->m_nParaAttrID)->border.shadePattern, 0xFFFF);
    EXPECT_EQ(doc->paraAttArray.getAttr(plain->m_nParaAttrID)->border.shadeForeColor, -1);
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// Keep rules and line spacing come down the chain: the defaults' widow control, a style's
// keeps (a style based on it turning one off), the paragraph's own values last; a style's
// page break before ends the paragraph before it with a page break. A multiple counts the
// tallest face's own line, an empty paragraph its mark's.
TEST_F(DocxOpen, KeepRulesAndLineSpacingFollowTheStyleChain)
{
    const std::string styles =
        "<w:styles W_NS><w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii='Liberation Serif' "
        "w:hAnsi='Liberation Serif'/><w:sz w:val='22'/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:widowControl/>"
        "<w:spacing w:line='276' w:lineRule='auto'/></w:pPr></w:pPrDefault></w:docDefaults>"
        "<w:style w:type='paragraph' w:styleId='Keep'><w:name w:val='Keep'/><w:pPr><w:keepNext/><w:keepLines/>"
        "</w:pPr></w:style>"
        "<w:style w:type='paragraph' w:styleId='Loose'><w:name w:val='Loose'/><w:basedOn w:val='Keep'/><w:pPr>"
        "<w:widowControl w:val='0'/><w:keepLines w:val='false'/></w:pPr></w:style>"
        "<w:style w:type='paragraph' w:styleId='Chapter'><w:name w:val='Chapter'/><w:pPr><w:pageBreakBefore/>"
        "</w:pPr></w:style></w:styles>";
    auto para = [](const std::string& pPr, const std::string& runs) {
        return "<w:p><w:pPr>" + pPr + "</w:pPr>" + runs + "</w:p>";
    };
    const std::string text = "<w:r><w:t>text</w:t></w:r>";
    const std::string dejaVu =
        "<w:r><w:rPr><w:rFonts w:ascii='DejaVu Sans' w:hAnsi='DejaVu Sans'/><w:sz "
        "w:val='22'/></w:rPr><w:t>wide</w:t></w:r>";
    const std::string body =
        para("", text) + para("<w:pStyle w:val='Keep'/>", text) + para("<w:pStyle w:val='Loose'/>", text) +
        para("<w:pStyle w:val='Keep'/><w:keepNext w:val='0'/><w:widowControl w:val='off'/>", text) +
        para("<w:pStyle w:val='Chapter'/>", text) + para("", text + dejaVu) +
        para("<w:rPr><w:rFonts w:ascii='DejaVu Sans' w:hAnsi='DejaVu Sans'/></w:rPr>", "") +
        para("<w:spacing w:line='-400' w:lineRule='atLeast'/>", text) + "<w:sectPr/>";
    ASSERT_EQ(Open(MakeRawDocx("keeps.docx", body, {{"word/styles.xml", styles}}), INT_MAX), 1);
    constexpr uint32_t kWidow = CParaAtt::kWidowControl, kNext = CParaAtt::kKeepWithNext,
                       kTogether = CParaAtt::kKeepTogether;
    const double serif = HostFontLineHeight(u"Liberation Serif").line;
    const double sans = HostFontLineHeight(u"DejaVu Sans").line;
    ASSERT_GT(sans, serif) << "the faces' own lines differ";
    struct Row {
        uint32_t keep;
        int kind;
        double space;
    };
    const Row rows[] = {
        {kWidow, CParaAtt::kPercent, 115 * serif},  // the defaults
        {kWidow | kNext | kTogether, CParaAtt::kPercent, 115 * serif},
        {kNext, CParaAtt::kPercent, 115 * serif},      // based on Keep, two turned off
        {kTogether, CParaAtt::kPercent, 115 * serif},  // the paragraph's own last
        {kWidow, CParaAtt::kPercent, 115 * serif},
        {kWidow, CParaAtt::kPercent, 115 * sans},  // the taller face's line
        {kWidow, CParaAtt::kPercent, 115 * sans},  // empty: its mark's face
        {kWidow, CParaAtt::kAtLeast, 400},
    };
    std::vector<const CLine*> starts;
    for (const CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
        if (line->isParaStart()) {
            starts.push_back(line);
        }
    }
    ASSERT_EQ(starts.size(), std::size(rows));
    for (size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(::testing::Message() << "paragraph " << i);
        const CParaAtt* att = doc->paraAttArray.getAttr(starts[i]->m_nParaAttrID);
        ASSERT_NE(att, nullptr);
        EXPECT_EQ(att->keepBits(), rows[i].keep);
        EXPECT_EQ(att->lineSpaceKind, rows[i].kind);
        EXPECT_NEAR(att->lineSpace, rows[i].space, 1e-9);
        // Only the paragraph before the chapter ends with a page break.
        const CCharSet* end = starts[i]->getLastLineOfPara()->getLastLink();
        ASSERT_NE(end, nullptr);
        EXPECT_EQ(end->getSubType() == docx_char::kPageBreakMark, i == 3) << end->getSubType();
    }
}

// Widow control is on where nothing in the chain names it (python-docx's files do not), as
// LibreOffice lays such files out: with it off, a paragraph's lone first or last line stood at
// a page's end or start and each page held a line more or less than LibreOffice's.
TEST_F(DocxOpen, WidowControlIsOnWhereNothingNamesIt)
{
    const struct Row {
        const char* what;
        const char* defaults;  // inside the defaults' w:pPr
        const char* own;       // the paragraph's w:pPr
        bool on;
    } rows[] = {
        {"named nowhere", "", "", true},
        {"off in the defaults", "<w:widowControl w:val='0'/>", "", false},
        {"off in the paragraph", "", "<w:widowControl w:val='false'/>", false},
        {"off, then on in the paragraph", "<w:widowControl w:val='0'/>", "<w:widowControl/>", true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string styles = std::string("<w:styles W_NS><w:docDefaults><w:pPrDefault><w:pPr>") + r.defaults +
                                   "</w:pPr></w:pPrDefault></w:docDefaults></w:styles>";
        const std::string body =
            std::string("<w:p><w:pPr>") + r.own + "</w:pPr><w:r><w:t>text</w:t></w:r></w:p><w:sectPr/>";
        ASSERT_EQ(Open(MakeRawDocx("widows.docx", body, {{"word/styles.xml", styles}}), INT_MAX), 1);
        const CLine* line = doc->getFirstLine();
        ASSERT_NE(line, nullptr);
        const CParaAtt* att = doc->paraAttArray.getAttr(line->m_nParaAttrID);
        ASSERT_NE(att, nullptr);
        EXPECT_EQ((att->keepBits() & CParaAtt::kWidowControl) != 0, r.on);
        DropDocument();
    }
}

// Paragraphs of one style that drop their spacing beside each other (w:contextualSpacing,
// as python-docx's list styles have it) lose it between them, as LibreOffice lays them
// out: each list item had its style's space after, and a page of lists held lines fewer.
// Each paragraph drops only its own side, and only beside a paragraph of its style in the
// same text (a table between them keeps it).
TEST_F(DocxOpen, ParagraphsOfOneStyleDropTheSpacingBetweenThemWhereTheyAsk)
{
    constexpr char kStyles[] =
        "<w:styles W_NS><w:style w:type='paragraph' w:styleId='L'><w:pPr><w:spacing w:before='100' w:after='200'/>"
        "<w:contextualSpacing/></w:pPr></w:style>"
        "<w:style w:type='paragraph' w:styleId='M'><w:basedOn w:val='L'/></w:style>"
        "<w:style w:type='paragraph' w:styleId='P'><w:pPr><w:spacing w:before='100' w:after='200'/></w:pPr>"
        "</w:style></w:styles>";
    const auto para = [](const char* style, const char* own = "") {
        return std::string("<w:p><w:pPr><w:pStyle w:val='") + style + "'/>" + own +
               "</w:pPr><w:r><w:t>text</w:t></w:r></w:p>";
    };
    const std::string table =
        "<w:tbl><w:tblGrid><w:gridCol w:w='2000'/></w:tblGrid><w:tr><w:tc>" + para("L") + "</w:tc></w:tr></w:tbl>";
    const struct Row {
        const char* what;
        std::string body;
        std::vector<std::pair<int32_t, int32_t>> spacing;  // each body paragraph's before and after
    } rows[] = {
        {"three of one style", para("L") + para("L") + para("L"), {{100, 0}, {0, 0}, {0, 200}}},
        {"styles that differ, one based on the other", para("L") + para("M"), {{100, 200}, {100, 200}}},
        {"the second alone asks", para("P") + para("P", "<w:contextualSpacing/>"), {{100, 200}, {0, 200}}},
        {"the first turns it off", para("L", "<w:contextualSpacing w:val='0'/>") + para("L"), {{100, 200}, {0, 200}}},
        {"a table between", para("L") + table + para("L"), {{100, 200}, {100, 200}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        ASSERT_EQ(Open(MakeRawDocx("contextual.docx", r.body + "<w:sectPr/>", {{"word/styles.xml", kStyles}}), INT_MAX),
                  1);
        std::vector<std::pair<int32_t, int32_t>> spacing;
        for (const CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            const CParaAtt* att = doc->paraAttArray.getAttr(line->m_nParaAttrID);
            const bool anchorsATable = line->getCharNum() > 0 && line->getCharSet(0)->isAnchorLink();
            if ((line->getStatus(CLine::kParaPosition) & 1) != 0 && !anchorsATable) {
                spacing.emplace_back(att->spaceBefore, att->spaceAfter);
            }
        }
        EXPECT_EQ(spacing, r.spacing);
        DropDocument();
    }
}

// A run's size comes down the chain as it was read: the defaults, the default paragraph
// style's run properties (whether or not it holds paragraph properties), a style based on
// it, the run's own last. A default style with run properties alone once lost them to the
// defaults': every paragraph of such a document in the defaults' size.
// A full stop or comma past the margin goes to the next line with its word, as Word and
// LibreOffice set it: hung past the margin (the engine's option for its own documents), a
// paragraph's last line kept a word LibreOffice carries to a line of its own.
TEST_F(DocxOpen, NoStopHangsPastTheMargin)
{
    ASSERT_EQ(Open(MakeRawDocx("stop.docx", "<w:p><w:r><w:t>Plain.</w:t></w:r></w:p><w:sectPr/>"), INT_MAX), 1);
    EXPECT_FALSE(doc->linePullOn());
}

TEST_F(DocxOpen, TheDefaultStylesRunSizeIsKeptOverTheDefaults)
{
    const std::string defaults =
        "<w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val='22'/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr>"
        "<w:spacing w:after='200'/></w:pPr></w:pPrDefault></w:docDefaults>";
    const std::string quote =
        "<w:style w:type='paragraph' w:styleId='Quote'><w:name w:val='Quote'/><w:basedOn w:val='Normal'/>"
        "<w:pPr><w:ind w:left='720'/></w:pPr></w:style>";
    struct Row {
        const char* what;
        std::string normal;  // the default paragraph style's properties
        uint16_t plain;      // a paragraph of no style, in tenths of half a point
        uint16_t quoted;     // one of a style based on the default style
    };
    const Row rows[] = {
        {"run properties alone", "<w:rPr><w:sz w:val='16'/></w:rPr>", 160, 160},
        {"paragraph and run properties", "<w:pPr><w:jc w:val='left'/></w:pPr><w:rPr><w:sz w:val='16'/></w:rPr>", 160,
         160},
        {"paragraph properties alone", "<w:pPr><w:jc w:val='left'/></w:pPr>", 220, 220},
        {"none of its own", "", 220, 220},
    };
    const std::string body =
        "<w:p><w:pPr/><w:r><w:t>plain</w:t></w:r></w:p>"
        "<w:p><w:pPr><w:pStyle w:val='Quote'/></w:pPr><w:r><w:t>quoted</w:t></w:r></w:p>"
        "<w:p><w:r><w:rPr><w:sz w:val='30'/></w:rPr><w:t>own</w:t></w:r></w:p><w:sectPr/>";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const std::string styles = "<w:styles W_NS>" + defaults +
                                   "<w:style w:type='paragraph' w:default='1' w:styleId='Normal'><w:name "
                                   "w:val='Normal'/>" +
                                   r.normal + "</w:style>" + quote + "</w:styles>";
        ASSERT_EQ(Open(MakeRawDocx("normal.docx", body, {{"word/styles.xml", styles}}), INT_MAX), 1);
        const auto paragraphs = ParagraphChars();
        ASSERT_EQ(paragraphs.size(), 3u);
        EXPECT_EQ(paragraphs[0][0]->attr()->engSize, r.plain);
        EXPECT_EQ(paragraphs[1][0]->attr()->engSize, r.quoted);
        EXPECT_EQ(paragraphs[2][0]->attr()->engSize, 300);
        DropDocument();
    }
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// Columns of their own widths that together claim more than the page's text width stay on
// the page: each column frame ends at or before the page's right edge less its margin.
TEST_F(DocxOpen, ColumnsOfTheirOwnWidthsStayInsideThePage)
{
    const std::string text = "<w:p><w:r><w:t>text</w:t></w:r></w:p>";
    const std::string path = MakeRawDocx(
        "wide-columns.docx",
        text +
            "<w:sectPr><w:pgSz w:w='11906' w:h='16838'/><w:pgMar w:left='1440' w:right='1440' w:top='1440' "
            "w:bottom='1440'/><w:cols w:num='3' w:space='720' w:equalWidth='0'><w:col w:w='9026' w:space='720'/>"
            "<w:col w:w='9026' w:space='720'/><w:col w:w='9026'/></w:cols></w:sectPr>",
        {});
    ASSERT_EQ(Open(path, INT_MAX), 1);
    LayOutWhatIsLeft();
    const CPage* page = doc->bodyPages.getPage(1);
    ASSERT_NE(page, nullptr);
    const CColumn& c = page->m_column;
    ASSERT_EQ(c.m_cols[0], 3);
    int64_t end = c.m_nLeft;
    for (int j = 0; j < c.m_cols[0]; ++j) {
        end += c.m_width[0][j] + (j + 1 < c.m_cols[0] ? c.m_gap[0][j] : 0);
    }
    EXPECT_LE(end, page->m_paper.m_nWidth - c.m_nRight);
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// The words of each body page laid out whole, sorted, a line a page ("-" for none), as
// LibreOfficePageWords gives them.
std::string BodyWordsByPage(FennikDoc* doc)
{
    std::string out;
    for (uint32_t n = 1; n <= doc->bodyPages.count(); ++n) {
        std::vector<std::string> words;
        const CPage* page = doc->bodyPages.getPage(static_cast<int>(n));
        CFrameList* basics = page != nullptr ? page->m_pBasicList : nullptr;
        for (CFrame* f = basics != nullptr ? basics->getFirst() : nullptr; f != nullptr; f = basics->getNext(f)) {
            for (const std::string& w : wordproc_testing::FrameWords(f)) {
                words.push_back(w);
            }
        }
        std::sort(words.begin(), words.end());
        std::string line;
        for (const std::string& w : words) {
            line += (line.empty() ? "" : " ") + w;
        }
        out += (line.empty() ? "-" : line) + "\n";
    }
    return out;
}

// An empty paragraph (or one holding only a bookmark) that only ends its section takes no
// page of its own after a page break: the next section's page follows the break (it once
// stood alone on a blank page, the header and footer generator's documents a page longer for
// each such section). Before a continuous section, or as its section's only paragraph, it
// stays.
TEST_F(DocxOpen, AnEmptyParagraphEndingASectionAfterAPageBreakMakesNoPage)
{
    const auto text = [](const char* t) { return std::string("<w:p><w:r><w:t>") + t + "</w:t></w:r></w:p>"; };
    const std::string pageBreak = "<w:p><w:r><w:br w:type='page'/></w:r></w:p>";
    const std::string ends = "<w:p><w:pPr><w:sectPr/></w:pPr></w:p>";
    const std::string endsMarked =
        "<w:p><w:pPr><w:sectPr/></w:pPr><w:bookmarkStart w:id='0' w:name='b'/><w:bookmarkEnd w:id='0'/></w:p>";
    struct Case {
        const char* name;
        std::string body;
        const char* next;  // how the section after the paragraph starts (its w:type)
    };
    const std::vector<Case> cases = {
        {"break-then-section", text("w1") + pageBreak + ends + text("w2"), nullptr},
        {"break-then-bookmarked-section", text("w1") + pageBreak + endsMarked + text("w2"), nullptr},
        {"two-breaks-then-section", text("w1") + pageBreak + pageBreak + ends + text("w2"), "nextPage"},
        {"break-in-text", "<w:p><w:r><w:t>w1</w:t><w:br w:type='page'/></w:r></w:p>" + ends + text("w2"), nullptr},
        {"break-then-odd-page", text("w1") + pageBreak + ends + text("w2"), "oddPage"},
        {"break-then-continuous", text("w1") + pageBreak + ends + text("w2"), "continuous"},
        {"break-then-next-column", text("w1") + pageBreak + ends + text("w2"), "nextColumn"},
        {"section-without-break", text("w1") + ends + text("w2"), nullptr},
        {"section-of-its-own", text("w1") + pageBreak + ends + ends + text("w2"), nullptr},
        {"first-paragraph", ends + text("w1"), nullptr},
        {"break-first", pageBreak + ends + text("w2"), nullptr},
    };
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        const std::string type = c.next != nullptr ? std::string("<w:type w:val='") + c.next + "'/>" : "";
        paths.push_back(MakeRawDocx(std::string(c.name) + ".docx", c.body + "<w:sectPr>" + type + "</w:sectPr>"));
    }
    const std::vector<std::string> judged = LibreOfficePageWords(paths, R"(w\d)");
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_EQ(Open(paths[i], INT_MAX), 1);
        LayOutWhatIsLeft();
        EXPECT_EQ(BodyWordsByPage(doc), judged[i]);
    }
}

}  // namespace
}  // namespace docx_testing

namespace docx_testing {
namespace {

// Where the second and third cells' words of each file's one table stand right of the
// first cell's word, in twips, as LibreOffice lays the files out (pdftotext -bbox).
std::vector<std::string> LibreOfficeCellOffsets(const std::vector<std::string>& paths)
{
    std::string list;
    for (const std::string& path : paths) {
        list += "'" + path + "', ";
    }
    const std::string judged = wordproc_testing::RunPython("paths = [" + list + R"py(]
import os, re, subprocess
out = os.path.dirname(paths[0])
subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless", "--convert-to", "pdf",
                "--outdir", out] + paths, check=True, capture_output=True)
for path in paths:
    html = subprocess.run(["pdftotext", "-bbox", path[:-5] + ".pdf", "-"], check=True, capture_output=True,
                          text=True).stdout
    x = [float(v) for v in re.findall(r'xMin="([0-9.]+)"[^>]*>cell\d<', html)]
    print(" ".join(str(round((v - x[0]) * 20)) for v in x[1:]))
)py");
    std::vector<std::string> lines;
    std::istringstream in(judged);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    EXPECT_EQ(lines.size(), paths.size()) << judged;
    lines.resize(paths.size());
    return lines;
}

// A table's own width (`w:tblW` in twips, or a share of the text's width) is the width
// its grid's columns are scaled to, as LibreOffice lays them out: a table of 100 % whose
// grid summed a third of the page stood a third as wide. With no width of its own
// ("auto"), or one wider than any page, it keeps its grid's; a negative one spans the
// text's width, a share past the whole the whole. A table that names no grid spans the
// text's width (or its own, unless wider than any page), its columns alike or in the
// proportions of its cells' widths in twips: it stood an inch a column.
TEST_F(DocxOpen, ATableTakesItsOwnWidthWithItsGridsProportions)
{
    struct Case {
        const char* name;
        const char* width;     // the w:tblW
        int32_t column;        // each of the three grid columns; 0: no grid
        int32_t cellWidth[3];  // each cell's w:tcW in twips; 0: none
    };
    const Case cases[] = {
        {"whole-share", "<w:tblW w:w='5000' w:type='pct'/>", 1000, {}},
        {"whole-share-in-per-cent", "<w:tblW w:w='100%' w:type='pct'/>", 1000, {}},
        {"half-share", "<w:tblW w:w='2500' w:type='pct'/>", 3000, {}},
        {"twips", "<w:tblW w:w='9000' w:type='dxa'/>", 1000, {}},
        {"wider-than-any-page", "<w:tblW w:w='99999999' w:type='dxa'/>", 1000, {}},
        {"negative-twips", "<w:tblW w:w='-5000' w:type='dxa'/>", 1000, {}},
        {"auto", "<w:tblW w:w='0' w:type='auto'/>", 2000, {3000, 3000, 3000}},
        {"no-grid", "", 0, {}},
        {"no-grid-twips", "<w:tblW w:w='6000' w:type='dxa'/>", 0, {}},
        {"no-grid-cell-widths", "<w:tblW w:w='0' w:type='auto'/>", 0, {1000, 2000, 3000}},
        {"no-grid-wider-than-any-page", "<w:tblW w:w='40000' w:type='dxa'/>", 0, {}},
        {"twice-the-room", "<w:tblW w:w='10000' w:type='pct'/>", 1000, {}},
        {"negative-share", "<w:tblW w:w='-2500' w:type='pct'/>", 1000, {}},
    };
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        std::string cells;
        std::string grid;
        for (int i = 1; i <= 3; ++i) {
            grid += c.column > 0 ? "<w:gridCol w:w='" + std::to_string(c.column) + "'/>" : "";
            const int32_t own = c.cellWidth[i - 1];
            cells += "<w:tc><w:tcPr>" +
                     (own > 0 ? "<w:tcW w:w='" + std::to_string(own) + "' w:type='dxa'/>" : std::string()) +
                     "</w:tcPr><w:p><w:r><w:t>cell" + std::to_string(i) + "</w:t></w:r></w:p></w:tc>";
        }
        paths.push_back(MakeRawDocx(std::string(c.name) + ".docx",
                                    std::string("<w:tbl><w:tblPr>") + c.width + "</w:tblPr>" +
                                        (grid.empty() ? "" : "<w:tblGrid>" + grid + "</w:tblGrid>") + "<w:tr>" + cells +
                                        "</w:tr></w:tbl><w:p/>" +
                                        "<w:sectPr><w:pgSz w:w='11906' w:h='16838'/><w:pgMar w:left='1440' "
                                        "w:right='1440' w:top='1440' w:bottom='1440'/></w:sectPr>"));
    }
    const std::vector<std::string> judged = LibreOfficeCellOffsets(paths);
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        ASSERT_EQ(Open(paths[i], INT_MAX), 1);
        LayOutWhatIsLeft();
        std::vector<int32_t> ours;
        for (CFrame* frame = doc->frameList.getFirst(); frame != nullptr; frame = doc->frameList.getNext(frame)) {
            if (frame->m_nType == CFrame::kTable) {
                const auto* table = static_cast<const CBTable*>(frame->m_pContent);
                for (CBCell* cell = table->getFirstCellList()->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
                    ours.push_back(cell->m_pFrame->m_rcFrame.left);
                }
            }
        }
        ASSERT_EQ(ours.size(), 3U);
        std::istringstream offsets(judged[i]);
        for (size_t k = 1; k < ours.size(); ++k) {
            int32_t offset = 0;
            ASSERT_TRUE(offsets >> offset) << judged[i];
            // Within a point: pdftotext's boxes are in tenths of a point.
            EXPECT_NEAR(ours[k] - ours[0], offset, 20) << "cell " << k + 1;
        }
    }
}

}  // namespace
}  // namespace docx_testing
