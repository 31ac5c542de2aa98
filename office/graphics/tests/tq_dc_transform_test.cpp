// Rotation and flip about a box, fill placement, and the bounds of a turned box.
#include <gtest/gtest.h>

#include <climits>

#include "tq_dc_context_fixture.h"

namespace {

using Transform = dc_testing::DCContext;

struct Mapped {
    double x, y;
};

Mapped Apply(const agg::trans_affine& m, double x, double y)
{
    m.transform(&x, &y);
    return {x, y};
}

TEST_F(Transform, RotationAndFlipTurnAboutTheCentre)
{
    // About the centre (50, 50); the point (60, 45) lies 10 right and 5 above it. Angles
    // turn from +x towards +y (clockwise on the screen); a single flip reverses the angle.
    struct Row {
        int16_t angle;
        uint8_t flip;
        Mapped expected;
    };
    const Row rows[] = {
        {0, 0, {60, 45}}, {90, 0, {55, 60}}, {180, 0, {40, 55}}, {0, 1, {40, 45}},  {0, 2, {60, 55}},
        {0, 3, {40, 55}}, {90, 1, {45, 60}}, {270, 0, {45, 40}}, {90, 2, {55, 40}}, {90, 3, {45, 40}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "angle " << row.angle << " flip " << int(row.flip));
        dc->rotationAngle = row.angle;
        dc->flipMode = row.flip;
        agg::trans_affine m;
        dc->setTranslation(m, 40, 30, 10, 20);
        const Mapped p = Apply(m, 60, 45);
        EXPECT_NEAR(p.x, row.expected.x, 1e-9);
        EXPECT_NEAR(p.y, row.expected.y, 1e-9);
    }
}

TEST_F(Transform, NinetyWithAHorizontalFlipIsTheFlipThenTwoSeventy)
{
    dc->rotationAngle = 90;
    dc->flipMode = 1;
    agg::trans_affine flipped;
    dc->setTranslation(flipped, 0, 0, 50, 50);
    dc->rotationAngle = 270;
    dc->flipMode = 0;
    agg::trans_affine turned;
    dc->setTranslation(turned, 0, 0, 50, 50);
    for (const Mapped& q : {Mapped{60, 45}, Mapped{0, 0}, Mapped{100, 20}}) {
        const Mapped a = Apply(flipped, q.x, q.y);
        const Mapped b = Apply(turned, 100 - q.x, q.y);
        EXPECT_NEAR(a.x, b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
    }
}

TEST_F(Transform, TheGivenMatrixAppliesFirst)
{
    dc->rotationAngle = 90;
    agg::trans_affine m = agg::trans_affine_translation(10, 0);
    dc->setTranslation(m, 0, 0, 50, 50);
    const Mapped p = Apply(m, 50, 40);  // moved to (60, 40), then turned about (50, 50)
    EXPECT_NEAR(p.x, 60, 1e-9);
    EXPECT_NEAR(p.y, 60, 1e-9);
}

TEST_F(Transform, IntegerHalvesOnlyAtQuarterTurnsWhenAsked)
{
    // The centre is the fixed point of the turn.
    struct Row {
        int16_t angle;
        char integerHalves;
        double centreX;
    };
    const Row rows[] = {{90, 1, 12}, {90, 0, 12.5}, {180, 1, 12}, {45, 1, 12.5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "angle " << row.angle << " halves " << int(row.integerHalves));
        dc->rotationAngle = row.angle;
        agg::trans_affine m;
        dc->setTranslationByRect(m, 10, 10, 15, 20, row.integerHalves);
        const Mapped p = Apply(m, row.centreX, 15);
        EXPECT_NEAR(p.x, row.centreX, 1e-9);
        EXPECT_NEAR(p.y, 15, 1e-9);
    }
}

TEST_F(Transform, RotationIgnoresTheFlip)
{
    dc->flipMode = 3;
    agg::trans_affine m;
    TqDC::setRotation(m, 40, 30, 10, 20, 90);
    const Mapped p = Apply(m, 60, 45);
    EXPECT_NEAR(p.x, 55, 1e-9);
    EXPECT_NEAR(p.y, 60, 1e-9);
}

TEST_F(Transform, FillTranslationMapsTheDeviceOntoTheScaledTurnedImage)
{
    struct Row {
        const char* why;
        double angle, scale;
        Mapped device, image;
    };
    // A 20 × 10 image placed at (100, 50).
    const Row rows[] = {
        {"top-left", 0, 1, {100, 50}, {0, 0}},
        {"bottom-right", 0, 1, {120, 60}, {20, 10}},
        {"doubled, top-left", 0, 2, {100, 50}, {0, 0}},
        {"doubled, bottom-right", 0, 2, {140, 70}, {20, 10}},
        {"turned, centre stays", 90, 1, {110, 55}, {10, 5}},
        {"turned, a quarter turn about the centre", 90, 1, {110, 65}, {20, 5}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        agg::trans_affine m;
        TqDC::setFillTranslation(m, 100, 50, 20, 10, row.angle, row.scale);
        const Mapped p = Apply(m, row.device.x, row.device.y);
        EXPECT_NEAR(p.x, row.image.x, 1e-9);
        EXPECT_NEAR(p.y, row.image.y, 1e-9);
    }
}

TEST_F(Transform, BoundsOfATurnedBox)
{
    struct Row {
        double angle;
        _TqRect in, out;
    };
    const Row rows[] = {
        {0, {0, 0, 100, 50}, {0, 0, 100, 50}},     {90, {0, 0, 100, 50}, {25, -25, 75, 75}},
        {45, {0, 0, 10, 10}, {-2, -2, 12, 12}},    {180, {10, 20, 30, 60}, {10, 20, 30, 60}},
        {-90, {0, 0, 100, 50}, {25, -25, 75, 75}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.angle);
        _TqRect r = row.in;
        rotateBoundaryPos(r.left, r.top, r.right, r.bottom, row.angle);
        EXPECT_EQ(r.left, row.out.left);
        EXPECT_EQ(r.top, row.out.top);
        EXPECT_EQ(r.right, row.out.right);
        EXPECT_EQ(r.bottom, row.out.bottom);
    }
}

TEST_F(Transform, ATurnedBoxBeyondTheIntRangeStopsAtItsEdge)
{
    int32_t l = INT_MIN + 100;
    int32_t t = INT_MIN + 100;
    int32_t r = INT_MAX - 100;
    int32_t b = INT_MAX - 100;
    rotateBoundaryPos(l, t, r, b, 45);
    EXPECT_EQ(l, INT_MIN);
    EXPECT_EQ(r, INT_MAX);
    EXPECT_EQ(t, INT_MIN);
    EXPECT_EQ(b, INT_MAX);
}

}  // namespace
