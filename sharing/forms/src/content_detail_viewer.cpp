#include "forms/content_detail_viewer.h"

#include <memory>

#include "app/marlo/util.h"
#include "content/web2mobile_content_manager.h"
#include "forms/form_main.h"
#include "forms/form_share_friends.h"
#include "forms/popup_share.h"
#include "forms/web2mobile.h"
#include "kwd/app/app_control.h"
#include "kwd/app/app_manager.h"
#include "kwd/base/collection/array_list.h"

namespace Vexel {

using Kwd::Base::String;

namespace {

constexpr int kActionShare = 24832;
constexpr int kActionOpenInBrowser = 24833;
constexpr int kActionDelete = 20483;

std::string Column(Kwd::Io::DbEnumerator& row, int column)
{
    String text;
    row.GetStringAt(column, text);
    return text.ToUtf8();
}

std::string Res(const wchar_t* id) { return Marlo::Util::GetStringRes(id).ToUtf8(); }

}  // namespace

bool StartAppControl(const String& provider, const String& operation, std::initializer_list<std::string> arguments)
{
    std::unique_ptr<Kwd::App::AppControl> control(Kwd::App::AppManager::FindAppControlN(provider, operation));
    if (!control) {
        return false;
    }
    Kwd::Base::Collection::ArrayList list;
    list.Construct();
    for (const std::string& argument : arguments) {
        list.Add(new String(argument.c_str()));
    }
    const bool started = !IsFailed(control->Start(&list, nullptr));
    list.RemoveAll(true);
    return started;
}

Web2MobileContentDetailViewer::Web2MobileContentDetailViewer(Web2MobileContentManager* manager, int typeId,
                                                             const String& contentId)
    : manager_(manager), contentId_(contentId)
{
    content_.typeId = typeId;
}

Web2MobileContentDetailViewer::~Web2MobileContentDetailViewer() = default;

void Web2MobileContentDetailViewer::SetLocation(double latitude, double longitude)
{
    content_.latitude = latitude;
    content_.longitude = longitude;
}

void Web2MobileContentDetailViewer::GetInfo()
{
    if (!manager_) {
        return;
    }
    if (contentId_.IsEmpty()) {
        contentId_ = manager_->GetLastFetchedContentId();
    } else {
        manager_->SetLastFetchedContentId(contentId_);
        manager_->SetReadContent(contentId_);
    }
    if (std::unique_ptr<Kwd::Io::DbEnumerator> row{manager_->FetchContentData(contentId_)}) {
        row->GetIntAt(2, timestamp_);
        content_.pageUrl = Column(*row, 3);
        content_.contentUrl = Column(*row, 4);
        content_.title = Column(*row, 5);
        content_.description = Column(*row, 6);
        folderPath_ = String(Column(*row, 8).c_str());
        sender_ = String(Column(*row, 10).c_str());
        extraInfo_ = String(Column(*row, 11).c_str());
    } else if (std::unique_ptr<Kwd::Io::DbEnumerator> raw{manager_->FetchRawContentData(contentId_)}) {
        raw->GetIntAt(2, timestamp_);
        content_.title = Res(L"IDS_COM_POP_LOADING");
    }
    manager_->FormatTimeSpan(timestamp_, timeText_);
}

bool Web2MobileContentDetailViewer::OnAction(Kwd::Ui::Controls::Form* form, int actionId)
{
    FormMain* main = Web2Mobile::GetFormMain();
    switch (actionId) {
        case kActionShare:
            if (!sharePopup_) {
                sharePopup_ = std::make_unique<PopupShare>(this, contentId_);
            }
            sharePopup_->Show();
            return true;
        case kActionOpenInBrowser: return OnHandleOpenInBrowser(form);
        case kActionDelete:
            if (main && main->MsgBox(L"IDS_COM_SK_DELETE", L"IDS_VEXL_POP_DELETE_SELECTED_CONTENT_Q",
                                     Kwd::Ui::Controls::MSGBOX_STYLE_OKCANCEL, 0) == 1) {
                if (manager_) {
                    manager_->DeleteItem(contentId_, true);
                }
                main->GoBack();
            }
            return true;
        default: return false;
    }
}

void Web2MobileContentDetailViewer::ShareContent(int method)
{
    switch (method) {
        case SHARE_BY_VEXEL: ShareByVexel(); break;
        case SHARE_BY_MESSAGE: ShareByMessage(); break;
        case SHARE_BY_EMAIL: ShareByEMail(); break;
        case SHARE_BY_FACEBOOK: ShareByFacebook(); break;
        default: break;
    }
}

void Web2MobileContentDetailViewer::ShareByVexel()
{
    FormShareFriends::ClearSelectedContents(10);
    FormShareFriends::AddSelectedContents(contentId_.GetPointer());
    if (FormMain* main = Web2Mobile::GetFormMain()) {
        main->SwitchForm(FORM_TYPE_SHARE_FRIENDS);
    }
}

void Web2MobileContentDetailViewer::ShareByMessage()
{
    String text;
    GetStringForMMS(text);
    StartAppControl(L"kwd.appcontrol.MESSAGE", L"kwd.appcontrol.operation.COMPOSE", {"type:MMS", text.ToUtf8()});
}

void Web2MobileContentDetailViewer::ShareByEMail()
{
    String html;
    GetStringForEmail(html);
    StartAppControl(L"kwd.appcontrol.EMAIL", L"kwd.appcontrol.operation.COMPOSE",
                    {"subject:" + content_.title, html.ToUtf8(), "to:"});
}

void Web2MobileContentDetailViewer::ShareByFacebook()
{
    if (manager_) {
        manager_->CancelAll();
    }
    if (FormMain* main = Web2Mobile::GetFormMain()) {
        main->SwitchForm(FORM_TYPE_CONTENT_POST, contentId_.GetPointer());
    }
}

bool Web2MobileContentDetailViewer::OnHandleOpenInBrowser(Kwd::Ui::Controls::Form* form)
{
    FormMain* main = Web2Mobile::GetFormMain();
    if (!main || main->MsgBox(L"", L"IDS_VEXL_POP_OPEN_CONTENT_IN_BROWSER_Q", Kwd::Ui::Controls::MSGBOX_STYLE_OKCANCEL,
                              0) != 1) {
        return true;
    }
    std::unique_ptr<Kwd::App::AppControl> browser(
        Kwd::App::AppManager::FindAppControlN(L"kwd.appcontrol.BROWSER", Kwd::App::APPCONTROL_OPERATION_VIEW));
    if (!browser) {
        return true;
    }
    if (auto* viewer = dynamic_cast<FormCommon*>(form)) {
        viewer->OnUserEventReceivedN(USER_EVENT_VIEWER_STOP_LOADING, nullptr);
    }
    StartAppControl(L"kwd.appcontrol.BROWSER", Kwd::App::APPCONTROL_OPERATION_VIEW,
                    {BrowserArgument(content_, Web2Mobile::Links())});
    return true;
}

void Web2MobileContentDetailViewer::GetStringForMMS(String& out) const
{
    out = String(MessageText(content_, Web2Mobile::Links(), Res(L"IDS_VEXL_BODY_SENT_FROM_VEXEL")).c_str());
}

void Web2MobileContentDetailViewer::GetStringForEmail(String& out) const
{
    std::string greeting = Res(L"IDS_VEXL_BODY_HEY_THERE_ID_LIKE_TO_SHARE_THIS_WITH_YOU");
    greeting.erase(0, greeting.find_first_not_of(" \t\r\n"));
    greeting.erase(greeting.find_last_not_of(" \t\r\n") + 1);
    out = String(EmailText(content_, Web2Mobile::Links(), greeting, Res(L"IDS_VEXL_BODY_VIEW_CONTENT_C"),
                           Res(L"IDS_VEXL_BODY_SENT_FROM_VEXEL"))
                     .c_str());
}

}  // namespace Vexel
