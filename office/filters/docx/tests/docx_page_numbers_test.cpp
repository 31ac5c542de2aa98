// Page-number fields in headers and footers: the field's stored result gives way to the
// number each page shows, in its section's format and from its section's first number; the
// even and odd headers go by that number. LibreOffice lays the same file out and names what
// each page shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "docx_fixture.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace docx_testing {
namespace {

class DocxPageNumbers : public DocxImport {
protected:
    // The frame's text as the page shows it: a page-number character reads the page's
    // number, as the viewer's page text reads it.
    std::string Shown(const CFrame* frame, const CPage* page) const
    {
        std::u16string text;
        for (CLine* line = frame != nullptr ? frame->getFirstLine() : nullptr; line != nullptr;
             line = line->getNextInFrame()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                const CCharSet* c = line->getCharSet(i);
                if (c->isPageNumTimeDate()) {
                    uint16_t units[CTextProc::kPgNumTimeDateUnits];
                    const int n = CTextProc::getPgNumTimeDateText(doc, page->m_nPageNum, c, units,
                                                                  CTextProc::kPgNumTimeDateUnits);
                    text.append(units, units + n);
                } else if (c->code >= 32) {
                    text.push_back(static_cast<char16_t>(c->code));
                }
            }
            text.push_back(u' ');
        }
        return wordproc_testing::Utf8(text);
    }

    // Page by page: "header | footer", blanks made one.
    std::string Pages() const
    {
        std::string out;
        for (uint32_t n = 1; n <= doc->bodyPages.count(); ++n) {
            const CPage* page = doc->bodyPages.getPage(static_cast<int>(n));
            std::string line;
            for (const std::string& w : wordproc_testing::SplitWords(Shown(page->getFirstHeaderFrame(), page) + " | " +
                                                                     Shown(page->getFirstFooterFrame(), page))) {
                line += (line.empty() ? "" : " ") + w;
            }
            out += line + "\n";
        }
        return out;
    }
};

// Five sections of three pages: numbers from iii in lower-case Roman (a complex field with
// one switch), again from 1 between dashes (a simple field with two switches), running on
// (a bare PAGE), again from V in capitals, again from 0; the stored result "9" is never
// shown. The second section's first page is the fourth, an even page by its place but odd
// by its number; the last section's first page is odd by its place, even by its number 0.
constexpr char kNumberedSections[] = R"(
import os, re, subprocess
import docx
from docx.oxml import parse_xml
from docx.enum.section import WD_SECTION
W = 'xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"'
def field(p, instr, simple):
    if simple:
        p._p.append(parse_xml('<w:fldSimple %s w:instr="%s"><w:r><w:t>9</w:t></w:r></w:fldSimple>' % (W, instr)))
        return
    for x in ('<w:fldChar w:fldCharType="begin"/>', '<w:instrText xml:space="preserve"> %s </w:instrText>' % instr,
              '<w:fldChar w:fldCharType="separate"/>', '<w:t>9</w:t>', '<w:fldChar w:fldCharType="end"/>'):
        p._p.append(parse_xml('<w:r %s><w:rPr><w:b/></w:rPr>%s</w:r>' % (W, x)))
SECTIONS = [(3, "lowerRoman", "PAGE \\* MERGEFORMAT", False), (1, "numberInDash", "PAGE \\* Arabic \\* MERGEFORMAT", True),
            (None, None, "PAGE", False), (5, "upperRoman", "PAGE", True), (0, "decimal", "PAGE", False)]
d = docx.Document()
d.settings.odd_and_even_pages_header_footer = True
for i in range(len(SECTIONS)):
    if i > 0:
        d.add_section(WD_SECTION.NEW_PAGE)
    for p in range(3):
        d.add_paragraph("body %d %d" % (i, p))
        if p < 2:
            d.add_page_break()
