// Shapes' text, WordArt, custom geometries, shadows and theme style references, judged by
// LibreOffice's reading of the same books (make_shapes.py): every shape's paragraphs, which
// shapes draw a path of their own and the shadows' offsets; the fonts, insets, alignment and
// colours against what the hand-made parts say.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "opc/utf8_text.h"
#include "rt/engine_context.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_pen.h"
#include "sheetshapes/xls_preset_shapes.h"
#include "sheetshapes/xls_shadow.h"
#include "sheetshapes/xls_shape_picture_frame.h"
#include "sheetshapes/xls_shape_scribble.h"
#include "xlsx_fixture.h"

namespace {

using frame_testing::Record;
using xlsx_testing::OpenPage;
using xlsx_testing::XlsxTest;

struct ShapeBooks {
    std::string folder;
    std::map<std::string, std::vector<std::string>> judged;  // by book, LibreOffice's lines
};

const ShapeBooks& MadeShapeBooks()
{
    static const ShapeBooks made = [] {
        ShapeBooks books;
        books.folder = xlsx_testing::MadeBooks().folder + "/shapes";
        books.judged = xlsx_testing::ScriptLines("make_shapes.py", books.folder);
        return books;
    }();
    return made;
}

class ShapesTest : public XlsxTest {
protected:
    void Open(const std::string& book)
    {
        ASSERT_EQ(OpenPage(MadeShapeBooks().folder + "/" + book, 1, record), 1) << g_FennikThreadAtom.errorCode;
        this->book = g_pXLSFrame->book();
        int status = 1;
        ASSERT_EQ(g_pXLSFrame->readPage(0, &status), 1);
        for (xlsGRObject* object = this->book->getSheet(0)->getFirstGRObject(); object != nullptr;
             object = object->getNextObject()) {
            objects.push_back(object);
        }
    }
    void TearDown() override
    {
        record.Release();  // the record's page lives in the engine's heap, which goes next
        XlsxTest::TearDown();
    }
    // The lines of make_shapes.py for the open book, as ours read.
    std::vector<std::string> OurLines() const
    {
        std::vector<std::string> lines;
        for (xlsGRObject* object : objects) {
            const std::string name = Utf8Of(object->getName());
            std::string text = Utf8Of(object->getText());
            if (!text.empty() && text.back() == '\n') {
                text.pop_back();
            }
            for (char& c : text) {
                c = c == '\n' ? '|' : c;
            }
            if (!text.empty()) {
                lines.push_back("text " + name + " " + text);
            }
            if (auto* shape = dynamic_cast<xlsShape*>(object); shape != nullptr && shape->getTemplateGeometry()) {
                lines.push_back("path " + name);
            }
            if (auto* shape = dynamic_cast<xlsShape*>(object);
                shape != nullptr && shape->getShadow() != nullptr && object->getShapeType() < 136) {
                lines.push_back("shadow " + name + " " + std::to_string(shape->getShadow()->offsetX) + " " +
                                std::to_string(shape->getShadow()->offsetY));
            }
        }
        std::sort(lines.begin(), lines.end());
        return lines;
    }
    xlsGRObject* Named(const char* name, int index = 0) const
    {
        for (xlsGRObject* object : objects) {
            if (object->getName() == BString(name) && index-- == 0) {
                return object;
            }
        }
        ADD_FAILURE() << "no object " << name;
        return nullptr;
    }
    int32_t Rgb(int index) const { return book->getPalette()->getRGB(index); }
    const xlsFont* FontOfRun(xlsGRObject* object, size_t run) const
    {
        return book->getFont(object->getTextRuns().at(run).font);
    }

