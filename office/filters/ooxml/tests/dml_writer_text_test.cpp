// The DrawingML writer's text bodies: body properties, list styles, paragraph and character
// properties, runs, breaks and fields, each record as the XML it makes, and the texts
// of the records read back by xml.etree as the characters they were.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dml_written.h"
#include "ooxml/dml_geometry.h"
#include "ooxml/dml_text_records.h"
#include "ooxml/dml_writer.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::A;
using ooxml_testing::DmlWritten;
using ooxml_testing::Holds;
using ooxml_testing::OoxmlTest;

class DmlText : public OoxmlTest {};

std::unique_ptr<CTqXmlElement> TextElement(const char* text)
{
    auto element = std::make_unique<CTqXmlElement>("a:t");
    element->setContent(text);
    return element;
}

std::unique_ptr<CTqDMLTextRun> RunRecord(const char* text, uint8_t lineBreak = 0)
{
    auto run = std::make_unique<CTqDMLTextRun>();
    run->runPro = std::make_unique<CTqDMLTextRunPro>();
    run->runPro->color = -1;
    run->text = TextElement(text);
    run->lineBreak = lineBreak;
    return run;
}

std::unique_ptr<CTqDMLParagraph> ParagraphRecord(const char* text)
{
    auto paragraph = std::make_unique<CTqDMLParagraph>();
    paragraph->runs.push_back(RunRecord(text));
    return paragraph;
}

std::unique_ptr<CTqDMLFont> FontRecord(const char* typeface, int32_t pitchFamily = -1, int32_t charset = -1)
{
    auto font = std::make_unique<CTqDMLFont>();
    font->typeface = typeface;
    font->pitchFamily = pitchFamily;
    font->charset = charset;
    return font;
}

TEST_F(DmlText, AShapesTextBodyByKind)
{
    const auto body = [] {
        auto made = std::make_unique<CTqDMLTextBody>();
        made->bodyPro = std::make_unique<CTqDMLTextBodyProperty>();
        made->listStyles = std::make_unique<CTqDMLTextListStyles>();
        made->paragraphs.push_back(ParagraphRecord("a"));
        return made;
    };
    struct Row {
        uint8_t kind;
        int result;
        const char* written;
    };
    const Row rows[] = {
        {CTqDMLWriter::kPresentation, 1,
         "<p:txBody><a:bodyPr></a:bodyPr><a:lstStyle></a:lstStyle><a:p><a:r><a:rPr dirty=\"0\" smtClean=\"0\">"
         "</a:rPr><a:t>a</a:t></a:r></a:p></p:txBody>"},
        {CTqDMLWriter::kSpreadsheet, 1,
         "<xdr:txBody><a:bodyPr></a:bodyPr><a:lstStyle></a:lstStyle><a:p><a:r><a:rPr dirty=\"0\" smtClean=\"0\">"
         "</a:rPr><a:t>a</a:t></a:r></a:p></xdr:txBody>"},
        {CTqDMLWriter::kWordProcessing, 0, ""},
    };
    for (const Row& row : rows) {
        DmlWritten written(row.kind);
        EXPECT_EQ(written.dml.writeShapeTextBody(written.root, body().get()), row.result) << int(row.kind);
        EXPECT_EQ(written.Fragment(), row.written) << int(row.kind);
    }

    DmlWritten empty;
    CTqDMLTextBody none;
    none.bodyPro = std::make_unique<CTqDMLTextBodyProperty>();
    EXPECT_EQ(empty.dml.writeShapeTextBody(empty.root, &none), 1);
    EXPECT_EQ(empty.dml.writeShapeTextBody(empty.root, nullptr), 0);
    EXPECT_EQ(empty.Fragment(), "") << "no paragraphs, no text body";
}

TEST_F(DmlText, ACellsTextBodyKeepsAnEmptyListStyleAndAParagraph)
{
    struct Row {
        const char* what;
        uint8_t kind;
        bool withParagraph;
        const char* written;
    };
    const Row rows[] = {
        {"a paragraph", CTqDMLWriter::kPresentation, true,
         "<a:txBody><a:bodyPr /><a:lstStyle /><a:p><a:r><a:rPr dirty=\"0\" smtClean=\"0\"></a:rPr><a:t>c</a:t>"
         "</a:r></a:p></a:txBody>"},
        {"none", CTqDMLWriter::kPresentation, false, "<a:txBody><a:bodyPr /><a:lstStyle /><a:p /></a:txBody>"},
        {"in a sheet", CTqDMLWriter::kSpreadsheet, true, ""},
    };
    for (const Row& row : rows) {
        DmlWritten written(row.kind);
        CTqDMLTextBody body;
        body.listStyles = std::make_unique<CTqDMLTextListStyles>();
        body.listStyles->levels.push_back(std::make_unique<CTqDMLListLevelTextStyle>());
        body.listStyles->levels.back()->levelNumber = 1;
        if (row.withParagraph) {
            body.paragraphs.push_back(ParagraphRecord("c"));
        }
        EXPECT_EQ(written.dml.writeTextBody(written.root, &body), 1) << row.what;
        EXPECT_EQ(written.Fragment(), row.written) << row.what;
    }
}

