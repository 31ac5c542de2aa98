// The line-up of an account's buddies: which are shown, in which order and group, the block
// list and the search list.
#include "imstore/entry_account.h"

using Kwd::Base::String;
using Kwd::Base::Collection::LinkedList;

namespace {

constexpr const char* kProfileGroup = "IDS_IM_OPT_MY_PROFILE_P";

bool HiddenWhenLinedUpOnline(int status)
{
    return status == IM_YX_PRESENCE_UNKNOWN || status == IM_YX_PRESENCE_INVISIBLE || status == IM_YX_PRESENCE_OFFLINE;
}

int Rank(int status) { return HiddenWhenLinedUpOnline(status) ? IM_YX_PRESENCE_OFFLINE : status; }

bool GtalkOnline(int status) { return (status >= 1 && status <= 5) || status == 8; }

// The highest status lined up on a network; -1 for a network that lines up nothing.
int HighestLinedUpStatus(int isp)
{
    switch (isp) {
        case MSGTYPE_MSN:
        case MSGTYPE_YAHOO:
        case MSGTYPE_AIM: return 9;
        case MSGTYPE_ICQ: return 11;
        case MSGTYPE_GTALK: return 8;
        default: return -1;
    }
}

String Lower(const String& text)
{
    String lower;
    text.ToLower(lower);
    return lower;
}

Entry_Buddy* At(LinkedList* list, int index) { return static_cast<Entry_Buddy*>(list->GetAt(index)); }
Group_Info* GroupAt(LinkedList* list, int index) { return static_cast<Group_Info*>(list->GetAt(index)); }

}  // namespace

String Entry_Account::DefaultGroupName() const
{
    switch (isp) {
        case MSGTYPE_MSN: return IM_STMSResource::IMSTMS_GetResource("IDS_IM_BODY_OTHER_CONTACTS");
        case MSGTYPE_YAHOO: return IM_STMSResource::IMSTMS_GetResource("IDS_IM_BODY_FRIENDS");
        case MSGTYPE_AIM: return IM_STMSResource::IMSTMS_GetResource("IDS_IM_BODY_RECENT_BUDDIES");
        case MSGTYPE_ICQ: return IM_STMSResource::IMSTMS_GetResource("IDS_IM_BODY_GENERAL");
        default: return String();
    }
}

void Entry_Account::SetLineupBuddy(int type)
{
    GlobalLock lock;
    if (!lock.Held()) {
        return;
    }
    const int count = buddylist->GetCount();
    for (int i = 0; i < count; ++i) {
        UpdateLineupBuddy(type, At(buddylist, i));
    }
}

void Entry_Account::UpdateLineupBuddy(int type, Entry_Buddy* eb)
{
    GlobalLock lock;
    if (!lock.Held() || eb == nullptr) {
        return;
    }
    SetGroupList(type);
    block_List->Remove(*eb, false);
    buddies_List->Remove(*eb, false);
    DeleteBuddyFromGroup(eb);
    if (eb->GetBlock()) {
        InsertBlockBuddiesList(eb);
        if (isp == MSGTYPE_YAHOO || isp == MSGTYPE_GTALK || isp == MSGTYPE_ICQ) {
            return;
        }
    }
    if (eb->GetInChat()) {
        InsertConversationList(eb);
    }
    const int buddyStatus = eb->GetStatus();
    if (type == 1 && HiddenWhenLinedUpOnline(buddyStatus)) {
        return;
    }
    if (isp == MSGTYPE_GTALK) {
        if (GtalkOnline(buddyStatus)) {
            eb->SetGroup(IM_STMSResource::IMSTMS_GetResource("IDS_IM_BODY_LIST_ONLINE"));
        } else if (HiddenWhenLinedUpOnline(buddyStatus)) {
            eb->SetGroup(IM_STMSResource::IMSTMS_GetResource("IDS_IM_BODY_OFFLINE"));
        } else {
            return;
        }
    } else {
        if (HighestLinedUpStatus(isp) < 0) {
            return;
        }
        if (eb->GetGroup().IsEmpty()) {
            eb->SetGroup(DefaultGroupName());
        }
        if (buddyStatus < 0 || buddyStatus > HighestLinedUpStatus(isp)) {
            return;
        }
    }
    InsertBuddiesList(eb, buddies_List);
    InsertBuddyToGroup(eb);
}

