// The host shell, the main frame and the document manager with its document image at the screen's size, over
// the forms' fixture: document screens open as the application opens them; the texts a toast and a
// screen's box show.
#pragma once

#include <string>

#include "forms_fixture.h"
#include "ui/dvDocBase.h"
#include "ui/dvDocManager.h"
#include "ui/dvMainFrame.h"
#include "ui/dvMsgBox.h"
#include "widget_text.h"
#include "ui/dvToast.h"
#include "vantor/ph_CGlVarMgr.h"

namespace document_fixture {

class DocumentTest : public forms_fixture::FormsTest {
protected:
    using forms_fixture::FormsTest::FormsTest;
    void SetUp() override
    {
        FormsTest::SetUp();
        host.Call([this] {
            // The application's host shell first: its players and picture viewer are the
            // platform's, and the main frame's screens reach them.
            if (applicationShell) {
                ph_CGlVarMgr_initialize(nullptr);
            }
            frame = new dvMainFrame;
            ASSERT_EQ(frame->dvForm::Create(nullptr, "no_such_layout"), 1);
            app->SetMainFrame(frame);
            documents = dvDocManager::instance();
            ASSERT_NE(documents, nullptr);
            // The main frame's start makes it: a document screen shows its pages from it.
            tq_tagRECT client{};
            frame->GetClientRect(&client);
            ASSERT_EQ(documents->CreateImageBuffer(client.right + 1, client.bottom + 1), 1);
        });
    }

    void TearDown() override
    {
        if (applicationShell) {
            host.Call([] { ph_CGlVarMgr_finalize(); });
        }
        FormsTest::TearDown();
    }

    // The text of the toast shown now; empty without one.
    static std::u16string ShownToast()
    {
        dvToast* toast = dvToast::Current();
        return TextOf(toast != nullptr ? toast->GetView()->FindWidgetById("text") : nullptr);
    }
    // The text a widget of the screen's open box shows; empty without one.
    static std::u16string BoxText(const dvDocBase* screen, const char* id)
    {
        dvMsgBox* box = screen != nullptr ? screen->GetMsgBox() : nullptr;
        return TextOf(box != nullptr ? box->GetView()->FindWidgetById(id) : nullptr);
    }

    // Without it (set before SetUp), what the screens hand the platform reaches the test's host
    // shell, which notes it.
    bool applicationShell = true;

    dvMainFrame* frame = nullptr;
    dvDocManager* documents = nullptr;
};

}  // namespace document_fixture