    Record record;
    xlsBook* book = nullptr;
    std::vector<xlsGRObject*> objects;
};

TEST_F(ShapesTest, TextPathsAndShadowsAreWhatLibreOfficeReads)
{
    Open("shapes.xlsx");
    EXPECT_EQ(OurLines(), MadeShapeBooks().judged.at("shapes.xlsx"));
}

TEST_F(ShapesTest, AnXlsxwriterTextBoxHoldsWhatLibreOfficeReads)
{
    Open("textbox.xlsx");
    EXPECT_EQ(OurLines(), MadeShapeBooks().judged.at("textbox.xlsx"));
    ASSERT_EQ(objects.size(), 1u);
    const xlsFont* font = FontOfRun(objects[0], 0);
    EXPECT_TRUE(font->m_bold);
    EXPECT_EQ(font->m_height, 280);
    EXPECT_EQ(font->getName(), BString("Arial"));
    EXPECT_EQ(Rgb(font->m_colour), 0xC00000);
    EXPECT_EQ(objects[0]->getTextAlign(), 0x11) << "in the middle; its paragraphs name no alignment";
}

TEST_F(ShapesTest, RunsTakeTheirFontsAndParagraphsTheirAlignment)
{
    Open("shapes.xlsx");
    xlsGRObject* text = Named("Text");
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->hasText());
    EXPECT_EQ(Utf8Of(text->getText()), "Hello world\nTwo\n");
    const std::vector<KDWxlsFormatInfo>& runs = text->getTextRuns();
    std::vector<int32_t> starts;
    for (const KDWxlsFormatInfo& run : runs) {
        starts.push_back(run.start);
    }
    EXPECT_EQ(starts, (std::vector<int32_t>{0, 6, 11, 12, 15})) << "a run at each paragraph's end";
    const xlsFont* bold = FontOfRun(text, 0);
    EXPECT_TRUE(bold->m_bold);
    EXPECT_EQ(bold->m_height, 280);
    EXPECT_EQ(bold->getName(), BString("Cambria")) << "+mj-lt is the theme's major face";
    const xlsFont* red = FontOfRun(text, 1);
    EXPECT_TRUE(red->m_italic);
    EXPECT_EQ(red->m_height, 200) << "no size: ten points";
    EXPECT_EQ(Rgb(red->m_colour), 0xFF0000);
    EXPECT_EQ(red->getName(), BString("Calibri")) << "no face: the theme's minor one";
    EXPECT_EQ(runs[2].font, runs[1].font);
    EXPECT_EQ(text->getTextInsets(), BRect(288, 144, 144, 72)) << "the left and top given, the rest DrawingML's";
    EXPECT_EQ(text->getParagraphAligns(), (std::vector<uint8_t>{0x12, 0x13})) << "centred, right; both middle";
    EXPECT_EQ(text->getTextAlign(), 0x13);
}

TEST_F(ShapesTest, WordArtIsAnObjectOfItsOwnOverItsShape)
{
    Open("shapes.xlsx");
    xlsGRObject* box = Named("Art", 0);
    auto* art = dynamic_cast<xlsShapeWordArt*>(Named("Art", 1));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(art, nullptr);
    EXPECT_TRUE(box->getText().isEmpty()) << "the shape below keeps no text";
    EXPECT_EQ(box->getBrush()->getPattern(), 0);
    EXPECT_EQ(art->getShapeType(), 144) << "textArchUp";
    EXPECT_EQ(Utf8Of(art->getText()), "Arch");
    EXPECT_FALSE(art->hasText()) << "its text is drawn along its path, not as a text box";
    EXPECT_EQ(art->getTextAttributes().faceName, BString("Calibri"));
    EXPECT_EQ(art->getTextAttributes().fontSize, 36);
    EXPECT_EQ(art->getTextAttributes().textBold, 1);
    EXPECT_EQ(art->getBrush()->getPattern(), 1);
    EXPECT_EQ(Rgb(art->getBrush()->getFillColor()), 0x0000FF) << "the run's fill";
    EXPECT_EQ(art->getPen()->getStyle(), 1) << "the run's outline";
    EXPECT_EQ(Rgb(art->getPen()->getColor()), 0x00FF00);
    ASSERT_NE(art->getShadow(), nullptr);
    EXPECT_EQ(art->getShadow()->offsetX, 60);
    EXPECT_EQ(art->getShadow()->offsetY, 0);
    EXPECT_EQ(art->getAnchor().getRow1(), box->getAnchor().getRow1());
    EXPECT_EQ(art->getAnchor().getCol2(), box->getAnchor().getCol2());
}

