#include <gtest/gtest.h>

#include "slide_model_fixture.h"

#include <cstdlib>

#include "ppt/qbshape.h"

namespace {

using QbGroupTest = ppt_test::EngineFloorTest;

QbShape* Leaf(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rotation = 0, uint8_t flags = 0)
{
    auto* shape = new QbShape();
    shape->position = BPoint(x, y);
    shape->width = w;
    shape->height = h;
    shape->rotation = rotation;
    shape->shapeFlags = flags;
    shape->SetCentre();
    return shape;
}

QbGroup* Group(int32_t x, int32_t y, int32_t w, int32_t h, int32_t rotation = 0, uint8_t flags = 0)
{
    auto* group = new QbGroup(0);
    group->position = BPoint(x, y);
    group->width = w;
    group->height = h;
    group->rotation = rotation;
    group->shapeFlags |= flags;
    group->SetCentre();
    return group;
}

struct GroupBox {
    int32_t x, y, w, h, rotation;
    uint8_t flags;
};

testing::AssertionResult Near(const QbShape& s, const GroupBox& want)
{
    const bool near = std::abs(s.position.x - want.x) <= 2 && std::abs(s.position.y - want.y) <= 2 &&
                      std::abs(s.width - want.w) <= 2 && std::abs(s.height - want.h) <= 2;
    if (near && s.rotation == want.rotation && (s.shapeFlags & 0xC0) == want.flags) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "(" << s.position.x << ", " << s.position.y << ", " << s.width << " x "
                                       << s.height << ", " << s.rotation << " deg, flags " << int(s.shapeFlags & 0xC0)
                                       << ") instead of (" << want.x << ", " << want.y << ", " << want.w << " x "
                                       << want.h << ", " << want.rotation << ", " << int(want.flags) << ")";
}

// Children anchored in the group's own coordinates (here 0..1000 across, 0..500 down) are
// placed in the group's box on the page; each row is one arrangement of the group.
TEST_F(QbGroupTest, PlacesChildrenThroughTheTransform)
{
    struct Row {
        const char* why;
        GroupBox group;
        GroupBox child;
        GroupBox want;
    };
    const Row rows[] = {
        {"scaled by two", {1000, 1000, 2000, 1000, 0, 0}, {0, 0, 500, 500, 0, 0}, {1000, 1000, 1000, 1000, 0, 0}},
        {"second child place",
         {1000, 1000, 2000, 1000, 0, 0},
         {500, 250, 500, 250, 0, 0},
         {2000, 1500, 1000, 500, 0, 0}},
        {"flipped horizontally",
         {1000, 1000, 2000, 1000, 0, QbShape::kFlagFlipH},
         {0, 0, 500, 500, 30, 0},
         {2000, 1000, 1000, 1000, 30, QbShape::kFlagFlipH}},
        {"flipped vertically",
         {1000, 1000, 2000, 1000, 0, QbShape::kFlagFlipV},
         {0, 0, 500, 250, 0, 0},
         {1000, 1500, 1000, 500, 0, QbShape::kFlagFlipV}},
        // The group's anchor is its turned outline (1000 x 2000); its children fill the unturned
        // 2000 x 1000 box about the same centre and turn with it.
        {"turned a quarter", {1000, 1000, 1000, 2000, 90, 0}, {0, 0, 1000, 500, 0, 0}, {1000, 1000, 1000, 2000, 90, 0}},
        {"half a turn", {1000, 1000, 2000, 1000, 180, 0}, {0, 0, 500, 250, 0, 0}, {2000, 1500, 1000, 500, 180, 0}},
    };
    for (const Row& row : rows) {
        QbGroup* group = Group(row.group.x, row.group.y, row.group.w, row.group.h, row.group.rotation, row.group.flags);
        QbShape* child = Leaf(row.child.x, row.child.y, row.child.w, row.child.h, row.child.rotation, row.child.flags);
        // The other child fixes the group's child box at 0..1000 x 0..500.
        QbShape* corner = Leaf(0, 0, 1000, 500);
        group->AddChild(child);
        group->AddChild(corner);
        group->PlaceChildren();
        EXPECT_TRUE(Near(*child, row.want)) << row.why;
        delete group;
        delete child;
        delete corner;
    }
}

TEST_F(QbGroupTest, NestedGroupsCarryTheOuterScale)
{
    QbGroup* outer = Group(0, 0, 4000, 2000);
    QbGroup* inner = Group(500, 0, 500, 500);  // in the outer group's 0..1000 x 0..500 space
    QbShape* filler = Leaf(0, 0, 1000, 500);
    QbShape* leaf = Leaf(0, 0, 100, 100);  // in the inner group's 0..200 x 0..200 space
    QbShape* innerFiller = Leaf(0, 0, 200, 200);
    outer->AddChild(filler);
    outer->AddChild(inner);
    inner->AddChild(leaf);
    inner->AddChild(innerFiller);
    outer->PlaceChildren();
    // Outer scale 4: the inner group covers 2000..4000 x 0..2000; inner scale 2.5 on top.
    EXPECT_TRUE(Near(*inner, {500, 0, 500, 500, 0, 0})) << "the group shape itself keeps its anchor";
    ASSERT_EQ(inner->stack.count(), 2u);
    EXPECT_EQ(inner->stack[0].position.x, 2000);
    EXPECT_EQ(inner->stack[0].width, 2000);
    EXPECT_TRUE(Near(*leaf, {2000, 0, 1000, 1000, 0, 0}));
    EXPECT_TRUE(Near(*filler, {0, 0, 4000, 2000, 0, 0}));
    delete outer;  // deletes the inner group with it; the leaves belong to their slide
    delete filler;
    delete leaf;
    delete innerFiller;
}

TEST_F(QbGroupTest, TheOuterShapeAndPlainGroupsAreLeftAlone)
{
    QbGroup* group = Group(1000, 1000, 2000, 1000);
    auto* outerShape = Leaf(7, 7, 7, 7);
    outerShape->shapeFlags |= QbShape::kFlagGroup;
    QbShape* leaf = Leaf(0, 0, 1000, 500);
    group->AddChild(outerShape);
    group->AddChild(leaf);
    group->PlaceChildren();
    EXPECT_TRUE(Near(*outerShape, {7, 7, 7, 7, 0, 0}));
    EXPECT_TRUE(Near(*leaf, {1000, 1000, 2000, 1000, 0, 0}));

    auto* plain = new QbGroup(1);
    QbShape* pageLeaf = Leaf(300, 300, 400, 200, 90);
    plain->AddChild(pageLeaf);
    plain->PlaceChildren();
    EXPECT_TRUE(Near(*pageLeaf, {300, 300, 400, 200, 90, 0}));
    plain->FixupSingleObj();
    EXPECT_TRUE(Near(*pageLeaf, {400, 200, 200, 400, 90, 0})) << "turned children exchange width and height";
    EXPECT_EQ(QbGroup::AsGroup(plain), plain);
    EXPECT_EQ(QbGroup::AsGroup(pageLeaf), nullptr);
    EXPECT_EQ(plain->IsA(BString("QbGroup")), 1);
    EXPECT_EQ(pageLeaf->IsA(BString("QbGroup")), 0);
    delete group;
    delete plain;
    delete outerShape;
    delete leaf;
    delete pageLeaf;
}

TEST_F(QbGroupTest, FlipInfosMirrorEveryLeaf)
{
    QbGroup* group = Group(0, 0, 1000, 1000, 0, QbShape::kFlagFlipH | QbShape::kFlagFlipV);
    QbShape* leaf = Leaf(100, 200, 300, 100);
    group->AddChild(leaf);
    group->prepareFlipInfos();
    EXPECT_TRUE(Near(*leaf, {600, 700, 300, 100, 0, QbShape::kFlagFlipH | QbShape::kFlagFlipV}));
    delete group;
    delete leaf;
}

TEST_F(QbGroupTest, FixupObjsScalesChildrenIntoTheGroupBox)
{
    QbGroup* group = Group(1000, 1000, 2000, 2000, 90);
    QbShape* a = Leaf(0, 0, 100, 100);
    QbShape* b = Leaf(100, 100, 100, 100);
    group->AddChild(a);
    group->AddChild(b);
    group->FixupObjs();
    // Scale 10; the child at the top-left corner turns a quarter about the group's centre.
    EXPECT_TRUE(Near(*a, {2000, 1000, 1000, 1000, 90, 0}));
    EXPECT_TRUE(Near(*b, {1000, 2000, 1000, 1000, 90, 0}));
    delete group;
    delete a;
    delete b;
}

TEST_F(QbGroupTest, AChildListThatLeadsBackEnds)
{
    QbGroup* group = Group(0, 0, 100, 100);
    group->AddChild(group);
    QbShape* leaf = Leaf(0, 0, 10, 10);
    group->AddChild(leaf);
    group->PlaceChildren();
    group->FixupObjs();
    BArray<QbShape*> leaves;
    group->GetObjs(leaves);
    EXPECT_EQ(leaves.count(), 1u);
    group->children.resize(0);
    delete leaf;
    delete group;
}

}  // namespace
