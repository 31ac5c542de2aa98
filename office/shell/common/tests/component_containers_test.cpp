// The component layer's pointer containers against standard-library models, with the
// component heap refusing each block in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <list>
#include <map>
#include <random>
#include <vector>

#include "common/component_heap.h"
#include "common/tqGSArray.h"
#include "common/tqObList.h"
#include "common/tqVoidArray.h"
#include "common/tqVoidBTree.h"
#include "common/tqVoidList.h"
#include "heap_blocks_fixture.h"

namespace {

class ComponentContainers : public ComponentHeapTest {};

void* Item(intptr_t v) { return reinterpret_cast<void*>(v); }

std::vector<void*> Contents(tqPtrList& list)
{
    std::vector<void*> out;
    for (TQPOSITION pos = list.GetHeadPosition(); pos != nullptr;) {
        out.push_back(list.GetNext(pos));
    }
    return out;
}

TEST_F(ComponentContainers, PtrListAgainstStdList)
{
    std::mt19937 random(8138);
    tqPtrList list(7);
    std::list<void*> model;
    for (int step = 0; step < 20000; ++step) {
        void* item = Item(static_cast<intptr_t>(random() % 50 + 1));
        int n = static_cast<int>(model.size());
        int i = static_cast<int>(random() % static_cast<uint32_t>(n + 2)) - 1;
        switch (random() % 9) {
            case 0:
                ASSERT_NE(list.AddHead(item), nullptr);
                model.push_front(item);
                break;
            case 1:
                ASSERT_NE(list.AddTail(item), nullptr);
                model.push_back(item);
                break;
            case 2: {
                TQPOSITION pos = list.FindIndex(i);
                ASSERT_EQ(pos == nullptr, i < 0 || i >= n);
                list.InsertBefore(pos, item);
                auto at = model.begin();
                std::advance(at, pos == nullptr ? 0 : i);
                model.insert(at, item);
                break;
            }
            case 3: {
                TQPOSITION pos = list.FindIndex(i);
                list.InsertAfter(pos, item);
                auto at = model.begin();
                std::advance(at, pos == nullptr ? n : i + 1);
                model.insert(at, item);
                break;
            }
            case 4:
                ASSERT_EQ(list.RemoveHead(), model.empty() ? nullptr : model.front());
                if (!model.empty()) {
                    model.pop_front();
                }
                break;
            case 5:
                ASSERT_EQ(list.RemoveTail(), model.empty() ? nullptr : model.back());
                if (!model.empty()) {
                    model.pop_back();
                }
                break;
            case 6: {
                auto found = std::find(model.begin(), model.end(), item);
                ASSERT_EQ(list.RemoveData(item), found != model.end() ? 1 : 0);
                if (found != model.end()) {
                    model.erase(found);
                }
                break;
            }
            case 7:
                if (n >= 2) {
                    list.SwapNode(list.FindIndex(0), list.FindIndex(n - 1));
                    std::swap(model.front(), model.back());
                }
                break;
            default: ASSERT_EQ(list[i], i >= 0 && i < n ? *std::next(model.begin(), i) : nullptr); break;
        }
        ASSERT_EQ(list.GetCount(), static_cast<int>(model.size()));
        ASSERT_EQ(Contents(list), std::vector<void*>(model.begin(), model.end())) << "step " << step;
    }
}

TEST_F(ComponentContainers, ListEdges)
{
    tqObList objects;
    EXPECT_EQ(objects[0], nullptr);
    EXPECT_EQ(objects.GetHead(), nullptr) << "the null slot";
    tqObject a;
    tqObject b;
    objects.AddTail(&a);
    objects.AddTail(&b);
    EXPECT_EQ(objects.FindIndex(2), nullptr);
    EXPECT_EQ(objects.Find(&b, objects.GetHeadPosition()), objects.GetTailPosition());
    tqObList more;
    more.AddTail(&b);
    ASSERT_TRUE(objects.AddHead(more));
    ASSERT_TRUE(objects.AddTail(objects));
    EXPECT_EQ(objects.GetCount(), 6) << "a list added to itself adds what it held";
    EXPECT_EQ(objects.GetHead(), &b);
    objects.RemoveAll();
    EXPECT_TRUE(objects.IsEmpty());

    tqPtrList kept(5, true);
    kept.AddTail(Item(1));
    kept.RemoveAll();
    common::RefuseComponentHeapRequest(1, true);
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(kept.AddTail(Item(i + 1)), nullptr) << "the kept block serves five without the heap";
    }
    EXPECT_EQ(kept.AddTail(Item(9)), nullptr) << "the sixth needs a block the heap refuses";
    EXPECT_EQ(kept.GetCount(), 5);
    common::RefuseComponentHeapRequest(0);
    while (kept.RemoveHead() != nullptr) {
    }
    kept.Init(3, false);
    kept.AddTail(Item(1));
}

