// The engine's own SQL tables go through these three classes only: a database, a prepared
// statement with bound parameters and the rows of a query. Indices of parameters and columns
// count from 0. One implementation maps them onto the platform's database
// (yx/platform/qxv_schema_db.h), which also defines `YxSchemaDb::open`, `exists` and `dlete`.
//
// Statements and cursors belong to whoever received them and are deleted by it, a cursor
// before its statement, every one of them before their database.
#pragma once

#include <cstddef>
#include <cstdint>

#include "yx/base/allocator.h"
#include "yx/base/object.h"
#include "yx/base/result.h"
#include "yx/base/string.h"

namespace yx {

// The answers of the rows' end and of a create request on a file that is there: distinct
// from failure so callers can tell them apart.
inline constexpr YxResult kEndOfFile = 0xC0080002;
inline constexpr YxResult kFileAlreadyExists = 0xC0080004;

}  // namespace yx

// The type a cursor reports for a column: the platform's own codes 0 to 5, 6 for any other.
enum YxSchemaDbColumnType : int32_t {
    Yx_SCHEMA_COLUMN_INT = 0,
    Yx_SCHEMA_COLUMN_INT64 = 1,
    Yx_SCHEMA_COLUMN_DOUBLE = 2,
    Yx_SCHEMA_COLUMN_TEXT = 3,
    Yx_SCHEMA_COLUMN_BLOB = 4,
    // Every `getAt` reads it as 0 or a null value, with success.
    Yx_SCHEMA_COLUMN_NULL = 5,
    Yx_SCHEMA_COLUMN_UNDEFINED = 6,
};

// The engine heap backs the three classes, so a refused allocation yields null, never throws.
class YxSchemaDbAllocated {
public:
    static void* operator new(std::size_t size) noexcept { return yx_allocate(size); }
    static void operator delete(void* block) noexcept { yx_free(block); }

protected:
    ~YxSchemaDbAllocated() = default;
};

class YxSchemaDbStmt : public YxSchemaDbAllocated {
public:
    virtual ~YxSchemaDbStmt() = default;
    virtual YxResult bindInt(int32_t index, int32_t value) = 0;
    virtual YxResult bindInt64(int32_t index, int64_t value) = 0;
    virtual YxResult bindString(int32_t index, const YxString& value) = 0;
    // The object in the engine's binary serialisation, as a BLOB.
    virtual YxResult bindObject(int32_t index, const YxObject& value) = 0;
    virtual YxResult bindNull(int32_t index) = 0;
};

class YxSchemaDbCursor : public YxSchemaDbAllocated {
public:
    virtual ~YxSchemaDbCursor() = default;
    virtual int32_t getColumnCount() = 0;
    virtual YxString getColumnName(int32_t index) = 0;
    virtual int32_t getColumnType(int32_t index) = 0;
    // A BLOB column rebuilt into the object it holds.
    virtual YxResult getAt(int32_t index, YxObject& value) = 0;
    virtual YxResult getAt(int32_t index, YxString& value) = 0;
    virtual YxResult getAt(int32_t index, int32_t& value) = 0;
    virtual YxResult getAt(int32_t index, int64_t& value) = 0;
    // The first call reaches the first row; past the last, `yx::kEndOfFile`.
    virtual YxResult next() = 0;

    // The column read as a value of the given object type (the object database's index
    // columns): "Failed" for the null type or a negative column.
    YxResult getAtByType(int32_t index, YxObjectType type, YxObject& value);
};

class YxSchemaDb : public YxSchemaDbAllocated {
public:
    virtual ~YxSchemaDb() = default;
    // Transactions do not nest: out of order they answer "Invalid state" (0xC0010007).
    virtual YxResult beginTransaction() = 0;
    virtual YxResult commitTransaction() = 0;
    virtual YxResult rollbackTransaction() = 0;
    virtual YxResult execute(const YxString& sql) = 0;
    // Rows the statement gives are dropped.
    virtual YxResult execute(YxSchemaDbStmt* statement) = 0;
    // A query without rows succeeds with a null cursor: test it before reading.
    virtual YxResult execute(YxSchemaDbStmt* statement, YxSchemaDbCursor** cursor) = 0;
    virtual YxResult createStatement(const YxString& sql, YxSchemaDbStmt** statement) = 0;
    virtual YxResult getLastInsertRowId(int64_t& rowId) = 0;

    // Opens (or, with `create`, makes) the database at `path`. A failed open removes only a
    // file it made itself, never one that was there before.
    static YxResult open(const YxString& path, bool create, YxSchemaDb** database);
    static bool exists(const YxString& path);
    static YxResult dlete(const YxString& path);
};

// Makes the folders that lead to the file at `path` (success when they are there).
YxResult yxCreateParentFolder(const YxString& path);
