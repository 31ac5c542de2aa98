// The object database beside SQLite's C API, side by side in one run on one device folder:
// 20,000 mail-like records added to a store with 7 indexes (each add its own transaction),
// queried by condition trees (index fields and ids back, ordered), then removed one by one
// (each removal its own transaction). SQLite runs the same statements on a table of the same
// schema: the records' bytes and index values made ahead, one transaction per write,
// prepared statements, its default journal and synchronous writes. It prints both sides'
// rates and their ratio, and exits 1 when the engine falls under half of SQLite's rate in
// any row.
#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "beside_sqlite.h"
#include "condition_trees.h"
#include "kwd/host/log_sink.h"
#include "kwdhost/host.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/datetime.h"
#include "yx/base/string.h"
#include "yx/stores/simple_db.h"
#include "yx/stores/simple_db_field_cache.h"
#include "yx/stores/sql_conditions.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Mail fields (the message store's kind of record); the sender is a nested record.
enum : uint32_t {
    kFolder = 0x101401,
    kAccount = 0x101402,
    kDate = 0x101403,
    kRead = 0x101404,
    kSubject = 0x101405,
    kSize = 0x101406,
    kFrom = 0x101407,
    kFromAddress = 0x101408,
    kFromName = 0x101409,
    kMessageId = 0x10140A,
    kPreview = 0x10140B,
    kFlags = 0x10140C,
    kTo = 0x10140D,
};

struct Index {
    YxKeyPath path;
    YxObjectType type;
};

std::vector<Index> mailIndexes()
{
    return {{YxKeyPath(kFolder), YX_TYPE_INTEGER},
            {YxKeyPath(kAccount), YX_TYPE_INTEGER},
            {YxKeyPath(kDate), YX_TYPE_DATETIME},
            {YxKeyPath(kRead), YX_TYPE_BOOLEAN},
            {YxKeyPath(kSubject), YX_TYPE_STRING},
            {YxKeyPath(kSize), YX_TYPE_LONG},
            {YxKeyPath(kFrom, kFromAddress, -1), YX_TYPE_STRING}};
}

std::string columnOf(const YxKeyPath& path)
{
    std::string column = "key";
    const YxString text = path.toString();
    for (uint32_t i = 0; i < text.length(); ++i)
        column += static_cast<char>(text.c_str()[i]);
    return column;
}

YxIntArrayMap makeMail(std::mt19937& random, int32_t n)
{
    static const char16_t* subjects[] = {u"Invoice %d for March", u"Inventory count %d", u"Re: lunch on Friday %d",
                                         u"Meeting notes \u00e9t\u00e9 %d", u"50%% off, today only (%d)"};
    static const char16_t* people[] = {u"ann", u"bob", u"carla", u"dieter", u"eun-ji", u"farid", u"greta"};
    YxIntArrayMap mail;
    mail.putInt(kFolder, static_cast<int32_t>(random() % 12));
    mail.putInt(kAccount, static_cast<int32_t>(random() % 3));
    mail.put(kDate, YxDateTime(int64_t{1293840000000} + static_cast<int64_t>(random() % 31536000) * 1000));
    mail.putBoolean(kRead, random() % 3 != 0);
    YxString subject;
    subject.format(subjects[random() % 5], n);
    mail.put(kSubject, subject);
    mail.putLong(kSize, 2000 + static_cast<int64_t>(random() % 200000));
    YxIntArrayMap from;
    const char16_t* person = people[random() % 7];
    YxString address(person);
    address.formatAppend(u"%u@example.org", static_cast<unsigned>(random() % 50));
    from.put(kFromAddress, address);
    from.put(kFromName, YxString(person));
    mail.put(kFrom, from);
    YxString messageId;
    messageId.format(u"<%d.%u@mail.example.org>", n, static_cast<unsigned>(random()));
    mail.put(kMessageId, messageId);
    YxString preview;
    for (int i = 0; i < 12; ++i)
        preview.append(u"The quarterly figures are attached; please review them before Friday. ");
    mail.put(kPreview, preview);
    mail.putInt(kFlags, static_cast<int32_t>(random() % 16));
    YxObjectList to;
    to.add(YxString(u"me@example.org"));
    to.add(YxString(u"team@example.org"));
    mail.put(kTo, to);
    return mail;
}

// What SQLite is handed for a record: its bytes and its index values, made ahead.
struct Row {
    std::vector<unsigned char> object;
    std::vector<YxObject> keys;
};

