#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_lines.h"
#include "simple_db_fixture.h"
#include "yx/base/object_list.h"
#include "yx/stores/query_conditions.h"

namespace {

using namespace yx::test;

class SimpleDb : public SimpleDbFixture {};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// What the sqlite3 shell lists of a new store: records, index descriptions, summary keys.
constexpr char kTables[] = "mail_info0     mail_summary0  mail_table0  \n";

TEST_F(SimpleDb, TablesAreNamedAfterTheFileAndAnIndexIsATypedColumnKeptOnReopening)
{
    store = open();  // its folders are made too
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(tool(".tables"), kTables);
    ASSERT_TRUE(store->addIndex(YxKeyPath(0x101801u), YX_TYPE_STRING));
    const std::string schema = tool(".schema mail_table0");
    EXPECT_TRUE(contains(schema, "key_1054721 TEXT")) << schema;
    EXPECT_TRUE(contains(schema, "CREATE INDEX mail_index_1054721 ON mail_table0 ( key_1054721 ASC )")) << schema;
    EXPECT_EQ(tool("SELECT yx_key_path, yx_type FROM mail_info0;"), "_1054721|5\n");

    reopen();
    EXPECT_EQ(store->getIndexCount(), 1);
    EXPECT_TRUE(store->hasIndex(YxKeyPath(0x101801u)));
    EXPECT_FALSE(store->hasIndex(YxKeyPath(0x101802u)));
    add(mailRecord(1, u"kept"));
    EXPECT_EQ(tool("SELECT key_1054721 FROM mail_table0;"), "kept\n");
}

TEST_F(SimpleDb, ColumnTypesFollowTheIndexType)
{
    store = open();
    ASSERT_NE(store, nullptr);
    const struct {
        uint32_t key;
        YxObjectType type;
        const char* column;
    } cases[] = {
        {1, YX_TYPE_BOOLEAN, "key_1 INTEGER"}, {2, YX_TYPE_SHORT, "key_2 BLOB"},
        {3, YX_TYPE_INTEGER, "key_3 INTEGER"}, {4, YX_TYPE_LONG, "key_4 INTEGER"},
        {5, YX_TYPE_STRING, "key_5 TEXT"},     {6, YX_TYPE_DATETIME, "key_6 INTEGER"},
        {7, YX_TYPE_BLOB, "key_7 BLOB"},       {9, YX_TYPE_LIST, "key_9 BLOB"},
    };
    for (const auto& c : cases)
        ASSERT_TRUE(store->addIndex(YxKeyPath(c.key), c.type)) << c.column;
    const std::string schema = tool(".schema mail_table0");
    for (const auto& c : cases)
        EXPECT_TRUE(contains(schema, c.column)) << c.column << " in " << schema;
    // A path of two keys is one column.
    ASSERT_TRUE(store->addIndex(YxKeyPath(0x10u, 0x20u), YX_TYPE_INTEGER));
    EXPECT_TRUE(contains(tool(".schema mail_table0"), "key_16_32 INTEGER"));
}

TEST_F(SimpleDb, StoreNamesOtherThanLettersDigitsAndUnderscoreAreRefusedBeforeAnyFile)
{
    const struct {
        const char16_t* path;
        YxResult expected;
    } cases[] = {
        {u"/Home/yx/Mail_2.db", yx::kOk},
        {u"/Home/yx/plain", yx::kOk},
        {u"/Home/yx/mail.v2.db", yx::kOk},  // up to the first "."
        {u"/Home/yx/ma il.db", yx::kInvalidParameter},
        {u"/Home/yx/m-a.db", yx::kInvalidParameter},
        {u"/Home/yx/x_table0 (y);--.db", yx::kInvalidParameter},
        {u"/Home/yx/\u00e9t\u00e9.db", yx::kInvalidParameter},
        {u"/Home/yx/.db", yx::kInvalidParameter},
    };
    for (const auto& c : cases) {
        const std::string hostPath = host.HostPath(utf8(YxString(c.path)));
        YxSimpleDb* opened = reinterpret_cast<YxSimpleDb*>(this);
        EXPECT_EQ(YxSimpleDb::open(YxString(c.path), true, 0, &opened), c.expected) << hostPath;
        EXPECT_EQ(opened != nullptr, c.expected == yx::kOk) << hostPath;
        EXPECT_EQ(std::filesystem::exists(hostPath), c.expected == yx::kOk) << hostPath;
        delete opened;
    }
    YxSchemaDb* schemaDb = nullptr;
    std::filesystem::create_directories(host.HostPath("/Home/yx/data"));
    ASSERT_EQ(YxSchemaDb::open(path(), true, &schemaDb), yx::kOk);
    YxSimpleDb direct;
    EXPECT_EQ(direct.initialize(YxString(u"a;b"), 0, schemaDb), yx::kInvalidParameter);
    EXPECT_EQ(tool(".tables"), "");
    delete schemaDb;
}

TEST_F(SimpleDb, OpeningAMissingStoreWithoutCreateMakesNothing)
{
    YxSimpleDb* opened = reinterpret_cast<YxSimpleDb*>(this);
    EXPECT_TRUE(yx::failed(YxSimpleDb::open(path(), false, 0, &opened)));
    EXPECT_EQ(opened, nullptr);
    EXPECT_FALSE(YxSimpleDb::exists(path()));
    EXPECT_FALSE(std::filesystem::exists(hostFile()));
}

// A file that is there but is no store's is left alone when the store cannot open on it.
TEST_F(SimpleDb, AFailedOpenOfAnExistingFileLeavesItThere)
{
    std::filesystem::create_directories(host.HostPath("/Home/yx/data"));
    ASSERT_EQ(tool("CREATE TABLE mail_info0 (other INTEGER); INSERT INTO mail_info0 VALUES (1);"), "");
    YxSimpleDb* opened = reinterpret_cast<YxSimpleDb*>(this);
    EXPECT_TRUE(yx::failed(YxSimpleDb::open(path(), true, 0, &opened)));
    EXPECT_EQ(opened, nullptr);
    EXPECT_EQ(tool("SELECT other FROM mail_info0;"), "1\n");
}

// A new store whose making fails at any write step (the file, its journal, the tables)
// leaves no file behind, and the next try makes it whole.
TEST_F(SimpleDb, AFailedOpenOfANewStoreLeavesNoFileAtAnyWriteStep)
{
    Kwd::Host::WriteFaults::Reset();
    delete open();
    const long steps = Kwd::Host::WriteFaults::Steps();
    ASSERT_GT(steps, 1);
    for (long step = 1; step <= steps; ++step) {
        SCOPED_TRACE("failure at write step " + std::to_string(step) + " of " + std::to_string(steps));
        std::filesystem::remove(hostFile());
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        YxSimpleDb* opened = nullptr;
        const YxResult result = YxSimpleDb::open(path(), true, 0, &opened);
        Kwd::Host::WriteFaults::Reset();
        EXPECT_TRUE(yx::failed(result));
        EXPECT_EQ(opened, nullptr);
        delete opened;
        EXPECT_FALSE(std::filesystem::exists(hostFile()));
        EXPECT_FALSE(std::filesystem::exists(hostFile() + "-journal"));
    }
    store = open();
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(tool(".tables"), kTables);
}

// The description table is read from a file someone else may have written: past 32 rows
// the rest are left, never written beyond the slots.
TEST_F(SimpleDb, MoreThan32DescriptionRowsFillThe32SlotsOnly)
{
    delete open();
    std::string rows;
    for (int key = 1; key <= 40; ++key)
        rows += "INSERT INTO mail_info0 VALUES ('_" + std::to_string(key) + "', 3);";
    ASSERT_EQ(tool(rows), "");
    store = open(0, false);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->getIndexCount(), 32);
    EXPECT_TRUE(store->hasIndex(YxKeyPath(32u)));
    EXPECT_FALSE(store->hasIndex(YxKeyPath(33u)));
}

