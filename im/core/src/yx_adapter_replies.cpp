// The engine's answers into the in-memory IM store: accounts, buddies, chat lines, presence,
// the connectors of each network and the networks this phone offers.
#include <cstring>

#include "imcore/yx_adapter.h"
#include "kwd/system/system_time.h"
#include "now_text.h"

using im_clock::NowText;
using Kwd::Base::DateTime;
using Kwd::Base::String;
using namespace Yx::ADAPTER;

namespace {

// The account of an "IM.GetOperationMode" reply, which names none: the first of the list.
int operationMode_GetCount = 0;

// The network of a brand word, compared whole and in lower case; no network for any other.
int NetworkOfBrand(const char* brand)
{
    static const char* const kBrands[MSGTYPE_MAX] = {"msn", "yahoo", "gmail", "aim", "icq"};
    String lower;
    FromEngineText(brand).ToLower(lower);
    for (int isp = 0; isp < MSGTYPE_MAX; ++isp) {
        if (lower == String(kBrands[isp])) {
            return isp;
        }
    }
    return MSGTYPE_NONE;
}

// A path of 3 characters or fewer counts as none.
String AvatarPathOf(const char* path)
{
    const String text = FromEngineText(path);
    return text.GetLength() <= 3 ? String() : text;
}

}  // namespace

bool Yx_Adapter::imYx_receiveGetAccounts(yxPacket* pPacket)
{
    m_app_getAccounts.SetRespPacket(pPacket);
    if (m_app_getAccounts.GetRespResult() != 0) {
        return false;
    }
    const APPLICATION::CGetAccounts* reply = m_app_getAccounts.GetIPCData();
    MGR_Account* accounts = yxICLPtr->account_Manager.get();
    for (int i = 0; i < reply->GetAccountSize(); ++i) {
        if (reply->GetIMServiceKey(i) != 283) {
            continue;
        }
        Entry_Account* account = accounts->GetAccountfromAID(reply->GetId(i));
        const bool added = account == nullptr;
        if (added) {
            account = new Entry_Account;
        }
        account->SetAccountID(reply->GetId(i));
        account->SetDisplayOrder(reply->GetId(i));
        account->SetUserID(FromEngineText(reply->GetLoginUsername(i)));
        const char* name = reply->GetName(i) != nullptr ? reply->GetName(i) : reply->GetLoginUsername(i);
        account->SetAlias(ShortUserName(FromEngineText(name)));
        account->SetISP(NetworkOfBrand(reply->GetBrandId(i)));
        const YxGatewayStatus gateway = reply->GetIMServiceGatewayStatus(i);
        if (gateway == YX_GATEWAY_UNKNOWN) {
            account->SetPresetStatus(YX_IM_MODE_INACTIVE);
        } else if (gateway == YX_GATEWAY_ONLINE) {
            account->SetPresetStatus(YX_IM_MODE_ONLINE);
        } else if (gateway >= YX_GATEWAY_OFFLINE && gateway <= YX_GATEWAY_ERROR) {
            account->SetPresetStatus(YX_IM_MODE_OFFLINE);
        }
        const int preset = account->GetPresetStatus();
        if (preset == YX_IM_MODE_INACTIVE || preset == YX_IM_MODE_ONLINE) {
            account->SetStatus(reply->GetIMServiceKPresenceType(i));
            account->SetSignIn(true);
            if (const char* text = reply->GetIMServiceStatusText(i)) {
                account->SetStatusText(FromEngineText(text));
            }
            account->SetSignInTime(NowText());
        } else if (preset == YX_IM_MODE_OFFLINE) {
            account->SetStatus(reply->GetIMServiceKPresenceType(i));
            account->SetSignIn(false);
            account->SetStatusText(String());
        }
        account->SetAutoSignIn(true);
        account->SetSavePassword(true);
        account->SetunreadMessageCount(reply->GetUnreadCount(i));
        if (gateway == YX_GATEWAY_UNREACHABLE) {
            account->SetnetworkStatus(false);
            account->SetNetDisableReason(reply->GetIMServiceUnreachableReason(i));
        } else {
            account->SetnetworkStatus(true);
        }
        if (added) {
            accounts->InsertAccount(account);
        }
    }
    return true;
}

