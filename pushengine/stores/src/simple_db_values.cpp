// Values of the object database's columns by their object type, both ways.
#include "yx/base/datetime.h"
#include "yx/base/scalars.h"
#include "yx/stores/schema_db.h"
#include "yx/stores/simple_db.h"

const char* YxSimpleDb::getColumnTypeString(uint8_t type)
{
    switch (type) {
        case YX_TYPE_BOOLEAN:
        case YX_TYPE_INTEGER:
        case YX_TYPE_LONG:
        case YX_TYPE_DATETIME: return "INTEGER";
        case YX_TYPE_STRING: return "TEXT";
        default: return "BLOB";
    }
}

YxResult yxBindByType(YxSchemaDbStmt& statement, int32_t index, const YxObject& value)
{
    switch (value.getType()) {
        case YX_TYPE_NULL: return statement.bindNull(index);
        case YX_TYPE_BOOLEAN: return statement.bindInt(index, YxBoolean(value).getValue() ? 1 : 0);
        case YX_TYPE_INTEGER: return statement.bindInt(index, YxInteger(value).getValue());
        case YX_TYPE_LONG: return statement.bindInt64(index, YxLong(value).getValue());
        case YX_TYPE_STRING: return statement.bindString(index, YxString(value));
        case YX_TYPE_DATETIME: return statement.bindInt64(index, YxDateTime(value).getMillisValue());
        default: return statement.bindObject(index, value);
    }
}

namespace {

// The column read by type, which may come back null when memory refused the value's box.
YxResult readByType(YxSchemaDbCursor& cursor, int32_t index, YxObjectType type, YxObject& value)
{
    YxResult result = yx::kOk;
    switch (type) {
        case YX_TYPE_BOOLEAN:
        case YX_TYPE_INTEGER: {
            int32_t number = 0;
            result = cursor.getAt(index, number);
            if (yx::succeeded(result))
                value = type == YX_TYPE_BOOLEAN ? YxObject(YxBoolean(number != 0)) : YxObject(YxInteger(number));
            return result;
        }
        case YX_TYPE_LONG:
        case YX_TYPE_DATETIME: {
            int64_t number = 0;
            result = cursor.getAt(index, number);
            if (yx::succeeded(result))
                value = type == YX_TYPE_LONG ? YxObject(YxLong(number)) : YxObject(YxDateTime(number));
            return result;
        }
        case YX_TYPE_STRING: {
            YxString text;
            result = cursor.getAt(index, text);
            if (yx::succeeded(result))
                value = text;
            return result;
        }
        default: return cursor.getAt(index, value);
    }
}

bool readsAsNumber(YxObjectType type)
{
    return type == YX_TYPE_BOOLEAN || type == YX_TYPE_INTEGER || type == YX_TYPE_LONG || type == YX_TYPE_DATETIME;
}

}  // namespace

YxResult YxSchemaDbCursor::getAtByType(int32_t index, YxObjectType type, YxObject& value)
{
    if (type == YX_TYPE_NULL || index < 0)
        return yx::kFailed;
    const YxResult result = readByType(*this, index, type, value);
    // Only a NULL column reads as null text or object, and a number never does: any other
    // null is a value memory refused, which must not pass for the column's.
    if (yx::succeeded(result) && value.isNull() &&
        (readsAsNumber(type) || getColumnType(index) != Yx_SCHEMA_COLUMN_NULL))
        return yx::kOutOfMemory;
    return result;
}
