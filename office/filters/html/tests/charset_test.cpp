// A page's bytes into UTF-16: byte-order marks, meta tags, the UTF-8 check and the Korean
// default, judged by Python's codecs; pages whose charset lies or whose bytes are cut.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_fixture.h"
#include "html/html_charset.h"
#include "html/html_loader.h"
#include "judge.h"
#include "mime/html_util.h"
#include "rt/mem_pool.h"

namespace {

class HtmlCharsetTest : public base_testing::EngineBase {};

std::u16string Wide(const std::string& bytes)
{
    uint16_t* units = CHtmlLoader::convertMultiToWide(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                      static_cast<int>(bytes.size()));
    EXPECT_NE(units, nullptr);
    std::u16string text;
    for (const uint16_t* p = units; p != nullptr && *p != 0; ++p) {
        text += static_cast<char16_t>(*p);
    }
    TqFree(units);
    return text;
}

int CodePageOf(const std::string& page)
{
    return CHtmlCharset::GetHtmlCodePage(reinterpret_cast<const unsigned char*>(page.c_str()));
}

TEST_F(HtmlCharsetTest, MetaTagsNameTheCodePage)
{
    struct Case {
        const char* page;
        int codePage;
    };
    const Case cases[] = {
        {"<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head>", 65001},
        {"<HTML><HEAD><META HTTP-EQUIV=content-type CONTENT=\"text/html; charset=ks_c_5601-1987\">", 949},
        {"<head><meta http-equiv='Content-Type' content='text/html;charset=euc-kr'>", 51949},
        {"<head><meta charset=\"windows-1251\">", 1251},
        {"<head><meta name=x content=y><meta charset=iso-8859-2>", 28592},
        // The first meta tag that names a charset decides, even one the table lacks.
        {"<head><meta charset=\"no-such-set\"><meta charset=\"euc-kr\">caf\xc3\xa9", 65001},
        {"<head><meta charset=\"no-such-set\"><meta charset=\"euc-kr\">caf\xe9!", 0},
        // Without a head only the UTF-8 check speaks.
        {"<meta charset=\"euc-kr\">plain", 65001},
        {"<meta charset=\"euc-kr\">\xb0\xa1", 0},
        {"", 65001},
        {"<head><meta http-equiv=refresh content=\"0; charset=euc-kr\"></head>", 65001},
        {"<head><meta charset=\"utf-8\"", 65001},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(CodePageOf(c.page), c.codePage);
    }
}

TEST_F(HtmlCharsetTest, CharsetNamesMapToCodePages)
{
    struct Case {
        const char* name;
        int codePage;
    };
    const Case cases[] = {
        {"437", 437},
        {"_iso-2022-jp$sio", 50222},
        {"ISO_8859-1:1987", 28591},
        {"iso_8859-8-i", 1255},
        {"iso-8859-8-i", 38598},
        {"cp500", 775},
        {"x-x-big5", 950},
        {"UTF-8", 65001},
        {"euc-kr", 51949},
        {"ks_c_5601-1987", 949},
        {"unicodefffe", 1201},
        {"x-ebcdic-france", 1143},
        {"utf8", 0},
        {"", 0},
        {"zzz", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string name = c.name;
        EXPECT_EQ(CHtmlCharset::GetCharsetCode(name.data()), c.codePage);
        for (const char ch : name) {
            EXPECT_FALSE(ch >= 'A' && ch <= 'Z') << "the name is lower-cased in place";
        }
    }
}

TEST_F(HtmlCharsetTest, ContentTypesGiveTheirCharset)
{
    const std::pair<const char*, const char*> cases[] = {
        {"text/html; charset=UTF-8", "utf-8"},
        {"text/html; Charset = euc-kr ; x=1", "euc-kr"},
        {"text/html;charset=koi8-r\r\n", "koi8-r"},
        {"text/html; foo=bar", ""},
        {"charset=", ""},
        {"text/html", ""},
    };
    for (const auto& [content, charset] : cases) {
        SCOPED_TRACE(content);
        EXPECT_STREQ(static_cast<const char*>(CHtmlCharset::extractCharsetString(content)), charset);
    }
}

TEST_F(HtmlCharsetTest, Utf8CheckFollowsLeadAndContinuationBytes)
{
    struct Case {
        std::string bytes;
        bool utf8;
    };
    const std::vector<Case> cases = {
        {"plain", true},        {"caf\xc3\xa9", true}, {"\xea\xb0\x80", true},          {"\xf0\x9f\x98\x80", true},
        {"cut \xea\xb0", true},  // a sequence cut by the end passes
        {"\x80", false},        {"\xc3(", false},      {"\xf8\x88\x80\x80\x80", false}, {std::string("a\0b", 3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(html_judge::Hex(c.bytes));
        EXPECT_EQ(CHtmlCharset::IsUTF8fromData(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                               static_cast<int>(c.bytes.size())),
                  c.utf8);
    }
}

TEST_F(HtmlCharsetTest, PagesDecodeAsPythonDecodesThem)
{
    const std::string body = "<p>\xea\xb0\x80\xeb\x82\x98 caf\xc3\xa9 \xe2\x82\xac</p>";
    const std::string kOnlyLatin = "<p>Gr\xc3\xbc\xc3\x9f caf\xc3\xa9</p>";
    struct Case {
        const char* what;
        std::string page;   // bytes as the judge wrote them
        const char* codec;  // how the judge reads them back
    };
    const auto page = [](const char* head, const std::string& text, const char* codec) {
        return html_judge::Encoded(codec,
                                   std::string("<html><head>") + head + "</head><body>" + text + "</body></html>");
    };
    const std::vector<Case> cases = {
        {"UTF-8 with a mark, whatever its meta says", page("<meta charset=euc-kr>", body, "utf-8-sig"), "utf-8-sig"},
        {"UTF-8 without mark or meta", page("", body, "utf-8"), "utf-8"},
        {"UTF-16 little-endian", page("<meta charset=utf-16>", body, "utf-16"), "utf-16"},
        {"UTF-16 big-endian", "\xfe\xff" + page("", body, "utf-16-be"), "utf-16"},
        {"EUC-KR by meta tag",
         page("<meta http-equiv=Content-Type content=\"text/html; charset=euc-kr\">",
              "<p>\xea\xb0\x80\xeb\x82\x98 \xed\x95\x9c\xea\xb8\x80</p>", "euc-kr"),
         "euc-kr"},
        {"Korean without meta", page("", "<p>\xed\x95\x9c\xea\xb8\x80 \xea\xb0\x80</p>", "cp949"), "cp949"},
        {"meta charset windows-1251",
         page("<meta charset=\"windows-1251\">", "<p>\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 \xe2\x80\x94</p>",
              "cp1251"),
         "cp1251"},
        {"meta charset iso-8859-1", page("<meta charset=\"iso-8859-1\">", kOnlyLatin, "latin-1"), "latin-1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.page.empty());
        EXPECT_EQ(Wide(c.page), html_judge::Decoded(c.codec, c.page));
    }
}

TEST_F(HtmlCharsetTest, ShortHostileAndLyingPagesStayBounded)
{
    EXPECT_EQ(Wide(""), u"");
    EXPECT_EQ(Wide("A"), u"A");
    EXPECT_EQ(Wide("\xb0"), u"\u00b0");
    EXPECT_EQ(Wide("\xff\xfe"), u"");
    EXPECT_EQ(Wide("\xff\xfe\x41"), u"A");  // an odd last byte is a unit of its own
    EXPECT_EQ(Wide("\xfe\xff\x00"), u"");
    EXPECT_EQ(Wide("\xef\xbb\xbf"), u"\ufeff");  // too short to be a mark
    // A page that claims UTF-8 but is Korean, one that claims Korean but is UTF-8, cut
    // sequences at the end, and a NUL inside: never more units than bytes, never a crash.
    const std::vector<std::string> pages = {
        "<head><meta charset=utf-8></head>\xb0\xa1\xb0",
        "<head><meta charset=euc-kr></head>\xea\xb0\x80\xea",
        "<head><meta charset=\"utf-16\"></head>ab\xc3",
        "\xef\xbb\xbf"
        "abc\xe2\x82",
        std::string("<head><meta charset=koi8-r>\0\xff\xfe", 30),
        std::string(70000, '\xb0'),
    };
    for (const std::string& bytes : pages) {
        SCOPED_TRACE(html_judge::Hex(bytes.substr(0, 48)));
        EXPECT_LE(Wide(bytes).size(), bytes.size());
    }
}

TEST_F(HtmlCharsetTest, KoreanUnitsBecomeTwoBytesAndUtf8OneToThree)
{
    const uint16_t aHangul[] = {'A', 0xAC00, 0};
    EXPECT_EQ(CHtmlUtil::WideCharToMultiByte(949, 0, aHangul, -1, nullptr, 0, nullptr, nullptr), 4);
    char out[8] = {};
    ASSERT_EQ(CHtmlUtil::WideCharToMultiByte(949, 0, aHangul, -1, out, sizeof(out), nullptr, nullptr), 4);
    EXPECT_EQ(std::string(out), html_judge::Encoded("cp949", "A\xea\xb0\x80"));
    EXPECT_EQ(CHtmlUtil::WideCharToMultiByte(949, 0, aHangul, -1, out, 3, nullptr, nullptr), 0) << "does not fit";
    const uint16_t euro[] = {0x20AC, 'x'};
    ASSERT_EQ(CHtmlUtil::WideCharToMultiByte(65001, 0, euro, 2, out, sizeof(out), nullptr, nullptr), 4);
    EXPECT_EQ(std::string(out, 4),
              "\xe2\x82\xac"
              "x");
    EXPECT_EQ(CHtmlUtil::WideCharToMultiByte(65001, 0, euro, 0, out, sizeof(out), nullptr, nullptr), 0);
    EXPECT_EQ(CHtmlUtil::WideCharToMultiByte(65001, 0, euro, -2, out, sizeof(out), nullptr, nullptr), 0);
    EXPECT_TRUE(CHtmlUtil::isAsciiCharset(reinterpret_cast<const uint16_t*>(u"plain")));
    EXPECT_FALSE(CHtmlUtil::isAsciiCharset(aHangul));
}

TEST_F(HtmlCharsetTest, Utf16BytesBecomeEngineText)
{
    const unsigned char little[] = {'H', 0, 'i', 0, '!'};
    const unsigned char big[] = {0, 'H', 0, 'i', '!'};
    EXPECT_STREQ(static_cast<const char*>(CHtmlCharset::LittleToCString(little, sizeof(little))), "Hi!");
    EXPECT_STREQ(static_cast<const char*>(CHtmlCharset::BigToCString(big, 4)), "Hi");
    EXPECT_STREQ(static_cast<const char*>(CHtmlCharset::LittleToCString(little, 0)), "");
}

}  // namespace
