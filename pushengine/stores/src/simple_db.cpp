#include "yx/stores/simple_db.h"

#include "simple_db_sql.h"
#include "yx/base/logger.h"

using yx::simpledb::appendColumn;
using yx::simpledb::appendLong;
using yx::simpledb::forEachRow;
using yx::simpledb::Selection;
using yx::simpledb::simpleDbLog;
using yx::simpledb::SqlText;
using yx::simpledb::Statement;

namespace {

bool isNameCharacter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// The name goes into SQL as table and index names, so nothing but these characters.
bool isSafeName(const YxString& name)
{
    if (name.isNull() || name.length() == 0)
        return false;
    for (const char16_t* c = name.c_str(); *c; ++c) {
        if (!isNameCharacter(*c))
            return false;
    }
    return true;
}

// The file name without its folders, up to its first ".".
YxString storeNameOf(const YxString& path)
{
    const uint32_t slash = path.findLast(u'/');
    YxString name = slash == yx::kNpos ? path : path.substring(slash + 1, yx::kNpos);
    const uint32_t dot = name.find(u'.');
    return dot == yx::kNpos ? name : name.substring(0, dot);
}

}  // namespace

YxSimpleDb::YxSimpleDb() = default;

YxSimpleDb::~YxSimpleDb()
{
    delete summaryRead_;  // before its database
    delete ownedSchemaDb_;
}

YxResult YxSimpleDb::open(const YxString& path, bool create, int64_t base, YxSimpleDb** database)
{
    *database = nullptr;
    const YxString name = storeNameOf(path);
    if (!isSafeName(name)) {
        YxLogger* log = simpleDbLog();
        if (log && log->isErrorEnabled())
            log->error("open: the store name of %ws is not letters, digits and _", path.c_str());
        return yx::kInvalidParameter;
    }
    auto* store = new YxSimpleDb();
    if (!store)
        return yx::kOutOfMemory;
    const bool existedBefore = exists(path);
    YxResult result = create ? yxCreateParentFolder(path) : yx::kOk;
    YxSchemaDb* schemaDb = nullptr;
    if (yx::succeeded(result))
        result = YxSchemaDb::open(path, create, &schemaDb);
    if (yx::succeeded(result))
        result = store->initialize(name, base, schemaDb);
    if (yx::failed(result)) {
        delete store;
        delete schemaDb;
        // Only a file this call made: one that was there holds someone's records.
        if (create && !existedBefore && exists(path))
            YxSchemaDb::dlete(path);
        return result;
    }
    store->ownedSchemaDb_ = schemaDb;
    *database = store;
    return result;
}

bool YxSimpleDb::exists(const YxString& path) { return YxSchemaDb::exists(path); }

YxResult YxSimpleDb::dlete(const YxString& path) { return YxSchemaDb::dlete(path); }

namespace {

// A new text each (copying a handle would share, and append to, the name itself).
YxString tableName(const YxString& name, const char16_t* suffix)
{
    SqlText table(name.c_str());
    table.append(suffix);
    return table.isWhole() ? table.text() : YxString(YxObject());
}

}  // namespace

YxString YxSimpleDb::mainTable() const { return tableName(name_, u"_table0"); }

YxString YxSimpleDb::infoTable() const { return tableName(name_, u"_info0"); }

YxString YxSimpleDb::summaryTable() const { return tableName(name_, u"_summary0"); }

YxString YxSimpleDb::summaryTrigger() const { return tableName(name_, u"_summary_stale0"); }

YxResult YxSimpleDb::run(const SqlText& sql)
{
    return sql.isWhole() ? schemaDb_->execute(sql.text()) : yx::kOutOfMemory;
}

YxResult YxSimpleDb::prepare(const SqlText& sql, YxSchemaDbStmt** statement)
{
    *statement = nullptr;
    if (!sql.isWhole())
        return yx::kOutOfMemory;
    const YxResult result = schemaDb_->createStatement(sql.text(), statement);
    if (yx::failed(result)) {
        YxLogger* log = simpleDbLog();
        if (log && log->isErrorEnabled())
            log->error("statement failed (0x%08X): %ws", result, sql.text().c_str());
    }
    return result;
}

