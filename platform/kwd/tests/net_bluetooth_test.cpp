#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "kwd/host/bluetooth.h"
#include "kwd/net/bluetooth/bluetooth.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::Net::Bluetooth;

namespace {

struct Push : IBluetoothManagerEventListener, IBluetoothOppClientEventListener {
    void OnBluetoothActivated(result) override {}
    void OnBluetoothDeactivated(result) override {}
    void OnOppPushResponded(result r) override { heard.push_back("responded " + std::string(GetErrorMessage(r))); }
    void OnOppTransferInProgress(int percent) override { heard.push_back("progress " + std::to_string(percent)); }
    void OnOppTransferDone(const Base::String& path, int size, bool completed) override
    {
        heard.push_back("done " + path.ToUtf8() + " " + std::to_string(size) + (completed ? " completed" : ""));
    }
    std::vector<std::string> heard;
};

const Host::BluetoothPeer kPrinter{"Printer", "00:11:22:33:44:01", BT_SVC_OPP_SERVICE | 0x4};
const Host::BluetoothPeer kHeadset{"Headset", "00:11:22:33:44:02", 0x200};

}  // namespace

TEST(Bluetooth, PairedDevicesAndObjectPushesAsTheHostSetThem)
{
    kwdhost::Host host;
    std::ofstream(host.HostPath("/Home/page.txt")) << "twelve bytes";
    Push push;
    BluetoothManager manager;
    BluetoothOppClient client;
    ASSERT_EQ(manager.Construct(push), E_SUCCESS);
    EXPECT_FALSE(manager.IsActivated());
    EXPECT_EQ(manager.GetPairedDeviceListN(), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);

    Host::SetBluetooth(true, {kHeadset, kPrinter});
    ASSERT_TRUE(manager.IsActivated());
    std::unique_ptr<Base::Collection::IList> paired(manager.GetPairedDeviceListN());
    ASSERT_NE(paired, nullptr);
    ASSERT_EQ(paired->GetCount(), 2);
    const auto& printer = *static_cast<const BluetoothDevice*>(paired->GetAt(1));
    const auto& headset = *static_cast<const BluetoothDevice*>(paired->GetAt(0));
    EXPECT_EQ(printer.GetName(), Base::String(L"Printer"));
    EXPECT_EQ(printer.GetServiceList() & BT_SVC_OPP_SERVICE, BT_SVC_OPP_SERVICE);
    BluetoothDevice stranger(L"Stranger", L"00:11:22:33:44:99", BT_SVC_OPP_SERVICE);

    host.Call([&] {
        EXPECT_EQ(client.PushFile(printer, L"/Home/page.txt"), E_INVALID_STATE);  // before Construct
        ASSERT_EQ(client.Construct(push), E_SUCCESS);
        struct Case {
            const BluetoothDevice& device;
            const wchar_t* path;
            result expected;
        };
        const Case refused[] = {
            {headset, L"/Home/page.txt", E_INVALID_ARG},   // offers no object push
            {stranger, L"/Home/page.txt", E_INVALID_ARG},  // not paired
            {printer, L"/Home/missing.txt", E_FILE_NOT_FOUND},
            {printer, L"/Home", E_INVALID_ARG},
        };
        for (const Case& c : refused) {
            EXPECT_EQ(client.PushFile(c.device, c.path), c.expected) << Base::String(c.path).ToUtf8();
        }
        ASSERT_EQ(client.PushFile(printer, L"/Home/page.txt"), E_SUCCESS);
        EXPECT_EQ(client.PushFile(printer, L"/Home/page.txt"), E_INVALID_STATE);  // one at a time
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(push.heard,
              (std::vector<std::string>{"responded E_SUCCESS", "progress 100", "done /Home/page.txt 12 completed"}));

    // A receiver that declines answers the push with its refusal, and no transfer follows.
    push.heard.clear();
    Host::DeclineObjectPushes(E_OPERATION_CANCELED);
    host.Call([&] { ASSERT_EQ(client.PushFile(printer, L"/Home/page.txt"), E_SUCCESS); });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(push.heard, std::vector<std::string>{"responded E_OPERATION_CANCELED"});
    EXPECT_EQ(host.DeviceLog("bluetooth"),
              (std::vector<std::string>{"push\t00:11:22:33:44:01\t/Home/page.txt\t12\tE_SUCCESS",
                                        "push\t00:11:22:33:44:01\t/Home/page.txt\t12\tE_OPERATION_CANCELED"}));
    paired->RemoveAll(true);

    Host::SetBluetooth(false, {kPrinter});
    host.Call([&] { EXPECT_EQ(client.PushFile(printer, L"/Home/page.txt"), E_INVALID_STATE); });
}
