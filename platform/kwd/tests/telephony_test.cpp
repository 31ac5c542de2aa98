#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kwd/host/telephony.h"
#include "kwd/system/info.h"
#include "kwd/telephony.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::Telephony;

namespace {

constexpr const char* kWithSim =
    "[sim]\nmcc=450\nmnc=05\nmsisdn=+821055501234\nimsi=450051234567890\niccid=8982050000000000001\n"
    "operator=Tarvine\n[telephony]\nimei=356938035643809\nroaming=1\n";

std::string Flags(const NetworkStatus& status)
{
    return std::string(status.IsCallServiceAvailable() ? "C" : "-") + (status.IsDataServiceAvailable() ? "D" : "-") +
           (status.IsRoaming() ? "R" : "-");
}

struct StatusWatcher : ITelephonyNetworkEventListener {
    void OnTelephonyNetworkStatusChanged(const NetworkStatus& status) override { seen.push_back(Flags(status)); }
    std::vector<std::string> seen;
};

}  // namespace

TEST(Telephony, TheSimAndTheImeiReadBackAsTheProfileHasThem)
{
    kwdhost::Host host(kWithSim);
    SimInfo sim;
    EXPECT_TRUE(sim.IsAvailable());
    EXPECT_EQ(sim.GetMcc(), -1);  // before Construct
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
    ASSERT_EQ(sim.Construct(), E_SUCCESS);
    EXPECT_EQ(sim.Construct(), E_INVALID_STATE);
    EXPECT_EQ(sim.GetMcc(), 450);
    EXPECT_EQ(sim.GetMnc(), 5);
    EXPECT_EQ(sim.GetPhoneNumber(), Base::String(L"+821055501234"));
    EXPECT_EQ(sim.GetImsi(), Base::String(L"450051234567890"));
    EXPECT_EQ(sim.GetIccId(), Base::String(L"8982050000000000001"));
    EXPECT_EQ(sim.GetOperatorName(), Base::String(L"Tarvine"));
    Base::String imei;
    EXPECT_EQ(System::SystemInfo::GetImei(imei), E_SUCCESS);
    EXPECT_EQ(imei, Base::String(L"356938035643809"));
}

TEST(Telephony, WithoutACardTheSimSaysSo)
{
    struct Case {
        const char* profile;
        bool available;
    };
    for (const Case& c : {Case{"", false}, Case{"[sim]\npresent=0\nmcc=450\n", false}, Case{"[sim]\nmcc=1234\n", true},
                          Case{"[sim]\nmcc=4x0\n", true}}) {
        kwdhost::Host host(c.profile);
        SimInfo sim;
        EXPECT_EQ(sim.IsAvailable(), c.available) << c.profile;
        if (!c.available) {
            EXPECT_EQ(sim.Construct(), E_DEVICE_UNAVAILABLE) << c.profile;
            EXPECT_EQ(sim.GetImsi(), Base::String()) << c.profile;
            continue;
        }
        // A card whose code is no three-digit number gives -1, never a wrapped or partial one.
        ASSERT_EQ(sim.Construct(), E_SUCCESS);
        EXPECT_EQ(sim.GetMcc(), -1) << c.profile;
        EXPECT_EQ(GetLastResult(), E_INVALID_FORMAT) << c.profile;
        EXPECT_EQ(sim.GetMnc(), -1) << c.profile;
    }
    kwdhost::Host host("");
    Base::String imei = L"stale";
    EXPECT_EQ(System::SystemInfo::GetImei(imei), E_OBJ_NOT_FOUND);
}

TEST(Telephony, NetworkChangesReachTheListenerOnceEachAndTheCallReadsBack)
{
    kwdhost::Host host(kWithSim);
    StatusWatcher watcher;
    NetworkManager manager;
    CallManager calls;
    EXPECT_EQ(calls.GetCurrentCallStatus(), CALL_STATUS_IDLE);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
    EXPECT_EQ(manager.Construct(&watcher), E_INVALID_STATE);  // no loop on the test's thread
    host.Call([&] {
        ASSERT_EQ(manager.Construct(&watcher), E_SUCCESS);
        ASSERT_EQ(calls.Construct(), E_SUCCESS);
    });
    NetworkStatus status;
    ASSERT_EQ(manager.GetNetworkStatus(status), E_SUCCESS);
    EXPECT_EQ(Flags(status), "CDR");

    Host::SetRoaming(true);  // as it is: nobody hears
    Host::SetRoaming(false);
    Host::SetCallServiceAvailable(false);
    Host::SetDataServiceAvailable(false);
    Host::SetDataServiceAvailable(false);
    Host::SetCall(TYPE_VOICE, CALL_STATUS_COMMUNICATING);
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"CD-", "-D-", "---"}));
    EXPECT_EQ(calls.GetCurrentCallStatus(), CALL_STATUS_COMMUNICATING);
    EXPECT_EQ(calls.GetCurrentCallType(), TYPE_VOICE);

    // A failed reading is answered as the failure, and the change after it is told.
    Host::FailNetworkStatus(E_SYSTEM);
    EXPECT_EQ(manager.GetNetworkStatus(status), E_SYSTEM);
    Host::SetCallServiceAvailable(true);
    Host::FailNetworkStatus(E_SUCCESS);
    Host::SetDataServiceAvailable(true);
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(watcher.seen.back(), "CD-");
    EXPECT_EQ(watcher.seen.size(), 4u);
}

TEST(Telephony, AManagerGoneBeforeItsTurnHearsNothing)
{
    kwdhost::Host host;
    StatusWatcher watcher;
    host.Call([&] {
        auto* manager = new NetworkManager();
        ASSERT_EQ(manager->Construct(&watcher), E_SUCCESS);
        Host::SetRoaming(true);
        delete manager;
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_TRUE(watcher.seen.empty());
}
