// Run properties in their fields, their children, hyperlinks, and the face a run finally
// uses: the order the four records are asked in, theme references, and the defaults.
#include <gtest/gtest.h>

#include <string>

#include "ooxml/drawingml_effect.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_line.h"
#include "ooxml/drawingml_text_run.h"
#include "ooxml/theme.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::OoxmlTest;
using ooxml_testing::ParseInto;
using ooxml_testing::Utf8;

using DrawingmlTextRunTest = OoxmlTest;

std::unique_ptr<BCOfficeXTextRunProp> ReadRun(const std::string& xml)
{
    return ooxml_testing::MadeBy(FennikOfficeXMakeTextRunProp, xml);
}

TEST_F(DrawingmlTextRunTest, AttributesTakeTheirFields)
{
    struct Row {
        const char* xml;
        int size, bold, italic, baseline, spacing, strike, underline, caps, kern;
    };
    const Row rows[] = {
        {"<a:rPr/>", -1, 255, 255, -1, -1, 0, 0, 0, -1},
        {"<a:rPr sz='1800' b='1'/>", 18, 1, 255, -1, -1, 0, 0, 0, -1},
        {"<a:rPr i='0' baseline='30000' spc='-150'/>", -1, 255, 0, 30, -1, 0, 0, 0, -1},
        {"<a:rPr baseline='-25000' spc='300' kern='1200'/>", -1, 255, 255, -25, 3, 0, 0, 0, 1200},
        {"<a:rPr u='sng' strike='sngStrike' cap='all'/>", -1, 255, 255, -1, -1, 3, 14, 2, -1},
        {"<a:rPr u='words' strike='dblStrike' cap='small'/>", -1, 255, 255, -1, -1, 2, 18, 3, -1},
        {"<a:rPr u='none' strike='noStrike' cap='none'/>", -1, 255, 255, -1, -1, 1, 1, 1, -1},
        {"<a:rPr u='squiggle' cap='odd'/>", -1, 255, 255, -1, -1, 0, 0, 0, -1},
        {"<a:rPr u='wavyHeavy' u2='x' sz='1050'/>", 10, 255, 255, -1, -1, 0, 17, 0, -1},
    };
    for (const Row& row : rows) {
        const auto run = ReadRun(row.xml);
        ASSERT_NE(run, nullptr);
        EXPECT_EQ(run->size, row.size) << row.xml;
        EXPECT_EQ(run->bold, row.bold) << row.xml;
        EXPECT_EQ(run->italic, row.italic) << row.xml;
        EXPECT_EQ(run->baseline, row.baseline) << row.xml;
        EXPECT_EQ(run->spacing, row.spacing) << row.xml;
        EXPECT_EQ(run->strike, row.strike) << row.xml;
        EXPECT_EQ(run->underline, row.underline) << row.xml;
        EXPECT_EQ(run->caps, row.caps) << row.xml;
        EXPECT_EQ(run->kern, row.kern) << row.xml;
    }
}

TEST_F(DrawingmlTextRunTest, EveryUnderlineNameHasItsCode)
{
    const char* names[] = {"none",    "dash",         "dashHeavy",  "dashLong",        "dashLongHeavy", "dbl",
                           "dotDash", "dotDashHeavy", "dotDotDash", "dotDotDashHeavy", "dotted",        "dottedHeavy",
                           "heavy",   "sng",          "wavy",       "wavyDbl",         "wavyHeavy",     "words"};
    for (int i = 0; i < 18; ++i) {
        EXPECT_EQ(FennikOfficeXUnderlineCode(names[i]), i + 1) << names[i];
    }
    EXPECT_EQ(FennikOfficeXUnderlineCode("Sng"), 0);
    EXPECT_EQ(FennikOfficeXUnderlineCode(nullptr), 0);
}

TEST_F(DrawingmlTextRunTest, TextAttributesAndFlags)
{
    const auto run = ReadRun(
        "<a:rPr lang='ko-KR' altLang='en-US' bmk='b1' dirty='0' err='1' kumimoji='1' "
        "noProof='1' normalizeH='0' smtClean='0' smtId='7'/>");
    EXPECT_EQ(Utf8(run->lang), "ko-KR");
    EXPECT_EQ(Utf8(run->altLang), "en-US");
    EXPECT_EQ(Utf8(run->bmk), "b1");
    EXPECT_EQ(run->dirty, 0);
    EXPECT_EQ(run->err, 1);
    EXPECT_EQ(run->kumimoji, 1);
    EXPECT_EQ(run->noProof, 1);
    EXPECT_EQ(run->normalizeH, 0);
    EXPECT_EQ(run->smtClean, 0);
    EXPECT_EQ(run->smtId, 7);
}

