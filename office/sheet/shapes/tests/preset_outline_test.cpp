// The preset catalogue and its outlines: class identity, copies and clones, and the outline
// rows (default adjust values, seals, open figures, text rectangles) read from the units.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "sheetshapes/xls_preset_shapes.h"

namespace {

std::unique_ptr<xlsPresetShape> Make(int type)
{
    return std::unique_ptr<xlsPresetShape>(xlsPresetShape::createPresetShape(type, nullptr));
}

// A shape given adjust values (slot 0 first), its outline built in a 100 x 100 frame.
std::unique_ptr<xlsPresetShape> BuiltWith(int type, const std::vector<int32_t>& values)
{
    std::unique_ptr<xlsPresetShape> shape = Make(type);
    for (size_t i = 0; i < values.size(); ++i) {
        shape->setAdjustValue(static_cast<int>(i), values[i]);
    }
    shape->makeUnitShape(BRect(0, 0, 100, 100));
    return shape;
}

const xlsShapeInfo& Built(xlsPresetShape& shape, BRect frame = BRect(0, 0, 100, 100))
{
    shape.makeUnitShape(frame);
    return *shape.getUnitPolygons().front();
}

TEST(SheetPresetCatalogue, EveryRowMakesItsClass)
{
    int classes = 0;
    for (int type = -1; type <= 260; ++type) {
        std::unique_ptr<xlsPresetShape> shape = Make(type);
        if (shape == nullptr) {
            continue;
        }
        ++classes;
        EXPECT_TRUE(shape->instanceof (111)) << type;
        if (type != 20 && type != 202) {
            EXPECT_EQ(shape->getShapeType(), type);
        }
    }
    EXPECT_EQ(classes, 135 + 2 + 39);  // the rows, ids 20 and 202, word art 137 to 175
    EXPECT_EQ(Make(20)->getShapeType(), 32);
    EXPECT_EQ(Make(150)->getShapeType(), 150);
    EXPECT_STREQ(Make(67)->className(), "xlsShapeDownArrow");
    EXPECT_STREQ(Make(34)->className(), "xlsObj");
    EXPECT_STREQ(Make(58)->className(), "xlsObj");
    EXPECT_TRUE(Make(10)->instanceof (19));
    EXPECT_FALSE(Make(4)->instanceof (19));
    EXPECT_EQ(Make(1)->getType(), 2);
    EXPECT_EQ(Make(19)->getType(), 4);
    EXPECT_EQ(Make(32)->getType(), 1);
    EXPECT_EQ(Make(4)->getType(), 30);
    ASSERT_NE(Make(87)->getArrowInfo(), nullptr);
    EXPECT_EQ(Make(87)->getArrowInfo()[3], 9);
    EXPECT_EQ(Make(1)->getArrowInfo(), nullptr);
}

TEST(SheetPresetCatalogue, ClonesKeepWhatTheirClassCopies)
{
    std::unique_ptr<xlsPresetShape> connector = Make(34);
    connector->getBrush()->setFillColor(0x02123456);
    connector->getPen()->setWeight(40);
    connector->setQuadrant(3);
    connector->setAdjustValue(0, 5400);
    std::unique_ptr<xlsGRObject> copy(connector->clone(nullptr, nullptr));
    auto* clone = dynamic_cast<CBentConnector3*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->getQuadrant(), 3);
    EXPECT_EQ(clone->getPen()->getWeight(), 40);
    EXPECT_NE(clone->getBrush()->getFillColor(), 0x02123456);  // a connector's fill is its own
    EXPECT_EQ(clone->getAdjustValues().value[0], 5400);

    std::unique_ptr<xlsPresetShape> rectangle = Make(1);
    rectangle->setQuadrant(2);
    std::unique_ptr<xlsGRObject> plain(rectangle->clone(nullptr, nullptr));
    EXPECT_EQ(dynamic_cast<xlsShape*>(plain.get())->getQuadrant(), 0);
    std::unique_ptr<xlsPresetShape> diamond = Make(4);
    diamond->setQuadrant(2);
    std::unique_ptr<xlsGRObject> kept(diamond->clone(nullptr, nullptr));
    EXPECT_EQ(dynamic_cast<xlsShape*>(kept.get())->getQuadrant(), 2);
}

