#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"
#include "log_lines.h"
#include "sqlite_tool.h"
#include "yx/base/maps.h"
#include "yx/base/scalars.h"
#include "yx/platform/qxv_schema_db.h"
#include "yx/testing/failing_allocator.h"

// After the engine's string.
#include "wire_bytes.h"

namespace {

using yx::test::askSqliteTool;

constexpr char kPath[] = "/Home/yx/schema.db";

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

YxIntArrayMap sampleRecord(int32_t n)
{
    YxIntArrayMap record;
    record.putInt(0x101801, n);
    record.put(0x101802, YxString(u"subject \u00e9"));
    return record;
}

class SchemaDb : public testing::Test {
protected:
    SchemaDb() : host(std::string(), "yxschema") { std::filesystem::create_directories(host.HostPath("/Home/yx")); }
    ~SchemaDb() override
    {
        delete db;
        Kwd::Host::WriteFaults::Reset();
        yx::testing::allowAllocations();
    }

    static YxString path() { return YxString(u"/Home/yx/schema.db"); }
    std::string hostFile() const { return host.HostPath(kPath); }

    YxSchemaDb* openOrFail(bool create = true)
    {
        YxSchemaDb* opened = nullptr;
        EXPECT_EQ(YxSchemaDb::open(path(), create, &opened), yx::kOk);
        return opened;
    }

    void exec(const char16_t* sql) { ASSERT_EQ(db->execute(YxString(sql)), yx::kOk) << yx::test::utf8(YxString(sql)); }

    // The statement, owned by the test.
    std::unique_ptr<YxSchemaDbStmt> prepare(const char16_t* sql)
    {
        YxSchemaDbStmt* statement = nullptr;
        EXPECT_EQ(db->createStatement(YxString(sql), &statement), yx::kOk);
        return std::unique_ptr<YxSchemaDbStmt>(statement);
    }

    std::unique_ptr<YxSchemaDbCursor> run(YxSchemaDbStmt* statement, YxResult expected = yx::kOk)
    {
        YxSchemaDbCursor* cursor = reinterpret_cast<YxSchemaDbCursor*>(this);  // must be reset
        EXPECT_EQ(db->execute(statement, &cursor), expected);
        return std::unique_ptr<YxSchemaDbCursor>(cursor);
    }

    kwdhost::Host host;
    YxSchemaDb* db = nullptr;
};

TEST_F(SchemaDb, CreateOnAnExistingFileOpensItAndReadsTheToolsRows)
{
    std::filesystem::remove(hostFile());
    ASSERT_EQ(askSqliteTool(hostFile(),
                            "CREATE TABLE t (n INTEGER, s TEXT, b BLOB);"
                            "INSERT INTO t VALUES (7, 'seven', NULL), (-9000000000, NULL, x'00ff');"),
              "");
    ASSERT_TRUE(YxSchemaDb::exists(path()));
    db = openOrFail(true);
    ASSERT_NE(db, nullptr);
    auto select = prepare(u"SELECT n, s, b FROM t ORDER BY rowid");
    auto rows = run(select.get());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->getColumnCount(), 3);
    EXPECT_EQ(yx::test::utf8(rows->getColumnName(1)), "s");

    ASSERT_EQ(rows->next(), yx::kOk);
    int32_t n = 0;
    YxString s;
    EXPECT_EQ(rows->getAt(0, n), yx::kOk);
    EXPECT_EQ(n, 7);
    EXPECT_EQ(rows->getAt(1, s), yx::kOk);
    EXPECT_EQ(std::u16string(s.c_str()), u"seven");
    EXPECT_EQ(rows->getColumnType(2), Yx_SCHEMA_COLUMN_NULL);

    ASSERT_EQ(rows->next(), yx::kOk);
    int64_t wide = 0;
    EXPECT_EQ(rows->getAt(0, wide), yx::kOk);
    EXPECT_EQ(wide, -9000000000LL);
    EXPECT_EQ(rows->getColumnType(0), Yx_SCHEMA_COLUMN_INT64);
    EXPECT_EQ(rows->getColumnType(2), Yx_SCHEMA_COLUMN_BLOB);
    EXPECT_EQ(rows->next(), yx::kEndOfFile);
}