TEST_F(DmlText, BodyProperties)
{
    struct Row {
        const char* what;
        std::function<void(CTqDMLTextBodyProperty&)> make;
        const char* written;
    };
    const Row rows[] = {
        {"fresh", [](CTqDMLTextBodyProperty&) {}, "<a:bodyPr></a:bodyPr>"},
        {"every attribute, in order",
         [](CTqDMLTextBodyProperty& p) {
             p.anchor = BString("ctr");
             p.vert = BString("eaVert");
             p.rtlCol = 1;
             p.bottomInset = 45720;
             p.rightInset = 91440;
             p.topInset = 0;
             p.leftInset = 91440;
             p.wrap = BString("square");
             p.autofit = kDMLNormalAutofit;
         },
         "<a:bodyPr wrap=\"square\" lIns=\"91440\" tIns=\"0\" rIns=\"91440\" bIns=\"45720\" rtlCol=\"1\" "
         "vert=\"eaVert\" anchor=\"ctr\"><a:normAutofit /></a:bodyPr>"},
        {"a text warp and a shape that fits its text",
         [](CTqDMLTextBodyProperty& p) {
             p.warpPreset = BString("textPlain");
             auto value = std::make_unique<CTqDMLShapeAdjustValue>();
             value->guide = std::make_unique<CTqDMLShapeGuide>();
             value->guide->name = "adj";
             value->guide->formula = "val 50000";
             p.warpAdjustValues.push_back(std::move(value));
             p.autofit = kDMLShapeAutofit;
         },
         "<a:bodyPr><a:prstTxWarp prst=\"textPlain\"><a:avLst><a:gd name=\"adj\" fmla=\"val 50000\" /></a:avLst>"
         "</a:prstTxWarp><a:spAutoFit /></a:bodyPr>"},
    };
    for (const Row& row : rows) {
        DmlWritten written;
        CTqDMLTextBodyProperty properties;
        row.make(properties);
        EXPECT_EQ(written.dml.writeBodyProperty(written.root, &properties), 1) << row.what;
        EXPECT_EQ(written.Fragment(), row.written) << row.what;
    }
}

