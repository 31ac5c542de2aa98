#include <new>

#include "yx/platform/qxv_schema_db.h"
#include "yx/port/conversions.h"

YxQXVSchemaDbStmt::YxQXVSchemaDbStmt(Kwd::Io::DbStatement* statement, const YxString& sql)
    : statement_(statement), sql_(sql)
{}

YxQXVSchemaDbStmt::~YxQXVSchemaDbStmt()
{
    if (boundBuffers_) {
        Kwd::Base::Collection::ArrayListT<Kwd::Base::ByteBuffer*>* buffers = boundBuffers_->GetValuesN();
        if (buffers) {
            for (int i = 0; i < buffers->GetCount(); ++i) {
                Kwd::Base::ByteBuffer* buffer = nullptr;
                if (!IsFailed(buffers->GetAt(i, buffer)))
                    delete buffer;
            }
            delete buffers;
        }
    }
    delete statement_;
    delete boundBuffers_;
}

YxResult YxQXVSchemaDbStmt::initialize()
{
    boundBuffers_ = new (std::nothrow) Kwd::Base::Collection::HashMapT<int, Kwd::Base::ByteBuffer*>();
    if (!boundBuffers_)
        return yx::kOutOfMemory;
    return kwdResultToYxResult(boundBuffers_->Construct(16, 0.75f));
}

YxResult YxQXVSchemaDbStmt::bindInt(int32_t index, int32_t value)
{
    return kwdResultToYxResult(statement_->BindInt(index, value));
}

YxResult YxQXVSchemaDbStmt::bindInt64(int32_t index, int64_t value)
{
    return kwdResultToYxResult(statement_->BindInt64(index, value));
}

YxResult YxQXVSchemaDbStmt::bindString(int32_t index, const YxString& value)
{
    return kwdResultToYxResult(statement_->BindString(index, yxStringToKwdString(value)));
}

YxResult YxQXVSchemaDbStmt::bindNull(int32_t index) { return kwdResultToYxResult(statement_->BindNull(index)); }

YxResult YxQXVSchemaDbStmt::bindObject(int32_t index, const YxObject& value)
{
    auto* buffer = new (std::nothrow) Kwd::Base::ByteBuffer();
    if (!buffer)
        return yx::kOutOfMemory;
    YxResult result = yxObjectToByteBuffer(value, *buffer);
    if (yx::succeeded(result))
        result = bindBuffer(index, buffer);
    if (yx::failed(result))
        delete buffer;
    return result;
}

YxResult YxQXVSchemaDbStmt::bindBuffer(int32_t index, Kwd::Base::ByteBuffer* buffer)
{
    Kwd::Base::ByteBuffer* previous = nullptr;
    if (!IsFailed(boundBuffers_->GetValue(index, previous))) {
        boundBuffers_->Remove(index);
        delete previous;
    }
    YxResult result = kwdResultToYxResult(boundBuffers_->Add(index, buffer));
    if (yx::failed(result))
        return result;
    result = kwdResultToYxResult(statement_->BindBlob(index, *buffer));
    if (yx::failed(result))
        boundBuffers_->Remove(index);
    return result;
}
