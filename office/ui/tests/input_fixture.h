// A 480 by 800 screen whose platform keypad lies at (0, 473)-(480, 800) and answers as a test
// sets it, a main frame that hands the keypad's messages to the input method, and the pack of
// the viewer's sources with the test layouts below.
#pragma once

#include <string>
#include <vector>

#include "forms_fixture.h"
#include "pack_sources.h"
#include "porting/held_records.h"
#include "ui/dvEditTextWidget.h"
#include "ui/dvIME.h"
#include "ui/dvMainFrame.h"
#include "ui/dvResManager.h"
#include "xba/xbaHostApplet.h"
#include "xba/xbaVirtualKeypad.h"

namespace input_fixture {

// A form with a title bar and a field near its bottom; a popup with a name field and its
// buttons; a menu with an item in its group "content" and one of its own.
inline const char* const kTestLayouts = R"(<?xml version="1.0" encoding="UTF-8"?>
<layouts>
  <fixed id="test_edit_form" background="#FFFFFF">
    <fixed id="titlebar" margin-left="0" margin-right="0" margin-top="0" height="40">
      <button id="back" margin-left="4" margin-top="4" width="60" height="32" text="OK" text-size="14"/>
      <button id="menu" margin-left="400" margin-top="4" width="60" height="32" text="OK" text-size="14"/>
    </fixed>
    <edit id="field" margin-left="10" margin-right="10" margin-top="700" height="40" text-size="14" color="#000000"/>
  </fixed>
  <fixed id="test_button_form" background="#FFFFFF">
    <fixed id="back_view" margin-left="0" margin-top="0" width="100" height="40">
      <button id="back" margin-left="4" margin-top="4" width="40" height="32" text="OK" text-size="14"/>
      <button id="keypad_close" margin-left="50" margin-top="4" width="40" height="32" text="OK" text-size="14"
              visible="false"/>
    </fixed>
    <fixed id="menu_view" margin-left="380" margin-top="0" width="100" height="40">
      <button id="menu" margin-left="4" margin-top="4" width="60" height="32" text="OK" text-size="14"/>
    </fixed>
  </fixed>
  <fixed id="test_name_popup" margin-left="20" margin-right="20" margin-top="500" height="160" background="#F0F0F0">
    <edit id="edittext_rename" margin-left="8" margin-right="8" margin-top="8" height="40" max-length="255"
          text-size="14" color="#000000"/>
    <button id="positive" margin-left="8" margin-bottom="8" width="90" height="28" text="OK" text-size="14"/>
    <button id="negative" margin-right="8" margin-bottom="8" width="90" height="28" text="CANCEL" text-size="14"/>
  </fixed>
  <fixed id="test_menu" margin-left="100" margin-top="100" width="200" height="120" background="#F0F0F0">
    <fixed id="content" margin-left="0" margin-top="40" width="200" height="80">
      <button id="reflow" margin-left="0" margin-top="0" width="200" height="40" text="OK" text-size="14"/>
    </fixed>
    <button id="open" margin-left="0" margin-top="0" width="200" height="40" text="OK" text-size="14"/>
  </fixed>
</layouts>
)";

// The platform keypad: shown or refused as the test says, its requests counted.
class TestKeypad final : public xbaVirtualKeypad {
public:
    bool ShowKeypad(bool show) override
    {
        shows.push_back(show);
        const bool done = show ? acceptShow : acceptHide;
        if (done) {
            open = show;
        }
        return done;
    }
    bool Initialize() override { return true; }
    void GetRect(int& left, int& top, int& right, int& bottom) const override
    {
        if (landscape) {
            left = 0, top = 234, right = 800, bottom = 480;
        } else {
            left = 0, top = 473, right = 480, bottom = 800;
        }
    }
    void ClearComposing() override { ++clears; }

    bool acceptShow = true, acceptHide = true, open = false, landscape = false;
    std::vector<bool> shows;
    int clears = 0;
};

class KeypadScreen final : public xbaHostApplet {
public:
    void UpdateScreen(int, int, int, int, bool, bool) override {}
    void GetWindowSize(uint16_t& width, uint16_t& height) const override
    {
        width = 480;
        height = 800;
    }
    bool IsBackground() const override { return false; }
    int GetHostOrientation() const override { return 1; }
    xbaVirtualKeypad* VirtualKeypad() override { return &keypad; }
    TestKeypad keypad;
};

// What the document got: the inserted-string records and the single characters.
class TestDocument final : public dvIDocumentTextInput {
public:
    tqResult InsertString(const uint8_t* record, size_t size) override
    {
        records.emplace_back(record, record + size);
        return 0x41200000u;
    }
    tqResult CharInsert(int kind, uint16_t character) override
    {
        chars.push_back({kind, character});
        return 0x41200000u;
    }
    std::vector<std::vector<uint8_t>> records;
    std::vector<std::vector<int>> chars;
};

class InputTest : public forms_fixture::FormsTest {
protected:
    using forms_fixture::FormsTest::FormsTest;
    static void SetUpTestSuite() { pack = new std::vector<uint8_t>(PackWithLayouts("input_tests", kTestLayouts)); }
    static void TearDownTestSuite()
    {
        delete pack;
        pack = nullptr;
    }

    void SetUp() override
    {
        FormsTest::SetUp();
        host.Call([this] {
            shell->SetScreenSize(480, 800);
            g_testHostShell.width = 480;
            g_testHostShell.height = 800;
            xbaHostApplet::setInstance(&screen);
            dvResManager* resources = dvResManager::instance();
            resources->Destroy();
            PutBytes("office.dat", *pack);
            ASSERT_EQ(resources->Create(), 1);
            frame = new dvMainFrame;
            ASSERT_EQ(frame->Create(nullptr, "no_such_layout"), 1);
            app->SetMainFrame(frame);
            ime = dvIME::instance();
            ASSERT_NE(ime, nullptr);
            ime->SetDocumentTextInput(&document);
        });
    }
    void TearDown() override
    {
        host.Call([this] {
            frame->SendMessage(dvIME::kHideKeypad, 0, 0);
            ime->SetDocumentTextInput(nullptr);
        });
        FormsTest::TearDown();
    }

    // A shown form over the main frame, built from `layout`.
    dvForm* OpenShownForm(const char* layout)
    {
        auto* form = new dvForm;
        EXPECT_EQ(form->Create(nullptr, layout), 1);
        form->ShowWindow(1, 0);
        return form;
    }

    // The keypad's text event as the platform posts it: the text held under a handle.
    void Keypad(uint32_t code, const std::u16string& text)
    {
        std::u16string held = text;
        const uint32_t handle = porting::HoldRecord(porting::RecordKind::UnicodeText, held.data());
        frame->SendMessage(code, handle, static_cast<uint32_t>(text.size()));
        porting::ReleaseRecord(porting::RecordKind::UnicodeText, handle);
    }

    static std::u16string TextOf(const dvEditTextWidget& edit)
    {
        std::u16string text(static_cast<size_t>(edit.GetEditTextLen()) + 1, u'\0');
        edit.GetEditText(reinterpret_cast<uint16_t*>(text.data()));
        text.pop_back();
        return text;
    }

    static std::vector<int> Rect(const tq_tagRECT& r) { return {r.left, r.top, r.right, r.bottom}; }

    static inline std::vector<uint8_t>* pack = nullptr;
    KeypadScreen screen;
    TestDocument document;
    dvMainFrame* frame = nullptr;
    dvIME* ime = nullptr;
};

}  // namespace input_fixture
