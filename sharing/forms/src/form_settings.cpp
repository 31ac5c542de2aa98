#include "forms/form_settings.h"

#include "app/marlo/form_helper.h"
#include "app/marlo/util.h"
#include "content/web2mobile_content_manager.h"
#include "forms/form_main.h"
#include "forms/web2mobile.h"

namespace Vexel {

using Kwd::E_SUCCESS;
using Kwd::result;
using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using namespace Kwd::Ui::Controls;
namespace FormHelper = Marlo::FormHelper;
using Marlo::Util::GetStringRes;

namespace {

// Each plain row: its text and the event its selection posts.
struct SettingsRow {
    const wchar_t* textId;
    RequestId opens;
};
constexpr SettingsRow kRows[] = {
    {L"IDS_MSG_ABOUT_VEXEL", USER_EVENT_OPEN_ABOUT},
    {L"IDS_VEXL_BODY_APP_INFORMATION_ABB", USER_EVENT_OPEN_APP_INFORMATION},
    {L"IDS_VEXL_HEADER_PROFILE_AND_PRIVACY", USER_EVENT_OPEN_PROFILE},
    {L"IDS_VEXL_BODY_NOTIFICATIONS_ABB", 0},
    {nullptr, 0},
    {L"IDS_VEXL_BODY_FACEBOOK_ACCOUNT_ABB", USER_EVENT_OPEN_FACEBOOK},
    {L"DEBUG : Log View", USER_EVENT_OPEN_DEBUG_LOG},
};

}  // namespace

FormSettings::FormSettings(Web2MobileContentManager* manager) : manager_(manager)
{
    Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
}

result FormSettings::OnInitializing()
{
    const Rectangle area = GetClientAreaBounds();
    list_ = new ListView();
    list_->Construct(Rectangle(12, 12, 456, area.height - 12), false, false);
    list_->SetBackgroundColor(Color(255, 255, 255));
    list_->SetItemProvider(*this);
    list_->AddListViewItemEventListener(*this);
    AddControl(*list_);
    InitializeLayout();
    UpdateBadges();
    Web2Mobile* app = Web2Mobile::GetRunning();
    if (app && app->IsProgressingPushRegistering()) {
        Web2Mobile::PostToFormOnScreen(9711);
    } else if (app && app->IsProgressingNotificationChange()) {
        Web2Mobile::PostToFormOnScreen(USER_EVENT_NOTIFICATION_CHANGING);
    } else {
        Web2Mobile::PostToFormOnScreen(USER_EVENT_REFRESH_SCREEN);
    }
    return E_SUCCESS;
}

result FormSettings::_InitalizeHeader()
{
    const result r = FormHelper::SetFormHeader(this, this, FormHelper::HEADER_TYPE_PLAIN);
    Web2Mobile* app = Web2Mobile::GetRunning();
    String title = GetStringRes(L"IDS_COM_BODY_SETTINGS");
    if (app && app->IsDebugMode()) {
        title += String(L"(Debug)");
    }
    return IsFailed(r) ? r : FormHelper::UpdateHeaderTitle(this, title, L"");
}

result FormSettings::_InitalizeFooter()
{
    return FormHelper::SetFormFooter(this, this, FormHelper::FOOTER_KIND_TABS, FormHelper::FOOTER_TAB_SETTINGS);
}

int FormSettings::GetItemCount()
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    return app && app->IsDebugMode() ? 7 : 6;
}

String FormSettings::NotificationTextId()
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    if (app && app->IsProgressingPushRegistering()) {
        return L"IDS_COM_POP_INITIALIZING";
    }
    if (app && app->IsNotificationChangePossible()) {
        return L"IDS_VEXL_POP_ENABLE_THIS_NOTIFICATION_TO_RECEIVE_ALERTS_WHEN_NOT_USING_VEXEL";
    }
    return L"IDS_VEXL_POP_CONNECT_TO_NETWORK_AND_TRY_AGAIN";
}

ListItemBase* FormSettings::CreateItem(int index, int itemWidth)
{
    if (index < 0 || index >= GetItemCount()) {
        return nullptr;
    }
    const Color black(0, 0, 0);
    auto* item = new CustomItem();
    if (index == kNotificationRow + 1) {
        const String text = GetStringRes(NotificationTextId());
        const int lines =
            std::max(1, Web2Mobile::GetLines(L"CHARACTER", text, 30, 432, Kwd::Graphics::FONT_STYLE_PLAIN));
        item->Construct(Kwd::Graphics::Dimension(itemWidth, lines * 30 + 24), LIST_ANNEX_STYLE_NORMAL);
        const Color grey = Web2Mobile::GetRunning() && Web2Mobile::GetRunning()->IsNotificationChangePossible()
                               ? Color(153, 153, 153)
                               : Color(255, 0, 0);
        item->AddElement(Rectangle(15, 12, 432, lines * 30), 500, text, 30, grey, grey, grey);
        return item;
    }
    const bool notification = index == kNotificationRow;
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100),
                    notification ? LIST_ANNEX_STYLE_ONOFF_SLIDING : LIST_ANNEX_STYLE_DETAILED);
    const wchar_t* id = kRows[index].textId;
    const String text = index == 6 ? String(id) : GetStringRes(id);
    item->AddElement(Rectangle(12, 28, notification ? 336 : 370, 44), 500, text, 38, black, black, black);
    return item;
}