TEST(SheetPresetCatalogue, CloneByTypeTakesTheLook)
{
    std::unique_ptr<xlsPresetShape> arrow = Make(13);
    arrow->setAdjustValue(1, 4000);
    arrow->getPen()->setWeight(25);
    arrow->setUnitBox(BRect(0, 0, 50, 50));
    std::unique_ptr<xlsShape> copy(arrow->Clone(BRect(0, 0, 10, 10)));
    ASSERT_NE(dynamic_cast<xlsShapeArrow*>(copy.get()), nullptr);
    EXPECT_EQ(copy->getAdjustValues().value[1], 4000);
    EXPECT_EQ(copy->getPen()->getWeight(), 25);
    EXPECT_EQ(arrow->getUnitBox().right, 1000);
}

TEST(SheetPresetOutlines, RoundRectangleDefaultCorner)
{
    std::unique_ptr<xlsPresetShape> square = Make(2);
    const xlsShapeInfo& units = Built(*square);
    ASSERT_EQ(units.count(), 12);
    EXPECT_EQ(units.units[0].kind, xlsShapeUnit::unitArc);
    EXPECT_NEAR(units.units[1].x, 2 * 166.67, 0.01);  // the box of a corner: twice the radius
    EXPECT_NEAR(units.units[1].y, 2 * 166.67, 0.01);
    // Twice as wide as high: the corner stays round on screen.
    std::unique_ptr<xlsPresetShape> wide = Make(2);
    const xlsShapeInfo& w = Built(*wide, BRect(0, 0, 200, 100));
    EXPECT_NEAR(w.units[1].x, 166.67, 0.01);
    EXPECT_NEAR(w.units[1].y, 333.33, 0.01);
}

TEST(SheetPresetOutlines, DefaultArrow)
{
    std::unique_ptr<xlsPresetShape> arrow = Make(13);
    const xlsShapeInfo& units = Built(*arrow);
    ASSERT_EQ(units.count(), 8);
    EXPECT_EQ(units.units[0].kind, xlsShapeUnit::unitPolygon);
    EXPECT_DOUBLE_EQ(units.units[0].y, 250);  // the shaft from 250
    EXPECT_DOUBLE_EQ(units.units[1].x, 750);  // the head from 750
    EXPECT_DOUBLE_EQ(units.units[3].x, 1000);
    EXPECT_DOUBLE_EQ(units.units[6].y, 750);  // to 750
}

TEST(SheetPresetOutlines, SixteenPointSeal)
{
    std::unique_ptr<xlsPresetShape> seal = Make(59);
    const xlsShapeInfo& units = Built(*seal);
    EXPECT_EQ(seal->getAdjustValues().value[0], 2588);
    EXPECT_FALSE(seal->hasAdjustValue(0));
    ASSERT_EQ(units.count(), 33);
    EXPECT_DOUBLE_EQ(units.units[32].x, 1000);
    EXPECT_DOUBLE_EQ(units.units[32].y, 500);
    for (int i = 1; i < 32; i += 2) {  // inner points: on the 760.37-unit circle, truncated
        const double r =
            std::hypot(units.units[static_cast<size_t>(i)].x - 500, units.units[static_cast<size_t>(i)].y - 500);
        EXPECT_NEAR(r, 760.37 / 2, 1.5) << i;
    }
    std::unique_ptr<xlsPresetShape> flat = Make(59);
    flat->setAdjustValue(0, 10800);
    const xlsShapeInfo& centre = Built(*flat);
    EXPECT_DOUBLE_EQ(centre.units[1].x, 500);
    EXPECT_DOUBLE_EQ(centre.units[1].y, 500);
}

