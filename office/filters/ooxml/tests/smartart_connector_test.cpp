// Diagram connectors: the shape a routing and its arrow styles give, the binding offsets,
// the points on a box, and the angles, distances and circles of their geometry.
#include <gtest/gtest.h>

#include <climits>

#include "ooxml/smartart_connector.h"

namespace {

_tagXCONNALG_PARAM Params(uint8_t routing, uint8_t dimension, uint8_t begin, uint8_t end)
{
    _tagXCONNALG_PARAM p;
    p.routing = routing;
    p.dimension = dimension;
    p.beginStyle = begin;
    p.endStyle = end;
    return p;
}

TEST(SmartArtConnectorTest, TheRoutingAndStylesChooseTheShape)
{
    constexpr uint8_t kTwo = kXConnTwoDimensions, kOne = kXConnOneDimension;
    struct Row {
        _tagXCONNALG_PARAM params;
        uint8_t direction;
        int16_t shape;
    };
    const Row rows[] = {
        {Params(4, kTwo, 2, 0), kXLinFromL, kXShapeRightArrow},
        {Params(kXConnBend, kTwo, 2, 0), kXLinFromB, kXShapeBentConnector3},
        {Params(kXConnBend, kTwo, 2, 0), kXLinFromT, kXShapeBentConnector3},
        {Params(kXConnBend, kTwo, 2, 0), kXLinFromL, kXShapeStraightConnector1},
        {Params(kXConnStraight, kOne, 2, 0), kXLinFromL, kXShapeLine},
        {Params(kXConnStraight, kTwo, 2, 2), kXLinFromL, kXShapeRect},
        {Params(kXConnStraight, kTwo, 0, 0), kXLinFromL, kXShapeLeftRightArrow},
        {Params(kXConnStraight, kTwo, 0, 2), kXLinFromL, kXShapeLeftArrow},
        {Params(kXConnStraight, kTwo, 2, 0), kXLinFromL, -7},  // the layout's own shape stays
        {Params(kXConnCurve, kOne, 2, 0), kXLinFromL, kXShapeArc},
        {Params(kXConnLongCurve, kTwo, 2, 2), kXLinFromL, kXShapeBlockArc},
        {Params(kXConnCurve, kTwo, 2, 0), kXLinFromL, kXShapeCircularArrow},
    };
    for (const Row& row : rows) {
        int16_t shape = -7;
        OffceX_SetConnShapeType(row.params, row.direction, shape);
        EXPECT_EQ(shape, row.shape) << int(row.params.routing) << " " << row.params.StyleWord();
    }
}

TEST(SmartArtConnectorTest, BindingOffsetsReachTheNextPointOfAnEarlierFrame)
{
    struct Row {
        int32_t connector, source, destination;
        uint16_t start, end;
    };
    const Row rows[] = {
        {5, 4, 6, 0, 1},                   // the destination's frame comes after the connector's
        {9, 4, 0, 0, 1},                   // the last node back to the first: the first's next point
        {1, 4, 6, 1, 1}, {5, 4, 4, 0, 1},  // a frame to itself: its next point
        {1, 4, 4, 1, 2},
    };
    for (const Row& row : rows) {
        _tagXCONNALG_PARAM p;
        BindConnOffsets(p, row.connector, row.source, row.destination);
        EXPECT_EQ(p.startOffset, row.start) << row.connector << " " << row.source << " " << row.destination;
        EXPECT_EQ(p.endOffset, row.end) << row.connector << " " << row.source << " " << row.destination;
        EXPECT_TRUE(p.Bound());
    }
}

TEST(SmartArtConnectorTest, PointsOnABox)
{
    const BCOfficeXConstBox box{100, 200, 40, 60};
    struct Row {
        uint32_t bit;
        int32_t x, y;
    };
    const Row rows[] = {
        {kXConnPtAuto, 120, 230}, {kXConnPtCtr, 120, 230}, {kXConnPtRadial, 120, 230}, {kXConnPtBCtr, 120, 260},
        {kXConnPtBL, 100, 260},   {kXConnPtBR, 140, 260},  {kXConnPtMidL, 100, 230},   {kXConnPtMidR, 140, 230},
        {kXConnPtTCtr, 120, 200}, {kXConnPtTL, 100, 200},  {kXConnPtTR, 140, 200},
    };
    for (const Row& row : rows) {
        BCOfficeXConnPoint p;
        ASSERT_TRUE(GetConnectorPoint(p, box, row.bit)) << row.bit;
        EXPECT_EQ(p.x, row.x) << row.bit;
        EXPECT_EQ(p.y, row.y) << row.bit;
    }
    BCOfficeXConnPoint p{-1, -1};
    EXPECT_FALSE(GetConnectorPoint(p, box, kXConnPtTL | kXConnPtTR));
    EXPECT_EQ(p.x, -1);
    ASSERT_TRUE(GetConnectorPoint(p, {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX}, kXConnPtBR));
    EXPECT_EQ(p.x, kXConstLengthLimit);
}

TEST(SmartArtConnectorTest, AutomaticEndsMeetBetweenTwoBoxesInARow)
{
    BCOfficeXConnPoint p1, p2;
    GetConnectorPoints(p1, p2, {0, 0, 1000, 500}, {2000, 0, 1000, 500}, kXConnPtAuto, kXConnPtAuto);
    EXPECT_EQ(p1.x, 500);
    EXPECT_EQ(p1.y, 250);
    EXPECT_EQ(p2.x, 2000) << "the second box's left edge";
    EXPECT_EQ(p2.y, 250);
    // Backwards: the start takes its box's left edge, the end its box's centre.
    GetConnectorPoints(p1, p2, {2000, 0, 1000, 500}, {0, 0, 1000, 500}, kXConnPtAuto, kXConnPtAuto);
    EXPECT_EQ(p1.x, 2000);
    EXPECT_EQ(p2.x, 500);
    // A fixed end keeps its point.
    GetConnectorPoints(p1, p2, {0, 0, 1000, 500}, {2000, 1000, 1000, 500}, kXConnPtMidR, kXConnPtTCtr);
    EXPECT_EQ(p1.x, 1000);
    EXPECT_EQ(p1.y, 250);
    EXPECT_EQ(p2.x, 2500);
    EXPECT_EQ(p2.y, 1000);
}

TEST(SmartArtConnectorTest, AnglesTurnUpwardsAndDistancesTruncate)
{
    struct Row {
        BCOfficeXConnPoint p1, p2;
        int32_t angle;
    };
    const Row rows[] = {
        {{0, 0}, {10, 0}, 0},    {{10, 0}, {0, 0}, 180},   {{0, 0}, {0, -10}, 90}, {{0, 0}, {0, 10}, 270},
        {{0, 0}, {10, -10}, 45}, {{0, 0}, {-10, 10}, 225}, {{0, 0}, {0, 0}, 180},
    };
    for (Row row : rows) {
        const int32_t y1 = row.p1.y;
        EXPECT_EQ(calcAngleBetweenTwoPoints(row.p1, row.p2), row.angle) << row.p2.x << "," << row.p2.y;
        EXPECT_EQ(row.p1.y, -y1) << "the points are turned in place";
    }
    EXPECT_EQ(GetDistanceBetweenTwoPoints({0, 0}, {3, 4}), 5);
    EXPECT_EQ(GetDistanceBetweenTwoPoints({0, 0}, {1, 1}), 1);
    EXPECT_EQ(GetDistanceBetweenTwoPoints({INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}), kXConstLengthLimit);
    int32_t angle = -1;
    EXPECT_TRUE(OfficeX_GetAngleByLinDir(kXLinFromB, angle));
    EXPECT_EQ(angle, 270);
    EXPECT_TRUE(OfficeX_GetAngleByLinDir(kXLinFromR, angle));
    EXPECT_EQ(angle, 180);
    EXPECT_TRUE(OfficeX_GetAngleByLinDir(kXLinFromT, angle));
    EXPECT_EQ(angle, 90);
    EXPECT_FALSE(OfficeX_GetAngleByLinDir(kXLinFromL, angle));
    EXPECT_EQ(angle, 0);
}

TEST(SmartArtConnectorTest, ACircleOfAGivenDiameterThroughTwoPoints)
{
    BCOfficeXConstBox box{};
    const BCOfficeXConnPoint centre =
        GetPosWithIdenticalDistanceFromTwoPoints(box, {0, 0}, {1000, 0}, 1000, 2000, false);
    // 60 degrees from the first point; the cosine of 60 degrees falls a hair under 0.5.
    EXPECT_NEAR(centre.x, 500, 1);
    EXPECT_EQ(centre.y, 866);
    EXPECT_EQ(box.x, centre.x - 1000);
    EXPECT_EQ(box.y, -134);
    EXPECT_EQ(box.w, 2000);
    EXPECT_EQ(box.h, 2000);
    const BCOfficeXConnPoint flipped =
        GetPosWithIdenticalDistanceFromTwoPoints(box, {0, 0}, {1000, 0}, 1000, 2000, true);
    EXPECT_NEAR(flipped.x, 500, 1);
    EXPECT_EQ(flipped.y, -866);
    // Points further apart than the diameter, or not apart at all, still give a circle.
    for (int32_t c : {0, 5000, INT32_MAX})
        for (int32_t d : {0, 1, 2000, INT32_MAX})
            GetPosWithIdenticalDistanceFromTwoPoints(box, {0, 0}, {c, INT32_MAX}, c, d, false);
}

TEST(SmartArtConnectorTest, ACircularArrowRunsFromItsEndsAngles)
{
    const BCOfficeXCircularArrowAdjust adjust = CircularArrowAdjustments({0, 0}, {1000, 0}, {0, -1000}, false);
    EXPECT_EQ(adjust.values[0], 6000);
    EXPECT_EQ(adjust.values[1], 600000);
    EXPECT_EQ(adjust.values[2], 0 * 60000 - 600000);
    EXPECT_EQ(adjust.values[3], 90 * 60000);
    EXPECT_EQ(adjust.values[4], 6000);
    const BCOfficeXCircularArrowAdjust flipped = CircularArrowAdjustments({0, 0}, {1000, 0}, {0, -1000}, true);
    EXPECT_EQ(flipped.values[3], 0);
    EXPECT_EQ(flipped.values[2], 90 * 60000 - 600000);
}

}  // namespace