TEST_F(SimpleDb, The33rdIndexIsRefusedAndChangesNothing)
{
    store = open();
    ASSERT_NE(store, nullptr);
    for (uint32_t key = 1; key <= 32; ++key)
        ASSERT_TRUE(store->addIndex(YxKeyPath(key), YX_TYPE_INTEGER)) << key;
    const std::string before = tool(".schema") + tool("SELECT count(*) FROM mail_info0;");
    EXPECT_FALSE(store->addIndex(YxKeyPath(33u), YX_TYPE_INTEGER));
    EXPECT_EQ(tool(".schema") + tool("SELECT count(*) FROM mail_info0;"), before);
    EXPECT_FALSE(store->hasIndex(YxKeyPath(33u)));
    EXPECT_EQ(store->getIndexCount(), 32);
    reopen();
    EXPECT_EQ(store->getIndexCount(), 32);
}

TEST_F(SimpleDb, ASecondIndexOnOnePathIsRolledBackWhole)
{
    store = open();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->addIndex(YxKeyPath(7u), YX_TYPE_INTEGER));
    const std::string before = tool(".schema") + tool("SELECT * FROM mail_info0;");
    EXPECT_FALSE(store->addIndex(YxKeyPath(7u), YX_TYPE_STRING));
    EXPECT_EQ(tool(".schema") + tool("SELECT * FROM mail_info0;"), before);
    EXPECT_EQ(store->getIndexCount(), 1);
}