TEST_F(DmlText, ParagraphPropertiesAndBullets)
{
    struct Row {
        const char* what;
        std::function<void(CTqDMLParagraphPro&)> make;
        const char* written;
    };
    const Row rows[] = {
        {"fresh: no bullet, no attributes", [](CTqDMLParagraphPro&) {}, "<a:pPr><a:buFontTx /><a:buNone /></a:pPr>"},
        {"every attribute and child, in order",
         [](CTqDMLParagraphPro& p) {
             p.alignment = BString("ctr");
             p.level = 1;
             p.latinLineBreak = 0;
             p.defaultTabSize = 914400;
             p.indent = -342900;
             p.marginLeft = 342900;
             p.prepared = std::make_unique<CTqXmlElement>("a:tabLst");
             p.prepared->empty = 1;
             p.lineSpacing = 90000.7;
             p.lineSpacingPercent = 1;
             p.spaceBefore = 600;
             p.spaceAfter = 0;
             p.noBullet = 0;
             p.bulletColor = 255;
             p.bulletTypeface = "Arial";
             p.bulletChar = 0x2022;
             p.defaultRunPro = std::make_unique<CTqDMLTextRunPro>();
         },
         "<a:pPr marL=\"342900\" indent=\"-342900\" defTabSz=\"914400\" latinLnBrk=\"0\" lvl=\"1\" algn=\"ctr\">"
         "<a:tabLst /><a:lnSpc><a:spcPct val=\"90000\" /></a:lnSpc><a:spcBef><a:spcPts val=\"600\" /></a:spcBef>"
         "<a:spcAft><a:spcPts val=\"0\" /></a:spcAft><a:buClr><a:srgbClr val=\"FF0000\" /></a:buClr>"
         "<a:buFont typeface=\"Arial\" /><a:buChar char=\"\xe2\x80\xa2\" /><a:defRPr dirty=\"0\" smtClean=\"0\">"
         "<a:solidFill><a:srgbClr val=\"000000\" /></a:solidFill></a:defRPr></a:pPr>"},
        {"line spacing in points", [](CTqDMLParagraphPro& p) { p.lineSpacing = 1200.9; },
         "<a:pPr><a:lnSpc><a:spcPts val=\"1200\" /></a:lnSpc><a:buFontTx /><a:buNone /></a:pPr>"},
        {"numbering rather than a character",
         [](CTqDMLParagraphPro& p) {
             p.noBullet = 0;
             p.bulletChar = '*';
             p.autoNum = std::make_unique<CTqDMLBulletAutoNum>();
             p.autoNum->schemeType = "arabicPeriod";
             p.autoNum->startAt = 3;
         },
         "<a:pPr><a:buAutoNum type=\"arabicPeriod\" startAt=\"3\" /></a:pPr>"},
        {"numbering from the start",
         [](CTqDMLParagraphPro& p) {
             p.noBullet = 0;
             p.autoNum = std::make_unique<CTqDMLBulletAutoNum>();
         },
         "<a:pPr><a:buAutoNum /></a:pPr>"},
        {"a bullet that XML escapes",
         [](CTqDMLParagraphPro& p) {
             p.noBullet = 0;
             p.bulletChar = '&';
         },
         "<a:pPr><a:buChar char=\"&amp;\" /></a:pPr>"},
        {"a bullet that is none", [](CTqDMLParagraphPro& p) { p.noBullet = 0; }, "<a:pPr></a:pPr>"},
    };
    for (const Row& row : rows) {
        DmlWritten written;
        CTqDMLParagraphPro properties;
        row.make(properties);
        EXPECT_EQ(written.dml.writeParagraphProperty(written.root, &properties, nullptr), 1) << row.what;
        EXPECT_EQ(properties.prepared, nullptr) << row.what;
        EXPECT_EQ(written.Fragment(), row.written) << row.what;
    }
}

TEST_F(DmlText, ListStylesWriteTheirNumberedLevels)
{
    DmlWritten written;
    CTqDMLTextListStyles styles;
    for (const int32_t number : {3, -1, 0, 10, 9}) {
        styles.levels.push_back(std::make_unique<CTqDMLListLevelTextStyle>());
        styles.levels.back()->levelNumber = number;
        styles.levels.back()->marginLeft = number;
    }
    EXPECT_EQ(written.dml.writeTextListStyle(written.root, &styles), 1);
    EXPECT_EQ(written.Fragment(),
              "<a:lstStyle><a:lvl3pPr marL=\"3\"><a:buFontTx /><a:buNone /></a:lvl3pPr>"
              "<a:lvl9pPr marL=\"9\"><a:buFontTx /><a:buNone /></a:lvl9pPr></a:lstStyle>");
}

TEST_F(DmlText, CharacterProperties)
{
    struct Row {
        const char* what;
        bool defaultMode;
        std::function<void(CTqDMLTextRunPro&)> make;
        const char* written;
    };
    const Row rows[] = {
        {"fresh: the colour is black", false, [](CTqDMLTextRunPro&) {},
         "<a:rPr dirty=\"0\" smtClean=\"0\"><a:solidFill><a:srgbClr val=\"000000\" /></a:solidFill></a:rPr>"},
        // The slide writers give the size of 18 points (360 twips) as (360 / 20) x 100.
        {"every attribute and child, in order", false,
         [](CTqDMLTextRunPro& p) {
             p.strike = 1;
             p.bold = 1;
             p.italic = 1;
             p.underline = BString("sng");
             p.baseline = 30000;
             p.size = 1800;
             p.smtClean = 1;
             p.dirty = 1;
             p.altLang = BString("ko-KR");
             p.lang = BString("en-US");
             p.color = 0x0000FF;
             p.effectList = std::make_unique<CTqDMLEffectLstContainer>();
             p.complexScript = FontRecord("Arial");
             p.eastAsian = FontRecord("Gulim", 34, 129);
             p.latin = FontRecord("Arial", 34, 0);
         },
         "<a:rPr lang=\"en-US\" altLang=\"ko-KR\" dirty=\"1\" smtClean=\"1\" sz=\"1800\" baseline=\"30000\" u=\"sng\" "
         "i=\"1\" b=\"1\" strike=\"sngStrike\"><a:solidFill><a:srgbClr val=\"FF0000\" /></a:solidFill>"
         "<a:effectLst></a:effectLst><a:latin typeface=\"Arial\" pitchFamily=\"34\" charset=\"0\" />"
         "<a:ea typeface=\"Gulim\" pitchFamily=\"34\" charset=\"129\" /><a:cs typeface=\"Arial\" /></a:rPr>"},
        {"an outline takes the strike, a fill the colour", true,
         [](CTqDMLTextRunPro& p) {
             p.strike = 1;
             p.outline = std::make_unique<CTqDMLStroke>();
             p.outline->presetDash = "solid";
             p.fill = std::make_unique<CTqDMLFill>();
             p.color = 255;
         },
         "<a:defRPr dirty=\"0\" smtClean=\"0\"><a:ln><a:noFill /><a:prstDash val=\"solid\" /></a:ln><a:noFill />"
         "</a:defRPr>"},
        {"no colour", true, [](CTqDMLTextRunPro& p) { p.color = -1; },
         "<a:defRPr dirty=\"0\" smtClean=\"0\"></a:defRPr>"},
    };
    for (const Row& row : rows) {
        DmlWritten written;
        CTqDMLTextRunPro properties;
        row.make(properties);
        EXPECT_EQ(written.dml.writeTextRunProperty(written.root, &properties, row.defaultMode), 1) << row.what;
        EXPECT_EQ(written.Fragment(), row.written) << row.what;
    }
}

