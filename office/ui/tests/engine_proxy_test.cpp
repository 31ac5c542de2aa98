// The engine proxy over the engine's own interface object, whose requests are recorded as
// the engine would receive them: the display-mode bookkeeping and its page-map requests, the
// 20 ms pump the engine starts and stops on the virtual clock, and results whose data block
// is missing, and the keypad's text the input method hands over for the document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/results.h"
#include "ui/dvIME.h"
#include "ui/evCompInterface.h"
#include "ui_fixture.h"

namespace {

// Each request the interface object hands the engine, as its code and first words.
std::vector<std::string> gEngineRequests;

int RecordEngineRequest(const FennikRequest* request, size_t, FennikResultCallback)
{
    std::string line = std::to_string(request->requestCode);
    if (request->requestCode == 42) {
        const auto* words = reinterpret_cast<const FennikWordsRequest*>(request);
        for (int k = 0; k < 5; ++k) {
            line += " " + std::to_string(words->words[k]);
        }
    }
    if (request->requestCode == 538) {
        const auto* insert = reinterpret_cast<const FennikInsertStringRequest*>(request);
        line += std::string(" ") + insert->text;
        for (int32_t value : insert->values) {
            line += " " + std::to_string(value);
        }
    }
    gEngineRequests.push_back(line);
    return kGuiHandled;
}

class EngineProxy : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        gEngineRequests.clear();
        evcomp::gRequestSink = RecordEngineRequest;
        host.Call([this] {
            evCompObj* engine = evCompFactory::CreateInstance(evcomp::kInterfaceClass);
            ASSERT_NE(engine, nullptr);
            proxy = new evCompInterface(engine);
            ASSERT_EQ(proxy->Initialize(nullptr, 240, 320), 1);
        });
        gEngineRequests.clear();
    }
    void TearDown() override
    {
        host.Call([this] { delete proxy; });
        evcomp::gRequestSink = evcomp::SendToEngine;
        UiTest::TearDown();
    }

    // The requests made by `work` on the UI thread.
    std::vector<std::string> Requests(const std::function<void()>& work)
    {
        gEngineRequests.clear();
        host.Call([&] { work(); });
        return gEngineRequests;
    }

    // On the UI thread.
    void Process(uint32_t type, const void* block, uint32_t request = 0, uint32_t detail = 0)
    {
        const _tagFENNIKEVENTPROCESS record{request, type, detail, block};
        proxy->OnDocViewProcess(&record);
    }
    void Result(uint32_t type, const void* block, uint32_t request = 0, uint32_t detail = 0)
    {
        host.Call([&] { Process(type, block, request, detail); });
    }

    uint32_t State()
    {
        uint32_t state = 0;
        host.Call([&] { state = proxy->GetState(); });
        return state;
    }

    long PumpTicks(long long milliseconds)
    {
        gEngineRequests.clear();
        host.Advance(milliseconds);
        long ticks = 0;
        for (const std::string& line : gEngineRequests) {
            ticks += line == "46" ? 1 : 0;
        }
        return ticks;
    }

    evCompInterface* proxy = nullptr;
};

// The page map off ("0 65 0 0 0") and back on ("0 65 1 1 1"); view mode 5 is request 20,
// mode 3 request 18.
const std::string kMapOff = "42 0 65 0 0 0";
const std::string kMapOn = "42 0 65 1 1 1";

TEST_F(EngineProxy, TheReflowedViewIsAToggleAndOtherModesTurnItOff)
{
    EXPECT_EQ(Requests([&] { proxy->SetViewMode(5); }), (std::vector<std::string>{kMapOff, "20"}));
    EXPECT_NE(State() & evCompInterface::kStateReflow, 0u);
    EXPECT_EQ(Requests([&] { proxy->SetViewMode(5); }), (std::vector<std::string>{kMapOn, "20"}))
        << "asked again while on, reflow turns off";
    EXPECT_EQ(State() & evCompInterface::kStateReflow, 0u);
    Requests([&] { proxy->SetViewMode(5); });
    EXPECT_EQ(Requests([&] { proxy->SetViewMode(3); }), (std::vector<std::string>{kMapOn, "18"}))
        << "another mode turns reflow off";
    EXPECT_EQ(Requests([&] { proxy->SetViewMode(3); }), std::vector<std::string>{"18"})
        << "reflow already off: no page-map request";
}

TEST_F(EngineProxy, EditorModeAndPlainTextKeepThePageMapOff)
{
    EXPECT_TRUE(Requests([&] { proxy->SetMode(0); }).empty()) << "neither editor mode nor reflow: no request";
    EXPECT_EQ(Requests([&] { proxy->SetMode(1); }), std::vector<std::string>{kMapOff});
    EXPECT_TRUE(Requests([&] { proxy->ShowPagemap(1, 0); }).empty()) << "editor mode: the map stays off";
    EXPECT_EQ(Requests([&] { proxy->ShowPagemap(1, 1); }), std::vector<std::string>{kMapOff});
    EXPECT_EQ(Requests([&] { proxy->SetMode(0); }), std::vector<std::string>{kMapOn});
    EXPECT_EQ(Requests([&] { proxy->ShowPagemap(1, 0); }), std::vector<std::string>{"42 1 65 1 1 1"});
    // Opening for editing is editor mode again, and drops the reflowed view.
    proxy->SetReflowTextMode(1);
    EXPECT_EQ(Requests([&] { proxy->OpenDoc("hom:///a.docx", 1, 240, 320, 0, nullptr, 0); }),
              std::vector<std::string>{"2"});
    EXPECT_EQ(State() & (evCompInterface::kStateEditor | evCompInterface::kStateReflow), evCompInterface::kStateEditor);
    EXPECT_TRUE(Requests([&] { proxy->ShowPagemap(0, 0); }).empty());
}

