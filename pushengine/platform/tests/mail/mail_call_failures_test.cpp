// Every call a keyword or conversation change makes on its database (a statement, a bind, a
// row read, a begin or commit) failing in turn: the change is reported failed and leaves the
// tables as they were, or reported done and leaves them as a run without failures does; no
// transaction is left open, and a search finds everything or nothing. The tables are read by
// SQLite's own library, apart from the engine.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "failing_schema_db.h"
#include "mail_db_fixture.h"

using namespace yx::test;

namespace {

using Manager = YxCommonClientMailConversationManager;

// The rows of a query, fields joined by "|", as SQLite reads the file.
Rows sqliteRows(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    Rows out;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {"cannot open " + file};
    }
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
        out.push_back(std::string("cannot read: ") + sqlite3_errmsg(db));
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        std::string row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const auto* value = reinterpret_cast<const char*>(sqlite3_column_text(statement, c));
            row += (c ? "|" : "") + std::string(value ? value : "");
        }
        out.push_back(row);
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return out;
}

// One database under failing calls and the store kept over it.
template <typename Store>
struct Failing {
    CallFaults faults;
    FailingSchemaDb* db = nullptr;  // the store's
    Store store;

    explicit Failing(const char* file)
    {
        YxSchemaDb* real = nullptr;
        EXPECT_EQ(YxSchemaDb::open(YxString(file, -1, YxStringEncoding::UTF8), true, &real), yx::kOk);
        db = new FailingSchemaDb(real, faults);
        EXPECT_EQ(store.initialize(db), yx::kOk);
    }
    void seed(const std::function<void(Store&)>& with) { with(store); }
    // A transaction left open would make every later write join it, and none be atomic.
    bool noTransactionLeftOpen()
    {
        if (yx::failed(db->beginTransaction()))
            return false;
        db->rollbackTransaction();
        return true;
    }
};

template <typename Store>
struct FailingChange {
    const char* name;
    std::function<bool(Store&)> run;
};

class CallFailures : public MailDbTest {
protected:
    // Runs `change` with its first, second, ... call failing, each over freshly seeded
    // tables, until a run makes fewer calls than the one failed.
    template <typename Store>
    void sweep(const char* file, const std::function<void(Store&)>& seed, const FailingChange<Store>& change,
               const std::string& tablesSql)
    {
        const auto tables = [&] { return sqliteRows(hostPath(file), tablesSql); };
        std::filesystem::remove(hostPath(file));
        {
            Failing<Store>(file).seed(seed);
        }
        const std::string seeded = hostBytes(file);
        const auto fresh = [&] {
            std::filesystem::remove(hostPath(std::string(file) + "-journal"));
            putHostBytes(file, seeded);
            return std::make_unique<Failing<Store>>(file);
        };
        const Rows before = tables();
        Rows after;
        {
            auto clean = fresh();
            ASSERT_TRUE(change.run(clean->store)) << change.name;
            after = tables();
        }
        for (long n = 1;; ++n) {
            SCOPED_TRACE(std::string(change.name) + ", call " + std::to_string(n) + " failing");
            auto failing = fresh();
            failing->faults.failNth(n);
            const bool done = change.run(failing->store);
            const bool failedOne = failing->faults.calls >= n;
            failing->faults.failNth(0);
            EXPECT_EQ(tables(), done ? after : before) << (done ? "told done" : "told failed");
            EXPECT_TRUE(failing->noTransactionLeftOpen());
            if (!failedOne) {
                EXPECT_TRUE(done);
                return;
            }
        }
    }
};

// --- the keyword index ---

using Index = YxCommonClientKeywordIndex;

const char* const kKeywordTables =
    "SELECT 'keyword', keyword_id, keyword FROM keywords UNION ALL "
    "SELECT 'message', message_id, account_id || ':' || keyword_id FROM messages "
    "ORDER BY 1, 2, 3";

void seedKeywords(Index& index)
{
    ASSERT_TRUE(index.addKeyword(text("invoice"), 1, 3));
    ASSERT_TRUE(index.addKeyword(text("inventory"), 1, 3));
    ASSERT_TRUE(index.addKeyword(text("invoice"), 2, 4));
}