for i, (start, fmt, instr, simple) in enumerate(SECTIONS):
    s = d.sections[i]
    for part in (s.footer, s.even_page_footer):
        part.is_linked_to_previous = False
        part.paragraphs[0].text = "folio%d " % i
        field(part.paragraphs[0], instr, simple)
    if i == 0:
        s.header.is_linked_to_previous = False
        s.header.paragraphs[0].text = "oddhead"
        s.even_page_header.is_linked_to_previous = False
        s.even_page_header.paragraphs[0].text = "evenhead"
    if start is not None:
        s._sectPr.append(parse_xml('<w:pgNumType %s w:start="%d" w:fmt="%s"/>' % (W, start, fmt)))
d.save(path)
out = os.path.dirname(path)
subprocess.run(["soffice", "-env:UserInstallation=file://" + out + "/profile", "--headless", "--convert-to", "pdf",
                "--outdir", out, path], check=True, capture_output=True)
text = subprocess.run(["pdftotext", path[:-5] + ".pdf", "-"], check=True, capture_output=True, text=True).stdout
for page in text.split("\f")[:-1]:
    head = re.findall(r"\w+head", page)
    print(" ".join(head + ["|"] + re.findall(r"folio\d \S+", page)))
)";

TEST_F(DocxPageNumbers, EachPageShowsTheNumberLibreOfficeShows)
{
    const std::string path = folder.path() + "/numbered.docx";
    std::string judged = wordproc_testing::RunPython("path = '" + path + "'" + kNumberedSections);
    ASSERT_EQ(Open(path, 1), 1);
    ASSERT_TRUE(doc->importRestOfText());
    LayOutWhatIsLeft();
    std::string ours = Pages();
    // LibreOffice shows "numberInDash" numbers without their dashes: the dashes are judged
    // apart.
    for (size_t at = ours.find("folio1 -"); at != std::string::npos; at = ours.find("folio1 -", at + 1)) {
        const size_t end = ours.find('\n', at);
        const std::string number = ours.substr(at + 7, end - at - 7);
        ASSERT_GE(number.size(), 3u);
        EXPECT_EQ(number.back(), '-') << number;
        ours.replace(at + 7, end - at - 7, number.substr(1, number.size() - 2));
    }
    EXPECT_EQ(ours, judged);
    EXPECT_EQ(judged.find(" 9\n"), std::string::npos) << "the judge never shows the stored result";
}

// Which instructions make a page-number field, and where: only PAGE (as its first word,
// whatever switches follow) in a header or footer; a body's PAGE field keeps its stored
// result, and so do other fields everywhere.
TEST_F(DocxPageNumbers, OnlyAPageFieldInAHeaderOrFooterShowsTheLiveNumber)
{
    struct Row {
        const char* instruction;
        bool live;
    } rows[] = {
        {"PAGE", true},
        {" PAGE   \\* MERGEFORMAT ", true},
        {"PAGE \\* Arabic \\* MERGEFORMAT", true},
        {"PAGE\\*MERGEFORMAT", false},  // one word, not PAGE
        {"NUMPAGES", false},
        {"PAGEREF _Toc1 \\h", false},
        {"page", false},
        {"DATE \\@ PAGE", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.instruction);
        const std::string instr = row.instruction;
        const std::string complex = "<w:r><w:fldChar w:fldCharType='begin'/></w:r><w:r><w:instrText>" + instr +
                                    "</w:instrText></w:r><w:r><w:fldChar w:fldCharType='separate'/></w:r>"
                                    "<w:r><w:t>9</w:t></w:r><w:r><w:fldChar w:fldCharType='end'/></w:r>";
        const std::string simple = "<w:fldSimple w:instr='" + instr + "'><w:r><w:t>9</w:t></w:r></w:fldSimple>";
        const std::string footer = "<w:ftr W_NS><w:p><w:r><w:t>a</w:t></w:r>" + complex + "<w:r><w:t>b</w:t></w:r>" +
                                   simple + "<w:r><w:t>c</w:t></w:r></w:p></w:ftr>";
        const std::string body = "<w:p><w:r><w:t>x</w:t></w:r>" + complex + simple +
                                 "</w:p><w:sectPr><w:footerReference w:type='default' r:id='rId10'/>"
                                 "<w:pgNumType w:start='4'/></w:sectPr>";
        ASSERT_EQ(Open(MakeRawDocx("fields.docx", body, {{"word/footer.xml", footer}}), INT_MAX), 1);
        LayOutWhatIsLeft();
        EXPECT_EQ(Paragraphs(), std::vector<std::string>{"x99"}) << "the body keeps every stored result";
        const CPage* page = doc->bodyPages.getPage(1);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Shown(page->getFirstFooterFrame(), page), row.live ? "a4b4c " : "a9b9c ");
    }
}

