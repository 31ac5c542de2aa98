#include "yx/records/http_transaction.h"

#include "record_store.h"
#include "yx/base/scalars.h"

namespace {

YxObject valueOf(const YxIntArrayMap& map, int32_t key, YxObjectType type)
{
    const YxObject value = map.isNull() ? YxObject() : map.get(key);
    return value.getType() == type ? value : YxObject();
}

YxString stringOf(const YxIntArrayMap& map, int32_t key) { return YxString(valueOf(map, key, YX_TYPE_STRING)); }

int32_t intOf(const YxIntArrayMap& map, int32_t key, int32_t fallback)
{
    return map.isNull() ? fallback : map.getInt(key, fallback);
}

bool sameName(const YxHTTPMessageHeader& header, const YxString& name)
{
    const YxString own = header.getName();
    return !own.isNull() && !name.isNull() && own.text().equalsIgnoreCase(name.text());
}

}  // namespace

YxHTTPMessageHeader::YxHTTPMessageHeader(const YxString& name, const YxString& value) : YxIntArrayMap(2)
{
    setName(name);
    setValue(value);
}

YxResult YxHTTPMessageHeader::setName(const YxString& name) { return storeRecordValue(*this, kHeaderName, name); }
YxString YxHTTPMessageHeader::getName() const { return stringOf(*this, kHeaderName); }
YxResult YxHTTPMessageHeader::setValue(const YxString& value) { return storeRecordValue(*this, kHeaderValue, value); }
YxString YxHTTPMessageHeader::getValue() const { return stringOf(*this, kHeaderValue); }

YxHTTPMessage::YxHTTPMessage(int32_t parentTransactionId) : YxHTTPMessage(parentTransactionId, 3) {}

YxHTTPMessage::YxHTTPMessage(int32_t parentTransactionId, int32_t reserve) : YxIntArrayMap(reserve)
{
    setParentTransactionId(parentTransactionId);
}

YxResult YxHTTPMessage::setParentTransactionId(int32_t id)
{
    return storeRecordValue(*this, kParentTransactionId, YxInteger(id));
}
int32_t YxHTTPMessage::getParentTransactionId() const { return intOf(*this, kParentTransactionId, 0); }
YxResult YxHTTPMessage::setMessageBody(const YxString& body) { return storeRecordValue(*this, kMessageBody, body); }
YxString YxHTTPMessage::getMessageBody() const { return stringOf(*this, kMessageBody); }
YxResult YxHTTPMessage::setHeaderList(const YxObjectList& headers)
{
    return storeRecordValue(*this, kHeaderList, headers);
}
YxObjectList YxHTTPMessage::getHeaderList() const { return YxObjectList(valueOf(*this, kHeaderList, YX_TYPE_LIST)); }
YxResult YxHTTPMessage::setMessageBodyFileName(const YxString& name)
{
    return storeRecordValue(*this, kMessageBodyFileName, name);
}
YxString YxHTTPMessage::getMessageBodyFileName() const { return stringOf(*this, kMessageBodyFileName); }

uint32_t YxHTTPMessage::getHeaderCount() const
{
    const YxObjectList headers = getHeaderList();
    return headers.isNull() ? 0 : headers.getSize();
}

YxHTTPMessageHeader YxHTTPMessage::getHeaderAtIndex(uint32_t index) const
{
    const YxObjectList headers = getHeaderList();
    if (headers.isNull())
        return YxHTTPMessageHeader(YxString(u""), YxString(u""));
    if (index < headers.getSize())
        return YxHTTPMessageHeader(headers.getAt(index));
    return YxHTTPMessageHeader();
}

YxHTTPMessageHeader YxHTTPMessage::getHeader(const YxString& name) const
{
    for (uint32_t i = 0; i < getHeaderCount(); ++i) {
        const YxHTTPMessageHeader header = getHeaderAtIndex(i);
        if (sameName(header, name))
            return header;
    }
    return YxHTTPMessageHeader();
}

bool YxHTTPMessage::addHTTPHeader(const YxString& name, const YxString& value)
{
    YxObjectList headers = getHeaderList();
    if (headers.isNull())
        headers = YxObjectList();
    bool replaced = false;
    for (uint32_t i = 0; i < headers.getSize() && !replaced; ++i) {
        if (sameName(YxHTTPMessageHeader(headers.getAt(i)), name)) {
            headers.removeAt(i);
            replaced = true;
        }
    }
    headers.add(YxHTTPMessageHeader(name, value));
    setHeaderList(headers);
    return replaced;
}

YxHTTPRequest::YxHTTPRequest(const YxString& targetUrl, int32_t parentTransactionId)
    : YxHTTPMessage(parentTransactionId)
{
    setTargetUrl(targetUrl);
}

YxResult YxHTTPRequest::setTargetUrl(const YxString& url) { return storeRecordValue(*this, kTargetUrl, url); }
YxString YxHTTPRequest::getTargetUrl() const { return stringOf(*this, kTargetUrl); }
YxResult YxHTTPRequest::setMethod(const YxString& method) { return storeRecordValue(*this, kMethod, method); }
YxString YxHTTPRequest::getMethod() const { return stringOf(*this, kMethod); }

YxResult YxHTTPResponse::setResponseStatusCode(int32_t status)
{
    return storeRecordValue(*this, kResponseStatusCode, YxInteger(status));
}
int32_t YxHTTPResponse::getResponseStatusCode() const { return intOf(*this, kResponseStatusCode, 200); }

YxHTTPTransaction::YxHTTPTransaction(uint32_t id, const YxString& targetUrl, uint32_t parentTaskId) : YxIntArrayMap(5)
{
    setTransactionId(id);
    setParentTaskId(parentTaskId);
    setResultCode(yx::kOk);
    setRequest(YxHTTPRequest(targetUrl, static_cast<int32_t>(id)));
}

YxResult YxHTTPTransaction::setParentTaskId(uint32_t taskId)
{
    return storeRecordValue(*this, kParentTaskId, YxInteger(static_cast<int32_t>(taskId)));
}
uint32_t YxHTTPTransaction::getParentTaskId() const { return static_cast<uint32_t>(intOf(*this, kParentTaskId, 0)); }

YxResult YxHTTPTransaction::setResultCode(YxResult result)
{
    return storeRecordValue(*this, kResultCode, YxLong(static_cast<int64_t>(static_cast<uint64_t>(result))));
}

YxResult YxHTTPTransaction::getResultCode() const
{
    return static_cast<YxResult>(static_cast<uint64_t>(isNull() ? 0 : getLong(kResultCode, 0)) & 0xFFFFFFFFu);
}

YxResult YxHTTPTransaction::setTransactionId(uint32_t id)
{
    return storeRecordValue(*this, kTransactionId, YxInteger(static_cast<int32_t>(id)));
}
uint32_t YxHTTPTransaction::getTransactionId() const { return static_cast<uint32_t>(intOf(*this, kTransactionId, 0)); }
YxResult YxHTTPTransaction::setRequest(const YxHTTPRequest& request)
{
    return storeRecordValue(*this, kRequest, request);
}
YxHTTPRequest YxHTTPTransaction::getRequest() const
{
    return YxHTTPRequest(valueOf(*this, kRequest, YX_TYPE_INT_ARRAY_MAP));
}
YxResult YxHTTPTransaction::setResponse(const YxHTTPResponse& response)
{
    return storeRecordValue(*this, kResponse, response);
}
YxHTTPResponse YxHTTPTransaction::getResponse() const
{
    return YxHTTPResponse(valueOf(*this, kResponse, YX_TYPE_INT_ARRAY_MAP));
}
