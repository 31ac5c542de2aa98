// The middleware table's shell, network and test-interface operations: what reaches the root
// applet, what the host shell answers through the porting API, and the fixed answers of the
// services this platform does not give.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "common/pl_event.h"
#include "device_fixture.h"
#include "framework/middlewareComponent.h"
#include "framework/palCShell.h"
#include "framework/tqCQuorlinFramework.h"
#include "recording_root.h"
#include "xba/xbaHostShell.h"

namespace {

class FixedHostShell final : public xbaHostShell {
public:
    const char* GetUserAgent(bool) override { return "Agent/1.0"; }
    void GetScreenSize(int& width, int& height) const override
    {
        width = 320;
        height = 240;
    }
    int GetAnnunciatorHeight() const override { return 0; }
    uint32_t SendEmail(const char*, const char*, const char*, const char*, const char*, const char*) override
    {
        return 0x80700000u;
    }
    bool LaunchBrowser(const char*) override { return true; }
    bool LaunchMediaPlayer(int, const char*) override { return true; }
    bool LaunchGallery(int, const char*) override { return true; }
    void PickImage() override {}
    void CaptureCamera() override {}
    void LockPivot(bool) override {}
};

FixedHostShell g_hostShell;

class RecordingEditBox final : public efIEditBox {
public:
    tqResult NotifyEvent(const uint32_t* event) override
    {
        codes.push_back(event[0]);
        return 0x40360100u;
    }
    std::vector<uint32_t> codes;
};

class ShellServices : public DeviceTest {
protected:
    void TearDown() override
    {
        xbaHostShell::setMaker(nullptr);
        DeviceTest::TearDown();
    }
};

efIMiddleware* UpTable()
{
    tqCQuorlinFramework* fw = tqCQuorlinFramework::Instance();
    EXPECT_EQ(fw->InitializeMiddleware(0xF00000, 0xF00000, 0, 0), framework::kOk);
    return static_cast<efIMiddleware*>(fw->GetMiddlewareFunctions());
}

TEST_F(ShellServices, PaintsAndTheActiveAppletReachTheRootApplet)
{
    OnDevice([] {
        efIMiddleware* table = UpTable();
        ASSERT_NE(table, nullptr);
        const tq_tagRECT rect{1, 2, 30, 40};
        efIApplet* active = nullptr;
        EXPECT_EQ(table->RefreshScreen(), 0x80360700u) << "no root applet";
        EXPECT_EQ(table->IRefreshScreenEx(&rect), 0x80360700u);
        EXPECT_EQ(table->GetActiveApplet(&active), 0x80360700u);
        EXPECT_EQ(active, nullptr);

        RecordingRoot root("root");
        palCShell::Instance()->SetRootApplet(&root, 1);
        root.lines.clear();
        root.answer = 0x40360123u;
        EXPECT_EQ(table->RefreshScreen(), 0x40360123u) << "the applet's paint answer";
        EXPECT_EQ(table->IRefreshScreenEx(&rect), 0x40360100u);
        root.paints = false;
        EXPECT_EQ(table->IRefreshScreenEx(&rect), 0x80320101u) << "nothing painted";
        EXPECT_EQ(table->IRefreshScreenEx(nullptr), 0x80320101u);
        EXPECT_EQ(root.lines, (std::vector<std::string>{"root paint", "root paint 1 2 30 40", "root paint 1 2 30 40"}))
            << "a null rectangle does not reach the shell";

        EXPECT_EQ(table->GetActiveApplet(nullptr), 0x80360700u);
        EXPECT_EQ(table->GetActiveApplet(&active), 0x40360100u);
        EXPECT_EQ(active, &root);
        EXPECT_EQ(root.references, 2u) << "the caller owns one reference";
        active->Release();

        palCShell::Instance()->RemoveApplet(&root);
        EXPECT_EQ(tqCQuorlinFramework::Instance()->FinalizeMiddleware(), framework::kOk);
    });
}

TEST_F(ShellServices, DeviceInformationAndTheFixedAnswers)
{
    OnDevice([] {
        efIMiddleware* table = UpTable();
        ASSERT_NE(table, nullptr);
        table->SetPlatformWindow(7, 480, 800);
        PAL_DEVICE_INFO info{};
        EXPECT_EQ(table->GetInfo(kDeviceInfoUserAgent, &info), 0x80300000u) << "no host shell";
        EXPECT_STREQ(info.text, "");
        EXPECT_EQ(table->GetInfo(kDeviceInfoLcdWidth, &info), 0x40360100u);
        EXPECT_EQ(info.value, 0);

        xbaHostShell::setMaker([]() -> xbaHostShell* { return &g_hostShell; });
        EXPECT_EQ(table->GetInfo(kDeviceInfoUserAgent, &info), 0x40300000u);
        EXPECT_STREQ(info.text, "Agent/1.0");
        struct Row {
            EPAL_DeviceInfoType type;
            int32_t value;
        };
        for (const Row& row :
             {Row{kDeviceInfoLcdWidth, 320}, Row{kDeviceInfoLcdHeight, 240}, Row{kDeviceInfoScreenWidth, 480},
              Row{kDeviceInfoScreenHeight, 800}, Row{kDeviceInfoAnnunciatorHeight, 0}}) {
            info.value = -1;
            EXPECT_EQ(table->GetInfo(row.type, &info), 0x40360100u) << row.type;
            EXPECT_EQ(info.value, row.value) << row.type;
        }
        info.value = 0x01020304;
        EXPECT_EQ(table->GetInfo(kDeviceInfoDeviceByte, &info), 0x40360100u);
        EXPECT_EQ(info.value, 0x01020300) << "one byte written";
        info.value = -1;
        EXPECT_EQ(table->GetInfo(static_cast<EPAL_DeviceInfoType>(7), &info), 0x40360100u);
        EXPECT_EQ(info.value, -1) << "a kind not listed writes nothing";
        EXPECT_EQ(table->GetInfo(kDeviceInfoPhoneNumber, &info), 0x80300000u);
        EXPECT_EQ(table->GetInfo(kDeviceInfoClientId, &info), 0x80300000u);

        long window = 0;
        EXPECT_EQ(table->GetPlatformWindow(&window), 0x40360100u);
        EXPECT_EQ(window, 7);
        const tq_tagRECT edge{5, 6, 7, 8};
        tq_tagRECT back{};
        EXPECT_EQ(table->SetPopupEdge(&edge), 0x40360100u);
        EXPECT_EQ(table->GetPopupEdge(&back), 0x40360100u);
        EXPECT_EQ(std::memcmp(&back, &edge, sizeof edge), 0);
        EXPECT_EQ(table->ISetPltFixedDrawRect(nullptr), 0x80320101u);
        EXPECT_EQ(table->SetProfileServiceInfo(4, 1), 0x40360100u) << "always, though service 4 keeps nothing";
        EXPECT_EQ(table->SetProfileServiceInfo(6, 9), 0x40360100u);
        EXPECT_EQ(palCShell::Instance()->GetProfileServiceInfo(6), 9);

        uint32_t event[4] = {1234, 0, 0, 0};
        EXPECT_EQ(table->PostEventToPlatform(event), 0x80300000u) << "not a request of the shell's";
        EXPECT_EQ(table->IPeekPlatformEvent(event), 0x80360108u);
        EXPECT_EQ(table->VoiceCall("0123"), 0x80300000u);
        EXPECT_EQ(table->Call("0123"), 0x80300000u);
        char path[16] = "x";
        EXPECT_EQ(table->GetDefaultFontPath(path, sizeof path), 0x80300000u) << "no text renderer yet";
        EXPECT_STREQ(path, "");
        int32_t count = 10;
        EXPECT_EQ(table->IGetFontPath(&count, nullptr), 0x80300000u);

        uint32_t address = 5;
        EXPECT_EQ(table->InetAddr("10.0.0.1", &address), 0x80300000u);
        EXPECT_EQ(address, 5u);
        char text[16] = "";
        const uint8_t bytes[4] = {10, 0, 0, 1};
        EXPECT_EQ(table->NtoA(bytes, text, sizeof text), 0xC0300000u);
        EXPECT_EQ(table->NtoHS(0x1234), 0x40300000u) << "the success word, not a converted value";
        EXPECT_EQ(table->HtoNS(0x1234), 0x40300000u);
        EXPECT_EQ(table->NtoHL(1), 0x40300000u);
        EXPECT_EQ(table->HtoNL(1), 0x40300000u);
        for (tqResult answer :
             {table->StartCheck(1, 2, 3), table->SetEIFData(1, 2, 3), table->TurnOffEIF(1), table->InitializeProfile(),
              table->AddProfile(1, "x", 1), table->TraceProfile(), table->DeleteEIFData(1, 2)}) {
            EXPECT_EQ(answer, 0x40360100u);
        }
        EXPECT_EQ(tqCQuorlinFramework::Instance()->FinalizeMiddleware(), framework::kOk);
    });
}

// An event queued for a window onto an empty queue starts the dispatcher timer, whose ticks
// dispatch the queue without a host event; the next host event stops it.
TEST_F(ShellServices, AnEventForAWindowIsDispatchedByTheTimersTicks)
{
    RecordingRoot root("root");
    int window = 0;
    OnDevice([&] {
        UpTable();
        palCShell* shell = palCShell::Instance();
        shell->SetRootApplet(&root, 1);
        root.lines.clear();
        const uint32_t forNobody[4] = {0x2031, 0, 4, 0};
        shell->PostEventToShell(nullptr, forNobody);
        EXPECT_FALSE(shell->DispatcherTimerRuns()) << "no target window";
        shell->DispatchShellEvent();
        root.lines.clear();
        const uint32_t event[4] = {0x2030, 0, 5, 0};
        shell->PostEventToShell(&window, event);
        EXPECT_TRUE(shell->DispatcherTimerRuns());
        EXPECT_TRUE(root.lines.empty()) << "queued";
    });
    ASSERT_TRUE(host.Advance(200));
    host.Call([&] {
        ASSERT_FALSE(root.lines.empty());
        EXPECT_EQ(root.lines[0], "root post 2030 5 0") << "on the first tick";
        for (size_t k = 1; k < root.lines.size(); ++k) {
            EXPECT_EQ(root.lines[k], "root paint") << "each tick's dispatch ends with the paint call";
        }
        palCShell* shell = palCShell::Instance();
        PAL_HOST_EVENT_RECORD key{4106, 5, 0};
        shell->PostEvent(&key);
        EXPECT_FALSE(shell->DispatcherTimerRuns()) << "a host event stops it";
        shell->RemoveApplet(&root);
        EXPECT_EQ(tqCQuorlinFramework::Instance()->FinalizeMiddleware(), framework::kOk);
    });
}

// The network's shell events reach the manager's two handlers, each socket code with its
// event bit; a code past the last, or no manager, is refused.
std::vector<std::string> g_network;

tqResult NetworkHeard(uint32_t event, uint32_t data)
{
    g_network.push_back("net " + std::to_string(event) + " " + std::to_string(data));
    return 0x40360100u;
}

tqResult SocketHeard(uint32_t socket, uint32_t event)
{
    g_network.push_back("socket " + std::to_string(socket) + " " + std::to_string(event));
    return 0x40360100u;
}

TEST_F(ShellServices, NetworkEventsReachTheManagersHandlersWithTheirBits)
{
    OnDevice([] {
        UpTable();
        palCShell* shell = palCShell::Instance();
        const PAL_NetworkHandlers handlers{NetworkHeard, SocketHeard};
        palCShell::SetNetworkHandlers(&handlers);
        g_network.clear();
        for (uint32_t code = 0x3000; code <= 0x3010; ++code) {
            const uint32_t event[4] = {code, 0, 7, 9};
            const tqResult answer = shell->SendEventToShell(nullptr, event);
            EXPECT_EQ(answer, code <= 0x3006 ? 0x40360100u : 0x80300000u) << std::hex << code;
        }
        EXPECT_EQ(g_network, (std::vector<std::string>{"net 7 9", "socket 7 1", "socket 7 2", "socket 7 4",
                                                       "socket 7 8", "socket 7 32", "socket 7 16"}));
        palCShell::SetNetworkHandlers(nullptr);
        const uint32_t unheard[4] = {0x3001, 0, 7, 0};
        EXPECT_EQ(shell->SendEventToShell(nullptr, unheard), 0x80300000u) << "no manager";
        EXPECT_EQ(tqCQuorlinFramework::Instance()->FinalizeMiddleware(), framework::kOk);
    });
}

// The edit boxes' notifications go to the box registered under the first parameter, never
// to the root applet; a null box is refused and a refused record keeps nothing.
TEST_F(ShellServices, EditNotificationsReachTheirEditBox)
{
    OnDevice([] {
        UpTable();
        palCShell* shell = palCShell::Instance();
        RecordingRoot root("root");
        shell->SetRootApplet(&root, 1);
        root.lines.clear();
        RecordingEditBox five;
        RecordingEditBox nine;
        EXPECT_EQ(shell->AddEditControlItem(&five, 5), 0x40360100u);
        EXPECT_EQ(shell->AddEditControlItem(&nine, 9), 0x40360100u);
        common::RefuseComponentHeapRequest(1);
        RecordingEditBox refused;
        EXPECT_EQ(shell->AddEditControlItem(&refused, 11), 0x80300000u);
        common::RefuseComponentHeapRequest(0);
        EXPECT_EQ(shell->SearchEditControlItem(&refused), -1);
        efIEditBox* found = nullptr;
        EXPECT_EQ(shell->AddEditControlItem(nullptr, 7), 0x80300000u) << "no box to route to";
        EXPECT_EQ(shell->SearchEditControlItem(7, &found), -1);

        EXPECT_EQ(shell->SearchEditControlItem(9, &found), 1);
        EXPECT_EQ(found, &nine);
        EXPECT_EQ(shell->SearchEditControlItem(&five), 0);
        EXPECT_EQ(shell->SearchEditControlItem(7, &found), -1);
        for (uint32_t code : {0x4301u, 0x4304u, 0x4300u}) {
            const uint32_t event[4] = {code, code, 9, 0};
            EXPECT_EQ(shell->SendEventToShell(nullptr, event), 0x40360100u);
        }
        const uint32_t nobody[4] = {0x4300, 0x4300, 7, 0};
        EXPECT_EQ(shell->SendEventToShell(nullptr, nobody), 0x80300000u) << "no box has id 7";
        EXPECT_EQ(nine.codes, (std::vector<uint32_t>{0x4301, 0x4304, 0x4300}));
        EXPECT_TRUE(five.codes.empty());
        EXPECT_TRUE(root.lines.empty()) << "not the applet's";

        EXPECT_EQ(shell->RemoveEditControlItem(5), 0x40360100u);
        EXPECT_EQ(shell->RemoveEditControlItem(5), 0x80300000u);
        EXPECT_EQ(shell->SearchEditControlItem(9, &found), 0) << "the others move up";
        shell->RemoveApplet(&root);
        EXPECT_EQ(tqCQuorlinFramework::Instance()->FinalizeMiddleware(), framework::kOk) << "box 9's record goes";
    });
}

}  // namespace
