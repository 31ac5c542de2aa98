// The tokenizer and its action: tags, attributes, implicit closes, raw content, comments
// and conditional sections, whitespace; hostile pages (deep nesting, huge attributes,
// unterminated constructs) stay bounded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_fixture.h"
#include "html/html_references.h"
#include "recording_action.h"

namespace {

using html_testing::Events;

class HtmlTokenizerTest : public base_testing::EngineBase {};

std::string Joined(const std::vector<std::string>& events)
{
    std::string all;
    for (const std::string& e : events) {
        all += (all.empty() ? "" : "|") + e;
    }
    return all;
}

struct Case {
    const char* page;
    const char* events;  // joined by '|'
};

void ExpectEvents(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(Joined(Events(c.page)), c.events);
    }
}

TEST_F(HtmlTokenizerTest, TagsAndTheirAttributes)
{
    ExpectEvents({
        {"<p align=center>x", "<p align=center>|T:x"},
        {"<P ALIGN='left' align=right>x", "<p align=left>|T:x"},  // the first occurrence wins
        {"<p class=\"a b\" id=k style='color: red' title>x", "<p class=a b id=k style=color: red title>|T:x"},
        {"<a href=\"x?a=1&amp;b=2&lt;\" name=n>x</a>", "<a href=x?a=1&b=2< name=n>|T:x|</a>"},
        {"<a href=x&#65;&#x42;>y</a>", "<a href=xAB>|T:y|</a>"},
        {"<font color=red face=\"Times New Roman\" size=+2 bogus=1>t</font>",
         "<font color=red face=Times New Roman size=+2>|T:t|</font>"},
        // Outside tables a span takes the attribute names of div.
        {"<span align=center>s</span>", "<span align=center>|T:s|</span>"},
        {"<unknown attr=1>text</unknown>", "T:text"},
        {"<p\nalign\n=\nright>x", "<p align=right>|T:x"},
        {"a < b", "T:a < b"},
        {"<3 hearts", "T:<3 hearts"},
        {"<?xml version=1?>x<%asp%>y", "T:xy"},
    });
}

TEST_F(HtmlTokenizerTest, SelfClosingTagsAndEndTags)
{
    ExpectEvents({
        {"a<br>b<br/>c<br />d</br>e", "T:a|<br>|T:b|<br>|T:c|<br>|</br>|T:d|<br>|T:e"},
        {"<hr/>x", "T:x"},  // the slash right after the name takes the end-tag path
        {"<hr />x", "<hr>|</hr>|T:x"},
        {"<hr size=2/>x", "<hr size=2>|T:x"},
        {"<td/>x", "<td>|</td>|T:x"},
        {"</p>x</nosuch>y", "T:xy"},
        {"<b>x</b><i>y</>", "<b>|T:x|</b>|<i>|T:y"},
        {"<div><p>x</>y", "<div>|<p>|T:x|</p>|T:y"},
    });
}

TEST_F(HtmlTokenizerTest, ImplicitClosesKeepNestingInOrder)
{
    ExpectEvents({
        {"<p>a<p>b", "<p>|T:a|</p>|<p>|T:b"},
        {"<ul><li>a<li>b</ul>", "<ul>|<li>|T:a|</li>|<li>|T:b|</li>|</ul>"},
        {"<dl><dt>a<dd>b<dt>c</dl>", "<dl>|<dt>|T:a|</dt>|<dd>|T:b|</dd>|<dt>|T:c|</dt>|</dl>"},
        {"<p>a<li>b", "<p>|T:a|</p>|<li>|T:b"},
        {"<table><table>", "<table>|</table>|<table>"},
        {"<table><tr><td>a<td>b<tr><td>c</table>",
         "<table>|<tr>|<td>|T:a|</td>|<td>|T:b|</td>|</tr>|<tr>|<td>|T:c|</td>|</tr>|</table>"},
        // A row inside a cell's own table leaves the outer row open.
        {"<table><tr><td><table><tr><td>x</td></tr></table></td></tr></table>",
         "<table>|<tr>|<td>|<table>|<tr>|<td>|T:x|</td>|</tr>|</table>|</td>|</tr>|</table>"},
        // An end tag never reaches past a row; a cell's end met by a table closes down to it.
        {"<table><tr><div>a</td>b", "<table>|<tr>|<div>|T:ab"},
        {"<table><div>a</td>b", "<table>|<div>|T:a|</div>|T:b"},
        {"<table><tr><td>a</span>b", "<table>|<tr>|<td>|T:ab"},
        {"<div><span>a</div>b", "<div>|<span>|T:a|</span>|</div>|T:b"},
    });
}

