#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "python_judge.h"
#include "record_texts.h"
#include "value_json.h"
#include "wire_bytes.h"
#include "yx/base/hash.h"
#include "yx/base/scalars.h"
#include "yx/base/xml.h"
#include "yx/base/xml_serializer.h"
#include "yx/records/im_records.h"
#include "yx/records/key_values.h"

namespace {

YxObjectList texts(std::initializer_list<const char16_t*> items)
{
    YxObjectList list;
    for (const char16_t* item : items)
        list.add(YxString(item));
    return list;
}

const YxString kNullString{YxObject()};
const YxBlob kImage(reinterpret_cast<const unsigned char*>("\x89PNG\0\1"), 6);

YxRosterEntry fullRosterEntry()
{
    YxRosterEntry entry;
    entry.setUserId(YxString(u"amy@im"));
    entry.setNickname(YxString(u"Amy <&>"));
    entry.setTimestamp(YxDateTime(int64_t{1767225600000}));
    entry.setPresenceType(Yx_PRESENCE_BUSY);
    entry.setStatusText(YxString(u"in a meeting"));
    entry.setFromSubscriptionStatus(Yx_SUBSCRIPTION_ALLOWED);
    entry.setToSubscriptionStatus(Yx_SUBSCRIPTION_PENDNG);
    entry.setGroups(texts({u"Friends", u"Work"}));
    entry.setDeleteRequest(false);
    entry.setAvatarHash(YxString(u"a1b2"));
    YxExternalInviteEntry invite;
    invite.setPhoneList(texts({u"+15550100"}));
    invite.setEmailList(texts({u"amy@example.org"}));
    entry.setExternalInviteEntry(invite);
    return entry;
}

YxInstantMessage fullMessage()
{
    YxInstantMessage message;
    message.setInstantMessageType(Yx_IM_MESSAGE_FROM_DEVICE);
    message.setFromUserId(YxString(u"me@im"));
    message.setToUserId(YxString(u"amy@im"));
    message.setFromResource(YxString(u"phone"));
    message.setToResource(YxString(u"desk"));
    message.setTimestamp(YxDateTime(int64_t{1767225600000}));
    message.setServerTimestamp(YxDateTime(int64_t{1767225601234}));
    message.setThreadId(YxString(u"t-7"));
    message.setContentType(YxString(u"text/plain"));
    message.setSubject(YxString(u"hi"));
    message.setBody(YxString(u"see you at 5 \u00e9"));
    return message;
}

struct Sample {
    const char* name;  // the record's name in the relay's key tables
    YxObject record;
};

std::vector<Sample> fullRecords()
{
    std::vector<Sample> samples;
    samples.push_back({"roster_entry", fullRosterEntry()});
    samples.push_back({"message", fullMessage()});
    YxInstantMessageRequest request(fullMessage().deepClone());
    samples.push_back({"message", request});

    YxPresenceUpdateRequest presence;
    presence.setUserId(YxString(u"amy@im"));
    presence.setResource(YxString(u"desk"));
    presence.setTimestamp(YxDateTime(int64_t{5}));
    presence.setPresenceType(Yx_PRESENCE_AWAY);
    presence.setStatusText(YxString(u"back soon"));
    presence.put(yx::records::im::kAvatarHash, YxString(u"ff"));  // the server's; no setter
    samples.push_back({"presence_update", presence});

    YxIMOperationModeChangeRequest mode;
    mode.setOperationMode(Yx_IM_MODE_INACTIVE);
    mode.setStateReset(true);
    mode.setServiceVersion(YxString(u"2.1"));
    samples.push_back({"operation_mode", mode});

    YxPersonalInfoUpdateRequest personal;
    personal.setOwnerRoster(fullRosterEntry());
    personal.setOwnerAvatarData(kImage);
    personal.setOwnerAvatarContentType(YxString(u"image/png"));
    samples.push_back({"personal_info", personal});

    YxRosterUpdateRequest roster;
    roster.setComplete(true);
    YxObjectList entries;
    entries.add(fullRosterEntry());
    entries.add(YxRosterEntry());
    roster.setRoster(entries);
    samples.push_back({"roster_update", roster});

    YxAvatarDataRequest avatarRequest;
    avatarRequest.setUserId(YxString(u"amy@im"));
    samples.push_back({"avatar_request", avatarRequest});

    YxAvatarDataResponse avatar;
    avatar.setError(YxError(3, static_cast<YxResult>(0xC0010007)));
    avatar.setUserId(YxString(u"amy@im"));
    avatar.setAvatarHash(YxString(u"a1b2"));
    avatar.setImageType(YxString(u"image/png"));
    avatar.setImageData(kImage);
    samples.push_back({"avatar_response", avatar});

    YxGatewayStatusNotification gateway;
    gateway.setGatewayStatus(Yx_GATEWAY_CLIENT_OUTSIDE_PUSH_WINDOW);
    gateway.setError(YxError(1, static_cast<YxResult>(0xC0010004)));
    samples.push_back({"gateway_status", gateway});

    YxSubscribeNetworkChangeRequest network;
    network.setPhoneList(texts({u"+15550100", u"+15550101"}));
    network.setUserId(YxString(u"me@im"));
    samples.push_back({"network_change", network});

    YxPresenceUpdateResponse presenceAnswer;
    presenceAnswer.setError(YxError(2, static_cast<YxResult>(0xC0010005)));
    samples.push_back({"response", presenceAnswer});
    YxIMOperationModeChangeResponse modeAnswer;
    modeAnswer.setError(YxError(0, yx::kOk));
    samples.push_back({"response", modeAnswer});
    samples.push_back({"response", YxPersonalInfoUpdateResponse()});
    YxInstantMessageResponse messageAnswer;
    messageAnswer.setError(YxError(4, static_cast<YxResult>(0xC0010001)));
    samples.push_back({"response", messageAnswer});
    samples.push_back({"response", YxRosterUpdateResponse()});
    return samples;
}

std::string wireHex(const YxObject& value)
{
    const yx::test::Bytes bytes = yx::test::serialize(value);
    return yx::test::hexOf(bytes.data(), bytes.size());
}

using yx::test::records::EngineKeyNames;
using yx::test::records::xmlText;

}  // namespace

