// The store's accounts (passwords in the protected storage), buddy line-up and quick texts.
#include "imstore/data_manager.h"
#include "imstore/entry_quick_text.h"
#include "kwd/security/protected_storage.h"

using Kwd::Base::String;

namespace {

result StorePassword(int accountID, const String& password)
{
    Kwd::Security::ProtectedStorage storage;
    result r = storage.Construct();
    return IsFailed(r) ? r : storage.SetValue(Data_Manager::PasswordEntryName(accountID), password);
}

String StoredPassword(int accountID)
{
    Kwd::Security::ProtectedStorage storage;
    String password;
    if (IsFailed(storage.Construct()) ||
        IsFailed(storage.GetValue(Data_Manager::PasswordEntryName(accountID), password))) {
        return String();
    }
    return password;
}

void ForgetPassword(int accountID)
{
    Kwd::Security::ProtectedStorage storage;
    if (!IsFailed(storage.Construct())) {
        storage.RemoveValue(Data_Manager::PasswordEntryName(accountID));
    }
}

}  // namespace

int Data_Manager::GetAccounttList(MGR_Account* AccountList)
{
    AccountList->RemoveAllAccount();
    if (!database || IsFailed(database->BeginTransaction())) {
        return 0;
    }
    struct Row {
        int isp, accountID, status, autoSignIn, savePassword, displayOrder;
        String userID, password;
    };
    std::vector<Row> rows;
    if (!IsFailed(Query("SELECT * FROM AccountInfo_Table ORDER BY display_order ASC", {}))) {
        while (NextRow()) {
            rows.push_back(Row{ReadInt(0), ReadInt(1), ReadInt(4), ReadInt(5), ReadInt(6), ReadInt(7), ReadString(2),
                               ReadString(3)});
        }
    }
    for (Row& row : rows) {
        if (!row.password.IsEmpty()) {
            // A file from before the protected storage: the secret moves there, and the
            // column is blanked only once it is kept.
            if (!IsFailed(StorePassword(row.accountID, row.password))) {
                Run("UPDATE AccountInfo_Table SET password = ? WHERE account_ID = ?", {String(), row.accountID});
            }
        } else {
            row.password = StoredPassword(row.accountID);
        }
        auto* account = new Entry_Account;
        account->SetISP(row.isp);
        account->SetAccountID(row.accountID);
        account->SetUserID(row.userID);
        account->SetPassword(row.password);
        account->SetStatus(row.status);
        account->SetAutoSignIn(row.autoSignIn != 0);
        account->SetSavePassword(row.savePassword != 0);
        account->SetDisplayOrder(row.displayOrder);
        AccountList->InsertAccount(account);
    }
    if (IsFailed(database->CommitTransaction())) {
        Rollback();
    }
    return static_cast<int>(rows.size());
}

