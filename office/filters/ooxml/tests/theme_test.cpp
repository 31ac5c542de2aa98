// Theme import judged by xml.etree: a small theme written by hand (a missing slot, fonts
// in other scripts, `noFill` in a list, lists that only look like the theme's in
// `objectDefaults` and `extLst`) and python-docx's real one, reached the three ways the
// filters reach a theme: the DOCX loader's own record, the spreadsheet's `theme` root and
// a presentation master.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "ooxml/drawingml_effect_types.h"
#include "ooxml/theme.h"
#include "ooxml_fixture.h"
#include "opc/fennik_package.h"
#include "scratch_folder.h"

namespace {

using ooxml_testing::Fixture;
using ooxml_testing::Judge;
using ooxml_testing::OoxmlTest;
using ooxml_testing::Parse;
using ooxml_testing::PythonDocxFiles;
using ooxml_testing::Rgb;
using ooxml_testing::Utf8;
using Theme = FennikDrawingCompImporter::BCOfficeXThemeX;
using Lines = std::vector<std::string>;

class ThemeTest : public OoxmlTest {
protected:
    base_testing::ScratchFolder scratch;
};

std::string Hex(uint8_t r, uint8_t g, uint8_t b)
{
    char text[8];
    std::snprintf(text, sizeof(text), "%02X%02X%02X", r, g, b);
    return text;
}

std::string FillFact(const BCOfficeXFillStyle& fill)
{
    switch (fill.kind) {
        case BCOfficeXFillStyle::kSolid: return "solid";
        case BCOfficeXFillStyle::kGradient: {
            const auto& g = static_cast<const BCOfficeXGradientFillStyle&>(fill);
            return "gradient stops=" + std::to_string(g.stops.size()) + " angle=" + std::to_string(g.angle);
        }
        case BCOfficeXFillStyle::kBlip: return "picture";
        case BCOfficeXFillStyle::kPattern: return "pattern";
        default: return "group";
    }
}

// A gradient's stop colours, the style colour preset to accent 1; "-" for the colour kinds
// the judge leaves alone.
std::string StopColours(Theme& theme, const BCOfficeXGradientFillStyle& gradient)
{
    std::string line = "stops";
    for (const auto& stop : gradient.stops) {
        const BCOfficeXColor* colour = stop->holder.color;
        if (colour == nullptr ||
            (colour->kind != BCOfficeXColor::kSrgbClr && colour->kind != BCOfficeXColor::kSchemeClr)) {
            line += " -";
            continue;
        }
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        theme.colorScheme->GetXlsxThemeColor(kSchemeSlot_accent1, r, g, b);
        stop->holder.GetColor(r, g, b, theme.colorScheme.get(), nullptr);
        line += " " + Hex(r, g, b);
    }
    return line;
}

// The theme as the judge describes a theme part, from what the import kept.
Lines Describe(Theme& theme)
{
    static const char* const kSlots[] = {"lt1",     "dk1",     "lt2",     "dk2",     "accent1", "accent2",
                                         "accent3", "accent4", "accent5", "accent6", "hlink",   "folHlink"};
    static const char* const kEffects[] = {"",          "alphaBiLevel", "alphaCeiling", "alphaFloor",  "alphaInv",
                                           "alphaMod",  "alphaModFix",  "alphaOutset",  "alphaRepl",   "biLevel",
                                           "blend",     "blur",         "clrChange",    "clrRepl",     "cont",
                                           "duotone",   "effect",       "fill",         "fillOverlay", "glow",
                                           "grayscl",   "hsl",          "lum",          "relOff",      "innerShdw",
                                           "outerShdw", "prstShdw",     "reflection",   "softEdge",    "tint",
                                           "xfrm"};
    Lines lines;
    for (int i = 0; i < kSchemeSlotCount; ++i) {
        uint8_t r = 0;
        uint8_t g = 0;
        uint8_t b = 0;
        const bool found = theme.colorScheme->slots[i] != nullptr && theme.colorScheme->slots[i]->color != nullptr;
        theme.colorScheme->GetXlsxThemeColor(i, r, g, b);
        lines.push_back(std::string("slot ") + kSlots[i] + " " + (found ? Hex(r, g, b) : "-"));
    }
    const char* const kFonts[] = {"majorFont", "minorFont"};
    for (int i = 0; i < 2 && theme.GetFontEntityAtom(i) != nullptr; ++i) {
        const BCOfficeXFontEntityAtom* font = theme.GetFontEntityAtom(i);
        lines.push_back(std::string("font ") + kFonts[i] + " latin=" + Utf8(font->GetFontName()) +
                        " ea=" + Utf8(font->GetEAFontName()) + " cs=" + Utf8(font->GetCSFontName()));
    }
    const std::pair<const char*, const BCOfficeXFillStyleList*> lists[] = {
        {"fillStyleLst", theme.fillStyleList.get()}, {"bgFillStyleLst", theme.bgFillStyleList.get()}};
    for (const auto& [name, list] : lists) {
        for (int i = 0; list != nullptr && static_cast<size_t>(i) < list->fills.size(); ++i) {
            const BCOfficeXFillStyle* fill = list->GetFillStyle(i);
            if (fill == nullptr) {
                continue;  // a no-fill entry, which the judge does not list
            }
            lines.push_back(std::string(name) + " " + FillFact(*fill));
            if (fill->kind == BCOfficeXFillStyle::kGradient) {
                lines.push_back(StopColours(theme, static_cast<const BCOfficeXGradientFillStyle&>(*fill)));
            }
        }
    }
    for (int i = 0; theme.lineStyleList != nullptr && theme.lineStyleList->GetLineStyle(i) != nullptr; ++i) {
        const BCOfficeXLineStyle* line = theme.lineStyleList->GetLineStyle(i);
        lines.push_back("line w=" + std::to_string(line->width) + " dash=" + std::to_string(line->presetDash) +
                        " fill=" + (line->fill != nullptr ? FillFact(*line->fill) : "none"));
    }
    if (theme.effectStyle != nullptr) {
        std::string effects = "effects ";
        for (int i = 0; theme.effectStyle->GetStyleEffectType(i) != nullptr; ++i) {
            effects += std::string(i > 0 ? " " : "") + kEffects[theme.effectStyle->GetStyleEffectType(i)->kind];
        }
        lines.push_back(effects);
    }
    return lines;
}

std::string FixturePath(const std::string& name) { return std::string(OOXML_TESTS_DIR "/fixtures/") + name; }

// The DOCX loader's way: its own theme record as the root handler of the part.
int ReadAsLoader(Theme& theme, const std::string& xml) { return Parse(xml, &theme); }

// The spreadsheet's way: its reader meets the `theme` root and has the importer read it.
class WorkbookReader : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override
    {
        if (std::string(info->element->name) == "a:theme") {
            importer.ReadXlsxTheme(info);
        }
        return 1;
    }
    FennikDrawingCompImporter importer{nullptr};
};

