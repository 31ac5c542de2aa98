#include "imstore/entry_account.h"

#include <vector>

#include "kwd/io/file.h"

using Kwd::Base::String;
using Kwd::Base::Collection::LinkedList;

namespace {

Entry_Buddy* BuddyAt(LinkedList* list, int index)
{
    if (list == nullptr || index < 0 || index >= list->GetCount()) {
        return nullptr;
    }
    return static_cast<Entry_Buddy*>(list->GetAt(index));
}

int IndexOf(LinkedList* list, const Entry_Buddy* eb)
{
    if (list == nullptr || eb == nullptr) {
        return -1;
    }
    int index = -1;
    return IsFailed(list->IndexOf(*eb, index)) ? -1 : index;
}

}  // namespace

Group_Info::Group_Info() : m_BuddyList(new LinkedList) {}

Group_Info::~Group_Info()
{
    m_BuddyList->RemoveAll(false);
    delete m_BuddyList;
}

bool Group_Info::AddBuddy(Entry_Buddy* eb)
{
    String key;
    eb->GetUserNickName().ToLower(key);
    int low = 0;
    int high = m_BuddyList->GetCount() - 1;
    while (low <= high) {
        const int mid = (low + high) / 2;
        String member;
        BuddyAt(m_BuddyList, mid)->GetUserNickName().ToLower(member);
        const int cmp = key.CompareTo(member);
        if (cmp > 0) {
            low = mid + 1;
        } else if (cmp < 0) {
            high = mid - 1;
        } else {
            break;
        }
    }
    m_BuddyList->InsertAt(*eb, low);
    return true;
}

Entry_Account::Entry_Account()
    : buddylist(new LinkedList),
      conversation_List(new LinkedList),
      buddies_List(new LinkedList),
      block_List(new LinkedList),
      invite_List(new LinkedList),
      curr_chat_List(new LinkedList),
      group_List(new LinkedList),
      search_List(new LinkedList),
      m_pEBforEA(new Entry_Buddy)
{}

Entry_Account::~Entry_Account()
{
    RemoveAllBuddy();
    ReleaseInviteOnly(invite_List);
    ReleaseAvatar();
    delete m_pEBforEA;
    for (LinkedList* list : {conversation_List, buddies_List, curr_chat_List, search_List, block_List, invite_List}) {
        list->RemoveAll(false);
        delete list;
    }
    group_List->RemoveAll(true);
    delete group_List;
    buddylist->RemoveAll(true);
    delete buddylist;
}

void Entry_Account::ReleaseAvatar()
{
    m_pEBforEA->SetAvatarImg(nullptr);
    delete avatarImg;
    avatarImg = nullptr;
}

void Entry_Account::SetAllData(int a_isp, int a_accountid, const String& a_userid, const String& a_password,
                               const String& a_alias, const String& a_displayName, const String& a_status_text,
                               int a_status, int a_preset_status, bool a_auto_signin, bool a_save_password,
                               bool a_signin, const String& a_signin_time, bool a_delTarget, int a_display_order,
                               int umc)
{
    SetISP(a_isp);
    SetAccountID(a_accountid);
    SetUserID(a_userid);
    SetPassword(a_password);
    SetAlias(a_alias);
    SetDisplayName(a_displayName);
    SetStatusText(a_status_text);
    SetStatus(a_status);
    SetPresetStatus(a_preset_status);
    SetAutoSignIn(a_auto_signin);
    SetSavePassword(a_save_password);
    SetSignIn(a_signin);
    SetSignInTime(a_signin_time);
    SetDelTarget(a_delTarget);
    SetDisplayOrder(a_display_order);
    SetunreadMessageCount(umc);
}

void Entry_Account::SetAllData(const Entry_Account& from)
{
    SetAllData(from.GetISP(), from.GetAccountID(), from.GetUserID(), from.GetPassword(), from.GetAlias(),
               from.GetDisplayName(), from.GetStatusText(), from.GetStatus(), from.GetPresetStatus(),
               from.GetAutoSignIn(), from.GetSavePassword(), from.GetSignIn(), from.GetSignInTime(),
               from.GetDelTarget(), from.GetDisplayOrder(), from.GetunreadMessageCount());
}

void Entry_Account::SetAccountAvatarIMG(String FilePath)
{
    if (FilePath.GetLength() <= 3) {
        return;
    }
    avatarFilePath = FilePath;
    if (!Kwd::Io::File::IsFileExist(FilePath)) {
        avatarFilePath.Clear();
        ReleaseAvatar();
        return;
    }
    ReleaseAvatar();
    Kwd::Graphics::BitmapPixelFormat format;
    if (AvatarPixelFormat(FilePath, format)) {
        Kwd::Media::Image decoder;
        decoder.Construct();
        avatarImg = decoder.DecodeN(FilePath, format, 80, 80);
    }
}

bool Entry_Account::InsertBuddy(Entry_Buddy* be)
{
    buddylist->Add(*be);
    return true;
}

bool Entry_Account::InsertBuddy(Entry_Buddy* be, int index) { return !IsFailed(buddylist->InsertAt(*be, index)); }