TEST(SheetPresetOutlines, TextRectangles)
{
    struct Row {
        int type;
        int adjust;  // the first adjust value, -1 absent
        double rect[4];
    };
    const Row rows[] = {
        {98, -1, {120, 120, 940, 880}},     // horizontal scroll
        {97, -1, {120, 120, 880, 940}},     // vertical scroll
        {3, -1, {146, 146, 853, 853}},      // ellipse
        {135, -1, {0, 146, 853, 853}},      // delay
        {64, -1, {0, 316, 1000, 691}},      // wave
        {188, -1, {0, 159, 1000, 840}},     // double wave
        {59, -1, {231, 231, 768, 768}},     // 16-point seal
        {58, -1, {245, 245, 754, 754}},     // 8-point seal
        {183, 5400, {323, 323, 676, 676}},  // sun
        {95, -1, {146, 146, 853, 500}},     // block arc
        {184, -1, {34, 370, 500, 629}},     // moon
        {184, 10800, {34, 370, 500, 629}},
        {107, -1, {240, 250, 760, 969}},                                                  // ellipse ribbon
        {108, -1, {240, 23, 760, 750}},                                                   // ellipse ribbon arched down
        {185, 3600, {1000.0 / 12, 1000.0 / 12, 1000 - 1000.0 / 12, 1000 - 1000.0 / 12}},  // as without it
    };
    for (const Row& row : rows) {
        std::unique_ptr<xlsPresetShape> shape = Make(row.type);
        if (row.adjust >= 0) {
            shape->setAdjustValue(0, row.adjust);
        }
        shape->recalcTextPos(BRect(0, 0, 99, 99));
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(shape->getRcText()[i], row.rect[i], 0.5) << row.type << " edge " << i;
        }
    }
    // A scroll whose first value is present and 0 keeps the rectangle it had.
    std::unique_ptr<xlsPresetShape> box = Make(98);
    box->setAdjustValue(0, 0);
    box->recalcTextPos(BRect(0, 0, 99, 99));
    EXPECT_DOUBLE_EQ(box->getRcText()[0], 0);
    EXPECT_DOUBLE_EQ(box->getRcText()[2], 1000);
    // A plaque twice as wide as high: the insets follow the frame.
    std::unique_ptr<xlsPresetShape> plaque = Make(21);
    plaque->recalcTextPos(BRect(0, 0, 199, 99));
    EXPECT_NEAR(plaque->getRcText()[0], 250.0 / 3, 0.01);
    EXPECT_NEAR(plaque->getRcText()[1], 500.0 / 3, 0.01);
}

TEST(SheetPresetOutlines, HugeAdjustValuesStayBounded)
{
    // Values from a file reach every outline: the polygons stay within the point cap.
    for (int type = 1; type <= 206; ++type) {
        std::unique_ptr<xlsPresetShape> shape = Make(type);
        if (shape == nullptr) {
            continue;
        }
        for (int i = 0; i < 10; ++i) {
            shape->setAdjustValue(i, i % 2 == 0 ? INT32_MAX : INT32_MIN);
        }
        shape->makeUnitShape(BRect(0, 0, 100, 50));
        for (const auto& info : shape->getUnitPolygons()) {
            EXPECT_LE(info->count(), xlsShape::kMaxOutlinePoints) << type;
        }
    }
    EXPECT_TRUE(xlsShape::makeEllipse(0, 0, 1 << 30, 1 << 30).empty());
    EXPECT_TRUE(xlsShape::makeArc(0, 0, 1e12, 1e12, 0, 90).empty());
    EXPECT_EQ(xlsShape::makeEllipse(0, 0, 0, 10).size(), 0U);
}

TEST(SheetPresetOutlines, ArcPointsWalkBothWays)
{
    const std::vector<BPoint> ellipse = xlsShape::makeEllipse(0, 0, 100, 100);
    ASSERT_FALSE(ellipse.empty());
    EXPECT_EQ(ellipse[0].x, 100);  // the rightmost point first
    EXPECT_EQ(ellipse[0].y, 50);
    const std::vector<BPoint> back = xlsShape::makeArc(0, 0, 100, 100, 0, -90);
    ASSERT_GE(back.size(), 2U);
    EXPECT_EQ(back[0].x, 100);
    EXPECT_EQ(back[1].x, ellipse.back().x);  // wraps to the last index
    EXPECT_EQ(back[1].y, ellipse.back().y);
}

}  // namespace