TEST_F(SimpleDb, IdsAreRowIdsShiftedByTheBase)
{
    store = open(1000);
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(add(mailRecord(1)), 1001);
    EXPECT_EQ(add(mailRecord(2)), 1002);
    EXPECT_TRUE(store->hasRecord(1001));
    EXPECT_FALSE(store->hasRecord(1));
    EXPECT_FALSE(store->hasRecord(1003));
    EXPECT_TRUE(store->getRecord(1001, YxObject()).equals(mailRecord(1)));
    EXPECT_TRUE(store->getRecord(1, YxObject()).isNull());
    EXPECT_EQ(tool("SELECT x FROM mail_table0;"), "1\n2\n");
    // Row ids are never reused, so an id names one record only, ever.
    ASSERT_TRUE(store->removeRecord(1002));
    EXPECT_EQ(add(mailRecord(3)), 1003);
}

TEST_F(SimpleDb, RecordsAddedUpdatedAndRemovedAreWhatPythonDecodesFromTheFile)
{
    openIndexed(1 << 20);
    std::vector<int64_t> ids;
    for (int32_t n = 0; n < 5; ++n)
        ids.push_back(add(mailRecord(n)));
    ASSERT_TRUE(store->updateRecord(ids[1], mailRecord(11, u"updated")));
    ASSERT_TRUE(store->removeRecord(ids[2]));
    YxObjectList both;
    both.addLong(ids[3]);
    both.addLong(ids[4]);
    ASSERT_TRUE(store->removeRecords(both));
    EXPECT_EQ(store->numRecords(), 2);

    const std::vector<std::string> expected = {"integrity ok", "1 " + toJson(mailRecord(0)),
                                               "2 " + toJson(mailRecord(11, u"updated"))};
    EXPECT_EQ(rows(), expected);
    EXPECT_EQ(tool("SELECT key_1054721, key_1054722, key_1054723, key_1054724, key_1054725 FROM mail_table0;"),
              "subject a|0|1300000000000|1|1099511627776\nupdated|1100|1300000000011|0|1099511627778\n");

    ASSERT_TRUE(store->clear());
    EXPECT_EQ(store->numRecords(), 0);
    EXPECT_TRUE(store->getRecord(ids[0], YxObject()).isNull());
    EXPECT_EQ(rows(), std::vector<std::string>{"integrity ok"});
}

TEST_F(SimpleDb, TheEngineReadsRecordsTheSqliteShellWrote)
{
    openIndexed();
    const int64_t id = add(mailRecord(4));
    delete store;
    store = nullptr;
    // The shell copies the row and changes the copy's index column.
    ASSERT_EQ(tool("INSERT INTO mail_table0 (object, key_1054722) SELECT object, 77 FROM mail_table0;"), "");
    reopen();
    EXPECT_EQ(store->numRecords(), 2);
    EXPECT_TRUE(store->getRecord(id + 1, YxObject()).equals(mailRecord(4)));
    YxObjectList found;
    YxCondition chain[1];
    chain[0].path = YxKeyPath(static_cast<uint32_t>(kSize));
    chain[0].comparison = YxComparisonOperator(Yx_COMPARE_EQUAL);
    chain[0].value = YxInteger(77);
    ASSERT_EQ(store->query(found, 0, true, chain), yx::kOk);
    ASSERT_EQ(found.getSize(), 1u);
    EXPECT_EQ(found.getLongAt(0, 0), id + 1);
}