TEST(IMRecords, AbsentKeysReadAsNothing)
{
    const YxRosterEntry entry;
    EXPECT_EQ(entry.getPresenceType(), Yx_PRESENCE_UNKNOWN);
    EXPECT_EQ(entry.getFromSubscriptionStatus(), Yx_SUBSCRIPTION_NONE);
    EXPECT_TRUE(entry.getUserId().isNull());
    EXPECT_TRUE(entry.getTimestamp().isNull());
    EXPECT_TRUE(entry.getGroups().isNull());
    EXPECT_TRUE(entry.getExternalInviteEntry().isNull());
    EXPECT_FALSE(entry.isDeleteRequest());
    EXPECT_FALSE(entry.hasDeleteRequest());
    EXPECT_TRUE(YxAvatarDataResponse().getError().isNull());
    EXPECT_TRUE(YxAvatarDataResponse().getImageData().isNull());
    EXPECT_EQ(YxIMOperationModeChangeRequest().getOperationMode(), Yx_IM_MODE_OFFLINE);
    EXPECT_FALSE(YxRosterUpdateRequest().isComplete());
}

TEST(IMRecords, EnumerationsReadThroughAnEightBitCast)
{
    const struct {
        int32_t stored;
        int read;
    } rows[] = {{263, 7}, {7, 7}, {256, 0}, {-1, 255}, {0x7fffffff, 255}};
    for (const auto& row : rows) {
        YxRosterEntry entry;
        entry.putInt(yx::records::im::kPresenceType, row.stored);
        YxGatewayStatusNotification status;
        status.putInt(yx::records::im::kGatewayStatus, row.stored);
        EXPECT_EQ(static_cast<int>(entry.getPresenceType()), row.read) << row.stored;
        EXPECT_EQ(static_cast<int>(status.getGatewayStatus()), row.read) << row.stored;
    }
    // Stored as a 32-bit integer, whatever the enumeration.
    YxIMOperationModeChangeRequest mode;
    mode.setOperationMode(Yx_IM_MODE_ONLINE);
    EXPECT_EQ(mode.get(yx::records::im::kOperationMode).getType(), YX_TYPE_INTEGER);
}

TEST(IMRecords, NullValuesAreStoredExceptARosterEntrysAvatarHash)
{
    YxRosterEntry entry;
    entry.setAvatarHash(YxString(u"a1"));
    ASSERT_TRUE(entry.hasAvatarHash());
    entry.setAvatarHash(kNullString);
    EXPECT_FALSE(entry.hasAvatarHash());
    EXPECT_EQ(entry.getCount(), 0);

    YxAvatarDataResponse response;
    response.setAvatarHash(YxString(u"a1"));
    response.setAvatarHash(kNullString);
    EXPECT_TRUE(response.hasAvatarHash());
    EXPECT_TRUE(response.getAvatarHash().isNull());

    entry.setNickname(kNullString);
    EXPECT_TRUE(entry.hasNickname());
    EXPECT_TRUE(entry.getNickname().isNull());

    // A value of another type reads as nothing of the asked type.
    response.put(yx::records::im::kAvatarData, YxString(u"not bytes"));
    EXPECT_TRUE(response.hasImageData());
    EXPECT_TRUE(response.getImageData().isNull());
}

TEST(IMRecords, RecordsShareTheMapTheyAreMadeOver)
{
    YxIntArrayMap data;
    YxInstantMessageRequest request(data);
    request.setBody(YxString(u"hello"));
    EXPECT_EQ(YxInstantMessage(data).getBody().equals(YxString(u"hello")), true);

    YxRosterEntry entry = fullRosterEntry();
    YxPersonalInfoUpdateRequest personal;
    personal.setOwnerRoster(entry);
    personal.getOwnerRoster().setStatusText(YxString(u"changed"));
    EXPECT_TRUE(entry.getStatusText().equals(YxString(u"changed")));
    entry.getExternalInviteEntry().setEmailList(texts({}));
    EXPECT_EQ(personal.getOwnerRoster().getExternalInviteEntry().getEmailList().getSize(), 0u);
}

