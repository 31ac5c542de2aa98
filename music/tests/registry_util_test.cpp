#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kwd/app/application.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/host/app_run.h"
#include "kwdhost/host.h"
#include "music/util/registry_util.h"

using Kwd::Base::String;

namespace {

std::vector<std::string> g_seen;

// Checks the registry helpers where they are meant to run: inside a running application.
class RegistryApp : public Kwd::App::Application {
public:
    static Kwd::App::Application* Create() { return new RegistryApp(); }
    bool OnAppInitializing(Kwd::App::AppRegistry& registry) override
    {
        g_seen.push_back(std::to_string(Util::GetRegValue(String("OrvaneRememberStatus"), 0)));
        int stored = -1;
        registry.Get(String("OrvaneRememberStatus"), stored);
        g_seen.push_back(std::to_string(stored));  // the missing key is kept with its default
        g_seen.push_back(Util::SetRegValue(String("OrvaneLoginId"), String("kim@example.com")) ? "set" : "not set");
        g_seen.push_back(Util::GetRegValue(String("OrvaneLoginId"), String("none")).ToUtf8());
        g_seen.push_back(Util::SetRegValue(String("OrvaneLoginId"), String("lee")) ? "set" : "not set");
        g_seen.push_back(Util::GetRegValue(String("OrvaneLoginId"), String("none")).ToUtf8());
        g_seen.push_back(Util::SetRegValue(String("Ratio"), 0.5) ? "set" : "not set");
        g_seen.push_back(std::to_string(Util::GetRegValue(String("Ratio"), 2.0)));
        return true;
    }
    bool OnAppTerminating(Kwd::App::AppRegistry&, bool) override { return true; }
};

}  // namespace

TEST(MusicRegistry, TypedValuesInTheRunningApplicationsRegistry)
{
    kwdhost::Host host("", "orvane");
    EXPECT_EQ(Util::GetRegValue(String("OrvaneRememberStatus"), 7), 7);  // no application
    EXPECT_FALSE(Util::SetRegValue(String("OrvaneRememberStatus"), 1));
    g_seen.clear();
    std::thread app([] {
        Kwd::Base::Collection::ArrayList args;
        Kwd::App::Application::Execute(RegistryApp::Create, &args);
    });
    ASSERT_TRUE(host.WaitFor([] { return Kwd::Host::IsAppRunning(); }));
    Kwd::Host::RequestTerminate(false);
    app.join();
    EXPECT_EQ(g_seen, (std::vector<std::string>{"0", "0", "set", "kim@example.com", "set", "lee", "set", "0.500000"}));
}
