#include "imforms/form_manager.h"
#include "form_parts.h"

#include "imforms/account_list_form.h"
#include "imforms/buddy_edit_forms.h"
#include "imforms/buddy_list_form.h"
#include "imforms/chat_screen_form.h"
#include "imforms/profile_forms.h"
#include "imforms/quick_text_forms.h"
#include "imforms/saved_conversation_forms.h"
#include "imforms/settings_form.h"
#include "imforms/startup_forms.h"
#include "kwd/app/application.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;

namespace {

using form_parts::Text;

ICL_Manager* g_icl = nullptr;

// The forms' user events as the platform delivers them: the id in a request of its own.
constexpr RequestId kFormEventBase = 0x494D0000;

// The controller's box styles are numbered apart from the platform's: cast as they were, a
// Retry box showed Yes, No and Cancel, and a Yes/No box OK and Cancel, whose answers the
// controller never read as Retry or Yes.
Kwd::Ui::Controls::MessageBoxStyle PlatformBoxStyle(int style)
{
    switch (style) {
        case IM_MSGBOX_YESNO: return Kwd::Ui::Controls::MSGBOX_STYLE_YESNO;
        case IM_MSGBOX_RETRYCANCEL: return Kwd::Ui::Controls::MSGBOX_STYLE_RETRYCANCEL;
        default: return Kwd::Ui::Controls::MSGBOX_STYLE_OK;
    }
}

}  // namespace

IMUI_FormManager::IMUI_FormManager() { LoadBubbleImages(); }

IMUI_FormManager::~IMUI_FormManager()
{
    for (Bitmap*& frame : pAnimation) {
        delete frame;
        frame = nullptr;
    }
}

ICL_Manager* IMUI_FormManager::GetICL() const { return g_icl; }

result IMUI_FormManager::CreateUIManager(void* lParam)
{
    if (lParam == nullptr) {
        return E_FAILURE;
    }
    g_icl = static_cast<ICL_Manager*>(lParam);
    pFrame = Kwd::Ui::Controls::Frame::GetInstance();
    for (std::size_t i = 0; i < pAnimation.size(); ++i) {
        delete pAnimation[i];
        const std::wstring name =
            L"/Res/Image_480x800/COMMON/00_processing_processing_full_ani0" + std::to_wstring(i) + L".png";
        pAnimation[i] = GetBitmapN(String(name.c_str()), Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888, 0, 0, false);
    }
    return E_SUCCESS;
}

result IMUI_FormManager::DestroyUIManager()
{
    if (Entry_Account* account =
            g_icl != nullptr && g_icl->account_Manager ? g_icl->account_Manager->current_account : nullptr) {
        im_emoticon_unload(account->GetISP());
    }
    for (Bitmap*& frame : pAnimation) {
        delete frame;
        frame = nullptr;
    }
    return E_SUCCESS;
}

Bitmap* IMUI_FormManager::GetBitmapN(const String& path, Kwd::Graphics::BitmapPixelFormat format, int width, int height,
                                     bool resize) const
{
    if (!g_pImage) {
        return nullptr;
    }
    return resize ? g_pImage->DecodeN(path, format, width, height) : g_pImage->DecodeN(path, format);
}

UIBaseForm* IMUI_FormManager::NewFormOf(int state)
{
    switch (state) {
        case STATE_STARTUP: return new IMUI_Startup();
        case STATE_ACCOUNTLIST: return new IMUI_AccountList();
        case STATE_SIGNOUT: return new IMUI_SignOut();
        case STATE_BUDDYLIST: return new IMUI_BuddyList();
        case STATE_CHATSCREEN: return new IMUI_ChatScreen();
        case STATE_SAVEDCONVERSATIONLIST: return new IMUI_SavedConversationList();
        case STATE_SAVEDCONVERSATIONPROTECTION: return new IMUI_SavedConversationProtection();
        case STATE_DELETECONVERSATION: return new IMUI_DeleteConversationList();
        case STATE_SAVEDCONVERSATIONVIEW: return new IMUI_SavedConversationView();
        case STATE_CHANGINGMYSTATUS:
        case STATE_SETTINGSTATUS: return new IMUI_ChangeMyStatus();
        case STATE_ADDBUDDY: return new IMUI_AddBuddy();
        case STATE_SETTING: return new IMUI_Setting();
        case STATE_QUICKTEXT: return new IMUI_QuickText();
        case STATE_QUICKTEXTADD: return new IMUI_QuickTextAdd();
        case STATE_QUICKTEXT_DELETE: return new IMUI_QuickTextDelete();
        case STATE_BLOCKLIST: return new IMUI_BlockBuddyList();
        case STATE_UNBLOCKLIST: return new IMUI_UnblockBuddyList();
        case STATE_SETTINGNAME: return new IMUI_ChangeDisplayName();
        case STATE_SETTINGPERSONALMESSAGE: return new IMUI_ChangePersonalMessage();
        case STATE_ADDBLOCKBUDDY: return new IMUI_AddBlockBuddy();
        case STATE_DETAILVIEW: return new IMUI_BuddyDetail();
        case STATE_MYPROFILE: return new IMUI_MyProfile();
        default: return nullptr;
    }
}

