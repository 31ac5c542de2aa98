// The payloads of a resource fetch (content 6): what the device asks the relay for and what
// the server answers. The maps use small key ids that the key-name table does not name, so the
// IPC's text shows them by id only.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/sync/record_values.h"

// A list of typed elements under one key of a record: strings or int maps.
class YxRecordList {
public:
    YxRecordList(YxIntArrayMap& record, int32_t key) : record_(record), key_(key) {}
    // 0 when the key is absent or holds no list.
    uint32_t count() const { return record_.getList(key_).getSize(); }
    // The element at index when it has `type`, otherwise (or without a list) null.
    YxObject at(uint32_t index, YxObjectType type) const;
    // A new empty list goes under the key first when it holds none.
    YxResult add(const YxObject& value);
    // "Not found" without a list or an element at index.
    YxResult removeAt(uint32_t index);

private:
    YxIntArrayMap& record_;
    int32_t key_;
};

class YxResourceObject : public YxIntArrayMap {
public:
    static constexpr int32_t kErrorKey = 0;
    static constexpr int32_t kUniqueIdKey = 101;
    static constexpr int32_t kBaseIdKey = 102;
    static constexpr int32_t kProvisioningIdKey = 103;
    static constexpr int32_t kLocaleIdKey = 104;
    static constexpr int32_t kContentTypeKey = 105;
    static constexpr int32_t kTimestampKey = 106;
    static constexpr int32_t kDataSizeKey = 107;
    static constexpr int32_t kDataKey = 108;

    YxResourceObject() = default;
    explicit YxResourceObject(const YxObject& data) : YxIntArrayMap(data) {}

    bool hasResourceUniqueId() const { return containsKey(kUniqueIdKey); }
    YxString getResourceUniqueId() const { return getString(kUniqueIdKey); }
    YxResult setResourceUniqueId(const YxString& id) { return yx::sync::putValue(*this, kUniqueIdKey, id); }
    // The id by which the device asks for the resource.
    bool hasResourceBaseId() const { return containsKey(kBaseIdKey); }
    YxString getResourceBaseId() const { return getString(kBaseIdKey); }
    YxResult setResourceBaseId(const YxString& id) { return yx::sync::putValue(*this, kBaseIdKey, id); }
    bool hasProvisioningId() const { return containsKey(kProvisioningIdKey); }
    YxString getProvisioningId() const { return getString(kProvisioningIdKey); }
    YxResult setProvisioningId(const YxString& id) { return yx::sync::putValue(*this, kProvisioningIdKey, id); }
    bool hasLocaleId() const { return containsKey(kLocaleIdKey); }
    YxString getLocaleId() const { return getString(kLocaleIdKey); }
    YxResult setLocaleId(const YxString& id) { return yx::sync::putValue(*this, kLocaleIdKey, id); }
    // The content types a request accepts; a server's resource may carry its one type here
    // as a string instead.
    bool hasContentTypeList() const { return containsKey(kContentTypeKey); }
    uint32_t getContentTypeCount() const { return contentTypes().count(); }
    YxString getContentType(uint32_t index) const { return YxString(contentTypes().at(index, YX_TYPE_STRING)); }
    YxResult addContentType(const YxString& type) { return contentTypes().add(type); }
    YxResult removeContentType(uint32_t index) { return contentTypes().removeAt(index); }
    bool hasTimestamp() const { return containsKey(kTimestampKey); }
    YxDateTime getTimestamp() const { return getDateTime(kTimestampKey); }
    YxResult setTimestamp(const YxDateTime& time) { return yx::sync::putValue(*this, kTimestampKey, time); }
    bool hasDataSize() const { return containsKey(kDataSizeKey); }
    int32_t getDataSize() const { return getInt(kDataSizeKey, 0); }
    YxResult setDataSize(int32_t size) { return yx::sync::putInt(*this, kDataSizeKey, size); }
    bool hasData() const { return containsKey(kDataKey); }
    YxBlob getData() const { return getBlob(kDataKey); }
    YxResult setData(const YxBlob& data) { return yx::sync::putValue(*this, kDataKey, data); }

private:
    YxRecordList contentTypes() const { return YxRecordList(const_cast<YxResourceObject&>(*this), kContentTypeKey); }
};

// The resource list of a request or a response, under key 3.
class YxResourceListRecord : public YxIntArrayMap {
public:
    static constexpr int32_t kResourcesKey = 3;

    YxResourceListRecord() = default;
    explicit YxResourceListRecord(const YxObject& data) : YxIntArrayMap(data) {}

    bool hasResources() const { return containsKey(kResourcesKey); }
    uint32_t getResourceCount() const { return resources().count(); }
    YxResourceObject getResource(uint32_t index) const
    {
        return YxResourceObject(resources().at(index, YX_TYPE_INT_ARRAY_MAP));
    }
    YxResult addResource(const YxResourceObject& resource) { return resources().add(resource); }
    YxResult removeResource(uint32_t index) { return resources().removeAt(index); }

private:
    YxRecordList resources() const { return YxRecordList(const_cast<YxResourceListRecord&>(*this), kResourcesKey); }
};

class YxResourceInfoRequest : public YxResourceListRecord {
public:
    static constexpr int32_t kProtocolVersionKey = 1;
    static constexpr int32_t kMaximumResponseDataSizeKey = 2;

    YxResourceInfoRequest() = default;
    explicit YxResourceInfoRequest(const YxObject& data) : YxResourceListRecord(data) {}
    explicit YxResourceInfoRequest(int32_t protocolVersion);

    bool hasProtocolVersion() const { return containsKey(kProtocolVersionKey); }
    int32_t getProtocolVersion() const { return getInt(kProtocolVersionKey, 0); }
    YxResult setProtocolVersion(int32_t version) { return yx::sync::putInt(*this, kProtocolVersionKey, version); }
    // The largest response the device accepts, in bytes.
    bool hasMaximumResponseDataSize() const { return containsKey(kMaximumResponseDataSizeKey); }
    int32_t getMaximumResponseDataSize() const { return getInt(kMaximumResponseDataSizeKey, 0); }
    YxResult setMaximumResponseDataSize(int32_t size)
    {
        return yx::sync::putInt(*this, kMaximumResponseDataSizeKey, size);
    }
};

class YxResourceInfoResponse : public YxResourceListRecord {
public:
    static constexpr int32_t kErrorKey = 0;

    YxResourceInfoResponse() = default;
    explicit YxResourceInfoResponse(const YxObject& data) : YxResourceListRecord(data) {}

    // Set when the request failed.
    bool hasErrorInformation() const { return containsKey(kErrorKey); }
    YxError getErrorInformation() const { return getError(kErrorKey); }
    YxResult setErrorInformation(const YxError& error) { return yx::sync::putValue(*this, kErrorKey, error); }
};
