// The listener's roster updates: buddies deleted, updated and added, invitations and their
// ticker, status notices in the chat on screen, and the line-up rebuilt.
#include "imcore/yx_adapter.h"
#include "imcore/yx_listener.h"
#include "kwd/app/notification_manager.h"
#include "kwd/system/system_time.h"

using Kwd::Base::DateTime;
using Kwd::Base::String;
using namespace Yx::ADAPTER;

namespace {

constexpr int kNoticeNameLength = 50;

String NickOf(EVENT::CIMRosterUpdated* event, int i, const String& uid)
{
    return event->GetNickname(i) != nullptr ? FromEngineText(event->GetNickname(i)) : ShortUserName(uid);
}

String AvatarOf(EVENT::CIMRosterUpdated* event, int i)
{
    const String path = FromEngineText(event->GetAvatarPath(i));
    return path.GetLength() <= 3 ? String() : path;
}

bool Offline(int status) { return status == 0 || status == 6 || status == 7; }
bool Online(int status) { return status >= 1 && status <= 5; }

}  // namespace

void YxListener::ReleaseBuddy(Entry_Account* account, Entry_Buddy* buddy)
{
    if (curEdit_Buddy == buddy) {
        curEdit_Buddy = nullptr;
    }
    account->RemoveBuddy(buddy->GetBuddyID());
}

void YxListener::notifyInviteMessage(Entry_Account* ea, Entry_Buddy* eb, EVENT::CIMRosterUpdated* data, int i)
{
    ICL_Manager* icl = yxListenerICLPtr;
    const String uid = FromEngineText(data->GetUserId(i));
    Entry_Account* current = icl->account_Manager->current_account;
    if (icl->current_state == STATE_CHATSCREEN) {
        const String chatBuddy = current != nullptr ? current->GetChatBuddyID() : String();
        if (chatBuddy.IsEmpty() || (current == ea && chatBuddy == uid)) {
            return;
        }
    }
    String text;
    if (const char* network = NetworkNameId(ea->GetISP())) {
        text = IM_STMSResource::IMSTMS_GetResource(network);
    }
    text.Append(L" /");
    text.Append(L" ");
    text.Append(uid);
    text.Append(L"\n");
    text.Append(IM_STMSResource::IMSTMS_GetResource("IDS_IM_BODY_INVITE_MESSAGE"));
    String launch(L"6::");
    launch.Append(ea->GetAccountID());
    launch.Append(L"::");
    launch.Append(eb->GetBuddyID());
    Kwd::App::NotificationManager notifications;
    if (!IsFailed(notifications.Construct())) {
        notifications.Notify(text, notifications.GetBadgeNumber() + 1, launch);
    }
}

void YxListener::StatusNotice(Entry_Account* account, Entry_Buddy* buddy, bool wentOnline)
{
    Entry_Account* current = yxListenerICLPtr->account_Manager->current_account;
    if (!IsMessengerType(account->GetISP()) || current == nullptr || buddy->GetBuddyID() != current->GetChatBuddyID() ||
        !buddy->GetRegister()) {
        return;
    }
    String name = buddy->GetUserNickName();
    if (name.GetLength() > kNoticeNameLength + 3) {
        name.SetLength(kNoticeNameLength);
        name.Append(L"...");
    }
    const String text = InsertvaluefromString(
        name,
        IM_STMSResource::IMSTMS_GetResource(wentOnline ? "IDS_IM_BODY_PS_IS_ONLINE" : "IDS_IM_BODY_PS_IS_OFFLINE"));
    DateTime now;
    Kwd::System::SystemTime::GetCurrentTime(Kwd::System::UTC_TIME, now);
    auto* line = new View_SavedConversation;
    line->SetAllData(String(), account->GetAccountID(), account->GetISP(), false, account->GetUserID(),
                     wentOnline ? MSG_STATUS_ONLINE : MSG_STATUS_OFFLINE, text, buddy->GetBuddyID(),
                     account->GetUserID(), String(), now, false, -1);
    buddy->SetLastChatTime(now.ToString());
    buddy->InsertBuddyChat(line);
}

