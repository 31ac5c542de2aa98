// Number strings of outline numbering and page-number fields, row by row, and the bullet
// table's definitions.
#include <cstdio>
#include <string>

#include "wordproc/app_config.h"
#include "wordproc/bullet.h"
#include "wordproc/text_proc.h"
#include "wordproc/util.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

std::u16string NumberString(int n, int type)
{
    uint16_t out[CNumType::kMaxUnits + 1];
    const int units = CNumType::getSpecialNumString(n, out, type);
    std::u16string text;
    for (int i = 0; i < units; ++i) {
        text.push_back(static_cast<char16_t>(out[i]));
    }
    EXPECT_EQ(out[units], 0) << "terminated";
    return text;
}

TEST(NumberStrings, EachStyleGivesItsCharactersAndTablesRepeat)
{
    struct Row {
        int n;
        int type;
        std::u16string want;
    };
    const Row rows[] = {
        {4, 1, u"IV"},
        {9, 1, u"IX"},
        {14, 1, u"XIV"},
        {40, 1, u"XL"},
        {90, 1, u"XC"},
        {400, 1, u"CD"},
        {900, 1, u"CM"},
        {1994, 1, u"MCMXCIV"},
        {3999, 1, u"MMMCMXCIX"},
        {5000, 1, u"MMMCMXCIX"},
        {0, 1, u"0"},
        {-7, 1, u"0"},
        {1994, 2, u"mcmxciv"},
        {-3, 0, u"-3"},
        {42, 0, u"42"},
        {1, 3, u"A"},
        {26, 3, u"Z"},
        {27, 3, u"A"},
        {28, 3, u"B"},
        {52, 3, u"Z"},
        {2, 4, u"b"},
        {0, 3, u""},
        {14, 5, u"\uD558"},
        {15, 5, u"\uAC00"},
        {1, 5, u"\uAC00"},
        {15, 7, u"\u246E"},
        {16, 7, u"16"},
        {3, 7, u"\u2462"},
        {14, 8, u"\u314E"},
        {15, 8, u"\u3131"},
        {5, 9, u""},
        {5, 200, u""},
        // Digits are the number's own: never the next digit, never nothing.
        {1, 6, u"1"},
        {9, 6, u"9"},
        {10, 6, u"10"},
        {123, 6, u"123"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(Utf8(NumberString(r.n, r.type)), Utf8(r.want)) << r.n << " of type " << r.type;
    }
}

std::u16string BulletString(const CBullet& bullet, int level, const int* counters, int front = 1, int back = 1)
{
    uint16_t out[512];
    const int units = bullet.makeBulletString(out, 512, level, counters, front, back);
    return std::u16string(reinterpret_cast<const char16_t*>(out), static_cast<size_t>(units));
}

TEST(TextHelpers, LowerCaseLowersOnlyAsciiCapitalsAndStepsOverDoubleByteCharacters)
{
    struct Row {
        const char* in;
        const char* out;
        const char* why;
    };
    const Row rows[] = {
        {"MCMXCIV", "mcmxciv", "Roman numerals"},
        {"Page 12 OF 30", "page 12 of 30", "digits and spaces stay"},
        {"\xB0\x41Z", "\xB0\x41z", "the second byte of a two-byte character stays"},
        {"A\xC7", "a\xC7", "a lead byte at the end"},
        {"", "", "empty"},
    };
    for (const Row& r : rows) {
        char text[32];
        std::snprintf(text, sizeof(text), "%s", r.in);
        EXPECT_EQ(CUtil::StrLwr(text), text) << r.why;
        EXPECT_STREQ(text, r.out) << r.why;
    }
    EXPECT_EQ(CUtil::StrLwr(nullptr), nullptr);
}

TEST_F(TextRecords, DefaultOutlinesJoinTheirLevelsAndCircledNumbersStandAlone)
{
    CBulletArray table;
    table.makeDefaultBullets(g_pAppConfig);
    table.makeDefaultOutlines(g_pAppConfig);
    ASSERT_EQ(table.count(), 10u);
    const int counters[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    CBullet* decimal = table.getAttr(5);
    ASSERT_NE(decimal, nullptr);
    EXPECT_TRUE(decimal->isOutlineType());
    EXPECT_EQ(decimal->typeCode, 11);
    EXPECT_EQ(Utf8(BulletString(*decimal, 2, counters)), "1.2.3.");
    EXPECT_EQ(Utf8(BulletString(*decimal, 2, counters, 1, 0)), "1.2.3");
    EXPECT_EQ(Utf8(BulletString(*decimal, 0, counters)), "1.");
    EXPECT_EQ(BulletString(*decimal, 9, counters), u"") << "a level past the definition";
    EXPECT_EQ(BulletString(*decimal, -1, counters), u"");
    CBullet* circled = table.getAttr(6);
    const int third[] = {3};
    EXPECT_EQ(Utf8(BulletString(*circled, 0, third)), Utf8(u"\u2462"));
    EXPECT_EQ(circled->getMakeStringStartDepth(4), 4) << "levels of type 12 do not join";
    EXPECT_EQ(decimal->getMakeStringStartDepth(4), 0);
    EXPECT_EQ(decimal->getLMargin(3), 1200);
    EXPECT_EQ(decimal->getIndent(8), -400);
    EXPECT_EQ(decimal->getIndent(-1), 0);
    CBullet* wing = table.getAttr(0);
    EXPECT_TRUE(wing->isBulletType());
    EXPECT_EQ(wing->getBulletItem(0)->character, 108);
    EXPECT_EQ(std::string(wing->getEngFaceName().latin1()), "Wingdings");
    EXPECT_EQ(wing->getLMargin(5), 0) << "levels past the count take item 0's";
    EXPECT_EQ(table.getDefaultOutline(), decimal);
}

TEST_F(TextRecords, EqualDefinitionsShareOneIndexAndANinthLevelIsTheLast)
{
    CBulletArray table;
    table.makeDefaultBullets(g_pAppConfig);
    CBullet copy(*table.getAttr(2));
    EXPECT_EQ(table.getAttrID(copy), 2);
    EXPECT_EQ(table.count(), 5u);
    copy.getBulletItem(0)->character = 0x25CF;
    EXPECT_EQ(table.getAttrID(copy), 5);
    EXPECT_EQ(table.count(), 6u);
    EXPECT_EQ(table.getDefaultOutline(), nullptr) << "no outline at index 5";

    CBullet nine;
    nine.makeDefaultItems(g_pAppConfig, 13);
    ASSERT_EQ(nine.levelCount, 9);
    auto* tenth = new CBulletItem();
    EXPECT_EQ(nine.addBulletItem(tenth), 0);
    delete tenth;
    EXPECT_EQ(nine.levelCount, 9);
    CBullet other(nine);
    EXPECT_TRUE(other.equals(nine));
    other.getBulletItem(4)->setBackStr(BString(")"));
    EXPECT_FALSE(other.equals(nine));
}

TEST_F(TextRecords, FieldsShowRomanArabicOrTheCountAndMastersAHash)
{
    for (int i = 0; i < 3; ++i) {
        CTextProc::insertPage(doc, doc->bodyPages.getPage(static_cast<int>(doc->bodyPages.count())));
    }
    ASSERT_EQ(doc->bodyPages.count(), 4u);
    struct Row {
        int code;
        const char* want;
    };
    for (const Row& r : {Row{133, "iv"}, Row{134, "IV"}, Row{136, "4"}, Row{0, "4"}}) {
        char out[CTextProc::kPageNumberBytes] = {};
        CTextProc::getPgNumString(doc, 4, r.code, out);
        EXPECT_STREQ(out, r.want) << r.code;
    }
    doc->viewFlags |= FennikDoc::kMasterEditing;
    char out[CTextProc::kPageNumberBytes] = {};
    CTextProc::getPgNumString(doc, 4, 134, out);
    EXPECT_STREQ(out, "#");
    char roman[16] = {};
    CTextProc::makeRomanString(-2, roman);
    EXPECT_STREQ(roman, "0");
    CTextProc::makeRomanString(3888, roman);
    EXPECT_STREQ(roman, "MMMDCCCLXXXVIII");
    CTextProc::getPgNumString(nullptr, 4, 134, out);
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

TEST_F(TextRecords, ABulletsLookDropsUnderlineShadowAndShading)
{
    CBulletArray table;
    table.makeDefaultBullets(g_pAppConfig);
    CTextAtt target;
    target.styleBits = CTextAtt::kUnderline | CTextAtt::kShadow | CTextAtt::kBold;
    target.backColorSet = 1;
    table.getAttr(0)->setApplyTextAttr(target, 1);
    EXPECT_EQ(target.styleBits, CTextAtt::kBold);
    EXPECT_EQ(target.backColorSet, 0);
    CBullet none;
    CTextAtt untouched;
    untouched.hanFontId = 3;
    none.setApplyTextAttr(untouched, 0);
    EXPECT_EQ(untouched.hanFontId, 3) << "no apply flags, no faces changed";
}

}  // namespace
}  // namespace wordproc_testing
