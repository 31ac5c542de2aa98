// The store's file, its tables and its life cycle, and the statement helpers every operation
// runs through.
#include "imstore/data_manager.h"

#include <cstring>

using Kwd::Base::String;
using Kwd::Io::Database;

const char Data_Manager::kDatabasePath[] = "/Home/IM_Data_Db";
const char Data_Manager::kVersion[] = "IM_Version_20100422";

namespace {

const char* const kTables[] = {"version_Table",       "AccountInfo_Table",   "BuddyListView_Table", "savedChatID_Table",
                               "savedChatList_Table", "savedChatView_Table", "QuickText_Table"};

const char* const kCreateStatements[] = {
    "CREATE TABLE IF NOT EXISTS AccountInfo_Table (isp_ID INTEGER, account_ID INTEGER, user_ID TEXT, password TEXT, "
    "status INTEGER, auto_signin INTEGER, save_password INTEGER, display_order INTEGER)",
    "CREATE TABLE IF NOT EXISTS BuddyListView_Table (isp_ID INTEGER, lineup_type INTEGER)",
};

const char* const kCreateConversationStatements[] = {
    // AUTOINCREMENT: a conversation saved over another gets a new, larger id, never a freed one.
    "CREATE TABLE IF NOT EXISTS savedChatID_Table (isp_ID INTEGER, account_ID INTEGER, account_name TEXT, "
    "title_count INTEGER, from_UserID TEXT)",
    "CREATE TABLE IF NOT EXISTS savedChatList_Table (list_ID INTEGER PRIMARY KEY AUTOINCREMENT, title_ID TEXT, isp_ID "
    "INTEGER, "
    "account_ID INTEGER, account_name TEXT, from_UserID TEXT, lock INTEGER, msg_size INTEGER, save_time TEXT)",
    "CREATE TABLE IF NOT EXISTS savedChatView_Table (list_ID INTEGER, title_ID TEXT, account_ID INTEGER, "
    "isp_ID INTEGER, lock INTEGER, account_name TEXT, messageType INTEGER, body TEXT, fromUserId TEXT, "
    "toUserId TEXT, subject TEXT, time_stamp TEXT)",
    "CREATE TABLE IF NOT EXISTS QuickText_Table (list_ID INTEGER PRIMARY KEY AUTOINCREMENT, isp_ID INTEGER, account_ID "
    "INTEGER, "
    "account_name TEXT, text_body TEXT)",
};

}  // namespace

Data_Manager::Data_Manager() = default;

Data_Manager::~Data_Manager()
{
    pEnum.reset();
    pStmt.reset();
    database.reset();
}

String Data_Manager::PasswordEntryName(int accountID)
{
    String name;
    name.Append(accountID);
    return name;
}

result Data_Manager::InitDatabase()
{
    if (IsConn) {
        return E_SUCCESS;
    }
    const String path(kDatabasePath);
    database = std::make_unique<Database>();
    if (!IsFailed(database->Construct(path, false))) {
        result r = database->BeginTransaction();
        if (IsFailed(r)) {
            return r;
        }
        bool current = false;
        if (!IsFailed(Query("SELECT * FROM version_Table", {})) && NextRow()) {
            current = ReadString(0) == String(kVersion);
        }
        ReleaseCursor();
        r = database->CommitTransaction();
        if (IsFailed(r)) {
            Rollback();
            return r;
        }
        if (current) {
            database->ExecuteSql(String("PRAGMA secure_delete = ON"));
            IsConn = true;
            return E_SUCCESS;
        }
        DeleteDatabase(path);
        database = std::make_unique<Database>();
    }
    result r = database->Construct(path, true);
    if (IsFailed(r)) {
        return r;
    }
    // A password column blanked later must not leave the old text in the file's free space.
    database->ExecuteSql(String("PRAGMA secure_delete = ON"));
    r = Transact([this] { return CreateTables(); });
    if (IsFailed(r)) {
        return r;
    }
    IsConn = true;
    return E_SUCCESS;
}