void YxListener::LastMessage(Entry_Account* account, Entry_Buddy* buddy, int i, bool knownBuddy, bool& updateBuddyList)
{
    EVENT::CIMRosterUpdated* event = m_rosterUpdated.GetIPCData();
    const int unread = event->GetUnreadMessageCount(i);
    const yxEvtIMMessageObj* message = event->GetLastMessageInfo(i);
    if (message == nullptr) {
        if (!knownBuddy) {
            buddy->SetInChat(false);
        }
        return;
    }
    buddy->SetLastistChatData(message->im_body ? message->im_body->c_str() : "");
    buddy->SetLastistChatTime(message->im_timestamp ? message->im_timestamp->c_str() : "");
    const DateTime* when = event->GetLastMessageDateTime();
    buddy->SetLastistDateTime(when != nullptr ? new DateTime(*when) : nullptr);
    if (!buddy->GetInChat()) {
        if (knownBuddy) {
            updateBuddyList = true;
        }
        buddy->SetInChat(true);
        if (unread > 0) {
            if (knownBuddy || !buddy->GetRegister()) {
                buddy->SetNewChatFlag(true);
            }
            buddy->SetRecNewMsg(true);
        }
        buddy->SetSubIndex(account->conversation_List->GetCount());
        account->InsertConversationList(buddy);
    } else if (knownBuddy && unread < 1) {
        updateBuddyList = updateBuddyList || buddy->GetRecNewMsg();
        buddy->SetRecNewMsg(false);
    } else if (knownBuddy) {
        updateBuddyList = updateBuddyList || !buddy->GetRecNewMsg();
        buddy->SetRecNewMsg(true);
    }
}

