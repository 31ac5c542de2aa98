#pragma once

#include <memory>
#include <vector>

#include "buddies/buddy_x.h"
#include "forms/form_common.h"
#include "forms/vexel_layout.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/ui/controls/animation.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/list_view.h"
#include "kwd/uix/motion.h"

namespace Vexel {

// The friend-requests form's own events: each step of its chain posted to itself.
enum FormRequestUserEvent : RequestId {
    USER_EVENT_GET_SENT_REQUESTS = 9798,
    USER_EVENT_GET_CONTACT_BUDDIES = 9802,
    USER_EVENT_GET_FACEBOOK_BUDDIES = 9806,
    USER_EVENT_GET_RECOMMENDATION = 9810,
    USER_EVENT_SEND_BUDDY_REQUEST = 9815,
    USER_EVENT_CANCEL_BUDDY_REQUEST = 9819,
    USER_EVENT_SEND_NEXT_SYNC_MESSAGE = 10008,
};

// Find friends: the people of the phone book or of Facebook who use the service, from the
// recommendation. Ticked ones are sent friend requests; pending ones are marked. Every
// step (sent requests, import, recommendation) reports by an event to this form, which
// shows it and, where the chain goes on, posts the next step to itself.
class FormRequest : public FormCommon,
                    public Kwd::Ui::IActionEventListener,
                    public Kwd::Ui::Controls::IListViewItemEventListener,
                    public Kwd::Ui::Controls::IListViewItemProvider,
                    public IVexelLayout,
                    public Kwd::Uix::IMotionEventListener,
                    public Kwd::Ui::IOrientationEventListener {
public:
    static constexpr int kContextCancel = 29697;
    static constexpr int kMaxRetries = 2;

    FormRequest();
    ~FormRequest() override;
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result _Set_LinkedControls() override;
    Kwd::result _InitalizeHeader() override;
    Kwd::result _InitalizeFooter() override;

    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& list, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView& list, int index, int elementId,
                                           Kwd::Ui::Controls::ListContextItemStatus status) override;
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}
    int GetItemCount() override { return static_cast<int>(items_.size()); }
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int) override
    {
        delete item;
        return true;
    }
    void OnShakeDetected(Kwd::Uix::MotionState state) override;
    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus status) override;
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override;

    // The platform's buddy callbacks: this form hears of buddies only through events.
    virtual void OnIncomingBuddyRequestsReceivedN() {}
    virtual void OnIncomingBuddyRequestsReceiveFailed() {}
    virtual void OnBuddiesReceivedN() {}
    virtual void OnBuddyReceiveFailed() {}

    void SetRequestButtonEnableOrDisable(bool enable);
    void SetCancelButtonEnableOrDisabled(bool enable);
    void SetFacebookButtonEnableOrDisabled(bool enable);
    bool IsFacebookButtonEnabled() const { return facebookEnabled_; }
    int GetCheckedRequestCount();
    Kwd::result ShowAnimation(bool show);
    void ShowStateMsg(bool show, const Kwd::Base::String& textId, const Kwd::Graphics::Color& color);

    // What tests read of the screen.
    Kwd::Ui::Controls::ListView* List() const { return list_; }
    const std::vector<std::unique_ptr<BuddyX>>& Items() const { return items_; }
    Kwd::Base::String StateText() const;
    bool IsPlaying() const { return playing_; }
    int GetRetryCount() const { return retryCount_; }

private:
    void OnBtnClickedFacebook();
    void OnBtnClickedCancel();
    void OnBtnClickedBuddyRequest();

    void OnHandleRefreshScreen();
    void OnHandleRequestGetBuddyList();
    void OnHandleProgressingGetBuddyList() { ShowProgress(true); }
    // Shown as a success is (the list is rebuilt), and then reported.
    void OnHandleFailureGetBuddyList();
    void OnHandleSuccessGetBuddyList();
    void OnHandleSuccessDelReceivedBuddyResponse();
    void OnHandleRequestSentBuddyRequestList();
    void OnHandleProgressingSentBuddyRequestList() { ShowProgress(true); }
    void OnHandleSuccessSentBuddyRequestList();
    void OnHandleFailureSentBuddyRequestList();
    void OnHandleRequestContactBuddyList();
    void OnHandleProgressingContactBuddyList();
    void OnHandleSuccessContactBuddyList();
    void OnHandleFailureContactBuddyList();
    void OnHandleRequestFacebookBuddyList();
    void OnHandleProgressingFacebookBuddyList();
    void OnHandleSuccessFacebookBuddyList();
    void OnHandleFailureFacebookBuddyList();
    void OnHandleRequestBuddyRecommendationList();
    void OnHandleProgressingBuddyRecommendationList();
    void OnHandleSuccessBuddyRecommendationList();
    void OnHandleFailureBuddyRecommendationList();
    void OnHandleReceivedBuddyRecommendationResultString();
    void OnHandleRequestBuddyRequest();
    void OnHandleProgressingBuddyRequest();
    void OnHandleSuccessBuddyRequest();
    void OnHandleFailureBuddyRequest();
    void OnHandleRequestCancelBuddyRequest();
    void OnHandleProgressingCancelBuddyRequest();
    void OnHandleSuccessCancelBuddyRequest();
    // Either way the sent list is reloaded and shows what the service holds.
    void OnHandleFailureCancelBuddyRequest() { OnHandleSuccessCancelBuddyRequest(); }

    // The progressing handlers' common part; `touchList`: update and redraw a non-empty list.
    void ShowProgress(bool touchList);
    // Another failure: true while it is retried (the chain restarted by a shake).
    bool RetriedAfterFailure();
    // A sent or cancelled request's pending state, consumed by a sent-request list result;
    // true when one was there.
    bool ConsumeRequestSent();
    bool ConsumeCancelDone();
    void ShowFailure(const wchar_t* textId);
    void RedrawList();
    void UpdateListKeepingTicks();
    void PostToSelf(RequestId id);
    // Work of the chain's owners under way: the sent-request list, the imports, the
    // recommendation, the buddy-list download (and, for ticks, a buddy request).
    bool IsChainBusy() const;
    bool IsAnyInProgress() const;
    bool IsBasedOnContact() const;
    void Log(const wchar_t* handler, const Kwd::Base::String& message,
             const Kwd::Base::String& detail = Kwd::Base::String());
    void LayOut();
    void BuildIndicator();
    bool IsTicked(const Kwd::Base::String& userId) const;

    Kwd::Ui::Controls::ListView* list_ = nullptr;  // the form's control
    std::vector<std::unique_ptr<BuddyX>> items_;
    std::unique_ptr<Kwd::Graphics::Bitmap> defaultPhoto_;
    std::unique_ptr<Kwd::Graphics::Bitmap> phoneIcon_;
    std::unique_ptr<Kwd::Graphics::Bitmap> facebookIcon_;
    Kwd::Ui::Controls::Animation* animation_ = nullptr;  // the form's once added
    Kwd::Ui::Controls::Label* state_ = nullptr;          // the form's control
    std::vector<std::unique_ptr<Kwd::Ui::Controls::AnimationFrame>> frames_;
    bool playing_ = false;
    Kwd::Base::String cancelUserId_;
    bool requestSent_ = false;
    bool cancelDone_ = false;
    std::vector<Kwd::Base::String> tickedIds_;
    Kwd::Uix::Motion motion_;
    int retryCount_ = 0;
    bool facebookEnabled_ = true;
};

}  // namespace Vexel
