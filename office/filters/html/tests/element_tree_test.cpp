// The page's node tree from tags: nesting, markers, links, body and meta values, hidden
// table bodies, size estimates, deep nesting freed and walked without recursion, and the
// loader's entries from a file and from the clipboard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_fixture.h"
#include "html/html_loader.h"
#include "html/html_page.h"
#include "recording_action.h"
#include "scratch_folder.h"
#include "wordproc/html_tags.h"

namespace {

class HtmlElementTreeTest : public base_testing::EngineBase {};

std::string TagName(const CHtmlObject* node)
{
    return node->m_nTagId >= 0 ? CHtmlTagTable::g_HtmlTag_TagStruct[node->m_nTagId].name : "?";
}

std::string Dump(const CHtmlObject* node)
{
    std::string self;
    switch (node->getType()) {
        case kHtmlText: {
            auto& text = const_cast<CHtmlTextPool&>(static_cast<const CHtmlText*>(node)->m_text);
            return "T:" + html_testing::Utf8(text.getWSTR(), text.GetLengthW());
        }
        case kHtmlGlobalTextAttr:
            return TagName(node) + (static_cast<const CHtmlGlobalTextAttr*>(node)->m_bStart != 0 ? "+" : "-");
        case kHtmlHyperLink: {
            const auto* marker = static_cast<const CHtmlHyper*>(node);
            return std::string("A") + (marker->m_bStart != 0 ? "+" : "-") + std::to_string(marker->m_nIndex);
        }
        case kHtmlBR: return "BR";
        case kHtmlExtendObject: {
            const auto* object = static_cast<const CHtmlExtendObject*>(node);
            self = (object->m_bMarker == 0 ? "X:" : object->m_bEndMarker != 0 ? "M/" : "M:") + TagName(node);
            break;
        }
        case kHtmlPage: self = "PAGE"; break;
        default: self = TagName(node);
    }
    if (node->getSize() == 0) {
        return self;
    }
    self += "[";
    for (int i = 0; i < node->getSize(); ++i) {
        self += (i > 0 ? "," : "") + Dump(node->GetChild(i));
    }
    return self + "]";
}

std::string Tree(const std::string& page)
{
    CHtmlLoader loader;
    const std::u16string text = html_testing::Utf16(page);
    CHtmlPage* parsed = loader.processStream(nullptr, reinterpret_cast<const uint16_t*>(text.c_str()));
    parsed->DeleteDisplayNone();
    return Dump(parsed);
}

TEST_F(HtmlElementTreeTest, TagsMakeTheirNodes)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<p>a<b>bold</b> c</p><p>d", "PAGE[p[T:a,b+,T:bold,b-,T: c],p[T:d]]"},
        // Markers do not nest: an italic run crosses a paragraph boundary.
        {"<p>x<i>y</p><p>z</i>", "PAGE[p[T:x,i+,T:y],p[T:z,i-]]"},
        {"<p>a<h1>Head</h1>b", "PAGE[p[T:a],h1[T:Head],T:b]"},
        {"<title>T &amp; U</title><style>p { color: red }</style><link rel=stylesheet href=a.css>x", "PAGE[T:x]"},
        {"<a href=\"x?a=1&amp;b=2\" name=n>L</a> after", "PAGE[A+0,T:L,A-0,T: after]"},
        {"<font color=red size=+2>t</font><big>u</big><sub>v</sub>", "PAGE[font[T:t],big[T:u],sub[T:v]]"},
        {"<address>addr</address>", "PAGE[address[address[T:addr]]]"},
        {"<center><div align=right>c<span>s</span></div></center>", "PAGE[center[div[T:c,span[T:s]]]]"},
        {"a<br>b<br/>c", "PAGE[T:a,BR,T:b,BR,T:c]"},
        {"before<kbd>key</kbd>", "PAGE[T:before,T:key]"},
        {"<script>var a = '<p>';</script>x<embed src=e><form action=f>in</form>",
         "PAGE[X:script,T:x,X:embed,M:form,T:in,M/form]"},
        {"<table><tr><td>cell</td></tr></table>", "PAGE[table[tr[td[T:cell]]]]"},
        {"<p>open <i>to the end", "PAGE[p[T:open ,i+,T:to the end]]"},
    };
    for (const auto& [page, tree] : cases) {
        SCOPED_TRACE(page);
        EXPECT_EQ(Tree(page), tree);
    }
}

