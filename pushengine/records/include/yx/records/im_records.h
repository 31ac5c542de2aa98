// The instant-messaging records: what the IM service exchanges with the relay's IM gateway
// (content 283) and with the IM client application. Each is an integer map sharing the data
// it was made over; the names shown in the XML form come from the engine's key-name table.
#pragma once

#include <cstdint>

#include "yx/base/blob.h"
#include "yx/base/datetime.h"
#include "yx/base/error.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"

enum YxPresenceType : int32_t {
    Yx_PRESENCE_UNKNOWN = 0,
    Yx_PRESENCE_AVAILABLE = 1,
    Yx_PRESENCE_AWAY = 2,
    Yx_PRESENCE_BUSY = 3,
    Yx_PRESENCE_BE_RIGHT_BACK = 4,
    Yx_PRESENCE_EXTENDED_AWAY = 5,
    Yx_PRESENCE_INVISIBLE = 6,
    Yx_PRESENCE_OFFLINE = 7,
};

enum YxSubscriptionStatus : int32_t {
    Yx_SUBSCRIPTION_NONE = 0,
    Yx_SUBSCRIPTION_ALLOWED = 1,
    Yx_SUBSCRIPTION_BLOCKED = 2,
    Yx_SUBSCRIPTION_PENDNG = 3,  // an invitation not yet answered
};

enum YxIMOperationMode : int32_t {
    Yx_IM_MODE_OFFLINE = 0,
    Yx_IM_MODE_INACTIVE = 1,
    Yx_IM_MODE_ONLINE = 2,
};

// The server-side gateway to the public IM network; 6 to 9 are states of this client.
enum YxGatewayStatus : int32_t {
    Yx_GATEWAY_UNKNOWN = 0,
    Yx_GATEWAY_ONLINE = 1,
    Yx_GATEWAY_OFFLINE = 2,
    Yx_GATEWAY_OVERTAKEN = 3,
    Yx_GATEWAY_UNREACHABLE = 4,
    Yx_GATEWAY_ERROR = 5,
    Yx_GATEWAY_CLIENT_PAUSED = 6,
    Yx_GATEWAY_CLIENT_ROAMING = 7,
    Yx_GATEWAY_CLIENT_LOW_BATTERY = 8,
    Yx_GATEWAY_CLIENT_OUTSIDE_PUSH_WINDOW = 9,
};

// Set by the engine on a message composed on the device; other types are the server's.
enum YxInstantMessageType : int32_t { Yx_IM_MESSAGE_FROM_DEVICE = 1 };

namespace yx::records {

// The log texts, each with one "%d" for the value.
const char* operationModeLogFormat(int32_t mode);
const char* gatewayStatusLogFormat(int32_t status);

namespace im {

enum Key : int32_t {
    kDeleteRequest = 0x107405,
    kUserId = 0x107406,
    kNickname = 0x107407,
    kTimestamp = 0x107408,
    kPresenceType = 0x107409,
    kStatusText = 0x10740a,
    kFromSubscription = 0x10740b,
    kToSubscription = 0x10740c,
    kGroups = 0x10740d,
    kComplete = 0x10740f,
    kError = 0x107411,
    kGatewayStatus = 0x107412,
    kOperationMode = 0x107413,
    kMessageType = 0x107414,
    kFromUserId = 0x107415,
    kToUserId = 0x107416,
    kThreadId = 0x107417,
    kContentType = 0x107418,
    kSubject = 0x107419,
    kBody = 0x10741a,
    kRoster = 0x10741b,
    kResource = 0x10741c,
    kFromResource = 0x10741d,
    kToResource = 0x10741e,
    kAvatarHash = 0x107429,
    kAvatarContentType = 0x10742a,
    kAvatarData = 0x10742b,
    kServerTimestamp = 0x10742c,  // shared with the roster's avatar file path, hence its name
    kStateReset = 0x10742d,
    kOwnRoster = 0x10742e,
    kProtocolVersion = 0x10742f,
    kExternalInvite = 0x107430,
    kInvitePhoneList = 0x107431,
    kInviteEmailList = 0x107432,
    kNetworkChangePhoneList = 0x107435,
};

// Enumerations are stored as 32-bit integers and read back through an 8-bit cast.
template <typename Enum>
Enum enumAt(const YxIntArrayMap& map, int32_t key)
{
    return static_cast<Enum>(static_cast<uint8_t>(map.getInt(key, 0)));
}

}  // namespace im
}  // namespace yx::records

