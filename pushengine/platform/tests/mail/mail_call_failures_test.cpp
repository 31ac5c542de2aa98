// Every call a keyword or conversation change makes on its database (a statement, a bind, a
// row read, a begin or commit), and every allocation it makes, failing in turn: the change is reported failed and
// leaves the tables as they were, or reported done and leaves them as a run without failures does; no transaction is
// left open, and a search finds everything or nothing. The tables are read by SQLite's own library, apart from the
// engine.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "failing_schema_db.h"
#include "mail_db_fixture.h"
#include "yx/testing/failing_allocator.h"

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

// What fails in turn: a call on the database, or the engine heap's allocations.
enum class Fault { kCall, kOneAllocation, kAllocationsFrom };

const char* nameOf(Fault fault)
{
    switch (fault) {
        case Fault::kCall: return "call ";
        case Fault::kOneAllocation: return "only allocation ";
        case Fault::kAllocationsFrom: return "allocations from ";
    }
    return "";
}

class CallFailures : public MailDbTest {
protected:
    // Runs `change` under each fault with its first, second, ... step failing, each over
    // freshly seeded tables, until a run takes fewer steps than the one failed.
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
        for (const Fault fault : {Fault::kCall, Fault::kOneAllocation, Fault::kAllocationsFrom}) {
            for (long n = 1;; ++n) {
                SCOPED_TRACE(std::string(change.name) + ", " + nameOf(fault) + std::to_string(n) + " failing");
                auto failing = fresh();
                arm(fault, n, failing->faults);
                const bool done = change.run(failing->store);
                const bool failedOne = stepsTaken(fault, failing->faults) >= n;
                disarm(failing->faults);
                EXPECT_EQ(tables(), done ? after : before) << (done ? "told done" : "told failed");
                EXPECT_TRUE(failing->noTransactionLeftOpen());
                if (!failedOne) {
                    EXPECT_TRUE(done);
                    break;
                }
            }
        }
    }

    static void arm(Fault fault, long n, CallFaults& calls)
    {
        yx::testing::resetAllocationCount();
        if (fault == Fault::kCall)
            calls.failNth(n);
        else if (fault == Fault::kOneAllocation)
            yx::testing::failOneAllocation(n - 1);
        else
            yx::testing::failAllocationsFrom(n - 1);
    }
    static long stepsTaken(Fault fault, const CallFaults& calls)
    {
        return fault == Fault::kCall ? calls.calls : static_cast<long>(yx::testing::allocationCount());
    }
    static void disarm(CallFaults& calls)
    {
        calls.failNth(0);
        yx::testing::allowAllocations();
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
    // The texts made before anything fails: only the change's own steps are failed.
    const YxString vinyl = text("vinyl");
    const YxString invoice = text("invoice");
    const FailingChange<Index> changes[] = {
        {"a new keyword", [&](Index& i) { return i.addKeyword(vinyl, 3, 3); }},
        {"a known keyword", [&](Index& i) { return i.addKeyword(invoice, 3, 3); }},
        {"a message's keywords", [](Index& i) { return i.removeKeywords(1); }},
        {"an account's keywords", [](Index& i) { return i.removeKeywordsByAccount(4); }},
        {"unused keywords", [](Index& i) { return yx::succeeded(i.removeUnreferencedKeywords()); }},
    };
    for (const FailingChange<Index>& change : changes)
        sweep<Index>(kKeywordFile, seedKeywords, change, kKeywordTables);
}

TEST_F(CallFailures, ASearchFindsEverythingOrNothing)
{
    {
        Failing<Index> index(kKeywordFile);
        seedKeywords(index.store);
    }
    const YxString inv = text("inv");
    for (const Fault fault : {Fault::kCall, Fault::kOneAllocation, Fault::kAllocationsFrom}) {
        for (long n = 1;; ++n) {
            SCOPED_TRACE(nameOf(fault) + std::to_string(n) + " failing");
            Failing<Index> index(kKeywordFile);
            arm(fault, n, index.faults);
            const long found = index.store.findKeyword(inv).size();
            const uint32_t ids = index.store.hasKeyword(inv, false).getSize();
            const bool failedOne = stepsTaken(fault, index.faults) >= n;
            disarm(index.faults);
            EXPECT_TRUE(found == 0 || found == 3) << found;
            EXPECT_TRUE(ids == 0 || ids == 2) << ids;
            if (!failedOne) {
                EXPECT_EQ(found, 3);
                break;
            }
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
    const YxString newId = text(u"<e>"), unknownId = text(u"<z>"), knownId = text(u"<b>");
    const YxString none = text(u""), subject = text(u"s"), noSubject = YxString(YxObject());
    const YxObjectList noReferences;
    const FailingChange<Manager> changes[] = {
        {"a new conversation",
         [&](Manager& m) { return m.getConversation(newId, none, noReferences, subject, true) != 0; }},
        {"a conversation by subject",
         [&](Manager& m) { return m.getConversation(none, none, noReferences, subject, true) != 0; }},
        {"a conversation without a subject",
         [&](Manager& m) { return m.getConversation(none, none, noReferences, noSubject, true) != 0; }},
        {"a known conversation",
         [&](Manager& m) { return m.getConversation(unknownId, knownId, noReferences, subject, true) == 2; }},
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
