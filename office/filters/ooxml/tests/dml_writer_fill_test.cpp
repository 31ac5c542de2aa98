// The DrawingML writer's fills, colours, lines and shadows: each record as the XML it makes,
// row by row, and the texts of the records through the XML writer's escaping, read back by
// xml.etree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dml_written.h"
#include "ooxml/dml_fill_records.h"
#include "ooxml/dml_writer.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::A;
using ooxml_testing::DmlWritten;
using ooxml_testing::Holds;
using ooxml_testing::OoxmlTest;

class DmlFill : public OoxmlTest {};

std::unique_ptr<CTqDMLGradientStops> StopRecord(double position, std::unique_ptr<CTqDMLColor> color)
{
    auto stop = std::make_unique<CTqDMLGradientStops>();
    stop->position = position;
    if (color != nullptr) {
        stop->colorKind = color->colorKind;
    }
    stop->color = std::move(color);
    return stop;
}

std::unique_ptr<CTqDMLColor> SrgbRecord(int32_t engine, int32_t alpha)
{
    auto color = std::make_unique<CTqDMLSRGBColor>();
    color->value = engine;
    color->alpha = alpha;
    return color;
}

std::unique_ptr<CTqDMLColor> SchemeRecord(const char* name, std::vector<FennikColorEffectInfo> modifiers)
{
    auto color = std::make_unique<CTqDMLSchemeColor>();
    color->schemeName = name;
    color->modifiers = std::move(modifiers);
    return color;
}

TEST_F(DmlFill, EngineColoursTurnRedFirst)
{
    struct Row {
        int32_t engine;
        uint32_t written;
    };
    const Row rows[] = {
        {255, 0xFF0000},
        {-1, 0},
        {0x00123456, 0x563412},
        {static_cast<int32_t>(0xAB00FF00u), 0x00FF00},  // the top byte is not a channel
    };
    for (const Row& row : rows) {
        EXPECT_EQ(CTqDMLWriter::getBGRClrValue(row.engine), row.written) << row.engine;
    }
}

