// One IM account in memory: network, ids, sign-in data, the user's own presence and picture,
// its buddies and the lists derived from them (conversations, open chats, invitations, the
// line-up with its groups, the block list and the search list).
#pragma once

#include <memory>

#include "imstore/entry_buddy.h"
#include "imstore/im_types.h"

class Group_Info : public Kwd::Base::Object {
public:
    Group_Info();
    ~Group_Info() override;
    Group_Info(const Group_Info&) = delete;
    Group_Info& operator=(const Group_Info&) = delete;

    // Inserts by the members' nicknames in lower case (binary search).
    bool AddBuddy(Entry_Buddy* eb);

    Kwd::Base::String groupName;
    bool isExpanded = true;
    Kwd::Base::Collection::LinkedList* m_BuddyList;  // owned; the buddies are references
};

enum _eViewByType { eViewByType_UserId = 0, eViewByType_ConversationName = 1, eViewByType_Count = 2 };

class Entry_Account : public Kwd::Base::Object {
public:
    using String = Kwd::Base::String;
    using LinkedList = Kwd::Base::Collection::LinkedList;
    using Bitmap = Kwd::Graphics::Bitmap;

    Entry_Account();
    ~Entry_Account() override;
    Entry_Account(const Entry_Account&) = delete;
    Entry_Account& operator=(const Entry_Account&) = delete;

    int GetISP() const { return isp; }
    void SetISP(int a_isp) { isp = a_isp; }
    int GetAccountID() const { return accountid; }
    void SetAccountID(int a_accountid) { accountid = a_accountid; }
    String GetUserID() const { return userid; }
    void SetUserID(const String& a_userid) { userid = a_userid; }
    String GetPassword() const { return password; }
    void SetPassword(const String& a_password) { password = a_password; }
    String GetAlias() const { return alias; }
    void SetAlias(const String& a_alias) { alias = a_alias; }
    String GetDisplayName() const { return displayName; }
    void SetDisplayName(const String& a_displayName) { displayName = a_displayName; }
    String GetStatusText() const { return status_text; }
    void SetStatusText(const String& a_status_text) { status_text = a_status_text; }
    int GetStatus() const { return status; }
    void SetStatus(int a_status) { status = a_status; }
    int GetPresetStatus() const { return preset_status; }
    void SetPresetStatus(int a_preset_status) { preset_status = a_preset_status; }
    bool GetAutoSignIn() const { return auto_signin; }
    void SetAutoSignIn(bool a_auto_signin) { auto_signin = a_auto_signin; }
    bool GetSavePassword() const { return save_password; }
    void SetSavePassword(bool a_save_password) { save_password = a_save_password; }
    bool GetSignIn() const { return signin; }
    void SetSignIn(bool a_signin) { signin = a_signin; }
    String GetSignInTime() const { return signin_time; }
    void SetSignInTime(const String& a_signin_time) { signin_time = a_signin_time; }
    bool GetDelTarget() const { return delTarget; }
    void SetDelTarget(bool a_delTarget) { delTarget = a_delTarget; }
    int GetDisplayOrder() const { return display_order; }
    void SetDisplayOrder(int a_display_order) { display_order = a_display_order; }
    String GetChatBuddyID() const { return chat_buddyid; }
    void SetChatBuddyID(const String& a_chat_buddyid) { chat_buddyid = a_chat_buddyid; }
    Entry_Buddy* GetChatBuddy() const { return curr_chat_buddy; }
    void SetChatBuddy(Entry_Buddy* eb) { curr_chat_buddy = eb; }
    bool GetdruvanError() const { return druvanError; }
    void SetdruvanError(bool flag) { druvanError = flag; }
    bool Getovertaken() const { return overtaken; }
    void Setovertaken(bool flag) { overtaken = flag; }
    bool GetisSigningOut() const { return isSigningOut; }
    void SetisSigningOut(bool flag) { isSigningOut = flag; }
    int GetunreadMessageCount() const { return unreadMessageCount; }
    void SetunreadMessageCount(int umc) { unreadMessageCount = umc; }
    bool GetnetworkStatus() const { return networkEnable; }
    void SetnetworkStatus(bool flag) { networkEnable = flag; }
    int GetNetDisableReason() const { return netDisableReason; }
    void SetNetDisableReason(int reason) { netDisableReason = reason; }
    int Get_ReqBuddy() const { return bReqBuddy ? 1 : 0; }
    void Set_ReqBuddy(bool reqbuddy) { bReqBuddy = reqbuddy; }
    Bitmap* GetAccountAvatarIMG() const { return avatarImg; }
    String GetAvatarFilePath() const { return avatarFilePath; }
    void SetAccountAvatarIMG(String FilePath);

    void SetAllData(int a_isp, int a_accountid, const String& a_userid, const String& a_password, const String& a_alias,
                    const String& a_displayName, const String& a_status_text, int a_status, int a_preset_status,
                    bool a_auto_signin, bool a_save_password, bool a_signin, const String& a_signin_time,
                    bool a_delTarget, int a_display_order, int umc);
    // Every field above taken over from another account.
    void SetAllData(const Entry_Account& from);

