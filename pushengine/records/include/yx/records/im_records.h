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

// The accessor triples of one key, by value kind; the has form of each is containsKey.
#define YX_IM_ACCESSORS(Name, key, Type, read)                              \
    Type get##Name() const { return read; }                                 \
    void set##Name(const Type& value) { put(yx::records::im::key, value); } \
    bool has##Name() const { return containsKey(yx::records::im::key); }
#define YX_IM_STRING(Name, key) YX_IM_ACCESSORS(Name, key, YxString, getString(yx::records::im::key))
#define YX_IM_DATE(Name, key) YX_IM_ACCESSORS(Name, key, YxDateTime, getDateTime(yx::records::im::key))
#define YX_IM_LIST(Name, key) YX_IM_ACCESSORS(Name, key, YxObjectList, getList(yx::records::im::key))
#define YX_IM_BLOB(Name, key) YX_IM_ACCESSORS(Name, key, YxBlob, getBlob(yx::records::im::key))
#define YX_IM_ERROR YX_IM_ACCESSORS(Error, kError, YxError, YxIntArrayMap::getError(yx::records::im::kError))
#define YX_IM_RECORD(Name, key, Type) YX_IM_ACCESSORS(Name, key, Type, Type(getIntArrayMap(yx::records::im::key)))
#define YX_IM_ENUM(Name, key, Type)                                                               \
    Type get##Name() const { return yx::records::im::enumAt<Type>(*this, yx::records::im::key); } \
    void set##Name(Type value) { putInt(yx::records::im::key, value); }                           \
    bool has##Name() const { return containsKey(yx::records::im::key); }
#define YX_IM_BOOLEAN(Name, key)                                              \
    bool is##Name() const { return getBoolean(yx::records::im::key, false); } \
    void set##Name(bool value) { putBoolean(yx::records::im::key, value); }   \
    bool has##Name() const { return containsKey(yx::records::im::key); }
#define YX_IM_CONSTRUCTORS(Class) \
    Class() = default;            \
    explicit Class(const YxObject& data) : YxIntArrayMap(data) {}

// An invitation to a person not yet on the IM network, attached to a roster entry.
class YxExternalInviteEntry : public YxIntArrayMap {
public:
    YX_IM_CONSTRUCTORS(YxExternalInviteEntry)
    YX_IM_LIST(PhoneList, kInvitePhoneList)
    YX_IM_LIST(EmailList, kInviteEmailList)
};

// One contact of an IM account's roster.
class YxRosterEntry : public YxIntArrayMap {
public:
    YX_IM_CONSTRUCTORS(YxRosterEntry)
    YX_IM_STRING(UserId, kUserId)
    YX_IM_STRING(Nickname, kNickname)
    YX_IM_DATE(Timestamp, kTimestamp)
    YX_IM_ENUM(PresenceType, kPresenceType, YxPresenceType)
    YX_IM_STRING(StatusText, kStatusText)
    YX_IM_ENUM(FromSubscriptionStatus, kFromSubscription, YxSubscriptionStatus)
    YX_IM_ENUM(ToSubscriptionStatus, kToSubscription, YxSubscriptionStatus)
    YX_IM_LIST(Groups, kGroups)
    YX_IM_BOOLEAN(DeleteRequest, kDeleteRequest)
    YX_IM_RECORD(ExternalInviteEntry, kExternalInvite, YxExternalInviteEntry)
    YxString getAvatarHash() const { return getString(yx::records::im::kAvatarHash); }
    // A null hash removes the key: a roster entry never carries a null hash.
    void setAvatarHash(const YxString& hash);
    bool hasAvatarHash() const { return containsKey(yx::records::im::kAvatarHash); }
};

// One message.
class YxInstantMessage : public YxIntArrayMap {
public:
    YX_IM_CONSTRUCTORS(YxInstantMessage)
    YX_IM_ENUM(InstantMessageType, kMessageType, YxInstantMessageType)
    YX_IM_STRING(FromUserId, kFromUserId)
    YX_IM_STRING(ToUserId, kToUserId)
    YX_IM_STRING(FromResource, kFromResource)
    YX_IM_STRING(ToResource, kToResource)
    YX_IM_DATE(Timestamp, kTimestamp)
    YX_IM_DATE(ServerTimestamp, kServerTimestamp)
    YX_IM_STRING(ThreadId, kThreadId)
    YX_IM_STRING(ContentType, kContentType)
    YX_IM_STRING(Subject, kSubject)
    YX_IM_STRING(Body, kBody)
};