void FormSettings::OnListViewItemStateChanged(ListView&, int index, int, ListItemStatus status)
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    if (!app || index < 0 || index >= GetItemCount()) {
        return;
    }
    if (index != kNotificationRow) {
        if (kRows[index].opens != 0) {
            Web2Mobile::PostToFormOnScreen(kRows[index].opens);
        }
        return;
    }
    if (status == LIST_ITEM_STATUS_SELECTED) {
        Rebuild();
        return;
    }
    // The switch moves only while a change is possible.
    if (!app->IsNotificationChangePossible()) {
        list_->SetItemChecked(index, status != LIST_ITEM_STATUS_CHECKED);
        Rebuild();
        return;
    }
    app->SetNotificationToReg(status == LIST_ITEM_STATUS_CHECKED ? 1 : 0);
    app->SendUserEvent(USER_EVENT_NOTIFICATION_CHANGE, nullptr);
    Rebuild();
}

void FormSettings::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == FormHelper::ACTION_TAB_MY_CONTENT) {
        Web2Mobile::PostToFormOnScreen(USER_EVENT_OPEN_CONTENT_BOX);
    } else if (actionId == FormHelper::ACTION_TAB_FRIENDS) {
        Web2Mobile::PostToFormOnScreen(USER_EVENT_OPEN_FRIENDS);
    }
}

void FormSettings::UpdateBadges()
{
    Web2Mobile* app = Web2Mobile::GetRunning();
    FormHelper::UpdateFooterItemNumberedBadge(this, FormHelper::FOOTER_TAB_MY_CONTENT,
                                              manager_ ? manager_->GetUnreadCounts() : 0);
    FormHelper::UpdateFooterItemNumberedBadge(
        this, FormHelper::FOOTER_TAB_FRIENDS,
        app && app->GetBuddyManager() ? app->GetBuddyManager()->GetNewBuddyCount() : 0);
}

void FormSettings::Rebuild()
{
    list_->UpdateList();
    int setting = 1;
    Web2Mobile* app = Web2Mobile::GetRunning();
    list_->SetItemChecked(kNotificationRow, app && app->GetNotificationFromReg(setting));
    list_->RequestRedraw();
}

void FormSettings::OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args)
{
    FormMain* main = Web2Mobile::GetFormMain();
    Web2Mobile* app = Web2Mobile::GetRunning();
    switch (id) {
        case USER_EVENT_REFRESH_SCREEN:
            UpdateBadges();
            Rebuild();
            break;
        case USER_EVENT_PUSH_REGISTERING:
        case USER_EVENT_PUSH_REGISTER_FAILED:
        case USER_EVENT_PUSH_REGISTERED:
        case USER_EVENT_NOTIFICATION_CHANGING: Rebuild(); break;
        case USER_EVENT_NOTIFICATION_CHANGE_FAILED:
        case USER_EVENT_NOTIFICATION_CHANGED: Web2Mobile::PostToFormOnScreen(USER_EVENT_REFRESH_SCREEN); break;
        case USER_EVENT_BUDDY_LIST_FAILED:
        case USER_EVENT_BUDDY_LIST_DONE:
        case 9982: UpdateBadges(); break;
        case USER_EVENT_OPEN_CONTENT_BOX:
            if (main) {
                main->SwitchForm(FORM_TYPE_CONTENT_BOX);
            }
            break;
        case USER_EVENT_OPEN_FRIENDS:
            if (main) {
                main->SwitchForm(FORM_TYPE_FRIENDS);
            }
            break;
        case USER_EVENT_OPEN_ABOUT:
        case USER_EVENT_OPEN_APP_INFORMATION:
        case USER_EVENT_OPEN_PROFILE:
        case USER_EVENT_OPEN_DEBUG_LOG: {
            const int types[] = {FORM_TYPE_ABOUT, FORM_TYPE_APP_INFORMATION, FORM_TYPE_PROFILE, 0, FORM_TYPE_DEBUG_LOG};
            if (main) {
                main->SwitchForm(types[id - USER_EVENT_OPEN_ABOUT]);
            }
            break;
        }
        case USER_EVENT_OPEN_FACEBOOK:
            if (main) {
                main->SwitchForm(app && app->IsSignedInFacebook() ? FORM_TYPE_FACEBOOK : FORM_TYPE_FACEBOOK_SIGNIN);
            }
            break;
        default: break;
    }
    FormCommon::OnUserEventReceivedN(id, args);
}

}  // namespace Vexel
