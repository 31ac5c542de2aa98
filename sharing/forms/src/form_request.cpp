#include "forms/form_request.h"

#include <algorithm>
#include <string>

#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "buddies/buddy_recommendation.h"
#include "forms/form_main.h"
#include "forms/tick_mark.h"
#include "forms/web2mobile.h"
#include "kwd/base/collection/array_list.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/popup.h"

namespace Vexel {

using Kwd::E_FAILURE;
using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;
namespace FormHelper = Marlo::FormHelper;

namespace {

constexpr int kFindPhotoElement = 8193;
constexpr int kFindSourceElement = 8194;
constexpr int kFindNameElement = 8195;
constexpr int kFindRequestedElement = 8196;
constexpr int kFindTickElement = 8197;
constexpr int kFindFrameCount = 10;
constexpr long kFindFrameMs = 100;
constexpr int kFindIndicatorSize = 40;
constexpr unsigned long kFindRequestSentBoxMs = 1536;
constexpr unsigned long kFindAddedBoxMs = 3000;
constexpr const wchar_t* kFindPleaseWait = L"IDS_VEXL_POP_PLEASE_WAIT_ING";
constexpr const wchar_t* kFindNetworkDelayed = L"IDS_VEXL_POP_NETWORK_DELAYED_TRY_LATER";

const Color kFindStateColour(17, 17, 17, 255);

Web2Mobile* FinderApp() { return Web2Mobile::GetRunning(); }
BuddyManager* FinderBuddies() { return Web2Mobile::RunningBuddyManager(); }
BuddyServiceAdapter* FinderAdapter() { return FinderBuddies() ? &FinderBuddies()->GetBuddyServiceAdapter() : nullptr; }

}  // namespace

FormRequest::FormRequest()
{
    // The layout resource holds the state label; without it the form makes its own.
    if (IsFailed(Construct(String(L"IDF_FORM_DEFAULT")))) {
        Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
    }
    SetOrientation(Kwd::Ui::ORIENTATION_AUTOMATIC);
    AddOrientationEventListener(*this);
    items_.reserve(10);
    frames_.reserve(10);
    tickedIds_.reserve(10);
    if (!IsFailed(motion_.Construct(*this))) {
        motion_.SetEnabled(Kwd::Uix::MOTION_TYPE_SHAKE);
    }
}

FormRequest::~FormRequest() = default;

result FormRequest::OnInitializing()
{
    InitializeLayout();
    defaultPhoto_.reset(Marlo::Util::LoadBitmapN(L"default_profile_thumbnail.png"));
    phoneIcon_.reset(Marlo::Util::LoadBitmapN(L"00_list_phone_icon.png"));
    facebookIcon_.reset(Marlo::Util::LoadBitmapN(L"00_list_facebook_icon.png"));
    BuildIndicator();
    // A recommendation answered while another form was on screen was never read: it no
    // longer runs, and this start asks again.
    if (BuddyServiceAdapter* adapter = FinderAdapter();
        adapter && adapter->IsProgressingBuddyRecommendationList() && !adapter->GetHttpCommandManager().IsPostOpen()) {
        adapter->SetProgressingBuddyRecommendationList(false);
    }
    // Opened again while work runs: that work's progress, not a second start.
    BuddyManager* buddies = FinderBuddies();
    Web2Mobile* app = FinderApp();
    PhoneBookContactImporter* book = app ? app->GetPhoneBookImporter() : nullptr;
    FacebookContactImporter* facebook = app ? app->GetFacebookImporter() : nullptr;
    if (buddies && buddies->IsProgressingSentBuddyRequestList()) {
        PostToSelf(USER_EVENT_SENT_REQUESTS_PROGRESSING);
    } else if (book && book->IsProgressingContactBuddyList()) {
        PostToSelf(USER_EVENT_CONTACT_BUDDIES_PROGRESSING);
    } else if (facebook && facebook->IsProgressingFacebookBuddyList()) {
        PostToSelf(USER_EVENT_FACEBOOK_BUDDIES_PROGRESSING);
    } else if (FinderAdapter() && FinderAdapter()->IsProgressingBuddyRecommendationList()) {
        PostToSelf(USER_EVENT_RECOMMENDATION_PROGRESSING);
    } else if (!IsBasedOnContact()) {
        PostToSelf(USER_EVENT_GET_FACEBOOK_BUDDIES);
    } else if (buddies && buddies->IsDirtySentBuddyRequestList()) {
        PostToSelf(USER_EVENT_GET_SENT_REQUESTS);
    } else {
        PostToSelf(USER_EVENT_REFRESH_SCREEN);
    }
    return E_SUCCESS;
}

result FormRequest::OnTerminating()
{
    if (animation_) {
        animation_->Stop();
        RemoveControl(*animation_);
        animation_ = nullptr;
    }
    frames_.clear();
    return E_SUCCESS;
}

result FormRequest::_Set_LinkedControls()
{
    list_ = new ListView();
    list_->Construct(Rectangle(0, 0, 480, GetClientAreaBounds().height), true, false);
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    list_->SetTextOfEmptyList(L"");
    list_->SetBackgroundColor(Color(255, 255, 255));
    AddControl(*list_);
    state_ = dynamic_cast<Label*>(GetControl(String(L"IDC_LMSG")));
    if (state_) {
        // Added again, so that it lies over the list.
        Release(*state_);
    } else {
        state_ = new Label();
        state_->Construct(Rectangle(0, 0, 480, 60), L"");
    }
    AddControl(*state_);
    state_->SetTextHorizontalAlignment(ALIGNMENT_CENTER);
    state_->SetShowState(false);
    LayOut();
    ShowStateMsg(true, kFindPleaseWait, kFindStateColour);
    return E_SUCCESS;
}

result FormRequest::_InitalizeHeader()
{
    return FormHelper::SetFormHeader(this, this, FormHelper::HEADER_TYPE_FIND_FRIENDS);
}

result FormRequest::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, FormHelper::FOOTER_KIND_SEND_REQUEST, FormHelper::FOOTER_TAB_NONE);
}

