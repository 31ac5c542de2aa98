// The object database: typed records (normally integer-keyed maps) kept whole, serialised, in
// one SQL table, with chosen fields copied into indexed columns so that stores can select,
// sort and delete by them without reading records back. Record ids are row ids shifted by
// the store's base, so that several stores can share one id space. The store's name is its
// file's name up to the first "."; only letters, digits and "_" are taken, since it names
// the SQL tables.
//
// Summary fields (a list view's few) are kept a second time, beside the whole record, as a
// small map in a column of their own, written in the same transaction as the record: a read
// whose template asks for summary fields only reads that map and never the record. The keys
// are listed in a table of their own; a file written before the column came gets it (empty,
// and listing no key) when it is opened. A trigger in the file forgets a row's summary when
// its object changes, so that an engine of before, which updates the object alone, leaves
// no summary that disagrees with the record: such a row is read whole.
//
// Every write runs in a transaction of its own and changes the field cache only once it
// committed; a transaction already open on the same database makes it fail.
#pragma once

#include <cstdint>

#include "yx/base/object.h"
#include "yx/base/object_list.h"
#include "yx/base/result.h"
#include "yx/base/string.h"
#include "yx/stores/key_path.h"
#include "yx/stores/query_conditions.h"
#include "yx/stores/schema_db.h"
#include "yx/stores/simple_db_field_cache.h"

namespace yx::simpledb {
struct Selection;
class SqlText;
}  // namespace yx::simpledb

namespace yx {

// A query names a field that is not an index (or nothing to read).
inline constexpr YxResult kNotAnIndex = 0xC00C0006;

}  // namespace yx

class YxSimpleDb : public YxSchemaDbAllocated {
public:
    static constexpr int32_t kMaxIndexes = 32;
    static constexpr int32_t kMaxSummaryFields = 32;

    YxSimpleDb();
    virtual ~YxSimpleDb();
    YxSimpleDb(const YxSimpleDb&) = delete;
    YxSimpleDb& operator=(const YxSimpleDb&) = delete;

    // Opens the store kept at `path` (made, with its folder, when `create`); the store
    // owns the database it opened.
    static YxResult open(const YxString& path, bool create, int64_t base, YxSimpleDb** database);
    static bool exists(const YxString& path);
    static YxResult dlete(const YxString& path);
    // The SQL type of an index column for values of `type`.
    static const char* getColumnTypeString(uint8_t type);

    // Makes the tables when missing and loads the indexes. The store does not own
    // `schemaDb`, which must outlive it.
    virtual YxResult initialize(const YxString& name, int64_t base, YxSchemaDb* schemaDb);

    // An index on the field at `path`, held in a column of the SQL type of `type`; rows
    // already there get the column filled too.
    bool addIndex(const YxKeyPath& path, YxObjectType type);
    bool hasIndex(const YxKeyPath& path) const;
    int32_t getIndexCount() const { return indexCount_; }

    // Keeps the fields of `keys` (top-level keys of map records) in the summary column from
    // now on: keys new to the store are listed and every row's summary is rewritten, in one
    // transaction. The keys become cached fields whatever the outcome; false (nothing written)
    // when the write failed or more than kMaxSummaryFields keys would be kept.
    bool addSummaryFields(const int32_t* keys, int32_t count);
    bool isSummaryField(int32_t key) const;
    int32_t getSummaryFieldCount() const { return summaryFieldCount_; }

    bool addRecord(int64_t& id, const YxObject& record);
    bool updateRecord(int64_t id, const YxObject& record);
    // With a template (a map whose keys are the fields wanted) only those fields, from the
    // field cache or, when all are summary fields, the summary column; null when there is
    // no such record.
    YxObject getRecord(int64_t id, const YxObject& templateObject);
    bool removeRecord(int64_t id);
    // A list of `YxLong` ids, all or none.
    bool removeRecords(const YxObjectList& ids);
    bool removeRecords(const YxCondition* chain);
    bool hasRecord(int64_t id);
    int32_t numRecords();
    bool clear();

    // The index fields at `paths` of each record the tree selects (all without one), as
    // maps, and with `ids` their ids; ordered by `orderPath` unless it is empty. A path that
    // is not an index gives `yx::kNotAnIndex` before any SQL runs.
    YxResult query(const YxKeyPathList& paths, YxObjectList& records, YxObjectList* ids, const YxKeyPath& orderPath,
                   bool ascending, bool distinct, YxObjectTestExpression* tree);
    // The ids (`YxLong`) of the records the chain selects (all for a null chain), ordered by
    // the index on the single key `orderKey` unless it is 0.
    YxResult query(YxObjectList& ids, uint32_t orderKey, bool ascending, const YxCondition* chain);

