#include "account_harness.h"

#include <gtest/gtest.h>

#include "account/gostra_card_value_forms.h"
#include "account/gostra_expire_date.h"
#include "shell/gostra_error_popup.h"

const char* const kAccountProfile = "[identity]\nlogin_id=me@example.com\npassword=p&w<rd\nuser_name=19900501\n";

ShellSetup AccountSetup()
{
    ShellSetup setup = ReadyStoreSetup();
    setup.profile += kAccountProfile;
    return setup;
}

AccountShell::AccountShell(ShellSetup setup) : shell(setup)
{
    shell.WaitFor([&] { return shell.TopFormId() == GOSTRA_FORM_FEATURED_LIST; });
    shell.Settle();
}

ProbeForm* AccountShell::StackProbe()
{
    ProbeForm* probe = nullptr;
    shell.OnApp([&] {
        probe = new ProbeForm();
        if (IsFailed(probe->Create())) {
            delete probe;
            probe = nullptr;
            return;
        }
        GostraViewManager::Existing()->StackCreatedForm(probe);
    });
    shell.Settle();
    return probe;
}

void AccountShell::Stack(GostraFormId id, const GostraViewParam* params)
{
    shell.OnApp([&] { GostraViewManager::Existing()->StackForm(id, params); });
    shell.Settle();
}

void AccountShell::Type(Kwd::Ui::Controls::EditField* field, const std::string& text)
{
    shell.OnApp([&] {
        field->SetFocus();
        field->ShowKeypad();
    });
    shell.host.Type(text);
    shell.Settle();
}

void AccountShell::TapRow(Kwd::Ui::Controls::IGroupedListViewItemEventListener& listener,
                          Kwd::Ui::Controls::GroupedListView* list, int group, int item)
{
    shell.OnApp([&] {
        listener.OnGroupedListViewItemStateChanged(*list, group, item, -1,
                                                   Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED);
    });
    shell.Settle();
}

void AccountShell::Press(int actionId)
{
    shell.OnApp([&] {
        GostraFormBase* form = GostraViewManager::Existing()->CurrentForm();
        if (actionId >= GOSTRA_ACTION_SOFTKEY_FIRST && actionId <= GOSTRA_ACTION_SOFTKEY_LAST) {
            form->HandleSoftkeyAction(actionId);
        } else {
            form->HandleButtonAction(actionId);
        }
    });
    shell.Settle();
}

void AccountShell::PressPopup(int actionId)
{
    shell.OnApp([&] {
        if (GostraPopupBase* popup = GostraViewManager::Existing()->CurrentPopup()) {
            popup->HandleButtonAction(actionId);
        }
    });
    shell.Settle();
}

bool AccountShell::WaitForAnswers()
{
    return shell.WaitFor([&] {
        bool idle = false;
        shell.OnApp([&] {
            GostraViewManager* manager = GostraViewManager::Existing();
            GostraFormBase* form = manager->CurrentForm();
            GostraPopupBase* popup = manager->CurrentPopup();
            idle = (form == nullptr || form->ExpectedCount() == 0) && (popup == nullptr || popup->ExpectedCount() == 0);
        });
        return idle;
    });
}

int AccountShell::ErrorPopupCode()
{
    int code = -1;
    shell.OnApp([&] {
        auto* popup = dynamic_cast<GostraErrorPopup*>(GostraViewManager::Existing()->CurrentPopup());
        if (popup != nullptr) {
            code = 0;
            popup->ViewParam().GetParam(VP_ERROR_CODE, code);
        }
    });
    return code;
}

bool AccountShell::StackCreated(GostraFormBase* form, GostraFormId id, const GostraViewParam& params)
{
    bool stacked = false;
    shell.OnApp([&] {
        form->SetFormId(id);
        form->SetViewParam(params);
        if (IsFailed(form->Create())) {
            delete form;
            return;
        }
        stacked = !IsFailed(GostraViewManager::Existing()->StackCreatedForm(form));
    });
    shell.Settle();
    return stacked;
}

void AccountShell::EnterValue(GostraPaymentRegisterForm* card, int group, int item, const std::string& text)
{
    TapRow(*card, card->List(), group, item);
    auto* entry = Top<GostraSingleCardValueForm>();
    ASSERT_NE(entry, nullptr);
    Type(entry->Field(), text);
    Press(GostraSingleCardValueForm::kSave);
}

void AccountShell::EnterExpiry(GostraPaymentRegisterForm* card, const std::string& month, const std::string& year)
{
    TapRow(*card, card->List(), 1, 0);
    auto* expiry = Top<GostraExpireDate>();
    ASSERT_NE(expiry, nullptr);
    Type(expiry->MonthField(), month);
    Type(expiry->YearField(), year);
    Press(GostraExpireDate::kSave);
}

std::string AccountShell::Shown(GostraPaymentRegisterForm* card, int group, int item)
{
    std::string shown;
    shell.OnApp([&] { shown = card->ShownValue(group, item).ToUtf8(); });
    return shown;
}
