#include "imstore/mgr_account.h"

using Kwd::Base::String;

MGR_Account::MGR_Account() : accountList(new Kwd::Base::Collection::LinkedList) {}

MGR_Account::~MGR_Account()
{
    RemoveAllAccount();
    delete accountList;
    delete temp_account;
    delete temp_buddy;
}

bool MGR_Account::InsertAccount(Entry_Account* ae)
{
    accountList->Add(*ae);
    return true;
}

bool MGR_Account::InsertAccount(Entry_Account* ae, int index) { return !IsFailed(accountList->InsertAt(*ae, index)); }

Entry_Account* MGR_Account::GetAccount(int index) const
{
    if (index < 0 || index >= accountList->GetCount()) {
        return nullptr;
    }
    return static_cast<Entry_Account*>(accountList->GetAt(index));
}

Entry_Account* MGR_Account::GetAccount(const String& uid) const
{
    for (int i = 0; i < accountList->GetCount(); ++i) {
        if (GetAccount(i)->GetUserID() == uid) {
            return GetAccount(i);
        }
    }
    return nullptr;
}

Entry_Account* MGR_Account::GetAccountfromAID(int accoundid) const { return GetAccount(GetAccountIndex(accoundid)); }

int MGR_Account::GetAccountIndex(int accountid) const
{
    for (int i = 0; i < accountList->GetCount(); ++i) {
        if (GetAccount(i)->GetAccountID() == accountid) {
            return i;
        }
    }
    return -1;
}

Entry_Account* MGR_Account::GetAccountfromISP(int isp, int& cnt) const
{
    cnt = 0;
    Entry_Account* last = nullptr;
    Entry_Account* lastSignedIn = nullptr;
    for (int i = 0; i < accountList->GetCount(); ++i) {
        Entry_Account* account = GetAccount(i);
        if (account->GetISP() != isp) {
            continue;
        }
        ++cnt;
        last = account;
        if (account->GetPresetStatus() == 1 || account->GetPresetStatus() == 2) {
            lastSignedIn = account;
        }
    }
    return cnt >= 2 && lastSignedIn != nullptr ? lastSignedIn : last;
}

bool MGR_Account::RemoveAccountAt(int index)
{
    Entry_Account* account = GetAccount(index);
    if (account == nullptr) {
        return false;
    }
    account->RemoveAllBuddy();
    if (current_account == account) {
        current_account = nullptr;
    }
    if (prev_account == account) {
        prev_account = nullptr;
    }
    accountList->RemoveAt(index, true);
    return true;
}

bool MGR_Account::RemoveAccount(int index) { return RemoveAccountAt(index); }

bool MGR_Account::RemoveAccount(const String& uid)
{
    for (int i = 0; i < accountList->GetCount(); ++i) {
        if (GetAccount(i)->GetUserID() == uid) {
            return RemoveAccountAt(i);
        }
    }
    return false;
}

bool MGR_Account::RemoveAccountfromAID(int accoundid) { return RemoveAccountAt(GetAccountIndex(accoundid)); }

void MGR_Account::RemoveAllAccount()
{
    current_account = nullptr;
    prev_account = nullptr;
    accountList->RemoveAll(true);
}

void MGR_Account::CreateTempAccount()
{
    delete temp_account;
    temp_account = new Entry_Account;
}

void MGR_Account::RemoveTempAccount()
{
    if (temp_account != nullptr) {
        temp_account->RemoveAllBuddy();
        delete temp_account;
        temp_account = nullptr;
    }
}

bool MGR_Account::MoveTempToCurrentAccount()
{
    Entry_Account* current = GetAccount(current_account_index);
    const Entry_Account* temp = temp_account;
    if (current == nullptr || temp == nullptr) {
        return false;
    }
    current->SetAllData(temp->GetISP(), temp->GetAccountID(), temp->GetUserID(),
                        temp->GetSavePassword() ? temp->GetPassword() : String(), temp->GetAlias(),
                        temp->GetDisplayName(), temp->GetStatusText(), temp->GetStatus(), temp->GetPresetStatus(),
                        temp->GetAutoSignIn(), temp->GetSavePassword(), temp->GetSignIn(), temp->GetSignInTime(),
                        temp->GetDelTarget(), temp->GetDisplayOrder(), temp->GetunreadMessageCount());
    return true;
}

bool MGR_Account::MoveCurrentToTempAccount()
{
    const Entry_Account* current = GetAccount(current_account_index);
    if (current == nullptr || temp_account == nullptr) {
        return false;
    }
    temp_account->SetAllData(*current);
    return true;
}

void MGR_Account::CreateTempBuddy()
{
    delete temp_buddy;
    temp_buddy = new Entry_Buddy;
}

void MGR_Account::RemoveTempBuddy()
{
    delete temp_buddy;
    temp_buddy = nullptr;
}

namespace {

void CopyBuddy(const Entry_Buddy& from, Entry_Buddy& to)
{
    to.SetAllData(from.GetGroup(), from.GetBuddyID(), from.GetUserNickName(), from.GetServerNickName(),
                  from.GetStatusText(), from.GetBlock(), from.GetBlockDetail(), from.GetInChat(), from.GetRecNewMsg(),
                  from.GetStatus(), from.GetRegister(), from.GetMainIndex(), from.GetSubIndex(),
                  from.GetLastChatTime());
}

}  // namespace

bool MGR_Account::MoveTempToBuddy(Entry_Buddy* eb)
{
    if (eb == nullptr || temp_buddy == nullptr) {
        return false;
    }
    CopyBuddy(*temp_buddy, *eb);
    return true;
}

bool MGR_Account::MoveBuddyToTemp(Entry_Buddy* eb)
{
    if (eb == nullptr || temp_buddy == nullptr) {
        return false;
    }
    CopyBuddy(*eb, *temp_buddy);
    return true;
}