TEST_F(ShapesTest, AWordArtMemberOfAGroupIsTwoMembers)
{
    Open("shapes.xlsx");
    xlsGRObject* box = Named("Inner", 0);
    auto* art = dynamic_cast<xlsShapeWordArt*>(Named("Inner", 1));
    ASSERT_NE(box, nullptr);
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->getShapeType(), 156) << "textWave1";
    ASSERT_NE(box->getParent(), nullptr);
    EXPECT_EQ(art->getParent(), box->getParent());
    EXPECT_EQ(art->getAnchor().getRow1(), box->getAnchor().getRow1());
}

TEST_F(ShapesTest, ACustomGeometryIsAFreeFormAndAShadowKeepsItsColour)
{
    Open("shapes.xlsx");
    auto* free = dynamic_cast<xlsShapeScribble*>(Named("Free"));
    ASSERT_NE(free, nullptr);
    EXPECT_EQ(free->getShapeType(), 206);
    EXPECT_TRUE(free->isClosed());
    EXPECT_EQ(Rgb(free->getBrush()->getFillColor()), 0x9BBB59);
    auto* shadowed = dynamic_cast<xlsShape*>(Named("Shadow"));
    ASSERT_NE(shadowed, nullptr);
    ASSERT_NE(shadowed->getShadow(), nullptr);
    EXPECT_EQ(shadowed->getShadow()->colour, (std::array<uint8_t, 3>{0, 0, 0}));
    EXPECT_NEAR(shadowed->getShadow()->opacity, 128, 1);
}

TEST_F(ShapesTest, AShapeOfNoFormattingTakesItsStylesThemeFillLineAndFontColour)
{
    Open("shapes.xlsx");
    xlsGRObject* styled = Named("Styled");
    ASSERT_NE(styled, nullptr);
    EXPECT_EQ(styled->getBrush()->getPattern(), 1);
    EXPECT_EQ(Rgb(styled->getBrush()->getFillColor()), 0x4F81BD) << "fill style 1 in accent 1";
    EXPECT_EQ(styled->getPen()->getStyle(), 1);
    EXPECT_EQ(styled->getPen()->getWeight(), 40) << "line style 2: 25,400 EMU";
    EXPECT_EQ(Rgb(styled->getPen()->getColor()), 0xC0504D) << "in accent 2";
    EXPECT_EQ(Rgb(FontOfRun(styled, 0)->m_colour), 0xFFFFFF) << "the font reference's colour";
}

TEST_F(ShapesTest, AnOleObjectIsShownOnceByItsPreviewAtItsClientAnchor)
{
    Open("ole.xlsx");
    ASSERT_EQ(objects.size(), 1u) << "named twice, one object; a shape the drawing lacks, none";
    auto* preview = dynamic_cast<xlsShapePictureFrame*>(objects[0]);
    ASSERT_NE(preview, nullptr);
    const int image = preview->getBrush()->getImageIndex();
    ASSERT_GE(image, 0);
    ASSERT_NE(book->getImage(image), nullptr);
    EXPECT_EQ(book->getImage(image)->m_kind, 0x6E0) << "the preview, a PNG";
    const xlsPosRange& anchor = preview->getAnchor();
    EXPECT_EQ(anchor.getCol1(), 1);
    EXPECT_EQ(anchor.m_left, 15 * 16);
    EXPECT_EQ(anchor.getRow1(), 2);
    EXPECT_EQ(anchor.m_top, 10 * 16);
    EXPECT_EQ(anchor.getCol2(), 3);
    EXPECT_EQ(anchor.m_right, 31 * 16);
    EXPECT_EQ(anchor.getRow2(), 6);
    EXPECT_EQ(anchor.m_bottom, 9 * 16);
}

}  // namespace
