#include "kwd/io/database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "beneath.h"
#include "host_files.h"
#include "kwd/host/device.h"
#include "sqlite_vfs.h"

namespace Kwd::Io {

result SqliteToResult(int code)
{
    switch (code & 0xFF) {
        case SQLITE_OK:
        case SQLITE_DONE:
        case SQLITE_ROW: return E_SUCCESS;
        case SQLITE_CANTOPEN:
        case SQLITE_NOTFOUND: return Kwd::E_FILE_NOT_FOUND;
        case SQLITE_FULL: return Kwd::E_STORAGE_FULL;
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH: return Kwd::E_ILLEGAL_ACCESS;
        case SQLITE_RANGE:
        case SQLITE_MISUSE: return Kwd::E_INVALID_ARG;
        case SQLITE_ERROR: return Kwd::E_INVALID_FORMAT;  // the SQL text itself
        case SQLITE_CONSTRAINT: return Kwd::E_INVALID_CONDITION;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return Kwd::E_SERVICE_BUSY;
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return Kwd::E_INVALID_DATA;
        case SQLITE_NOMEM: return Kwd::E_OUT_OF_MEMORY;
        default: return Kwd::E_SYSTEM;
    }
}

namespace {

// A failure to reach storage: what the write fault seam and a full disk give.
bool IsStorageFailure(int code)
{
    switch (code & 0xFF) {
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_NOMEM:
        case SQLITE_CORRUPT: return true;
        default: return false;
    }
}

// SQL names no file: ATTACH (and VACUUM INTO) would open one past the roots, the quota and
// the fault seam. The nameless temporary database VACUUM itself attaches stays allowed.
int NoOtherFiles(void*, int action, const char* file, const char*, const char*, const char*)
{
    bool otherFile = action == SQLITE_ATTACH && (file == nullptr || file[0] != '\0');
    return otherFile ? SQLITE_DENY : SQLITE_OK;
}

// Failing N calls answer null with the last result set.
template <typename T>
T* Fail(result r)
{
    SetLastResult(r);
    return nullptr;
}

// A database file held in its folder: SQLite is given the file's name through the folder's
// open descriptor, so no link swapped into the path later takes it out of the root.
struct DatabaseFile {
    Fd folder;
    std::string name;

