#include "forms/form_friends.h"

#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "buddies/buddy_recommendation.h"
#include "content/web2mobile_content_manager.h"
#include "forms/form_main.h"
#include "forms/form_settings.h"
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
using Marlo::Util::GetStringRes;

FormFriends::FormFriends() { Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER); }

result FormFriends::OnInitializing()
{
    LoadBuddyDataList();
    context_.Construct();
    context_.AddElement(kContextDelete, GetStringRes(L"IDS_COM_SK_DELETE"));
    defaultPhoto_.reset(Marlo::Util::LoadBitmapN(L"default_profile_thumbnail.png"));
    InitializeLayout();
    BuddyManager* buddies = Web2Mobile::RunningBuddyManager();
    if (buddies && buddies->IsProgressingGetBuddyList()) {
        Web2Mobile::PostToFormOnScreen(USER_EVENT_BUDDY_LIST_PROGRESSING);
    } else if (buddies && buddies->IsProgressingDelBuddy()) {
        Web2Mobile::PostToFormOnScreen(USER_EVENT_DELETE_BUDDY_PROGRESSING);
    } else if (buddies && buddies->IsDirtyBuddyList()) {
        Web2Mobile::PostToFormOnScreen(USER_EVENT_GET_BUDDY_LIST);
    } else {
        OnHandleRefreshScreen();
    }
    return E_SUCCESS;
}

result FormFriends::_Set_LinkedControls()
{
    const Rectangle area = GetClientAreaBounds();
    list_ = new GroupedListView();
    list_->Construct(Rectangle(0, 0, 480, area.height), GROUPED_LIST_VIEW_STYLE_INDEXED, true, true);
    list_->SetItemProvider(*this);
    list_->AddGroupedListViewItemEventListener(*this);
    list_->SetBackgroundColor(Color(255, 255, 255));
    AddControl(*list_);
    state_ = new Label();
    state_->Construct(Rectangle(0, area.height / 2 - 30, 480, 60), L"");
    state_->SetShowState(false);
    return AddControl(*state_);
}

result FormFriends::_InitalizeHeader()
{
    return FormHelper::SetFormHeader(this, this, FormHelper::HEADER_TYPE_FRIENDS);
}

result FormFriends::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, FormHelper::FOOTER_KIND_TABS, FormHelper::FOOTER_TAB_FRIENDS);
}

void FormFriends::LoadBuddyDataList()
{
    groups_.Construct();
    BuddyManager* buddies = Web2Mobile::RunningBuddyManager();
    if (!buddies) {
        return;
    }
    std::vector<String> titles;
    buddies->GetBuddyCategory(titles);
    for (const String& title : titles) {
        std::unique_ptr<std::vector<FriendData_t>> friends = buddies->GetBuddies(title);
        if (friends && !friends->empty()) {
            groups_.titles->push_back(title);
            groups_.groups->push_back(std::move(*friends));
        }
    }
}

int FormFriends::GetGroupCount() { return groups_.titles ? static_cast<int>(groups_.titles->size()) : 0; }

int FormFriends::GetItemCount(int groupIndex)
{
    if (groupIndex < 0 || groupIndex >= GetGroupCount()) {
        return 0;
    }
    return static_cast<int>((*groups_.groups)[static_cast<std::size_t>(groupIndex)].size());
}

GroupItem* FormFriends::CreateGroupItem(int groupIndex, int itemWidth)
{
    if (GetItemCount(groupIndex) == 0) {
        return nullptr;
    }
    auto* item = new GroupItem();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 32));
    item->SetElement((*groups_.titles)[static_cast<std::size_t>(groupIndex)]);
    item->SetTextColor(Color(0, 0, 0));
    item->SetBackgroundColor(Color(172, 189, 227, 128));
    return item;
}

ListItemBase* FormFriends::CreateItem(int groupIndex, int itemIndex, int itemWidth)
{
    if (itemIndex < 0 || itemIndex >= GetItemCount(groupIndex)) {
        return nullptr;
    }
    const FriendData_t& buddy =
        (*groups_.groups)[static_cast<std::size_t>(groupIndex)][static_cast<std::size_t>(itemIndex)];
    BuddyManager* buddies = Web2Mobile::RunningBuddyManager();
    auto* item = new CustomItem();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), LIST_ANNEX_STYLE_NORMAL);
    const Kwd::Graphics::Bitmap* photo = buddy.photo ? buddy.photo.get() : defaultPhoto_.get();
    if (photo) {
        item->AddElement(Rectangle(10, 10, 80, 80), 29442, *photo);
    }
    const bool fresh = buddies && buddies->IsNewBuddy(buddy.userId);
    const Color ink = fresh ? Color(252, 90, 23) : Color(0, 0, 0);
    if (fresh) {
        item->SetBackgroundColor(Color(255, 249, 228));
    }
    item->AddElement(Rectangle(102, 28, 378, 44), 29443, buddy.name, 38, ink, ink, ink);
    if (buddies && !buddies->IsProgressingDelBuddy() && !buddies->IsProgressingGetBuddyList()) {
        item->SetContextItem(&context_);
    }
    return item;
}

