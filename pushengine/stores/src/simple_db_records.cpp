// The object database's records: each kept whole in the object column, its index fields
// copied into their columns and its summary fields into the summary column, every write in
// a transaction of its own.
#include "simple_db_sql.h"
#include "yx/base/logger.h"
#include "yx/base/maps.h"
#include "yx/base/scalars.h"
#include "yx/stores/simple_db.h"
#include "yx/stores/sql_conditions.h"

using yx::simpledb::appendColumn;
using yx::simpledb::appendLong;
using yx::simpledb::forEachRow;
using yx::simpledb::Selection;
using yx::simpledb::simpleDbLog;
using yx::simpledb::SqlText;
using yx::simpledb::Statement;

namespace {

void logFailure(const char* operation, YxResult result)
{
    YxLogger* log = simpleDbLog();
    if (log && log->isErrorEnabled())
        log->error("%s failed (0x%08X)", operation, result);
}

// The record's keys that the template names too; null when memory refused one of them, so
// that no part of a record passes for the whole. The record is one just read, held by no one
// else: when the template names all its keys it is the answer itself.
YxObject onlyTemplateKeys(const YxObject& record, const YxObject& templateObject)
{
    if (record.getType() != YX_TYPE_INT_ARRAY_MAP || templateObject.getType() != YX_TYPE_INT_ARRAY_MAP)
        return record;
    const YxIntArrayMap full(record);
    const YxIntArrayMap wanted(templateObject);
    bool allWanted = true;
    for (int32_t i = 0; allWanted && i < full.getCount(); ++i)
        allWanted = wanted.containsKey(full.getKeyAt(i));
    if (allWanted)
        return record;
    YxIntArrayMap kept;
    for (int32_t i = 0; i < full.getCount(); ++i) {
        const int32_t key = full.getKeyAt(i);
        if (!wanted.containsKey(key))
            continue;
        kept.put(key, full.getAt(i));
        if (!kept.containsKey(key))
            return YxObject();
    }
    return kept;
}

}  // namespace

bool YxSimpleDb::asksSummaryFieldsOnly(const YxIntArrayMap& templateMap) const
{
    if (templateMap.isNull() || summaryFieldCount_ == 0)
        return false;
    for (int32_t i = 0; i < templateMap.getCount(); ++i)
        if (!isSummaryField(templateMap.getKeyAt(i)))
            return false;
    return true;
}

YxResult YxSimpleDb::bindIndexValues(YxSchemaDbStmt& statement, int32_t first, const YxObject& record) const
{
    for (int32_t i = 0; i < indexCount_; ++i) {
        const YxResult result = yxBindByType(statement, first + i, YxKeyPath::extract(record, indexes_[i].path));
        if (yx::failed(result))
            return result;
    }
    return yx::kOk;
}

bool YxSimpleDb::addRecord(int64_t& id, const YxObject& record)
{
    if (!schemaDb_)
        return false;
    if (indexCount_ > 0 && record.getType() != YX_TYPE_INT_ARRAY_MAP) {
        logFailure("addRecord: a record of an indexed store is a map;", yx::kInvalidParameter);
        return false;
    }
    SqlText sql(u"INSERT INTO ");
    sql.append(mainTable()).append(u" ( object ");
    for (int32_t i = 0; i < indexCount_; ++i)
        appendColumn(sql.append(u", "), indexes_[i].path).append(u" ");
    sql.append(u", summary ) VALUES ( ? ");
    for (int32_t i = 0; i < indexCount_; ++i)
        sql.append(u", ? ");
    sql.append(u", ? )");

    YxSchemaDbStmt* made = nullptr;
    YxResult result = prepare(sql, &made);
    const Statement insert(made);
    if (yx::succeeded(result))
        result = insert->bindObject(0, record);
    if (yx::succeeded(result))
        result = bindIndexValues(*insert, 1, record);
    if (yx::succeeded(result))
        result = bindSummary(*insert, indexCount_ + 1, record);
    int64_t rowId = 0;
    if (yx::succeeded(result)) {
        result = inTransaction([&] {
            YxResult step = schemaDb_->execute(insert.get());
            if (yx::succeeded(step))
                step = schemaDb_->getLastInsertRowId(rowId);
            return step;
        });
    }
    if (yx::failed(result)) {
        logFailure("addRecord", result);
        return false;
    }
    id = rowId + base_;
    fieldCache_.updateRecordData(rowId, record);
    return true;
}

