#include <gtest/gtest.h>

#include <cwchar>

#include "kwd/base.h"

using namespace Kwd;
using namespace Kwd::Base;
using namespace Kwd::Base::Utility;

TEST(String, HoldsUtf16AndGivesWideCharactersForFormats)
{
    String text(L"한글 \U0001F600");
    EXPECT_EQ(text.GetLength(), 5);  // the emoji takes a surrogate pair
    EXPECT_EQ(text[0], L'한');
    EXPECT_EQ(std::wcscmp(text.GetPointer(), L"한글 \U0001F600"), 0);
    EXPECT_EQ(String("한글").GetUnits(), u"한글");
    EXPECT_EQ(text.ToUtf8(), "한글 \xF0\x9F\x98\x80");
}

TEST(String, FormatTakesWideStringsAndCutsAtTheLength)
{
    String name(L"Vorn");
    String text;
    ASSERT_EQ(text.Format(64, L"%ls=%d %S", name.GetPointer(), 42, L"x"), E_SUCCESS);
    EXPECT_EQ(text, String(L"Vorn=42 x"));
    ASSERT_EQ(text.Format(4, L"%ls", L"abcdefgh"), E_SUCCESS);
    EXPECT_EQ(text, String(L"abcd"));
}

TEST(String, SearchesAnswerNotFoundAndRangeErrorsApart)
{
    String text(L"a::b::c");
    int index = -1;
    EXPECT_EQ(text.IndexOf(String(L"::"), 2, index), E_SUCCESS);
    EXPECT_EQ(index, 4);
    EXPECT_EQ(text.IndexOf(String(L"z"), 0, index), E_OBJ_NOT_FOUND);
    EXPECT_EQ(text.IndexOf(String(L"a"), 8, index), E_OUT_OF_RANGE);
    EXPECT_EQ(text.LastIndexOf(L':', 6, index), E_SUCCESS);
    EXPECT_EQ(index, 5);
    String part;
    EXPECT_EQ(text.SubString(2, 10, part), E_OUT_OF_RANGE);
    EXPECT_EQ(text.SubString(5, part), E_SUCCESS);
    EXPECT_EQ(part, String(L":c"));
}

TEST(String, EditsAndCases)
{
    String text(L"  Hello World \t");
    text.Trim();
    EXPECT_EQ(text, String(L"Hello World"));
    EXPECT_TRUE(text.StartsWith(String(L"World"), 6));
    EXPECT_TRUE(text.EndsWith(String(L"World")));
    EXPECT_EQ(text.Replace(String(L"o"), String(L"0")), E_SUCCESS);
    EXPECT_EQ(text, String(L"Hell0 W0rld"));
    EXPECT_EQ(text.Replace(String(), String(L"x")), E_INVALID_ARG);
    EXPECT_EQ(text.Insert(String(L"!"), 11), E_SUCCESS);
    EXPECT_EQ(text.Insert(String(L"!"), 13), E_OUT_OF_RANGE);
    EXPECT_EQ(text.Remove(0, 6), E_SUCCESS);
    EXPECT_EQ(text, String(L"W0rld!"));
    String upper;
    text.ToUpper(upper);
    EXPECT_EQ(upper, String(L"W0RLD!"));
    EXPECT_TRUE(upper.Equals(text, false));
    EXPECT_FALSE(upper.Equals(text, true));
    EXPECT_LT(String(L"abc").CompareTo(String(L"abd")), 0);
    EXPECT_EQ(String(L"abc").GetHashCode(), String("abc").GetHashCode());
}

// Case and formatting know every script, whatever the process's C locale.
TEST(String, CaseAndFormatKnowEveryScript)
{
    String text(L"Résumé λόγοι Дом 한글");
    String upper;
    String lower;
    text.ToUpper(upper);
    text.ToLower(lower);
    EXPECT_EQ(upper, String(L"RÉSUMÉ ΛΌΓΟΙ ДОМ 한글"));
    EXPECT_EQ(lower, String(L"résumé λόγοι дом 한글"));
    EXPECT_TRUE(upper.Equals(lower, false));
    String formatted;
    EXPECT_EQ(formatted.Format(64, L"%s|%ls|%d", "한글 ü", L"Дом", 7), E_SUCCESS);
    EXPECT_EQ(formatted, String(L"한글 ü|Дом|7"));
}

