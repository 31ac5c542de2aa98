// Pieces of the object database's SQL text. Only key path texts (digits and "_"), table
// names (letters, digits and "_", checked when the store opens) and numbers go into it;
// every value is a bound parameter.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "yx/base/logger.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"
#include "yx/stores/key_path.h"
#include "yx/stores/schema_db.h"

namespace yx::simpledb {

inline YxLogger* simpleDbLog() { return YxLogger::getLogger("YxSimpleDb"); }

// SQL text built piece by piece. Memory may refuse a piece, and a statement missing a piece
// (its WHERE, say) could touch every row: a text that lost one is never run.
class SqlText {
public:
    explicit SqlText(const char16_t* start) { append(start); }

    // A null piece is one memory refused (a copied text's buffer).
    SqlText& append(const char16_t* piece)
    {
        if (!piece) {
            whole_ = false;
            return *this;
        }
        expected_ += std::char_traits<char16_t>::length(piece);
        text_.append(piece);
        return *this;
    }
    SqlText& append(char16_t c)
    {
        ++expected_;
        text_.append(c);
        return *this;
    }
    // Plain ASCII, such as a column type, unit by unit: nothing to convert, nothing to lose.
    SqlText& appendAscii(const char* piece)
    {
        for (const char* c = piece; *c; ++c)
            append(static_cast<char16_t>(*c));
        return *this;
    }
    // A null piece is one memory refused.
    SqlText& append(const YxString& piece)
    {
        whole_ = whole_ && !piece.isNull();
        expected_ += piece.isNull() ? 0 : piece.length();
        text_.append(piece);
        return *this;
    }
    void markIncomplete() { whole_ = false; }

    bool isWhole() const { return whole_ && !text_.isNull() && text_.length() == expected_; }
    const YxString& text() const { return text_; }

private:
    YxString text_;
    uint32_t expected_ = 0;
    bool whole_ = true;
};

inline SqlText& appendNumber(SqlText& text, int64_t number) { return text.appendAscii(std::to_string(number).c_str()); }

// "key" and the path's text: the column of the index on it.
inline SqlText& appendColumn(SqlText& text, const YxKeyPath& path)
{
    YxString ids;
    if (yx::failed(path.toString(ids)))
        text.markIncomplete();
    return text.append(u"key").append(ids);
}

// A long appended to the list, or "Out of memory": the list's own addLong takes a box that
// memory refused as a null element, and an id read back from it as 0 names another row.
inline YxResult appendLong(YxObjectList& list, int64_t value)
{
    const YxLong boxed(value);
    return boxed.isNull() ? yx::kOutOfMemory : list.add(boxed);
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
