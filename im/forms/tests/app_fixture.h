// DruvanIM running on a kwdhost device against a fresh fake engine, on its own UI thread; the
// test reads the screen through the text trace and snapshots, and taps what it reads.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core_fixture.h"
#include "imforms/druvan_im.h"
#include "kwd/host/screen.h"

namespace im::test {

// A roster entry in the group "Work".
inline RosterEntry AtWork(const std::string& id, const std::string& nick, int presence)
{
    RosterEntry entry = Entry(id, nick, presence);
    entry.group = "Work";
    return entry;
}

class ImApp : public ::testing::Test {
protected:
    using json = nlohmann::json;
    using DrawnText = Kwd::Host::Screen::DrawnText;

    void SetUp() override;
    void TearDown() override;

    // Starts the app (after the engine's answers are scripted): launched with `launch` as its
    // app-control argument when not empty.
    void Start(const std::string& launch = std::string());
    // Runs `work` on the app's UI thread between two of its events, waiting up to `cap` or the
    // app's end; work that has not started by then never runs.
    void OnApp(kwdhost::CallableRef<void()> work, std::chrono::milliseconds cap = kwdhost::kDefaultCap);
    // Queues `work` for the app's UI thread without waiting (work that opens a modal box).
    void Post(const std::function<void()>& work);
    bool WaitFor(kwdhost::CallableRef<bool()> condition);
    // Moves the platform clock on, tick by tick, letting the app and the engine's answers run.
    void Advance(long long ms);
    bool WaitForEnd();
    bool AppRunning() const;

    std::vector<DrawnText> Trace();
    // The texts on screen, in drawing order.
    std::vector<std::string> Texts();
    bool Shows(const std::string& text);
    bool WaitForText(const std::string& text);
    // A group header row: its name with its online count on the same line, right of it.
    bool ShowsGroup(const std::string& name, const std::string& count);
    bool WaitForGroup(const std::string& name, const std::string& count);
    // The first drawn text equal to `text` (null when none).
    std::unique_ptr<DrawnText> Find(const std::string& text);
    // Taps (or long-presses) the middle of the first drawn text equal to `text`; false when
    // none shows.
    bool TapText(const std::string& text, bool longPress = false);
    // Taps the last drawn copy of `text`: with boxes on screen, the top box's, the only one
    // that takes a tap (a copy under it would give the top box a tap beside its buttons).
    bool TapTopmost(const std::string& text);
    // Where a snapshot named `name` goes: the test's own device folder, which stays when the
    // test fails (with a golden's diff beside it) and goes when it passes.
    std::string Shot(const std::string& name) const { return device->host.DeviceFolder() + "/" + name; }
    int State();
    // Whether the account list's processing animation runs.
    bool Animating();

    void Answer(const std::string& cmd, json answers);
    void SendEvent(const std::string& cmd, json data);
    std::vector<std::string> Requests(std::size_t since = 0);
    void AnswerAccounts(const std::vector<json>& accounts);
    void AnswerRoster(const std::vector<RosterEntry>& entries);
    // The engine's answer to the app's question for the account's own presence comes after the
    // roster's, and rebuilds the buddy list when taken in: a tap on a row before then can be
    // lost with the rows it pressed. A test that taps a buddy scripts that answer with a status
    // text of its own (AnswerOwnPresence, before Start) and waits for the text to show.
    void AnswerOwnPresence();
    bool WaitForOwnPresence() { return WaitForText(kOwnStatusText); }
    static constexpr const char* kOwnStatusText = "at my desk";

    FakeEngine engine;
    std::unique_ptr<ImDevice> device;
    DruvanIM* app = nullptr;   // the running application, on its thread
    std::string profileExtra;  // set in a derived fixture's constructor
    bool sim = true;

private:
    bool TapAt(const std::unique_ptr<DrawnText>& drawn, const std::string& text, bool longPress);

    std::thread thread_;
};

class ImAppWithoutSim : public ImApp {
protected:
    ImAppWithoutSim() { sim = false; }
};

// The text trace's texts in reading order (top to bottom, then left to right).
std::vector<std::string> ReadingOrder(std::vector<Kwd::Host::Screen::DrawnText> trace);

}  // namespace im::test