TEST_F(HtmlElementTreeTest, PageKeepsLinksBodyAndCharset)
{
    CHtmlLoader loader;
    const std::u16string text = html_testing::Utf16(
        "<html><head><meta http-equiv=Content-Type content=\"text/html; charset=utf-8\"></head>"
        "<body bgcolor=\"#fff\" text=navy link=#00f leftmargin=0 background=bg.gif>"
        "<a href=\"x?a=1&amp;b=2\" name=n target=_blank>L</a><a title=\"[Bracket]\">M</a>"
        "<font color=\"#123\" face=Arial size=9>f</font></body>");
    CHtmlPage* page = loader.processStream(nullptr, reinterpret_cast<const uint16_t*>(text.c_str()));
    EXPECT_EQ(static_cast<const char*>(page->getCharSet()), std::string("utf-8"));
    EXPECT_EQ(page->m_nBackColor, 0xFFFFFF);
    EXPECT_EQ(page->m_nTextColor, 0x800000);
    EXPECT_EQ(page->m_nLinkColor, 0xFF0000);
    EXPECT_EQ(page->m_nLeftMargin, 0);
    EXPECT_EQ(page->m_nTopMargin, 8);
    EXPECT_STREQ(static_cast<const char*>(page->m_backgroundPath), "bg.gif");
    ASSERT_EQ(page->m_hyperLinks.GetSize(), 2);
    EXPECT_STREQ(static_cast<const char*>(page->m_hyperLinks.GetAt(0)->m_href), "x?a=1&b=2");
    EXPECT_STREQ(static_cast<const char*>(page->m_hyperLinks.GetAt(0)->m_name), "n");
    EXPECT_STREQ(static_cast<const char*>(page->m_hyperLinks.GetAt(0)->m_target), "_blank");
    EXPECT_STREQ(static_cast<const char*>(page->m_hyperLinks.GetAt(1)->m_href), "[Bracket]");
    EXPECT_EQ(page->m_hyperLinks.GetAt(1)->m_bBracket, 1);
    EXPECT_STREQ(static_cast<const char*>(page->m_hyperLinks.GetAt(1)->m_target), "_self");
    EXPECT_EQ(page->m_hyperLinks.getCurrentLink(), nullptr);
    const auto* font = static_cast<const CHtmlTextAttr*>(page->GetChild(page->getSize() - 1));
    ASSERT_EQ(font->getType(), kHtmlTextAttr);
    EXPECT_EQ(font->m_nColor, 0x332211);
    EXPECT_EQ(font->m_nSize, 7);
}

TEST_F(HtmlElementTreeTest, HiddenTableBodiesAndDummyScriptsAreRemoved)
{
    const std::pair<const char*, const char*> cases[] = {
        {"<tbody style=\"DISPLAY: none\">hidden<b>x</b></tbody>shown", "PAGE[M/tbody,T:shown]"},
        {"<tbody style=\"visibility:hidden\">h</tbody><tbody>v</tbody>", "PAGE[M/tbody,M:tbody,T:v,M/tbody]"},
        {"<script>write_doviz_dummy_area()</script>kept", "PAGE[T:kept]"},
        {"<div><tbody style=display:none>deep</tbody></div>", "PAGE[div[M/tbody]]"},
    };
    for (const auto& [page, tree] : cases) {
        SCOPED_TRACE(page);
        EXPECT_EQ(Tree(page), tree);
    }
}

TEST_F(HtmlElementTreeTest, DeepNestingIsWalkedAndFreedWithoutRecursion)
{
    constexpr int kDepth = 100000;
    std::string page;
    for (int i = 0; i < kDepth; ++i) {
        page += "<div>";
    }
    page += "core";
    CHtmlLoader loader;
    const std::u16string text = html_testing::Utf16(page);
    CHtmlPage* parsed = loader.processStream(nullptr, reinterpret_cast<const uint16_t*>(text.c_str()));
    parsed->DeleteDisplayNone();
    parsed->SetEstimatedWidthHeight(11906, 8419);
    int depth = 0;
    const CHtmlObject* node = parsed;
    while (node->getSize() == 1 && node->GetChild(0)->getType() == kHtmlLayer) {
        node = node->GetChild(0);
        ++depth;
    }
    EXPECT_EQ(depth, kDepth);
    ASSERT_EQ(node->getSize(), 1);
    EXPECT_EQ(node->GetChild(0)->getType(), kHtmlText);
    EXPECT_EQ(node->m_nEstimatedWidth, 11906);
    EXPECT_EQ(node->m_nEstimatedHeight, 240) << "an unset height under the page is one line, and passes down";
}

TEST_F(HtmlElementTreeTest, ChildrenAreTakenOutAndCleared)
{
    CHtmlLoader loader;
    const std::u16string text = u"a<br>b<br>c";
    CHtmlPage* page = loader.processStream(nullptr, reinterpret_cast<const uint16_t*>(text.c_str()));
    ASSERT_EQ(page->getSize(), 5);
    page->clear(6);
    EXPECT_EQ(page->getSize(), 5) << "fewer children than asked: nothing";
    page->clear(2);
    EXPECT_EQ(Dump(page), "PAGE[T:b,BR,T:c]");
    CHtmlObject* taken = page->removeAt(0);
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(taken->m_pParent, nullptr);
    delete taken;
    EXPECT_EQ(page->removeAt(9), nullptr);
    page->clear();
    EXPECT_EQ(page->getSize(), 0);
}