TEST_F(DrawingmlTextRunTest, ChildrenFillTheirRecords)
{
    const auto run = ReadRun(
        "<a:rPr><a:ln w='12700'><a:solidFill><a:srgbClr val='FF0000'/></a:solidFill></a:ln>"
        "<a:solidFill><a:srgbClr val='00FF00'/></a:solidFill><a:effectLst><a:glow rad='1'/></a:effectLst>"
        "<a:highlight><a:srgbClr val='FFFF00'/></a:highlight><a:latin typeface='Georgia'/>"
        "<a:ea typeface='&#xAD74;&#xB9BC;'/><a:sym typeface='Symbol'/>"
        "<a:hlinkClick tooltip='Open' highlightClick='1' history='1' action='go' tgtFrame='_top' "
        "invalidUrl='x:y' endSnd='1'><a:snd r:embed='rId1' name='s'/></a:hlinkClick><a:extLst/></a:rPr>");
    ASSERT_NE(run->outline, nullptr);
    EXPECT_EQ(run->outline->width, -1) << "the outline's own attributes are not read";
    EXPECT_NE(run->outline->fill, nullptr);
    ASSERT_NE(run->fill, nullptr);
    EXPECT_EQ(run->fill->kind, BCOfficeXFillStyle::kSolid);
    ASSERT_NE(run->effects, nullptr);
    EXPECT_EQ(run->effects->effects.size(), 1u);
    ASSERT_NE(run->fonts, nullptr);
    EXPECT_EQ(Utf8(run->fonts->latin), "Georgia");
    EXPECT_EQ(Utf8(run->fonts->eastAsian), "\xEA\xB5\xB4\xEB\xA6\xBC");
    EXPECT_EQ(Utf8(run->fonts->symbol), "Symbol");
    ASSERT_NE(run->hlinkClick, nullptr);
    EXPECT_EQ(Utf8(run->hlinkClick->tooltip), "Open");
    EXPECT_EQ(run->hlinkClick->highlightClick, 1);
    EXPECT_EQ(run->hlinkClick->history, 1);
    EXPECT_EQ(run->hlinkClick->endSnd, 1);
    EXPECT_EQ(Utf8(run->hlinkClick->action), "go");
    EXPECT_EQ(Utf8(run->hlinkClick->tgtFrame), "_top");
    EXPECT_EQ(Utf8(run->hlinkClick->invalidUrl), "x:y");
    EXPECT_EQ(Utf8(run->hlinkClick->target), "") << "no package: no target";

    const auto none = ReadRun("<a:rPr><a:solidFill><a:srgbClr val='00FF00'/></a:solidFill><a:noFill/></a:rPr>");
    EXPECT_EQ(none->fill, nullptr);
}

TEST_F(DrawingmlTextRunTest, ASharedFillOutlivesTheRecord)
{
    BCOfficeXSolidFillStyle shared(nullptr);
    {
        BCOfficeXTextRunProp run(nullptr);
        run.fill = &shared;
        run.flags = BCOfficeXTextRunProp::kSharedFill;
    }
    EXPECT_EQ(shared.kind, BCOfficeXFillStyle::kSolid);
}

// A run whose fonts name these faces (empty: none of that kind).
std::unique_ptr<BCOfficeXTextRunProp> Faces(const char* latin, const char* eastAsian = "", const char* symbol = "",
                                            uint8_t charset = 0)
{
    auto run = std::make_unique<BCOfficeXTextRunProp>(nullptr);
    run->fonts = std::make_unique<BCOfficeXFontEntityAtom>();
    run->fonts->latin = latin;
    run->fonts->eastAsian = eastAsian;
    run->fonts->symbol = symbol;
    run->fonts->charset = charset;
    return run;
}

