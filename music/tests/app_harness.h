#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kwdhost/host.h"
#include "music/form/base_tab_form.h"

// How a test's phone is set up before Orvane starts.
struct AppSetup {
    // Lines of device.ini; the default has a SIM of country 234, which the service serves.
    std::string profile = "[sim]\nmcc=234\nmnc=10\n";
    // The launch arguments after the first two.
    std::vector<std::string> arguments;
    bool disclaimerAccepted = true;
    // "/Res/String/disclaimer.xml"; none when empty.
    std::string disclaimer = "<disclaimer><en>Terms of use</en></disclaimer>";
    // More pictures of the common group, each a plain square.
    std::vector<std::string> commonPictures = {};
};

// What the test forms saw, one line an event: "shown 5", "back 5 from 8".
std::vector<std::string> FormEvents();

// A screen standing in for the forms built later: it leaves a record naming itself and notes
// what it is handed back.
class ProbeForm : public BaseForm {
public:
    explicit ProbeForm(FormType type) : type_(type) {}
    bool Construct() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData* data) override;
    void FinalInitializing() override;

private:
    FormType type_;
};

class ProbeTabForm : public BaseTabForm {
public:
    explicit ProbeTabForm(FormType type) : type_(type) {}
    bool Construct() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData* data) override;
    void FinalInitializing() override;

private:
    FormType type_;
};

// A phone with Orvane's files (service table, strings, tab pictures) and the app running on its
// own UI thread; the probe forms are registered for every type but 67 and 68.
class AppHarness {
public:
    explicit AppHarness(const AppSetup& setup = AppSetup());
    ~AppHarness();

    // Runs `work` on the app's UI thread and waits for it, up to `cap` or the app's end; work
    // that has not started by then never runs.
    void OnApp(kwdhost::CallableRef<void()> work, std::chrono::milliseconds cap = kwdhost::kDefaultCap);
    // The work queued on the UI thread without waiting for it (it may open a box that waits for a
    // tap); what it captures must outlive it. Null when it could not be queued.
    std::shared_ptr<std::atomic<bool>> Post(const std::function<void()>& work);
    bool WaitForEnd();
    bool Running() const;
    FormType CurrentType();
    // The types of the history records, oldest first.
    std::vector<int> History();
    // Switches through the form manager and waits until the switch is done.
    void Open(FormType type, bool pushHistory = true);
    void Back();
    std::vector<std::string> LogLines();

    kwdhost::Host host;

private:
    std::thread app_;
    std::shared_ptr<std::vector<std::string>> log_ = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::mutex> logLock_ = std::make_shared<std::mutex>();
};
