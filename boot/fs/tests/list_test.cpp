// The singly linked list and the iteration and merge forms of the doubly linked list,
// against the standard library's lists under random operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <list>
#include <random>
#include <vector>

#include "fs/ess_dlist.h"
#include "fs/ess_list.h"

namespace {
struct Rec {
    int id;
    EssList link;
    EssDList dlink;
};

std::vector<int> Ids(EssList* head)
{
    std::vector<int> ids;
    EssList* pos;
    ESS_LIST_FOR_EACH(pos, head) ids.push_back(ESS_LIST_GET_ENTRY(pos, Rec, link)->id);
    return ids;
}

TEST(EssListTest, RandomOperationsAgainstDeque)
{
    std::mt19937 rng(7);
    std::vector<Rec> recs(64);
    EssList head;
    ESS_LIST_INIT(&head);
    std::deque<int> model;
    std::vector<bool> linked(recs.size(), false);
    for (int step = 0; step < 4000; ++step) {
        int id = static_cast<int>(rng() % recs.size());
        recs[id].id = id;
        switch (rng() % 4) {
            case 0:  // add at the head
                if (linked[id])
                    break;
                ESS_LIST_ADD_HEAD(&head, &recs[id].link);
                model.push_front(id);
                linked[id] = true;
                break;
            case 1: {  // add after a linked element
                if (linked[id] || model.empty())
                    break;
                size_t at = rng() % model.size();
                ESS_LIST_ADD(&recs[model[at]].link, &recs[id].link);
                model.insert(model.begin() + static_cast<long>(at) + 1, id);
                linked[id] = true;
                break;
            }
            case 2: {  // unlink an element through its predecessor
                if (!linked[id])
                    break;
                EssList* prev = &head;
                while (ESS_LIST_GET_NEXT(prev) != &recs[id].link)
                    prev = ESS_LIST_GET_NEXT(prev);
                ESS_LIST_DEL(prev, &recs[id].link);
                model.erase(std::find(model.begin(), model.end(), id));
                linked[id] = false;
                break;
            }
            case 3: {
                EssList* first = ESS_LIST_REMOVE_HEAD(&head);
                if (model.empty()) {
                    EXPECT_EQ(first, nullptr);
                    break;
                }
                ASSERT_NE(first, nullptr);
                EXPECT_EQ(ESS_LIST_GET_ENTRY(first, Rec, link)->id, model.front());
                linked[model.front()] = false;
                model.pop_front();
                break;
            }
        }
        ASSERT_EQ(Ids(&head), std::vector<int>(model.begin(), model.end())) << step;
        EXPECT_EQ(ESS_LIST_IS_EMPTY(&head), model.empty());
        if (!model.empty()) {
            EXPECT_EQ(ESS_LIST_GET_ENTRY(ESS_LIST_GET_HEAD(&head), Rec, link)->id, model.front());
        }
    }
}

std::vector<int> Forward(EssDList* head)
{
    std::vector<int> ids;
    Rec* r;
    ESS_DLIST_FOR_EACH_ENTRY(r, head, dlink) ids.push_back(r->id);
    return ids;
}

std::vector<int> Backward(EssDList* head)
{
    std::vector<int> ids;
    EssDList* p;
    ESS_DLIST_FOR_EACH_PREV(p, head) ids.push_back(ESS_DLIST_GET_ENTRY(p, Rec, dlink)->id);
    return ids;
}

TEST(EssDListTest, MergeAgainstSplice)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        std::vector<Rec> recs(20);
        EssDList from, to;
        ESS_DLIST_INIT(&from);
        ESS_DLIST_INIT(&to);
        std::list<int> modelFrom, modelTo;
        for (int i = 0; i < 20; ++i) {
            recs[i].id = i;
            bool intoFrom = rng() % 2 == 0;
            if (rng() % 3 == 0)
                continue;  // some rounds leave one side empty
            ESS_DLIST_ADD_TAIL(intoFrom ? &from : &to, &recs[i].dlink);
            (intoFrom ? modelFrom : modelTo).push_back(i);
        }
        if (round % 10 == 0) {  // an empty source
            ESS_DLIST_INIT(&from);
            modelFrom.clear();
        }
        ESS_DLIST_MERGE_LIST(&from, &to);
        modelTo.splice(modelTo.begin(), modelFrom);
        EXPECT_TRUE(ESS_DLIST_IS_EMPTY(&from));
        std::vector<int> expected(modelTo.begin(), modelTo.end());
        ASSERT_EQ(Forward(&to), expected) << round;
        ASSERT_EQ(Backward(&to), std::vector<int>(expected.rbegin(), expected.rend())) << round;
    }
}

// The safe forms let the body unlink the element it stands on.
TEST(EssDListTest, SafeIterationUnlinksWhileWalking)
{
    std::vector<Rec> recs(10);
    EssDList head;
    ESS_DLIST_INIT(&head);
    for (int i = 0; i < 10; ++i) {
        recs[i].id = i;
        ESS_DLIST_ADD_TAIL(&head, &recs[i].dlink);
    }
    EssDList *p, *n;
    ESS_DLIST_FOR_EACH_SAFE(p, n, &head)
    {
        if (ESS_DLIST_GET_ENTRY(p, Rec, dlink)->id % 2 == 0)
            ESS_DLIST_DEL_INIT(p);
    }
    EXPECT_EQ(Forward(&head), (std::vector<int>{1, 3, 5, 7, 9}));
    Rec *r, *next;
    ESS_DLIST_FOR_EACH_ENTRY_SAFE(r, next, &head, dlink)
    {
        if (r->id > 4)
            ESS_DLIST_DEL_INIT(&r->dlink);
    }
    EXPECT_EQ(Forward(&head), (std::vector<int>{1, 3}));
    std::vector<int> back;
    ESS_DLIST_FOR_EACH_ENTRY_PREV(r, &head, dlink) back.push_back(r->id);
    EXPECT_EQ(back, (std::vector<int>{3, 1}));
    EXPECT_EQ(ESS_DLIST_GET_NEXT(&head), &recs[1].dlink);
    EXPECT_EQ(ESS_DLIST_GET_PREV(&head), &recs[3].dlink);
    int visits = 0;
    EssDList empty;
    ESS_DLIST_INIT(&empty);
    ESS_DLIST_FOR_EACH(p, &empty) { ++visits; }
    EXPECT_EQ(visits, 0);
}
}  // namespace
