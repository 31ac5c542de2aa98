// Pages opened through the import dispatch into the editable document: paragraphs, their
// words' bold, italic, underline, colour and size as LibreOffice Writer reads the same page,
// the paragraph settings, links and bookmarks the conversion makes, pages converted a
// screenful at a time, pastes at the caret, web archives, and hostile pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "anchor_lines_judge.h"
#include "base_fixture.h"
#include "ebase/tq_paths.h"
#include "html/html_loader.h"
#include "html/html_object.h"
#include "html/html_page.h"
#include "html/html_reader.h"
#include "html/html_reader_steps.h"
#include "judge.h"
#include "open_sweep.h"
#include "porting/host_seams.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "scratch_folder.h"
#include "testing/case_sample.h"
#include "text_import_fixture.h"
#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/field.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/para_att.h"
#include "wordproc/text_att.h"

namespace {

using wordproc_testing::Paragraphs;

class HtmlImport : public wordproc_testing::RegisteredReader<FennikDoc::kReadHtml, RegisterHtmlReader> {
protected:
    int Open(const std::string& bytes, const std::string& name = "page.html", int firstPage = INT32_MAX - 8)
    {
        path = folder.Write(name, bytes);
        return OpenThroughDispatch(path, firstPage);
    }
    static std::string ReadFile(const std::string& name)
    {
        std::ifstream in(name, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void ExpectTheSameLines(const std::vector<std::string>& got, const std::vector<std::string>& want,
                                   const char* what)
    {
        EXPECT_EQ(got.size(), want.size()) << what;
        const auto differ = std::mismatch(got.begin(), got.begin() + std::min(got.size(), want.size()), want.begin());
        if (differ.first != got.begin() + std::min(got.size(), want.size())) {
            ADD_FAILURE() << what << ": line " << differ.first - got.begin() << " of " << want.size()
                          << "\n got:  " << *differ.first << "\n want: " << *differ.second;
        }
    }
    // The page opened as the viewer opens it, asking for all of it, then opened at its first
    // screenful, each converted to its end: the same lines.
    void ExpectTheSameDocumentBothWays(const std::string& page)
    {
        Renew();
        ASSERT_EQ(Open(page), 1);
        ConvertEveryPage();
        const std::vector<std::string> whole = LaidOutLines();
        Renew();
        ASSERT_EQ(Open(page, "page.html", 1), 1);
        ConvertEveryPage();
        ASSERT_TRUE(doc->isFullyLoaded());
        const std::vector<std::string> stepwise = LaidOutLines();
        ASSERT_FALSE(stepwise.empty());
        ExpectTheSameLines(stepwise, whole, "opened at the first screenful");
    }
    std::vector<std::string> Body(const std::string& body)
    {
        EXPECT_EQ(Open("<html><body>" + body + "</body></html>"), 1);
        return NonEmpty();
    }
    std::vector<std::string> NonEmpty() const
    {
        std::vector<std::string> out;
        for (const std::string& p : Paragraphs(doc)) {
            if (p.find_first_not_of(" \x0b") != std::string::npos) {
                out.push_back(p);
            }
        }
        return out;
    }
    // The paragraphs holding text, the pictures anchored in them left out.
    std::vector<std::string> TextOfParagraphs() const
    {
        std::vector<std::string> out;
        std::string text;
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            for (int i = 0; i < line->getCharNum(); ++i) {
                const CCharSet* c = line->getCharSet(i);
                if (c->isTextLink() && c->code > ' ' && c->code < 0x80) {
                    text += static_cast<char>(c->code);
                }
            }
            if (line->endsWithParagraphMark() && !text.empty()) {
                out.push_back(text);
                text.clear();
            }
        }
        return out;
    }
    int LineCount() const
    {
        int lines = 0;
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            ++lines;
        }
        return lines;
    }
    // The first line of each paragraph holding text.
    std::vector<CLine*> TextParagraphs() const
    {
        std::vector<CLine*> out;
        bool start = true;
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            if (start) {
                bool text = false;
                for (CLine* l = line; l != nullptr; l = l->getNext()) {
                    for (int i = 0; i < l->getCharNum(); ++i) {
                        const CCharSet* c = l->getCharSet(i);
                        text = text || (c->isTextLink() && c->code > ' ' && c->code != 160);
                    }
                    if (l->endsWithParagraphMark()) {
                        break;
                    }
                }
                if (text) {
                    out.push_back(line);
                }
            }
            start = line->endsWithParagraphMark();
        }
        return out;
    }
    const CParaAtt& ParaOf(const CLine* line) const { return *doc->paraAttArray.getAttr(line->m_nParaAttrID); }
    // Every line as laid out: its characters, its paragraph's settings (the bytes the
    // document's table compares) and where it stands, one string a line.
    std::vector<std::string> LaidOutLines() const
    {
        std::vector<std::string> out;
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            std::ostringstream row;
            for (int i = 0; i < line->getCharNum(); ++i) {
                const uint16_t code = line->getCharSet(i)->code;
                row << (code >= ' ' && code < 127 ? static_cast<char>(code) : '.');
            }
            const CFrame* frame = line->getFrame();
            row << " | frame top " << (frame != nullptr ? frame->m_rcFrame.top : -1) << " base " << line->m_nBase
                << " ascent " << line->m_nAscent << " descent " << line->m_nDescent << " | para";
            const auto* bytes = reinterpret_cast<const unsigned char*>(&ParaOf(line));
            for (size_t i = 0; i < sizeof(CParaAtt); ++i) {
                row << ' ' << static_cast<int>(bytes[i]);
            }
            out.push_back(row.str());
        }
        return out;
    }
    // The text attribute of the first character of the word in the body.
    const CTextAtt* WordAtt(const std::u16string& word) const
    {
        const std::vector<const CCharSet*> chars = BodyChars();
        for (size_t i = 0; i + word.size() <= chars.size(); ++i) {
            bool same = true;
            for (size_t k = 0; k < word.size() && same; ++k) {
                same = chars[i + k]->code == word[k];
            }
            if (same) {
                return &AttOf(chars[i]);
            }
        }
        ADD_FAILURE() << "no such word";
        return nullptr;
    }

    // Each heap request of a loader's reading refused in turn, both ways: the requests swept.
    int SweepLoaderRefusals(const std::function<void(CHtmlLoader&)>& read)
    {
        std::unique_ptr<CHtmlLoader> loader;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            DropDocument();
            doc = new FennikDoc();
            loader = std::make_unique<CHtmlLoader>();
        };
        sweep.operation = [&] { read(*loader); };
        sweep.check = [] {};
        sweep.release = [&] {
            loader.reset();
            DropDocument();
        };
        return base_testing::SweepAllocationFailuresBothWays(sweep);
    }
    // A fresh document and engine whose dispatch opens archives in memory, or as files.
    void RenewReading(bool inMemory);
    // The web archives Python's email package writes, into the scratch folder.
    void MakeArchives()
    {
        const std::string made =
            std::string(VORN_SYSTEM_PYTHON) + " " + MIME_TEST_DIR + "/mht_judge.py make " + folder.path();
        ASSERT_EQ(std::system(made.c_str()), 0);
    }
    // The archive's root page as opened: its text, and the heading red by the sheet of
    // another part of the archive.
    void ExpectTheArchivesPage()
    {
        const std::vector<std::string> paras = NonEmpty();
        ASSERT_FALSE(paras.empty());
        EXPECT_EQ(paras[0], "Caf\xc3\xa9 \xed\x95\x9c\xea\xb8\x80 = ok");
        const CTextAtt* heading = WordAtt(u"ok");
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->textColor, 0x0000FFu);
    }

    base_testing::ScratchFolder folder;
    std::string path;
};

// Each word of each paragraph with text as the judge prints it: hex, bold, italic,
// underline, RRGGBB and points of its first character.
std::vector<std::string> OurWords(FennikDoc* doc)
{
    std::vector<std::string> out;
    std::string line;
    std::u16string word;
    const CTextAtt* first = nullptr;
    const auto flush = [&] {
        if (word.empty()) {
            return;
        }
        const uint32_t c = first->textColor;
        char tail[64];
        std::snprintf(tail, sizeof(tail), ":%d:%d:%d:%02x%02x%02x:%g", (first->styleBits & CTextAtt::kBold) != 0,
                      (first->styleBits & CTextAtt::kItalic) != 0, (first->styleBits & CTextAtt::kUnderline) != 0,
                      c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF, first->hanSize / 20.0);
        line += (line.empty() ? "" : " ") + html_judge::Hex(wordproc_testing::Utf8(word)) + tail;
        word.clear();
    };
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            const CCharSet* c = l->getCharSet(i);
            if (!c->isTextLink() || c->isBookmarkLink() != 0) {
                continue;
            }
            if (c->code <= ' ' || c->code == 160) {
                flush();
            } else {
                if (word.empty()) {
                    first = c->attr();
                }
                word.push_back(static_cast<char16_t>(c->code));
            }
        }
        if (l->endsWithParagraphMark()) {
            flush();
            if (!line.empty()) {
                out.push_back(line);
            }
            line.clear();
        }
    }
    flush();
    if (!line.empty()) {
        out.push_back(line);
    }
    return out;
}

