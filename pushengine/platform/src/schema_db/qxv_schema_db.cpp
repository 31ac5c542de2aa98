#include "yx/platform/qxv_schema_db.h"

#include <new>

#include "kwd/io/directory.h"
#include "yx/base/logger.h"
#include "yx/port/conversions.h"

namespace {

YxLogger* qxvLog() { return YxLogger::getLogger("sdapi.qxv"); }

YxResult lastPlatformResult() { return kwdResultToYxResult(Kwd::GetLastResult()); }

}  // namespace

YxResult YxSchemaDb::open(const YxString& path, bool create, YxSchemaDb** database)
{
    auto* made = new YxQXVSchemaDb();
    if (!made)
        return yx::kOutOfMemory;
    *database = nullptr;
    const bool existedBefore = exists(path);
    const YxResult result = made->initialize(path, create);
    if (yx::failed(result)) {
        delete made;
        if (!existedBefore)
            dlete(path);
        return result;
    }
    *database = made;
    return result;
}

bool YxSchemaDb::exists(const YxString& path) { return Kwd::Io::Database::Exists(yxStringToKwdString(path)); }

YxResult YxSchemaDb::dlete(const YxString& path)
{
    return kwdResultToYxResult(Kwd::Io::Database::Delete(yxStringToKwdString(path)));
}

YxResult yxCreateParentFolder(const YxString& path)
{
    const uint32_t slash = path.findLast(u'/');
    if (slash == yx::kNpos || slash == 0)
        return yx::kOk;
    const Kwd::result made = Kwd::Io::Directory::Create(yxStringToKwdString(path.substring(0, slash)), true);
    return made == Kwd::E_FILE_ALREADY_EXIST ? yx::kOk : kwdResultToYxResult(made);
}

YxQXVSchemaDb::~YxQXVSchemaDb()
{
    delete lastInsertRowIdStatement_;
    delete database_;
}

YxResult YxQXVSchemaDb::initialize(const YxString& path, bool create)
{
    database_ = new (std::nothrow) Kwd::Io::Database();
    if (!database_)
        return yx::kOutOfMemory;
    const Kwd::Base::String platformPath = yxStringToKwdString(path);
    Kwd::result constructed = database_->Construct(
        platformPath, create ? Kwd::Io::DB_OPEN_READ_WRITE_CREATE : Kwd::Io::DB_OPEN_READ_WRITE, false, nullptr);
    if (create && kwdResultToYxResult(constructed) == yx::kFileAlreadyExists)
        constructed = database_->Construct(platformPath, Kwd::Io::DB_OPEN_READ_WRITE, false, nullptr);
    if (IsFailed(constructed)) {
        YxLogger* log = qxvLog();
        if (log && log->isErrorEnabled())
            log->error("Database::Construct() failed, result(%d, %s)", static_cast<int>(constructed),
                       Kwd::GetErrorMessage(constructed));
        return kwdResultToYxResult(constructed);
    }
    return createStatement(YxString(u"SELECT last_insert_rowid()"), &lastInsertRowIdStatement_);
}

YxResult YxQXVSchemaDb::beginTransaction()
{
    if (inTransaction_)
        return yx::kInvalidState;
    const YxResult result = kwdResultToYxResult(database_->BeginTransaction());
    if (yx::succeeded(result))
        inTransaction_ = true;
    return result;
}

YxResult YxQXVSchemaDb::commitTransaction()
{
    if (!inTransaction_)
        return yx::kInvalidState;
    const YxResult result = kwdResultToYxResult(database_->CommitTransaction());
    if (yx::succeeded(result))
        inTransaction_ = false;
    return result;
}

YxResult YxQXVSchemaDb::rollbackTransaction()
{
    if (!inTransaction_)
        return yx::kInvalidState;
    const Kwd::result rolledBack = database_->RollbackTransaction();
    // A commit that failed may have ended the platform's transaction already: then there is
    // nothing left to undo, and keeping the flag would refuse every later transaction.
    if (!IsFailed(rolledBack) || rolledBack == Kwd::E_INVALID_STATE) {
        inTransaction_ = false;
        return yx::kOk;
    }
    return kwdResultToYxResult(rolledBack);
}

YxResult YxQXVSchemaDb::execute(const YxString& sql)
{
    return kwdResultToYxResult(database_->ExecuteSql(yxStringToKwdString(sql), false));
}

YxResult YxQXVSchemaDb::execute(YxSchemaDbStmt* statement)
{
    const auto* own = static_cast<YxQXVSchemaDbStmt*>(statement);
    Kwd::Io::DbEnumerator* rows = database_->ExecuteStatementN(own->platformStatement());
    if (rows) {
        delete rows;
        return yx::kOk;
    }
    return lastPlatformResult();
}

YxResult YxQXVSchemaDb::execute(YxSchemaDbStmt* statement, YxSchemaDbCursor** cursor)
{
    *cursor = nullptr;
    const auto* own = static_cast<YxQXVSchemaDbStmt*>(statement);
    Kwd::Io::DbEnumerator* rows = database_->ExecuteStatementN(own->platformStatement());
    if (!rows)
        return lastPlatformResult();
    auto* made = new YxQXVSchemaDbCursor(rows);
    if (!made) {
        delete rows;
        return yx::kOutOfMemory;
    }
    *cursor = made;
    return yx::kOk;
}

YxResult YxQXVSchemaDb::createStatement(const YxString& sql, YxSchemaDbStmt** statement)
{
    Kwd::Io::DbStatement* prepared = database_->CreateStatementN(yxStringToKwdString(sql));
    if (!prepared)
        return lastPlatformResult();
    auto* made = new YxQXVSchemaDbStmt(prepared, sql);
    if (!made) {
        delete prepared;
        return yx::kOutOfMemory;
    }
    const YxResult result = made->initialize();
    if (yx::failed(result)) {
        delete made;
        return result;
    }
    *statement = made;
    return result;
}

YxResult YxQXVSchemaDb::getLastInsertRowId(int64_t& rowId)
{
    YxSchemaDbCursor* cursor = nullptr;
    YxResult result = execute(lastInsertRowIdStatement_, &cursor);
    if (yx::succeeded(result) && !cursor)
        result = yx::kFailed;
    if (yx::succeeded(result))
        result = cursor->next();
    if (yx::succeeded(result))
        result = cursor->getAt(0, rowId);
    delete cursor;
    return result;
}
