#include "social_store.h"

#include "io/sqlite_vfs.h"
#include "kwd/host/device.h"

namespace Kwd::Internal {

namespace {

constexpr int kBusyWaitMs = 5000;

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS addressbooks (
    id INTEGER PRIMARY KEY, isp TEXT NOT NULL, user TEXT NOT NULL, UNIQUE (isp, user));
CREATE TABLE IF NOT EXISTS contacts (
    id INTEGER PRIMARY KEY AUTOINCREMENT, book INTEGER NOT NULL,
    first_name TEXT, last_name TEXT, middle_name TEXT, nick_name TEXT, job_title TEXT, company TEXT,
    note TEXT, birthday INTEGER, anniversary INTEGER);
CREATE TABLE IF NOT EXISTS contact_values (
    contact INTEGER NOT NULL, kind INTEGER NOT NULL, position INTEGER NOT NULL, type INTEGER NOT NULL,
    value TEXT NOT NULL, PRIMARY KEY (contact, kind, position));
CREATE TABLE IF NOT EXISTS contact_addresses (
    contact INTEGER NOT NULL, position INTEGER NOT NULL, type INTEGER NOT NULL, post_office_box TEXT NOT NULL,
    extended TEXT NOT NULL, street TEXT NOT NULL, city TEXT NOT NULL, region TEXT NOT NULL,
    postal_code TEXT NOT NULL, country TEXT NOT NULL, PRIMARY KEY (contact, position));
CREATE TABLE IF NOT EXISTS contact_im_addresses (
    contact INTEGER NOT NULL, position INTEGER NOT NULL, provider TEXT NOT NULL, address TEXT NOT NULL,
    PRIMARY KEY (contact, position));
CREATE TABLE IF NOT EXISTS contact_thumbnails (contact INTEGER PRIMARY KEY, image BLOB NOT NULL);
CREATE TABLE IF NOT EXISTS categories (
    id INTEGER PRIMARY KEY AUTOINCREMENT, book INTEGER NOT NULL, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS category_members (
    category INTEGER NOT NULL, contact INTEGER NOT NULL, PRIMARY KEY (category, contact));
CREATE TABLE IF NOT EXISTS calendars (
    id INTEGER PRIMARY KEY AUTOINCREMENT, isp TEXT NOT NULL, user TEXT NOT NULL, name TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS events (
    id INTEGER PRIMARY KEY AUTOINCREMENT, calendar INTEGER NOT NULL, subject TEXT, location TEXT,
    description TEXT, start_ms INTEGER NOT NULL, end_ms INTEGER NOT NULL, all_day INTEGER NOT NULL,
    zone TEXT NOT NULL, reminder_minutes INTEGER, status INTEGER NOT NULL, sensitivity INTEGER NOT NULL,
    busy_status INTEGER NOT NULL, priority INTEGER NOT NULL, uid TEXT, time_stamp_ms INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS event_recurrences (
    event INTEGER PRIMARY KEY, frequency INTEGER NOT NULL, interval INTEGER NOT NULL, counts INTEGER NOT NULL,
    until_ms INTEGER, day_of_week INTEGER NOT NULL, day_of_month INTEGER NOT NULL, month_of_year INTEGER NOT NULL,
    week_of_month INTEGER NOT NULL, week_start INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS event_left_out (
    event INTEGER NOT NULL, start_ms INTEGER NOT NULL, PRIMARY KEY (event, start_ms));
CREATE TABLE IF NOT EXISTS event_changed (
    event INTEGER NOT NULL, start_ms INTEGER NOT NULL, instance INTEGER NOT NULL, PRIMARY KEY (event, start_ms));
CREATE TABLE IF NOT EXISTS attendees (
    event INTEGER NOT NULL, position INTEGER NOT NULL, email TEXT NOT NULL, name TEXT, role INTEGER NOT NULL,
    status INTEGER NOT NULL, PRIMARY KEY (event, position));
CREATE TABLE IF NOT EXISTS record_changes (
    seq INTEGER PRIMARY KEY AUTOINCREMENT, kind INTEGER NOT NULL, book INTEGER NOT NULL,
    record INTEGER NOT NULL, change INTEGER NOT NULL, writer INTEGER NOT NULL);
)";

}  // namespace

SocialStore::~SocialStore()
{
    if (inTransaction_) {
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close_v2(db_);
}

result SocialStore::Open()
{
    if (!Host::Device::IsOpen()) {
        return Kwd::E_INVALID_STATE;
    }
    std::string path = Host::Device::Folder() + "/social.db";
    int rc = sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, Io::FaultSeamVfsName());
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db_, kBusyWaitMs);
        rc = sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    }
    return Io::SqliteToResult(rc);
}

result SocialStore::Begin()
{
    result r = Io::SqliteToResult(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr));
    inTransaction_ = !IsFailed(r);
    return r;
}

result SocialStore::Commit()
{
    result r = Io::SqliteToResult(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr));
    if (!IsFailed(r)) {
        inTransaction_ = false;
    }
    return r;
}

