#pragma once

#include "forms/form_common.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/label.h"

namespace Vexel {

enum BuddyDetailUserEvent : Kwd::RequestId {
    USER_EVENT_BUDDY_DETAIL_REFRESH = 7497,
};

// One buddy: name, e-mail addresses and phone numbers as the buddy database holds them,
// and a button that starts sharing content with that buddy.
class FormBuddyListDetail : public FormCommon, public Kwd::Ui::IActionEventListener {
public:
    static constexpr int kActionDelete = 275;
    static constexpr int kActionShare = 276;
    static constexpr int kActionBack = 277;
    // The form type the back button returns to.
    static inline int prevform = -1;

    FormBuddyListDetail(int currentFormType, const Kwd::Base::String& userId, bool remember);
    Kwd::result OnInitializing() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override;
    // Shows the buddy's row; E_FAILURE (and nothing shown) without one.
    Kwd::result DisplayElementInfo(bool first);

    Kwd::Base::String ShownName() const { return name_ ? name_->GetText() : Kwd::Base::String(); }
    Kwd::Base::String ShownEmail() const { return email_ ? email_->GetText() : Kwd::Base::String(); }
    Kwd::Base::String ShownPhone() const { return phone_ ? phone_->GetText() : Kwd::Base::String(); }

private:
    Kwd::Base::String userId_;
    Kwd::Ui::Controls::Label* name_ = nullptr;  // the form's controls
    Kwd::Ui::Controls::Label* email_ = nullptr;
    Kwd::Ui::Controls::Label* phone_ = nullptr;
};

// A list of entries each followed by ";" shown without the separators.
Kwd::Base::String WithoutTrailingSeparators(Kwd::Base::String list);

}  // namespace Vexel
