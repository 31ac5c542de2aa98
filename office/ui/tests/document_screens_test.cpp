// The document views' small screens over a document screen: the settings screen's switches
// bound to the settings (the pivot lock handed to the platform at once) and its about form,
// opened from the file manager's menu too; the zoom forms' items; the
// book-clip screen's proposed name and its blank name; the read-aloud toolbar's buttons and
// the way a spoken or stopped portion goes on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms_fixture.h"
#include "shown_screen.h"
#include "ui/dvAbout.h"
#include "ui/dvBookClip.h"
#include "ui/dvButtonWidget.h"
#include "ui/dvConfig.h"
#include "ui/dvDocBase.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvFileManager.h"
#include "ui/dvListView.h"
#include "ui/dvMainFrame.h"
#include "ui/dvResManager.h"
#include "ui/dvSettings.h"
#include "ui/dvTTS.h"
#include "ui/dvTextWidget.h"
#include "ui/dvZoom.h"
#include "widget_text.h"

namespace {

using forms_fixture::FormsTest;

// A main frame without a layout (no engine behind it) and a document screen over it.
class DocumentScreens : public FormsTest {
protected:
    void SetUp() override
    {
        FormsTest::SetUp();
        host.Call([this] {
            frame = new dvMainFrame;
            ASSERT_EQ(frame->dvForm::Create(nullptr, "no_such_layout"), 1);
            app->SetMainFrame(frame);
            doc = new dvDocBase;
            ASSERT_EQ(doc->dvForm::Create(frame, dvDocBase::kLayout), 1);
            doc->ShowWindow(1, 1);
        });
    }