const char* const kStyledPage =
    "<html><head><style>\n"
    "h1, h2 { color: red }\n"
    "p.note { font-style: italic }\n"
    "#k { font-weight: bold }\n"
    ".big { font-size: 18pt }\n"
    "</style></head><body>\n"
    "<h1>First heading</h1>\n"
    "<p style=\"color: blue\">Blue text &amp; more</p>\n"
    "<p class=note>Note <b>bold</b> and <u>under</u> end</p>\n"
    "<h2 id=k>Second</h2>\n"
    "<p>Plain <span class=big>large</span> <font color=\"#00ff00\">green</font> tail</p>\n"
    "<p>A <a href=\"http://example.com/x\">link</a> and <a name=\"here\">anchor</a>.</p>\n"
    "<p>Line one<br>line two</p>\n"
    "<p><i>slanted <b>both</b></i> <strong>strong</strong> <em>em</em> <s>gone</s></p>\n"
    "</body></html>\n";

TEST_F(HtmlImport, WordsAndTheirAttributesEqualLibreOfficeWriters)
{
    ASSERT_EQ(Open(kStyledPage), 1);
    std::istringstream judged(html_judge::Run("office-words " + folder.path() + " " + path));
    std::vector<std::string> theirs;
    for (std::string line; std::getline(judged, line);) {
        theirs.push_back(line);
    }
    // Strike is not among the judged marks; the rest must agree word by word.
    EXPECT_EQ(OurWords(doc), theirs);
}

// A tab as the spaces to the next eighth column, as a text export of preformatted lines
// writes it.
std::string TabsToEighthColumns(const std::string& text)
{
    std::string out;
    size_t column = 0;
    for (const char c : text) {
        if (c == '\t') {
            out.append(8 - column % 8, ' ');
            column += 8 - column % 8;
            continue;
        }
        out.push_back(c);
        column = c == '\n' ? 0 : column + 1;
    }
    return out;
}

// Preformatted text keeps its lines as they stand, the empty ones and their indentation
// (spaces and tabs) too, and the line feed that only ends the start tag's line starts none,
// as LibreOffice Writer's import of the same pages has them.
TEST_F(HtmlImport, PreformattedLinesEqualLibreOfficeWriters)
{
    const char* const kBodies[] = {
        "<pre>a\n\nb</pre>",
        "<pre>a\n\n\nb</pre><p>c</p>",
        "<p>x</p><pre>a\r\n\r\nb\r\n</pre><p>y</p>",
        "<pre>\na\n\n</pre><pre>b</pre>",
        "<pre>\r\n\r\na</pre>",
        "<pre>\n\n\nb</pre>",
        "<xmp>\na\n\nb</xmp>",
        "<pre><b>a</b>\n\n<i>b</i></pre>",
        "<pre><b>\na</b></pre>",
        "<pre>   a\n  b</pre>",
        "<pre>\n    one\n        two\n  </pre><p>after</p>",
        "<pre>\ta\tb\n\t\tc</pre>",
        "<pre>a\n \t \n  <b>b</b>\n  <i> c</i></pre>",
        "<pre>a</pre>\n    <p>b\n    c</p>",
    };
    std::vector<std::string> pages;
    for (size_t i = 0; i < std::size(kBodies); ++i) {
        pages.push_back(folder.Write("pre" + std::to_string(i) + ".html",
                                     std::string("<html><body>") + kBodies[i] + "</body></html>"));
    }
    std::string arguments = "office-lines " + folder.path();
    for (const std::string& page : pages) {
        arguments += " " + page;
    }
    std::istringstream judged(html_judge::Run(arguments));
    for (size_t i = 0; i < std::size(kBodies); ++i) {
        SCOPED_TRACE(kBodies[i]);
        std::string hex;
        std::getline(judged, hex);
        Renew();
        ASSERT_EQ(OpenThroughDispatch(pages[i], INT32_MAX - 8), 1);
        std::vector<std::string> ours = Paragraphs(doc);
        while (!ours.empty() && ours.back().empty()) {
            ours.pop_back();
        }
        std::string joined;
        for (const std::string& p : ours) {
            joined += (joined.empty() && &p == &ours.front() ? "" : "\n") + p;
        }
        EXPECT_EQ(TabsToEighthColumns(joined), html_judge::FromHex(hex));
    }
}

TEST_F(HtmlImport, HeadingSizesAndMarksFollowTheTagTable)
{
    const struct {
        const char* body;
        const char16_t* word;
        int twips;
        uint16_t marks;
    } kRows[] = {
        {"<h1>w</h1>", u"w", 480, CTextAtt::kBold},
        {"<h3>w</h3>", u"w", 280, CTextAtt::kBold},
        {"<h6>w</h6>", u"w", 160, CTextAtt::kBold},
        {"<h2 style=\"font-weight: normal\">w</h2>", u"w", 360, 0},
        {"<p><font size=\"+2\">w</font></p>", u"w", 346, 0},
        {"<p><font size=\"-1\">w</font></p>", u"w", 200, 0},
        {"<p><font size=\"9\">w</font></p>", u"w", 480, 0},
        {"<p><big>w</big></p>", u"w", 288, 0},
        {"<p style=\"font-size: 10px\">w</p>", u"w", 150, 0},
        {"<p><span style=\"font-size: 200%\">w</span></p>", u"w", 480, 0},
        {"<p><b>a <i>w</i></b></p>", u"w", 240, CTextAtt::kBold | CTextAtt::kItalic},
        {"<p><i>open<p>w</i> after</p>", u"w", 240, CTextAtt::kItalic},
        {"<p><u><s>w</s></u></p>", u"w", 240, CTextAtt::kUnderline | CTextAtt::kStrikeout},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.body);
        Renew();
        ASSERT_FALSE(Body(row.body).empty());
        const CTextAtt* att = WordAtt(row.word);
        ASSERT_NE(att, nullptr);
        EXPECT_EQ(att->hanSize, row.twips);
        EXPECT_EQ(att->engSize, row.twips);
        EXPECT_EQ(att->styleBits & (CTextAtt::kBold | CTextAtt::kItalic | CTextAtt::kUnderline | CTextAtt::kStrikeout),
                  row.marks);
    }
}

TEST_F(HtmlImport, MarksEndWithTheirElements)
{
    ASSERT_EQ(Body("<p><b>bold</b> plain <font color=red>red</font> black</p>"),
              (std::vector<std::string>{"bold plain red black"}));
    EXPECT_EQ(WordAtt(u"plain")->styleBits & CTextAtt::kBold, 0);
    EXPECT_EQ(WordAtt(u"red")->textColor, 0x0000FFu);
    EXPECT_EQ(WordAtt(u"black")->textColor, 0u);
    // A face named by the page is not applied; the colour is.
    Renew();
    Body("<p>x <font face=\"No Such Face\" color=\"#123456\">y</font></p>");
    EXPECT_EQ(WordAtt(u"y")->hanFontId, WordAtt(u"x")->hanFontId);
    EXPECT_EQ(WordAtt(u"y")->textColor, 0x563412u);
}

TEST_F(HtmlImport, ParagraphSettings)
{
    // Two plain paragraphs share their 270 twips: 135 after the first, 135 before the second.
    Body("<p>one</p><p>two</p>");
    std::vector<CLine*> paras = TextParagraphs();
    ASSERT_EQ(paras.size(), 2u);
    EXPECT_EQ(ParaOf(paras[0]).spaceAfter, 135);
    EXPECT_EQ(ParaOf(paras[1]).spaceBefore, 135);
    EXPECT_EQ(ParaOf(paras[1]).lineSpaceKind, CParaAtt::kPercent);
    EXPECT_EQ(ParaOf(paras[1]).lineSpace, 120);

    const struct {
        const char* body;
        int alignment;
        int32_t before, after, left, first, right;
    } kRows[] = {
        {"<p align=CENTER style=\"text-align: left\">w</p>", 2, 270, 270, 0, 0, 0},
        {"<p align=right>w</p>", 1, 270, 270, 0, 0, 0},
        {"<p style=\"text-align: justify\">w</p>", 3, 270, 270, 0, 0, 0},
        {"<p style=\"margin-bottom: 6pt\">w</p>", 0, 270, 120, 0, 0, 0},
        {"<p style=\"margin: 10px 20px\">w</p>", 0, 150, 150, 300, 0, 300},
        {"<p style=\"text-indent: -1in; margin-left: 2in\">w</p>", 0, 270, 270, 1440, -1440, 0},
        {"<center><p>w</p></center>", 2, 270, 270, 0, 0, 0},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.body);
        Renew();
        ASSERT_EQ(Body(row.body), (std::vector<std::string>{"w"}));
        paras = TextParagraphs();
        ASSERT_EQ(paras.size(), 1u);
        const CParaAtt& att = ParaOf(paras[0]);
        EXPECT_EQ(att.alignment(), row.alignment);
        if (std::string(row.body).rfind("<center>", 0) == 0) {
            continue;
        }
        EXPECT_EQ(att.spaceAfter, row.after);
        EXPECT_EQ(att.leftIndent, row.left);
        EXPECT_EQ(att.firstIndent, row.first);
        EXPECT_EQ(att.rightIndent, row.right);
    }
}