TEST_F(ThemeTest, ASmallThemeIsWhatTheJudgeReads)
{
    const std::string xml = Fixture("small_theme.xml");
    Theme theme(nullptr);
    ASSERT_EQ(ReadAsLoader(theme, xml), 1);
    EXPECT_EQ(Describe(theme), Judge("describe " + FixturePath("small_theme.xml")));

    WorkbookReader workbook;
    ASSERT_EQ(Parse(xml, &workbook), 1);
    ASSERT_NE(workbook.importer.theme, nullptr);
    EXPECT_EQ(Describe(*workbook.importer.theme), Describe(theme)) << "the spreadsheet's way reads the same";
}

TEST_F(ThemeTest, FontsKeepTheirScriptsNamesAndCharacterSet)
{
    Theme theme(nullptr);
    ASSERT_EQ(ReadAsLoader(theme, Fixture("small_theme.xml")), 1);
    ASSERT_EQ(theme.fonts.size(), 2u);
    const BCOfficeXFontEntityAtom* major = theme.GetFontEntityAtom(0);
    const BCOfficeXFontEntityAtom* minor = theme.GetFontEntityAtom(1);
    EXPECT_EQ(theme.GetFontEntityAtom(2), nullptr);
    EXPECT_EQ(theme.GetFontEntityAtom(-1), nullptr);
    const BString korean = major->GetEAFontName();
    ASSERT_EQ(korean.length(), 5u) << "UTF-16 units of the Korean name";
    EXPECT_EQ(korean.at(0).unicode, 0xB9D1);
    EXPECT_EQ(major->charset, 177) << "from the complex-script element";
    EXPECT_EQ(minor->charset, 0) << "the latin element's charset is not read";
    EXPECT_TRUE(minor->GetFontName().isEmpty()) << "an empty typeface leaves the name";
    EXPECT_EQ(Utf8(minor->GetSYMFontName()), "Symbol");
}

TEST_F(ThemeTest, ListsOfObjectDefaultsAndExtensionsAreNotTheThemes)
{
    Theme theme(nullptr);
    ASSERT_EQ(ReadAsLoader(theme, Fixture("small_theme.xml")), 1);
    ASSERT_NE(theme.fillStyleList, nullptr);
    ASSERT_EQ(theme.fillStyleList->fills.size(), 3u);
    EXPECT_TRUE(theme.fillStyleList->IsNoFill(0)) << "the no-fill entry keeps its place";
    EXPECT_EQ(theme.fillStyleList->GetFillStyle(1)->kind, BCOfficeXFillStyle::kSolid);
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
    theme.colorScheme->GetXlsxThemeColor(1, r, g, b);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{0x10, 0x10, 0x10})) << "the scheme in objectDefaults is skipped";
    r = 1, g = 2, b = 3;
    theme.colorScheme->GetXlsxThemeColor(kSchemeSlot_folHlink, r, g, b);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{1, 2, 3})) << "the missing slot leaves the caller's bytes";
    ASSERT_EQ(theme.extraColorSchemes.size(), 1u);
    ASSERT_NE(theme.extraColorSchemes[0]->scheme, nullptr);
    theme.extraColorSchemes[0]->scheme->GetXlsxThemeColor(kSchemeSlot_accent1, r, g, b);
    EXPECT_EQ((Rgb{r, g, b}), (Rgb{0x12, 0x34, 0x56}));
    ASSERT_NE(theme.effectStyle, nullptr);
    const auto* shadow = dynamic_cast<const BCOfficeXEffectType_outerShdw*>(theme.effectStyle->GetStyleEffectType(0));
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->direction, 90);
}

