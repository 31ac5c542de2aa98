#pragma once

#include "forms/form_common.h"
#include "forms/vexel_layout.h"
#include "kwd/base/string.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/list_view.h"
#include "kwd/ui/events.h"
#include "kwd/uix/motion.h"

namespace Vexel {

class VexelProfileManager;

// The user's profile (name, e-mail, phone) and whether others find the user by them.
class FormMyaccount : public FormCommon,
                      public Kwd::Ui::IActionEventListener,
                      public Kwd::Ui::ITextEventListener,
                      public Kwd::Ui::IKeypadEventListener,
                      public Kwd::Ui::Controls::IListViewItemProvider,
                      public Kwd::Ui::Controls::IListViewItemEventListener,
                      public Kwd::Uix::IMotionEventListener,
                      public IVexelLayout {
public:
    static constexpr int kActionKeypadOk = 1;
    static constexpr int kActionKeypadCancel = 2;
    // Typed into the name field, it turns debug mode on or off.
    static constexpr const wchar_t* kDebugCode = L"*#35851938*#";

    FormMyaccount();
    Kwd::result OnInitializing() override;
    Kwd::result _Set_LinkedControls() override;
    Kwd::result _InitalizeHeader() override;
    Kwd::result _InitalizeFooter() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override;
    void OnTextValueChanged(const Kwd::Ui::Control& source) override;
    void OnTextValueChangeCanceled(const Kwd::Ui::Control&) override {}
    void OnKeypadWillOpen(Kwd::Ui::Control&) override {}
    void OnKeypadOpened(Kwd::Ui::Control&) override {}
    void OnKeypadClosed(Kwd::Ui::Control&) override {}
    void OnKeypadActionPerformed(Kwd::Ui::Control& source, Kwd::Ui::KeypadAction action) override;

    int GetItemCount() override { return 2; }
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int) override
    {
        delete item;
        return true;
    }
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& list, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}

    // A finished shake asks for the profile and the searchable flag anew.
    void OnShakeDetected(Kwd::Uix::MotionState state) override;

    Kwd::Ui::Controls::EditField* NameField() const { return name_; }
    Kwd::Ui::Controls::EditField* EmailField() const { return email_; }
    Kwd::Ui::Controls::EditField* PhoneField() const { return phone_; }
    bool IsSearchableTicked() const { return searchable_; }

private:
    static bool IsProfileOperationRunning();
    void LoadMyProfileAndPrivacyUIData();
    void OnHandleRefreshScreen();
    void OnHandleProgress(const wchar_t* textId);
    void OnHandleFailure(Kwd::RequestId retry);
    void OnHandleActionIdOk(const Kwd::Ui::Control& source);
    void OnHandleActionIdCancel(const Kwd::Ui::Control& source);
    void OnBtnClickedOk();
    void OnBtnClickedCancel();
    void Finish();
    void SetBusy(bool busy);
    bool Refuse(const wchar_t* textId, Kwd::Ui::Controls::EditField* field);

    Kwd::Ui::Controls::EditField* name_ = nullptr;  // the form's controls
    Kwd::Ui::Controls::EditField* email_ = nullptr;
    Kwd::Ui::Controls::EditField* phone_ = nullptr;
    Kwd::Ui::Controls::ListView* privacy_ = nullptr;
    Kwd::Base::String nameText_;
    Kwd::Base::String emailText_;
    Kwd::Base::String phoneText_;
    bool searchable_ = true;
    bool profileChanged_ = false;
    bool searchableChanged_ = false;
    Kwd::Uix::Motion motion_;
};

}  // namespace Vexel