class YxInstantMessageRequest : public YxInstantMessage {
public:
    YxInstantMessageRequest() = default;
    explicit YxInstantMessageRequest(const YxObject& data) : YxInstantMessage(data) {}
};

// A presence change of one user, received or sent for the device's own user.
class YxPresenceUpdateRequest : public YxIntArrayMap {
public:
    YX_IM_CONSTRUCTORS(YxPresenceUpdateRequest)
    YX_IM_STRING(UserId, kUserId)
    YX_IM_STRING(Resource, kResource)
    YX_IM_DATE(Timestamp, kTimestamp)
    YX_IM_ENUM(PresenceType, kPresenceType, YxPresenceType)
    YX_IM_STRING(StatusText, kStatusText)
    YxString getAvatarHash() const { return getString(yx::records::im::kAvatarHash); }
    bool hasAvatarHash() const { return containsKey(yx::records::im::kAvatarHash); }
};

class YxIMOperationModeChangeRequest : public YxIntArrayMap {
public:
    YX_IM_CONSTRUCTORS(YxIMOperationModeChangeRequest)
    YX_IM_ENUM(OperationMode, kOperationMode, YxIMOperationMode)
    YX_IM_BOOLEAN(StateReset, kStateReset)
    YX_IM_STRING(ServiceVersion, kProtocolVersion)
};

// The device user's own roster entry and avatar.
class YxPersonalInfoUpdateRequest : public YxIntArrayMap {
public:
    YX_IM_CONSTRUCTORS(YxPersonalInfoUpdateRequest)
    YX_IM_RECORD(OwnerRoster, kOwnRoster, YxRosterEntry)
    YX_IM_BLOB(OwnerAvatarData, kAvatarData)
    YX_IM_STRING(OwnerAvatarContentType, kAvatarContentType)
};

// A roster, whole or a change set, sent by the server.
class YxRosterUpdateRequest : public YxIntArrayMap {
public:
    YX_IM_CONSTRUCTORS(YxRosterUpdateRequest)
    YX_IM_BOOLEAN(Complete, kComplete)
    YX_IM_LIST(Roster, kRoster)
};

class YxAvatarDataRequest : public YxIntArrayMap {
public:
    YX_IM_CONSTRUCTORS(YxAvatarDataRequest)
    YX_IM_STRING(UserId, kUserId)
};

class YxAvatarDataResponse : public YxIntArrayMap {
public:
    YX_IM_CONSTRUCTORS(YxAvatarDataResponse)
    YX_IM_ERROR
    YX_IM_STRING(UserId, kUserId)
    YX_IM_STRING(AvatarHash, kAvatarHash)
    YX_IM_STRING(ImageType, kAvatarContentType)
    YX_IM_BLOB(ImageData, kAvatarData)
};

class YxGatewayStatusNotification : public YxIntArrayMap {
public:
    YX_IM_CONSTRUCTORS(YxGatewayStatusNotification)
    YX_IM_ENUM(GatewayStatus, kGatewayStatus, YxGatewayStatus)
    YX_IM_ERROR
};

// Asks the server to report when the given phone numbers join the IM network.
class YxSubscribeNetworkChangeRequest : public YxIntArrayMap {
public:
    YX_IM_CONSTRUCTORS(YxSubscribeNetworkChangeRequest)
    YX_IM_LIST(PhoneList, kNetworkChangePhoneList)
    YX_IM_STRING(UserId, kUserId)
};

// The responses that carry only an error; an absent error means success.
#define YX_IM_RESPONSE(Class)            \
    class Class : public YxIntArrayMap { \
    public:                              \
        YX_IM_CONSTRUCTORS(Class)        \
        YX_IM_ERROR                      \
    };
YX_IM_RESPONSE(YxPresenceUpdateResponse)
YX_IM_RESPONSE(YxIMOperationModeChangeResponse)
YX_IM_RESPONSE(YxPersonalInfoUpdateResponse)
YX_IM_RESPONSE(YxInstantMessageResponse)
YX_IM_RESPONSE(YxRosterUpdateResponse)

#undef YX_IM_RESPONSE
#undef YX_IM_CONSTRUCTORS
#undef YX_IM_BOOLEAN
#undef YX_IM_ENUM
#undef YX_IM_RECORD
#undef YX_IM_ERROR
#undef YX_IM_BLOB
#undef YX_IM_LIST
#undef YX_IM_DATE
#undef YX_IM_STRING
#undef YX_IM_ACCESSORS