// Line heights and letter spacing of any size land within what a paragraph and a run
// hold; a negative line height is no line height and leaves the paragraph's own.
TEST_F(HtmlImport, SpacingOfAnySizeIsHeldWithinItsAttributes)
{
    const struct {
        const char* style;
        int lineSpaceKind;
        double lineSpace;
        int letterSpacing;
    } kRows[] = {
        {"line-height: 18pt", CParaAtt::kExact, 360, 0},
        {"line-height: 99999999999px", CParaAtt::kExact, 31680, 0},
        {"line-height: 1e300%", CParaAtt::kExact, 31680, 0},
        {"line-height: 1e308", CParaAtt::kPercent, 13200, 0},
        {"line-height: 1e308em", CParaAtt::kPercent, 13200, 0},
        {"line-height: -1e300", CParaAtt::kPercent, 120, 0},
        {"line-height: -2px", CParaAtt::kPercent, 120, 0},
        {"letter-spacing: 3px", CParaAtt::kPercent, 120, 18},
        {"letter-spacing: 2000000px", CParaAtt::kPercent, 120, 32767},
        {"letter-spacing: -2000000px", CParaAtt::kPercent, 120, -32768},
        {"letter-spacing: 1e308em", CParaAtt::kPercent, 120, 32767},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.style);
        Renew();
        ASSERT_EQ(Body(std::string("<p style=\"") + row.style + "\">w</p>"), (std::vector<std::string>{"w"}));
        const std::vector<CLine*> paras = TextParagraphs();
        ASSERT_EQ(paras.size(), 1u);
        EXPECT_EQ(ParaOf(paras[0]).lineSpaceKind, row.lineSpaceKind);
        EXPECT_EQ(ParaOf(paras[0]).lineSpace, row.lineSpace);
        EXPECT_EQ(WordAtt(u"w")->letterSpacing, row.letterSpacing);
    }
}

// Margins and indents of any size are held where the layout still places them: a
// "margin-top: 1e6in" left the page after it unread.
TEST_F(HtmlImport, MarginsOfAnySizeAreHeldWithinTheLayout)
{
    // The first paragraph's space before and after, left and right indents, and the second's
    // space before (shared with the first's space after).
    const struct {
        const char* style;
        int32_t before, after, left, right, nextBefore;
    } kRows[] = {
        {"margin-top: 1e6in", 31680, 135, 0, 0, 135},      {"margin-bottom: 1e6in", 270, 15840, 0, 0, 15840},
        {"margin-left: 1e300px", 270, 135, 31680, 0, 135}, {"margin-right: 1e6in", 270, 135, 0, 31680, 135},
        {"margin: 1e6in 0 0 0", 31680, 135, 0, 0, 135},    {"margin: 0 1e6in", 0, 135, 31680, 31680, 135},
        {"margin-top: -1e6in", 0, 135, 0, 0, 135},         {"margin-left: 1in", 270, 135, 1440, 0, 135},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.style);
        Renew();
        ASSERT_EQ(Open(std::string("<html><body><p style=\"") + row.style + "\">x</p><p>y</p></body></html>"), 1);
        ConvertEveryPage();
        EXPECT_EQ(LaidOutLines().size(), 2u) << "both paragraphs laid out";
        const std::vector<CLine*> paras = TextParagraphs();
        ASSERT_EQ(paras.size(), 2u);
        const CParaAtt& first = ParaOf(paras[0]);
        EXPECT_EQ(first.spaceBefore, row.before);
        EXPECT_EQ(first.spaceAfter, row.after);
        EXPECT_EQ(first.leftIndent, row.left);
        EXPECT_EQ(first.rightIndent, row.right);
        EXPECT_EQ(ParaOf(paras[1]).spaceBefore, row.nextBefore);
    }
}

// The cascade of a page of mixed selectors: rules keyed on an id, a class, an element and
// none meet in one order, so the more specific wins and of two equal the later, whichever
// keys they were found under.
TEST_F(HtmlImport, MixedSelectorsCascadeBySpecificityThenPageOrder)
{
    const std::string sheet =
        "<style>* { color: #000009 } p { color: #000001 } .k { color: #000002 }"
        " p.k { color: #000003 } #i { color: #000004 } div p { color: #000005 }"
        " h2, .g { color: #000006 } .t { color: #000007 } .t { color: #000008 }"
        " .k { font-weight: bold } .w span { color: #00000A } span.w { color: #00000B }"
        " .v span.w { color: #00000C } span.v, p .v { color: #00000D }</style>";
    ASSERT_FALSE(Body(sheet + "<p>w1</p><p class=k>w2</p><p>x <span class=k>w3</span></p>"
                              "<p id=I class=k>w4</p><div><p>w5</p></div><p class=g>w6</p><h2>w7</h2>"
                              "<p class=K>w8</p><p class=t>w9</p><p class=w>x <span class=w>w10</span></p>"
                              "<p>x <span class=v>w11</span></p><p>x <span>w12</span></p>")
                     .empty());
    const struct {
        const char* word;
        uint32_t color;
        bool bold;
    } kRows[] = {
        {"w1", 0x010000, false}, {"w2", 0x030000, true},   {"w3", 0x020000, true},   {"w4", 0x040000, true},
        {"w5", 0x050000, false}, {"w6", 0x060000, false},  {"w7", 0x060000, true},   {"w8", 0x030000, true},
        {"w9", 0x080000, false}, {"w10", 0x0B0000, false}, {"w11", 0x0D0000, false}, {"w12", 0x090000, false},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.word);
        const CTextAtt* att = WordAtt(std::u16string(row.word, row.word + std::strlen(row.word)));
        ASSERT_NE(att, nullptr);
        EXPECT_EQ(att->textColor, row.color);
        EXPECT_EQ((att->styleBits & CTextAtt::kBold) != 0, row.bold);
    }
}

TEST_F(HtmlImport, EmptyParagraphsAndBreaks)
{
    EXPECT_EQ(Body("<p>a</p><p></p><p>b</p>"), (std::vector<std::string>{"a", "b"}));
    Renew();
    EXPECT_EQ(Body("<p>one<br>two</p>"), (std::vector<std::string>{"one\x0btwo"}));
    Renew();
    Body("<p>before<br style=\"page-break-before: always\">after</p>");
    int pageBreaks = 0;
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            pageBreaks += l->getCharSet(i)->isPageBreak() ? 1 : 0;
        }
    }
    EXPECT_EQ(pageBreaks, 1);
}

// The letters of the text, page by page as its page breaks part it.
std::vector<std::string> LettersByPage(FennikDoc* doc)
{
    std::vector<std::string> pages(1);
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            const CCharSet* c = l->getCharSet(i);
            if (c->isPageBreak()) {
                pages.emplace_back();
            } else if (c->isTextLink() && c->code > ' ' && c->code < 128) {
                pages.back() += static_cast<char>(c->code);
            }
        }
    }
    return pages;
}

TEST_F(HtmlImport, BlocksStyledToBreakThePage)
{
    using Pages = std::vector<std::string>;
    const struct {
        const char* body;
        Pages pages;
    } kRows[] = {
        {"<p>a</p><p style=\"page-break-before: always\">b</p><p>c</p>", {"a", "bc"}},
        {"<p>a</p><p style=\"page-break-after: always\">b</p><p>c</p>", {"ab", "c"}},
        {"<p>a</p><h1 style=\"page-break-before:always\">b</h1>", {"a", "b"}},
        {"<h2 style=\"page-break-after:always\">a</h2><p>b</p>", {"a", "b"}},
        {"<p>a</p><div style=\"Page-Break-Before : Always\">b</div>", {"a", "b"}},
        {"<div style=\"color: red; page-break-after: always\">a</div>b", {"a", "b"}},
        {"<p>a<br style=\"page-break-before: always\">b</p>", {"a", "b"}},
        // One break between two blocks that both ask for it: no empty page.
        {"<p style=\"page-break-after:always\">a</p><p style=\"page-break-before:always\">b</p>", {"a", "b"}},
        // Nothing before the first block to end, and no break after the last to show.
        {"<p style=\"page-break-before: always\">a</p><p>b</p>", {"ab"}},
        {"<p>a</p><p style=\"page-break-after: always\">b</p>", {"ab"}},
        {"<p>a</p><p style=\"page-break-before: auto\">b</p>", {"ab"}},
        {"<p>a</p><p style=\"page-break-inside: always\">b</p>", {"ab"}},
        {"<p>a</p><p style=\"page-break-before: always !important\">b</p>", {"a", "b"}},
        {"<p>a</p><p style=\"page-break-before: alwaysx\">b</p>", {"ab"}},
        {"<p>a</p><p style=\"x-page-break-before: always\">b</p>", {"ab"}},
        // The last declaration holds.
        {"<p>a</p><p style=\"page-break-before: always; page-break-before: auto\">b</p>", {"ab"}},
        // A sheet's page breaks are ignored; the style attribute's are not.
        {"<style>p { page-break-before: always }</style><p>a</p><p>b</p>", {"ab"}},
        {"<style>.x { page-break-after: always }</style><p class=x>a</p><p style=\"page-break-after: always\">b</p>c",
         {"ab", "c"}},
        // Inline elements break no page.
        {"<p>a<span style=\"page-break-before:always\">b</span>c</p>", {"abc"}},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.body);
        Renew();
        Body(row.body);
        ConvertEveryPage();
        EXPECT_EQ(LettersByPage(doc), row.pages);
    }
}