Row rowOf(const YxIntArrayMap& mail, const std::vector<Index>& indexes)
{
    YxDynamicBufferOutputStream out;
    mail.serializeAll(&out);
    Row row;
    row.object.assign(out.getBuffer(), out.getBuffer() + out.getLength());
    for (const Index& index : indexes)
        row.keys.push_back(YxKeyPath::extract(mail, index.path));
    return row;
}

// A query both sides run: the fields wanted, the tree, the order.
struct Query {
    std::vector<YxKeyPath> paths;
    YxObjectTestExpression* tree;
    YxKeyPath order;
    bool ascending;
};

using yx::test::comparisonOf;
using yx::test::conditionOf;

// The list views' kinds of question: a folder's unread mail newest first, a subject search,
// a sender's large mail outside one account.
std::vector<Query> makeQueries(int count)
{
    std::vector<Query> queries;
    for (int i = 0; i < count; ++i) {
        Query q;
        switch (i % 3) {
            case 0:
                q.paths = {YxKeyPath(kDate), YxKeyPath(kSubject), YxKeyPath(kFrom, kFromAddress, -1)};
                q.tree = conditionOf(Yx_LOGICAL_AND, {comparisonOf(kFolder, YxInteger(i % 12), Yx_COMPARE_EQUAL),
                                                      comparisonOf(kRead, YxBoolean(false), Yx_COMPARE_EQUAL)});
                q.order = YxKeyPath(kDate);
                q.ascending = false;
                break;
            case 1:
                q.paths = {YxKeyPath(kSubject), YxKeyPath(kSize)};
                q.tree = conditionOf(Yx_LOGICAL_AND, {comparisonOf(kSubject, YxString(u"inv"), Yx_COMPARE_PREFIX),
                                                      comparisonOf(kFolder, YxInteger(i % 12), Yx_COMPARE_EQUAL)});
                q.order = YxKeyPath(kSubject);
                q.ascending = true;
                break;
            default:
                q.paths = {YxKeyPath(kDate), YxKeyPath(kSize)};
                q.tree = conditionOf(
                    Yx_LOGICAL_AND,
                    {conditionOf(Yx_LOGICAL_OR, {comparisonOf(kSize, YxLong(150000), Yx_COMPARE_GREATER),
                                                 conditionOf(Yx_LOGICAL_NOT, {comparisonOf(kRead, YxBoolean(true),
                                                                                           Yx_COMPARE_EQUAL)})}),
                     comparisonOf(YxKeyPath(kFrom, kFromAddress, -1), YxObject(), Yx_COMPARE_NOT_EQUAL),
                     conditionOf(Yx_LOGICAL_NOT, {comparisonOf(kAccount, YxInteger(i % 3), Yx_COMPARE_EQUAL)}),
                     comparisonOf(kFolder, YxInteger(i % 12), Yx_COMPARE_EQUAL)});
                q.order = YxKeyPath(kDate);
                q.ascending = true;
        }
        queries.push_back(q);
    }
    return queries;
}

struct Rates {
    double adds = 0, queries = 0, rows = 0, removals = 0;
    size_t rowsReturned = 0;  // both sides must return as many
};

// Whether the failure was said; the bench stops at the first.
bool failed(const char* what)
{
    std::fprintf(stderr, "yx_simpledb_bench: %s failed\n", what);
    return false;
}

bool engineRun(const std::vector<YxIntArrayMap>& mails, const std::vector<Query>& queries, Rates* rates)
{
    YxSimpleDb* store = nullptr;
    if (YxSimpleDb::open(YxString(u"/Home/bench/mail.db"), true, 1048576, &store) != yx::kOk)
        return failed("opening the store");
    for (const Index& index : mailIndexes()) {
        if (!store->addIndex(index.path, index.type))
            return failed("adding an index");
        store->getFieldCache().addCachedField(static_cast<int32_t>(index.path.getAt(0)));
    }
    store->getFieldCache().setLimit(100);

    std::vector<int64_t> ids(mails.size());
    Clock::time_point start = Clock::now();
    for (size_t i = 0; i < mails.size(); ++i)
        if (!store->addRecord(ids[i], mails[i]))
            return failed("an add");
    rates->adds = mails.size() / seconds(start);

    size_t rows = 0;
    start = Clock::now();
    for (const Query& q : queries) {
        YxKeyPathList paths;
        for (const YxKeyPath& path : q.paths)
            paths.add(path);
        YxObjectList records;
        YxObjectList found;
        const YxResult result = store->query(paths, records, &found, q.order, q.ascending, false, q.tree);
        if (result != yx::kOk) {
            std::fprintf(stderr, "yx_simpledb_bench: query %zu answered 0x%08X\n",
                         static_cast<size_t>(&q - queries.data()), static_cast<unsigned>(result));
            return false;
        }
        rows += found.getSize();
    }
    const double spent = seconds(start);
    rates->queries = queries.size() / spent;
    rates->rows = rows / spent;
    rates->rowsReturned = rows;

    start = Clock::now();
    for (const int64_t id : ids)
        if (!store->removeRecord(id))
            return failed("a removal");
    rates->removals = ids.size() / seconds(start);
    const bool empty = store->numRecords() == 0;
    delete store;
    return empty || failed("emptying the store");
}

