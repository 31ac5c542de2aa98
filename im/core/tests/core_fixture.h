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

// The form manager as the controller reaches it: what it was asked to show, recorded, and
// the buttons its message boxes answer, scripted (OK when none is left).
class RecordingForms : public IMUI_Manager {
public:
    struct Box {
        std::string title;
        std::string text;
        int style;
    };
    void SendBaseFormUserEvent(int eventId) override { events.push_back(eventId); }
    result CreateUIManager(void*) override { return Kwd::E_SUCCESS; }
    result DestroyUIManager() override { return Kwd::E_SUCCESS; }
    void im_form_change(int state, int wParam, void* lParam) override
    {
        current_state = state;
        forms.push_back({state, wParam});
        formArgs.push_back(lParam);
    }
    void im_event_process(int eventid, int wParam, void*) override { replayed.push_back({eventid, wParam}); }
    void im_popup_progress(String, String text) override { progress.push_back(text.ToUtf8()); }
    void im_popup_netDisconnectMsg(int reason) override { netReasons.push_back(reason); }
    void im_popup_netConnectMsg() override { networkBoxes.push_back({"connected", "reconnected", 0}); }
    void im_send_chat(String text, int token) override { bubbles.push_back({text.ToUtf8(), token}); }
    void im_redraw_chat(int type, String text) override { redrawn.push_back({text.ToUtf8(), type}); }
    void AccountListAnimation(int) override { ++animations; }
    void AccountListStopAnimation() override { ++animationStops; }
    void CloseProgressPopup() override { ++closed; }
    int CreateMsgPopup(String title, String text, int style) override
    {
        boxes.push_back({title.ToUtf8(), text.ToUtf8(), style});
        if (answers.empty()) {
            return IM_MSGBOX_RESULT_OK;
        }
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void CreateNetworkMsgPopup(String title, String text) override
    {
        networkBoxes.push_back({title.ToUtf8(), text.ToUtf8(), 0});
    }
    void DeleteNetworkMsgPopup() override { ++networkDeletes; }
    String GetISPText(int isp) override { return String(("net" + std::to_string(isp)).c_str()); }
    bool IsFormVisible() const override { return true; }
    int CountDownUnblock() override { return --unblockCount; }
    String AddedBuddyID() const override { return String(added.c_str()); }
    void SetInvitedBuddy(String id) override { invited = id.ToUtf8(); }

    std::vector<int> events;
    std::vector<std::pair<int, int>> forms;  // state, wParam
    std::vector<void*> formArgs;
    std::vector<std::pair<int, int>> replayed;
    std::vector<std::string> progress;
    std::vector<int> netReasons;
    std::vector<std::pair<std::string, int>> bubbles;
    std::vector<std::pair<std::string, int>> redrawn;
    std::vector<Box> boxes;
    std::vector<Box> networkBoxes;
    std::vector<int> answers;
    int animations = 0;
    int animationStops = 0;
    int closed = 0;
    int networkDeletes = 0;
    int unblockCount = 0;
    std::string added;
    std::string invited;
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

// One tick of the controller, as its timer would run it.
void Tick(ICL_Manager& icl);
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
