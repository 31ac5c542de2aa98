// The UI's component and its application on a device: the factory and the classes it
// registers, the one id it makes, a start that brings up the main frame with the file manager
// as its first screen or fails on a bad pack with nothing shown, and the platform events
// handed to the frame.
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "common/component_heap.h"
#include "framework/pl_link.h"
#include "pack_edit.h"
#include "pack_fixture.h"
#include "porting/held_records.h"
#include "ui/dvAppComp.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_layout.h"
#include "ui/dvAppMain.h"
#include "ui/dvAppObject.h"
#include "ui/dvDocManager.h"
#include "ui/dvFileNavigator.h"
#include "ui/dvFileManager.h"
#include "ui/dvIME.h"
#include "ui/dvMainFrame.h"
#include "ui/mfEffectManager.h"
#include "ui/dvViewGroup.h"
#include "testing/case_sample.h"
#include "ui/dvWndManager.h"
#include "ui/mfMMIFramework.h"

namespace {

class RecordingRegistry final : public tqCLSIDRegistry {
public:
    tqResult RegisterComponent(uint32_t, const char*) override { return 0x40300000u; }
    tqResult UnregisterComponent(uint32_t) override { return 0x40300000u; }
    tqResult RegisterDynamicClass(const char* name, ECLSID id) override
    {
        classes.emplace_back(name, id);
        return 0x40300000u;
    }
    tqResult RegisterInformalComponent(const char* name, const char* library, int32_t* base) override
    {
        informal.push_back(std::string(name) + "@" + library);
        *base = baseId;
        return 0x40300000u;
    }
    std::vector<std::pair<std::string, ECLSID>> classes;
    std::vector<std::string> informal;
    int32_t baseId = 0x40002000;
};

class Application : public PackFilesTest {
protected:
    // The main frame starts the engine: the component of the build, installed with the
    // device's registry.
    void SetUp() override
    {
        const std::string engine = EDITOR_VIEWER_COMP;
        framework::SetComponentFolder(engine.substr(0, engine.rfind('/')));
        PackFilesTest::SetUp();
    }
    void TearDown() override
    {
        PackFilesTest::TearDown();
        framework::SetComponentFolder(".");
    }
    // A new application started on the device; its result in `result`.
    dvAppMain* Started(tqResult& result, uint32_t path = 0)
    {
        dvAppMain* app = nullptr;
        host.Call([&] {
            app = new dvAppMain;
            result = app->Start(0, static_cast<int>(path));
        });
        return app;
    }
    void End(dvAppMain* app)
    {
        host.Call([app] { delete app; });
    }
};

TEST_F(Application, TheFactoryHandsOverTheComponentThatMakesOnlyTheApplication)
{
    host.Call([] {
        EXPECT_EQ(CreateRazUruzedAppComponent(nullptr), 0);
        tqCQuorlinShareObj* const before = tqCQuorlinShareObj::Attached();
        tqCQuorlinShareObj share;
        tqComponentLoadRecord record;
        record.shareObj = &share;
        EXPECT_EQ(CreateRazUruzedAppComponent(&record), 1);
        EXPECT_EQ(tqCQuorlinShareObj::Attached(), &share);
        common_IComponent& component = *record.component;

        RecordingRegistry registry;
        EXPECT_EQ(component.RegisterClass(&registry, "libvantor.so"), 0x40300000u);
        EXPECT_EQ(registry.informal, std::vector<std::string>{"RazUruzedApp@libvantor.so"});
        EXPECT_EQ(registry.classes,
                  (std::vector<std::pair<std::string, ECLSID>>{{"Quorlin:App:RazUruzedApp", registry.baseId + 1}}));
        RecordingRegistry untouched;
        EXPECT_EQ(component.UnregisterClass(&untouched), 0x40300000u);
        EXPECT_TRUE(untouched.classes.empty());

        void* const sentinel = &registry;
        for (const ECLSID id : {0, 2, 3, -1, 0x40002001}) {
            void* out = sentinel;
            EXPECT_EQ(component.CreateInstance(id, &out), 0x80100000u) << id;
            EXPECT_EQ(out, sentinel) << "left alone for " << id;
        }
        void* made = nullptr;
        EXPECT_EQ(component.CreateInstance(1, &made), 0x40300000u);
        auto* app = dynamic_cast<dvAppMain*>(static_cast<common_IUnknown*>(made));
        EXPECT_NE(app, nullptr);
        tqCQuorlinShareObj::AttachShareObj(before);  // the test's own goes with it
        delete app;
        delete record.component;
    });
}

TEST_F(Application, StartsOnTheFileManagerAndHandsTheFramesEventsOn)
{
    tqResult result = 0;
    dvAppMain* app = Started(result);
    EXPECT_EQ(result, 0x40300000u);
    host.Call([app] {
        auto* frame = dynamic_cast<dvMainFrame*>(app->GetMainFrame());
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->GetWindowState(), kMfWindowShown);
        EXPECT_EQ(frame->GetView(), nullptr) << "the main frame has no layout of its own";
        auto* files = dynamic_cast<dvFileManager*>(dvWndManager::instance()->GetActiveForm());
        ASSERT_NE(files, nullptr) << "the file manager is the first screen";
        EXPECT_EQ(files->GetWindowState(), kMfWindowShown);
        EXPECT_NE(files->GetMyFiles(), nullptr);
        ASSERT_NE(frame->GetEngineProxy(), nullptr);
        EXPECT_EQ(dvIME::instance()->GetDocumentTextInput(), frame->GetEngineProxy())
            << "the keypad's text for a document goes to the engine proxy";
        mfEffectManager* effects = app->GetEffectManager();
        ASSERT_NE(effects, nullptr);
        ASSERT_NE(effects->GetEffectView(), nullptr);
        EXPECT_NE(effects->GetEffectView()->GetWindowState(), kMfWindowShown) << "hidden until a run";
        EXPECT_EQ(frame->GetWindowState(), kMfWindowShown) << "the effect window hides nothing";
        Landscape(true);
        PAL_WINDOW_EVENT turn{0x7105, 0, 0, 0};
        EXPECT_EQ(app->OnPivot_EventHandler(&turn, 0), 0x40360100u);
        tq_tagRECT client{};
        effects->GetEffectView()->GetClientRect(&client);
        EXPECT_EQ(std::vector<int>({client.right, client.bottom}), std::vector<int>({319, 239}))
            << "the effect window turned with the screen";
        Landscape(false);
        EXPECT_EQ(app->OnPivot_EventHandler(&turn, 0), 0x40360100u);
        EXPECT_EQ(app->IsSuspend(), 0);
        struct Row {
            uint32_t code;
            tqResult answer;
        } rows[] = {
            {0x1006, 0x40360101u},   {0x1007, 0x40360101u}, {0x7118, 0x40360101u},   {0x7121, 0x40360101u},
            {0x7124, 0x40360101u},   {0x7128, 0x40360101u}, {0x300009, 0x40360101u}, {0x7114, 0x40360100u},
            {0x7117, 0x40360100u},   {0x7122, 0x40360100u}, {0x7123, 0x40360100u},   {0x7105, 0x40360100u},
            {0x300001, 0x40360100u}, {0x1234, 0x40360100u},
        };
        for (const Row& row : rows) {
            PAL_WINDOW_EVENT event{row.code, 0, 0, 0};
            EXPECT_EQ(app->OnAppletEventHandler(&event, 0, 0), row.answer) << std::hex << row.code;
        }
        EXPECT_EQ(app->OnAppletEventHandler(nullptr, 0, 0), 0x40360100u);
    });
    End(app);
}

