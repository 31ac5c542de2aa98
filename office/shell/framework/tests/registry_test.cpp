// The framework and its class-id registry on a fresh device: installing the linked components
// writes "clsid.ini" (read by Python), a second start leaves it byte for byte, objects are made
// by class id and by class name, idle components go, and a file cut short is made again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/component_heap.h"
#include "device_fixture.h"
#include "test_application.h"
#include "engine/ev_comp_obj.h"
#include "framework/palCIni.h"
#include "framework/palCShell.h"
#include "framework/pl_link.h"
#include "framework/tqCQuorlinFramework.h"
#include "langplugin/pluginLangComponent.h"

namespace {

// The viewer application as the framework sees it: the informal component "RazUruzedApp"
// whose object 1 is the application, which notes how the shell starts and ends it.
class TestApplication : public CountedTestApplication {
public:
    tqResult Start(int value1, int value2) override { return Note("Start", value1, value2); }
    tqResult End(int value1, int value2) override { return Note("End", value1, value2); }

    static int made;
    static std::vector<std::string> calls;

private:
    static tqResult Note(const char* what, int value1, int value2)
    {
        calls.push_back(std::string(what) + " " + std::to_string(value1) + " " + std::to_string(value2));
        return 0x40300000u;
    }
};
int TestApplication::made = 0;
std::vector<std::string> TestApplication::calls;

class TestAppComponent final : public common_IComponent {
public:
    TestAppComponent() : common_IComponent("RazUruzedApp") {}
    tqResult CreateInstance(ECLSID id, void** out) override
    {
        asked = id;
        if (id != 1) {
            *out = nullptr;
            return 0x80100000u;
        }
        ++TestApplication::made;
        *out = static_cast<common_IUnknown*>(new TestApplication);
        return 0x40300000u;
    }
    tqResult RegisterClass(tqCLSIDRegistry* registry, const char* library) override
    {
        return RegisterTestApplication(registry, library);
    }
    tqResult UnregisterClass(tqCLSIDRegistry*) override { return 0x40300000u; }
    static ECLSID asked;
};
ECLSID TestAppComponent::asked = 0;

extern "C" int CreateTestAppComponent(tqComponentLoadRecord* record)
{
    if (record == nullptr) {
        return 0;
    }
    tqCQuorlinShareObj::AttachShareObj(record->shareObj);
    record->component = new TestAppComponent;
    return record->component != nullptr ? 1 : 0;
}

class Registry : public DeviceTest {
protected:
    void SetUp() override
    {
        framework::LinkComponent("RazUruzedApp", CreateTestAppComponent);
        framework::LinkComponent("EditorViewerComp", CreateEditorViewerCompComponent);
        framework::LinkComponent("langplugin", CreatelangpluginComponent);
    }
    void TearDown() override
    {
        for (const char* name : {"RazUruzedApp", "EditorViewerComp", "langplugin"}) {
            framework::LinkComponent(name, nullptr);
        }
    }