TEST_F(DmlFill, EachFillAsItsRecordSays)
{
    struct Row {
        const char* what;
        uint8_t kind;
        bool pictureMode;
        std::function<void(CTqDMLFill&)> make;
        const char* written;
    };
    const Row rows[] = {
        {"a pattern, before all else", CTqDMLWriter::kPresentation, false,
         [](CTqDMLFill& f) {
             f.patternPreset = "pct50";
             f.foreColor = 255;
             f.backColor = 0xFF0000;
             f.gradient = std::make_unique<CTqDMLGradientFill>();
         },
         "<a:pattFill prst=\"pct50\"><a:fgClr><a:srgbClr val=\"FF0000\" /></a:fgClr>"
         "<a:bgClr><a:srgbClr val=\"0000FF\" /></a:bgClr></a:pattFill>"},
        {"no colours", CTqDMLWriter::kPresentation, false, [](CTqDMLFill&) {}, "<a:noFill />"},
        {"only a background is black", CTqDMLWriter::kPresentation, false, [](CTqDMLFill& f) { f.backColor = 0xFF; },
         "<a:solidFill><a:srgbClr val=\"000000\" /></a:solidFill>"},
        // The slide writers give opacity o as o x 392.5: 128 is 50240.
        {"a solid colour with its alpha", CTqDMLWriter::kPresentation, false,
         [](CTqDMLFill& f) {
             f.foreColor = 0x00FF00;
             f.alpha = 50240;
         },
         "<a:solidFill><a:srgbClr val=\"00FF00\"><a:alpha val=\"50240\" /></a:srgbClr></a:solidFill>"},
        {"a gradient with stops, linear and a path", CTqDMLWriter::kPresentation, false,
         [](CTqDMLFill& f) {
             f.picture = 1;
             f.gradient = std::make_unique<CTqDMLGradientFill>();
             CTqDMLGradientFill& g = *f.gradient;
             g.rotWithShape = 1;
             g.stops.push_back(StopRecord(0.0, SrgbRecord(255, -1)));
             g.stops.push_back(StopRecord(33333.9, SchemeRecord("accent1", {{kColorEffect_shade, 50000},
                                                                            {kColorEffect_lumMod, 20000},
                                                                            {kColorEffect_gamma, 0},
                                                                            {kColorEffect_invGamma, 7}})));
             g.stops.push_back(StopRecord(-1.0, nullptr));
             g.linear = std::make_unique<CTqDMLLinearGradientFill>();
             g.linear->angle = 5400000;
             g.linear->scaled = 1;
             g.fillToRect = std::make_unique<CTqDMLRelativeRect>();
             g.fillToRect->left = 50000;
             g.fillToRect->top = 50000;
             g.fillToRect->right = 50000;
             g.pathKind = BString("circle");
         },
         "<a:gradFill rotWithShape=\"1\"><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"FF0000\" /></a:gs>"
         "<a:gs pos=\"33333\"><a:schemeClr val=\"accent1\"><a:shade val=\"50000\" /><a:gamma />"
         "<a:invGamma val=\"7\" /></a:schemeClr></a:gs><a:gs></a:gs></a:gsLst>"
         "<a:lin ang=\"5400000\" scaled=\"1\" /><a:path path=\"circle\"><a:fillToRect l=\"50000\" t=\"50000\" "
         "r=\"50000\" /></a:path></a:gradFill>"},
        {"a path gradient over a tile of the box, edges inset", CTqDMLWriter::kPresentation, false,
         [](CTqDMLFill& f) {
             f.gradient = std::make_unique<CTqDMLGradientFill>();
             f.gradient->fillToRect = std::make_unique<CTqDMLRelativeRect>();
             f.gradient->fillToRect->right = 100000;
             f.gradient->fillToRect->bottom = 100000;
             f.gradient->pathKind = BString("rect");
             f.gradient->tileRect = std::make_unique<CTqDMLRelativeRect>();
             f.gradient->tileRect->left = -100000;
         },
         "<a:gradFill><a:path path=\"rect\"><a:fillToRect r=\"100000\" b=\"100000\" /></a:path>"
         "<a:tileRect l=\"-100000\" /></a:gradFill>"},
        {"a gradient's positions past the integers held", CTqDMLWriter::kPresentation, false,
         [](CTqDMLFill& f) {
             f.gradient = std::make_unique<CTqDMLGradientFill>();
             f.gradient->stops.push_back(StopRecord(std::numeric_limits<double>::quiet_NaN(), nullptr));
             f.gradient->stops.push_back(StopRecord(1e30, nullptr));
             f.gradient->stops.push_back(StopRecord(-0.5, nullptr));
         },
         "<a:gradFill><a:gsLst><a:gs pos=\"0\"></a:gs><a:gs pos=\"2147483647\"></a:gs><a:gs pos=\"0\"></a:gs>"
         "</a:gsLst></a:gradFill>"},
        {"an empty gradient", CTqDMLWriter::kPresentation, false,
         [](CTqDMLFill& f) { f.gradient = std::make_unique<CTqDMLGradientFill>(); }, "<a:gradFill></a:gradFill>"},
        {"a slide's picture", CTqDMLWriter::kPresentation, true,
         [](CTqDMLFill& f) {
             f.picture = 1;
             f.blipId = BString("rId2");
             f.compressionState = BString("print");
             f.brightness = 1;
             f.sourceRect = 1;
             f.fillRect = 1;
             f.rotWithShape = 1;
             f.tile = 1;  // tiles only in sheets
         },
         "<p:blipFill rotWithShape=\"1\"><a:blip r:embed=\"rId2\" cstate=\"print\"><a:lum /></a:blip>"
         "<a:srcRect /><a:stretch><a:fillRect /></a:stretch></p:blipFill>"},
        {"a shape's picture fill", CTqDMLWriter::kPresentation, false,
         [](CTqDMLFill& f) {
             f.picture = 1;
             f.blipId = BString("rId3");
         },
         "<a:blipFill><a:blip r:embed=\"rId3\"></a:blip><a:stretch></a:stretch></a:blipFill>"},
        {"a sheet's tiled picture", CTqDMLWriter::kSpreadsheet, true,
         [](CTqDMLFill& f) {
             f.picture = 1;
             f.blipId = BString("rId1");
             f.dpi = 96;
             f.tile = 1;
             f.sourceRect = 0;
             f.fillRect = 1;
         },
         "<xdr:blipFill dpi=\"96\"><a:blip xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
         "relationships\" r:embed=\"rId1\"></a:blip><a:srcRect /><a:tile tx=\"0\" ty=\"0\" sx=\"100000\" "
         "sy=\"100000\" flip=\"none\" algn=\"tl\" /></xdr:blipFill>"},
        {"a sheet's stretched picture", CTqDMLWriter::kSpreadsheet, false,
         [](CTqDMLFill& f) {
             f.picture = 1;
             f.sourceRect = 1;  // not written in sheets
             f.fillRect = 1;
         },
         "<a:blipFill><a:blip xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
         "</a:blip><a:stretch><a:fillRect /></a:stretch></a:blipFill>"},
        {"a document's picture", CTqDMLWriter::kWordProcessing, true,
         [](CTqDMLFill& f) {
             f.picture = 1;
             f.blipId = BString("rId9");
             f.fillRect = 1;
         },
         "<pic:blipFill><a:blip r:embed=\"rId9\"></a:blip><a:stretch><a:fillRect /></a:stretch></pic:blipFill>"},
    };
    for (const Row& row : rows) {
        DmlWritten written(row.kind);
        CTqDMLFill fill;
        row.make(fill);
        EXPECT_EQ(written.dml.convertDMLFill(written.root, &fill, row.pictureMode), 1) << row.what;
        EXPECT_EQ(written.Fragment(), row.written) << row.what;
    }
}