// The zip wrappers allocate from this library's copy of the engine pool, which only the
// application's start brings up; its end takes it down.
TEST_F(Application, TheStartBringsUpTheHeapPoolTheZipWrappersUse)
{
    ASSERT_EQ(gpMemPool, nullptr) << "no pool before the start";
    tqResult result = 0;
    dvAppMain* app = Started(result);
    EXPECT_EQ(result, 0x40300000u);
    host.Call([] {
        void* block = TqTryMalloc(64);
        EXPECT_NE(block, nullptr) << "the application's start left the pool down";
        TqFree(block);
    });
    End(app);
    EXPECT_EQ(gpMemPool, nullptr) << "the end takes the pool down";
}

// The start's path comes as a held text record's handle: its document opens over the file
// manager as one asked for from outside; no handle, one given back or one of another kind of
// record opens nothing.
TEST_F(Application, AStartPathOpensItsDocumentOverTheFileManager)
{
    char path[] = "hom:///paper.pdf";
    char16_t wide[] = u"hom:///paper.pdf";
    const uint32_t given = porting::HoldRecord(porting::RecordKind::Text, path);
    porting::ReleaseRecord(porting::RecordKind::Text, given);
    const uint32_t text = porting::HoldRecord(porting::RecordKind::Text, path);
    const uint32_t other = porting::HoldRecord(porting::RecordKind::UnicodeText, wide);
    const struct {
        const char* name;
        uint32_t handle;
        bool opens;
    } rows[] = {{"the path's text", text, true},
                {"none", 0, false},
                {"given back", given, false},
                {"another kind", other, false}};
    for (const auto& row : rows) {
        tqResult result = 0;
        dvAppMain* app = Started(result, row.handle);
        EXPECT_EQ(result, 0x40300000u) << row.name;
        host.Call([&] {
            dvDocManager* documents = dvDocManager::instance();
            ASSERT_NE(documents, nullptr);
            EXPECT_EQ(documents->GetCurrentDoc() != nullptr, row.opens) << row.name;
            if (row.opens) {
                EXPECT_EQ(dvWndManager::instance()->GetActiveForm(), documents->GetCurrentDoc()) << "over the list";
                EXPECT_STREQ(dvFileNavigator::instance()->GetCurrentFilePath(), path);
            } else {
                EXPECT_NE(dynamic_cast<dvFileManager*>(dvWndManager::instance()->GetActiveForm()), nullptr) << row.name;
            }
        });
        End(app);
    }
    porting::ReleaseRecord(porting::RecordKind::Text, text);
    porting::ReleaseRecord(porting::RecordKind::UnicodeText, other);
}