void IMUI_FormManager::VirtualKeypadUp(UIBaseForm& form)
{
    // The input forms open with their keypad up.
    if (auto* input = dynamic_cast<UIInputForm*>(&form)) {
        input->VirtualKeypadUp();
    } else if (auto* quickText = dynamic_cast<IMUI_QuickTextAdd*>(&form)) {
        quickText->VirtualKeypadUp();
    }
}

String IMUI_FormManager::AddedBuddyID() const
{
    const auto* add = dynamic_cast<const IMUI_AddBuddy*>(pBaseForm);
    const Entry_Buddy* added = add != nullptr ? add->GetAddedBuddy() : nullptr;
    return added != nullptr ? added->GetBuddyID() : String();
}

bool IMUI_FormManager::ShowsState(int state)
{
    const std::unique_ptr<UIBaseForm> form(NewFormOf(state));
    return form != nullptr;
}

void IMUI_FormManager::im_form_change(int cur_state, int wParam, void* lParam)
{
    current_state = cur_state;
    if (pFrame == nullptr) {
        pFrame = Kwd::Ui::Controls::Frame::GetInstance();
    }
    if (cur_state == STATE_SEARCHLIST) {
        // The buddy list stays on screen and takes the search's arguments.
        if (pBaseForm != nullptr) {
            pBaseForm->CreateForm(this, wParam, lParam);
            pBaseForm->ReDraw();
        }
        return;
    }
    if (cur_state == STATE_ACCOUNTLIST && g_icl != nullptr && g_icl->account_Manager) {
        if (Entry_Account* account = g_icl->account_Manager->current_account) {
            im_emoticon_unload(account->GetISP());
        }
    }
    std::unique_ptr<UIBaseForm> form(NewFormOf(cur_state));
    if (!form) {
        return;
    }
    // A form that cannot be made is not shown: the previous one stays, and the failure is
    // told (showing a half-made form left a screen without controls).
    if (IsFailed(form->CreateForm(this, wParam, lParam)) || pFrame == nullptr || IsFailed(pFrame->AddControl(*form))) {
        if (pBaseForm != nullptr) {
            pBaseForm->CreateMsgPopup(String(), Text("IDS_IM_POP_UNABLE_TO_OPERATE"),
                                      Kwd::Ui::Controls::MSGBOX_STYLE_OK);
        }
        return;
    }
    pBaseForm = form.release();
    pFrame->SetCurrentForm(*pBaseForm);
    VirtualKeypadUp(*pBaseForm);
    pBaseForm->ReDraw();
    if (pPreviousForm != nullptr && pPreviousForm != pBaseForm) {
        pFrame->RemoveControl(*pPreviousForm);
    }
    pPreviousForm = pBaseForm;
}

