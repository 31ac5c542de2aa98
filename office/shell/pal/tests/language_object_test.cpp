// The language object without plug-ins: detection rows (plain text, escape designations, UTF-8
// pairs), the UTF conversions it routes by charset, the locale charset's fallback, and the
// refusals of null arguments.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/common_ISingleton.h"
#include "pal/palCLanguageEx.h"

namespace language_object {

constexpr tqResult kDone = palCLanguageEx::kDone;
constexpr tqResult kRefused = palCLanguageEx::kRefused;

class LanguageObject : public ::testing::Test {
protected:
    void SetUp() override { tqCQuorlinShareObj::CreateShareObj(); }
    void TearDown() override
    {
        framework::FreeAllSingletons();
        tqCQuorlinShareObj::DeleteShareObj();
    }
    static palCLanguageEx& Language()
    {
        palCLanguageEx* language = palCLanguageEx::Instance();
        EXPECT_NE(language, nullptr);
        EXPECT_EQ(palCLanguageEx::Instance(), language) << "one object in its global variable";
        return *language;
    }
};

TEST_F(LanguageObject, DetectionRows)
{
    struct Case {
        const char* what;
        std::string text;
        int32_t charset;
    };
    const Case cases[] = {
        {"plain text", "abc", kMimeUsAscii},
        {"the Korean designation", "abc\x1B$)C\x0E\x30\x21\x0F", 21},
        {"a closed HZ run", "x ~{<:~} y", 17},
        {"two UTF-8 pairs", "caf\xC3\xA9 cr\xC3\xA8me", kMimeUtf8},
        {"one pair goes to the plug-ins, and none claims it", "caf\xC3\xA9", kMimeNone},
        {"bytes no UTF-8 holds", "\xB0\xA1\xB0\xA2", kMimeNone},
        {"an escape the high-bit byte comes after is not probed", "\xC3\xA9\xC3\xA9\x1B$)C", kMimeUtf8},
    };
    palCLanguageEx& language = Language();
    for (const Case& c : cases) {
        auto got = static_cast<__ENET_MIMECHARSET>(-1);
        EXPECT_EQ(language.DetectCharset(c.text.data(), static_cast<int>(c.text.size()), &got), kDone) << c.what;
        EXPECT_EQ(got, c.charset) << c.what;
    }
    auto kept = static_cast<__ENET_MIMECHARSET>(5);
    EXPECT_EQ(language.DetectCharset("\x1B%G", 3, &kept), kDone);
    EXPECT_EQ(kept, 5) << "an escape no machine recognises leaves the answer as it was";
    EXPECT_EQ(language.DetectCharset("abc", 0, &kept), kRefused);
    EXPECT_EQ(language.DetectCharset(nullptr, 3, &kept), kRefused);
}

TEST_F(LanguageObject, TestCharset)
{
    palCLanguageEx& language = Language();
    unsigned char flag = 7;
    EXPECT_EQ(language.TestCharset(kMimeUtf8, "caf\xC3\xA9", 5, &flag), kDone);
    EXPECT_EQ(flag, 1) << "one pair is enough when testing";
    EXPECT_EQ(language.TestCharset(kMimeUtf8, "\xB0\xA1", 2, &flag), kDone);
    EXPECT_EQ(flag, 0);
    flag = 7;
    EXPECT_EQ(language.TestCharset(static_cast<__ENET_MIMECHARSET>(13), "\xB0\xA1", 2, &flag), kDone);
    EXPECT_EQ(flag, 0) << "no plug-in: not that set";
    EXPECT_EQ(language.TestCharset(kMimeUtf8, "a", -1, &flag), kRefused);
    EXPECT_EQ(language.TestCharset(kMimeUtf8, "a", 1, nullptr), kRefused);
}

TEST_F(LanguageObject, ConversionsByCharset)
{
    palCLanguageEx& language = Language();
    char bytes[] = "\xED\x95\x9C\xEA\xB8\x80";  // 한글
    unsigned int length = 0;
    ASSERT_EQ(language.GetUnicodeLength(kMimeUtf8, bytes, &length), kDone);
    EXPECT_EQ(length, 2u);
    unsigned short units[3] = {0, 0, 0};
    ASSERT_EQ(language.MultibyteToUnicode(kMimeNone, bytes, units, 2), kDone) << "70 is the locale's UTF-8";
    EXPECT_EQ(units[0], 0xD55C);
    EXPECT_EQ(units[1], 0xAE00);
    char back[8] = {};
    ASSERT_EQ(language.UnicodeToMultibyte(units, back, 2, kMimeUtf8), kDone);
    EXPECT_STREQ(back, bytes);
    ASSERT_EQ(language.GetMultibyteLength(units, &length, kMimeUtf8), kDone);
    EXPECT_EQ(length, 6u);

    unsigned short big[3] = {};
    ASSERT_EQ(language.UnicodeToMultibyte(units, reinterpret_cast<char*>(big), 2, kMimeUtf16BigEndian), kDone);
    EXPECT_EQ(big[0], 0x5CD5);
    unsigned short again[3] = {};
    ASSERT_EQ(language.MultibyteToUnicode(kMimeUtf16BigEndian, reinterpret_cast<char*>(big), again, 2), kDone);
    EXPECT_EQ(again[1], 0xAE00);
    ASSERT_EQ(language.GetUnicodeLength(kMimeUtf16, reinterpret_cast<char*>(units), &length), kDone);
    EXPECT_EQ(length, 2u);

    // A charset without a plug-in is served by the locale's UTF form, or refused.
    unsigned short latin[4] = {};
    char ascii[] = "abc";
    EXPECT_EQ(language.MultibyteToUnicode(static_cast<__ENET_MIMECHARSET>(22), ascii, latin, 3), kDone);
    EXPECT_EQ(latin[2], 'c');
    ASSERT_EQ(language.SetCharsetForLocale(static_cast<__ENET_MIMECHARSET>(13)), kDone);
    __ENET_MIMECHARSET locale = kMimeUtf8;
    ASSERT_EQ(language.GetCharsetForLocale(&locale), kDone);
    EXPECT_EQ(locale, 13);
    EXPECT_EQ(language.MultibyteToUnicode(static_cast<__ENET_MIMECHARSET>(22), ascii, latin, 3), kRefused);
    EXPECT_EQ(language.MultibyteToUnicode(kMimeUtf8, nullptr, latin, 3), kRefused);
    EXPECT_EQ(language.GetMultibyteLength(units, nullptr, kMimeUtf8), kRefused);
    unsigned short empty[1] = {0};
    EXPECT_EQ(language.GetMultibyteLength(empty, &length, kMimeUtf8), kRefused) << "an empty text has no bytes";
}

}  // namespace language_object
