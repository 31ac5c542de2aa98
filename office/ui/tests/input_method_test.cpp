// The input method: a focused field opens the keypad, the active form shrinks above it with
// the field scrolled into view and grows back when it closes, and a refused show or hide
// leaves the forms fitted to the keypad as it really is; the keypad's text reaches the field
// that has the input (a clear key deleting, 0x711A taking two characters back, a text of 513
// characters ignored) or, without one, the document as inserted-string records; a field
// deleted while it had the input takes nothing; a name field at its limit takes no more and
// its popup's "positive" is disabled; "back" with the keypad shown only hides it; the
// platform's keypad state, its action key and a turn reach the forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input_fixture.h"
#include "ui/dvMsgBox.h"

namespace {

using namespace input_fixture;

class InputMethod : public InputTest {
protected:
    dvEditTextWidget* Field(dvForm* form)
    {
        return dynamic_cast<dvEditTextWidget*>(form->GetView()->FindWidgetById("field"));
    }
    std::vector<int> FormRect(dvForm* form)
    {
        dvRect rect;
        form->GetRect(rect);
        return Rect(rect);
    }
};

TEST_F(InputMethod, AFocusedFieldShrinksTheFormAboveTheKeypadAndStaysShown)
{
    host.Call([&] {
        dvForm* form = OpenShownForm("test_edit_form");
        dvEditTextWidget* field = Field(form);
        ASSERT_NE(field, nullptr);
        screen.keypad.shows.clear();
        field->SetFocus(1);
        EXPECT_TRUE(ime->IsShowKeypad());
        EXPECT_EQ(ime->GetInputEdit(), field);
        EXPECT_EQ(screen.keypad.shows, (std::vector<bool>{true}));
        dvRect keypad;
        ASSERT_EQ(ime->GetKeypadRect(keypad), 1);
        EXPECT_EQ(Rect(keypad), (std::vector<int>{0, 473, 480, 800})) << "the placeholder lies over the keypad";
        EXPECT_EQ(FormRect(form), (std::vector<int>{0, 0, 479, 472})) << "the form ends above the keypad";
        // The field (rows 700 to 739 of the view) scrolled up just enough to show its bottom.
        int x = -1, y = -1;
        form->GetView()->GetViewPort(&x, &y);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 739 - 472);

        field->SetFocus(0);
        EXPECT_FALSE(ime->IsShowKeypad());
        EXPECT_EQ(ime->GetInputEdit(), nullptr);
        EXPECT_EQ(FormRect(form), (std::vector<int>{0, 0, 479, 799})) << "the whole screen again";
        EXPECT_EQ(screen.keypad.shows, (std::vector<bool>{true, false}));
    });
}

TEST_F(InputMethod, ARefusedShowOrHideLeavesTheFormsFittedToTheKeypadAsItIs)
{
    host.Call([&] {
        dvForm* form = OpenShownForm("test_edit_form");
        dvEditTextWidget* field = Field(form);
        screen.keypad.acceptShow = false;
        field->SetFocus(1);
        EXPECT_FALSE(ime->IsShowKeypad()) << "no placeholder for a keypad that did not open";
        EXPECT_EQ(FormRect(form), (std::vector<int>{0, 0, 479, 799}));

        screen.keypad.acceptShow = true;
        field->SetFocus(0);
        field->SetFocus(1);
        ASSERT_TRUE(ime->IsShowKeypad());
        screen.keypad.acceptHide = false;
        frame->SendMessage(dvIME::kHideKeypad, 0, 0);
        EXPECT_TRUE(ime->IsShowKeypad()) << "the keypad that stayed keeps its place";
        EXPECT_EQ(FormRect(form), (std::vector<int>{0, 0, 479, 472}));
        screen.keypad.acceptHide = true;
        frame->SendMessage(dvIME::kHideKeypad, 0, 0);
        EXPECT_FALSE(ime->IsShowKeypad());
        EXPECT_EQ(FormRect(form), (std::vector<int>{0, 0, 479, 799}));
    });
}