void IMUI_FormManager::im_event_process(int eventid, int wParam, void* lParam)
{
    ICL_Manager* icl = g_icl;
    if (icl == nullptr) {
        return;
    }
    icl->processRetryEvt = eventid;
    icl->processRetrywParam = wParam;
    icl->processRetrylParam = lParam;
    switch (eventid) {
        case EVENT_SIGNOUT_TIMEOUT: icl->Event_Process_SignOutComplate(); return;
        case EVENT_BUDDYLIST_SELECTED_CONVERSATION_ITEM: icl->Event_Process_SelectedConversationItem(); return;
        case EVENT_BUDDYLIST_POPUP_ACCEPT_INVITE: icl->Event_Process_AcceptInvite(wParam, lParam); return;
        case EVENT_CHATSCREEN_SEND: icl->Event_Process_Send(lParam); return;
        case EVENT_DELETECONVERSATION_DELETE: icl->Event_Process_DeleteSavedConversation(wParam); return;
        case EVENT_SAVEDCONVERSATIONVIEW_DELETE: icl->Event_Process_DeleteConversation(lParam); return;
        case EVENT_SAVEDCONVERSATIONVIEW_LOCK: icl->Event_Process_ConversationUpdateLock(1, lParam); return;
        case EVENT_SAVEDCONVERSATIONVIEW_UNLOCK: icl->Event_Process_ConversationUpdateLock(0, lParam); return;
        case EVENT_QUICKTEXT_DELETE: icl->Event_Process_DeleteQuickText(wParam, lParam); return;
        case EVENT_SAVE_CONVERSATION: icl->Event_Process_SaveConversation(lParam); return;
        case EVENT_PROCESS_SAVEDCONVERSATIONLISTORDER: icl->Event_ProcessSaveConversationListOrder(wParam); return;
        case EVENT_END_CONVERSATION: icl->Event_Process_EndConversation(lParam, true); return;
        case EVENT_BLOCK: icl->Event_Process_Block(lParam); return;
        case EVENT_PROCESS_CHANGEACCOUNT: icl->Event_Process_ChangeAccount(wParam, lParam); return;
        case EVENT_SETTING_NAME: icl->Event_State_Change(STATE_SETTINGNAME, wParam, lParam); return;
        case EVENT_SETTING_PERSONALMESSAGE:
            icl->Event_State_Change(STATE_SETTINGPERSONALMESSAGE, wParam, lParam);
            return;
        case EVENT_SETTING_SATAUS: icl->Event_State_Change(STATE_SETTINGSTATUS, wParam, lParam); return;
        case EVENT_MOVE_RESTORECONVERSATION:
            icl->Event_State_Change(STATE_SAVEDCONVERSATIONLIST, wParam, lParam);
            return;
        case EVENT_MOVE_BLOCKLIST: icl->Event_State_Change(STATE_BLOCKLIST, wParam, lParam); return;
        case EVENT_MOVE_DETAILVIEW: icl->Event_State_Change(STATE_DETAILVIEW, wParam, lParam); return;
        case EVENT_MOVE_ADDBUDDY: icl->Event_State_Change(STATE_ADDBUDDY, wParam, lParam); return;
        case EVENT_MOVE_DELETECONVERSATION: icl->Event_State_Change(STATE_DELETECONVERSATION, wParam, lParam); return;
        case EVENT_MOVE_PROTECTCONVERSATION:
            icl->Event_State_Change(STATE_SAVEDCONVERSATIONPROTECTION, wParam, lParam);
            return;
        case EVENT_MOVE_UNBLOCKBUDDYLIST: icl->Event_State_Change(STATE_UNBLOCKLIST, wParam, lParam); return;
        case EVENT_MOVE_ADDBLOCKBUDDY: icl->Event_State_Change(STATE_ADDBLOCKBUDDY, wParam, lParam); return;
        case EVENT_MOVE_SEARCHLIST: icl->Event_State_Change(STATE_SEARCHLIST, wParam, lParam); return;
        case EVENT_MOVE_QUICKTEXT: icl->Event_State_Change(STATE_QUICKTEXT, wParam, lParam); return;
        case EVENT_MOVE_QUICKTEXT_DELETE: icl->Event_State_Change(STATE_QUICKTEXT_DELETE, wParam, lParam); return;
        case EVENT_MOVE_MYPROFILE: icl->Event_State_Change(STATE_MYPROFILE, wParam, lParam); return;
        case EVENT_HEADER_SETTING: icl->Event_State_Change(STATE_SETTING, wParam, lParam); return;
        case EVENT_SIGNOUT: icl->Event_Process_Signout(); return;
        case EVENT_TERMINATE: icl->Terminate(); return;
        case EVENT_DELETE_BUDDY: icl->Event_Process_DeleteBuddy(wParam, lParam); return;
        case EVENT_ADDBUDDY_DONE: icl->Event_Process_AddBuddyDone(wParam, lParam); return;
        case EVENT_ADDBLOCKBUDDY_DONE: icl->Event_Process_AddBlockBuddyDone(wParam, lParam); return;
        case EVENT_UNBLOCK: icl->Event_Process_Unblock(lParam); return;
        case EVENT_SETOWNERROSTER: icl->Event_Process_SetOwnerRoster(lParam); return;
        case EVENT_PROCESS_CHANGEMYSTATUS: icl->Event_Process_ChangeMyStatus(lParam); return;
        case EVENT_PROCESS_CHANGEPERSONALMESSAGE: icl->Event_Process_ChangePersonalMessage(lParam); return;
        case EVENT_BACK: icl->im_state_prev(); return;
        case EVENT_STATE_CHANGE: return;
        default:
            ActionBuddyID = String();
            icl->im_event_process(eventid, wParam, lParam);
            return;
    }
}

void IMUI_FormManager::im_popup_progress(String title, String text)
{
    if (pBaseForm != nullptr) {
        pBaseForm->TimerStop_Popup();
        pBaseForm->Delete_Popup();
        pBaseForm->Create_Popup(title, text);
    }
}