    // The buddy list, which owns its entries.
    bool InsertBuddy(Entry_Buddy* be);
    bool InsertBuddy(Entry_Buddy* be, int index);
    Entry_Buddy* GetBuddy(const String& bid) const;
    Entry_Buddy* GetBuddy(int index) const;
    bool RemoveBuddy(const String& bid);
    bool RemoveBuddy(int index);
    void RemoveAllBuddy();

    // Helpers over any list of buddy references.
    static Entry_Buddy* GetBuddy(LinkedList* plist, int index);
    static Entry_Buddy* GetBuddy(LinkedList* plist, const String& bid);
    static int GetBuddyIndex(LinkedList* plist, const String& bid);
    static bool SearchBuddy(LinkedList* plist, Entry_Buddy* eb);
    static bool RemoveBuddy(LinkedList* plist, const String& bid, bool deallocate);
    static bool RemoveBuddy(LinkedList* plist, int index, bool deallocate);
    static void RemoveAllBuddy(LinkedList* plist, bool deallocate);
    static void RemoveBuddyLinkedList(LinkedList* ll);

    void InsertConversationList(Entry_Buddy* eb);
    void RemoveConversationList(const String& a_buddyid);
    bool SearchConversationList(Entry_Buddy* eb) const;
    int SearchConversationListIndex(Entry_Buddy* eb) const;
    Entry_Buddy* GetConversationBuddy(int index) const;
    Entry_Buddy* GetConversationBuddy(const String& bid) const;
    void RemoveConversationBuddy();

    void RemoveLineupBuddy();
    bool RemoveAllGroupName();
    void DeleteBuddyFromGroup(Entry_Buddy* eb);

    void InsertCurrentChatBuddy(Entry_Buddy* eb);
    void RemoveCurrentChatBuddy(const String& a_buddyid);
    bool SearchCurrentChatList(Entry_Buddy* eb) const;

    void InsertInviteBuddyList(Entry_Buddy* eb);
    // A buddy on no buddy list lives in the invitation list alone: taken out, it is released.
    bool RemoveInviteBuddyList(const String& a_buddyid);
    bool SearchInviteBuddyList(Entry_Buddy* eb) const;
    int SearchInviteBuddyListIndex(Entry_Buddy* eb) const;

    bool GenerationEBforEA(Entry_Buddy* pEB) const;
    Entry_Buddy* GetSelfBuddy() const { return m_pEBforEA; }

    String SearchChatString(int ipc_token) const;

    // The line-up, groups, block list and search.
    void SetLineupBuddy(int type);
    void UpdateLineupBuddy(int type, Entry_Buddy* eb);
    bool SetGroupList(int type);
    bool InsertGroupName(const String& groupName);
    Group_Info* CreateGroup(const String& groupName);
    Group_Info* FindGroup(const String& groupName) const;
    bool SearchGroupName(const String& groupName) const;
    int GetGroupIndex(const String& groupName) const;
    int GetGroupListCount() const;
    String GetGroupName(int index) const;
    void InsertBuddyToGroup(Entry_Buddy* eb);
    void InsertBuddiesList(Entry_Buddy* eb, LinkedList* pList);
    void RemoveBuddiesList(const String& a_buddyid);
    void InsertBlockBuddiesList(Entry_Buddy* eb);
    void GetBuddiesGroupNBuddy(String userID, int& groupNum, int& buddyNum) const;
    int GetGroupMemberCount(int a_isp, int a_accountid, const String& a_group, int type) const;
    void CreateSearchList(const String& strWord, int nViewbyType);
    void CreateSearchList(LinkedList* plist, const String& strWord, int nViewbyType);

    // The lists are public: the forms and the controller read them.
    LinkedList* buddylist;
    LinkedList* conversation_List;
    LinkedList* buddies_List;
    LinkedList* block_List;
    LinkedList* invite_List;
    LinkedList* curr_chat_List;
    LinkedList* group_List;
    LinkedList* search_List;

private:
    void ReleaseAvatar();
    // Releases a buddy that neither the buddy list nor the invitation list holds any more.
    void ForgetIfUnowned(Entry_Buddy* eb);
    void ReleaseInviteOnly(LinkedList* invites);
    bool HasProfileGroup() const;
    Group_Info* MakeProfileGroup();
    // The index at which a new group of that name goes, after the profile group.
    int GroupInsertIndex(const String& groupName) const;
    String DefaultGroupName() const;

    int isp = MSGTYPE_NONE;
    int accountid = -1;
    String userid;
    String password;
    String alias;
    String displayName;
    String avatarFilePath;
    Entry_Buddy* m_pEBforEA;
    String status_text;
    int status = 0;
    int preset_status = 0;
    bool auto_signin = false;
    bool save_password = false;
    bool signin = false;
    String signin_time;
    bool delTarget = false;
    int display_order = 0;
    Bitmap* avatarImg = nullptr;
    String chat_buddyid;
    Entry_Buddy* curr_chat_buddy = nullptr;
    bool druvanError = false;
    bool overtaken = false;
    bool isSigningOut = false;
    int unreadMessageCount = 0;
    bool networkEnable = true;
    int netDisableReason = 0;
    bool bReqBuddy = false;
};