TEST_F(DrawingmlTextRunTest, TheFaceComesFromTheRecordsInTheirOrder)
{
    const auto bare = std::make_unique<BCOfficeXTextRunProp>(nullptr);
    const auto r2 = Faces("Two", "EaTwo", "SymTwo", 2);
    const auto r3 = Faces("Three", "EaThree", "", 3);
    const auto r4 = Faces("Four", "EaFour", "SymFour", 4);
    const FennikThemeFonts none;
    EXPECT_EQ(Utf8(getFontName(0, bare.get(), r2.get(), r3.get(), r4.get(), none)), "Three");
    EXPECT_EQ(Utf8(getEAFontName(0, bare.get(), r2.get(), r3.get(), r4.get(), none)), "EaThree");
    EXPECT_EQ(Utf8(getSYMFontName(0, bare.get(), r2.get(), r3.get(), r4.get(), none)), "SymTwo");
    EXPECT_EQ(Utf8(getFontName(0, nullptr, nullptr, nullptr, r4.get(), none)), "Four");
    EXPECT_EQ(getCharSet(0, bare.get(), r2.get(), r3.get(), r4.get(), none), 3);
    EXPECT_EQ(getCharSet(0, r2.get(), nullptr, r3.get(), nullptr, none), 2) << "r1's own set first";
    EXPECT_EQ(getCharSet(0, nullptr, nullptr, nullptr, nullptr, none), 0);

    EXPECT_EQ(Utf8(getFontName(0, bare.get(), nullptr, nullptr, nullptr, none)), "Arial");
    EXPECT_EQ(Utf8(getSYMFontName(0, nullptr, nullptr, nullptr, nullptr, none)), "Wingdings");
    // Gulim, from its code page 949 bytes.
    EXPECT_EQ(Utf8(getEAFontName(0, nullptr, nullptr, nullptr, nullptr, none)), "\xEA\xB5\xB4\xEB\xA6\xBC");
}

TEST_F(DrawingmlTextRunTest, ThemeReferencesTakeTheThemesFacesOrTheDefault)
{
    BCOfficeXFontEntityAtom major;
    major.latin = "Cambria";
    major.eastAsian = "MajorEa";
    major.complexScript = "MajorCs";
    BCOfficeXFontEntityAtom minor;
    minor.latin = "Calibri";
    minor.eastAsian = "";
    minor.complexScript = "MinorCs";
    const FennikThemeFonts both = {&major, &minor};
    const FennikThemeFonts majorOnly = {&major};
    struct Row {
        const char* name;
        const FennikThemeFonts* fonts;
        const char* latin;  // what getFontName gives for a run naming it
        const char* checked;
    };
    const Row rows[] = {
        {"+mn-lt", &both, "Calibri", "Calibri"},      {"+mj-lt", &both, "Cambria", "Cambria"},
        {"+mj-ea", &both, "MajorEa", "MajorEa"},      {"+mj-cs", &both, "MajorCs", "MajorCs"},
        {"+mn-cs", &both, "MinorCs", "MinorCs"},      {"+mn-ea", &both, "Arial", ""},    // the theme's face is empty
        {"+mn-lt", &majorOnly, "Arial", ""},                                             // a theme of one font
        {"+mj-lt", &majorOnly, "Cambria", "Cambria"}, {"+mn-lt", nullptr, "Arial", ""},  // no theme at all
        {"Georgia", &both, "Georgia", "Georgia"},                                        // no reference
        {"+MN-LT", &both, "+MN-LT", "+MN-LT"},
    };
    const FennikThemeFonts empty;
    for (const Row& row : rows) {
        const FennikThemeFonts& fonts = row.fonts != nullptr ? *row.fonts : empty;
        BString name(row.name);
        CheckFontName(name, fonts);
        EXPECT_EQ(Utf8(name), row.checked) << row.name;
        const auto run = Faces(row.name);
        EXPECT_EQ(Utf8(getFontName(0, run.get(), nullptr, nullptr, nullptr, fonts)), row.latin) << row.name;
    }
    const auto eastAsian = Faces("", "+mn-ea");
    EXPECT_EQ(Utf8(getEAFontName(0, eastAsian.get(), nullptr, nullptr, nullptr, majorOnly)), "\xEA\xB5\xB4\xEB\xA6\xBC")
        << "a minor reference on a theme of one font: the default face";
}

}  // namespace
