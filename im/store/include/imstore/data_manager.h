// The local IM store "/Home/IM_Data_Db": accounts (passwords in the platform's protected
// storage), the buddy line-up per network, quick texts and saved conversations. Every value
// enters a statement as a bound parameter; every operation runs in a transaction of its own.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <variant>

#include "imstore/im_types.h"
#include "imstore/mgr_account.h"
#include "kwd/base/collection/linked_list.h"
#include "kwd/io/database.h"

enum _ENUM_SORT_FIELD { FIELD_DATE = 0, FIELD_TITLE = 1, FIELD_NAME = 2, FIELD_SIZE = 3, FIELD_MAX = 4 };

// The store's own generic failure, and its answer to a row that exists already.
constexpr result kImStoreFailure = 0x80000000UL;
constexpr result kImStoreExists = 10000;

class Data_Manager {
public:
    using String = Kwd::Base::String;
    using DateTime = Kwd::Base::DateTime;
    using LinkedList = Kwd::Base::Collection::LinkedList;

    static const char kDatabasePath[];
    static const char kVersion[];

    Data_Manager();
    ~Data_Manager();
    Data_Manager(const Data_Manager&) = delete;
    Data_Manager& operator=(const Data_Manager&) = delete;

    result InitDatabase();
    result DeleteDatabase(const String& DatabaseName);
    result DeleteTable(const String& tableName);
    result GetServiceList(int* sl);
    result SetServiceList(int* sl);
    char* StringToCharPointer(String& sourceString);
    bool IsOpen() const { return IsConn; }

    int GetAccounttList(MGR_Account* AccountList);
    result InsertAccount(int isp, int accountID, const String& userID, const String& password, int status,
                         bool autoSignIn, bool savePassword, int displayOrder);
    result UpdateAccount(int isp, int accountID, const String& userID, const String& password, int status,
                         bool autoSignIn, bool savePassword, int displayOrder);
    result DeleteAccount(int accountID);
    result DeleteAllAccount();

    result SetBuddiesLineUpType(int isp, int type);
    int GetBuddiesLineUpType(int isp);

    int GetQuickTextList(int isp, const String& account_name, LinkedList* TextList, bool common);
    result GetQuickTextView(int list_ID, String* text);
    int InsertQuickText(int isp, int accountID, const String& account_name, const String& text_body, bool overwrite);
    result DeleteQuickText(int list_ID);
    result DeleteAccountQuickText(int accountID);
    result DeleteAllQuickText(int isp, const String& account_name);

    int GetSaveConversationListOrder() const { return order_field; }
    result SetSaveConversationListOrder(int sort_index);
    int GetSaveConversationList(int isp, const String& account_name, int sort_index, int lockDelete,
                                LinkedList* chatList);
    result GetSaveConversationView(int ispID, const String& account_name, const String& titleID, LinkedList* chatView);
    int InsertConversation(const String& titleID, int isp, int accountID, const String& account_name,
                           const String& from_UserID, bool lock, bool update, LinkedList* contents);
    result UpdateSavedConversationCount(int isp, int accountID, const String& account_name, const String& from_UserID);
    result DeleteConversation(int ispID, const String& account_name, const String& titleID);
    result DeleteAccountConversation(int accountID);
    result UpdateLock(int ispID, const String& account_name, const String& titleID, bool lock);
    result UpdateTitleID(int ispID, const String& account_name, const String& orig_titleID, const String& new_titleID);
    String CreateTitleID(int isp, int accountID, const String& account_name, const String& userID);
    String GetTitleID(int list_ID);
    int GetSaveConversationAccountID(int list_ID);
    String SplitAtString(const String& sourceString);

    // The protected-storage entry that holds an account's password.
    static String PasswordEntryName(int accountID);

private:
    using Value = std::variant<int, String, DateTime>;
    using Values = std::initializer_list<Value>;

    result CreateTables();
    // The conversation's list row and lines (a protected one stays whole), and its buddy's
    // counter unless `keepCounter` or another conversation with the buddy remains.
    result DeleteConversationRows(int ispID, const String& account_name, const String& titleID, bool keepCounter);
    // Prepares `text`, binds `values` and runs it; the statement and its cursor are released.
    result Run(const char* text, Values values);
    // Prepares, binds and runs a query; its cursor is pEnum (null: no row, or a failure,
    // which the result tells).
    result Query(const char* text, Values values);
    // Moves pEnum to its next row; false at the end (the cursor is then released).
    bool NextRow();
    void ReleaseCursor();
    // Begin, `work`, commit; a failure of `work` or of the commit is rolled back and returned.
    result Transact(const std::function<result()>& work);
    void Rollback();
    int ReadInt(int column) const;
    String ReadString(int column) const;
    DateTime ReadDateTime(int column) const;

    std::unique_ptr<Kwd::Io::Database> database;
    std::unique_ptr<Kwd::Io::DbStatement> pStmt;
    std::unique_ptr<Kwd::Io::DbEnumerator> pEnum;
    int order_field = FIELD_DATE;
    bool IsConn = false;
    String sql;
};