TEST_F(DmlText, TheParagraphsEndIsKoreanWithoutEffects)
{
    DmlWritten written;
    CTqDMLTextRunPro properties;
    properties.lang = BString("en-US");
    properties.altLang = BString("de-DE");
    properties.size = 2000;
    properties.color = -1;
    properties.effectList = std::make_unique<CTqDMLEffectLstContainer>();
    properties.latin = FontRecord("Arial");
    EXPECT_EQ(written.dml.writeEndParaRunProperty(written.root, &properties), 1);
    EXPECT_EQ(written.Fragment(),
              "<a:endParaRPr lang=\"ko-KR\" altLang=\"en-US\" dirty=\"0\" smtClean=\"0\" sz=\"2000\">"
              "<a:latin typeface=\"Arial\" /></a:endParaRPr>");
}

TEST_F(DmlText, ParagraphsOfRunsBreaksAndFields)
{
    struct Row {
        const char* what;
        std::function<void(CTqDMLParagraph&)> make;
        const char* written;
    };
    const Row rows[] = {
        {"runs and a break",
         [](CTqDMLParagraph& p) {
             p.paragraphPro = std::make_unique<CTqDMLParagraphPro>();
             p.runs.push_back(RunRecord("one"));
             p.runs.push_back(RunRecord("", 1));
             p.runs.push_back(RunRecord("two"));
             p.endParaRunPro = std::make_unique<CTqDMLTextRunPro>();
             p.endParaRunPro->color = -1;
         },
         "<a:p><a:pPr><a:buFontTx /><a:buNone /></a:pPr><a:r><a:rPr dirty=\"0\" smtClean=\"0\"></a:rPr>"
         "<a:t>one</a:t></a:r><a:br><a:rPr dirty=\"0\" smtClean=\"0\"></a:rPr><a:t></a:t></a:br><a:r>"
         "<a:rPr dirty=\"0\" smtClean=\"0\"></a:rPr><a:t>two</a:t></a:r><a:endParaRPr lang=\"ko-KR\" "
         "altLang=\"en-US\" dirty=\"0\" smtClean=\"0\"></a:endParaRPr></a:p>"},
        {"a slide number field holds the paragraph alone",
         [](CTqDMLParagraph& p) {
             p.paragraphPro = std::make_unique<CTqDMLParagraphPro>();
             p.paragraphPro->alignment = BString("r");
             p.runs.push_back(RunRecord("left out"));
             p.field = std::make_unique<CTqDMLField>();
             p.field->id = "{B6F15528-21DE-4FAA-801E-634DDDAF4B2B}";
             p.field->type = "slidenum";
             p.field->runPro = std::make_unique<CTqDMLTextRunPro>();
             p.field->runPro->lang = BString("en-US");
             p.field->paragraphPro = std::make_unique<CTqDMLParagraphPro>();
             p.field->text = std::make_unique<CTqXmlElement>("a:t");
             p.field->text->setUnicodeContent(0x2039);
             p.field->text->addContent("#");
             p.field->text->addUnicodeContent(0x203A);
         },
         "<a:p><a:pPr><a:defRPr /></a:pPr><a:fld id=\"{B6F15528-21DE-4FAA-801E-634DDDAF4B2B}\" type=\"slidenum\">"
         "<a:rPr lang=\"en-US\" dirty=\"0\" smtClean=\"0\"><a:solidFill><a:srgbClr val=\"000000\" /></a:solidFill>"
         "</a:rPr><a:pPr><a:buFontTx /><a:buNone /><a:defRPr /></a:pPr><a:t>\xe2\x80\xb9#\xe2\x80\xba</a:t>"
         "</a:fld></a:p>"},
        {"a bare field", [](CTqDMLParagraph& p) { p.field = std::make_unique<CTqDMLField>(); },
         "<a:p><a:fld></a:fld></a:p>"},
        {"nothing", [](CTqDMLParagraph&) {}, "<a:p></a:p>"},
    };
    for (const Row& row : rows) {
        DmlWritten written;
        CTqDMLParagraph paragraph;
        row.make(paragraph);
        EXPECT_EQ(written.dml.writeParagraph(written.root, &paragraph), 1) << row.what;
        EXPECT_EQ(written.Fragment(), row.written) << row.what;
    }
}

