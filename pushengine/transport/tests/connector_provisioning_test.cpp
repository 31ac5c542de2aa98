// The connector's side of provisioning on a scripted link, with the directory's and the
// device's answers written here: what each request to the directory carries, which callback
// each answer and each delivery failure reaches, a device's login answered now or later,
// the pushes to devices, and a key renewal that ends with both sides on the new key.
#include <gtest/gtest.h>

#include <memory>

#include "connector_doubles.h"
#include "link_fixture.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/streams.h"
#include "yx/transport/connector_provisioning_content_handler.h"
#include "yx/transport/endpoint_info.h"

using namespace yx::test;
using namespace yx::provisioning;

namespace {

const YxTransportAddress kDirectoryAddress(0x1A2B3C, 1, 0);
const YxTransportAddress kDeviceAccount(0x1A2B3C, 0x80000100, 2);

Bytes bytesOf(const YxObject& value)
{
    YxDynamicBufferOutputStream out;
    EXPECT_EQ(value.serializeAll(&out), yx::kOk);
    return Bytes(reinterpret_cast<const char*>(out.getBuffer()), out.getLength());
}

YxString text(const char* ascii) { return YxString(ascii, -1, YxStringEncoding::UTF8); }

// A sent DATA unit's content, command, flags and record (plain: no keys on this link).
struct SentRecord {
    uint16_t contentId = 0, commandId = 0, flags = 0, packetId = 0;
    YxIntArrayMap record;
    YxTransportAddress destination;
};

SentRecord parse(const Bytes& unit)
{
    SentRecord sent;
    const YxTransportPacketHeader header(reinterpret_cast<const unsigned char*>(unit.data()) + 2);
    sent.destination = header.getDestination();
    sent.packetId = bodyU16(unit, 0);
    sent.flags = static_cast<uint16_t>(bodyU16(unit, 2) >> 2);
    size_t at = 25 + 4;
    const size_t descriptor = static_cast<unsigned char>(unit[at]);
    EXPECT_EQ(descriptor, 0u);
    at += 1 + descriptor;
    sent.contentId = readU16(unit, at);
    sent.commandId = readU16(unit, at + 2);
    YxMemoryBufferInputStream in(reinterpret_cast<const unsigned char*>(unit.data()) + at + 4,
                                 static_cast<uint32_t>(unit.size() - at - 4));
    YxResult r = yx::kOk;
    const YxObject value = YxObject::createFromStream(&in, &r);
    sent.record = value.getType() == YX_TYPE_INT_ARRAY_MAP ? YxIntArrayMap(value) : YxIntArrayMap(YxObject());
    return sent;
}

std::vector<int32_t> keysOf(const YxIntArrayMap& record)
{
    std::vector<int32_t> keys;
    for (int32_t i = 0; !record.isNull() && i < record.getCount(); ++i)
        keys.push_back(record.getKeyAt(i));
    return keys;
}

class ConnectorSide : public Installed, public Link {
public:
    void SetUp() override
    {
        settings.local = kConnector;
        Link::SetUp();
        connector = std::make_unique<TestConnector>(mux.get(), &connector_, kDirectoryAddress.getNOCId());
    }
    void TearDown() override { connector.reset(); }
    // The handler's own settings: its keys, logins and the endpoints it learns.
    ConnectorSettings& connectorSettings() { return connector_; }
    SentRecord onlySent()
    {
        const std::vector<Bytes> units = sentUnits(false);
        EXPECT_EQ(units.size(), 1u);
        return units.empty() ? SentRecord() : parse(units.back());
    }
    // The peer's answer to a request: ACK, then the response with the record.
    void answer(const SentRecord& request, const YxTransportAddress& from, uint16_t commandId,
                const YxIntArrayMap& record, const YxTransportAddress& to = kConnector)
    {
        feed(packet(1, u16(request.packetId), from, to));
        Data response;
        response.packetId = request.packetId;
        response.flags = 0x020;
        response.contentId = request.contentId;
        response.commandId = commandId;
        response.payload = bytesOf(record);
        feed(response.packet(from, to));
    }
    void fromDevice(uint16_t packetId, uint16_t flags, uint16_t contentId, uint16_t commandId,
                    const YxIntArrayMap& record)
    {
        Data data;
        data.packetId = packetId;
        data.flags = flags;
        data.contentId = contentId;
        data.commandId = commandId;
        data.payload = bytesOf(record);
        feed(data.packet(kDeviceAccount, kConnector));
    }

