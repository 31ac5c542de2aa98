// The sync map's item manager beside SQLite, side by side in one run on one device folder:
// 20,000 adds in incremental mode (each one journaled and on storage before it returns), then
// 100,000 random lookups by sync id and 100,000 by native id. SQLite keeps the same records in
// a table with both keys indexed, one transaction per add (its default journal and full
// synchronous writes: the same promise), and looks them up through prepared statements. It
// prints both sides' operations per second and exits 1 when the engine falls under half of
// SQLite's rate in any of the three.
#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "beside_sqlite.h"
#include "kwd/host/log_sink.h"
#include "kwdhost/host.h"
#include "sync_map_ids.h"
#include "yx/sync/binary_file_journalizer.h"
#include "yx/sync/sync_map_additional_data.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_map_item_manager.h"

namespace {

using Clock = std::chrono::steady_clock;
using yx::test::MapChangeKey;
using yx::test::MapNativeId;

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

struct Rates {
    double adds = 0, bySyncId = 0, byNativeId = 0;
};

// The records both sides store: sync ids from 0x80000000 up, unique native ids, 16-byte keys.
struct Records {
    std::vector<uint32_t> syncIds;
    std::vector<uint64_t> natives;
    std::vector<std::string> keys;
    std::vector<uint32_t> lookups;  // indexes into the records, the same order for both sides
};

Records makeRecords(uint32_t count, uint32_t lookups)
{
    std::mt19937_64 random(93);
    Records r;
    for (uint32_t i = 0; i < count; ++i) {
        r.syncIds.push_back(0x80000000u + i);
        r.natives.push_back(static_cast<uint64_t>(i + 1) << 32 | (random() & 0xFFFFFFFFu));
        std::string key(16, '\0');
        for (char& c : key)
            c = static_cast<char>(random());
        r.keys.push_back(key);
    }
    for (uint32_t i = 0; i < lookups; ++i)
        r.lookups.push_back(static_cast<uint32_t>(random() % count));
    return r;
}

bool engineRun(const kwdhost::Host& host, const Records& r, Rates* rates)
{
    std::system(("rm -f '" + host.HostPath("/Home/") + "'*.bin").c_str());
    YxBinaryFileJournalizer journal(YxString(u"/Home/journal.bin"), YxString(u"/Home/journal_tmp.bin"), false);
    YxSyncMapAdditionalDataManager data(YxString(u"/Home/add_data.bin"), YxString(u"/Home/add_data_tmp.bin"),
                                        0x80000000u, 0xFFFFFFFFu, 256, false);
    yx::test::MapServiceInfo info;
    YxSyncMapItemManager manager(YxString(u"/Home/"), &journal, 1, &data, &info, 20, 256, false, false);
    if (data.initialize() != yx::kOk || manager.initialize() != yx::kOk)
        return false;
    Clock::time_point start = Clock::now();
    for (size_t i = 0; i < r.syncIds.size(); ++i) {
        auto* native = new MapNativeId(r.natives[i]);
        auto* key = new MapChangeKey(r.keys[i]);
        auto* item = new YxSyncMapItem(0, static_cast<int32_t>(r.syncIds[i]), native, key, 3);
        native->release();
        key->release();
        item->setStateFlags(YxSyncMapItem::kAdded);
        const YxResult added = manager.itemAdded(item);
        item->release();
        if (added != yx::kOk)
            return false;
    }
    rates->adds = r.syncIds.size() / seconds(start);
    start = Clock::now();
    for (const uint32_t i : r.lookups) {
        YxSyncMapItem* item = nullptr;
        if (manager.getItem(r.syncIds[i], &item) != yx::kOk)
            return false;
        item->release();
    }
    rates->bySyncId = r.lookups.size() / seconds(start);
    start = Clock::now();
    for (const uint32_t i : r.lookups) {
        YxSyncMapItem* item = nullptr;
        if (manager.getItem(MapNativeId(r.natives[i]), &item) != yx::kOk ||
            static_cast<uint32_t>(item->syncId()) != r.syncIds[i])
            return false;
        item->release();
    }
    rates->byNativeId = r.lookups.size() / seconds(start);
    return true;
}

// Runs one statement that returns no rows.
bool exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

bool sqliteLookups(sqlite3* db, const char* sql, const Records& r, bool byNative, double* rate)
{
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &select, nullptr) != SQLITE_OK)
        return false;
    const Clock::time_point start = Clock::now();
    bool ok = true;
    for (const uint32_t i : r.lookups) {
        if (byNative)
            sqlite3_bind_int64(select, 1, static_cast<sqlite3_int64>(r.natives[i]));
        else
            sqlite3_bind_int64(select, 1, r.syncIds[i]);
        ok = sqlite3_step(select) == SQLITE_ROW && sqlite3_column_bytes(select, 1) == 16 &&
             static_cast<uint32_t>(sqlite3_column_int64(select, 0)) == r.syncIds[i];
        sqlite3_reset(select);
        if (!ok)
            break;
    }
    *rate = r.lookups.size() / seconds(start);
    sqlite3_finalize(select);
    return ok;
}

