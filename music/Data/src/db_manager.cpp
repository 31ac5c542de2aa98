#include "music/data/db_manager.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "kwd/base/numbers.h"
#include "kwd/io/file.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Base::Collection::IList;
using Kwd::Io::DbEnumerator;
using Kwd::Io::DbStatement;

namespace {

constexpr const char* kDbManagerTag = "DBManager";
constexpr const char* kPath = "/Home/DownFileListDB";
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS DownFileList (track_id VARCHAR(64) PRIMARY KEY,artist VARCHAR(256),album "
    "VARCHAR(256),title VARCHAR(256), file_path VARCHAR(512), file_size INT, create_date DateTime, status INT )";
constexpr int kRowsPerPage = 20;

void Empty(IList* list)
{
    if (list != nullptr) {
        list->RemoveAll(true);
    }
}

void AddText(IList* list, const DbEnumerator& row, int column)
{
    if (list != nullptr) {
        auto* text = new String();
        row.GetStringAt(column, *text);
        list->Add(*text);
    }
}

}  // namespace

DBManager* DBManager::ms_this = nullptr;

bool DBManager::Create()
{
    if (ms_this != nullptr) {
        return false;
    }
    ms_this = new DBManager();
    return ms_this->Construct();
}

void DBManager::Destroy()
{
    delete ms_this;
    ms_this = nullptr;
}

bool DBManager::Construct()
{
    String path(kPath);
    bool existed = Kwd::Io::Database::Exists(path);
    database_ = std::make_unique<Kwd::Io::Database>();
    Kwd::result r = database_->Construct(path, true);
    // Run on an existing file too: it makes a missing table, and it is the first statement
    // that reads the file, so a file that is no database is refused here.
    if (!IsFailed(r)) {
        r = database_->ExecuteSql(String(kCreateTable), true);
    }
    if (IsFailed(r)) {
        MUSIC_LOG(LOGTYPE_ERROR, kDbManagerTag, "Failed to open the download list (%s)", GetErrorMessage(r));
        database_.reset();
        if (!existed && Kwd::Io::Database::Exists(path)) {
            Kwd::Io::Database::Delete(path);
        }
        return false;
    }
    return true;
}

std::unique_ptr<DbStatement> DBManager::Prepare(const char* sql)
{
    if (database_ == nullptr) {
        return nullptr;
    }
    std::unique_ptr<DbStatement> statement(database_->CreateStatementN(String(sql)));
    if (statement == nullptr) {
        MUSIC_LOG(LOGTYPE_ERROR, kDbManagerTag, "Failed to prepare a statement");
    }
    return statement;
}

bool DBManager::Run(DbStatement* statement)
{
    std::unique_ptr<DbEnumerator> rows(database_->ExecuteStatementN(*statement));
    return !IsFailed(Kwd::GetLastResult());
}

bool DBManager::InsertFileInfoToDB(const String& trackId, const String& artist, const String& album,
                                   const String& title, const String& filePath, long long fileSize,
                                   const Kwd::Base::DateTime& createDate, int status)
{
    std::unique_ptr<DbStatement> statement = Prepare("INSERT INTO DownFileList VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    if (statement == nullptr) {
        return false;
    }
    statement->BindString(0, trackId);
    statement->BindString(1, artist);
    statement->BindString(2, album);
    statement->BindString(3, title);
    statement->BindString(4, filePath);
    statement->BindInt64(5, fileSize);
    statement->BindDateTime(6, createDate);
    statement->BindInt(7, status);
    // An id already listed keeps its row: the primary key refuses the insert.
    Run(statement.get());
    return true;
}

bool DBManager::DeleteFileItemFromDB(const String& trackId)
{
    std::unique_ptr<DbStatement> statement = Prepare("DELETE FROM DownFileList WHERE track_id = ?");
    if (statement == nullptr) {
        return false;
    }
    statement->BindString(0, trackId);
    return Run(statement.get());
}

bool DBManager::UpdateDB_DownloadComplete(const String& trackId, const String& filePath)
{
    std::unique_ptr<DbStatement> statement =
        Prepare("UPDATE DownFileList SET status = 1, file_path = ? WHERE track_id = ?");
    if (statement == nullptr) {
        return false;
    }
    statement->BindString(0, filePath);
    statement->BindString(1, trackId);
    return Run(statement.get());
}

bool DBManager::GetFileStatusFromDB(const String& trackId, int& status)
{
    std::unique_ptr<DbStatement> statement = Prepare("SELECT status FROM DownFileList WHERE track_id = ?");
    if (statement == nullptr) {
        return false;
    }
    statement->BindString(0, trackId);
    std::unique_ptr<DbEnumerator> rows(database_->ExecuteStatementN(*statement));
    return rows != nullptr && !IsFailed(rows->MoveNext()) && !IsFailed(rows->GetIntAt(0, status));
}

bool DBManager::GetFileSizeFromDB(const String& trackId, long long& size)
{
    std::unique_ptr<DbStatement> statement = Prepare("SELECT file_size FROM DownFileList WHERE track_id = ?");
    if (statement == nullptr) {
        return false;
    }
    statement->BindString(0, trackId);
    std::unique_ptr<DbEnumerator> rows(database_->ExecuteStatementN(*statement));
    return rows != nullptr && !IsFailed(rows->MoveNext()) && !IsFailed(rows->GetInt64At(0, size));
}

bool DBManager::GetFileTotalCount(int& count, int& pages)
{
    std::unique_ptr<DbStatement> statement = Prepare("SELECT COUNT(*) FROM DownFileList WHERE status = 1");
    if (statement == nullptr) {
        return false;
    }
    std::unique_ptr<DbEnumerator> rows(database_->ExecuteStatementN(*statement));
    if (rows == nullptr || IsFailed(rows->MoveNext()) || IsFailed(rows->GetIntAt(0, count))) {
        return false;
    }
    pages = count / kRowsPerPage + 1;
    return true;
}

bool DBManager::DisplayDataBaseList(int status, const String& sortColumn, int page, int pageSize, IList* trackIds,
                                    IList* artists, IList* albums, IList* titles, IList* filePaths, IList* fileSizes,
                                    IList* createDates, IList* statuses)
{
    for (IList* list : {trackIds, artists, albums, titles, filePaths, fileSizes, createDates, statuses}) {
        Empty(list);
    }
    // The player names its orders "Title", "Artist" and "Album".
    std::string column = sortColumn.ToUtf8();
    std::transform(column.begin(), column.end(), column.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (column != "artist" && column != "album" && column != "title") {
        return false;
    }
    // The column name comes from the three above only; the values are bound.
    std::string sql =
        "SELECT track_id, artist, album, title, file_path, file_size, create_date, status FROM "
        "DownFileList WHERE status = ? ORDER BY UPPER(" +
        column + ") ASC LIMIT ? OFFSET ?";
    std::unique_ptr<DbStatement> statement = Prepare(sql.c_str());
    if (statement == nullptr) {
        return false;
    }
    statement->BindInt(0, status);
    statement->BindInt(1, pageSize);
    statement->BindInt64(2, static_cast<long long>(pageSize) * (page - 1));
    std::unique_ptr<DbEnumerator> rows(database_->ExecuteStatementN(*statement));
    if (rows == nullptr || IsFailed(rows->MoveNext())) {
        return false;
    }
    do {
        AddText(trackIds, *rows, 0);
        AddText(artists, *rows, 1);
        AddText(albums, *rows, 2);
        AddText(titles, *rows, 3);
        AddText(filePaths, *rows, 4);
        if (fileSizes != nullptr) {
            long long size = 0;
            rows->GetInt64At(5, size);
            fileSizes->Add(*new Kwd::Base::LongLong(size));
        }
        if (createDates != nullptr) {
            auto* date = new Kwd::Base::DateTime();
            rows->GetDateTimeAt(6, *date);
            createDates->Add(*date);
        }
        if (statuses != nullptr) {
            int value = 0;
            rows->GetIntAt(7, value);
            statuses->Add(*new Kwd::Base::Integer(value));
        }
    } while (!IsFailed(rows->MoveNext()));
    return true;
}

bool DBManager::DisplayTotalDataBaseList(int status, IList* trackIds, IList* filePaths)
{
    if (trackIds == nullptr || filePaths == nullptr) {
        return false;
    }
    Empty(trackIds);
    Empty(filePaths);
    std::unique_ptr<DbStatement> statement = Prepare("SELECT track_id, file_path FROM DownFileList WHERE status = ?");
    if (statement == nullptr) {
        return false;
    }
    statement->BindInt(0, status);
    std::unique_ptr<DbEnumerator> rows(database_->ExecuteStatementN(*statement));
    if (rows == nullptr || IsFailed(rows->MoveNext())) {
        return false;
    }
    do {
        AddText(trackIds, *rows, 0);
        AddText(filePaths, *rows, 1);
    } while (!IsFailed(rows->MoveNext()));
    return true;
}

bool DBManager::PrintDB()
{
    std::unique_ptr<DbStatement> statement = Prepare("SELECT * FROM DownFileList");
    if (statement == nullptr) {
        return false;
    }
    std::unique_ptr<DbEnumerator> rows(database_->ExecuteStatementN(*statement));
    if (rows == nullptr) {
        return false;
    }
    bool read = false;
    while (!IsFailed(rows->MoveNext())) {
        read = true;
    }
    return read;
}
