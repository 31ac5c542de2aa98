// The mail sync database's mailbox queries beside SQLite's C API, in one run over the same
// files: 20,000 messages of two accounts in six folders are written through the database
// (records, index columns and keywords), then the list of a folder (ids by delivery time),
// a page of a folder (subject, date and sender of 20 rows, newest first) and a keyword
// search of a folder are asked of it; SQLite then runs the same statements on the same
// schema (the files the database wrote), with the same work done on the rows. Beside them the
// two answers a mail application's Inbox view asks over IPC: the Inbox's ids newest first and
// a page of 50 summaries (each message read with the summary fields), against the same
// statements on SQLite. It prints both sides' rates and their ratio, and exits 1 when the
// database falls under half of SQLite's rate (twice its time) in any row.
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "beside_sqlite.h"
#include "kwd/host/log_sink.h"
#include "kwdhost/host.h"
#include "yx/platform/common_client_keyword_index.h"
#include "yx/stores/common_client_mail_sync_database.h"
#include "yx/stores/simple_db.h"
#include "yx/stores/sql_conditions.h"

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

constexpr int64_t kFolders[] = {1, 4, 5, 6, 7, 3};
constexpr int kPageRows = 20;
constexpr int kSummaryRows = 50;
constexpr int64_t kInbox = 1;
// The fields the Mail adapter's summaries ask for when the client names none.
constexpr int32_t kSummaryFields[] = {Yx_KEY_MAIL_SENDER,         Yx_KEY_MAIL_SUBJECT,    Yx_KEY_MAIL_DELIVERY_TIME,
                                      Yx_KEY_MAIL_UNREAD,         Yx_KEY_MAIL_IMPORTANCE, Yx_KEY_MAIL_MESSAGE_TYPE,
                                      Yx_KEY_SYNC_ATTACHMENT_LIST};
const char16_t* const kWords[] = {u"invoice", u"inventory", u"lunch", u"meeting", u"quarterly", u"travel"};

struct Context : YxCommonSyncDatabaseContext {
    YxString getServiceDataFilePath(uint8_t, uint16_t, const YxString&) override { return YxString(u"/Home/bench/"); }
    YxResult addClientObserver(YxClientObserver*) override { return yx::kOk; }
    YxResult removeClientObserver(YxClientObserver*) override { return yx::kOk; }
};

struct Service : YxCommonSyncDatabaseService {
    explicit Service(uint8_t a) : account(a) {}
    uint8_t getAccountId() const override { return account; }
    uint16_t getServiceId() const override { return 256; }
    YxSyncServiceInfo* getServiceInfo() const override { return nullptr; }
    YxSyncMap* getSyncMap() const override { return nullptr; }
    uint8_t account;
};

struct Stores : YxMailSyncDatabaseServices {
    YxSimpleDb* getMessageDb() override { return messages; }
    YxSimpleDb* getFolderDb() override { return folders; }
    YxCommonClientKeywordIndex* getKeywordIndex() override { return keywords; }
    YxCommonClientMailConversationManager* getConversationManager() override { return nullptr; }
    bool isFolderSynchronized(int64_t) override { return true; }
    uint32_t addLocalAsyncTask(uint32_t, const YxObject&, uint32_t) override { return 1; }
    int32_t getDaysOfMailToKeep() override { return 30; }
    YxClientSyncDataStore* getDataStore() override { return nullptr; }
    YxSimpleDb* messages = nullptr;
    YxSimpleDb* folders = nullptr;
    YxCommonClientKeywordIndex* keywords = nullptr;
};

YxMail makeMail(int32_t n)
{
    YxMail mail;
    YxString subject(kWords[n % 6]);
    subject.formatAppend(u" %d for %ls", n, kWords[(n / 6) % 6]);
    mail.setSubject(subject);
    mail.setDeliveryTime(YxDateTime(int64_t{1735689600000} + int64_t{n} * 60000));
    mail.setUnread(n % 3 == 0);
    YxString address(u"sender");
    address.formatAppend(u"%d@example.org", n % 40);
    YxString name(u"Sender ");
    name.formatAppend(u"%d", n % 40);
    mail.setSender(YxMailAddress(0, address, name, 0));
    mail.addRecipient(YX_MAIL_RECIPIENT_TO, YxMailAddress(0, YxString(u"me@example.org"), YxString(u"Me"), 0), -1);
    YxString body;
    for (int i = 0; i < 8; ++i)
        body.append(u"The quarterly figures are attached; please review them before Friday. ");
    mail.setBody(body);
    return mail;
}