TEST_F(HtmlElementTreeTest, ValueHelpers)
{
    EXPECT_EQ(CHtmlObject::getColor("#f00"), CHtmlObject::getColor("#ff0000"));
    EXPECT_EQ(CHtmlObject::getColor("red"), 0x0000FF);
    EXPECT_EQ(CHtmlObject::getColor("Navy"), 0x800000);
    EXPECT_EQ(CHtmlObject::getColor("grey"), CHtmlObject::getColor("gray"));
    EXPECT_EQ(CHtmlObject::getColor("yellowgreen"), 0x32CD9A);
    EXPECT_EQ(CHtmlObject::getColor("windowtext"), 0);
    for (const char* bad : {"nosuch", "#ggg", "#12345", "", "#"}) {
        EXPECT_EQ(CHtmlObject::getColor(bad), -1) << bad;
    }
    EXPECT_EQ(CHtmlObject::getColor(nullptr), -1);
    const std::pair<const char*, int> integers[] = {{"50%", -50}, {"12px", 12}, {"10mm", 38},
                                                    {"abc", 7},   {"", 7},      {"99999999999999", 999999999}};
    for (const auto& [value, number] : integers) {
        EXPECT_EQ(CHtmlObject::getInteger(value, 7), number) << value;
    }
    EXPECT_EQ(CHtmlObject::getHorizAlign("Center", -1), 2);
    EXPECT_EQ(CHtmlObject::getHorizAlign("absmiddle", -1), 3);
    EXPECT_EQ(CHtmlObject::getHorizAlign("up", 9), 9);
    EXPECT_EQ(CHtmlObject::getVertAlign("bottom"), 2);
    EXPECT_EQ(CHtmlObject::getVertAlign("x"), 1);
    EXPECT_EQ(CHtmlObject::pixelToDoc(10), 150);
    EXPECT_EQ(CHtmlObject::pixelToDoc(kHtmlUnset), kHtmlUnset);
    EXPECT_EQ(CHtmlObject::docToPixel(7), 1);
    EXPECT_EQ(CHtmlObject::docToPixel(0), 0);
    EXPECT_EQ(CHtmlObject::docToPixel(44), 2);
    EXPECT_EQ(CHtmlObject::doubleToInt(-2.5), -3);
    const std::pair<const char*, int> sizes[] = {{"+2", 5}, {"-1", 2}, {"9", 7}, {"0", 1}, {"x", 3}, {nullptr, 3}};
    for (const auto& [value, size] : sizes) {
        CHtmlTextAttr attr;
        attr.setSize(value);
        EXPECT_EQ(attr.m_nSize, size) << (value != nullptr ? value : "null");
    }
    EXPECT_EQ(CHtmlTextAttr::getFontSize(7), 480);
    EXPECT_EQ(CHtmlTextAttr::getFontSize(0), 156);
    EXPECT_EQ(CHtmlObject::getOldLineType("DOUBLE"), 6);
    EXPECT_EQ(CHtmlObject::getOldLineType("groove"), 1);
    EXPECT_EQ(CHtmlObject::getNewLineType(6), 513);
    EXPECT_EQ(CHtmlObject::getOldLineType(513), 6);
    EXPECT_EQ(CHtmlObject::getOldLineType(260), 2);
    EXPECT_STREQ(static_cast<const char*>(CHtmlObject::getNewLineTypeString(513)), "double");
    EXPECT_STREQ(static_cast<const char*>(CHtmlObject::getNewLineTypeString(268)), "none");
}

TEST_F(HtmlElementTreeTest, LoaderReadsFilesAndPastes)
{
    base_testing::ScratchFolder folder;
    const std::string page = folder.Write("page.htm", "\xef\xbb\xbf<p>caf\xc3\xa9 &amp; more</p>");
    CHtmlLoader loader;
    CHtmlObject* parsed = loader.loadFromFile(nullptr, page.c_str());
    ASSERT_NE(parsed, nullptr);
    EXPECT_EQ(Dump(parsed), "PAGE[p[T:caf\xc3\xa9 &amp; more]]");
    const std::string empty = folder.Write("empty.htm", "");
    for (const std::string& path : {empty, folder.path() + "/missing.htm", std::string("no-slash.htm")}) {
        CHtmlLoader other;
        EXPECT_EQ(other.loadFromFile(nullptr, path.c_str()), nullptr) << path;
    }
    const char16_t clip[] = u"<b>pasted</b>";
    std::string bytes(reinterpret_cast<const char*>(clip), sizeof(clip));
    bytes.append(3, '\0');
    CHtmlLoader paste;
    CHtmlPage* pasted = paste.loadFromClipboard(nullptr, reinterpret_cast<const unsigned char*>(bytes.data()));
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(Dump(pasted), "PAGE[b+,T:pasted,b-]");
}

}  // namespace