TEST_F(SimpleDb, AListGoesIntoAStoreWithoutIndexesOnly)
{
    store = open();
    ASSERT_NE(store, nullptr);
    YxObjectList list;
    list.addInt(1);
    list.addInt(2);
    const int64_t id = add(list);
    EXPECT_TRUE(store->getRecord(id, YxObject()).equals(list));
    ASSERT_TRUE(store->addIndex(YxKeyPath(static_cast<uint32_t>(kSize)), YX_TYPE_INTEGER));
    int64_t refused = -1;
    EXPECT_FALSE(store->addRecord(refused, list));
    EXPECT_EQ(refused, -1);
    EXPECT_EQ(store->numRecords(), 1);
}

TEST_F(SimpleDb, ATemplateReadsOnlyItsKeysFromTheCacheOrTheFile)
{
    openIndexed();
    store->getFieldCache().addCachedField(kSubject);
    store->getFieldCache().addCachedField(kSize);
    const int64_t id = add(mailRecord(3));

    YxIntArrayMap cachedOnly;
    cachedOnly.put(kSubject, YxObject());
    YxIntArrayMap expected;
    expected.put(kSubject, YxString(u"subject d"));
    EXPECT_TRUE(store->getRecord(id, cachedOnly).equals(expected));
    EXPECT_EQ(store->getWholeRecordReads(), 0u) << "the cache answered";

    // A field the cache does not hold is read from the file, with only the template's keys.
    YxIntArrayMap wider;
    wider.put(kSubject, YxObject());
    wider.put(kBody, YxObject());
    expected.put(kBody, YxString(u"body \u00e9\u4e2d"));
    EXPECT_TRUE(store->getRecord(id, wider).equals(expected));
    EXPECT_EQ(store->getWholeRecordReads(), 1u);
    EXPECT_TRUE(store->getRecord(id + 1, wider).isNull());
    EXPECT_EQ(store->getWholeRecordReads(), 1u) << "no such record, nothing read";

    // The cache holds what was written last, and a removed row is gone from it.
    ASSERT_TRUE(store->updateRecord(id, mailRecord(3, u"new")));
    EXPECT_TRUE(YxString(YxIntArrayMap(store->getRecord(id, cachedOnly)).get(kSubject)).equals(YxString(u"new")));
    ASSERT_TRUE(store->removeRecord(id));
    EXPECT_TRUE(store->getRecord(id, cachedOnly).isNull());
}

// The cache answers only what the file holds: a record rewritten as something other than a
// map (which the cache does not keep) leaves no old fields behind it.
TEST_F(SimpleDb, ARecordRewrittenAsNoMapLeavesNoOldFieldsInTheCache)
{
    store = open();
    ASSERT_NE(store, nullptr);
    store->getFieldCache().addCachedField(kSubject);
    const int64_t id = add(mailRecord(3));
    YxIntArrayMap subjectOnly;
    subjectOnly.put(kSubject, YxObject());
    ASSERT_FALSE(YxIntArrayMap(store->getRecord(id, subjectOnly)).get(kSubject).isNull());

    YxObjectList list;
    list.addInt(7);
    ASSERT_TRUE(store->updateRecord(id, list));
    EXPECT_TRUE(store->getRecord(id, subjectOnly).equals(list));
    EXPECT_TRUE(store->getFieldCache().getFieldData(id, kSubject).isNull());
}

TEST_F(SimpleDb, ClearEmptiesTheFileAndTheFieldCache)
{
    openIndexed();
    store->getFieldCache().addCachedField(kSubject);
    const int64_t id = add(mailRecord(1));
    add(mailRecord(2));
    YxIntArrayMap subjectOnly;
    subjectOnly.put(kSubject, YxObject());
    ASSERT_FALSE(store->getRecord(id, subjectOnly).isNull());
    ASSERT_TRUE(store->clear());
    EXPECT_EQ(store->numRecords(), 0);
    EXPECT_EQ(tool("SELECT count(*) FROM mail_table0;"), "0\n");
    EXPECT_TRUE(store->getRecord(id, subjectOnly).isNull());
    EXPECT_EQ(store->getFieldCache().getCount(), 0);
}

