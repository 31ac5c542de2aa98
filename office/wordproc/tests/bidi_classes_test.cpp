// Character classes, mirrored brackets and Arabic forms: the forms judged by ICU's
// u_shapeArabic over the same words.
#include <unicode/ushape.h>

#include <string>
#include <vector>

#include "wordproc/char_set.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

// Each letter of a word shaped in logical order, as the line formatter walks it: a
// ligature replaces the lam's cell and the alef's.
std::u16string ShapeWord(const std::u16string& word)
{
    std::u16string out;
    arabic_code_pos previousForm = kPosNone;
    for (size_t i = 0; i < word.size(); ++i) {
        const uint16_t previous = i > 0 ? word[i - 1] : 0;
        const uint16_t next = i + 1 < word.size() ? word[i + 1] : 0;
        arabic_code_pos form = kPosNone;
        char ligature = 0;
        const uint16_t shown = CTextProc::getArabicCodeToDisplay(word[i], previous, next, form, previousForm, ligature);
        if (ligature != 0) {
            out.back() = static_cast<char16_t>(shown);
        } else {
            out.push_back(static_cast<char16_t>(shown));
        }
        previousForm = form;
    }
    return out;
}

std::u16string IcuShape(const std::u16string& word)
{
    std::vector<UChar> out(word.size() + 4);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t n =
        u_shapeArabic(reinterpret_cast<const UChar*>(word.data()), static_cast<int32_t>(word.size()), out.data(),
                      static_cast<int32_t>(out.size()),
                      U_SHAPE_LETTERS_SHAPE | U_SHAPE_TEXT_DIRECTION_LOGICAL | U_SHAPE_LENGTH_GROW_SHRINK, &status);
    EXPECT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    std::u16string shaped(reinterpret_cast<const char16_t*>(out.data()), static_cast<size_t>(n));
    // ICU leaves a lone hamza at its nominal code; the table gives its isolated form, the
    // same glyph.
    for (char16_t& c : shaped) {
        if (c == u'\u0621') {
            c = u'\uFE80';
        }
    }
    return shaped;
}

TEST(ArabicForms, EveryFormOfTheWordsIsIcusAndTheLigaturesAreTheTablesOwn)
{
    struct Row {
        std::u16string word;
        char16_t telling;  // the form the row is about
    };
    const Row rows[] = {
        {u"\u0628\u0644\u0627", u'\uFEFC'},        // lam medial, then alef: final ligature
        {u"\u0644\u0627", u'\uFEFB'},              // lam starts the word: isolated ligature
        {u"\u0628\u0627", u'\uFE8E'},              // alef after a dual-joining letter: final
        {u"\u062F\u0627", u'\uFE8D'},              // after dal, which joins on one side: isolated
        {u"\u0644\u0623\u0628", u'\uFEF7'},        // lam with hamza-above alef
        {u"\u0633\u0644\u0627\u0645", u'\uFEFC'},  // salaam
        {u"\u0628\u0621", u'\uFE8F'},              // a letter before a hamza stays isolated
        {u"\u0643\u062A\u0627\u0628", u'\uFEDB'},  // kitab: kaf initial
        {u"\u0645\u062D\u0645\u062F", u'\uFEA4'},
    };
    for (const Row& r : rows) {
        const std::u16string ours = ShapeWord(r.word);
        EXPECT_EQ(Utf8(ours), Utf8(IcuShape(r.word))) << Utf8(r.word);
        EXPECT_NE(ours.find(r.telling), std::u16string::npos) << Utf8(r.word);
    }
    arabic_code_pos form = kPosNone;
    char ligature = 1;
    EXPECT_EQ(CTextProc::getArabicCodeToDisplay('A', 0, 0, form, kPosNone, ligature), 'A');
    EXPECT_EQ(form, kPosNone);
    EXPECT_EQ(ligature, 0);
    uint16_t out = 0;
    EXPECT_EQ(CTextProc::getLigature(out, 0x0644, 0x0627, form, kPosFinal), 0) << "a final lam takes no ligature";
    EXPECT_EQ(CTextProc::getLigature(out, 0x0644, 0x0627, form, kPosNone), 0);
}

TEST(BidiClasses, ClassesAndMirroredBrackets)
{
    struct Row {
        uint16_t code;
        CODE_TYPE type;
    };
    for (const Row& r : {Row{'7', kCodeDigit}, Row{'q', kCodeLatin}, Row{0xAC00, kCodeHangul}, Row{0x3131, kCodeHangul},
                         Row{0x4E00, kCodeCjk}, Row{0x0627, kCodeArabic}, Row{0x05D0, kCodeHebrew},
                         Row{0x0E01, kCodeThai}, Row{'(', kCodeBidiSpecial}, Row{0x2190, kCodeBidiSpecial},
                         Row{0x0100, kCodeOther}, Row{0xFFE6, kCodeBidiSpecial}}) {
        EXPECT_EQ(CTextProc::getCodeType(r.code), r.type) << std::hex << r.code;
    }
    EXPECT_TRUE(CTextProc::isRTLCode(kCodeHebrew));
    EXPECT_FALSE(CTextProc::isRTLCode(kCodeLatin));
    EXPECT_TRUE(CTextProc::isSpecialCode(kCodeBidiSpecial));
    EXPECT_TRUE(CTextProc::isDigitLinkSpecialChar('/'));
    EXPECT_FALSE(CTextProc::isDigitLinkSpecialChar('+'));

    const CCharSet hebrew(0x05D0, 0, 0, 0);
    const CCharSet latin('a', 0, 0, 0);
    EXPECT_EQ(CTextProc::getChangeCodeFromBidiAttr('(', &hebrew, &hebrew), ')');
    EXPECT_EQ(CTextProc::getChangeCodeFromBidiAttr(')', nullptr, &hebrew), '(');
    EXPECT_EQ(CTextProc::getChangeCodeFromBidiAttr('<', nullptr, &hebrew), '>');
    EXPECT_EQ(CTextProc::getChangeCodeFromBidiAttr('<', &hebrew, &latin), '<');
    EXPECT_EQ(CTextProc::getChangeCodeFromBidiAttr(']', &hebrew, nullptr), '[');
    EXPECT_EQ(CTextProc::getChangeCodeFromBidiAttr('{', &latin, &latin), '{');
    EXPECT_EQ(CTextProc::getChangeCodeFromBidiAttr('a', &hebrew, &hebrew), 'a');
}

}  // namespace
}  // namespace wordproc_testing
