// The instant-messaging records as the relay's IM gateway sends them: a typed value read as
// every IM record there is (the service takes a record by the command it came with, so any
// map may be any record), every accessor asked, nested roster entries and invitations too,
// each text and blob touched whole. A crash or a read past an object's data is the finding.
#include <initializer_list>
#include <cstdlib>

#include "harness.h"
#include "yx/base/streams.h"
#include "yx/records/im_records.h"

namespace {

constexpr size_t kImRecordMaxInput = 1u << 16;
constexpr uint32_t kNestedAsked = 64;

volatile uint32_t sink;

void Touch(const YxString& text)
{
    if (text.isNull())
        return;
    uint32_t sum = 0;
    const char16_t* chars = text.c_str();
    for (uint32_t i = 0; i < text.length(); ++i)
        sum += chars[i];
    sink = sink + sum;
}

void Touch(const YxBlob& blob)
{
    if (blob.isNull())
        return;
    uint32_t sum = 0;
    for (uint32_t i = 0; i < blob.getSize(); ++i)
        sum += blob.getData()[i];
    sink = sink + sum;
}

void Touch(const YxError& error)
{
    if (!error.isNull()) {
        sink = sink + static_cast<uint32_t>(error.getCode()) + error.getResult();
        Touch(error.getDescription());
    }
}

void Touch(const YxDateTime& time)
{
    if (!time.isNull())
        sink = sink + static_cast<uint32_t>(time.getMillisValue());
}

// The list's first items of the type, each handed to `touch`.
template <typename Touched>
void TouchItems(const YxObjectList& list, YxObjectType type, Touched touch)
{
    for (uint32_t i = 0; i < list.getSize() && i < kNestedAsked; ++i) {
        const YxObject item = list.getAt(i);
        if (item.getType() == type)
            touch(item);
    }
}

void TouchTexts(const YxObjectList& list)
{
    TouchItems(list, YX_TYPE_STRING, [](const YxObject& item) { Touch(YxString(item)); });
}

void TouchRosterEntry(const YxRosterEntry& entry)
{
    Touch(entry.getUserId());
    Touch(entry.getNickname());
    Touch(entry.getTimestamp());
    Touch(entry.getStatusText());
    Touch(entry.getAvatarHash());
    TouchTexts(entry.getGroups());
    sink = sink + entry.getPresenceType() + entry.getFromSubscriptionStatus() + entry.getToSubscriptionStatus() +
           entry.isDeleteRequest();
    const YxExternalInviteEntry invite = entry.getExternalInviteEntry();
    if (!invite.isNull()) {
        TouchTexts(invite.getPhoneList());
        TouchTexts(invite.getEmailList());
    }
}

void TouchRecords(const YxIntArrayMap& map)
{
    TouchRosterEntry(YxRosterEntry(map));
    const YxInstantMessage message(map);
    sink = sink + message.getInstantMessageType();
    for (const YxString& text :
         {message.getFromUserId(), message.getToUserId(), message.getFromResource(), message.getToResource(),
          message.getThreadId(), message.getContentType(), message.getSubject(), message.getBody()})
        Touch(text);
    Touch(message.getTimestamp());
    Touch(message.getServerTimestamp());
    const YxPresenceUpdateRequest presence(map);
    Touch(presence.getResource());
    sink = sink + presence.getPresenceType();
    const YxIMOperationModeChangeRequest mode(map);
    sink = sink + mode.getOperationMode() + mode.isStateReset();
    Touch(mode.getServiceVersion());
    const YxPersonalInfoUpdateRequest personal(map);
    TouchRosterEntry(personal.getOwnerRoster());
    Touch(personal.getOwnerAvatarData());
    Touch(personal.getOwnerAvatarContentType());
    const YxRosterUpdateRequest roster(map);
    sink = sink + roster.isComplete();
    TouchItems(roster.getRoster(), YX_TYPE_INT_ARRAY_MAP,
               [](const YxObject& item) { TouchRosterEntry(YxRosterEntry(item)); });
    const YxAvatarDataResponse avatar(map);
    Touch(avatar.getError());
    Touch(avatar.getImageType());
    Touch(avatar.getImageData());
    const YxGatewayStatusNotification status(map);
    sink = sink + status.getGatewayStatus();
    Touch(status.getError());
    const YxSubscribeNetworkChangeRequest network(map);
    TouchTexts(network.getPhoneList());
    Touch(YxIMErrorResponse(map).getError());
}

}  // namespace

int FuzzImRecord(const uint8_t* data, size_t size)
{
    if (size > kImRecordMaxInput)
        return 0;
    YxMemoryBufferInputStream in(data, static_cast<uint32_t>(size));
    YxResult result = yx::kOk;
    const YxObject value = YxObject::createFromStream(&in, &result);
    if (yx::succeeded(result) && value.getType() == YX_TYPE_INT_ARRAY_MAP)
        TouchRecords(YxIntArrayMap(value));
    return 0;
}