TEST_F(InputMethod, TheKeypadsTextReachesTheFieldThatHasTheInput)
{
    host.Call([&] {
        dvForm* form = OpenShownForm("test_edit_form");
        dvEditTextWidget* field = Field(form);
        field->SetEditText(reinterpret_cast<const uint16_t*>(u"hello"));
        field->SetFocus(1);
        Keypad(dvIME::kKeypadCompose, u"k");
        Keypad(dvIME::kKeypadCompose, u"ka");
        EXPECT_EQ(TextOf(*field), u"helloka") << "composing replaces what it composed";
        EXPECT_TRUE(field->IsComposing());
        Keypad(dvIME::kKeypadCommit, u"a");
        EXPECT_EQ(TextOf(*field), u"helloka") << "the committed character takes the composed one's place";
        EXPECT_FALSE(field->IsComposing());
        Keypad(dvIME::kKeypadCompose, u"\b");
        EXPECT_EQ(TextOf(*field), u"hellok") << "the clear key deletes";
        EXPECT_TRUE(ime->IsComposingReset());
        Keypad(dvIME::kKeypadReplace, u"x");
        EXPECT_EQ(TextOf(*field), u"hellx") << "two characters taken back before the new one";
        Keypad(dvIME::kKeypadCommit, std::u16string(513, u'z'));
        EXPECT_EQ(TextOf(*field), u"hellx") << "513 characters are ignored";
        Keypad(dvIME::kKeypadCommit, std::u16string(512, u'y'));
        EXPECT_EQ(field->GetEditTextLen(), 4 + 512) << "512 are taken";
        EXPECT_EQ(ime->InsertChar('!'), 1);
        EXPECT_EQ(field->GetEditTextLen(), 4 + 513);
        EXPECT_TRUE(document.records.empty());
        EXPECT_TRUE(document.chars.empty());
    });
}

TEST_F(InputMethod, WithoutAFieldTheTextGoesToTheDocument)
{
    host.Call([&] {
        Keypad(dvIME::kKeypadCommit, u"h\u00e9");
        ASSERT_EQ(document.records.size(), 1u);
        const std::vector<uint8_t>& r = document.records[0];
        ASSERT_EQ(r.size(), dvIME::kInsertStringRecordSize);
        EXPECT_EQ(r[0] | r[1] << 8, 538) << "the record's type";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[2])), "h\xc3\xa9") << "UTF-8";
        EXPECT_EQ(r[516], 1) << "committed";
        EXPECT_EQ(r[520] | r[521] | r[522] | r[523], 0);
        EXPECT_EQ(r[524], 2) << "the character count";
        Keypad(dvIME::kKeypadCompose, u"a");
        ASSERT_EQ(document.records.size(), 2u);
        EXPECT_EQ(document.records[1][516], 0) << "composing";
        Keypad(dvIME::kKeypadCompose, u"\b");
        EXPECT_EQ(document.chars, (std::vector<std::vector<int>>{{2, 8}})) << "the clear key";
        EXPECT_EQ(document.records.size(), 2u);
        // A text whose UTF-8 is longer than the record's text area (514 bytes with the zero) is
        // cut before the first character that does not fit whole, and counts what it kept.
        struct Cut {
            std::u16string text;
            size_t bytes;
            int count;
        } cuts[] = {
            {std::u16string(300, u'\u00e9'), 512, 256},
            {std::u16string(200, u'\u20ac'), 513, 171},
            {[] {
                 std::u16string pairs;
                 for (int i = 0; i < 200; ++i) {
                     pairs += u"\U0001F600";
                 }
                 return pairs;
             }(),
             512, 256},
        };
        for (const Cut& c : cuts) {
            document.records.clear();
            Keypad(dvIME::kKeypadCommit, c.text);
            ASSERT_EQ(document.records.size(), 1u);
            const std::vector<uint8_t>& cut = document.records[0];
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(&cut[2])).size(), c.bytes);
            EXPECT_EQ(cut[524] | cut[525] << 8, c.count);
        }
        EXPECT_EQ(ime->InsertChar('q'), 1);
        EXPECT_EQ(ime->ReplaceChar('r'), 1);
        EXPECT_EQ(document.chars, (std::vector<std::vector<int>>{{2, 8}, {0, 'q'}, {1, 'r'}}));
    });
}

