// Whole pages from bytes to text objects: the text of seeded pages in several charsets
// equals what Python's html.parser and LibreOffice Writer read in them, whitespace aside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "html/html_loader.h"
#include "judge.h"
#include "recording_action.h"
#include "rt/mem_pool.h"
#include "scratch_folder.h"

namespace {

class HtmlPageTextTest : public base_testing::EngineBase {};

const char* const kBody =
    "<h1>First heading</h1>\n"
    "<p style=\"color: blue\">Caf&eacute; &amp; bar &lt;tag&gt; &quot;q&quot; &copy; 2027&nbsp;now</p>\n"
    "<p class=note>A <a href=\"http://example.com/?a=1&amp;b=2\">link</a> and\n"
    "   <a name=\"anchor\">an anchor</a>.<br>Next <b>bold</b><i>italic</i> line</p>\n"
    "<h2 id=k>Second</h2>\n"
    "<pre>  pre   kept\n   lines</pre>\n"
    "<p style=\"page-break-before: always\">After break &#65;&#x42;C &#9731; &unknown; &amp</p>\n"
    "<div>\xed\x95\x9c\xea\xb5\xad\xec\x96\xb4 \xed\x85\x8d\xec\x8a\xa4\xed\x8a\xb8 <span>\xea\xb0\x80\xeb\x82\x98"
    "</span></div>\n"
    "<script>document.write('<p>not text</p>');</script><!-- a comment -->\n"
    "<table><tr><td>cell one<td>cell two</table>\n";

std::string Page(const std::string& head)
{
    return "<!DOCTYPE html>\n<html><head><title>Seeded page</title>" + head +
           "<style>h1, h2 { color: red } p.note { font-style: italic } #k { font-weight: bold }</style>"
           "</head>\n<body>\n" +
           kBody + "</body></html>\n";
}

// Our text objects outside style sheets and titles, whitespace removed.
std::string OurVisibleText(const std::string& bytes)
{
    uint16_t* units = CHtmlLoader::convertMultiToWide(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                      static_cast<int>(bytes.size()));
    std::u16string text;
    for (const uint16_t* p = units; *p != 0; ++p) {
        text += static_cast<char16_t>(*p);
    }
    TqFree(units);
    html_testing::RecordingAction action;
    html_testing::Feed(action, text);
    std::string visible;
    int hidden = 0;
    for (const std::string& event : action.events) {
        if (event == "<style>" || event == "<title>") {
            ++hidden;
        } else if ((event == "</style>" || event == "</title>") && hidden > 0) {
            --hidden;
        } else if (hidden == 0 && event.rfind("T:", 0) == 0) {
            for (const char c : event.substr(2)) {
                if (c != ' ' && c != '\n' && c != '\r' && c != '\t') {
                    visible += c;
                }
            }
        }
    }
    return visible;
}

struct Variant {
    const char* what;
    const char* head;
    const char* codec;  // how the judge writes the page, and reads it back
};

const Variant kVariants[] = {
    {"UTF-8", "", "utf-8"},
    {"UTF-8 with a mark", "", "utf-8-sig"},
    {"meta charset", "<meta charset=\"utf-8\">", "utf-8"},
    {"EUC-KR by meta tag", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=euc-kr\">", "euc-kr"},
    {"UTF-16 with a mark", "<meta charset=\"utf-16\">", "utf-16"},
};

TEST_F(HtmlPageTextTest, TextEqualsHtmlParsersInEveryCharset)
{
    for (const Variant& v : kVariants) {
        SCOPED_TRACE(v.what);
        const std::string bytes = html_judge::Encoded(v.codec, Page(v.head));
        ASSERT_FALSE(bytes.empty());
        const std::string judged =
            html_judge::FromHex(html_judge::Run(std::string("visible ") + v.codec + " " + html_judge::Hex(bytes)));
        ASSERT_FALSE(judged.empty());
        EXPECT_EQ(OurVisibleText(bytes), judged);
    }
}

TEST_F(HtmlPageTextTest, TextEqualsLibreOfficeWriters)
{
    base_testing::ScratchFolder folder;
    std::vector<std::string> files;
    std::vector<std::string> pages;
    for (const Variant& v : kVariants) {
        pages.push_back(html_judge::Encoded(v.codec, Page(v.head)));
        files.push_back(folder.Write("page" + std::to_string(files.size()) + ".html", pages.back()));
    }
    std::string arguments = "office-text " + folder.path();
    for (const std::string& file : files) {
        arguments += " " + file;
    }
    std::istringstream judged(html_judge::Run(arguments));
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(kVariants[i].what);
        std::string line;
        ASSERT_TRUE(std::getline(judged, line));
        EXPECT_EQ(OurVisibleText(pages[i]), html_judge::FromHex(line));
    }
}

}  // namespace