Entry_Buddy* Entry_Account::GetBuddy(const String& bid) const { return GetBuddy(buddylist, bid); }

Entry_Buddy* Entry_Account::GetBuddy(int index) const { return BuddyAt(buddylist, index); }

bool Entry_Account::RemoveBuddy(const String& bid) { return RemoveBuddy(GetBuddyIndex(buddylist, bid)); }

bool Entry_Account::RemoveBuddy(int index)
{
    Entry_Buddy* eb = GetBuddy(index);
    if (eb == nullptr) {
        return false;
    }
    DeleteBuddyFromGroup(eb);
    // No list may keep a reference to a released entry, rebuilt later or not.
    for (LinkedList* list : {conversation_List, buddies_List, block_List, invite_List, curr_chat_List, search_List}) {
        list->Remove(*eb, false);
    }
    if (curr_chat_buddy == eb) {
        curr_chat_buddy = nullptr;
    }
    return RemoveBuddy(buddylist, index, true);
}

void Entry_Account::RemoveAllBuddy()
{
    if (buddylist == nullptr) {
        return;
    }
    RemoveLineupBuddy();
    RemoveConversationBuddy();
    RemoveAllGroupName();
    for (int i = buddylist->GetCount() - 1; i >= 0; --i) {
        BuddyAt(buddylist, i)->RemoveAllBuddyChat();
    }
}

Entry_Buddy* Entry_Account::GetBuddy(LinkedList* plist, int index) { return BuddyAt(plist, index); }

Entry_Buddy* Entry_Account::GetBuddy(LinkedList* plist, const String& bid)
{
    return BuddyAt(plist, GetBuddyIndex(plist, bid));
}

int Entry_Account::GetBuddyIndex(LinkedList* plist, const String& bid)
{
    if (plist == nullptr || bid.IsEmpty()) {
        return -1;
    }
    const int count = plist->GetCount();
    for (int i = 0; i < count; ++i) {
        if (BuddyAt(plist, i)->GetBuddyID() == bid) {
            return i;
        }
    }
    return -1;
}

bool Entry_Account::SearchBuddy(LinkedList* plist, Entry_Buddy* eb) { return IndexOf(plist, eb) >= 0; }

bool Entry_Account::RemoveBuddy(LinkedList* plist, const String& bid, bool deallocate)
{
    const int index = GetBuddyIndex(plist, bid);
    return index >= 0 && RemoveBuddy(plist, index, deallocate);
}

bool Entry_Account::RemoveBuddy(LinkedList* plist, int index, bool deallocate)
{
    Entry_Buddy* eb = BuddyAt(plist, index);
    if (eb == nullptr) {
        return false;
    }
    eb->RemoveAllBuddyChat();
    plist->RemoveAt(index, deallocate);
    return true;
}

void Entry_Account::RemoveAllBuddy(LinkedList* plist, bool deallocate)
{
    if (plist != nullptr) {
        plist->RemoveAll(deallocate);
    }
}

void Entry_Account::RemoveBuddyLinkedList(LinkedList* ll) { RemoveAllBuddy(ll, false); }

void Entry_Account::InsertConversationList(Entry_Buddy* eb)
{
    if (eb == nullptr || GetBuddyIndex(conversation_List, eb->GetBuddyID()) >= 0) {
        return;
    }
    const String time = eb->GetLastChatTime();
    const int count = conversation_List->GetCount();
    int at = count;
    for (int i = 0; i < count; ++i) {
        if (BuddyAt(conversation_List, i)->GetLastChatTime().CompareTo(time) > 0) {
            at = i;
            break;
        }
    }
    conversation_List->InsertAt(*eb, at);
    InsertCurrentChatBuddy(eb);
}

void Entry_Account::RemoveConversationList(const String& a_buddyid)
{
    if (RemoveBuddy(conversation_List, a_buddyid, false)) {
        RemoveCurrentChatBuddy(a_buddyid);
    }
}

bool Entry_Account::SearchConversationList(Entry_Buddy* eb) const { return IndexOf(conversation_List, eb) >= 0; }

int Entry_Account::SearchConversationListIndex(Entry_Buddy* eb) const { return IndexOf(conversation_List, eb); }

Entry_Buddy* Entry_Account::GetConversationBuddy(int index) const { return BuddyAt(conversation_List, index); }

Entry_Buddy* Entry_Account::GetConversationBuddy(const String& bid) const { return GetBuddy(conversation_List, bid); }

void Entry_Account::RemoveConversationBuddy()
{
    for (LinkedList* list : {curr_chat_List, conversation_List, block_List}) {
        list->RemoveAll(false);
    }
    ReleaseInviteOnly(invite_List);
}

void Entry_Account::ReleaseInviteOnly(LinkedList* invites)
{
    std::vector<Entry_Buddy*> entries;
    for (int i = 0; i < invites->GetCount(); ++i) {
        entries.push_back(BuddyAt(invites, i));
    }
    invites->RemoveAll(false);
    for (Entry_Buddy* eb : entries) {
        ForgetIfUnowned(eb);
    }
}