TEST_F(SchemaDb, WithoutCreateAMissingFileFailsMakesNothingAndIsLogged)
{
    yx::test::LogLines& log = *new yx::test::LogLines("sdapi.qxv");
    YxSchemaDb* opened = reinterpret_cast<YxSchemaDb*>(this);
    EXPECT_EQ(YxSchemaDb::open(path(), false, &opened), 0xC0080003u);
    EXPECT_EQ(opened, nullptr);
    EXPECT_FALSE(std::filesystem::exists(hostFile()));
    EXPECT_FALSE(YxSchemaDb::exists(path()));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("Database::Construct() failed, result(", 0), 0u) << log.lines[0];
    log.detach();
}

// Whatever step of `open` fails (an allocation, a write), a file it made is gone afterwards
// and one that was there is left byte for byte.
TEST_F(SchemaDb, AFailedOpenRemovesOnlyAFileItMadeItself)
{
    for (const bool existed : {false, true}) {
        SCOPED_TRACE(existed ? "existing file" : "new file");
        std::filesystem::remove(hostFile());
        if (existed) {
            ASSERT_EQ(askSqliteTool(hostFile(), "CREATE TABLE kept (n); INSERT INTO kept VALUES (42);"), "");
        }
        const std::string before = existed ? fileBytes(hostFile()) : std::string();
        auto judge = [&](YxResult result, YxSchemaDb* opened) {
            if (yx::succeeded(result)) {
                delete opened;
                return;
            }
            EXPECT_EQ(opened, nullptr);
            EXPECT_EQ(std::filesystem::exists(hostFile()), existed);
            if (existed) {
                EXPECT_EQ(fileBytes(hostFile()), before);
            }
        };
        int refused = 0;
        yx::testing::runOutOfMemoryAtEachStep(
            [&] {
                YxSchemaDb* opened = nullptr;
                const YxResult result = YxSchemaDb::open(path(), true, &opened);
                yx::testing::allowAllocations();
                refused += yx::failed(result);
                judge(result, opened);
                if (!existed)
                    std::filesystem::remove(hostFile());
            },
            [](bool) {});
        EXPECT_GT(refused, 0);

        Kwd::Host::WriteFaults::Reset();
        YxSchemaDb* whole = nullptr;
        ASSERT_EQ(YxSchemaDb::open(path(), true, &whole), yx::kOk);
        delete whole;
        const long steps = Kwd::Host::WriteFaults::Steps();
        if (!existed)
            std::filesystem::remove(hostFile());
        for (long step = 1; step <= steps; ++step) {
            SCOPED_TRACE("write step " + std::to_string(step));
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
            YxSchemaDb* opened = nullptr;
            const YxResult result = YxSchemaDb::open(path(), true, &opened);
            Kwd::Host::WriteFaults::Reset();
            judge(result, opened);
            if (!existed)
                std::filesystem::remove(hostFile());
        }
    }
}

TEST_F(SchemaDb, TransactionsDoNotNestAndOutOfOrderCallsAreInvalidState)
{
    db = openOrFail();
    ASSERT_NE(db, nullptr);
    exec(u"CREATE TABLE t (n INTEGER)");
    struct Step {
        const char* call;
        YxResult expected;
    };
    const Step steps[] = {
        {"commit", yx::kInvalidState},
        {"rollback", yx::kInvalidState},
        {"begin", yx::kOk},
        {"begin", yx::kInvalidState},
        {"insert", yx::kOk},
        {"rollback", yx::kOk},
        {"rollback", yx::kInvalidState},
        {"begin", yx::kOk},
        {"insert", yx::kOk},
        {"commit", yx::kOk},
        {"commit", yx::kInvalidState},
    };
    for (const Step& step : steps) {
        const std::string call = step.call;
        const YxResult result = call == "begin"      ? db->beginTransaction()
                                : call == "commit"   ? db->commitTransaction()
                                : call == "rollback" ? db->rollbackTransaction()
                                                     : db->execute(YxString(u"INSERT INTO t VALUES (1)"));
        EXPECT_EQ(result, step.expected) << call;
    }
    // Only the committed insert stayed.
    EXPECT_EQ(askSqliteTool(hostFile(), "SELECT count(*) FROM t;"), "1\n");
}

