// Pieces of the object database's SQL text. Only key path texts (digits and "_"), table
// names (letters, digits and "_", checked when the store opens) and numbers go into it;
// every value is a bound parameter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "yx/base/logger.h"
#include "yx/base/string.h"
#include "yx/stores/key_path.h"
#include "yx/stores/schema_db.h"

namespace yx::simpledb {

inline YxLogger* simpleDbLog() { return YxLogger::getLogger("YxSimpleDb"); }

inline YxString& appendNumber(YxString& text, int64_t number)
{
    for (char digit : std::to_string(number))
        text.append(static_cast<char16_t>(digit));
    return text;
}

// "key" and the path's text: the column of the index on it.
inline YxString& appendColumn(YxString& text, const YxKeyPath& path)
{
    return text.append(u"key").append(path.toString());
}

// Statements and cursors are deleted by whoever received them.
using Statement = std::unique_ptr<YxSchemaDbStmt>;
using Cursor = std::unique_ptr<YxSchemaDbCursor>;

// A query's statement and the rows it gave (none when it matched nothing); the rows go
// before their statement.
struct Selection {
    Statement statement;
    Cursor rows;
};

// Calls `row` on each row in turn: success at the end of the rows, or when `row` itself
// answers "End of file" to stop early; else the first failure.
template <typename Row>
YxResult forEachRow(YxSchemaDbCursor* rows, Row row)
{
    if (!rows)
        return yx::kOk;
    for (;;) {
        YxResult result = rows->next();
        if (yx::succeeded(result))
            result = row();
        if (result == yx::kEndOfFile)
            return yx::kOk;
        if (yx::failed(result))
            return result;
    }
}

}  // namespace yx::simpledb