bool Yx_Adapter::imYx_receiveGetBuddyList(yxPacket* pPacket)
{
    m_im_getRoster.SetRespPacket(pPacket);
    if (m_im_getRoster.GetRespResult() != 0) {
        return false;
    }
    IM::CGetRoster* roster = m_im_getRoster.GetIPCData();
    Entry_Account* account = yxICLPtr->account_Manager->current_account;
    if (account == nullptr) {
        return true;
    }
    for (int i = 0; i < roster->GetRosterObjSize(); ++i) {
        const String uid = FromEngineText(roster->GetUserId(i));
        const String group = roster->GetGroupSize(i) > 0 && roster->GetGroupName(i, 0) != nullptr
                                 ? FromEngineText(roster->GetGroupName(i, 0))
                                 : String();
        const String nick =
            roster->GetNickname(i) != nullptr ? FromEngineText(roster->GetNickname(i)) : ShortUserName(uid);
        const int type = roster->GetSubscriptionType(i);
        Entry_Buddy* buddy = account->GetBuddy(uid);
        const bool known = buddy != nullptr;
        if (known) {
            if (!group.IsEmpty()) {
                buddy->SetGroup(group);
            }
            buddy->SetUserNickName(nick);
            buddy->SetServerNickName(nick);
            if (const char* text = roster->GetStatusText(i)) {
                buddy->SetStatusText(FromEngineText(text));
            }
            if (const char* path = roster->GetAvatarPath(i)) {
                const String avatar = FromEngineText(path);
                if (avatar != buddy->GetAvatarPath()) {
                    buddy->SetAvatarPath(avatar);
                    buddy->SetChangeAvatar(true);
                } else {
                    buddy->SetAvatarPath(String());
                }
            }
            buddy->SetunreadMessageCount(roster->GetUnreadMessageCount(i));
            switch (type) {
                case YX_SUBSCRIPTION_TYPE_NORMAL_BUDDY:
                case YX_SUBSCRIPTION_TYPE_INVITE_TO:
                case YX_SUBSCRIPTION_TYPE_DECLINING_FROM:
                    buddy->SetBlock(false);
                    buddy->SetRegister(true);
                    break;
                case YX_SUBSCRIPTION_TYPE_INVITED_FROM:
                    buddy->SetBlock(false);
                    buddy->SetRegister(false);
                    if (!account->SearchInviteBuddyList(buddy)) {
                        account->RemoveConversationList(uid);
                        account->DeleteBuddyFromGroup(buddy);
                        account->buddylist->Remove(*buddy, false);
                        account->InsertInviteBuddyList(buddy);
                    }
                    break;
                case YX_SUBSCRIPTION_TYPE_DECLINING:
                case YX_SUBSCRIPTION_TYPE_DELETED:
                    buddy->SetBlock(false);
                    buddy->SetRegister(false);
                    account->RemoveInviteBuddyList(uid);
                    account->RemoveConversationList(uid);
                    if (curEdit_Buddy == buddy) {
                        curEdit_Buddy = nullptr;
                    }
                    account->RemoveBuddy(uid);
                    continue;
                case YX_SUBSCRIPTION_TYPE_BLOCK_TO:
                    buddy->SetBlock(true);
                    buddy->SetRegister(true);
                    break;
                case YX_SUBSCRIPTION_TYPE_NONBUDDY:
                case YX_SUBSCRIPTION_TYPE_NOT_APPEAR:
                    buddy->SetBlock(false);
                    buddy->SetRegister(false);
                    break;
                case YX_SUBSCRIPTION_TYPE_INVITED_FROM_AND_NEW_MESSAGE:
                    buddy->SetBlock(false);
                    buddy->SetRegister(false);
                    account->InsertInviteBuddyList(buddy);
                    break;
                case YX_SUBSCRIPTION_TYPE_REINVITED_FROM:
                    buddy->SetBlock(false);
                    buddy->SetRegister(true);
                    account->InsertInviteBuddyList(buddy);
                    break;
                default: break;
            }
            if (type == YX_SUBSCRIPTION_TYPE_UNKNOWN) {
                continue;
            }
        } else {
            buddy = new Entry_Buddy;
            buddy->SetGroup(group);
            buddy->SetBuddyID(uid);
            buddy->SetUserNickName(nick);
            buddy->SetServerNickName(nick);
            const String avatar = AvatarPathOf(roster->GetAvatarPath(i));
            if (avatar != buddy->GetAvatarPath()) {
                buddy->SetAvatarPath(avatar);
                buddy->SetAvatarImg();
            }
            if (const char* text = roster->GetStatusText(i)) {
                buddy->SetStatusText(FromEngineText(text));
            }
            buddy->SetunreadMessageCount(roster->GetUnreadMessageCount(i));
            const bool registered = type == YX_SUBSCRIPTION_TYPE_NORMAL_BUDDY ||
                                    type == YX_SUBSCRIPTION_TYPE_DECLINING_FROM ||
                                    type == YX_SUBSCRIPTION_TYPE_INVITE_TO || type == YX_SUBSCRIPTION_TYPE_BLOCK_TO ||
                                    type == YX_SUBSCRIPTION_TYPE_REINVITED_FROM;
            buddy->SetBlock(type == YX_SUBSCRIPTION_TYPE_BLOCK_TO);
            buddy->SetRegister(registered);
            buddy->SetInviteTo(type == YX_SUBSCRIPTION_TYPE_INVITE_TO);
            if (type == YX_SUBSCRIPTION_TYPE_INVITED_FROM ||
                type == YX_SUBSCRIPTION_TYPE_INVITED_FROM_AND_NEW_MESSAGE ||
                type == YX_SUBSCRIPTION_TYPE_REINVITED_FROM) {
                account->InsertInviteBuddyList(buddy);
            }
        }
        if (const auto* last = roster->GetLastMessageInfo(i)) {
            buddy->SetInChat(true);
            if (last->im_body) {
                buddy->SetLastistChatData(last->im_body->c_str());
                buddy->SetLastistChatTime(last->im_timestamp ? last->im_timestamp->c_str() : "");
                const DateTime* when = roster->GetLastMessageDateTime();
                buddy->SetLastistDateTime(when != nullptr ? new DateTime(*when) : nullptr);
            }
        } else {
            buddy->SetInChat(false);
        }
        if (type == YX_SUBSCRIPTION_TYPE_INVITED_FROM || type == YX_SUBSCRIPTION_TYPE_REINVITED_FROM) {
            buddy->SetRecInviteMsg(true);
        }
        buddy->SetRecNewMsg(roster->GetUnreadMessageCount(i) >= 1);
        if (roster->GetPresenceType(i) > 0) {
            buddy->SetStatus(roster->GetPresenceType(i));
        }
        if (known) {
            continue;
        }
        buddy->SetMainIndex(-1);
        buddy->SetSubIndex(-1);
        if (type == YX_SUBSCRIPTION_TYPE_UNKNOWN || type == YX_SUBSCRIPTION_TYPE_DECLINING ||
            type == YX_SUBSCRIPTION_TYPE_DELETED) {
            account->RemoveInviteBuddyList(uid);
            delete buddy;
        } else if (type != YX_SUBSCRIPTION_TYPE_INVITED_FROM) {
            account->InsertBuddy(buddy);
        } else if (!account->SearchInviteBuddyList(buddy)) {
            delete buddy;  // an invitation of this buddy waits already
        }
    }
    return true;
}

