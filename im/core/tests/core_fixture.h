// The IM core on a kwdhost device against a fresh fake engine: the controller's record, the
// adapter connected, and the test in the controller's place, taking the queued events.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "imcore/yx_adapter.h"
#include "imcore/yx_listener.h"
#include "support/client_fixture.h"
#include "support/im_device.h"

namespace im::test {

// The form on screen, as far as the adapter reaches it.
class RecordingForms : public IMUI_Manager {
public:
    void SendBaseFormUserEvent(int eventId) override { events.push_back(eventId); }
    std::vector<int> events;
};

class ImCore : public ::testing::Test {
protected:
    using String = Kwd::Base::String;
    using json = nlohmann::json;

    void SetUp() override;
    void TearDown() override;

    // Runs `work` on the UI thread holding the application's lock, as the controller does.
    void OnUi(const std::function<void()>& work);
    // The events queued so far, taken off the ring as the timer tick would.
    std::vector<EventPacket> Drain();
    // Waits until an event with this id (and wParam, when given) was queued; the events so far.
    bool AwaitEvent(int id, int wParam = -1);
    bool Seen(int id, int wParam = -1) const;
    void Answer(const std::string& cmd, json answers);
    void SendEvent(const std::string& cmd, json data);
    // The commands the engine saw from `since` on, in order.
    std::vector<std::string> Requests(std::size_t since = 0);
    json RequestData(const std::string& cmd, std::size_t since = 0);
    // The engine's accounts list answered and taken, with the first account made current.
    void LoadAccounts(const std::vector<json>& accounts);
    // The notifications log: one row of fields per line.
    std::vector<std::vector<std::string>> Notifications() const;
    Entry_Account* AccountOf(int id) const { return icl->account_Manager->GetAccountfromAID(id); }

    FakeEngine engine;
    std::unique_ptr<ImDevice> device;
    std::unique_ptr<ICL_Manager> icl;
    RecordingForms forms;
    std::vector<EventPacket> events;
};

// One account of an "Application.GetAccounts" answer.
nlohmann::json EngineAccount(int id, const char* name, const char* login, const char* brand, int serviceKey,
                             int gatewayStatus, int presence = 1, const char* statusText = nullptr, int unread = 0);
// One roster entry; `from`/`to` subscriptions (-1: not sent).
struct RosterEntry {
    std::string id;
    std::string nick;
    int presence = 1;
    int from = 1;
    int to = 1;
    std::string group;
    bool deleted = false;
    std::string statusText;
};
inline RosterEntry Entry(std::string id, std::string nick, int presence = 1, int from = 1, int to = 1)
{
    RosterEntry e;
    e.id = std::move(id);
    e.nick = std::move(nick);
    e.presence = presence;
    e.from = from;
    e.to = to;
    return e;
}
nlohmann::json Roster(const std::vector<RosterEntry>& entries);
nlohmann::json RosterUpdate(int account, const std::vector<RosterEntry>& entries);
nlohmann::json NewMessage(int account, const std::string& from, const std::string& body);
nlohmann::json OperationMode(int account, int mode);

}  // namespace im::test