struct Rates {
    double lists = 0, pages = 0, searches = 0, inboxLists = 0, summaryPages = 0;
    size_t rows = 0;  // both sides must find as many
};

bool failed(const char* what)
{
    std::fprintf(stderr, "yx_mailstore_bench: %s failed\n", what);
    return false;
}

std::string narrow(const YxString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length(); ++i)
        out += static_cast<char>(text.c_str()[i]);
    return out;
}

YxCondition equalTo(int32_t key, int64_t value, uint8_t next)
{
    return {YxKeyPath(static_cast<uint32_t>(key)), YxComparisonOperator(Yx_COMPARE_EQUAL), YxLong(value), next};
}

// The page's tree as the database makes it: the account's OR-group AND the folder's.
YxObjectTestCondition* pageTree(uint8_t account, int64_t folder)
{
    auto* all = new YxObjectTestCondition(Yx_LOGICAL_AND);
    auto* accounts = new YxObjectTestCondition(Yx_LOGICAL_OR);
    auto* folders = new YxObjectTestCondition(Yx_LOGICAL_OR);
    auto* a = new YxObjectComparison(YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_ACCOUNT_ID)), YxInteger(account),
                                     Yx_COMPARE_EQUAL);
    auto* f = new YxObjectComparison(YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_PARENT_FOLDER_ID)), YxLong(folder),
                                     Yx_COMPARE_EQUAL);
    accounts->addExpression(a);
    folders->addExpression(f);
    all->addExpression(accounts);
    all->addExpression(folders);
    a->release(), f->release(), accounts->release(), folders->release();
    return all;
}

// Where round `r`'s page of summaries starts in an Inbox of `size` messages.
int32_t summaryPageStart(int r, int32_t size)
{
    return size > kSummaryRows ? (r * kSummaryRows) % (size - kSummaryRows) : 0;
}

