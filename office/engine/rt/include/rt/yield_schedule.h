// The yields of a long loop over records, rows, objects or parts whose count is not shown
// ahead: after the 3rd item, then after every 6th, 12th, 24th and 48th, and from then on
// after every `cap`th. Each yield raises the engine's progress limit and advances its
// progress by one, so that the bar moves however long the loop runs.
#pragma once

class YieldSchedule {
public:
    static constexpr int kDefaultCap = 50;

    explicit YieldSchedule(int cap = kDefaultCap) : cap_(cap) {}

    // One more item done; true when the loop yielded for it.
    bool step();

private:
    int count_ = 0;
    int next_ = 3;
    int interval_ = 3;
    int cap_;
};
