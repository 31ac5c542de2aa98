#include "tools_common/run_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <vector>

#include "io/sqlite_vfs.h"
#include "kwd/host/write_faults.h"
#include "kwd/io.h"
#include "kwdhost/fork_server.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::Base;
using namespace Kwd::Io;

namespace {

// The sqlite3 command-line shell's answer to a query, one row a line, fields split by "|".
std::string AskSqlite3(const std::string& file, const std::string& sql)
{
    return vorn::tools::run_command("sqlite3 -batch " + file + " \"" + sql + "\" 2>&1").out;
}

class IoDatabase : public testing::Test {
protected:
    IoDatabase() : host(std::string(), "im") {}
    ~IoDatabase() override { Host::WriteFaults::Reset(); }

    std::unique_ptr<Database> Open(const wchar_t* path = L"/Home/IM_Data_Db")
    {
        auto db = std::make_unique<Database>();
        EXPECT_EQ(db->Construct(String(path), true), E_SUCCESS);
        return db;
    }

    kwdhost::Host host;
};

}  // namespace

TEST_F(IoDatabase, BoundValuesReadBackTheSameInTheSqlite3Shell)
{
    auto db = Open();
    ASSERT_EQ(db->ExecuteSql(String(L"CREATE TABLE IF NOT EXISTS chat (list_ID INTEGER PRIMARY KEY, buddy TEXT, "
                                    L"line TEXT, photo BLOB, time_stamp TEXT, n INTEGER)")),
              E_SUCCESS);
    DbStatement* insert = db->CreateStatementN(String(L"INSERT INTO chat VALUES (NULL, ?, ?, ?, ?, ?)"));
    ASSERT_NE(insert, nullptr);
    const byte photo[] = {0x00, 0xFF, 0x27, 0x22, 0x0A};
    DateTime stamp;
    stamp.SetValue(2010, 4, 22, 23, 5, 9, 45);
    ASSERT_EQ(db->BeginTransaction(), E_SUCCESS);
    EXPECT_EQ(db->BeginTransaction(), E_INVALID_STATE);  // no nesting
    insert->BindString(0, String(L"o'brien \"q\"; DROP TABLE chat;--"));
    insert->BindString(1, String(L"안녕하세요 \U0001F600"));
    insert->BindBlob(2, photo, sizeof photo);
    insert->BindDateTime(3, stamp);
    insert->BindInt64(4, 9007199254740993LL);
    EXPECT_EQ(db->ExecuteStatementN(*insert), nullptr);  // no rows, and success
    EXPECT_EQ(GetLastResult(), E_SUCCESS);
    insert->BindNull(2);
    insert->BindInt(4, -1);
    EXPECT_EQ(db->ExecuteStatementN(*insert), nullptr);
    EXPECT_EQ(GetLastResult(), E_SUCCESS);
    ASSERT_EQ(db->CommitTransaction(), E_SUCCESS);
    EXPECT_EQ(db->CommitTransaction(), E_INVALID_STATE);
    delete insert;

    EXPECT_EQ(
        AskSqlite3(host.HostPath("/Home/IM_Data_Db"),
                   "SELECT list_ID, buddy, line, hex(photo), typeof(photo), time_stamp, n FROM chat"),
        "1|o'brien \"q\"; DROP TABLE chat;--|안녕하세요 😀|00FF27220A|blob|2010-04-22 23:05:09.045|9007199254740993\n"
        "2|o'brien \"q\"; DROP TABLE chat;--|안녕하세요 😀||null|2010-04-22 23:05:09.045|-1\n");

    DbEnumerator* rows = db->QueryN(String(L"SELECT line, photo, time_stamp, n FROM chat ORDER BY list_ID"));
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->MoveNext(), E_SUCCESS);
    String line;
    rows->GetStringAt(0, line);
    EXPECT_EQ(line, String(L"안녕하세요 \U0001F600"));
    EXPECT_EQ(rows->GetColumnType(1), DB_COLUMNTYPE_BLOB);
    byte back[8] = {};
    EXPECT_EQ(rows->GetBlobAt(1, back, 2), E_OUT_OF_RANGE);
    EXPECT_EQ(rows->GetBlobAt(1, back, sizeof back), E_SUCCESS);
    EXPECT_EQ(std::memcmp(back, photo, sizeof photo), 0);
    DateTime read;
    EXPECT_EQ(rows->GetDateTimeAt(2, read), E_SUCCESS);
    EXPECT_EQ(read, stamp);
    EXPECT_EQ(rows->GetColumnType(3), DB_COLUMNTYPE_INT64);
    ASSERT_EQ(rows->MoveNext(), E_SUCCESS);
    EXPECT_EQ(rows->GetColumnType(1), DB_COLUMNTYPE_NULL);
    EXPECT_EQ(rows->MoveNext(), 0xA00009CA);  // E_END_OF_FILE: the end of the rows
    int none = 0;
    EXPECT_EQ(rows->GetIntAt(3, none), E_INVALID_STATE);
    delete rows;

    DbEnumerator* last = db->QueryN(String(L"SELECT last_insert_rowid()"));
    ASSERT_NE(last, nullptr);
    last->MoveNext();
    long long id = 0;
    last->GetInt64At(0, id);
    EXPECT_EQ(id, 2);
    delete last;
}

