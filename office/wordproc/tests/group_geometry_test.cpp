// Group geometry: nested groups read from files mapped into page rectangles (judged by a
// numpy model of the group transforms), the records, ratios and swaps they are built of,
// the child-space mapping, and the whole-group mirror and flip.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "group_nests.h"
#include "wordproc/drawing/draw_round_rect.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"

namespace {

using namespace group_testing;

class GroupGeometry : public base_testing::EngineBase {};

TEST_F(GroupGeometry, NestedGroupsMatchTheTransformModel)
{
    JudgeNests(false, [](CFrame* outer) {
        std::vector<LeafResult> leaves;
        for (CFrame* leaf : LeavesInOrder(outer)) {
            leaves.push_back({leaf->m_rcFrame, DrawnOutline(*leaf)});
        }
        return leaves;
    });
}

int ShapeFlipH(CFrame* f) { return dynamic_cast<CShape*>(f->getTemplate())->flipHorizontal; }

// The record takes the shape's rotation (any whole turn off, negative ones counted on from
// 0) and a flip set in either pair; it writes back both pairs the same.
TEST_F(GroupGeometry, RecordsReadAndWriteTheShape)
{
    const struct {
        int32_t rotation;
        int flipVA, flipHA, flipVB, flipHB;
        int32_t recorded;
        int flipH, flipV;
    } rows[] = {
        {-90, 0, 0, 0, 0, 270, 0, 0}, {450, 0, 0, 0, 0, 90, 0, 0},  {-720, 0, 0, 0, 0, 0, 0, 0},
        {30, 1, 0, 0, 0, 30, 0, 1},   {30, 0, 1, 0, 0, 30, 1, 0},   {30, 0, 0, 1, 0, 30, 0, 1},
        {30, 0, 0, 0, 1, 30, 1, 0},   {359, 1, 1, 1, 1, 359, 1, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.rotation);
        std::unique_ptr<CFrame> f(Leaf({100, 200, 300, 400}));
        CShape* shape = GiveShape(f.get(), row.rotation, row.flipVA, row.flipHA, row.flipVB, row.flipHB);
        shape->textRotation = 77;
        f->m_nScaleXPct = 50;
        f->MakeGroupInfo();
        EXPECT_EQ(f->m_nGroupRot, row.recorded);
        EXPECT_EQ(f->m_bFlipH, row.flipH);
        EXPECT_EQ(f->m_bFlipV, row.flipV);
        EXPECT_EQ(f->m_nGroup336, 77);
        EXPECT_EQ(f->m_nScaleXPct, 100);
        EXPECT_EQ(f->m_ptGroupOrg.x, 100);
        EXPECT_EQ(f->m_ptGroupOrg.y, 200);
        EXPECT_EQ(f->m_sizeGroup.width, 300);
        EXPECT_EQ(f->m_sizeGroup.height, 400);

        // Back into the frame: the rectangle from the record, the offsets moved with it.
        f->m_nOffsetX = 10;
        f->m_nOffsetY = 20;
        f->m_ptGroupOrg = {150, 180};
        f->m_sizeGroup = {60, 70};
        f->m_nGroup336 = 5;
        f->MakeObjectInfo();
        EXPECT_EQ(f->m_rcFrame.left, 150);
        EXPECT_EQ(f->m_rcFrame.top, 180);
        EXPECT_EQ(f->m_rcFrame.right, 210);
        EXPECT_EQ(f->m_rcFrame.bottom, 250);
        EXPECT_EQ(f->m_nOffsetX, 60);
        EXPECT_EQ(f->m_nOffsetY, 0);
        EXPECT_EQ(shape->m_nRotation, row.recorded);
        EXPECT_EQ(shape->textRotation, 5);
        EXPECT_EQ(shape->m_bFlip1, row.flipV);
        EXPECT_EQ(shape->flipVertical, row.flipV);
        EXPECT_EQ(shape->m_bFlip2, row.flipH);
        EXPECT_EQ(shape->flipHorizontal, row.flipH);
    }
}

// Exchanging about the centre: halves round up, so an odd side keeps the centre on the
// same twip as far as whole twips allow.
TEST_F(GroupGeometry, SwapPosAndWHKeepsTheCentre)
{
    const struct {
        Box in, out;
    } rows[] = {
        {{0, 0, 100, 50}, {25, -25, 50, 100}},
        {{0, 0, 101, 50}, {26, -26, 50, 101}},
        {{10, 20, 40, 40}, {10, 20, 40, 40}},
        {{0, 0, 0, 7}, {-4, 4, 7, 0}},
    };
    for (const auto& row : rows) {
        BPoint origin{row.in.x, row.in.y};
        FrameSize_Doc size{row.in.w, row.in.h};
        EXPECT_EQ(CFrame::SwapPosAndWH(origin, size), 1);
        EXPECT_EQ(origin.x, row.out.x);
        EXPECT_EQ(origin.y, row.out.y);
        EXPECT_EQ(size.width, row.out.w);
        EXPECT_EQ(size.height, row.out.h);
        // The frame's own exchange does the same to its rectangle and moves its offsets.
        std::unique_ptr<CFrame> f(Leaf(row.in));
        f->m_nOffsetX = 1000;
        f->m_nOffsetY = 1000;
        f->SwapPosAndWH();
        EXPECT_EQ(f->m_rcFrame.left, row.out.x);
        EXPECT_EQ(f->m_rcFrame.top, row.out.y);
        EXPECT_EQ(f->m_rcFrame.right, row.out.x + row.out.w);
        EXPECT_EQ(f->m_rcFrame.bottom, row.out.y + row.out.h);
        EXPECT_EQ(f->m_nOffsetX, 1000 + row.out.x - row.in.x);
        EXPECT_EQ(f->m_nOffsetY, 1000 + row.out.y - row.in.y);
    }
}

TEST_F(GroupGeometry, RatiosCountAnEmptyExtentAsOneAndExchangeWhenTurned)
{
    const struct {
        int32_t rotation, w, h;
        double rx, ry;
    } rows[] = {
        {0, 500, 100, 2.0, 20.0},   {90, 500, 100, 4.0, 10.0},  {44, 500, 100, 2.0, 20.0},  {45, 500, 100, 4.0, 10.0},
        {134, 500, 100, 4.0, 10.0}, {135, 500, 100, 2.0, 20.0}, {314, 500, 100, 4.0, 10.0}, {0, 0, -5, 1000.0, 2000.0},
    };
    std::unique_ptr<CFrame> g(Group({0, 0, 1000, 2000}, {}));
    g->MakeGroupInfo();
    for (const auto& row : rows) {
        g->m_nGroupRot = row.rotation;
        double rx = 0;
        double ry = 0;
        g->GetRatio(rx, ry, row.w, row.h);
        EXPECT_DOUBLE_EQ(rx, row.rx) << row.rotation;
        EXPECT_DOUBLE_EQ(ry, row.ry) << row.rotation;
    }
    // The bounds only widen from what is passed in.
    std::unique_ptr<CFrame> h(Group({0, 0, 100, 100}, {Leaf({50, 60, 10, 10}), Leaf({-5, 70, 20, 40})}));
    for (CFrame* m : Members(h.get())) {
        m->MakeGroupInfo();
    }
    int32_t minX = 0, minY = 100, maxX = 100, maxY = 0;
    h->GetMinMaxPos(minX, minY, maxX, maxY);
    EXPECT_EQ(minX, -5);
    EXPECT_EQ(minY, 60);
    EXPECT_EQ(maxX, 100);
    EXPECT_EQ(maxY, 110);

    // A group with its own transform record (either mode byte) is bounded by that record,
    // whatever its members span.
    for (int mode = 0; mode < 2; ++mode) {
        SCOPED_TRACE(mode);
        std::unique_ptr<CFrame> own(Group({100, 200, 400, 300}, {Leaf({0, 0, 50, 50}), Leaf({900, 900, 100, 100})}));
        CShape* shape = GiveShape(own.get(), 0);
        (mode == 0 ? shape->groupMode1 : shape->groupMode2) = 1;
        own->MakeGroupInfo();
        own->GetGroupRatio();
        EXPECT_EQ(own->m_nMinX, 100);
        EXPECT_EQ(own->m_nMinY, 200);
        EXPECT_EQ(own->m_nMaxX, 500);
        EXPECT_EQ(own->m_nMaxY, 500);
        EXPECT_DOUBLE_EQ(own->m_dRatioX, 1.0);
        EXPECT_DOUBLE_EQ(own->m_dRatioY, 1.0);
    }
}

// The read order on small groups: a resized group scales its members' places, a member's turn
// adds its group's, a fixed group leaves its members alone.
TEST_F(GroupGeometry, ReadOrderCases)
{
    {
        // Members spanning 0 to 1000, the group 1500 wide: the child at 500 moves to 750.
        CFrame* child = Leaf({500, 0, 100, 100});
        std::unique_ptr<CFrame> g(
            Group({0, 0, 1500, 1000}, {Leaf({0, 0, 100, 1000}), child, Leaf({900, 0, 100, 100})}));
        ReadOrder(g.get());
        EXPECT_EQ(child->m_rcFrame.left, 750);
        EXPECT_EQ(child->m_rcFrame.right, 900);
        EXPECT_EQ(child->m_rcFrame.top, 0);
        EXPECT_EQ(child->m_rcFrame.bottom, 100);
        EXPECT_EQ(g->m_rcFrame.right, 1500);
    }
    {
        // A member turned 90 in a group turned 180 ends at 270, on its shape too.
        CFrame* child = Leaf({0, 0, 200, 100});
        CShape* shape = GiveShape(child, 90);
        std::unique_ptr<CFrame> g(Group({1000, 1000, 200, 100}, {child}));
        GiveShape(g.get(), 180);
        ReadOrder(g.get());
        EXPECT_EQ(child->m_nGroupRot, 270);
        EXPECT_EQ(shape->m_nRotation, 270);
        // The member's box stays over the group's (half a turn about the shared centre).
        EXPECT_EQ(child->m_rcFrame.left + child->m_rcFrame.right, 2 * 1000 + 200);
        EXPECT_EQ(child->m_rcFrame.top + child->m_rcFrame.bottom, 2 * 1000 + 100);
    }
    {
        CFrame* child = Leaf({10, 10, 50, 50}, 30);
        std::unique_ptr<CFrame> g(Group({0, 0, 1000, 1000}, {child, Leaf({500, 500, 10, 10})}, 90));
        g->m_bGroupFixed = 1;
        g->MakeGroupInfo();
        g->GetGroupRatio();
        g->SwapGroupWidthHeightByRotate();
        ASSERT_EQ(g->SaveGroupInfo(nullptr), 1);
        EXPECT_EQ(g->m_arGroupPos.count(), 0u);
        g->ChangeObjectPosAndWidthHeight();
        g->ChangeObjectPosByRotateFlip();
        EXPECT_EQ(child->m_rcFrame.left, 10);
        EXPECT_EQ(child->m_rcFrame.right, 60);
        EXPECT_EQ(child->m_nGroupRot, 30);
    }
}

// The chain of saved transforms: a group's own entry first, then its parent's, nearest first.
TEST_F(GroupGeometry, SavedTransformsChainOutwards)
{
    CFrame* inner = Group({100, 100, 400, 400}, {Leaf({0, 0, 100, 100}), Leaf({300, 300, 100, 100})}, 30, 1);
    std::unique_ptr<CFrame> outer(
        Group({0, 0, 2000, 2000}, {Leaf({0, 0, 100, 100}), inner, Leaf({900, 900, 100, 100})}, 60, 0, 1));
    outer->MakeGroupInfo();
    outer->GetGroupRatio();
    outer->SwapGroupWidthHeightByRotate();
    ASSERT_EQ(outer->SaveGroupInfo(nullptr), 1);
    ASSERT_EQ(outer->m_arGroupPos.count(), 1u);
    ASSERT_EQ(inner->m_arGroupPos.count(), 2u);
    EXPECT_EQ(inner->m_arGroupPos[0].nRotation, 30);
    EXPECT_EQ(inner->m_arGroupPos[0].bFlipH, 1);
    EXPECT_EQ(inner->m_arGroupPos[1].nRotation, 60);
    EXPECT_EQ(inner->m_arGroupPos[1].bFlipV, 1);
    // The inner group's rectangle in page terms: the outer members span 0 to 1000, scaled 2.
    EXPECT_EQ(inner->m_arGroupPos[0].ptPos.x, 200);
    EXPECT_EQ(inner->m_arGroupPos[0].nWidth, 800);
    EXPECT_DOUBLE_EQ(inner->m_arGroupPos[0].dRatioX, 1.0);
    EXPECT_DOUBLE_EQ(inner->m_arGroupPos[1].dRatioX, 2.0);
}

// Memory for the chain refused at each step: the refusal is reported and nothing leaks.
TEST_F(GroupGeometry, RefusedChainIsReported)
{
    std::unique_ptr<CFrame> outer;
    base_testing::FailureSweep sweep;
    int result = 1;
    sweep.prepare = [&] {
        CFrame* inner = Group({100, 100, 400, 400}, {Leaf({0, 0, 100, 100})});
        outer.reset(Group({0, 0, 2000, 2000}, {inner, Leaf({900, 900, 100, 100})}));
        outer->MakeGroupInfo();
        outer->GetGroupRatio();
    };
    sweep.operation = [&] { result = outer->SaveGroupInfo(nullptr); };
    sweep.check = [&] { EXPECT_EQ(result, 0); };
    sweep.release = [&] { outer.reset(); };
    EXPECT_GE(base_testing::SweepAllocationFailures(sweep), 1);
}

// Members scaled into the group's own record: a member of no size keeps 1 by 1.
TEST_F(GroupGeometry, FixupObjsScalesIntoTheRecord)
{
    CFrame* empty = Leaf({0, 0, 0, 0});
    CFrame* other = Leaf({100, 100, 100, 100});
    std::unique_ptr<CFrame> g(Group({1000, 1000, 400, 400}, {empty, other}));
    for (CFrame* m : Members(g.get())) {
        m->MakeGroupInfo();
    }
    g->MakeGroupInfo();
    g->FixupObjs();
    EXPECT_EQ(empty->m_sizeGroup.width, 1);
    EXPECT_EQ(empty->m_sizeGroup.height, 1);
    EXPECT_EQ(empty->m_ptGroupOrg.x, 1000);
    EXPECT_EQ(other->m_ptGroupOrg.x, 1200);
    EXPECT_EQ(other->m_sizeGroup.width, 200);
    // A turned group turns its members' places about its centre and adds its turn.
    other->m_ptGroupOrg = {100, 100};
    other->m_sizeGroup = {100, 100};
    other->m_nGroupRot = 300;
    empty->m_sizeGroup = {0, 0};
    empty->m_ptGroupOrg = {0, 0};
    g->m_nGroupRot = 90;
    empty->m_nGroupRot = 270;
    g->FixupObjs();
    EXPECT_EQ(other->m_nGroupRot, 30);
    EXPECT_EQ(empty->m_nGroupRot, 360) << "only a sum beyond a whole turn comes down";
    EXPECT_EQ(other->m_ptGroupCenter.x, 1100);
    EXPECT_EQ(other->m_ptGroupCenter.y, 1300);
}

// Members lying wholly left of and above 0 bound the extent by their own far edges: two
// members spanning -2000 to -1000 fill a record 2000 wide twice over.
TEST_F(GroupGeometry, FixupObjsScalesMembersLeftOfAndAboveZero)
{
    CFrame* first = Leaf({-2000, -2000, 500, 500});
    CFrame* last = Leaf({-1500, -1500, 500, 500});
    std::unique_ptr<CFrame> g(Group({1000, 1000, 2000, 2000}, {first, last}));
    for (CFrame* m : Members(g.get())) {
        m->MakeGroupInfo();
    }
    g->MakeGroupInfo();
    g->FixupObjs();
    EXPECT_EQ(first->m_ptGroupOrg.x, 1000);
    EXPECT_EQ(first->m_ptGroupOrg.y, 1000);
    EXPECT_EQ(first->m_sizeGroup.width, 1000);
    EXPECT_EQ(last->m_ptGroupOrg.x, 2000);
    EXPECT_EQ(last->m_sizeGroup.height, 1000);
}

// The page painter's turn truncates each offset toward zero: a member's centre turned 45
// degrees about its group's centre lands on 1059, where rounding would give 1058.
TEST_F(GroupGeometry, FixupObjsTurnsAsThePainterDoes)
{
    CFrame* a = Leaf({0, 0, 100, 100});
    CFrame* b = Leaf({100, 100, 100, 100});
    std::unique_ptr<CFrame> g(Group({1000, 1000, 400, 400}, {a, b}, 45));
    for (CFrame* m : Members(g.get())) {
        m->MakeGroupInfo();
    }
    g->MakeGroupInfo();
    g->FixupObjs();
    EXPECT_EQ(a->m_sizeGroup.width, 200);
    EXPECT_EQ(a->m_ptGroupCenter.x, 1200);
    EXPECT_EQ(a->m_ptGroupCenter.y, 1059);
}

TEST_F(GroupGeometry, FixupSingleObjMapsMemberGroups)
{
    const struct {
        int32_t rotation;
        int flipH, flipV;
        int32_t out;
    } rows[] = {{30, 0, 0, 30}, {30, 1, 0, 330}, {30, 0, 1, 330}, {30, 1, 1, 30}, {0, 0, 1, 0}, {180, 0, 1, 180}};
    for (const auto& row : rows) {
        CFrame* member = Group({0, 0, 100, 40}, {}, row.rotation, row.flipH, row.flipV);
        member->MakeGroupInfo();
        CFrame* leaf = Leaf({0, 0, 10, 10}, 90);
        std::unique_ptr<CFrame> g(Group({0, 0, 100, 100}, {member, leaf}));
        g->FixupSingleObj();
        EXPECT_EQ(member->m_nGroupRot, row.out) << row.rotation << " " << row.flipH << row.flipV;
        EXPECT_EQ(leaf->m_nGroupRot, 90) << "only member groups";
    }
    CFrame* turned = Group({0, 0, 100, 40}, {}, 90);
    turned->MakeGroupInfo();
    std::unique_ptr<CFrame> g(Group({0, 0, 100, 100}, {turned}));
    g->FixupSingleObj();
    EXPECT_EQ(turned->m_sizeGroup.width, 40);
    EXPECT_EQ(turned->m_ptGroupOrg.x, 30);
}

// Child space mapped into the group's rectangle, nested groups after their own mapping; a
// flat child box puts its members on the group's edge.
TEST_F(GroupGeometry, Transform2DMapsChildSpace)
{
    CFrame* a = Leaf({100, 100, 100, 100});
    CFrame* b = Leaf({300, 200, 100, 100});
    CFrame* c = Leaf({0, 0, 50, 50});
    CFrame* d = Leaf({50, 50, 50, 50});
    CFrame* nested = Group({100, 200, 100, 100}, {c, d});
    std::unique_ptr<CFrame> g(Group({1000, 2000, 600, 400}, {a, b, nested}));
    g->SetTransform2D();
    EXPECT_EQ(g->m_nChildX, 100);
    EXPECT_EQ(g->m_nChildY, 100);
    EXPECT_EQ(g->m_nChildW, 300);
    EXPECT_EQ(g->m_nChildH, 200);
    EXPECT_EQ(a->m_rcFrame.left, 1000);
    EXPECT_EQ(a->m_rcFrame.right, 1200);
    EXPECT_EQ(b->m_rcFrame.left, 1400);
    EXPECT_EQ(b->m_rcFrame.bottom, 2400);
    EXPECT_EQ(nested->m_rcFrame.left, 1000);
    EXPECT_EQ(nested->m_rcFrame.top, 2200);
    EXPECT_EQ(d->m_rcFrame.left, 1100);
    EXPECT_EQ(d->m_rcFrame.bottom, 2400);

    // A member whose shape is turned a quarter is measured upright.
    CFrame* turned = Leaf({0, 0, 200, 100});
    GiveShape(turned, 90);
    std::unique_ptr<CFrame> h(Group({0, 0, 100, 100}, {turned}));
    h->SetChildOffset();
    EXPECT_EQ(h->m_nChildX, 50);
    EXPECT_EQ(h->m_nChildW, 100);
    EXPECT_EQ(h->m_nChildH, 200);

    // Vertical lines only: no width to divide by.
    CFrame* line = Leaf({500, 0, 0, 100});
    std::unique_ptr<CFrame> flat(Group({1000, 0, 300, 100}, {line, Leaf({500, 100, 0, 100})}));
    flat->SetTransform2D();
    EXPECT_EQ(flat->m_nChildW, 0);
    EXPECT_EQ(line->m_rcFrame.left, 1000);
    EXPECT_EQ(line->m_rcFrame.right, 1000);
    EXPECT_EQ(line->m_rcFrame.top, 0);
    EXPECT_EQ(line->m_rcFrame.bottom, 50);

    // A scale that is not whole: the place and the extent each truncated, not rounded
    // (1000 / 300 across: 100 -> 333.3, 50 -> 166.7).
    CFrame* third = Leaf({100, 0, 50, 30});
    std::unique_ptr<CFrame> thirds(Group({1000, 0, 1000, 90}, {Leaf({0, 0, 300, 90}), third}));
    thirds->SetTransform2D();
    EXPECT_EQ(third->m_rcFrame.left, 1333);
    EXPECT_EQ(third->m_rcFrame.right, 1333 + 166);
    EXPECT_EQ(third->m_rcFrame.bottom, 30);
    // A child box one unit wide is a scale of the whole group width, not of half of it.
    CFrame* hair = Leaf({5, 0, 1, 100});
    std::unique_ptr<CFrame> narrow(Group({0, 0, 1000, 100}, {hair}));
    narrow->SetTransform2D();
    EXPECT_EQ(narrow->m_nChildW, 1);
    EXPECT_EQ(hair->m_rcFrame.left, 0);
    EXPECT_EQ(hair->m_rcFrame.right, 1000);

    // A group whose child box was never measured maps nothing.
    CFrame* kept = Leaf({7, 8, 9, 10});
    std::unique_ptr<CFrame> unmeasured(Group({0, 0, 100, 100}, {}));
    kept->SetTransform2D(unmeasured.get());
    EXPECT_EQ(kept->m_rcFrame.left, 7);
    EXPECT_EQ(kept->m_rcFrame.right, 16);
    // A place of -1 (not set) stays -1 when mapped.
    kept->m_rcFrame = BRect(-1, -1, 9, 9);
    kept->SetTransform2D(g.get());
    EXPECT_EQ(kept->m_rcFrame.left, -1);
    EXPECT_EQ(kept->m_rcFrame.top, -1);
    delete kept;
}

// Rectangles and turns from a file may lie: edges at the ends of 32 bits, turns of any size.
// Every step of the read order, the fix-ups, the child space and the whole-group reflections
// stays defined (the sanitizers judge) and keeps its members listed.
TEST_F(GroupGeometry, LyingRecordsStayDefined)
{
    const int32_t edges[] = {INT32_MIN, -1, INT32_MAX};
    const int32_t turns[] = {INT32_MIN, 90, INT32_MAX};
    for (int32_t a : edges) {
        for (int32_t b : edges) {
            for (int32_t turn : turns) {
                SCOPED_TRACE(std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(turn));
                auto lying = [&](int32_t l, int32_t t, int32_t r, int32_t bottom, int32_t rot, int fh, int fv) {
                    CFrame* f = Leaf({0, 0, 0, 0}, rot, fh, fv);
                    f->m_rcFrame = BRect(l, t, r, bottom);
                    return f;
                };
                CFrame* box = lying(b, a, a, b, 30, 0, 1);
                box->setDrawObj(new CDrawRoundRect());
                CFrame* inner = Group({0, 0, 0, 0}, {lying(a, a, b, b, turn, 1, 0), box}, turn, 1, 1);
                inner->m_rcFrame = BRect(a, b, b, a);
                std::unique_ptr<CFrame> g(Group({0, 0, 0, 0}, {inner, lying(0, 0, b, a, 300, 1, 1)}, turn, 0, 1));
                g->m_rcFrame = BRect(a, a, b, b);
                g->MakeGroupInfo();
                g->GetGroupRatio();
                g->SwapGroupWidthHeightByRotate();
                EXPECT_EQ(g->SaveGroupInfo(nullptr), 1);
                g->ChangeObjectPosAndWidthHeight();
                g->ChangeObjectPosByRotateFlip();
                g->FixupObjs();
                g->FixupSingleObj();
                g->SetTransform2D();
                g->groupMirror(a);
                g->groupFlip(b);
                g->mirror();
                g->flip();
                EXPECT_EQ(LeavesInOrder(g.get()).size(), 3u);
            }
        }
    }
    // A drawing object reflects about its frame's whole extent.
    std::unique_ptr<CFrame> wide(Leaf({0, 0, 0, 0}));
    wide->m_rcFrame = BRect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    wide->setDrawObj(new CDrawRoundRect());
    EXPECT_EQ(wide->mirror(), 1);
    EXPECT_EQ(wide->flip(), 1);
}

// The whole-group flip and mirror: each member's centre reflected about the axis (a is twice
// the axis), a member group carrying its own members along.
TEST_F(GroupGeometry, GroupFlipAndMirror)
{
    {
        CFrame* odd = Leaf({0, 0, 50, 101});
        CFrame* even = Leaf({100, 0, 50, 100});
        std::unique_ptr<CFrame> g(Group({0, 0, 200, 1000}, {odd, even}));
        EXPECT_EQ(g->groupFlip(1000), 0);
        EXPECT_EQ(odd->m_rcFrame.top, 900);
        EXPECT_EQ(odd->m_rcFrame.bottom, 1001);
        EXPECT_EQ(even->m_rcFrame.top, 898);
        EXPECT_EQ(odd->m_rcFrame.left, 0);
    }
    {
        CFrame* inside = Leaf({10, 0, 20, 10});
        CFrame* nested = Group({0, 0, 41, 10}, {inside});
        CFrame* box = Leaf({100, 0, 100, 10});
        box->m_nType = CFrame::kTextBox;
        GiveShape(box, 0);
        std::unique_ptr<CFrame> g(Group({0, 0, 200, 10}, {nested, box}));
        EXPECT_EQ(g->mirror(), 1) << "the text box's shape mirrored";
        EXPECT_EQ(ShapeFlipH(box), 1);
        EXPECT_EQ(box->m_rcFrame.left, -2);
        EXPECT_EQ(nested->m_rcFrame.left, 160);
        EXPECT_EQ(nested->m_rcFrame.right, 201);
        // The nested group moved its member with it (to 170), then mirrored it inside itself.
        EXPECT_EQ(inside->m_rcFrame.left, 169);
        EXPECT_EQ(inside->m_rcFrame.right, 189);
    }
    std::unique_ptr<CFrame> none(Group({0, 0, 10, 10}, {}));
    EXPECT_EQ(none->groupMirror(100), 0);
    std::unique_ptr<CFrame> plain(Leaf({0, 0, 10, 10}));
    EXPECT_EQ(plain->groupFlip(100), 0);
    EXPECT_EQ(plain->m_rcFrame.top, 0);
}

}  // namespace
