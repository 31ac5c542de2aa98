// The filter's URL, path and text helpers: escapes and double-byte leads, links resolved
// against their document, plain text of a page, code-page output with references, and
// UTF-8 beside engine text.
#include <gtest/gtest.h>

#include <string>

#include "base_fixture.h"
#include "judge.h"
#include "mime/html_util.h"
#include "rt/mem_pool.h"
#include "scratch_folder.h"

namespace {

class HtmlUtilTest : public base_testing::EngineBase {};

std::string Str(const CHString& s) { return static_cast<const char*>(s); }

TEST_F(HtmlUtilTest, EscapedUrlsDecodeWithTheirDoubleByteLeads)
{
    const std::string hangul = html_judge::Encoded("cp949", "\xea\xb0\x80");  // B0 A1
    const std::pair<const char*, std::string> cases[] = {
        {"a%20b", "a b"},
        {"%B0%A1", hangul},
        {"a%B0x%41", "a%B0x%41"},  // text after a lead, with escapes to come: kept as written
        {"%B0x", "x"},             // a lead left at the end is dropped
        {"%B0%41", "%B0%41"},
        {"%u0041%uAC00", "A" + hangul},
        {"a%2fb%zz%4", "a/b%zz%4"},
        {"%", "%"},
        {"", ""},
    };
    for (const auto& [url, decoded] : cases) {
        SCOPED_TRACE(url);
        EXPECT_EQ(Str(CHtmlUtil::ConvertUrlFrom7bit(url)), decoded);
    }
}

TEST_F(HtmlUtilTest, LinksResolveAgainstTheirDocument)
{
    struct Case {
        const char* link;
        const char* base;
        const char* resolved;
    };
    const Case cases[] = {
        {"../img/a.gif", "C:/doc/html/page.htm", "C:/doc/img/a.gif"},
        {"./img/a.gif", "C:/doc/html/page.htm", "C:/doc/html/img/a.gif"},
        {"../../../../x.gif", "C:/doc/html/page.htm", "C:/x.gif"},
        {"a.gif", "/sd/pages/page.htm", "/sd/pages/a.gif"},
        {"sub/a.gif", "/sd/pages/page.htm", "/sd/pages/sub/a.gif"},
        {"/top/a.gif", "http://host/dir/page.htm", "http://host/top/a.gif"},
        {"JavaScript:go('/x')", "C:/doc/page.htm", "JavaScript:go('/x')"},
        {"HTTP://other/x.gif", "C:/doc/page.htm", "HTTP://other/x.gif"},
        {"\\\\share\\x.gif", "C:/doc/page.htm", "\\\\share\\x.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_EQ(Str(CHtmlUtil::AdJustUrl(c.link, c.base)), c.resolved);
    }
    const std::pair<const char*, const char*> roots[] = {
        {"http://host/a/b.htm", "http://host/"},  {"http://host", "http://host/"}, {"C:\\doc\\a.htm", "C:\\"},
        {"\\\\server\\share\\f", "\\\\server\\"}, {"\\\\a\\c", "\\\\a\\c\\"},      {"relative/a.htm", ""},
    };
    for (const auto& [path, root] : roots) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Str(CHtmlUtil::GetRootDirectory(path)), root);
    }
}

TEST_F(HtmlUtilTest, FieldsOfASeparatedText)
{
    CHString field("stale");
    EXPECT_EQ(CHtmlUtil::ExtractSubString(field, "a,b,,c", 0, ','), 1);
    EXPECT_EQ(Str(field), "a");
    EXPECT_EQ(CHtmlUtil::ExtractSubString(field, "a,b,,c", 2, ','), 1);
    EXPECT_EQ(Str(field), "");
    EXPECT_EQ(CHtmlUtil::ExtractSubString(field, "a,b,,c", 3, ','), 1);
    EXPECT_EQ(Str(field), "c");
    field = "stale";
    EXPECT_EQ(CHtmlUtil::ExtractSubString(field, "a,b,,c", 4, ','), 0);
    EXPECT_EQ(Str(field), "");
}

TEST_F(HtmlUtilTest, PlainTextOfAPage)
{
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"<html><body>A&amp;B<br>C</body></html>", u"A&B\r\nC"},
        {u"<HTML><HEAD><TITLE>t</TITLE></HEAD><BODY>\n  one\r\n two &LT;x&gt; &nbsp;<P align=left>x</body>",
         u"one  two <x>  \r\nx"},
        {u"no tags &quot;here&quot;", u"no tags \"here\""},
        {u"<b", u""},
    };
    for (const auto& [html, text] : cases) {
        uint16_t* plain = CHtmlUtil::extractTextFromUnicodeHtml(reinterpret_cast<const uint16_t*>(html.c_str()), -1);
        ASSERT_NE(plain, nullptr);
        EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(plain)), text);
        TqFree(plain);
    }
}

