// The device API's wide texts: a code point per wchar_t here, UTF-16 in the engine, both ways.
#include <gtest/gtest.h>

#include <string>

#include "yx/api/wide_text.h"

namespace {

std::u16string units(const YxString& text) { return std::u16string(text.c_str(), text.length()); }

TEST(WideText, CodePointsCrossBothWays)
{
    struct Row {
        const wchar_t* wide;
        std::u16string engine;
    };
    for (const Row& row : {Row{L"relay.test", u"relay.test"}, Row{L"", u""}, Row{L"\u00e4\u4e2d", u"\u00e4\u4e2d"},
                           Row{L"key \U0001F511", u"key \U0001F511"}}) {
        const YxString text = yx::api::fromWide(row.wide);
        EXPECT_EQ(units(text), row.engine);
        const std::wstring wide(row.wide);
        EXPECT_EQ(yx::api::wideLength(text), wide.size()) << "a surrogate pair is one character";
        std::wstring back(wide.size() + 1, L'#');
        yx::api::toWide(text, back.data());
        EXPECT_EQ(back, wide + L'\0');
    }
}

TEST(WideText, NullAndUnencodableInputs)
{
    EXPECT_TRUE(yx::api::fromWide(nullptr).isNull());
    EXPECT_EQ(yx::api::wideLength(YxString(YxObject())), 0u);
    const wchar_t beyond[] = {static_cast<wchar_t>(0x110000), L'a', 0};
    EXPECT_EQ(units(yx::api::fromWide(beyond)), u"\uFFFDa") << "past the last plane: the replacement character";
    const char16_t lone[] = {0xD800, u'a', 0};
    wchar_t out[3];
    yx::api::toWide(YxString(lone), out);
    EXPECT_EQ(out[0], static_cast<wchar_t>(0xD800)) << "a lone surrogate passes as itself";
    EXPECT_EQ(out[1], L'a');
}

}  // namespace
