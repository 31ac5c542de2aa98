// The question and choice popups in a running store: what each lays out, and the answer
// each of its buttons hands to the form beneath (the view manager logs it at closing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/text_box.h"
#include "shell/gostra_description_panel.h"
#include "shell/gostra_gender_select_popup.h"
#include "shell/gostra_notification_popup.h"
#include "shell/gostra_question_popups.h"
#include "shell/gostra_yes_no_popup.h"
#include "shell_harness.h"

using Kwd::Base::String;
using Kwd::Ui::Controls::Button;

namespace {

class StorePopups : public testing::Test {
protected:
    StorePopups() : shell(ReadyStoreSetup())
    {
        shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
        shell.Settle();
    }
    static GostraViewManager& Manager() { return *GostraViewManager::Existing(); }
    static GostraPopupBase* Popup() { return Manager().CurrentPopup(); }
    // The body's controls of one kind, in the order they were added.
    template <typename T>
    static std::vector<T*> Body()
    {
        std::vector<T*> found;
        Kwd::Ui::Controls::Panel* body = Popup()->BodyPanel();
        for (int i = 0; i < body->GetControlCount(); ++i) {
            if (auto* control = dynamic_cast<T*>(body->GetControl(i))) {
                found.push_back(control);
            }
        }
        return found;
    }
    static Button* ButtonFor(int actionId)
    {
        for (Button* button : Body<Button>()) {
            if (button->GetActionId() == actionId) {
                return button;
            }
        }
        return nullptr;
    }
    // Presses the button of the action as a tap would; false when the popup has none.
    static bool Press(int actionId)
    {
        Button* button = ButtonFor(actionId);
        if (button == nullptr) {
            return false;
        }
        Popup()->OnActionPerformed(*button, actionId);
        return true;
    }
    bool ClosedWith(GostraPopupId id, int value)
    {
        return shell.LogHas("Popup " + std::to_string(id) + " closed with " + std::to_string(value));
    }

    ShellHarness shell;
};

struct AnswerRow {
    GostraPopupId popup;
    int action;
    int returnValue;
};

}  // namespace

TEST_F(StorePopups, EachButtonHandsItsAnswerToTheFormBeneath)
{
    GostraViewParam sharing;
    sharing.AddParam(VP_SNS_LINK, String(L"look"));
    sharing.AddParam(VP_SNS_SERVICE, String(L"twitter"));
    sharing.AddParam(VP_PRODUCT_NAME, String(L"Chess"));
    const AnswerRow rows[] = {
        {GOSTRA_POPUP_YES_NO, GOSTRA_BUTTON_YES, 7073},
        {GOSTRA_POPUP_YES_NO, GOSTRA_BUTTON_NO, 7074},
        {GOSTRA_POPUP_ADD_TO_WISHLIST, GOSTRA_BUTTON_YES, 7068},
        {GOSTRA_POPUP_ADD_TO_WISHLIST, GOSTRA_BUTTON_NO, 7069},
        {GOSTRA_POPUP_SIGN_IN, GOSTRA_BUTTON_YES, 7029},
        {GOSTRA_POPUP_SIGN_IN, GOSTRA_BUTTON_NO, 7000},
        {GOSTRA_POPUP_RESTRICTED_AGE_WARNING, GOSTRA_BUTTON_YES, 7073},
        {GOSTRA_POPUP_RESTRICTED_AGE_WARNING, GOSTRA_BUTTON_NO, 7074},
        {GOSTRA_POPUP_CHANGE_INSTALL_LOCATION, GOSTRA_BUTTON_YES, 7058},
        {GOSTRA_POPUP_CHANGE_INSTALL_LOCATION, GOSTRA_BUTTON_NO, 7059},
        {GOSTRA_POPUP_SNS_SHARE, GOSTRA_BUTTON_SHARE_YES, 7022},
        {GOSTRA_POPUP_SNS_SHARE, GOSTRA_BUTTON_CANCEL, 7023},
        {GOSTRA_POPUP_CARRIER_SELECT, GOSTRA_BUTTON_CARRIER_SKT, 7080},
        {GOSTRA_POPUP_CARRIER_SELECT, GOSTRA_BUTTON_CARRIER_KT, 7081},
        {GOSTRA_POPUP_CARRIER_SELECT, GOSTRA_BUTTON_CARRIER_LGT, 7082},
        {GOSTRA_POPUP_CARRIER_SELECT, GOSTRA_BUTTON_CANCEL, 7000},
    };
    for (const AnswerRow& row : rows) {
        SCOPED_TRACE(std::to_string(row.popup) + "/" + std::to_string(row.action));
        shell.OnApp([&] {
            ASSERT_EQ(Manager().OpenPopup(row.popup, row.popup == GOSTRA_POPUP_SNS_SHARE ? &sharing : nullptr),
                      E_SUCCESS);
            // An action the popup does not know leaves it open.
            Popup()->OnActionPerformed(*Popup(), GOSTRA_BUTTON_OK);
            ASSERT_NE(Popup(), nullptr);
            ASSERT_TRUE(Press(row.action));
            EXPECT_EQ(Popup(), nullptr);
        });
        EXPECT_TRUE(ClosedWith(row.popup, row.returnValue));
    }
}