TEST_F(DmlFill, SolidFillsAndColoursFromTheirArguments)
{
    struct Row {
        const char* what;
        std::function<int(CTqDMLWriter&, CTqXmlElement*)> write;
        const char* written;
    };
    const Row rows[] = {
        {"solid without a colour", [](CTqDMLWriter& w, CTqXmlElement* r) { return w.writeSolidFill(r, true, -1, 5); },
         "<a:solidFill></a:solidFill>"},
        {"not solid", [](CTqDMLWriter& w, CTqXmlElement* r) { return w.writeSolidFill(r, false, 255, -1); },
         "<a:noFill />"},
        {"pure red", [](CTqDMLWriter& w, CTqXmlElement* r) { return w.writeSolidFill(r, true, 255, -1); },
         "<a:solidFill><a:srgbClr val=\"FF0000\" /></a:solidFill>"},
        {"a value without one", [](CTqDMLWriter& w, CTqXmlElement* r) { return w.writesRGBClr(r, -1, 0); },
         "<a:srgbClr><a:alpha val=\"0\" /></a:srgbClr>"},
        {"an sRGB record",
         [](CTqDMLWriter& w, CTqXmlElement* r) {
             CTqDMLSRGBColor color;
             color.value = 0x0080FF;
             color.alpha = 100000;
             return w.writesRGBClr(r, &color);
         },
         "<a:srgbClr val=\"FF8000\"><a:alpha val=\"100000\" /></a:srgbClr>"},
        {"a slot", [](CTqDMLWriter& w, CTqXmlElement* r) { return w.writeSchemeClr(r, 4); },
         "<a:schemeClr val=\"accent1\" />"},
        {"the last slot", [](CTqDMLWriter& w, CTqXmlElement* r) { return w.writeSchemeClr(r, 11); },
         "<a:schemeClr val=\"folHlink\" />"},
        {"a name with its three modifiers",
         [](CTqDMLWriter& w, CTqXmlElement* r) { return w.writeSchemeClr(r, "tx1", "50000", "75000", "120000"); },
         "<a:schemeClr val=\"tx1\"><a:tint val=\"50000\" /><a:shade val=\"75000\" /><a:satMod val=\"120000\" />"
         "</a:schemeClr>"},
        {"a name with a shade only",
         [](CTqDMLWriter& w, CTqXmlElement* r) { return w.writeSchemeClr(r, "bg1", nullptr, "95000", nullptr); },
         "<a:schemeClr val=\"bg1\"><a:shade val=\"95000\" /></a:schemeClr>"},
        {"a modifier of another kind writes nothing",
         [](CTqDMLWriter& w, CTqXmlElement* r) {
             return w.writeEffectInfo(r, {kColorEffect_tint, 3});
         },
         ""},
    };
    for (const Row& row : rows) {
        DmlWritten written;
        EXPECT_EQ(row.write(written.dml, written.root), 1) << row.what;
        EXPECT_EQ(written.Fragment(), row.written) << row.what;
    }
}

