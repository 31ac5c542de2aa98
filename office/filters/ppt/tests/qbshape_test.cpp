#include "ppt/qbshape.h"

#include <gtest/gtest.h>

#include "slide_model_fixture.h"

#include <memory>
#include <vector>

#include "ebase/sv_stream.h"
#include "ppt_fixture.h"

namespace {

using CPPTablePropertyTest = ppt_test::EngineFloorTest;
using QbShapeArrowTest = ppt_test::EngineFloorTest;
using QbShapeFillTest = ppt_test::EngineFloorTest;
using QbShapeShadowTest = ppt_test::EngineFloorTest;
using QbShapeTest = ppt_test::EngineFloorTest;
using QbShapeTextBoxTest = ppt_test::EngineFloorTest;

using ppt_test::Put16;
using ppt_test::Put32;

TEST_F(QbShapeFillTest, TheFirstFillPropertyMakesTheDefaults)
{
    QbShape shape;
    shape.setFillStyle(385, 0x00332211);
    ASSERT_NE(shape.fillStyle, nullptr);
    const QbFillStyle& fill = *shape.fillStyle;
    EXPECT_EQ(fill.kind, kQbFillNone);
    EXPECT_EQ(fill.backColor, QbColor(255, 255, 255));
    EXPECT_EQ(fill.foreColor, QbColor(0x11, 0x22, 0x33));
    EXPECT_EQ(fill.opacity, 255);
    EXPECT_EQ(fill.gradientType, 1);
    EXPECT_EQ(fill.gradientVariant, 2);
    EXPECT_EQ(shape.fillMade, 1);
}

TEST_F(QbShapeFillTest, FillTypes)
{
    struct Row {
        uint32_t type;
        uint16_t kind;
        uint16_t gradientType;
        uint8_t gradientFlag;
        uint8_t background;
    };
    const Row rows[] = {
        {0, kQbFillSolid, 1, 0, 0},    {1, kQbFillPattern, 1, 0, 0},  {2, kQbFillTexture, 1, 0, 0},
        {3, kQbFillPicture, 1, 0, 0},  {4, kQbFillGradient, 1, 1, 0}, {5, kQbFillGradient, 5, 1, 0},
        {6, kQbFillGradient, 6, 1, 0}, {7, kQbFillGradient, 1, 1, 0}, {8, kQbFillGradient, 1, 1, 0},
        {9, kQbFillNone, 1, 0, 1},     {10, kQbFillNone, 1, 0, 0},    {0x105, kQbFillGradient, 5, 1, 0},
    };
    for (const Row& row : rows) {
        QbShape shape;
        shape.setFillStyle(384, row.type);
        EXPECT_EQ(shape.fillStyle->kind, row.kind) << row.type;
        EXPECT_EQ(shape.fillStyle->gradientType, row.gradientType) << row.type;
        EXPECT_EQ(shape.gradientFlag, row.gradientFlag) << row.type;
        EXPECT_EQ(shape.backgroundFill, row.background) << row.type;
    }
}

TEST_F(QbShapeFillTest, BackColourDerivedFromTheForeColour)
{
    // Byte 2 of 0xF0 is -16: p = -1600 / -255 = 6, lightened by 206.
    QbShape light;
    light.setFillStyle(385, 0x00204080);
    light.setFillStyle(387, 0x10F00200);
    EXPECT_EQ(light.fillStyle->backColor, QbColor(0x80, 0x40, 0x20).light(206));

    QbShape black;
    black.setFillStyle(385, 0);
    black.setFillStyle(387, 0x10F00200);
    EXPECT_EQ(black.fillStyle->backColor, QbColor(255, 255, 255).light(106));

    QbShape dark;
    dark.setFillStyle(385, 0x00204080);
    dark.setFillStyle(387, 0x10F00100);
    EXPECT_EQ(dark.fillStyle->backColor, QbColor(0x80, 0x40, 0x20).dark(312));

    QbShape plain;
    plain.setFillStyle(387, 0x00030201);
    EXPECT_EQ(plain.fillStyle->backColor, QbColor(1, 2, 3));
}

TEST_F(QbShapeFillTest, GradientAngleFocusAndEffect)
{
    struct Row {
        uint32_t type;
        int32_t angle;  // property 395's degrees, or 1000 for none
        int32_t focus;
        int setAngle;
        uint16_t wantType;
        int16_t wantVariant;
        bool swapped;
    };
    const Row rows[] = {
        {7, -90, 100, 0, 2, 1, false},
        {7, -45, 100, 0, 4, 2, false},
        {7, -135, 50, 0, 3, 4, false},
        {7, 1000, 50, 0, 1, 3, false},
        {7, 1000, 30, 0, 1, 4, false},
        {7, 1000, 100, 45, 3, 1, false},
        {7, 1000, 100, 135, 4, 1, false},
        {7, 1000, 100, -90, 2, 1, true},
        {6, 1000, 30, 0, 6, 2, false},
        {5, -90, 100, 0, 5, 1, false},
        // Focus 0 at the angles LibreOffice writes (0 and -180 degrees), and at the others.
        {7, 1000, 0, 0, 1, 2, false},
        {7, -180, 0, -180, 1, 2, false},
        {7, 0, 0, 0, 1, 2, false},
        {7, -90, 0, 0, 2, 2, false},
        {7, -45, 0, 0, 4, 1, false},
        {7, -135, 0, 0, 3, 2, false},
        {6, 1000, 0, 0, 6, 2, false},
        // A corner shade keeps the top-left corner whatever its focus.
        {5, 1000, 0, 0, 5, 1, false},
        {5, 1000, 50, 0, 5, 1, false},
    };
    for (const Row& row : rows) {
        QbShape shape;
        shape.setFillStyle(384, row.type);
        shape.setFillStyle(385, 0x0000FF);
        shape.setFillStyle(387, 0xFF0000);
        if (row.angle != 1000) {
            shape.setFillStyle(395, static_cast<uint32_t>(row.angle) << 16);
        }
        shape.setFillStyle(396, static_cast<uint32_t>(row.focus));
        shape.setGradient(row.setAngle);
        const QbFillStyle& fill = *shape.fillStyle;
        ASSERT_NE(fill.effect, nullptr);
        ASSERT_NE(fill.effect->gradient, nullptr);
        EXPECT_EQ(fill.effect->effectKind, kQbFillGradient);
        EXPECT_EQ(fill.effect->gradient->style, row.wantType) << row.type << " " << row.angle << " " << row.focus;
        EXPECT_EQ(fill.effect->gradient->variant, row.wantVariant) << row.type << " " << row.angle << " " << row.focus;
        EXPECT_EQ(fill.effect->gradient->first, row.swapped ? QbColor(0, 0, 255) : QbColor(255, 0, 0));
    }
}

// A shade from a corner as LibreOffice writes it: its focus 0 first, then only the fill-to
// values that are not 0. The right and bottom ones name the corner.
TEST_F(QbShapeFillTest, ACornerShadeTakesItsCornerFromTheFillToValues)
{
    struct Row {
        std::vector<uint16_t> fillTo;
        int16_t corner;  // 1 top left, 2 top right, 3 bottom left, 4 bottom right
    };
    const Row rows[] = {{{}, 1}, {{397, 399}, 2}, {{398, 400}, 3}, {{397, 398, 399, 400}, 4}};
    for (const Row& row : rows) {
        QbShape shape;
        shape.setFillStyle(384, 5);
        shape.setFillStyle(396, 0);
        for (uint16_t id : row.fillTo) {
            shape.setFillStyle(id, 0x10000);
        }
        shape.setGradient(0);
        ASSERT_NE(shape.fillStyle->effect, nullptr);
        ASSERT_NE(shape.fillStyle->effect->gradient, nullptr);
        EXPECT_EQ(shape.fillStyle->effect->gradient->style, 5);
        EXPECT_EQ(shape.fillStyle->effect->gradient->variant, row.corner) << row.fillTo.size();
    }
}

TEST_F(QbShapeShadowTest, OffsetsAndStyles)
{
    struct Row {
        uint32_t type;
        int32_t x, y;
        uint16_t style;
    };
    const Row rows[] = {
        {0, 25400, 25400, 6},  {0, -25400, -25400, 1},  {0, 25400, -25400, 2},
        {0, -25400, 25400, 5}, {0, 0, 25400, 14},       {1, 25400, 25400, 13},
        {5, 25400, 25400, 17}, {5, -25400, -25400, 18}, {3, 25400, 25400, 4095},
    };
    for (const Row& row : rows) {
        QbShape shape;
        shape.setShadow(512, row.type);
        shape.setShadow(517, static_cast<uint32_t>(row.x));
        shape.setShadow(518, static_cast<uint32_t>(row.y));
        shape.setShadowStyle();
        ASSERT_NE(shape.shadow, nullptr);
        EXPECT_EQ(shape.shadow->offsetX, row.x / 575);
        EXPECT_EQ(shape.shadow->style, row.style) << row.type << " " << row.x << " " << row.y;
    }
    QbShape shape;
    shape.setShadow(517, 25400);
    shape.setShadow(518, 25400);
    shape.setShadow(516, 0x8000);
    shape.setShadow(513, 0x00112233);
    shape.setShadowStyle();
    EXPECT_EQ(shape.shadow->offsetX, 44);
    EXPECT_EQ(shape.shadow->offsetY, 44);
    EXPECT_EQ(shape.shadow->style, 6);
    EXPECT_EQ(shape.shadow->opacity, 127);
    EXPECT_EQ(shape.shadow->color, QbColor(0x33, 0x22, 0x11));
    EXPECT_EQ(shape.shadow->highlight, QbColor(190, 190, 190));
}

TEST_F(QbShapeShadowTest, RichShadowFromScaleAndPerspective)
{
    struct Row {
        int32_t a, b, d;
        uint16_t style;
    };
    const Row rows[] = {
        {575, 575, 0, 3}, {-575, 575, 0, 4}, {575, -575, 0, 7},   {-575, -575, 0, 8},
        {575, 0, -1, 11}, {-575, 0, -1, 12}, {575, -575, -1, 15}, {-575, -575, -1, 16},
        {0, 575, -1, 19}, {0, -575, 0, 20},  {575, 575, -1, 21},
    };
    for (const Row& row : rows) {
        QbShape shape;
        shape.setShadow(512, 2);
        // Scale words are read in master units and held in twips.
        shape.setShadow(522, static_cast<uint32_t>(row.a * 575 / 1440));
        shape.setShadow(524, static_cast<uint32_t>(row.b * 575 / 1440));
        shape.setShadow(526, static_cast<uint32_t>(row.d));
        shape.setShadowStyle();
        EXPECT_EQ(shape.shadow->style, row.style) << row.a << " " << row.b << " " << row.d;
    }
}

TEST_F(QbShapeArrowTest, SizeCodesAndStyles)
{
    struct Row {
        uint32_t style;
        int16_t width, length;
        uint16_t wantStyle, wantSize;
    };
    const Row rows[] = {
        {1, 2, -1, 2, 8},  {0, 0, 0, 1, 1}, {5, 1, 1, 3, 5}, {2, 2, 2, 4, 9},
        {3, -1, -1, 5, 5}, {4, 3, 0, 6, 1}, {9, 0, 2, 1, 3},
    };
    for (const Row& row : rows) {
        QbShape shape;
        shape.setArrowStyle(465, row.style, row.width, row.length);
        ASSERT_NE(shape.arrowHeads, nullptr);
        EXPECT_EQ(shape.arrowHeads->endStyle, row.wantStyle) << row.style;
        EXPECT_EQ(shape.arrowHeads->endSize, row.wantSize) << row.width << " " << row.length;
        EXPECT_EQ(shape.arrowHeads->startStyle, 1);
        EXPECT_EQ(shape.arrowHeads->startSize, 5);
    }
}

TEST_F(QbShapeTextBoxTest, InsetsAnchorWrapAndFlags)
{
    QbShape shape;
    shape.setTextBox(129, 91440);
    shape.setTextBox(130, 45720);
    shape.setTextBox(131, 0);
    ASSERT_EQ(shape.textBox, nullptr) << "the first three insets wait for the fourth";
    shape.setTextBox(132, 914400);
    ASSERT_NE(shape.textBox, nullptr);
    EXPECT_EQ(shape.textBox->insetLeft, 144);
    EXPECT_EQ(shape.textBox->insetTop, 72);
    EXPECT_EQ(shape.textBox->insetRight, 0);
    EXPECT_EQ(shape.textBox->insetBottom, 1440);
    shape.setTextBox(133, 0);
    EXPECT_EQ(shape.textBox->wordWrap, 1);
    shape.setTextBox(133, 2);
    EXPECT_EQ(shape.textBox->wordWrap, 0);
    shape.setTextBox(133, 7);
    EXPECT_EQ(shape.textBox->wordWrap, 0);
    shape.setTextBox(135, 4);
    EXPECT_EQ(shape.textBox->anchor, 5);
    shape.setTextBox(135, 10);
    EXPECT_EQ(shape.textBox->anchor, 5);
    shape.setTextBox(136, 3);
    EXPECT_EQ(shape.textBox->vertical, 1);
    shape.setTextBox(190, 0);
    EXPECT_EQ(shape.textBox->textFlag190, 0);
    shape.setTextBox(190, 5);
    EXPECT_EQ(shape.textBox->textFlag190, 1);
    EXPECT_EQ(QbTextBox().insetLeft, 141);
    EXPECT_EQ(QbTextBox().insetTop, 73);
}

TEST_F(QbShapeTest, AdjustValuesAndKinds)
{
    QbShape shape;
    shape.setRuleInfo(327, 5400);
    shape.setRuleInfo(336, 7);
    shape.setRuleInfo(337, 9);
    EXPECT_EQ(shape.adjustSet[0], 1);
    EXPECT_EQ(shape.adjust[0], 5400);
    EXPECT_EQ(shape.adjust[9], 7);
    EXPECT_EQ(shape.adjustSet[1], 0);
    shape.shapeType = 136;
    EXPECT_TRUE(shape.isWordArt());
    shape.shapeType = 57;
    EXPECT_TRUE(shape.isTransparentPolygon());
    BPoint p(10, 30);
    QbShape::flipVer(BPoint(0, 100), p);
    EXPECT_EQ(p.y, 170);
    QbShape::flipHor(BPoint(100, 0), p);
    EXPECT_EQ(p.x, 190);
}

Bytes SizeList(bool withHeader, uint16_t count, uint16_t elementSize, std::initializer_list<uint32_t> values)
{
    Bytes out;
    if (withHeader) {
        Put16(out, 0xC000 | 937);
        Put32(out, 0);
    }
    Put16(out, count);
    Put16(out, count);
    Put16(out, elementSize);
    for (uint32_t v : values) {
        Put32(out, v);
    }
    return out;
}

TEST_F(CPPTablePropertyTest, SizeLists)
{
    struct Row {
        Bytes data;
        int result;
        uint16_t count;
    };
    const Row rows[] = {
        {SizeList(false, 3, 4, {100, 200, 300}), 1, 3},
        {SizeList(true, 2, 4, {100, 200}), 1, 2},
        {SizeList(false, 2, 2, {100, 200}), 0, 0},
        {SizeList(false, 60000, 4, {1, 2}), 1, 2},
    };
    for (const Row& row : rows) {
        CPPTableProperty table;
        SvMemoryStream stream(row.data.data(), static_cast<uint32_t>(row.data.size()));
        EXPECT_EQ(table.setData(stream, static_cast<uint32_t>(row.data.size())), row.result);
        EXPECT_EQ(table.count, row.count);
        if (row.count >= 2) {
            EXPECT_EQ(table.values[1] - table.values[0],
                      row.count == 2 && row.result == 1 && !row.data.empty() && table.values[0] == 1 ? 1u : 100u);
        }
    }
}

TEST_F(CPPTablePropertyTest, FromPositions)
{
    CPPTableProperty table;
    BArray<int32_t> edges;
    for (int32_t x : {0, 1440, 4320, 4321}) {
        edges.Add(x);
    }
    ASSERT_EQ(table.createTableInfo(edges), 1);
    EXPECT_EQ(table.count, 3);
    EXPECT_EQ(table.allocated, 4);
    EXPECT_EQ(table.values[0], 575u);
    EXPECT_EQ(table.values[1], 1150u);
    EXPECT_EQ(table.values[2], 0u);
    EXPECT_EQ(table.byteSize, 6u + 12u);
}

}  // namespace
