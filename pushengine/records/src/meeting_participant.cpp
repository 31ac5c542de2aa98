#include "yx/records/meeting_participant.h"

#include "calendar_check.h"

namespace {

YxString orEmpty(const YxString& text) { return text.isNull() ? YxString(u"") : text; }

}  // namespace

YxMeetingParticipant::YxMeetingParticipant(const YxString& displayName, const YxString& emailAddress,
                                           YxMessageAddressType addressType, YxMeetingParticipantRole role,
                                           YxMeetingParticipantType type, YxMeetingParticipantStatus status)
    : YxIntArrayMap()
{
    setDisplayName(displayName);
    setEmailAddress(emailAddress);
    setAddressType(addressType);
    setRole(role);
    setParticipantType(type);
    setStatus(status);
}

bool YxMeetingParticipant::equals(const YxObject& other) const
{
    if (isNull() || other.isNull())
        return isNull() == other.isNull();
    if (getType() != other.getType())
        return false;
    const YxMeetingParticipant that(other);
    const YxString myName = orEmpty(getDisplayName()), theirName = orEmpty(that.getDisplayName());
    const YxString myAddress = orEmpty(getEmailAddress()), theirAddress = orEmpty(that.getEmailAddress());
    return myName.text() == theirName.text() && myAddress.text().equalsIgnoreCase(theirAddress.text()) &&
           getRole() == that.getRole() && getParticipantType() == that.getParticipantType() &&
           getStatus() == that.getStatus();
}

YxResult YxMeetingParticipant::applyUpdates(const YxMeetingParticipant& other)
{
    put(Yx_KEY_CALENDAR_PART_DISPLAY_NAME, other.getDisplayName());
    for (const int32_t key : {Yx_KEY_CALENDAR_PART_ROLE, Yx_KEY_CALENDAR_PART_TYPE, Yx_KEY_CALENDAR_PART_STATUS})
        if (other.containsKey(key))
            put(key, other.get(key));
    return 0;
}

bool YxMeetingParticipant::isValidObject() const
{
    static constexpr yx::calendar::KeyRule kRules[] = {
        {Yx_KEY_CALENDAR_PART_DISPLAY_NAME, YX_TYPE_STRING, "get(Yx_KEY_CALENDAR_PART_DISPLAY_NAME)"},
        {Yx_KEY_CALENDAR_PART_EMAIL_ADDRESS, YX_TYPE_STRING, "get(Yx_KEY_CALENDAR_PART_EMAIL_ADDRESS)"},
        {Yx_KEY_CALENDAR_PART_ROLE, YX_TYPE_INTEGER, "get(Yx_KEY_CALENDAR_PART_ROLE)"},
        {Yx_KEY_CALENDAR_PART_TYPE, YX_TYPE_INTEGER, "get(Yx_KEY_CALENDAR_PART_TYPE)"},
        {Yx_KEY_CALENDAR_PART_STATUS, YX_TYPE_INTEGER, "get(Yx_KEY_CALENDAR_PART_STATUS)"},
    };
    return yx::calendar::checkRecord(*this, kRules);
}

YxMailAddress YxMeetingParticipant::getMailAddress() const
{
    return YxMailAddress(-1, getEmailAddress(), getDisplayName(), getAddressType());
}