bool sqliteRun(const kwdhost::Host& host, const Records& r, Rates* rates)
{
    const std::string path = host.HostPath("/Home/bench.db");
    std::remove(path.c_str());
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK)
        return false;
    sqlite3_stmt* insert = nullptr;
    bool ok =
        exec(db, "PRAGMA synchronous=FULL") &&
        exec(db,
             "CREATE TABLE map(sync_id INTEGER NOT NULL, native_id INTEGER NOT NULL, parent INTEGER, "
             "type INTEGER, local_count INTEGER, remote_count INTEGER, flags INTEGER, change_key BLOB)") &&
        exec(db, "CREATE UNIQUE INDEX by_sync_id ON map(sync_id)") &&
        exec(db, "CREATE UNIQUE INDEX by_native_id ON map(native_id)") &&
        sqlite3_prepare_v2(db, "INSERT INTO map VALUES(?, ?, 0, 3, 0, 0, 1, ?)", -1, &insert, nullptr) == SQLITE_OK;
    Clock::time_point start = Clock::now();
    for (size_t i = 0; ok && i < r.syncIds.size(); ++i) {
        sqlite3_bind_int64(insert, 1, r.syncIds[i]);
        sqlite3_bind_int64(insert, 2, static_cast<sqlite3_int64>(r.natives[i]));
        sqlite3_bind_blob(insert, 3, r.keys[i].data(), static_cast<int>(r.keys[i].size()), SQLITE_STATIC);
        ok = exec(db, "BEGIN") && sqlite3_step(insert) == SQLITE_DONE && exec(db, "COMMIT");
        sqlite3_reset(insert);
    }
    rates->adds = r.syncIds.size() / seconds(start);
    sqlite3_finalize(insert);
    ok =
        ok &&
        sqliteLookups(db, "SELECT sync_id, change_key, flags FROM map WHERE sync_id = ?", r, false, &rates->bySyncId) &&
        sqliteLookups(db, "SELECT sync_id, change_key, flags FROM map WHERE native_id = ?", r, true,
                      &rates->byNativeId);
    sqlite3_close(db);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    long items = 20000, lookups = 100000;
    const int code = beside_sqlite::readCounts(
        argc, argv, "yx_syncmap_bench",
        "usage: yx_syncmap_bench [--items N] [--lookups N]\n"
        "  20,000 adds and 100,000 lookups by each key through the sync map's item manager and\n"
        "  through SQLite; exits 1 when the engine is under half of SQLite's rate.\n",
        {{"--items", &items}, {"--lookups", &lookups}});
    if (code >= 0)
        return code;
    kwdhost::Host host("", "yxsyncmapbench");
    Kwd::Host::SetLogSink([](const Kwd::Host::LogLine&) {});
    const Records records = makeRecords(static_cast<uint32_t>(items), static_cast<uint32_t>(lookups));
    Rates engine, sqlite;
    if (!engineRun(host, records, &engine)) {
        std::fprintf(stderr, "yx_syncmap_bench: the item manager failed\n");
        return 1;
    }
    if (!sqliteRun(host, records, &sqlite)) {
        std::fprintf(stderr, "yx_syncmap_bench: SQLite failed\n");
        return 1;
    }
    const bool met = beside_sqlite::printRates(32, "workload", "engine ops/s", "SQLite ops/s",
                                               {{"adds, each on storage", engine.adds, sqlite.adds},
                                                {"lookups by sync id", engine.bySyncId, sqlite.bySyncId},
                                                {"lookups by native id", engine.byNativeId, sqlite.byNativeId}});
    return met ? 0 : 1;
}
