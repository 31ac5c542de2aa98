#pragma once

#include <vector>

#include "forms/form_common.h"
#include "forms/vexel_layout.h"
#include "kwd/social/services/buddy_service.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/list_view.h"

namespace Vexel {

// The received friend requests: tick any number, then accept or decline them all at once;
// the list is reloaded from the service after every answer, whatever its outcome.
class FormInbox : public FormCommon,
                  public Kwd::Ui::IActionEventListener,
                  public Kwd::Ui::Controls::IListViewItemProvider,
                  public Kwd::Ui::Controls::IListViewItemEventListener,
                  public IVexelLayout {
public:
    FormInbox();
    Kwd::result OnInitializing() override;
    Kwd::result _Set_LinkedControls() override;
    Kwd::result _InitalizeHeader() override;
    Kwd::result _InitalizeFooter() override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override;

    int GetItemCount() override { return static_cast<int>(requests_.size()); }
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int) override
    {
        delete item;
        return true;
    }
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& list, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}

    void SetAcceptRejectButtonEnableOrDisable(bool enable);
    int GetCheckedRequestCount() const;
    Kwd::Ui::Controls::ListView* List() const { return list_; }
    Kwd::Base::String StateText() const;

private:
    void OnHandleRefreshScreen();
    void OnHandleRequestReceivedBuddyRequestList();
    void OnHandleProgressingReceivedBuddyRequestList();
    // Sending answers shows the same progress as loading.
    void OnHandleProgressingRespondToBuddyRequest() { OnHandleProgressingReceivedBuddyRequestList(); }
    void OnHandleSuccessReceivedBuddyRequestList() { OnHandleRefreshScreen(); }
    void OnHandleSuccessDownloadKwdMemberPhotoUrls() { OnHandleRefreshScreen(); }
    void OnHandleFailureReceivedBuddyRequestList();
    void OnHandleRequestRespondToBuddyRequest();
    // Whatever the outcome, the list is reloaded from the server.
    void OnHandleSuccessRespondToBuddyRequest();
    void OnHandleFailureRespondToBuddyRequest() { OnHandleSuccessRespondToBuddyRequest(); }
    void ShowStateMsg(const Kwd::Base::String& textId);
    bool IsTicked(const Kwd::Base::String& userId) const;

    std::vector<Kwd::Social::Services::ReceivedBuddyRequest> requests_;
    std::vector<Kwd::Base::String> ticked_;
    Kwd::Ui::Controls::ListView* list_ = nullptr;  // the form's control
    Kwd::Ui::Controls::Label* state_ = nullptr;    // the form's control
};

}  // namespace Vexel