TEST_F(StorePopups, AYesNoQuestionSizesItsBoxAndButtonsByItsText)
{
    shell.OnApp([&] {
        // No parameters: no title, an empty box of 34, the plain labels, the buttons at 64.
        ASSERT_EQ(Manager().OpenPopup(GOSTRA_POPUP_YES_NO, nullptr), E_SUCCESS);
        EXPECT_EQ(Popup()->GetTitleText().ToUtf8(), "");
        auto boxes = Body<Kwd::Ui::Controls::TextBox>();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->GetBounds(), Kwd::Graphics::Rectangle(37, 20, 392, 34));
        ASSERT_NE(ButtonFor(GOSTRA_BUTTON_YES), nullptr);
        EXPECT_EQ(ButtonFor(GOSTRA_BUTTON_YES)->GetBounds(), Kwd::Graphics::Rectangle(28, 64, 190, 68));
        EXPECT_EQ(ButtonFor(GOSTRA_BUTTON_NO)->GetBounds(), Kwd::Graphics::Rectangle(230, 64, 190, 68));
        EXPECT_EQ(ButtonFor(GOSTRA_BUTTON_YES)->GetText().ToUtf8(), "Yes");
        EXPECT_EQ(ButtonFor(GOSTRA_BUTTON_NO)->GetText().ToUtf8(), "No");
        EXPECT_EQ(Popup()->PopupSize().width, 466);
        EXPECT_EQ(Popup()->PopupSize().height, 10 + 0 + 44 + 100 + 88);

        // A question too tall for the screen gets a box of 300 and the buttons go to 364.
        String tall;
        for (int line = 0; line < 40; ++line) {
            tall += String(L"A question that goes on and on. ");
        }
        GostraViewParam params;
        params.AddParam(VP_POPUP_TITLE, String(L"Really?"));
        params.AddParam(VP_POPUP_MESSAGE, tall);
        params.AddParam(VP_POPUP_FIRST_BUTTON, String(L"Go"));
        params.AddParam(VP_POPUP_SECOND_BUTTON, String(L"Stay"));
        ASSERT_EQ(Manager().OpenPopup(GOSTRA_POPUP_YES_NO, &params), E_SUCCESS);
        EXPECT_EQ(Popup()->GetTitleText().ToUtf8(), "Really?");
        boxes = Body<Kwd::Ui::Controls::TextBox>();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0]->GetHeight(), 300);
        EXPECT_EQ(boxes[0]->GetText(), tall);
        EXPECT_EQ(ButtonFor(GOSTRA_BUTTON_YES)->GetY(), 364);
        EXPECT_EQ(ButtonFor(GOSTRA_BUTTON_YES)->GetText().ToUtf8(), "Go");
        EXPECT_EQ(ButtonFor(GOSTRA_BUTTON_NO)->GetText().ToUtf8(), "Stay");

        // A short question: a box as tall as its text and 34 more, the buttons 30 below it.
        params.AddParam(VP_POPUP_MESSAGE, String(L"Sure?"));
        ASSERT_EQ(Manager().OpenPopup(GOSTRA_POPUP_YES_NO, &params), E_SUCCESS);
        const int box = Body<Kwd::Ui::Controls::TextBox>()[0]->GetHeight();
        EXPECT_GT(box, 34);
        EXPECT_EQ(ButtonFor(GOSTRA_BUTTON_YES)->GetY(), box - 34 + 64);
        Manager().ClosePopup(GOSTRA_POPUP_ANY);
    });
}