void FormRequest::LayOut()
{
    const Rectangle area = GetClientAreaBounds();
    if (list_) {
        // Portrait: the 480 pixels the rows are drawn for; turned, the whole width.
        list_->SetBounds(0, 0, std::max(480, area.width), area.height);
    }
    if (state_) {
        state_->SetBounds(0, area.height / 2 - 30, area.width, 60);
    }
    if (animation_) {
        animation_->SetBounds((area.width - kFindIndicatorSize) / 2, area.height / 2 - 65, kFindIndicatorSize,
                              kFindIndicatorSize);
    }
}

void FormRequest::OnOrientationChanged(const Kwd::Ui::Control&, Kwd::Ui::OrientationStatus)
{
    LayOut();
    if (list_) {
        UpdateListKeepingTicks();
        RedrawList();
    }
    RequestRedraw();
}

void FormRequest::UpdateListKeepingTicks()
{
    // The list forgets its checks when it asks for its rows again: the ticked ids restore them.
    list_->UpdateList();
    for (int i = 0; i < GetItemCount(); ++i) {
        const BuddyX& buddy = *items_[static_cast<std::size_t>(i)];
        list_->SetItemChecked(i, !buddy.IsRequestAlreadySent() && IsTicked(buddy.GetUserId()));
    }
}

void FormRequest::BuildIndicator()
{
    Kwd::Base::Collection::ArrayList frames;
    for (int i = 0; i < kFindFrameCount; ++i) {
        wchar_t name[32];
        std::swprintf(name, 32, L"processing_ani_%02d.png", i);
        std::unique_ptr<Kwd::Graphics::Bitmap> bitmap(Marlo::Util::LoadBitmapN(name));
        if (!bitmap) {
            continue;
        }
        auto frame = std::make_unique<AnimationFrame>();
        if (!IsFailed(frame->Construct(*bitmap, kFindFrameMs))) {
            frames.Add(*frame);
            frames_.push_back(std::move(frame));
        }
    }
    auto animation = std::make_unique<Animation>();
    const Rectangle area = GetClientAreaBounds();
    if (IsFailed(animation->Construct(Rectangle((area.width - kFindIndicatorSize) / 2, area.height / 2 - 65,
                                                kFindIndicatorSize, kFindIndicatorSize),
                                      frames))) {
        frames.RemoveAll(false);
        return;
    }
    frames.RemoveAll(false);
    animation->SetRepeatCount(10000);
    animation->SetShowState(false);
    if (!IsFailed(AddControl(*animation))) {
        animation_ = animation.release();
    }
}

result FormRequest::ShowAnimation(bool show)
{
    if (!animation_) {
        playing_ = false;
        return E_FAILURE;
    }
    if (show && !playing_) {
        if (Header* header = GetHeader()) {
            header->RequestRedraw();
        }
        animation_->Stop();
        animation_->Play();
        animation_->SetShowState(true);
        animation_->RequestRedraw();
        playing_ = true;
    } else if (!show && playing_) {
        if (Header* header = GetHeader()) {
            header->RequestRedraw();
        }
        animation_->Stop();
        animation_->SetShowState(false);
        RequestRedraw();
        playing_ = false;
    }
    return E_SUCCESS;
}

void FormRequest::ShowStateMsg(bool show, const String& textId, const Color& color)
{
    if (!state_) {
        return;
    }
    String text = Marlo::Util::GetStringRes(textId);
    text.Trim();
    const bool visible = show && items_.empty() && !text.IsEmpty();
    if (visible) {
        state_->SetText(text);
        state_->SetTextColor(color);
    }
    state_->SetShowState(visible);
    RequestRedraw();
}

