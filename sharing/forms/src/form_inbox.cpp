#include "forms/form_inbox.h"

#include <algorithm>
#include <memory>

#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "forms/form_main.h"
#include "forms/tick_mark.h"
#include "forms/web2mobile.h"
#include "kwd/ui/controls/header_footer.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;
namespace FormHelper = Marlo::FormHelper;

namespace {

constexpr int kTickElement = 8194;

}  // namespace

FormInbox::FormInbox() { Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER); }

result FormInbox::OnInitializing()
{
    InitializeLayout();
    BuddyManager* buddies = Web2Mobile::RunningBuddyManager();
    // Opened again while the list loads or answers go: the progress state, not a second load.
    if (buddies && buddies->IsProgressingReceivedBuddyRequestList()) {
        Web2Mobile::PostToFormOnScreen(USER_EVENT_RECEIVED_REQUESTS_PROGRESSING);
    } else if (buddies && buddies->IsProgressingRespondToBuddyRequest()) {
        Web2Mobile::PostToFormOnScreen(USER_EVENT_RESPOND_PROGRESSING);
    } else if (buddies && buddies->IsDirtyReceivedBuddyRequestList()) {
        Web2Mobile::PostToFormOnScreen(USER_EVENT_GET_RECEIVED_REQUESTS);
    } else {
        Web2Mobile::PostToFormOnScreen(USER_EVENT_REFRESH_SCREEN);
    }
    return E_SUCCESS;
}

result FormInbox::_Set_LinkedControls()
{
    const Rectangle area = GetClientAreaBounds();
    list_ = new ListView();
    list_->Construct(Rectangle(0, 0, 480, area.height), true, false);
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    list_->SetTextOfEmptyList(L"");
    list_->SetBackgroundColor(Color(255, 255, 255));
    AddControl(*list_);
    state_ = new Label();
    state_->Construct(Rectangle(0, area.height / 2 - 30, 480, 60), L"");
    AddControl(*state_);
    ShowStateMsg(L"IDS_VEXL_POP_PLEASE_WAIT_ING");
    return E_SUCCESS;
}

result FormInbox::_InitalizeHeader()
{
    return FormHelper::SetPlainHeader(this, this, Marlo::Util::GetStringRes(L"IDS_VEXL_HEADER_INBOX"));
}

result FormInbox::_InitalizeFooter()
{
    const result r =
        FormHelper::SetFormFooter(this, this, FormHelper::FOOTER_KIND_BACK_ACCEPT_DECLINE, FormHelper::FOOTER_TAB_NONE);
    SetAcceptRejectButtonEnableOrDisable(false);
    return r;
}

ListItemBase* FormInbox::CreateItem(int index, int itemWidth)
{
    if (index < 0 || index >= GetItemCount()) {
        return nullptr;
    }
    const Kwd::Social::Services::ReceivedBuddyRequest& request = requests_[static_cast<std::size_t>(index)];
    auto* item = new CustomItem();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), LIST_ANNEX_STYLE_MARK);
    BuddyManager* buddies = Web2Mobile::RunningBuddyManager();
    std::unique_ptr<Kwd::Graphics::Bitmap> photo(
        buddies ? buddies->GetBuddyOrKwdMemberProfileImage(request.GetRequesterId()) : nullptr);
    if (photo) {
        item->AddElement(Rectangle(10, 10, 80, 80), 8193, *photo);
    }
    const Color black(0, 0, 0);
    item->AddElement(Rectangle(102, 28, 304, 44), 8195, request.GetRequesterName(), 38, black, black, black);
    AddTickMark(*item, itemWidth, kTickElement, IsTicked(request.GetRequesterId()));
    return item;
}

bool FormInbox::IsTicked(const String& userId) const
{
    return std::find(ticked_.begin(), ticked_.end(), userId) != ticked_.end();
}

void FormInbox::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus status)
{
    if (index < 0 || index >= GetItemCount()) {
        return;
    }
    const String id = requests_[static_cast<std::size_t>(index)].GetRequesterId();
    if (status == LIST_ITEM_STATUS_CHECKED && !IsTicked(id)) {
        ticked_.push_back(id);
    } else if (status == LIST_ITEM_STATUS_UNCHECKED) {
        ticked_.erase(std::remove(ticked_.begin(), ticked_.end(), id), ticked_.end());
    }
    list_->RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY);
    BuddyManager* buddies = Web2Mobile::RunningBuddyManager();
    const bool busy =
        buddies && (buddies->IsProgressingReceivedBuddyRequestList() || buddies->IsProgressingRespondToBuddyRequest());
    SetAcceptRejectButtonEnableOrDisable(!busy && GetCheckedRequestCount() > 0);
}

int FormInbox::GetCheckedRequestCount() const
{
    int count = 0;
    for (int i = 0; list_ && i < list_->GetItemCount(); ++i) {
        count += list_->IsItemChecked(i) ? 1 : 0;
    }
    return count;
}

void FormInbox::SetAcceptRejectButtonEnableOrDisable(bool enable)
{
    if (Footer* footer = GetFooter()) {
        footer->SetItemEnabled(0, enable);
        footer->SetItemEnabled(1, enable);
        footer->RequestRedraw();
    }
}