TEST_F(SchemaDb, AQueryWithoutRowsSucceedsWithNoCursorAndAWriteGivesNone)
{
    db = openOrFail();
    ASSERT_NE(db, nullptr);
    exec(u"CREATE TABLE t (n INTEGER)");
    auto select = prepare(u"SELECT n FROM t WHERE n = ?");
    ASSERT_EQ(select->bindInt(0, 5), yx::kOk);
    EXPECT_EQ(run(select.get()), nullptr);

    auto insert = prepare(u"INSERT INTO t VALUES (?)");
    ASSERT_EQ(insert->bindInt(0, 5), yx::kOk);
    EXPECT_EQ(run(insert.get()), nullptr);
    // A query's rows through the cursor-less form are dropped, with success.
    EXPECT_EQ(db->execute(select.get()), yx::kOk);
    auto rows = run(select.get());
    ASSERT_NE(rows, nullptr);
    EXPECT_EQ(rows->next(), yx::kOk);
    EXPECT_EQ(rows->next(), yx::kEndOfFile);
}

TEST_F(SchemaDb, NullColumnsReadAsZeroOrNullWithSuccess)
{
    db = openOrFail();
    ASSERT_NE(db, nullptr);
    exec(u"CREATE TABLE t (a INTEGER, b INTEGER, c TEXT, d BLOB)");
    exec(u"INSERT INTO t VALUES (NULL, NULL, NULL, NULL)");
    auto select = prepare(u"SELECT a, b, c, d FROM t");
    auto rows = run(select.get());
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->next(), yx::kOk);
    int32_t narrow = 11;
    int64_t wide = 12;
    YxString text(u"was set");
    YxObject object = YxInteger(13);
    EXPECT_EQ(rows->getAt(0, narrow), yx::kOk);
    EXPECT_EQ(rows->getAt(1, wide), yx::kOk);
    EXPECT_EQ(rows->getAt(2, text), yx::kOk);
    EXPECT_EQ(rows->getAt(3, object), yx::kOk);
    EXPECT_EQ(narrow, 0);
    EXPECT_EQ(wide, 0);
    EXPECT_TRUE(text.isNull());
    EXPECT_TRUE(object.isNull());
    for (int32_t column = 0; column < 4; ++column)
        EXPECT_EQ(rows->getColumnType(column), Yx_SCHEMA_COLUMN_NULL);
}

TEST_F(SchemaDb, BoundValuesAreWhatTheToolDumpsAndObjectsReadBackEqual)
{
    db = openOrFail();
    ASSERT_NE(db, nullptr);
    exec(u"CREATE TABLE t (x INTEGER PRIMARY KEY AUTOINCREMENT, n INTEGER, w INTEGER, s TEXT, o BLOB)");
    auto insert = prepare(u"INSERT INTO t (n, w, s, o) VALUES (?, ?, ?, ?)");
    ASSERT_EQ(insert->bindInt(0, -5), yx::kOk);
    ASSERT_EQ(insert->bindInt64(1, 1LL << 40), yx::kOk);
    ASSERT_EQ(insert->bindString(2, YxString(u"it's \"q\"")), yx::kOk);
    // The first buffer at an index is let go when a second is bound there.
    ASSERT_EQ(insert->bindObject(3, YxString(u"first")), yx::kOk);
    ASSERT_EQ(insert->bindObject(3, sampleRecord(1)), yx::kOk);
    ASSERT_EQ(db->execute(insert.get()), yx::kOk);
    int64_t first = 0;
    ASSERT_EQ(db->getLastInsertRowId(first), yx::kOk);
    EXPECT_EQ(first, 1);
    // The bound buffer stays valid for another run of the same statement.
    ASSERT_EQ(insert->bindNull(0), yx::kOk);
    ASSERT_EQ(db->execute(insert.get()), yx::kOk);
    int64_t second = 0;
    ASSERT_EQ(db->getLastInsertRowId(second), yx::kOk);
    EXPECT_EQ(second, 2);

    const std::string dump = askSqliteTool(hostFile(), ".dump t");
    EXPECT_NE(dump.find("INSERT INTO t VALUES(1,-5,1099511627776,'it''s \"q\"',X'"), std::string::npos) << dump;
    EXPECT_NE(dump.find("INSERT INTO t VALUES(2,NULL,1099511627776,'it''s \"q\"',X'"), std::string::npos) << dump;
    EXPECT_EQ(askSqliteTool(hostFile(), "SELECT o = (SELECT o FROM t WHERE x = 1) FROM t WHERE x = 2;"), "1\n");

    auto select = prepare(u"SELECT o FROM t WHERE x = ?");
    ASSERT_EQ(select->bindInt64(0, second), yx::kOk);
    auto rows = run(select.get());
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->next(), yx::kOk);
    YxObject object;
    ASSERT_EQ(rows->getAt(0, object), yx::kOk);
    EXPECT_TRUE(object.equals(sampleRecord(1)));
}

