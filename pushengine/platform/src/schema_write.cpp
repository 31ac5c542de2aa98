#include "schema_write.h"

#include <string>

#include "yx/stores/sql_conditions.h"

namespace yx::platform {

YxResult writeAtomically(YxSchemaDb& db, const std::function<YxResult()>& write)
{
    const YxResult begun = db.beginTransaction();
    const bool joined = begun == yx::kInvalidState;
    if (yx::failed(begun) && !joined)
        return begun;
    const YxResult written = write();
    if (joined)
        return written;
    if (yx::failed(written)) {
        db.rollbackTransaction();
        return written;
    }
    const YxResult committed = db.commitTransaction();
    if (yx::failed(committed))
        db.rollbackTransaction();
    return committed;
}

YxResult createSchema(YxSchemaDb& db, const char16_t* const* statements, size_t count)
{
    return writeAtomically(db, [&] {
        for (size_t i = 0; i < count; ++i) {
            const YxResult r = executeSql(db, statements[i]);
            if (yx::failed(r))
                return r;
        }
        return yx::kOk;
    });
}

YxResult sqlText(const char16_t* sql, YxString& text)
{
    text = YxString(sql);
    return text.length() == std::char_traits<char16_t>::length(sql) ? yx::kOk : yx::kOutOfMemory;
}

YxResult executeSql(YxSchemaDb& db, const char16_t* sql)
{
    YxString text;
    const YxResult made = sqlText(sql, text);
    return yx::failed(made) ? made : db.execute(text);
}

YxResult prepare(YxSchemaDb& db, const char16_t* sql, const Binder& bind, Statement& out)
{
    YxString text;
    YxSchemaDbStmt* made = nullptr;
    YxResult created = sqlText(sql, text);
    if (yx::succeeded(created))
        created = db.createStatement(text, &made);
    if (yx::failed(created))
        return created;
    Statement statement(made);
    if (bind) {
        const YxResult bound = bind(*statement);
        if (yx::failed(bound))
            return bound;
    }
    out = std::move(statement);
    return yx::kOk;
}

YxResult executeWrite(YxSchemaDb& db, const char16_t* sql, const Binder& bind)
{
    Statement statement;
    const YxResult prepared = prepare(db, sql, bind, statement);
    return yx::failed(prepared) ? prepared : db.execute(statement.get());
}

YxResult forEachRow(YxSchemaDb& db, YxSchemaDbStmt& statement, const std::function<YxResult(YxSchemaDbCursor&)>& row)
{
    YxSchemaDbCursor* opened = nullptr;
    const YxResult run = db.execute(&statement, &opened);
    Cursor cursor(opened);
    if (yx::failed(run) || !cursor)
        return run;
    for (;;) {
        const YxResult moved = cursor->next();
        if (moved == yx::kEndOfFile)
            return yx::kOk;
        if (yx::failed(moved))
            return moved;
        const YxResult read = row(*cursor);
        if (yx::failed(read))
            return read;
    }
}

YxResult readIds(YxSchemaDb& db, YxSchemaDbStmt& statement, YxObjectList& ids)
{
    return forEachRow(db, statement, [&ids](YxSchemaDbCursor& row) {
        int64_t id = 0;
        const YxResult read = row.getAt(0, id);
        return yx::failed(read) ? read : ids.addLong(id);
    });
}

YxResult prefixPattern(const YxString& text, YxString& pattern)
{
    // The object database's pattern matches anywhere: its escaping with the leading "%" cut.
    YxString anywhere(u"");
    const YxResult made = yxSqlLikePattern(text, anywhere);
    if (yx::failed(made))
        return made;
    pattern = anywhere.substring(1, anywhere.length() - 1);
    return pattern.length() + 1 == anywhere.length() ? yx::kOk : yx::kOutOfMemory;
}

}  // namespace yx::platform