String FormRequest::StateText() const { return state_ && state_->GetShowState() ? state_->GetText() : String(); }

bool FormRequest::IsBasedOnContact() const
{
    return !FinderAdapter() || FinderAdapter()->IsRecommendationBasedOnContact();
}

bool FormRequest::IsChainBusy() const
{
    Web2Mobile* app = FinderApp();
    BuddyManager* buddies = FinderBuddies();
    if (!app || !buddies) {
        return false;
    }
    return buddies->IsProgressingSentBuddyRequestList() || buddies->IsProgressingGetBuddyList() ||
           (app->GetPhoneBookImporter() && app->GetPhoneBookImporter()->IsProgressingContactBuddyList()) ||
           (app->GetFacebookImporter() && app->GetFacebookImporter()->IsProgressingFacebookBuddyList()) ||
           buddies->GetBuddyServiceAdapter().IsProgressingBuddyRecommendationList();
}

bool FormRequest::IsAnyInProgress() const
{
    return IsChainBusy() || (FinderBuddies() && FinderBuddies()->IsProgressingBuddyRequest());
}

void FormRequest::PostToSelf(RequestId id) { Web2Mobile::PostToFormOnScreen(id); }

void FormRequest::Log(const wchar_t* handler, const String& message, const String& detail)
{
    if (Web2Mobile* app = FinderApp(); app && app->IsDebugMode()) {
        app->WriteToLogFile(String(L"FormRequest::") + String(handler), message, detail);
    }
}

bool FormRequest::IsTicked(const String& userId) const
{
    return std::find(tickedIds_.begin(), tickedIds_.end(), userId) != tickedIds_.end();
}

ListItemBase* FormRequest::CreateItem(int index, int itemWidth)
{
    if (index < 0 || index >= GetItemCount()) {
        return nullptr;
    }
    const BuddyX& buddy = *items_[static_cast<std::size_t>(index)];
    const bool requested = buddy.IsRequestAlreadySent();
    const bool debug = FinderApp() && FinderApp()->IsDebugMode();
    auto* item = new CustomItem();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100),
                    requested ? LIST_ANNEX_STYLE_NORMAL : LIST_ANNEX_STYLE_MARK);
    if (defaultPhoto_) {
        item->AddElement(Rectangle(10, 10, 80, 80), kFindPhotoElement, *defaultPhoto_);
    }
    const Kwd::Graphics::Bitmap* icon = buddy.GetSource() == USER_SOURCE_FACEBOOK    ? facebookIcon_.get()
                                        : buddy.GetSource() == USER_SOURCE_PHONEBOOK ? phoneIcon_.get()
                                                                                     : nullptr;
    if (icon) {
        item->AddElement(Rectangle(58, 58, 32, 32), kFindSourceElement, *icon);
    }
    String name = buddy.GetDisplayName();
    if (debug) {
        name += String(L"(") + String(std::to_string(buddy.GetIndex()).c_str()) + String(L")");
    }
    if (requested) {
        const Color grey(144, 148, 159, 255);
        const Color orange(252, 90, 23, 255);
        item->AddElement(Rectangle(102, 13, 378, 44), kFindNameElement, name, 38, grey, grey, grey);
        item->AddElement(Rectangle(102, 57, 304, 30), kFindRequestedElement,
                         Marlo::Util::GetStringRes(L"IDS_VEXL_BODY_ALREADY_REQUESTED"), 30, orange, orange, orange);
        if (debug) {
            ListContextItem context;
            context.Construct();
            context.AddElement(kContextCancel, Marlo::Util::GetStringRes(L"IDS_COM_SK_CANCEL"));
            item->SetContextItem(&context);
        }
    } else {
        const Color black(0, 0, 0);
        item->AddElement(Rectangle(102, 28, 304, 44), kFindNameElement, name, 38, black, black, black);
        AddTickMark(*item, itemWidth, kFindTickElement, IsTicked(buddy.GetUserId()));
    }
    return item;
}

void FormRequest::OnListViewItemStateChanged(ListView& list, int index, int, ListItemStatus status)
{
    if (index < 0 || index >= GetItemCount()) {
        return;
    }
    const String id = items_[static_cast<std::size_t>(index)]->GetUserId();
    if (IsAnyInProgress() && (status == LIST_ITEM_STATUS_CHECKED || status == LIST_ITEM_STATUS_UNCHECKED)) {
        // Items are disabled while work runs: the tap is undone.
        list.SetItemChecked(index, IsTicked(id));
        return;
    }
    if (status == LIST_ITEM_STATUS_CHECKED && !IsTicked(id)) {
        tickedIds_.push_back(id);
    } else if (status == LIST_ITEM_STATUS_UNCHECKED) {
        tickedIds_.erase(std::remove(tickedIds_.begin(), tickedIds_.end(), id), tickedIds_.end());
    }
    SetRequestButtonEnableOrDisable(GetCheckedRequestCount() > 0);
    list.RefreshList(index, LIST_REFRESH_TYPE_ITEM_MODIFY);
}

