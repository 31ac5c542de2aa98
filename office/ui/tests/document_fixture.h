// The host shell, the main frame and the document manager with its document image at the screen's size, over
// the forms' fixture: document screens open as the application opens them.
#pragma once

#include "forms_fixture.h"
#include "ui/dvDocManager.h"
#include "ui/dvMainFrame.h"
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
            ph_CGlVarMgr_initialize(nullptr);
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
        host.Call([] { ph_CGlVarMgr_finalize(); });
        FormsTest::TearDown();
    }

    dvMainFrame* frame = nullptr;
    dvDocManager* documents = nullptr;
};

}  // namespace document_fixture
