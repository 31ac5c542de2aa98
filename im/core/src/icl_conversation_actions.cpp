// Saving a conversation, what arrives with a message thread, and the saved-conversation
// list's operations on the store.
#include "icl_ui.h"
#include "imcore/icl_manager.h"
#include "imcore/yx_adapter.h"
#include "imstore/saved_conversation_entry.h"

using icl_ui::CloseProgress;
using icl_ui::MessageBox;
using icl_ui::Progress;
using icl_ui::SendFormEvent;
using icl_ui::Text;
using Kwd::Base::String;

namespace {

constexpr int kSavedConversationLimit = 50;

bool TitleTaken(const Kwd::Base::Collection::LinkedList& saved, const String& title)
{
    for (int i = 0; i < saved.GetCount(); ++i) {
        const auto* item = static_cast<const List_SavedConversation*>(saved.GetAt(i));
        if (item != nullptr && item->GetTitleId() == title) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool ICL_Manager::icl_process_saveConversation(Entry_Buddy* eb)
{
    Entry_Account* account = CurrentAccount();
    if (eb == nullptr || account == nullptr || !dm) {
        return false;
    }
    const String base = eb->GetSaveTitle();
    if (LoadSavedConversations(0) >= kSavedConversationLimit) {
        if (MessageBox(Text("IDS_IM_HEADER_WARNING_MESSAGE"),
                       Text("IDS_IM_BODY_MAXIMUM_NUMBER_OF_CHAT_DATA_REACHED_DELETE_Q"),
                       IM_MSGBOX_YESNO) == IM_MSGBOX_RESULT_YES) {
            im_state_change(current_state, STATE_DELETECONVERSATION, 0, nullptr);
        }
        return false;
    }
    // Each clash moves to the next number and looks again from the first title.
    String title = base;
    for (int n = 1; TitleTaken(savedConversationList, title); ++n) {
        title = base;
        title.Append(L'_');
        title.Append(std::to_string(n).c_str());
    }
    eb->SetSaveTitle(title);
    if (eb->GetBuddyChatCount() == 0) {
        return true;
    }
    if (dm->InsertConversation(title, account->GetISP(), account->GetAccountID(), account->GetUserID(),
                               eb->GetBuddyID(), false, false, eb->GetChatList()) < 0) {
        MessageBox(String(), Text("IDS_IM_POP_UNABLE_TO_OPERATE"), IM_MSGBOX_OK);
        return false;
    }
    return true;
}

void ICL_Manager::OnMessageThreadArrived()
{
    Entry_Account* account = CurrentAccount();
    if (account == nullptr) {
        return;
    }
    switch (nextChatStep) {
        case NEXT_SAVECONVERSATION: {
            nextChatStep = NEXT_NONE;  // done: a later end of this chat is not held back
            CloseProgress();
            Entry_Buddy* buddy = account->GetBuddy(account->GetChatBuddyID());
            if (buddy == nullptr) {
                EndChatSavedMeanwhile(account);
                return;
            }
            if (buddy->GetBuddyChatCount() == 0) {
                MessageBox(String(), Text("IDS_IM_BODY_UNABLE_TO_SAVE_NO_CHAT_DATA"), IM_MSGBOX_OK);
            } else if (!icl_process_saveConversation(buddy)) {
                endAfterSaveBuddyID = String();  // unsaved: ended, its lines would be lost
                return;
            }
            EndChatSavedMeanwhile(account);
            return;
        }
        case NEXT_ENDCONVERSATION:
            CloseProgress();
            curEdit_Buddy = imui != nullptr ? account->GetBuddy(imui->ActionBuddyID) : nullptr;
            if (curEdit_Buddy != nullptr) {
                icl_process_EndConversation(account->GetAccountID(), curEdit_Buddy->GetBuddyID(), true);
            }
            return;
        case NEXT_CHATSCREEN:
            gLauchType = LAUNCH_NORMAL;
            im_state_change(current_state, STATE_CHATSCREEN, TYPE_ENTERFROM_NONE, nullptr);
            return;
        default: return;
    }
}

void ICL_Manager::EndChatSavedMeanwhile(Entry_Account* account)
{
    if (endAfterSaveBuddyID.IsEmpty()) {
        return;
    }
    nextChatStep = NEXT_NONE;
    curEdit_Buddy = account->GetBuddy(endAfterSaveBuddyID);
    endAfterSaveBuddyID = String();
    if (curEdit_Buddy != nullptr) {
        icl_process_EndConversation(account->GetAccountID(), curEdit_Buddy->GetBuddyID(), true);
    }
}

void ICL_Manager::Event_Process_SaveConversation(void* lParam)
{
    GlobalLock lock;
    auto* buddy = static_cast<Entry_Buddy*>(lParam);
    Entry_Account* account = CurrentAccount();
    if (buddy == nullptr || account == nullptr) {
        return;
    }
    unsavedBuddyID = String();
    if (buddy->GetBuddyChatCount() > 0) {
        if (!icl_process_saveConversation(buddy)) {
            unsavedBuddyID = buddy->GetBuddyID();
        }
        return;
    }
    account->SetChatBuddyID(buddy->GetBuddyID());
    if (yx->imYx_processGetMessageThread(account->GetAccountID(), buddy->GetBuddyID()) == -1) {
        unsavedBuddyID = buddy->GetBuddyID();
        icl_druvanRequestFailPopup();
        return;
    }
    Progress("IDS_IM_POP_REQUEST_CHAT_DATA", "IDS_IM_POP_REQUESTING_CHAT_DATA_ING");
    nextChatStep = NEXT_SAVECONVERSATION;
}

void ICL_Manager::Event_Process_ConversationUpdateLock(int wParam, void* lParam)
{
    GlobalLock lock;
    Entry_Account* account = CurrentAccount();
    if (lParam == nullptr || account == nullptr || !dm) {
        return;
    }
    const String& title = *static_cast<String*>(lParam);
    if (dm->UpdateLock(account->GetISP(), account->GetUserID(), title, wParam != 0) == E_SUCCESS) {
        SendFormEvent(wParam == 1 ? EVENT_SAVEDCONVERSATIONVIEW_LOCK_UPDATE
                                  : EVENT_SAVEDCONVERSATIONVIEW_UNLOCK_UPDATE);
    }
}

void ICL_Manager::Event_Process_DeleteConversation(void* lParam)
{
    GlobalLock lock;
    Entry_Account* account = CurrentAccount();
    if (lParam == nullptr || account == nullptr || !dm) {
        return;
    }
    if (dm->DeleteConversation(account->GetISP(), account->GetUserID(), *static_cast<String*>(lParam)) == E_SUCCESS) {
        im_state_prev();
    }
}

void ICL_Manager::Event_Process_DeleteSavedConversation(int wParam)
{
    GlobalLock lock;
    Entry_Account* account = CurrentAccount();
    if (wParam > 0 && account != nullptr && dm) {
        for (int i = 0; i < savedConversationList.GetCount(); ++i) {
            const auto* item = static_cast<const List_SavedConversation*>(savedConversationList.GetAt(i));
            if (item != nullptr && item->GetDelTarget()) {
                dm->DeleteConversation(account->GetISP(), account->GetUserID(), item->GetTitleId());
            }
        }
    }
    im_state_prev();
}

void ICL_Manager::Event_ProcessSaveConversationListOrder(int wParam)
{
    if (dm) {
        dm->SetSaveConversationListOrder(wParam);
    }
    im_state_change(current_state, STATE_SAVEDCONVERSATIONLIST, wParam, nullptr);
}

void ICL_Manager::event_process_savedConversationList(int eventid, int wParam, void* /*lParam*/)
{
    switch (eventid) {
        case EVENT_SAVEDCONVERSATIONLIST_LISTVIEW: {
            const auto* item = static_cast<const List_SavedConversation*>(savedConversationList.GetAt(wParam));
            if (item != nullptr) {
                String title = item->GetTitleId();
                im_state_change(current_state, STATE_SAVEDCONVERSATIONVIEW, wParam, &title);
            }
            return;
        }
        case EVENT_SAVEDCONVERSATIONLIST_OPTION_DATE:
        case EVENT_SAVEDCONVERSATIONLIST_OPTION_TITLE:
        case EVENT_SAVEDCONVERSATIONLIST_OPTION_NAME:
        case EVENT_SAVEDCONVERSATIONLIST_OPTION_SIZE: Event_ProcessSaveConversationListOrder(wParam); return;
        default: return;
    }
}