result Data_Manager::InsertAccount(int isp, int accountID, const String& userID, const String& password, int status,
                                   bool autoSignIn, bool savePassword, int displayOrder)
{
    if (!IsConn) {
        return kImStoreFailure;
    }
    bool exists = false;
    bool stored = false;
    const result r = Transact([&]() -> result {
        result q = Query("SELECT account_ID FROM AccountInfo_Table WHERE account_ID = ?", {accountID});
        if (IsFailed(q)) {
            return q;
        }
        exists = NextRow();
        if (exists) {
            return E_SUCCESS;
        }
        q =
            Run("INSERT INTO AccountInfo_Table (isp_ID, account_ID, user_ID, password, status, auto_signin, "
                "save_password, display_order) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {isp, accountID, userID, String(), status, autoSignIn ? 1 : 0, savePassword ? 1 : 0, displayOrder});
        if (IsFailed(q)) {
            return q;
        }
        // Kept before the row commits: a cut between the two leaves no account without its
        // password.
        q = StorePassword(accountID, password);
        stored = !IsFailed(q);
        return q;
    });
    if (IsFailed(r)) {
        if (stored) {
            ForgetPassword(accountID);
        }
        return r;
    }
    return exists ? kImStoreExists : E_SUCCESS;
}

result Data_Manager::UpdateAccount(int isp, int accountID, const String& userID, const String& password, int status,
                                   bool autoSignIn, bool savePassword, int displayOrder)
{
    if (!IsConn) {
        return kImStoreFailure;
    }
    const String previous = StoredPassword(accountID);
    bool stored = false;
    const result r = Transact([&]() -> result {
        result q = Query("SELECT account_ID FROM AccountInfo_Table WHERE account_ID = ?", {accountID});
        if (IsFailed(q)) {
            return q;
        }
        const bool exists = NextRow();
        ReleaseCursor();
        q =
            Run("UPDATE AccountInfo_Table SET isp_ID = ?, user_ID = ?, password = ?, status = ?, auto_signin = ?, "
                "save_password = ?, display_order = ? WHERE account_ID = ?",
                {isp, userID, String(), status, autoSignIn ? 1 : 0, savePassword ? 1 : 0, displayOrder, accountID});
        if (IsFailed(q) || !exists) {
            return q;
        }
        // Kept before the row commits, as when the account was added: a failed commit puts
        // the previous password back, so a reported failure changes neither.
        q = StorePassword(accountID, password);
        stored = !IsFailed(q);
        return q;
    });
    if (IsFailed(r) && stored) {
        StorePassword(accountID, previous);
    }
    return r;
}

result Data_Manager::DeleteAccount(int accountID)
{
    if (!IsConn) {
        return kImStoreFailure;
    }
    const result r = Transact([&] { return Run("DELETE FROM AccountInfo_Table WHERE account_ID = ?", {accountID}); });
    if (!IsFailed(r)) {
        ForgetPassword(accountID);
    }
    return r;
}

result Data_Manager::DeleteAllAccount()
{
    if (!IsConn) {
        return kImStoreFailure;
    }
    std::vector<int> deleted;
    const result r = Transact([&]() -> result {
        const result q = Query("SELECT account_ID FROM AccountInfo_Table", {});
        if (IsFailed(q)) {
            return q;
        }
        while (NextRow()) {
            deleted.push_back(ReadInt(0));
        }
        return Run("DELETE FROM AccountInfo_Table", {});
    });
    if (!IsFailed(r)) {
        for (int accountID : deleted) {
            ForgetPassword(accountID);
        }
    }
    return r;
}

result Data_Manager::SetBuddiesLineUpType(int isp, int type)
{
    if (!IsConn || !IsMessengerType(isp) || (type != 0 && type != 1)) {
        return kImStoreFailure;
    }
    return Transact([&] {
        return Run("UPDATE BuddyListView_Table SET lineup_type = ? WHERE isp_ID = ?", {type, isp});
    });
}

int Data_Manager::GetBuddiesLineUpType(int isp)
{
    if (!IsMessengerType(isp)) {
        return -2;
    }
    int type = 1;
    const result r = Transact([&]() -> result {
        const result q = Query("SELECT lineup_type FROM BuddyListView_Table WHERE isp_ID = ?", {isp});
        if (!IsFailed(q) && NextRow()) {
            type = ReadInt(0);
        }
        return q;
    });
    return IsFailed(r) ? -1 : type;
}

int Data_Manager::GetQuickTextList(int isp, const String& account_name, LinkedList* TextList, bool common)
{
    if (!IsConn || TextList == nullptr) {
        return -1;
    }
    TextList->RemoveAll(true);
    if (IsFailed(database->BeginTransaction())) {
        return -1;
    }
    const result q =
        common ? Query("SELECT * FROM QuickText_Table ORDER BY list_ID ASC", {})
               : Query("SELECT * FROM QuickText_Table WHERE isp_ID = ? AND account_name = ? ORDER BY list_ID ASC",
                       {isp, account_name});
    while (!IsFailed(q) && NextRow()) {
        auto* text = new Entry_QuickText;
        text->SetAllData(ReadInt(0), ReadInt(1), ReadInt(2), ReadString(3), ReadString(4), false);
        TextList->Add(*text);
    }
    if (IsFailed(database->CommitTransaction())) {
        Rollback();
    }
    return TextList->GetCount();
}

result Data_Manager::GetQuickTextView(int, String*) { return E_SUCCESS; }

int Data_Manager::InsertQuickText(int isp, int accountID, const String& account_name, const String& text_body,
                                  bool overwrite)
{
    if (!IsConn) {
        return -1;
    }
    bool duplicate = false;
    const result r = Transact([&]() -> result {
        if (!overwrite) {
            const result q =
                Query("SELECT list_ID FROM QuickText_Table WHERE isp_ID = ? AND account_name = ? AND text_body = ?",
                      {isp, account_name, text_body});
            if (IsFailed(q)) {
                return q;
            }
            duplicate = NextRow();
            if (duplicate) {
                return E_SUCCESS;
            }
        }
        return Run(
            "INSERT INTO QuickText_Table (list_ID, isp_ID, account_ID, account_name, text_body) "
            "VALUES (NULL, ?, ?, ?, ?)",
            {isp, accountID, account_name, text_body});
    });
    if (IsFailed(r)) {
        return -1;
    }
    return duplicate ? -2 : 0;
}

result Data_Manager::DeleteQuickText(int list_ID)
{
    if (!IsConn) {
        return kImStoreFailure;
    }
    return Transact([&] { return Run("DELETE FROM QuickText_Table WHERE list_ID = ?", {list_ID}); });
}

result Data_Manager::DeleteAccountQuickText(int accountID)
{
    if (!IsConn) {
        return kImStoreFailure;
    }
    return Transact([&] { return Run("DELETE FROM QuickText_Table WHERE account_ID = ?", {accountID}); });
}

result Data_Manager::DeleteAllQuickText(int isp, const String& account_name)
{
    if (!IsConn) {
        return kImStoreFailure;
    }
    return Transact([&] {
        return Run("DELETE FROM QuickText_Table WHERE isp_ID = ? AND account_name = ?", {isp, account_name});
    });
}
