#include "yx/records/meeting_participant.h"

#include <gtest/gtest.h>

#include <string>

#include "appointment_log.h"

namespace {

YxMeetingParticipant person(const char16_t* name, const char16_t* address)
{
    YxMeetingParticipant p{YxIntArrayMap()};
    if (name)
        p.setDisplayName(YxString(name));
    if (address)
        p.setEmailAddress(YxString(address));
    return p;
}

TEST(MeetingParticipant, AnAbsentKeyReadsItsDefault)
{
    const YxMeetingParticipant p{YxIntArrayMap()};
    EXPECT_EQ(p.getRole(), 3);
    EXPECT_EQ(p.getParticipantType(), 4);
    EXPECT_EQ(p.getStatus(), 0);
    EXPECT_EQ(p.getAddressType(), 0);
    EXPECT_TRUE(p.getDisplayName().isNull());
    EXPECT_TRUE(p.getEmailAddress().isNull());
    EXPECT_FALSE(p.hasRole() || p.hasParticipantType() || p.hasStatus());
    const YxMeetingParticipant full(YxString(u"Ann"), YxString(u"ann@example.org"), 2, 1, 0, 4);
    EXPECT_EQ(std::u16string(full.getDisplayName().c_str()), u"Ann");
    EXPECT_EQ(std::u16string(full.getEmailAddress().c_str()), u"ann@example.org");
    EXPECT_EQ(full.getAddressType(), 2);
    EXPECT_EQ(full.getRole(), 1);
    EXPECT_EQ(full.getParticipantType(), 0);
    EXPECT_EQ(full.getStatus(), 4);
}

TEST(MeetingParticipant, Equality)
{
    struct Case {
        const char* why;
        YxMeetingParticipant a, b;
        bool equal;
    };
    YxMeetingParticipant role3 = person(u"Ann", u"a@x.org");
    role3.setRole(3);
    YxMeetingParticipant role1 = person(u"Ann", u"a@x.org");
    role1.setRole(1);
    YxMeetingParticipant status2 = person(u"Ann", u"a@x.org");
    status2.setStatus(2);
    YxMeetingParticipant type4 = person(u"Ann", u"a@x.org");
    type4.setParticipantType(4);
    const Case cases[] = {
        {"a missing role is role 3", person(u"Ann", u"a@x.org"), role3, true},
        {"roles differ", role3, role1, false},
        {"statuses differ", person(u"Ann", u"a@x.org"), status2, false},
        {"a missing type is type 4", person(u"Ann", u"a@x.org"), type4, true},
        {"addresses differ in case only", person(u"Ann", u"Ann@X.org"), person(u"Ann", u"ann@x.ORG"), true},
        {"names differ in case", person(u"Ann", u"a@x.org"), person(u"ann", u"a@x.org"), false},
        {"no name equals the empty name", person(nullptr, u"a@x.org"), person(u"", u"a@x.org"), true},
        {"no address equals the empty one", person(u"Ann", nullptr), person(u"Ann", u""), true},
        {"addresses differ", person(u"Ann", u"a@x.org"), person(u"Ann", u"b@x.org"), false},
        {"both null", YxMeetingParticipant(YxObject()), YxMeetingParticipant(YxObject()), true},
        {"one null", person(u"Ann", nullptr), YxMeetingParticipant(YxObject()), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.equals(c.b), c.equal) << c.why;
        EXPECT_EQ(c.b.equals(c.a), c.equal) << c.why << " (turned round)";
    }
    EXPECT_FALSE(person(u"Ann", u"a@x.org").equals(YxString(u"Ann"))) << "another type of object";
}

TEST(MeetingParticipant, AnUpdateTakesTheNameAlwaysAndTheNumbersItHas)
{
    YxMeetingParticipant stored(YxString(u"Ann"), YxString(u"ann@x.org"), 2, 1, 0, 1);
    YxMeetingParticipant update{YxIntArrayMap()};
    update.setStatus(3);
    update.setEmailAddress(YxString(u"other@x.org"));
    update.setAddressType(5);
    EXPECT_EQ(stored.applyUpdates(update), 0);
    EXPECT_EQ(stored.getStatus(), 3);
    EXPECT_TRUE(stored.containsKey(Yx_KEY_CALENDAR_PART_DISPLAY_NAME)) << "a null name is stored";
    EXPECT_TRUE(stored.getDisplayName().isNull());
    EXPECT_EQ(stored.getRole(), 1);
    EXPECT_EQ(stored.getParticipantType(), 0);
    EXPECT_EQ(std::u16string(stored.getEmailAddress().c_str()), u"ann@x.org") << "the identity stays";
    EXPECT_EQ(stored.getAddressType(), 2);

    YxMeetingParticipant renamed(YxString(u"Bo"), YxString(u"bo@x.org"), 0, 2, 1, 0);
    EXPECT_EQ(stored.applyUpdates(renamed), 0);
    EXPECT_EQ(std::u16string(stored.getDisplayName().c_str()), u"Bo");
    EXPECT_EQ(stored.getRole(), 2);
    EXPECT_EQ(stored.getParticipantType(), 1);
    EXPECT_EQ(stored.getStatus(), 0);
}

TEST(MeetingParticipant, ValidationChecksTheTypeOfEveryKeyButTheAddressType)
{
    EXPECT_TRUE(YxMeetingParticipant(YxString(u"Ann"), YxString(u"a@x.org"), 1, 1, 1, 1).isValidObject());
    const auto nullLines =
        yx::test::appointmentLog([] { EXPECT_FALSE(YxMeetingParticipant(YxObject()).isValidObject()); });
    EXPECT_EQ(nullLines, std::vector<std::string>{"The object '(*this)' is NULL or invalid type"});
    struct Case {
        int32_t key;
        YxObject value;
        const char* logged;
    };
    const Case cases[] = {
        {Yx_KEY_CALENDAR_PART_DISPLAY_NAME, YxInteger(1), "get(Yx_KEY_CALENDAR_PART_DISPLAY_NAME)"},
        {Yx_KEY_CALENDAR_PART_EMAIL_ADDRESS, YxInteger(1), "get(Yx_KEY_CALENDAR_PART_EMAIL_ADDRESS)"},
        {Yx_KEY_CALENDAR_PART_ROLE, YxString(u"1"), "get(Yx_KEY_CALENDAR_PART_ROLE)"},
        {Yx_KEY_CALENDAR_PART_TYPE, YxShort(1), "get(Yx_KEY_CALENDAR_PART_TYPE)"},
        {Yx_KEY_CALENDAR_PART_STATUS, YxBoolean(true), "get(Yx_KEY_CALENDAR_PART_STATUS)"},
        {Yx_KEY_CALENDAR_PART_ADDRESS_TYPE, YxString(u"x"), nullptr},
    };
    for (const Case& c : cases) {
        YxMeetingParticipant p{YxIntArrayMap()};
        p.put(c.key, c.value);
        const auto lines = yx::test::appointmentLog([&] { EXPECT_EQ(p.isValidObject(), c.logged == nullptr); });
        if (c.logged)
            EXPECT_EQ(lines, std::vector<std::string>{"The object '" + std::string(c.logged) + "' is invalid type"});
    }
}

// As a mail recipient the participant keeps its address, name and type, with no id of its
// own; without an e-mail address the address is null.
TEST(MeetingParticipant, AsAMailAddressItKeepsItsAddressNameAndType)
{
    const YxMailAddress full =
        YxMeetingParticipant(YxString(u"Ann"), YxString(u"a@x.org"), 2, 1, 1, 1).getMailAddress();
    EXPECT_EQ(full.getAddressId(), -1);
    EXPECT_EQ(std::u16string(full.getAddress().c_str()), u"a@x.org");
    EXPECT_EQ(std::u16string(full.getDisplayName().c_str()), u"Ann");
    EXPECT_EQ(full.getAddressType(), 2);
    YxMeetingParticipant nameOnly{YxIntArrayMap()};
    nameOnly.setDisplayName(YxString(u"Bo"));
    const YxMailAddress bare = nameOnly.getMailAddress();
    EXPECT_EQ(bare.getAddressId(), -1);
    EXPECT_TRUE(bare.getAddress().isNull());
    EXPECT_EQ(std::u16string(bare.getDisplayName().c_str()), u"Bo");
}

}  // namespace
