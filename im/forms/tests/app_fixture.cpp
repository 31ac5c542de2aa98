#include "app_fixture.h"

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "kwd/base/collection/array_list.h"
#include "imforms/account_list_form.h"
#include "kwd/host/app_run.h"
#include "kwdhost/app_work.h"

namespace im::test {

namespace {

DruvanIM* g_app = nullptr;

// DruvanIM with one more door: a test's work run on its UI thread.
class TestDruvanIM : public DruvanIM {
public:
    static Kwd::App::Application* Create()
    {
        g_app = new TestDruvanIM();
        return g_app;
    }
    void OnUserEventReceivedN(RequestId id, Kwd::Base::Collection::IList* args) override
    {
        if (!kwdhost::RunAppWork(id, args)) {
            DruvanIM::OnUserEventReceivedN(id, args);
        }
    }
};

}  // namespace

std::vector<std::string> ReadingOrder(std::vector<Kwd::Host::Screen::DrawnText> trace)
{
    std::stable_sort(trace.begin(), trace.end(),
                     [](const auto& a, const auto& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    std::vector<std::string> texts;
    for (const auto& t : trace) {
        texts.push_back(t.text);
    }
    return texts;
}

void ImApp::SetUp()
{
    ASSERT_TRUE(engine.running());
    device = std::make_unique<ImDevice>(engine.profile() + (sim ? "[sim]\nmcc=450\nmnc=5\n" : "") + profileExtra);
    std::filesystem::copy(DRUVAN_RES, device->host.HostPath("/Res"),
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
}

void ImApp::TearDown()
{
    if (thread_.joinable()) {
        Kwd::Host::RequestTerminate(false);
        thread_.join();
    }
    app = nullptr;
    g_app = nullptr;
    device.reset();
}

void ImApp::Start(const std::string& launch)
{
    if (!launch.empty()) {
        Kwd::Host::LaunchRequest request;
        request.appControlId = "kwd.appcontrol.native.app.IM";
        request.operationId = "kwd.appcontrol.operation.MAIN";
        request.arguments = {launch};
        Kwd::Host::SetLaunchRequest(request);
    }
    thread_ = std::thread([] {
        Kwd::Base::Collection::ArrayList args;
        Kwd::App::Application::Execute(TestDruvanIM::Create, &args, 1);
    });
    ASSERT_TRUE(device->host.WaitFor([] { return g_app != nullptr && Kwd::Host::Screen::HasFrame(); }));
    app = g_app;
}

bool ImApp::AppRunning() const { return Kwd::Host::IsAppRunning(); }

bool ImApp::WaitForEnd()
{
    const bool ended = WaitFor([] { return !Kwd::Host::IsAppRunning(); });
    if (ended && thread_.joinable()) {
        thread_.join();
    }
    return ended;
}

void ImApp::OnApp(kwdhost::CallableRef<void()> work, std::chrono::milliseconds cap)
{
    kwdhost::RunOnApp(device->host, work, cap);
}

void ImApp::Post(const std::function<void()>& work) { kwdhost::PostToApp(work); }

bool ImApp::WaitFor(kwdhost::CallableRef<bool()> condition)
{
    // The controller works on its 50 ms tick of the platform clock: the clock moves on a tick
    // at a time while the condition waits. The engine's answers come from its own process in
    // real time, so only a real-time bound can end the wait; it is the host's guard against a
    // hang, never a test's expectation.
    const auto deadline = std::chrono::steady_clock::now() + kwdhost::kDefaultCap;
    while (std::chrono::steady_clock::now() < deadline) {
        if (device->host.WaitFor(condition, std::chrono::milliseconds(20))) {
            return true;
        }
        if (!Kwd::Host::IsAppRunning()) {
            return condition();
        }
        device->host.Advance(ICL_Manager::kTickMs);
    }
    return condition();
}

void ImApp::Advance(long long ms)
{
    for (long long passed = 0; passed < ms; passed += ICL_Manager::kTickMs) {
        device->host.Advance(ICL_Manager::kTickMs);
    }
}

std::vector<Kwd::Host::Screen::DrawnText> ImApp::Trace() { return Kwd::Host::Screen::TextTrace(); }

std::vector<std::string> ImApp::Texts() { return ReadingOrder(Trace()); }

bool ImApp::Shows(const std::string& text)
{
    const std::vector<std::string> texts = Texts();
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

bool ImApp::WaitForText(const std::string& text)
{
    if (WaitFor([&] { return Shows(text); })) {
        return true;
    }
    std::string shown;
    for (const std::string& t : Texts()) {
        shown += "[" + t + "] ";
    }
    ADD_FAILURE() << "\"" << text << "\" not on screen; it shows " << shown;
    return false;
}

bool ImApp::ShowsGroup(const std::string& name, const std::string& count)
{
    for (const DrawnText& drawn : Trace()) {
        if (drawn.text != name) {
            continue;
        }
        for (const DrawnText& other : Trace()) {
            if (other.text == count && other.y == drawn.y && other.x > drawn.x) {
                return true;
            }
        }
    }
    return false;
}

bool ImApp::WaitForGroup(const std::string& name, const std::string& count)
{
    return WaitFor([&] { return ShowsGroup(name, count); }) || WaitForText(name + " " + count);
}

std::unique_ptr<Kwd::Host::Screen::DrawnText> ImApp::Find(const std::string& text)
{
    for (const DrawnText& drawn : Trace()) {
        if (drawn.text == text) {
            return std::make_unique<DrawnText>(drawn);
        }
    }
    return nullptr;
}

bool ImApp::TapAt(const std::unique_ptr<DrawnText>& drawn, const std::string& text, bool longPress)
{
    if (!drawn) {
        ADD_FAILURE() << "no \"" << text << "\" to tap";
        return false;
    }
    const int x = drawn->x + drawn->width / 2;
    const int y = drawn->y + drawn->height / 2;
    return longPress ? device->host.LongPress(x, y) : device->host.Tap(x, y);
}

bool ImApp::TapText(const std::string& text, bool longPress) { return TapAt(Find(text), text, longPress); }

bool ImApp::TapTopmost(const std::string& text)
{
    std::unique_ptr<DrawnText> drawn;
    for (const DrawnText& each : Trace()) {
        if (each.text == text) {
            drawn = std::make_unique<DrawnText>(each);
        }
    }
    return TapAt(drawn, text, false);
}

int ImApp::State()
{
    int state = -1;
    OnApp([&] {
        if (app != nullptr && app->Controller() != nullptr) {
            state = app->Controller()->current_state;
        }
    });
    return state;
}

bool ImApp::Animating()
{
    bool running = false;
    OnApp([&] {
        auto* list =
            app && app->FormManager() ? dynamic_cast<IMUI_AccountList*>(app->FormManager()->pBaseForm) : nullptr;
        running = list != nullptr && list->IsAnimating();
    });
    return running;
}

void ImApp::Answer(const std::string& cmd, json answers)
{
    ASSERT_TRUE(engine.request({{"op", "answer"}, {"cmd", cmd}, {"answers", std::move(answers)}}).value("ok", false));
}

void ImApp::SendEvent(const std::string& cmd, json data)
{
    ASSERT_EQ(engine.request({{"op", "event"}, {"cmd", cmd}, {"data", std::move(data)}}).value("sent", 0), 1);
}

std::vector<std::string> ImApp::Requests(std::size_t since)
{
    std::vector<std::string> seen;
    for (const json& e : engine.events(since)) {
        if (e.value("kind", "") == "request" && e["cmd"].is_string() && e["cmd"] != "Event.SetFilter") {
            seen.push_back(e["cmd"]);
        }
    }
    return seen;
}

void ImApp::AnswerAccounts(const std::vector<json>& accounts)
{
    Answer("Application.GetAccounts", json::array({{{"data", List(accounts)}}}));
}

void ImApp::AnswerRoster(const std::vector<RosterEntry>& entries)
{
    Answer("IM.GetRoster", json::array({{{"data", Roster(entries)}}}));
}

void ImApp::AnswerOwnPresence()
{
    Answer("IM.GetPresence",
           json::array({{{"data", Map({{1078281, "im_presenceType", Int(Yx::ADAPTER::YX_PRESENCE_AVAILABLE)},
                                       {1078282, "im_statusText", Str(kOwnStatusText)}})}}}));
}

}  // namespace im::test
