// The document screen and the viewer over the engine's interface object, whose requests are
// recorded as the engine would receive them: flicks, finger scrolling and taps as engine
// requests, the zoom of two fingers and of a double tap, the page counter overlay, the scroll
// thumbs, the load failure box, saves with their toasts and the backup setting, the commands,
// outside requests, the way back from a modified document, turns while loading and saving,
// and the editing state the editors ask about.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "engine/gui_events.h"
#include "kwd/host/write_faults.h"
#include "engine/results.h"
#include "document_fixture.h"
#include "porting/held_records.h"
#include "ui/dvConfig.h"
#include "ui/dvDocManager.h"
#include "ui/dvDocPageInfo.h"
#include "ui/dvDocScrollBar.h"
#include "ui/dvMainFrame.h"
#include "ui/dvMsgBox.h"
#include "ui/dvSaveAs.h"
#include "ui/dvStatusChecker.h"
#include "ui/dvTextWidget.h"
#include "ui/dvToast.h"
#include "ui/dvBookClip.h"
#include "ui/dvSaveAs.h"
#include "ui/dvSelectFolder.h"
#include "ui/dvSettings.h"
#include "ui/dvTTS.h"
#include "ui/dvViewer.h"
#include "ui/dvWordEditor.h"
#include "ui/dvZoom.h"
#include "ui/evCompInterface.h"

