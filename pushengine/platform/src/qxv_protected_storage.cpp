#include "yx/platform/qxv_protected_storage.h"

#include <string>

#include "kwd/security/protected_storage.h"
#include "yx/base/base64.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/string.h"
#include "yx/port/conversions.h"

namespace {

Kwd::Base::String kwdName(const char* name) { return Kwd::Base::String(name); }

}  // namespace

YxBlob YxQXVProtectedStorage::getSecret(const char* name)
{
    Kwd::Security::ProtectedStorage storage;
    Kwd::Base::String text;
    if (IsFailed(storage.Construct()) || IsFailed(storage.GetValue(kwdName(name), text)))
        return YxBlob();
    return YxBlob::createFromBase64(kwdStringToYxString(text));
}

YxResult YxQXVProtectedStorage::setSecret(const char* name, const YxBlob& value)
{
    if (value.isNull())
        return yx::kInvalidParameter;
    YxDynamicBufferOutputStream text(YxBase64OutputStream::getEncodedSize(value.getSize(), 0) + 1);
    YxBase64OutputStream encoder(&text, 0);
    if (yx::failed(encoder.write(value.getData(), value.getSize())) || yx::failed(encoder.finish()))
        return yx::kOutOfMemory;
    const std::string base64(reinterpret_cast<const char*>(text.getBuffer()), text.getLength());
    Kwd::Security::ProtectedStorage storage;
    const Kwd::result constructed = storage.Construct();
    if (IsFailed(constructed))
        return kwdResultToYxResult(constructed);
    return kwdResultToYxResult(storage.SetValue(kwdName(name), Kwd::Base::String(base64.c_str())));
}

YxResult YxQXVProtectedStorage::removeSecret(const char* name)
{
    Kwd::Security::ProtectedStorage storage;
    const Kwd::result constructed = storage.Construct();
    if (IsFailed(constructed))
        return kwdResultToYxResult(constructed);
    const Kwd::result removed = storage.RemoveValue(kwdName(name));
    return removed == Kwd::E_KEY_NOT_FOUND ? yx::kOk : kwdResultToYxResult(removed);
}
