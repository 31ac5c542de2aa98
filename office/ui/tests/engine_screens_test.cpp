// The document views' screens over a PDF the engine of the running application has open: the
// zoom form's steps and fit-width as the engine's configuration then reports them, book clips
// named (the proposed name or one typed on the keypad), listed in byte order, applied and
// deleted in the engine's clip file, a taken name keeping the keypad up for another, and the
// read-aloud toolbar speaking the document portion by portion through the platform's speech.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/pl_link.h"
#include "input_fixture.h"
#include "langplugin/pluginLangComponent.h"
#include "pack_fixture.h"
#include "shown_screen.h"
#include "pal/engine_back_ends.h"
#include "porting/host_seams.h"
#include "ui/dvAppMain.h"
#include "ui/dvBookClip.h"
#include "ui/dvDocBase.h"
#include "ui/dvDocManager.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvIME.h"
#include "ui/dvListView.h"
#include "ui/dvMainFrame.h"
#include "ui/dvMsgBox.h"
#include "ui/dvTTS.h"
#include "ui/dvTextWidget.h"
#include "ui/dvToast.h"
#include "ui/dvWndManager.h"
#include "ui/dvZoom.h"
#include "ui/evCompInterface.h"
#include "widget_text.h"

namespace {

// The application started on a device with the engine's component library and the engine's
// files on the device (as the app's middleware steps put them), over a PDF it has loaded.
class EngineScreens : public PackFilesTest {
protected:
    void SetUp() override
    {
        const std::string engine = EDITOR_VIEWER_COMP;
        framework::SetComponentFolder(engine.substr(0, engine.rfind('/')));
        // The texts' code pages (the clips' UTF-8 names) are the language plug-in's.
        framework::LinkComponent("langplugin", CreatelangpluginComponent);
        PackFilesTest::SetUp();
        host.Call([this] {
            // A phone screen whose platform keypad tells whether it is up.
            g_testHostShell.width = 480;
            g_testHostShell.height = 800;
            xbaHostApplet::setInstance(&screen);
            pal::UseEngineBackEnds();
            app = new dvAppMain;
            ASSERT_EQ(app->Start(0, 0), 0x40300000u);
        });
        // Three pages of 300 by 400 points, each with its number, written by cairo into the
        // phone's document storage, which "hom:///" names (the device's /Home/Local; "./"
        // names /Home itself).
        std::filesystem::create_directories(HostFile("Local"));
        SystemPython(
            "import sys, cairo\n"
            "s = cairo.PDFSurface(sys.argv[1], 300, 400)\n"
            "c = cairo.Context(s)\n"
            "c.set_font_size(20)\n"
            "for n in range(3):\n"
            "    c.move_to(30, 60)\n"
            "    c.show_text('Page %d of the clips' % (n + 1))\n"
            "    c.show_page()\n"
            "s.finish()\n",
            HostFile("Local/clips.pdf"));
        host.Call([] { dvDocManager::instance()->Open("hom:///clips.pdf", 0); });
        Settle();
        ASSERT_EQ(Config().pageCount, 3) << "the PDF loaded";
    }
    void TearDown() override
    {
        host.Call([this] {
            delete app;
            pal::RestoreEngineBackEnds();
        });
        PackFilesTest::TearDown();
        framework::LinkComponent("langplugin", nullptr);
        framework::SetComponentFolder(".");
    }

    evCompInterface* Proxy() const { return dynamic_cast<dvMainFrame*>(app->GetMainFrame())->GetEngineProxy(); }
    static dvDocBase* Doc() { return dvDocManager::instance()->GetCurrentDoc(); }
    static dvViewGroup* ActiveForm() { return dvWndManager::instance()->GetActiveForm(); }

    _tagEV_CONFIG_INFO Config()
    {
        _tagEV_CONFIG_INFO config{};
        host.Call([&] { Proxy()->GetViewConfig(&config); });
        return config;
    }

    // The engine's work, and the closes and results it posts, on the virtual clock.
    void Settle()
    {
        for (int step = 0; step < 20; ++step) {
            host.Advance(50);
        }
        host.RunUntilIdle();
    }

    // The keypad's text as the platform posts it (its text held under a handle) to the
    // field that has the input.
    void Typed(const std::u16string& text)
    {
        std::u16string held = text;
        const uint32_t handle = porting::HoldRecord(porting::RecordKind::UnicodeText, held.data());
        app->GetMainFrame()->SendMessage(dvIME::kKeypadCommit, handle, static_cast<uint32_t>(text.size()));
        porting::ReleaseRecord(porting::RecordKind::UnicodeText, handle);
    }