// An invitation to a person not yet on the IM network, attached to a roster entry.
class YxExternalInviteEntry : public YxIntArrayMap {
public:
    YxExternalInviteEntry() = default;
    explicit YxExternalInviteEntry(const YxObject& data) : YxIntArrayMap(data) {}
    YxObjectList getPhoneList() const { return getList(yx::records::im::kInvitePhoneList); }
    void setPhoneList(const YxObjectList& value) { put(yx::records::im::kInvitePhoneList, value); }
    bool hasPhoneList() const { return containsKey(yx::records::im::kInvitePhoneList); }
    YxObjectList getEmailList() const { return getList(yx::records::im::kInviteEmailList); }
    void setEmailList(const YxObjectList& value) { put(yx::records::im::kInviteEmailList, value); }
    bool hasEmailList() const { return containsKey(yx::records::im::kInviteEmailList); }
};

// One contact of an IM account's roster.
class YxRosterEntry : public YxIntArrayMap {
public:
    YxRosterEntry() = default;
    explicit YxRosterEntry(const YxObject& data) : YxIntArrayMap(data) {}
    YxString getUserId() const { return getString(yx::records::im::kUserId); }
    void setUserId(const YxString& value) { put(yx::records::im::kUserId, value); }
    bool hasUserId() const { return containsKey(yx::records::im::kUserId); }
    YxString getNickname() const { return getString(yx::records::im::kNickname); }
    void setNickname(const YxString& value) { put(yx::records::im::kNickname, value); }
    bool hasNickname() const { return containsKey(yx::records::im::kNickname); }
    YxDateTime getTimestamp() const { return getDateTime(yx::records::im::kTimestamp); }
    void setTimestamp(const YxDateTime& value) { put(yx::records::im::kTimestamp, value); }
    bool hasTimestamp() const { return containsKey(yx::records::im::kTimestamp); }
    YxPresenceType getPresenceType() const
    {
        return yx::records::im::enumAt<YxPresenceType>(*this, yx::records::im::kPresenceType);
    }
    void setPresenceType(YxPresenceType value) { putInt(yx::records::im::kPresenceType, value); }
    bool hasPresenceType() const { return containsKey(yx::records::im::kPresenceType); }
    YxString getStatusText() const { return getString(yx::records::im::kStatusText); }
    void setStatusText(const YxString& value) { put(yx::records::im::kStatusText, value); }
    bool hasStatusText() const { return containsKey(yx::records::im::kStatusText); }
    YxSubscriptionStatus getFromSubscriptionStatus() const
    {
        return yx::records::im::enumAt<YxSubscriptionStatus>(*this, yx::records::im::kFromSubscription);
    }
    void setFromSubscriptionStatus(YxSubscriptionStatus value) { putInt(yx::records::im::kFromSubscription, value); }
    bool hasFromSubscriptionStatus() const { return containsKey(yx::records::im::kFromSubscription); }
    YxSubscriptionStatus getToSubscriptionStatus() const
    {
        return yx::records::im::enumAt<YxSubscriptionStatus>(*this, yx::records::im::kToSubscription);
    }
    void setToSubscriptionStatus(YxSubscriptionStatus value) { putInt(yx::records::im::kToSubscription, value); }
    bool hasToSubscriptionStatus() const { return containsKey(yx::records::im::kToSubscription); }
    YxObjectList getGroups() const { return getList(yx::records::im::kGroups); }
    void setGroups(const YxObjectList& value) { put(yx::records::im::kGroups, value); }
    bool hasGroups() const { return containsKey(yx::records::im::kGroups); }
    bool isDeleteRequest() const { return getBoolean(yx::records::im::kDeleteRequest, false); }
    void setDeleteRequest(bool value) { putBoolean(yx::records::im::kDeleteRequest, value); }
    bool hasDeleteRequest() const { return containsKey(yx::records::im::kDeleteRequest); }
    YxExternalInviteEntry getExternalInviteEntry() const
    {
        return YxExternalInviteEntry(getIntArrayMap(yx::records::im::kExternalInvite));
    }
    void setExternalInviteEntry(const YxExternalInviteEntry& value) { put(yx::records::im::kExternalInvite, value); }
    bool hasExternalInviteEntry() const { return containsKey(yx::records::im::kExternalInvite); }
    YxString getAvatarHash() const { return getString(yx::records::im::kAvatarHash); }
    // A null hash removes the key: a roster entry never carries a null hash.
    void setAvatarHash(const YxString& hash);
    bool hasAvatarHash() const { return containsKey(yx::records::im::kAvatarHash); }
};

