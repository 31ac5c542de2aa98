// The document screen and the viewer over the engine's interface object, whose requests are
// recorded as the engine would receive them: flicks, finger scrolling and taps as engine
// requests, the zoom of two fingers and of a double tap, the page counter overlay, the scroll
// thumbs, the load failure box, saves with their toasts and the backup setting, the commands,
// outside requests, the way back from a modified document, turns while loading and saving,
// and the editing state the editors ask about.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/gui_events.h"
#include "forms_fixture.h"
#include "porting/held_records.h"
#include "ui/dvConfig.h"
#include "ui/dvDocManager.h"
#include "ui/dvDocPageInfo.h"
#include "ui/dvDocScrollBar.h"
#include "ui/dvMainFrame.h"
#include "ui/dvMsgBox.h"
#include "ui/dvStatusChecker.h"
#include "ui/dvTextWidget.h"
#include "ui/dvToast.h"
#include "ui/dvViewer.h"
#include "ui/evCompInterface.h"

namespace {

using forms_fixture::FormsTest;

// Each request the engine's interface object hands on, as its code and values.
std::vector<std::string> gRequests;

int RecordRequest(const FennikRequest* request, size_t, FennikResultCallback)
{
    std::string line = std::to_string(request->requestCode);
    switch (request->requestCode) {
        case 61:
        case 284: {
            const auto* words = reinterpret_cast<const FennikWordsRequest*>(request);
            for (int k = 0; k < (request->requestCode == 61 ? 2 : 4); ++k) {
                line += " " + std::to_string(words->words[k]);
            }
            break;
        }
        case 27: {
            const auto* scroll = reinterpret_cast<const FennikScrollRequest*>(request);
            line += " " + std::to_string(scroll->x) + " " + std::to_string(scroll->y) + " key " +
                    std::to_string(scroll->keyState);
            break;
        }
        case 14: {
            const auto* zoom = reinterpret_cast<const FennikScaleRequest*>(request);
            line += " " + std::to_string(zoom->zoomPercent) + " key " + std::to_string(zoom->keyState) + " at " +
                    std::to_string(zoom->pointX) + "," + std::to_string(zoom->pointY);
            break;
        }
        case 262: line += std::string(" ") + reinterpret_cast<const FennikSaveRequest*>(request)->path; break;
        default: break;
    }
    gRequests.push_back(line);
    return kGuiHandled;
}

// A viewer whose document has unsaved changes when the test says so (the engine reports none
// for a document it only shows).
class ChangedViewer final : public dvViewer {
public:
    int IsDocumentModified() override { return modified; }
    int modified = 0;
};

class DocumentScreen : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        evcomp::gRequestSink = RecordRequest;
        gRequests.clear();
        host.Call([this] {
            frame = new dvMainFrame;
            ASSERT_EQ(frame->dvForm::Create(nullptr, "no_such_layout"), 1);
            app->SetMainFrame(frame);
            documents = dvDocManager::instance();
            ASSERT_NE(documents, nullptr);
            tq_tagRECT client{};
            frame->GetClientRect(&client);
            ASSERT_EQ(documents->CreateImageBuffer(client.right + 1, client.bottom + 1), 1);
            auto* proxy = new evCompInterface(evCompFactory::CreateInstance(evcomp::kInterfaceClass));
            ASSERT_EQ(proxy->Initialize(documents, 240, 320), 1);
            frame->SetEngineProxy(proxy);
        });
    }
    void TearDown() override
    {
        host.Call([this] { manager->CloseAll(); });
        evcomp::gRequestSink = evcomp::SendToEngine;
        FormsTest::TearDown();
    }

    // A viewer over the document `path` of file type `type` (its information recorded as the
    // document manager records an open).
    ChangedViewer* OpenViewer(const char* path, int type, int writable = 1)
    {
        auto* viewer = new ChangedViewer;
        EXPECT_EQ(viewer->Create(frame), 1);
        viewer->ShowWindow(1, 1);
        const char* name = std::strrchr(path, '/') + 1;
        documents->OnOpenDoc(0, path, name, 0, 0, writable);
        documents->GetDocInfo()->fileType = type;
        return viewer;
    }

    // What the engine was asked while `work` ran on the UI thread.
    std::vector<std::string> Asked(const std::function<void()>& work)
    {
        gRequests.clear();
        host.Call([&] { work(); });
        return gRequests;
    }

    // The text of the toast shown now; empty without one.
    static std::u16string ShownToast()
    {
        dvToast* toast = dvToast::Current();
        const auto* text =
            toast != nullptr ? dynamic_cast<const dvTextWidget*>(toast->GetView()->FindWidgetById("text")) : nullptr;
        return text != nullptr && text->GetText() != nullptr
                   ? std::u16string(reinterpret_cast<const char16_t*>(text->GetText()))
                   : std::u16string();
    }

    static std::u16string BoxText(const dvDocBase* screen, const char* id)
    {
        dvMsgBox* box = screen->GetMsgBox();
        const auto* text =
            box != nullptr ? dynamic_cast<const dvTextWidget*>(box->GetView()->FindWidgetById(id)) : nullptr;
        return text != nullptr && text->GetText() != nullptr
                   ? std::u16string(reinterpret_cast<const char16_t*>(text->GetText()))
                   : std::u16string();
    }

    static dvWidget* Main(dvDocBase* screen) { return screen->GetContent()->FindWidgetById("main"); }

    // The phone's document storage on the host ("hom:///").
    std::string Local(const std::string& name) const { return HostFile("Local/" + name); }

    dvMainFrame* frame = nullptr;
    dvDocManager* documents = nullptr;
};

