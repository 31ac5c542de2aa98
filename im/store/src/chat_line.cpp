#include "imstore/chat_line.h"

void View_SavedConversation::SetAllData(const String& a_title_ID, int a_account_ID, int a_isp, bool a_lock,
                                        const String& a_account_name, int a_messageType, const String& a_body,
                                        const String& a_fromUserId, const String& a_toUserId, const String& a_subject,
                                        const DateTime& a_time_stamp, bool a_display, int a_ipc_token)
{
    title_ID = a_title_ID;
    account_ID = a_account_ID;
    isp = a_isp;
    lock = a_lock;
    account_name = a_account_name;
    messageType = a_messageType;
    body = a_body;
    fromUserId = a_fromUserId;
    toUserId = a_toUserId;
    subject = a_subject;
    time_stamp = a_time_stamp;
    display = a_display;
    ipc_token = a_ipc_token;
}