    // Brings the middleware up on the UI thread, runs `work`, and takes it down again.
    void Started(const std::function<void(tqCQuorlinFramework&)>& work)
    {
        host.Call([&] {
            tqCQuorlinShareObj::CreateShareObj();
            tqCQuorlinFramework* fw = tqCQuorlinFramework::Instance();
            ASSERT_NE(fw, nullptr);
            ASSERT_EQ(fw->InitializeMiddleware(0xF00000, 0xF00000, 0, 0), framework::kOk);
            work(*fw);
            EXPECT_EQ(fw->FinalizeMiddleware(), framework::kOk);
            EXPECT_EQ(tqCQuorlinShareObj::Attached(), nullptr) << "the share object record went last";
        });
    }
};

TEST_F(Registry, AFreshDeviceGetsItsRegistryAndASecondStartLeavesIt)
{
    Started([](tqCQuorlinFramework& fw) { EXPECT_NE(fw.GetMiddlewareFunctions(), nullptr); });
    const std::string first = Bytes("clsid.ini");
    const std::string blocks = Python(
        "import configparser, sys\n"
        "ini = configparser.ConfigParser(delimiters=('=',), interpolation=None)\n"
        "ini.optionxform = str\n"
        "ini.read_string(open(sys.argv[1], 'rb').read().decode('ascii'))\n"
        "assert ini.sections()[-1] == 'ENF OF INI', ini.sections()\n"
        "i, c, k = ini['INFORMAL-COMPONENT'], ini['COMPONENT'], ini['CLASS']\n"
        "print(i['RazUruzedApp'], i['LangPlugIn'], c['40001000'], c['40002000'], c['c000'], c['1000'],\n"
        "      k['Quorlin:App:RazUruzedApp'], k['ZID:Lang:US_ASCII'])\n",
        "clsid.ini");
    EXPECT_EQ(blocks, "40001000 40002000 RazUruzedApp langplugin EditorViewerComp middleware 40001001 40002002\n");

    Put("first.ini", first);
    Started([](tqCQuorlinFramework&) {});
    EXPECT_EQ(vorn::tools::run_command("cmp " + vorn::tools::shell_quoted(HostFile("first.ini")) + " " +
                                       vorn::tools::shell_quoted(HostFile("clsid.ini")))
                  .exit_code,
              0)
        << "a second start finds every name and changes nothing";
}

// The shell starts an application by its name with the two values it is given, each in its
// place, and ends it with -1, -1.
TEST_F(Registry, AnApplicationStartsWithItsTwoValuesAndEndsWithTheShell)
{
    Started([](tqCQuorlinFramework&) {
        TestApplication::calls.clear();
        palCShell* shell = palCShell::Instance();
        ASSERT_NE(shell, nullptr);
        EXPECT_EQ(shell->StartApplication("RazUruzedApp", "0x00000000", 7, -3), 0x40300000u);
        EXPECT_EQ(TestApplication::calls, std::vector<std::string>{"Start 7 -3"});
        EXPECT_EQ(shell->ExitApplication(), 0x40360100u);
        EXPECT_EQ(TestApplication::calls, (std::vector<std::string>{"Start 7 -3", "End -1 -1"}));
    });
}

TEST_F(Registry, ObjectsByIdAndByNameAndIdleComponentsGo)
{
    Started([](tqCQuorlinFramework& fw) {
        TestApplication::made = 0;
        void* object = nullptr;
        ASSERT_EQ(fw.CreateInstanceWithDynamicClass("Quorlin:App:RazUruzedApp", &object), 0x40300000u);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(TestAppComponent::asked, 1) << "the informal id's low 12 bits";
        common_IComponent* app = fw.GetComponentObj("RazUruzedApp");
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(app->ObjectCount(), 1);
        auto* application = static_cast<common_IUnknown*>(object);
        EXPECT_EQ(application->GetOwner(), app);

        void* converter = nullptr;
        ASSERT_TRUE(common::Succeeded(fw.CreateInstanceWithDynamicClass("ZID:Lang:EUC_KR", &converter)));
        common_IComponent* lang = fw.GetComponentObj("langplugin");
        ASSERT_NE(lang, nullptr);

        fw.CanUnloadComponents();
        EXPECT_EQ(fw.GetComponentObj("RazUruzedApp"), app) << "an object is alive";
        application->Release();
        fw.CanUnloadComponents();
        EXPECT_EQ(fw.GetComponentObj("RazUruzedApp"), nullptr) << "its last object gone, it goes";
        EXPECT_EQ(fw.GetComponentObj("langplugin"), lang) << "the later informal entry moved down";
        static_cast<common_IUnknown*>(converter)->Release();
        fw.CanUnloadComponents();
        EXPECT_EQ(fw.GetComponentObj("langplugin"), nullptr);

        void* none = &none;
        EXPECT_EQ(fw.CreateInstance(0x40009001, &none), framework::kNoLibrary) << "no COMPONENT key for the block";
        EXPECT_EQ(none, nullptr);
        EXPECT_EQ(fw.CreateInstanceWithDynamicClass("No:Such:Class", &none), framework::kNotOpen);
        ECLSID id = 0;
        EXPECT_TRUE(common::Succeeded(fw.GetDynamicClassID("ZID:Lang:BIG5", &id)));
        EXPECT_EQ(id, 0x40002006);

        tqVoidList names;
        EXPECT_EQ(fw.GetClassNamesbyStringSection("ZID:Lang:", &names), framework::kOk);
        EXPECT_EQ(names.GetCount(), 8);
        while (names.GetCount() > 0) {
            common_IHeapInl_Free(names.RemoveElementAt(0));
        }
        EXPECT_EQ(tqCLSIDRegistryIni::HexStringToInteger("40002Fz9"), 0x40002Fu);
        EXPECT_EQ(tqCLSIDRegistryIni::HexStringToInteger(nullptr), 0u);
    });
}

TEST_F(Registry, AnIniObjectComesFromTheMiddlewareAndCountsThere)
{
    Started([](tqCQuorlinFramework& fw) {
        tqSmartPTR ini;
        ASSERT_TRUE(ini.CreateInstance(palCIni::kClassId));
        common_IComponent* middleware = fw.GetComponentObj(0x1000);
        ASSERT_NE(middleware, nullptr);
        EXPECT_EQ(ini->GetOwner(), middleware);
        const int32_t counted = middleware->ObjectCount();
        ini = nullptr;
        EXPECT_EQ(middleware->ObjectCount(), counted - 1);
        EXPECT_FALSE(ini.CreateInstance(4199)) << "an id the class factory does not make";
    });
}

TEST_F(Registry, AFileCutShortIsMadeAgain)
{
    Started([](tqCQuorlinFramework&) {});
    const std::string whole = Bytes("clsid.ini");
    Put("clsid.ini", whole.substr(0, whole.find("[ENF OF INI]")));
    Started([](tqCQuorlinFramework&) {});
    EXPECT_EQ(Bytes("clsid.ini"), whole) << "removed and installed again";
}

TEST_F(Registry, TwoInitialisationsNeedTwoFinalisations)
{
    host.Call([] {
        tqCQuorlinShareObj::CreateShareObj();
        tqCQuorlinFramework* fw = tqCQuorlinFramework::Instance();
        ASSERT_EQ(fw->InitializeMiddleware(0xF00000, 0xF00000, 0, 0), framework::kOk);
        ASSERT_EQ(fw->InitializeMiddleware(0xF00000, 0xF00000, 0, 0), framework::kOk);
        EXPECT_EQ(fw->FinalizeMiddleware(), framework::kOk);
        EXPECT_NE(fw->GetMiddlewareFunctions(), nullptr) << "the first only counts down";
        EXPECT_EQ(fw->FinalizeMiddleware(), framework::kOk);
        EXPECT_EQ(tqCQuorlinShareObj::Attached(), nullptr);
    });
}

}  // namespace