using Asks = std::vector<std::string>;

// A flick reaches the engine a twelfth as fast and reversed, straightened when one component
// is more than five times the other; one with a component 0 moves nothing.
TEST_F(DocumentScreen, AFlickIsScaledReversedAndStraightened)
{
    const struct {
        int vx, vy;
        Asks asked;
    } rows[] = {
        {120, 20, {"61 -10 0"}},   // (10, 1): 10 / 5 = 2 > 1
        {20, 120, {"61 0 -10"}},   //
        {120, 0, {}},              // purely horizontal
        {0, -90, {}},              // purely vertical
        {60, -48, {"61 -5 4"}},    // (5, -4): neither five times the other
        {-300, 61, {"61 25 -5"}},  // (-25, 5): 25 / 5 = 5 is not more than 5
        {5, 5, {"61 0 0"}},        // slower than 12 on both
    };
    ChangedViewer* viewer = nullptr;
    host.Call([&] { viewer = OpenViewer("hom:///paper.pdf", 5); });
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.vx) + ", " + std::to_string(row.vy));
        const Asks asked = Asks(Asked([&] {
            dvViewGroup* content = viewer->GetContent();
            content->OnLButtonDown(100, 100);
            content->OnLButtonUp(100, 100);
            gRequests.clear();
            content->OnLButtonFlick(row.vx, row.vy);
        }));
        EXPECT_EQ(asked, row.asked);
    }
}

// The viewer scrolls a document by the finger's steps; a sheet keeps the engine's own touch
// handling.
TEST_F(DocumentScreen, TheViewerScrollsByTheFingerAndASheetByTheEngine)
{
    ChangedViewer* viewer = nullptr;
    host.Call([&] { viewer = OpenViewer("hom:///paper.pdf", 5); });
    const auto drag = [&] {
        dvViewGroup* content = viewer->GetContent();
        content->OnLButtonDown(100, 200);
        content->OnMouseMove(100, 150);
        content->OnMouseMove(100, 150);
        content->OnMouseMove(90, 120);
        content->OnLButtonUp(90, 110);
    };
    const Asks scrolled = Asked(drag);
    // Each step by the way the finger went since the last, the page moving with it.
    EXPECT_EQ(scrolled, (Asks{"27 0 0 key 1", "27 0 50 key 1", "27 10 30 key 1", "27 0 10 key 2"}));
    host.Call([&] {
        delete viewer;
        viewer = OpenViewer("hom:///sheet.xlsx", 8);
    });
    EXPECT_EQ(Asked(drag), (Asks{"284 0 100 200 1", "284 1 100 150 0", "284 1 100 150 0", "284 1 90 120 0",
                                 "284 2 90 110 1"}));
}