bool Yx_Adapter::imYx_receiveGetMessageThread(yxPacket* pPacket)
{
    m_im_getMessageThread.SetRespPacket(pPacket);
    if (m_im_getMessageThread.GetRespResult() != 0) {
        return false;
    }
    const IM::CGetMessageThread* thread = m_im_getMessageThread.GetIPCData();
    Entry_Account* account = yxICLPtr->account_Manager->GetAccountfromAID(thread->GetAccountId());
    if (account == nullptr) {
        return false;
    }
    Entry_Buddy* buddy = account->GetBuddy(FromEngineText(thread->GetBuddyId()));
    if (buddy == nullptr) {
        return false;
    }
    buddy->RemoveAllBuddyChat();
    DateTime last;
    const int count = thread->GetThreadSize();
    for (int i = 0; i < count; ++i) {
        DateTime when;
        thread->GetTimestamp(i, when);
        const bool sent = thread->GetMessageType(i) == YX_MESSAGETYPE_SEND_TO;
        auto* line = new View_SavedConversation;
        line->SetAllData(String(), account->GetAccountID(), account->GetISP(), false, account->GetUserID(),
                         sent ? MSG_SENDTO : MSG_RECEIVEFROM, FromEngineText(thread->GetMessageBody(i)),
                         sent ? account->GetUserID() : buddy->GetBuddyID(),
                         sent ? buddy->GetBuddyID() : account->GetUserID(), String(), when, true, -1);
        buddy->InsertBuddyChat(line);
        last = when;
    }
    if (count > 0) {
        buddy->SetLastChatTime(last.ToString());
    }
    return true;
}