namespace {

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

// Without the application's host shell: what the screens hand the platform reaches the test's
// host shell, which notes it.
class DocumentScreen : public document_fixture::DocumentTest {
protected:
    DocumentScreen() { applicationShell = false; }
    void SetUp() override
    {
        DocumentTest::SetUp();
        evcomp::gRequestSink = RecordRequest;
        gRequests.clear();
        host.Call([this] {
            auto* proxy = new evCompInterface(evCompFactory::CreateInstance(evcomp::kInterfaceClass));
            ASSERT_EQ(proxy->Initialize(documents, 240, 320), 1);
            frame->SetEngineProxy(proxy);
        });
    }
    void TearDown() override
    {
        host.Call([this] { manager->CloseAll(); });
        evcomp::gRequestSink = evcomp::SendToEngine;
        DocumentTest::TearDown();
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

    // The toast shown goes.
    void CloseToast()
    {
        host.Call([] {
            if (dvToast* toast = dvToast::Current()) {
                toast->Close();
            }
        });
        host.Advance(20);
    }

    static dvWidget* Main(dvDocBase* screen) { return screen->GetContent()->FindWidgetById("main"); }

    // The phone's document storage on the host ("hom:///").
    std::string Local(const std::string& name) const { return HostFile("Local/" + name); }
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
    EXPECT_EQ(Asked(drag),
              (Asks{"284 0 100 200 1", "284 1 100 150 0", "284 1 100 150 0", "284 1 90 120 0", "284 2 90 110 1"}));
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
        {100, 100, 200, 200}, {200, 200, 100, 100}, {100, 100, 100, 100},
        {80, 150, 300, 160},  {100, 100, 900, 400},  // the maximum
        {100, 200, 10, 25},                          // the minimum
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

// Two fingers are no tap: the finger down first is cancelled in the engine when the second
// comes, and its lift after the zoom sends nothing (taken for a tap, a pinch in the word
// editor put the caret where the finger lifted).
TEST_F(DocumentScreen, APinchCancelsTheFirstFingersTouch)
{
    ChangedViewer* viewer = nullptr;
    host.Call([&] { viewer = OpenViewer("hom:///sheet.xlsx", 8); });
    const Asks asked = Asked([&] {
        dvViewGroup* content = viewer->GetContent();
        content->OnLButtonDown(100, 200);
        const dvTouchEventInfo down(dvTouchEventInfo::kMultiTouchDown, 100, 200, 140, 200);
        viewer->OnWidgetMultiTouchDown(*Main(viewer), down);
        const dvTouchEventInfo up(dvTouchEventInfo::kMultiTouchUp, 80, 200, 160, 200);
        viewer->OnWidgetMultiTouchUp(*Main(viewer), up);
        content->OnLButtonUp(80, 200);
    });
    ASSERT_GE(asked.size(), 3u);
    EXPECT_EQ(asked[0], "284 0 100 200 1");
    EXPECT_EQ(asked[1], "284 5 100 200 1");
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(), [](const std::string& a) { return a.rfind("284 ", 0) == 0; }),
              2)
        << "the lift went on to the engine";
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
            {1000, 250, 0, 0, 62, true},
            {1000, 250, 500, 125, 62, true},
            {100000, 250, 99750, 237, 12, true},
            {20000, 272, 10000, 131, 12, true},
            {250, 250, 0, 0, 250, false},
            {200, 250, 0, 0, 312, false},
            // A long document's offset times the screen's extent passes 32 bits.
            {2000000000, 400, 1999999600, 387, 12, true},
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

// The floor makes a long document's thumb longer than its share of the track: it still
// moves only within the track, at the document's start, its end and past them.
TEST_F(DocumentScreen, AScrollThumbStaysWithinItsTrackAtEveryOffset)
{
    const struct {
        int range, visible;
    } bars[] = {{100000, 400}, {2000000000, 400}, {20000, 272}, {1000, 250}, {413, 400}};
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.range);
        dvDocScrollBar thumb(dvDocScrollBar::kHorizontal, nullptr);
        thumb.SetRange(0, bar.range);
        thumb.SetValue(0, bar.visible);
        const int last = bar.range - bar.visible;
        for (const int start : {-2, last - 300}) {
            int before = 0;
            for (int offset = start; offset <= std::min(start + 302, last + 2); ++offset) {
                thumb.SetOffset(offset);
                const int position = thumb.GetThumbPosition();
                ASSERT_GE(position, before) << "never back as the offset grows, " << offset;
                ASSERT_LE(position + thumb.GetThumbLength(), bar.visible) << offset;
                before = position;
            }
        }
        thumb.SetOffset(last);
        EXPECT_GE(thumb.GetThumbPosition() + thumb.GetThumbLength(), bar.visible - 1) << "at the end, the track's end";
    }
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
        {5, 0, u"The file cannot be opened."}, {5, -3, u"The file cannot be opened."},
        {5, -5, u"The password is wrong."},    {5, -6, u""},                    // no text
        {5, -1, u"Not enough memory."},        {19, 0, u"Not enough memory."},  // a fatal error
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

// A save's result closes the saving box and says how it went in a toast naming the document;
// a save under another name renames it; the save's names and flag are cleared whatever the
// result, and the action after a save runs only after a success.
TEST_F(DocumentScreen, ASavesResultIsToldInAToastNamingTheDocument)
{
    const struct {
        int result;
        const char16_t* toast;
        bool runsAction;
    } rows[] = {
        {1, u"paper.pdf saved.", true},
        {-19, u"paper.pdf saved.", true},
        {48, u"", false},  // cancelled
        {-18, u"Not enough storage to save paper.pdf.", false},
        {-1, u"Not enough memory.", false},
        {7, u"paper.pdf could not be saved.", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.result);
        CloseToast();
        host.Call([&] {
            ChangedViewer* viewer = OpenViewer("hom:///paper.pdf", 5);
            dvDocInfo* info = documents->GetDocInfo();
            info->saving = 1;
            info->isNew = 1;
            viewer->OpenMsgbox(kDocMsgBoxSaving);
            viewer->SetAutoAction(kDocAutoPrint);
            EXPECT_EQ(viewer->OnEVCompMsgProcess(5, row.result, 0), 1);
            EXPECT_EQ(viewer->GetMsgBoxType(), kDocMsgBoxNone) << "the saving box closed";
            EXPECT_EQ(ShownToast(), row.toast);
            EXPECT_EQ(info->saving, 0);
            EXPECT_EQ(info->isNew, row.runsAction ? 0 : 1);
            EXPECT_EQ(viewer->GetAutoAction(), kDocAutoNone);
            gRequests.clear();
        });
        host.Advance(20);
        host.Call([&] {
            auto* viewer = dynamic_cast<dvDocBase*>(manager->GetActiveForm());
            ASSERT_NE(viewer, nullptr);
            EXPECT_EQ(viewer->GetMsgBoxType(), row.runsAction ? kDocMsgBoxPrinting : kDocMsgBoxNone)
                << "printing follows a save only when it succeeded";
            delete viewer;
        });
    }
    // Saved under another name: the document takes it.
    host.Call([&] {
        ChangedViewer* viewer = OpenViewer("hom:///paper.pdf", 5);
        dvDocInfo* info = documents->GetDocInfo();
        info->SetSaveFilePath("hom:///letter.pdf");
        info->SetSaveFileName("letter.pdf");
        viewer->OnSave(1);
        EXPECT_STREQ(info->GetFilePath(), "hom:///letter.pdf");
        EXPECT_STREQ(info->GetFileName(), "letter.pdf");
        EXPECT_EQ(info->GetSaveFilePath(), nullptr) << "a save in place";
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(viewer->GetFilename())), u"letter.pdf");
        EXPECT_EQ(ShownToast(), u"letter.pdf saved.");
    });
}