void FormRequest::OnListViewContextItemStateChanged(ListView&, int index, int elementId, ListContextItemStatus)
{
    if (elementId != kContextCancel || index < 0 || index >= GetItemCount()) {
        return;
    }
    cancelUserId_ = items_[static_cast<std::size_t>(index)]->GetUserId();
    PostToSelf(USER_EVENT_CANCEL_BUDDY_REQUEST);
}

int FormRequest::GetCheckedRequestCount()
{
    int count = 0;
    for (int i = 0; list_ && i < GetItemCount() && i < list_->GetItemCount(); ++i) {
        count += list_->IsItemChecked(i) && !items_[static_cast<std::size_t>(i)]->IsRequestAlreadySent() ? 1 : 0;
    }
    return count;
}

void FormRequest::SetRequestButtonEnableOrDisable(bool enable)
{
    if (Footer* footer = GetFooter()) {
        footer->SetItemEnabled(0, enable);
        footer->RequestRedraw();
    }
}

void FormRequest::SetCancelButtonEnableOrDisabled(bool enable)
{
    if (Footer* footer = GetFooter()) {
        footer->SetItemEnabled(1, enable);
        footer->RequestRedraw();
    }
}

void FormRequest::SetFacebookButtonEnableOrDisabled(bool enable)
{
    // The platform's header buttons have no disabled state: the form refuses the tap.
    if (Header* header = GetHeader()) {
        facebookEnabled_ = enable;
        header->RequestRedraw();
    }
}

void FormRequest::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    switch (actionId) {
        case FormHelper::ACTION_HEADER_FACEBOOK: OnBtnClickedFacebook(); break;
        case FormHelper::ACTION_CANCEL: OnBtnClickedCancel(); break;
        case FormHelper::ACTION_OK: OnBtnClickedBuddyRequest(); break;
        default: break;
    }
}

void FormRequest::OnBtnClickedFacebook()
{
    if (!facebookEnabled_ || !FinderAdapter()) {
        return;
    }
    FinderAdapter()->SetRecommendationBasedOnContact(false);
    if (FinderApp() && FinderApp()->IsSignedInFacebook()) {
        PostToSelf(USER_EVENT_GET_FACEBOOK_BUDDIES);
    } else if (FormMain* main = Web2Mobile::GetFormMain()) {
        main->SwitchForm(FORM_TYPE_FACEBOOK_SIGNIN, nullptr, 0, FORM_TYPE_FRIEND_REQUESTS);
    }
}

void FormRequest::OnBtnClickedCancel()
{
    if (Footer* footer = GetFooter(); footer && !footer->IsItemEnabled(1)) {
        return;
    }
    if (FinderAdapter()) {
        FinderAdapter()->RemoveBuddyRecommendationList();
    }
    if (FormMain* main = Web2Mobile::GetFormMain()) {
        main->SwitchForm(FORM_TYPE_FRIENDS, nullptr, -1, -1);
    }
}

void FormRequest::OnBtnClickedBuddyRequest()
{
    if (Footer* footer = GetFooter(); footer && !footer->IsItemEnabled(0)) {
        return;
    }
    PostToSelf(USER_EVENT_SEND_BUDDY_REQUEST);
}

void FormRequest::OnShakeDetected(Kwd::Uix::MotionState state)
{
    if (state != Kwd::Uix::MOTION_ENDED || IsChainBusy()) {
        return;
    }
    if (IsBasedOnContact()) {
        if (FinderBuddies()) {
            FinderBuddies()->SetDirtySentBuddyRequestList(true);
        }
        PostToSelf(USER_EVENT_GET_SENT_REQUESTS);
    } else {
        PostToSelf(USER_EVENT_GET_FACEBOOK_BUDDIES);
    }
}

