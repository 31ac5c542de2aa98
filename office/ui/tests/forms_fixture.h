// Forms and popups that write what they are told, and a fixture with an application whose
// window registry and window manager are up over the UI's pack.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "pack_fixture.h"
#include "test_application.h"
#include "ui/dvDocManager.h"
#include "ui/dvForm.h"
#include "ui/dvMainFrame.h"
#include "ui/dvPopupWindow.h"
#include "ui/dvWndManager.h"
#include "ui/mfApplication.h"
#include "ui/mfMMIFramework.h"

namespace forms_fixture {

inline std::vector<std::string>* g_log = nullptr;

inline void Note(const std::string& what)
{
    if (g_log != nullptr) {
        g_log->push_back(what);
    }
}

// A form that writes what it is told, under its name.
class NamedForm final : public dvForm {
public:
    explicit NamedForm(std::string name) : name_(std::move(name)) {}
    ~NamedForm() override
    {
        dvForm::Destroy();
        Note("deleted " + name_);
    }
    void OnForeground(unsigned char foreground) override
    {
        Note(name_ + (foreground != 0 ? " front" : " back"));
        dvForm::OnForeground(foreground);
    }
    void Pivot() override
    {
        Note("turned " + name_);
        dvForm::Pivot();
    }

private:
    std::string name_;
};

class NamedPopup final : public dvPopupWindow {
public:
    explicit NamedPopup(std::string name, bool focusable = true) : name_(std::move(name))
    {
        SetFocusablePopup(focusable ? 1 : 0);
    }
    ~NamedPopup() override
    {
        dvPopupWindow::Destroy();
        Note("deleted " + name_);
    }
    void Pivot() override
    {
        Note("turned " + name_);
        dvPopupWindow::Pivot();
    }

private:
    std::string name_;
};

class Answers final : public dvIPopupEventListener {
public:
    int OnPopupPositive(const dvWidget& b) override { return Say("positive", b); }
    int OnPopupNegative(const dvWidget& b) override { return Say("negative", b); }
    int OnPopupNeutral(const dvWidget& b) override { return Say("neutral", b); }
    int Say(const char* what, const dvWidget& b)
    {
        Note(std::string(what) + " " + b.GetID());
        return 1;
    }
};

class FormsTest : public PackTest {
protected:
    using PackTest::PackTest;
    void SetUp() override
    {
        PackTest::SetUp();
        g_log = &log;
        host.Call([this] {
            app = new TestApplication;
            app->CreateWindowManager();
            mfMMIFramework::Instance()->SetActiveApplication(app);
            manager = dvWndManager::instance();
            ASSERT_NE(manager, nullptr);
        });
    }
    void TearDown() override
    {
        host.Call([this] {
            manager->CloseAll();
            app->SetMainFrame(nullptr);
            mfMMIFramework::Instance()->SetActiveApplication(nullptr);
            delete app;
        });
        g_log = nullptr;
        PackTest::TearDown();
    }

    // A form of that name, registered without a view (a layout the pack lacks).
    NamedForm* OpenForm(const char* name, const char* layout = "no_such_layout")
    {
        auto* form = new NamedForm(name);
        EXPECT_EQ(form->Create(nullptr, layout), 1);
        return form;
    }
    NamedPopup* OpenPopup(const char* name, bool focusable = true, unsigned char withVoid = 0)
    {
        auto* popup = new NamedPopup(name, focusable);
        EXPECT_EQ(popup->Create(nullptr, "ok_cancel_popup", withVoid, 1), 1);
        return popup;
    }
    std::vector<std::string> Taken()
    {
        std::vector<std::string> taken;
        taken.swap(log);
        return taken;
    }

    TestApplication* app = nullptr;
    dvWndManager* manager = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// On the UI thread: a main frame without a layout made `app`'s, the document image at its
// client size, and the engine proxy `engine` (the frame's from then on; null for none).
inline dvMainFrame* StartDocumentFrame(TestApplication* app, evCompInterface* engine)
{
    auto* frame = new dvMainFrame;
    EXPECT_EQ(frame->dvForm::Create(nullptr, "no_such_layout"), 1);
    app->SetMainFrame(frame);
    tq_tagRECT client{};
    frame->GetClientRect(&client);
    dvDocManager* documents = dvDocManager::instance();
    EXPECT_NE(documents, nullptr);
    EXPECT_EQ(documents != nullptr ? documents->CreateImageBuffer(client.right + 1, client.bottom + 1) : 0, 1);
    frame->SetEngineProxy(engine);
    return frame;
}

}  // namespace forms_fixture