TEST_F(HtmlTokenizerTest, TextBeforeAnyTagIsKept)
{
    // Text right before a tag outside the flush list (kbd, frame, param...) reaches the page;
    // tags that make no call (unknown ones, comments) leave the text running on.
    ExpectEvents({
        {"before<kbd>key</kbd>after", "T:before|<kbd>|T:keyafter"},
        {"a<param name=x>b", "T:a|<param name=x>|T:b"},
    });
}

TEST_F(HtmlTokenizerTest, WhitespaceFollowsTheReadingRules)
{
    ExpectEvents({
        {"a  b", "T:a b"},
        {"a \n b", "T:a b"},
        {"a\tb", "T:a   b"},
        {"<p> lead", "<p>|T:lead"},
        {"<a href=x>link</a> after", "<a href=x>|T:link|</a>|T: after"},
        {"line one\n      indented", "T:line one indented"},
        {"<pre>  a\r\n  b</pre>", "<pre>|T:  a\n  b|</pre>"},
        {"<textarea>x\ty</textarea> z", "<textarea>|T:x\ty|</textarea>|T:z"},
    });
}

TEST_F(HtmlTokenizerTest, RawContentRunsToItsOwnEndTag)
{
    ExpectEvents({
        {"<script language=js>if (a<b) x();\n</b></script>after",
         "X:script[ language=js]|C:if (a<b) x();\r\n</b>|</script>|T:after"},
        {"<script><!-- document.write('</script>'); --></script>z",
         "X:script[]|C:<!-- document.write('</script>'); -->|</script>|T:z"},
        {"<SCRIPT>x</SCRIPT >y", "X:script[]|C:x|</script>|T:y"},
        {"<script src=a.js />after", "X:script[ src=a.js /]|</script>|T:after"},
        {"<object data=m>in</object>", "X:object[ data=m]|C:in|</object>"},
        {"<embed src=e>tail", "X:embed[ src=e]|T:tail"},
        {"<form action=go>f</form>", "M:form[ action=go]|T:f|M/form[]"},
        {"<tbody style=\"display:none\">r</tbody>", "M:tbody[ style=\"display:none\"]|T:r|M/tbody[]"},
        {"<script>never closed", "X:script[]"},
        {"<script>cut at </scr", "X:script[]|C:cut at |</script>"},
    });
}

TEST_F(HtmlTokenizerTest, LiteralElementsSwallowMarkup)
{
    ExpectEvents({
        {"<xmp>a<b>lost</b>c</xmp>d", "<xmp>|T:a|</xmp>|T:d"},
        {"<xmp>x<!-- c -->y</xmp>z", "<xmp>|T:xy|</xmp>|T:z"},
    });
}

TEST_F(HtmlTokenizerTest, CommentsDeclarationsAndConditionalSections)
{
    ExpectEvents({
        {"<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\">x", "T:x"},
        {"a<!-- <p>not a tag</p> -- still -->b", "T:ab"},
        {"a<!---->b<!--->c-->d", "T:abd"},
        {"<![CDATA[ x ]]> y -->z", "T:z"},
        {"<!--[if gte vml 1]><b>v</b><![endif]-->w", "<b>|T:v|</b>|T:w"},
        {"<!--[if !vml]>hidden<![endif]-->shown", "T:shown"},
        {"<!--[if IE 6]>comment<![endif]-->after", "T:after"},
        {"<!--[if !supportLists]>1.<![endif]-->item", "T:1.item"},
        {"<!-- never closed <p>x", ""},
    });
}

TEST_F(HtmlTokenizerTest, StyleTextReachesThePageAsWritten)
{
    ExpectEvents({
        {"<style>\n  p { color: red }\n  h1 { margin: 0 }\n</style>x",
         "<style>|T:p { color: red }\n  h1 { margin: 0 }\n|</style>|T:x"},
        {"<style type=text/css><!-- a < b {} --></style>", "<style>|T:<!-- a < b {} -->|</style>"},
        {"<style></style>x", "<style>|</style>|T:x"},
    });
}

