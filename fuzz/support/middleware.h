// The middleware up on the harnesses' device, with a 240 by 320 screen and a root applet of
// the porting layer, as an application's start brings it up; gone, with every global it
// made, as the application's end takes it. Made and ended on the device's thread.
#pragma once

class palCApplet;

namespace fuzz_device {

class Middleware {
public:
    Middleware();
    ~Middleware();
    Middleware(const Middleware&) = delete;
    Middleware& operator=(const Middleware&) = delete;

private:
    palCApplet* applet_ = nullptr;
};

}  // namespace fuzz_device