TEST_F(Application, ABadPackFailsTheStartWithNothingShown)
{
    const std::vector<uint8_t> built = ReadHostFile(OFFICE_UI_PACK);
    const IndexMap map(built);
    const std::vector<std::pair<const char*, std::function<void(std::vector<uint8_t>&)>>> spoilers = {
        {"version 2", [](auto& b) { Set16(b, 0, 2); }},
        {"truncated", [](auto& b) { b.resize(b.size() - 7); }},
        {"a body past its end", [&](auto& b) { Set32(b, map.portraitBody[0], static_cast<uint32_t>(b.size())); }},
        {"no pack at all", [](auto& b) { b.clear(); }},
    };
    for (const auto& [name, spoil] : spoilers) {
        std::vector<uint8_t> bytes = built;
        spoil(bytes);
        PutBytes("office.dat", bytes);
        tqResult result = 0;
        dvAppMain* app = Started(result);
        EXPECT_EQ(result, 0x80300000u) << name;
        host.Call([app, what = std::string(name)] { EXPECT_EQ(app->GetMainFrame(), nullptr) << what; });
        End(app);
    }
}

// A start with one heap request refused in turn: it either starts whole or fails with
// 0x80300000 and no main frame, and its end gives back every block either way. The first
// requests (the framework and the singleton manager) always run; a spread of the others.
TEST_F(Application, ARefusedRequestAtAnyStepOfTheStartFailsItCleanly)
{
    const auto startAndEnd = [this](long refused, bool* ended) {
        tqResult result = 0;
        dvAppMain* app = nullptr;
        host.Call([&] {
            common::RefuseComponentHeapRequest(refused);
            app = new dvAppMain;
            result = app != nullptr ? app->Start(0, 0) : 0x80300000u;
            *ended = common_IHeapInl_MemTest(1) == 0;  // the refusal is still to come
            common::RefuseComponentHeapRequest(0);
            if (app == nullptr) {
                return;
            }
            if (result != 0x40300000u) {
                EXPECT_EQ(result, 0x80300000u) << "request " << refused << " refused";
                EXPECT_EQ(app->GetMainFrame(), nullptr) << "request " << refused << " refused";
            }
            app->End(0, 0);
        });
        if (app != nullptr) {
            End(app);
        }
        host.Call([] { mfMMIFramework::FreeInstance(); });
    };
    bool ended = false;
    startAndEnd(0, &ended);  // fonts and the platform's own caches are made once
    long before = 0;
    host.Call([&] { before = common::ComponentHeapBlocksInUse(); });
    const case_sample::Steps steps = case_sample::Spread(case_sample::CurrentTest(), 7);
    ended = false;
    constexpr long kAlways = 4;
    for (long n = 1; !ended && n < 40000; n = n < kAlways ? n + 1 : n == kAlways ? n + steps.first : n + steps.stride) {
        startAndEnd(n, &ended);
        host.Call([&] { EXPECT_EQ(common::ComponentHeapBlocksInUse(), before) << "request " << n << " refused"; });
    }
    EXPECT_TRUE(ended) << "the sweep reached the end of the requests";
}

// An object of the UI's own that notes its destruction.
class NotedObject final : public dvAppObject {
public:
    explicit NotedObject(bool* gone) : gone_(gone) {}
    ~NotedObject() override { *gone_ = true; }

private:
    bool* gone_;
};

TEST_F(Application, TheUIsObjectsAreComponentHeapBlocksDeletedThroughTheirBase)
{
    host.Call([] {
        const long before = common::ComponentHeapBlocksInUse();
        bool gone = false;
        dvAppObject* object = new (std::nothrow) NotedObject(&gone);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(common::ComponentHeapBlocksInUse(), before + 1);
        delete object;
        EXPECT_TRUE(gone) << "the derived destructor ran";
        EXPECT_EQ(common::ComponentHeapBlocksInUse(), before);
        common::RefuseComponentHeapRequest(1);
        EXPECT_EQ(new (std::nothrow) NotedObject(&gone), nullptr) << "a refused request";
        common::RefuseComponentHeapRequest(0);
        EXPECT_EQ(common::ComponentHeapBlocksInUse(), before);
    });
}

}  // namespace