TEST_F(HtmlImport, LinksAndBookmarks)
{
    const struct {
        const char* href;
        int32_t type;
        const char* target;
    } kRows[] = {
        {"http://example.com/?a=1&amp;b=2", CFieldHyper::kAddress, "http://example.com/?a=1&b=2"},
        {"HTTPS://example.com", CFieldHyper::kAddress, "HTTPS://example.com"},
        {"mailto:someone@example.com", CFieldHyper::kEmail, "mailto:someone@example.com"},
        {"#there", CFieldHyper::kBookmark, "there"},
        {"#_top", CFieldHyper::kDocumentStart, "#_top"},
        {"other.html", CFieldHyper::kAddress, "other.html"},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.href);
        Renew();
        ASSERT_EQ(Body(std::string("<p>go <a href=\"") + row.href + "\">there</a> now</p>"),
                  (std::vector<std::string>{"go there now"}));
        std::vector<int> ids;
        for (const CCharSet* c : BodyChars()) {
            if (c->isFieldStartLink()) {
                ids.push_back(c->code);
            }
        }
        ASSERT_EQ(ids.size(), 1u);
        const auto* field = static_cast<const CFieldHyper*>(doc->fieldArray.getField(ids[0]));
        ASSERT_NE(field, nullptr);
        ASSERT_EQ(field->kind, CField::kHyperlink);
        EXPECT_EQ(field->linkType, row.type);
        EXPECT_EQ(field->getTarget(), BString(row.target));
        // The marks stand around the link's text.
        std::string marked;
        for (const CCharSet* c : BodyChars()) {
            marked += c->isFieldStartLink() ? '[' : c->isFieldEndLink() ? ']' : static_cast<char>(c->code);
        }
        EXPECT_NE(marked.find("[there]"), std::string::npos) << marked;
    }
    Renew();
    Body("<p><a name=\"here\">anchor</a> <a name=\"_top\">top</a></p>");
    ASSERT_EQ(doc->bookmarkArray.count(), 1u);
    EXPECT_EQ(doc->bookmarkArray.itemAt(0)->name, BString("here"));
    for (const CCharSet* c : BodyChars()) {
        EXPECT_FALSE(c->isFieldStartLink());
    }
}

TEST_F(HtmlImport, BlockQuoteIndentsItsParagraphs)
{
    Body("<p>before</p><blockquote><p>one</p><p>two</p></blockquote><p>after</p>");
    const std::vector<CLine*> paras = TextParagraphs();
    ASSERT_EQ(paras.size(), 4u);
    EXPECT_EQ(ParaOf(paras[0]).leftIndent, 0);
    EXPECT_EQ(ParaOf(paras[1]).leftIndent, 600);
    EXPECT_EQ(ParaOf(paras[2]).leftIndent, 600);
    EXPECT_EQ(ParaOf(paras[3]).leftIndent, 0);
}

TEST_F(HtmlImport, RightToLeftRunsAreFlagged)
{
    Body("<p>abc \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d, def</p>");
    const std::vector<const CCharSet*> chars = BodyChars();
    std::string flags;
    for (const CCharSet* c : chars) {
        flags += (c->attr()->scriptBits & CTextAtt::kScriptRtl) != 0 ? 'r' : '.';
    }
    EXPECT_EQ(flags, "....rrrrrr...");
}

// Each screenful marks the right-to-left runs of the lines it may have changed, not the
// whole text again: lines walked per paragraph are counted, not timed, and do not grow as the
// page doubles. What the marking leaves is what a walk over the whole document marks, the
// page converted whole or a screenful at a time: wrapped Hebrew and Arabic words with
// neutrals at line ends, and quotes begun in one screenful and ended in another, whose
// indent lays earlier lines out again.
TEST_F(HtmlImport, RightToLeftMarkingWalksOnlyTheLinesAScreenfulChanged)
{
    auto marks = [&] {
        std::string flags;
        for (const CCharSet* c : BodyChars()) {
            flags += (c->attr()->scriptBits & CTextAtt::kScriptRtl) != 0 ? 'r' : '.';
        }
        return flags;
    };
    const char* const kWords[] = {"\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d",
                                  "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7",
                                  "\xd9\xa1\xd9\xa2",
                                  "row",
                                  "12",
                                  "(x)",
                                  ",",
                                  "."};
    uint32_t seed = 5;
    std::string body;
    for (int i = 0; i < 300; ++i) {
        seed = seed * 1103515245 + 12345;
        body += i % 75 == 5 ? "<blockquote>" : "";
        body += "<p>" + std::to_string(i);
        for (uint32_t w = 0; w < 4 + (seed >> 16) % 400; ++w) {
            seed = seed * 1103515245 + 12345;
            body += std::string(" ") + kWords[(seed >> 16) % 8];
        }
        body += "</p>";
        body += i % 75 == 60 ? "</blockquote>" : "";
    }
    std::string whole;
    for (const int firstPage : {INT32_MAX - 8, 1}) {
        SCOPED_TRACE(firstPage == 1 ? "a screenful at a time" : "whole");
        Renew();
        ASSERT_EQ(Open("<html><body>" + body + "</body></html>", "page.html", firstPage), 1);
        ConvertEveryPage();
        ASSERT_TRUE(doc->isFullyLoaded());
        const std::string marked = marks();
        ASSERT_NE(marked.find('r'), std::string::npos);
        EXPECT_GT(LineCount(), 400) << "paragraphs of several lines";
        CHtmlPage::setArabicCharacterFrom(doc, nullptr);
        EXPECT_EQ(marks(), marked) << "a walk over the whole document marks nothing more";
        if (firstPage == 1) {
            EXPECT_EQ(marked, whole) << "as the page converted whole";
        }
        whole = marked;
    }
    double perParagraphBefore = 0;
    for (const int n : {2500, 5000, 10000}) {
        SCOPED_TRACE(n);
        std::string rows;
        for (int i = 0; i < n; ++i) {
            rows += "<p>row " + std::to_string(i) + "</p>";
        }
        Renew();
        ASSERT_EQ(Open("<html><body>" + rows + "</body></html>", "page.html", 1), 1);
        const int64_t before = CHtmlPage::arabicLinesWalkedForTests();
        ConvertEveryPage();
        ASSERT_EQ(NonEmpty().size(), static_cast<size_t>(n));
        const double perParagraph = static_cast<double>(CHtmlPage::arabicLinesWalkedForTests() - before) / n;
        EXPECT_LE(perParagraph, 3) << "lines walked a paragraph";
        if (perParagraphBefore > 0) {
            EXPECT_LE(perParagraph, perParagraphBefore * 1.1);
        }
        perParagraphBefore = perParagraph;
    }
}

TEST_F(HtmlImport, LongPageConvertsAScreenfulAtATime)
{
    std::string page = "<html><body>";
    for (int i = 0; i < 2000; ++i) {
        page += "<p>Paragraph number " + std::to_string(i) + " of the long page.</p>\n";
    }
    page += "</body></html>";
    ASSERT_EQ(Open(page, "long.html", 1), 1);
    EXPECT_FALSE(doc->isFullyLoaded());
    const size_t first = NonEmpty().size();
    EXPECT_GT(first, 0u);
    EXPECT_LT(first, 2000u);
    ConvertEveryPage();
    ASSERT_TRUE(doc->isFullyLoaded());
    const std::vector<std::string> all = NonEmpty();
    ASSERT_EQ(all.size(), 2000u);
    for (int i = 0; i < 2000; i += 199) {
        EXPECT_EQ(all[static_cast<size_t>(i)], "Paragraph number " + std::to_string(i) + " of the long page.");
    }
}

// Lines laid out are counted, not time taken: a block lays its lines out as it ends, and the
// conversion's last pass lays out only what was left dirty. A paragraph of a letter a line
// (a thousand points wide) was laid out twice, its lines moved on and measured again.
// A block after it shares the space between them through the long paragraph's attribute,
// which only its last line holds: that one was laid out again with every line before it.
// Whole and a screenful at a time, as the viewer converts it.
TEST_F(HtmlImport, EveryLineIsLaidOutOnceAsThePageConverts)
{
    const std::string letters(300, 'a');
    const std::string longOne = "<p style=\"font-size: 1000pt\">" + letters + "</p>";
    const struct {
        const char* name;
        std::string body;
        std::vector<std::string> text;
    } kRows[] = {
        {"one long paragraph", longOne, {letters}},
        {"short blocks after it", longOne + "<p>b</p><p>c</p><div>d</div>", {letters, "b", "c", "d"}},
    };
    for (const auto& row : kRows) {
        std::vector<std::string> wholePage;
        for (const int firstPage : {INT32_MAX - 8, 1}) {
            SCOPED_TRACE(std::string(row.name) + (firstPage == 1 ? ", a screenful at a time" : ", whole"));
            Renew();
            ASSERT_EQ(Open("<html><body>" + row.body + "</body></html>", "page.html", firstPage), 1);
            ConvertEveryPage();
            if (firstPage == 1) {
                EXPECT_EQ(Paragraphs(doc), wholePage) << "as the page converted whole";
            }
            wholePage = Paragraphs(doc);
            ASSERT_EQ(NonEmpty(), row.text);
            const int lines = LineCount();
            ASSERT_GE(lines, 300);
            EXPECT_LE(doc->arrangeCounter, lines + 20) << lines << " lines";
        }
    }
}

