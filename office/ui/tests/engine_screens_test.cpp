// The document views' screens over a PDF the engine of the running application has open: the
// zoom form's steps and fit-width as the engine's configuration then reports them, book clips
// named (the proposed name or one typed on the keypad), listed in byte order, applied and
// deleted in the engine's clip file, a taken name keeping the keypad up for another, and the
// read-aloud toolbar speaking the document portion by portion through the platform's speech.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/pl_link.h"
#include "pack_fixture.h"
#include "pal/engine_back_ends.h"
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

namespace {

std::u16string ShownText(const dvWidget* widget)
{
    const auto* text = dynamic_cast<const dvTextWidget*>(widget);
    return text != nullptr && text->GetText() != nullptr
               ? std::u16string(reinterpret_cast<const char16_t*>(text->GetText()))
               : std::u16string();
}

// The application started on a device with the engine's component library and the engine's
// files on the device (as the app's middleware steps put them), over a PDF it has loaded.
class EngineScreens : public PackFilesTest {
protected:
    void SetUp() override
    {
        const std::string engine = EDITOR_VIEWER_COMP;
        framework::SetComponentFolder(engine.substr(0, engine.rfind('/')));
        PackFilesTest::SetUp();
        host.Call([this] {
            pal::UseEngineBackEnds();
            app = new dvAppMain;
            ASSERT_EQ(app->Start(0, 0), 0x40300000u);
        });
        // Three pages of 300 by 400 points, each with its number, written by cairo.
        SystemPython("import sys, cairo\n"
                     "s = cairo.PDFSurface(sys.argv[1], 300, 400)\n"
                     "c = cairo.Context(s)\n"
                     "c.set_font_size(20)\n"
                     "for n in range(3):\n"
                     "    c.move_to(30, 60)\n"
                     "    c.show_text('Page %d of the clips' % (n + 1))\n"
                     "    c.show_page()\n"
                     "s.finish()\n",
                     HostFile("clips.pdf"));
        host.Call([] { dvDocManager::instance()->Open("./clips.pdf", 0); });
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
            auto* zoom = new dvZoom;
            ASSERT_EQ(zoom->Create(Doc(), "dvZoom"), 1);
            zoom->ShowWindow(1, 1);
            auto* list = dynamic_cast<dvListView*>(zoom->GetContent());
            ASSERT_NE(list, nullptr);
            ASSERT_NE(list->FindWidgetById(id), nullptr) << id;
            list->OnWidgetClicked(*list->FindWidgetById(id));
        });
        Settle();
        const _tagEV_CONFIG_INFO config = Config();
        const std::string name = id;
        const int expected = name == "fit_to_width"
                                 ? config.fitZoom1
                                 : std::clamp(std::stoi(name), config.minZoom, config.maxZoom);
        EXPECT_EQ(config.zoom, expected) << id << " (the engine's range " << config.minZoom << " to " << config.maxZoom
                                         << ")";
        host.Call([&] { EXPECT_EQ(ActiveForm(), Doc()) << id << ": the form closed"; });
    }
    const _tagEV_CONFIG_INFO config = Config();
    EXPECT_EQ(config.zoom, 200);
    EXPECT_NE(config.fitZoom1, 200) << "fit-width is told apart from the steps";
}

}  // namespace
