// The accounts the application knows, which is current, and the temporary account and buddy
// that screens edit before their content is applied.
#pragma once

#include "imstore/entry_account.h"

class MGR_Account {
public:
    using String = Kwd::Base::String;

    MGR_Account();
    ~MGR_Account();
    MGR_Account(const MGR_Account&) = delete;
    MGR_Account& operator=(const MGR_Account&) = delete;

    bool InsertAccount(Entry_Account* ae);
    bool InsertAccount(Entry_Account* ae, int index);
    Entry_Account* GetAccount(int index) const;
    Entry_Account* GetAccount(const String& uid) const;
    Entry_Account* GetAccountfromAID(int accoundid) const;
    int GetAccountIndex(int accountid) const;
    Entry_Account* GetAccountfromISP(int isp, int& cnt) const;
    int GetAccountCount() const { return accountList->GetCount(); }
    bool RemoveAccount(int index);
    bool RemoveAccount(const String& uid);
    bool RemoveAccountfromAID(int accoundid);
    void RemoveAllAccount();
    void CreateTempAccount();
    void RemoveTempAccount();
    bool MoveTempToCurrentAccount();
    bool MoveCurrentToTempAccount();
    void CreateTempBuddy();
    void RemoveTempBuddy();
    bool MoveTempToBuddy(Entry_Buddy* eb);
    bool MoveBuddyToTemp(Entry_Buddy* eb);

    int current_account_index = 0;
    Entry_Account* current_account = nullptr;
    Entry_Account* prev_account = nullptr;
    Entry_Account* temp_account = nullptr;
    Entry_Buddy* temp_buddy = nullptr;
    Kwd::Base::Collection::LinkedList* accountList;

private:
    bool RemoveAccountAt(int index);
};