    dvMainFrame* frame = nullptr;
    dvDocBase* doc = nullptr;
};

// Each tap flips the stored setting and the switch's look together, the pivot lock handed
// to the platform at once; a screen opened again shows what is stored.
TEST_F(DocumentScreens, EachSwitchFlipsItsSettingAndTheScreenShowsWhatIsStored)
{
    g_testHostShell.pivotLocks.clear();
    host.Call([&] {
        dvConfig* config = dvConfig::instance();
        ASSERT_NE(config, nullptr);
        config->SetSettingValue(kDvaCreateBackup, uint8_t{0});
        config->SetSettingValue(kDvaShowExtension, uint8_t{1});
        config->SetSettingValue(kDvaPivotLock, uint8_t{0});
        auto* settings = ShownScreen<dvSettings>(doc);
        ASSERT_NE(settings, nullptr);
        const struct {
            EDVA_SETTING_MODE mode;
            const char* row;
            const char* widget;
        } rows[] = {{kDvaCreateBackup, "create_backup_file", "toggle"},
                    {kDvaShowExtension, "display_file_extensions", "toggle"},
                    {kDvaPivotLock, "pivot_lock", nullptr}};
        for (const auto& row : rows) {
            dvWidget* line = settings->GetContent()->FindWidgetById(row.row);
            ASSERT_NE(line, nullptr) << row.row;
            dvWidget* toggle = row.widget != nullptr ? line->FindWidgetById(row.widget) : line;
            ASSERT_NE(toggle, nullptr) << row.row;
            ASSERT_NE(settings->GetSwitch(row.mode), nullptr) << row.row;
            for (int tap = 0; tap < 2; ++tap) {
                uint8_t before = 9, after = 9;
                config->GetSettingValue(row.mode, &before);
                EXPECT_EQ(toggle->IsSelected(), before != 0) << row.row << " shows the stored value";
                toggle->OnClick();
                config->GetSettingValue(row.mode, &after);
                EXPECT_EQ(after, before != 0 ? 0 : 1) << row.row;
                EXPECT_EQ(toggle->IsSelected(), after != 0) << row.row << " shows the new value";
            }
        }
        // Left with create backup on, the others as they were.
        dvWidget* backup = settings->GetContent()->FindWidgetById("create_backup_file")->FindWidgetById("toggle");
        backup->OnClick();
        settings->Close();
    });
    host.RunUntilIdle();
    EXPECT_EQ(g_testHostShell.pivotLocks, (std::vector<bool>{true, false})) << "each tap, at once";
    host.Call([&] {
        auto* again = new dvSettings;
        ASSERT_EQ(again->Create(doc), 1);
        EXPECT_TRUE(again->GetContent()->FindWidgetById("create_backup_file")->FindWidgetById("toggle")->IsSelected());
        EXPECT_TRUE(
            again->GetContent()->FindWidgetById("display_file_extensions")->FindWidgetById("toggle")->IsSelected());
        EXPECT_FALSE(again->GetContent()->FindWidgetById("pivot_lock")->IsSelected());
        delete again;
    });
}

// "about" opens the about form with the build identifier in the pack's format; the file
// manager's "setting" opens the settings screen over it.
TEST_F(DocumentScreens, AboutShowsTheBuildAndTheFileManagersMenuOpensTheSettings)
{
    host.Call([&] {
        auto* settings = ShownScreen<dvSettings>(doc);
        ASSERT_NE(settings, nullptr);
        dvWidget* about = settings->GetContent()->FindWidgetById("about");
        ASSERT_NE(about, nullptr);
        EXPECT_EQ(settings->OnWidgetClicked(*about), 1);
        auto* shown = dynamic_cast<dvAbout*>(manager->GetActiveForm());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(TextOf(shown->GetContent()->FindWidgetById("version_info")), u"Version 1.0.0");

        auto* files = ShownScreen<dvFileManager>(frame);
        ASSERT_NE(files, nullptr);
        dvButtonWidget item;
        item.SetID("setting");
        EXPECT_EQ(files->OnMenuClicked(item), 1);
        EXPECT_NE(dynamic_cast<dvSettings*>(manager->GetActiveForm()), nullptr);
    });
}

// Each layout lists its fits and the steps; an item of the list is taken (without an engine
// its choice reaches nothing), a widget of another id is not.
TEST_F(DocumentScreens, EachZoomLayoutListsItsFitsAndStepsAndTakesOnlyThem)
{
    host.Call([&] {
        const struct {
            const char* layout;
            unsigned long items;
        } rows[] = {{"dvZoom", 10}, {"dvSheetZoom", 9}, {"dvZoomSlide", 9}};
        for (const auto& row : rows) {
            const char* layout = row.layout;
            auto* zoom = ShownScreen<dvZoom>(doc, layout);
            ASSERT_NE(zoom, nullptr);
            auto* list = dynamic_cast<dvListView*>(zoom->GetContent());
            ASSERT_NE(list, nullptr) << layout;
            EXPECT_EQ(list->GetItemNum(), row.items) << layout << ": its fits and the eight steps";
            dvListItem stray;
            stray.SetWidget(zoom->GetView()->FindWidgetById("title"));
            EXPECT_EQ(zoom->OnListItemSelected(stray), 0) << layout;
            dvWidget* step = list->FindWidgetById("125percent");
            ASSERT_NE(step, nullptr) << layout;
            EXPECT_EQ(list->OnWidgetClicked(*step), 1) << layout;
            delete zoom;
        }
    });
}

// Without clips the name field proposes the first of the default name; a name of blanks
// adds nothing and leaves the list as it was.
TEST_F(DocumentScreens, TheBookClipFieldProposesTheFirstNameAndABlankNameAddsNothing)
{
    host.Call([&] {
        auto* clips = ShownScreen<dvBookClip>(doc);
        ASSERT_NE(clips, nullptr);
        dvViewGroup* layer = clips->GetView()->FindViewGroupById("bookclip_edit_layer");
        ASSERT_NE(layer, nullptr);
        auto* edit = dynamic_cast<dvEditTextWidget*>(layer->FindWidgetById("bookclip_edit_text"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(EditTextOf(edit), u"Clip [1]");
        edit->SetEditText(reinterpret_cast<const uint16_t*>(u"  \t "));
        uint16_t name[64] = {};
        EXPECT_EQ(clips->GetBookClipName(name, 64), 0);
        EXPECT_EQ(clips->AddBookClip(), 0);
        EXPECT_EQ(clips->GetRecordCount(), 0);
        edit->SetEditText(reinterpret_cast<const uint16_t*>(u"  my place "));
        EXPECT_EQ(clips->GetBookClipName(name, 64), 8);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(name)), u"my place");
        EXPECT_EQ(clips->ApplyBookClip(0), 0) << "past the clips";
        EXPECT_EQ(clips->RemoveBookClip(0), 0) << "past the clips";
        delete clips;
    });
}

// The toolbar asks for a portion as it opens ("pause" shows); "pause" stops and rests, a
// stopped portion then goes nowhere, "play" goes on; "next" and "prev" stop first and the
// stopped portion's report moves on; a completed one always does.
TEST_F(DocumentScreens, TheReadAloudToolbarGoesOnAsTheStopAsked)
{
    host.Call([&] {
        auto* tts = ShownScreen<dvTTS>(doc);
        ASSERT_NE(tts, nullptr);
        dvWidget* play = tts->FindWidgetById("play");
        dvWidget* pause = tts->FindWidgetById("pause");
        ASSERT_NE(play, nullptr);
        ASSERT_NE(pause, nullptr);
        const auto playing = [&] { return pause->IsVisible() && !play->IsVisible(); };
        EXPECT_TRUE(playing()) << "a portion asked for as it opens";
        EXPECT_EQ(tts->OnWidgetClicked(*pause), 1);
        EXPECT_FALSE(playing());
        EXPECT_EQ(tts->GetStopReason(), dvTTS::kTTSPause);
        tts->OnTTSPlayResult(0);
        EXPECT_FALSE(playing()) << "a paused portion rests";
        EXPECT_EQ(tts->OnWidgetClicked(*play), 1);
        EXPECT_TRUE(playing());
        for (const char* id : {"next", "prev"}) {
            EXPECT_EQ(tts->OnWidgetClicked(*tts->FindWidgetById(id)), 1) << id;
            EXPECT_FALSE(playing()) << id << " stops first";
            tts->OnTTSPlayResult(0);
            EXPECT_TRUE(playing()) << id << " goes on once stopped";
        }
        EXPECT_EQ(tts->GetStopReason(), dvTTS::kTTSPrevious);
        EXPECT_EQ(tts->OnWidgetClicked(*tts->FindWidgetById("stop")), 1);
        EXPECT_TRUE(playing()) << "stop is taken and does nothing";
        tts->OnWidgetClicked(*pause);
        tts->OnTTSPlayResult(1);
        EXPECT_TRUE(playing()) << "a completed portion goes on";
        delete tts;
    });
}

}  // namespace
