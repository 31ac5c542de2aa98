// The engine's own HTTP exchanges (look-ups, phone-number validation) as typed maps: a
// transaction holds its ids, its result, the request and, once headers arrive, the response.
// They live only as task data between the HTTP client and the tasks, never on the relay link.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"

class YxHTTPMessageHeader : public YxIntArrayMap {
public:
    enum Key : int32_t { kHeaderName = 0x100001, kHeaderValue = 0x100002 };

    YxHTTPMessageHeader() = default;
    explicit YxHTTPMessageHeader(const YxObject& other) : YxIntArrayMap(other) {}
    YxHTTPMessageHeader(const YxString& name, const YxString& value);

    YxResult setName(const YxString& name);
    YxString getName() const;
    YxResult setValue(const YxString& value);
    YxString getValue() const;
};

class YxHTTPMessage : public YxIntArrayMap {
public:
    enum Key : int32_t {
        kParentTransactionId = 0x100003,
        kMessageBody = 0x100004,
        kHeaderList = 0x100005,
        kMessageBodyFileName = 0x10000D,
    };

    YxHTTPMessage() = default;
    explicit YxHTTPMessage(const YxObject& other) : YxIntArrayMap(other) {}
    explicit YxHTTPMessage(int32_t parentTransactionId);

    YxResult setParentTransactionId(int32_t id);
    int32_t getParentTransactionId() const;
    YxResult setMessageBody(const YxString& body);
    YxString getMessageBody() const;
    YxResult setHeaderList(const YxObjectList& headers);
    YxObjectList getHeaderList() const;
    YxResult setMessageBodyFileName(const YxString& name);
    YxString getMessageBodyFileName() const;

    uint32_t getHeaderCount() const;
    // Past the end: a header without data; no list at all: a header with empty name and value.
    YxHTTPMessageHeader getHeaderAtIndex(uint32_t index) const;
    // The first header of that name, ignoring letter case; a header without data when none.
    YxHTTPMessageHeader getHeader(const YxString& name) const;
    // Replaces (moving it last) or appends; true when a header of that name was replaced.
    bool addHTTPHeader(const YxString& name, const YxString& value);

protected:
    YxHTTPMessage(int32_t parentTransactionId, int32_t reserve);
};

class YxHTTPRequest : public YxHTTPMessage {
public:
    enum Key : int32_t { kTargetUrl = 0x100006, kMethod = 0x10000E };

    YxHTTPRequest() = default;
    explicit YxHTTPRequest(const YxObject& other) : YxHTTPMessage(other) {}
    YxHTTPRequest(const YxString& targetUrl, int32_t parentTransactionId);

    YxResult setTargetUrl(const YxString& url);
    YxString getTargetUrl() const;
    YxResult setMethod(const YxString& method);
    YxString getMethod() const;
};

class YxHTTPResponse : public YxHTTPMessage {
public:
    enum Key : int32_t { kResponseStatusCode = 0x100007 };

    YxHTTPResponse() = default;
    explicit YxHTTPResponse(const YxObject& other) : YxHTTPMessage(other) {}
    explicit YxHTTPResponse(int32_t parentTransactionId) : YxHTTPMessage(parentTransactionId) {}

    YxResult setResponseStatusCode(int32_t status);
    // 200 when no status was set.
    int32_t getResponseStatusCode() const;
};

class YxHTTPTransaction : public YxIntArrayMap {
public:
    enum Key : int32_t {
        kParentTaskId = 0x100008,
        kResultCode = 0x100009,
        kTransactionId = 0x10000A,
        kRequest = 0x10000B,
        kResponse = 0x10000C,
    };

    YxHTTPTransaction() = default;
    explicit YxHTTPTransaction(const YxObject& other) : YxIntArrayMap(other) {}
    YxHTTPTransaction(uint32_t id, const YxString& targetUrl, uint32_t parentTaskId);
    YxHTTPTransaction(uint32_t id, uint32_t parentTaskId) : YxHTTPTransaction(id, YxString(), parentTaskId) {}

    YxResult setParentTaskId(uint32_t taskId);
    uint32_t getParentTaskId() const;
    // Kept zero-extended in a Long; read back as its low 32 bits.
    YxResult setResultCode(YxResult result);
    YxResult getResultCode() const;
    YxResult setTransactionId(uint32_t id);
    uint32_t getTransactionId() const;
    YxResult setRequest(const YxHTTPRequest& request);
    YxHTTPRequest getRequest() const;
    YxResult setResponse(const YxHTTPResponse& response);
    // Null until the response headers arrived.
    YxHTTPResponse getResponse() const;
};
