// A board in the test's own process, for driver tests that look at registers and models
// directly. The end of a run (power off, a reset, a halt) is thrown as RunEnded, so a
// test can expect it; the boot code is built with unwind tables for that reason.
#pragma once

#include "hw/board.h"

#include <optional>

namespace vorn::hw {

struct RunEnded {
    RunResult result;
};

class LocalBoard {
public:
    explicit LocalBoard(BoardConfig config = {}) : board_(ram_, always_on_, config)
    {
        populate_rk9x40(board_);
        board_.set_run_sink([](RunResult& result) { throw RunEnded{result}; }, true);
    }
    Board& operator*() { return board_; }
    Board* operator->() { return &board_; }
    RamBacking& ram() { return ram_; }
    AlwaysOn& always_on() { return always_on_; }

private:
    RamBacking ram_;
    AlwaysOn always_on_;
    Board board_;
};

// Runs `action` and returns how it ended the run, or nothing when it came back normally.
template <typename Action>
std::optional<RunResult> run_end_of(Action&& action)
{
    try {
        action();
    } catch (const RunEnded& ended) {
        return ended.result;
    }
    return std::nullopt;
}

}  // namespace vorn::hw