// One message.
class YxInstantMessage : public YxIntArrayMap {
public:
    YxInstantMessage() = default;
    explicit YxInstantMessage(const YxObject& data) : YxIntArrayMap(data) {}
    YxInstantMessageType getInstantMessageType() const
    {
        return yx::records::im::enumAt<YxInstantMessageType>(*this, yx::records::im::kMessageType);
    }
    void setInstantMessageType(YxInstantMessageType value) { putInt(yx::records::im::kMessageType, value); }
    bool hasInstantMessageType() const { return containsKey(yx::records::im::kMessageType); }
    YxString getFromUserId() const { return getString(yx::records::im::kFromUserId); }
    void setFromUserId(const YxString& value) { put(yx::records::im::kFromUserId, value); }
    bool hasFromUserId() const { return containsKey(yx::records::im::kFromUserId); }
    YxString getToUserId() const { return getString(yx::records::im::kToUserId); }
    void setToUserId(const YxString& value) { put(yx::records::im::kToUserId, value); }
    bool hasToUserId() const { return containsKey(yx::records::im::kToUserId); }
    YxString getFromResource() const { return getString(yx::records::im::kFromResource); }
    void setFromResource(const YxString& value) { put(yx::records::im::kFromResource, value); }
    bool hasFromResource() const { return containsKey(yx::records::im::kFromResource); }
    YxString getToResource() const { return getString(yx::records::im::kToResource); }
    void setToResource(const YxString& value) { put(yx::records::im::kToResource, value); }
    bool hasToResource() const { return containsKey(yx::records::im::kToResource); }
    YxDateTime getTimestamp() const { return getDateTime(yx::records::im::kTimestamp); }
    void setTimestamp(const YxDateTime& value) { put(yx::records::im::kTimestamp, value); }
    bool hasTimestamp() const { return containsKey(yx::records::im::kTimestamp); }
    YxDateTime getServerTimestamp() const { return getDateTime(yx::records::im::kServerTimestamp); }
    void setServerTimestamp(const YxDateTime& value) { put(yx::records::im::kServerTimestamp, value); }
    bool hasServerTimestamp() const { return containsKey(yx::records::im::kServerTimestamp); }
    YxString getThreadId() const { return getString(yx::records::im::kThreadId); }
    void setThreadId(const YxString& value) { put(yx::records::im::kThreadId, value); }
    bool hasThreadId() const { return containsKey(yx::records::im::kThreadId); }
    YxString getContentType() const { return getString(yx::records::im::kContentType); }
    void setContentType(const YxString& value) { put(yx::records::im::kContentType, value); }
    bool hasContentType() const { return containsKey(yx::records::im::kContentType); }
    YxString getSubject() const { return getString(yx::records::im::kSubject); }
    void setSubject(const YxString& value) { put(yx::records::im::kSubject, value); }
    bool hasSubject() const { return containsKey(yx::records::im::kSubject); }
    YxString getBody() const { return getString(yx::records::im::kBody); }
    void setBody(const YxString& value) { put(yx::records::im::kBody, value); }
    bool hasBody() const { return containsKey(yx::records::im::kBody); }
};

class YxInstantMessageRequest : public YxInstantMessage {
public:
    YxInstantMessageRequest() = default;
    explicit YxInstantMessageRequest(const YxObject& data) : YxInstantMessage(data) {}
};

// A presence change of one user, received or sent for the device's own user.
class YxPresenceUpdateRequest : public YxIntArrayMap {
public:
    YxPresenceUpdateRequest() = default;
    explicit YxPresenceUpdateRequest(const YxObject& data) : YxIntArrayMap(data) {}
    YxString getUserId() const { return getString(yx::records::im::kUserId); }
    void setUserId(const YxString& value) { put(yx::records::im::kUserId, value); }
    bool hasUserId() const { return containsKey(yx::records::im::kUserId); }
    YxString getResource() const { return getString(yx::records::im::kResource); }
    void setResource(const YxString& value) { put(yx::records::im::kResource, value); }
    bool hasResource() const { return containsKey(yx::records::im::kResource); }
    YxDateTime getTimestamp() const { return getDateTime(yx::records::im::kTimestamp); }
    void setTimestamp(const YxDateTime& value) { put(yx::records::im::kTimestamp, value); }
    bool hasTimestamp() const { return containsKey(yx::records::im::kTimestamp); }
    YxPresenceType getPresenceType() const
    {
        return yx::records::im::enumAt<YxPresenceType>(*this, yx::records::im::kPresenceType);
    }
    void setPresenceType(YxPresenceType value) { putInt(yx::records::im::kPresenceType, value); }
    bool hasPresenceType() const { return containsKey(yx::records::im::kPresenceType); }
    YxString getStatusText() const { return getString(yx::records::im::kStatusText); }
    void setStatusText(const YxString& value) { put(yx::records::im::kStatusText, value); }
    bool hasStatusText() const { return containsKey(yx::records::im::kStatusText); }
    YxString getAvatarHash() const { return getString(yx::records::im::kAvatarHash); }
    bool hasAvatarHash() const { return containsKey(yx::records::im::kAvatarHash); }
};

