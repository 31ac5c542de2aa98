// The engine's results as the document screen receives them through the proxy and the
// document manager: each result type's messages in order, the page counter overlay's
// requests and the page bitmap, for a viewer document.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/results.h"
#include "forms_fixture.h"
#include "ui/dvDocBase.h"
#include "ui/dvDocManager.h"
#include "ui/dvMainFrame.h"
#include "ui/evCompInterface.h"

namespace {

using forms_fixture::FormsTest;

std::vector<std::string> gScreenLog;
// What the overlay shows, as the screen answers request 4.
int gShownKind = 0;

int IgnoreEngineRequest(const FennikRequest*, size_t, FennikResultCallback) { return kGuiHandled; }

class RecordingScreen final : public dvDocBase {
public:
    int OnEVCompMsgProcess(int message, intptr_t a, intptr_t b) override
    {
        gScreenLog.push_back("message " + std::to_string(message) + " " + std::to_string(a) + " " + std::to_string(b));
        return 1;
    }
    int OnInterfaceHandler(int interface, int request, int* value) override
    {
        if (interface == dvDocManager::kPageInfoInterface && request == dvDocManager::kPageInfoReportKind) {
            *value = gShownKind;
            return 1;
        }
        gScreenLog.push_back("interface " + std::to_string(interface) + " " + std::to_string(request) + " " +
                             std::to_string(*value));
        return 1;
    }
    int UpdateViewScreen(int request, const void*, int width, int height) override
    {
        gScreenLog.push_back("page " + std::to_string(request) + " " + std::to_string(width) + "x" +
                             std::to_string(height));
        return 1;
    }
};

class RecordingDocuments final : public dvDocManager {
public:
    dvDocBase* CreateUI(int) const override
    {
        auto* screen = new RecordingScreen;
        EXPECT_EQ(screen->Create(frame), 1);
        return screen;
    }
    dvMainFrame* frame = nullptr;
};

class EngineResults : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        evcomp::gRequestSink = IgnoreEngineRequest;
        gScreenLog.clear();
        gShownKind = 0;
        host.Call([this] {
            frame = new dvMainFrame;
            ASSERT_EQ(frame->dvForm::Create(nullptr, "no_such_layout"), 1);
            app->SetMainFrame(frame);
            documents = new RecordingDocuments;
            documents->frame = frame;
            tq_tagRECT client{};
            frame->GetClientRect(&client);
            ASSERT_EQ(documents->CreateImageBuffer(client.right + 1, client.bottom + 1), 1);
            documents->Open("hom:///paper.pdf", 0);
            ASSERT_NE(documents->GetCurrentDoc(), nullptr);
            proxy = new evCompInterface(evCompFactory::CreateInstance(evcomp::kInterfaceClass));
            ASSERT_EQ(proxy->Initialize(documents, 240, 320), 1);
        });
    }
    void TearDown() override
    {
        host.Call([this] {
            delete proxy;
            delete documents->GetCurrentDoc();
            delete documents;
        });
        evcomp::gRequestSink = evcomp::SendToEngine;
        FormsTest::TearDown();
    }

    // What the screen was told of one result.
    std::vector<std::string> Told(uint32_t type, const void* block, uint32_t request = 0, uint32_t detail = 0)
    {
        gScreenLog.clear();
        const _tagFENNIKEVENTPROCESS record{request, type, detail, block};
        host.Call([&] { proxy->OnDocViewProcess(&record); });
        return gScreenLog;
    }

    dvMainFrame* frame = nullptr;
    RecordingDocuments* documents = nullptr;
    evCompInterface* proxy = nullptr;
};

using Said = std::vector<std::string>;
constexpr int kFormulaFieldBytesForTest = 3073;

