// Date patterns of the three languages, engine strings to and from byte and unit buffers,
// and the temporary names.
#include <cstring>
#include <string>

#include "base_fixture.h"
#include "wordproc/util.h"

namespace {

class DateFormats : public base_testing::EngineBase {};
class EngineStrings : public base_testing::EngineBase {};
class TemporaryNames : public base_testing::EngineBase {};

std::u16string Units(const BString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.unicode()), text.length());
}

TEST_F(DateFormats, PatternsFillTheirFieldsInEachLanguage)
{
    // Thursday 2026-03-05.
    const CUtil::DateTime morning{2026, 3, 5, 4, 9, 5, 7};
    const CUtil::DateTime afternoon{2026, 12, 25, 5, 13, 7, 30};
    const CUtil::DateTime lateMorning{2026, 3, 5, 4, 11, 30, 5};
    const struct {
        int index;
        int language;
        const CUtil::DateTime* when;
        std::u16string expected;
    } rows[] = {
        {16, 1, &morning, u"09:05"},
        {14, 1, &afternoon, u"1:7 PM"},
        {12, 0, &lateMorning, u"오전 11시 30분 5초"},
        {0, 1, &morning, u"3/5/2026"},
        {1, 1, &morning, u"Thursday, March 5, 2026"},
        {6, 1, &afternoon, u"25-Dec-26"},
        {7, 0, &morning, u"260305"},
        {1, 0, &morning, u"2026년 3월 5일 목요일"},
        {2, 0, &morning, u"2026년 3월 5일 (목)"},
        {1, 2, &afternoon, u"2026年 12月 25日 金曜日"},
        {12, 2, &afternoon, u"午後 1時 7分 30秒"},
        {13, 0, &morning, u"09시 05분"},
        {17, 1, &afternoon, u"13:07:30"},
        {99, 1, &afternoon, u"13:07:30"},  // capped at the last pattern
        {99, 0, &morning, u"09시 05분 07초"},
        {0, 3, &morning, u""},  // no such language
    };
    for (const auto& r : rows) {
        EXPECT_EQ(Units(CUtil::getSimpleDateFormat(r.index, r.language, *r.when)), r.expected)
            << r.index << " in " << r.language;
    }
    EXPECT_FALSE(CUtil::getSimpleDateFormat(0, 1).isEmpty()) << "the clock's date";
}

TEST_F(EngineStrings, DoubleByteCodesGoOutLeadByteFirstAndComeBackWhole)
{
    BString text;
    ASSERT_EQ(CUtil::CharToBString("a\xB0\xA1z", text), 1);
    EXPECT_EQ(Units(text), (std::u16string{u'a', 0xB0A1, u'z'}));
    char bytes[64] = {};
    ASSERT_EQ(CUtil::BStringToChar2(text, bytes), 4);
    EXPECT_STREQ(bytes, "a\xB0\xA1z");
    EXPECT_EQ(CUtil::CharToBString("", text), 0);

    // The short forms stop at 31 characters.
    const std::string longer(40, 'x');
    ASSERT_EQ(CUtil::CharToBString(longer.c_str(), text), 1);
    EXPECT_EQ(text.length(), 31u);
    ASSERT_EQ(CUtil::CharToBString2(longer.c_str(), text, 35), 35);
    EXPECT_EQ(text.length(), 35u);
    ASSERT_EQ(CUtil::BStringToChar(text, bytes), 1);
    EXPECT_EQ(std::strlen(bytes), 31u);
    EXPECT_EQ(CUtil::BStringToChar(BString(), bytes), 0);
}

TEST_F(EngineStrings, UnitBuffersCopyTheirCountAndTheEnd)
{
    const uint16_t src[] = {0x41, 0xB0A1, 0};
    BChar chars[4];
    EXPECT_EQ(CUtil::WORDtoBChar(src, chars), 2);
    EXPECT_EQ(CUtil::BCharlen(chars), 2);
    EXPECT_EQ(chars[2].unicode, 0) << "the end unit copied";
    uint16_t back[4] = {9, 9, 9, 9};
    EXPECT_EQ(CUtil::BChartoWORD(chars, back, 2), 2);
    EXPECT_EQ(back[1], 0xB0A1);
    EXPECT_EQ(back[2], 9) << "exactly count units";
    BString text;
    text.setUnicodeCodes(src, 2);
    EXPECT_EQ(CUtil::BStringToWord(text, back), 2);
    EXPECT_EQ(back[2], 0);
    EXPECT_EQ(CUtil::BCharlen(nullptr), 0);
}

TEST_F(TemporaryNames, ImageHeadsAndTheFixedTemporaryPaths)
{
    const CHString head = CUtil::MakeImgNameHead();
    ASSERT_EQ(head.GetLength(), 5);
    EXPECT_EQ(head[0], 'i');
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(head[i] >= 'a' && head[i] <= 'z') << head[i];
    }
    EXPECT_STREQ(static_cast<const char*>(CUtil::InitTemp1Path()), "\\tqwtemp1\\fenniktemp.htm");
    EXPECT_STREQ(static_cast<const char*>(CUtil::InitTemp1PathDir()), "\\tqwtemp1");
    EXPECT_STREQ(static_cast<const char*>(CUtil::InitClip1Path()), "\\tqwclip1\\fennikclip.htm");
    EXPECT_STREQ(static_cast<const char*>(CUtil::getTempPath("dir")), "dir\\");
}

}  // namespace
