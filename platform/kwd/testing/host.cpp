#include "kwdhost/host.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <fstream>
#include <future>
#include <mutex>

#include "kwd/host/app_run.h"
#include "kwd/host/clock.h"
#include "kwd/host/device.h"
#include "kwd/host/driving.h"
#include "kwd/host/screen.h"
#include "kwd/runtime/thread.h"

namespace kwdhost {

namespace {

// 2011-03-01 09:00:00 UTC.
constexpr long long kVirtualStart = 1298970000000LL;

}  // namespace

// The UI thread of platform tests: an event-driven platform thread whose events are the
// test's calls.
struct Host::UiThread : Kwd::Base::Runtime::Thread {
    void OnUserEventReceivedN(Kwd::RequestId, Kwd::Base::Collection::IList*) override
    {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(mutex);
            work = std::move(pending);
        }
        work();
    }
    std::mutex mutex;
    std::function<void()> pending;
};

Host::Host(const std::string& profile, const std::string& appId) : ui_(std::make_unique<UiThread>())
{
    if (!profile.empty()) {
        std::ofstream(folder_.Path() + "/device.ini") << profile;
    }
    if (Kwd::Host::Device::Open(folder_.Path(), appId) != Kwd::E_SUCCESS) {
        ADD_FAILURE() << "the device folder " << folder_.Path() << " does not open";
    }
    Kwd::Host::Clock::UseVirtual(kVirtualStart);
    Kwd::Host::SetAppHostProgram(KWD_APPHOST);
    ui_->Construct("kwdhost UI", Kwd::Base::Runtime::THREAD_TYPE_EVENT_DRIVEN);
    ui_->Start();
}

Host::~Host()
{
    Kwd::Host::EndChildApps();
    RunUntilIdle();
    ui_->Stop();
    ui_->Join();
    Kwd::Host::Device::Close();
}

std::string Host::HostPath(const std::string& platformPath) const
{
    Kwd::Host::ResolvedPath resolved;
    Kwd::Host::Device::Resolve(Kwd::Base::String(platformPath.c_str()), false, resolved);
    return resolved.host;
}

std::vector<std::string> Host::DeviceLog(const std::string& name) const
{
    std::vector<std::string> lines;
    std::ifstream log(folder_.Path() + "/logs/" + name + ".log");
    for (std::string line; std::getline(log, line);) {
        lines.push_back(line);
    }
    return lines;
}

void Host::Call(CallableRef<void()> work)
{
    std::promise<void> done;
    {
        std::lock_guard<std::mutex> lock(ui_->mutex);
        ui_->pending = [&] {
            work();
            done.set_value();
        };
    }
    ui_->SendUserEvent(0, nullptr);
    done.get_future().wait();
}

bool Host::RunUntilIdle(std::chrono::milliseconds cap) { return Kwd::Host::RunUntilIdle(cap); }

bool Host::WaitFor(CallableRef<bool()> condition, std::chrono::milliseconds cap)
{
    auto deadline = std::chrono::steady_clock::now() + cap;
    for (;;) {
        Kwd::Host::RunUntilIdle(cap);
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

bool Host::Advance(long long milliseconds, std::chrono::milliseconds cap)
{
    return Kwd::Host::Advance(milliseconds, cap);
}

bool Host::Press(int x, int y) { return Kwd::Host::Screen::Touch(Kwd::Ui::TOUCH_PRESSED, x, y) && RunUntilIdle(); }

bool Host::Release(int x, int y) { return Kwd::Host::Screen::Touch(Kwd::Ui::TOUCH_RELEASED, x, y) && RunUntilIdle(); }

bool Host::Tap(int x, int y) { return Press(x, y) && Release(x, y); }

bool Host::Drag(int fromX, int fromY, int toX, int toY, int steps)
{
    if (!Press(fromX, fromY)) {
        return false;
    }
    for (int i = 1; i <= steps; ++i) {
        int x = fromX + (toX - fromX) * i / steps, y = fromY + (toY - fromY) * i / steps;
        if (!Kwd::Host::Screen::Touch(Kwd::Ui::TOUCH_MOVED, x, y) || !RunUntilIdle()) {
            return false;
        }
    }
    return Release(toX, toY);
}

bool Host::Pinch(int x, int y, int fromX, int fromY, int toX, int toY, int steps)
{
    using Kwd::Host::Screen::SecondTouch;
    if (!Press(x, y) || !SecondTouch(Kwd::Ui::TOUCH_PRESSED, fromX, fromY) || !RunUntilIdle()) {
        return false;
    }
    for (int i = 1; i <= steps; ++i) {
        if (!SecondTouch(Kwd::Ui::TOUCH_MOVED, fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps) ||
            !RunUntilIdle()) {
            return false;
        }
    }
    return SecondTouch(Kwd::Ui::TOUCH_RELEASED, toX, toY) && RunUntilIdle() && Release(x, y);
}

bool Host::LongPress(int x, int y)
{
    // Past the platform's long-press time (800 ms) on the clock.
    return Press(x, y) && Advance(1000) && Release(x, y);
}

bool Host::Key(Kwd::Ui::KeyCode key)
{
    return Kwd::Host::Screen::Key(key, Kwd::Ui::KEY_PRESSED) && Kwd::Host::Screen::Key(key, Kwd::Ui::KEY_RELEASED) &&
           RunUntilIdle();
}

bool Host::Type(const std::string& utf8) { return Kwd::Host::Screen::Type(utf8) && RunUntilIdle(); }

bool Host::Compose(const std::string& utf8) { return Kwd::Host::Screen::Compose(utf8) && RunUntilIdle(); }

bool Host::Turn(Kwd::Ui::OrientationStatus status) { return Kwd::Host::Screen::Turn(status) && RunUntilIdle(); }

bool Host::Snapshot(const std::string& pngPath)
{
    RunUntilIdle();
    std::string error;
    if (!Kwd::Host::Screen::Snapshot(pngPath, error)) {
        ADD_FAILURE() << "snapshot " << pngPath << ": " << error;
        return false;
    }
    return true;
}

}  // namespace kwdhost