// The outlines the LibreOffice judge holds to lower bars, because they are drawn otherwise
// than DrawingML's, unit for unit as their definitions give them: the bar is a shelter only
// while the outline is the one meant.
TEST(SheetPresetOutlines, OutlinesJudgedBelowTheBarAreTheirOwnDefinitions)
{
    struct Unit {
        double x;
        double y;
    };
    struct Row {
        const char* name;
        int type;
        std::vector<int32_t> adjust;  // slot 0 first; absent when empty
        double tolerance;             // truncated points may lie a unit off
        std::vector<Unit> units;
    };
    // The three-headed arrow: k = 1.4285714 with a1 300, a2 400, a3 200.
    const double k = 1.4285714285714286;
    const double side = 1000 - 200 / k;
    const double bar = k * 300 + 1000 - k * 400;
    const Row rows[] = {
        {"star5",
         12,
         {},
         0,
         {{500, 0},
          {620, 400},
          {1000, 400},
          {680, 640},
          {820, 1000},
          {500, 780},
          {180, 1000},
          {320, 640},
          {0, 400},
          {380, 400},
          {500, 0}}},
        {"lightningBolt",
         73,
         {},
         1e-5,
         {{393.700787, 0},
          {629.92126, 275.590551},
          {551.181102, 314.96063},
          {787.401575, 590.551181},
          {708.661417, 629.92126},
          {984.251969, 984.251969},
          {472.440945, 708.661417},
          {590.551181, 669.291339},
          {236.220472, 472.440945},
          {354.330709, 393.700787},
          {0, 157.480315},
          {393.700787, 0}}},
        {"heart", 74, {}, 1e-5, {{500, 1000},        {10, 341.121495},   {0, 294.392523},   {0, 210.280374},
                                 {25, 140.186916},   {75, 74.766355},    {95, 56.074766},   {165, 23.364486},
                                 {210, 9.345794},    {320, 9.345794},    {395, 32.71028},   {435, 56.074766},
                                 {460, 74.766355},   {490, 107.476636},  {510, 107.476636}, {540, 74.766355},
                                 {565, 56.074766},   {605, 32.71028},    {680, 9.345794},   {790, 9.345794},
                                 {835, 23.364486},   {905, 56.074766},   {925, 74.766355},  {975, 140.186916},
                                 {1000, 210.280374}, {1000, 294.392523}, {990, 341.121495}, {500, 1000}}},
        {"flowChartOffpageConnector", 177, {}, 0, {{0, 0}, {1000, 0}, {1000, 500}, {500, 1000}, {0, 500}}},
        {"leftRightUpArrow",
         182,
         {},
         1e-9,
         {{500, 0},
          {700, 200},
          {600, 200},
          {600, k * 400},
          {side, k * 400},
          {side, k * 300},
          {1000, 500 + k * 300 / 2},
          {side, 1000},
          {side, bar},
          {200 / k, bar},
          {200 / k, 1000},
          {0, 500 + k * 300 / 2},
          {200 / k, k * 300},
          {200 / k, k * 400},
          {400, k * 400},
          {400, 200},
          {300, 200}}},
        // f = -180, g = -360, s = -180: the outer arc from -360 to -180, the inner one back,
        // then P2 (625, 500), the point P3 (875, 750) and P1 (1125, 500).
        {"circularArrow",
         99,
         {},
         1,
         {{0, 0},
          {1000, 1000},
          {-360, -180},
          {250, 250},
          {500, 500},
          {-180, -360},
          {625, 500},
          {875, 750},
          {1125, 500}}},
        // a1 350, a2 450, a3 250: the upward head 300 wide and 250 long on a shaft 100 wide, the
        // side heads 500 wide (from k a1 = 500 down) and 175 long on a bar from k a2 = 642.86 to
        // 857.14: the upward parts 0.6 and 0.47 of the side ones, not the defaults' 0.7.
        {"leftRightUpArrow",
         182,
         {7560, 9720, 5400},
         0.01,
         {{500, 0},
          {650, 250},
          {550, 250},
          {550, 642.86},
          {825, 642.86},
          {825, 500},
          {1000, 750},
          {825, 1000},
          {825, 857.14},
          {175, 857.14},
          {175, 1000},
          {0, 750},
          {175, 500},
          {175, 642.86},
          {450, 642.86},
          {450, 250},
          {350, 250}}},
        // f = -150, g = -330, s = -180, h = 0.2778: P1 (1041, 187), P2 (632, 423), M (836, 305),
        // D = 0.2361 turned by -420: P3 (954, 509); the head 472 wide.
        {"circularArrow",
         99,
         {9830400, 21626880, 6000},
         1,
         {{0, 0},
          {1000, 1000},
          {-330, -150},
          {222.22, 222.22},
          {555.56, 555.56},
          {-150, -330},
          {632, 423},
          {954, 509},
          {1041, 187}}},
        // f = -200, g = -440, s = -240, h = 0.2083: P1 (608, 1115), P2 (514, 582), M (561, 848),
        // D = 0.2708 turned by -530: P3 (294, 895); the head 542 wide.
        {"circularArrow",
         99,
         {13107200, 28835840, 4500},
         1,
         {{0, 0},
          {1000, 1000},
          {-440, -200},
          {291.67, 291.67},
          {416.67, 416.67},
          {-200, -440},
          {514, 582},
          {294, 895},
          {608, 1115}}},
        // g = trunc(1500 / 21600 x 2000) = 138: R1 (0, 0, 1000, 138), R2 (0, 750, 1000, 888).
        {"wave",
         64,
         {1500},
         0,
         {{0, 69}, {250, -138}, {750, 276}, {1000, 69}, {1000, 819}, {750, 1026}, {250, 612}, {0, 819}}},
        // 1566 / 21600 x 2000 = 145 exactly, where the ratio in floating point falls to 144.99.
        {"wave",
         64,
         {1566},
         0,
         {{0, 72}, {250, -145}, {750, 290}, {1000, 72}, {1000, 822}, {750, 1040}, {250, 605}, {0, 822}}},
        // X1 = trunc(8000 / 21.6) = 370, Y2 = 185, X31 = trunc(6000 / 21.6) = 277.
        {"bentConnector5",
         36,
         {8000, 4000, 14000},
         0,
         {{0, 0}, {370, 0}, {370, 185}, {647, 185}, {647, 1000}, {1000, 1000}}},
        {"curvedConnector5",
         40,
         {8000, 4000, 14000},
         0,
         {{0, 0},
          {0, 0},
          {370, 0},
          {370, 92},
          {370, 92},
          {370, 185},
          {508, 185},
          {508, 185},
          {647, 185},
          {647, 592},
          {647, 592},
          {647, 1000},
          {1000, 1000}}},
    };
    for (const Row& row : rows) {
        const std::unique_ptr<xlsPresetShape> shape = BuiltWith(row.type, row.adjust);
        const xlsShapeInfo& built = *shape->getUnitPolygons().front();
        ASSERT_EQ(built.count(), static_cast<int>(row.units.size())) << row.name;
        for (size_t i = 0; i < row.units.size(); ++i) {
            EXPECT_NEAR(built.units[i].x, row.units[i].x, row.tolerance) << row.name << " unit " << i;
            EXPECT_NEAR(built.units[i].y, row.units[i].y, row.tolerance) << row.name << " unit " << i;
        }
    }
}

