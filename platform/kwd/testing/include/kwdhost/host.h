#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kwd/ui/events.h"
#include "kwdhost/callable_ref.h"
#include "kwdhost/test_folder.h"

// kwdhost: runs the platform in a test. It sets up a device folder and the virtual clock,
// runs a UI thread with the platform's event loop, and drives it: RunUntilIdle,
// WaitFor(condition, cap), Advance(ms). Other apps of the device run in child kwd-apphosts.
// Apps never see it.
namespace kwdhost {

// A guard against a hang, in real time, never a test's expectation: a loaded machine
// (a CI run on two cores, every test program at once) once took over 20 s to reach an
// app's screen that takes seven alone.
constexpr std::chrono::milliseconds kDefaultCap{60000};

class Host {
public:
    // A fresh device folder of the test's own (a TestFolder) with `profile` as its
    // device.ini, opened for app `appId`; the virtual clock at 2011-03-01 09:00:00 UTC; and a
    // UI thread with an event loop.
    explicit Host(const std::string& profile = std::string(), const std::string& appId = "kwdtest");
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Runs `work` on the UI thread and returns when it has run.
    void Call(CallableRef<void()> work);

    bool RunUntilIdle(std::chrono::milliseconds cap = kDefaultCap);
    // Checks `condition` whenever the loops are idle, until it holds or `cap` of real time
    // passed (for work that comes from outside the loops: sockets, other processes).
    bool WaitFor(CallableRef<bool()> condition, std::chrono::milliseconds cap = kDefaultCap);
    bool Advance(long long milliseconds, std::chrono::milliseconds cap = kDefaultCap);

    // The phone's fingers, keys and screen (needs the app's frame; each waits until idle).
    // Points are screen pixels as the phone is turned now.
    bool Tap(int x, int y);
    bool Press(int x, int y);
    bool Release(int x, int y);
    // A finger pressed at the start, moved in `steps` even steps and lifted at the end.
    bool Drag(int fromX, int fromY, int toX, int toY, int steps = 8);
    // Two fingers: the first pressed at (x, y), a second pressed at `from`, moved in `steps`
    // even steps to `to` and lifted, then the first lifted.
    bool Pinch(int x, int y, int fromX, int fromY, int toX, int toY, int steps = 4);
    // Held past the long-press time on the clock, then lifted.
    bool LongPress(int x, int y);
    bool Key(Kwd::Ui::KeyCode key);
    bool Type(const std::string& utf8);
    // The keypad's character being composed ("" ends the composition).
    bool Compose(const std::string& utf8);
    bool Turn(Kwd::Ui::OrientationStatus status);
    // Writes the screen as PNG; fails the test (and answers false) when it cannot.
    bool Snapshot(const std::string& pngPath);

    const std::string& DeviceFolder() const { return folder_.Path(); }
    // The lines of one of the device's logs ("appcontrol", "notifications"), fields
    // separated by tabs.
    std::vector<std::string> DeviceLog(const std::string& name) const;
    // The host path of a platform path ("/Home/x" is the app's home folder's x).
    std::string HostPath(const std::string& platformPath) const;

private:
    struct UiThread;
    TestFolder folder_;  // the device folder; goes after the device is closed
    std::unique_ptr<UiThread> ui_;
};

}  // namespace kwdhost