bool Entry_Account::SetGroupList(int type)
{
    if (isp == MSGTYPE_GTALK) {
        InsertGroupName(IM_STMSResource::IMSTMS_GetResource("IDS_IM_BODY_LIST_ONLINE"));
        if (type != 1) {
            InsertGroupName(IM_STMSResource::IMSTMS_GetResource("IDS_IM_BODY_OFFLINE"));
        }
        return true;
    }
    if (HighestLinedUpStatus(isp) < 0) {
        return false;
    }
    const int count = buddylist->GetCount();
    for (int i = 0; i < count; ++i) {
        Entry_Buddy* eb = At(buddylist, i);
        if ((type == 1 && HiddenWhenLinedUpOnline(eb->GetStatus())) || !eb->GetRegister()) {
            continue;
        }
        String group = eb->GetGroup();
        if (group.IsEmpty()) {
            if (isp == MSGTYPE_YAHOO && eb->GetBlock()) {
                continue;
            }
            group = DefaultGroupName();
        }
        if (!SearchGroupName(group)) {
            InsertGroupName(group);
        }
    }
    return true;
}

bool Entry_Account::HasProfileGroup() const
{
    return group_List->GetCount() > 0 &&
           GroupAt(group_List, 0)->groupName == IM_STMSResource::IMSTMS_GetResource(kProfileGroup);
}

int Entry_Account::GroupInsertIndex(const String& groupName) const
{
    const int count = group_List->GetCount();
    for (int g = HasProfileGroup() ? 1 : 0; g < count; ++g) {
        if (GroupAt(group_List, g)->groupName.CompareTo(groupName) > 0) {
            return g;
        }
    }
    return count;
}

bool Entry_Account::InsertGroupName(const String& groupName)
{
    if (SearchGroupName(groupName)) {
        return false;
    }
    auto* group = new Group_Info;
    group->groupName = groupName;
    if (group_List->GetCount() == 0 || isp == MSGTYPE_GTALK) {
        group_List->Add(*group);
    } else {
        group_List->InsertAt(*group, GroupInsertIndex(groupName));
    }
    return true;
}

Group_Info* Entry_Account::MakeProfileGroup()
{
    auto* profile = new Group_Info;
    profile->groupName = IM_STMSResource::IMSTMS_GetResource(kProfileGroup);
    profile->m_BuddyList->Add(*m_pEBforEA);
    group_List->InsertAt(*profile, 0);
    return profile;
}

Group_Info* Entry_Account::CreateGroup(const String& groupName)
{
    if (FindGroup(IM_STMSResource::IMSTMS_GetResource(kProfileGroup)) == nullptr) {
        MakeProfileGroup();
    }
    if (Group_Info* found = FindGroup(groupName)) {
        return found;
    }
    auto* group = new Group_Info;
    group->groupName = groupName;
    if (group_List->GetCount() == 1 || isp == MSGTYPE_GTALK) {
        group_List->Add(*group);
    } else {
        group_List->InsertAt(*group, GroupInsertIndex(groupName));
    }
    return group;
}

Group_Info* Entry_Account::FindGroup(const String& groupName) const
{
    const int index = GetGroupIndex(groupName);
    return index >= 0 ? GroupAt(group_List, index) : nullptr;
}

bool Entry_Account::SearchGroupName(const String& groupName) const { return GetGroupIndex(groupName) >= 0; }

int Entry_Account::GetGroupIndex(const String& groupName) const
{
    const int count = group_List->GetCount();
    for (int g = 0; g < count; ++g) {
        if (GroupAt(group_List, g)->groupName == groupName) {
            return g;
        }
    }
    return -1;
}

int Entry_Account::GetGroupListCount() const { return group_List->GetCount(); }

