// The base containers against the standard library's, under random operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <map>
#include <random>
#include <vector>

#include "fs/ess_containers.h"
#include "fs/ess_rbtree2.h"
#include "support/phone_run.h"

namespace {
struct Item {
    EssRBNode2 node;
    int id;
};

Item* ItemOf(EssRBNode2* n) { return n == nullptr ? nullptr : ESS_DLIST_GET_ENTRY(n, Item, node); }

// Checks the red-black rules and the parent links below n; its black height, or -1.
int BlackHeight(const EssRBNode2* n, const EssRBNode2* parent)
{
    if (n == nullptr)
        return 1;
    if (n->pstRBNodeParent != parent)
        return -1;
    if (n->dwRBNodeColor == ESS_RBTREE2_RED &&
        ((n->pstRBNodeLeft && n->pstRBNodeLeft->dwRBNodeColor == ESS_RBTREE2_RED) ||
         (n->pstRBNodeRight && n->pstRBNodeRight->dwRBNodeColor == ESS_RBTREE2_RED)))
        return -1;
    int l = BlackHeight(n->pstRBNodeLeft, n), r = BlackHeight(n->pstRBNodeRight, n);
    if (l < 0 || l != r)
        return -1;
    return l + (n->dwRBNodeColor == ESS_RBTREE2_BLACK ? 1 : 0);
}

void InOrder(EssRBNode2* n, std::vector<int>* ids)
{
    if (n == nullptr)
        return;
    InOrder(n->pstRBNodeLeft, ids);
    ids->push_back(ItemOf(n)->id);
    InOrder(n->pstRBNodeRight, ids);
}

TEST(RBTreeTest, RandomOperationsAgainstMultimap)
{
    std::mt19937 rng(7);
    std::vector<Item> items(600);
    for (int i = 0; i < static_cast<int>(items.size()); ++i)
        items[i].id = i;
    EssRBTree2 tree;
    EssRBTree2_Init(&tree);
    std::multimap<uint32_t, int> model;
    std::vector<int> free(items.size()), used;
    for (size_t i = 0; i < items.size(); ++i)
        free[i] = static_cast<int>(i);
    for (int step = 0; step < 20000; ++step) {
        bool insert = !free.empty() && (used.empty() || rng() % 100 < 55);
        if (insert) {
            size_t pick = rng() % free.size();
            int id = free[pick];
            free.erase(free.begin() + static_cast<long>(pick));
            items[id].node.dwRBNodeKey = rng() % 200;
            EssRBTree2_Insert(&tree, &items[id].node);
            model.emplace(items[id].node.dwRBNodeKey, id);
            used.push_back(id);
        } else {
            size_t pick = rng() % used.size();
            int id = used[pick];
            used.erase(used.begin() + static_cast<long>(pick));
            EssRBTree2_Delete(&tree, &items[id].node);
            for (auto it = model.begin(); it != model.end(); ++it)
                if (it->second == id) {
                    model.erase(it);
                    break;
                }
            free.push_back(id);
        }
        uint32_t key = rng() % 210;
        auto lower = model.lower_bound(key);
        Item* found = ItemOf(EssRBTree2_Lookup(&tree, key));
        EXPECT_EQ(found ? found->id : -1, lower != model.end() && lower->first == key ? lower->second : -1);
        Item* bigger = ItemOf(EssRBTree2_LookupBiggerApproximate(&tree, key));
        EXPECT_EQ(bigger ? bigger->id : -1, lower != model.end() ? lower->second : -1);
        auto upper = model.upper_bound(key);
        Item* smaller = ItemOf(EssRBTree2_LookupSmallerApproximate(&tree, key));
        EXPECT_EQ(smaller ? smaller->id : -1, upper != model.begin() ? std::prev(upper)->second : -1);
        if (step % 97 == 0 || model.empty()) {
            std::vector<int> ours, theirs;
            InOrder(tree.pstRBNodeParent, &ours);
            for (auto& [k, id] : model)
                theirs.push_back(id);
            ASSERT_EQ(ours, theirs) << "step " << step;
            ASSERT_GT(BlackHeight(tree.pstRBNodeParent, &tree), 0) << "step " << step;
            ASSERT_EQ(EssRBTree2_Count(&tree), model.size());
            ASSERT_EQ(EssRBTree2_IsEmpty(&tree), model.empty());
            if (!model.empty()) {
                EXPECT_EQ(ItemOf(ESS_RBTREE2_LEFT_MOST(&tree))->id, model.begin()->second);
                EXPECT_EQ(ItemOf(ESS_RBTREE2_RIGHT_MOST(&tree))->id, std::prev(model.end())->second);
                EXPECT_EQ(tree.pstRBNodeParent->dwRBNodeColor, ESS_RBTREE2_BLACK);
            }
        }
    }
    for (int id : used)
        EssRBTree2_Delete(&tree, &items[id].node);
    EXPECT_TRUE(EssRBTree2_IsEmpty(&tree));
    EXPECT_EQ(tree.pstRBNodeParent, nullptr);
}

TEST(RBTreeTest, EqualKeysKeepTheirOrder)
{
    Item a{{5, 0, nullptr, nullptr, nullptr}, 1}, b{{5, 0, nullptr, nullptr, nullptr}, 2},
        c{{3, 0, nullptr, nullptr, nullptr}, 3};
    EssRBTree2 tree;
    EssRBTree2_Init(&tree);
    for (Item* i : {&a, &b, &c})
        EssRBTree2_Insert(&tree, &i->node);
    EXPECT_EQ(EssRBTree2_Lookup(&tree, 5), &a.node);
    EXPECT_EQ(EssRBTree2_LookupBiggerApproximate(&tree, 4), &a.node);
    EXPECT_EQ(EssRBTree2_LookupSmallerApproximate(&tree, 4), &c.node);
    EXPECT_EQ(EssRBTree2_LookupSmallerApproximate(&tree, 2), nullptr);
}

struct Entry {
    EssLruEntry lru;
    EssHashEntry hash;
    int id;
};

bool SameId(void* target, void* entry) { return *static_cast<int*>(target) == static_cast<Entry*>(entry)->id; }
bool SameIdHash(void* target, void* entry)
{
    return *static_cast<int*>(target) == ESS_DLIST_GET_ENTRY(entry, Entry, hash)->id;
}

std::vector<int> LruOrder(EssLru* lru)
{
    std::vector<int> ids;
    for (EssDList* p = lru->stDListLru.pNext; p != &lru->stDListLru; p = p->pNext)
        ids.push_back(ESS_DLIST_GET_ENTRY(p, Entry, lru)->id);
    return ids;
}

TEST(LruTest, RandomOperationsAgainstList)
{
    std::mt19937 rng(3);
    std::vector<Entry> entries(40);
    EssLru lru;
    ASSERT_EQ(EssLru_Init(&lru), 0);
    EXPECT_EQ(EssLru_Init(nullptr), -2);
    EXPECT_EQ(EssLru_GetHead(&lru), nullptr);
    std::list<int> model;
    for (int i = 0; i < 40; ++i) {
        entries[i].id = i;
        ESS_LRU_INIT_ENTRY(&entries[i].lru);
    }
    for (int step = 0; step < 5000; ++step) {
        int id = static_cast<int>(rng() % 40);
        bool in = std::find(model.begin(), model.end(), id) != model.end();
        switch (rng() % 3) {
            case 0:
                if (!in) {
                    ESS_LRU_ADD_TO_HEAD(&lru, &entries[id].lru);
                    model.push_front(id);
                }
                break;
            case 1: {
                EssLruEntry* hit = EssLru_Lookup(&lru, &id, SameId);
                EXPECT_EQ(hit, in ? &entries[id].lru : nullptr);
                if (in)
                    model.remove(id), model.push_front(id);
                break;
            }
            default:
                if (in)
                    EssLru_RemoveInit(&entries[id].lru), model.remove(id);
        }
        ASSERT_EQ(LruOrder(&lru), std::vector<int>(model.begin(), model.end()));
        EXPECT_EQ(EssLru_GetTail(&lru), model.empty() ? nullptr : &entries[model.back()].lru);
    }
}

TEST(HashTest, RandomOperationsAgainstBuckets)
{
    std::mt19937 rng(5);
    constexpr uint32_t kBuckets = 8;
    EssDList table[kBuckets];
    EssHash hash;
    EXPECT_EQ(EssHash_Init(&hash, nullptr, 8), -2);
    EXPECT_EQ(EssHash_Init(&hash, table, 0), -2);
    ASSERT_EQ(EssHash_Init(&hash, table, kBuckets), 0);
    EXPECT_EQ(hash.dwBucketMax, kBuckets - 1);
    std::vector<Entry> entries(64);
    std::list<int> freeModel;
    std::vector<std::list<int>> buckets(kBuckets);
    for (int i = 0; i < 64; ++i) {
        entries[i].id = i;
        EssHash_AddToFree(&hash, &entries[i].hash);
        freeModel.push_front(i);
    }
    EXPECT_EQ(EssHash_GetFree(&hash), &entries[0].hash);  // the one put there longest ago
    for (int step = 0; step < 5000; ++step) {
        int id = static_cast<int>(rng() % 64);
        uint32_t bucket = static_cast<uint32_t>(id) & hash.dwBucketMax;
        bool inBucket = std::find(buckets[bucket].begin(), buckets[bucket].end(), id) != buckets[bucket].end();
        if (rng() % 2) {
            EssHashEntry* hit = EssHash_Lookup(&hash, bucket, &id, SameIdHash);
            EXPECT_EQ(hit, inBucket ? &entries[id].hash : nullptr);
            if (inBucket)
                buckets[bucket].remove(id), buckets[bucket].push_front(id);
        } else if (inBucket) {
            EssHash_MoveToFree(&hash, &entries[id].hash);
            buckets[bucket].remove(id);
            freeModel.push_front(id);
        } else {
            EssHashEntry* oldest = EssHash_GetFree(&hash);
            ASSERT_EQ(oldest, &entries[freeModel.back()].hash);
            int taken = freeModel.back();
            freeModel.pop_back();
            uint32_t b = static_cast<uint32_t>(taken) & hash.dwBucketMax;
            EssHash_Remove(oldest);
            EssHash_Add(&hash, b, oldest);
            buckets[b].push_front(taken);
        }
        for (uint32_t b = 0; b < kBuckets; ++b) {
            std::vector<int> ours;
            for (EssDList* p = table[b].pNext; p != &table[b]; p = p->pNext)
                ours.push_back(ESS_DLIST_GET_ENTRY(p, Entry, hash)->id);
            ASSERT_EQ(ours, std::vector<int>(buckets[b].begin(), buckets[b].end()));
        }
    }
}

TEST(PStackTest, AllocationsInWordsAndOrderedFreeList)
{
    ASSERT_EQ(EssPStack_Init(), 0);
    EssPStackMain main;
    EssPStack_InitMain(&main);
    alignas(8) static uint8_t big[ESS_PSTACK_META_SIZE + 48 * 1024];
    alignas(8) static uint8_t small[ESS_PSTACK_META_SIZE + 64];
    alignas(8) static uint8_t mid[ESS_PSTACK_META_SIZE + 1024];
    EssPStack* ps = nullptr;
    EXPECT_EQ(ESSPStack_initPStack(&ps, big + 1, 100), -1);
    EXPECT_EQ(ESSPStack_initPStack(&ps, big, ESS_PSTACK_META_SIZE - 1), -2);
    ASSERT_EQ(EssPStack_AddDefault(&main, big, sizeof big), 0);
    EXPECT_EQ(EssPStack_AddDefault(&main, mid, sizeof mid), -1);
    EssPStack* def = EssPStack_GetDefault(&main);
    EXPECT_EQ(def->dwMaxDepth, 12288u);
    void* five = EssPStack_Alloc(&main, nullptr, 5);
    void* three = EssPStack_Alloc(&main, nullptr, 3);
    EXPECT_EQ(def->dwDepth, 3u);
    EXPECT_EQ(static_cast<uint8_t*>(three) - static_cast<uint8_t*>(five), 8);
    EXPECT_EQ(EssPStack_Alloc(&main, nullptr, 12288 * 4), nullptr);
    EXPECT_EQ(def->dwDepth, 3u);
    EXPECT_EQ(EssPStack_Free(&main, nullptr, three, 3), 2u);
    EXPECT_EQ(EssPStack_Free(&main, nullptr, five, 5), 0u);

    ASSERT_EQ(EssPStack_Add(&main, mid, sizeof mid), 0);
    ASSERT_EQ(EssPStack_Add(&main, small, sizeof small), 0);
    EssPStack* got = EssPStack_GetFree(&main, 64);
    EXPECT_EQ(static_cast<void*>(got), static_cast<void*>(small));  // the smallest that fits
    EXPECT_EQ(static_cast<void*>(EssPStack_GetFree(&main, 65)), static_cast<void*>(mid));
    EXPECT_EQ(EssPStack_GetFree(&main, 4), nullptr);
    EXPECT_EQ(EssPStack_Release(&main, got), 0);
    EXPECT_EQ(EssPStack_Release(&main, nullptr), -2);
    EXPECT_EQ(static_cast<void*>(EssPStack_GetFree(&main, 4)), static_cast<void*>(small));
}
// A free that is not the most recent allocation, with its size, stops the boot loader
// before the stack is corrupted.
TEST(PStackTest, FreeOutOfOrderStops)
{
    struct Row {
        const char* what;
        uint32_t freeWhich, freeSize;  // 0: the first allocation, 1: the second
    };
    const Row rows[] = {{"older allocation", 0, 5}, {"wrong size", 1, 8}, {"more than allocated", 1, 64}};
    for (const Row& r : rows) {
        vorn::hw::RunResult result = RunInPhone([&] {
            EssPStack_Init();
            EssPStackMain main;
            EssPStack_InitMain(&main);
            alignas(8) static uint8_t buf[ESS_PSTACK_META_SIZE + 256];
            ASSERT_EQ(EssPStack_AddDefault(&main, buf, sizeof buf), 0);
            void* blocks[2] = {EssPStack_Alloc(&main, nullptr, 5), EssPStack_Alloc(&main, nullptr, 3)};
            EssPStack_Free(&main, nullptr, blocks[r.freeWhich], r.freeSize);
        });
        EXPECT_EQ(result.end, vorn::hw::RunEnd::Halted) << r.what << ": " << result.detail;
    }
}
}  // namespace
