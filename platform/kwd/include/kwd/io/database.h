#pragma once

#include <memory>

#include "kwd/base/byte_buffer.h"
#include "kwd/base/date_time.h"
#include "kwd/base/string.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Kwd::Io {

enum DbOpenMode { DB_OPEN_READ_ONLY = 1, DB_OPEN_READ_WRITE = 2, DB_OPEN_READ_WRITE_CREATE = 6 };

// Column types as the enumerator reports them.
enum DbColumnType {
    DB_COLUMNTYPE_INT = 0,
    DB_COLUMNTYPE_INT64 = 1,
    DB_COLUMNTYPE_DOUBLE = 2,
    DB_COLUMNTYPE_TEXT = 3,
    DB_COLUMNTYPE_BLOB = 4,
    DB_COLUMNTYPE_NULL = 5,
    DB_COLUMNTYPE_UNDEFINED = 6,
};

class Database;

// A prepared statement with "?" parameters, bound by 0-based index. Values are copied when
// bound. Date-times are bound as text "YYYY-MM-DD HH:MM:SS.mmm", which sorts as they do.
class DbStatement : public Base::Object {
public:
    ~DbStatement() override;
    result BindInt(int index, int value);
    result BindInt64(int index, long long value);
    result BindDouble(int index, double value);
    result BindString(int index, const Base::String& value);
    // The buffer's bytes from its position to its limit.
    result BindBlob(int index, const Base::ByteBuffer& value);
    result BindBlob(int index, const void* value, int size);
    result BindDateTime(int index, const Base::DateTime& value);
    result BindNull(int index);

private:
    friend class Database;
    friend class DbEnumerator;
    DbStatement() = default;
    // Shared with the enumerators of its runs: one outliving the statement still reads it.
    std::shared_ptr<sqlite3_stmt> statement_;
};

// The rows of a query, read by 0-based column index. MoveNext reaches the first row, then each
// next; after the last it answers E_END_OF_FILE. It keeps its statement alive: deleting the
// DbStatement (or the Database) first leaves it readable.
class DbEnumerator : public Base::Object {
public:
    ~DbEnumerator() override;
    result MoveNext();
    // Back before the first row: the query runs again.
    result Reset();
    int GetColumnCount() const;
    DbColumnType GetColumnType(int index) const;
    Base::String GetColumnName(int index) const;
    // The bytes of a text or blob column.
    int GetColumnSize(int index) const;
    result GetIntAt(int index, int& value) const;
    result GetInt64At(int index, long long& value) const;
    result GetDoubleAt(int index, double& value) const;
    result GetStringAt(int index, Base::String& value) const;
    // Into the buffer from its position (E_OUT_OF_RANGE when it has not the room).
    result GetBlobAt(int index, Base::ByteBuffer& value) const;
    result GetBlobAt(int index, void* buffer, int size) const;
    result GetDateTimeAt(int index, Base::DateTime& value) const;

private:
    friend class Database;
    DbEnumerator() = default;
    result Column(int index) const;

    std::shared_ptr<sqlite3_stmt> statement_;
    bool ownsStatement_ = false;
    bool firstRowWaiting_ = false;
    bool onRow_ = false;
};

// An SQL database file under one of the roots (SQLite). Statements that give no rows run and
// answer success with no enumerator; a query without rows gives no enumerator, with the last
// result E_SUCCESS; a failure gives none with the failure as the last result. Transactions do
// not nest (E_INVALID_STATE). Its files pass the write fault seam, so a committed transaction
// survives a crash at any step and an uncommitted one leaves nothing.
//
// A transaction is all or nothing. When a statement in it fails to reach storage (a write,
// a sync, a full disk), that statement reports the failure and the transaction is lost:
// later statements are refused with E_INVALID_STATE, CommitTransaction undoes what it held
// and reports the failure, RollbackTransaction ends it with success.
class Database : public Base::Object {
public:
    Database();
    ~Database() override;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens the file; with createIfNotExist it is made when missing.
    result Construct(const Base::String& dbPath, bool createIfNotExist);
    // By mode: DB_OPEN_READ_WRITE_CREATE makes a new file (E_FILE_ALREADY_EXIST when one is
    // there); the others open an existing one (E_FILE_NOT_FOUND). `secure` (encryption) is
    // not offered on the host (E_UNSUPPORTED_OPERATION).
    result Construct(const Base::String& dbPath, long openMode, bool secure, const Base::ByteBuffer* secretKey);

    result BeginTransaction();
    result CommitTransaction();
    result RollbackTransaction();
    // Runs statements that give no rows. `autoCommit` is accepted for the apps' sake and
    // changes nothing: whether a statement commits by itself is said by the transaction, not
    // by a flag (outside one each statement commits; inside one it commits with it), so no
    // statement is left half-committed, with nothing to commit or roll it back.
    result ExecuteSql(const Base::String& sql, bool autoCommit = true);
    DbEnumerator* QueryN(const Base::String& sql);
    DbStatement* CreateStatementN(const Base::String& sql);
    DbEnumerator* ExecuteStatementN(const DbStatement& statement);
    Base::String GetName() const { return name_; }

    static result Delete(const Base::String& dbPath);
    static bool Exists(const Base::String& dbPath);

private:
    DbEnumerator* Run(std::shared_ptr<sqlite3_stmt> statement, bool ownsStatement);
    result Exec(const char* sql);
    // E_INVALID_STATE while the app's transaction is lost to a failed write.
    result CheckUsable() const;
    // Notes what a statement's result `rc` did to the app's transaction.
    void AfterStatement(int rc);

    sqlite3* db_ = nullptr;
    // The descriptor of the file's folder, through which SQLite names the file and its
    // journal: held by every statement too, since one may still end a write (and delete
    // its journal) after the Database is gone.
    std::shared_ptr<const int> folder_;
    Base::String name_;
    bool inTransaction_ = false;
    result lostTo_ = E_SUCCESS;  // the failure that lost the app's transaction
};

}  // namespace Kwd::Io
