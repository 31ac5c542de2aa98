// The object database's summary column: the summary fields of each record, kept beside the
// whole record so that a list view's read deserialises a few fields, not the message.
#include <algorithm>
#include <string_view>

#include "simple_db_sql.h"
#include "yx/base/logger.h"
#include "yx/base/maps.h"
#include "yx/stores/simple_db.h"

using yx::simpledb::appendLong;
using yx::simpledb::forEachRow;
using yx::simpledb::Selection;
using yx::simpledb::SqlText;
using yx::simpledb::Statement;

namespace {

bool holds(const int32_t* keys, int32_t count, int32_t key)
{
    for (int32_t i = 0; i < count; ++i)
        if (keys[i] == key)
            return true;
    return false;
}

// The record's values under `keys` as a map, null for a record that is no map or for no
// key; "Out of memory" rather than a map that lost a value.
YxResult summaryOf(const YxObject& record, const int32_t* keys, int32_t count, YxObject& summary)
{
    summary = YxObject();
    if (count == 0 || record.getType() != YX_TYPE_INT_ARRAY_MAP)
        return yx::kOk;
    const YxIntArrayMap full(record);
    YxIntArrayMap kept;
    if (kept.isNull())
        return yx::kOutOfMemory;
    for (int32_t i = 0; i < count; ++i) {
        if (!full.containsKey(keys[i]))
            continue;
        kept.put(keys[i], full.get(keys[i]));
        if (!kept.containsKey(keys[i]))
            return yx::kOutOfMemory;
    }
    summary = kept;
    return yx::kOk;
}

}  // namespace

bool YxSimpleDb::isSummaryField(int32_t key) const { return holds(summaryFields_, summaryFieldCount_, key); }

YxResult YxSimpleDb::prepareSummaryColumn()
{
    // A file written before the summary column came lacks both; its rows keep a NULL summary
    // until a key is listed, and that rewrites every row.
    Selection columns;
    YxResult result = select(SqlText(u"PRAGMA table_info(").append(mainTable()).append(u")"), nullptr, columns);
    bool present = false;
    if (yx::succeeded(result)) {
        result = forEachRow(columns.rows.get(), [&] {
            YxString name;
            const YxResult step = columns.rows->getAt(1, name);
            if (yx::failed(step) || name.isNull())
                return yx::failed(step) ? step : yx::kOutOfMemory;
            present = present || std::u16string_view(name.c_str()) == u"summary";
            return yx::kOk;
        });
    }
    if (yx::succeeded(result) && !present)
        result = run(SqlText(u"ALTER TABLE ").append(mainTable()).append(u" ADD COLUMN summary BLOB"));
    if (yx::succeeded(result))
        result = run(SqlText(u"CREATE TABLE IF NOT EXISTS ").append(summaryTable()).append(u" ( yx_key INTEGER )"));
    // An engine of before updates the object alone and would leave its old summary standing:
    // the file forgets a row's summary whenever its object changes, and this engine writes the
    // summary after the object.
    if (yx::succeeded(result))
        result = run(SqlText(u"CREATE TRIGGER IF NOT EXISTS ")
                         .append(summaryTrigger())
                         .append(u" AFTER UPDATE OF object ON ")
                         .append(mainTable())
                         .append(u" BEGIN UPDATE ")
                         .append(mainTable())
                         .append(u" SET summary = NULL WHERE rowid = NEW.rowid; END"));
    return result;
}

YxResult YxSimpleDb::writeSummary(int64_t rowId, const YxObject& record)
{
    YxObject summary;
    const YxResult result = summaryOf(record, summaryFields_, summaryFieldCount_, summary);
    if (yx::failed(result))
        return result;
    YxSchemaDbStmt* made = nullptr;
    const YxResult prepared = prepareSummaryUpdate(&made);
    const Statement update(made);
    return yx::succeeded(prepared) ? putSummary(*update, rowId, summary) : prepared;
}

YxResult YxSimpleDb::prepareSummaryUpdate(YxSchemaDbStmt** made)
{
    return prepare(SqlText(u"UPDATE ").append(mainTable()).append(u" SET summary = ? WHERE rowid = ?"), made);
}

YxResult YxSimpleDb::putSummary(YxSchemaDbStmt& update, int64_t rowId, const YxObject& summary)
{
    YxResult result = yxBindByType(update, 0, summary);
    if (yx::succeeded(result))
        result = update.bindInt64(1, rowId);
    return yx::succeeded(result) ? schemaDb_->execute(&update) : result;
}

YxResult YxSimpleDb::reloadSummaryFields()
{
    summaryFieldCount_ = 0;
    Selection keys;
    YxResult result = select(SqlText(u"SELECT yx_key FROM ").append(summaryTable()), nullptr, keys);
    int32_t count = 0;
    if (yx::succeeded(result)) {
        result = forEachRow(keys.rows.get(), [&] {
            if (count == kMaxSummaryFields)
                return yx::kEndOfFile;
            int32_t key = 0;
            const YxResult step = keys.rows->getAt(0, key);
            if (yx::succeeded(step) && !holds(summaryFields_, count, key))
                summaryFields_[count++] = key;
            return step;
        });
    }
    summaryFieldCount_ = yx::succeeded(result) ? count : 0;
    return result;
}