    input_fixture::KeypadScreen screen;
    dvAppMain* app = nullptr;
};

// Each step gives the engine that zoom (held within the engine's range) and fit-width the
// engine's own fit-width zoom, as its configuration reports after the choice; the form
// closes after each.
TEST_F(EngineScreens, TheZoomFormsStepsAndFitWidthGiveTheEnginesZoom)
{
    const char* const ids[] = {"125percent", "50percent",  "fit_to_width", "400percent", "25percent",
                               "75percent",  "100percent", "fit_to_width", "300percent", "200percent"};
    for (const char* id : ids) {
        host.Call([&] {
            auto* zoom = ShownScreen<dvZoom>(Doc(), "dvZoom");
            ASSERT_NE(zoom, nullptr);
            auto* list = dynamic_cast<dvListView*>(zoom->GetContent());
            ASSERT_NE(list, nullptr);
            ASSERT_NE(list->FindWidgetById(id), nullptr) << id;
            list->OnWidgetClicked(*list->FindWidgetById(id));
        });
        Settle();
        const _tagEV_CONFIG_INFO config = Config();
        const std::string name = id;
        const int expected =
            name == "fit_to_width" ? config.fitZoom1 : std::clamp(std::stoi(name), config.minZoom, config.maxZoom);
        EXPECT_EQ(config.zoom, expected) << id << " (the engine's range " << config.minZoom << " to " << config.maxZoom
                                         << ")";
        host.Call([&] { EXPECT_EQ(ActiveForm(), Doc()) << id << ": the form closed"; });
    }
    const _tagEV_CONFIG_INFO config = Config();
    EXPECT_EQ(config.zoom, 200);
    EXPECT_NE(config.fitZoom1, 200) << "fit-width is told apart from the steps";
}

// The book-clip screen over the document, its name field and rows.
struct ClipScreen {
    dvBookClip* form = nullptr;
    dvEditTextWidget* edit = nullptr;
    dvWidget* add = nullptr;
    dvListView* list = nullptr;