// The web page is one page of a fixed height while its text fits; text reaching its foot
// was cut off there, each line past it laid out again with every one after it. Pages of
// many paragraphs and of many breaks, whole and a screenful at a time: every paragraph once,
// all on the one page, the page as deep as the last line, and the lines laid out per line
// counted, not timed: no more for a page four times as long.
TEST_F(HtmlImport, TextPastTheWebPagesHeightGrowsThePage)
{
    auto paragraphs = [](int n) {
        std::string body;
        for (int i = 0; i < n; ++i) {
            body += "<p>para " + std::to_string(i) + "</p>";
        }
        return body;
    };
    auto breaks = [](int n) {
        std::string body;
        for (int i = 0; i < n; ++i) {
            body += "<br>";
        }
        return body + "end";
    };
    const struct {
        const char* name;
        std::function<std::string(int)> body;
        int firstPage;
        bool breaks;
        std::vector<int> sizes;
    } kRows[] = {
        {"paragraphs a screenful at a time", paragraphs, 1, false, {20, 1250, 5000}},
        {"paragraphs whole", paragraphs, INT32_MAX - 8, false, {5000, 20000}},
        {"breaks a screenful at a time", breaks, 1, true, {2500, 10000}},
    };
    for (const auto& row : kRows) {
        double perLineBefore = 0;
        for (const int n : row.sizes) {
            SCOPED_TRACE(std::string(row.name) + ", " + std::to_string(n));
            Renew();
            ASSERT_EQ(Open("<html><body>" + row.body(n) + "</body></html>", "page.html", row.firstPage), 1);
            ConvertEveryPage();
            ASSERT_TRUE(doc->isFullyLoaded());
            const std::vector<std::string> text = NonEmpty();
            if (row.breaks) {
                ASSERT_EQ(text.size(), 1u);
                EXPECT_EQ(std::count(text[0].begin(), text[0].end(), '\x0b'), n);
                EXPECT_EQ(text[0].substr(text[0].size() - 3), "end");
            } else {
                ASSERT_EQ(text.size(), static_cast<size_t>(n));
                for (int i = 0; i < n; ++i) {
                    ASSERT_EQ(text[static_cast<size_t>(i)], "para " + std::to_string(i));
                }
                EXPECT_LE(Paragraphs(doc).size(), static_cast<size_t>(n) + 1) << "no empty paragraphs added";
            }
            ASSERT_EQ(doc->webPages.count(), 1u);
            CPage* page = doc->webPages.getPage(1);
            CFrame* body = page->getFirstBasic();
            int lines = 0;
            CLine* last = nullptr;
            for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
                ++lines;
                last = line;
                ASSERT_EQ(line->getFrame(), body) << "line " << lines;
                ASSERT_FALSE(line->isOverFrame()) << "line " << lines;
            }
            ASSERT_NE(last, nullptr);
            const int32_t foot = body->m_rcFrame.top + last->m_nBase + last->m_nDescent;
            EXPECT_LE(foot, body->m_rcFrame.bottom);
            EXPECT_LE(body->m_rcFrame.bottom, page->m_paper.m_nHeight);
            EXPECT_EQ(page->m_paper.m_nHeight > FennikDoc::kWebPageHeight, foot > FennikDoc::kWebPageHeight - 5000)
                << "the fixed height while the text fits, " << foot << " deep";
            const double perLine = static_cast<double>(doc->arrangeCounter) / lines;
            if (perLineBefore > 0 && !row.breaks) {
                EXPECT_LE(perLine, perLineBefore * 1.25 + 1) << doc->arrangeCounter << " for " << lines << " lines";
            }
            perLineBefore = perLine;
        }
    }
}

// A screenful read ends the text with an empty line; it went to the end of the first of the
// web layout's frames, cutting a paragraph that runs on past it in two and laying out every
// line after that again. Pages of a letter a line, converted whole and a screenful at a time.
TEST_F(HtmlImport, ParagraphLongerThanAFrameStaysWholeAScreenfulAtATime)
{
    for (const char* name : {"long-paragraph-then-blocks.html", "nested-big.html"}) {
        SCOPED_TRACE(name);
        const std::string page = ReadFile(std::string(HTML_TEST_DIR) + "/pages/" + name);
        ASSERT_GT(page.size(), 1000u);
        ExpectTheSameDocumentBothWays(page);
        const int lines = LineCount();
        EXPECT_GT(lines, 1000);
        EXPECT_LE(doc->arrangeCounter, lines + 20) << lines << " lines";
    }
}

// The same for the pages the reader's fuzzing starts from and those it kept: each line's
// text, paragraph and place.
TEST_F(HtmlImport, EveryPageIsTheSameDocumentAScreenfulAtATime)
{
    const std::string fuzz = std::string(HTML_TEST_DIR) + "/../../../../fuzz";
    std::vector<std::filesystem::path> pages;
    for (const char* folder : {"/corpus/html_page", "/regressions/html_page"}) {
        for (const auto& entry : std::filesystem::directory_iterator(fuzz + folder)) {
            pages.push_back(entry.path());
        }
    }
    std::sort(pages.begin(), pages.end());
    ASSERT_GE(pages.size(), 10u);
    for (const auto& path : pages) {
        SCOPED_TRACE(path.filename().string());
        ExpectTheSameDocumentBothWays(ReadFile(path.string()));
    }
}

// A word of a letter a line under nested `big` (a page the fuzzing kept), then a block: the
// line end before the block stood where a piece of the long line would start, was cut off
// alone and went missing, the block's first word joined to the word before it.
TEST_F(HtmlImport, ABlockAfterALetterALineStartsAParagraphOfItsOwn)
{
    const std::string fuzz = std::string(HTML_TEST_DIR) + "/../../../../fuzz";
    ASSERT_EQ(Open(ReadFile(fuzz + "/regressions/html_page/line-end-lost-at-a-piece-start")), 1);
    ConvertEveryPage();
    const std::vector<std::string> paragraphs = Paragraphs(doc);
    const auto before = std::find_if(paragraphs.begin(), paragraphs.end(), [](const std::string& p) {
        return p.size() >= 5 && p.compare(p.size() - 5, 5, "tyle>") == 0;
    });
    ASSERT_NE(before, paragraphs.end());
    ASSERT_NE(before + 1, paragraphs.end());
    EXPECT_EQ(before[1].substr(0, 1), "s");
}

TEST_F(HtmlImport, PastedFragmentLandsAtTheCaret)
{
    Body("<p>head tail</p>");
    CLine* line = TextParagraphs().at(0);
    doc->cmdEngine.caret.update(line, 5, CCaret::kCaret, 0, 0);
    std::u16string fragment = u"<b>bold</b> ";
    std::vector<unsigned char> bytes;
    for (const char16_t c : fragment) {
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c >> 8));
    }
    bytes.push_back(0);
    bytes.push_back(0);
    CHtmlLoader loader;
    CHtmlPage* page = loader.loadFromClipboard(doc, bytes.data());
    ASSERT_NE(page, nullptr);
    AppStatic().htmlPasting = 1;
    EXPECT_NE(page->decodeToDoc(doc), 0);
    AppStatic().htmlPasting = 0;
    EXPECT_EQ(NonEmpty(), (std::vector<std::string>{"head bold tail"}));
    const CTextAtt* bold = WordAtt(u"bold");
    ASSERT_NE(bold, nullptr);
    EXPECT_NE(bold->styleBits & CTextAtt::kBold, 0);
    EXPECT_EQ(WordAtt(u"tail")->styleBits & CTextAtt::kBold, 0);
}

// A fragment pasted at (paragraph, column) of the text paragraphs, with the clipboard's
// bytes, as an engine call runs it (the engine's stop ends the call); its answer.
int PasteAt(FennikDoc* doc, CLine* line, int column, const std::u16string& fragment)
{
    if (line != nullptr) {
        doc->cmdEngine.caret.update(line, column, CCaret::kCaret, 0, 0);
    }
    std::vector<unsigned char> bytes;
    for (const char16_t c : fragment) {
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>(c >> 8));
    }
    bytes.insert(bytes.end(), 3, 0);
    const int converted = FennikEscapePoint(0, [&] {
        CHtmlLoader loader;
        CHtmlPage* page = loader.loadFromClipboard(doc, bytes.data());
        if (page == nullptr) {
            return 0;
        }
        AppStatic().htmlPasting = 1;
        const int done = page->decodeToDoc(doc);
        AppStatic().htmlPasting = 0;
        page->clear(0);
        return done;
    });
    AppStatic().htmlPasting = 0;
    return converted;
}

// Inline text, one block and several, at the start, middle and end of a paragraph and into
// an empty document: the fragment lands at the caret, the text after the caret follows the
// fragment's end, the paragraphs after stay after.
TEST_F(HtmlImport, PastesLandAtTheCaretAndKeepWhatFollows)
{
    const std::u16string inlineOnly = u"<b>bold</b> ";
    const std::u16string oneBlock = u"<p>pasted</p>";
    const std::u16string twoBlocks = u"<p>pasted</p><p>again</p>";
    const struct {
        const char* what;
        const char* body;  // empty: an empty document
        int column;
        std::u16string fragment;
        std::vector<std::string> paragraphs;
    } kRows[] = {
        {"inline, middle", "<p>head tail</p><p>next</p>", 5, inlineOnly, {"head bold tail", "next"}},
        {"inline, start", "<p>head tail</p><p>next</p>", 0, inlineOnly, {"bold head tail", "next"}},
        {"inline, end", "<p>head tail</p><p>next</p>", 9, inlineOnly, {"head tailbold ", "next"}},
        {"one block, middle", "<p>head tail</p><p>next</p>", 5, oneBlock, {"head ", "pasted", "tail", "next"}},
        {"blocks, middle", "<p>head tail</p><p>next</p>", 5, twoBlocks, {"head ", "pasted", "again", "tail", "next"}},
        {"blocks, start", "<p>head tail</p><p>next</p>", 0, twoBlocks, {"pasted", "again", "head tail", "next"}},
        {"blocks, end", "<p>head tail</p><p>next</p>", 9, twoBlocks, {"head tail", "pasted", "again", "next"}},
        {"blocks, middle of the last paragraph",
         "<p>head tail</p>",
         5,
         twoBlocks,
         {"head ", "pasted", "again", "tail"}},
        {"inline, empty document", "", 0, inlineOnly, {"bold "}},
        {"blocks, empty document", "", 0, twoBlocks, {"pasted", "again"}},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        Renew();
        CLine* line = nullptr;
        if (row.body[0] != 0) {
            Body(row.body);
            line = TextParagraphs().at(0);
        } else {
            MakeDocument();
        }
        EXPECT_NE(PasteAt(doc, line, row.column, row.fragment), 0);
        std::vector<std::string> got;
        for (const std::string& p : Paragraphs(doc)) {
            if (!p.empty()) {
                got.push_back(p);
            }
        }
        EXPECT_EQ(got, row.paragraphs);
    }
}