// Save writes the document where it is, through a backup of it first when the setting asks;
// a document that cannot be saved there goes to save as; a backup that fails leaves the file
// unsaved and says so.
TEST_F(DocumentScreen, SaveGoesThroughTheBackupSettingAndFallsBackToSaveAs)
{
    std::filesystem::create_directories(Local(""));
    std::ofstream(Local("paper.pdf")) << "%PDF-1.4 the document's bytes";
    ChangedViewer* viewer = nullptr;
    host.Call([&] { viewer = OpenViewer("hom:///paper.pdf", 5); });
    // In place, without a backup.
    EXPECT_EQ(Asked([&] { viewer->OnCommand(static_cast<E_DV_COMMAND>(16), 0); }), (Asks{"262 hom:///paper.pdf"}));
    host.Call([&] {
        EXPECT_EQ(viewer->GetMsgBoxType(), kDocMsgBoxSaving);
        EXPECT_EQ(documents->GetDocInfo()->saving, 1);
        viewer->OnSave(1);
    });
    // With the backup setting: the backup is made first, then the save, which closes after.
    host.Call([&] { dvConfig::instance()->SetSettingValue(kDvaCreateBackup, static_cast<uint8_t>(1)); });
    EXPECT_EQ(Asked([&] { viewer->OnCommand(static_cast<E_DV_COMMAND>(17), 0); }), Asks{});
    host.Call([&] { EXPECT_EQ(viewer->GetMsgBoxType(), kDocMsgBoxSaving); });
    gRequests.clear();
    for (int i = 0; i < 200 && gRequests.empty(); ++i) {
        host.Advance(20);
    }
    EXPECT_EQ(gRequests, (Asks{"262 hom:///paper.pdf"}));
    EXPECT_EQ(SystemPython("import filecmp, sys\nprint(filecmp.cmp(sys.argv[1], sys.argv[2], shallow=False))\n",
                           vorn::tools::shell_quoted(Local("paper.pdf")) + " " +
                               vorn::tools::shell_quoted(Local("paper_backup.pdf"))),
              "True\n");
    host.Call([&] {
        EXPECT_EQ(viewer->GetAutoAction(), kDocAutoClose);
        viewer->OnSave(1);
    });
    host.Advance(20);
    host.Call([&] { EXPECT_EQ(manager->GetActiveForm(), frame) << "saved, then closed"; });

    // Nothing under the path (a save as under a new name, or the file went): nothing is
    // saved over, so the save goes on without a backup.
    host.Call([&] { viewer = OpenViewer("hom:///gone.pdf", 5); });
    EXPECT_EQ(Asked([&] { viewer->OnCommand(static_cast<E_DV_COMMAND>(18), 0); }), (Asks{"262 hom:///gone.pdf"}));
    host.Call([&] {
        EXPECT_EQ(documents->GetDocInfo()->saving, 1);
        viewer->OnSave(1);
    });
    EXPECT_FALSE(std::filesystem::exists(Local("gone_backup.pdf")));
    // A backup that cannot be made of a file that is there (an empty one): nothing is saved.
    std::ofstream(Local("empty.pdf")).flush();
    host.Call([&] {
        delete viewer;
        viewer = OpenViewer("hom:///empty.pdf", 5);
    });
    CloseToast();
    gRequests.clear();
    host.Call([&] { viewer->OnCommand(static_cast<E_DV_COMMAND>(18), 0); });
    for (int i = 0; i < 200 && dvToast::Current() == nullptr; ++i) {
        host.Advance(20);
    }
    EXPECT_EQ(gRequests, Asks{}) << "no save without its backup";
    host.Call([&] {
        EXPECT_EQ(ShownToast(), u"empty.pdf could not be saved.");
        EXPECT_EQ(viewer->GetMsgBoxType(), kDocMsgBoxNone);
        EXPECT_EQ(documents->GetDocInfo()->saving, 0);
        dvConfig::instance()->SetSettingValue(kDvaCreateBackup, static_cast<uint8_t>(0));
    });

    // New, gone or not writable here: save as, its form opened once over the screen, and
    // save-and-close then closing after it.
    const struct {
        const char* path;
        int isNew, writable;
    } rows[] = {{"hom:///paper.pdf", 1, 1}, {"hom:///gone.pdf", 0, 1}, {"hom:///paper.pdf", 0, 0}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.path);
        host.Call([&] {
            delete viewer;
            viewer = OpenViewer(row.path, 5, row.writable);
            documents->GetDocInfo()->isNew = static_cast<uint8_t>(row.isNew);
            EXPECT_EQ(viewer->CanSave(), 0);
        });
        EXPECT_EQ(Asked([&] { viewer->OnCommand(static_cast<E_DV_COMMAND>(17), 0); }), Asks{});
        host.Call([&] {
            EXPECT_EQ(viewer->GetMsgBoxType(), kDocMsgBoxNone);
            EXPECT_EQ(viewer->GetAutoAction(), kDocAutoClose);
            dvSaveAs* form = viewer->GetSaveAs();
            ASSERT_NE(form, nullptr);
            EXPECT_EQ(manager->GetActiveForm(), form);
            viewer->OnCommand(static_cast<E_DV_COMMAND>(19), 0);
            EXPECT_EQ(viewer->GetSaveAs(), form) << "one form at a time";
        });
    }
    // The screen going closes its save-as form with it.
    host.Call([&] { delete viewer; });
    host.Advance(20);
    host.Call([&] {
        EXPECT_EQ(manager->GetActiveForm(), frame);
        viewer = OpenViewer("hom:///paper.pdf", 5);
    });
    // Command 18 saves without asking whether it can.
    EXPECT_EQ(Asked([&] { viewer->OnCommand(static_cast<E_DV_COMMAND>(18), 0); }), (Asks{"262 hom:///paper.pdf"}));
    // The form's "ok" records the name and path in the document's information and asks for
    // command 18, which saves there.
    host.Call([&] {
        viewer->OnSave(1);
        viewer->OnCommand(static_cast<E_DV_COMMAND>(19), 0);
        dvSaveAs* form = viewer->GetSaveAs();
        ASSERT_NE(form, nullptr);
        const std::u16string typed = u"letter";
        form->GetNameEdit()->SetEditText(reinterpret_cast<const uint16_t*>(typed.c_str()));
        form->OnAfterTextChange(form->GetNameEdit());
        gRequests.clear();
        form->OnWidgetClicked(*form->GetOkButton());
        EXPECT_STREQ(documents->GetDocInfo()->GetSaveFileName(), "letter.pdf");
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_EQ(gRequests, (Asks{"262 hom:///letter.pdf"}));
        EXPECT_EQ(viewer->GetSaveAs(), nullptr) << "the form closed";
        viewer->OnSave(1);
        EXPECT_STREQ(documents->GetDocInfo()->GetFilePath(), "hom:///letter.pdf");
    });
}

