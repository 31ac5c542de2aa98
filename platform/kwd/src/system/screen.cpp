#include "kwd/system/screen.h"

#include <mutex>
#include <string>

#include "app/app_events.h"
#include "kwd/host/device.h"
#include "kwd/host/device_events.h"

namespace Kwd::Host {

namespace {

struct Screen {
    std::string device;  // the device folder the state belongs to; a new one starts on
    bool on = true;
};

std::mutex screenMutex;
Screen screen;

}  // namespace

void SetScreenOn(bool on)
{
    {
        std::lock_guard<std::mutex> lock(screenMutex);
        std::string device = Device::Folder();
        if (screen.device != device) {
            screen = {device, true};
        }
        if (screen.on == on) {
            return;
        }
        screen.on = on;
    }
    Internal::DeliverToApplication([on](App::Application& app) {
        if (auto* listener = dynamic_cast<System::IScreenEventListener*>(&app)) {
            on ? listener->OnScreenOn() : listener->OnScreenOff();
        }
    });
}

}  // namespace Kwd::Host