void YxListener::UpdateKnownBuddy(Entry_Account* account, Entry_Buddy* buddy, int i, bool& updateBuddyList,
                                  bool& leftEarly)
{
    ICL_Manager* icl = yxListenerICLPtr;
    EVENT::CIMRosterUpdated* event = m_rosterUpdated.GetIPCData();
    const String uid = buddy->GetBuddyID();
    if (event->GetGroupSize(i) == 1 && event->GetGroupName(i, 0) != nullptr) {
        const String group = FromEngineText(event->GetGroupName(i, 0));
        updateBuddyList = updateBuddyList || group != buddy->GetGroup();
        buddy->SetGroup(group);
    }
    const String prevNick = buddy->GetUserNickName();
    const String nick = NickOf(event, i, uid);
    buddy->SetUserNickName(nick);
    updateBuddyList = updateBuddyList || nick != prevNick;
    buddy->SetServerNickName(nick);
    const String statusText = FromEngineText(event->GetStatusText(i));
    updateBuddyList = updateBuddyList || statusText != buddy->GetStatusText();
    buddy->SetStatusText(statusText);
    const bool wasBlocked = buddy->GetBlock();
    const String avatar = AvatarOf(event, i);
    if (avatar != buddy->GetAvatarPath()) {
        buddy->SetAvatarPath(avatar);
        buddy->SetAvatarImg();
        updateBuddyList = true;
    }
    const int unread = event->GetUnreadMessageCount(i);
    if (buddy->GetunreadMessageCount() != unread) {
        if (account->Get_ReqBuddy() == 0 && unread > 0) {
            account->SetunreadMessageCount(account->GetunreadMessageCount() + 1);
        }
        updateBuddyList = updateBuddyList || icl->current_state == STATE_ACCOUNTLIST;
        buddy->SetunreadMessageCount(unread);
    }
    const int kind = event->GetSubscriptionType(i);
    auto flags = [buddy](bool b, bool r, bool v) {
        buddy->SetBlock(b);
        buddy->SetRegister(r);
        buddy->SetInviteTo(v);
    };
    auto inviteTicker = [&] {
        if (!(IsCurrent(account) && icl->current_state == STATE_BUDDYLIST)) {
            notifyInviteMessage(account, buddy, event, i);
        }
    };
    switch (kind) {
        case YX_SUBSCRIPTION_TYPE_UNKNOWN: leftEarly = true; return;
        case YX_SUBSCRIPTION_TYPE_NORMAL_BUDDY:
            updateBuddyList = account->RemoveInviteBuddyList(uid) || updateBuddyList;
            flags(false, true, false);
            break;
        case YX_SUBSCRIPTION_TYPE_INVITE_TO:
            flags(false, true, true);
            updateBuddyList = true;
            break;
        case YX_SUBSCRIPTION_TYPE_INVITED_FROM:
            buddy->SetBlock(false);
            buddy->SetInviteTo(false);
            if (!account->SearchInviteBuddyList(buddy)) {
                buddy->SetRecNewMsg(true);
                account->InsertInviteBuddyList(buddy);
                if (account->GetISP() != MSGTYPE_YAHOO) {
                    account->RemoveConversationList(uid);
                    account->DeleteBuddyFromGroup(buddy);
                    Entry_Account::RemoveBuddy(account->buddylist, uid, false);
                }
            }
            updateBuddyList = true;
            inviteTicker();
            break;
        case YX_SUBSCRIPTION_TYPE_DECLINING:
            flags(false, false, false);
            account->RemoveConversationList(uid);
            if (!buddy->GetUnregBuddy_Endchat()) {
                account->RemoveInviteBuddyList(uid);
                ReleaseBuddy(account, buddy);
            } else {
                account->RemoveInviteBuddyList(uid);
                buddy->SetUnregBuddy_Endchat(false);
            }
            updateBuddyList = true;
            leftEarly = true;
            return;
        case YX_SUBSCRIPTION_TYPE_DECLINING_FROM: flags(false, true, false); break;
        case YX_SUBSCRIPTION_TYPE_BLOCK_TO: flags(true, true, false); break;
        case YX_SUBSCRIPTION_TYPE_DELETED:
            flags(false, false, false);
            account->RemoveInviteBuddyList(uid);
            account->RemoveConversationList(uid);
            ReleaseBuddy(account, buddy);
            updateBuddyList = true;
            leftEarly = true;
            return;
        case YX_SUBSCRIPTION_TYPE_NONBUDDY: flags(false, false, false); break;
        case YX_SUBSCRIPTION_TYPE_INVITED_FROM_AND_NEW_MESSAGE:
            account->InsertInviteBuddyList(buddy);
            flags(false, false, false);
            break;
        case YX_SUBSCRIPTION_TYPE_NOT_APPEAR:
            flags(false, false, false);
            updateBuddyList = true;
            break;
        case YX_SUBSCRIPTION_TYPE_REINVITED_FROM:
            flags(false, true, false);
            if (!account->SearchInviteBuddyList(buddy)) {
                account->InsertInviteBuddyList(buddy);
                updateBuddyList = true;
            }
            inviteTicker();
            if (event->GetPresenceType(i) >= 1 && account->GetConversationBuddy(uid) != buddy &&
                buddy->GetBuddyChatCount() > 0) {
                account->RemoveConversationList(uid);
                account->InsertConversationList(buddy);
            }
            break;
        default: break;
    }
    LastMessage(account, buddy, i, true, updateBuddyList);
    updateBuddyList = updateBuddyList || buddy->GetBlock() != wasBlocked;
    if ((kind == YX_SUBSCRIPTION_TYPE_INVITED_FROM || kind == YX_SUBSCRIPTION_TYPE_REINVITED_FROM) &&
        !buddy->GetRecNewMsg()) {
        buddy->SetRecInviteMsg(true);
        updateBuddyList = true;
    }
    const int presence = event->GetPresenceType(i);
    if (presence < 1) {
        icl->setChangedStatusBuddyID(String());
        return;
    }
    const bool watched = kind == YX_SUBSCRIPTION_TYPE_NORMAL_BUDDY || kind == YX_SUBSCRIPTION_TYPE_BLOCK_TO ||
                         kind == YX_SUBSCRIPTION_TYPE_INVITED_FROM || kind == YX_SUBSCRIPTION_TYPE_REINVITED_FROM;
    if (watched && presence != buddy->GetStatus()) {
        updateBuddyList = true;
        const int old = buddy->GetStatus();
        const bool wentOffline = Online(old) && (presence == 6 || presence == 7);
        const bool wentOnline = Offline(old) && Online(presence);
        if ((wentOffline || wentOnline) && buddy->GetInChat()) {
            StatusNotice(account, buddy, wentOnline);
            icl->setChangedStatusBuddyID(IsCurrent(account) ? buddy->GetBuddyID() : String());
        } else {
            icl->setChangedStatusBuddyID(String());
        }
    } else {
        icl->setChangedStatusBuddyID(String());
    }
    buddy->SetStatus(presence);
}

