// Paragraph and character properties of PPTX text resolved through their sources: the
// paragraph's own, the shape's list, the layout and master placeholders, the master's text
// styles and the presentation's default style, each source a list style written as XML.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "pptx/pptx_text_lookup.h"
#include "pptx_model_fixture.h"

namespace {

using pptx_testing::MakeTextStyle;
using pptx_testing::PptxModelTest;

using TextLookup = PptxModelTest;

// A list style from the level elements it holds; none for an empty text.
std::unique_ptr<BCOfficeXTextStyle> List(const std::string& levels)
{
    return levels.empty() ? nullptr : MakeTextStyle("<a:lstStyle>" + levels + "</a:lstStyle>");
}

// The sources of one paragraph, each written as the level elements of a list style.
struct Written {
    std::string own;  // level 1 of this list is the paragraph's `pPr`
    std::string layout;
    std::string title;
    std::string body;
    std::string other;
    std::string defaults;
    std::string shapeList;
};

// The lists of a case, and the sources changeTextProperty picks from them.
class Paragraph {
public:
    Paragraph(const Written& w, int type, int level)
        : own_(List(w.own)),
          layout_(List(w.layout)),
          title_(List(w.title)),
          body_(List(w.body)),
          other_(List(w.other)),
          defaults_(List(w.defaults)),
          shapeList_(List(w.shapeList))
    {
        changeTextProperty(type, level, PptxMasterTextStyles{title_.get(), body_.get(), other_.get()}, layout_.get(),
                           defaults_.get(), sources);
        sources.own = PptxStyleLevel(own_.get(), 0);
        sources.shapeList = PptxStyleLevel(shapeList_.get(), 0);
    }
    PptxParagraphSources sources;

private:
    std::unique_ptr<BCOfficeXTextStyle> own_, layout_, title_, body_, other_, defaults_, shapeList_;
};

std::string Sized(int hundredths, const std::string& level = "lvl1pPr")
{
    return "<a:" + level + "><a:defRPr sz='" + std::to_string(hundredths) + "'/></a:" + level + ">";
}

TEST_F(TextLookup, ATitleWithoutRunSizeTakesTheLayoutsThenTheMastersThenEighteen)
{
    const struct {
        const char* name;
        Written written;
        int32_t runSize;  // whole points; -1 none
        int32_t fontScale;
        int32_t points;
    } rows[] = {
        {"layout", {.layout = Sized(4400), .title = Sized(4000)}, -1, -1, 44},
        {"master", {.layout = "<a:lvl1pPr algn='ctr'/>", .title = Sized(4000)}, -1, -1, 40},
        {"neither", {}, -1, -1, 18},
        {"own run", {.layout = Sized(4400), .title = Sized(4000)}, 20, -1, 20},
        {"shape list over the layout", {.layout = Sized(4400), .shapeList = Sized(2400)}, -1, -1, 24},
        {"unset shape list: on to the master",
         {.layout = Sized(4400), .title = Sized(4000), .shapeList = "<a:lvl1pPr/>"},
         -1,
         -1,
         40},
        {"master's other style", {.other = Sized(1200)}, -1, -1, 12},
        {"default style", {.defaults = Sized(2800)}, -1, -1, 28},
        {"font scale", {.title = Sized(3200)}, -1, 62500, 20},
        {"font scale of an own size", {}, 40, 62500, 25},
    };
    for (const auto& row : rows) {
        Paragraph p(row.written, kPptxTextTitle, 0);
        BCOfficeXTextRunProp run(nullptr);
        run.size = row.runSize;
        p.sources.run = &run;
        EXPECT_EQ(getCharFontSize(kPptxTextTitle, p.sources, row.fontScale), row.points) << row.name;
    }
}

TEST_F(TextLookup, PlainTextTakesItsLevelFromTheDefaultStyleOverTheMasters)
{
    const std::string defaults = "<a:lvl1pPr marL='0'/><a:lvl2pPr marL='914400' indent='-228600' algn='r'/>";
    const std::string other = "<a:lvl2pPr marL='457200' algn='ctr'/>";
    Paragraph plain({.other = other, .defaults = defaults}, kPptxTextOther, 1);
    EXPECT_EQ(getTextLeftMargin(kPptxTextOther, plain.sources), 1440);
    EXPECT_EQ(getTextIndent(kPptxTextOther, plain.sources), -360);
    EXPECT_EQ(getAlignInfo(kPptxTextOther, plain.sources, true), 2);
    EXPECT_EQ(getTextOffset(plain.sources), 1080);

    Paragraph body({.body = other, .defaults = defaults}, kPptxTextBody, 1);
    EXPECT_EQ(getTextLeftMargin(kPptxTextBody, body.sources), 720) << "a body takes its master style";
    EXPECT_EQ(getAlignInfo(kPptxTextBody, body.sources, true), 1);

    Paragraph noLevel({.other = other, .defaults = "<a:lvl1pPr marL='0'/>"}, kPptxTextOther, 1);
    EXPECT_EQ(getTextLeftMargin(kPptxTextOther, noLevel.sources), 720)
        << "without a default entry at the level the master's other style serves";
}

TEST_F(TextLookup, AlignmentsAreTheSlideModelsCodes)
{
    const struct {
        const char* algn;
        bool textFlag;
        uint16_t code;
    } rows[] = {{"l", true, 0},     {"ctr", true, 1},  {"r", true, 2},        {"just", true, 3}, {"justLow", true, 3},
                {"dist", false, 4}, {"dist", true, 1}, {"thaiDist", true, 1}, {nullptr, true, 0}};
    for (const auto& row : rows) {
        const std::string own = row.algn != nullptr ? std::string("<a:lvl1pPr algn='") + row.algn + "'/>" : "";
        Paragraph p({.own = own}, kPptxTextBody, 0);
        EXPECT_EQ(getAlignInfo(kPptxTextBody, p.sources, row.textFlag), row.code) << (row.algn ? row.algn : "none");
    }
}

TEST_F(TextLookup, TabSizesAndOffsetsHaveTheirDefaults)
{
    const struct {
        std::string own;
        int32_t tab;
        int32_t offset;
    } rows[] = {
        {"", 1440, 0},
        {"<a:lvl1pPr defTabSz='914400'/>", 1440, 0},
        {"<a:lvl1pPr defTabSz='0'/>", 100, 0},
        {"<a:lvl1pPr defTabSz='457200' marL='457200' indent='-457200'/>", 720, 0},
        {"<a:lvl1pPr marL='342900'/>", 1440, 539},  // the unset indent is held as -1
    };
    for (const auto& row : rows) {
        Paragraph p({.own = row.own}, kPptxTextBody, 0);
        EXPECT_EQ(getDefalutTabSize(kPptxTextBody, p.sources), row.tab) << row.own;
        EXPECT_EQ(getTextOffset(p.sources), row.offset) << row.own;
    }
}

TEST_F(TextLookup, LineSpacingShrinksByTheBodysReduction)
{
    const struct {
        const char* name;
        Written written;
        int32_t reduction;
        int32_t value;
        uint8_t inPoints;
    } rows[] = {
        {"nothing", {}, -1, 100, 0},
        {"own percent", {.own = "<a:lvl1pPr><a:lnSpc><a:spcPct val='90000'/></a:lnSpc></a:lvl1pPr>"}, -1, 90, 0},
        {"own points", {.own = "<a:lvl1pPr><a:lnSpc><a:spcPts val='1800'/></a:lnSpc></a:lvl1pPr>"}, -1, 18, 1},
        {"own percent reduced",
         {.own = "<a:lvl1pPr><a:lnSpc><a:spcPct val='90000'/></a:lnSpc></a:lvl1pPr>"},
         20000,
         72,
         0},
        {"own points reduced, as a percentage",
         {.own = "<a:lvl1pPr><a:lnSpc><a:spcPts val='1800'/></a:lnSpc></a:lvl1pPr>"},
         20000,
         14,
         0},
        {"layout unscaled",
         {.layout = "<a:lvl1pPr><a:lnSpc><a:spcPts val='1200'/></a:lnSpc></a:lvl1pPr>"},
         20000,
         12,
         1},
        {"master unscaled",
         {.body = "<a:lvl1pPr><a:lnSpc><a:spcPct val='120000'/></a:lnSpc></a:lvl1pPr>"},
         10000,
         120,
         0},
        {"default reduced",
         {.defaults = "<a:lvl1pPr><a:lnSpc><a:spcPct val='150000'/></a:lnSpc></a:lvl1pPr>"},
         10000,
         135,
         0},
        {"none reduced", {}, 20000, 80, 0},
    };
    for (const auto& row : rows) {
        Paragraph p(row.written, kPptxTextBody, 0);
        EXPECT_EQ(getLineSpace(kPptxTextBody, p.sources, row.reduction), row.value) << row.name;
        EXPECT_EQ(getLineSpaceUnit(kPptxTextBody, p.sources, row.reduction), row.inPoints) << row.name;
    }
    Paragraph spaced({.own = "<a:lvl1pPr><a:spcBef><a:spcPts val='600'/></a:spcBef></a:lvl1pPr>",
                      .body = "<a:lvl1pPr><a:spcAft><a:spcPct val='20000'/></a:spcAft></a:lvl1pPr>"},
                     kPptxTextBody, 0);
    EXPECT_EQ(getUpperDistance(kPptxTextBody, spaced.sources), 6);
    EXPECT_EQ(getUpperDistanceUnit(kPptxTextBody, spaced.sources), 1);
    EXPECT_EQ(getLowerDistance(kPptxTextBody, spaced.sources), 20);
    EXPECT_EQ(getLowerDistanceUnit(kPptxTextBody, spaced.sources), 0);
}

TEST_F(TextLookup, BulletsOfBodiesComeFromTheMasterButOtherTextKeepsItsOwn)
{
    const std::string master =
        "<a:lvl1pPr><a:buFont typeface='Arial'/><a:buSzPct val='75000'/><a:buChar char='-'/></a:lvl1pPr>";
    Paragraph body({.body = master}, kPptxTextBody, 0);
    EXPECT_TRUE(isBulletInfo(kPptxTextBody, body.sources));
    EXPECT_EQ(getBulletChar(kPptxTextBody, body.sources), u'-');
    EXPECT_EQ(getBulletSize(kPptxTextBody, body.sources), 75);
    EXPECT_EQ(getBulletFontName(kPptxTextBody, body.sources), BString("Arial"));

    Paragraph plain({.other = master}, kPptxTextOther, 0);
    EXPECT_FALSE(isBulletInfo(kPptxTextOther, plain.sources));

    Paragraph none({.own = "<a:lvl1pPr><a:buNone/></a:lvl1pPr>", .body = master}, kPptxTextBody, 0);
    EXPECT_FALSE(isBulletInfo(kPptxTextBody, none.sources));
    EXPECT_EQ(getBulletChar(kPptxTextBody, none.sources), 0);

    Paragraph numbered({.own = "<a:lvl1pPr><a:buAutoNum type='romanUcPeriod'/></a:lvl1pPr>"}, kPptxTextBody, 0);
    EXPECT_TRUE(isBulletInfo(kPptxTextBody, numbered.sources));
    EXPECT_EQ(getBulletChar(kPptxTextBody, numbered.sources), 0x2022);

    Paragraph coloured(
        {.own = "<a:lvl1pPr><a:buClrTx/></a:lvl1pPr>",
         .body = "<a:lvl1pPr><a:buClr><a:srgbClr val='FF0000'/></a:buClr><a:buChar char='x'/></a:lvl1pPr>"},
        kPptxTextBody, 0);
    EXPECT_TRUE(isBulletInfo(kPptxTextBody, coloured.sources)) << "a colour alone says nothing of the bullet";
    EXPECT_EQ(getBulletColor(kPptxTextBody, coloured.sources, {}), -1);
    Paragraph red({.body = "<a:lvl1pPr><a:buClr><a:srgbClr val='FF0000'/></a:buClr><a:buChar char='x'/></a:lvl1pPr>"},
                  kPptxTextBody, 0);
    EXPECT_EQ(getBulletColor(kPptxTextBody, red.sources, {}), 0x0000FF);
}

TEST_F(TextLookup, NumberingSchemesBecomeTheSlideModelsTypes)
{
    const struct {
        const char* scheme;
        uint16_t type;
    } rows[] = {{"alphaLcParenBoth", 6}, {"alphaUcPeriod", 4}, {"arabicParenR", 2},       {"arabicPeriod", 1},
                {"circleNumDbPlain", 8}, {"ea1ChsPeriod", 9},  {"ea1JpnChsDbPeriod", 11}, {"ea1JpnKorPlain", 10},
                {"hebrew2Minus", 1},     {"romanLcPeriod", 7}, {"romanUcParenR", 3},      {"thaiNumPeriod", 1}};
    for (const auto& row : rows) {
        EXPECT_EQ(GetNumberType(FennikOfficeXGetBulletAutonum(row.scheme)), row.type) << row.scheme;
    }
    EXPECT_EQ(GetNumberType(0), 0);
    EXPECT_EQ(GetNumberType(42), 0);
    EXPECT_EQ(GetNumberType(-1), 0);
}

TEST_F(TextLookup, LineBreaksHoldOnlyWhereEverySourceAllowsThem)
{
    Paragraph open({.own = "<a:lvl1pPr/>", .body = "<a:lvl1pPr/>"}, kPptxTextBody, 0);
    EXPECT_TRUE(getTextLatinLineBreak(kPptxTextBody, open.sources));
    EXPECT_TRUE(getTextEastAsiaLineBreak(kPptxTextBody, open.sources));
    Paragraph closed({.own = "<a:lvl1pPr/>", .body = "<a:lvl1pPr latinLnBrk='0' eaLnBrk='0'/>"}, kPptxTextBody, 0);
    EXPECT_FALSE(getTextLatinLineBreak(kPptxTextBody, closed.sources));
    EXPECT_FALSE(getTextEastAsiaLineBreak(kPptxTextBody, closed.sources));
    Paragraph rtl({.own = "<a:lvl1pPr/>", .body = "<a:lvl1pPr rtl='1'/>"}, kPptxTextBody, 0);
    EXPECT_FALSE(getRtl(kPptxTextBody, rtl.sources)) << "the paragraph's own properties decide";
    Paragraph inherited({.body = "<a:lvl1pPr rtl='1'/>"}, kPptxTextBody, 0);
    EXPECT_TRUE(getRtl(kPptxTextBody, inherited.sources));
}

TEST_F(TextLookup, CharacterPropertiesFollowTheRunThenItsSources)
{
    Paragraph p({.body = "<a:lvl1pPr><a:defRPr b='1' i='1' u='sng' strike='sngStrike' baseline='30000'><a:solidFill>"
                         "<a:srgbClr val='00FF00'/></a:solidFill></a:defRPr></a:lvl1pPr>"},
                kPptxTextBody, 0);
    BCOfficeXTextRunProp run(nullptr);
    p.sources.run = &run;
    EXPECT_TRUE(getCharBold(kPptxTextBody, p.sources));
    EXPECT_TRUE(getCharItalic(kPptxTextBody, p.sources));
    EXPECT_TRUE(getCharUnderline(kPptxTextBody, p.sources));
    EXPECT_TRUE(getCharStrike(kPptxTextBody, p.sources));
    EXPECT_EQ(getCharSuperSubScript(kPptxTextBody, p.sources), 30);
    EXPECT_EQ(getFontColor(kPptxTextBody, p.sources, {}).ToBgr(), 0x00FF00u);

    run.bold = 0;
    run.underline = FennikOfficeXUnderlineCode("none");
    run.strike = 1;  // noStrike
    EXPECT_FALSE(getCharBold(kPptxTextBody, p.sources));
    EXPECT_FALSE(getCharUnderline(kPptxTextBody, p.sources));
    EXPECT_FALSE(getCharStrike(kPptxTextBody, p.sources));

    Paragraph bare({}, kPptxTextBody, 0);
    EXPECT_FALSE(getCharBold(kPptxTextBody, bare.sources));
    EXPECT_EQ(getCharSuperSubScript(kPptxTextBody, bare.sources), 0);
    EXPECT_EQ(getFontColor(kPptxTextBody, bare.sources, {}).ToBgr(), 0u) << "black";
}

}  // namespace
