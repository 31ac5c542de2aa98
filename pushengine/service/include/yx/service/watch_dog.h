// The crash-loop watchdog: counts the engine's starts that did not last, in
// /Home/watchdog.dat, and holds the next start back after repeated ones.
#pragma once

#include <cstdint>
#include <string_view>

#include "kwd/result.h"
#include "kwd/runtime/timer.h"

class yxclientengine;

class YxWatchDog : public Kwd::Base::Runtime::ITimerEventListener {
public:
    static constexpr const char16_t* kPath = u"/Home/watchdog.dat";
    // The next text is written here first and renamed over the file, so that a cut leaves one
    // whole count or the other.
    static constexpr const char16_t* kNextPath = u"/Home/watchdog.dat.new";
    // Starts up to this many in a row go at once.
    static constexpr int kStartsWithoutHold = 3;
    static constexpr int kStableMillis = 900000;
    static constexpr int kMaxHoldMillis = 86400000;

    explicit YxWatchDog(yxclientengine& engine) : engine_(engine) {}

    // The file made when missing (with its folders) and the timer constructed; 0 on success.
    Kwd::result initialize();
    // The count the file holds; 0 for no file, one that cannot be read or holds no count.
    int getCount() const;
    Kwd::result setCount(int count);
    // A request of 0 ms starts the timer with 1 ms.
    Kwd::result setTimer(int milliseconds);
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    // The count that follows the first "Count" of the text, bounded to 0..INT32_MAX; 0
    // when there is none.
    static int parseCount(std::string_view text);
    // How long the start after `previousCount` earlier ones is held back: 0 while the new
    // count stays at most kStartsWithoutHold, else a minute doubled up to the 24-hour cap.
    static int holdMillis(int previousCount);

private:
    yxclientengine& engine_;
    Kwd::Base::Runtime::Timer timer_;
};
