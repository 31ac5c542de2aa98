// One buddy of an account in memory: ids, names, group, presence, picture, the flags the
// roster and the chats set, and the lines of its open chat.
#pragma once

#include <memory>

#include "imstore/chat_line.h"
#include "kwd/base/collection/linked_list.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/media/image.h"

class Entry_Buddy : public Kwd::Base::Object {
public:
    using String = Kwd::Base::String;
    using DateTime = Kwd::Base::DateTime;
    using Bitmap = Kwd::Graphics::Bitmap;

    Entry_Buddy();
    ~Entry_Buddy() override;
    Entry_Buddy(const Entry_Buddy&) = delete;
    Entry_Buddy& operator=(const Entry_Buddy&) = delete;

    String GetGroup() const { return group; }
    void SetGroup(const String& a_group) { group = a_group; }
    String GetBuddyID() const { return buddyid; }
    void SetBuddyID(const String& a_buddyid) { buddyid = a_buddyid; }
    String GetUserNickName() const { return user_nickname; }
    void SetUserNickName(const String& a_user_nickname) { user_nickname = a_user_nickname; }
    String GetServerNickName() const { return server_nickname; }
    void SetServerNickName(const String& a_server_nickname) { server_nickname = a_server_nickname; }
    String GetStatusText() const { return status_text; }
    void SetStatusText(const String& a_status_text) { status_text = a_status_text; }
    bool GetBlock() const { return block; }
    void SetBlock(bool a_block) { block = a_block; }
    int GetBlockDetail() const { return block_deetail; }
    void SetBlockDetail(int a_block_deetail) { block_deetail = a_block_deetail; }
    bool GetInChat() const { return in_chat; }
    void SetInChat(bool a_in_chat) { in_chat = a_in_chat; }
    bool GetRecNewMsg() const { return revNewMsg; }
    void SetRecNewMsg(bool a_revNewMsg) { revNewMsg = a_revNewMsg; }
    bool GetRecInviteMsg() const { return revInviteMsg; }
    void SetRecInviteMsg(bool a_revInviteMsg) { revInviteMsg = a_revInviteMsg; }
    int GetStatus() const { return status; }
    void SetStatus(int a_status) { status = a_status; }
    bool GetRegister() const { return register_flag; }
    void SetRegister(bool a_register_flag) { register_flag = a_register_flag; }
    int GetMainIndex() const { return mainindex; }
    void SetMainIndex(int a_mainindex) { mainindex = a_mainindex; }
    int GetSubIndex() const { return subindex; }
    void SetSubIndex(int a_subindex) { subindex = a_subindex; }
    String GetLastChatTime() const { return last_chat_time; }
    void SetLastChatTime(const String& a_last_chat_time) { last_chat_time = a_last_chat_time; }
    String GetSaveTitle() const { return save_chat_title; }
    void SetSaveTitle(String a_save_chat_title) { save_chat_title = a_save_chat_title; }
    bool GetNewChatFlag() const { return NewChatFlag; }
    void SetNewChatFlag(bool flag) { NewChatFlag = flag; }
    bool GetDelTargetFlag() const { return delTarget; }
    void SetDelTargetFlag(bool flag) { delTarget = flag; }
    bool GetUnregBuddy_Endchat() const { return unregBuddy_Endchat; }
    void SetUnregBuddy_Endchat(bool flag) { unregBuddy_Endchat = flag; }
    int GetunreadMessageCount() const { return unreadMessageCount; }
    void SetunreadMessageCount(int umc) { unreadMessageCount = umc; }
    String GetAvatarPath() const { return avatar_path; }
    void SetAvatarPath(const String& avatarPath) { avatar_path = avatarPath; }
    bool GetChangeAvatar() const { return changeAvatar; }
    void SetChangeAvatar(bool change) { changeAvatar = change; }
    bool GetInviteTo() const { return invite_to; }
    void SetInviteTo(bool invite) { invite_to = invite; }
    Bitmap* GetAvatarImg() const { return avatarImg; }
    // Decodes avatar_path into the picture.
    void SetAvatarImg();
    // Lends a picture the entry does not own (the account's own entry); the lender takes it
    // back before the entry decodes another or is destroyed.
    void SetAvatarImg(Bitmap* pAvataImag) { avatarImg = pAvataImag; }
    // The date-time of the last message; the entry takes it over (null clears it).
    void SetLastistDateTime(DateTime* a_dateTime);
    DateTime* GetLastChatDateTime() const { return dateTime.get(); }

    void SetAllData(const String& a_group, const String& a_buddyid, const String& a_user_nickname,
                    const String& a_server_nickname, const String& a_status_text, bool a_block, int a_block_deetail,
                    bool a_in_chat, bool a_revNewMsg, int a_status, bool a_register_flag, int a_mainindex,
                    int a_subindex, const String& a_last_chat_time);

    // The last message's texts, from the engine's UTF-8.
    void SetLastistChatData(const char* chatData);
    void SetLastistChatTime(const char* chatTime);
    String GetLastistChatData() const { return lastist_chatdata; }
    String GetLastistChatTime() const { return lastist_chattime; }
    String GetLastBuddyChat() const;

    // Takes the line over.
    bool InsertBuddyChat(View_SavedConversation* be);
    View_SavedConversation* GetBuddyChat(int ipc_token);
    bool RemoveAllBuddyChat();
    int GetNotDisplayChatCount() const;
    String GetNotDisplayChatText(int& msgType);
    int GetBuddyChatCount() const { return chat_List ? chat_List->GetCount() : 0; }
    View_SavedConversation* GetBuddyChatAt(int index) const;
    Kwd::Base::Collection::LinkedList* GetChatList() const { return chat_List.get(); }

private:
    void ReleaseAvatar();

    String group;
    String buddyid;
    String user_nickname;
    String server_nickname;
    String lastist_chatdata;
    String lastist_chattime;
    String status_text;
    bool block = false;
    int block_deetail = 0;
    bool in_chat = false;
    bool revNewMsg = false;
    bool revInviteMsg = false;
    int status = 0;
    bool register_flag = false;
    bool changeAvatar = false;
    bool invite_to = false;
    int mainindex = -1;
    int subindex = -1;
    String last_chat_time;
    String save_chat_title;
    String avatar_path;
    bool NewChatFlag = false;
    bool delTarget = false;
    bool unregBuddy_Endchat = false;
    int unreadMessageCount = 0;
    std::unique_ptr<Kwd::Media::Image> g_pImage;
    Bitmap* avatarImg = nullptr;
    std::unique_ptr<DateTime> dateTime;
    std::unique_ptr<Kwd::Base::Collection::LinkedList> chat_List;
};

// The picture format of a path's ending ("png" ARGB8888; "jpg", "bmp", "gif" RGB565,
// compared exactly); false for any other ending.
bool AvatarPixelFormat(const Kwd::Base::String& path, Kwd::Graphics::BitmapPixelFormat& format);
