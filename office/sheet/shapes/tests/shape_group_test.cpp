// Group layout: quarter turns, ratios, the rectangle turned about its centre, children
// scaled and placed into the group's frame, turns and flips handed down, and nesting from
// files bounded.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "sheetshapes/xls_preset_shapes.h"

namespace {

TEST(SheetShapeGroups, QuarterTurnsCountModulo360)
{
    struct Row {
        int rotation;
        bool turned;
    };
    const Row rows[] = {{0, false},  {44, false},  {45, true},  {134, true},  {135, false}, {225, true},
                        {314, true}, {315, false}, {-90, true}, {-270, true}, {450, true},  {-180, false}};
    for (const Row& row : rows) {
        EXPECT_EQ(xlsShapeGroup::isQuarterTurned(row.rotation), row.turned) << row.rotation;
    }
}

TEST(SheetShapeGroups, SwapPosAndWHTurnsAboutTheCentre)
{
    BPoint pos(100, 50);
    ShapeSize_Xls size{40, 20};
    xlsShapeGroup::SwapPosAndWH(pos, size);
    EXPECT_EQ(pos.x, 110);
    EXPECT_EQ(pos.y, 40);
    EXPECT_EQ(size.width, 20);
    EXPECT_EQ(size.height, 40);
    BPoint odd(100, 50);
    ShapeSize_Xls oddSize{41, 20};
    xlsShapeGroup::SwapPosAndWH(odd, oddSize);
    EXPECT_EQ(odd.x, 111);
    EXPECT_EQ(odd.y, 39);
}

TEST(SheetShapeGroups, RatiosFollowTheGroupsTurn)
{
    xlsShapeGroup group(nullptr);
    group.setFrame(BRect(0, 0, 2000, 1000));
    group.MakeGroupInfo();
    double rx = 0;
    double ry = 0;
    group.GetRatio(rx, ry, 1000, 1000);
    EXPECT_DOUBLE_EQ(rx, 2.0);
    EXPECT_DOUBLE_EQ(ry, 1.0);
    group.setRotation(90);
    group.MakeGroupInfo();
    group.GetRatio(rx, ry, 1000, 1000);
    EXPECT_DOUBLE_EQ(rx, 1.0);
    EXPECT_DOUBLE_EQ(ry, 2.0);
    group.GetRatio(rx, ry, 0, 1000);  // a zero-width extent counts as 1
    EXPECT_DOUBLE_EQ(rx, 1000.0);
    group.setRotation(-30);
    group.MakeGroupInfo();
    EXPECT_EQ(group.getRotation(), 330);
    EXPECT_EQ(group.getGroupInfo().rotation, 330);
}

// A group laid out as the sheet-to-page bridge does.
void LayOut(xlsShapeGroup& group)
{
    group.MakeGroupInfo();
    group.GetGroupRatio();
    group.SwapGroupWidthHeightByRotate();
    group.SaveGroupInfo(nullptr);
    group.ChangeObjectPosAndWidthHeight();
    group.ChangeObjectPosByRotateFlip();
}

TEST(SheetShapeGroups, ChildrenScaleIntoTheGroupsFrame)
{
    xlsShapeGroup group(nullptr);
    group.setFrame(BRect(1000, 1000, 3000, 2000));
    xlsShapeRectangle a(nullptr);
    a.setFrame(BRect(0, 0, 500, 500));
    xlsShapeRectangle b(nullptr);
    b.setFrame(BRect(500, 500, 1000, 1000));
    group.addChild(&a);
    group.addChild(&b);
    group.addChild(nullptr);
    group.addChild(&group);  // met in its own list: skipped
    LayOut(group);
    EXPECT_DOUBLE_EQ(group.getRatioX(), 2.0);
    EXPECT_DOUBLE_EQ(group.getRatioY(), 1.0);
    EXPECT_EQ(a.getFrame().left, 1000);
    EXPECT_EQ(a.getFrame().top, 1000);
    EXPECT_EQ(a.getFrame().right, 2000);
    EXPECT_EQ(a.getFrame().bottom, 1500);
    EXPECT_EQ(b.getFrame().left, 2000);
    EXPECT_EQ(b.getFrame().bottom, 2000);
}

TEST(SheetShapeGroups, TurnsAndFlipsReachTheChildren)
{
    struct Row {
        int rotation;
        int flips;  // 1 across, 2 up and down
        int expected;
    };
    // Both flips keep 30; one flip across gives 330 and then 360 - 330.
    const Row rows[] = {{30, 3, 30}, {30, 1, 30}, {0, 2, 0}};
    for (const Row& row : rows) {
        xlsShapeGroup group(nullptr);
        group.setFrame(BRect(0, 0, 1000, 1000));
        xlsShapeRectangle child(nullptr);
        child.setFrame(BRect(0, 0, 1000, 1000));
        child.setRotation(row.rotation);
        child.setFlipCode(row.flips);
        group.addChild(&child);
        LayOut(group);
        EXPECT_EQ(child.getRotation(), row.expected) << row.rotation << " " << row.flips;
        EXPECT_EQ(child.getFlipCode(), row.flips);
    }
    // A group turned by -90 (a quarter) turns its child with it.
    xlsShapeGroup turned(nullptr);
    turned.setFrame(BRect(0, 0, 2000, 1000));
    turned.setRotation(-90);
    xlsShapeRectangle child(nullptr);
    child.setFrame(BRect(0, 0, 2000, 1000));
    turned.addChild(&child);
    LayOut(turned);
    EXPECT_EQ(turned.getRotation(), 270);
    EXPECT_EQ(child.getRotation(), 270);
}

TEST(SheetShapeGroups, FramesAtTheIntLimitsStayInRange)
{
    // Frames come from files: sizes, centres and turns at the int range's ends do not overflow.
    xlsShapeGroup group(nullptr);
    group.setFrame(BRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    group.setRotation(90);
    xlsShapeRectangle child(nullptr);
    child.setFrame(BRect(INT32_MAX - 1, INT32_MIN, INT32_MAX, INT32_MAX));
    child.setRotation(270);
    child.setFlipCode(2);
    group.addChild(&child);
    LayOut(group);
    BPoint pos(INT32_MAX, INT32_MIN);
    ShapeSize_Xls size{INT32_MAX, 0};
    xlsShapeGroup::SwapPosAndWH(pos, size);
    EXPECT_EQ(size.height, INT32_MAX);
}

TEST(SheetShapeGroups, LockedGroupsKeepTheirChildren)
{
    xlsShapeGroup group(nullptr);
    group.setFrame(BRect(0, 0, 4000, 4000));
    xlsShapeRectangle child(nullptr);
    child.setFrame(BRect(0, 0, 100, 100));
    group.addChild(&child);
    group.MakeGroupInfo();
    group.GetGroupRatio();
    group.SaveGroupInfo(nullptr);
    group.setLayoutLocked(true);
    group.ChangeObjectPosAndWidthHeight();
    group.ChangeObjectPosByRotateFlip();
    EXPECT_EQ(child.getFrame().right, 100);
}

TEST(SheetShapeGroups, NestingFromFilesStopsAt64Levels)
{
    // 200 groups each inside the one before, the innermost holding a rectangle.
    std::vector<std::unique_ptr<xlsShapeGroup>> groups;
    for (int i = 0; i < 200; ++i) {
        groups.push_back(std::make_unique<xlsShapeGroup>(nullptr));
        groups.back()->setFrame(BRect(0, 0, 1000, 1000));
        if (i > 0) {
            groups[static_cast<size_t>(i - 1)]->addChild(groups.back().get());
        }
    }
    xlsShapeRectangle leaf(nullptr);
    leaf.setFrame(BRect(0, 0, 10, 10));
    groups.back()->addChild(&leaf);
    // And a cycle: the innermost holds the outermost again.
    groups.back()->addChild(groups.front().get());
    LayOut(*groups.front());
    EXPECT_LE(groups[xlsShapeGroup::kMaxNesting]->getLevelList().size(), 0U);
    EXPECT_EQ(groups[xlsShapeGroup::kMaxNesting - 1]->getLevelList().size(),
              static_cast<size_t>(xlsShapeGroup::kMaxNesting));
    EXPECT_EQ(leaf.getFrame().right, 10);  // beyond the cap: left as it was
}

}  // namespace
