// Starting the download agent: launched once, without arguments; refused while it runs; the
// platform's refusal passed on with its reason.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/gostra_util.h"
#include "kwd/app/app_manager.h"
#include "kwd/base/collection/array_list.h"
#include "store_harness.h"

namespace {

std::string AgentRegistry(const StoreHarness& store)
{
    std::ifstream registry(store.host.DeviceFolder() + "/apps/70bzx26k3m/AppRegistry.ini");
    return std::string(std::istreambuf_iterator<char>(registry), {});
}

bool Logged(StoreHarness& store, const std::string& text)
{
    for (const std::string& line : store.LogLines()) {
        if (line.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

}  // namespace

TEST(StoreAgentStart, AnAgentThatIsNotInstalledIsReportedWithItsReason)
{
    StoreHarness store;
    result r = E_SUCCESS;
    store.OnApp([&] { r = CGostraUtil::StartVODuvur(); });
    EXPECT_EQ(r, Kwd::E_OBJ_NOT_FOUND);
    EXPECT_TRUE(Logged(store, "[GOSTRAUTIL]Fail to Start BD Agent!"));
    EXPECT_TRUE(Logged(store, "[GOSTRAUTIL]Reason = E_OBJ_NOT_FOUND"));
}

TEST(StoreAgentStart, TheAgentIsLaunchedWithoutArgumentsAndNotAgainWhileItRuns)
{
    StoreHarness store("", true, {}, std::string("[apps]\n70bzx26k3m=") + KWD_PROVIDER_APP + "\n");
    result r = E_FAILURE;
    store.OnApp([&] { r = CGostraUtil::StartVODuvur(); });
    ASSERT_EQ(r, E_SUCCESS);
    // The stand-in records its arguments (none) and ends.
    ASSERT_TRUE(store.WaitFor([&] { return AgentRegistry(store).find("launched") != std::string::npos; }));
    EXPECT_TRUE(store.WaitFor([&] {
        bool running = true;
        store.OnApp([&] { running = CGostraUtil::IsApplicationRunning(Kwd::Base::String(STR_VODUVUR_APPID)); });
        return !running;
    }));
    EXPECT_EQ(AgentRegistry(store).find("linger"), std::string::npos);

    // Running (the stand-in lingers until its home holds "go"): not launched a second time.
    store.OnApp([&] {
        Kwd::Base::Collection::ArrayList linger;
        linger.Add(*new Kwd::Base::String(L"linger"));
        ASSERT_EQ(Kwd::App::AppManager::GetInstance()->LaunchApplication(Kwd::Base::String(STR_VODUVUR_APPID), &linger),
                  E_SUCCESS);
        linger.RemoveAll(true);
        r = CGostraUtil::StartVODuvur();
    });
    EXPECT_EQ(r, E_FAILURE);
    EXPECT_TRUE(Logged(store, "[GOSTRAUTIL]Already VODuvur running......"));
    std::ofstream(store.host.DeviceFolder() + "/apps/70bzx26k3m/Home/go").put('\n');
    EXPECT_TRUE(store.WaitFor([&] {
        bool running = true;
        store.OnApp([&] { running = CGostraUtil::IsApplicationRunning(Kwd::Base::String(STR_VODUVUR_APPID)); });
        return !running;
    }));
}