String Entry_Account::GetGroupName(int index) const
{
    if (index < 0 || index >= group_List->GetCount()) {
        return String();
    }
    return GroupAt(group_List, index)->groupName;
}

void Entry_Account::InsertBuddyToGroup(Entry_Buddy* eb)
{
    Group_Info* group = CreateGroup(eb->GetGroup());
    InsertBuddiesList(eb, group->m_BuddyList);
}

void Entry_Account::InsertBuddiesList(Entry_Buddy* eb, LinkedList* pList)
{
    if (!eb->GetRegister()) {
        return;
    }
    const int rank = Rank(eb->GetStatus());
    const String nick = Lower(eb->GetUserNickName());
    const int count = pList->GetCount();
    for (int i = 0; i < count; ++i) {
        Entry_Buddy* entry = At(pList, i);
        if (entry->GetBuddyID() == eb->GetBuddyID()) {
            return;
        }
        const int entryRank = Rank(entry->GetStatus());
        if (entryRank > rank || (entryRank == rank && nick.CompareTo(Lower(entry->GetUserNickName())) < 0)) {
            pList->InsertAt(*eb, i);
            return;
        }
    }
    pList->Add(*eb);
}

void Entry_Account::RemoveBuddiesList(const String& a_buddyid) { RemoveBuddy(buddies_List, a_buddyid, false); }

void Entry_Account::InsertBlockBuddiesList(Entry_Buddy* eb)
{
    const String nick = Lower(eb->GetUserNickName());
    const int count = block_List->GetCount();
    if (GetBuddyIndex(block_List, eb->GetBuddyID()) >= 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (Lower(At(block_List, i)->GetUserNickName()).CompareTo(nick) > 0) {
            block_List->InsertAt(*eb, i);
            return;
        }
    }
    block_List->Add(*eb);
}

void Entry_Account::GetBuddiesGroupNBuddy(String userID, int& groupNum, int& buddyNum) const
{
    groupNum = -1;
    buddyNum = -1;
    const int groups = group_List->GetCount();
    for (int g = 0; g < groups; ++g) {
        LinkedList* members = GroupAt(group_List, g)->m_BuddyList;
        const int count = members->GetCount();
        for (int m = 0; m < count; ++m) {
            if (At(members, m)->GetBuddyID() == userID) {
                groupNum = g;
                buddyNum = m;
                return;
            }
        }
    }
}

int Entry_Account::GetGroupMemberCount(int a_isp, int a_accountid, const String& a_group, int type) const
{
    if (a_isp != isp || a_accountid != accountid) {
        return 0;
    }
    LinkedList* list = type != 0 ? buddies_List : buddylist;
    int members = 0;
    const int count = list->GetCount();
    for (int i = 0; i < count; ++i) {
        const Entry_Buddy* eb = At(list, i);
        members += eb->GetRegister() && !eb->GetBlock() && eb->GetGroup() == a_group ? 1 : 0;
    }
    return members;
}

void Entry_Account::CreateSearchList(const String& strWord, int nViewbyType)
{
    CreateSearchList(search_List, strWord, nViewbyType);
}

void Entry_Account::CreateSearchList(LinkedList* plist, const String& strWord, int nViewbyType)
{
    if (plist == nullptr) {
        return;
    }
    const String word = Lower(strWord);
    const int count = buddies_List->GetCount();
    if (word.IsEmpty()) {
        for (int i = 0; i < count; ++i) {
            plist->Add(*At(buddies_List, i));
        }
        return;
    }
    plist->RemoveAll(false);
    for (int i = 0; i < count; ++i) {
        Entry_Buddy* eb = At(buddies_List, i);
        const String name =
            Lower(nViewbyType == eViewByType_ConversationName ? eb->GetUserNickName() : eb->GetBuddyID());
        const String statusText = Lower(eb->GetStatusText());
        if ((!name.IsEmpty() && name.StartsWith(word, 0)) ||
            (!statusText.IsEmpty() && statusText.StartsWith(word, 0))) {
            plist->Add(*eb);
        }
    }
}