// An update of an id the file does not hold changes nothing, the field cache included: the
// cache never answers a record the file lacks.
TEST_F(SimpleDb, AnUpdateOfAMissingIdPutsNothingInTheCache)
{
    openIndexed();
    store->getFieldCache().addCachedField(kSubject);
    const int64_t id = add(mailRecord(1));
    YxIntArrayMap subjectOnly;
    subjectOnly.put(kSubject, YxObject());
    ASSERT_TRUE(store->updateRecord(id + 1, mailRecord(2)));
    EXPECT_FALSE(store->hasRecord(id + 1));
    EXPECT_TRUE(store->getRecord(id + 1, subjectOnly).isNull());
    EXPECT_EQ(store->getFieldCache().getCount(), 1);
    // One the file holds but the cache does not is still refreshed on the next read.
    store->getFieldCache().removeAllRecordData();
    ASSERT_TRUE(store->updateRecord(id, mailRecord(3, u"third")));
    EXPECT_TRUE(YxString(YxIntArrayMap(store->getRecord(id, subjectOnly)).get(kSubject)).equals(YxString(u"third")));
}

// Rows written before an index came get its column in the index's own transaction, so a
// query by the new index finds them.
TEST_F(SimpleDb, AnIndexAddedLaterFillsTheColumnOfRowsAlreadyThere)
{
    store = open();
    ASSERT_NE(store, nullptr);
    for (int32_t n = 0; n < 4; ++n)
        add(mailRecord(n));
    YxObjectList plain;
    plain.addInt(5);
    add(plain);  // a row whose record has no such field stays NULL
    ASSERT_TRUE(store->addIndex(YxKeyPath(static_cast<uint32_t>(kSize)), YX_TYPE_INTEGER));
    EXPECT_EQ(tool("SELECT quote(key_1054722) FROM mail_table0 ORDER BY x;"), "0\n100\n200\n300\nNULL\n");

    YxCondition chain[1];
    chain[0].path = YxKeyPath(static_cast<uint32_t>(kSize));
    chain[0].comparison = YxComparisonOperator(Yx_COMPARE_GREATER_OR_EQUAL);
    chain[0].value = YxInteger(100);
    YxObjectList found;
    ASSERT_EQ(store->query(found, kSize, false, chain), yx::kOk);
    ASSERT_EQ(found.getSize(), 3u);
    EXPECT_EQ(found.getLongAt(0, 0), 4);
    EXPECT_EQ(found.getLongAt(2, 0), 2);
}

TEST_F(SimpleDb, ADeleteByConditionDropsItsRowsFromTheFieldCache)
{
    openIndexed();
    store->getFieldCache().addCachedField(kSubject);
    const int64_t odd = add(mailRecord(1));
    const int64_t even = add(mailRecord(2));
    YxIntArrayMap subjectOnly;
    subjectOnly.put(kSubject, YxObject());
    ASSERT_FALSE(store->getRecord(odd, subjectOnly).isNull());

    YxCondition chain[1];
    chain[0].path = YxKeyPath(static_cast<uint32_t>(kFlagged));
    chain[0].comparison = YxComparisonOperator(Yx_COMPARE_EQUAL);
    chain[0].value = YxBoolean(false);
    ASSERT_TRUE(store->removeRecords(chain));
    EXPECT_TRUE(store->getRecord(odd, subjectOnly).isNull());
    EXPECT_FALSE(store->getRecord(even, subjectOnly).isNull());
    EXPECT_EQ(store->numRecords(), 1);
    EXPECT_FALSE(store->removeRecords(static_cast<const YxCondition*>(nullptr)));  // never "all"
    EXPECT_EQ(store->numRecords(), 1);
}