// A field whose end never comes (its paragraph ends first) drops no text after its
// paragraph; an instruction in pieces, a run each, is read whole.
TEST_F(DocxPageNumbers, AFieldLeftOpenEndsWithItsParagraph)
{
    const std::string footer =
        "<w:ftr W_NS><w:p><w:r><w:fldChar w:fldCharType='begin'/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>"
        "<w:r><w:t>9</w:t></w:r></w:p><w:p><w:r><w:t>next</w:t></w:r></w:p>"
        "<w:p><w:r><w:fldChar w:fldCharType='begin'/></w:r><w:r><w:instrText>PA</w:instrText></w:r>"
        "<w:r><w:instrText>GE</w:instrText></w:r><w:r><w:fldChar w:fldCharType='end'/></w:r>"
        "<w:r><w:t>end</w:t></w:r></w:p></w:ftr>";
    const std::string body =
        "<w:p><w:r><w:t>x</w:t></w:r></w:p><w:sectPr><w:footerReference w:type='default' r:id='rId10'/></w:sectPr>";
    ASSERT_EQ(Open(MakeRawDocx("open-field.docx", body, {{"word/footer.xml", footer}}), INT_MAX), 1);
    LayOutWhatIsLeft();
    const CPage* page = doc->bodyPages.getPage(1);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Shown(page->getFirstFooterFrame(), page), " next 1end ");
}

// A section's first number from the file, hostile ones among them: the pages count on from
// it and stop at the largest number; 0 shows 0 and counts on; one below 0 is none (the
// numbers run from 1).
TEST_F(DocxPageNumbers, PagesCountOnFromTheFirstNumberAndStopAtTheLargest)
{
    struct Row {
        const char* start;
        const char* shown;
    } rows[] = {
        {"2147483646", "2147483646 2147483647 2147483647 "},
        {"99999999999", "2147483647 2147483647 2147483647 "},
        {"-5", "1 2 3 "},
        {"0", "0 1 2 "},
        {"7", "7 8 9 "},
    };
    const std::string footer =
        "<w:ftr W_NS><w:p><w:fldSimple w:instr='PAGE'><w:r><w:t>9</w:t></w:r></w:fldSimple></w:p></w:ftr>";
    std::string body;
    for (int i = 0; i < 3; ++i) {
        body +=
            "<w:p><w:r><w:t>p</w:t></w:r>" + std::string(i < 2 ? "<w:r><w:br w:type='page'/></w:r>" : "") + "</w:p>";
    }
    for (const Row& row : rows) {
        SCOPED_TRACE(row.start);
        const std::string section =
            "<w:sectPr><w:footerReference w:type='default' r:id='rId10'/><w:pgNumType w:start='" +
            std::string(row.start) + "'/></w:sectPr>";
        ASSERT_EQ(Open(MakeRawDocx("start.docx", body + section, {{"word/footer.xml", footer}}), INT_MAX), 1);
        LayOutWhatIsLeft();
        ASSERT_EQ(doc->bodyPages.count(), 3u);
        std::string shown;
        for (int n = 1; n <= 3; ++n) {
            const CPage* page = doc->bodyPages.getPage(n);
            shown += Shown(page->getFirstFooterFrame(), page);
        }
        EXPECT_EQ(shown, row.shown);
    }
}

}  // namespace
}  // namespace docx_testing
