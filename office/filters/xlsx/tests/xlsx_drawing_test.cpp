// The drawing part: anchors in twips (an absolute anchor one inch in lands in column 0 at
// 1,440; an offset whose twips pass 32 bits held, not wrapped), flips and rotation, fills,
// lines and arrow heads, a picture stored once for the two sheets that show it, and a chart
// frame that keeps its place.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "rt/engine_context.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_pen.h"
#include "sheetshapes/xls_shape_chart.h"
#include "sheetshapes/xls_shape_picture_frame.h"
#include "xlsx_fixture.h"

namespace {

using frame_testing::Record;
using xlsx_testing::MadeBooks;
using xlsx_testing::OpenPage;
using xlsx_testing::XlsxTest;

std::vector<xlsGRObject*> ObjectsOf(xlsSheet* sheet)
{
    std::vector<xlsGRObject*> objects;
    for (xlsGRObject* object = sheet->getFirstGRObject(); object != nullptr; object = object->getNextObject()) {
        objects.push_back(object);
    }
    return objects;
}

class DrawingTest : public XlsxTest {
protected:
    void SetUp() override
    {
        XlsxTest::SetUp();
        ASSERT_EQ(OpenPage(MadeBooks().Path("drawing.xlsx"), 2, record), 1) << g_FennikThreadAtom.errorCode;
        book = g_pXLSFrame->book();
        int status = 1;
        ASSERT_EQ(g_pXLSFrame->readPage(0, &status), 1);
        objects = ObjectsOf(book->getSheet(0));
        ASSERT_EQ(objects.size(), 4u);
    }
    void TearDown() override
    {
        record.Release();  // the record's page lives in the engine's heap, which goes next
        XlsxTest::TearDown();
    }
    int32_t Rgb(int index) { return book->getPalette()->getRGB(index); }

    Record record;
    xlsBook* book = nullptr;
    std::vector<xlsGRObject*> objects;
};

TEST_F(DrawingTest, AnAbsoluteAnchorOneInchInIsColumnZeroAtFourteenFortyTwips)
{
    const xlsPosRange& anchor = objects[0]->getAnchor();
    EXPECT_EQ(anchor.getCol1(), 0);
    EXPECT_EQ(anchor.m_left, 1440);
    EXPECT_EQ(anchor.getRow1(), 0);
    EXPECT_EQ(anchor.m_top, 0);
    EXPECT_EQ(anchor.getCol2(), 0);
    EXPECT_EQ(anchor.m_right, 2880);
    EXPECT_EQ(anchor.getRow2(), 0);
    EXPECT_EQ(anchor.m_bottom, 720);
    EXPECT_EQ(objects[0]->getName(), BString("Box"));
    EXPECT_EQ(objects[0]->getBrush()->getPattern(), 1);
    EXPECT_EQ(Rgb(objects[0]->getBrush()->getFillColor()), 0x00FF00);
    EXPECT_EQ(objects[0]->getPen()->getStyle(), xlsPen::kNoLine);
}

TEST_F(DrawingTest, AFlippedShapeTurnedThirtyDegreesIsModeOneAtThreeHundredThirty)
{
    xlsGRObject* arrow = objects[1];
    EXPECT_EQ(arrow->getShapeType(), 13) << "a right arrow";
    EXPECT_EQ(arrow->getFlipCode(), 1);
    EXPECT_EQ(arrow->getRotation(), 330);
    const xlsPosRange& anchor = arrow->getAnchor();
    EXPECT_EQ(anchor.getRow1(), 1);
    EXPECT_EQ(anchor.getCol1(), 1);
    EXPECT_EQ(anchor.getRow2(), 4);
    EXPECT_EQ(anchor.getCol2(), 3);
    EXPECT_EQ(arrow->getBrush()->getPattern(), 0) << "no fill";
    const xlsPen* pen = arrow->getPen();
    EXPECT_EQ(pen->getWeight(), 20) << "one point";
    EXPECT_EQ(pen->getStyle(), xlsPen::kSquareDot) << "sysDot";
    EXPECT_EQ(Rgb(pen->getColor()), 0x0000FF);
    ASSERT_NE(pen->getArrow(), nullptr);
    EXPECT_EQ(pen->getArrow()->getStartKind(), 1) << "a triangle at the head";
    EXPECT_EQ(pen->getArrow()->getStartSize(), 6) << "wide and short";
    EXPECT_EQ(pen->getArrow()->getEndKind(), 5) << "an oval at the tail";
    EXPECT_EQ(pen->getArrow()->getEndSize(), 4) << "medium both ways";
}

TEST_F(DrawingTest, APictureOfTwoSheetsIsStoredOnceAndAHugeOffsetIsHeldNotWrapped)
{
    auto* picture = dynamic_cast<xlsShapePictureFrame*>(objects[2]);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->getName(), BString("Picture"));
    EXPECT_EQ(picture->getAnchor().getCol1(), 5);
    EXPECT_EQ(picture->getAnchor().m_left, 65535) << "9,144,000,000 EMU are 14,400,000 twips";
    const int image = picture->getBrush()->getImageIndex();
    ASSERT_GE(image, 0);
    ASSERT_NE(book->getImage(image), nullptr);
    EXPECT_EQ(book->getImage(image)->m_kind, 0x6E0) << "a PNG";
    const std::vector<xlsGRObject*> again = ObjectsOf(book->getSheet(1));
    ASSERT_EQ(again.size(), 4u);
    EXPECT_EQ(again[2]->getBrush()->getImageIndex(), image);
    EXPECT_EQ(book->getImageCount(), 1);
}