YxResult YxSimpleDb::select(const SqlText& sql, const YxObjectList* parameters, Selection& selection)
{
    // A list memory refused is null, and has no size to ask.
    if (parameters && parameters->isNull())
        return yx::kOutOfMemory;
    YxSchemaDbStmt* made = nullptr;
    YxResult result = prepare(sql, &made);
    selection.statement.reset(made);
    for (uint32_t i = 0; parameters && yx::succeeded(result) && i < parameters->getSize(); ++i)
        result = yxBindByType(*made, static_cast<int32_t>(i), parameters->getAt(i));
    YxSchemaDbCursor* rows = nullptr;
    if (yx::succeeded(result))
        result = schemaDb_->execute(made, &rows);
    selection.rows.reset(rows);
    return result;
}

template <typename Work>
YxResult YxSimpleDb::inTransaction(Work work)
{
    YxResult result = schemaDb_->beginTransaction();
    if (yx::failed(result))
        return result;
    result = work();
    if (yx::succeeded(result))
        result = schemaDb_->commitTransaction();
    if (yx::failed(result))
        schemaDb_->rollbackTransaction();
    return result;
}

YxResult YxSimpleDb::initialize(const YxString& name, int64_t base, YxSchemaDb* schemaDb)
{
    if (!isSafeName(name) || !schemaDb)
        return yx::kInvalidParameter;
    name_ = YxString(name.c_str());
    // A copy memory refused comes back empty or short, and the tables would be named apart.
    if (name_.isNull() || name_.length() != name.length())
        return yx::kOutOfMemory;
    delete summaryRead_;
    summaryRead_ = nullptr;
    schemaDb_ = schemaDb;
    const YxResult result = inTransaction([this] {
        YxResult step = run(SqlText(u"CREATE TABLE IF NOT EXISTS ")
                                .append(mainTable())
                                .append(u" ( x INTEGER PRIMARY KEY AUTOINCREMENT, object BLOB )"));
        if (yx::succeeded(step))
            step = run(SqlText(u"CREATE TABLE IF NOT EXISTS ")
                           .append(infoTable())
                           .append(u" ( yx_key_path TEXT, yx_type INTEGER )"));
        if (yx::succeeded(step))
            step = prepareSummaryColumn();
        if (yx::succeeded(step))
            step = reloadIndexInfo();
        if (yx::succeeded(step))
            step = reloadSummaryFields();
        return step;
    });
    if (yx::failed(result)) {
        schemaDb_ = nullptr;
        indexCount_ = 0;
        summaryFieldCount_ = 0;
        return result;
    }
    base_ = base;
    return result;
}

YxResult YxSimpleDb::reloadIndexInfo()
{
    indexCount_ = 0;
    Selection info;
    YxResult result = select(SqlText(u"SELECT yx_key_path, yx_type FROM ").append(infoTable()), nullptr, info);
    int32_t count = 0;
    if (yx::succeeded(result)) {
        result = forEachRow(info.rows.get(), [&] {
            if (count == kMaxIndexes)
                return yx::kEndOfFile;
            YxString text;
            int32_t type = 0;
            YxResult step = info.rows->getAt(0, text);
            if (yx::succeeded(step))
                step = info.rows->getAt(1, type);
            if (yx::succeeded(step))
                step = YxKeyPath::createFromString(text, indexes_[count].path);
            if (yx::succeeded(step))
                indexes_[count++].type = static_cast<uint8_t>(type);
            return step;
        });
    }
    indexCount_ = yx::succeeded(result) ? count : 0;
    return result;
}

int32_t YxSimpleDb::indexOf(const YxKeyPath& path) const
{
    for (int32_t i = 0; i < indexCount_; ++i) {
        if (indexes_[i].path == path)
            return i;
    }
    return -1;
}

bool YxSimpleDb::hasIndex(const YxKeyPath& path) const { return indexOf(path) >= 0; }

