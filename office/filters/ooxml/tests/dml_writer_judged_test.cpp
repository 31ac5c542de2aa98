// The writer's fills, lines, text and tables as LibreOffice draws them: each row is a slide
// of one shape or frame the writer made (tests/appearance_judge.py converts them all with
// one start, cached by what was written), judged by the greys of its box and its text.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <algorithm>
#include <vector>

#include "dml_written.h"
#include "fixture_cache.h"
#include "ooxml/dml_shape.h"
#include "ooxml/dml_table_records.h"
#include "ooxml/dml_writer.h"
#include "ooxml_fixture.h"

namespace {

using ooxml_testing::DmlWritten;
using ooxml_testing::OoxmlTest;

class DmlJudged : public OoxmlTest {};

// The judge's box, in EMU (9525 a pixel at 96 dpi).
constexpr int32_t kEmu = 9525;
constexpr int32_t kBoxX = 20 * kEmu;
constexpr int32_t kBoxY = 20 * kEmu;
constexpr int32_t kBoxW = 320 * kEmu;
constexpr int32_t kBoxH = 240 * kEmu;

std::unique_ptr<CTqDMLNonVisualDrawPro> DrawPro()
{
    auto pro = std::make_unique<CTqDMLNonVisualDrawPro>();
    pro->id = 2;
    pro->name = BString("judged");
    return pro;
}

std::unique_ptr<CTqDMLShape> BoxShape()
{
    auto shape = std::make_unique<CTqDMLShape>();
    shape->nonVisualSpPro = std::make_unique<CTqDMLNonVisualSpPro>();
    shape->nonVisualSpPro->drawPro = DrawPro();
    shape->nonVisualSpPro->shapeDrawingPro = std::make_unique<CTqDMLNonVisualShapeDrawingPro>();
    shape->nonVisualSpPro->nonVisualPro = std::make_unique<CTqDMLNonVisualPro>();
    shape->shapePro = std::make_unique<CTqDMLShapePro>();
    shape->shapePro->offset = {kBoxX, kBoxY};
    shape->shapePro->extents = {kBoxW, kBoxH};
    shape->shapePro->presetGeometry = std::make_unique<CTqDMLPresetGeometry>();
    shape->shapePro->presetGeometry->presetName = BString("rect");
    shape->shapePro->fill = std::make_unique<CTqDMLFill>();  // none
    auto line = std::make_unique<CTqDMLStroke>();            // invisible
    shape->shapePro->line = std::move(line);
    return shape;
}

std::unique_ptr<CTqDMLTextBody> Body(const std::vector<const char*>& texts, int32_t size)
{
    auto body = std::make_unique<CTqDMLTextBody>();
    body->bodyPro = std::make_unique<CTqDMLTextBodyProperty>();
    body->bodyPro->anchor = BString("ctr");
    for (const char* text : texts) {
        auto paragraph = std::make_unique<CTqDMLParagraph>();
        auto run = std::make_unique<CTqDMLTextRun>();
        run->runPro = std::make_unique<CTqDMLTextRunPro>();
        run->runPro->lang = BString("en-US");
        run->runPro->altLang = BString("ko-KR");
        run->runPro->size = size;
        run->runPro->latin = std::make_unique<CTqDMLFont>();
        run->runPro->latin->typeface = "DejaVu Sans";
        run->text = std::make_unique<CTqXmlElement>("a:t");
        run->text->setContent(text);
        paragraph->runs.push_back(std::move(run));
        body->paragraphs.push_back(std::move(paragraph));
    }
    return body;
}

std::unique_ptr<CTqDMLTableCell> JudgedCell(const char* text)
{
    auto cell = std::make_unique<CTqDMLTableCell>();
    if (text != nullptr) {
        cell->textBody = Body({text}, 1800);
    }
    cell->properties = std::make_unique<CTqDMLTableCellProperty>();
    return cell;
}

// A slide's shapes as the writer wrote them.
std::string Slide(const std::function<int(CTqDMLWriter&, CTqXmlElement*)>& write)
{
    DmlWritten written;
    EXPECT_EQ(write(written.dml, written.root), 1);
    return written.Fragment();
}

std::string Shape(const std::function<void(CTqDMLShape&)>& make)
{
    return Slide([&](CTqDMLWriter& dml, CTqXmlElement* root) {
        auto shape = BoxShape();
        make(*shape);
        return dml.convertShape(root, shape.get());
    });
}

struct Judged {
    double middle;
    double left;
    double right;
    double border;
    std::string text;
};

std::vector<Judged> JudgedSlides(const std::vector<std::string>& slides)
{
    const std::string folder =
        base_testing::MadeFixtureFolder(OOXML_TESTS_DIR "/appearance_judge.py", OOXML_FIXTURE_CACHE, slides);
    std::vector<Judged> judged;
    std::ifstream in(folder + "/judged.txt");
    for (std::string line; std::getline(in, line);) {
        Judged slide{};
        const size_t tab = line.find('\t');
        std::sscanf(line.c_str(), "%lf %lf %lf %lf", &slide.middle, &slide.left, &slide.right, &slide.border);
        slide.text = tab == std::string::npos ? "" : line.substr(tab + 1);
        judged.push_back(slide);
    }
    return judged;
}

TEST_F(DmlJudged, FillsLinesTextAndTablesAsLibreOfficeDrawsThem)
{
    struct Row {
        const char* what;
        std::string slide;
        std::function<void(const Judged&)> expect;
    };
    const Row rows[] = {
        {"a black solid fill", Shape([](CTqDMLShape& s) { s.shapePro->fill->foreColor = 0; }),
         [](const Judged& j) { EXPECT_LT(j.middle, 40); }},
        // Blue's grey is 29; half opaque over white it is 142.
        {"blue at half opacity", Shape([](CTqDMLShape& s) {
             s.shapePro->fill->foreColor = 0xFF0000;
             s.shapePro->fill->alpha = 50000;
         }),
         [](const Judged& j) {
             EXPECT_GT(j.middle, 120);
             EXPECT_LT(j.middle, 165);
         }},
        {"a linear gradient from black to white", Shape([](CTqDMLShape& s) {
             s.shapePro->fill->gradient = std::make_unique<CTqDMLGradientFill>();
             for (const auto& [position, colour] : {std::pair{0.0, 0}, std::pair{100000.0, 0xFFFFFF}}) {
                 auto stop = std::make_unique<CTqDMLGradientStops>();
                 stop->position = position;
                 stop->colorKind = kDMLColorSRGB;
                 auto srgb = std::make_unique<CTqDMLSRGBColor>();
                 srgb->value = colour;
                 stop->color = std::move(srgb);
                 s.shapePro->fill->gradient->stops.push_back(std::move(stop));
             }
             s.shapePro->fill->gradient->linear = std::make_unique<CTqDMLLinearGradientFill>();
         }),
         [](const Judged& j) {
             EXPECT_LT(j.left, 80);
             EXPECT_GT(j.right, 175);
         }},
        {"an outline without a fill", Shape([](CTqDMLShape& s) {
             s.shapePro->line->presetDash = "solid";
             s.shapePro->line->color = 0;
             s.shapePro->line->width = 6 * kEmu;
         }),
         [](const Judged& j) {
             EXPECT_GT(j.middle, 245);
             EXPECT_LT(j.border, 100);
         }},
        {"an invisible line", Shape([](CTqDMLShape& s) { s.shapePro->line->color = 0; }),
         [](const Judged& j) { EXPECT_GT(j.border, 245); }},
        {"text with XML's own characters", Shape([](CTqDMLShape& s) { s.textBody = Body({"a < b & c"}, 2400); }),
         [](const Judged& j) {
             // pdftotext spaces the text by its own measure.
             std::string text = j.text;
             std::erase(text, ' ');
             EXPECT_EQ(text, "a<b&c");
         }},
        {"a table with a two-column span", Slide([](CTqDMLWriter& dml, CTqXmlElement* root) {
             CTqDMLGraphicFrame frame;
             frame.offset = {kBoxX, kBoxY};
             frame.extents = {kBoxW, kBoxH};
             frame.nonVisualGraphicFramePro = std::make_unique<CTqDMLNonVisualGraphicFramePro>();
             frame.nonVisualGraphicFramePro->drawPro = DrawPro();
             frame.nonVisualGraphicFramePro->graphicFrameDrawPro =
                 std::make_unique<CTqDMLNonVisualGraphicFrameDrawPro>();
             frame.nonVisualGraphicFramePro->nonVisualPro = std::make_unique<CTqDMLNonVisualPro>();
             frame.graphic = std::make_unique<CTqDMLGraphic>();
             auto table = std::make_unique<CTqDMLTable>();
             table->uri = "http://schemas.openxmlformats.org/drawingml/2006/table";
             table->properties = std::make_unique<CTqDMLTableProperty>();
             table->grid = std::make_unique<CTqDMLTableGrid>();
             table->grid->columnWidths = {kBoxW / 2, kBoxW / 2};
             const char* cells[2][2] = {{"Spanned across", nullptr}, {"Left", "Right"}};
             for (int r = 0; r < 2; ++r) {
                 auto row = std::make_unique<CTqDMLTableRow>();
                 row->height = 40 * kEmu;
                 for (int c = 0; c < 2; ++c) {
                     row->cells.push_back(JudgedCell(cells[r][c]));
                 }
                 table->rows.push_back(std::move(row));
             }
             table->rows[0]->cells[0]->gridSpan = 2;
             table->rows[0]->cells[1]->hMerge = 1;
             frame.graphic->graphicData = std::move(table);
             return dml.convertGraphicFrame(root, &frame);
         }),
         [](const Judged& j) {
             // A span of one column would wrap "Spanned across" at a 160-pixel cell.
             EXPECT_EQ(j.text, "Spanned across | Left Right");
         }},
    };
    std::vector<std::string> slides;
    for (const Row& row : rows) {
        slides.push_back(row.slide);
    }
    const std::vector<Judged> judged = JudgedSlides(slides);
    ASSERT_EQ(judged.size(), std::size(rows));
    for (size_t i = 0; i < judged.size(); ++i) {
        SCOPED_TRACE(rows[i].what + std::string(": ") + rows[i].slide);
        rows[i].expect(judged[i]);
    }
}

}  // namespace