void FormInbox::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    BuddyManager* buddies = Web2Mobile::RunningBuddyManager();
    if (!buddies || (actionId != FormHelper::ACTION_ACCEPT && actionId != FormHelper::ACTION_DECLINE)) {
        return;
    }
    buddies->SetRequestRespondType(actionId == FormHelper::ACTION_ACCEPT
                                       ? Kwd::Social::Services::BUDDY_RESPONSE_TYPE_ACCEPT
                                       : Kwd::Social::Services::BUDDY_RESPONSE_TYPE_DECLINE);
    Web2Mobile::PostToFormOnScreen(USER_EVENT_RESPOND);
}

void FormInbox::OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    switch (id) {
        case USER_EVENT_REFRESH_SCREEN: OnHandleRefreshScreen(); break;
        case USER_EVENT_RECEIVED_REQUESTS_DONE: OnHandleSuccessReceivedBuddyRequestList(); break;
        case USER_EVENT_MEMBER_PHOTOS_DONE: OnHandleSuccessDownloadKwdMemberPhotoUrls(); break;
        case USER_EVENT_GET_RECEIVED_REQUESTS: OnHandleRequestReceivedBuddyRequestList(); break;
        case USER_EVENT_RECEIVED_REQUESTS_PROGRESSING: OnHandleProgressingReceivedBuddyRequestList(); break;
        case USER_EVENT_RESPOND_PROGRESSING: OnHandleProgressingRespondToBuddyRequest(); break;
        case USER_EVENT_RECEIVED_REQUESTS_FAILED: OnHandleFailureReceivedBuddyRequestList(); break;
        case USER_EVENT_RESPOND: OnHandleRequestRespondToBuddyRequest(); break;
        case USER_EVENT_RESPOND_DONE: OnHandleSuccessRespondToBuddyRequest(); break;
        case USER_EVENT_RESPOND_FAILED: OnHandleFailureRespondToBuddyRequest(); break;
        default: break;
    }
    FormCommon::OnUserEventReceivedN(id, args);
}

void FormInbox::OnHandleRequestReceivedBuddyRequestList()
{
    requests_.clear();
    list_->UpdateList();
    ShowStateMsg(L"IDS_VEXL_POP_PLEASE_WAIT_ING");
    if (Web2Mobile* app = Web2Mobile::GetRunning()) {
        app->SendUserEvent(USER_EVENT_GET_RECEIVED_REQUESTS, nullptr);
    }
}

void FormInbox::OnHandleProgressingReceivedBuddyRequestList()
{
    SetAcceptRejectButtonEnableOrDisable(false);
    if (!requests_.empty()) {
        list_->UpdateList();
    }
}

void FormInbox::OnHandleRefreshScreen()
{
    requests_.clear();
    if (BuddyManager* buddies = Web2Mobile::RunningBuddyManager()) {
        requests_ = buddies->GetReceivedBuddyRequestList();
    }
    list_->UpdateList();
    for (int i = 0; i < GetItemCount(); ++i) {
        list_->SetItemChecked(i, IsTicked(requests_[static_cast<std::size_t>(i)].GetRequesterId()));
    }
    list_->RequestRedraw();
    SetAcceptRejectButtonEnableOrDisable(GetCheckedRequestCount() > 0);
    ShowStateMsg(L"IDS_VEXL_BODY_NO_REQUESTS");
}

void FormInbox::OnHandleFailureReceivedBuddyRequestList()
{
    SetAcceptRejectButtonEnableOrDisable(false);
    list_->UpdateList();
    ShowStateMsg(L"IDS_VEXL_POP_NETWORK_DELAYED_TRY_LATER");
}

void FormInbox::OnHandleRequestRespondToBuddyRequest()
{
    BuddyManager* buddies = Web2Mobile::RunningBuddyManager();
    if (!buddies || GetCheckedRequestCount() == 0) {
        return;
    }
    buddies->SetDirtyBuddyList(true);
    ticked_.clear();
    auto& answers = buddies->GetBuddyRequestListToBeResponded();
    for (int i = 0; i < GetItemCount(); ++i) {
        if (list_->IsItemChecked(i)) {
            answers.push_back(requests_[static_cast<std::size_t>(i)]);
            ticked_.push_back(requests_[static_cast<std::size_t>(i)].GetRequesterId());
        }
    }
    if (Web2Mobile* app = Web2Mobile::GetRunning()) {
        app->SendUserEvent(USER_EVENT_RESPOND, nullptr);
    }
}

void FormInbox::OnHandleSuccessRespondToBuddyRequest()
{
    ticked_.clear();
    if (BuddyManager* buddies = Web2Mobile::RunningBuddyManager()) {
        buddies->SetDirtyReceivedBuddyRequestList(true);
    }
    Web2Mobile::PostToFormOnScreen(USER_EVENT_GET_RECEIVED_REQUESTS);
}

void FormInbox::ShowStateMsg(const String& textId)
{
    String text = Marlo::Util::GetStringRes(textId);
    text.Trim();
    state_->SetText(text);
    state_->SetTextColor(Color(17, 17, 17));
    state_->SetShowState(requests_.empty() && !text.IsEmpty());
    state_->RequestRedraw();
}

String FormInbox::StateText() const { return state_ && state_->GetShowState() ? state_->GetText() : String(); }

}  // namespace Vexel
