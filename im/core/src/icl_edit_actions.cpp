// The controller's operations behind the edit screens: adding and blocking a typed buddy,
// unblocking a list, the own display name, status and personal message, and the results
// that finish them.
#include "icl_ui.h"
#include "imcore/icl_manager.h"
#include "imcore/yx_adapter.h"
#include "kwd/base/collection/array_list.h"

using icl_ui::CloseProgress;
using icl_ui::MessageBox;
using icl_ui::Progress;
using icl_ui::SendFormEvent;
using icl_ui::Text;
using Kwd::Base::String;

namespace {

constexpr int kConfirmed = 1;

}  // namespace

void ICL_Manager::Event_Process_AddBuddyDone(int wParam, void* lParam)
{
    GlobalLock lock;
    auto* buddy = static_cast<Entry_Buddy*>(lParam);
    Entry_Account* account = CurrentAccount();
    if (wParam != kConfirmed) {
        account_Manager->RemoveTempBuddy();
        return;
    }
    if (buddy == nullptr || account == nullptr || yx->imYx_getprocessStatus() == YxPROCESS_ADDBUDDY) {
        return;  // a second Save before the answer would invite the buddy twice
    }
    if (yx->imYx_processAddBuddy(account->GetAccountID(), buddy->GetBuddyID()) == -1) {
        yx->imYx_setprocessStatus(YxPROCESS_NONE);  // nothing went out: a retry may send
        icl_druvanRequestFailPopup();
        return;
    }
    Progress(nullptr, "IDS_IM_POP_ADDING_BUDDY_ING");
}

void ICL_Manager::Event_Process_AddBlockBuddyDone(int wParam, void* lParam)
{
    GlobalLock lock;
    auto* buddy = static_cast<Entry_Buddy*>(lParam);
    Entry_Account* account = CurrentAccount();
    if (wParam != kConfirmed) {
        account_Manager->RemoveTempBuddy();
        im_state_prev();
        return;
    }
    if (buddy == nullptr || account == nullptr) {
        return;
    }
    if (yx->imYx_processBlockBuddy(account->GetAccountID(), buddy->GetBuddyID()) == -1) {
        icl_druvanRequestFailPopup();
        return;
    }
    Progress(nullptr, "IDS_IM_POP_BLOCKING_BUDDY_ING");
    im_state_prev();
}

void ICL_Manager::Event_Process_Unblock(void* lParam)
{
    GlobalLock lock;
    std::unique_ptr<Kwd::Base::Collection::ArrayList> buddies(static_cast<Kwd::Base::Collection::ArrayList*>(lParam));
    if (!NetworkUsable() || !buddies) {
        return;
    }
    Progress(nullptr, "IDS_IM_POP_UNBLOCKING_BUDDY_ING");
    const int accountID = CurrentAccount()->GetAccountID();
    yx->imYx_setprocessStatus(YxPROCESS_NONE);  // a new batch, whatever an old one left
    for (int i = 0; i < buddies->GetCount(); ++i) {
        if (const auto* buddy = static_cast<const Entry_Buddy*>(buddies->GetAt(i))) {
            icl_process_UnBlockBuddy(accountID, buddy->GetBuddyID());
        }
    }
}

void ICL_Manager::Event_Process_SetOwnerRoster(void* lParam)
{
    GlobalLock lock;
    if (lParam == nullptr) {
        return;
    }
    editedAccount.SetAllData(*static_cast<Entry_Account*>(lParam));
    tempEntryAccount = &editedAccount;
    if (yx->imYx_processSetOwnerRoster(tempEntryAccount->GetAccountID(), tempEntryAccount->GetDisplayName()) == -1) {
        MessageBox(String(), Text("IDS_IM_POP_FAILED_TO_UPDATE_DISPLAY_NAME"), IM_MSGBOX_OK);
        return;
    }
    Progress("IDS_IM_HEADER_MY_STATUS", "IDS_IM_POP_UPDATING_DISPLAY_NAME_ING");
}

