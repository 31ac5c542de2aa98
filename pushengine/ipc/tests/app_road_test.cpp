// The road a user walks: DruvanIM in a kwd-apphost of its own, its profile sending the
// engine's well-known port 4006 to this engine's XML server, while the engine runs here beside
// the test relay; the app's requests reach the real adapters, the observer port sees each of
// its packets, and the screens it leaves open as pictures.
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <thread>

#include "account_road.h"
#include "loopback_ipc.h"
#include "offered_services.h"
#include "tools_common/run_command.h"
#include "yx/ipc/application_adapter.h"
#include "yx/ipc/event_adapter.h"
#include "yx/ipc/instant_messaging_adapter.h"
#include "yx/ipc/provision_adapter.h"

namespace yx::test {
namespace {

namespace fs = std::filesystem;

// Where the chat screen's message list lies on the screen, the keypad up.
constexpr int kListTop = 110;
constexpr int kInputBarTop = 400;

// An app run on a device folder of its own (made afresh, kept when the test fails) whose
// profile maps 4006 to `enginePort`, playing `script` (@DEVICE@ standing for its folder) and ended `endAfter` seconds
// in; the run goes on beside the test, which keeps the engine's clock turning until it ends.
class AppRun {
public:
    AppRun(uint16_t enginePort, const std::string& script, double endAfter = 20)
        : device_(testing::TempDir() + "druvan-road-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name())
    {
        fs::remove_all(device_);
        fs::create_directories(device_ / "apps" / "druvan_im");
        fs::copy(DRUVAN_RES, device_ / "apps" / "druvan_im" / "Res", fs::copy_options::recursive);
        std::ofstream(device_ / "device.ini") << "[loopback]\n4006=" << enginePort << "\n[sim]\nmcc=450\nmnc=5\n";
        std::string steps = script;
        for (size_t at; (at = steps.find("@DEVICE@")) != std::string::npos;)
            steps.replace(at, 8, device_.string());
        std::ofstream(device_ / "input.txt") << steps;
        const std::string command = std::string(KWD_APPHOST) + " --device " + device_.string() + " --input " +
                                    (device_ / "input.txt").string() + " " + DRUVAN_APP + " 2>&1";
        run_ = std::async(std::launch::async, [command, endAfter] {
            return vorn::tools::run_command(vorn::tools::terminated_after(command, endAfter, 20));
        });
    }
    // Turns `turn` until the app's host ends; its outcome.
    vorn::tools::CommandOutcome finish(const std::function<void()>& turn)
    {
        while (run_.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            turn();
        return run_.get();
    }
    fs::path file(const std::string& name) const { return device_ / name; }
    void forget() { fs::remove_all(device_); }

private:
    fs::path device_;
    std::future<vorn::tools::CommandOutcome> run_;
};

// An account registered with the relay's connector and logged in, with the IM, Provision,
// Event and Application adapters behind the engine's IPC servers; the judging client watches
// the observer port and, on the XML port, plays the device's account application. Later roads
// of other apps take the same set-up.
class AppOverEngine : public WithJudgingClient<SettingsExchange> {
protected:
    void SetUp() override
    {
        WithJudgingClient::SetUp();
        if (HasFatalFailure())
            return;
        ui([&] {
            ipc_.start(
                ctx(),
                {new YxDeviceIPCInstantMessagingAdapter(context.get()), new YxDeviceIPCProvisionAdapter(context.get()),
                 new YxDeviceIPCEventAdapter(context.get()), new YxDeviceIPCApplicationAdapter(context.get())});
        });
        ASSERT_NE(ipc_.xmlPort(), 0);
        ASSERT_NE(ipc_.observerPort(), 0);
        observer = client().connect(ipc_.observerPort(), "binary", "127.0.0.1");
        ASSERT_NE(observer, 0);
        accountApp = client().connect(ipc_.xmlPort(), "xml", "127.0.0.1");
        ASSERT_NE(accountApp, 0);
    }
    void TearDown() override
    {
        ui([&] { ipc_.stop(ctx()); });
        WithJudgingClient::TearDown();
    }
    // Runs the app over the script, the engine's clock following the real one meanwhile, as
    // on the phone: the app's waits are real. `watch` runs at each turn.
    vorn::tools::CommandOutcome run(AppRun& app, const std::function<void()>& watch = nullptr)
    {
        using Clock = std::chrono::steady_clock;
        auto last = Clock::now();
        return app.finish([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            const auto now = Clock::now();
            advance(std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count());
            last = now;
            if (watch)
                watch();
        });
    }
    // The packets the observer port told of.
    json observed() { return client().order({{"op", "packets"}, {"conn", observer}})["packets"]; }
    // Whether python3-pil opens `png` as a picture of the phone's screen.
    static bool OpensAsScreen(const fs::path& png)
    {
        const auto outcome = vorn::tools::run_command(
            std::string(VORN_SYSTEM_PYTHON) +
            " -c \"import sys; from PIL import Image; i = Image.open(sys.argv[1]); i.load(); print(i.size)\" " +
            png.string() + " 2>&1");
        return outcome.exit_code == 0 && outcome.out.find("(480, 800)") != std::string::npos;
    }

    uint16_t xmlPort() const { return ipc_.xmlPort(); }
    int observer = 0;
    int accountApp = 0;

private:
    LoopbackIPC ipc_;
};

// The app's first request crosses its profile's mapping to this engine's XML server, the
// engine's Application adapter answers it, the observer port tells of both, and the screen
// opens as a picture.
TEST_F(AppOverEngine, TheAppsRequestsReachTheEngineThroughItsMappedPortAndTheObserverTellsOfThem)
{
    AppRun app(xmlPort(), "wait 3000\nshot @DEVICE@/first.png\n");
    const auto outcome = run(app);
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    EXPECT_TRUE(OpensAsScreen(app.file("first.png"))) << outcome.out;

    settle();
    std::set<std::pair<long long, std::string>> seen;  // direction (1 received), command
    json accounts;                                     // the engine's answer to the app's GetAccounts
    for (const json& packet : observed()) {
        if (packet["cmd"] != "Event.PacketObserved")
            continue;
        const json& observed = valueAt(packet["data"], 1);
        const long long direction = valueAt(packet["data"], 0).value("v", -1LL);
        const std::string command = valueAt(observed, 0x10700A).value("v", "");
        seen.insert({direction, command});
        if (direction == 0 && command == "Application.GetAccounts")
            accounts = observed;
    }
    // The engine's account reaches the app with its counts and services, as the app asks.
    ASSERT_TRUE(accounts.is_object()) << outcome.out;
    EXPECT_EQ(valueAt(accounts, 0x10700F)["v"].value("code", -1), 0);
    const json listed = valueAt(accounts, 0x10700E).value("v", json::array());
    ASSERT_EQ(listed.size(), 1u) << accounts.dump();
    EXPECT_EQ(valueAt(listed[0], 0x10281B), shortOf(1));
    EXPECT_TRUE(valueAt(listed[0], 0x10282D).is_object()) << "the unread count";
    EXPECT_TRUE(valueAt(listed[0], 0x10280E).is_object()) << "the services";
    EXPECT_TRUE(seen.count({1, "Application.GetAccounts"})) << outcome.out;
    EXPECT_TRUE(seen.count({0, "Application.GetAccounts"})) << outcome.out;
    if (!HasFailure())
        app.forget();
}

// The texts a screen's trace (kwd-apphost's texts step) tells of from `top` down to `bottom`,
// in drawing order.
std::vector<std::string> TraceTexts(const fs::path& trace, int top, int bottom)
{
    std::vector<std::string> texts;
    std::ifstream in(trace);
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        int x = 0, y = 0, width = 0, height = 0;
        fields >> x >> y >> width >> height;
        std::string text;
        std::getline(fields >> std::ws, text);
        if (y >= top && y + height <= bottom)
            texts.push_back(text);
    }
    return texts;
}

// The chat screen's lines, top to bottom, within its message list (above the input bar the
// keypad lifts), their time stamps and the buddy's state left out.
std::vector<std::string> BubbleTexts(const fs::path& trace)
{
    std::vector<std::string> texts;
    for (std::string& text : TraceTexts(trace, kListTop, kInputBarTop)) {
        const bool stamp =
            text.size() >= 7 && (text.ends_with(" AM") || text.ends_with(" PM")) && text.find(':') != std::string::npos;
        if (!stamp && !text.ends_with(" is offline"))
            texts.push_back(std::move(text));
    }
    return texts;
}

// The conversation the screens showed: each trace a window of its lines, the newest at the
// bottom; a window that overlaps what came before adds only its new lines.
std::vector<std::string> Conversation(const std::vector<std::vector<std::string>>& windows)
{
    std::vector<std::string> all;
    for (const auto& window : windows) {
        size_t overlap = std::min(all.size(), window.size());
        for (; overlap > 0; --overlap)
            if (std::equal(window.begin(), window.begin() + static_cast<std::ptrdiff_t>(overlap),
                           all.end() - static_cast<std::ptrdiff_t>(overlap)))
                break;
        all.insert(all.end(), window.begin() + static_cast<std::ptrdiff_t>(overlap), window.end());
    }
    return all;
}

// The whole road: the device's account application (played here on the XML port) stores the
// user's password and switches instant messaging on for the account through Provision, the
// connector confirming; the user signs in from the account list, the relay's gateway sets a
// roster of 200, and the user chats with a buddy who answers each line. The relay's log and the
// screens agree line for line, the screens open as pictures, and no packet the observer port
// tells of holds the password.
TEST_F(AppOverEngine, TheUserSignsInThroughProvisionLoadsTheRosterAndChatsWithTheRelaysBuddy)
{
    constexpr int kExchanges = 25;  // lines sent, each answered: 50 messages
    const std::string password = "im-s3cret-\xEB\xB9\x84\xEB\xB0\x80";
    ui([&] {
        account().record().setAccountBrandId(YxString(u"gmail"));
        offerServices(*context->getConfig(), id, {kInstantMessaging});
    });
    ASSERT_TRUE(relay.require({{"op", "im"}, {"mode", "answer"}}).has_value());
    const json stored =
        client().ask(accountApp, "Provision.UpdatePassword",
                     list({shortOf(id), str(password), {{"t", "bool"}, {"v", true}}, {{"t", "bool"}, {"v", false}}}));
    EXPECT_EQ(resultOf(stored).value("code", -1), 0) << stored.dump();
    const std::size_t since = relay.eventCount();
    const json activated =
        client().ask(accountApp, "Provision.ActivateService", list({shortOf(id), shortOf(kInstantMessaging)}));
    EXPECT_EQ(resultOf(activated).value("code", -1), 0) << activated.dump();
    const nlohmann::json request = nextFromDevice(since, kRequestFlag);
    ASSERT_FALSE(request.is_null()) << relay.events(since).dump();
    fromConnector(kResponseFlag, {{"states", {{kInstantMessaging, 1}}}}, request["packet_id"].get<int>());

    std::vector<std::string> sent, answers;
    std::string script = R"(wait 3000
texts @DEVICE@/accounts.txt
tap 240 160
wait 3000
texts @DEVICE@/buddies.txt
shot @DEVICE@/buddies.png
tap 240 420
wait 1000
tap 138 518
wait 1000
tap 220 766
)";
    for (int i = 0; i < kExchanges; ++i) {
        sent.push_back("\xEC\x95\x88\xEB\x85\x95 \xF0\x9F\x98\x80 " + std::to_string(i));
        answers.push_back("\xEB\x8B\xB5\xEC\x9E\xA5 \xF0\x9F\x8E\x89 " + std::to_string(i));
        script +=
            "text " + sent.back() + "\ntap 423 438\nwait 300\ntexts @DEVICE@/chat-" + std::to_string(i) + ".txt\n";
    }
    // The last answer crosses the relay, the engine and the app in real time, on a loaded host
    // too.
    script += "wait 6000\ntexts @DEVICE@/chat-end.txt\nshot @DEVICE@/chat.png\n";
    AppRun app(xmlPort(), script, 120);

