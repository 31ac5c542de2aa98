#include "core_fixture.h"

#include "imcore/icl_manager.h"
#include "kwd/runtime/timer.h"

namespace im::test {

using nlohmann::json;
using namespace Yx::ADAPTER;

void Tick(ICL_Manager& icl)
{
    Kwd::Base::Runtime::Timer timer;
    timer.Construct(icl);
    icl.OnTimerExpired(timer);
    timer.Cancel();
}

void ImCore::SetUp()
{
    ASSERT_TRUE(engine.running());
    device = std::make_unique<ImDevice>(engine.profile());
    imui = &forms;
    icl = std::make_unique<ICL_Manager>(LAUNCH_NORMAL, 0, 0, String());
    icl->account_Manager = std::make_unique<MGR_Account>();
    icl->yx = std::make_unique<Yx_Adapter>();
    bool ok = false;
    OnUi([&] { ok = icl->yx->imYx_Init(icl.get()) && icl->yx->imYx_Connect(); });
    ASSERT_TRUE(ok);
    ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "Event.SetFilter"}}).is_null());
}

void ImCore::TearDown()
{
    if (icl) {
        icl->yx.reset();
    }
    icl.reset();
    imui = nullptr;
    device.reset();
}

void ImCore::OnUi(const std::function<void()>& work)
{
    device->host.Call([&] {
        GlobalLock lock;
        ASSERT_TRUE(lock.Held());
        work();
    });
}

std::vector<EventPacket> ImCore::Drain()
{
    GlobalLock lock;
    EventPacket event;
    while (icl->TakeEvent(event)) {
        events.push_back(event);
    }
    return events;
}

bool ImCore::Seen(int id, int wParam) const
{
    for (const EventPacket& e : events) {
        if (e.GetEventID() == id && (wParam < 0 || e.GetwParam() == wParam)) {
            return true;
        }
    }
    return false;
}

bool ImCore::AwaitEvent(int id, int wParam)
{
    return device->host.WaitFor(
        [&] {
            Drain();
            return Seen(id, wParam);
        },
        std::chrono::seconds(10));
}

void ImCore::Answer(const std::string& cmd, json answers)
{
    ASSERT_TRUE(engine.request({{"op", "answer"}, {"cmd", cmd}, {"answers", std::move(answers)}}).value("ok", false));
}

void ImCore::SendEvent(const std::string& cmd, json data)
{
    ASSERT_EQ(engine.request({{"op", "event"}, {"cmd", cmd}, {"data", std::move(data)}}).value("sent", 0), 1);
}

std::vector<std::string> ImCore::Requests(std::size_t since)
{
    std::vector<std::string> seen;
    for (const json& e : engine.events(since)) {
        if (e.value("kind", "") == "request" && e["cmd"].is_string() && e["cmd"] != "Event.SetFilter") {
            seen.push_back(e["cmd"]);
        }
    }
    return seen;
}

json ImCore::RequestData(const std::string& cmd, std::size_t since)
{
    const json seen = engine.wait({{"kind", "request"}, {"cmd", cmd}}, 10000, since);
    return seen.is_null() ? json() : seen["data"];
}

void ImCore::LoadAccounts(const std::vector<json>& accounts)
{
    Answer("Application.GetAccounts", json::array({{{"data", List(accounts)}}}));
    int token = 0;
    OnUi([&] { token = icl->yx->imYx_processGetAccount(); });
    ASSERT_GT(token, 0);
    ASSERT_TRUE(AwaitEvent(YxPROCESS_GETACCOUNT));
    GlobalLock lock;
    icl->account_Manager->current_account = icl->account_Manager->GetAccount(0);
}

std::vector<std::vector<std::string>> ImCore::Notifications() const
{
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : device->host.DeviceLog("notifications")) {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
            fields.push_back(line.substr(start, tab - start));
        }
        fields.push_back(line.substr(start));
        if (!fields.empty() && fields[0] == "notify") {
            rows.push_back(fields);
        }
    }
    return rows;
}

json EngineAccount(int id, const char* name, const char* login, const char* brand, int serviceKey, int gatewayStatus,
                   int presence, const char* statusText, int unread)
{
    std::vector<E> service = {{1058876, "service_isEnabled", Bool(true)},
                              {1078281, "im_presenceType", Int(presence)},
                              {1078290, "im_gatewayStatus", Int(gatewayStatus)}};
    if (statusText != nullptr) {
        service.push_back({1078282, "im_statusText", Str(statusText)});
    }
    std::vector<E> entries = {{1058817, "account_loginUsername", Str(login)},
                              {1058843, "account_id", Short(id)},
                              {1058860, "account_brandId", Str(brand)},
                              {1058861, "account_unreadCount", Int(unread)},
                              {1058830, "account_services", Map({{serviceKey, nullptr, Map(std::move(service))}})}};
    if (name != nullptr) {
        entries.push_back({1058828, "account_name", Str(name)});
    }
    return Map(std::move(entries));
}

namespace {

json RosterEntries(const std::vector<RosterEntry>& entries)
{
    std::vector<json> items;
    for (const RosterEntry& r : entries) {
        std::vector<E> e = {{1078278, "im_userId", Str(r.id)}, {1078281, "im_presenceType", Int(r.presence)}};
        if (!r.nick.empty()) {
            e.push_back({1078279, "im_nickName", Str(r.nick)});
        }
        if (r.from >= 0) {
            e.push_back({1078283, "im_fromSubscription", Int(r.from)});
        }
        if (r.to >= 0) {
            e.push_back({1078284, "im_toSubscription", Int(r.to)});
        }
        if (!r.group.empty()) {
            e.push_back({1078285, "im_groups", List({Str(r.group)})});
        }
        if (!r.statusText.empty()) {
            e.push_back({1078282, "im_statusText", Str(r.statusText)});
        }
        if (r.deleted) {
            e.push_back({1078277, "im_isDeleteRequest", Bool(true)});
        }
        items.push_back(Map(std::move(e)));
    }
    return List(items);
}

}  // namespace

json Roster(const std::vector<RosterEntry>& entries) { return RosterEntries(entries); }

json RosterUpdate(int account, const std::vector<RosterEntry>& entries)
{
    return Map({{1077272, "ipc_dcAccountId", Short(account)}, {1078299, "im_roster", RosterEntries(entries)}});
}

json NewMessage(int account, const std::string& from, const std::string& body)
{
    return Map({{1077272, "ipc_dcAccountId", Short(account)},
                {1077278, "ipc_dcData",
                 Map({{1078292, "im_messageType", Int(1)},
                      {1078298, "im_body", Str(body)},
                      {1078293, "im_fromUserId", Str(from)},
                      {1078294, "im_toUserId", Str("me")}})}});
}

json OperationMode(int account, int mode)
{
    return Map({{1077272, "ipc_dcAccountId", Short(account)}, {1078291, "im_operationMode", Short(mode)}});
}

}  // namespace im::test