// A refused request at each step of a paste of blocks in mid-paragraph: the paste is all or
// nothing. One that fails says so and leaves the text as it was before, paragraph for
// paragraph; the first request past the paste's last lets it land whole.
TEST_F(HtmlImport, ARefusedRequestAtEachStepOfAPasteLeavesTheTextWhole)
{
    const case_sample::Steps steps = case_sample::Spread("HtmlImport.RefusedPaste", 8);
    for (long n = steps.first;; n += steps.stride) {
        SCOPED_TRACE(::testing::Message() << "refused request " << n);
        Renew();
        Body("<p>head tail</p><p>next</p>");
        const std::vector<std::string> before = Paragraphs(doc);
        const uint32_t bookmarks = doc->bookmarkArray.count();
        const uint32_t fields = doc->fieldArray.count();
        CLine* line = TextParagraphs().at(0);
        rt::RefuseHeapPoolRequest(n);
        // A bookmark and a link: their table entries go with their marks.
        const int converted =
            PasteAt(doc, line, 5, u"<p><a name=\"m\">pasted</a></p><p><a href=\"http://x.test/\">again</a></p>");
        const bool refused = !rt::HeapPoolRefusalPending();
        rt::RefuseHeapPoolRequest(0);
        g_FennikThreadAtom = FennikThreadAtom{};
        Tqcontext.fatalErrorPending = 0;
        // A refusal the conversion goes on past (a cache it does without) pastes whole.
        if (converted != 0) {
            EXPECT_EQ(NonEmpty(), (std::vector<std::string>{"head ", "pasted", "again", "tail", "next"}));
        } else {
            EXPECT_EQ(Paragraphs(doc), before);
            EXPECT_EQ(doc->bookmarkArray.count(), bookmarks);
            EXPECT_EQ(doc->fieldArray.count(), fields);
        }
        if (!refused) {
            EXPECT_NE(converted, 0);
            break;
        }
    }
}

TEST_F(HtmlImport, WebArchiveOpensWithItsLinkedSheet)
{
    MakeArchives();
    for (const char* name : {"page_crlf.mht", "page_lf.mht"}) {
        SCOPED_TRACE(name);
        Renew();
        ASSERT_EQ(OpenThroughDispatch(folder.path() + "/" + name), 1);
        ExpectTheArchivesPage();
    }
}

// Whether text written on a line would start a new one, for lines after the body's first:
// each row's line follows the previous row's.
TEST_F(HtmlImport, NewLineStartsAfterLineEndsAndBlanks)
{
    MakeDocument();
    EXPECT_FALSE(CHtmlObject::isNewLineStart(nullptr));
    CLine bare;
    EXPECT_FALSE(CHtmlObject::isNewLineStart(&bare));
    const struct {
        std::u16string text;
        bool starts;
    } kRows[] = {
        {u"x", true},       // after the body's first line, too short to hold text
        {u"abc", false},    // text before its last character
        {u"q", false},      // after a line of text that runs on
        {u"  z", true},     // nothing but blanks before its last
        {u"a\nz", true},    // a paragraph mark just before its last
        {u"a\x0b", false},  // a soft break at its end
        {u"q", true},       // after a soft break
        {u"ab\n", false},   // its paragraph mark last, text before it
        {u"", true},        // after a paragraph mark
        {u"", true},        // after a line of nothing
    };
    for (const auto& row : kRows) {
        CLine* line = AddParagraph(row.text, 0, 0, false);
        EXPECT_EQ(CHtmlObject::isNewLineStart(line), row.starts) << testing::PrintToString(std::u16string(row.text));
    }
}

// The folders the archive imports made in the engine's temporary folder, each with the
// number of files it holds.
std::map<std::string, int> ImportFolders()
{
    std::map<std::string, int> found;
    const std::filesystem::path temp = TqGetTempPath();
    for (const auto& entry : std::filesystem::directory_iterator(temp)) {
        if (entry.is_directory() && entry.path().filename().string().rfind("mht-", 0) == 0) {
            found[entry.path().string()] = static_cast<int>(
                std::distance(std::filesystem::directory_iterator(entry), std::filesystem::directory_iterator()));
        }
    }
    return found;
}

// The reader as the dispatch keeps it, opening archives with their parts saved as files.
class FileModeReader : public CHtmlReader {
public:
    int importFirst(FennikDoc& doc, const BString& name, int) override { return importMime_File(doc, name.latin1()); }
};

void HtmlImport::RenewReading(bool inMemory)
{
    Renew();
    if (!inMemory) {
        FennikDoc::registerReader(FennikDoc::kReadHtml, []() -> FennikDocReader* { return new FileModeReader; });
    }
}

