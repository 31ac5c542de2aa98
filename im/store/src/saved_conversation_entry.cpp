#include "imstore/saved_conversation_entry.h"

void List_SavedConversation::SetAllData(int a_list_ID, const String& a_title_ID, int a_isp_ID, int a_account_ID,
                                        const String& a_account_name, const String& a_from_UserID, bool a_lock,
                                        int a_msg_size, const DateTime& a_save_time, bool a_del_Target,
                                        bool a_protection_Lock, bool a_protection_UnLock)
{
    list_ID = a_list_ID;
    title_ID = a_title_ID;
    isp_ID = a_isp_ID;
    account_ID = a_account_ID;
    account_name = a_account_name;
    from_UserID = a_from_UserID;
    lock = a_lock;
    msg_size = a_msg_size;
    save_time = a_save_time;
    del_Target = a_del_Target;
    protection_Lock = a_protection_Lock;
    protection_UnLock = a_protection_UnLock;
}