// A blob reads into a buffer whole at its position, the empty blob too.
TEST_F(IoDatabase, BlobsReadIntoBuffers)
{
    auto db = Open();
    ASSERT_EQ(db->ExecuteSql(String(L"CREATE TABLE b (n INTEGER, data BLOB)")), E_SUCCESS);
    const std::vector<std::vector<byte>> blobs = {{0x00, 0xFF, 0x27}, {}};
    DbStatement* insert = db->CreateStatementN(String(L"INSERT INTO b VALUES (?, ?)"));
    ASSERT_NE(insert, nullptr);
    for (std::size_t i = 0; i < blobs.size(); ++i) {
        insert->BindInt(0, static_cast<int>(i));
        insert->BindBlob(1, blobs[i].data(), static_cast<int>(blobs[i].size()));
        delete db->ExecuteStatementN(*insert);
    }
    delete insert;
    DbEnumerator* rows = db->QueryN(String(L"SELECT data FROM b ORDER BY n"));
    ASSERT_NE(rows, nullptr);
    for (const std::vector<byte>& blob : blobs) {
        ASSERT_EQ(rows->MoveNext(), E_SUCCESS);
        EXPECT_EQ(rows->GetColumnType(0), DB_COLUMNTYPE_BLOB);
        ByteBuffer buffer;
        buffer.Construct(8);
        buffer.SetPosition(1);
        EXPECT_EQ(rows->GetBlobAt(0, buffer), E_SUCCESS) << blob.size() << " bytes";
        EXPECT_EQ(buffer.GetPosition(), 1 + static_cast<int>(blob.size()));
        EXPECT_EQ(std::vector<byte>(buffer.GetPointer() + 1, buffer.GetPointer() + buffer.GetPosition()), blob);
    }
    delete rows;
}

TEST_F(IoDatabase, NoRowsAndFailuresAreToldApart)
{
    auto db = Open();
    db->ExecuteSql(String(L"CREATE TABLE t (a INTEGER)"));
    EXPECT_EQ(db->QueryN(String(L"SELECT a FROM t")), nullptr);
    EXPECT_EQ(GetLastResult(), E_SUCCESS);
    EXPECT_EQ(db->QueryN(String(L"SELECT nothing FROM nowhere")), nullptr);
    EXPECT_TRUE(IsFailed(GetLastResult()));
    EXPECT_EQ(db->CreateStatementN(String(L"NOT SQL")), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_FORMAT);
    EXPECT_EQ(db->RollbackTransaction(), E_INVALID_STATE);
}

