// The countdown behind the refusal seams of the office's allocators: the nth request from
// now on is refused, and every later one while the refusal is sticky.
#pragma once

namespace common {

class RefusalCountdown {
public:
    // 1 refuses the next request; 0 refuses nothing.
    void Arm(long n, bool sticky)
    {
        countdown = n;
        stickyRefusal = sticky;
        came = false;
    }
    // Whether a refusal asked for has not come yet.
    bool Pending() const { return countdown != 0 && !came; }
    // Called once per request: true when this one is refused.
    bool Refuses()
    {
        if (countdown == 0) {
            return false;
        }
        if (countdown > 1) {
            --countdown;
            return false;
        }
        came = true;
        if (!stickyRefusal) {
            countdown = 0;
        }
        return true;
    }

private:
    long countdown = 0;
    bool stickyRefusal = false;
    bool came = false;
};

}  // namespace common