bool Yx_Adapter::imYx_receiveGetPresence(yxPacket* pPacket)
{
    m_im_getPresence.SetRespPacket(pPacket);
    if (m_im_getPresence.GetRespResult() != 0) {
        return false;
    }
    const IM::CGetPresence* presence = m_im_getPresence.GetIPCData();
    if (Entry_Account* account = yxICLPtr->account_Manager->GetAccountfromAID(presence->GetAccountId())) {
        account->SetStatus(presence->GetPresenceType());
        account->SetStatusText(FromEngineText(presence->GetStatusText()));
        account->SetDisplayName(FromEngineText(presence->GetNickName()));
        account->SetAccountAvatarIMG(FromEngineText(presence->GetAvatarFilePath()));
    }
    return true;
}

bool Yx_Adapter::imYx_receiveGetOperationMode(yxPacket* pPacket)
{
    m_im_getOperationMode.SetRespPacket(pPacket);
    if (m_im_getOperationMode.GetRespResult() != 0) {
        return false;
    }
    Entry_Account* account = yxICLPtr->account_Manager->GetAccount(operationMode_GetCount);
    if (account == nullptr) {
        return false;
    }
    const int mode = m_im_getOperationMode.GetIPCData()->GetOperationMode();
    account->SetPresetStatus(mode);
    const int status = account->GetStatus();
    if (mode == YX_IM_MODE_INACTIVE) {
        account->SetStatus(YX_PRESENCE_AWAY);
        account->SetSignIn(true);
    } else if (mode == YX_IM_MODE_ONLINE && (status < 1 || status > 5)) {
        account->SetStatus(YX_PRESENCE_AVAILABLE);
        account->SetSignIn(true);
    } else if (mode == YX_IM_MODE_OFFLINE && status != 0 && status != 6 && status != 7) {
        account->SetStatus(YX_PRESENCE_OFFLINE);
        account->SetSignIn(false);
    }
    return true;
}

bool Yx_Adapter::imYx_receiveGetAllActiveConversation(yxPacket* pPacket)
{
    m_im_getAllActiveConversations.SetRespPacket(pPacket);
    if (m_im_getAllActiveConversations.GetRespResult() != 0) {
        return false;
    }
    const IM::CGetAllActiveConversations* active = m_im_getAllActiveConversations.GetIPCData();
    Entry_Account* account = yxICLPtr->account_Manager->current_account;
    if (account == nullptr) {
        return true;
    }
    const int id = account->GetAccountID();
    for (int i = 0; i < active->GetBuddySize(id); ++i) {
        const char* bid = active->GetBuddyId(id, i);
        if (bid == nullptr) {
            continue;
        }
        if (Entry_Buddy* buddy = account->GetBuddy(FromEngineText(bid))) {
            buddy->SetInChat(true);
        }
    }
    return true;
}

bool Yx_Adapter::imYx_receiveGetAvailableConnectors(yxPacket* pPacket)
{
    m_prov_getAvailableConnectors.SetRespPacket(pPacket);
    if (m_prov_getAvailableConnectors.GetRespResult() != 0) {
        return false;
    }
    for (int& entry : ispAvailable) {
        entry = -1;
    }
    const PROVISION::CGetAvailableConnectors* connectors = m_prov_getAvailableConnectors.GetIPCData();
    // The brand's start decides, in this order.
    static const struct {
        const char* prefix;
        int isp;
    } kPrefixes[] = {{"msn", MSGTYPE_MSN},
                     {"icq", MSGTYPE_ICQ},
                     {"yahoo", MSGTYPE_YAHOO},
                     {"aim", MSGTYPE_AIM},
                     {"gmail", MSGTYPE_GTALK}};
    for (int j = 0; j < connectors->GetResponseConnectorsSize(); ++j) {
        const yxConnector* connector = connectors->GetConnectorObjPtr(static_cast<unsigned int>(j));
        if (connector == nullptr || !connector->prov_ispBrandId) {
            continue;
        }
        String brand;
        FromEngineText(connector->prov_ispBrandId->c_str()).ToLower(brand);
        for (const auto& prefix : kPrefixes) {
            if (brand.StartsWith(String(prefix.prefix), 0)) {
                ispAvailable[prefix.isp] = j;
                break;
            }
        }
    }
    return true;
}