TEST_F(ComponentContainers, ARefusedBlockLeavesTheListAsItWas)
{
    for (long n = 1; n <= 4; ++n) {
        tqPtrList list(5);
        for (int i = 0; i < 5; ++i) {
            list.AddTail(Item(i + 1));
        }
        tqPtrList other(5);
        for (int i = 0; i < 12; ++i) {
            other.AddTail(Item(100 + i));
        }
        common::RefuseComponentHeapRequest(n);
        bool added = list.AddTail(other);
        common::RefuseComponentHeapRequest(0);
        if (!added) {
            EXPECT_EQ(Contents(list), (std::vector<void*>{Item(1), Item(2), Item(3), Item(4), Item(5)}));
        } else {
            EXPECT_EQ(list.GetCount(), 17);
        }
        EXPECT_NE(list.AddTail(Item(7)), nullptr) << "still usable";
    }
}

TEST_F(ComponentContainers, VoidListKeepsACurrentItem)
{
    tqVoidList list;
    list.AddTail(Item(1));
    EXPECT_EQ(list.GetCurrent(), Item(1)) << "the first item becomes current";
    list.AddTail(Item(2));
    list.AddTail(Item(3));
    EXPECT_EQ(list.InsertElementAt(Item(9), 3), 4) << "an index equal to the count puts it at the head";
    EXPECT_EQ(list.GetFirst(), Item(9));
    EXPECT_EQ(list.InsertElementAt(Item(8), 2), 5);
    EXPECT_EQ(list.ElementAt(2), Item(8));
    EXPECT_EQ(list.InsertElementAt(Item(7), -1), 6);
    EXPECT_EQ(list.GetLast(), Item(7));
    EXPECT_EQ(list.IndexOf(Item(2)), 3);
    EXPECT_EQ(list.GetPrev(), Item(8));
    EXPECT_EQ(list.GetNext(), Item(3));
    EXPECT_EQ(list.ReplaceElement(Item(5)), Item(2));
    list.ExchangeElement(0, 5);
    EXPECT_EQ(list.GetFirst(), Item(7));
    EXPECT_EQ(list.RemoveElement(Item(5)), Item(5));
    EXPECT_EQ(list.GetCurrent(), Item(7)) << "removing the current item makes the head current";
    list.CutAfterward(Item(8));
    EXPECT_EQ(list.GetLast(), Item(8));
    list.CutAfterward(0);
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.MoveNext(), nullptr);
    EXPECT_EQ(list.MoveFirst(), Item(7));
    EXPECT_EQ(list.RemoveElementAt(0), Item(7));
    EXPECT_EQ(list.MoveLast(), nullptr);
    common::RefuseComponentHeapRequest(1);
    EXPECT_EQ(list.AddHead(Item(1)), 0);
    EXPECT_EQ(list.GetCount(), 0);
}

// Moving all items takes no block, so a refusing heap cannot lose any of them.
TEST_F(ComponentContainers, AVoidListHandsItsItemsOverWhole)
{
    tqVoidList from, to, empty;
    from.AddTail(Item(1));
    from.AddTail(Item(2));
    from.AppendAllTo(to);
    EXPECT_EQ(to.GetCurrent(), Item(1)) << "into an empty list: its first item becomes current";
    from.AddTail(Item(3));
    from.AddTail(Item(4));
    common::RefuseComponentHeapRequest(1, true);
    from.AppendAllTo(to);
    empty.AppendAllTo(to);
    to.AppendAllTo(to);
    common::RefuseComponentHeapRequest(0);
    EXPECT_EQ(from.GetCount(), 0);
    EXPECT_EQ(from.GetFirst(), nullptr);
    ASSERT_EQ(to.GetCount(), 4);
    std::vector<void*> seen;
    for (void* at = to.MoveFirst(); at != nullptr; at = to.MoveNext()) {
        seen.push_back(at);
    }
    EXPECT_EQ(seen, (std::vector<void*>{Item(1), Item(2), Item(3), Item(4)}));
    EXPECT_EQ(to.RemoveElementAt(3), Item(4));
    EXPECT_EQ(to.GetLast(), Item(3)) << "the links run both ways";
    from.AddTail(Item(5));
    EXPECT_EQ(from.GetCurrent(), Item(5)) << "the emptied list starts again";
}