// SQL text may carry names from outside: it reaches no file but the database's own, so no
// other database file is attached or written, wherever it lies; VACUUM still works.
TEST_F(IoDatabase, SqlReachesNoOtherFile)
{
    auto db = Open();
    ASSERT_EQ(db->ExecuteSql(String(L"CREATE TABLE t (a); INSERT INTO t VALUES (1)")), E_SUCCESS);
    const std::string outside = host.DeviceFolder() + "/../attached-outside.db";
    const std::string inside = host.HostPath("/Home/attached.db");
    for (const std::string& file : {outside, inside}) {
        for (const std::string& sql : {"ATTACH DATABASE '" + file + "' AS other", "VACUUM INTO '" + file + "'"}) {
            EXPECT_EQ(db->ExecuteSql(String(sql.c_str())), E_ILLEGAL_ACCESS) << sql;
            EXPECT_FALSE(std::filesystem::exists(file)) << sql;
            std::filesystem::remove(file);
        }
    }
    EXPECT_EQ(db->ExecuteSql(String(L"VACUUM")), E_SUCCESS);
    EXPECT_EQ(AskSqlite3(host.HostPath("/Home/IM_Data_Db"), "SELECT a FROM t"), "1\n");
}

TEST_F(IoDatabase, OpenModesAndFiles)
{
    Database created;
    ASSERT_EQ(created.Construct(String(L"/Home/x.db"), DB_OPEN_READ_WRITE_CREATE, false, nullptr), E_SUCCESS);
    created.ExecuteSql(String(L"CREATE TABLE t (a)"));
    Database again;
    EXPECT_EQ(again.Construct(String(L"/Home/x.db"), DB_OPEN_READ_WRITE_CREATE, false, nullptr), 0xA0000642);
    EXPECT_EQ(again.Construct(String(L"/Home/x.db"), true), E_SUCCESS);  // create-if-missing opens it
    Database missing;
    EXPECT_EQ(missing.Construct(String(L"/Home/none.db"), false), E_FILE_NOT_FOUND);
    EXPECT_FALSE(Database::Exists(String(L"/Home/none.db")));
    EXPECT_EQ(missing.Construct(String(L"/Home/x.db"), DB_OPEN_READ_WRITE, true, nullptr), E_UNSUPPORTED_OPERATION);
    EXPECT_EQ(missing.Construct(String(L"/Home/../x.db"), true), E_ILLEGAL_ACCESS);
    EXPECT_TRUE(Database::Exists(String(L"/Home/x.db")));
    EXPECT_EQ(Database::Delete(String(L"/Home/none.db")), E_FILE_NOT_FOUND);
}

TEST_F(IoDatabase, AFailedWriteFailsTheCommitAndKeepsTheRowsBefore)
{
    auto db = Open();
    db->ExecuteSql(String(L"CREATE TABLE t (a INTEGER)"));
    db->ExecuteSql(String(L"INSERT INTO t VALUES (1)"));
    for (long step = 1; step <= 3; ++step) {
        Host::WriteFaults::Reset();
        Host::WriteFaults::FailAt(step, E_STORAGE_FULL);
        ASSERT_EQ(db->BeginTransaction(), E_SUCCESS);
        result insert = db->ExecuteSql(String(L"INSERT INTO t VALUES (2)"));
        result commit = IsFailed(insert) ? insert : db->CommitTransaction();
        EXPECT_TRUE(IsFailed(commit)) << "step " << step;
        if (db->RollbackTransaction() == E_INVALID_STATE) {
            // SQLite rolled the failed transaction back itself.
        }
        EXPECT_EQ(AskSqlite3(host.HostPath("/Home/IM_Data_Db"), "SELECT group_concat(a) FROM t"), "1\n")
            << "step " << step;
    }
}

