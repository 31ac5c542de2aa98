// A device of the app platform for the layer's file objects: a kwdhost device folder, a share
// object record with its globals, and each test's work run on the platform's UI thread.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "common/component.h"
#include "framework/palCFile.h"
#include "kwdhost/host.h"
#include "tools_common/run_command.h"
#include "xba/xbaObject.h"

class DeviceTest : public ::testing::Test {
protected:
    // A device whose device.ini is `profile`.
    explicit DeviceTest(const std::string& profile = std::string()) : host(profile) {}

    void TearDown() override
    {
        host.Call([] {
            palCFileManager::StaticFreeInstance();
            xbaGlVarMgr_finalize();
            tqCQuorlinShareObj::DeleteShareObj();
        });
    }

    // Runs `work` on the UI thread with a share object record in place.
    void OnDevice(const std::function<void()>& work)
    {
        host.Call([&] {
            tqCQuorlinShareObj::CreateShareObj();
            work();
        });
    }

    std::string HostFile(const std::string& homeName) const { return host.HostPath("/Home/" + homeName); }

    std::string Bytes(const std::string& homeName) const
    {
        std::ifstream in(HostFile(homeName), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    void Put(const std::string& homeName, const std::string& bytes) const
    {
        std::ofstream(HostFile(homeName), std::ios::binary) << bytes;
    }

    // What Python makes of `script` run with the host path of `homeName` as its argument.
    std::string Python(const std::string& script, const std::string& homeName) const
    {
        const auto outcome = vorn::tools::run_command("python3 -c " + vorn::tools::shell_quoted(script) + " " +
                                                      vorn::tools::shell_quoted(HostFile(homeName)));
        EXPECT_EQ(outcome.exit_code, 0) << script;
        return outcome.out;
    }

    kwdhost::Host host;
};