    std::string SqliteName() const { return DescriptorFolderName(folder.Get()) + "/" + name; }
    bool Exists() const
    {
        struct stat info {};
        return ::fstatat(folder.Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
    }
};

result ResolveDatabase(const Base::String& path, bool forWriting, DatabaseFile& file)
{
    Host::ResolvedPath resolved;
    result r = Host::Device::Resolve(path, forWriting, resolved);
    if (!IsFailed(r)) {
        r = OpenTargetBeneath(resolved, file.folder, file.name);
    }
    if (!IsFailed(r)) {
        AnnounceDatabase(file.SqliteName(), resolved);
    }
    return r;
}

}  // namespace

DbStatement::~DbStatement() = default;

result DbStatement::BindInt(int index, int value)
{
    return SqliteToResult(sqlite3_bind_int(statement_.get(), index + 1, value));
}

result DbStatement::BindInt64(int index, long long value)
{
    return SqliteToResult(sqlite3_bind_int64(statement_.get(), index + 1, value));
}

result DbStatement::BindDouble(int index, double value)
{
    return SqliteToResult(sqlite3_bind_double(statement_.get(), index + 1, value));
}

result DbStatement::BindString(int index, const Base::String& value)
{
    const std::u16string& units = value.GetUnits();
    return SqliteToResult(sqlite3_bind_text16(statement_.get(), index + 1, units.data(),
                                              static_cast<int>(units.size() * sizeof(char16_t)), SQLITE_TRANSIENT));
}

result DbStatement::BindBlob(int index, const Base::ByteBuffer& value)
{
    return BindBlob(index, value.GetPointer() + value.GetPosition(), value.GetRemaining());
}

result DbStatement::BindBlob(int index, const void* value, int size)
{
    if (value == nullptr && size > 0) {
        return Kwd::E_INVALID_ARG;
    }
    return SqliteToResult(sqlite3_bind_blob(statement_.get(), index + 1, size ? value : "", size, SQLITE_TRANSIENT));
}

result DbStatement::BindDateTime(int index, const Base::DateTime& value) { return BindString(index, value.ToString()); }

result DbStatement::BindNull(int index) { return SqliteToResult(sqlite3_bind_null(statement_.get(), index + 1)); }

DbEnumerator::~DbEnumerator()
{
    // A statement of the app's is left ready to run again; the last holder finalizes it.
    if (!ownsStatement_) {
        sqlite3_reset(statement_.get());
    }
}

result DbEnumerator::MoveNext()
{
    if (firstRowWaiting_) {
        firstRowWaiting_ = false;
        onRow_ = true;
        return E_SUCCESS;
    }
    int rc = sqlite3_step(statement_.get());
    onRow_ = rc == SQLITE_ROW;
    if (rc == SQLITE_DONE) {
        return Kwd::E_END_OF_FILE;
    }
    return SqliteToResult(rc);
}

result DbEnumerator::Reset()
{
    firstRowWaiting_ = false;
    onRow_ = false;
    return SqliteToResult(sqlite3_reset(statement_.get()));
}

int DbEnumerator::GetColumnCount() const { return sqlite3_column_count(statement_.get()); }

result DbEnumerator::Column(int index) const
{
    if (!onRow_) {
        return Kwd::E_INVALID_STATE;
    }
    return index >= 0 && index < GetColumnCount() ? E_SUCCESS : Kwd::E_OUT_OF_RANGE;
}

DbColumnType DbEnumerator::GetColumnType(int index) const
{
    if (IsFailed(Column(index))) {
        return DB_COLUMNTYPE_UNDEFINED;
    }
    switch (sqlite3_column_type(statement_.get(), index)) {
        case SQLITE_INTEGER: {
            sqlite3_int64 v = sqlite3_column_int64(statement_.get(), index);
            return v >= INT32_MIN && v <= INT32_MAX ? DB_COLUMNTYPE_INT : DB_COLUMNTYPE_INT64;
        }
        case SQLITE_FLOAT: return DB_COLUMNTYPE_DOUBLE;
        case SQLITE_TEXT: return DB_COLUMNTYPE_TEXT;
        case SQLITE_BLOB: return DB_COLUMNTYPE_BLOB;
        case SQLITE_NULL: return DB_COLUMNTYPE_NULL;
        default: return DB_COLUMNTYPE_UNDEFINED;
    }
}

Base::String DbEnumerator::GetColumnName(int index) const
{
    const char* name = index >= 0 && index < GetColumnCount() ? sqlite3_column_name(statement_.get(), index) : nullptr;
    return Base::String(name ? name : "");
}

int DbEnumerator::GetColumnSize(int index) const
{
    return IsFailed(Column(index)) ? -1 : sqlite3_column_bytes(statement_.get(), index);
}

result DbEnumerator::GetIntAt(int index, int& value) const
{
    result r = Column(index);
    if (!IsFailed(r)) {
        value = sqlite3_column_int(statement_.get(), index);
    }
    return r;
}

result DbEnumerator::GetInt64At(int index, long long& value) const
{
    result r = Column(index);
    if (!IsFailed(r)) {
        value = sqlite3_column_int64(statement_.get(), index);
    }
    return r;
}

result DbEnumerator::GetDoubleAt(int index, double& value) const
{
    result r = Column(index);
    if (!IsFailed(r)) {
        value = sqlite3_column_double(statement_.get(), index);
    }
    return r;
}

result DbEnumerator::GetStringAt(int index, Base::String& value) const
{
    result r = Column(index);
    if (IsFailed(r)) {
        return r;
    }
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(statement_.get(), index));
    int bytes = sqlite3_column_bytes16(statement_.get(), index);
    value = Base::String(std::u16string(text ? text : u"", static_cast<std::size_t>(bytes) / sizeof(char16_t)));
    return E_SUCCESS;
}

result DbEnumerator::GetBlobAt(int index, Base::ByteBuffer& value) const
{
    result r = Column(index);
    if (IsFailed(r)) {
        return r;
    }
    const void* bytes = sqlite3_column_blob(statement_.get(), index);
    int size = sqlite3_column_bytes(statement_.get(), index);
    // The empty blob comes as no pointer at all: there is nothing to copy.
    return size == 0 ? E_SUCCESS : value.SetArray(static_cast<const byte*>(bytes), 0, size);
}

result DbEnumerator::GetBlobAt(int index, void* buffer, int size) const
{
    result r = Column(index);
    if (IsFailed(r)) {
        return r;
    }
    int length = sqlite3_column_bytes(statement_.get(), index);
    if (buffer == nullptr || size < length) {
        return Kwd::E_OUT_OF_RANGE;
    }
    if (length > 0) {
        std::memcpy(buffer, sqlite3_column_blob(statement_.get(), index), static_cast<std::size_t>(length));
    }
    return E_SUCCESS;
}

result DbEnumerator::GetDateTimeAt(int index, Base::DateTime& value) const
{
    Base::String text;
    result r = GetStringAt(index, text);
    return IsFailed(r) ? r : Base::DateTime::Parse(text, value);
}

Database::Database() = default;

Database::~Database() { sqlite3_close_v2(db_); }

result Database::Construct(const Base::String& dbPath, bool createIfNotExist)
{
    DatabaseFile file;
    result r = ResolveDatabase(dbPath, true, file);
    if (IsFailed(r)) {
        return r;
    }
    bool exists = file.Exists();
    return Construct(dbPath, exists || !createIfNotExist ? DB_OPEN_READ_WRITE : DB_OPEN_READ_WRITE_CREATE, false,
                     nullptr);
}

result Database::Construct(const Base::String& dbPath, long openMode, bool secure, const Base::ByteBuffer*)
{
    if (db_ != nullptr) {
        return Kwd::E_INVALID_STATE;
    }
    if (secure) {
        return Kwd::E_UNSUPPORTED_OPERATION;
    }
    int flags = 0;
    switch (openMode) {
        case DB_OPEN_READ_ONLY: flags = SQLITE_OPEN_READONLY; break;
        case DB_OPEN_READ_WRITE: flags = SQLITE_OPEN_READWRITE; break;
        case DB_OPEN_READ_WRITE_CREATE: flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
        default: return Kwd::E_INVALID_ARG;
    }
    DatabaseFile file;
    result r = ResolveDatabase(dbPath, openMode != DB_OPEN_READ_ONLY, file);
    if (IsFailed(r)) {
        return r;
    }
    bool exists = file.Exists();
    if (openMode == DB_OPEN_READ_WRITE_CREATE && exists) {
        return Kwd::E_FILE_ALREADY_EXIST;
    }
    if (openMode != DB_OPEN_READ_WRITE_CREATE && !exists) {
        return Kwd::E_FILE_NOT_FOUND;
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.SqliteName().c_str(), &db, flags, FaultSeamVfsName());
    if (rc != SQLITE_OK) {
        sqlite3_close_v2(db);
        return SqliteToResult(rc);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_set_authorizer(db, NoOtherFiles, nullptr);
    db_ = db;
    folder_ = std::shared_ptr<const int>(new int(file.folder.Release()), [](const int* fd) {
        ::close(*fd);
        delete fd;
    });
    name_ = dbPath;
    return E_SUCCESS;
}

result Database::Exec(const char* sql)
{
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    AfterStatement(rc);
    return SqliteToResult(rc);
}

result Database::CheckUsable() const
{
    if (db_ == nullptr || lostTo_ != E_SUCCESS) {
        return Kwd::E_INVALID_STATE;
    }
    return E_SUCCESS;
}

void Database::AfterStatement(int rc)
{
    if (!inTransaction_ || lostTo_ != E_SUCCESS) {
        return;
    }
    bool ended = sqlite3_get_autocommit(db_) != 0;
    if (ended && !IsFailed(SqliteToResult(rc))) {
        inTransaction_ = false;  // the app's own SQL ended it
        return;
    }
    // SQLite rolls a transaction back by itself on some of these and not on others; left to
    // it, the statements after would commit one by one with the rows before them gone.
    if (ended || IsStorageFailure(rc)) {
        lostTo_ = SqliteToResult(rc);
    }
}

result Database::BeginTransaction()
{
    if (db_ == nullptr || inTransaction_) {
        return Kwd::E_INVALID_STATE;
    }
    result r = SqliteToResult(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    inTransaction_ = !IsFailed(r);
    return r;
}

result Database::CommitTransaction()
{
    if (db_ == nullptr || !inTransaction_) {
        return Kwd::E_INVALID_STATE;
    }
    if (lostTo_ != E_SUCCESS) {
        result lost = lostTo_;
        RollbackTransaction();
        return lost;
    }
    result r = SqliteToResult(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr));
    // A failed commit leaves the transaction open for a rollback, unless SQLite ended it.
    inTransaction_ = IsFailed(r) && !sqlite3_get_autocommit(db_);
    return r;
}

result Database::RollbackTransaction()
{
    if (db_ == nullptr || !inTransaction_) {
        return Kwd::E_INVALID_STATE;
    }
    // A transaction SQLite already rolled back has nothing left to undo.
    result r = sqlite3_get_autocommit(db_) ? E_SUCCESS
                                           : SqliteToResult(sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr));
    inTransaction_ = !sqlite3_get_autocommit(db_);
    if (!inTransaction_) {
        lostTo_ = E_SUCCESS;
    }
    return r;
}

result Database::ExecuteSql(const Base::String& sql, bool)
{
    result r = CheckUsable();
    return IsFailed(r) ? r : Exec(sql.ToUtf8().c_str());
}

DbEnumerator* Database::Run(std::shared_ptr<sqlite3_stmt> statement, bool ownsStatement)
{
    int rc = sqlite3_step(statement.get());
    AfterStatement(rc);
    if (rc != SQLITE_ROW) {
        sqlite3_reset(statement.get());
        return Fail<DbEnumerator>(SqliteToResult(rc));
    }
    auto* rows = new DbEnumerator();
    rows->statement_ = std::move(statement);
    rows->ownsStatement_ = ownsStatement;
    rows->firstRowWaiting_ = true;
    SetLastResult(E_SUCCESS);
    return rows;
}

DbEnumerator* Database::QueryN(const Base::String& sql)
{
    if (result r = CheckUsable(); IsFailed(r)) {
        return Fail<DbEnumerator>(r);
    }
    std::unique_ptr<DbStatement> statement(CreateStatementN(sql));
    return statement ? Run(statement->statement_, true) : nullptr;
}

DbStatement* Database::CreateStatementN(const Base::String& sql)
{
    if (db_ == nullptr) {
        return Fail<DbStatement>(Kwd::E_INVALID_STATE);
    }
    sqlite3_stmt* raw = nullptr;
    const std::u16string& units = sql.GetUnits();
    int rc = sqlite3_prepare16_v2(db_, units.data(), static_cast<int>(units.size() * sizeof(char16_t)), &raw, nullptr);
    if (rc != SQLITE_OK || raw == nullptr) {
        return Fail<DbStatement>(rc == SQLITE_OK ? Kwd::E_INVALID_ARG : SqliteToResult(rc));
    }
    auto* statement = new DbStatement();
    // The folder goes only once the statement is finalized, SQLite's last use of the name.
    statement->statement_ =
        std::shared_ptr<sqlite3_stmt>(raw, [folder = folder_](sqlite3_stmt* prepared) { sqlite3_finalize(prepared); });
    SetLastResult(E_SUCCESS);
    return statement;
}

DbEnumerator* Database::ExecuteStatementN(const DbStatement& statement)
{
    if (statement.statement_ == nullptr) {
        return Fail<DbEnumerator>(Kwd::E_INVALID_STATE);
    }
    if (result r = CheckUsable(); IsFailed(r)) {
        return Fail<DbEnumerator>(r);
    }
    sqlite3_reset(statement.statement_.get());
    return Run(statement.statement_, false);
}

result Database::Delete(const Base::String& dbPath)
{
    DatabaseFile file;
    result r = ResolveDatabase(dbPath, true, file);
    if (IsFailed(r)) {
        return r;
    }
    result removed = ::unlinkat(file.folder.Get(), file.name.c_str(), 0) == 0 ? E_SUCCESS : ErrnoToResult(errno);
    if (!IsFailed(removed)) {
        ::unlinkat(file.folder.Get(), (file.name + "-journal").c_str(), 0);
    }
    Host::Device::FilesChanged();
    return removed;
}

bool Database::Exists(const Base::String& dbPath)
{
    DatabaseFile file;
    return !IsFailed(ResolveDatabase(dbPath, false, file)) && file.Exists();
}

}  // namespace Kwd::Io