TEST_F(EngineProxy, OnlyTheEnginePumpStartsAndASecondStopKeepsItStopped)
{
    const FennikTimerPayload pageCounter{1, 20};
    const FennikTimerPayload pump{0, 250};
    Result(kResultTimerStart, &pageCounter);
    EXPECT_EQ(State() & evCompInterface::kStateTimerRunning, 0u) << "timer 1 is the proxy's own";
    EXPECT_EQ(PumpTicks(100), 0);

    Result(kResultTimerStart, &pump);
    EXPECT_NE(State() & evCompInterface::kStateTimerRunning, 0u);
    // Every 20 ms whatever interval the engine asked for, re-armed after each slice.
    const long ticks = PumpTicks(200);
    EXPECT_GE(ticks, 5);
    EXPECT_LE(ticks, 10);

    Result(kResultTimerStop, &pump);
    EXPECT_EQ(State() & evCompInterface::kStateTimerRunning, 0u);
    EXPECT_EQ(PumpTicks(100), 0);
    Result(kResultTimerStop, &pump);
    EXPECT_EQ(State() & evCompInterface::kStateTimerRunning, 0u);
    EXPECT_EQ(PumpTicks(100), 0) << "a second stop leaves the pump stopped";
    Result(kResultTimerStop, &pageCounter);
    EXPECT_EQ(PumpTicks(100), 0);
}

TEST_F(EngineProxy, InitialisationOpenAndCloseFollowTheResults)
{
    const FennikCodePayload failed{0};
    Result(kResultInitComplete, &failed);
    EXPECT_EQ(State(), 0u) << "a failed start leaves the engine uninitialised";
    const FennikCodePayload started{1};
    EXPECT_EQ(Requests([&] { Process(kResultInitComplete, &started); }), std::vector<std::string>{})
        << "the properties record is the engine's C API, not a request";
    EXPECT_EQ(State(), evCompInterface::kStateInitialised);
    Result(kResultOpened, nullptr);
    EXPECT_EQ(State(), evCompInterface::kStateInitialised | evCompInterface::kStateDocLoaded);
    EXPECT_EQ(Requests([&] { proxy->CloseDoc(); }), std::vector<std::string>{"4"});
    EXPECT_EQ(State(), evCompInterface::kStateInitialised);
    Result(kResultFinalize, nullptr);
    EXPECT_EQ(State(), 0u);
    EXPECT_TRUE(Requests([&] { proxy->CloseDoc(); }).empty()) << "no close before initialisation";
}

TEST_F(EngineProxy, ResultsWithoutTheirDataBlockChangeNothing)
{
    const FennikCodePayload started{1};
    Result(kResultInitComplete, &started);
    const uint32_t before = State();
    for (uint32_t type : std::initializer_list<uint32_t>{kResultInitComplete,
                                                         kResultProgress,
                                                         kResultOpenFailed,
                                                         kResultPageMove,
                                                         kResultBitmap,
                                                         kResultTimerStart,
                                                         kResultTimerStop,
                                                         kResultSearch,
                                                         26u,
                                                         261u,
                                                         277u,
                                                         278u,
                                                         292u,
                                                         512u,
                                                         771u,
                                                         773u,
                                                         776u,
                                                         787u,
                                                         789u,
                                                         790u,
                                                         1032u,
                                                         1035u}) {
        SCOPED_TRACE(type);
        EXPECT_TRUE(Requests([&] { Process(type, nullptr, 21, 0); }).empty());
    }
    EXPECT_EQ(State() & ~(evCompInterface::kStateSheetLoaded | evCompInterface::kStateDocLoaded), before)
        << "nothing but the sheet results of 512 moves the state";
    EXPECT_EQ(PumpTicks(100), 0) << "no pump started by a start request without its block";
}

TEST_F(EngineProxy, TheKeypadsTextForTheDocumentReachesTheEngineAsItsRecordSaid)
{
    // Without an edit field the input method writes its inserted-string record for the proxy:
    // the UTF-8 text, the final flag, a zero word and the count of characters.
    EXPECT_EQ(Requests([&] {
                  dvIME ime;
                  ime.SetDocumentTextInput(proxy);
                  const std::u16string text = u"H\u00e9!";
                  EXPECT_EQ(ime.InsertString(1, reinterpret_cast<const uint16_t*>(text.c_str()), 3), 1);
                  EXPECT_EQ(ime.InsertString(0, reinterpret_cast<const uint16_t*>(text.c_str()), 1), 1);
              }),
              (std::vector<std::string>{"538 H\xc3\xa9! 1 0 3", "538 H 0 0 1"}));
    // A record of another size is no record.
    const uint8_t record[dvIME::kInsertStringRecordSize] = {};
    EXPECT_TRUE(Requests([&] {
                    EXPECT_EQ(proxy->InsertString(record, sizeof record - 1), evcomp::kFailed);
                    EXPECT_EQ(proxy->InsertString(nullptr, sizeof record), evcomp::kFailed);
                }).empty());
}

}  // namespace