class YxIMOperationModeChangeRequest : public YxIntArrayMap {
public:
    YxIMOperationModeChangeRequest() = default;
    explicit YxIMOperationModeChangeRequest(const YxObject& data) : YxIntArrayMap(data) {}
    YxIMOperationMode getOperationMode() const
    {
        return yx::records::im::enumAt<YxIMOperationMode>(*this, yx::records::im::kOperationMode);
    }
    void setOperationMode(YxIMOperationMode value) { putInt(yx::records::im::kOperationMode, value); }
    bool hasOperationMode() const { return containsKey(yx::records::im::kOperationMode); }
    bool isStateReset() const { return getBoolean(yx::records::im::kStateReset, false); }
    void setStateReset(bool value) { putBoolean(yx::records::im::kStateReset, value); }
    bool hasStateReset() const { return containsKey(yx::records::im::kStateReset); }
    YxString getServiceVersion() const { return getString(yx::records::im::kProtocolVersion); }
    void setServiceVersion(const YxString& value) { put(yx::records::im::kProtocolVersion, value); }
    bool hasServiceVersion() const { return containsKey(yx::records::im::kProtocolVersion); }
};

// The device user's own roster entry and avatar.
class YxPersonalInfoUpdateRequest : public YxIntArrayMap {
public:
    YxPersonalInfoUpdateRequest() = default;
    explicit YxPersonalInfoUpdateRequest(const YxObject& data) : YxIntArrayMap(data) {}
    YxRosterEntry getOwnerRoster() const { return YxRosterEntry(getIntArrayMap(yx::records::im::kOwnRoster)); }
    void setOwnerRoster(const YxRosterEntry& value) { put(yx::records::im::kOwnRoster, value); }
    bool hasOwnerRoster() const { return containsKey(yx::records::im::kOwnRoster); }
    YxBlob getOwnerAvatarData() const { return getBlob(yx::records::im::kAvatarData); }
    void setOwnerAvatarData(const YxBlob& value) { put(yx::records::im::kAvatarData, value); }
    bool hasOwnerAvatarData() const { return containsKey(yx::records::im::kAvatarData); }
    YxString getOwnerAvatarContentType() const { return getString(yx::records::im::kAvatarContentType); }
    void setOwnerAvatarContentType(const YxString& value) { put(yx::records::im::kAvatarContentType, value); }
    bool hasOwnerAvatarContentType() const { return containsKey(yx::records::im::kAvatarContentType); }
};

// A roster, whole or a change set, sent by the server.
class YxRosterUpdateRequest : public YxIntArrayMap {
public:
    YxRosterUpdateRequest() = default;
    explicit YxRosterUpdateRequest(const YxObject& data) : YxIntArrayMap(data) {}
    bool isComplete() const { return getBoolean(yx::records::im::kComplete, false); }
    void setComplete(bool value) { putBoolean(yx::records::im::kComplete, value); }
    bool hasComplete() const { return containsKey(yx::records::im::kComplete); }
    YxObjectList getRoster() const { return getList(yx::records::im::kRoster); }
    void setRoster(const YxObjectList& value) { put(yx::records::im::kRoster, value); }
    bool hasRoster() const { return containsKey(yx::records::im::kRoster); }
};

class YxAvatarDataRequest : public YxIntArrayMap {
public:
    YxAvatarDataRequest() = default;
    explicit YxAvatarDataRequest(const YxObject& data) : YxIntArrayMap(data) {}
    YxString getUserId() const { return getString(yx::records::im::kUserId); }
    void setUserId(const YxString& value) { put(yx::records::im::kUserId, value); }
    bool hasUserId() const { return containsKey(yx::records::im::kUserId); }
};

