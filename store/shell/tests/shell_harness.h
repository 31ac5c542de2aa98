#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "kwdhost/host.h"
#include "shell/gostra_view_manager.h"
#include "store_testing/store_fixture.h"

// How a test's phone is set up before the store starts.
struct ShellSetup {
    // Lines of the device profile besides the SIM, IMEI, model and packages.
    std::string profile;
    // More lines of the profile's [packages] section ("app id=TYPE:VERSION") and [system].
    std::string packages;
    std::string system;
    // More lines of the store's configuration section; "@STORE@" stands for the stand-in's
    // URL, here and in the answers.
    std::string settings;
    std::string model = "QR-M2300";
    bool sim = true;
    bool imei = true;
    // Free bytes of the home folder when the store starts (-1: the host disk's room).
    long long freeHomeBytes = -1;
    // The application's launch arguments (texts), as the platform passes them.
    std::vector<std::string> launchArgs;
    // Answers scripted before the start, by function name.
    std::vector<std::pair<std::string, nlohmann::json>> answers;
    // The store's application id on the device.
    std::string appId = "gostra";
};

// A phone with the store stand-in, and the store running on its own UI thread; a test's
// work reaches that thread through OnApp.
class ShellHarness {
public:
    explicit ShellHarness(const ShellSetup& setup = ShellSetup());
    ~ShellHarness();

    // Runs `work` on the store's UI thread and waits for it, up to `cap` or the store's end;
    // work that has not started by then never runs.
    void OnApp(kwdhost::CallableRef<void()> work, std::chrono::milliseconds cap = kwdhost::kDefaultCap);
    bool WaitFor(kwdhost::CallableRef<bool()> condition);
    // Waits until the store has no request in flight and the loops are idle.
    void Settle();
    bool AppRunning() const;
    // Waits for the application to end; true when it did.
    bool WaitForEnd();

    // The decoded store requests the stand-in saw, by function name.
    std::vector<nlohmann::json> RequestsNamed(const std::string& name);
    static std::string Param(const nlohmann::json& request, const std::string& name);
    // A setting of the saved configuration file as Python's configparser reads it; empty when
    // it is not there.
    std::string SavedSetting(const std::string& key);

    GostraFormId TopFormId();
    GostraPopupId PopupId();
    std::string ConfigFileText() const;
    std::vector<std::string> LogLines();
    std::string StoreUrl() const { return "http://127.0.0.1:" + std::to_string(fixture.HttpPort()); }
    bool LogHas(const std::string& text);

    kwdhost::Host host;
    StoreFixture fixture;

private:
    std::thread app_;
    std::shared_ptr<std::vector<std::string>> log_;
    std::shared_ptr<std::mutex> logLock_;
};

// One scripted document answer holding these values, in order.
nlohmann::json OneAnswer(const std::vector<std::pair<std::string, std::string>>& values);

// The profile of a plain phone: SIM 450/5, an IMEI, a model and the store's package.
std::string ShellProfile(const ShellSetup& setup);

// A phone on the same SIM as last time, its store cached, whose upgrade check asks nothing.
ShellSetup ReadyStoreSetup();
