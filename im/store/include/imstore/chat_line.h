// One line of a conversation: a message sent or received, or a status line, in a buddy's live
// chat or a saved conversation.
#pragma once

#include "kwd/base/date_time.h"
#include "kwd/base/object.h"
#include "kwd/base/string.h"

enum _MESSEGE_TYPE {
    MSG_SENDTO = 0,
    MSG_SENDING = 1,
    MSG_SEND_FAIL = 2,
    MSG_RECEIVEFROM = 3,
    MSG_STATUS_ONLINE = 4,
    MSG_STATUS_OFFLINE = 5,
    MSG_OFFLINE_MESSAGE_SEND = 6,
    MSG_OFFLINE_MESSAGE_RECEIVE = 7,
};

class View_SavedConversation : public Kwd::Base::Object {
public:
    using String = Kwd::Base::String;
    using DateTime = Kwd::Base::DateTime;

    View_SavedConversation() = default;
    ~View_SavedConversation() override = default;

    // Every field but `index`.
    void SetAllData(const String& a_title_ID, int a_account_ID, int a_isp, bool a_lock, const String& a_account_name,
                    int a_messageType, const String& a_body, const String& a_fromUserId, const String& a_toUserId,
                    const String& a_subject, const DateTime& a_time_stamp, bool a_display, int a_ipc_token);

    void SetTitleId(const String& v) { title_ID = v; }
    String GetTitleId() const { return title_ID; }
    void SetAccountID(int v) { account_ID = v; }
    int GetAccountID() const { return account_ID; }
    void SetIsp(int v) { isp = v; }
    int GetIsp() const { return isp; }
    void SetLock(bool v) { lock = v; }
    bool GetLock() const { return lock; }
    void SetAccountName(const String& v) { account_name = v; }
    String GetAccountName() const { return account_name; }
    void SetMessageType(int v) { messageType = v; }
    int GetMessageType() const { return messageType; }
    void SetBody(const String& v) { body = v; }
    String GetBody() const { return body; }
    void SetFromUserID(const String& v) { fromUserId = v; }
    String GetFromUserID() const { return fromUserId; }
    void SetToUserID(const String& v) { toUserId = v; }
    String GetToUserID() const { return toUserId; }
    void SetSubject(const String& v) { subject = v; }
    String GetSubject() const { return subject; }
    void SetTimeStamp(const DateTime& v) { time_stamp = v; }
    DateTime GetTimeStamp() const { return time_stamp; }
    void SetDisplay(bool v) { display = v; }
    bool GetDisplay() const { return display; }
    void SetIpcToken(int v) { ipc_token = v; }
    int GetIpcToken() const { return ipc_token; }
    void SetIndex(int v) { index = v; }
    int GetIndex() const { return index; }

private:
    String title_ID;
    int account_ID = 0;
    int isp = -1;
    bool lock = false;
    String account_name;
    int messageType = MSG_SENDTO;
    String body;
    String fromUserId;
    String toUserId;
    String subject;
    DateTime time_stamp;
    bool display = false;
    int ipc_token = 0;
    int index = 0;
};