TEST_F(InputMethod, AFieldDeletedWhileItHadTheInputTakesNothing)
{
    host.Call([&] {
        dvForm* form = OpenShownForm("test_edit_form");
        dvEditTextWidget* field = Field(form);
        field->SetFocus(1);
        ASSERT_EQ(ime->GetInputEdit(), field);
        const uint32_t handle = field->GetInputHandle();
        delete form;
        EXPECT_EQ(ime->GetInputEdit(), nullptr);
        Keypad(dvIME::kKeypadCommit, u"a");
        EXPECT_EQ(document.records.size(), 1u) << "to the document: the field is gone";
        frame->SendMessage(dvIME::kFocusWidget, handle, 0);
        EXPECT_EQ(ime->GetInputEdit(), nullptr) << "a focus request for a field gone does nothing";
    });
}

TEST_F(InputMethod, APostedFocusRequestGivesTheFieldTheKeypad)
{
    dvEditTextWidget* field = nullptr;
    host.Call([&] {
        field = Field(OpenShownForm("test_edit_form"));
        EXPECT_EQ(dvIME::PostFocusRequest(field), 1);
        EXPECT_FALSE(field->IsFocused()) << "on a later turn";
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_TRUE(field->IsFocused());
        EXPECT_EQ(ime->GetInputEdit(), field);
        EXPECT_TRUE(ime->IsShowKeypad());
    });
}

// The name check of a file screen, as its popups run it: a name whose path would pass the limit
// stops the field and disables "positive".
class NameLimit final : public dvIEditEventListener {
public:
    NameLimit(dvPopupWindow* popup, int limit) : popup_(popup), limit_(limit) {}
    int OnAfterTextChange(dvEditTextWidget* edit) override
    {
        const int length = edit->GetEditTextLen();
        const bool within = length < limit_;
        edit->SetMaxLength(within ? 255 : static_cast<uint32_t>(length));
        popup_->GetPositiveButton()->SetEnable(within && length > 0 ? 1 : 0);
        return 1;
    }
    int OnBeforeTextChange(dvEditTextWidget*) override { return 1; }
    int OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE) override { return 1; }

private:
    dvPopupWindow* popup_;
    int limit_;
};

TEST_F(InputMethod, ANameAtThePathLimitTakesNoMoreAndDisablesPositive)
{
    host.Call([&] {
        dvEditTextWidget* field = Field(OpenShownForm("test_edit_form"));
        field->SetFocus(1);
        dvMsgBox* box = dvMsgBox::open(nullptr, "test_name_popup", 1);
        ASSERT_NE(box, nullptr);
        auto* name = dynamic_cast<dvEditTextWidget*>(box->GetView()->FindWidgetById("edittext_rename"));
        ASSERT_NE(name, nullptr);
        NameLimit check(box, 6);
        name->SetOnEditEventListener(&check);
        screen.keypad.shows.clear();
        name->SetFocus(1);
        ASSERT_EQ(ime->GetInputEdit(), name);
        EXPECT_FALSE(field->IsFocused()) << "the field before lost the focus";
        EXPECT_TRUE(ime->IsShowKeypad()) << "a box that supports the keypad keeps it";
        EXPECT_EQ(screen.keypad.shows, (std::vector<bool>{true})) << "never closed between the two fields";
        for (char16_t ch : std::u16string(u"abcde")) {
            ime->InsertChar(ch);
        }
        EXPECT_TRUE(box->GetPositiveButton()->IsEnabled());
        for (char16_t ch : std::u16string(u"fgh")) {
            ime->InsertChar(ch);
        }
        EXPECT_EQ(TextOf(*name), u"abcdef") << "at the limit the field takes no more";
        EXPECT_FALSE(box->GetPositiveButton()->IsEnabled());
        Keypad(dvIME::kKeypadCompose, u"\b");
        EXPECT_EQ(TextOf(*name), u"abcde");
        EXPECT_TRUE(box->GetPositiveButton()->IsEnabled()) << "below the limit again";
        ime->InsertChar('x');
        EXPECT_EQ(TextOf(*name), u"abcdex");
        name->SetOnEditEventListener(nullptr);
    });
}