TEST_F(DmlFill, NothingToWriteUnderOrFromIsAFailure)
{
    DmlWritten written;
    CTqDMLWriter& w = written.dml;
    CTqDMLFill fill;
    CTqDMLStroke stroke;
    CTqDMLShadow shadow;
    const int results[] = {
        w.convertDMLFill(written.root, nullptr, false),
        w.convertDMLFill(nullptr, &fill, false),
        w.convertDrawAttribute(nullptr, &fill, &stroke, &shadow, true),
        w.writeSolidFill(nullptr, true, 0, -1),
        w.writeGradientFill(written.root, nullptr),
        w.writeGs(written.root, nullptr),
        w.writeBlipFill(written.root, nullptr, true),
        w.writesRGBClr(nullptr, 0, -1),
        w.writesRGBClr(written.root, nullptr),
        w.writeSchemeClr(written.root, 12),
        w.writeSchemeClr(written.root, -1),
        w.writeSchemeClr(written.root, static_cast<const CTqDMLSchemeColor*>(nullptr)),
        w.writeSchemeClr(written.root, nullptr, nullptr, nullptr, nullptr),
        w.convertDMLLine(written.root, nullptr),
        w.convertDMLLine(nullptr, &stroke),
        w.writeDMLShadow(written.root, nullptr),
        w.writeOuterShdEffect(written.root, nullptr),
    };
    for (size_t i = 0; i < std::size(results); ++i) {
        EXPECT_EQ(results[i], 0) << "call " << i;
    }
    EXPECT_EQ(written.Fragment(), "");
    DmlWritten unknownKind(CTqDMLWriter::kNoKind);
    fill.picture = 1;
    EXPECT_EQ(unknownKind.dml.convertDMLFill(unknownKind.root, &fill, false), 0);
    CTqDMLWriter withoutTree;
    EXPECT_EQ(withoutTree.writeSolidFill(written.root, false, 0, -1), 0);
}