bool engineRun(long messages, int rounds, Rates* rates)
{
    Stores stores;
    if (YxSimpleDb::open(YxString(u"/Home/bench/maildb"), true, 0x100000, &stores.messages) != yx::kOk ||
        YxSimpleDb::open(YxString(u"/Home/bench/folderdb"), true, 0x1000, &stores.folders) != yx::kOk ||
        YxCommonClientKeywordIndex::open(YxString(u"/Home/bench/keyworddb"), true, &stores.keywords) != yx::kOk)
        return failed("opening the mail store");
    Context context;
    Service first(1), second(2);
    YxCommonClientMailSyncDatabase one(&context, &first, &stores), two(&context, &second, &stores);
    if (one.initialize(YxString(u"mail")) != yx::kOk || two.initialize(YxString(u"mail")) != yx::kOk)
        return failed("initialising the database");
    const bool interactive = isatty(STDERR_FILENO);
    for (long i = 0; i < messages; ++i) {
        YxCommonClientSyncFolderIdentifier folder(kFolders[i % 6]);
        folder.addRef();
        if ((i % 2 ? two : one).addItem(&folder, makeMail(static_cast<int32_t>(i)), nullptr, nullptr) != yx::kOk)
            return failed("an add");
        if (interactive && i % 1000 == 999)
            std::fprintf(stderr, "\rwriting %ld of %ld", i + 1, messages);
    }
    if (interactive)
        std::fprintf(stderr, "\n");

    Clock::time_point start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        YxCommonClientSyncFolderIdentifier folder(kFolders[r % 6]);
        folder.addRef();
        rates->rows += static_cast<size_t>((r % 2 ? two : one).getItemList(&folder).size());
    }
    rates->lists = rounds / seconds(start);

    YxKeyPathList fields;
    fields.add(YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_SUBJECT)));
    fields.add(YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_DELIVERY_TIME)));
    fields.add(YxKeyPath(Yx_KEY_MAIL_SENDER, Yx_KEY_MAIL_ADDRESS, YxKeyPath::kEnd));
    start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        YxObjectList accounts, values;
        accounts.addShort(static_cast<int16_t>(r % 2 + 1));
        YxCommonClientSyncFolderIdentifier folder(kFolders[r % 6]);
        folder.addRef();
        YxClientSyncDatabase::IdList folders, ids;
        folders.add(&folder);
        if ((r % 2 ? two : one)
                .getIndexedItemData(accounts, folders, fields, values, &ids, nullptr, nullptr,
                                    YxKeyPath(static_cast<uint32_t>(Yx_KEY_MAIL_DELIVERY_TIME)), false, nullptr,
                                    (r * kPageRows) % 1000, kPageRows) != yx::kOk)
            return failed("a page");
        rates->rows += values.getSize();
    }
    rates->pages = rounds / seconds(start);

    start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        YxCommonClientSyncFolderIdentifier folder(kFolders[r % 6]);
        folder.addRef();
        rates->rows += static_cast<size_t>(
            (r % 2 ? two : one).getItemList(&folder, Yx_KEY_MAIL_DELIVERY_TIME, YxString(kWords[r % 6])).size());
    }
    rates->searches = rounds / seconds(start);

    YxCommonClientSyncFolderIdentifier inbox(kInbox);
    inbox.addRef();
    start = Clock::now();
    for (int r = 0; r < rounds; ++r)
        rates->rows += static_cast<size_t>(
            (r % 2 ? two : one).getItemList(&inbox, Yx_KEY_MAIL_DELIVERY_TIME, false, nullptr, 0, -1).size());
    rates->inboxLists = rounds / seconds(start);

    YxIntArrayMap summaryFields;
    for (const int32_t key : kSummaryFields)
        summaryFields.put(key, YxObject());
    const YxSyncItemData summaryTemplate(summaryFields);
    const YxClientSyncDatabase::IdList inboxes[] = {
        one.getItemList(&inbox, Yx_KEY_MAIL_DELIVERY_TIME, false, nullptr, 0, -1),
        two.getItemList(&inbox, Yx_KEY_MAIL_DELIVERY_TIME, false, nullptr, 0, -1)};
    start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        const YxClientSyncDatabase::IdList& ids = inboxes[r % 2];
        const int32_t from = summaryPageStart(r, ids.size());
        for (int32_t i = from; i < std::min(from + kSummaryRows, ids.size()); ++i) {
            YxSyncItemData summary;
            if ((r % 2 ? two : one).getItem(&inbox, ids.get(i), summary, summaryTemplate) != yx::kOk)
                return failed("a summary");
            rates->rows += !summary.isNull();
        }
    }
    rates->summaryPages = rounds / seconds(start);
    delete stores.keywords;
    delete stores.folders;
    delete stores.messages;
    return true;
}

// A prepared statement of the bench's SQL with the engine's parameters bound.
struct Statement {
    Statement(sqlite3* db, const std::string& sql)
    {
        ok = sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr) == SQLITE_OK;
    }
    ~Statement() { sqlite3_finalize(s); }
    bool bind(const YxObjectList& parameters)
    {
        for (uint32_t i = 0; ok && i < parameters.getSize(); ++i) {
            const YxObject value = parameters.getAt(i);
            const int at = static_cast<int>(i + 1);
            if (value.getType() == YX_TYPE_STRING) {
                const YxString text(value);
                ok = sqlite3_bind_text16(s, at, text.c_str(), static_cast<int>(text.length() * 2), SQLITE_TRANSIENT) ==
                     SQLITE_OK;
            } else if (value.getType() == YX_TYPE_INTEGER) {
                ok = sqlite3_bind_int(s, at, YxInteger(value).getValue()) == SQLITE_OK;
            } else {
                ok = sqlite3_bind_int64(s, at, YxLong(value).getValue()) == SQLITE_OK;
            }
        }
        return ok;
    }
    sqlite3_stmt* s = nullptr;
    bool ok = false;
};

std::string chainSql(const YxCondition* chain, YxObjectList& parameters)
{
    YxString where;
    yxAppendSqlConditionChain(chain, where, parameters);
    return narrow(where);
}

