#pragma once

namespace Kwd::System {

// The running application hears of the screen going on and off when it implements this.
class IScreenEventListener {
public:
    virtual ~IScreenEventListener() = default;
    virtual void OnScreenOn() = 0;
    virtual void OnScreenOff() = 0;
};

}  // namespace Kwd::System