TEST_F(InputMethod, BackWithTheKeypadShownOnlyHidesItASecondBackClosesTheForm)
{
    dvForm* form = nullptr;
    host.Call([&] {
        form = OpenShownForm("test_edit_form");
        Field(form)->SetFocus(1);
        ASSERT_TRUE(ime->IsShowKeypad());
        dvWidget* back = form->GetTitleBar()->FindWidgetById("back");
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(form->OnWidgetClicked(*back), 1);
    });
    host.Advance(20);
    host.Call([&] {
        EXPECT_FALSE(ime->IsShowKeypad());
        EXPECT_EQ(manager->GetActiveForm(), form) << "still open";
        form->OnWidgetClicked(*form->GetTitleBar()->FindWidgetById("back"));
    });
    host.Advance(20);
    host.Call([&] { EXPECT_EQ(manager->GetActiveForm(), frame) << "closed"; });
}

TEST_F(InputMethod, AMessageBoxThatDoesNotSupportTheKeypadHidesIt)
{
    host.Call([&] {
        Field(OpenShownForm("test_edit_form"))->SetFocus(1);
        ASSERT_TRUE(ime->IsShowKeypad());
        ASSERT_NE(dvMsgBox::open(nullptr, "ok_cancel_popup", 0), nullptr);
    });
    host.Advance(20);
    host.Call([&] { EXPECT_FALSE(ime->IsShowKeypad()); });
}

// A form that writes down its commands and the answers of the boxes it opens.
class Listening final : public dvForm {
public:
    int OnCommand(E_DV_COMMAND command, unsigned int value) override
    {
        heard.push_back("command " + std::to_string(command) + " " + std::to_string(value));
        return dvForm::OnCommand(command, value);
    }
    int OnPopupPositive(const dvWidget& button) override
    {
        heard.push_back(std::string("positive ") + button.GetID());
        return 1;
    }
    std::vector<std::string> heard;
};

TEST_F(InputMethod, ThePlatformsKeypadStateAndActionKeyReachTheScreen)
{
    Listening* form = nullptr;
    host.Call([&] {
        form = new Listening;
        ASSERT_EQ(form->Create(nullptr, "test_edit_form"), 1);
        form->ShowWindow(1, 0);
        Field(form)->SetFocus(1);
        ASSERT_TRUE(ime->IsShowKeypad());
        frame->SendMessage(dvIME::kKeypadState, 0, 0);
        EXPECT_FALSE(ime->IsShowKeypad()) << "the platform closed its keypad";
        EXPECT_EQ(FormRect(form), (std::vector<int>{0, 0, 479, 799}));
        frame->SendMessage(dvIME::kKeypadState, 1, 0);
        EXPECT_TRUE(ime->IsShowKeypad());
        EXPECT_EQ(FormRect(form), (std::vector<int>{0, 0, 479, 472}));
        frame->SendMessage(dvIME::kKeypadState, 0, 0);
        // A field asking again shows the placeholder that the report hid.
        Field(form)->SetFocus(0);
        Field(form)->SetFocus(1);
        EXPECT_TRUE(ime->IsShowKeypad());
        EXPECT_EQ(FormRect(form), (std::vector<int>{0, 0, 479, 472}));
        frame->SendMessage(dvIME::kKeypadAction, 7, 0);
        EXPECT_TRUE(form->heard.empty()) << "posted";
    });
    host.Advance(20);
    host.Call([&] { EXPECT_EQ(form->heard, (std::vector<std::string>{"command 6 7"})); });
}