TEST(ByteBuffer, RelativeMovesStopAtTheLimit)
{
    ByteBuffer buffer;
    ASSERT_EQ(buffer.Construct(4), E_SUCCESS);
    const byte bytes[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(buffer.SetArray(bytes, 0, 5), E_OUT_OF_RANGE);
    EXPECT_EQ(buffer.GetPosition(), 0);  // a refused move moves nothing
    EXPECT_EQ(buffer.SetArray(bytes, 1, 3), E_SUCCESS);
    buffer.Flip();
    EXPECT_EQ(buffer.GetLimit(), 3);
    byte out[3] = {};
    EXPECT_EQ(buffer.GetArray(out, 0, 3), E_SUCCESS);
    EXPECT_EQ(out[0], 2);
    EXPECT_EQ(out[2], 4);
    byte one = 0;
    EXPECT_EQ(buffer.GetByte(one), E_OUT_OF_RANGE);
    EXPECT_EQ(buffer.GetByte(1, one), E_SUCCESS);
    EXPECT_EQ(one, 3);
    EXPECT_EQ(buffer.SetPosition(4), E_OUT_OF_RANGE);
}

TEST(StringUtil, Utf8CopiesEndInOneNul)
{
    ByteBuffer* utf8 = StringUtil::StringToUtf8N(String(L"é"));
    ASSERT_NE(utf8, nullptr);
    EXPECT_EQ(utf8->GetLimit(), 3);
    EXPECT_EQ(utf8->GetPointer()[2], 0);
    String back;
    EXPECT_EQ(StringUtil::Utf8ToString(*utf8, back), E_SUCCESS);
    EXPECT_EQ(back, String(L"é"));
    delete utf8;
}

TEST(StringTokenizer, SplitsAtAnyDelimiterAndSkipsEmptyTokens)
{
    StringTokenizer tokens(String(L"4::12::buddy@x"), String(L"::"));
    EXPECT_EQ(tokens.GetTokenCount(), 3);
    String token;
    ASSERT_EQ(tokens.GetNextToken(token), E_SUCCESS);
    EXPECT_EQ(token, String(L"4"));
    tokens.GetNextToken(token);
    tokens.GetNextToken(token);
    EXPECT_EQ(token, String(L"buddy@x"));
    EXPECT_EQ(tokens.GetNextToken(token), E_OUT_OF_RANGE);
    EXPECT_FALSE(StringTokenizer(String(L"::"), String(L":")).HasMoreTokens());
}

TEST(UrlEncoder, FormEncodesUtf8AndDecodesBack)
{
    String encoded;
    ASSERT_EQ(UrlEncoder::Encode(String(L"a b~한/"), String(L"UTF-8"), encoded), E_SUCCESS);
    EXPECT_EQ(encoded, String(L"a+b%7E%ED%95%9C%2F"));
    String decoded;
    ASSERT_EQ(UrlDecoder::Decode(encoded, String(L"UTF-8"), decoded), E_SUCCESS);
    EXPECT_EQ(decoded, String(L"a b~한/"));
    EXPECT_EQ(UrlDecoder::Decode(String(L"%G1"), String(L"UTF-8"), decoded), E_INVALID_FORMAT);
    EXPECT_EQ(UrlDecoder::Decode(String(L"%4"), String(L"UTF-8"), decoded), E_INVALID_FORMAT);
}

TEST(Results, NamesComeFromTheTable)
{
    EXPECT_STREQ(GetErrorMessage(E_STORAGE_FULL), "E_STORAGE_FULL");
    EXPECT_STREQ(GetErrorMessage(0xA00009CA), "E_END_OF_FILE");
    EXPECT_STREQ(GetErrorMessage(E_MAX_EXCEEDED), "E_MAX_EXCEEDED");
    EXPECT_STREQ(GetErrorMessage(0xA0001234), "E_UNKNOWN");
    EXPECT_TRUE(IsFailed(E_SYSTEM));
    EXPECT_FALSE(IsFailed(E_SUCCESS));
}