// An outline with one point out of place is plainly lopsided: every point of these has its
// mirror about the middle line (upright, or across for the notched arrow, whose point reaches
// the frame), and so has the text rectangle.
TEST(SheetPresetOutlines, MirroredOutlinesAreSymmetricAboutTheirMiddle)
{
    struct Mirrored {
        const char* name;
        int type;
        bool across;  // mirrored about y = 500, else about x = 500
        double tipX, tipY;
    };
    for (const Mirrored& m : {Mirrored{"five-point star", 12, false, 500, 0}, Mirrored{"heart", 74, false, 500, 1000},
                              Mirrored{"notched right arrow", 94, true, 1000, 500}}) {
        SCOPED_TRACE(m.name);
        std::unique_ptr<xlsPresetShape> shape = Make(m.type);
        const xlsShapeInfo& built = Built(*shape);
        bool tip = false;
        for (const xlsShapeUnit& unit : built.units) {
            const double x = m.across ? unit.x : 1000 - unit.x;
            const double y = m.across ? 1000 - unit.y : unit.y;
            bool mirrored = false;
            for (const xlsShapeUnit& other : built.units) {
                mirrored = mirrored || (std::fabs(other.x - x) < 1e-9 && std::fabs(other.y - y) < 1e-9);
            }
            EXPECT_TRUE(mirrored) << "(" << unit.x << ", " << unit.y << ")";
            tip = tip || (unit.x == m.tipX && unit.y == m.tipY);
        }
        EXPECT_TRUE(tip) << "no point at (" << m.tipX << ", " << m.tipY << ")";
        const double* text = shape->getRcText();
        EXPECT_NEAR(m.across ? text[1] + text[3] : text[0] + text[2], 1000, 1e-9);
    }
}

