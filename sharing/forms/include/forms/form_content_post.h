#pragma once

#include <memory>

#include "forms/form_common.h"
#include "forms/vexel_layout.h"
#include "kwd/social/services/sns_profile.h"
#include "kwd/ui/control.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/label.h"

namespace Vexel {

class FacebookPublisher;
class Web2MobileContentManager;

enum ContentPostUserEvent : Kwd::RequestId {
    USER_EVENT_POST_REQUEST = 9945,
};

// Posts one content with the user's comment (at most 140 characters) to the user's wall.
class FormContentPost : public FormCommon, public Kwd::Ui::IActionEventListener, public IVexelLayout {
public:
    static constexpr int kCommentLimit = 140;

    FormContentPost(Web2MobileContentManager* manager, const wchar_t* contentId);
    ~FormContentPost() override;
    Kwd::result OnInitializing() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override;
    Kwd::result _Set_LinkedControls() override;
    Kwd::result _InitalizeHeader() override;
    Kwd::result _InitalizeFooter() override;

    void CreateFacebookPublisher();
    void OnBtnClickedShareViaFacebook();
    void OnHandleCancel();
    void SetShareAndCancelButtonEnable(bool enable);
    // The remaining-count label: 140 minus the comment's length (negative past the limit).
    void UpdateRemaining();

    Kwd::Ui::Controls::EditArea* Comment() const { return comment_; }
    Kwd::Base::String RemainingText() const { return remaining_ ? remaining_->GetText() : Kwd::Base::String(); }

private:
    void OnHandleRequestContentToFacebook();
    void OnHandleProgressingContentToFacebook();
    void OnHandleDone(bool published);

    Web2MobileContentManager* manager_;
    FacebookPublisher* publisher_ = nullptr;  // the application's
    Kwd::Base::String contentId_;
    std::unique_ptr<Kwd::Social::Services::SnsPostInfo> post_;
    Kwd::Ui::Controls::EditArea* comment_ = nullptr;  // the form's control
    Kwd::Ui::Controls::Label* remaining_ = nullptr;   // the form's control
};

}  // namespace Vexel