TEST_F(InputMethod, AfterATurnTheKeypadsPlaceAndTheFormsFollow)
{
    host.Call([&] {
        dvForm* form = OpenShownForm("test_edit_form");
        Field(form)->SetFocus(1);
        ASSERT_TRUE(ime->IsShowKeypad());
        shell->SetScreenSize(800, 480);
        g_testHostShell.width = 800;
        g_testHostShell.height = 480;
        screen.keypad.landscape = true;
        manager->Pivot();
        dvRect keypad;
        ASSERT_EQ(ime->GetKeypadRect(keypad), 1);
        EXPECT_EQ(Rect(keypad), (std::vector<int>{0, 234, 800, 480}));
        EXPECT_EQ(FormRect(form), (std::vector<int>{0, 0, 799, 233}));
        dvRect supposed;
        ASSERT_EQ(ime->GetSupposeKeypadRect(supposed), 1);
        EXPECT_EQ(supposed.Height(), 247) << "the landscape record";
    });
}

TEST_F(InputMethod, AMessageBoxAnswersTheGroupThatOpenedIt)
{
    Listening* form = nullptr;
    host.Call([&] {
        form = new Listening;
        ASSERT_EQ(form->Create(nullptr, "no_such_layout"), 1);
        dvMsgBox* box = dvMsgBox::open(form, "ok_cancel_popup", 1);
        ASSERT_NE(box, nullptr);
        EXPECT_NE(box->GetVoidWindow(), nullptr) << "over a dimming void window";
        dvWidget* positive = box->GetPositiveButton();
        ASSERT_NE(positive, nullptr);
        EXPECT_EQ(box->OnWidgetClicked(*positive), 1);
        EXPECT_EQ(form->heard, (std::vector<std::string>{"positive positive"}));
    });
    host.Advance(20);
    host.Call([&] { EXPECT_EQ(manager->GetPopupCount(), 0) << "the box closed"; });
}

TEST_F(InputMethod, TheMenuAndCloseButtonsOfTheActiveForm)
{
    host.Call([&] {
        dvForm* form = OpenShownForm("test_button_form");
        dvViewGroup* menu = form->GetView()->FindViewGroupById("menu_view");
        dvViewGroup* backs = form->GetView()->FindViewGroupById("back_view");
        ASSERT_NE(menu, nullptr);
        ASSERT_NE(backs, nullptr);
        ime->ShowMenuButton(1);
        EXPECT_EQ(menu->GetWindowState(), kMfWindowHidden);
        ime->ShowMenuButton(0);
        EXPECT_EQ(menu->GetWindowState(), kMfWindowShown);
        ime->ShowCloseButton(1);
        EXPECT_FALSE(backs->FindWidgetById("back")->IsVisible());
        EXPECT_TRUE(backs->FindWidgetById("keypad_close")->IsVisible());
        ime->ShowCloseButton(0);
        EXPECT_TRUE(backs->FindWidgetById("back")->IsVisible());
        EXPECT_FALSE(backs->FindWidgetById("keypad_close")->IsVisible());
    });
}

TEST_F(InputMethod, KeypadTypesAndStylesOfEditModes)
{
    struct Row {
        int mode;
        unsigned type;
    } rows[] = {{1, 2}, {2, 0}, {4, 1}, {8, 4}, {16, 4}, {0, 0}, {17, 0}, {-1, 0}};
    for (const Row& row : rows) {
        EXPECT_EQ(dvIMEKeypad::GetKeypadTypeFromEdit(row.mode), row.type) << row.mode;
    }
    tagUI_VKInfo single;
    single.editMode = 8;
    tagUI_VKInfo multi;
    multi.editMode = 2;
    multi.inputMode = 2;
    EXPECT_EQ(dvIMEKeypad::StyleOf(&single), 0x1008);
    EXPECT_EQ(dvIMEKeypad::StyleOf(&multi), 0x2002);
    EXPECT_EQ(dvIMEKeypad::StyleOf(nullptr), 2);
}

}  // namespace