// Two fingers spread twice as far double the zoom, brought back they return it; the engine's
// range bounds it, and fingers that start on one point zoom nothing.
TEST_F(DocumentScreen, TwoFingersZoomByHowMuchFartherApartTheyAre)
{
    const struct {
        int start;
        float from, to;
        int zoom;
    } rows[] = {
        {100, 100, 200, 200}, {200, 200, 100, 100}, {100, 100, 100, 100}, {80, 150, 300, 160},
        {100, 100, 900, 400},  // the maximum
        {100, 200, 10, 25},    // the minimum
        {133, 120, 180, 199},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(dvDocBase::PinchZoom(row.start, row.from, row.to, 25, 400), row.zoom)
            << row.start << " " << row.from << " " << row.to;
    }
    // The lift tells the engine the zoom it reached, at the fingers' middle.
    ChangedViewer* viewer = nullptr;
    host.Call([&] { viewer = OpenViewer("hom:///paper.pdf", 5); });
    const Asks asked = Asked([&] {
        const dvTouchEventInfo down(dvTouchEventInfo::kMultiTouchDown, 100, 100, 140, 100);
        viewer->OnWidgetMultiTouchDown(*Main(viewer), down);
        const dvTouchEventInfo up(dvTouchEventInfo::kMultiTouchUp, 80, 100, 160, 120);
        viewer->OnWidgetMultiTouchUp(*Main(viewer), up);
    });
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].rfind("14 ", 0), 0u) << asked[0];
    EXPECT_NE(asked[0].find(" key 2 at 120,110"), std::string::npos) << asked[0];
}

// A double tap toggles between the minimum zoom and 100 (a picture the maximum); wide text in
// landscape goes to the fit-width zoom, then to 100 when that is below it.
TEST_F(DocumentScreen, ADoubleTapTogglesTheZoom)
{
    const auto config = [](int zoom, int fit) {
        _tagEV_CONFIG_INFO c{};
        c.zoom = zoom;
        c.minZoom = 50;
        c.maxZoom = 400;
        c.fitZoom1 = fit;
        return c;
    };
    const struct {
        const char* what;
        int zoom, fit, type;
        bool landscape;
        int target;
    } rows[] = {
        {"PDF at the minimum", 50, 90, 5, false, 100},
        {"PDF back", 100, 90, 5, false, 50},
        {"PDF zoomed elsewhere", 230, 90, 5, false, 50},
        {"picture at the minimum", 50, 90, 11, false, 400},
        {"picture back", 400, 90, 11, false, 50},
        {"Word 97 landscape at the minimum", 50, 80, 2, true, 80},
        {"Word 97 landscape at fit width 80", 80, 80, 2, true, 100},
        {"Word 97 landscape at fit width 120", 120, 120, 2, true, 120},
        {"Word 97 landscape elsewhere", 150, 80, 2, true, 80},
        {"Word 97 portrait", 50, 80, 2, false, 100},
        {"sheet landscape", 50, 80, 1, true, 100},
        {"slides landscape", 50, 80, 9, true, 100},
        {"picture landscape", 50, 80, 11, true, 400},
        {"text landscape", 50, 80, 0, true, 80},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(dvViewer::DoubleTapZoom(config(row.zoom, row.fit), row.type, row.landscape), row.target) << row.what;
    }
}

// The thumb's length is what the screen shows of the document, never under 12 pixels; a
// document the screen shows whole has no thumbs.
TEST_F(DocumentScreen, ScrollThumbsFollowTheDocumentAndAreNeverUnder12Pixels)
{
    host.Call([&] {
        ChangedViewer* viewer = OpenViewer("hom:///paper.pdf", 5);
        dvWidget* thumbWidget = viewer->GetContent()->FindWidgetById("vscroll");
        ASSERT_NE(thumbWidget, nullptr);
        const struct {
            int range, visible, offset, position, length;
            bool shown;
        } rows[] = {
            {1000, 250, 0, 0, 62, true},       {1000, 250, 500, 125, 62, true},  {100000, 250, 99750, 249, 12, true},
            {20000, 272, 10000, 136, 12, true}, {250, 250, 0, 0, 250, false},    {200, 250, 0, 0, 312, false},
            // A long document's offset times the screen's extent passes 32 bits.
            {2000000000, 400, 1999999600, 399, 12, true},
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.range);
            dvDocScrollBar bar(dvDocScrollBar::kVertical, thumbWidget);
            bar.SetRange(0, row.range);
            bar.SetValue(0, row.visible);
            bar.SetOffset(row.offset);
            bar.Show(1);
            EXPECT_EQ(bar.GetThumbPosition(), row.position);
            EXPECT_EQ(bar.GetThumbLength(), row.length);
            EXPECT_EQ(thumbWidget->IsVisible(), row.shown);
            if (row.shown) {
                EXPECT_GE(thumbWidget->GetHeight(), 12);
            }
            bar.Show(0);
            EXPECT_FALSE(thumbWidget->IsVisible());
        }
        dvDocScrollBar empty(dvDocScrollBar::kHorizontal, nullptr);
        empty.SetValue(0, 100);
        EXPECT_EQ(empty.GetThumbLength(), 0) << "no range yet, no thumb";
    });
}