TEST(IMRecords, LogTexts)
{
    const struct {
        int32_t value;
        const char* mode;
        const char* status;
    } rows[] = {{0, "offline (%d)", "unknown (%d)"},
                {1, "inactive (%d)", "online (%d)"},
                {2, "online (%d)", "offline (%d)"},
                {3, "unrecognized mode (%d)", "overtaken (%d)"},
                {4, "unrecognized mode (%d)", "unreachable (%d)"},
                {5, "unrecognized mode (%d)", "unrecognized status (%d)"},
                {6, "unrecognized mode (%d)", "client paused (%d)"},
                {7, "unrecognized mode (%d)", "client roaming (%d)"},
                {8, "unrecognized mode (%d)", "client low battery (%d)"},
                {9, "unrecognized mode (%d)", "client outside push window (%d)"},
                {10, "unrecognized mode (%d)", "unrecognized status (%d)"},
                {-1, "unrecognized mode (%d)", "unrecognized status (%d)"}};
    for (const auto& row : rows) {
        EXPECT_STREQ(yx::records::operationModeLogFormat(row.value), row.mode) << row.value;
        EXPECT_STREQ(yx::records::gatewayStatusLogFormat(row.value), row.status) << row.value;
    }
}

// Every record, filled, read by the relay's IM gateway in its binary form and in its XML
// form (parsed by defusedxml): both must give back the very bytes the engine wrote.
TEST(IMRecords, EveryRecordRoundTripsThroughTheRelayAndTheXmlForm)
{
    EngineKeyNames names;
    const std::vector<Sample> samples = fullRecords();
    std::vector<std::string> lines;
    for (const Sample& sample : samples) {
        lines.push_back(std::string("wire ") + sample.name + " " + wireHex(sample.record));
        const std::string xml = xmlText(sample.record, names);
        lines.push_back(std::string("xml ") + sample.name + " " +
                        yx::test::hexOf(reinterpret_cast<const unsigned char*>(xml.data()), xml.size()));
    }
    const std::vector<std::string> verdicts = yx::test::askPython("im_record_judge.py", lines);
    ASSERT_EQ(verdicts.size(), lines.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        const std::string expected = "ok " + wireHex(samples[i].record);
        EXPECT_EQ(verdicts[2 * i], expected) << samples[i].name;
        EXPECT_EQ(verdicts[2 * i + 1].substr(0, expected.size()), expected) << samples[i].name;
    }

    // The names the XML form shows: the server time stamp under the avatar file path's
    // name, the avatar's hash, type and bytes under none.
    const std::string message = verdicts[3];
    EXPECT_NE(message.find(" 10742c=im_avatarFilePath"), std::string::npos) << message;
    EXPECT_NE(message.find(" 10741a=im_body"), std::string::npos) << message;
    const std::string avatar = verdicts[17];
    for (const char* unnamed : {" 107429=-", " 10742a=-", " 10742b=-"})
        EXPECT_NE(avatar.find(unnamed), std::string::npos) << unnamed << " in " << avatar;
    EXPECT_NE(avatar.find(" 107411=im_error"), std::string::npos) << avatar;
}

TEST(IMRecords, TheXmlFormReadsBackToTheSameRecord)
{
    EngineKeyNames names;
    YxXMLSerializer serializer(false);
    serializer.setKeyNameLookupInterface(&names);
    for (const Sample& sample : fullRecords()) {
        const std::unique_ptr<YxXMLElement> element(serializer.yxobjectToXMLElement(sample.record));
        ASSERT_TRUE(element) << sample.name;
        EXPECT_TRUE(serializer.xmlElementToYxObject(element.get()).equals(sample.record)) << sample.name;
    }
}

// The gateway's key tables judge: a value of another type, or a key of another record, is
// refused, also inside nested records.
TEST(IMRecords, TheRelayRefusesRecordsOffTheirKeyTypes)
{
    YxRosterEntry wrongPresence = fullRosterEntry();
    wrongPresence.put(yx::records::im::kPresenceType, YxString(u"busy"));
    YxInstantMessage foreignKey = fullMessage();
    foreignKey.put(yx::records::im::kGatewayStatus, YxInteger(1));
    YxPersonalInfoUpdateRequest nested;
    YxRosterEntry inner;
    inner.put(yx::records::im::kGroups, YxString(u"Friends"));
    nested.setOwnerRoster(inner);
    const std::vector<std::string> verdicts = yx::test::askPython(
        "im_record_judge.py", {"wire roster_entry " + wireHex(wrongPresence), "wire message " + wireHex(foreignKey),
                               "wire personal_info " + wireHex(nested)});
    ASSERT_EQ(verdicts.size(), 3u);
    EXPECT_EQ(verdicts[0], "bad roster_entry key 0x107409 is not a Int");
    EXPECT_EQ(verdicts[1], "bad message has key 0x107412, none of its own");
    EXPECT_EQ(verdicts[2], "bad roster_entry 0 of personal_info 0x10742e key 0x10740d is not a list of str");
}
