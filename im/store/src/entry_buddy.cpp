#include "imstore/entry_buddy.h"

#include "kwd/base/utility/string_util.h"
#include "kwd/io/file.h"

using Kwd::Base::String;
using Kwd::Base::Utility::StringUtil;

bool AvatarPixelFormat(const String& path, Kwd::Graphics::BitmapPixelFormat& format)
{
    if (path.EndsWith(String("png"))) {
        format = Kwd::Graphics::BITMAP_PIXEL_FORMAT_ARGB8888;
        return true;
    }
    if (path.EndsWith(String("jpg")) || path.EndsWith(String("bmp")) || path.EndsWith(String("gif"))) {
        format = Kwd::Graphics::BITMAP_PIXEL_FORMAT_RGB565;
        return true;
    }
    return false;
}

Entry_Buddy::Entry_Buddy()
    : g_pImage(std::make_unique<Kwd::Media::Image>()), chat_List(std::make_unique<Kwd::Base::Collection::LinkedList>())
{
    g_pImage->Construct();
}

Entry_Buddy::~Entry_Buddy()
{
    ReleaseAvatar();
    RemoveAllBuddyChat();
}

void Entry_Buddy::ReleaseAvatar()
{
    delete avatarImg;
    avatarImg = nullptr;
}

void Entry_Buddy::SetAvatarImg()
{
    if (avatar_path.IsEmpty()) {
        ReleaseAvatar();
        return;
    }
    if (!Kwd::Io::File::IsFileExist(avatar_path)) {
        avatar_path.Clear();
        ReleaseAvatar();
        return;
    }
    ReleaseAvatar();
    Kwd::Graphics::BitmapPixelFormat format;
    if (AvatarPixelFormat(avatar_path, format)) {
        avatarImg = g_pImage->DecodeN(avatar_path, format, 80, 80);
    }
}

void Entry_Buddy::SetLastistDateTime(DateTime* a_dateTime)
{
    if (a_dateTime != dateTime.get()) {
        dateTime.reset(a_dateTime);
    }
}

void Entry_Buddy::SetAllData(const String& a_group, const String& a_buddyid, const String& a_user_nickname,
                             const String& a_server_nickname, const String& a_status_text, bool a_block,
                             int a_block_deetail, bool a_in_chat, bool a_revNewMsg, int a_status, bool a_register_flag,
                             int a_mainindex, int a_subindex, const String& a_last_chat_time)
{
    SetGroup(a_group);
    SetBuddyID(a_buddyid);
    SetUserNickName(a_user_nickname);
    SetServerNickName(a_server_nickname);
    SetStatusText(a_status_text);
    SetBlock(a_block);
    SetBlockDetail(a_block_deetail);
    SetInChat(a_in_chat);
    SetRecNewMsg(a_revNewMsg);
    SetStatus(a_status);
    SetRegister(a_register_flag);
    SetMainIndex(a_mainindex);
    SetSubIndex(a_subindex);
    SetLastChatTime(a_last_chat_time);
}

void Entry_Buddy::SetLastistChatData(const char* chatData)
{
    lastist_chatdata.Clear();
    if (chatData != nullptr) {
        StringUtil::Utf8ToString(chatData, lastist_chatdata);
    }
}

void Entry_Buddy::SetLastistChatTime(const char* chatTime)
{
    lastist_chattime.Clear();
    if (chatTime != nullptr) {
        StringUtil::Utf8ToString(chatTime, lastist_chattime);
    }
}

String Entry_Buddy::GetLastBuddyChat() const
{
    if (!lastist_chatdata.IsEmpty()) {
        return lastist_chatdata;
    }
    const int count = GetBuddyChatCount();
    return count > 0 ? GetBuddyChatAt(count - 1)->GetBody() : String();
}

View_SavedConversation* Entry_Buddy::GetBuddyChatAt(int index) const
{
    if (!chat_List || index < 0 || index >= chat_List->GetCount()) {
        return nullptr;
    }
    return static_cast<View_SavedConversation*>(chat_List->GetAt(index));
}

bool Entry_Buddy::InsertBuddyChat(View_SavedConversation* be)
{
    if (!chat_List || be == nullptr) {
        return false;
    }
    chat_List->Add(*be);
    return true;
}

View_SavedConversation* Entry_Buddy::GetBuddyChat(int ipc_token)
{
    const int count = GetBuddyChatCount();
    for (int i = 0; i < count; ++i) {
        View_SavedConversation* line = GetBuddyChatAt(i);
        if (line->GetIpcToken() == ipc_token) {
            line->SetIndex(i);
            return line;
        }
    }
    return nullptr;
}

bool Entry_Buddy::RemoveAllBuddyChat()
{
    lastist_chatdata.Clear();
    lastist_chattime.Clear();
    last_chat_time.Clear();
    if (!chat_List) {
        return false;
    }
    chat_List->RemoveAll(true);
    return true;
}

int Entry_Buddy::GetNotDisplayChatCount() const
{
    int waiting = 0;
    const int count = GetBuddyChatCount();
    for (int i = 0; i < count; ++i) {
        waiting += GetBuddyChatAt(i)->GetDisplay() ? 0 : 1;
    }
    return waiting;
}

String Entry_Buddy::GetNotDisplayChatText(int& msgType)
{
    const int count = GetBuddyChatCount();
    for (int i = 0; i < count; ++i) {
        View_SavedConversation* line = GetBuddyChatAt(i);
        if (!line->GetDisplay()) {
            msgType = line->GetMessageType();
            line->SetDisplay(true);
            return line->GetBody();
        }
    }
    return String();
}