void FormRequest::OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    switch (id) {
        case USER_EVENT_REFRESH_SCREEN: OnHandleRefreshScreen(); break;
        case USER_EVENT_GET_BUDDY_LIST: OnHandleRequestGetBuddyList(); break;
        case USER_EVENT_BUDDY_LIST_PROGRESSING: OnHandleProgressingGetBuddyList(); break;
        case USER_EVENT_BUDDY_LIST_FAILED: OnHandleFailureGetBuddyList(); break;
        case USER_EVENT_BUDDY_LIST_DONE: OnHandleSuccessGetBuddyList(); break;
        case USER_EVENT_DELETE_RESPONSES_DONE: OnHandleSuccessDelReceivedBuddyResponse(); break;
        case USER_EVENT_GET_SENT_REQUESTS: OnHandleRequestSentBuddyRequestList(); break;
        case USER_EVENT_SENT_REQUESTS_PROGRESSING: OnHandleProgressingSentBuddyRequestList(); break;
        case USER_EVENT_SENT_REQUESTS_DONE: OnHandleSuccessSentBuddyRequestList(); break;
        case USER_EVENT_SENT_REQUESTS_FAILED: OnHandleFailureSentBuddyRequestList(); break;
        case USER_EVENT_GET_CONTACT_BUDDIES: OnHandleRequestContactBuddyList(); break;
        case USER_EVENT_CONTACT_BUDDIES_PROGRESSING: OnHandleProgressingContactBuddyList(); break;
        case USER_EVENT_CONTACT_BUDDIES_DONE: OnHandleSuccessContactBuddyList(); break;
        case USER_EVENT_CONTACT_BUDDIES_FAILED: OnHandleFailureContactBuddyList(); break;
        case USER_EVENT_GET_FACEBOOK_BUDDIES: OnHandleRequestFacebookBuddyList(); break;
        case USER_EVENT_FACEBOOK_BUDDIES_PROGRESSING: OnHandleProgressingFacebookBuddyList(); break;
        case USER_EVENT_FACEBOOK_BUDDIES_DONE: OnHandleSuccessFacebookBuddyList(); break;
        case USER_EVENT_FACEBOOK_BUDDIES_FAILED: OnHandleFailureFacebookBuddyList(); break;
        case USER_EVENT_GET_RECOMMENDATION: OnHandleRequestBuddyRecommendationList(); break;
        case USER_EVENT_RECOMMENDATION_PROGRESSING: OnHandleProgressingBuddyRecommendationList(); break;
        case USER_EVENT_RECOMMENDATION_DONE: OnHandleSuccessBuddyRecommendationList(); break;
        case USER_EVENT_RECOMMENDATION_FAILED:
        case USER_EVENT_HTTP_NO_RESPONSE: OnHandleFailureBuddyRecommendationList(); break;
        case USER_EVENT_HTTP_RESPONSE: OnHandleReceivedBuddyRecommendationResultString(); break;
        case USER_EVENT_SEND_BUDDY_REQUEST: OnHandleRequestBuddyRequest(); break;
        case USER_EVENT_BUDDY_REQUEST_PROGRESSING: OnHandleProgressingBuddyRequest(); break;
        case USER_EVENT_BUDDY_REQUEST_DONE: OnHandleSuccessBuddyRequest(); break;
        case USER_EVENT_BUDDY_REQUEST_FAILED: OnHandleFailureBuddyRequest(); break;
        case USER_EVENT_CANCEL_BUDDY_REQUEST: OnHandleRequestCancelBuddyRequest(); break;
        case USER_EVENT_CANCEL_REQUEST_PROGRESSING: OnHandleProgressingCancelBuddyRequest(); break;
        case USER_EVENT_CANCEL_REQUEST_DONE: OnHandleSuccessCancelBuddyRequest(); break;
        case USER_EVENT_CANCEL_REQUEST_FAILED: OnHandleFailureCancelBuddyRequest(); break;
        default: break;
    }
    FormCommon::OnUserEventReceivedN(id, args);
}

void FormRequest::RedrawList()
{
    if (list_) {
        list_->RequestRedraw();
    }
}

void FormRequest::ShowProgress(bool touchList)
{
    SetRequestButtonEnableOrDisable(false);
    SetCancelButtonEnableOrDisabled(false);
    SetFacebookButtonEnableOrDisabled(false);
    ShowAnimation(true);
    if (touchList && !items_.empty() && list_) {
        UpdateListKeepingTicks();
        RedrawList();
    }
}

void FormRequest::OnHandleRefreshScreen()
{
    items_.clear();
    if (BuddyServiceAdapter* adapter = FinderAdapter()) {
        for (const BuddyX& buddy : adapter->GetBuddyRecommendationList()) {
            items_.push_back(std::make_unique<BuddyX>(buddy));
        }
    }
    UpdateListKeepingTicks();
    RedrawList();
    ShowStateMsg(true, L"IDS_VEXL_POP_NO_RECOMMENDATIONS_FOUND", kFindStateColour);
    ShowAnimation(false);
    SetCancelButtonEnableOrDisabled(true);
    SetFacebookButtonEnableOrDisabled(true);
    SetRequestButtonEnableOrDisable(GetCheckedRequestCount() > 0);
}