void Entry_Account::ForgetIfUnowned(Entry_Buddy* eb)
{
    // An invitation whose buddy is on no buddy list is held by the invitation list alone.
    if (eb == nullptr || SearchBuddy(buddylist, eb) || SearchBuddy(invite_List, eb)) {
        return;
    }
    for (LinkedList* list : {conversation_List, curr_chat_List, buddies_List, block_List, search_List}) {
        list->Remove(*eb, false);
    }
    DeleteBuddyFromGroup(eb);
    if (curr_chat_buddy == eb) {
        curr_chat_buddy = nullptr;
    }
    delete eb;
}

void Entry_Account::RemoveLineupBuddy()
{
    GlobalLock lock;
    if (!lock.Held()) {
        return;
    }
    buddies_List->RemoveAll(false);
    block_List->RemoveAll(false);
}

bool Entry_Account::RemoveAllGroupName()
{
    if (group_List == nullptr) {
        return false;
    }
    group_List->RemoveAll(true);
    return true;
}

void Entry_Account::DeleteBuddyFromGroup(Entry_Buddy* eb)
{
    if (eb == nullptr || group_List == nullptr) {
        return;
    }
    const int count = group_List->GetCount();
    for (int g = HasProfileGroup() ? 1 : 0; g < count; ++g) {
        static_cast<Group_Info*>(group_List->GetAt(g))->m_BuddyList->Remove(*eb, false);
    }
}

void Entry_Account::InsertCurrentChatBuddy(Entry_Buddy* eb)
{
    if (eb == nullptr || GetBuddyIndex(curr_chat_List, eb->GetBuddyID()) >= 0) {
        return;
    }
    const int count = curr_chat_List->GetCount();
    if (count <= 8) {
        curr_chat_List->Add(*eb);
        return;
    }
    if (count != 9) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (BuddyAt(curr_chat_List, i)->GetBuddyID() != chat_buddyid) {
            curr_chat_List->RemoveAt(i, false);
            curr_chat_List->Add(*eb);
            return;
        }
    }
}

void Entry_Account::RemoveCurrentChatBuddy(const String& a_buddyid)
{
    const int conversations = conversation_List->GetCount();
    if (curr_chat_List->GetCount() == 0) {
        return;
    }
    const int index = GetBuddyIndex(curr_chat_List, a_buddyid);
    if (index >= 0) {
        curr_chat_List->RemoveAt(index, false);
    }
    if (curr_chat_List->GetCount() != 8 || conversations < 8) {
        return;
    }
    for (int c = conversation_List->GetCount() - 1; c >= 0; --c) {
        Entry_Buddy* back = BuddyAt(conversation_List, c);
        if (SearchBuddy(curr_chat_List, back)) {
            continue;
        }
        const int open = curr_chat_List->GetCount();
        int at = open;
        for (int i = 0; i < open; ++i) {
            if (IndexOf(conversation_List, BuddyAt(curr_chat_List, i)) > c) {
                at = i;
                break;
            }
        }
        curr_chat_List->InsertAt(*back, at);
        return;
    }
}

bool Entry_Account::SearchCurrentChatList(Entry_Buddy* eb) const { return IndexOf(curr_chat_List, eb) >= 0; }

void Entry_Account::InsertInviteBuddyList(Entry_Buddy* eb)
{
    if (eb != nullptr && GetBuddyIndex(invite_List, eb->GetBuddyID()) < 0) {
        invite_List->Add(*eb);
    }
}

bool Entry_Account::RemoveInviteBuddyList(const String& a_buddyid)
{
    const int index = GetBuddyIndex(invite_List, a_buddyid);
    if (index < 0) {
        return false;
    }
    Entry_Buddy* eb = BuddyAt(invite_List, index);
    invite_List->RemoveAt(index, false);
    ForgetIfUnowned(eb);
    return true;
}

bool Entry_Account::SearchInviteBuddyList(Entry_Buddy* eb) const { return IndexOf(invite_List, eb) >= 0; }

int Entry_Account::SearchInviteBuddyListIndex(Entry_Buddy* eb) const { return IndexOf(invite_List, eb); }

bool Entry_Account::GenerationEBforEA(Entry_Buddy* pEB) const
{
    if (pEB == nullptr) {
        return false;
    }
    pEB->SetAvatarImg(avatarImg);
    pEB->SetUserNickName(isp == MSGTYPE_MSN ? displayName : alias);
    pEB->SetStatusText(status_text);
    pEB->SetStatus(status);
    return true;
}

String Entry_Account::SearchChatString(int ipc_token) const
{
    const int count = buddylist->GetCount();
    for (int b = 0; b < count; ++b) {
        const Entry_Buddy* eb = BuddyAt(buddylist, b);
        for (int i = eb->GetBuddyChatCount() - 1; i >= 0; --i) {
            const View_SavedConversation* line = eb->GetBuddyChatAt(i);
            if (line->GetIpcToken() == ipc_token) {
                return line->GetBody();
            }
        }
    }
    return String();
}