TEST_F(HtmlTokenizerTest, QuotedValuesAreCutAtTheirLimit)
{
    const std::string longValue(3000, 'v');
    const auto events = Events("<p title=\"" + longValue + "\">x");
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events[0], "<p title=" + std::string(1024, 'v') + ">");
    // Unquoted values are not cut, however long, nor are style sheets.
    EXPECT_EQ(Events("<p title=" + longValue + ">x")[0], "<p title=" + longValue + ">");
    const std::string hugeValue(1 << 20, 'h');
    EXPECT_EQ(Events("<p title=" + hugeValue + ">x")[0].size(), hugeValue.size() + 10);
    const std::string sheet(100000, 'c');
    EXPECT_EQ(Events("<style>" + sheet + "</style>")[1].size(), sheet.size() + 2);
}

// An attribute name is kept up to as many characters as a quoted value: a cut name matches
// no attribute, and the attributes after it are read as ever.
TEST_F(HtmlTokenizerTest, LongAttributeNamesAreCutAndMatchNothing)
{
    for (const std::string& name :
         {std::string(1019, 'x') + "title", "title" + std::string(2000, 'x'), std::string(10 << 20, 'n')}) {
        SCOPED_TRACE(name.size());
        const auto events = Events("<p " + name + "=1 id=k>x");
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0], "<p id=k>");
        EXPECT_EQ(events[1], "T:x");
    }
    EXPECT_EQ(Events("<p title" + std::string(1 << 20, ' ') + "=v>x")[0], "<p title=v>");
}

TEST_F(HtmlTokenizerTest, SpanInsideTablesKeepsItsOwnAttributes)
{
    html_testing::RecordingAction action;
    action.setTableKind(4);
    html_testing::Feed(action, u"<span align=center class=c>x</span>");
    EXPECT_EQ(action.events[0], "<span class=c>");
}

TEST_F(HtmlTokenizerTest, NumericReferencesKeepEveryCharacterTheyName)
{
    struct Reference {
        std::u16string text;
        std::u16string decoded;
    };
    const std::vector<Reference> cases = {
        {u"&#65;&#x42;", u"AB"},
        {u"&#xFFF9;", u"\xFFF9"},
        {u"&#xFFFA;|&#65535;", u"?|?"},
        // Past the basic plane a reference names one character, kept as its surrogate pair.
        {u"&#x1F600;", u"\U0001F600"},
        {u"&#128512;x", u"\U0001F600x"},
        {u"&#x10FFFF;", u"\U0010FFFF"},
        // Not characters: past the last one, or half of a pair on its own.
        {u"&#x110000;|&#99999999999999999999;", u"?|?"},
        {u"&#xD800;|&#57343;", u"?|?"},
        {u"&#0;|&#x0;|&#x;|&#x41", u"&#0;|&#x0;|&#x;|&#x41"},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const Reference& c = cases[i];
        std::u16string text = c.text;
        auto* units = reinterpret_cast<uint16_t*>(text.data());
        text.resize(static_cast<size_t>(html_references::Decode(units, static_cast<int>(text.size()))));
        EXPECT_EQ(text, c.decoded);
    }
}

TEST_F(HtmlTokenizerTest, HostilePagesStayBounded)
{
    struct Hostile {
        const char* what;
        std::string page;
    };
    const std::vector<Hostile> pages = {
        {"100,000 nested divs, then ends that match nothing",
         [] {
             std::string page;
             for (int i = 0; i < 100000; ++i) {
                 page += "<div>";
             }
             for (int i = 0; i < 100000; ++i) {
                 page += "</span>";
             }
             return page + "x";
         }()},
        {"100,000 nested cells inside one row",
         [] {
             std::string page = "<table><tr>";
             for (int i = 0; i < 100000; ++i) {
                 page += "<div><font>";
             }
             return page + "</td></td></td>";
         }()},
        {"a 10 MB attribute", "<p title=" + std::string(10 << 20, 'a') + ">x"},
        {"a 1 MB quoted attribute, cut as it is read", "<p title=\"" + std::string(1 << 20, 'a')},
        {"an unterminated comment", "<!-- " + std::string(100000, '-')},
        {"an unterminated script", "<script>" + std::string(100000, '<')},
        {"a script full of cut end tags", "<script>" +
                                              [] {
                                                  std::string s;
                                                  for (int i = 0; i < 20000; ++i) {
                                                      s += "</scrip";
                                                  }
                                                  return s;
                                              }()},
        {"cut tags", "<a href='x"},
        {"a bare ampersand run", std::string(100000, '&') + "amp"},
        {"numeric references out of range", "&#99999999999999999999; &#x110000; &#0; &#x;"},
    };
    for (const Hostile& h : pages) {
        SCOPED_TRACE(h.what);
        html_testing::RecordingAction action;
        html_testing::Feed(action, html_testing::Utf16(h.page));
    }
}

}  // namespace