Entry_Buddy* YxListener::AddNewBuddy(Entry_Account* account, const String& uid, int i, bool& updateBuddyList)
{
    ICL_Manager* icl = yxListenerICLPtr;
    EVENT::CIMRosterUpdated* event = m_rosterUpdated.GetIPCData();
    auto* buddy = new Entry_Buddy;
    if (event->GetGroupSize(i) == 1 && event->GetGroupName(i, 0) != nullptr) {
        buddy->SetGroup(FromEngineText(event->GetGroupName(i, 0)));
    }
    buddy->SetBuddyID(uid);
    const String nick = NickOf(event, i, uid);
    buddy->SetUserNickName(nick);
    buddy->SetServerNickName(nick);
    const String avatar = AvatarOf(event, i);
    if (avatar != buddy->GetAvatarPath()) {
        buddy->SetAvatarPath(avatar);
        buddy->SetAvatarImg();
    }
    const int unread = event->GetUnreadMessageCount(i);
    if (unread != 0) {
        if (account->Get_ReqBuddy() == 0 && unread > 0) {
            account->SetunreadMessageCount(account->GetunreadMessageCount() + 1);
        }
        updateBuddyList = true;
        buddy->SetunreadMessageCount(unread);
    }
    const int kind = event->GetSubscriptionType(i);
    auto flags = [buddy](bool b, bool r, bool v) {
        buddy->SetBlock(b);
        buddy->SetRegister(r);
        buddy->SetInviteTo(v);
    };
    auto invite = [&] {
        if (!(IsCurrent(account) && icl->current_state == STATE_BUDDYLIST)) {
            notifyInviteMessage(account, buddy, event, i);
        }
        if (account->GetBuddy(account->invite_List, uid) == nullptr) {
            buddy->SetRecInviteMsg(true);
            account->InsertInviteBuddyList(buddy);
        }
    };
    switch (kind) {
        case YX_SUBSCRIPTION_TYPE_NORMAL_BUDDY:
            account->RemoveInviteBuddyList(uid);
            flags(false, true, false);
            break;
        case YX_SUBSCRIPTION_TYPE_INVITE_TO: flags(false, true, true); break;
        case YX_SUBSCRIPTION_TYPE_INVITED_FROM:
            flags(false, false, false);
            invite();
            break;
        case YX_SUBSCRIPTION_TYPE_DECLINING_FROM: flags(false, true, false); break;
        case YX_SUBSCRIPTION_TYPE_BLOCK_TO: flags(true, true, false); break;
        case YX_SUBSCRIPTION_TYPE_INVITED_FROM_AND_NEW_MESSAGE:
            account->InsertInviteBuddyList(buddy);
            flags(false, false, false);
            break;
        case YX_SUBSCRIPTION_TYPE_REINVITED_FROM:
            flags(false, true, false);
            invite();
            break;
        default: flags(false, false, false); break;
    }
    LastMessage(account, buddy, i, false, updateBuddyList);
    if (event->GetPresenceType(i) > 0) {
        buddy->SetStatus(event->GetPresenceType(i));
    }
    buddy->SetMainIndex(-1);
    buddy->SetSubIndex(-1);
    updateBuddyList = true;
    const bool kept = account->SearchInviteBuddyList(buddy);
    if (kind == YX_SUBSCRIPTION_TYPE_UNKNOWN || kind == YX_SUBSCRIPTION_TYPE_DECLINING ||
        kind == YX_SUBSCRIPTION_TYPE_DELETED || (kind == YX_SUBSCRIPTION_TYPE_INVITED_FROM && !kept)) {
        // Not kept: it leaves every list it reached before it goes (by identity: a waiting
        // invitation of the same id stays).
        account->conversation_List->Remove(*buddy, false);
        account->curr_chat_List->Remove(*buddy, false);
        if (kept) {
            account->invite_List->Remove(*buddy, false);
        }
        if (curEdit_Buddy == buddy) {
            curEdit_Buddy = nullptr;
        }
        delete buddy;
        return nullptr;
    }
    if (kind != YX_SUBSCRIPTION_TYPE_INVITED_FROM) {
        account->InsertBuddy(buddy);
    }
    return buddy;
}