TEST_F(DrawingTest, AChartFrameKeepsItsPlace)
{
    ASSERT_NE(dynamic_cast<xlsShapeChart*>(objects[3]), nullptr);
    const xlsPosRange& anchor = objects[3]->getAnchor();
    EXPECT_EQ(anchor.getRow1(), 8);
    EXPECT_EQ(anchor.getCol1(), 0);
    EXPECT_EQ(anchor.getRow2(), 16);
    EXPECT_EQ(anchor.getCol2(), 4);
}

// The system dashes are the short ones, a preset pattern is its index + 1 ("pct5" is 2), a
// line of pattern "pct75" is style 10, groups and connectors keep their names, and an offset
// of more EMU than 64 bits hold times 1440 stays on the sheet.
TEST_F(XlsxTest, DashesPatternsAndTheNamesOfGroupsAndConnectors)
{
    Record record;
    ASSERT_EQ(OpenPage(MadeBooks().Path("lines.xlsx"), 2, record), 1) << g_FennikThreadAtom.errorCode;
    xlsBook* book = g_pXLSFrame->book();
    int status = 1;
    ASSERT_EQ(g_pXLSFrame->readPage(0, &status), 1);
    const std::vector<xlsGRObject*> objects = ObjectsOf(book->getSheet(0));
    ASSERT_EQ(objects.size(), 9u);
    const struct {
        const char* dash;
        int style;
    } dashes[] = {{"sysDot", xlsPen::kSquareDot},
                  {"sysDash", xlsPen::kDash},
                  {"sysDashDot", xlsPen::kDashDot},
                  {"sysDashDotDot", xlsPen::kDashDotDot}};
    for (size_t i = 0; i < std::size(dashes); ++i) {
        EXPECT_EQ(objects[i]->getName(), BString(dashes[i].dash));
        EXPECT_EQ(objects[i]->getPen()->getStyle(), dashes[i].style) << dashes[i].dash;
    }
    xlsGRObject* patterned = objects[4];
    EXPECT_EQ(patterned->getBrush()->getPattern(), 2) << "pct5";
    EXPECT_EQ(book->getPalette()->getRGB(patterned->getBrush()->getPatternColor()), 0xFF0000);
    EXPECT_EQ(patterned->getPen()->getStyle(), 10) << "pct75";
    EXPECT_EQ(objects[5]->getName(), BString("Pair"));
    EXPECT_TRUE(objects[5]->isGroup());
    EXPECT_EQ(objects[6]->getName(), BString("Inner"));
    EXPECT_EQ(objects[7]->getName(), BString("Link"));
    EXPECT_EQ(objects[8]->getAnchor().m_left, 65535) << "an offset of 10^20 EMU is held, not overflowed";
}

}  // namespace