TEST_F(HtmlUtilTest, CodePageOutputWritesMissingCharactersAsReferences)
{
    const uint16_t text[] = {'A', 0xAC00, 0x0E01, '<', 0};
    int length = 0;
    char* html = CHtmlUtil::WideCharToMultiByteHtml(text, -1, 949, length);
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(std::string(html, length), "A" + html_judge::Encoded("cp949", "\xea\xb0\x80") + "&#3585;<");
    TqFree(html);
    html = CHtmlUtil::WideCharToMultiByteHtml(text, 4, 65001, length);
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(std::string(html, length), html_judge::Encoded("utf-8", "A\xea\xb0\x80\xe0\xb8\x81<"));
    TqFree(html);
    html = CHtmlUtil::WideCharToMultiByteText(text, 2, 949, length);
    ASSERT_NE(html, nullptr);
    EXPECT_EQ(std::string(html, length), "A" + html_judge::Encoded("cp949", "\xea\xb0\x80"));
    TqFree(html);
}

TEST_F(HtmlUtilTest, WideStringsAreEditedInPlace)
{
    std::u16string text = u"  Ab ab AB  \r\n";
    auto* units = reinterpret_cast<uint16_t*>(text.data());
    CHtmlUtil::WstrReplace(units, reinterpret_cast<const uint16_t*>(u"ab"), reinterpret_cast<const uint16_t*>(u"x"), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(units)), u"  x x x  \r\n");
    CHtmlUtil::WstrReplace(units, reinterpret_cast<const uint16_t*>(u"x"), reinterpret_cast<const uint16_t*>(u"yy"), 0);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(units)), u"  x x x  \r\n") << "a longer replacement";
    CHtmlUtil::WstrTrimRight(units);
    CHtmlUtil::WstrTrimLeft(units);
    EXPECT_EQ(std::u16string(reinterpret_cast<char16_t*>(units)), u"x x x");
    std::u16string cased = u"Ab ab";
    CHtmlUtil::WstrReplace(reinterpret_cast<uint16_t*>(cased.data()), reinterpret_cast<const uint16_t*>(u"ab"),
                           reinterpret_cast<const uint16_t*>(u"z"), 1);
    EXPECT_EQ(std::u16string(cased.c_str()), u"Ab z");
}

TEST_F(HtmlUtilTest, Utf8BesideEngineText)
{
    const std::string hangul = "\xea\xb0\x80";
    const std::string engine = html_judge::Encoded("cp949", hangul + "A");
    EXPECT_EQ(CHtmlUtf8::GetCStringIndex(reinterpret_cast<const unsigned char*>((hangul + "A").data()), 4), 3);
    EXPECT_EQ(CHtmlUtf8::GetCStringIndex(reinterpret_cast<const unsigned char*>("a\0b"), 3), -1);
    EXPECT_EQ(CHtmlUtf8::GetCStringIndex(reinterpret_cast<const unsigned char*>("\xea\x00\x80"), 3), -1);
    EXPECT_EQ(CHtmlUtf8::GetCStringIndex(reinterpret_cast<const unsigned char*>("\xf8\x80"), 2), -1);
    unsigned char out[16];
    EXPECT_EQ(CHtmlUtf8::CStringToUtf8(engine.c_str(), out, sizeof(out)), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out)), hangul + "A");
    EXPECT_EQ(CHtmlUtf8::CStringToUtf8(engine.c_str(), out, 5), 3) << "each sequence needs 4 bytes to spare";
    EXPECT_EQ(CHtmlUtf8::Length(out), 3);
    EXPECT_EQ(CHtmlUtf8::CStringToUtf8(engine.c_str(), out, 4), 0);
    EXPECT_EQ(CHtmlUtf8::Length(out), 0);
    EXPECT_EQ(CHtmlUtf8::Length(nullptr), 0);
}

TEST_F(HtmlUtilTest, TextFilesReadByTheirMark)
{
    base_testing::ScratchFolder folder;
    const std::string engine = html_judge::Encoded("cp949", "\xea\xb0\x80");
    const std::pair<std::string, std::string> cases[] = {
        {std::string("\xff\xfeH\0i\0", 6), "Hi"},
        {std::string("\xfe\xff\0H\0i", 6), "Hi"},
        {"\xef\xbb\xbf\xea\xb0\x80", engine},
        {"plain " + engine, "plain " + engine},
        {"", ""},
    };
    int n = 0;
    for (const auto& [bytes, text] : cases) {
        const std::string path = folder.Write("f" + std::to_string(n++) + ".txt", bytes);
        EXPECT_EQ(Str(CHtmlUtil::getStringFromFile(path.c_str(), 0)), text);
    }
    EXPECT_EQ(Str(CHtmlUtil::getStringFromFile((folder.path() + "/missing").c_str(), 0)), "");
}

}  // namespace
