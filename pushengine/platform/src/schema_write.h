// What the keyword index and the conversation tables share over a schema database: a write
// made of several statements in a transaction of its own unless the caller holds one, and the
// running of one prepared statement.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <new>

#include "yx/base/object_list.h"
#include "yx/base/result.h"
#include "yx/base/string.h"
#include "yx/stores/schema_db.h"

namespace yx::platform {

struct StatementDeleter {
    void operator()(YxSchemaDbStmt* statement) const { delete statement; }
};
struct CursorDeleter {
    void operator()(YxSchemaDbCursor* cursor) const { delete cursor; }
};
using Statement = std::unique_ptr<YxSchemaDbStmt, StatementDeleter>;
using Cursor = std::unique_ptr<YxSchemaDbCursor, CursorDeleter>;

// Binds a statement's parameters; the first failure is returned.
using Binder = std::function<YxResult(YxSchemaDbStmt&)>;

// Runs `write` so that all of it or none of it reaches the file: in a transaction of its own,
// committed when it succeeded and rolled back otherwise; inside the caller's transaction (one
// is open, so a begin is refused as out of order) it only runs, and the caller ends it.
YxResult writeAtomically(YxSchemaDb& db, const std::function<YxResult()>& write);

// Runs the schema statements in order, all of them or none.
YxResult createSchema(YxSchemaDb& db, const char16_t* const* statements, size_t count);

// Opens the database at `path` and a new `Store` over it (`initialize` keeps the database); on
// any failure neither is left and the result is "Failed".
template <typename Store>
YxResult openStore(const YxString& path, bool create, Store** out)
{
    *out = nullptr;
    YxSchemaDb* db = nullptr;
    if (yx::failed(YxSchemaDb::open(path, create, &db)))
        return yx::kFailed;
    Store* made = new (std::nothrow) Store();
    if (!made || yx::failed(made->initialize(db))) {
        delete made;
        delete db;
        return yx::kFailed;
    }
    *out = made;
    return yx::kOk;
}

// The statement as text, or "Out of memory" when it could not be made whole: a text cut short
// by a refused allocation would run as another statement, or as none told done.
YxResult sqlText(const char16_t* sql, YxString& text);

// Runs a statement without parameters.
YxResult executeSql(YxSchemaDb& db, const char16_t* sql);

// Prepares `sql` and binds it.
YxResult prepare(YxSchemaDb& db, const char16_t* sql, const Binder& bind, Statement& out);

// Runs a statement that gives no rows.
YxResult executeWrite(YxSchemaDb& db, const char16_t* sql, const Binder& bind);

// Runs a query and calls `row` on each row until it fails (its failure is returned) or the rows
// end. No rows is success.
YxResult forEachRow(YxSchemaDb& db, YxSchemaDbStmt& statement, const std::function<YxResult(YxSchemaDbCursor&)>& row);

// The 64-bit integers of column 0 of every row of a query.
YxResult readIds(YxSchemaDb& db, YxSchemaDbStmt& statement, YxObjectList& ids);

// `text` as a LIKE pattern that matches values starting with it: the text escaped so that its
// "%", "_" and "\" match only themselves, then "%". For "LIKE ? ESCAPE '\'".
YxResult prefixPattern(const YxString& text, YxString& pattern);

}  // namespace yx::platform