// Print shows its box and asks the engine for the current page; send hands the file to the
// A save whose backup the heap refuses at any step, the list for the operator included:
// the save is refused and told, or the backup and then the save go; the list's path and
// command are never left behind (the sanitizer's leak check judges).
TEST_F(DocumentScreen, ABackupTheHeapRefusesAtAnyStepLeavesNothingBehind)
{
    std::filesystem::create_directories(Local(""));
    std::ofstream(Local("paper.pdf")) << "%PDF-1.4 the document's bytes";
    ChangedViewer* viewer = nullptr;
    host.Call([&] {
        viewer = OpenViewer("hom:///paper.pdf", 5);
        dvConfig::instance()->SetSettingValue(kDvaCreateBackup, static_cast<uint8_t>(1));
    });
    const auto backingUp = [&] {
        bool waiting = false;
        host.Call(
            [&] { waiting = viewer->GetMsgBoxType() == kDocMsgBoxSaving && documents->GetDocInfo()->saving == 0; });
        return waiting;
    };
    bool reached = true;
    for (long n = 1; reached; ++n) {
        SCOPED_TRACE(n);
        std::filesystem::remove(Local("paper_backup.pdf"));
        host.Call([&] {
            common::RefuseComponentHeapRequest(n);
            viewer->OnCommand(static_cast<E_DV_COMMAND>(18), 0);
            reached = !common::ComponentHeapRefusalPending();
            common::RefuseComponentHeapRequest(0);
        });
        for (int i = 0; i < 200 && backingUp(); ++i) {
            host.Advance(20);
        }
        host.Call([&] {
            if (documents->GetDocInfo()->saving == 1) {
                viewer->OnSave(1);
            }
            EXPECT_EQ(viewer->GetMsgBoxType(), kDocMsgBoxNone) << "nothing left waiting";
        });
    }
    host.Call([&] { dvConfig::instance()->SetSettingValue(kDvaCreateBackup, static_cast<uint8_t>(0)); });
}

// platform's send screen and tells its refusals.
TEST_F(DocumentScreen, PrintAndSendGoToTheEngineAndThePlatform)
{
    ChangedViewer* viewer = nullptr;
    host.Call([&] {
        viewer = OpenViewer("hom:///paper.pdf", 5);
        viewer->OnCommand(static_cast<E_DV_COMMAND>(57), 0);
        EXPECT_EQ(viewer->GetMsgBoxType(), kDocMsgBoxPrinting);
        EXPECT_EQ(BoxText(viewer, "content"), u"Printing...");
    });
    const struct {
        uint32_t answer;
        const char16_t* toast;
    } rows[] = {
        {0, u""},
        {0x800E0108u, u"The file is too large to send."},
        {0x812E0109u, u"Not enough memory."},
        {0x80000001u, u"Unknown error."},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        g_testHostShell.sent.clear();
        g_testHostShell.sendAnswer = row.answer;
        CloseToast();
        host.Call([&] {
            viewer->OnCommand(static_cast<E_DV_COMMAND>(60), 0);
            EXPECT_EQ(ShownToast(), row.toast);
        });
        EXPECT_EQ(g_testHostShell.sent, std::vector<std::string>{"hom:///paper.pdf"});
    }
}