// The database and its journal grow only within the root's quota; what was committed stays,
// and the file stays sound for the sqlite3 shell.
TEST(IoDatabaseQuota, AWritePastTheQuotaFailsAsFullAndKeepsWhatWasCommitted)
{
    kwdhost::Host host("[storage]\nHome=65536\n", "im");
    Database db;
    ASSERT_EQ(db.Construct(String(L"/Home/full.db"), true), E_SUCCESS);
    ASSERT_EQ(db.ExecuteSql(String(L"CREATE TABLE t (n INTEGER, payload BLOB)")), E_SUCCESS);
    std::vector<byte> payload(4000, 0x5A);
    int committed = 0;
    result r = E_SUCCESS;
    while (!IsFailed(r)) {
        ASSERT_LT(committed, 100) << "the quota never stopped the database";
        DbStatement* insert = db.CreateStatementN(String(L"INSERT INTO t VALUES (?, ?)"));
        ASSERT_NE(insert, nullptr);
        insert->BindInt(0, committed);
        insert->BindBlob(1, payload.data(), static_cast<int>(payload.size()));
        delete db.ExecuteStatementN(*insert);
        r = GetLastResult();
        delete insert;
        committed += IsFailed(r) ? 0 : 1;
    }
    EXPECT_EQ(r, E_STORAGE_FULL);
    EXPECT_STREQ(GetErrorMessage(r), "E_STORAGE_FULL");
    EXPECT_GT(committed, 5);
    const std::string file = host.HostPath("/Home/full.db");
    EXPECT_EQ(AskSqlite3(file, "PRAGMA integrity_check"), "ok\n");
    EXPECT_EQ(AskSqlite3(file, "SELECT count(*) FROM t"), std::to_string(committed) + "\n");
}