void FormRequest::OnHandleRequestGetBuddyList()
{
    if (Web2Mobile* app = FinderApp()) {
        app->SendUserEvent(USER_EVENT_GET_BUDDY_LIST, nullptr);
    }
}

void FormRequest::OnHandleSuccessGetBuddyList()
{
    if (BuddyServiceAdapter* adapter = FinderAdapter()) {
        adapter->RemoveMyBuddyListFromBuddyRecommendationList();
    }
    PostToSelf(USER_EVENT_REFRESH_SCREEN);
}

void FormRequest::OnHandleFailureGetBuddyList()
{
    OnHandleSuccessGetBuddyList();
    if (FormMain* main = Web2Mobile::GetFormMain()) {
        main->MsgBox(L"", L"IDS_VEXL_POP_NETWORK_CONNECTION_ERROR_TRY_LATER", MSGBOX_STYLE_NONE, kFindAddedBoxMs);
    }
}

void FormRequest::OnHandleSuccessDelReceivedBuddyResponse()
{
    if (!IsChainBusy()) {
        PostToSelf(USER_EVENT_GET_SENT_REQUESTS);
    }
}

void FormRequest::OnHandleRequestSentBuddyRequestList()
{
    RedrawList();
    ShowStateMsg(true, kFindPleaseWait, kFindStateColour);
    if (BuddyManager* buddies = FinderBuddies()) {
        buddies->RequestSentBuddyRequestList();
    } else {
        PostToSelf(USER_EVENT_SENT_REQUESTS_FAILED);
    }
}

bool FormRequest::ConsumeRequestSent()
{
    if (!requestSent_) {
        return false;
    }
    requestSent_ = false;
    if (FinderAdapter()) {
        FinderAdapter()->ApplyAlreayBuddyRequestSentToTheExistingBuddyRecommendationList();
    }
    PostToSelf(USER_EVENT_GET_BUDDY_LIST);
    if (FormMain* main = Web2Mobile::GetFormMain()) {
        // The button-less box that closes by itself, as FormMain's so that it is the one box.
        main->MsgBoxDirectStr(L"", Marlo::Util::GetStringRes(L"IDS_VEXL_BODY_REQUEST_SENT"), MSGBOX_STYLE_NONE,
                              kFindRequestSentBoxMs);
    }
    return true;
}

bool FormRequest::ConsumeCancelDone()
{
    if (!cancelDone_) {
        return false;
    }
    cancelDone_ = false;
    if (FinderAdapter()) {
        FinderAdapter()->ApplyAlreayBuddyRequestSentToTheExistingBuddyRecommendationList();
    }
    PostToSelf(USER_EVENT_GET_BUDDY_LIST);
    return true;
}

void FormRequest::OnHandleSuccessSentBuddyRequestList()
{
    if (ConsumeRequestSent() || ConsumeCancelDone()) {
        return;
    }
    PostToSelf(IsBasedOnContact() ? RequestId{USER_EVENT_GET_CONTACT_BUDDIES} : RequestId{USER_EVENT_REFRESH_SCREEN});
}

bool FormRequest::RetriedAfterFailure()
{
    ++retryCount_;
    if (retryCount_ <= kMaxRetries) {
        OnShakeDetected(Kwd::Uix::MOTION_ENDED);
        return true;
    }
    return false;
}

void FormRequest::ShowFailure(const wchar_t* textId)
{
    RedrawList();
    ShowStateMsg(true, textId, kFindStateColour);
    ShowAnimation(false);
    SetRequestButtonEnableOrDisable(false);
    SetCancelButtonEnableOrDisabled(true);
    SetFacebookButtonEnableOrDisabled(true);
}

void FormRequest::OnHandleFailureSentBuddyRequestList()
{
    if (RetriedAfterFailure()) {
        return;
    }
    if (FinderAdapter()) {
        FinderAdapter()->SetProgressingBuddyRecommendationList(false);
    }
    ConsumeRequestSent();
    if (ConsumeCancelDone()) {
        return;
    }
    Log(L"OnHandleFailureSentBuddyRequestList", L"Retrieving the sent buddy requests failed");
    ShowFailure(L"IDS_VEXL_POP_NETWORK_CONNECTION_ERROR_TRY_LATER");
}

void FormRequest::OnHandleRequestContactBuddyList()
{
    Log(L"OnHandleRequestContactBuddyList", L"Importing phonebook contacts");
    RedrawList();
    ShowStateMsg(true, kFindPleaseWait, kFindStateColour);
    if (PhoneBookContactImporter* book = FinderApp() ? FinderApp()->GetPhoneBookImporter() : nullptr) {
        book->RequestContactBuddyList();
    } else {
        PostToSelf(USER_EVENT_CONTACT_BUDDIES_FAILED);
    }
}