long long SocialStore::LastInsertId() const { return sqlite3_last_insert_rowid(db_); }

int SocialStore::Changes() const { return sqlite3_changes(db_); }

SocialStore::Statement::Statement(SocialStore& store, const char* sql)
{
    failure_ = Io::SqliteToResult(sqlite3_prepare_v2(store.db_, sql, -1, &statement_, nullptr));
}

SocialStore::Statement::~Statement() { sqlite3_finalize(statement_); }

SocialStore::Statement& SocialStore::Statement::Bind(int index, long long value)
{
    if (!IsFailed(failure_)) {
        failure_ = Io::SqliteToResult(sqlite3_bind_int64(statement_, index, value));
    }
    return *this;
}

SocialStore::Statement& SocialStore::Statement::Bind(int index, const std::string& text)
{
    if (!IsFailed(failure_)) {
        failure_ = Io::SqliteToResult(
            sqlite3_bind_text(statement_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
    }
    return *this;
}

SocialStore::Statement& SocialStore::Statement::Bind(int index, const std::optional<long long>& value)
{
    if (value) {
        return Bind(index, *value);
    }
    if (!IsFailed(failure_)) {
        failure_ = Io::SqliteToResult(sqlite3_bind_null(statement_, index));
    }
    return *this;
}

SocialStore::Statement& SocialStore::Statement::BindBlob(int index, const std::string& bytes)
{
    if (!IsFailed(failure_)) {
        failure_ = Io::SqliteToResult(
            bytes.empty() ? sqlite3_bind_null(statement_, index)
                          : sqlite3_bind_blob64(statement_, index, bytes.data(), bytes.size(), SQLITE_TRANSIENT));
    }
    return *this;
}

result SocialStore::Statement::Step()
{
    if (IsFailed(failure_)) {
        return failure_;
    }
    int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) {
        return E_SUCCESS;
    }
    return rc == SQLITE_DONE ? Kwd::E_END_OF_FILE : Io::SqliteToResult(rc);
}

result SocialStore::Statement::Run()
{
    result r;
    while ((r = Step()) == E_SUCCESS) {
    }
    return r == Kwd::E_END_OF_FILE ? E_SUCCESS : r;
}

long long SocialStore::Statement::Int(int column) const { return sqlite3_column_int64(statement_, column); }

std::optional<long long> SocialStore::Statement::OptionalInt(int column) const
{
    if (sqlite3_column_type(statement_, column) == SQLITE_NULL) {
        return std::nullopt;
    }
    return Int(column);
}

std::string SocialStore::Statement::Text(int column) const
{
    const unsigned char* text = sqlite3_column_text(statement_, column);
    return text ? std::string(reinterpret_cast<const char*>(text),
                              static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                : std::string();
}

std::string SocialStore::Statement::Blob(int column) const
{
    const void* bytes = sqlite3_column_blob(statement_, column);
    return bytes ? std::string(static_cast<const char*>(bytes),
                               static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)))
                 : std::string();
}

}  // namespace Kwd::Internal
