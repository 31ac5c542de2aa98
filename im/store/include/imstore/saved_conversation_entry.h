// One saved conversation as the saved-conversation screens list it.
#pragma once

#include "kwd/base/date_time.h"
#include "kwd/base/object.h"
#include "kwd/base/string.h"

class List_SavedConversation : public Kwd::Base::Object {
public:
    using String = Kwd::Base::String;
    using DateTime = Kwd::Base::DateTime;

    List_SavedConversation() = default;
    ~List_SavedConversation() override = default;

    void SetAllData(int a_list_ID, const String& a_title_ID, int a_isp_ID, int a_account_ID,
                    const String& a_account_name, const String& a_from_UserID, bool a_lock, int a_msg_size,
                    const DateTime& a_save_time, bool a_del_Target, bool a_protection_Lock, bool a_protection_UnLock);

    void SetListID(int v) { list_ID = v; }
    int GetListID() const { return list_ID; }
    void SetTitleId(const String& v) { title_ID = v; }
    String GetTitleId() const { return title_ID; }
    void SetISPID(int v) { isp_ID = v; }
    int GetISPID() const { return isp_ID; }
    void SetAccountID(int v) { account_ID = v; }
    int GetAccountID() const { return account_ID; }
    void SetAccountName(const String& v) { account_name = v; }
    String GetAccountName() const { return account_name; }
    void SetFromUserID(const String& v) { from_UserID = v; }
    String GetFromUserID() const { return from_UserID; }
    void SetLock(bool v) { lock = v; }
    bool GetLock() const { return lock; }
    void SetMsgSize(int v) { msg_size = v; }
    int GetMsgSize() const { return msg_size; }
    void SetSaveTime(const DateTime& v) { save_time = v; }
    DateTime GetSaveTime() const { return save_time; }
    void SetDelTarget(bool v) { del_Target = v; }
    bool GetDelTarget() const { return del_Target; }
    void SetProtectionLock(bool v) { protection_Lock = v; }
    bool GetProtectionLock() const { return protection_Lock; }
    void SetProtectionUnLock(bool v) { protection_UnLock = v; }
    bool GetProtectionUnLock() const { return protection_UnLock; }

private:
    int list_ID = 0;
    String title_ID;
    int isp_ID = 0;
    int account_ID = 0;
    String account_name;
    String from_UserID;
    bool lock = false;
    int msg_size = 0;
    DateTime save_time;
    bool del_Target = false;
    bool protection_Lock = false;
    bool protection_UnLock = false;
};