TEST_F(DmlFill, EachLineAsItsRecordAndTheWritersFlagsSay)
{
    struct Row {
        const char* what;
        uint8_t graphicFrame;
        uint8_t noDash;
        std::function<void(CTqDMLStroke&)> make;
        const char* written;
    };
    const auto arrow = [](const char* type, const char* width, const char* length) {
        auto end = std::make_unique<CTqDMLArrow>();
        end->type = type;
        end->width = width;
        end->length = length;
        return end;
    };
    const Row rows[] = {
        {"neither dash nor compound: invisible", 0, 0,
         [](CTqDMLStroke& s) {
             s.color = 255;
             s.width = 12700;
         },
         "<a:ln w=\"12700\"><a:noFill /></a:ln>"},
        {"a solid line", 0, 0,
         [](CTqDMLStroke& s) {
             s.color = 255;
             s.width = 9525;
             s.presetDash = "solid";
         },
         "<a:ln w=\"9525\"><a:solidFill><a:srgbClr val=\"FF0000\" /></a:solidFill><a:prstDash val=\"solid\" />"
         "</a:ln>"},
        {"\"flat\" makes it visible, then goes", 0, 0,
         [](CTqDMLStroke& s) {
             s.color = 0xFF0000;
             s.compoundType = "flat";
         },
         "<a:ln><a:solidFill><a:srgbClr val=\"0000FF\" /></a:solidFill><a:prstDash /></a:ln>"},
        {"a visible line without a colour", 0, 0, [](CTqDMLStroke& s) { s.presetDash = "dash"; },
         "<a:ln><a:noFill /><a:prstDash val=\"dash\" /></a:ln>"},
        {"a compound line with its ends", 0, 0,
         [&](CTqDMLStroke& s) {
             s.color = 0;
             s.compoundType = "dbl";
             s.presetDash = "sysDot";
             s.headEnd = arrow("triangle", "med", "med");
             s.tailEnd = arrow("stealth", "sm", "lg");
         },
         "<a:ln cmpd=\"dbl\"><a:solidFill><a:srgbClr val=\"000000\" /></a:solidFill><a:prstDash val=\"sysDot\" />"
         "<a:headEnd type=\"triangle\" w=\"med\" len=\"med\" /><a:tailEnd type=\"stealth\" w=\"sm\" len=\"lg\" />"
         "</a:ln>"},
        {"a border of a graphic frame", 1, 0,
         [](CTqDMLStroke& s) {
             s.elementName = "a:lnL";
             s.color = 0;
             s.width = 12700;
             s.compoundType = "dbl";
             s.presetDash = "solid";
         },
         "<a:lnL w=\"12700\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:solidFill><a:srgbClr val=\"000000\" />"
         "</a:solidFill><a:prstDash val=\"solid\" /><a:round /><a:headEnd type=\"none\" w=\"med\" len=\"med\" />"
         "<a:tailEnd type=\"none\" w=\"med\" len=\"med\" /></a:lnL>"},
        {"an invisible border of a graphic frame ends at its fill", 1, 0,
         [](CTqDMLStroke& s) { s.elementName = "a:lnR"; },
         "<a:lnR cap=\"flat\" cmpd=\"sng\" algn=\"ctr\"><a:noFill /></a:lnR>"},
        {"a line of a graphic frame keeps its compound", 1, 0,
         [&](CTqDMLStroke& s) {
             s.compoundType = "tri";
             s.tailEnd = arrow("oval", "", "");
         },
         "<a:ln cmpd=\"tri\"><a:noFill /><a:prstDash /><a:round /><a:headEnd type=\"none\" w=\"med\" len=\"med\" />"
         "<a:tailEnd type=\"oval\" /></a:ln>"},
        {"after text art: no dash, round joins", 0, 1,
         [](CTqDMLStroke& s) {
             s.color = 255;
             s.presetDash = "dash";
         },
         "<a:ln><a:solidFill><a:srgbClr val=\"FF0000\" /></a:solidFill><a:round /></a:ln>"},
    };
    for (const Row& row : rows) {
        DmlWritten written;
        written.dml.graphicFrame = row.graphicFrame;
        written.dml.noDash = row.noDash;
        CTqDMLStroke stroke;
        row.make(stroke);
        EXPECT_EQ(written.dml.convertDMLLine(written.root, &stroke), 1) << row.what;
        EXPECT_EQ(written.Fragment(), row.written) << row.what;
        EXPECT_NE(stroke.compoundType, "flat") << row.what;
    }
}