// A journal is looked up and deleted through its database's folder descriptor: the answers
// are the host file system's own for the same file by its path, whatever the journal is, and
// they follow the folder the database was opened in when that folder is renamed or another
// takes its path.
TEST_F(IoDatabase, AJournalIsJudgedAndDeletedAsTheHostWouldInTheDatabasesOwnFolder)
{
    namespace fs = std::filesystem;
    sqlite3_vfs* seam = sqlite3_vfs_find(FaultSeamVfsName());
    sqlite3_vfs* plain = sqlite3_vfs_find(nullptr);
    ASSERT_NE(seam, nullptr);
    const auto access = [](sqlite3_vfs* vfs, const std::string& name, int flags) {
        int out = -1;
        EXPECT_EQ(vfs->xAccess(vfs, name.c_str(), flags, &out), SQLITE_OK);
        return out;
    };
    const auto write = [](const std::string& path, const std::string& bytes) { std::ofstream(path) << bytes; };
    const struct {
        const char* what;
        std::function<void(const std::string&)> make;  // the journal at that path; links are relative
    } journals[] = {
        {"none", [](const std::string&) {}},
        {"an empty file", [&](const std::string& at) { write(at, ""); }},
        {"a file of bytes", [&](const std::string& at) { write(at, "journal"); }},
        {"a folder", [](const std::string& at) { fs::create_directory(at); }},
        {"a link to nowhere", [](const std::string& at) { fs::create_symlink("db-journal.gone", at); }},
        {"a link to a file of bytes",
         [&](const std::string& at) {
             write(at + ".target", "journal");
             fs::create_symlink("db-journal.target", at);  // beside it, wherever it moves
         }},
        {"a link to an empty file",
         [&](const std::string& at) {
             write(at + ".target", "");
             fs::create_symlink("db-journal.target", at);  // beside it, wherever it moves
         }},
    };
    const std::string root = host.DeviceFolder() + "/journals";
    for (const auto& journal : journals) {
        SCOPED_TRACE(journal.what);
        fs::remove_all(root);
        // The database's folder, a twin judged by the host's own answers, and what comes to
        // stand at the folder's path once it is renamed.
        const std::string opened = root + "/opened", twin = root + "/twin", moved = root + "/moved";
        fs::create_directories(opened);
        fs::create_directories(twin);
        journal.make(opened + "/db-journal");
        journal.make(twin + "/db-journal");
        const int folder = ::open(opened.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(folder, 0);
        const std::string name = DescriptorFolderName(folder) + "/db-journal";
        for (bool renamed : {false, true}) {
            SCOPED_TRACE(renamed ? "folder renamed, another in its place" : "folder in place");
            if (renamed) {
                fs::rename(opened, moved);
                fs::create_directories(opened);
                write(opened + "/db-journal", "not this one");
            }
            for (int flags : {SQLITE_ACCESS_EXISTS, SQLITE_ACCESS_READWRITE, SQLITE_ACCESS_READ}) {
                const int hosts = flags == SQLITE_ACCESS_READ ? ::access((twin + "/db-journal").c_str(), R_OK) == 0
                                                              : access(plain, twin + "/db-journal", flags);
                EXPECT_EQ(access(seam, name, flags), hosts) << "flags " << flags;
            }
        }
        EXPECT_EQ(seam->xDelete(seam, name.c_str(), 1), plain->xDelete(plain, (twin + "/db-journal").c_str(), 1));
        EXPECT_EQ(fs::exists(fs::symlink_status(moved + "/db-journal")),
                  fs::exists(fs::symlink_status(twin + "/db-journal")));
        EXPECT_TRUE(fs::exists(opened + "/db-journal")) << "the file now at the folder's old path was deleted";
        EXPECT_EQ(fs::exists(moved + "/db-journal.target"), fs::exists(twin + "/db-journal.target"));
        ::close(folder);
    }
    fs::remove_all(root);
}

// Five transactions of three rows each, cut at the step the argument ("STEP:FOLDER") names,
// in a child of the fork server (this process has the device's UI thread); each commit that
// returned is reported in the folder's "commits".
constexpr char kTransactionsJob[] = "io-database-transactions";
constexpr std::chrono::milliseconds kTransactionsCutCap{120000};

static int CutTransactions(const std::string& argument)
{
    long step = 0;
    if (!kwdhost::OpenCutDevice(argument, "im", step)) {
        return 2;
    }
    Host::WriteFaults::Reset();
    Host::WriteFaults::CutAt(step);
    Database db;
    db.Construct(String(L"/Home/IM_Data_Db"), true);
    db.ExecuteSql(String(L"CREATE TABLE IF NOT EXISTS t (a INTEGER)"));
    const std::string folder = argument.substr(argument.find(':') + 1);
    std::FILE* out = std::fopen((folder + "/commits").c_str(), "w");
    for (int t = 0; t < 5; ++t) {
        db.BeginTransaction();
        DbStatement* insert = db.CreateStatementN(String(L"INSERT INTO t VALUES (?)"));
        for (int row = 0; row < 3; ++row) {
            insert->BindInt(0, t * 3 + row);
            db.ExecuteStatementN(*insert);
        }
        delete insert;
        if (db.CommitTransaction() == E_SUCCESS) {
            std::fprintf(out, "%d\n", t + 1);
            std::fflush(out);
        }
    }
    std::fclose(out);
    return 0;
}

const bool kTransactionsJobRegistered = kwdhost::RegisterForkJob(kTransactionsJob, CutTransactions);

TEST_F(IoDatabase, AProcessKilledInATransactionLeavesOnlyCommittedRows)
{
    const std::string file = host.HostPath("/Home/IM_Data_Db");
    // In the device folder: a test run of its own beside this one has its own.
    const std::string progress = host.DeviceFolder() + "/commits";
    bool finished = false;
    for (long step = 1; !finished; ++step) {
        ASSERT_LT(step, 500);
        Database::Delete(String(L"/Home/IM_Data_Db"));
        std::remove(progress.c_str());
        const kwdhost::ProgramRun run =
            kwdhost::RunForkJob(kTransactionsJob, kwdhost::CutArgument(step, host.DeviceFolder()), kTransactionsCutCap);
        ASSERT_TRUE(run.exitCode == 0 || run.exitCode == Host::WriteFaults::kCutExitCode) << run.error;
        finished = run.exitCode == 0;
        int committed = 0;
        std::ifstream lines(progress);
        for (int n; lines >> n;) {
            committed = n;
        }
        // The first read after the cut rolls back what a transaction left unfinished, here
        // rather than in the judging shell: no journal that a later opener would still play
        // back is left beside the file.
        {
            Database recovered;
            recovered.Construct(String(L"/Home/IM_Data_Db"), true);
            std::unique_ptr<DbEnumerator> rows(recovered.QueryN(String(L"SELECT count(*) FROM sqlite_master")));
            ASSERT_NE(rows, nullptr) << "step " << step;
            EXPECT_EQ(rows->MoveNext(), E_SUCCESS) << "step " << step;
        }
        std::ifstream journal(file + "-journal", std::ios::binary);
        EXPECT_TRUE(!journal || journal.peek() == std::ifstream::traits_type::eof() || journal.peek() == 0)
            << "step " << step << ": a live journal is left after the first read";
        std::string rows = AskSqlite3(file, "SELECT count(*), coalesce(max(a), -1) FROM t");
        int count = -1;
        int max = -1;
        if (std::sscanf(rows.c_str(), "%d|%d", &count, &max) != 2) {
            count = 0;  // cut before the table existed
        }
        EXPECT_EQ(count % 3, 0) << "step " << step << ": a transaction left part of its rows";
        EXPECT_GE(count, committed * 3) << "step " << step << ": a committed row was lost";
        EXPECT_LE(count, committed * 3 + 3) << "step " << step;
        EXPECT_EQ(max, count - 1) << "step " << step;
    }
}

// Five transactions of three rows; a write fails at each step of them in turn. The statement
// that met the failure reports it, the transaction's later statements are refused, and its
// commit reports the failure; its rows are all on disk or none, and the other transactions
// go on as if nothing had happened. The sqlite3 shell judges the file.
TEST_F(IoDatabase, AFailedWriteAtAnyStepLosesTheWholeTransactionAndNothingElse)
{
    constexpr int kTransactions = 5;
    constexpr int kRows = 3;
    const std::string file = host.HostPath("/Home/IM_Data_Db");
    bool failureMet = true;
    for (long step = 1; failureMet; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        ASSERT_LT(step, 500);
        Database::Delete(String(L"/Home/IM_Data_Db"));
        auto db = Open();
        ASSERT_EQ(db->ExecuteSql(String(L"CREATE TABLE t (a INTEGER)")), E_SUCCESS);
        Host::WriteFaults::Reset();
        Host::WriteFaults::FailAt(step);
        failureMet = false;
        std::vector<bool> committed;
        for (int t = 0; t < kTransactions; ++t) {
            ASSERT_EQ(db->BeginTransaction(), E_SUCCESS);
            std::unique_ptr<DbStatement> insert(db->CreateStatementN(String(L"INSERT INTO t VALUES (?)")));
            ASSERT_NE(insert, nullptr);
            result failed = E_SUCCESS;
            for (int row = 0; row < kRows; ++row) {
                insert->BindInt(0, t * kRows + row);
                EXPECT_EQ(db->ExecuteStatementN(*insert), nullptr);
                if (failed != E_SUCCESS) {
                    EXPECT_EQ(GetLastResult(), E_INVALID_STATE) << "a statement after the failure ran";
                    EXPECT_EQ(db->ExecuteSql(String(L"INSERT INTO t VALUES (-1)")), E_INVALID_STATE);
                } else if (IsFailed(GetLastResult())) {
                    failed = GetLastResult();
                    EXPECT_EQ(failed, E_SYSTEM);
                }
            }
            result commit = db->CommitTransaction();
            if (failed != E_SUCCESS) {
                EXPECT_EQ(commit, failed) << "transaction " << t;
            } else if (IsFailed(commit)) {
                EXPECT_EQ(commit, E_SYSTEM) << "transaction " << t;
                db->RollbackTransaction();  // if the commit left it open
            }
            failureMet = failureMet || failed != E_SUCCESS || IsFailed(commit);
            committed.push_back(commit == E_SUCCESS);
            // Whatever happened, the database takes the next transaction.
            EXPECT_EQ(db->BeginTransaction(), E_SUCCESS);
            EXPECT_EQ(db->RollbackTransaction(), E_SUCCESS);
        }
        db.reset();
        // "ok", then "transaction|rows" for each transaction with rows, "-1|n" for strays.
        std::istringstream judged(AskSqlite3(file, "PRAGMA integrity_check; SELECT CASE WHEN a < 0 THEN -1 ELSE a / " +
                                                       std::to_string(kRows) + " END, count(*) FROM t GROUP BY 1"));
        std::string line;
        ASSERT_TRUE(std::getline(judged, line));
        ASSERT_EQ(line, "ok");
        std::vector<int> rows(kTransactions, 0);
        for (int t = 0, count = 0; std::getline(judged, line) && std::sscanf(line.c_str(), "%d|%d", &t, &count) == 2;) {
            ASSERT_TRUE(t >= 0 && t < kTransactions) << "stray rows: " << line;
            rows[static_cast<std::size_t>(t)] = count;
        }
        for (int t = 0; t < kTransactions; ++t) {
            int count = rows[static_cast<std::size_t>(t)];
            if (committed[static_cast<std::size_t>(t)]) {
                EXPECT_EQ(count, kRows) << "transaction " << t << " committed";
            } else {
                // A commit that failed past its last write may have reached the disk whole.
                EXPECT_TRUE(count == 0 || count == kRows) << "transaction " << t << ": " << count << " rows";
            }
        }
    }
}

// An enumerator keeps its statement: deleting the statement or the database first leaves
// its rows readable, never a statement already finalized.
TEST_F(IoDatabase, AnEnumeratorOutlivesItsStatementAndDatabase)
{
    auto db = Open();
    ASSERT_EQ(db->ExecuteSql(String(L"CREATE TABLE t (a INTEGER); INSERT INTO t VALUES (7), (8)")), E_SUCCESS);
    auto* select = db->CreateStatementN(String(L"SELECT a FROM t ORDER BY a"));
    ASSERT_NE(select, nullptr);
    std::unique_ptr<DbEnumerator> rows(db->ExecuteStatementN(*select));
    ASSERT_NE(rows, nullptr);
    delete select;
    db.reset();
    for (int expected : {7, 8}) {
        ASSERT_EQ(rows->MoveNext(), E_SUCCESS);
        int value = 0;
        EXPECT_EQ(rows->GetIntAt(0, value), E_SUCCESS);
        EXPECT_EQ(value, expected);
    }
    EXPECT_EQ(rows->MoveNext(), E_END_OF_FILE);
    EXPECT_EQ(rows->Reset(), E_SUCCESS);
    EXPECT_EQ(rows->MoveNext(), E_SUCCESS);
}

// A statement that writes and gives rows (RETURNING) ends its write, and with it the
// journal, at its last row: read after the database is deleted, its rows still reach the
// disk whole and no journal is left behind for the next opener to roll them back.
TEST_F(IoDatabase, AWriteAnEnumeratorEndsAfterItsDatabaseIsDeletedIsKept)
{
    auto db = Open();
    ASSERT_EQ(db->ExecuteSql(String(L"CREATE TABLE t (a INTEGER)")), E_SUCCESS);
    std::unique_ptr<DbEnumerator> rows(db->QueryN(String(L"INSERT INTO t VALUES (1), (2), (3) RETURNING a")));
    ASSERT_NE(rows, nullptr);
    db.reset();
    // What takes the descriptor numbers the database let go of must not be written through.
    std::vector<std::unique_ptr<Database>> others;
    for (const wchar_t* path : {L"/Home/other1", L"/Home/other2", L"/Home/other3"}) {
        others.push_back(Open(path));
    }
    int count = 0;
    while (rows->MoveNext() == E_SUCCESS) {
        ++count;
    }
    EXPECT_EQ(count, 3);
    rows.reset();
    const std::string file = host.HostPath("/Home/IM_Data_Db");
    EXPECT_FALSE(std::filesystem::exists(file + "-journal"));
    EXPECT_EQ(AskSqlite3(file, "PRAGMA integrity_check; SELECT count(*) FROM t"), "ok\n3\n");
}
