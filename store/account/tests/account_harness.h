#pragma once

#include <string>
#include <utility>
#include <vector>

#include "account/gostra_payment_register_form.h"
#include "engine/gostra_util.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/list_view.h"
#include "shell/gostra_view_manager.h"
#include "shell_harness.h"

// A plain form that records what the forms above it returned, and reloads.
class ProbeForm : public GostraFormBase {
public:
    ProbeForm() { formStyle_ = Kwd::Ui::Controls::FORM_STYLE_INDICATOR | Kwd::Ui::Controls::FORM_STYLE_HEADER; }
    result Load() override
    {
        ++loads;
        return E_SUCCESS;
    }
    void OnUpperFormClosed(GostraFormId formId, GostraReturnValueId returnValue) override
    {
        closed.emplace_back(formId, returnValue);
        GostraFormBase::OnUpperFormClosed(formId, returnValue);
    }
    std::vector<std::pair<GostraFormId, GostraReturnValueId>> closed;
    int loads = 0;
};

// A phone signed in to its platform account (password "p&w<rd", born 1990-05-01), the store
// ready on the featured list; the account forms are reached from there.
class AccountShell {
public:
    static constexpr const char* kPassword = "p&w<rd";
    static constexpr const char* kEscapedPassword = "p&amp;w&lt;rd";

    explicit AccountShell(ShellSetup setup = ReadyStoreSetup());

    // The form on top as its class (null when it is another).
    template <typename Form>
    Form* Top()
    {
        Form* form = nullptr;
        shell.OnApp([&] { form = dynamic_cast<Form*>(GostraViewManager::Existing()->CurrentForm()); });
        return form;
    }
    // Stacks a probe form and returns it (it lives in the view manager's stack).
    ProbeForm* StackProbe();
    // Stacks a form with these parameters and lets it settle.
    void Stack(GostraFormId id, const GostraViewParam* params = nullptr);
    // Types `text` into the field with its keypad open, as the user would.
    void Type(Kwd::Ui::Controls::EditField* field, const std::string& text);
    // A tap on a row of a grouped list, told to its listener.
    void TapRow(Kwd::Ui::Controls::IGroupedListViewItemEventListener& listener,
                Kwd::Ui::Controls::GroupedListView* list, int group, int item);
    // A created form with these parameters and id, stacked (false when it cannot be).
    bool StackCreated(GostraFormBase* form, GostraFormId id, const GostraViewParam& params);
    // An entry form opened from the card form's row, its value typed and saved.
    void EnterValue(GostraPaymentRegisterForm* card, int group, int item, const std::string& text);
    void EnterExpiry(GostraPaymentRegisterForm* card, const std::string& month, const std::string& year);
    // The value a card form's row shows.
    std::string Shown(GostraPaymentRegisterForm* card, int group, int item);
    // The action reaching the form on top.
    void Press(int actionId);
    // The open popup's buttons (yes 5019, no 5020, ok 5004 for the error popup).
    void PressPopup(int actionId);
    // Waits until the top form and popup await no answer: the stand-in having answered says
    // nothing of whether the app has handled it yet.
    bool WaitForAnswers();
    // The message the error popup shows with its code, or -1 without one open.
    int ErrorPopupCode();
    GostraReturnValueId LastClosedReturnValue() const { return lastClosed_; }
    CGostraConfiguration& Config() { return *CGostraUtil::ExistingConfig(); }

    ShellHarness shell;

private:
    GostraReturnValueId lastClosed_ = 0;
};

// The profile lines of the platform account.
extern const char* const kAccountProfile;

// A setup whose phone has the platform account.
ShellSetup AccountSetup();