TEST_F(ComponentContainers, ArraysAndStacks)
{
    tqVoidArray array(4);
    ASSERT_EQ(array.SetElement(10, Item(5)), 1);
    EXPECT_EQ(array.GetSize(), 11);
    EXPECT_EQ(array.IndexOf(Item(5)), 11);
    EXPECT_EQ(array.IndexOf(nullptr), 10);
    array.SetElement(0, Item(3));
    EXPECT_EQ(array.IndexOf(Item(3)), 1) << "1-based";
    EXPECT_EQ(array[11], nullptr);
    EXPECT_EQ(array.MoveFirst(), Item(3));
    EXPECT_EQ(array.MovePrev(), nullptr);
    EXPECT_EQ(array.MoveLast(), Item(5));
    EXPECT_EQ(array.MoveNext(), nullptr);
    common::RefuseComponentHeapRequest(1);
    EXPECT_EQ(array.SetElement(100, Item(1)), 0);
    EXPECT_EQ(array.GetSize(), 11) << "a refused growth changes nothing";
    array.ClearBuffer();
    EXPECT_EQ(array.MoveFirst(), nullptr);

    tqVoidStack stack(0);
    for (int i = 1; i <= 9; ++i) {
        ASSERT_EQ(stack.Push(Item(i)), 1);
    }
    EXPECT_EQ(stack.IndexOf(Item(9)), 9);
    EXPECT_EQ(stack.IndexOf(Item(42)), 0);
    EXPECT_EQ(stack.MoveLast(), Item(9));
    EXPECT_EQ(stack.Pop(), Item(9));
    EXPECT_EQ(stack.MoveNext(), nullptr) << "past the top the cursor wraps to slot 0";
    EXPECT_EQ(stack.MoveNext(), Item(1));
    EXPECT_EQ(stack.MovePrev(), nullptr);
    EXPECT_EQ(stack.MovePrev(), nullptr) << "the cursor stays at 0";
    stack.Clear();
    EXPECT_EQ(stack.Pop(), nullptr);
}

struct Keyed : tqVoidBTreeItem {
    explicit Keyed(int k, int* counter) : key(k), deaths(counter) {}
    ~Keyed() override { ++*deaths; }
    int Compare(const void* other) const override
    {
        int wanted = *static_cast<const int*>(other);
        return (key > wanted) - (key < wanted);
    }
    int key;
    int* deaths;
};

// The capacity rows, then seeded steps against a vector, a refused block at every tenth
// step: a refused change leaves the array as it was.
TEST_F(ComponentContainers, GrowingArrayAgainstAVector)
{
    {
        tqGSArray array;
        EXPECT_EQ(array.GetOptimalCapacity(0), 5);
        EXPECT_EQ(array.GetOptimalCapacity(5), 10) << "doubled until above n";
        EXPECT_EQ(array.GetOptimalCapacity(21), 40);
        EXPECT_EQ(array.GetOptimalCapacity(-1), 0);
        EXPECT_EQ(array.GetOptimalCapacity(INT_MAX), 0) << "no room holds it";
        for (int k = 0; k < 21; ++k) {
            ASSERT_EQ(array.Add(Item(k + 1)), 1);
        }
        EXPECT_EQ(array.GetCapacity(), 40);
        EXPECT_EQ(array.GetOptimalCapacity(4), 5) << "halved while n is below half";
        EXPECT_EQ(array.GetOptimalCapacity(19), 20);
        while (array.GetCount() > 9) {
            array.RemoveAt(0);
        }
        EXPECT_EQ(array.GetCapacity(), 10);
        ASSERT_EQ(array.InsertAt(14, Item(99)), 1);
        EXPECT_EQ(array.GetCount(), 15);
        EXPECT_EQ(array.GetAt(12), nullptr) << "nulls between";
        EXPECT_EQ(array.GetAt(14), Item(99));
        EXPECT_EQ(array.GetAt(15), nullptr);
        EXPECT_EQ(array.GetAt(-1), nullptr);
        EXPECT_EQ(array.InsertAt(-1, Item(1)), 0);
        EXPECT_EQ(array.RemoveAt(15), nullptr);
        array.SetSize(3);
        array.SetSize(6);
        EXPECT_EQ(array.GetAt(4), nullptr) << "an item let go does not come back";
    }
    std::mt19937 random(147);
    tqGSArray array;
    std::vector<void*> model;
    for (int step = 0; step < 4000; ++step) {
        const bool refused = step % 10 == 9;
        if (refused) {
            common::RefuseComponentHeapRequest(1);
        }
        const int op = static_cast<int>(random() % 6);
        const int at = static_cast<int>(random() % (model.size() + 3));
        void* p = Item(static_cast<intptr_t>(random() % 50 + 1));
        if (op <= 1) {
            if (array.Add(p) == 1) {
                model.push_back(p);
            }
        } else if (op == 2) {
            if (array.InsertAt(at, p) == 1) {
                if (at <= static_cast<int>(model.size())) {
                    model.insert(model.begin() + at, p);
                } else {
                    model.resize(static_cast<size_t>(at), nullptr);
                    model.push_back(p);
                }
            }
        } else if (op == 3) {
            void* removed = array.RemoveAt(at);
            if (at < static_cast<int>(model.size())) {
                ASSERT_EQ(removed, model[static_cast<size_t>(at)]) << step;
                model.erase(model.begin() + at);
            } else {
                ASSERT_EQ(removed, nullptr);
            }
        } else if (op == 4) {
            int index = -1;
            const auto last = std::find(model.rbegin(), model.rend(), p);
            ASSERT_EQ(array.GetIndex(p, &index), last != model.rend() ? 1 : 0) << step;
            if (last != model.rend()) {
                ASSERT_EQ(index, static_cast<int>(model.rend() - last) - 1);
            }
        } else if (model.size() > 40 && array.SetSize(static_cast<int>(model.size() / 2)) == 1) {
            model.resize(model.size() / 2);
        }
        common::RefuseComponentHeapRequest(0);
        ASSERT_EQ(array.GetCount(), static_cast<int>(model.size())) << step;
        for (size_t k = 0; k < model.size(); ++k) {
            ASSERT_EQ(array.GetAt(static_cast<int>(k)), model[k]) << step << " at " << k;
        }
        ASSERT_GE(array.GetCapacity(), array.GetCount()) << step;
    }
}