    static ClipScreen Open(dvDocBase* doc)
    {
        ClipScreen screen;
        screen.form = ShownScreen<dvBookClip>(doc);
        dvViewGroup* layer = screen.form->GetView()->FindViewGroupById("bookclip_edit_layer");
        screen.edit = dynamic_cast<dvEditTextWidget*>(layer->FindWidgetById("bookclip_edit_text"));
        screen.add = layer->FindWidgetById("bookclip_add");
        screen.list = dynamic_cast<dvListView*>(screen.form->GetContent());
        return screen;
    }
    std::u16string Field() const { return EditTextOf(edit); }
    std::vector<std::u16string> Rows() const
    {
        std::vector<std::u16string> rows;
        for (unsigned long k = 0; k < list->GetItemNum(); ++k) {
            rows.push_back(TextOf(list->GetItem(k)->FindWidgetById("bookclip_name")));
        }
        return rows;
    }
    // The row's delete button, then the question's yes.
    void Delete(unsigned long row) const
    {
        form->OnWidgetClicked(*list->GetItem(row)->FindWidgetById("bookclip_delete"));
        ASSERT_NE(form->GetDeleteBox(), nullptr);
        dvWidget* yes = form->GetDeleteBox()->GetPositiveButton();
        ASSERT_NE(yes, nullptr);
        form->OnPopupPositive(*yes);
    }
};

using Rows = std::vector<std::u16string>;

// Clips are added under the proposed name or one typed on the keypad (over the field's
// text), listed in the byte order of their names, applied (the engine shows the clip's page
// and zoom, and the screen closes) and deleted after the question; a taken name is told and the
// keypad stays up with it; the proposal is one past the largest number of the default name.
TEST_F(EngineScreens, BookClipsAreAddedListedAppliedAndDeletedAndATakenNameKeepsTheKeypad)
{
    const auto page = [&](uint32_t number) {
        host.Call([&] { Proxy()->MovePage(6, number); });
        Settle();
        ASSERT_EQ(Config().currentPage, static_cast<int>(number));
    };
    ClipScreen clips;
    // The field focused and emptied, the keypad's text typed into it, then "add".
    const auto typeAndAdd = [&](const std::u16string& name) {
        host.Call([&] {
            clips.edit->SetEditText(reinterpret_cast<const uint16_t*>(u""));
            // A tap on the field: the input comes to it again after an add put it away.
            clips.edit->SetFocus(0);
            clips.edit->SetFocus(1);
        });
        host.RunUntilIdle();
        host.Call([&] {
            Typed(name);
            clips.form->OnWidgetClicked(*clips.add);
        });
    };
    host.Call([&] {
        clips = ClipScreen::Open(Doc());
        ASSERT_NE(clips.edit, nullptr);
        EXPECT_EQ(clips.Field(), u"Clip [1]") << "no clips yet";
        EXPECT_EQ(clips.Rows(), Rows{});
        clips.form->OnWidgetClicked(*clips.add);
        EXPECT_EQ(clips.Rows(), Rows{u"Clip [1]"});
        EXPECT_EQ(clips.Field(), u"Clip [2]");
    });
    page(2);
    typeAndAdd(u"Zeta");
    page(3);
    typeAndAdd(u"apple");
    host.Call([&] {
        EXPECT_EQ(clips.Rows(), (Rows{u"Clip [1]", u"Zeta", u"apple"})) << "capitals first, by their bytes";
        EXPECT_FALSE(screen.keypad.open) << "an added clip puts the keypad away";
    });
    typeAndAdd(u"Zeta");
    host.Call([&] {
        ASSERT_NE(dvToast::Current(), nullptr);
        EXPECT_EQ(TextOf(dvToast::Current()->GetView()->FindWidgetById("text")),
                  std::u16string(reinterpret_cast<const char16_t*>(ui_IResource_GetWString("BOOKCLIP_DUPLICATE"))));
        EXPECT_TRUE(screen.keypad.open) << "the keypad stays for another name";
        EXPECT_TRUE(dvIME::instance()->IsShowKeypad());
        EXPECT_EQ(clips.Field(), u"Zeta");
        EXPECT_EQ(clips.Rows(), (Rows{u"Clip [1]", u"Zeta", u"apple"}));
        EXPECT_EQ(clips.form->ApplyBookClip(3), 0) << "past the clips";
        // "Zeta", kept on page 2, applied from page 3: the tap on its row closes the screen.
        clips.list->OnWidgetClicked(*clips.list->GetItem(1));
    });
    Settle();
    EXPECT_EQ(Config().currentPage, 2) << "the clip's page shown";
    host.Call([&] {
        EXPECT_EQ(ActiveForm(), Doc()) << "the screen closed";
        clips = ClipScreen::Open(Doc());
        EXPECT_EQ(clips.Rows(), (Rows{u"Clip [1]", u"Zeta", u"apple"})) << "kept in the engine's file";
        clips.Delete(0);
        EXPECT_EQ(clips.Rows(), (Rows{u"Zeta", u"apple"}));
        EXPECT_EQ(clips.Field(), u"Clip [1]") << "the number free again";
        EXPECT_EQ(clips.form->GetRecordCount(), 2);
    });
    // Numbers 1, 2 and 5 of the default name propose 6; with 5 gone, 3.
    page(1);
    host.Call([&] { clips.form->OnWidgetClicked(*clips.add); });
    host.Call([&] { Proxy()->SetZoom(0, 150, 0, 0, 0, 0, 0, 0, 0, 0, 0); });
    Settle();
    host.Call([&] { clips.form->OnWidgetClicked(*clips.add); });
    host.Call([&] { Proxy()->SetZoom(0, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0); });
    Settle();
    typeAndAdd(u"Clip [5]");
    host.Call([&] {
        EXPECT_EQ(clips.Rows(), (Rows{u"Clip [1]", u"Clip [2]", u"Clip [5]", u"Zeta", u"apple"}));
        EXPECT_EQ(clips.Field(), u"Clip [6]");
        clips.Delete(2);
        EXPECT_EQ(clips.Rows(), (Rows{u"Clip [1]", u"Clip [2]", u"Zeta", u"apple"}));
        EXPECT_EQ(clips.Field(), u"Clip [3]");
    });
    // "Clip [2]", kept on page 1 at 150 percent, applied from page 3 at 200.
    page(3);
    host.Call([&] { clips.list->OnWidgetClicked(*clips.list->GetItem(1)); });
    Settle();
    const _tagEV_CONFIG_INFO config = Config();
    EXPECT_EQ(config.currentPage, 1);
    EXPECT_EQ(config.zoom, 150) << "the clip's zoom";
}

// A number typed between the brackets that leaves no next one (past the largest integer) is
// no default name's number: the proposal goes by the others.
TEST_F(EngineScreens, ADefaultNameNumberWithNoNextIsPassedOver)
{
    const struct {
        const char16_t* name;
        const char16_t* proposed;
    } rows[] = {
        {u"Clip [2147483647]", u"Clip [1]"},
        {u"Clip [99999999999]", u"Clip [1]"},
        {u"Clip [7]", u"Clip [8]"},
    };
    ClipScreen clips;
    host.Call([&] { clips = ClipScreen::Open(Doc()); });
    uint32_t number = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.name, row.name + std::char_traits<char16_t>::length(row.name)));
        host.Call([&] { Proxy()->MovePage(6, number++); });
        Settle();
        host.Call([&] {
            clips.edit->SetEditText(reinterpret_cast<const uint16_t*>(row.name));
            clips.form->OnWidgetClicked(*clips.add);
            EXPECT_EQ(clips.Field(), row.proposed);
        });
    }
    host.Call([&] { delete clips.form; });
}