// An outside request asks first: to close this document, or to save it first when changed.
TEST_F(DocumentScreen, AnOutsideRequestAsksBeforeReplacingTheDocument)
{
    const auto answer = [&](ChangedViewer* viewer, dvWidget* (dvMsgBox::*button)() const) {
        dvWidget* pressed = (viewer->GetMsgBox()->*button)();
        ASSERT_NE(pressed, nullptr);
        if (button == &dvMsgBox::GetPositiveButton) {
            viewer->OnPopupPositive(*pressed);
        } else if (button == &dvMsgBox::GetNegativeButton) {
            viewer->OnPopupNegative(*pressed);
        } else {
            viewer->OnPopupNeutral(*pressed);
        }
    };
    const struct {
        int modified;
        dvWidget* (dvMsgBox::*button)() const;
        int box;
        bool opens;
        int autoAction;
    } rows[] = {
        {0, &dvMsgBox::GetPositiveButton, kDocMsgBoxOpenExternal, true, kDocAutoNone},
        {0, &dvMsgBox::GetNegativeButton, kDocMsgBoxOpenExternal, false, kDocAutoNone},
        {1, &dvMsgBox::GetPositiveButton, kDocMsgBoxSaveExternal, false, kDocAutoOpenRequested},  // save first
        {1, &dvMsgBox::GetNegativeButton, kDocMsgBoxSaveExternal, true, kDocAutoNone},
        {1, &dvMsgBox::GetNeutralButton, kDocMsgBoxSaveExternal, false, kDocAutoNone},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.modified) + " " + std::to_string(row.box));
        host.Call([&] {
            ChangedViewer* viewer = OpenViewer("hom:///paper.pdf", 5);
            viewer->modified = row.modified;
            viewer->OpenExternal("sdc:///Media/other.pdf");
            ASSERT_EQ(viewer->GetMsgBoxType(), row.box);
            EXPECT_EQ(BoxText(viewer, "title"), u"Vantor Office");
            answer(viewer, row.button);
            EXPECT_EQ(viewer->GetAutoAction(), row.autoAction);
            EXPECT_EQ(viewer->GetDismissReason(), row.opens ? dvDocBase::kDismissForAnother : 0);
            EXPECT_EQ(viewer->GetRequestedFile() != nullptr, row.autoAction == kDocAutoOpenRequested)
                << "the request is kept only while a save runs before it";
            delete viewer;
        });
    }
}

// "back" closes a docked bar or an open popup first; on a changed document it asks, and its
// answers save and close, close without saving, or stay.
TEST_F(DocumentScreen, BackOnAChangedDocumentAsksBeforeClosing)
{
    ChangedViewer* viewer = nullptr;
    host.Call([&] {
        viewer = OpenViewer("hom:///paper.pdf", 5);
        viewer->modified = 1;
        viewer->OnWidgetClicked(*viewer->GetBackButton());
        EXPECT_EQ(viewer->GetMsgBoxType(), kDocMsgBoxClose);
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_EQ(manager->GetActiveForm(), viewer) << "it stays while asking";
        viewer->OnPopupNegative(*viewer->GetMsgBox()->GetNegativeButton());
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_EQ(manager->GetActiveForm(), frame) << "closed without saving";
        viewer = OpenViewer("hom:///paper.pdf", 5);
        viewer->modified = 1;
        viewer->OnWidgetClicked(*viewer->GetBackButton());
        gRequests.clear();
        viewer->OnPopupPositive(*viewer->GetMsgBox()->GetPositiveButton());
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_EQ(viewer->GetAutoAction(), kDocAutoClose) << "saved, then closed";
        auto* saveAs = dynamic_cast<dvSaveAs*>(manager->GetActiveForm());
        EXPECT_NE(saveAs, nullptr) << "a file that is not there is saved as";
        delete saveAs;
        delete viewer;
        viewer = OpenViewer("hom:///paper.pdf", 5);
        viewer->OnWidgetClicked(*viewer->GetBackButton());
        EXPECT_EQ(viewer->GetMsgBoxType(), kDocMsgBoxNone);
    });
    host.Advance(20);
    host.Call([&] { EXPECT_EQ(manager->GetActiveForm(), frame) << "an unchanged document closes at once"; });
}

