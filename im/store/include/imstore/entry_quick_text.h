// One quick text: a ready-made message of the user, as the local database reads it.
#pragma once

#include "kwd/base/object.h"
#include "kwd/base/string.h"

class Entry_QuickText : public Kwd::Base::Object {
public:
    using String = Kwd::Base::String;

    Entry_QuickText() = default;
    ~Entry_QuickText() override = default;

    void SetAllData(int a_list_ID, int a_isp_ID, int a_account_ID, const String& a_account_name,
                    const String& a_text_body, bool a_del_Target);

    int GetListID() const { return list_ID; }
    void SetListID(int a_list_ID) { list_ID = a_list_ID; }
    int GetISPID() const { return isp_ID; }
    void SetISPID(int a_isp_ID) { isp_ID = a_isp_ID; }
    int GetAccountID() const { return account_ID; }
    void SetAccountID(int a_account_ID) { account_ID = a_account_ID; }
    String GetAccountName() const { return account_name; }
    void SetAccountName(const String& a_account_name) { account_name = a_account_name; }
    String GetTextBody() const { return text_body; }
    void SetTextBody(const String& a_text_body) { text_body = a_text_body; }
    bool GetDelTarget() const { return del_Target; }
    void SetDelTarget(bool a_del_Target) { del_Target = a_del_Target; }

private:
    int list_ID = -1;
    int isp_ID = -1;
    int account_ID = -1;
    String account_name;
    String text_body;
    bool del_Target = false;
};