// A clip added while the viewer is suspended is refused: the screen tells it as a clip not
// saved, lists none, and takes the same name once the viewer is back.
TEST_F(EngineScreens, AClipTheBusyViewerRefusesIsToldAsNotSaved)
{
    const std::u16string failed(reinterpret_cast<const char16_t*>(ui_IResource_GetWString("BOOKCLIP_FAILED")));
    const auto suspend = [&](uint8_t on) {
        host.Call([&] { ASSERT_EQ(Proxy()->Engine()->IThreadSuspend(on), evcomp::kOk); });
        Settle();
    };
    ClipScreen clips;
    host.Call([&] { clips = ClipScreen::Open(Doc()); });
    suspend(1);
    host.Call([&] {
        clips.form->OnWidgetClicked(*clips.add);
        ASSERT_NE(dvToast::Current(), nullptr);
        EXPECT_EQ(TextOf(dvToast::Current()->GetView()->FindWidgetById("text")), failed);
        EXPECT_EQ(clips.Rows(), Rows{});
    });
    suspend(0);
    host.Call([&] {
        clips.form->OnWidgetClicked(*clips.add);
        EXPECT_EQ(clips.Rows(), Rows{u"Clip [1]"});
        delete clips.form;
    });
}

// What the platform's speech was given, in order, without the break that ends a page's
// text (the log writes a space as "\\s").
std::vector<std::string> Spoken(const std::vector<std::string>& log)
{
    std::vector<std::string> spoken;
    for (const std::string& line : log) {
        if (line.rfind("speak\t", 0) != 0) {
            continue;
        }
        std::string text = line.substr(6);
        while (text.size() >= 2 && text.compare(text.size() - 2, 2, "\\s") == 0) {
            text.resize(text.size() - 2);
        }
        spoken.push_back(text);
    }
    return spoken;
}

// The toolbar reads the document portion by portion: the engine's answer to each request
// goes to the platform's speech as the page's text, and each end of speaking (told to the
// toolbar as the viewer tells it) asks for the next; a pause stops the speech and the
// reading rests until "play"; "prev" goes back a portion.
TEST_F(EngineScreens, ReadAloudSpeaksTheDocumentPortionByPortion)
{
    dvTTS* tts = nullptr;
    host.Call([&] {
        tts = ShownScreen<dvTTS>(Doc());
        ASSERT_NE(tts, nullptr);
    });
    Settle();
    EXPECT_EQ(Spoken(host.DeviceLog("speech")), (std::vector<std::string>{"Page 1 of the clips"}));
    host.Call([&] { tts->OnTTSPlayResult(1); });
    Settle();
    host.Call([&] {
        tts->OnWidgetClicked(*tts->FindWidgetById("pause"));
        tts->OnTTSPlayResult(0);
    });
    Settle();
    EXPECT_EQ(Spoken(host.DeviceLog("speech")),
              (std::vector<std::string>{"Page 1 of the clips", "Page 2 of the clips"}))
        << "a pause rests";
    host.Call([&] { tts->OnWidgetClicked(*tts->FindWidgetById("play")); });
    Settle();
    host.Call([&] {
        tts->OnWidgetClicked(*tts->FindWidgetById("prev"));
        tts->OnTTSPlayResult(0);
    });
    Settle();
    EXPECT_EQ(Spoken(host.DeviceLog("speech")),
              (std::vector<std::string>{"Page 1 of the clips", "Page 2 of the clips", "Page 3 of the clips",
                                        "Page 2 of the clips"}));
    host.Call([&] { delete tts; });
}

}  // namespace
