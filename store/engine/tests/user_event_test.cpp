#include <gtest/gtest.h>

#include "engine/gostra_user_event.h"

namespace {

// Hears events; may unsubscribe some observers (itself too) when it hears one.
struct Receiver : CGostraUserEventObserver {
    void HandleUserEvent(RequestId, Kwd::Base::Collection::IList*) override
    {
        ++heard;
        for (CGostraUserEventObserver* leaving : leave) {
            handler->UnSubscribe(leaving);
        }
        leave.clear();
    }
    CGostraEventHandler* handler = nullptr;
    std::vector<CGostraUserEventObserver*> leave;
    int heard = 0;
};

}  // namespace

// Every observer subscribed when an event comes hears it once, in order, though those before
// it leave while they hear it; one that has left hears nothing more.
TEST(StoreUserEvents, ObserversThatLeaveDuringAnEventCostTheOthersNothing)
{
    // clang-format off
    struct { const char* name; std::vector<int> leaves; std::vector<int> heard; } cases[] = {
        // observer 0 unsubscribes these when it hears the first event
        {"itself",              {0},       {1, 2, 2, 2}},
        {"itself and the next", {0, 1},    {1, 0, 2, 2}},
        {"one behind it",       {2},       {2, 2, 0, 2}},
        {"all of them",         {0, 1, 2, 3}, {1, 0, 0, 0}},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CGostraEventHandler handler;
        ASSERT_EQ(handler.Construct(), E_SUCCESS);
        std::vector<Receiver> receivers(4);
        for (Receiver& receiver : receivers) {
            receiver.handler = &handler;
            handler.Subscribe(&receiver);
        }
        for (int leaving : c.leaves) {
            receivers[0].leave.push_back(&receivers[leaving]);
        }
        handler.HandleAppEvent(1, nullptr);
        handler.HandleAppEvent(2, nullptr);
        for (std::size_t i = 0; i < receivers.size(); ++i) {
            EXPECT_EQ(receivers[i].heard, c.heard[i]) << i;
        }
    }
}