TEST_F(StorePopups, TheInstallLocationQuestionNamesTheFullMemory)
{
    for (int flag : {-1, 0, 1}) {
        shell.OnApp([&] {
            GostraViewParam params;
            if (flag >= 0) {
                params.AddParam(VP_INSTALL_LOCATION_FLAG, flag == 1);
            }
            ASSERT_EQ(Manager().OpenPopup(GOSTRA_POPUP_CHANGE_INSTALL_LOCATION, &params), E_SUCCESS);
            auto labels = Body<Kwd::Ui::Controls::Label>();
            ASSERT_EQ(labels.size(), 1u);
            EXPECT_EQ(labels[0]->GetText().ToUtf8(),
                      flag == 1 ? "Not enough memory in the memory card. Install in the phone?"
                                : "Not enough memory in the phone. Install in the memory card?")
                << flag;
            EXPECT_EQ(Popup()->GetTitleText().ToUtf8(), "Information");
            EXPECT_EQ(ButtonFor(GOSTRA_BUTTON_YES)->GetBounds(),
                      Kwd::Graphics::Rectangle(25, labels[0]->GetHeight() + 34, 150, 80));
            EXPECT_EQ(ButtonFor(GOSTRA_BUTTON_NO)->GetX(), 195);
            Manager().ClosePopup(GOSTRA_POPUP_ANY);
        });
    }
}

TEST_F(StorePopups, TheSharingQuestionNeedsItsThreeTextsAndNamesOnlyKnownServices)
{
    const std::pair<const char*, const char*> services[] = {
        {"facebook", "Share Chess on Facebook?"},
        {"twitter", "Share Chess on Twitter?"},
        {"Facebook", "Share Chess on ?"},
        {"", "Share Chess on ?"},
    };
    shell.OnApp([&] {
        for (const auto& [service, question] : services) {
            EXPECT_EQ(GostraSNSSharePopup::QuestionOf(String(L"Chess"), String(service)).ToUtf8(), question);
        }
        // A name is text, never a format.
        EXPECT_EQ(GostraSNSSharePopup::QuestionOf(String(L"100%s %n%d"), String(L"twitter")).ToUtf8(),
                  "Share 100%s %n%d on Twitter?");
        String longName;
        for (int i = 0; i < 300; ++i) {
            longName += L'x';
        }
        EXPECT_EQ(GostraSNSSharePopup::QuestionOf(longName, String(L"twitter")).GetLength(), 255);

        // Each of the three texts is needed: without one the popup is not shown.
        const GostraViewParamKey keys[] = {VP_SNS_LINK, VP_SNS_SERVICE, VP_PRODUCT_NAME};
        for (GostraViewParamKey missing : keys) {
            GostraViewParam params;
            for (GostraViewParamKey key : keys) {
                if (key != missing) {
                    params.AddParam(key, String(L"text"));
                }
            }
            EXPECT_TRUE(IsFailed(Manager().OpenPopup(GOSTRA_POPUP_SNS_SHARE, &params))) << missing;
            ASSERT_NE(Popup(), nullptr);
            EXPECT_EQ(Popup()->PopupId(), GOSTRA_POPUP_ERROR);
            Manager().ClosePopup(GOSTRA_POPUP_ANY);
        }
        GostraViewParam params;
        params.AddParam(VP_SNS_LINK, String(L"Try it"));
        params.AddParam(VP_SNS_SERVICE, String(L"facebook"));
        params.AddParam(VP_PRODUCT_NAME, String(L"Chess"));
        ASSERT_EQ(Manager().OpenPopup(GOSTRA_POPUP_SNS_SHARE, &params), E_SUCCESS);
        auto labels = Body<Kwd::Ui::Controls::Label>();
        ASSERT_EQ(labels.size(), 2u);
        EXPECT_EQ(labels[0]->GetText().ToUtf8(), "Share Chess on Facebook?");
        EXPECT_EQ(labels[1]->GetText().ToUtf8(), "Try it");
        EXPECT_EQ(labels[1]->GetY(), labels[0]->GetHeight() + 34);
        EXPECT_EQ(ButtonFor(GOSTRA_BUTTON_SHARE_YES)->GetY(), labels[1]->GetY() + labels[1]->GetHeight() + 34);
        Manager().ClosePopup(GOSTRA_POPUP_ANY);
    });
}