TEST_F(ThemeTest, AnEmptyThemeHasItsSchemeAndNothingElse)
{
    for (const char* xml : {"<a:theme xmlns:a='urn:a'/>",
                            "<a:theme xmlns:a='urn:a'><a:themeElements>"
                            "<a:fontScheme/><a:fmtScheme/></a:themeElements></a:theme>"}) {
        Theme theme(nullptr);
        ASSERT_EQ(ReadAsLoader(theme, xml), 1);
        ASSERT_NE(theme.colorScheme, nullptr);
        EXPECT_EQ(theme.GetFontEntityAtom(0), nullptr);
        EXPECT_EQ(theme.fillStyleList, nullptr);
        EXPECT_EQ(theme.bgFillStyleList, nullptr);
        EXPECT_EQ(theme.lineStyleList, nullptr);
        EXPECT_EQ(theme.effectStyle, nullptr);
    }
    Theme repeated(nullptr);
    ASSERT_EQ(ReadAsLoader(repeated,
                           "<a:theme xmlns:a='urn:a'><a:themeElements><a:fmtScheme>"
                           "<a:fillStyleLst><a:solidFill/><a:solidFill/></a:fillStyleLst>"
                           "<a:fillStyleLst><a:gradFill/></a:fillStyleLst><a:effectStyleLst/>"
                           "<a:effectStyleLst><a:effectStyle/></a:effectStyleLst>"
                           "</a:fmtScheme></a:themeElements></a:theme>"),
              1);
    ASSERT_EQ(repeated.fillStyleList->fills.size(), 1u) << "the second list replaces the first";
    EXPECT_EQ(repeated.fillStyleList->GetFillStyle(0)->kind, BCOfficeXFillStyle::kGradient);
}

// python-docx's default template: opened as the DOCX filter opens it, read into the
// loader's own theme record, and also as a presentation master's theme.
TEST_F(ThemeTest, PythonDocxThemeReadsAsTheJudgeSays)
{
    const std::string& folder = PythonDocxFiles();
    const Lines judged = Judge("describe '" + folder + "/theme1.xml'");
    ASSERT_EQ(judged.size(), 28u);

    FennikPackage package;
    ASSERT_EQ(package.InitPackage(BString((folder + "/default.docx").c_str())), 1);
    Theme theme(&package);
    const tagCallbackParam param = {&theme, 0, 0};
    ASSERT_EQ(package.ReadTheme_DOCX(&param), 1);
    EXPECT_EQ(Describe(theme), judged);

    // The fill styles resolve against the scheme with the style colour preset.
    const BCOfficeXFillStyle* gradient = theme.fillStyleList->GetFillStyle(1);
    ASSERT_NE(gradient, nullptr);
    EXPECT_TRUE(gradient->UseStyleColor());

    const std::string theme1 = scratch.path() + "/theme1.xml";
    base_testing::CheckedShell("cp '" + folder + "/theme1.xml' '" + theme1 + "'");
    Judge("make-pptx '" + theme1 + "'");
    FennikPackage slides;
    ASSERT_EQ(slides.InitPackage(BString((scratch.path() + "/theme1.pptx").c_str())), 1);
    FennikDrawingCompImporter importer(&slides);
    EXPECT_EQ(importer.ReadTheme("rId1"), 1);
    ASSERT_NE(importer.theme, nullptr);
    EXPECT_EQ(Describe(*importer.theme), judged);
    EXPECT_EQ(importer.ReadTheme("rId9"), 0) << "no such master: the package's answer";
    ASSERT_NE(importer.theme, nullptr);
    EXPECT_EQ(importer.theme->GetFontEntityAtom(0), nullptr) << "a new, empty theme replaced the read one";
}

// LibreOffice's own theme, as its presentation of one empty slide carries it: read through
// the slide master as the presentation filter reads it, and as the spreadsheet's root.
TEST_F(ThemeTest, LibreOfficeThemeReadsAsTheJudgeSays)
{
    const Lines made = Judge("make-lo-pptx '" + scratch.path() + "'");
    ASSERT_EQ(made.size(), 1u);
    const Lines judged = Judge("describe '" + scratch.path() + "/lo-theme.xml'");
    ASSERT_EQ(judged.size(), 28u);

    FennikPackage package;
    ASSERT_EQ(package.InitPackage(BString((scratch.path() + "/lo.pptx").c_str())), 1);
    FennikDrawingCompImporter importer(&package);
    ASSERT_EQ(importer.ReadTheme(made[0].c_str()), 1);
    EXPECT_EQ(Describe(*importer.theme), judged);

    WorkbookReader workbook;
    ASSERT_EQ(Parse(scratch.Read("lo-theme.xml"), &workbook), 1);
    ASSERT_NE(workbook.importer.theme, nullptr);
    EXPECT_EQ(Describe(*workbook.importer.theme), judged);
}

}  // namespace