void FormRequest::OnHandleProgressingContactBuddyList()
{
    Log(L"OnHandleProgressingContactBuddyList", L"progressing import contact buddy list");
    ShowProgress(true);
}

void FormRequest::OnHandleSuccessContactBuddyList()
{
    Log(L"OnHandleSuccessContactBuddyList", L"importing contacts success");
    if (IsBasedOnContact()) {
        PostToSelf(USER_EVENT_GET_RECOMMENDATION);
    }
}

void FormRequest::OnHandleFailureContactBuddyList()
{
    if (RetriedAfterFailure()) {
        return;
    }
    Log(L"OnHandleFailureContactBuddyList", L"importing contacts failure");
    // The recommendation is asked with whatever the importer holds.
    if (IsBasedOnContact()) {
        PostToSelf(USER_EVENT_GET_RECOMMENDATION);
    }
}

void FormRequest::OnHandleRequestFacebookBuddyList()
{
    if (!list_) {
        return;
    }
    Log(L"OnHandleRequestFacebookBuddyList", L"Importing facebook buddies");
    if (items_.empty()) {
        RedrawList();
    }
    ShowStateMsg(true, kFindPleaseWait, kFindStateColour);
    FacebookContactImporter* facebook = FinderApp() ? FinderApp()->GetFacebookImporter() : nullptr;
    if (facebook && FinderApp()->IsSignedInFacebook()) {
        facebook->RequestFacebookBuddyList();
    } else {
        PostToSelf(USER_EVENT_FACEBOOK_BUDDIES_FAILED);
    }
}

void FormRequest::OnHandleProgressingFacebookBuddyList()
{
    Log(L"OnHandleProgressingFacebookBuddyList", L"Facebook buddy import progressing");
    ShowProgress(true);
}

void FormRequest::OnHandleSuccessFacebookBuddyList()
{
    FacebookContactImporter* facebook = FinderApp() ? FinderApp()->GetFacebookImporter() : nullptr;
    const int imported = facebook ? static_cast<int>(facebook->GetFacebookBuddyList().size()) : 0;
    Log(L"OnHandleSuccessFacebookBuddyList",
        String(("importing facebook buddy success [" + std::to_string(imported) + "]").c_str()));
    if (FinderBuddies()) {
        FinderBuddies()->SaveFacebookBuddiesToDB();
    }
    PostToSelf(USER_EVENT_GET_RECOMMENDATION);
}

void FormRequest::OnHandleFailureFacebookBuddyList()
{
    if (RetriedAfterFailure()) {
        return;
    }
    Log(L"OnHandleFailureFacebookBuddyList", L"importing facebook buddy failure");
    if (FinderBuddies()) {
        FinderBuddies()->SaveFacebookBuddiesToDB();
    }
    PostToSelf(USER_EVENT_GET_RECOMMENDATION);
}

void FormRequest::OnHandleRequestBuddyRecommendationList()
{
    RedrawList();
    ShowStateMsg(true, kFindPleaseWait, kFindStateColour);
    BuddyServiceAdapter* adapter = FinderAdapter();
    if (!adapter) {
        PostToSelf(USER_EVENT_RECOMMENDATION_FAILED);
        return;
    }
    // A failure posts 9814 itself; a success waits for the server.
    const bool sent = !IsFailed(adapter->RequestBuddyRecommendationList());
    Log(L"OnHandleRequestBuddyRecommendationList",
        sent ? L"buddymanager->m_buddySvcManager->RequestBuddyRecommendationList() called"
             : L"buddymanager->m_buddySvcManager->RequestBuddyRecommendationList() failed");
}

void FormRequest::OnHandleProgressingBuddyRecommendationList()
{
    Log(L"OnHandleProgressingBuddyRecommendationList", L"Buddy recommendation progressing");
    SetRequestButtonEnableOrDisable(false);
    SetCancelButtonEnableOrDisabled(false);
    SetFacebookButtonEnableOrDisabled(false);
    if (!items_.empty() && list_) {
        UpdateListKeepingTicks();
        RedrawList();
    }
    ShowAnimation(true);
}

void FormRequest::OnHandleReceivedBuddyRecommendationResultString()
{
    BuddyServiceAdapter* adapter = FinderAdapter();
    if (!adapter) {
        return;
    }
    String reply;
    adapter->GetHttpCommandManager().GetResponseString(reply);
    Log(L"OnHandleReceivedBuddyRecommendationResultString", L"Buddy recommendation result data received");
    Log(L"OnHandleReceivedBuddyRecommendationResultString", L"Recommend result str", reply);
    // An error status is no recommendation, whatever its body says.
    const int status = adapter->GetHttpCommandManager().GetStatusCode();
    if (status >= 200 && status < 300 && adapter->LoadBuddyRecommendationLIstFromString(reply)) {
        return;
    }
    // The transaction is over: the retry must find the request no longer running.
    adapter->SetProgressingBuddyRecommendationList(false);
    if (RetriedAfterFailure()) {
        return;
    }
    Log(L"OnHandleFailureBuddyRecommendationList", L"Buddy recommendation failure");
    ShowFailure(kFindNetworkDelayed);
}