TEST_F(DmlFill, ShadowsOnlyWhenVisible)
{
    const auto outer = [] {
        auto effects = std::make_unique<CTqDMLEffectLstContainer>();
        effects->outerShadow = std::make_unique<CTqDMLOuterShadowEffect>();
        CTqDMLOuterShadowEffect& o = *effects->outerShadow;
        o.blurRad = 40000;
        o.dist = 23000;
        o.dir = 5400000;
        o.rotWithShape = 0;
        o.alignment = BString("tl");
        o.color = 0x808080;
        o.alpha = 35000;
        return effects;
    };
    struct Row {
        const char* what;
        uint8_t visibility;
        bool withList;
        const char* written;
    };
    const Row rows[] = {
        {"hidden, even with a list", CTqDMLShadow::kNoShadow, true, ""},
        {"visible with an outer shadow", 0, true,
         "<a:effectLst><a:outerShdw blurRad=\"40000\" dist=\"23000\" dir=\"5400000\" rotWithShape=\"0\" "
         "algn=\"tl\"><a:srgbClr val=\"808080\"><a:alpha val=\"35000\" /></a:srgbClr></a:outerShdw></a:effectLst>"},
        {"visible without a list", 1, false, "<a:effectLst></a:effectLst>"},
    };
    for (const Row& row : rows) {
        DmlWritten written;
        CTqDMLShadow shadow;
        shadow.visibility = row.visibility;
        if (row.withList) {
            shadow.effectList = outer();
        }
        EXPECT_EQ(written.dml.writeDMLShadow(written.root, &shadow), 1) << row.what;
        EXPECT_EQ(written.Fragment(), row.written) << row.what;
    }
}

TEST_F(DmlFill, AShapesAppearanceIsItsFillLineAndShadowInThatOrder)
{
    DmlWritten written;
    CTqDMLFill fill;
    fill.foreColor = 0x0000FF;
    CTqDMLStroke line;
    line.presetDash = "solid";
    CTqDMLShadow shadow;
    shadow.visibility = 0;
    EXPECT_EQ(written.dml.convertDrawAttribute(written.root, &fill, &line, &shadow, false), 1);
    EXPECT_EQ(written.dml.convertDrawAttribute(written.root, nullptr, nullptr, nullptr, true), 1);
    EXPECT_EQ(written.dml.convertDrawAttribute(written.root, nullptr, nullptr, nullptr, false), 1);
    EXPECT_EQ(written.Fragment(),
              "<a:solidFill><a:srgbClr val=\"FF0000\" /></a:solidFill><a:ln><a:noFill /><a:prstDash val=\"solid\" />"
              "</a:ln><a:effectLst></a:effectLst><a:noFill />");
}

// Record texts are 8-bit (code page 949) and may hold anything: they reach the part as
// UTF-8 with XML's special characters escaped, never as raw bytes that would not parse.
TEST_F(DmlFill, RecordTextsReachThePartEscapedAndAsUtf8)
{
    DmlWritten written;
    EXPECT_EQ(written.dml.writeSchemeClr(written.root, "a\"<&'>", "1&2", nullptr, nullptr), 1);
    CTqDMLFill pattern;
    pattern.patternPreset = "\xb1\xbc\xb8\xb2";  // two Hangul syllables in code page 949
    EXPECT_EQ(written.dml.convertDMLFill(written.root, &pattern, false), 1);
    CTqDMLStroke line;
    line.presetDash = "x<y";
    line.headEnd = std::make_unique<CTqDMLArrow>();
    line.headEnd->type = "\"&\"";
    EXPECT_EQ(written.dml.convertDMLLine(written.root, &line), 1);
    const std::vector<std::string> judged = written.Judged();
    EXPECT_TRUE(Holds(judged, A("schemeClr") + " val='a\"<&\\'>' text=None")) << ::testing::PrintToString(judged);
    EXPECT_TRUE(Holds(judged, A("tint") + " val='1&2' text=None"));
    EXPECT_TRUE(Holds(judged, A("pattFill") + " prst='\xea\xb5\xb4\xeb\xa6\xbc' text=None"));
    EXPECT_TRUE(Holds(judged, A("prstDash") + " val='x<y' text=None"));
    EXPECT_TRUE(Holds(judged, A("headEnd") + " type='\"&\"' text=None"));
}

}  // namespace