    ConnectorSettings connector_;
    std::unique_ptr<TestConnector> connector;
};

}  // namespace

TEST_F(ConnectorSide, RequestsToTheDirectoryCarryTheirKeys)
{
    struct Row {
        const char* what;
        std::function<YxResult(TestConnector&)> send;
        uint16_t command;
        std::vector<int32_t> keys;
    };
    const YxString none{YxObject()};
    YxObjectList list;
    list.addInt(1);
    const Row rows[] = {
        {"register with password and key 32",
         [&](TestConnector& c) {
             return c.sendRegisterConnectorWithConnectorId(0, tokenOf(1), 3, text("conn"), text("t85"), text("e"),
                                                           text("m"), text("t84"), text("t83"), text("pw"), text("x"));
         },
         5,
         {10, 11, 85, 12, 26, 84, 83, 15, 32}},
        {"register without the optional two",
         [&](TestConnector& c) {
             return c.sendRegisterConnectorWithConnectorId(0, tokenOf(1), 3, text("conn"), text("t85"), text("e"),
                                                           text("m"), text("t84"), text("t83"), none, none);
         },
         5,
         {10, 11, 85, 12, 26, 84, 83}},
        {"connector information",
         [&](TestConnector& c) {
             return c.sendUpdateConnectorInfo(0, tokenOf(1), text("c"), text("a"), text("e"), text("m"), text("b"),
                                              text("d"));
         },
         31,
         {11, 85, 12, 26, 84, 83}},
        {"unregister", [&](TestConnector& c) { return c.sendUnregisterConnector(0, tokenOf(1)); }, 13, {}},
        {"add staged",
         [&](TestConnector& c) { return c.sendAddStagedAccount(0, tokenOf(1), text("u"), text("m")); },
         7,
         {20, 26}},
        {"delete staged",
         [&](TestConnector& c) { return c.sendDeleteStagedAccount(0, tokenOf(1), text("m")); },
         19,
         {26}},
        {"update staged",
         [&](TestConnector& c) { return c.sendUpdateStagedAccount(0, tokenOf(1), text("u"), text("m"), true); },
         21,
         {20, 26, 61}},
        {"update account, all",
         [&](TestConnector& c) {
             return c.sendUpdateAccount(0, tokenOf(1), 0x1A2B3C, 0x80000100, 2, text("u"), text("x"), text("e"),
                                        YxInteger(1), YxString(u"o"));
         },
         9,
         {16, 17, 30, 20, 29, 12, 77, 86}},
        {"update account, none optional",
         [&](TestConnector& c) {
             return c.sendUpdateAccount(0, tokenOf(1), 0x1A2B3C, 0x80000100, 2, none, none, none, YxObject(),
                                        YxObject());
         },
         9,
         {16, 17, 30}},
        {"delete account",
         [&](TestConnector& c) { return c.sendDeleteAccount(0, tokenOf(1), 1, 2, 3); },
         11,
         {16, 17, 30}},
        {"recover client list",
         [&](TestConnector& c) { return c.sendRecoverClientList(0, tokenOf(1), list, YxArrayMap()); },
         27,
         {71, 27}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(row.send(*connector), yx::kOk);
        const SentRecord sent = onlySent();
        EXPECT_EQ(sent.contentId, kDirectory);
        EXPECT_EQ(sent.commandId, row.command);
        EXPECT_EQ(sent.flags & 0x010, 0x010) << "a request";
        EXPECT_TRUE(sent.destination.equals(&kDirectoryAddress));
        EXPECT_EQ(keysOf(sent.record), row.keys);
    }
    ASSERT_EQ(connector->sendRegisterConnectorWithConnectorId(0, tokenOf(1), 3, text("c"), text("a"), text("e"),
                                                              text("m"), text("b"), text("d"), none, none),
              yx::kOk);
    const SentRecord sent = onlySent();
    EXPECT_EQ(sent.record.getShort(prov_scope, 0), 3) << "the scope is a short";
}

TEST_F(ConnectorSide, EachDirectoryAnswerReachesItsCallback)
{
    YxIntArrayMap registered;
    registered.putInt(kConnectorNumber, 42);
    registered.put(prov_url, text("https://x"));
    YxIntArrayMap refused;
    refused.put(kError, YxError(321));
    YxIntArrayMap staged;
    staged.put(kStagedText, text("note"));
    YxIntArrayMap recovered;
    YxObjectList clients;
    clients.addInt(1);
    clients.addInt(2);
    recovered.put(kRecoveryList, clients);
    struct Row {
        std::function<YxResult(TestConnector&)> send;
        uint16_t answerCommand;
        YxIntArrayMap record;
        std::string outcome;
    };
    const YxString none{YxObject()};
    const Row rows[] = {
        {[&](TestConnector& c) {
             return c.sendRegisterConnectorWithConnectorId(0, tokenOf(7), 3, text("c"), text("a"), text("e"), text("m"),
                                                           text("b"), text("d"), none, none);
         },
         6, registered, "registerConnector:7:0:42:https://x"},
        {[&](TestConnector& c) {
             return c.sendRegisterConnectorWithConnectorId(0, tokenOf(7), 3, text("c"), text("a"), text("e"), text("m"),
                                                           text("b"), text("d"), none, none);
         },
         6, refused, "registerConnector:7:321:-1:"},
        {[&](TestConnector& c) { return c.sendAddStagedAccount(0, tokenOf(8), text("u"), text("m")); }, 8, staged,
         "addStaged:8:0:note"},
        {[&](TestConnector& c) { return c.sendAddStagedAccount(0, tokenOf(8), text("u"), text("m")); }, 8,
         YxIntArrayMap(), "addStaged:8:0"},
        {[&](TestConnector& c) { return c.sendUpdateStagedAccount(0, tokenOf(9), text("u"), text("m"), false); }, 22,
         YxIntArrayMap(), "updateStaged:9:0"},
        {[&](TestConnector& c) { return c.sendUpdateAccount(0, tokenOf(4), 1, 2, 3, none, none, none, {}, {}); }, 10,
         refused, "updateAccount:4:321"},
        {[&](TestConnector& c) { return c.sendDeleteAccount(0, tokenOf(5), 1, 2, 3); }, 12, YxIntArrayMap(),
         "deleteAccount:5:0"},
        {[&](TestConnector& c) { return c.sendUnregisterConnector(0, tokenOf(6)); }, 14, YxIntArrayMap(),
         "unregisterConnector:6:0"},
        {[&](TestConnector& c) { return c.sendDeleteStagedAccount(0, tokenOf(3), text("m")); }, 20, YxIntArrayMap(),
         "deleteStaged:3:0"},
        {[&](TestConnector& c) { return c.sendRecoverClientList(0, tokenOf(2), YxObjectList(), YxArrayMap()); }, 28,
         recovered, "recover:2:0:2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.outcome);
        connector->outcomes.clear();
        ASSERT_EQ(row.send(*connector), yx::kOk);
        answer(onlySent(), kDirectoryAddress, row.answerCommand, row.record);
        EXPECT_EQ(connector->outcomes, std::vector<std::string>{row.outcome});
    }
}

TEST_F(ConnectorSide, ARegistrationAnsweredToANewAddressMovesTheRelayFirst)
{
    YxIntArrayMap registered;
    registered.putInt(kConnectorNumber, 1);
    const YxString none{YxObject()};
    ASSERT_EQ(connector->sendRegisterConnectorWithConnectorId(0, tokenOf(1), 3, text("c"), text("a"), text("e"),
                                                              text("m"), text("b"), text("d"), none, none),
              yx::kOk);
    const YxTransportAddress moved(0x1A2B3C, 0x40000099, 0);
    answer(onlySent(), kDirectoryAddress, 6, registered, moved);
    ASSERT_EQ(connectorSettings().movedTo.size(), 1u);
    EXPECT_EQ(connectorSettings().movedTo[0].getHostId(), 0x40000099u);
}

TEST_F(ConnectorSide, NacksAndSilenceReachTheRequestsCallback)
{
    ASSERT_EQ(connector->sendAddStagedAccount(0, tokenOf(1), text("u"), text("m")), yx::kOk);
    const SentRecord refused = onlySent();
    feed(packet(2, u16(refused.packetId) + address(kDirectoryAddress) + Bytes(1, 23), kDirectoryAddress, kConnector));
    ASSERT_EQ(connector->sendRecoverClientList(0, tokenOf(2), YxObjectList(), YxArrayMap()), yx::kOk);
    onlySent();
    advance(120001);
    EXPECT_EQ(connector->outcomes, (std::vector<std::string>{"addStaged:1:104:null", "recover:2:105:0"}));
}

TEST_F(ConnectorSide, ADeviceLoginIsAnsweredNowOrWhenTheConnectorCompletesIt)
{
    YxIntArrayMap login;
    login.put(kEnterprise, text("acme"));
    login.put(kUsername, text("ann"));
    login.put(kPassword, text("pw"));
    login.putShort(kScope, 3);
    login.putInt(kIspServerId, 9);
    fromDevice(50, 0x010, kAuthenticate, kLogin, login);
    ASSERT_EQ(connectorSettings().logins.size(), 1u);
    const auto& asked = connectorSettings().logins[0];
    EXPECT_EQ(asked.enterprise, "acme");
    EXPECT_EQ(asked.username, "ann");
    EXPECT_EQ(asked.password, "pw");
    EXPECT_EQ(asked.scope, 3);
    EXPECT_EQ(asked.ispServerId, 9);
    // No error: answered at once, with the empty lists and map.
    const std::vector<Bytes> units = sentUnits(false);
    ASSERT_FALSE(units.empty());
    const SentRecord status = parse(units.back());
    EXPECT_EQ(status.commandId, kLoginStatus);
    EXPECT_EQ(status.flags & 0x020, 0x020) << "a response";
    EXPECT_EQ(keysOf(status.record), (std::vector<int32_t>{30, 53, 78, 67, 66}));
    EXPECT_EQ(status.record.getShort(kInstanceId, -1), 0) << "the connector's own instance";

    // "Not finished": nothing until loginComplete, which answers once.
    connectorSettings().loginAnswer = YxError(0, kLoginNotFinished);
    fromDevice(51, 0x010, kAuthenticate, kLogin, login);
    sentUnits(false);
    void* token = connectorSettings().logins.back().token;
    EXPECT_TRUE(sentUnits(false).empty());
    YxObjectList services;
    services.addShort(256);
    const YxObjectList noList{YxObject()};
    const YxIntArrayMap noMap{YxObject()};
    ASSERT_EQ(connector->loginComplete(token, YxError(), services, true, noMap, noList), yx::kOk);
    const SentRecord later = onlySent();
    EXPECT_EQ(later.commandId, kLoginStatus);
    EXPECT_EQ(keysOf(later.record), (std::vector<int32_t>{30, 53, 66})) << "null list and map are left out";
    EXPECT_TRUE(later.record.getBoolean(kExclusive, false));
    EXPECT_EQ(connector->loginComplete(token, YxError(), services, true, noMap, noList), YxResult{0xC0010005});
    EXPECT_TRUE(sentUnits(false).empty());
}

TEST_F(ConnectorSide, PushesToADeviceGoAsDataWithTheirFlags)
{
    struct Row {
        const char* what;
        std::function<YxResult(TestConnector&)> send;
        uint16_t content, command;
        uint16_t flags;  // the trigger flags looked for
        std::vector<int32_t> keys;
    };
    const Row rows[] = {
        {"relogin required",
         [](TestConnector& c) {
             return c.sendReloginRequired(2, nullptr, nullptr, &kDeviceAccount, true, YxError(300));
         },
         4,
         4,
         0x040,
         {51, 1}},
        {"relogin without error",
         [](TestConnector& c) { return c.sendReloginRequired(2, nullptr, nullptr, &kDeviceAccount, false, YxError()); },
         4,
         4,
         0x040,
         {51}},
        {"logout", [](TestConnector& c) { return c.sendLogout(2, nullptr, nullptr, &kDeviceAccount); }, 4, 3, 0, {}},
        {"wipe",
         [](TestConnector& c) { return c.sendWipeDevice(2, nullptr, nullptr, &kDeviceAccount); },
         3,
         4,
         0x140,
         {}},
        {"full data recovery",
         [](TestConnector& c) { return c.sendFullDataRecovery(2, tokenOf(5), &kDeviceAccount); },
         3,
         13,
         0,
         {}},
        {"full data recovery with a value",
         [](TestConnector& c) { return c.sendFullDataRecovery(2, tokenOf(5), &kDeviceAccount, 4); },
         3,
         13,
         0,
         {76}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(row.send(*connector), yx::kOk);
        const SentRecord sent = onlySent();
        EXPECT_EQ(sent.contentId, row.content);
        EXPECT_EQ(sent.commandId, row.command);
        EXPECT_EQ(sent.flags & 0x030, 0) << "DATA";
        EXPECT_EQ(sent.flags & 0x140, row.flags);
        EXPECT_TRUE(sent.destination.equals(&kDeviceAccount));
        EXPECT_EQ(keysOf(sent.record), row.keys);
    }
    // The recovery is reported once its delivery is acknowledged.
    connector->outcomes.clear();
    ASSERT_EQ(connector->sendFullDataRecovery(2, tokenOf(6), &kDeviceAccount), yx::kOk);
    feed(packet(1, u16(onlySent().packetId), kDeviceAccount, kConnector));
    EXPECT_EQ(connector->outcomes, std::vector<std::string>{"recovery:6:0"});
}

TEST_F(ConnectorSide, ADevicesLogoutAndInformationUpdateAreTakenAndAcknowledged)
{
    fromDevice(60, 0x001, kAuthenticate, kLogout, YxIntArrayMap());
    EXPECT_EQ(connectorSettings().logouts, std::vector<uint8_t>{0});
    YxIntArrayMap info;
    info.put(prov_name, text("conn-2"));
    fromDevice(61, 0x001, kDirectory, kConnectorInfoUpdate, info);
    EXPECT_EQ(connector->outcomes, std::vector<std::string>{"info:conn-2"});
    const std::vector<Bytes> acks = sentUnits(false);
    ASSERT_EQ(acks.size(), 2u);
    EXPECT_EQ(opcodeOf(acks[0]), 1);
    EXPECT_EQ(opcodeOf(acks[1]), 1);
}

// The device's half written here from the library's crypto: its keys, the secrets, the key
// both derive, and the token it proves the key with.
class KeyRenewal : public ConnectorSide {
public:
    void SetUp() override
    {
        ConnectorSide::SetUp();
        ASSERT_TRUE(deviceSecurity.generateCurve25519KeyPair(deviceKeys));
        ASSERT_TRUE(deviceSecurity.generateCurve25519KeyPair(deviceEphemeral));
    }
    YxEndpointInfo* stored()
    {
        YxResult found = yx::kOk;
        return connectorSettings().getEndpointInfo(2, &kDeviceAccount, &found);
    }
    // Asks for a renewal and answers it as the device; the validation request sent back.
    SentRecord renewAndAnswer(bool withToken = true, int32_t requestIdShift = 0)
    {
        EXPECT_EQ(connector->sendRenewEncryptionKey(0, tokenOf(11), &kDeviceAccount), yx::kOk);
        const SentRecord request = onlySent();
        EXPECT_EQ(request.commandId, kRenewKey);
        EXPECT_EQ(request.flags & 0x040, 0x040) << "with the trigger flag";
        EXPECT_EQ(keysOf(request.record), (std::vector<int32_t>{6, 7, 19, 73}));
        const YxBlob staticSecret =
            YxSecurityUtils::generateCurve25519SharedSecret(deviceKeys[0], request.record.getBlob(kPublicKey));
        const YxBlob ephemeralSecret =
            YxSecurityUtils::generateCurve25519SharedSecret(deviceEphemeral[0], request.record.getBlob(kEphemeralKey));
        newKey = YxSecurityUtils::deriveAESKey(ephemeralSecret, staticSecret, &kConnector, &kDeviceAccount);
        token = deviceSecurity.getRandomData(256);
        answer(request, kDeviceAccount, kRenewKeyResponse,
               renewalAnswer(withToken, request.record.getInt(kRequestId, -1) + requestIdShift));
        const std::vector<Bytes> units = sentUnits(false);
        return units.empty() ? SentRecord() : parse(units.back());
    }
    // The device's answer to a renewal: its keys, its profile, the token and the request id.
    YxIntArrayMap renewalAnswer(bool withToken, int32_t requestId)
    {
        YxIntArrayMap record;
        record.put(kPublicKey, deviceKeys[1]);
        record.put(kEphemeralKey, deviceEphemeral[1]);
        record.put(kProfile, connector->encryptProfile(YxTransportProfile()));
        if (withToken)
            record.put(kRenewalToken, token);
        record.putInt(kRequestId, requestId);
        return record;
    }
    // The device's acceptance of a validation, sent from `from`.
    void validated(const SentRecord& validation, const YxTransportAddress& from = kDeviceAccount)
    {
        YxIntArrayMap ok;
        ok.putInt(kRequestId, validation.record.getInt(kRequestId, -1));
        answer(validation, from, kValidateKeyResponse, ok);
    }
    // Whether the connector holds `key` for the device.
    bool holds(const YxBlob& key)
    {
        YxEndpointInfo* info = stored();
        if (!info)
            return false;
        const YxBlob held = info->getKey();
        const bool same =
            held.getSize() == key.getSize() && std::equal(key.getData(), key.getData() + key.getSize(), held.getData());
        info->release();
        return same;
    }
    YxSecurityUtils deviceSecurity;
    YxBlob deviceKeys[2], deviceEphemeral[2];
    YxBlob newKey, token;
};

TEST_F(KeyRenewal, ARenewalEndsWithBothSidesOnTheNewKey)
{
    const SentRecord validation = renewAndAnswer();
    ASSERT_EQ(validation.commandId, kValidateKey);
    const YxBlob proved = deviceSecurity.decryptAES(newKey, validation.record.getBlob(kRenewalToken));
    ASSERT_FALSE(proved.isNull()) << "the token is encrypted under the key the device derived";
    EXPECT_TRUE(proved.getSize() == token.getSize() &&
                std::equal(proved.getData(), proved.getData() + proved.getSize(), token.getData()));
    EXPECT_TRUE(connector->outcomes.empty()) << "not before the device validates";
    validated(validation);
    EXPECT_EQ(connector->outcomes, std::vector<std::string>{"renew:11:0"});
    EXPECT_TRUE(holds(newKey));
}

// Answers that no renewal in progress asked for: the device's answers replayed after the
// exchange ended, and another device answering with this one's request id. Whether the link
// drops them or the handler refuses them, none moves a key.
TEST_F(KeyRenewal, AnswersNoRenewalAskedForTakeNoKey)
{
    const YxTransportAddress otherDevice(0x1A2B3C, 0x80000200, 2);
    const SentRecord validation = renewAndAnswer();
    ASSERT_EQ(validation.commandId, kValidateKey);
    validated(validation);
    ASSERT_EQ(connector->outcomes, std::vector<std::string>{"renew:11:0"});
    const YxBlob agreed = newKey;
    const SentRecord renewal{kProvision, kRenewKey,     0, static_cast<uint16_t>(validation.packetId - 1),
                             {},         kDeviceAccount};
    struct Row {
        const char* why;
        std::function<void()> send;
    };
    const Row rows[] = {
        {"the renewal's answer again",
         [&] {
             answer(renewal, kDeviceAccount, kRenewKeyResponse,
                    renewalAnswer(true, validation.record.getInt(kRequestId, -1) - 1));
         }},
        {"the validation's answer again", [&] { validated(validation); }},
        {"another device validates with this one's id", [&] { validated(validation, otherDevice); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        connector->outcomes.clear();
        row.send();
        for (const Bytes& unit : sentUnits(false))
            EXPECT_NE(parse(unit).commandId, kValidateKey) << "no validation for an answer nobody awaits";
        for (const std::string& outcome : connector->outcomes)
            EXPECT_NE(outcome, "renew:11:0");
        EXPECT_TRUE(holds(agreed)) << "the agreed key stays";
        YxResult found = yx::kOk;
        EXPECT_EQ(connectorSettings().getEndpointInfo(2, &otherDevice, &found), nullptr);
    }
}

// A renewal asked again before the device answered: the first request's answer is stale (its
// ephemeral key was replaced) and takes no key; the second's does.
TEST_F(KeyRenewal, AStaleAnswerToARepeatedRenewalTakesNoKey)
{
    ASSERT_EQ(connector->sendRenewEncryptionKey(0, tokenOf(11), &kDeviceAccount), yx::kOk);
    const SentRecord first = onlySent();
    const SentRecord second = renewAndAnswer();
    ASSERT_EQ(second.commandId, kValidateKey);
    connector->outcomes.clear();
    answer(first, kDeviceAccount, kRenewKeyResponse, renewalAnswer(true, first.record.getInt(kRequestId, -1)));
    for (const Bytes& unit : sentUnits(false))
        EXPECT_NE(parse(unit).commandId, kValidateKey) << "the stale answer starts no validation";
    EXPECT_EQ(connector->outcomes, std::vector<std::string>{"renew:11:101"});
    EXPECT_EQ(stored(), nullptr);

    connector->outcomes.clear();
    validated(second);
    EXPECT_EQ(connector->outcomes, std::vector<std::string>{"renew:11:0"});
    EXPECT_TRUE(holds(newKey));
}

TEST_F(KeyRenewal, AWrongTokenOrIdKeepsTheOldKey)
{
    struct Row {
        const char* why;
        bool withToken;
        int32_t renewalShift, validationShift;
        bool deviceRefuses;
    };
    const Row rows[] = {
        {"the device finds the token wrong", true, 0, 0, true},
        {"the validation answers another id", true, 0, 5, false},
        {"the renewal answers another id", true, 5, 0, false},
        {"no token", false, 0, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        connectorSettings().endpoints.clear();
        connector->outcomes.clear();
        const SentRecord validation = renewAndAnswer(row.withToken, row.renewalShift);
        if (validation.commandId == kValidateKey) {
            YxIntArrayMap reply;
            reply.putInt(kRequestId, validation.record.getInt(kRequestId, -1) + row.validationShift);
            if (row.deviceRefuses)
                reply.put(kError, YxError(315));
            answer(validation, kDeviceAccount, kValidateKeyResponse, reply);
        }
        ASSERT_EQ(connector->outcomes.size(), 1u);
        EXPECT_NE(connector->outcomes[0], "renew:11:0");
        EXPECT_EQ(stored(), nullptr) << "no new key is kept";
    }
}
