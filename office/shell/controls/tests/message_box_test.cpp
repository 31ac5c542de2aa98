// Message boxes: their layout inside the skin's maximum rectangle, what each kind answers
// and when the client hears it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "controls/palCButton.h"
#include "controls/palCEditBox.h"
#include "framework/palCShell.h"
#include "controls/palCMsgBox.h"
#include "controls/palCMsgKinds.h"
#include "pal/palCResource.h"
#include "control_fixture.h"
#include "control_screen.h"

namespace {

class MessageBoxes : public ControlTest {
protected:
    static inline std::vector<uint32_t> heard;
    static unsigned int Listen(PAL_WINDOW_EVENT* event, long)
    {
        heard.push_back(event->type);
        return palctl::kOk;
    }

    void UpWithTexts()
    {
        UpControls();
        efIResource* texts = nullptr;
        ASSERT_EQ(applet->IGetResourceHandle(&texts), palwin::kOk);
        const struct {
            int id;
            const char* text;
        } rows[] = {{41, "Notice"}, {7, "OK"}, {5, "Cancel"}, {24, "Input"}, {64, "Yes"}, {34, "No"}};
        for (const auto& row : rows) {
            texts->AddText(row.id, const_cast<char*>(row.text));
        }
        texts->Release();
        heard.clear();
    }

    palCMsgBox* Open(PAL_MSGBOX_STYLEPARAM style, tqResult expected = palwin::kOk)
    {
        palCMsgBox* box = MakeControl<palCMsgBox>("box");
        box->RegisterNotify(&Listen);
        EXPECT_EQ(box->CreateControl(&style, nullptr, nullptr, LastData()), expected);
        return box;
    }