// An archive opens to the same page whether its parts stay in memory, as it opens from the
// dispatch, or are saved as files; in memory nothing is written, and either way the import's
// folder goes with the document. The parts saved with their references made paths give the
// root page without a "cid:" left. A file that is no archive, or none, opens nothing.
TEST_F(HtmlImport, WebArchivesOpenTheSameFromMemoryAndFromFiles)
{
    MakeArchives();
    const std::map<std::string, int> before = ImportFolders();
    const auto madeNow = [&] {
        std::map<std::string, int> now = ImportFolders();
        for (const auto& [name, files] : before) {
            now.erase(name);
        }
        return now;
    };
    for (const bool inMemory : {true, false}) {
        SCOPED_TRACE(inMemory ? "memory" : "files");
        RenewReading(inMemory);
        ASSERT_EQ(OpenThroughDispatch(folder.path() + "/page_crlf.mht"), 1);
        ExpectTheArchivesPage();
        const std::map<std::string, int> folders = madeNow();
        ASSERT_EQ(folders.size(), 1u);
        if (inMemory) {
            EXPECT_EQ(folders.begin()->second, 0) << "a part was written in memory mode";
        } else {
            EXPECT_GT(folders.begin()->second, 1);
        }
        Renew();
        EXPECT_TRUE(madeNow().empty()) << "the import's folder outlived its document";
    }
    RegisterHtmlReader();

    MakeDocument();
    // Engine text lives in the engine's pool, which goes with the document.
    const std::string root =
        static_cast<const char*>(CHtmlReader::decodeMime(*doc, (folder.path() + "/page_crlf.mht").c_str()));
    ASSERT_FALSE(root.empty());
    std::ifstream saved(root, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    std::string narrow;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        narrow.push_back(bytes[i]);
    }
    EXPECT_EQ(narrow.find("cid:"), std::string::npos) << narrow;
    EXPECT_NE(narrow.find("<img"), std::string::npos) << narrow;
    Renew();
    EXPECT_TRUE(madeNow().empty());

    MakeDocument();
    for (const std::string& name :
         {folder.Write("plain.mht", "no header, no boundary\n"), folder.path() + "/none.mht"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(CHtmlReader::decodeMime(*doc, name.c_str()).IsEmpty());
        CHtmlReader reader;
        EXPECT_EQ(reader.importMime_Memory(*doc, name.c_str()), 0);
        EXPECT_EQ(reader.importMime_File(*doc, name.c_str()), 0);
        EXPECT_EQ(doc->resultCode, -4);
        EXPECT_EQ(reader.importOnePageHtml(*doc), 0);
    }
    Renew();
    EXPECT_TRUE(madeNow().empty());
}

// A web archive of the root page, a linked sheet and a picture, each part given as its
// headers (without Content-Type's name) and body.
std::string ArchiveOf(const std::string& root, const std::string& sheet, const std::string& picture)
{
    std::string text = "MIME-Version: 1.0\r\nContent-Type: multipart/related; boundary=\"b0\"\r\n\r\n";
    for (const std::string& part : {"text/html; charset=\"utf-8\"\r\nContent-Location: http://x/index.html\r\n" + root,
                                    "text/css\r\nContent-Location: http://x/s.css\r\n" + sheet,
                                    "image/png\r\nContent-Location: http://x/i.png\r\n" + picture}) {
        text += "--b0\r\nContent-Type: " + part + "\r\n";
    }
    return text + "--b0--\r\n";
}

const char* const kLinkingPage =
    "\r\n<html><head><link rel=stylesheet href=\"s.css\"></head><body><h1>ok</h1><img src=\"i.png\"></body></html>";
const char* const kQuotedPrintable = "Content-Transfer-Encoding: quoted-printable\r\n";

// A part that cannot be decoded is left out, as a mail reader leaves it, and the page opens
// without it, from memory and from files; a stray quoted-printable "=" stays as it stands.
// A root page that cannot be decoded stops the open, and the open says why.
TEST_F(HtmlImport, AnArchiveOpensWithoutThePartsItCannotDecode)
{
    const struct {
        const char* what;
        std::string archive;
        const char* text;  // the page's text; null: the open fails as not a valid file
        bool red;          // the sheet applied
    } kRows[] = {
        {"a picture in an encoding unknown",
         ArchiveOf(kLinkingPage, "\r\nh1 { color: red }",
                   "Content-Transfer-Encoding: x-uuencode\r\n\r\nbegin 644 i.png"),
         "ok", true},
        {"a sheet with a stray equals sign",
         ArchiveOf(kLinkingPage, kQuotedPrintable + std::string("\r\nh1 { color: red } =\r\n100%=ZZ"), "\r\nPNG"), "ok",
         true},
        {"a sheet in an encoding unknown",
         ArchiveOf(kLinkingPage, "Content-Transfer-Encoding: x-unknown\r\n\r\nh1 { color: red }", "\r\nPNG"), "ok",
         false},
        {"a root with broken escapes",
         ArchiveOf(kQuotedPrintable + std::string("\r\n<html><body><h1>ok=\r\n=ZZ=4=</h1></body></html>"), "\r\np{}",
                   "\r\nPNG"),
         "ok=ZZ=4=", false},
        {"a root in an encoding unknown",
         ArchiveOf("Content-Transfer-Encoding: x-unknown\r\n" + std::string(kLinkingPage), "\r\np{}", "\r\nPNG"),
         nullptr, false},
    };
    for (const bool inMemory : {true, false}) {
        for (const auto& row : kRows) {
            SCOPED_TRACE(std::string(row.what) + (inMemory ? " in memory" : " in files"));
            RenewReading(inMemory);
            const int opened = OpenThroughDispatch(folder.Write("page.mht", row.archive));
            if (row.text == nullptr) {
                EXPECT_EQ(opened, 0);
                EXPECT_EQ(doc->resultCode, -4);
                continue;
            }
            ASSERT_EQ(opened, 1);
            EXPECT_EQ(TextOfParagraphs(), std::vector<std::string>{row.text});
            const CTextAtt* heading = WordAtt(u"ok");
            ASSERT_NE(heading, nullptr);
            EXPECT_EQ(heading->textColor == 0x0000FFu, row.red);
            EXPECT_EQ(g_FennikThreadAtom.errorCode, 1) << "a part left out is no error of the open";
        }
    }
    Renew();
    MakeDocument();
    const std::string root =
        static_cast<const char*>(CHtmlReader::decodeMime(*doc, folder.Write("page.mht", kRows[0].archive).c_str()));
    EXPECT_FALSE(root.empty());
}

// Each open, read and write of an archive's open failing in turn, from memory, from files and
// decoded into files (the first calls and a spread of the rest; VORN_EVERY_CASE=HtmlArchiveFileCalls takes
// each): the archive opens whole without the part a failed write left out, or the open
// fails with its reason, a file that cannot be opened as missing (-4), a failed read as one
// (-1); no file stays open.
TEST_F(HtmlImport, AnArchiveWhoseFileCallsFailSaysWhy)
{
    const std::string archive = folder.Write("calls.mht", ArchiveOf(kLinkingPage, "\r\nh1 { color: red }", "\r\nPNG"));
    const long filesBefore = porting::OpenFiles();
    const case_sample::Steps spread = case_sample::Spread("HtmlArchiveFileCalls", 4);
    constexpr long kFirstCalls = 3;
    size_t taken = 0, total = 0;
    for (const bool inMemory : {true, false}) {
        for (const porting::FileCall call :
             {porting::FileCall::Open, porting::FileCall::Read, porting::FileCall::Write}) {
            long n = 1;
            for (;; ++n) {
                ++total;
                if (n > kFirstCalls && (n - spread.first) % spread.stride != 0) {
                    continue;
                }
                ++taken;
                SCOPED_TRACE(testing::Message() << (inMemory ? "memory" : "files") << ", call kind "
                                                << static_cast<int>(call) << ", failing call " << n);
                RenewReading(inMemory);
                porting::FailFileCall(call, n);
                const int opened = OpenThroughDispatch(archive);
                const bool failed = !porting::FileCallFailurePending(call);
                porting::FailFileCall(call, 0);
                EXPECT_EQ(porting::OpenFiles(), filesBefore);
                if (opened == 1) {
                    EXPECT_EQ(TextOfParagraphs(), std::vector<std::string>{"ok"});
                } else {
                    EXPECT_TRUE(failed);
                    EXPECT_NE(doc->resultCode, 1) << "a failed open must say why";
                    if (call == porting::FileCall::Read && n == 1) {
                        EXPECT_EQ(doc->resultCode, -1);
                    }
                    if (call == porting::FileCall::Open && n == 1) {
                        EXPECT_EQ(doc->resultCode, -4);
                    }
                }
                if (!failed) {
                    EXPECT_EQ(opened, 1);
                    break;
                }
            }
            if (call == porting::FileCall::Read) {
                EXPECT_GT(n, 1) << "the archive is read";
            }
        }
    }
    // The parts saved and the root page's references rewritten: a saved root, or a reason.
    for (const porting::FileCall call : {porting::FileCall::Open, porting::FileCall::Read, porting::FileCall::Write}) {
        for (long n = 1;; ++n) {
            SCOPED_TRACE(testing::Message()
                         << "decoded, call kind " << static_cast<int>(call) << ", failing call " << n);
            Renew();
            MakeDocument();
            porting::FailFileCall(call, n);
            const std::string root = static_cast<const char*>(CHtmlReader::decodeMime(*doc, archive.c_str()));
            const bool failed = !porting::FileCallFailurePending(call);
            porting::FailFileCall(call, 0);
            EXPECT_EQ(porting::OpenFiles(), filesBefore);
            if (root.empty()) {
                EXPECT_TRUE(failed);
                EXPECT_NE(doc->resultCode, 1) << "a failed decoding must say why";
            } else {
                EXPECT_TRUE(std::filesystem::exists(root));
            }
            if (!failed) {
                EXPECT_FALSE(root.empty());
                break;
            }
        }
    }
    RegisterHtmlReader();
    case_sample::Record("HtmlArchiveFileCalls", taken, total);
}

// A page's linked sheets come from its folder and the folders below it, never from
// elsewhere on the phone, however the link names the file.
TEST_F(HtmlImport, LinkedSheetsAreReadOnlyFromThePagesFolder)
{
    const std::string red = "p { color: red }";
    const std::string outside = folder.Write("outside.css", red);
    folder.Write("page/sub/inside.css", red);
    folder.Write("page/inside.css", red);
    const struct {
        std::string href;
        bool read;
    } kRows[] = {
        {"inside.css", true},
        {"sub/inside.css", true},
        {"./sub/../inside.css", true},
        {"file://" + folder.path() + "/page/inside.css", true},
        {"../outside.css", false},
        {"..\\outside.css", false},
        {"sub/../../outside.css", false},
        {outside, false},
        {"file://" + outside, false},
        {"file://" + folder.path() + "/page/../outside.css", false},
        {"../../../../../../../.." + outside, false},
        {"/dev/zero", false},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.href);
        Renew();
        path = folder.Write("page/page.html", "<html><head><link rel=stylesheet href=\"" + row.href +
                                                  "\"></head><body><p>word</p></body></html>");
        ASSERT_EQ(OpenThroughDispatch(path), 1);
        const CTextAtt* word = WordAtt(u"word");
        ASSERT_NE(word, nullptr);
        EXPECT_EQ(word->textColor == 0x0000FFu, row.read);
    }
}

// Every read of an open failing in turn: the open fails with the code of a file that cannot
// be read, never shows the part of the page read before.
TEST_F(HtmlImport, AFailedReadFailsTheOpen)
{
    path = folder.Write("page.html",
                        "<html><body><p>first</p><!-- " + std::string(100000, '-') + " --><p>end</p></body></html>");
    for (long n = 1;; ++n) {
        SCOPED_TRACE(::testing::Message() << "failing read " << n);
        Renew();
        porting::FailFileCall(porting::FileCall::Read, n);
        const int opened = OpenThroughDispatch(path);
        const bool failed = !porting::FileCallFailurePending(porting::FileCall::Read);
        porting::FailFileCall(porting::FileCall::Read, 0);
        if (!failed) {
            EXPECT_EQ(opened, 1);
            EXPECT_EQ(NonEmpty(), (std::vector<std::string>{"first", "end"}));
            EXPECT_GE(n, 2) << "the page was read";
            break;
        }
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(doc->resultCode, -4);
        EXPECT_TRUE(NonEmpty().empty());
    }
}

// A NUL names no character: it is dropped, in every encoding, and the page goes on after it.
TEST_F(HtmlImport, NulBytesAreDroppedAndThePageGoesOn)
{
    using html_judge::Encoded;
    const char kPage[] = "<html><body><p>a\0b</p>\0<p>c\0</p><p>\xea\xb0\x80\0d</p></body></html>";
    const std::string page(kPage, sizeof kPage - 1);
    const struct {
        const char* what;
        std::string bytes;
    } kRows[] = {
        {"UTF-8", page},
        {"UTF-8 after a mark", "\xef\xbb\xbf" + page},
        {"UTF-16 little-endian", "\xff\xfe" + Encoded("utf-16-le", page)},
        {"UTF-16 big-endian", "\xfe\xff" + Encoded("utf-16-be", page)},
        {"EUC-KR by its meta tag", Encoded("euc-kr", "<meta charset=euc-kr>" + page)},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        Renew();
        ASSERT_EQ(Open(row.bytes), 1);
        EXPECT_EQ(NonEmpty(), (std::vector<std::string>{"ab", "c",
                                                        "\xea\xb0\x80"
                                                        "d"}));
    }
}

TEST_F(HtmlImport, RefusedFilesSayWhy)
{
    EXPECT_EQ(OpenThroughDispatch(folder.path() + "/missing.html"), 0);
    EXPECT_EQ(doc->resultCode, -4);
    Renew();
    EXPECT_EQ(OpenThroughDispatch(folder.Write("broken.mht", "no header, no boundary\n\x01\x02")), 0);
}