TEST_F(StorePopups, TheOperatorsStackFullWidthAndCancelLeavesTheChoiceAsItWas)
{
    shell.OnApp([&] {
        ASSERT_EQ(Manager().OpenPopup(GOSTRA_POPUP_CARRIER_SELECT, nullptr), E_SUCCESS);
        EXPECT_EQ(Popup()->GetTitleText().ToUtf8(), "Select operator");
        auto buttons = Body<Button>();
        ASSERT_EQ(buttons.size(), 4u);
        const char* labels[] = {"SKT", "KT", "LGT", "Cancel"};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(buttons[i]->GetText().ToUtf8(), labels[i]);
            EXPECT_EQ(buttons[i]->GetBounds(), Kwd::Graphics::Rectangle(10, 10 + 70 * i, 368, 60)) << i;
        }
        EXPECT_EQ(buttons[3]->GetActionId(), GOSTRA_BUTTON_CANCEL);
        Manager().ClosePopup(GOSTRA_POPUP_ANY);
    });
}

TEST_F(StorePopups, TheGenderChoiceNeedsATapBeforeOk)
{
    auto gender = [] { return dynamic_cast<GostraGenderSelectPopup*>(Popup()); };
    shell.OnApp([&] {
        // Preselected, yet OK waits for a tap; OK pressed anyway reports no choice.
        GostraViewParam params;
        params.AddParam(VP_GENDER, 1);
        ASSERT_EQ(Manager().OpenPopup(GOSTRA_POPUP_GENDER_SELECT, &params), E_SUCCESS);
        ASSERT_NE(gender(), nullptr);
        EXPECT_EQ(Popup()->GetTitleText().ToUtf8(), "Select gender");
        EXPECT_EQ(gender()->List()->GetItemCount(), 2);
        EXPECT_TRUE(gender()->List()->IsItemChecked(1));
        EXPECT_FALSE(gender()->List()->IsItemChecked(0));
        EXPECT_FALSE(gender()->OkButton()->IsEnabled());
        EXPECT_EQ(gender()->CreateItem(2, 440), nullptr);
        Popup()->HandleButtonAction(GOSTRA_BUTTON_OK);
        EXPECT_EQ(Popup(), nullptr);
    });
    EXPECT_TRUE(ClosedWith(GOSTRA_POPUP_GENDER_SELECT, -1));
    for (int index : {0, 1}) {
        shell.OnApp([&] {
            ASSERT_EQ(Manager().OpenPopup(GOSTRA_POPUP_GENDER_SELECT, nullptr), E_SUCCESS);
            auto& list = *gender()->List();
            gender()->OnListViewItemStateChanged(list, 1 - index, 0, Kwd::Ui::Controls::LIST_ITEM_STATUS_CHECKED);
            gender()->OnListViewItemStateChanged(list, index, 0, Kwd::Ui::Controls::LIST_ITEM_STATUS_CHECKED);
            EXPECT_TRUE(list.IsItemChecked(index));
            EXPECT_FALSE(list.IsItemChecked(1 - index));
            EXPECT_TRUE(gender()->OkButton()->IsEnabled());
            ASSERT_TRUE(Press(GOSTRA_BUTTON_OK));
            EXPECT_EQ(Popup(), nullptr);
        });
        EXPECT_TRUE(ClosedWith(GOSTRA_POPUP_GENDER_SELECT, index == 0 ? 7056 : 7057));
    }
    // Cancel after a choice still reports none.
    shell.OnApp([&] {
        ASSERT_EQ(Manager().OpenPopup(GOSTRA_POPUP_GENDER_SELECT, nullptr), E_SUCCESS);
        gender()->OnListViewItemStateChanged(*gender()->List(), 0, 0, Kwd::Ui::Controls::LIST_ITEM_STATUS_CHECKED);
        ASSERT_TRUE(Press(GOSTRA_BUTTON_CANCEL));
        EXPECT_EQ(Popup(), nullptr);
    });
    EXPECT_EQ(shell.LogLines().size() > 0, true);
    int noChoice = 0;
    for (const std::string& line : shell.LogLines()) {
        noChoice += line.find("Popup 2017 closed with -1") != std::string::npos;
    }
    EXPECT_EQ(noChoice, 2);
}