TEST_F(EngineResults, EachResultReachesTheScreenAsItsMessages)
{
    const FennikProgressPayload progress{0, 40};
    const FennikOpenResultPayload failed{-7, 0, 0};
    const FennikPageMovePayload first{16, 1, 9};
    const FennikPageMovePayload last{32, 9, 9};
    const FennikPageMovePayload moved{1, 4, 9};
    const FennikSearchPayload found{1, {3, 9, 0}, {}};
    const struct {
        uint32_t type;
        const void* block;
        uint32_t detail;
        Said said;
    } rows[] = {
        {kResultProgress, &progress, 0, {"message 3 40 0"}},
        {kResultOpened, nullptr, 0, {"message 0 1 0"}},
        {kResultOpenFailed, &failed, 0, {"message 6 5 -7"}},
        {kResultPageMove, &first, 0, {"message 30 2 0"}},
        {kResultPageMove, &last, 0, {"message 30 3 0"}},
        {kResultPageMove, &moved, 0, {}},  // a page move outside a slide show says nothing
        {kResultSearch, &found, 0, {"message 2 1 3"}},
        {kResultFatalError, nullptr, 0, {"message 6 19 0"}},
        {256, nullptr, 0, {"message 19 0 0"}},
        {261, nullptr, 1, {"message 5 1 0"}},
        {266, nullptr, 0, {"message 21 0 0"}},
        {512, nullptr, 3, {"message 4 3 0"}},
        {514, nullptr, 0, {"message 28 0 0"}},
        {517, nullptr, 0, {"message 32 517 0"}},
        {526, nullptr, 0, {"message 29 0 0"}},
        {531, nullptr, 1, {}},
        {531, nullptr, 0, {"message 26 0 0"}},
        {1027, nullptr, 0, {"message 27 1027 0"}},
        {999, nullptr, 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(Told(row.type, row.block, 0, row.detail), row.said);
    }
    host.Call([&] {
        EXPECT_EQ(proxy->GetState() & (evCompInterface::kStateDocLoaded | evCompInterface::kStateSheetLoaded),
                  evCompInterface::kStateDocLoaded | evCompInterface::kStateSheetLoaded)
            << "result 512 outside a sheet";
    });
}

// The engine's name box and formula field calls reach the screen as messages 7 to 11, the
// buffer and the selection's ends as the engine's own memory; a read or write without its
// text or ends is not passed on.
TEST_F(EngineResults, TheFormulaFieldCallsReachTheScreenWithTheEnginesMemory)
{
    char buffer[kFormulaFieldBytesForTest] = "";
    int32_t start = 3, end = 5;
    const FennikFormulaFieldPayload text{buffer, nullptr, nullptr};
    const FennikFormulaFieldPayload ends{nullptr, &start, &end};
    const FennikFormulaFieldPayload none{};
    const std::string at = std::to_string(reinterpret_cast<intptr_t>(buffer));
    const std::string from = std::to_string(reinterpret_cast<intptr_t>(&start));
    const std::string to = std::to_string(reinterpret_cast<intptr_t>(&end));
    const struct {
        uint32_t type;
        const FennikFormulaFieldPayload* block;
        Said said;
    } rows[] = {
        {kResultNameBoxText, &text, {"message 7 " + at + " 0"}},
        {kResultReadFormulaField, &text, {"message 8 " + at + " 0"}},
        {kResultReadFormulaField, &none, {}},
        {kResultSetFormulaField, &text, {"message 9 " + at + " 0"}},
        {kResultSetFormulaField, &none, {}},
        {kResultReadFormulaSelection, &ends, {"message 10 " + from + " " + to}},
        {kResultSetFormulaSelection, &ends, {"message 11 3 5"}},
        {kResultSetFormulaSelection, &none, {}},
        {kResultSetFormulaSelection, nullptr, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        EXPECT_EQ(Told(row.type, row.block), row.said);
    }
}

TEST_F(EngineResults, ADrawnPageMovesTheOverlayAndReachesTheScreen)
{
    const uint16_t pixels[4] = {};
    FennikBitmapPayload page{pixels, 2, 2, 1, 0, 0, nullptr, 0};
    // A zoom's page: the zoom shown, the page drawn, the overlay faded.
    EXPECT_EQ(Told(kResultBitmap, &page, 17), (Said{"interface 11 0 2", "page 17 2x2", "interface 11 3 0"}));
    // A page move's page with the page map kept shown: the page counter, kept, its timer on.
    page.autoMap = 1;
    EXPECT_EQ(Told(kResultBitmap, &page, 22), (Said{"interface 11 0 1", "page 22 2x2", "interface 11 1 0"}));
    // The last page reached.
    page.autoMap = 0;
    page.status = 32;
    gShownKind = 1;
    EXPECT_EQ(Told(kResultBitmap, &page, 5), (Said{"page 5 2x2", "message 30 3 0", "interface 11 3 0"}));
    // The page counter timer's end hides the overlay.
    page.autoMap = 1;
    Told(kResultBitmap, &page, 5);
    gScreenLog.clear();
    host.Advance(3100);
    EXPECT_EQ(gScreenLog, Said{"interface 11 2 0"});

    // Nothing while a save runs.
    host.Call([&] { proxy->SaveDocument("hom:///paper.pdf"); });
    EXPECT_TRUE(Told(kResultBitmap, &page, 22).empty());
}

TEST_F(EngineResults, ThePageCounterShownAgainFadesUnlessItIsKept)
{
    gShownKind = 1;
    host.Call([&] { proxy->SetPageInfoItem(1, 0); });
    EXPECT_EQ(gScreenLog, Said{"interface 11 3 0"}) << "shown already: it fades";
    gScreenLog.clear();
    Told(277, nullptr, 0, 1);  // the engine asks for the counter: kept shown from now on
    gScreenLog.clear();
    host.Call([&] { proxy->SetPageInfoItem(1, 1); });
    EXPECT_EQ(gScreenLog, Said{"interface 11 0 1"});
    gScreenLog.clear();
    gShownKind = 2;
    host.Call([&] { proxy->SetPageInfoItem(1, 0); });
    EXPECT_EQ(gScreenLog, Said{"interface 11 0 1"}) << "another kind shown: the counter replaces it";
    EXPECT_EQ(Told(277, nullptr, 0, 2), Said{"interface 11 3 0"});
    EXPECT_TRUE(Told(277, nullptr, 0, 2).empty()) << "already fading";
}

}  // namespace