    // The gateway: online once the user signs in, the roster then, and an answer to each line.
    json gateway;  // the relay's IM account of the engine's connector, as last reported
    size_t answered = 0;
    const auto outcome = run(app, [&] {
        const auto report = relay.require({{"op", "im"}});
        if (!report || (*report)["accounts"].empty())
            return;
        if (gateway.is_null()) {
            relay.require({{"op", "im"}, {"status", 1}});
            relay.require({{"op", "im"}, {"send", {{{"roster", {{"buddies", 200}, {"complete", true}}}}}}});
        }
        gateway = (*report)["accounts"].begin().value();
        for (; answered < gateway["messages"].size() && answered < answers.size(); ++answered)
            relay.require({{"op", "im"},
                           {"send",
                            {{{"messages",
                               {{"sender", "buddy000@im"},
                                {"bodies", {answers[answered]}},
                                {"start", 1767225600000LL + 2000LL * static_cast<long long>(answered)}}}}}}});
    });
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    // The last line may still be on its way to the relay.
    waitUntil([&] {
        const auto report = relay.require({{"op", "im"}});
        if (report && !(*report)["accounts"].empty())
            gateway = (*report)["accounts"].begin().value();
        return gateway.is_object() && gateway["messages"].size() >= sent.size();
    });

    // The buddy list: the relay's 200, all offline, and its screen as a picture.
    const auto buddies = TraceTexts(app.file("buddies.txt"), 0, 800);
    EXPECT_NE(std::find(buddies.begin(), buddies.end(), "(0/200)"), buddies.end()) << outcome.out;
    EXPECT_NE(std::find(buddies.begin(), buddies.end(), "\xEC\xB9\x9C\xEA\xB5\xAC 0 \xF0\x9F\x98\x80"), buddies.end());
    const json roster = client().ask(accountApp, "IM.GetRoster", list({shortOf(id)}));
    EXPECT_EQ(roster["data"].value("v", json::array()).size(), 200u) << roster.dump().substr(0, 400);
    EXPECT_TRUE(OpensAsScreen(app.file("buddies.png")));
    EXPECT_TRUE(OpensAsScreen(app.file("chat.png")));