TEST_F(StorePopups, TheDescriptionPanelScrollsOrGrowsWithItsText)
{
    using Kwd::Graphics::Rectangle;
    String tall;
    for (int line = 0; line < 70; ++line) {
        tall += String(L"A line of the description that wraps. ");
    }
    shell.OnApp([&] {
        // Framed, scrolling, cut to 3400: the corners at the corners, the text in the scroll panel.
        GostraDescriptionPanel framed;
        ASSERT_EQ(framed.Construct(Rectangle(0, 0, 400, 5000), String(), false, false), E_SUCCESS);
        EXPECT_EQ(framed.GetHeight(), GostraDescriptionPanel::kTallest);
        ASSERT_NE(framed.Scroll(), nullptr);
        EXPECT_EQ(framed.Scroll()->GetBounds(), Rectangle(10, 10, 380, 3380));
        EXPECT_EQ(framed.TextLabel()->GetParent(), framed.Scroll());
        auto corner = [&](int i) { return framed.GetControl(i)->GetBounds(); };
        EXPECT_EQ(corner(0).x, 0);
        EXPECT_EQ(corner(0).y, 0);
        EXPECT_EQ(corner(1).y, 3400 - corner(1).height);
        EXPECT_EQ(corner(2).x, 400 - corner(2).width);
        EXPECT_EQ(corner(3).x, 400 - corner(3).width);
        EXPECT_EQ(corner(3).y, 3400 - corner(3).height);
        ASSERT_EQ(framed.SetText(tall), E_SUCCESS);
        EXPECT_EQ(framed.TextLabel()->GetHeight(), 3380);
        EXPECT_EQ(framed.GetHeight(), 3400);

        // Framed and fitting: the panel grows with the text and the corners follow.
        GostraDescriptionPanel fitting;
        ASSERT_EQ(fitting.Construct(Rectangle(0, 0, 400, 100), String(L"Short."), true, true), E_SUCCESS);
        EXPECT_EQ(fitting.Scroll(), nullptr);
        const int grown = fitting.TextLabel()->GetHeight() + 20;
        EXPECT_EQ(fitting.GetHeight(), grown);
        EXPECT_EQ(fitting.GetControl(3)->GetY(), grown - fitting.GetControl(3)->GetHeight());
        ASSERT_EQ(fitting.SetText(tall), E_SUCCESS);
        EXPECT_EQ(fitting.GetHeight(), 3400);
        EXPECT_EQ(fitting.GetControl(1)->GetY(), 3400 - fitting.GetControl(1)->GetHeight());

        // Transparent: no corners, so a resize is applied yet reports the failure.
        GostraDescriptionPanel plain;
        ASSERT_EQ(plain.ConstructWithBackgroundTransparency(Rectangle(0, 0, 300, 100), String(), true), E_SUCCESS);
        EXPECT_EQ(plain.TextLabel()->GetTextHorizontalAlignment(), Kwd::Ui::Controls::ALIGNMENT_CENTER);
        EXPECT_EQ(plain.SetText(String(L"Hello")), E_FAILURE);
        EXPECT_EQ(plain.GetHeight(), plain.TextLabel()->GetHeight() + 20);
        EXPECT_EQ(plain.SetVerticalAlignment(Kwd::Ui::Controls::ALIGNMENT_BOTTOM), E_SUCCESS);
        EXPECT_EQ(plain.SetVerticalAlignment(static_cast<Kwd::Ui::Controls::VerticalAlignment>(3)), E_SUCCESS);
        EXPECT_EQ(plain.TextLabel()->GetTextVerticalAlignment(), Kwd::Ui::Controls::ALIGNMENT_BOTTOM);

        GostraDescriptionPanel unbuilt;
        EXPECT_EQ(unbuilt.SetText(String(L"x")), E_FAILURE);
        EXPECT_EQ(unbuilt.RelocatePieces(), E_FAILURE);

        // The notification popup's body scrolls in one.
        GostraViewParam params;
        params.AddParam(VP_NOTI_BODY, tall);
        ASSERT_EQ(Manager().OpenPopup(GOSTRA_POPUP_NOTIFICATION, &params), E_SUCCESS);
        auto* notification = dynamic_cast<GostraNotificationPopup*>(Popup());
        ASSERT_NE(notification, nullptr);
        ASSERT_NE(notification->Description(), nullptr);
        EXPECT_NE(notification->Description()->Scroll(), nullptr);
        EXPECT_EQ(notification->Description()->TextLabel()->GetText(), tall);
        EXPECT_EQ(notification->Description()->GetHeight(), 235);
        Manager().ClosePopup(GOSTRA_POPUP_ANY);
    });
}