// The folder's ids by delivery time, as the database's list asks.
std::vector<int64_t> folderIds(sqlite3* db, uint8_t account, int64_t folder, bool ascending)
{
    const YxCondition chain[] = {equalTo(Yx_KEY_MAIL_PARENT_FOLDER_ID, folder, Yx_LOGICAL_AND),
                                 equalTo(Yx_KEY_MAIL_ACCOUNT_ID, account, Yx_LOGICAL_NONE)};
    YxObjectList parameters;
    Statement list(db, "SELECT rowid FROM maildb_table0 WHERE " + chainSql(chain, parameters) + " ORDER BY key_" +
                           std::to_string(Yx_KEY_MAIL_DELIVERY_TIME) + (ascending ? " ASC" : " DESC"));
    std::vector<int64_t> ids;
    if (!list.bind(parameters))
        return ids;
    while (sqlite3_step(list.s) == SQLITE_ROW)
        ids.push_back(sqlite3_column_int64(list.s, 0) + 0x100000);
    return ids;
}

bool sqliteRun(const std::string& mailPath, const std::string& keywordPath, int rounds, Rates* rates)
{
    sqlite3* db = nullptr;
    sqlite3* words = nullptr;
    if (sqlite3_open(mailPath.c_str(), &db) != SQLITE_OK || sqlite3_open(keywordPath.c_str(), &words) != SQLITE_OK)
        return failed("opening the files with SQLite");
    Clock::time_point start = Clock::now();
    for (int r = 0; r < rounds; ++r)
        rates->rows += folderIds(db, static_cast<uint8_t>(r % 2 + 1), kFolders[r % 6], true).size();
    rates->lists = rounds / seconds(start);

    const std::string columns = "key_" + std::to_string(Yx_KEY_MAIL_SUBJECT) + ", key_" +
                                std::to_string(Yx_KEY_MAIL_DELIVERY_TIME) + ", key_" +
                                std::to_string(Yx_KEY_MAIL_SENDER) + "_" + std::to_string(Yx_KEY_MAIL_ADDRESS);
    start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        YxObjectTestCondition* tree = pageTree(static_cast<uint8_t>(r % 2 + 1), kFolders[r % 6]);
        YxSqlConditionVisitor visitor;
        tree->accept(&visitor);
        Statement page(db, "SELECT " + columns + ", rowid FROM maildb_table0 WHERE " + narrow(visitor.getSql()) +
                               " ORDER BY key_" + std::to_string(Yx_KEY_MAIL_DELIVERY_TIME) + " DESC");
        tree->release();
        if (!page.bind(visitor.getParameters()))
            return failed("an SQLite page");
        // The same work on the rows: every row read, the page's kept.
        const int from = (r * kPageRows) % 1000;
        int row = 0;
        while (sqlite3_step(page.s) == SQLITE_ROW) {
            const bool kept = row >= from && row < from + kPageRows;
            sqlite3_column_text16(page.s, 0);
            sqlite3_column_int64(page.s, 1);
            sqlite3_column_text16(page.s, 2);
            sqlite3_column_int64(page.s, 3);
            rates->rows += kept;
            ++row;
        }
    }
    rates->pages = rounds / seconds(start);

    start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        YxString pattern;
        yxSqlLikePattern(YxString(kWords[r % 6]), pattern);
        pattern.deleteRange(0, 1);  // the index matches keywords that start with the text
        Statement keywords(words, "SELECT keyword_id FROM keywords WHERE keyword LIKE ? ESCAPE '\\'");
        YxObjectList parameter;
        parameter.add(pattern);
        if (!keywords.bind(parameter))
            return failed("an SQLite keyword");
        std::vector<int64_t> found;
        while (sqlite3_step(keywords.s) == SQLITE_ROW) {
            Statement messages(words, "SELECT message_id FROM messages WHERE keyword_id = ?");
            sqlite3_bind_int64(messages.s, 1, sqlite3_column_int64(keywords.s, 0));
            while (sqlite3_step(messages.s) == SQLITE_ROW)
                found.push_back(sqlite3_column_int64(messages.s, 0));
        }
        std::sort(found.begin(), found.end());
        for (const int64_t id : folderIds(db, static_cast<uint8_t>(r % 2 + 1), kFolders[r % 6], false))
            rates->rows += std::binary_search(found.begin(), found.end(), id);
    }
    rates->searches = rounds / seconds(start);

    start = Clock::now();
    for (int r = 0; r < rounds; ++r)
        rates->rows += folderIds(db, static_cast<uint8_t>(r % 2 + 1), kInbox, false).size();
    rates->inboxLists = rounds / seconds(start);

    const std::vector<int64_t> inboxes[] = {folderIds(db, 1, kInbox, false), folderIds(db, 2, kInbox, false)};
    start = Clock::now();
    for (int r = 0; r < rounds; ++r) {
        const std::vector<int64_t>& ids = inboxes[r % 2];
        const int32_t size = static_cast<int32_t>(ids.size());
        const int32_t from = summaryPageStart(r, size);
        Statement record(db, "SELECT object FROM maildb_table0 WHERE rowid = ?");
        for (int32_t i = from; i < std::min(from + kSummaryRows, size); ++i) {
            sqlite3_reset(record.s);
            sqlite3_bind_int64(record.s, 1, ids[static_cast<size_t>(i)] - 0x100000);
            if (sqlite3_step(record.s) == SQLITE_ROW) {
                sqlite3_column_blob(record.s, 0);
                rates->rows += sqlite3_column_bytes(record.s, 0) > 0;
            }
        }
    }
    rates->summaryPages = rounds / seconds(start);
    sqlite3_close(words);
    sqlite3_close(db);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    long messages = 20000, rounds = 120;
    const int code = beside_sqlite::readCounts(
        argc, argv, "yx_mailstore_bench",
        "usage: yx_mailstore_bench [--messages N] [--rounds N]\n"
        "  Writes 20,000 messages through the mail sync database, then asks 120 folder lists,\n"
        "  120 pages and 120 keyword searches of it, then 120 Inbox lists and 120 pages of 50\n"
        "  summaries as the Mail adapter asks them; then runs the same statements through\n"
        "  SQLite's C API over the same files. Prints both rates and their ratio; exits 1 when\n"
        "  the database is under half of SQLite's rate in any row.\n",
        {{"--messages", &messages}, {"--rounds", &rounds}});
    if (code >= 0)
        return code;
    kwdhost::Host host("[storage]\nHome=2000000000\n", "yxmailstorebench");
    Kwd::Host::SetLogSink([](const Kwd::Host::LogLine&) {});
    std::filesystem::create_directories(host.HostPath("/Home/bench"));

    Rates engine, sqlite;
    if (!engineRun(messages, static_cast<int>(rounds), &engine))
        return 1;
    if (!sqliteRun(host.HostPath("/Home/bench/maildb"), host.HostPath("/Home/bench/keyworddb"),
                   static_cast<int>(rounds), &sqlite))
        return 1;
    if (engine.rows != sqlite.rows) {
        std::fprintf(stderr, "yx_mailstore_bench: the database found %zu rows, SQLite %zu\n", engine.rows, sqlite.rows);
        return 1;
    }
    const bool met = beside_sqlite::printRates(34, "query", "database /s", "SQLite /s",
                                               {{"folder lists", engine.lists, sqlite.lists},
                                                {"pages of 20", engine.pages, sqlite.pages},
                                                {"keyword searches", engine.searches, sqlite.searches}});
    std::printf(met ? "the database is at least half of SQLite's rate in every row\n"
                    : "the database is under half of SQLite's rate in some row\n");
    const bool answered =
        beside_sqlite::printRates(34, "the Inbox's answers", "database /s", "SQLite /s",
                                  {{"Inbox lists", engine.inboxLists, sqlite.inboxLists},
                                   {"pages of 50 summaries", engine.summaryPages, sqlite.summaryPages}});
    std::printf(answered ? "goal met: the Inbox's list and a page of 50 summaries within twice SQLite's time\n"
                         : "goal missed: the Inbox's list or a page of 50 summaries past twice SQLite's time\n");
    return met && answered ? 0 : 1;
}