// A connector runs from the unit square's top left to its bottom right whatever its ends
// held before; the bent connector's default turn lies halfway.
TEST(SheetPresetOutlines, ConnectorsRunCornerToCorner)
{
    BPoint start(-7, 12);
    BPoint end(3, 4);
    xlsGRObject::getConnectorPoint(start, end);
    EXPECT_EQ(start.x, 0);
    EXPECT_EQ(start.y, 0);
    EXPECT_EQ(end.x, 1000);
    EXPECT_EQ(end.y, 1000);
    std::unique_ptr<xlsPresetShape> bent = Make(34);
    const xlsShapeInfo& built = Built(*bent);
    const xlsShapeUnit expected[] = {{0, 0}, {500, 0}, {500, 1000}, {1000, 1000}};
    ASSERT_EQ(built.count(), 4);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(built.units[i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(built.units[i].y, expected[i].y) << i;
    }
}

// The curved right arrow with a1 700, a2 920 and a3 620 (b = 80): its ellipses are
// trunc(900 - (890 - 780) x 200/190) = 784 high, not DrawingML's 780, and its head, from
// the last arc points at x <= 620 (755 and 895), is 300 wide with its point halfway.
TEST(SheetPresetOutlines, CurvedArrowsBandAndHeadAreTheirOwnDefinitions)
{
    std::unique_ptr<xlsPresetShape> shape = Make(102);
    for (int i = 0; i < 3; ++i) {
        shape->setAdjustValue(i, std::vector<int32_t>{15120, 19872, 13392}[static_cast<size_t>(i)]);
    }
    const xlsShapeInfo& built = Built(*shape);
    ASSERT_GT(built.count(), 3);
    EXPECT_DOUBLE_EQ(built.units[0].x, 0);
    EXPECT_DOUBLE_EQ(built.units[0].y, 392);
    size_t head = 0;
    while (head < built.units.size() && built.units[head].x != 1000) {
        ++head;
    }
    ASSERT_TRUE(head > 0 && head + 1 < built.units.size());
    const xlsShapeUnit expected[] = {{620, 675}, {1000, 825}, {620, 975}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(built.units[head - 1 + i].x, expected[i].x) << i;
        EXPECT_DOUBLE_EQ(built.units[head - 1 + i].y, expected[i].y) << i;
    }
}

// Outlines with fixed proportions where DrawingML's have adjust values: the bent arrow's head
// is 562.87 wide and its bend fixed whatever follows its two values, the block arc's band is
// mirrored about the upright (its end angle follows from its start) and reads no third value.
// A value the outline does not read leaves every unit where it was.
TEST(SheetPresetOutlines, FixedProportionsIgnoreFurtherValues)
{
    struct Pair {
        const char* name;
        int type;
        std::vector<int32_t> first, second;  // the same read values, different unread ones
    };
    const Pair pairs[] = {
        {"bentArrow", 91, {14000, 2400, 5000, 9000}, {14000, 2400, 12000, 3000}},
        {"blockArc", 95, {9830400, 4000, 3000}, {9830400, 4000, 9000}},
    };
    const auto build = [](int type, const std::vector<int32_t>& values) {
        const std::unique_ptr<xlsPresetShape> shape = BuiltWith(type, values);
        std::vector<xlsShapeUnit> units;
        for (const auto& info : shape->getUnitPolygons()) {
            units.insert(units.end(), info->units.begin(), info->units.end());
        }
        return units;
    };
    for (const Pair& pair : pairs) {
        const std::vector<xlsShapeUnit> first = build(pair.type, pair.first);
        const std::vector<xlsShapeUnit> second = build(pair.type, pair.second);
        ASSERT_EQ(first.size(), second.size()) << pair.name;
        for (size_t i = 0; i < first.size(); ++i) {
            EXPECT_EQ(first[i].x, second[i].x) << pair.name << " unit " << i;
            EXPECT_EQ(first[i].y, second[i].y) << pair.name << " unit " << i;
            EXPECT_EQ(first[i].kind, second[i].kind) << pair.name << " unit " << i;
        }
    }
    // The bent arrow's head keeps its width and point over different shafts.
    for (const std::vector<int32_t>& values : {std::vector<int32_t>{14000, 2400}, std::vector<int32_t>{17000, 3400}}) {
        const std::vector<xlsShapeUnit> units = build(91, values);
        bool point = false;
        for (const xlsShapeUnit& unit : units) {
            point = point || (unit.x == 1000 && std::fabs(unit.y - 281.435185) < 1e-6);
        }
        EXPECT_TRUE(point) << values[1];
    }
}

// The accented callouts' bars, judged below the bar: each stands 10/127 beside the box, on
// the side the tip's sign picks (a3's for three leader lines), wherever the leader meets the
// box; the box is the first polygon, drawn under the leader and the bar.
TEST(SheetPresetOutlines, AccentBarsStandBesideTheBox)
{
    struct Accent {
        const char* name;
        int type;
        std::vector<int32_t> values;
        double x;
    };
    const Accent accents[] = {
        {"accentBorderCallout1", 50, {-1500, 28000, -1000, 3000}, -1000 * 10 / 127.0},
        {"accentBorderCallout1", 50, {26000, 26000, 23000, 18000}, 1000 * 137 / 127.0},
        {"accentBorderCallout2", 51, {-1500, 28000, -1200, 6000, -1000, 3000}, -1000 * 10 / 127.0},
        {"accentBorderCallout3", 52, {-1500, 26000, -3000, 20000, -3000, 4000, -1000, 4000}, -1000 * 10 / 127.0},
        {"accentBorderCallout3", 52, {24000, 26000, 26000, 22000, 26000, 3000, 23000, 3000}, 1000 * 137 / 127.0},
    };
    for (const Accent& accent : accents) {
        const std::unique_ptr<xlsPresetShape> shape = BuiltWith(accent.type, accent.values);
        const auto& polygons = shape->getUnitPolygons();
        ASSERT_EQ(polygons.size(), 3U) << accent.name;
        EXPECT_EQ(polygons[0]->count(), 5) << accent.name << ": the box comes first";
        const xlsShapeInfo& bar = *polygons[2];
        ASSERT_EQ(bar.count(), 2) << accent.name;
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(bar.units[static_cast<size_t>(i)].x, accent.x, 1e-6) << accent.name;
            EXPECT_DOUBLE_EQ(bar.units[static_cast<size_t>(i)].y, i * 1000.0) << accent.name;
        }
        const xlsShapeInfo& leader = *polygons[1];
        EXPECT_GT(std::fabs(leader.units.back().x - accent.x), 10) << accent.name << ": the leader meets the box apart";
    }
}