bool YxSimpleDb::addIndex(const YxKeyPath& path, YxObjectType type)
{
    if (!schemaDb_ || indexCount_ >= kMaxIndexes)
        return false;
    IndexSlot slot;
    slot.path = path;
    slot.type = static_cast<uint8_t>(type);
    if (slot.path != path)
        return false;  // out of memory
    const YxResult result = inTransaction([&] { return addIndexSteps(slot); });
    if (yx::failed(result))
        return false;
    indexes_[indexCount_].path = slot.path;
    indexes_[indexCount_].type = slot.type;
    ++indexCount_;
    return true;
}

YxResult YxSimpleDb::addIndexSteps(const IndexSlot& slot)
{
    SqlText addColumn(u"ALTER TABLE ");
    addColumn.append(mainTable()).append(u" ADD COLUMN ");
    // Not through a converted string: one that memory refused reads empty, and a column
    // without its type is still one SQL takes.
    appendColumn(addColumn, slot.path).append(u" ").appendAscii(getColumnTypeString(slot.type));
    YxResult result = run(addColumn);
    if (yx::failed(result))
        return result;

    SqlText createIndex(u"CREATE INDEX IF NOT EXISTS ");
    createIndex.append(name_).append(u"_index").append(slot.path.toString()).append(u" ON ").append(mainTable());
    appendColumn(createIndex.append(u" ( "), slot.path).append(u" ASC )");
    result = run(createIndex);
    if (yx::failed(result))
        return result;

    // The key path goes in as a parameter: a double-quoted literal is an identifier to SQL.
    YxSchemaDbStmt* made = nullptr;
    result =
        prepare(SqlText(u"INSERT INTO ").append(infoTable()).append(u" (yx_key_path, yx_type) VALUES (?, ?)"), &made);
    const Statement describe(made);
    // A text memory refused binds as empty, and the row would then name no index at all.
    const YxString pathText = slot.path.toString();
    if (yx::succeeded(result) && pathText.isNull())
        result = yx::kOutOfMemory;
    if (yx::succeeded(result))
        result = describe->bindString(0, pathText);
    if (yx::succeeded(result))
        result = describe->bindInt(1, slot.type);
    if (yx::succeeded(result))
        result = schemaDb_->execute(describe.get());
    if (yx::succeeded(result))
        result = fillIndexColumn(slot);
    return result;
}

// Rows written before the index came have no value in its column, and a query by it would
// miss them: the column takes each row's value in the index's own transaction.
YxResult YxSimpleDb::fillIndexColumn(const IndexSlot& slot)
{
    // Read first, then write: a table is not changed under its own open query.
    YxObjectList rowIds;
    YxObjectList values;
    if (rowIds.isNull() || values.isNull())
        return yx::kOutOfMemory;
    {
        Selection rows;
        YxResult result = select(SqlText(u"SELECT rowid, object FROM ").append(mainTable()), nullptr, rows);
        if (yx::succeeded(result)) {
            result = forEachRow(rows.rows.get(), [&] {
                int64_t rowId = 0;
                YxObject record;
                YxResult step = rows.rows->getAt(0, rowId);
                if (yx::succeeded(step))
                    step = rows.rows->getAt(1, record);
                if (yx::succeeded(step))
                    step = appendLong(rowIds, rowId);
                if (yx::succeeded(step))
                    step = values.add(YxKeyPath::extract(record, slot.path));
                return step;
            });
        }
        if (yx::failed(result))
            return result;
    }
    SqlText updateSql(u"UPDATE ");
    updateSql.append(mainTable()).append(u" SET ");
    appendColumn(updateSql, slot.path).append(u" = ? WHERE rowid = ?");
    YxSchemaDbStmt* made = nullptr;
    YxResult result = prepare(updateSql, &made);
    const Statement update(made);
    for (uint32_t i = 0; yx::succeeded(result) && i < rowIds.getSize(); ++i) {
        result = yxBindByType(*update, 0, values.getAt(i));
        if (yx::succeeded(result))
            result = update->bindInt64(1, rowIds.getLongAt(i, 0));
        if (yx::succeeded(result))
            result = schemaDb_->execute(update.get());
    }
    return result;
}
