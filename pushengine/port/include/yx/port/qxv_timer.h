// The one platform timer that serves the engine's timer queue.
#pragma once

#include "kwd/runtime/timer.h"
#include "yx/base/timer.h"

class YxQXVTimer : public YxTimer, public Kwd::Base::Runtime::ITimerEventListener {
public:
    static constexpr unsigned long kMinimumInterval = 50;
    // The model whose platform timer cannot fire sooner.
    static constexpr unsigned long kSlowModelInterval = 200;

    YxQXVTimer();
    ~YxQXVTimer() override;

    YxResult initialize();
    YxResult startTimer(unsigned long milliseconds) override;
    void cancelTimer() override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    unsigned long getMinimumInterval() const { return minimumInterval_; }
    // The testers' debug file may ask for another floor.
    void setMinimumInterval(unsigned long milliseconds) { minimumInterval_ = milliseconds; }

private:
    Kwd::Base::Runtime::Timer timer_;
    unsigned long minimumInterval_;
};
