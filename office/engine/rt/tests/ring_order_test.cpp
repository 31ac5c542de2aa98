// The ring's order of blocks for a request's search: blocks joining at either end, leaving
// from anywhere and changing their largest free chunk, through the moves to the middle when
// an end runs out of room and the moves to a larger array, always give the first block
// after the current one that can serve a size, as a walk of the ring would.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <vector>

#include "rt/mem_pool_layout.h"
#include "rt/ring_order.h"

namespace {

using namespace rt;

// A stand-in ring block: its header, with the slot the order keeps in it.
struct StandIn {
    alignas(std::max_align_t) unsigned char header[kRingBlockHeader];
    _B_MEMORY* block() { return reinterpret_cast<_B_MEMORY*>(header); }
};

class Order {
public:
    // Room for `blocks` blocks; the order's storage grows by doubling it.
    explicit Order(uint32_t blocks) { Grow(blocks); }

    void Grow(uint32_t blocks)
    {
        auto storage = std::make_unique<std::max_align_t[]>(RingOrderBytes(blocks) / sizeof(std::max_align_t) + 1);
        RingOrderMove(order_, storage.get(), blocks);
        storage_ = std::move(storage);
        room_ = blocks;
    }

    RingOrder& get() { return order_; }
    uint32_t room() const { return room_; }

private:
    RingOrder order_{};
    std::unique_ptr<std::max_align_t[]> storage_;
    uint32_t room_ = 0;
};

// The first fit after the current block, which a request tries on its own.
_B_MEMORY* WalkFirstFit(const std::deque<_B_MEMORY*>& ring, size_t size)
{
    if (ring.empty()) {
        return nullptr;
    }
    const auto it = std::find_if(ring.begin() + 1, ring.end(), [&](const _B_MEMORY* b) { return b->maxFree >= size; });
    return it != ring.end() ? *it : nullptr;
}

std::deque<_B_MEMORY*> InOrder(const RingOrder& order)
{
    std::deque<_B_MEMORY*> blocks;
    for (uint32_t slot = 0; slot < order.capacity; ++slot) {
        if (order.slots[slot] != nullptr) {
            blocks.push_back(order.slots[slot]);
        }
    }
    return blocks;
}

// Runs of joins at one end (so that end runs out of room again and again), at the other,
// and mixed, with leaves from anywhere: the order is the walk's after every step, and so is
// every first fit.
TEST(RingOrders, FirstFitsFollowAWalkThroughEveryMoveOfTheSlots)
{
    struct Case {
        const char* what;
        int firstPercent;  // of the joins, how many at the current end
        int leavePercent;  // of the steps, how many a block leaves
    } cases[] = {
        {"joins last, few leave", 0, 20},
        {"joins first, few leave", 100, 20},
        {"joins at both ends, as many leave", 50, 48},
        {"joins last, the ring shrinks and grows", 0, 45},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::mt19937 random(20270102);
        std::vector<std::unique_ptr<StandIn>> standIns;
        std::deque<_B_MEMORY*> ring;
        Order order(2);
        long steps = 0;
        for (int step = 0; step < 4000; ++step) {
            const int roll = static_cast<int>(random() % 100);
            if (roll < c.leavePercent && !ring.empty()) {
                const size_t at = random() % ring.size();
                RingOrderRemove(order.get(), ring[at]);
                ring.erase(ring.begin() + static_cast<long>(at));
            } else if (roll < 75) {
                if (ring.size() == order.room()) {
                    order.Grow(order.room() * 2);
                }
                standIns.push_back(std::make_unique<StandIn>());
                _B_MEMORY* block = standIns.back()->block();
                block->maxFree = 16 * (random() % 200);
                const bool first = static_cast<int>(random() % 100) < c.firstPercent;
                RingOrderAdd(order.get(), block, first);
                first ? ring.push_front(block) : ring.push_back(block);
            } else if (!ring.empty()) {
                _B_MEMORY* block = ring[random() % ring.size()];
                block->maxFree = 16 * (random() % 200);
                RingOrderNoteLargest(order.get(), block);
            }
            ASSERT_EQ(InOrder(order.get()), ring) << "step " << step;
            if (!ring.empty()) {
                ASSERT_EQ(order.get().slots[order.get().low], ring.front()) << "step " << step;
                ASSERT_EQ(order.get().slots[order.get().high - 1], ring.back()) << "step " << step;
            }
            for (const _B_MEMORY* block : ring) {
                ASSERT_EQ(order.get().slots[RingSlot(block)], block) << "step " << step;
            }
            for (size_t size : {size_t{16}, size_t{16} * (random() % 220 + 1), size_t{3200}}) {
                ASSERT_EQ(RingOrderFirstFit(order.get(), size, steps), WalkFirstFit(ring, size))
                    << "step " << step << ", " << size << " bytes";
            }
        }
    }
}

TEST(RingOrders, AnEmptyOrderServesNothing)
{
    long steps = 0;
    const RingOrder none{};
    EXPECT_EQ(RingOrderFirstFit(none, 16, steps), nullptr);
    Order order(16);
    EXPECT_EQ(RingOrderFirstFit(order.get(), 16, steps), nullptr);
    EXPECT_EQ(steps, 0);
}

}  // namespace
