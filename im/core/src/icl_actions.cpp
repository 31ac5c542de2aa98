// The controller's operations behind the account list's and the buddy list's user actions:
// opening an account, sending a message, signing out.
#include "icl_ui.h"
#include "imcore/icl_manager.h"
#include "imcore/yx_adapter.h"

using icl_ui::CloseProgress;
using icl_ui::SendFormEvent;
using icl_ui::Text;
using Kwd::Base::String;

bool ICL_Manager::NetworkUsable()
{
    Entry_Account* account = CurrentAccount();
    if (account == nullptr) {
        return false;
    }
    if (!account->GetnetworkStatus()) {
        if (imui != nullptr) {
            imui->im_popup_netDisconnectMsg(account->GetNetDisableReason());
        }
        return false;
    }
    return true;
}

void ICL_Manager::Event_Process_ChangeAccount(int wParam, void* /*lParam*/)
{
    GlobalLock lock;
    Entry_Account* account = account_Manager->GetAccountfromAID(wParam);
    account_Manager->current_account = account;
    if (account == nullptr) {
        if (imui != nullptr) {
            imui->CreateMsgPopup(String(), Text("IDS_IM_POP_ACCOUNT_DOES_NOT_EXIST"), IM_MSGBOX_OK);
        }
        return;
    }
    account_Manager->current_account_index = account_Manager->GetAccountIndex(wParam);
    lineup_type = LineUpTypeOf(account->GetISP());
    if (!NetworkUsable()) {
        return;
    }
    account->RemoveAllBuddy();
    if (yx->imYx_processGetBuddyList(account->GetAccountID()) == -1) {
        icl_druvanRequestFailPopup();
        return;
    }
    caOvertaken = false;
    if (imui != nullptr) {
        imui->SendBaseFormUserEvent(EVENT_ACCOUNTLIST_GETBUDDYLIST);
    }
}

void ICL_Manager::Event_Process_Send(void* lParam)
{
    if (lParam == nullptr) {
        return;
    }
    const String typed = *static_cast<String*>(lParam);
    // Line ends travel as line feeds; the request writer escapes what XML needs, so the text
    // goes as typed otherwise (escaping "<" and ">" here but not "&" changed what arrived).
    String sent = typed;
    sent.Replace(L"\r", L"\n");
    GlobalLock lock;
    Entry_Account* account = CurrentAccount();
    if (account == nullptr) {
        return;
    }
    const int token = yx->imYx_processSendMessage(account->GetAccountID(), account->GetChatBuddyID(), sent);
    if (token == -1) {
        icl_druvanRequestFailPopup();
        return;
    }
    if (imui != nullptr) {
        imui->im_send_chat(typed, token);
    }
}

void ICL_Manager::Event_Process_Signout()
{
    GlobalLock lock;
    if (!NetworkUsable()) {
        return;
    }
    Entry_Account* account = CurrentAccount();
    if (account->GetPresetStatus() == YX_OPEARTION_MODE_OFFLINE) {
        im_state_change(current_state, STATE_SIGNOUT, 0, account);
        return;
    }
    if (yx->imYx_processSignOut(account->GetAccountID()) == -1) {
        icl_druvanRequestFailPopup();
    }
    if (imui != nullptr) {
        imui->im_popup_progress(Text("IDS_IM_HEADER_SIGN_OUT"), Text("IDS_IM_BODY_SIGNING_OUT_ING"));
    }
}

void ICL_Manager::Event_Process_SignOutComplate()
{
    PopUntilAccountListOrStartup();
    if (current_state == STATE_STARTUP) {
        Terminate();
        return;
    }
    if (imui != nullptr) {
        imui->im_form_change(STATE_ACCOUNTLIST, account_Manager->GetAccountCount(), account_Manager.get());
    }
}