TEST_F(DmlText, FontsByKind)
{
    DmlWritten written;
    const auto font = FontRecord("Batang", -1, 129);
    for (const int kind : {int{kDMLFontLatin}, int{kDMLFontEastAsian}, int{kDMLFontComplexScript}, 0, 4}) {
        EXPECT_EQ(written.dml.writeFont(written.root, font.get(), kind), 1) << kind;
    }
    EXPECT_EQ(written.dml.writeFont(written.root, nullptr, kDMLFontLatin), 0);
    EXPECT_EQ(written.Fragment(),
              "<a:latin typeface=\"Batang\" charset=\"129\" /><a:ea typeface=\"Batang\" charset=\"129\" />"
              "<a:cs typeface=\"Batang\" charset=\"129\" />");
}

TEST_F(DmlText, NothingToWriteUnderOrFromIsAFailure)
{
    DmlWritten written;
    CTqDMLWriter& w = written.dml;
    CTqDMLParagraphPro properties;
    CTqDMLTextRunPro run;
    const int results[] = {
        w.writeTextBody(written.root, nullptr),
        w.writeTextBody(nullptr, nullptr),
        w.writeBodyProperty(written.root, nullptr),
        w.writeTextListStyle(written.root, nullptr),
        w.writeListLevelTextStyle(written.root, nullptr),
        w.writeParagraph(written.root, nullptr),
        w.writeParagraphProperty(written.root, nullptr, nullptr),
        w.writeParagraphProperty(nullptr, &properties, nullptr),
        w.writeTextRun(written.root, nullptr),
        w.writeField(written.root, nullptr),
        w.writeTextRunProperty(written.root, nullptr, false),
        w.writeTextRunProperty(nullptr, &run, false),
        w.writeEndParaRunProperty(written.root, nullptr),
    };
    for (size_t i = 0; i < std::size(results); ++i) {
        EXPECT_EQ(results[i], 0) << "call " << i;
    }
    EXPECT_EQ(written.Fragment(), "");
}

// Record texts are code page 949 and may hold XML's own characters: the part holds them as
// the characters they stand for, escaped where XML needs it.
TEST_F(DmlText, RecordTextsReachThePartAsTheirCharacters)
{
    DmlWritten written;
    CTqDMLTextBody body;
    auto paragraph = std::make_unique<CTqDMLParagraph>();
    paragraph->paragraphPro = std::make_unique<CTqDMLParagraphPro>();
    paragraph->paragraphPro->noBullet = 0;
    paragraph->paragraphPro->bulletChar = '<';
    paragraph->paragraphPro->bulletTypeface = "\xb9\xd9\xc5\xc1";  // Batang in Hangul
    paragraph->runs.push_back(RunRecord("a < b & \"c\""));
    paragraph->runs.back()->runPro->eastAsian = FontRecord("\xb1\xbc\xb8\xb2");  // Gulim in Hangul
    body.paragraphs.push_back(std::move(paragraph));
    ASSERT_EQ(written.dml.writeShapeTextBody(written.root, &body), 1);
    const std::vector<std::string> judged = written.Judged();
    EXPECT_TRUE(Holds(judged, A("buFont") + " typeface='\xeb\xb0\x94\xed\x83\x95' text=None"))
        << ::testing::PrintToString(judged);
    EXPECT_TRUE(Holds(judged, A("buChar") + " char='<' text=None"));
    EXPECT_TRUE(Holds(judged, A("t") + " text='a < b & \"c\"'"));
    EXPECT_TRUE(Holds(judged, A("ea") + " typeface='\xea\xb5\xb4\xeb\xa6\xbc' text=None"));
}

}  // namespace