bool exec(sqlite3* db, const std::string& sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

int bindByType(sqlite3_stmt* statement, int index, const YxObject& value)
{
    switch (value.getType()) {
        case YX_TYPE_NULL: return sqlite3_bind_null(statement, index);
        case YX_TYPE_BOOLEAN: return sqlite3_bind_int(statement, index, YxBoolean(value).getValue() ? 1 : 0);
        case YX_TYPE_INTEGER: return sqlite3_bind_int(statement, index, YxInteger(value).getValue());
        case YX_TYPE_LONG: return sqlite3_bind_int64(statement, index, YxLong(value).getValue());
        case YX_TYPE_DATETIME: return sqlite3_bind_int64(statement, index, YxDateTime(value).getMillisValue());
        case YX_TYPE_STRING: {
            const YxString text(value);
            return sqlite3_bind_text16(statement, index, text.c_str(), static_cast<int>(text.length() * 2),
                                       SQLITE_TRANSIENT);
        }
        default: return SQLITE_MISUSE;
    }
}

// The statement the store builds for a query, by the same rules.
std::string selectOf(const Query& q, std::vector<YxObject>& parameters)
{
    std::string sql = "SELECT";
    for (size_t i = 0; i < q.paths.size(); ++i)
        sql += (i ? ", " : " ") + columnOf(q.paths[i]);
    sql += ", rowid FROM mail_table0";
    YxSqlConditionVisitor visitor;
    q.tree->accept(&visitor);
    const YxString& where = visitor.getSql();
    if (where.length() > 0) {
        sql += " WHERE ";
        for (uint32_t i = 0; i < where.length(); ++i)
            sql += static_cast<char>(where.c_str()[i]);
    }
    for (uint32_t i = 0; i < visitor.getParameters().getSize(); ++i)
        parameters.push_back(visitor.getParameters().getAt(i));
    if (q.order.getLength() > 0)
        sql += " ORDER BY " + columnOf(q.order) + (q.ascending ? " ASC" : " DESC");
    return sql;
}

bool sqliteRun(const std::string& path, const std::vector<Row>& prepared, const std::vector<Query>& queries,
               Rates* rates)
{
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return failed("opening SQLite's file");
    const std::vector<Index> indexes = mailIndexes();
    bool ok = exec(db, "CREATE TABLE IF NOT EXISTS mail_table0 ( x INTEGER PRIMARY KEY AUTOINCREMENT, object BLOB )");
    std::string insert = "INSERT INTO mail_table0 ( object ";
    std::string values = ") VALUES ( ? ";
    for (const Index& index : indexes) {
        const std::string column = columnOf(index.path);
        const char* type = index.type == YX_TYPE_STRING ? "TEXT" : "INTEGER";
        ok = ok && exec(db, "ALTER TABLE mail_table0 ADD COLUMN " + column + " " + type) &&
             exec(db, "CREATE INDEX IF NOT EXISTS mail_index" + column.substr(3) + " ON mail_table0 ( " + column +
                          " ASC )");
        insert += ", " + column + " ";
        values += ", ? ";
    }
    insert += values + " )";
    sqlite3_stmt* add = nullptr;
    ok = ok && sqlite3_prepare_v2(db, insert.c_str(), -1, &add, nullptr) == SQLITE_OK;
    Clock::time_point start = Clock::now();
    for (size_t i = 0; ok && i < prepared.size(); ++i) {
        const Row& row = prepared[i];
        ok = sqlite3_bind_blob(add, 1, row.object.data(), static_cast<int>(row.object.size()), SQLITE_STATIC) ==
             SQLITE_OK;
        for (size_t k = 0; ok && k < row.keys.size(); ++k)
            ok = bindByType(add, static_cast<int>(k + 2), row.keys[k]) == SQLITE_OK;
        ok = ok && exec(db, "BEGIN") && sqlite3_step(add) == SQLITE_DONE && exec(db, "COMMIT");
        sqlite3_reset(add);
    }
    sqlite3_finalize(add);
    rates->adds = prepared.size() / seconds(start);
    if (!ok)
        return failed("an SQLite add");

    size_t rows = 0;
    start = Clock::now();
    for (size_t i = 0; ok && i < queries.size(); ++i) {
        std::vector<YxObject> parameters;
        const std::string sql = selectOf(queries[i], parameters);
        sqlite3_stmt* select = nullptr;
        ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &select, nullptr) == SQLITE_OK;
        for (size_t p = 0; ok && p < parameters.size(); ++p)
            ok = bindByType(select, static_cast<int>(p + 1), parameters[p]) == SQLITE_OK;
        const int columns = static_cast<int>(queries[i].paths.size());
        while (ok && sqlite3_step(select) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c)
                if (sqlite3_column_type(select, c) == SQLITE_TEXT)
                    sqlite3_column_text16(select, c);
                else
                    sqlite3_column_int64(select, c);
            sqlite3_column_int64(select, columns);
            ++rows;
        }
        sqlite3_finalize(select);
    }
    const double spent = seconds(start);
    rates->queries = queries.size() / spent;
    rates->rows = rows / spent;
    rates->rowsReturned = rows;

    sqlite3_stmt* remove = nullptr;
    ok = ok && sqlite3_prepare_v2(db, "DELETE FROM mail_table0 WHERE rowid = ?", -1, &remove, nullptr) == SQLITE_OK;
    start = Clock::now();
    for (size_t i = 0; ok && i < prepared.size(); ++i) {
        sqlite3_bind_int64(remove, 1, static_cast<sqlite3_int64>(i + 1));
        ok = exec(db, "BEGIN") && sqlite3_step(remove) == SQLITE_DONE && exec(db, "COMMIT");
        sqlite3_reset(remove);
    }
    sqlite3_finalize(remove);
    rates->removals = prepared.size() / seconds(start);
    sqlite3_close(db);
    return ok || failed("an SQLite query or removal");
}

}  // namespace

