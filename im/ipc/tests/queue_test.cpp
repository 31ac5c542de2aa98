// The event queue at every size a caller may give it: it keeps the newest packets and
// releases every other one.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ipc/yx_sync.h"

namespace {

using namespace Yx::ADAPTER;

TEST(EventQueue, KeepsTheNewestItHasRoomForAndReleasesTheRest)
{
    for (int capacity : {-1, 0, 1, 3, 10}) {
        SCOPED_TRACE(capacity);
        const int kept = std::max(capacity, 0);
        std::vector<int> taken;
        {
            CYxQueue queue(capacity);
            for (int token = 1; token <= 12; ++token) {
                auto* packet = new yxPacket();
                packet->ipc_token = token;
                EXPECT_EQ(queue.Enqueue(packet), 0);
                EXPECT_LE(queue.getQueCount(), kept);
            }
            EXPECT_EQ(queue.getQueCount(), kept);
            EXPECT_EQ(queue.IsFull(), 1);
            yxPacket* oldest = queue.Dequeue();
            if (kept > 0) {
                ASSERT_NE(oldest, nullptr);
                taken.push_back(oldest->ipc_token);
                yxFreePacket(oldest);
            } else {
                EXPECT_EQ(oldest, nullptr);
            }
            // The rest is released with the queue (the sanitizer's leak check judges).
        }
        if (kept > 0) {
            EXPECT_EQ(taken, std::vector<int>{12 - kept + 1});
        }
    }
}

}  // namespace