TEST_F(SimpleDb, AFieldQueryOnAPathThatIsNoIndexFailsBeforeAnySql)
{
    openIndexed();
    add(mailRecord(1));
    LogLines& log = *new LogLines("YxSimpleDb");
    YxKeyPathList paths;
    paths.add(YxKeyPath(static_cast<uint32_t>(kSubject)));
    paths.add(YxKeyPath(static_cast<uint32_t>(kBody)));
    YxObjectList records;
    EXPECT_EQ(store->query(paths, records, nullptr, YxKeyPath(), true, false, nullptr), 0xC00C0006u);
    EXPECT_EQ(records.getSize(), 0u);
    EXPECT_EQ(log.lines, std::vector<std::string>{"DB query: Field key_1054726 is not an index"});

    YxKeyPathList none;
    EXPECT_EQ(store->query(none, records, nullptr, YxKeyPath(), true, false, nullptr), 0xC00C0006u);
    log.lines.clear();
    EXPECT_EQ(store->query(none, records, &records, YxKeyPath(), true, false, nullptr), yx::kOk);
    EXPECT_EQ(log.lines, std::vector<std::string>{"sql:SELECT rowid FROM mail_table0"});
    log.detach();
}

TEST_F(SimpleDb, AFieldQueryGivesTheIndexValuesByTheirTypesSelectedAndOrdered)
{
    openIndexed(500);
    for (int32_t n = 0; n < 6; ++n)
        add(mailRecord(n));
    YxKeyPathList paths;
    for (int32_t key : {kSubject, kSize, kReceived, kFlagged, kThread})
        paths.add(YxKeyPath(static_cast<uint32_t>(key)));
    auto* bigger = new YxObjectComparison(YxKeyPath(static_cast<uint32_t>(kSize)), YxInteger(100), Yx_COMPARE_GREATER);
    auto* flagged =
        new YxObjectComparison(YxKeyPath(static_cast<uint32_t>(kFlagged)), YxBoolean(true), Yx_COMPARE_EQUAL);
    auto* tree = new YxObjectTestCondition(Yx_LOGICAL_AND, bigger, flagged);
    bigger->release();  // the tree holds them
    flagged->release();
    YxObjectList records;
    YxObjectList ids;
    ASSERT_EQ(store->query(paths, records, &ids, YxKeyPath(static_cast<uint32_t>(kSize)), false, false, tree), yx::kOk);
    tree->release();
    ASSERT_EQ(records.getSize(), 2u);
    ASSERT_EQ(ids.getSize(), 2u);
    EXPECT_EQ(ids.getLongAt(0, 0), 505);  // n = 4, size 400
    EXPECT_EQ(ids.getLongAt(1, 0), 503);
    YxIntArrayMap expected = mailRecord(4);
    expected.remove(kBody);
    EXPECT_EQ(toJson(records.getAt(0)), toJson(expected));

    // Distinct values of one field, every record without a tree.
    YxKeyPathList thread;
    thread.add(YxKeyPath(static_cast<uint32_t>(kThread)));
    YxObjectList threads;
    ASSERT_EQ(store->query(thread, threads, nullptr, YxKeyPath(static_cast<uint32_t>(kThread)), true, true, nullptr),
              yx::kOk);
    ASSERT_EQ(threads.getSize(), 3u);
    EXPECT_EQ(YxLong(YxIntArrayMap(threads.getAt(2)).get(kThread)).getValue(), (1LL << 40) + 2);
}

TEST_F(SimpleDb, ColumnsReadByTypeIncludingNullAndSerialisedValues)
{
    store = open();
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->addIndex(YxKeyPath(1u), YX_TYPE_SHORT));
    ASSERT_TRUE(store->addIndex(YxKeyPath(2u), YX_TYPE_INTEGER));
    YxIntArrayMap record;
    record.putShort(1, -7);
    add(record);  // key 2 absent: NULL
    YxKeyPathList paths;
    paths.add(YxKeyPath(1u));
    paths.add(YxKeyPath(2u));
    YxObjectList records;
    ASSERT_EQ(store->query(paths, records, nullptr, YxKeyPath(), true, false, nullptr), yx::kOk);
    ASSERT_EQ(records.getSize(), 1u);
    const YxIntArrayMap got(records.getAt(0));
    EXPECT_EQ(YxShort(got.get(1)).getValue(), -7);
    EXPECT_EQ(YxInteger(got.get(2)).getValue(), 0);  // a NULL integer reads 0
    EXPECT_EQ(tool("SELECT typeof(key_1), quote(key_2) FROM mail_table0;"), "blob|NULL\n");
}