bool YxSimpleDb::updateRecord(int64_t id, const YxObject& record)
{
    if (!schemaDb_)
        return false;
    SqlText sql(u"UPDATE ");
    sql.append(mainTable()).append(u" SET object = ?");
    for (int32_t i = 0; i < indexCount_; ++i)
        appendColumn(sql.append(u", "), indexes_[i].path).append(u" = ?");
    sql.append(u" WHERE rowid = ?");

    const int64_t rowId = id - base_;
    YxSchemaDbStmt* made = nullptr;
    YxResult result = prepare(sql, &made);
    const Statement update(made);
    if (yx::succeeded(result))
        result = yxBindByType(*update, 0, record);
    if (yx::succeeded(result))
        result = bindIndexValues(*update, 1, record);
    if (yx::succeeded(result))
        result = update->bindInt64(indexCount_ + 1, rowId);
    if (yx::succeeded(result))
        result = inTransaction([&] {
            const YxResult step = schemaDb_->execute(update.get());
            return yx::succeeded(step) ? writeSummary(rowId, record) : step;
        });
    if (yx::failed(result)) {
        logFailure("updateRecord", result);
        return false;
    }
    // An UPDATE of a row the file lacks succeeds without a change, so only a row cached
    // already (one the file holds) is refreshed; any other is cached when next read.
    if (fieldCache_.hasRecordData(rowId))
        fieldCache_.updateRecordData(rowId, record);
    return true;
}

YxObject YxSimpleDb::getRecord(int64_t id, const YxObject& templateObject)
{
    if (!schemaDb_)
        return YxObject();
    const int64_t rowId = id - base_;
    if (templateObject.getType() == YX_TYPE_INT_ARRAY_MAP) {
        YxIntArrayMap missing;
        const YxIntArrayMap cached = fieldCache_.getRecordData(rowId, YxIntArrayMap(templateObject), missing);
        if (!cached.isNull() && missing.getCount() == 0)
            return cached;
        if (asksSummaryFieldsOnly(YxIntArrayMap(templateObject))) {
            YxIntArrayMap summary{YxObject()};
            const YxResult read = readSummary(rowId, summary);
            if (read != yx::kEndOfFile) {
                if (yx::failed(read))
                    return YxObject();
                if (summaryHoldsCachedFields())
                    fieldCache_.updateRecordData(rowId, summary);
                return onlyTemplateKeys(summary, templateObject);
            }
        }
    }
    YxObjectList rowIdParameter;
    YxResult result = appendLong(rowIdParameter, rowId);
    Selection selection;
    if (yx::succeeded(result))
        result = select(SqlText(u"SELECT object FROM ").append(mainTable()).append(u" WHERE rowid = ?"),
                        &rowIdParameter, selection);
    YxObject record;
    if (yx::succeeded(result) && selection.rows)
        result = selection.rows->next();
    if (yx::succeeded(result) && selection.rows)
        result = selection.rows->getAt(0, record);
    if (yx::failed(result) || record.isNull())
        return YxObject();
    ++wholeRecordReads_;
    fieldCache_.updateRecordData(rowId, record);
    return templateObject.isNull() ? record : onlyTemplateKeys(record, templateObject);
}

bool YxSimpleDb::removeRecord(int64_t id)
{
    YxObjectList ids;
    return yx::succeeded(appendLong(ids, id)) && removeRecords(ids);
}