int main(int argc, char** argv)
{
    long records = 20000, queryCount = 300;
    const int code = beside_sqlite::readCounts(
        argc, argv, "yx_simpledb_bench",
        "usage: yx_simpledb_bench [--records N] [--queries N]\n"
        "  Adds 20,000 mail-like records to the object database (7 indexes), runs 300 queries\n"
        "  by condition trees and removes every record, each write its own transaction; then\n"
        "  the same statements through SQLite's C API. Prints both rates and their ratio;\n"
        "  exits 1 when the engine is under half of SQLite's rate in any row.\n",
        {{"--records", &records}, {"--queries", &queryCount}});
    if (code >= 0)
        return code;
    kwdhost::Host host("", "yxsimpledbbench");
    Kwd::Host::SetLogSink([](const Kwd::Host::LogLine&) {});
    std::filesystem::create_directories(host.HostPath("/Home/bench"));

    std::mt19937 random(95);
    std::vector<YxIntArrayMap> mails;
    std::vector<Row> rows;
    const std::vector<Index> indexes = mailIndexes();
    for (long i = 0; i < records; ++i) {
        mails.push_back(makeMail(random, static_cast<int32_t>(i)));
        rows.push_back(rowOf(mails.back(), indexes));
    }
    const std::vector<Query> queries = makeQueries(static_cast<int>(queryCount));

    Rates engine, sqlite;
    const bool interactive = isatty(STDERR_FILENO);
    if (interactive)
        std::fprintf(stderr, "engine: %ld adds, %ld queries, %ld removals...\n", records, queryCount, records);
    if (!engineRun(mails, queries, &engine))
        return 1;
    if (interactive)
        std::fprintf(stderr, "SQLite: the same...\n");
    if (!sqliteRun(host.HostPath("/Home/bench/peer.db"), rows, queries, &sqlite))
        return 1;
    for (const Query& q : queries)
        q.tree->release();
    if (engine.rowsReturned != sqlite.rowsReturned) {
        std::fprintf(stderr, "yx_simpledb_bench: the engine's queries returned %zu rows, SQLite's %zu\n",
                     engine.rowsReturned, sqlite.rowsReturned);
        return 1;
    }

    const bool met = beside_sqlite::printRates(34, "workload", "engine /s", "SQLite /s",
                                               {{"adds, a transaction each", engine.adds, sqlite.adds},
                                                {"queries by trees", engine.queries, sqlite.queries},
                                                {"rows those queries return", engine.rows, sqlite.rows},
                                                {"removals, a transaction each", engine.removals, sqlite.removals}});
    std::printf("the engine is %s half of SQLite's rate in every row\n", met ? "at least" : "under");
    return met ? 0 : 1;
}
