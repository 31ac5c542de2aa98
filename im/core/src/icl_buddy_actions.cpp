// The controller's operations behind the buddy list's buddy actions (accepting or declining
// an invitation, removing, blocking, ending a conversation), the requests they share and
// the end-of-conversation result that may start a block waiting behind it.
#include "icl_ui.h"
#include "imcore/icl_manager.h"
#include "imcore/yx_adapter.h"

using icl_ui::CloseProgress;
using icl_ui::MessageBox;
using icl_ui::Progress;
using icl_ui::SendFormEvent;
using icl_ui::Text;
using Kwd::Base::String;

// A request sent after its progress popup opened: when it cannot go, the popup goes first.
void ICL_Manager::FailAfterProgress()
{
    CloseProgress();
    icl_druvanRequestFailPopup();
}

void ICL_Manager::icl_process_EndConversation(int accountID, String bid, bool /*addbuddy*/)
{
    if (yx->imYx_processEndConversation(accountID, bid) == -1) {
        icl_druvanRequestFailPopup();
        return;
    }
    Progress("IDS_IM_HEADER_END_CONVERSATION", "IDS_IM_POP_CLOSING_CONVERSATION_ING");
}

void ICL_Manager::icl_process_RemoveBuddy(int accountID, String bid)
{
    if (yx->imYx_processRemoveBuddy(accountID, bid) == -1) {
        FailAfterProgress();
    }
}

void ICL_Manager::icl_process_BlockBuddy(int accountID, String bid)
{
    // Yahoo removes and blocks in one request.
    const Entry_Account* account = account_Manager->GetAccountfromAID(accountID);
    const bool yahoo = account != nullptr && account->GetISP() == MSGTYPE_YAHOO;
    const int sent =
        yahoo ? yx->imYx_processRemoveNBLockBuddy(accountID, bid) : yx->imYx_processBlockBuddy(accountID, bid);
    if (sent == -1) {
        FailAfterProgress();
    }
}

void ICL_Manager::icl_process_UnBlockBuddy(int accountID, String bid)
{
    if (yx->imYx_processUnblockBuddy(accountID, bid) == -1) {
        FailAfterProgress();
    }
}

void ICL_Manager::Event_Process_AcceptInvite(int wParam, void* lParam)
{
    if (wParam != 0 && wParam != 1) {
        return;
    }
    GlobalLock lock;
    auto* buddy = static_cast<Entry_Buddy*>(lParam);
    if (buddy == nullptr || !NetworkUsable()) {
        return;
    }
    const int accountID = CurrentAccount()->GetAccountID();
    const bool accept = wParam == 1;
    const int sent = accept ? yx->imYx_processAcceptBuddy(accountID, buddy->GetBuddyID())
                            : yx->imYx_processDeclineBuddy(accountID, buddy->GetBuddyID());
    if (sent == -1) {
        icl_druvanRequestFailPopup();
        return;
    }
    Progress(nullptr, accept ? "IDS_IM_POP_ACCEPTING_INVITATION_ING" : "IDS_IM_POP_DECLINING_INVITATION_ING");
}

void ICL_Manager::Event_Process_DeleteBuddy(int /*wParam*/, void* lParam)
{
    GlobalLock lock;
    auto* buddy = static_cast<Entry_Buddy*>(lParam);
    if (buddy == nullptr || !NetworkUsable()) {
        return;
    }
    Progress(nullptr, "IDS_IM_POP_DELETING_BUDDY_ING");
    icl_process_RemoveBuddy(CurrentAccount()->GetAccountID(), buddy->GetBuddyID());
}

void ICL_Manager::Event_Process_Block(void* lParam)
{
    GlobalLock lock;
    auto* buddy = static_cast<Entry_Buddy*>(lParam);
    if (buddy == nullptr || !NetworkUsable()) {
        return;
    }
    if (buddy->GetInChat()) {
        // The chat ends first; its confirmation starts the block.
        nowBlockBuddy = true;
        Event_Process_EndConversation(buddy, false);
        return;
    }
    Progress(nullptr, "IDS_IM_POP_BLOCKING_BUDDY_ING");
    icl_process_BlockBuddy(CurrentAccount()->GetAccountID(), buddy->GetBuddyID());
}

void ICL_Manager::Event_Process_EndConversation(void* lParam, bool addbuddy)
{
    GlobalLock lock;
    auto* buddy = static_cast<Entry_Buddy*>(lParam);
    if (buddy == nullptr || !NetworkUsable()) {
        return;
    }
    if (nextChatStep == NEXT_SAVECONVERSATION && buddy->GetBuddyID() == CurrentAccount()->GetChatBuddyID()) {
        endAfterSaveBuddyID = buddy->GetBuddyID();  // the save asked for the lines first
        return;
    }
    curEdit_Buddy = buddy;
    const int accountID = CurrentAccount()->GetAccountID();
    if (addbuddy && !buddy->GetRegister()) {
        String question = Text("IDS_IM_POP_ADD_PS_TO_BUDDIES_Q");
        question.Replace(L"%s", buddy->GetBuddyID());
        if (MessageBox(String(), question, IM_MSGBOX_YESNO) == IM_MSGBOX_RESULT_YES) {
            // The conversation ends once the add is confirmed.
            if (yx->imYx_processAddBuddy(accountID, buddy->GetBuddyID()) == -1) {
                icl_druvanRequestFailPopup();
            }
            Progress(nullptr, "IDS_IM_POP_ADDING_BUDDY_ING");
            return;
        }
    }
    icl_process_EndConversation(accountID, buddy->GetBuddyID(), true);
}

void ICL_Manager::OnConversationEnded()
{
    if (curEdit_Buddy != nullptr) {
        curEdit_Buddy->SetInChat(false);
        curEdit_Buddy->RemoveAllBuddyChat();
        if (Entry_Account* account = CurrentAccount()) {
            account->RemoveConversationList(curEdit_Buddy->GetBuddyID());
        }
    }
    if (current_state == STATE_BUDDYLIST || current_state == STATE_SEARCHLIST) {
        CloseProgress();
        SendFormEvent(EVENT_BUDDYLIST_END_CONVERSATION_UPDATE);
    } else if (current_state == STATE_CHATSCREEN) {
        if (account_Manager->prev_account != nullptr) {
            account_Manager->current_account = account_Manager->prev_account;
            account_Manager->prev_account = nullptr;
        }
        im_state_prev();
    }
    if (nowBlockBuddy) {
        nowBlockBuddy = false;
        Event_Process_Block(processRetrylParam);
    }
    curEdit_Buddy = nullptr;
}

void ICL_Manager::Event_Process_SelectedConversationItem()
{
    GlobalLock lock;
    Entry_Account* account = CurrentAccount();
    Entry_Buddy* buddy = account != nullptr ? account->GetChatBuddy() : nullptr;
    if (buddy == nullptr) {
        return;
    }
    if (buddy->GetInChat()) {
        // The chat opens when its thread arrives.
        if (yx->imYx_processGetMessageThread(account->GetAccountID(), account->GetChatBuddyID()) == -1) {
            icl_druvanRequestFailPopup();
            return;
        }
        Progress("IDS_IM_POP_REQUEST_CHAT_DATA", "IDS_IM_POP_REQUESTING_CHAT_DATA_ING");
        nextChatStep = NEXT_CHATSCREEN;
        return;
    }
    buddy->SetInChat(true);
    account->InsertConversationList(buddy);
    im_state_change(current_state, STATE_CHATSCREEN, TYPE_ENTERFROM_NONE, nullptr);
}