    static PAL_MSGBOX_STYLEPARAM Style(EPAL_MsgBoxType kind, const char* message, PAL_MSGBOX_BUTTON* button = nullptr)
    {
        PAL_MSGBOX_STYLEPARAM style{};
        style.kind = kind;
        style.message = message;
        style.button = button;
        return style;
    }
};

TEST_F(MessageBoxes, AnAlertShowsItsDefaultButtonAndEndsOnOk)
{
    OnDevice([&] {
        UpWithTexts();
        palCMsgBox* box = Open(Style(kMsgAlert, "Saved."));
        EXPECT_EQ(box->GetFocusLock(), 1);
        char title[32] = {};
        EXPECT_EQ(box->IGetTitleText(title), palctl::kOk);
        EXPECT_STREQ(title, "Notice");
        efIControl* child = nullptr;
        ASSERT_EQ(box->IGetFirstChildControl(&child), palctl::kOk);
        auto* button = static_cast<palCButton*>(static_cast<palCControl*>(child));
        tqWString text;
        button->IGetUnicodeText(&text);
        EXPECT_TRUE(text == W(u"OK"));
        EXPECT_TRUE(button->IsActivateState());
        child->Release();
        // The clear key tells the client and leaves the box up.
        EXPECT_EQ(Key(box, kVKeyClear), palctl::kKeyUsed);
        EXPECT_EQ(heard, std::vector<uint32_t>{palCMsgBox::kClearedCode});
        EXPECT_EQ(box->GetFocusLock(), 1);
        EXPECT_EQ(Key(box, kVKeyOk), palctl::kKeyUsed);
        EXPECT_EQ(heard.back(), palCMsgBox::kDoneCode);
        EXPECT_EQ(box->GetFocusLock(), 0) << "done releases the focus lock";
        PAL_CONTROL_MSGBOX_DATA data{};
        ASSERT_EQ(box->GetMsgBoxData(&data), palctl::kOk);
        EXPECT_EQ(data.kind, kMsgAlert);
        EXPECT_EQ(data.value, 5);
        EXPECT_EQ(data.text, nullptr);
        // The box and its button sit inside the screen, the button below the message.
        const tq_tagRECT at = box->BoxRect();
        EXPECT_GE(at.top, 15);
        EXPECT_LE(at.bottom, kScreenHeight - 40);
        EXPECT_EQ(at.left, 5);
        EXPECT_EQ(at.right, kScreenWidth - 6);
        auto* kind = static_cast<palCMsgAlertData*>(box->Kind());
        EXPECT_GT(kind->ButtonRect().top, kind->MessageRect().bottom);
        EXPECT_LE(kind->ButtonRect().bottom + 5, at.bottom - at.top);
    });
}

TEST_F(MessageBoxes, AConfirmAnswersWithTheButtonChosen)
{
    OnDevice([&] {
        UpWithTexts();
        PAL_MSGBOX_BUTTON second{nullptr, "Discard", 21};
        PAL_MSGBOX_BUTTON first{&second, "Keep", 20};
        palCMsgBox* box = Open(Style(kMsgConfirm, "Keep the changes?", &first));
        PAL_CONTROL_MSGBOX_DATA data{0, -1, nullptr};
        box->GetMsgBoxData(&data);
        EXPECT_EQ(data.value, -1) << "nothing chosen yet";
        auto* kind = static_cast<palCMsgConfirmData*>(box->Kind());
        EXPECT_TRUE(kind->ButtonAt(0)->IsActivateState());
        EXPECT_FALSE(kind->ButtonAt(1)->IsActivateState());
        EXPECT_LT(kind->ButtonRect(0).right, kind->ButtonRect(1).left);
        Key(box, kVKeyRight);
        EXPECT_FALSE(kind->ButtonAt(0)->IsActivateState());
        EXPECT_TRUE(kind->ButtonAt(1)->IsActivateState());
        EXPECT_TRUE(heard.empty());
        EXPECT_EQ(Key(box, kVKeyOk), palctl::kKeyUsed);
        EXPECT_EQ(heard, std::vector<uint32_t>{palCMsgBox::kDoneCode});
        box->GetMsgBoxData(&data);
        EXPECT_EQ(data.value, 21);
        EXPECT_STREQ(data.text, "Discard");
    });
}

TEST_F(MessageBoxes, ConfirmTextsTooWideSideBySideFallBackToTheDefaults)
{
    OnDevice([&] {
        UpWithTexts();
        PAL_MSGBOX_BUTTON second{nullptr, "An answer far too long to sit beside the other", 2};
        PAL_MSGBOX_BUTTON first{&second, "Another answer far too long to fit", 1};
        palCMsgBox* box = Open(Style(kMsgConfirm, "?", &first));
        auto* kind = static_cast<palCMsgConfirmData*>(box->Kind());
        EXPECT_STREQ(kind->ButtonText(0), "Yes");
        EXPECT_STREQ(kind->ButtonText(1), "No");
    });
}

TEST_F(MessageBoxes, ATimeBoxEndsByItselfOrAtOnceOnOk)
{
    palCMsgBox* box = nullptr;
    OnDevice([&] {
        UpWithTexts();
        PAL_MSGBOX_STYLEPARAM style = Style(kMsgTime, "Wait");
        style.timeout = 300;
        box = Open(style);
    });
    Ticks(200);
    host.Call([&] { EXPECT_TRUE(heard.empty()); });
    Ticks(120);
    host.Call([&] {
        EXPECT_EQ(heard, std::vector<uint32_t>{palCMsgBox::kDoneCode});
        PAL_MSGBOX_STYLEPARAM style = Style(kMsgTime, "Again");
        style.timeout = 300;
        heard.clear();
        palCMsgBox* second = Open(style);
        EXPECT_EQ(Key(second, kVKeyOk), palctl::kKeyUsed);
        EXPECT_EQ(heard, std::vector<uint32_t>{palCMsgBox::kDoneCode});
        EXPECT_FALSE(static_cast<palCMsgTimeData*>(second->Kind())->IsTiming());
    });
    Ticks(400);
    host.Call([&] { EXPECT_EQ(heard.size(), 1u) << "a time box ended by OK does not end again"; });
}

// The kinds without a button of their own answer 5 and no text, before and after OK.
TEST_F(MessageBoxes, TheTimeAndOperationBoxesAnswerFiveWithoutText)
{
    OnDevice([&] {
        UpWithTexts();
        for (const EPAL_MsgBoxType kind : {kMsgTime, kMsgOperation}) {
            PAL_MSGBOX_STYLEPARAM style = Style(kind, "Working");
            style.timeout = 5000;
            palCMsgBox* box = Open(style);
            for (int pass = 0; pass < 2; ++pass) {
                PAL_CONTROL_MSGBOX_DATA data{};
                data.value = -1;
                data.text = "stale";
                ASSERT_EQ(box->GetMsgBoxData(&data), palctl::kOk) << kind;
                EXPECT_EQ(data.kind, kind);
                EXPECT_EQ(data.value, 5) << kind << " pass " << pass;
                EXPECT_EQ(data.text, nullptr) << kind << " pass " << pass;
                Key(box, kVKeyOk);
            }
        }
    });
}

TEST_F(MessageBoxes, AMessageLongerThanTheSpaceEndsInAnEllipsisAtTheMaximumHeight)
{
    OnDevice([&] {
        UpWithTexts();
        std::string message;
        for (int k = 0; k < 120; ++k) {
            message += "words ";
        }
        palCMsgBox* box = Open(Style(kMsgOperation, message.c_str()));
        palCMsgData* kind = box->Kind();
        ASSERT_GT(kind->LineCount(), 1);
        EXPECT_TRUE(kind->LineAt(kind->LineCount() - 1) == W(u"..."));
        const tq_tagRECT at = box->BoxRect();
        const int maxHeight = kScreenHeight - 15 - 40;
        EXPECT_LE(at.bottom - at.top + 1, maxHeight + 1);
        // One line more would not have fitted.
        const int line = kind->MessageRect().bottom - kind->MessageRect().top + 1;
        EXPECT_GT(at.bottom - at.top + 1 + line / kind->LineCount(), maxHeight - 8);
    });
}

TEST_F(MessageBoxes, ASkinWidthCentresTheBox)
{
    OnDevice([&] {
        UpWithTexts();
        PAL_MSGBOX_SKIN skin{};
        PAL_FONT_STYLE font{};
        skin.fontStyle = &font;
        palCSkinManager::Instance()->GetSkin(kSkinMsgBox, &skin);
        skin.colors[9] = 200;
        palCSkinManager::Instance()->SetSkin(kSkinMsgBox, &skin);
        palCMsgBox* box = Open(Style(kMsgOperation, "Centred"));
        EXPECT_EQ(box->BoxRect().left, 20);
        EXPECT_EQ(box->BoxRect().right - box->BoxRect().left + 1, 200);
        EXPECT_EQ(box->ISetOwnerDraw(1), palctl::kOk);
        EXPECT_EQ(box->ISetOwnerDrawData(nullptr), palctl::kOk);
    });
}

TEST_F(MessageBoxes, BadStylesAreRefused)
{
    OnDevice([&] {
        UpWithTexts();
        palCMsgBox* box = MakeControl<palCMsgBox>("box");
        EXPECT_EQ(box->CreateControl(nullptr, nullptr, nullptr, 0), palctl::kBadArgument);
        for (int kind : {0, 7, -1}) {
            PAL_MSGBOX_STYLEPARAM style = Style(static_cast<EPAL_MsgBoxType>(kind), "x");
            EXPECT_EQ(box->CreateControl(&style, nullptr, nullptr, 0), palctl::kBadArgument) << kind;
        }
        EXPECT_EQ(box->GetMsgBoxData(nullptr), palctl::kBadArgument);
        EXPECT_EQ(box->IGetTitleText(nullptr), palctl::kBadArgument);
    });
}

// A confirm box on the screen: tesseract reads its title, its message and both buttons; the
// title bar and the outline are in the skin's colours where the layout puts them.
TEST_F(MessageBoxes, TesseractReadsTheTitleMessageAndButtons)
{
    std::string ppm;
    OnDevice([&] {
        UpWithTexts();
        PAL_MSGBOX_BUTTON second{nullptr, "Later", 2};
        PAL_MSGBOX_BUTTON first{&second, "Delete", 1};
        PAL_MSGBOX_STYLEPARAM style = Style(kMsgConfirm, "Remove the whole folder now?", &first);
        style.title = "Warning";
        palCMsgBox* box = Open(style);
        box->ShowWindow(1, 0);
        PaintAll();
        const PAL_MSGBOX_SKIN& skin = box->Skin();
        const tq_tagRECT at = box->BoxRect();
        const tq_tagRECT& title = box->Kind()->TitleRect();
        // The title bar's right end, clear of its centred text.
        EXPECT_GT(CountOnScreen(skin.colors[2], {at.left + title.right - 4, at.top + title.top, at.left + title.right,
                                                 at.top + title.bottom - 1}),
                  0);
        EXPECT_EQ(CountOnScreen(skin.colors[4], {at.left, at.top + 2, at.left, at.bottom - at.top - 3 + at.top}),
                  at.bottom - at.top - 4)
            << "the outline's left edge";
        char text[64] = {};
        EXPECT_EQ(box->IGetContentText(text), palctl::kOk);
        EXPECT_STREQ(text, "Remove the whole folder now?");
        int length = 0;
        EXPECT_EQ(box->IGetContentTextLength(&length), palctl::kOk);
        EXPECT_EQ(length, 28);
        EXPECT_EQ(box->IGetTitleTextLength(&length), palctl::kOk);
        EXPECT_EQ(length, 7);
        EXPECT_EQ(box->IGetContentText(nullptr), palctl::kBadArgument);
        EXPECT_EQ(box->IGetTitleTextLength(nullptr), palctl::kBadArgument);
        ppm = ScreenAsPpm(kScreenWidth, at.bottom - at.top + 11, 3, at.top - 5);
    });
    std::string out;
    const std::vector<std::string> words = TesseractWords(ppm, &out);
    for (const char* expected : {"Warning", "Remove", "folder", "Delete", "Later"}) {
        EXPECT_NE(std::find(words.begin(), words.end(), expected), words.end()) << expected << " in:\n" << out;
    }
}

// Typing through the keypad into the field a box holds, then editing ended by the field.
void Type(palCEditBox* field, const std::u16string& text)
{
    field->OnKeypadText(palCEditBox::kKeypadCommit, reinterpret_cast<const uint16_t*>(text.data()),
                        static_cast<int32_t>(text.size()));
}
void EndEditing(palCEditBox* field) { field->SendNotify(palCEditBox::kEndCode, field->Handle(), 0, 0); }

// An input box: its field below the message holds the first text; OK gives the field the
// keys, what is typed is what the box answers once editing ends, and tesseract reads it.
TEST_F(MessageBoxes, AnInputBoxAnswersWithTheTypedText)
{
    std::string ppm;
    OnDevice([&] {
        UpWithTexts();
        PAL_MSGBOX_STYLEPARAM style = Style(kMsgInput, "Choose a name");
        style.initial = "Weekly";
        palCMsgBox* box = Open(style);
        box->ShowWindow(1, 0);
        char title[16] = {};
        box->IGetTitleText(title);
        EXPECT_STREQ(title, "Input");
        auto* kind = static_cast<palCMsgInPutData*>(box->Kind());
        palCEditBox* field = kind->Field();
        ASSERT_NE(field, nullptr);
        efIControl* child = nullptr;
        ASSERT_EQ(box->IGetFirstChildControl(&child), palctl::kOk);
        EXPECT_EQ(static_cast<palCControl*>(child), field);
        child->Release();
        EXPECT_EQ(box->IGetNextChildControl(&child), palctl::kNotSupported);
        EXPECT_EQ(kind->State(), 4);
        EXPECT_TRUE(field->IsActivateState());
        tq_tagRECT at{};
        field->GetWindowRect(static_cast<EPAL_WindowRectStyle>(0), &at);
        EXPECT_GT(at.top, kind->MessageRect().bottom) << "the field sits below the message";
        EXPECT_LE(at.bottom + 5, box->BoxRect().bottom - box->BoxRect().top);

        EXPECT_EQ(box->OnLButtonUp(1, 1, 0), palctl::kNotSupported) << "outside the field";
        EXPECT_EQ(Key(box, kVKeyOk), palctl::kKeyUsed);
        EXPECT_EQ(kind->State(), 5);
        EXPECT_TRUE(field->IsFocusState()) << "OK gives the field the keys";
        Type(field, u" Report");
        Key(box, kVKeyClear);
        EXPECT_EQ(heard, std::vector<uint32_t>{palCMsgBox::kClearedCode}) << "clear tells the client only";
        PaintAll();
        const tq_tagRECT boxRect = box->BoxRect();
        ppm = ScreenAsPpm(kScreenWidth, boxRect.bottom - boxRect.top + 11, 3, boxRect.top - 5);

        EndEditing(field);
        EXPECT_EQ(heard.back(), palCMsgBox::kDoneCode);
        EXPECT_EQ(kind->State(), 4);
        PAL_CONTROL_MSGBOX_DATA data{0, 77, nullptr};
        ASSERT_EQ(box->GetMsgBoxData(&data), palctl::kOk);
        EXPECT_EQ(data.kind, kMsgInput);
        EXPECT_EQ(data.value, 77) << "the input kind writes no value";
        EXPECT_STREQ(data.text, "Weekly Report");

        // A field emptied before editing ends answers an empty text, not none.
        field->ClearData();
        EndEditing(field);
        box->GetMsgBoxData(&data);
        ASSERT_NE(data.text, nullptr);
        EXPECT_STREQ(data.text, "");
    });
    std::string out;
    const std::vector<std::string> words = TesseractWords(ppm, &out);
    for (const char* expected : {"Input", "Choose", "name", "Weekly", "Report"}) {
        EXPECT_NE(std::find(words.begin(), words.end(), expected), words.end()) << expected << " in:\n" << out;
    }
}

// A prompt box: a field over two buttons. The keys walk field, first and second button; OK
// types, leaves typing (emptying the copy) or chooses; the second button answers its value
// with an empty text even after typing; editing that ends while typing keeps the box up.
TEST_F(MessageBoxes, APromptBoxWalksItsFieldAndButtons)
{
    OnDevice([&] {
        UpWithTexts();
        PAL_MSGBOX_BUTTON drop{nullptr, "Drop", 12};
        PAL_MSGBOX_BUTTON send{&drop, "Send", 11};
        PAL_MSGBOX_STYLEPARAM style = Style(kMsgPrompt, "Reply", &send);
        palCMsgBox* box = Open(style);
        auto* kind = static_cast<palCMsgPromptData*>(box->Kind());
        palCEditBox* field = kind->Field();
        ASSERT_NE(field, nullptr);
        ASSERT_NE(kind->ButtonAt(1), nullptr);
        std::vector<palCControl*> children;
        efIControl* child = nullptr;
        for (tqResult r = box->IGetFirstChildControl(&child); r == palctl::kOk; r = box->IGetNextChildControl(&child)) {
            children.push_back(static_cast<palCControl*>(child));
            child->Release();
        }
        EXPECT_EQ(children, (std::vector<palCControl*>{field, kind->ButtonAt(0), kind->ButtonAt(1)}));
        tq_tagRECT fieldAt{}, buttonAt{};
        field->GetWindowRect(static_cast<EPAL_WindowRectStyle>(0), &fieldAt);
        kind->ButtonAt(0)->GetWindowRect(static_cast<EPAL_WindowRectStyle>(0), &buttonAt);
        EXPECT_GT(buttonAt.top, fieldAt.bottom) << "the buttons sit below the field";

        const struct {
            uint32_t key;
            uint8_t state;
            bool fieldActive;
        } walk[] = {
            {kVKeyDown, 1, false},  {kVKeyDown, 2, false}, {kVKeyLeft, 1, false},
            {kVKeyRight, 2, false}, {kVKeyUp, 4, true},    {kVKeyOk, 5, true},
        };
        EXPECT_EQ(kind->State(), 4);
        for (const auto& step : walk) {
            EXPECT_EQ(Key(box, step.key), palctl::kKeyUsed) << step.key;
            EXPECT_EQ(kind->State(), step.state) << step.key;
            EXPECT_EQ(field->IsActivateState(), step.fieldActive) << step.key;
        }
        EXPECT_TRUE(heard.empty());
        Type(field, u"Yes");
        EndEditing(field);
        EXPECT_TRUE(heard.empty()) << "editing ended while typing keeps the box up";
        EXPECT_EQ(kind->State(), 4);
        PAL_CONTROL_MSGBOX_DATA data{};
        box->GetMsgBoxData(&data);
        EXPECT_STREQ(data.text, "Yes");

        Key(box, kVKeyDown);
        Key(box, kVKeyDown);
        EXPECT_EQ(Key(box, kVKeyOk), palctl::kKeyUsed);
        EXPECT_EQ(heard, std::vector<uint32_t>{palCMsgBox::kDoneCode});
        data = PAL_CONTROL_MSGBOX_DATA{};
        box->GetMsgBoxData(&data);
        EXPECT_EQ(data.value, 12);
        EXPECT_STREQ(data.text, "") << "the second button empties the text";
        Down();
    });
    OnDevice([&] {
        UpWithTexts();
        palCMsgBox* box = Open(Style(kMsgPrompt, "Reply"));
        auto* kind = static_cast<palCMsgPromptData*>(box->Kind());
        ASSERT_NE(kind->ButtonAt(0), nullptr);
        tqWString text;
        kind->ButtonAt(1)->IGetUnicodeText(&text);
        EXPECT_TRUE(text == W(u"Cancel")) << "the second button's default text";
        palCEditBox* field = kind->Field();
        // OK in typing leaves typing and empties the copy; the first button then answers.
        Key(box, kVKeyOk);
        Type(field, u"abc");
        Key(box, kVKeyOk);
        EXPECT_EQ(kind->State(), 4);
        PAL_CONTROL_MSGBOX_DATA data{0, -1, nullptr};
        box->GetMsgBoxData(&data);
        EXPECT_STREQ(data.text, "");
        EXPECT_EQ(data.value, -1) << "nothing chosen: no value";
        // A cleared field ends the edit only while the shell's profile service 11 is on.
        field->SendNotify(palCEditBox::kClearAtStartCode, field->Handle(), 0, 0);
        EXPECT_TRUE(heard.empty());
        palCShell::Instance()->SetProfileServiceInfo(11, 1);
        field->SendNotify(palCEditBox::kClearAtStartCode, field->Handle(), 0, 0);
        palCShell::Instance()->SetProfileServiceInfo(11, 0);
        EXPECT_EQ(heard, std::vector<uint32_t>{palCMsgBox::kDoneCode});
        // A button's own press chooses it.
        heard.clear();
        kind->ButtonAt(0)->SendNotify(palCButton::kNotifyCode, kind->ButtonAt(0)->Handle(), 0, 0);
        EXPECT_EQ(heard, std::vector<uint32_t>{palCMsgBox::kDoneCode});
        box->GetMsgBoxData(&data);
        EXPECT_EQ(data.value, 5) << "a button without a record answers the default value";
    });
}

}  // namespace
