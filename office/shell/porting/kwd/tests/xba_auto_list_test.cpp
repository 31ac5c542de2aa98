// The adapters' intrusive ring: membership, the cursor's wrap checks, and a model of the
// order after random edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "xba/xbaAutoList.h"

namespace {

std::vector<xbaAutoItem*> Order(xbaAutoList& list)
{
    std::vector<xbaAutoItem*> out;
    for (xbaAutoItem* at = list.MoveHead(); at != nullptr; at = list.MoveNextToLast()) {
        out.push_back(at);
    }
    return out;
}

TEST(XbaAutoList, MembershipAndTheRing)
{
    xbaAutoItem a, b, c;
    xbaAutoList list(false);
    xbaAutoList other(false);
    EXPECT_EQ(list.AddTail(&a), 1);
    EXPECT_EQ(list.GetCurrent(), &a) << "the first item is head, tail and cursor";
    EXPECT_EQ(list.AddTail(&a), 0) << "already in this list";
    EXPECT_EQ(list.AddTail(&b), 1);
    EXPECT_EQ(list.AddHead(&c), 1);
    EXPECT_EQ(Order(list), (std::vector<xbaAutoItem*>{&c, &a, &b}));
    EXPECT_EQ(list.GetHead()->IsLinked(), true);
    EXPECT_EQ(list.GetAt(3), nullptr);
    EXPECT_EQ(list.GetAt(1), &a);
    list.MoveTail();
    EXPECT_EQ(list.MoveNextToLast(), nullptr) << "the step from the tail wraps";
    EXPECT_EQ(list.GetCurrent(), &c) << "and leaves the cursor on the head";
    EXPECT_EQ(list.MovePrevToFirst(), nullptr);
    EXPECT_EQ(other.AddTail(&a), 1) << "moved to the other list";
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.RemoveFind(&a), 0);
    list.MoveHead();
    xbaAutoItem d;
    EXPECT_EQ(list.Replace(&d), &c);
    EXPECT_EQ(list.GetHead(), &d);
    EXPECT_FALSE(c.IsLinked());
    EXPECT_EQ(list.MoveFind(&b), &b);
    EXPECT_EQ(list.MoveFind(&a), nullptr);
    EXPECT_EQ(list.GetCurrent(), &b) << "not found: the cursor is put back";
    EXPECT_EQ(list.AddNext(&a, &c), 0) << "an anchor of another list";
}

TEST(XbaAutoList, RandomEditsAgainstAModel)
{
    std::mt19937 rng(7);
    std::vector<xbaAutoItem> items(24);
    xbaAutoList list(false);
    std::vector<xbaAutoItem*> model;
    for (int step = 0; step < 4000; ++step) {
        xbaAutoItem* item = &items[rng() % items.size()];
        const auto at = std::find(model.begin(), model.end(), item);
        switch (rng() % 4) {
            case 0:
                if (list.AddHead(item) == 1) {
                    model.insert(model.begin(), item);
                }
                break;
            case 1:
                if (list.AddTail(item) == 1) {
                    model.push_back(item);
                }
                break;
            case 2:
                list.Remove(item);
                if (at != model.end()) {
                    model.erase(at);
                }
                break;
            default:
                if (!model.empty()) {
                    xbaAutoItem* anchor = model[rng() % model.size()];
                    if (anchor != item && at == model.end() && list.AddNext(anchor, item) == 1) {
                        model.insert(std::find(model.begin(), model.end(), anchor) + 1, item);
                    }
                }
        }
        ASSERT_EQ(Order(list), model) << step;
        ASSERT_EQ(list.GetCount(), model.size());
        if (!model.empty()) {
            ASSERT_EQ(list.GetHead()->IsLinked(), true);
        }
    }
    while (list.GetCount() > 0) {
        list.RemoveHead();
    }
}

TEST(XbaAutoList, AnOwningListDestroysItsItems)
{
    auto* list = new xbaAutoList(true);
    list->AddTail(new xbaAutoItem);
    list->AddTail(new xbaAutoItem);
    delete list;  // LeakSanitizer sees what it would leave
}

}  // namespace

#include "xba/xbaResourceMgr.h"

namespace {

TEST(XbaResourceMgr, KeepsNoResourcesAndGoesWithTheContainer)
{
    xbaResourceMgr* resources = xbaResourceMgr::instance();
    ASSERT_NE(resources, nullptr);
    EXPECT_EQ(xbaResourceMgr::instance(), resources) << "one, in its slot";
    EXPECT_EQ(resources->Create(), 1);
    int size = 5;
    EXPECT_EQ(resources->GetResourceFileBuffer("x", &size), nullptr);
    EXPECT_EQ(size, 0);
    xbaGlVarMgr_finalize();
    EXPECT_EQ(xbaGlVarMgr_getContainer()->slots[kXbaResourceMgr], nullptr);
}

}  // namespace