bool YxListener::imYx_receiveIMRosterUpdate(yxPacket* pPacket)
{
    m_rosterUpdated.SetRespPacket(pPacket);
    if (m_rosterUpdated.GetRespResult() != 0) {
        return false;
    }
    EVENT::CIMRosterUpdated* event = m_rosterUpdated.GetIPCData();
    if (event->GetRosterObjSize() < 0) {
        return false;
    }
    ICL_Manager* icl = yxListenerICLPtr;
    Entry_Account* account = icl->account_Manager->GetAccountfromAID(event->GetAccountId());
    if (account == nullptr || account->GetisSigningOut()) {
        event->Clear();
        return false;
    }
    const int nSize = event->GetRosterObjSize();
    bool updateBuddyList = false;
    bool deleteAction = false;
    Entry_Buddy* editBuddy = nullptr;
    for (int i = 0; i < nSize; ++i) {
        const String uid = FromEngineText(event->GetUserId(i));
        Entry_Buddy* buddy = account->GetBuddy(uid);
        bool leftEarly = false;
        if (event->GetIsDeletedRequest(i)) {
            if (icl->current_state != STATE_CHATSCREEN) {
                if (curEdit_Buddy != nullptr && curEdit_Buddy->GetBuddyID() == uid) {
                    curEdit_Buddy = nullptr;
                }
                account->RemoveInviteBuddyList(uid);
                account->RemoveConversationList(uid);
                account->RemoveBuddy(uid);
                updateBuddyList = true;
            }
            deleteAction = true;
            if (icl->yx->imYx_getprocessStatus() == YxPROCESS_REMOVENBLOCK) {
                icl->yx->imYx_processBlockBuddy(account->GetAccountID(), uid);
            }
            buddy = nullptr;
        } else if (buddy != nullptr) {
            UpdateKnownBuddy(account, buddy, i, updateBuddyList, leftEarly);
        } else {
            buddy = AddNewBuddy(account, uid, i, updateBuddyList);
        }
        if (nSize == 1 && !deleteAction && !leftEarly) {
            editBuddy = buddy;
        }
    }
    event->Clear();
    account->SetunreadMessageCount(icl->icl_GetBuddyUnreadMessageCount(account));
    if (updateBuddyList) {
        if (nSize < 2 && editBuddy != nullptr) {
            account->UpdateLineupBuddy(icl->lineup_type, editBuddy);
        } else {
            account->RemoveLineupBuddy();
            account->SetLineupBuddy(icl->lineup_type);
        }
        Queue(YX_API_EVENT_IMROSTERUPDATED);
    }
    updateBuddyFlag = true;
    return true;
}
