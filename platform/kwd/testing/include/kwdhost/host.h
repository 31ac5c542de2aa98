#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// kwdhost: runs the platform in a test. It sets up a device folder and the virtual clock,
// runs a UI thread with the platform's event loop, and drives it: RunUntilIdle,
// WaitFor(condition, cap), Advance(ms). Other apps of the device run in child kwd-apphosts.
// Apps never see it.
namespace kwdhost {

constexpr std::chrono::milliseconds kDefaultCap{20000};

class Host {
public:
    // A fresh device folder under the test's temporary directory with `profile` as its
    // device.ini, opened for app `appId`; the virtual clock at 2011-03-01 09:00:00 UTC; and a
    // UI thread with an event loop.
    explicit Host(const std::string& profile = std::string(), const std::string& appId = "kwdtest");
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    // Runs `work` on the UI thread and returns when it has run.
    void Call(const std::function<void()>& work);

    bool RunUntilIdle(std::chrono::milliseconds cap = kDefaultCap);
    // Checks `condition` whenever the loops are idle, until it holds or `cap` of real time
    // passed (for work that comes from outside the loops: sockets, other processes).
    bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds cap = kDefaultCap);
    bool Advance(long long milliseconds, std::chrono::milliseconds cap = kDefaultCap);

    const std::string& DeviceFolder() const { return deviceFolder_; }
    // The lines of one of the device's logs ("appcontrol", "notifications"), fields
    // separated by tabs.
    std::vector<std::string> DeviceLog(const std::string& name) const;
    // The host path of a platform path ("/Home/x" is the app's home folder's x).
    std::string HostPath(const std::string& platformPath) const;

private:
    struct UiThread;
    std::string deviceFolder_;
    std::unique_ptr<UiThread> ui_;
};

}  // namespace kwdhost