    // Chosen fields of recently used records; the owner registers the fields and the limit.
    YxSimpleDbDataStoreFieldCache& getFieldCache() { return fieldCache_; }
    const YxString& getName() const { return name_; }
    int64_t getBase() const { return base_; }
    // How many records were read whole from the table since the store opened (a template the
    // field cache or the summary column answered and an index query read none): what the
    // cost of a list or a summary page is judged by.
    uint64_t getWholeRecordReads() const { return wholeRecordReads_; }

private:
    struct IndexSlot {
        YxKeyPath path;
        uint8_t type = YX_TYPE_NULL;
    };

    YxResult reloadIndexInfo();
    // The slot of the index on `path`, or -1.
    int32_t indexOf(const YxKeyPath& path) const;
    // Null when memory refused the text.
    YxString mainTable() const;
    YxString infoTable() const;
    YxString summaryTable() const;
    YxString summaryTrigger() const;
    // Runs `work` in a transaction of its own: committed when it succeeded, else rolled back.
    template <typename Work>
    YxResult inTransaction(Work work);
    // "Out of memory" for a text that lost a piece; such a text is never run.
    YxResult prepare(const yx::simpledb::SqlText& sql, YxSchemaDbStmt** statement);
    YxResult run(const yx::simpledb::SqlText& sql);
    // Prepares the query, binds `parameters` (if any) by type and runs it.
    YxResult select(const yx::simpledb::SqlText& sql, const YxObjectList* parameters,
                    yx::simpledb::Selection& selection);
    // The record and its index values bound from parameter `first` on.
    YxResult bindIndexValues(YxSchemaDbStmt& statement, int32_t first, const YxObject& record) const;
    // Every existing row's value at the newest index, written into its column.
    YxResult fillIndexColumn(const IndexSlot& slot);
    YxResult addIndexSteps(const IndexSlot& slot);
    // The summary column and key table of a file that lacks them, then the keys it lists.
    YxResult prepareSummaryColumn();
    YxResult reloadSummaryFields();
    YxResult addSummaryFieldSteps(const int32_t* keys, int32_t count);
    // The record's summary under the keys kept (null for a record that is no map, or no key).
    YxResult bindSummary(YxSchemaDbStmt& statement, int32_t index, const YxObject& record) const;
    // The row's summary written again, after its object (whose change the file's trigger
    // marks by forgetting the summary).
    YxResult writeSummary(int64_t rowId, const YxObject& record);
    // The statement that writes one row's summary, and one row's summary written with it.
    YxResult prepareSummaryUpdate(YxSchemaDbStmt** made);
    YxResult putSummary(YxSchemaDbStmt& update, int64_t rowId, const YxObject& summary);
    // The row's summary read from its column: "Not found" for no such row, "End of file" for
    // a row without one (the whole record must answer).
    YxResult readSummary(int64_t rowId, YxIntArrayMap& summary);
    // Whether the summary column answers a read with this template.
    bool asksSummaryFieldsOnly(const YxIntArrayMap& templateMap) const;
    // The field cache may take a summary for a row only when it caches nothing else.
    bool summaryHoldsCachedFields() const;

    YxSchemaDb* schemaDb_ = nullptr;
    IndexSlot indexes_[kMaxIndexes];
    int32_t indexCount_ = 0;
    YxSimpleDbDataStoreFieldCache fieldCache_;
    int32_t summaryFields_[kMaxSummaryFields] = {};
    int32_t summaryFieldCount_ = 0;
    // A page of summaries reads row after row: the read is prepared once, on first use.
    YxSchemaDbStmt* summaryRead_ = nullptr;
    int64_t base_ = 0;
    uint64_t wholeRecordReads_ = 0;
    YxString name_;
    // The database `open` made, deleted with the store.
    YxSchemaDb* ownedSchemaDb_ = nullptr;
};

// Binds `value` at parameter `index` by its object type: null, boolean and integer, long
// and date-time as 64-bit integers, strings, anything else serialised.
YxResult yxBindByType(YxSchemaDbStmt& statement, int32_t index, const YxObject& value);
