// The road a user walks: DruvanIM in a kwd-apphost of its own, its profile sending the
// engine's well-known port 4006 to this engine's XML server, while the engine runs here beside
// the test relay; the app's requests reach the real adapters, the observer port sees each of
// its packets, and the screens it leaves open as pictures.
#include <filesystem>
#include <fstream>
#include <future>

#include "im_service_fixture.h"
#include "loopback_ipc.h"
#include "tools_common/run_command.h"
#include "yx/ipc/application_adapter.h"
#include "yx/ipc/event_adapter.h"
#include "yx/ipc/instant_messaging_adapter.h"
#include "yx/ipc/provision_adapter.h"

namespace yx::test {
namespace {

namespace fs = std::filesystem;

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

// The IM service's account online at the relay, with the IM, Provision and Event adapters
// behind the engine's IPC servers; the judging client watches the observer port. Later roads
// of other apps take the same set-up.
class AppOverEngine : public WithJudgingClient<IMService> {
protected:
    void SetUp() override
    {
        WithJudgingClient::SetUp();
        if (HasFatalFailure())
            return;
        ui([&] {
            ctx().dataFolder = u"/Home/";
            ipc_.start(
                ctx(),
                {new YxDeviceIPCInstantMessagingAdapter(context.get()), new YxDeviceIPCProvisionAdapter(context.get()),
                 new YxDeviceIPCEventAdapter(context.get()), new YxDeviceIPCApplicationAdapter(context.get())});
        });
        ASSERT_NE(ipc_.xmlPort(), 0);
        ASSERT_NE(ipc_.observerPort(), 0);
        observer = client().connect(ipc_.observerPort(), "binary", "127.0.0.1");
        ASSERT_NE(observer, 0);
    }
    void TearDown() override
    {
        ui([&] { ipc_.stop(ctx()); });
        WithJudgingClient::TearDown();
    }
    // Runs the app over the script, the engine's clock turning meanwhile.
    vorn::tools::CommandOutcome run(AppRun& app)
    {
        return app.finish([&] { settle(); });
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

private:
    LoopbackIPC ipc_;
};

// The app's first request crosses its profile's mapping to this engine's XML server, the
// engine's Application adapter answers it, the observer port tells of both, and the screen
// opens as a picture.
TEST_F(AppOverEngine, TheAppsRequestsReachTheEngineThroughItsMappedPortAndTheObserverTellsOfThem)
{
    goOnline();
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

}  // namespace
}  // namespace yx::test