    // The relay's log: the user's lines to the buddy in order, and every answer went.
    ASSERT_TRUE(gateway.is_object()) << outcome.out;
    std::vector<std::string> logged;
    for (const json& message : gateway["messages"]) {
        EXPECT_EQ(message[0], "buddy000@im");
        logged.push_back(message[1].get<std::string>());
    }
    EXPECT_EQ(logged, sent);
    EXPECT_EQ(answered, answers.size());

    // The screens: the same lines, each once, the user's and the buddy's each in their order.
    std::vector<std::vector<std::string>> windows;
    for (int i = 0; i < kExchanges; ++i)
        windows.push_back(BubbleTexts(app.file("chat-" + std::to_string(i) + ".txt")));
    windows.push_back(BubbleTexts(app.file("chat-end.txt")));
    const std::vector<std::string> shown = Conversation(windows);
    std::vector<std::string> mine, theirs;
    for (const std::string& text : shown) {
        if (std::find(sent.begin(), sent.end(), text) != sent.end())
            mine.push_back(text);
        else if (std::find(answers.begin(), answers.end(), text) != answers.end())
            theirs.push_back(text);
        else
            ADD_FAILURE() << "a line nobody sent: " << text;
    }
    EXPECT_EQ(mine, logged);
    EXPECT_EQ(theirs, answers);

    // The observer port told of the password's request and of the app's, never the password.
    std::set<std::string> commands;
    bool maskedSeen = false;
    for (const json& packet : observed()) {
        const std::string bytes = packet.dump();
        EXPECT_EQ(bytes.find(password), std::string::npos) << bytes;
        if (packet["cmd"] != "Event.PacketObserved")
            continue;
        const json& seen = valueAt(packet["data"], 1);
        commands.insert(valueAt(seen, 0x10700A).value("v", ""));
        maskedSeen = maskedSeen || (valueAt(seen, 0x10700A).value("v", "") == "Provision.UpdatePassword" &&
                                    bytes.find("*****") != std::string::npos);
    }
    EXPECT_TRUE(maskedSeen);
    for (const char* command : {"Application.GetAccounts", "IM.SetOperationMode", "IM.GetRoster", "IM.Send"})
        EXPECT_TRUE(commands.count(command)) << command;
    if (!HasFailure())
        app.forget();
}

}  // namespace
}  // namespace yx::test