bool YxSimpleDb::removeRecords(const YxObjectList& ids)
{
    if (!schemaDb_)
        return false;
    YxSchemaDbStmt* made = nullptr;
    YxResult result = prepare(SqlText(u"DELETE FROM ").append(mainTable()).append(u" WHERE rowid = ?"), &made);
    const Statement remove(made);
    if (yx::succeeded(result)) {
        result = inTransaction([&] {
            for (uint32_t i = 0; i < ids.getSize(); ++i) {
                if (ids.getAt(i).getType() != YX_TYPE_LONG)
                    return yx::kInvalidParameter;
                YxResult step = remove->bindInt64(0, ids.getLongAt(i, 0) - base_);
                if (yx::succeeded(step))
                    step = schemaDb_->execute(remove.get());
                if (yx::failed(step))
                    return step;
            }
            return yx::kOk;
        });
    }
    if (yx::failed(result)) {
        logFailure("removeRecords", result);
        return false;
    }
    for (uint32_t i = 0; i < ids.getSize(); ++i)
        fieldCache_.removeRecordData(ids.getLongAt(i, 0) - base_);
    return true;
}

bool YxSimpleDb::removeRecords(const YxCondition* chain)
{
    if (!schemaDb_ || !chain)
        return false;
    YxString where;
    YxObjectList parameters;
    YxResult result = yxAppendSqlConditionChain(chain, where, parameters);
    SqlText sql(u"DELETE FROM ");
    sql.append(mainTable()).append(u" WHERE ").append(where);
    YxSchemaDbStmt* made = nullptr;
    if (yx::succeeded(result))
        result = prepare(sql, &made);
    const Statement remove(made);
    for (uint32_t i = 0; yx::succeeded(result) && i < parameters.getSize(); ++i)
        result = yxBindByType(*remove, static_cast<int32_t>(i), parameters.getAt(i));
    // The rows go from the field cache too, so a read of a deleted id finds nothing.
    YxObjectList removed;
    if (removed.isNull())
        result = yx::kOutOfMemory;
    if (yx::succeeded(result)) {
        result = inTransaction([&] {
            const YxResult step = query(removed, 0, true, chain);
            return yx::succeeded(step) ? schemaDb_->execute(remove.get()) : step;
        });
    }
    if (yx::failed(result)) {
        logFailure("removeRecords by condition", result);
        return false;
    }
    for (uint32_t i = 0; i < removed.getSize(); ++i)
        fieldCache_.removeRecordData(removed.getLongAt(i, 0) - base_);
    return true;
}

bool YxSimpleDb::clear()
{
    if (!schemaDb_)
        return false;
    const YxResult result = inTransaction([this] { return run(SqlText(u"DELETE FROM ").append(mainTable())); });
    if (yx::failed(result)) {
        logFailure("clear", result);
        return false;
    }
    fieldCache_.removeAllRecordData();
    return true;
}

bool YxSimpleDb::hasRecord(int64_t id)
{
    if (!schemaDb_)
        return false;
    YxObjectList rowIdParameter;
    Selection selection;
    YxResult result = appendLong(rowIdParameter, id - base_);
    if (yx::succeeded(result))
        result = select(SqlText(u"SELECT rowid FROM ").append(mainTable()).append(u" WHERE rowid == ?"),
                        &rowIdParameter, selection);
    return yx::succeeded(result) && selection.rows && yx::succeeded(selection.rows->next());
}

int32_t YxSimpleDb::numRecords()
{
    if (!schemaDb_)
        return 0;
    Selection selection;
    int32_t count = 0;
    if (yx::succeeded(select(SqlText(u"SELECT rowid FROM ").append(mainTable()), nullptr, selection))) {
        forEachRow(selection.rows.get(), [&count] {
            ++count;
            return yx::kOk;
        });
    }
    return count;
}