result Data_Manager::CreateTables()
{
    result r = Run("CREATE TABLE IF NOT EXISTS version_Table (version TEXT)", {});
    if (!IsFailed(r)) {
        r = Run("INSERT INTO version_Table (version) VALUES (?)", {String(kVersion)});
    }
    for (const char* statement : kCreateStatements) {
        if (!IsFailed(r)) {
            r = Run(statement, {});
        }
    }
    for (int isp = MSGTYPE_MSN; isp < MSGTYPE_MAX && !IsFailed(r); ++isp) {
        r = Run("INSERT INTO BuddyListView_Table (isp_ID, lineup_type) VALUES (?, ?)", {isp, 0});
    }
    for (const char* statement : kCreateConversationStatements) {
        if (!IsFailed(r)) {
            r = Run(statement, {});
        }
    }
    return r;
}

result Data_Manager::DeleteDatabase(const String& DatabaseName)
{
    ReleaseCursor();
    pStmt.reset();
    database.reset();
    IsConn = false;
    return Database::Delete(DatabaseName);
}

result Data_Manager::DeleteTable(const String& tableName)
{
    if (!IsConn) {
        return kImStoreFailure;
    }
    const char* known = nullptr;
    for (const char* table : kTables) {
        if (tableName == String(table)) {
            known = table;
        }
    }
    if (known == nullptr) {
        return kImStoreFailure;
    }
    // The name is one of the fixed table names above, never the caller's text.
    const std::string drop = std::string("DROP TABLE ") + known;
    if (IsFailed(database->BeginTransaction())) {
        return kImStoreFailure;
    }
    database->ExecuteSql(String(drop.c_str()), false);
    const result r = database->CommitTransaction();
    if (IsFailed(r)) {
        Rollback();
    }
    return r;
}

result Data_Manager::GetServiceList(int*) { return kImStoreFailure; }

result Data_Manager::SetServiceList(int*) { return E_SUCCESS; }

char* Data_Manager::StringToCharPointer(String& sourceString) { return ::StringToCharPointer(sourceString); }

result Data_Manager::Run(const char* text, Values values)
{
    result r = Query(text, values);
    ReleaseCursor();
    return r;
}

result Data_Manager::Query(const char* text, Values values)
{
    ReleaseCursor();
    if (!database) {
        return kImStoreFailure;
    }
    sql = String(text);
    pStmt.reset(database->CreateStatementN(sql));
    if (!pStmt) {
        const result r = Kwd::GetLastResult();
        return IsFailed(r) ? r : kImStoreFailure;
    }
    int index = 0;
    for (const Value& value : values) {
        result r = E_SUCCESS;
        if (const int* number = std::get_if<int>(&value)) {
            r = pStmt->BindInt(index, *number);
        } else if (const String* textValue = std::get_if<String>(&value)) {
            r = pStmt->BindString(index, *textValue);
        } else {
            r = pStmt->BindDateTime(index, std::get<DateTime>(value));
        }
        if (IsFailed(r)) {
            pStmt.reset();
            return r;
        }
        ++index;
    }
    pEnum.reset(database->ExecuteStatementN(*pStmt));
    const result r = Kwd::GetLastResult();
    pStmt.reset();
    if (!pEnum && IsFailed(r)) {
        return r;
    }
    return E_SUCCESS;
}

bool Data_Manager::NextRow()
{
    if (pEnum && pEnum->MoveNext() == E_SUCCESS) {
        return true;
    }
    ReleaseCursor();
    return false;
}

void Data_Manager::ReleaseCursor() { pEnum.reset(); }

result Data_Manager::Transact(const std::function<result()>& work)
{
    if (!database) {
        return kImStoreFailure;
    }
    result r = database->BeginTransaction();
    if (IsFailed(r)) {
        return r;
    }
    r = work();
    ReleaseCursor();
    if (IsFailed(r)) {
        Rollback();
        return r;
    }
    r = database->CommitTransaction();
    if (IsFailed(r)) {
        Rollback();
    }
    return r;
}

void Data_Manager::Rollback()
{
    ReleaseCursor();
    if (database) {
        database->RollbackTransaction();
    }
}

int Data_Manager::ReadInt(int column) const
{
    int value = 0;
    if (pEnum) {
        pEnum->GetIntAt(column, value);
    }
    return value;
}

String Data_Manager::ReadString(int column) const
{
    String value;
    if (pEnum) {
        pEnum->GetStringAt(column, value);
    }
    return value;
}

Kwd::Base::DateTime Data_Manager::ReadDateTime(int column) const
{
    DateTime value;
    if (pEnum) {
        pEnum->GetDateTimeAt(column, value);
    }
    return value;
}
