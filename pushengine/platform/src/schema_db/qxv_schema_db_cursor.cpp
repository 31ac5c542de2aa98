#include <new>

#include "yx/platform/qxv_schema_db.h"
#include "yx/port/conversions.h"

YxQXVSchemaDbCursor::~YxQXVSchemaDbCursor() { delete enumerator_; }

int32_t YxQXVSchemaDbCursor::getColumnCount() { return enumerator_->GetColumnCount(); }

YxString YxQXVSchemaDbCursor::getColumnName(int32_t index)
{
    return kwdStringToYxString(enumerator_->GetColumnName(index));
}

int32_t YxQXVSchemaDbCursor::getColumnType(int32_t index)
{
    const int type = enumerator_->GetColumnType(index);
    return type >= Yx_SCHEMA_COLUMN_INT && type <= Yx_SCHEMA_COLUMN_NULL ? type : Yx_SCHEMA_COLUMN_UNDEFINED;
}

bool YxQXVSchemaDbCursor::isNullColumn(int32_t index) const
{
    return enumerator_->GetColumnType(index) == Kwd::Io::DB_COLUMNTYPE_NULL;
}

YxResult YxQXVSchemaDbCursor::getAt(int32_t index, int32_t& value)
{
    if (isNullColumn(index)) {
        value = 0;
        return yx::kOk;
    }
    int read = 0;
    const Kwd::result outcome = enumerator_->GetIntAt(index, read);
    if (!IsFailed(outcome))
        value = read;
    return kwdResultToYxResult(outcome);
}

YxResult YxQXVSchemaDbCursor::getAt(int32_t index, int64_t& value)
{
    if (isNullColumn(index)) {
        value = 0;
        return yx::kOk;
    }
    long long read = 0;
    const Kwd::result outcome = enumerator_->GetInt64At(index, read);
    if (!IsFailed(outcome))
        value = read;
    return kwdResultToYxResult(outcome);
}

YxResult YxQXVSchemaDbCursor::getAt(int32_t index, YxString& value)
{
    if (isNullColumn(index)) {
        value = YxString(YxObject());
        return yx::kOk;
    }
    Kwd::Base::String read;
    const Kwd::result outcome = enumerator_->GetStringAt(index, read);
    if (!IsFailed(outcome))
        value = kwdStringToYxString(read);
    return kwdResultToYxResult(outcome);
}

YxResult YxQXVSchemaDbCursor::getAt(int32_t index, YxObject& value)
{
    if (isNullColumn(index)) {
        value = YxObject();
        return yx::kOk;
    }
    Kwd::Base::ByteBuffer buffer;
    Kwd::result outcome = buffer.Construct(enumerator_->GetColumnSize(index));
    if (!IsFailed(outcome))
        outcome = enumerator_->GetBlobAt(index, buffer);
    if (IsFailed(outcome))
        return kwdResultToYxResult(outcome);
    buffer.Flip();
    return byteBufferToYxObject(buffer, value);
}

YxResult YxQXVSchemaDbCursor::next() { return kwdResultToYxResult(enumerator_->MoveNext()); }
