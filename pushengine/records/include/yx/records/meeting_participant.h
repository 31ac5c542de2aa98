// One person of a meeting: an appointment's organiser or one of its attendees. The e-mail
// address is the participant's identity: it is matched ignoring case and never updated.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/records/calendar_keys.h"
#include "yx/records/mail.h"
#include "yx/sync/record_values.h"

// The numbers are the calendar store's; the participant keeps and compares them as they are.
using YxMeetingParticipantRole = uint8_t;
using YxMeetingParticipantType = uint8_t;
using YxMeetingParticipantStatus = uint8_t;

class YxMeetingParticipant : public YxIntArrayMap {
public:
    static constexpr YxMeetingParticipantRole kOtherRole = 3;
    static constexpr YxMeetingParticipantType kDefaultType = 4;

    YxMeetingParticipant() = default;
    explicit YxMeetingParticipant(const YxObject& data) : YxIntArrayMap(data) {}
    YxMeetingParticipant(const YxString& displayName, const YxString& emailAddress, YxMessageAddressType addressType,
                         YxMeetingParticipantRole role, YxMeetingParticipantType type,
                         YxMeetingParticipantStatus status);

    YxResult setDisplayName(const YxString& name)
    {
        return yx::sync::putValue(*this, Yx_KEY_CALENDAR_PART_DISPLAY_NAME, name);
    }
    YxString getDisplayName() const { return getString(Yx_KEY_CALENDAR_PART_DISPLAY_NAME); }
    YxResult setEmailAddress(const YxString& address)
    {
        return yx::sync::putValue(*this, Yx_KEY_CALENDAR_PART_EMAIL_ADDRESS, address);
    }
    YxString getEmailAddress() const { return getString(Yx_KEY_CALENDAR_PART_EMAIL_ADDRESS); }
    // The participant as a mail recipient, with no address id of its own (-1).
    YxMailAddress getMailAddress() const;
    YxResult setRole(YxMeetingParticipantRole role) { return yx::sync::putInt(*this, Yx_KEY_CALENDAR_PART_ROLE, role); }
    YxMeetingParticipantRole getRole() const { return byte(Yx_KEY_CALENDAR_PART_ROLE, kOtherRole); }
    bool hasRole() const { return containsKey(Yx_KEY_CALENDAR_PART_ROLE); }
    YxResult setParticipantType(YxMeetingParticipantType type)
    {
        return yx::sync::putInt(*this, Yx_KEY_CALENDAR_PART_TYPE, type);
    }
    YxMeetingParticipantType getParticipantType() const { return byte(Yx_KEY_CALENDAR_PART_TYPE, kDefaultType); }
    bool hasParticipantType() const { return containsKey(Yx_KEY_CALENDAR_PART_TYPE); }
    // 0: no response recorded.
    YxResult setStatus(YxMeetingParticipantStatus status)
    {
        return yx::sync::putInt(*this, Yx_KEY_CALENDAR_PART_STATUS, status);
    }
    YxMeetingParticipantStatus getStatus() const { return byte(Yx_KEY_CALENDAR_PART_STATUS, 0); }
    bool hasStatus() const { return containsKey(Yx_KEY_CALENDAR_PART_STATUS); }
    YxResult setAddressType(YxMessageAddressType type)
    {
        return yx::sync::putInt(*this, Yx_KEY_CALENDAR_PART_ADDRESS_TYPE, type);
    }
    YxMessageAddressType getAddressType() const { return byte(Yx_KEY_CALENDAR_PART_ADDRESS_TYPE, 0); }

    // Display names exactly, e-mail addresses ignoring case (a missing one is empty), role,
    // type and status as read.
    bool equals(const YxObject& other) const;
    // The other's display name always (null when it has none), its role, type and status
    // where it has them; the address stays.
    YxResult applyUpdates(const YxMeetingParticipant& other);
    bool isValidObject() const;

private:
    uint8_t byte(int32_t key, uint8_t fallback) const { return static_cast<uint8_t>(getInt(key, fallback)); }
};