TEST_F(SimpleDb, AnOpenTransactionOnTheSameDatabaseMakesWritesFailAndLeavesTheCache)
{
    YxSchemaDb* schemaDb = nullptr;
    std::filesystem::create_directories(host.HostPath("/Home/yx/data"));
    ASSERT_EQ(YxSchemaDb::open(path(), true, &schemaDb), yx::kOk);
    YxSimpleDb shared;
    ASSERT_EQ(shared.initialize(YxString(u"mail"), 0, schemaDb), yx::kOk);
    shared.getFieldCache().addCachedField(kSubject);
    int64_t id = 0;
    ASSERT_TRUE(shared.addRecord(id, mailRecord(1)));
    ASSERT_EQ(schemaDb->beginTransaction(), yx::kOk);
    int64_t refused = -1;
    EXPECT_FALSE(shared.addRecord(refused, mailRecord(2)));
    EXPECT_FALSE(shared.updateRecord(id, mailRecord(3)));
    EXPECT_FALSE(shared.removeRecord(id));
    EXPECT_FALSE(shared.clear());
    EXPECT_FALSE(shared.addIndex(YxKeyPath(9u), YX_TYPE_INTEGER));
    ASSERT_EQ(schemaDb->rollbackTransaction(), yx::kOk);
    EXPECT_EQ(std::u16string(YxString(shared.getFieldCache().getFieldData(id, kSubject)).c_str()), u"subject b");
    EXPECT_EQ(shared.numRecords(), 1);
    EXPECT_EQ(shared.getIndexCount(), 0);
    delete schemaDb;
}

TEST_F(SimpleDb, ACursorColumnReadByObjectType)
{
    std::filesystem::create_directories(host.HostPath("/Home/yx/data"));
    ASSERT_EQ(tool("CREATE TABLE t (i INTEGER, w INTEGER, s TEXT, n INTEGER);"
                   "INSERT INTO t VALUES (7, 1300000000123, 'text', NULL);"),
              "");
    YxSchemaDb* schemaDb = nullptr;
    ASSERT_EQ(YxSchemaDb::open(path(), false, &schemaDb), yx::kOk);
    YxSchemaDbStmt* statement = nullptr;
    ASSERT_EQ(schemaDb->createStatement(YxString(u"SELECT i, w, s, n FROM t"), &statement), yx::kOk);
    YxSchemaDbCursor* cursor = nullptr;
    ASSERT_EQ(schemaDb->execute(statement, &cursor), yx::kOk);
    ASSERT_NE(cursor, nullptr);
    ASSERT_EQ(cursor->next(), yx::kOk);
    const struct {
        int32_t column;
        YxObjectType type;
        YxResult result;
        std::string json;  // of the value read
    } cases[] = {
        {0, YX_TYPE_BOOLEAN, yx::kOk, toJson(YxBoolean(true))},
        {0, YX_TYPE_INTEGER, yx::kOk, toJson(YxInteger(7))},
        {1, YX_TYPE_LONG, yx::kOk, toJson(YxLong(1300000000123LL))},
        {1, YX_TYPE_DATETIME, yx::kOk, toJson(YxDateTime(1300000000123LL))},
        {2, YX_TYPE_STRING, yx::kOk, toJson(YxString(u"text"))},
        {3, YX_TYPE_INTEGER, yx::kOk, toJson(YxInteger(0))},
        {3, YX_TYPE_STRING, yx::kOk, toJson(YxObject())},
        {3, YX_TYPE_BLOB, yx::kOk, toJson(YxObject())},
        {0, YX_TYPE_NULL, yx::kFailed, toJson(YxObject())},
        {-1, YX_TYPE_INTEGER, yx::kFailed, toJson(YxObject())},
    };
    for (const auto& c : cases) {
        YxObject value;
        EXPECT_EQ(cursor->getAtByType(c.column, c.type, value), c.result) << c.column << " as " << c.type;
        EXPECT_EQ(toJson(value), c.json) << c.column << " as " << c.type;
    }
    delete cursor;
    delete statement;
    delete schemaDb;
}

}  // namespace