void FormRequest::OnHandleSuccessBuddyRecommendationList()
{
    Log(L"OnHandleSuccessBuddyRecommendationList", L"Buddy recommendation success");
    retryCount_ = 0;
    BuddyServiceAdapter* adapter = FinderAdapter();
    if (!adapter) {
        return;
    }
    adapter->SetProgressingBuddyRecommendationList(false);
    PostToSelf(USER_EVENT_REFRESH_SCREEN);
    FormMain* main = Web2Mobile::GetFormMain();
    if (adapter->IsRecommendationBasedOnContact() || !main) {
        return;
    }
    const int added = adapter->GetNewAddedFacebookBuddyBasedRecCount();
    if (added == 1) {
        main->MsgBox(L"", L"IDS_VEXL_BODY_1_FRIEND_ADDED_TO_YOUR_LIST", MSGBOX_STYLE_NONE, kFindAddedBoxMs);
    } else if (added >= 2) {
        main->MsgBox(L"", L"IDS_VEXL_BODY_PD_FRIENDS_ADDED_TO_YOUR_LIST", added, MSGBOX_STYLE_NONE, kFindAddedBoxMs);
    }
}

void FormRequest::OnHandleFailureBuddyRecommendationList()
{
    // The transaction is over: the retry must find the request no longer running.
    if (FinderAdapter()) {
        FinderAdapter()->SetProgressingBuddyRecommendationList(false);
    }
    if (RetriedAfterFailure()) {
        return;
    }
    ShowFailure(kFindNetworkDelayed);
    Log(L"OnHandleFailureBuddyRecommendationList", L"Buddy recommendation failure");
}

void FormRequest::OnHandleRequestBuddyRequest()
{
    BuddyManager* buddies = FinderBuddies();
    FormMain* main = Web2Mobile::GetFormMain();
    if (!buddies || !main || GetCheckedRequestCount() == 0) {
        return;
    }
    if (main->MsgBox(L"", L"IDS_VEXL_BODY_SEND_FRIEND_REQUEST_Q", MSGBOX_STYLE_OKCANCEL, 0) != MSGBOX_RESULT_OK) {
        return;
    }
    // The list holds this batch only: what an earlier batch left there is not sent again.
    auto& toBeSent = buddies->GetBuddyRequestListToBeSent();
    toBeSent.clear();
    for (int i = 0; i < GetItemCount(); ++i) {
        const BuddyX& buddy = *items_[static_cast<std::size_t>(i)];
        if (list_->IsItemChecked(i) && !buddy.IsRequestAlreadySent()) {
            toBeSent.push_back(buddy.GetUserId());
        }
    }
    buddies->RequestBuddyRequest();
}

void FormRequest::OnHandleProgressingBuddyRequest()
{
    Log(L"OnHandleProgressingBuddyRequest", L"BuddyRequest progressing");
    ShowProgress(true);
}

void FormRequest::OnHandleSuccessBuddyRequest()
{
    tickedIds_.clear();
    // One inbox-sync message for the people just asked would be queued here; the app keeps
    // no sync queue, so 10008 finds nothing to send.
    if (Web2Mobile* app = FinderApp()) {
        app->SendUserEvent(USER_EVENT_SEND_NEXT_SYNC_MESSAGE, nullptr);
    }
    requestSent_ = true;
    PostToSelf(USER_EVENT_GET_BUDDY_LIST);
    PostToSelf(USER_EVENT_GET_SENT_REQUESTS);
}

void FormRequest::OnHandleFailureBuddyRequest() { PostToSelf(USER_EVENT_GET_SENT_REQUESTS); }

void FormRequest::OnHandleRequestCancelBuddyRequest()
{
    BuddyManager* buddies = FinderBuddies();
    if (!buddies) {
        return;
    }
    if (const auto* sent = buddies->FindSentBuddyRequest(cancelUserId_)) {
        const Kwd::Social::Services::SentBuddyRequest request = *sent;
        buddies->RequestCancelBuddyRequest(request);
    }
}

void FormRequest::OnHandleProgressingCancelBuddyRequest()
{
    Log(L"OnHandleProgressingCancelBuddyRequest", L"BuddyRequest progressing");
    ShowProgress(false);
}

void FormRequest::OnHandleSuccessCancelBuddyRequest()
{
    cancelDone_ = true;
    PostToSelf(USER_EVENT_GET_SENT_REQUESTS);
}

}  // namespace Vexel
