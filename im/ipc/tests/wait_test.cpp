// The wait object of a blocking request, step by step as the sending and the receive thread
// take their turns: which answer counts, and the semaphore back to one count after every path.
#include <gtest/gtest.h>

#include <vector>

#include "ipc/yx_sync.h"

namespace {

using namespace Yx::ADAPTER;

enum class Step {
    Answer,       // the receive thread hands over an answer to the waiting request
    StaleAnswer,  // ... an answer to the request before it
    Wait,         // the sender's timed wait
    Settle,       // the sender ends its wait
};

struct Move {
    Step step;
    int expected;  // Answer: 1 taken; Wait: 0 acquired, 1 timed out; Settle: 0 answered, 1 none
};

TEST(WaitObject, TheAnswerHandedBeforeTheSettlingCountsAndTheCountStaysOne)
{
    struct Case {
        const char* name;
        std::vector<Move> moves;
    };
    const Case cases[] = {
        {"answered in time", {{Step::Answer, 1}, {Step::Wait, 0}, {Step::Settle, 0}, {Step::Answer, 0}}},
        {"answered between the time-out and the settling",
         {{Step::Wait, 1}, {Step::Answer, 1}, {Step::Settle, 0}, {Step::Answer, 0}}},
        {"timed out, answered after the settling", {{Step::Wait, 1}, {Step::Settle, 1}, {Step::Answer, 0}}},
        {"only an earlier request's answer", {{Step::StaleAnswer, 0}, {Step::Wait, 1}, {Step::Settle, 1}}},
        {"two answers to one request", {{Step::Answer, 1}, {Step::Answer, 0}, {Step::Wait, 0}, {Step::Settle, 0}}},
        {"never written", {{Step::Settle, 1}, {Step::Answer, 0}}},
    };
    constexpr int kToken = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CYxWaitObj wait;
        wait.SetBlock();
        wait.SetTimeOut(20);
        ASSERT_EQ(wait.Lock(), 0);
        wait.SetToken(kToken);
        wait.SetState(1);
        std::vector<yxPacket> packets(c.moves.size());
        yxPacket* slot = nullptr;
        yxPacket* firstTaken = nullptr;
        int waited = 1;
        for (std::size_t i = 0; i < c.moves.size(); ++i) {
            const Move& move = c.moves[i];
            SCOPED_TRACE(i);
            switch (move.step) {
                case Step::Answer:
                case Step::StaleAnswer: {
                    const int token = move.step == Step::Answer ? kToken : kToken - 1;
                    const bool taken = wait.HandOver(token, &packets[i], slot);
                    EXPECT_EQ(taken, move.expected == 1);
                    if (taken && firstTaken == nullptr) {
                        firstTaken = &packets[i];
                    }
                    break;
                }
                case Step::Wait:
                    waited = wait.WaitTimeOut();
                    EXPECT_EQ(waited, move.expected);
                    break;
                case Step::Settle: EXPECT_EQ(wait.Settle(waited), move.expected); break;
            }
        }
        EXPECT_EQ(slot, firstTaken);
        EXPECT_EQ(wait.GetState(), 0);
        // Idle again with exactly one count: one acquire succeeds, a second one times out.
        EXPECT_EQ(wait.WaitTimeOut(), 0);
        EXPECT_EQ(wait.WaitTimeOut(), 1);
    }
}

}  // namespace