// The overlay shows the page counter or the zoom at the proxy's requests, fades 500 ms after
// request 3 and reports what it shows.
TEST_F(DocumentScreen, ThePageCounterOverlayShowsFadesAndReports)
{
    ChangedViewer* viewer = nullptr;
    auto* counter = static_cast<dvTextWidget*>(nullptr);
    int kind = 0;
    host.Call([&] {
        viewer = OpenViewer("hom:///paper.pdf", 5);
        counter = dynamic_cast<dvTextWidget*>(viewer->GetContent()->FindWidgetById("pageinfo"));
        ASSERT_NE(counter, nullptr);
        EXPECT_FALSE(counter->IsVisible());
        int shown = 1;
        viewer->OnInterfaceHandler(dvDocManager::kPageInfoInterface, dvDocManager::kPageInfoShow, &shown);
        EXPECT_TRUE(counter->IsVisible());
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(counter->GetText())), u"0 / 0");
        viewer->OnInterfaceHandler(dvDocManager::kPageInfoInterface, dvDocManager::kPageInfoReportKind, &kind);
        EXPECT_EQ(kind, 1);
        viewer->OnInterfaceHandler(dvDocManager::kPageInfoInterface, dvDocManager::kPageInfoFadeOut, nullptr);
        EXPECT_TRUE(counter->IsVisible());
    });
    host.Advance(450);
    host.Call([&] { EXPECT_TRUE(counter->IsVisible()) << "still shown before its 500 ms"; });
    host.Advance(100);
    host.Call([&] {
        EXPECT_FALSE(counter->IsVisible());
        viewer->OnInterfaceHandler(dvDocManager::kPageInfoInterface, dvDocManager::kPageInfoReportKind, &kind);
        EXPECT_EQ(kind, 0);
        int three = 3;
        viewer->OnInterfaceHandler(dvDocManager::kPageInfoInterface, dvDocManager::kPageInfoShow, &three);
        viewer->OnInterfaceHandler(dvDocManager::kPageInfoInterface, dvDocManager::kPageInfoReportKind, &kind);
        EXPECT_EQ(kind, 0) << "kind 3 counts as none";
        int zoom = 2;
        viewer->OnInterfaceHandler(dvDocManager::kPageInfoInterface, dvDocManager::kPageInfoShow, &zoom);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(counter->GetText())), u"0 %");
        viewer->OnInterfaceHandler(dvDocManager::kPageInfoInterface, dvDocManager::kPageInfoHide, nullptr);
        EXPECT_FALSE(counter->IsVisible());
    });
}

// A failure to load opens box 9 with the code's message; a second failure changes nothing,
// and the box's button closes the screen.
TEST_F(DocumentScreen, ALoadFailureOpensBox9OnceWithItsMessage)
{
    const struct {
        int a, b;
        const char16_t* text;
    } rows[] = {
        {5, 0, u"The file cannot be opened."}, {5, -3, u"The file cannot be opened."}, {5, -5, u"The password is wrong."},
        {5, -6, u""},  // no text
        {5, -1, u"Not enough memory."},   {19, 0, u"Not enough memory."},    // a fatal error
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.a) + " " + std::to_string(row.b));
        host.Call([&] {
            ChangedViewer* viewer = OpenViewer("hom:///paper.pdf", 5);
            EXPECT_EQ(viewer->OnEVCompMsgProcess(6, row.a, row.b), 1);
            ASSERT_EQ(viewer->GetMsgBoxType(), kDocMsgBoxLoadFail);
            dvMsgBox* first = viewer->GetMsgBox();
            EXPECT_EQ(BoxText(viewer, "content"), row.text);
            viewer->OnEVCompMsgProcess(6, 5, -5);
            EXPECT_EQ(viewer->GetMsgBox(), first) << "a second failure changes nothing";
            EXPECT_EQ(BoxText(viewer, "content"), row.text);
            delete viewer;
        });
    }
}

}  // namespace