TEST_F(SchemaDb, PlatformFailuresComeBackConvertedAndMakeNothing)
{
    db = openOrFail();
    ASSERT_NE(db, nullptr);
    YxSchemaDbStmt* statement = reinterpret_cast<YxSchemaDbStmt*>(this);
    EXPECT_TRUE(yx::failed(db->createStatement(YxString(u"SELEKT nothing"), &statement)));
    EXPECT_TRUE(yx::failed(db->execute(YxString(u"INSERT INTO missing VALUES (1)"))));
    exec(u"CREATE TABLE t (n INTEGER)");
    auto insert = prepare(u"INSERT INTO t VALUES (?)");
    EXPECT_TRUE(yx::failed(insert->bindInt(5, 1)));  // no such parameter
    EXPECT_TRUE(yx::failed(insert->bindObject(5, sampleRecord(2))));

    // A text column read as an object is not a serialised value.
    exec(u"INSERT INTO t VALUES ('not an object')");
    auto select = prepare(u"SELECT n FROM t");
    auto rows = run(select.get());
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->next(), yx::kOk);
    YxObject object;
    EXPECT_TRUE(yx::failed(rows->getAt(0, object)));
}

// A write that fails to reach the file fails that call only: the database answers again.
TEST_F(SchemaDb, AFailedWriteFailsThatStatementOnly)
{
    db = openOrFail();
    ASSERT_NE(db, nullptr);
    exec(u"CREATE TABLE t (n INTEGER)");
    Kwd::Host::WriteFaults::Reset();
    exec(u"INSERT INTO t VALUES (0)");
    const long steps = Kwd::Host::WriteFaults::Steps();
    ASSERT_GT(steps, 0);
    for (long step = 1; step <= steps; ++step) {
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        EXPECT_TRUE(yx::failed(db->execute(YxString(u"INSERT INTO t VALUES (1)")))) << step;
        Kwd::Host::WriteFaults::Reset();
        EXPECT_EQ(db->execute(YxString(u"INSERT INTO t VALUES (2)")), yx::kOk) << step;
    }
    EXPECT_EQ(askSqliteTool(hostFile(), "SELECT count(*), sum(n = 1) FROM t; PRAGMA integrity_check;"),
              std::to_string(steps + 1) + "|0\nok\n");
}

// A commit that fails to reach the file may end the platform's transaction by itself: the
// rollback after it still succeeds and the next transaction can begin.
TEST_F(SchemaDb, AFailedCommitIsRolledBackAndTheNextTransactionBegins)
{
    db = openOrFail();
    ASSERT_NE(db, nullptr);
    exec(u"CREATE TABLE t (n INTEGER)");
    ASSERT_EQ(db->beginTransaction(), yx::kOk);
    exec(u"INSERT INTO t VALUES (0)");
    Kwd::Host::WriteFaults::Reset();
    ASSERT_EQ(db->commitTransaction(), yx::kOk);
    const long steps = Kwd::Host::WriteFaults::Steps();
    ASSERT_GT(steps, 0);
    for (long step = 1; step <= steps; ++step) {
        SCOPED_TRACE("commit write step " + std::to_string(step));
        ASSERT_EQ(db->beginTransaction(), yx::kOk);
        exec(u"INSERT INTO t VALUES (1)");
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        const YxResult committed = db->commitTransaction();
        Kwd::Host::WriteFaults::Reset();
        if (yx::failed(committed)) {
            EXPECT_EQ(db->rollbackTransaction(), yx::kOk);
        }
        EXPECT_EQ(db->commitTransaction(), yx::kInvalidState);
    }
    ASSERT_EQ(db->beginTransaction(), yx::kOk);
    EXPECT_EQ(db->rollbackTransaction(), yx::kOk);
    EXPECT_EQ(askSqliteTool(hostFile(), "PRAGMA integrity_check;"), "ok\n");
}

