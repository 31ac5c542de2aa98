// An object database on kwdhost's device, mail-like records for it, and its file read back
// by independent readers (the sqlite3 shell; Python's sqlite3 with the relay's codec).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"
#include "python_judge.h"
#include "sqlite_tool.h"
#include "yx/base/datetime.h"
#include "yx/base/maps.h"
#include "yx/base/scalars.h"
#include "yx/stores/simple_db.h"
#include "yx/stores/simple_db_field_cache.h"

// After the engine's string and maps.
#include "value_json.h"
#include "wire_bytes.h"

namespace yx::test {

// Key ids of the mail-like records: subject (text), size (integer), received (date-time),
// flagged (boolean), thread (long).
inline constexpr int32_t kSubject = 0x101801;
inline constexpr int32_t kSize = 0x101802;
inline constexpr int32_t kReceived = 0x101803;
inline constexpr int32_t kFlagged = 0x101804;
inline constexpr int32_t kThread = 0x101805;
inline constexpr int32_t kBody = 0x101806;

inline YxIntArrayMap mailRecord(int32_t n, const char16_t* subject = nullptr)
{
    YxIntArrayMap record;
    std::u16string text = subject ? std::u16string(subject) : u"subject " + std::u16string(1, u'a' + n % 26);
    record.put(kSubject, YxString(text.c_str()));
    record.putInt(kSize, 100 * n);
    record.put(kReceived, YxDateTime(1300000000000LL + n));
    record.putBoolean(kFlagged, n % 2 == 0);
    record.putLong(kThread, (1LL << 40) + n % 3);
    record.put(kBody, YxString(u"body \u00e9\u4e2d"));
    return record;
}

class SimpleDbFixture : public testing::Test {
protected:
    SimpleDbFixture() : host(std::string(), "yxsimpledb") {}
    ~SimpleDbFixture() override
    {
        delete store;
        Kwd::Host::WriteFaults::Reset();
    }

    static YxString path() { return YxString(u"/Home/yx/data/mail.db"); }
    std::string hostFile() const { return host.HostPath("/Home/yx/data/mail.db"); }

    YxSimpleDb* open(int64_t base = 0, bool create = true)
    {
        YxSimpleDb* opened = nullptr;
        EXPECT_EQ(YxSimpleDb::open(path(), create, base, &opened), yx::kOk);
        return opened;
    }

    void reopen(int64_t base = 0)
    {
        delete store;
        store = open(base, false);
        ASSERT_NE(store, nullptr);
    }

    // The store with an index per field of the mail-like records.
    void openIndexed(int64_t base = 0)
    {
        store = open(base);
        ASSERT_NE(store, nullptr);
        const std::pair<int32_t, YxObjectType> indexes[] = {{kSubject, YX_TYPE_STRING},
                                                            {kSize, YX_TYPE_INTEGER},
                                                            {kReceived, YX_TYPE_DATETIME},
                                                            {kFlagged, YX_TYPE_BOOLEAN},
                                                            {kThread, YX_TYPE_LONG}};
        for (const auto& [key, type] : indexes)
            ASSERT_TRUE(store->addIndex(YxKeyPath(static_cast<uint32_t>(key)), type));
    }

    int64_t add(const YxObject& record)
    {
        int64_t id = -1;
        EXPECT_TRUE(store->addRecord(id, record));
        return id;
    }

    std::string tool(const std::string& input) const { return askSqliteTool(hostFile(), input); }

    // "integrity ok", then "ROWID JSON" per row of the column, as Python reads the file.
    std::vector<std::string> rows(const std::string& column = "object") const
    {
        return runPython("store_rows.py '" + hostFile() + "' mail_table0 " + column);
    }

    kwdhost::Host host;
    YxSimpleDb* store = nullptr;
};

}  // namespace yx::test
