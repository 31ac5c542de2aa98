// The object database's two queries: index fields of the records a condition tree selects,
// and the ids a condition chain selects. Both read index columns only, never a record.
#include "simple_db_sql.h"
#include "yx/base/logger.h"
#include "yx/base/maps.h"
#include "yx/stores/simple_db.h"
#include "yx/stores/sql_conditions.h"

using yx::simpledb::appendColumn;
using yx::simpledb::appendLong;
using yx::simpledb::appendNumber;
using yx::simpledb::simpleDbLog;
using yx::simpledb::SqlText;

YxResult YxSimpleDb::query(const YxKeyPathList& paths, YxObjectList& records, YxObjectList* ids,
                           const YxKeyPath& orderPath, bool ascending, bool distinct, YxObjectTestExpression* tree)
{
    const int32_t pathCount = paths.getCount();
    if (pathCount == 0 && !ids)
        return yx::kNotAnIndex;
    if (!schemaDb_)
        return yx::kInvalidState;
    uint8_t types[kMaxIndexes];
    for (int32_t i = 0; i < pathCount; ++i) {
        const int32_t slot = indexOf(*paths.getAt(i));
        if (slot < 0) {
            YxLogger* log = simpleDbLog();
            if (log && log->isErrorEnabled())
                log->error("DB query: Field key%ws is not an index", paths.getAt(i)->toString().c_str());
            return yx::kNotAnIndex;
        }
        // A path asked for twice still names one of the 32 indexes.
        types[i < kMaxIndexes ? i : kMaxIndexes - 1] = indexes_[slot].type;
    }
    if (pathCount > kMaxIndexes)
        return yx::kInvalidParameter;

    SqlText sql(u"SELECT");
    if (distinct && !ids)
        sql.append(u" DISTINCT");
    for (int32_t i = 0; i < pathCount; ++i)
        appendColumn(sql.append(i == 0 ? u" " : u", "), *paths.getAt(i));
    if (ids)
        sql.append(pathCount == 0 ? u" rowid" : u", rowid");
    sql.append(u" FROM ").append(mainTable());
    YxSqlConditionVisitor where;
    if (tree) {
        tree->accept(&where);
        if (yx::failed(where.getResult()))
            return where.getResult();
        if (where.getSql().length() > 0)
            sql.append(u" WHERE ").append(where.getSql());
    }
    if (orderPath.getLength() > 0)
        appendColumn(sql.append(u" ORDER BY "), orderPath).append(ascending ? u" ASC" : u" DESC");
    YxLogger* log = simpleDbLog();
    if (log && log->isTraceEnabled())
        log->trace("sql:%ws", sql.text().c_str());

    Selection selection;
    YxResult result = select(sql, &where.getParameters(), selection);
    YxSchemaDbCursor* rows = selection.rows.get();
    if (yx::succeeded(result)) {
        result = forEachRow(rows, [&] {
            YxIntArrayMap fields;
            YxResult step = yx::kOk;
            for (int32_t i = 0; yx::succeeded(step) && i < pathCount; ++i) {
                YxObject value;
                step = rows->getAtByType(i, static_cast<YxObjectType>(types[i]), value);
                if (yx::succeeded(step))
                    step = YxKeyPath::put(fields, *paths.getAt(i), value);
            }
            int64_t rowId = 0;
            if (yx::succeeded(step) && ids)
                step = rows->getAt(pathCount, rowId);
            if (yx::failed(step)) {
                if (log && log->isErrorEnabled())
                    log->error("DB query: Failed to get record data");
                return step;
            }
            step = fields.isNull() ? yx::kOutOfMemory : records.add(fields);
            if (yx::succeeded(step) && ids)
                step = appendLong(*ids, rowId + base_);
            return step;
        });
    }
    return result;
}

YxResult YxSimpleDb::query(YxObjectList& ids, uint32_t orderKey, bool ascending, const YxCondition* chain)
{
    if (!schemaDb_)
        return yx::kInvalidState;
    SqlText sql(u"SELECT rowid FROM ");
    sql.append(mainTable());
    YxObjectList parameters;
    YxResult result = yx::kOk;
    if (chain) {
        YxString where;
        result = yxAppendSqlConditionChain(chain, where, parameters);
        sql.append(u" WHERE ").append(where);
    }
    if (orderKey != 0) {
        sql.append(u" ORDER BY key_");
        appendNumber(sql, orderKey).append(ascending ? u" ASC" : u" DESC");
    }
    Selection selection;
    if (yx::succeeded(result))
        result = select(sql, &parameters, selection);
    YxSchemaDbCursor* rows = selection.rows.get();
    if (yx::succeeded(result)) {
        result = forEachRow(rows, [&] {
            int64_t rowId = 0;
            YxResult step = rows->getAt(0, rowId);
            return yx::succeeded(step) ? appendLong(ids, rowId + base_) : step;
        });
    }
    return result;
}
