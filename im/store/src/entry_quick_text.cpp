#include "imstore/entry_quick_text.h"

void Entry_QuickText::SetAllData(int a_list_ID, int a_isp_ID, int a_account_ID, const String& a_account_name,
                                 const String& a_text_body, bool a_del_Target)
{
    SetListID(a_list_ID);
    SetISPID(a_isp_ID);
    SetAccountID(a_account_ID);
    SetAccountName(a_account_name);
    SetTextBody(a_text_body);
    SetDelTarget(a_del_Target);
}