// A turn while the document loads is applied when it has loaded, one while it is saved after
// the save.
TEST_F(DocumentScreen, ATurnWhileLoadingOrSavingWaitsForItsEnd)
{
    ChangedViewer* viewer = nullptr;
    int portraitWidth = 0;
    host.Call([&] {
        viewer = OpenViewer("hom:///paper.pdf", 5);
        portraitWidth = viewer->GetPageAreaWidth();
        Landscape(true);
        manager->Pivot();
        EXPECT_EQ(viewer->GetPageAreaWidth(), portraitWidth) << "not before it loaded";
        viewer->OnEVCompMsgProcess(0, 1, 0);
        EXPECT_EQ(viewer->GetPageAreaWidth(), 320) << "at load complete";
        documents->GetDocInfo()->saving = 1;
        Landscape(false);
        manager->Pivot();
        EXPECT_EQ(viewer->GetPageAreaWidth(), 320) << "not while saving";
        EXPECT_EQ(viewer->GetAutoAction(), kDocAutoPivot);
        viewer->OnSave(1);
        EXPECT_EQ(viewer->GetPageAreaWidth(), portraitWidth) << "after the save";
    });
}

// The editors' questions answered from the engine's editing state record.
TEST_F(DocumentScreen, TheEditingStateAnswersWhichActionsArePossible)
{
    const auto record = [](int32_t state, uint8_t cut, uint8_t paste, uint32_t flags, uint16_t kind) {
        uint8_t bytes[_tagEV_BWPOPINFO::kBytes] = {};
        const auto word = [&bytes](size_t at, uint32_t v) {
            for (int k = 0; k < 4; ++k) {
                bytes[at + k] = static_cast<uint8_t>(v >> (8 * k));
            }
        };
        word(0, static_cast<uint32_t>(state));
        bytes[4] = cut;
        bytes[5] = paste;
        word(8, flags);
        bytes[52] = static_cast<uint8_t>(kind);
        bytes[53] = static_cast<uint8_t>(kind >> 8);
        return _tagEV_BWPOPINFO::FromBytes(bytes);
    };
    const struct {
        const char* what;
        _tagEV_BWPOPINFO info;
        int objectType;
        // undo redo cut paste font paragraph bullets cells shape edit
        const char* answers;
    } rows[] = {
        {"caret in text", record(1, 0, 0, 0x002, 0), 0, "1000111001"},
        {"selection to cut, redo", record(2, 1, 0, 0x001, 0), 0, "0110111000"},
        {"engine paste, state 5", record(5, 0, 1, 0, 0), 0, "0001000000"},
        {"cells selected, state 7", record(7, 0, 0, 0x800, 0), 0, "0000100100"},
        {"picture selected", record(0, 0, 0, 0, 9), 0, "0000000010"},
        {"text box selected", record(0, 0, 0, 0, 6), 0, "0000110010"},
        {"kind 2", record(0, 0, 0, 0, 2), 0, "0000100000"},
        {"no text object", record(1, 1, 0, 0x020, 7), 10, "0010000011"},
    };
    host.Call([&] {
        for (const auto& row : rows) {
            const dvStatusChecker c(row.info, row.objectType);
            std::string got;
            for (int answer : {c.CanUndo(), c.CanRedo(), c.CanCut(), c.CanPaste(), c.CanFont(), c.CanParagraph(),
                               c.CanBulletNumber(), c.CanCellAttribute(), c.CanShape(), c.CanEdit()}) {
                got += static_cast<char>('0' + answer);
            }
            EXPECT_EQ(got, row.answers) << row.what;
            EXPECT_EQ(c.CanCopy(), c.CanCut()) << row.what;
            EXPECT_EQ(c.CanInsertWithCaret(), c.CanBulletNumber()) << row.what;
            EXPECT_EQ(dvStatusChecker::CanInsert(), 1);
        }
        EXPECT_EQ(dvStatusChecker::IsModified(), 0) << "the engine reports no change of a shown document";
    });
}

