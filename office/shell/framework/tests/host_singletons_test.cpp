// The host singletons: configuration values from the built-in table, "oemconfig.ini" (only
// when it says "USE_INI" = "yes") and texts set over them, cut to the caller's capacity; the
// shell's user agent and browser keys; the key mapping without handles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "common/pl_glvar.h"
#include "device_fixture.h"
#include "porting/host_seams.h"
#include "vantor/ph_CConfig.h"
#include "vantor/ph_CGlVarMgr.h"
#include "vantor/ph_CKeyMapping.h"
#include "vantor/ph_CShell.h"
#include "vantor/xbaApplet.h"

namespace {

const std::string kUserAgent =
    "Mozilla/5.0 (X11; U; Linux; C) AppleWebKit/533.3 (KHTML, like Gecko) marshjay Safari/533.3";

class HostSingletons : public DeviceTest {
protected:
    // `work` with the host container fresh, finalised after.
    void OnHost(const std::function<void()>& work)
    {
        OnDevice([&] {
            ph_CGlVarMgr_initialize(nullptr);
            work();
            ph_CGlVarMgr_finalize();
        });
    }
    // The value and the length GetConfigValue answers, "(false)" when it fails.
    static std::string Value(int id, int capacity)
    {
        char buffer[512];
        std::memset(buffer, '#', sizeof buffer);
        int length = capacity;
        if (!ph_CConfig::instance()->GetConfigValue(id, buffer, length)) {
            return "(false)";
        }
        return std::string(buffer, static_cast<size_t>(std::min(capacity, 40))) + "|" + std::to_string(length);
    }
    // The same, the text up to its terminator.
    static std::string Text(int id, int capacity)
    {
        const std::string value = Value(id, capacity);
        const size_t bar = value.rfind('|');
        return bar == std::string::npos ? value : std::string(value.c_str()) + value.substr(bar);
    }
};

TEST_F(HostSingletons, BuiltInValuesAreCutToTheCapacity)
{
    OnHost([] {
        char ten[16];
        std::memset(ten, '#', sizeof ten);
        EXPECT_TRUE(ph_CConfig::getValue(1, ten, 10));
        EXPECT_EQ(std::string(ten, 11), kUserAgent.substr(0, 10) + "#") << "ten bytes, no terminator";
        EXPECT_EQ(ph_CConfig::getBufSize(1), static_cast<int>(kUserAgent.size()) + 1);
        EXPECT_FALSE(ph_CConfig::getValue(1, nullptr, 10));
        EXPECT_EQ(Value(6, 10), "(false)") << "not available";
        EXPECT_EQ(Value(30, 4), "####|0") << "an id beyond the table has nothing to give";
        EXPECT_EQ(Value(3, 8), "(false)") << "no file: no INI value, and no built-in one";
        EXPECT_EQ(Value(11, 8), "(false)") << "a key but no built-in value";
        EXPECT_EQ(ph_CConfig::GetConfigMethod(3), kConfigIniFirst);
        const char* section = nullptr;
        const char* key = nullptr;
        EXPECT_TRUE(ph_CConfig::GetIniConfigKeyInfo(4, &section, &key));
        EXPECT_STREQ(key, "ACCEPT_LANGUAGE");
        EXPECT_FALSE(ph_CConfig::GetIniConfigKeyInfo(5, &section, &key));
        EXPECT_NE(std::string(ph_CConfig::GetConstConfigValue(21)).find("/vzwsearch"), std::string::npos);

        ph_CConfig::instance()->SetReadBuffer(1, "set");
        EXPECT_EQ(Value(1, 8), std::string("set\0####", 8) + "|4") << "a text set over the value";
        EXPECT_EQ(Value(1, 2), "se|4") << "cut at the capacity; the length is the whole";
        ph_CConfig::instance()->SetReadBuffer(1, nullptr);
        EXPECT_EQ(Value(1, 4), kUserAgent.substr(0, 4) + "|4");

        setenv("VORN_HOST_TEST", "abc", 1);
        char env[8] = {};
        EXPECT_TRUE(ph_CConfig::getEnvValue("VORN_HOST_TEST", env, sizeof env));
        EXPECT_STREQ(env, "abc");
        EXPECT_FALSE(ph_CConfig::getEnvValue("VORN_HOST_NONE", env, sizeof env));
        unsetenv("VORN_HOST_TEST");
    });
}

struct IniRow {
    const char* file;
    const char* header;  // id 3's answer
    const char* why;
};

TEST_F(HostSingletons, TheFileCountsOnlyWhenItSaysSo)
{
    const IniRow rows[] = {
        {"[BROWSER_CONFIG]\r\nUSE_INI=yes\r\nACCEPT_HEADER=text/x\r\n\r\n", "text/x|7", "read from the file"},
        {"[BROWSER_CONFIG]\r\nUSE_INI=yes\r\n\r\n", "|1", "a key the file lacks: an empty text"},
        {"[BROWSER_CONFIG]\r\nUSE_INI=no\r\nACCEPT_HEADER=text/x\r\n\r\n", "(false)", "not used"},
        {"[BROWSER_CONFIG]\r\nUSE_INI=yess\r\nACCEPT_HEADER=text/x\r\n\r\n", "(false)", "exactly yes"},
    };
    for (const IniRow& row : rows) {
        Put("oemconfig.ini", row.file);
        OnHost([&] {
            EXPECT_EQ(Text(3, 8), row.header) << row.why;
            EXPECT_EQ(Value(1, 3), kUserAgent.substr(0, 3) + "|3") << "built-in values stay";
            ph_CConfig::releaseINI();
            EXPECT_EQ(Value(3, 8), "(false)") << row.why << ": the file let go";
        });
    }
}

TEST_F(HostSingletons, TheShellAndTheKeyMapping)
{
    OnHost([] {
        ph_CShell* shell = ph_CShell::instance();
        EXPECT_EQ(ph_CShell::instance(), shell) << "one";
        ASSERT_NE(shell->GetUserAgent(false), nullptr);
        EXPECT_EQ(shell->GetUserAgent(false), kUserAgent);
        ph_CConfig::instance()->SetReadBuffer(1, "other");
        EXPECT_EQ(std::string(shell->GetUserAgent(false)), kUserAgent) << "cached";
        EXPECT_EQ(std::string(shell->GetUserAgent(true)), "other") << "read again";
        shell->SetUserAgent("mine");
        EXPECT_EQ(std::string(shell->GetUserAgent(false)), "mine");
        int width = -1;
        int height = -1;
        shell->GetScreenSize(width, height);
        EXPECT_EQ(width, 0) << "no applet form";
        const int keys[][2] = {{2, 0}, {3, 18}, {4, 19}, {5, 0}, {7, 1}, {17, 12}, {18, 11}, {22, 17}, {23, 0}};
        for (const auto& key : keys) {
            EXPECT_EQ(ph_CShell::getBrowserKeyValue(key[0]), key[1]) << key[0];
        }
        EXPECT_FALSE(shell->IsAnnunciatorVisible());

        ph_CKeyMapping* mapping = ph_CKeyMapping::instance();
        int mode = -1;
        EXPECT_FALSE(mapping->GetEditMode(&mode));
        EXPECT_EQ(mode, -1);
        EXPECT_FALSE(mapping->SetEditMode(1));
        EXPECT_FALSE(mapping->IsFuncMode());
        EXPECT_TRUE(mapping->IsUpdateKeyCode(5));
    });
}

// The porting API's global variables in the container's slots: 1 to 9 each their own, any
// other id the slot 0; a block is made once, zeroed, and freed on release.
TEST_F(HostSingletons, GlobalVariablesKeepABlockPerSlot)
{
    OnHost([] {
        void* block = nullptr;
        EXPECT_EQ(pl_IGlobalVariableMgr_GetVariable(3, &block), 0);
        EXPECT_EQ(block, nullptr);
        ASSERT_EQ(pl_IGlobalVariableMgr_CreateVariable(3, 64, &block), 1);
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(std::string(static_cast<const char*>(block), 64), std::string(64, '\0')) << "zeroed";
        void* again = nullptr;
        EXPECT_EQ(pl_IGlobalVariableMgr_CreateVariable(3, 128, &again), 0) << "the slot is taken";
        EXPECT_EQ(again, block);
        EXPECT_EQ(*pl_GlVarMgr_GetVariable(3), block);
        EXPECT_EQ(pl_GlVarMgr_GetVariable(0), pl_GlVarMgr_GetVariable(10)) << "any other id: slot 0";
        EXPECT_EQ(pl_GlVarMgr_GetVariable(-4), pl_GlVarMgr_GetVariable(0));
        EXPECT_NE(pl_GlVarMgr_GetVariable(9), pl_GlVarMgr_GetVariable(0));
        EXPECT_EQ(pl_IGlobalVariableMgr_ReleaseVariable(3), 1);
        EXPECT_EQ(pl_IGlobalVariableMgr_ReleaseVariable(3), 0) << "empty now";
        EXPECT_EQ(pl_IGlobalVariableMgr_CreateVariable(9, 0, &block), 0) << "no block of 0 bytes";
        EXPECT_EQ(block, nullptr);
    });
}

// A variable nobody released goes with the container: the next form's fresh one forgets it.
TEST_F(HostSingletons, AVariableLeftAtTheEndIsFreed)
{
    const long before = porting::OutstandingHeapBlocks();
    OnHost([] {
        void* block = nullptr;
        ASSERT_EQ(pl_IGlobalVariableMgr_CreateVariable(5, 32, &block), 1);
        ASSERT_EQ(pl_IGlobalVariableMgr_CreateVariable(0, 8, &block), 1);
    });
    EXPECT_EQ(porting::OutstandingHeapBlocks(), before);
    OnHost([] { EXPECT_EQ(pl_IGlobalVariableMgr_GetVariable(5, nullptr), 0); });
}

// Deleting the applet form (its frame does at the end) frees the host singletons with it: none
// outlives the form, and one asked for afterwards is made anew.
TEST_F(HostSingletons, DeletingTheAppletFreesThem)
{
    OnDevice([] {
        ph_CApplet* applet = ph_CApplet::instance();
        ph_CGlVarMgr_initialize(nullptr);
        ASSERT_NE(ph_CShell::instance(), nullptr);
        ASSERT_NE(ph_CConfig::instance(), nullptr);
        ASSERT_NE(ph_CKeyMapping::instance(), nullptr);
        delete applet;
        ph_CApplet::destroyInstance();
        const ph_CGlVarContainer* container = ph_CGlVarMgr_getContainer();
        EXPECT_EQ(container->shell, nullptr);
        EXPECT_EQ(container->config, nullptr);
        EXPECT_EQ(container->keyMapping, nullptr);
        ph_CShell* again = ph_CShell::instance();
        EXPECT_NE(again, nullptr) << "made anew";
        ph_CGlVarMgr_finalize();
    });
}

}  // namespace