bool YxSimpleDb::addSummaryFields(const int32_t* keys, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        fieldCache_.addCachedField(keys[i]);
    if (!schemaDb_)
        return false;
    int32_t kept[kMaxSummaryFields];
    int32_t keptCount = summaryFieldCount_;
    std::copy(summaryFields_, summaryFields_ + summaryFieldCount_, kept);
    for (int32_t i = 0; i < count; ++i) {
        if (holds(kept, keptCount, keys[i]))
            continue;
        if (keptCount == kMaxSummaryFields)
            return false;
        kept[keptCount++] = keys[i];
    }
    if (keptCount == summaryFieldCount_)
        return true;
    const YxResult result = inTransaction([&] { return addSummaryFieldSteps(kept, keptCount); });
    if (yx::failed(result)) {
        YxLogger* log = yx::simpledb::simpleDbLog();
        if (log && log->isErrorEnabled())
            log->error("addSummaryFields failed (0x%08X)", result);
        return false;
    }
    std::copy(kept, kept + keptCount, summaryFields_);
    summaryFieldCount_ = keptCount;
    return true;
}

// Lists the keys past those kept so far and rewrites every row's summary under all of them.
YxResult YxSimpleDb::addSummaryFieldSteps(const int32_t* keys, int32_t count)
{
    YxSchemaDbStmt* made = nullptr;
    YxResult result = prepare(SqlText(u"INSERT INTO ").append(summaryTable()).append(u" (yx_key) VALUES (?)"), &made);
    const Statement list(made);
    for (int32_t i = summaryFieldCount_; yx::succeeded(result) && i < count; ++i) {
        result = list->bindInt(0, keys[i]);
        if (yx::succeeded(result))
            result = schemaDb_->execute(list.get());
    }
    if (yx::failed(result))
        return result;

    // Read first, then write: a table is not changed under its own open query.
    YxObjectList rowIds;
    YxObjectList summaries;
    if (rowIds.isNull() || summaries.isNull())
        return yx::kOutOfMemory;
    {
        Selection rows;
        result = select(SqlText(u"SELECT rowid, object FROM ").append(mainTable()), nullptr, rows);
        if (yx::succeeded(result)) {
            result = forEachRow(rows.rows.get(), [&] {
                int64_t rowId = 0;
                YxObject record;
                YxObject summary;
                YxResult step = rows.rows->getAt(0, rowId);
                if (yx::succeeded(step))
                    step = rows.rows->getAt(1, record);
                if (yx::succeeded(step))
                    step = summaryOf(record, keys, count, summary);
                if (yx::succeeded(step))
                    step = appendLong(rowIds, rowId);
                if (yx::succeeded(step))
                    step = summaries.add(summary);
                return step;
            });
        }
        if (yx::failed(result))
            return result;
    }
    made = nullptr;
    result = prepareSummaryUpdate(&made);
    const Statement update(made);
    for (uint32_t i = 0; yx::succeeded(result) && i < rowIds.getSize(); ++i)
        result = putSummary(*update, rowIds.getLongAt(i, 0), summaries.getAt(i));
    return result;
}

YxResult YxSimpleDb::bindSummary(YxSchemaDbStmt& statement, int32_t index, const YxObject& record) const
{
    YxObject summary;
    const YxResult result = summaryOf(record, summaryFields_, summaryFieldCount_, summary);
    return yx::succeeded(result) ? yxBindByType(statement, index, summary) : result;
}

YxResult YxSimpleDb::readSummary(int64_t rowId, YxIntArrayMap& summary)
{
    YxResult result = yx::kOk;
    if (!summaryRead_)
        result =
            prepare(SqlText(u"SELECT summary FROM ").append(mainTable()).append(u" WHERE rowid = ?"), &summaryRead_);
    if (yx::succeeded(result))
        result = summaryRead_->bindInt64(0, rowId);
    YxSchemaDbCursor* found = nullptr;
    if (yx::succeeded(result))
        result = schemaDb_->execute(summaryRead_, &found);
    const yx::simpledb::Cursor rows(found);
    if (yx::succeeded(result))
        result = rows ? rows->next() : yx::kEndOfFile;
    if (result == yx::kEndOfFile)
        return yx::kNotFound;
    if (yx::failed(result))
        return result;
    if (rows->getColumnType(0) == Yx_SCHEMA_COLUMN_NULL)
        return yx::kEndOfFile;
    YxObject value;
    result = rows->getAt(0, value);
    if (yx::succeeded(result) && value.getType() != YX_TYPE_INT_ARRAY_MAP)
        result = value.isNull() ? yx::kOutOfMemory : yx::kFailed;
    if (yx::succeeded(result))
        summary = YxIntArrayMap(value);
    return result;
}

bool YxSimpleDb::summaryHoldsCachedFields() const
{
    if (fieldCache_.getCachedFieldCount() != summaryFieldCount_)
        return false;
    for (int32_t i = 0; i < summaryFieldCount_; ++i)
        if (!fieldCache_.isCachedField(summaryFields_[i]))
            return false;
    return true;
}