// A rollback whose writes fail at any step (a transaction big enough to have spilled into
// the file, so undoing it writes) leaves no transaction marked open: the next one begins,
// and the file holds the rows from before.
TEST_F(SchemaDb, ARollbackWhoseWritesFailLeavesNoTransactionOpen)
{
    db = openOrFail();
    ASSERT_NE(db, nullptr);
    exec(u"CREATE TABLE t (n INTEGER, filler BLOB)");
    exec(u"INSERT INTO t VALUES (0, NULL)");
    const YxString spill(
        u"WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c WHERE n < 1500) "
        u"INSERT INTO t SELECT n, zeroblob(4000) FROM c");
    ASSERT_EQ(db->beginTransaction(), yx::kOk);
    exec(spill.c_str());
    Kwd::Host::WriteFaults::Reset();
    ASSERT_EQ(db->rollbackTransaction(), yx::kOk);
    const long steps = Kwd::Host::WriteFaults::Steps();
    ASSERT_GT(steps, 0) << "the rollback writes nothing: too small to spill";
    for (long step = 1; step <= steps; ++step) {
        SCOPED_TRACE("rollback write step " + std::to_string(step) + " of " + std::to_string(steps));
        ASSERT_EQ(db->beginTransaction(), yx::kOk);
        exec(spill.c_str());
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        db->rollbackTransaction();
        Kwd::Host::WriteFaults::Reset();
        ASSERT_EQ(db->beginTransaction(), yx::kOk);
        ASSERT_EQ(db->rollbackTransaction(), yx::kOk);
    }
    delete db;
    db = nullptr;
    EXPECT_EQ(askSqliteTool(hostFile(), "PRAGMA integrity_check;\nSELECT count(*) FROM t;"), "ok\n1\n");
}

// Short of memory at any allocation of a statement, a run or a cursor: the call answers
// "Out of memory" or succeeds, and nothing is left behind (the leak checker's part).
TEST_F(SchemaDb, RunningOutOfMemoryAtEachStepOfAQueryLeavesNothingHalfBuilt)
{
    db = openOrFail();
    ASSERT_NE(db, nullptr);
    exec(u"CREATE TABLE t (o BLOB)");
    auto insert = prepare(u"INSERT INTO t VALUES (?)");
    ASSERT_EQ(insert->bindObject(0, sampleRecord(3)), yx::kOk);
    ASSERT_EQ(db->execute(insert.get()), yx::kOk);
    int refused = 0;
    const YxString select(u"SELECT o FROM t");
    yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            YxSchemaDbStmt* statement = nullptr;
            YxResult result = db->createStatement(select, &statement);
            YxSchemaDbCursor* cursor = nullptr;
            if (yx::succeeded(result))
                result = db->execute(statement, &cursor);
            // The rebuilt object is the codec's: it may name its failure otherwise.
            const bool ours = yx::failed(result);
            YxObject object;
            if (yx::succeeded(result) && cursor && yx::succeeded(result = cursor->next()))
                result = cursor->getAt(0, object);
            delete cursor;
            delete statement;
            yx::testing::allowAllocations();
            if (yx::failed(result)) {
                ++refused;
                if (ours) {
                    EXPECT_EQ(result, yx::kOutOfMemory);
                }
            } else {
                EXPECT_TRUE(object.equals(sampleRecord(3)));
            }
        },
        [](bool) {});
    EXPECT_GT(refused, 0);
}

}  // namespace