// The main menu by the document's type, reflowed text checked in it; switching to editing
// keeps the engine's document and asks first where the file cannot be written.
TEST_F(DocumentScreen, TheMenuFollowsTheTypeAndEditingKeepsTheDocument)
{
    const struct {
        int type;
        const char* menu;
    } rows[] = {{1, "dvSheetViewerMainMenu"},  {8, "dvSheetViewerMainMenu"}, {2, "dvWordViewerMainMenu"},
                {7, "dvWordViewerMainMenu"},   {6, "dvSlideViewerMainMenu"}, {9, "dvSlideViewerMainMenu"},
                {11, "dvImageViewerMainMenu"}, {5, "dvViewerMainMenu"},      {0, "dvViewerMainMenu"}};
    host.Call([&] {
        for (const auto& row : rows) {
            ChangedViewer* viewer = OpenViewer("hom:///paper.pdf", row.type);
            EXPECT_STREQ(viewer->OnOpenMenu(), row.menu) << row.type;
            delete viewer;
        }
        ChangedViewer* viewer = OpenViewer("sdc:///Media/r.doc", 2, 0);
        viewer->ChangeEditMode();
        EXPECT_EQ(viewer->GetMsgBoxType(), kDocMsgBoxEditMode);
        EXPECT_EQ(BoxText(viewer, "content"),
                  u"This file cannot be edited where it is. Copy it to the phone and edit the copy?");
        delete viewer;
    });
    // Opened by the manager and switched to editing: the document stays open with its
    // information.
    host.Call([&] { documents->Open("hom:///word.doc", 0); });
    host.Call([&] {
        ASSERT_NE(dynamic_cast<dvViewer*>(documents->GetCurrentDoc()), nullptr);
        static_cast<dvViewer*>(documents->GetCurrentDoc())->ChangeEditMode();
    });
    gRequests.clear();
    host.Advance(20);
    host.Call([&] {
        ASSERT_NE(documents->GetDocInfo(), nullptr) << "the document's information stays";
        EXPECT_STREQ(documents->GetDocInfo()->GetFilePath(), "hom:///word.doc");
        EXPECT_EQ(documents->GetDocInfo()->editorMode, 1);
        ASSERT_NE(documents->GetCurrentDoc(), nullptr);
        EXPECT_NE(dynamic_cast<dvWordEditor*>(documents->GetCurrentDoc()), nullptr) << "edited in the word editor";
    });
    for (const std::string& asked : gRequests) {
        EXPECT_NE(asked, std::to_string(kRequestClose)) << "the engine's document is not closed";
    }
}