TEST_F(HtmlImport, HostilePagesConvertWithoutCrashOrLoss)
{
    const auto repeated = [](const std::string& tag, int times = 100000) {
        std::string s;
        for (int i = 0; i < times; ++i) {
            s += tag;
        }
        return s + "deep";
    };
    const struct {
        const char* what;
        std::string page;
        const char* text;
    } kRows[] = {
        {"100,000 nested divisions", repeated("<div>"), "deep"},
        {"100,000 nested fonts", repeated("<font size=+1>"), "deep"},
        {"a size grown past the int by 300 nested big elements", repeated("<big>", 300), "deep"},
        {"a small element inside them", repeated("<big>", 300) + "<small>small", "small"},
        {"100,000 open quotes", repeated("<blockquote>"), "deep"},
        {"100,000 nested paragraphs of spans", repeated("<p><span>"), "deep"},
        {"an empty paragraph in a span after text", "\xef><span>p<p>", "p"},
        {"a heading's broken break before a preformatted block", "<h2><br/\n<p><pre>k\n", "k"},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        Renew();
        ASSERT_EQ(Open(row.page), 1);
        bool found = false;
        for (const std::string& p : NonEmpty()) {
            found = found || p.find(row.text) != std::string::npos;
        }
        EXPECT_TRUE(found);
    }
}

}  // namespace

namespace {

// Each heap request of a page's reading refused in turn, answered with null and unwound by
// the engine's escape: every text, title and sheet node the reading had made is freed with
// the loader, whichever step of the text's way into the tree was refused.
TEST_F(HtmlImport, EveryRefusedRequestOfAPagesTextLeavesNothingBehind)
{
    const std::u16string page =
        u"<html><head><title>a &amp; b</title><style>p { color: red }</style></head>"
        u"<body><p>one <b>two</b><br>three " +
        std::u16string(200, u'x') + u"</p><div>four</div></body></html>";
    EXPECT_GT(SweepLoaderRefusals([&](CHtmlLoader& loader) {
                  loader.processStream(doc, reinterpret_cast<const uint16_t*>(page.c_str()));
              }),
              10);
}

// The page is read whole into the engine's text, two bytes a character: a title and a sheet
// that fit together open; together past the engine's memory they are refused as out of
// memory (the dispatch's -1), not as a malformed page (-4).
TEST_F(HtmlImport, APageBeyondTheEnginesMemoryIsRefusedAsOutOfMemory)
{
    const size_t budget = static_cast<size_t>(GetAvailableMemorySize());
    const auto page = [](size_t each) {
        const std::string filler(each, 'x');
        return "<html><head><title>" + filler + "</title><style>p { color: red }" + filler +
               "</style></head><body><p>word</p></body></html>";
    };
    const struct {
        const char* what;
        size_t each;
        int opened;
        int32_t result;
    } kRows[] = {
        {"together a quarter of the memory's characters", budget / 8, 1, 1},
        {"together half of them", budget / 4, 0, -1},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(row.what);
        Renew();
        EXPECT_EQ(Open(page(row.each)), row.opened);
        EXPECT_EQ(doc->resultCode, row.result);
        if (row.opened == 1) {
            EXPECT_EQ(NonEmpty(), (std::vector<std::string>{"word"}));
        }
    }
}

}  // namespace

// A portion's conversion may free the line the caret stood on (a fuzz finding: a tag of
// invalid bytes followed by text that spans two portions): once a page is open, and once it
// is read whole, the caret stands on a line of the document, where typing goes.
TEST_F(HtmlImport, TheCaretStandsInTheDocumentAfterOpenAndLoad)
{
    const std::string freesTheCaretsLine = "ea><" + std::string(92, '\xff') + "l>y" + std::string(9, '\xff') +
                                           "??????" + std::string(4, '\xff') + "styleem1]><l>y";
    const auto expectCaretInTheDocument = [&] {
        bool found = false;
        for (CLine* l = doc->getFirstLine(); l != nullptr && !found; l = l->getNext()) {
            found = l == doc->cmdEngine.caret.line;
        }
        ASSERT_TRUE(found);
        doc->cmdEngine.doInsertCSTR("x", 1, 0, 0, 0);
    };
    for (const std::string& page : {freesTheCaretsLine, std::string("<p>a</p><p>b</p>")}) {
        SCOPED_TRACE(page.substr(0, 12));
        Renew();
        ASSERT_EQ(Open(page, "page.html", 1), 1);
        expectCaretInTheDocument();
        ConvertEveryPage();
        ASSERT_TRUE(doc->isFullyLoaded());
        expectCaretInTheDocument();
    }
}

// The same through the loader's reading of a page's bytes, a link's and an anchor's records
// among what it makes: the converted text and every record are freed however the parse ends.
TEST_F(HtmlImport, EveryRefusedRequestOfAPagesBytesLeavesNothingBehind)
{
    const std::string page =
        "<html><head><title>t</title><style>h1 { color: red }</style></head><body><h1>Head</h1>"
        "<p>one <b>two</b><br>three <a href=\"#x\" title=\"x\">link</a> <a name=\"x\">mark</a></p>"
        "<div>four</div></body></html>";
    EXPECT_GT(SweepLoaderRefusals([&](CHtmlLoader& loader) {
                  loader.loadFromBytes(doc, reinterpret_cast<const unsigned char*>(page.data()),
                                       static_cast<int>(page.size()));
              }),
              10);
}

// Each heap request of a whole open refused in turn, answered with null and unwound by the
// engine's escape: the page opens with its text or fails, the refusal reported (the sweep
// checks the engine's error word), and leaves nothing behind.
TEST_F(HtmlImport, EveryRefusedRequestOfAnOpenFailsItOrLeavesItWhole)
{
    const std::string page = folder.Write("refused.html",
                                          "<html><head><style>h1 { color: red }</style></head><body><h1>Head</h1>"
                                          "<p>one <b>two</b><br>three <a href=\"#x\">link</a></p><div>four</div>"
                                          "</body></html>");
    // Some 480 requests a way: a third in CI, every one in turn over the commits.
    base_testing::FailureSweep sweep =
        html_testing::OpenSweep([&] { DropDocument(); }, [&] { return OpenThroughDispatch(page); },
                                [&] { return doc != nullptr && NonEmpty().empty(); }, "HtmlOpenRefusals");
    sweep.stride = 3;
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 10);
}

// The same for a web archive, whose parts are decoded in memory: a refusal anywhere, in the
// message's reading, a part's decoding or its page, is reported as the refusal it is. Its
// 1,744 requests a way are sampled, every one run in turn over the commits.
TEST_F(HtmlImport, EveryRefusedRequestOfAnArchivesOpenIsReportedAsOne)
{
    MakeArchives();
    const std::string archive = folder.path() + "/page_crlf.mht";
    base_testing::FailureSweep sweep =
        html_testing::OpenSweep([&] { DropDocument(); }, [&] { return OpenThroughDispatch(archive); },
                                [&] { return doc != nullptr && NonEmpty().empty(); }, "HtmlArchiveRefusals");
    sweep.stride = 8;
    EXPECT_GT(base_testing::SweepAllocationFailuresBothWays(sweep), 10);
}

// A refused request at each step of a paste of objects in mid-paragraph: a floating drawing
// (anchored at its line's start, before the paste), a group holding a rotated group with a
// picture whose file is missing, a division round a picture alone, one bordered in the flow,
// and controls with looks of their own. One that fails leaves no frame of the fragment
// standing, its entry and its line gone.
TEST_F(HtmlImport, ARefusedRequestInAPasteOfObjectsLeavesNoneOfThem)
{
    const std::u16string fragments[] = {
        u"<v:rect style=\"position:absolute;left:10pt;top:10pt;width:50pt;height:50pt\"></v:rect>z",
        u"<v:group style=\"position:absolute;width:50pt;height:50pt\" coordsize=\"100,100\"><v:group "
        u"style=\"position:absolute;left:0;top:0;width:100;height:100;rotation:30;flip:x\" "
        u"coordsize=\"10,10\"><v:image "
        u"src=\"nowhere.png\" style=\"position:absolute;left:0;top:0;width:5;height:5\"/></v:group><v:rect "
        u"style=\"position:absolute;left:50;top:50;width:50;height:50\"></v:rect></v:group>y",
        u"<div style=\"position:absolute;left:100px;top:50px\"><img src=\"nowhere.png\"></div>x",
        u"<p>a<div style=\"border:1px solid red\"><img src=\"nowhere.png\"></div>b</p>",
        u"<p><input type=button value=go style=\"color:red;text-align:center\"><input style=\"color:bogus\"></p>",
    };
    const auto listed = [&] {
        int n = 0;
        for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
            ++n;
        }
        return n;
    };
    for (const std::u16string& fragment : fragments) {
        const case_sample::Steps steps = case_sample::Spread("HtmlImport.RefusedPasteOfObjects", 4);
        for (long n = steps.first;; n += steps.stride) {
            SCOPED_TRACE(::testing::Message() << "fragment " << &fragment - fragments << ", refused request " << n);
            Renew();
            Body("<p>head tail</p><p>next</p>");
            const std::vector<std::string> before = Paragraphs(doc);
            const int framesBefore = listed();
            CLine* line = TextParagraphs().at(0);
            rt::RefuseHeapPoolRequest(n);
            const int converted = PasteAt(doc, line, 5, fragment);
            const bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            g_FennikThreadAtom = FennikThreadAtom{};
            Tqcontext.fatalErrorPending = 0;
            EXPECT_EQ(wordproc_testing::AnchorLineProblems(doc), "");
            if (converted == 0) {
                EXPECT_EQ(Paragraphs(doc), before);
                EXPECT_EQ(listed(), framesBefore);
            }
            if (!refused) {
                EXPECT_NE(converted, 0);
                EXPECT_GT(listed(), framesBefore);
                break;
            }
        }
    }
}