void FormFriends::OnGroupedListViewContextItemStateChanged(GroupedListView&, int groupIndex, int itemIndex,
                                                           int elementId, ListContextItemStatus)
{
    FormMain* main = Web2Mobile::GetFormMain();
    BuddyManager* buddies = Web2Mobile::RunningBuddyManager();
    if (elementId != kContextDelete || itemIndex < 0 || itemIndex >= GetItemCount(groupIndex) || !main || !buddies) {
        return;
    }
    if (main->MsgBox(L"TS_VEXELIDS_VEXL_OPT1_VEXEL_OPT1", L"IDS_VEXL_BODY_DELETE_SELECTED_FRIEND_Q",
                     MSGBOX_STYLE_OKCANCEL, 0) == MSGBOX_RESULT_OK) {
        buddies->SetRequestDeleteBuddy(
            (*groups_.groups)[static_cast<std::size_t>(groupIndex)][static_cast<std::size_t>(itemIndex)].userId);
        Web2Mobile::PostToFormOnScreen(USER_EVENT_DELETE_BUDDY_REQUEST);
    }
}

void FormFriends::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    FormMain* main = Web2Mobile::GetFormMain();
    BuddyManager* buddies = Web2Mobile::RunningBuddyManager();
    switch (actionId) {
        case FormHelper::ACTION_HEADER_INVITE:
            if (buddies && main) {
                buddies->GetBuddyServiceAdapter().SetRecommendationBasedOnContact(true);
                buddies->SetDirtySentBuddyRequestList(true);
                main->SwitchForm(FORM_TYPE_FRIEND_REQUESTS);
            }
            break;
        case FormHelper::ACTION_HEADER_INBOX:
            if (buddies && main) {
                buddies->SetDirtyReceivedBuddyRequestList(true);
                main->SwitchForm(FORM_TYPE_INBOX);
            }
            break;
        case FormHelper::ACTION_TAB_MY_CONTENT: Web2Mobile::PostToFormOnScreen(USER_EVENT_OPEN_CONTENT_BOX); break;
        case FormHelper::ACTION_TAB_SETTINGS: Web2Mobile::PostToFormOnScreen(USER_EVENT_OPEN_SETTINGS); break;
        default: break;
    }
}

void FormFriends::OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    FormMain* main = Web2Mobile::GetFormMain();
    Web2Mobile* app = Web2Mobile::GetRunning();
    switch (id) {
        case USER_EVENT_REFRESH_SCREEN: OnHandleRefreshScreen(); break;
        case USER_EVENT_GET_BUDDY_LIST:
        case USER_EVENT_DELETE_BUDDY_REQUEST:
            if (app) {
                app->SendUserEvent(id, nullptr);
            }
            break;
        case USER_EVENT_BUDDY_LIST_PROGRESSING:
        case USER_EVENT_DELETE_BUDDY_PROGRESSING: OnHandleProgressing(); break;
        case USER_EVENT_BUDDY_LIST_FAILED:
        case USER_EVENT_BUDDY_LIST_DONE:
        case USER_EVENT_DELETE_BUDDY_DONE:
        case USER_EVENT_DELETE_BUDDY_FAILED:
        case USER_EVENT_BUDDY_PHOTOS_DONE: Web2Mobile::PostToFormOnScreen(USER_EVENT_REFRESH_SCREEN); break;
        case USER_EVENT_OPEN_CONTENT_BOX:
            if (main) {
                main->SwitchForm(FORM_TYPE_CONTENT_BOX);
            }
            break;
        case USER_EVENT_OPEN_SETTINGS:
            if (main) {
                main->SwitchForm(FORM_TYPE_SETTINGS);
            }
            break;
        case 9982: UpdateBadges(); break;
        default: break;
    }
    FormCommon::OnUserEventReceivedN(id, args);
}

void FormFriends::OnHandleProgressing()
{
    if (GetGroupCount() > 0) {
        list_->UpdateList();
    }
    list_->RequestRedraw();
    ShowStateMsg(true, L"IDS_VEXL_POP_PLEASE_WAIT_ING");
}

void FormFriends::OnHandleRefreshScreen()
{
    LoadBuddyDataList();
    if (!list_) {
        return;
    }
    list_->UpdateList();
    list_->RequestRedraw();
    ShowStateMsg(true, L"IDS_VEXL_POP_NO_FRIENDS");
    UpdateBadges();
}

void FormFriends::UpdateBadges()
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    Web2MobileContentManager* contents = app ? app->GetContentManager() : nullptr;
    FormHelper::UpdateFooterItemNumberedBadge(this, FormHelper::FOOTER_TAB_MY_CONTENT,
                                              contents ? contents->GetUnreadCounts() : 0);
    BuddyManager* buddies = Web2Mobile::RunningBuddyManager();
    FormHelper::UpdateFooterItemNumberedBadge(this, FormHelper::FOOTER_TAB_FRIENDS,
                                              buddies ? buddies->GetNewBuddyCount() : 0);
}

void FormFriends::ShowStateMsg(bool show, const String& textId)
{
    String text = GetStringRes(textId);
    text.Trim();
    const bool shown = show && GetGroupCount() == 0 && !text.IsEmpty();
    state_->SetText(text);
    state_->SetTextColor(Color(17, 17, 17));
    state_->SetShowState(shown);
    state_->RequestRedraw();
}

void FormFriends::GetFastScrollIndexList(String& out, bool korean)
{
    out.Clear();
    if (korean) {
        for (wchar_t initial : {0x1100, 0x1102, 0x1103, 0x1105, 0x1106, 0x1107, 0x1109, 0x110B, 0x110C, 0x110E, 0x110F,
                                0x1110, 0x1111, 0x1112}) {
            out += initial;
        }
    }
    out += String(L"ABCDEFGHIGKLMNOPQRSTUVWXYZ#");
}

String FormFriends::StateText() const { return state_ && state_->GetShowState() ? state_->GetText() : String(); }

}  // namespace Vexel