bool ICL_Manager::SendEditedPresence(void* lParam)
{
    if (!NetworkUsable()) {
        return false;
    }
    if (lParam == nullptr || yx->imYx_getprocessStatus() == YxPROCESS_CHANGEMYSTATUS) {
        return false;  // one change at a time: a second Save before the answer sends nothing
    }
    editedAccount.SetAllData(*static_cast<Entry_Account*>(lParam));
    tempEntryAccount = &editedAccount;
    if (yx->imYx_processChangeMyStatus(tempEntryAccount->GetAccountID(), tempEntryAccount->GetStatus(),
                                       tempEntryAccount->GetStatusText()) == -1) {
        yx->imYx_setprocessStatus(YxPROCESS_NONE);  // nothing went out: a retry may send
        icl_druvanRequestFailPopup();
        return false;
    }
    return true;
}

void ICL_Manager::Event_Process_ChangeMyStatus(void* lParam)
{
    GlobalLock lock;
    if (SendEditedPresence(lParam)) {
        Progress("IDS_IM_HEADER_MY_STATUS", "IDS_IM_POP_UPDATING_MY_STATUS_ING");
    }
}

void ICL_Manager::Event_Process_ChangePersonalMessage(void* lParam)
{
    GlobalLock lock;
    if (SendEditedPresence(lParam)) {
        Progress("IDS_IM_BODY_PERSONAL_MESSAGE", tempEntryAccount->GetISP() == MSGTYPE_YAHOO
                                                     ? "IDS_IM_POP_UPDATING_MY_STATUS_MESSAGE_ING"
                                                     : "IDS_IM_POP_UPDATING_PERSONAL_MESSAGE_ING");
    }
}

void ICL_Manager::OnOwnPresenceConfirmed()
{
    Entry_Account* account = CurrentAccount();
    if (account != nullptr && tempEntryAccount != nullptr && account != tempEntryAccount) {
        account->SetAllData(*tempEntryAccount);
    }
    CloseProgress();
    im_state_prev();
}

void ICL_Manager::OnBuddyAdded()
{
    if (current_state == STATE_BUDDYLIST) {
        CloseProgress();
        SendFormEvent(EVENT_BUDDYLIST_ADD_BUDDY_UPDATE);
        // The end's own result needs the buddy to take the chat off the list: cleared
        // here, the ended conversation stayed listed.
        Event_Process_EndConversation(curEdit_Buddy, false);
        return;
    } else if (current_state == STATE_ADDBUDDY) {
        const String added = imui != nullptr ? imui->AddedBuddyID() : String();
        im_state_prev();
        if (current_state == STATE_BUDDYLIST && imui != nullptr) {
            imui->SetInvitedBuddy(added);
            SendFormEvent(EVENT_BUDDYLIST_ADD_BUDDY_UPDATE);
        }
    } else {
        CloseProgress();
    }
    curEdit_Buddy = nullptr;
}

void ICL_Manager::OnBuddyBlocked()
{
    CloseProgress();
    Entry_Account* account = CurrentAccount();
    curEdit_Buddy = account != nullptr && imui != nullptr ? account->GetBuddy(imui->ActionBuddyID) : nullptr;
    if (curEdit_Buddy == nullptr) {
        return;
    }
    if (current_state == STATE_CHATSCREEN) {
        icl_process_EndConversation(account->GetAccountID(), curEdit_Buddy->GetBuddyID(), true);
    } else if (curEdit_Buddy->GetInChat()) {
        if (yx->imYx_processGetMessageThread(account->GetAccountID(), curEdit_Buddy->GetBuddyID()) == -1) {
            icl_druvanRequestFailPopup();
            return;
        }
        Progress("IDS_IM_POP_REQUEST_CHAT_DATA", "IDS_IM_POP_REQUESTING_CHAT_DATA_ING");
        nextChatStep = NEXT_ENDCONVERSATION;
    }
}

void ICL_Manager::OnBuddyUnblocked()
{
    if (imui == nullptr || imui->CountDownUnblock() > 0) {
        return;  // more answers are awaited
    }
    yx->imYx_setprocessStatus(YxPROCESS_NONE);
    CloseProgress();
    if (current_state == STATE_UNBLOCKLIST) {
        im_state_prev();
    }
}