TEST_F(ComponentContainers, TreeAgainstStdMap)
{
    std::mt19937 random(8138);
    int deaths = 0;
    int made = 0;
    {
        tqVoidBTree tree;
        std::map<int, Keyed*> model;
        for (int step = 0; step < 20000; ++step) {
            int key = static_cast<int>(random() % 300);
            switch (random() % 3) {
                case 0: {
                    auto* item = new Keyed(key, &deaths);
                    ++made;
                    int added = tree.Add(item, &key);
                    ASSERT_EQ(added, model.count(key) == 0 ? 1 : 0);
                    if (added != 0) {
                        model[key] = item;
                    } else {
                        delete item;
                    }
                    break;
                }
                case 1: ASSERT_EQ(tree.Search(&key), model.count(key) != 0 ? model[key] : nullptr); break;
                default: {
                    tqVoidBTreeItem* gone = tree.Delete(&key);
                    ASSERT_EQ(gone, model.count(key) != 0 ? model[key] : nullptr);
                    if (gone != nullptr) {
                        EXPECT_EQ(gone->left, nullptr);
                        EXPECT_EQ(gone->right, nullptr);
                        model.erase(key);
                        delete gone;
                    }
                    break;
                }
            }
        }
    }
    EXPECT_EQ(deaths, made) << "the tree deletes the items it holds";
}

}  // namespace

namespace {

TEST(ComponentHeap, ResizeKeepsTheBytesAndARefusalKeepsTheBlock)
{
    auto* block = static_cast<char*>(common_IHeapInl_Alloc(16));
    ASSERT_NE(block, nullptr);
    std::memcpy(block, "fifteen bytes..", 16);
    common::RefuseComponentHeapRequest(1);
    EXPECT_EQ(common_IHeapInl_Realloc(block, 4096), nullptr);
    EXPECT_STREQ(block, "fifteen bytes..") << "a refused resize leaves the block";
    auto* grown = static_cast<char*>(common_IHeapInl_Realloc(block, 4096));
    ASSERT_NE(grown, nullptr);
    EXPECT_STREQ(grown, "fifteen bytes..");
    EXPECT_GE(common_IHeapInl_MemSize(grown), 4096);
    EXPECT_EQ(common_IHeapInl_MemSize(nullptr), 0);
    common_IHeapInl_Free(grown);
    void* frame = common_IHeapInl_FrameAlloc();
    EXPECT_GE(common_IHeapInl_MemSize(frame), 512);
    common_IHeapInl_FrameFree(frame);
    EXPECT_EQ(common_IHeapInl_MemTest(100), 1);
}

}  // namespace