// The viewer's menu items open their screens: the zoom form in each layout, book clips and
// settings over the viewer, and the read-aloud bar docked above the page with the menu button
// off until it goes.
TEST_F(DocumentScreen, TheViewersMenuItemsOpenTheirScreens)
{
    const auto picked = [](const char* id) {
        auto* item = new dvWidget;
        item->SetID(id);
        return item;
    };
    const struct {
        const char* item;
        bool (*opened)(dvForm*);
    } rows[] = {
        {"zoom", [](dvForm* f) { return dynamic_cast<dvZoom*>(f) != nullptr; }},
        {"sheetviewzoom", [](dvForm* f) { return dynamic_cast<dvZoom*>(f) != nullptr; }},
        {"slideviewzoom", [](dvForm* f) { return dynamic_cast<dvZoom*>(f) != nullptr; }},
        {"bookclip", [](dvForm* f) { return dynamic_cast<dvBookClip*>(f) != nullptr; }},
        {"setting", [](dvForm* f) { return dynamic_cast<dvSettings*>(f) != nullptr; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        host.Call([&] {
            ChangedViewer* viewer = OpenViewer("hom:///paper.pdf", 5);
            dvWidget* item = picked(row.item);
            EXPECT_EQ(viewer->OnMenuClicked(*item), 1);
            delete item;
            dvForm* shown = manager->GetActiveForm();
            EXPECT_TRUE(row.opened(shown));
            delete shown;
            delete viewer;
        });
    }
    host.Call([&] {
        ChangedViewer* viewer = OpenViewer("hom:///paper.pdf", 5);
        dvWidget* item = picked("tts");
        EXPECT_EQ(viewer->OnMenuClicked(*item), 1);
        delete item;
        EXPECT_NE(dynamic_cast<dvTTS*>(viewer->GetDockedUnit()), nullptr);
        EXPECT_EQ(viewer->GetAdjustReason(), dvViewer::kAdjustReadAloud);
        viewer->OnWidgetClicked(*viewer->GetBackButton());
    });
    host.Advance(20);
    host.Call([&] {
        auto* viewer = dynamic_cast<dvViewer*>(manager->GetActiveForm());
        ASSERT_NE(viewer, nullptr) << "back closed the bar, not the viewer";
        EXPECT_EQ(viewer->GetDockedUnit(), nullptr);
        EXPECT_EQ(viewer->GetAdjustReason(), kDocAdjustNone);
    });
}

// "editmode" on a file on the memory card asks first; confirmed, the phone's folder chooser
// opens, the chosen folder receives a copy (byte for byte, as Python's filecmp judges) and the
// copy opens for editing.
TEST_F(DocumentScreen, EditingAFileOnTheCardCopiesItToThePhoneFirst)
{
    const std::string card = host.HostPath("/Storagecard/Media/r.doc");  // sdc:///r.doc
    std::filesystem::create_directories(std::filesystem::path(card).parent_path());
    std::ofstream(card) << std::string(3000, 'w');
    std::filesystem::create_directories(Local("docs"));
    ChangedViewer* viewer = nullptr;
    host.Call([&] {
        viewer = OpenViewer("sdc:///r.doc", 2, 0);
        viewer->ChangeEditMode();
        ASSERT_EQ(viewer->GetMsgBoxType(), kDocMsgBoxEditMode);
        viewer->OnPopupPositive(*viewer->GetMsgBox()->GetPositiveButton());
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_NE(dynamic_cast<dvSelectFolder*>(manager->GetActiveForm()), nullptr) << "the phone's folders to choose";
        EXPECT_EQ(viewer->OnFolderSelected("hom:///docs"), 1);
        EXPECT_EQ(viewer->GetMsgBoxType(), kDocMsgBoxProgress);
        EXPECT_EQ(BoxText(viewer, "title"), u"Copying files...");
    });
    for (int i = 0; i < 200 && !std::filesystem::exists(Local("docs/r.doc")); ++i) {
        host.Advance(20);
    }
    host.Advance(100);
    EXPECT_EQ(SystemPython("import filecmp, sys\nprint(filecmp.cmp(sys.argv[1], sys.argv[2], shallow=False))\n",
                           vorn::tools::shell_quoted(card) + " " + vorn::tools::shell_quoted(Local("docs/r.doc"))),
              "True\n");
    host.Call([&] {
        ASSERT_NE(documents->GetDocInfo(), nullptr);
        EXPECT_STREQ(documents->GetDocInfo()->GetFilePath(), "hom:///docs/r.doc") << "the copy opened";
        EXPECT_EQ(documents->GetDocInfo()->editorMode, 1) << "for editing";
        EXPECT_EQ(documents->GetDocInfo()->writable, 1);
    });
}

// The copy for editing failing at any step of its writes: "Importing failed." is told, the
// card's document stays the one shown, and no short copy is left in the chosen folder.
TEST_F(DocumentScreen, AnEditingCopyFailingAtAnyStepTellsSoAndKeepsTheCardsDocument)
{
    const std::string card = host.HostPath("/Storagecard/Media/r.doc");  // sdc:///r.doc
    std::filesystem::create_directories(std::filesystem::path(card).parent_path());
    std::ofstream(card) << std::string(300000, 'w');
    long step = 1;
    for (; step < 40; ++step) {
        SCOPED_TRACE("write step " + std::to_string(step) + " fails");
        std::filesystem::remove_all(Local("docs"));
        std::filesystem::create_directories(Local("docs"));
        ChangedViewer* viewer = nullptr;
        host.Call([&] {
            viewer = OpenViewer("sdc:///r.doc", 2, 0);
            viewer->ChangeEditMode();
            viewer->OnPopupPositive(*viewer->GetMsgBox()->GetPositiveButton());
        });
        host.Advance(20);
        host.Call([&] {
            Kwd::Host::WriteFaults::FailAt(step);
            EXPECT_EQ(viewer->OnFolderSelected("hom:///docs"), 1);
        });
        for (int i = 0; i < 200 && viewer->GetMsgBoxType() == kDocMsgBoxProgress; ++i) {
            host.Advance(20);
        }
        std::u16string told;
        std::string shown;
        host.Call([&] {
            Kwd::Host::WriteFaults::FailAt(0);
            told = ShownToast();
            shown = documents->GetDocInfo()->GetFilePath();
        });
        CloseToast();
        if (shown == "hom:///docs/r.doc") {
            break;
        }
        EXPECT_EQ(told, u"Importing failed.");
        EXPECT_EQ(shown, "sdc:///r.doc");
        EXPECT_FALSE(std::filesystem::exists(Local("docs/r.doc"))) << "no short copy";
        host.Call([&] {
            manager->CloseAllPopup();
            delete viewer;
        });
    }
    EXPECT_GT(step, 2) << "the copy took several writes";
    EXPECT_LT(step, 40) << "the copy never got through";
}

// Save as records the chosen name and path in the document's information; the save writes
// there and the document becomes that file.
TEST_F(DocumentScreen, SaveAsSavesUnderTheChosenNameAndPath)
{
    ChangedViewer* viewer = nullptr;
    host.Call([&] {
        viewer = OpenViewer("hom:///paper.txt", 0);
        viewer->OnCommand(static_cast<E_DV_COMMAND>(19), 0);
        auto* saveAs = dynamic_cast<dvSaveAs*>(manager->GetActiveForm());
        ASSERT_NE(saveAs, nullptr);
        saveAs->GetNameEdit()->SetEditText(reinterpret_cast<const uint16_t*>(u"letter"));
        saveAs->OnAfterTextChange(saveAs->GetNameEdit());
        saveAs->OnWidgetClicked(*saveAs->GetOkButton());
    });
    gRequests.clear();
    host.Advance(20);
    EXPECT_EQ(gRequests, (Asks{"262 hom:///letter.txt"}));
    host.Call([&] {
        viewer->OnSave(1);
        EXPECT_STREQ(documents->GetDocInfo()->GetFilePath(), "hom:///letter.txt");
        EXPECT_STREQ(documents->GetDocInfo()->GetFileName(), "letter.txt");
    });
}

}  // namespace