class YxAvatarDataResponse : public YxIntArrayMap {
public:
    YxAvatarDataResponse() = default;
    explicit YxAvatarDataResponse(const YxObject& data) : YxIntArrayMap(data) {}
    YxError getError() const { return YxIntArrayMap::getError(yx::records::im::kError); }
    void setError(const YxError& value) { put(yx::records::im::kError, value); }
    bool hasError() const { return containsKey(yx::records::im::kError); }
    YxString getUserId() const { return getString(yx::records::im::kUserId); }
    void setUserId(const YxString& value) { put(yx::records::im::kUserId, value); }
    bool hasUserId() const { return containsKey(yx::records::im::kUserId); }
    YxString getAvatarHash() const { return getString(yx::records::im::kAvatarHash); }
    void setAvatarHash(const YxString& value) { put(yx::records::im::kAvatarHash, value); }
    bool hasAvatarHash() const { return containsKey(yx::records::im::kAvatarHash); }
    YxString getImageType() const { return getString(yx::records::im::kAvatarContentType); }
    void setImageType(const YxString& value) { put(yx::records::im::kAvatarContentType, value); }
    bool hasImageType() const { return containsKey(yx::records::im::kAvatarContentType); }
    YxBlob getImageData() const { return getBlob(yx::records::im::kAvatarData); }
    void setImageData(const YxBlob& value) { put(yx::records::im::kAvatarData, value); }
    bool hasImageData() const { return containsKey(yx::records::im::kAvatarData); }
};

class YxGatewayStatusNotification : public YxIntArrayMap {
public:
    YxGatewayStatusNotification() = default;
    explicit YxGatewayStatusNotification(const YxObject& data) : YxIntArrayMap(data) {}
    YxGatewayStatus getGatewayStatus() const
    {
        return yx::records::im::enumAt<YxGatewayStatus>(*this, yx::records::im::kGatewayStatus);
    }
    void setGatewayStatus(YxGatewayStatus value) { putInt(yx::records::im::kGatewayStatus, value); }
    bool hasGatewayStatus() const { return containsKey(yx::records::im::kGatewayStatus); }
    YxError getError() const { return YxIntArrayMap::getError(yx::records::im::kError); }
    void setError(const YxError& value) { put(yx::records::im::kError, value); }
    bool hasError() const { return containsKey(yx::records::im::kError); }
};

// Asks the server to report when the given phone numbers join the IM network.
class YxSubscribeNetworkChangeRequest : public YxIntArrayMap {
public:
    YxSubscribeNetworkChangeRequest() = default;
    explicit YxSubscribeNetworkChangeRequest(const YxObject& data) : YxIntArrayMap(data) {}
    YxObjectList getPhoneList() const { return getList(yx::records::im::kNetworkChangePhoneList); }
    void setPhoneList(const YxObjectList& value) { put(yx::records::im::kNetworkChangePhoneList, value); }
    bool hasPhoneList() const { return containsKey(yx::records::im::kNetworkChangePhoneList); }
    YxString getUserId() const { return getString(yx::records::im::kUserId); }
    void setUserId(const YxString& value) { put(yx::records::im::kUserId, value); }
    bool hasUserId() const { return containsKey(yx::records::im::kUserId); }
};

// The responses that carry only an error; an absent error means success. The record is the
// map alone: the shared accessors add no data.
class YxIMErrorResponse : public YxIntArrayMap {
public:
    YxIMErrorResponse() = default;
    explicit YxIMErrorResponse(const YxObject& data) : YxIntArrayMap(data) {}
    YxError getError() const { return YxIntArrayMap::getError(yx::records::im::kError); }
    void setError(const YxError& value) { put(yx::records::im::kError, value); }
    bool hasError() const { return containsKey(yx::records::im::kError); }
};

class YxPresenceUpdateResponse : public YxIMErrorResponse {
public:
    using YxIMErrorResponse::YxIMErrorResponse;
};

class YxIMOperationModeChangeResponse : public YxIMErrorResponse {
public:
    using YxIMErrorResponse::YxIMErrorResponse;
};

class YxPersonalInfoUpdateResponse : public YxIMErrorResponse {
public:
    using YxIMErrorResponse::YxIMErrorResponse;
};

class YxInstantMessageResponse : public YxIMErrorResponse {
public:
    using YxIMErrorResponse::YxIMErrorResponse;
};

class YxRosterUpdateResponse : public YxIMErrorResponse {
public:
    using YxIMErrorResponse::YxIMErrorResponse;
};
