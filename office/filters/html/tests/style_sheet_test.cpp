// Style sheets cut into rules, selectors parsed with their specificity and matched against
// the page's nodes; linked sheets from files and from a web archive.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "html/html_loader.h"
#include "html/html_page.h"
#include "mime/mime_dec.h"
#include "recording_action.h"
#include "scratch_folder.h"
#include "wordproc/fennik_doc.h"

namespace {

class HtmlStyleSheetTest : public base_testing::EngineBase {};

CHtmlPage* Parse(CHtmlLoader& loader, const std::string& page, FennikDoc* doc = nullptr)
{
    const std::u16string text = html_testing::Utf16(page);
    return loader.processStream(doc, reinterpret_cast<const uint16_t*>(text.c_str()));
}

TEST_F(HtmlStyleSheetTest, SelectorsParseWithTheirSpecificity)
{
    struct Case {
        const char* selector;
        int parsed;
        int kind;
        int specificity;
        int parts;
    };
    const Case cases[] = {
        {"p", 1, kStyleItemElement, 1, 0},
        {".note", 1, kStyleItemNoElement, 100, 1},
        {"p.note", 1, kStyleItemElement, 101, 1},
        {"#main p", 1, kStyleItemNoElement, 10001, 1},
        {"div p span", 1, kStyleItemElement, 3, 0},
        {"*", 1, kStyleItemUniversal, 0, 0},
        {"*.note", 1, kStyleItemUniversal, 100, 1},
        {"p#a.b.c", 1, kStyleItemElement, 10201, 3},
        {"h1, h2", 1, kStyleItemGroup, 0, 2},
        {"a:hover, p", 1, kStyleItemElement, 1, 0},
        {"ul > li", 1, kStyleItemElement, 3, 0},
        {"nosuchtag", 1, kStyleItemElement, 1, 0},
        {"p..x", 1, kStyleItemElement, 101, 1},
        {"a:hover", 0, 0, 0, 0},
        {"input[type=text]", 0, 0, 0, 0},
        {"h1 + p", 0, 0, 0, 0},
        {"p.", 0, 0, 0, 0},
        {"p.#", 0, 0, 0, 0},
        {"", 0, 0, 0, 0},
        {" , ,", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        CHtmlStyleItem item;
        ASSERT_EQ(item.SetItemName(c.selector), c.parsed);
        if (c.parsed == 0) {
            continue;
        }
        item.SetSpecificity();
        EXPECT_EQ(item.m_kind, c.kind);
        EXPECT_EQ(item.m_nSpecificity, c.specificity);
        EXPECT_EQ(item.m_parts.GetSize(), c.parts);
    }
    CHtmlStyleItem doubled;
    ASSERT_EQ(doubled.SetItemName("p..x"), 1);
    EXPECT_STREQ(static_cast<const char*>(doubled.m_parts.GetAt(0)->m_className), ".x");
}

TEST_F(HtmlStyleSheetTest, StyleTextIsCutIntoRules)
{
    const std::pair<const char*, int> cases[] = {
        {"<style>!-- /* a comment { } */ p { color: red } --></style>", 1},
        {"<style>h1, h2 { color: red } a:hover { x: y } input[type=text] { } h1 + p { } p { unclosed</style>", 1},
        {"<style>p {} div {\"quoted\"} /* never closed p { }</style>", 2},
        // An at-rule's text reads as a selector that matches nothing.
        {"<style>{ orphan } @media print { p { x: y } }</style>", 1},
    };
    for (const auto& [page, rules] : cases) {
        SCOPED_TRACE(page);
        CHtmlLoader loader;
        EXPECT_EQ(Parse(loader, page)->m_styleItems.GetSize(), rules);
    }
    CHtmlLoader loader;
    CHtmlPage* page = Parse(loader, "<style>\n  h1, h2 { color: red; \"font-size: 10pt\" }\n</style>");
    ASSERT_EQ(page->m_styleItems.GetSize(), 1);
    const CHtmlStyleItem* group = page->m_styleItems.GetAt(0);
    EXPECT_EQ(group->m_kind, kStyleItemGroup);
    EXPECT_EQ(group->m_parts.GetSize(), 2);
    EXPECT_EQ(group->m_parts.GetAt(0)->m_nSpecificity, 1);
    EXPECT_STREQ(static_cast<const char*>(group->m_data), "color: red; \"font-size: 10pt");
}

TEST_F(HtmlStyleSheetTest, SelectorsMatchTheirNodes)
{
    CHtmlLoader loader;
    CHtmlPage* page = Parse(loader,
                            "<div id=main><center><p class=note>x</p></center></div>"
                            "<p class=\"a b\">y</p><div><div><p class=A>z</p></div></div><h2>h</h2>");
    // The nodes: the note paragraph, the two-class one, the one two divs deep, the heading.
    const CHtmlObject* note = page->GetChild(0)->GetChild(0)->GetChild(0);
    const CHtmlObject* twoClasses = page->GetChild(1);
    const CHtmlObject* deep = page->GetChild(2)->GetChild(0)->GetChild(0);
    const CHtmlObject* heading = page->GetChild(3);
    ASSERT_NE(deep, nullptr);
    ASSERT_NE(heading, nullptr);
    struct Case {
        const char* selector;
        const CHtmlObject* element;
        int matches;
    };
    const Case cases[] = {
        {"#main p", note, 1},      {"#main p", deep, 0}, {"#MAIN .note", note, 1}, {".a", twoClasses, 0},
        {".a", deep, 1},           {"p.a", deep, 1},     {"div div p", deep, 1},   {"div div p", note, 0},
        {"div p", deep, 1},        {"*.note", note, 1},  {"ul > li", note, 0},     {"center > p", note, 0},
        {"h1, h2", heading, 1},    {"h1, h2", note, 0},  {"nosuchtag", note, 0},   {"p", heading, 0},
        {"div center p", note, 1}, {"body p", note, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        CHtmlStyleItem item;
        ASSERT_EQ(item.SetItemName(c.selector), 1);
        item.SetSpecificity();
        EXPECT_EQ(item.IsMatch(c.element), c.matches);
    }
    CHtmlStyleItem group;
    ASSERT_EQ(group.SetItemName("h1.x, #main p.note, h2"), 1);
    group.SetSpecificity();
    ASSERT_EQ(group.IsMatch(note), 1);
    EXPECT_EQ(group.m_nSpecificity, 10101) << "the group takes the specificity of the alternative that matched";
    ASSERT_EQ(group.IsMatch(heading), 1);
    EXPECT_EQ(group.m_nSpecificity, 1);
}

// A descendant is matched against ancestors up to 512 levels above it, so a page nested
// 100,000 deep is styled without each element walking all its ancestors.
TEST_F(HtmlStyleSheetTest, AncestorsAreSoughtAsFarAsAPageNestsInEarnest)
{
    const struct {
        const char* selector;
        int levels;
        int matches;
    } kRows[] = {
        {"div.k div", 1, 1},       {"div.k div", 512, 1},  {"div.k div", 513, 0}, {"div.k div div", 512, 1},
        {"div.k div div", 513, 0}, {"div.k div", 5000, 0}, {"div div", 5000, 1},  {"ul div", 5000, 0},
    };
    for (const auto& row : kRows) {
        SCOPED_TRACE(std::string(row.selector) + " at " + std::to_string(row.levels));
        std::string page = "<div class=k>";
        for (int i = 0; i < row.levels; ++i) {
            page += "<div>";
        }
        page += "x";
        for (int i = 0; i < row.levels; ++i) {
            page += "</div>";
        }
        CHtmlLoader loader;
        const CHtmlObject* innermost = Parse(loader, page + "</div>")->GetChild(0);
        ASSERT_NE(innermost, nullptr);
        while (innermost->GetChild(0) != nullptr && innermost->GetChild(0)->getType() != kHtmlText) {
            innermost = innermost->GetChild(0);
        }
        CHtmlStyleItem item;
        ASSERT_EQ(item.SetItemName(row.selector), 1);
        EXPECT_EQ(item.IsMatch(innermost), row.matches);
    }
}

TEST_F(HtmlStyleSheetTest, LinkedSheetsJoinAtTheirPlace)
{
    base_testing::ScratchFolder folder;
    const std::string sheet = folder.Write("a.css", "p { color: red } h1 { x: y }");
    const struct {
        std::string link;
        int rules;
    } cases[] = {
        {"<link rel=StyleSheet href=\"" + sheet + "\">", 2},
        {"<link rel=\"alternate stylesheet\" href=\"" + sheet + "\">", 0},
        {"<link rel=stylesheet href=\"\">", 0},
        {"<link rel=stylesheet href=\"" + folder.path() + "/missing.css\">", 0},
        {"<style>div {}</style><link rel=stylesheet href=\"" + sheet + "\"><style>span {}</style>", 4},
    };
    FennikDoc doc;
    doc.setHtmlRoot((folder.path() + "/page.html").c_str());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        CHtmlLoader loader;
        CHtmlPage* page = Parse(loader, c.link, &doc);
        ASSERT_EQ(page->m_styleItems.GetSize(), c.rules);
        EXPECT_EQ(page->getSize(), 0) << "a link never stays among the page's children";
        if (c.rules == 4) {
            EXPECT_STREQ(static_cast<const char*>(page->m_styleItems.GetAt(1)->m_selector), "p");
            EXPECT_STREQ(static_cast<const char*>(page->m_styleItems.GetAt(3)->m_selector), "span");
        }
    }
}

TEST_F(HtmlStyleSheetTest, ArchiveSheetsAreFoundByLocation)
{
    const char* archive =
        "MIME-Version: 1.0\r\n"
        "Content-Type: multipart/related; boundary=\"b\"; type=\"text/html\"\r\n\r\n"
        "--b\r\nContent-Type: text/html\r\nContent-Location: http://host/index.htm\r\n\r\n<p>x</p>\r\n"
        "--b\r\nContent-Type: text/css\r\nContent-Transfer-Encoding: quoted-printable\r\n"
        "Content-Location: http://host/style.css\r\n\r\np { color: red } h1=2C h2 { x: y }\r\n"
        "--b--\r\n";
    auto* decoder = new CMimeDec(archive);
    ASSERT_EQ(decoder->SaveMemory(), 1);
    CHtmlLoader loader;
    loader.setMimeDecoder(decoder);
    CHtmlPage* page = Parse(loader, "<link rel=stylesheet href=\"style.css\"><link rel=stylesheet href=none.css>");
    ASSERT_EQ(page->m_styleItems.GetSize(), 2);
    EXPECT_EQ(page->m_styleItems.GetAt(1)->m_kind, kStyleItemGroup);
}

std::vector<const CHtmlObject*> Elements(const CHtmlObject* root)
{
    std::vector<const CHtmlObject*> elements;
    std::vector<const CHtmlObject*> pending{root};
    while (!pending.empty()) {
        const CHtmlObject* node = pending.back();
        pending.pop_back();
        if (node->getType() != kHtmlText) {
            elements.push_back(node);
        }
        for (int i = 0; i < node->getSize(); ++i) {
            pending.push_back(node->GetChild(i));
        }
    }
    return elements;
}

// Every rule an element matches is among the rules its id, class and element file it
// under, in page order: matching the filed rules gives what testing every rule gives.
TEST_F(HtmlStyleSheetTest, FiledRulesMatchAsEveryRuleDoes)
{
    CHtmlLoader loader;
    CHtmlPage* page =
        Parse(loader,
              "<style>p {} * {} .k {} P.K {} #i {} #I.k {} div p {} h2, .g, p#i {} .k.t {} *.t {} nosuchtag {}"
              " p..x {} .a span {} span.a {} #main .k {} div.k p {} h1, h1 {} .A, .a {} ul > li {}</style>"
              "<div id=main class=k><p class=k>a</p><p id=i class=K>b</p><p class=.x>c</p></div>"
              "<p class=t>d <span class=a>e</span></p><h2 class=g>f</h2><p class=\"k t\">g</p>"
              "<h1 id=x>h</h1><ul><li class=a>i</li></ul><p class=\"\" id=\"\">j</p>");
    ASSERT_EQ(page->m_styleItems.GetSize(), 19);
    page->m_styleIndex.Update(page->m_styleItems);
    int matches = 0;
    for (const CHtmlObject* element : Elements(page)) {
        std::vector<CHtmlStyleItem*> everyRule, filed;
        for (int i = 0; i < page->m_styleItems.GetSize(); ++i) {
            if (page->m_styleItems.GetAt(i)->IsMatch(element) != 0) {
                everyRule.push_back(page->m_styleItems.GetAt(i));
            }
        }
        for (CHtmlStyleItem* rule : page->m_styleIndex.Candidates(*element)) {
            if (rule->IsMatch(element) != 0) {
                filed.push_back(rule);
            }
        }
        EXPECT_EQ(filed, everyRule) << "element of tag " << element->m_nTagId << " class "
                                    << static_cast<const char*>(element->m_class);
        matches += static_cast<int>(everyRule.size());
    }
    EXPECT_GT(matches, 30) << "the page exercises the rules";
}

// Thousands of class rules over thousands of paragraphs: each paragraph is tested against
// its own class's rule, the element rule and the universal one, and a rule added after the
// index was built is found too.
TEST_F(HtmlStyleSheetTest, AnElementIsTestedOnlyAgainstRulesItsKeysFile)
{
    constexpr int kRules = 4000;
    std::string text = "<style>p { } * { }";
    for (int i = 0; i < kRules; ++i) {
        text += " .c" + std::to_string(i) + " { color: red }";
    }
    text += "</style>";
    for (int i = 0; i < kRules; ++i) {
        text += "<p class=c" + std::to_string(i) + ">x</p>";
    }
    CHtmlLoader loader;
    CHtmlPage* page = Parse(loader, text);
    ASSERT_EQ(page->m_styleItems.GetSize(), kRules + 2);
    page->m_styleIndex.Update(page->m_styleItems);
    size_t tests = 0, most = 0;
    const std::vector<const CHtmlObject*> elements = Elements(page);
    for (const CHtmlObject* element : elements) {
        const size_t candidates = page->m_styleIndex.Candidates(*element).size();
        tests += candidates;
        most = std::max(most, candidates);
    }
    EXPECT_LE(most, 3u);
    EXPECT_LE(tests, 3 * elements.size());
    const CHtmlObject* last = page->GetChild(page->getSize() - 1);
    ASSERT_STREQ(static_cast<const char*>(last->m_class), ("c" + std::to_string(kRules - 1)).c_str());
    EXPECT_EQ(page->m_styleIndex.Candidates(*last).size(), 3u);
    page->addStyleText(nullptr, ".C3999 { color: blue }");
    page->m_styleIndex.Update(page->m_styleItems);
    const std::vector<CHtmlStyleItem*> found = page->m_styleIndex.Candidates(*last);
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(found.back(), page->m_styleItems.GetAt(kRules + 2));
}

TEST_F(HtmlStyleSheetTest, LongSelectorsAreBounded)
{
    const auto chain = [](int compounds) {
        std::string selector;
        for (int i = 1; i < compounds; ++i) {
            selector += "div ";
        }
        return selector + "p";
    };
    CHtmlStyleItem item;
    ASSERT_EQ(item.SetItemName(chain(256).c_str()), 1);
    item.SetSpecificity();
    EXPECT_EQ(item.m_nSpecificity, 256);
    CHtmlLoader loader;
    CHtmlPage* page = Parse(loader, "<div><p>x</p></div>");
    EXPECT_EQ(item.IsMatch(page->GetChild(0)->GetChild(0)), 0);
    CHtmlStyleItem hostile;
    EXPECT_EQ(hostile.SetItemName(chain(100000).c_str()), 0) << "a chain longer than any page nests";
    CHtmlLoader sheetLoader;
    EXPECT_EQ(Parse(sheetLoader, "<style>" + chain(100000) + " { color: red } p { }</style>")->m_styleItems.GetSize(),
              1);
}

}  // namespace