TEST_F(CallFailures, AKeywordChangeIsWholeOrNotAtAll)
{
    const FailingChange<Index> changes[] = {
        {"a new keyword", [](Index& i) { return i.addKeyword(text("vinyl"), 3, 3); }},
        {"a known keyword", [](Index& i) { return i.addKeyword(text("invoice"), 3, 3); }},
        {"a message's keywords", [](Index& i) { return i.removeKeywords(1); }},
        {"an account's keywords", [](Index& i) { return i.removeKeywordsByAccount(4); }},
        {"unused keywords", [](Index& i) { return yx::succeeded(i.removeUnreferencedKeywords()); }},
    };
    for (const FailingChange<Index>& change : changes)
        sweep<Index>(kKeywordFile, seedKeywords, change, kKeywordTables);
}

TEST_F(CallFailures, ASearchFindsEverythingOrNothing)
{
    std::vector<int64_t> all;
    {
        Failing<Index> index(kKeywordFile);
        seedKeywords(index.store);
    }
    for (long n = 1;; ++n) {
        SCOPED_TRACE("call " + std::to_string(n) + " failing");
        Failing<Index> index(kKeywordFile);
        index.faults.failNth(n);
        const KeywordSearchResult found = index.store.findKeyword(text("inv"));
        const YxObjectList ids = index.store.hasKeyword(text("inv"), false);
        const bool failedOne = index.faults.calls >= n;
        EXPECT_TRUE(found.size() == 0 || found.size() == 3) << found.size();
        EXPECT_TRUE(ids.getSize() == 0 || ids.getSize() == 2) << ids.getSize();
        if (!failedOne) {
            EXPECT_EQ(found.size(), 3);
            return;
        }
    }
}

// --- the conversation tables ---

const char* const kConversationTables =
    "SELECT 'conversation', conv_id, conv_form || ':' || conv_criteria FROM conversation UNION ALL "
    "SELECT 'message', msg_id, acct_id || ':' || fld_id || ':' || conv_id FROM conversation_message "
    "ORDER BY 1, 2, 3";

// Conversation 1 holds messages 1 and 2, 2 holds message 3 alone; message 4 is in conversation
// 3 in account 3 and in 4 in account 4, alone in both.
void seedConversations(Manager& manager)
{
    for (const char16_t* id : {u"<a>", u"<b>", u"<c>", u"<d>"})
        ASSERT_NE(manager.getConversation(text(id), text(u""), YxObjectList(), text(u"s"), true), 0);
    const struct {
        int64_t conversation, message;
        int32_t account;
        int64_t folder;
    } members[] = {{1, 1, 3, 10}, {1, 2, 4, 10}, {2, 3, 3, 11}, {3, 4, 3, 10}, {4, 4, 4, 12}};
    for (const auto& m : members)
        ASSERT_EQ(manager.addConversationMessage(m.conversation, m.message, m.account, m.folder), yx::kOk);
}

bool ok(YxResult r) { return yx::succeeded(r); }

TEST_F(CallFailures, AConversationChangeIsWholeOrNotAtAll)
{
    const FailingChange<Manager> changes[] = {
        {"a new conversation",
         [](Manager& m) { return m.getConversation(text(u"<e>"), text(u""), YxObjectList(), text(u"s"), true) != 0; }},
        {"a conversation by subject",
         [](Manager& m) { return m.getConversation(text(u""), text(u""), YxObjectList(), text(u"s"), true) != 0; }},
        {"a known conversation",
         [](Manager& m) {
             return m.getConversation(text(u"<z>"), text(u"<b>"), YxObjectList(), text(u"s"), true) == 2;
         }},
        {"a message added", [](Manager& m) { return ok(m.addConversationMessage(2, 9, 3, 0x200000001)); }},
        {"a message moved", [](Manager& m) { return ok(m.moveConversationMessage(1, 0x300000000)); }},
        {"a message of two", [](Manager& m) { return ok(m.delConversationMessage(1, 0, -1)); }},
        {"the last message", [](Manager& m) { return ok(m.delConversationMessage(3, 0, -1)); }},
        {"a message in two conversations", [](Manager& m) { return ok(m.delConversationMessage(4, 0, -1)); }},
        {"an account's folder", [](Manager& m) { return ok(m.delConversationMessage(-1, 3, 10)); }},
        {"everything", [](Manager& m) { return ok(m.delConversationMessage(-1, 0, -1)); }},
    };
    for (const FailingChange<Manager>& change : changes)
        sweep<Manager>(kMailFile, seedConversations, change, kConversationTables);
}

}  // namespace