void IMUI_FormManager::im_popup_netDisconnectMsg(int reason)
{
    static const char* const kReasons[] = {"IDS_IM_POP_NET_FAIL", "IDS_IM_POP_CHECK_THE_PUSH_SYNC_OPTION",
                                           "IDS_IM_POP_CHECK_THE_ROAMING_OPTION", "IDS_IM_POP_CHECK_THE_BATTERY",
                                           "IDS_IM_POP_CHECK_THE_PEAK_TIME_OPTIONS"};
    const char* text = reason >= Yx_UNREACHABLE_PAUSED && reason <= Yx_UNREACHABLE_OUTSIDE_PUSH_WINDOW
                           ? kReasons[reason]
                           : kReasons[0];
    CreateNetworkMsgPopup(Text("IDS_IM_POP_SERVER_DISCONNECTED"), Text(text));
}

void IMUI_FormManager::im_popup_netConnectMsg()
{
    CreateNetworkMsgPopup(Text("IDS_IM_POP_CONNECTED_TO_SERVER"), Text("IDS_IM_POP_NETWORK_RECONNECTED"));
}

void IMUI_FormManager::im_send_chat(String text, int token)
{
    if (current_state != STATE_CHATSCREEN) {
        return;
    }
    if (auto* chat = dynamic_cast<IMUI_ChatScreen*>(pBaseForm)) {
        chat->CreateSendMsg(text, token);
    }
}

void IMUI_FormManager::im_redraw_chat(int MsgType, String text)
{
    if (current_state != STATE_CHATSCREEN) {
        return;
    }
    if (auto* chat = dynamic_cast<IMUI_ChatScreen*>(pBaseForm)) {
        chat->UpdateChatText(MsgType, text);
        chat->ReDraw();
    }
}

void IMUI_FormManager::AccountListAnimation(int value)
{
    if (auto* list = dynamic_cast<IMUI_AccountList*>(pBaseForm)) {
        list->SetStartMode(value);
        list->StartAnimation();
    }
}

void IMUI_FormManager::AccountListStopAnimation()
{
    if (g_icl == nullptr || g_icl->current_state != STATE_ACCOUNTLIST) {
        return;
    }
    if (auto* list = dynamic_cast<IMUI_AccountList*>(pBaseForm)) {
        list->StopAnimation();
    }
    SendBaseFormUserEvent(EVENT_ACCOUNTLIST_REFRESH);
}

void IMUI_FormManager::SendBaseFormUserEvent(int eventId)
{
    // From the engine's receive thread too: the platform queues it for the form's thread. The
    // form on screen when it arrives takes it.
    Kwd::App::Application* app = Kwd::App::Application::GetInstance();
    if (app != nullptr) {
        app->SendUserEvent(kFormEventBase + eventId, nullptr);
    }
}

void IMUI_FormManager::DeliverFormEvent(RequestId requestId)
{
    if (pBaseForm != nullptr && requestId > kFormEventBase && requestId < kFormEventBase + EVENT_STATENAME_MAXID) {
        pBaseForm->OnUserEventReceivedN(requestId - kFormEventBase, nullptr);
    }
}

bool IMUI_FormManager::IsFormEvent(RequestId requestId)
{
    return requestId > kFormEventBase && requestId < kFormEventBase + EVENT_STATENAME_MAXID;
}

void IMUI_FormManager::CloseProgressPopup()
{
    if (pBaseForm != nullptr) {
        pBaseForm->TimerStop_Popup();
        pBaseForm->Delete_Popup();
    }
}

int IMUI_FormManager::CreateMsgPopup(String title, String text, int style)
{
    if (pBaseForm == nullptr) {
        return IM_MSGBOX_RESULT_OK;
    }
    return pBaseForm->CreateMsgPopup(title, text, PlatformBoxStyle(style));
}

void IMUI_FormManager::CreateNetworkMsgPopup(String title, String text)
{
    if (pBaseForm != nullptr) {
        pBaseForm->CreateNetworkMsgPopup(title, text, Kwd::Ui::Controls::MSGBOX_STYLE_OK);
    }
}

void IMUI_FormManager::DeleteNetworkMsgPopup()
{
    if (pBaseForm != nullptr) {
        pBaseForm->DeleteNetworkMsgPopup();
    }
}

String IMUI_FormManager::GetISPText(int isp) { return pBaseForm != nullptr ? pBaseForm->GetISPText(isp) : String(); }

bool IMUI_FormManager::IsFormVisible() const { return pBaseForm != nullptr && pBaseForm->IsVisible(); }

int IMUI_FormManager::CountDownUnblock() { return pBaseForm != nullptr ? --pBaseForm->unblockCount : 0; }

void IMUI_FormManager::SetInvitedBuddy(String id)
{
    if (auto* buddies = dynamic_cast<IMUI_BuddyList*>(pBaseForm)) {
        buddies->SetInvitedBuddy(id);
    }
}
