// The IM roster, messages, stored files and device calls of an account on the test relay:
// the relay's presence, rosters and messages delivered to the service, the user's changes and
// messages sent, and the roster and thread files judged in Python under the store key.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "im_service_fixture.h"
#include "kwd/host/read_faults.h"
#include "kwd/host/write_faults.h"
#include "python_judge.h"
#include "wire_bytes.h"
#include "yx/api/im_api.h"
#include "yx/base/encrypted_file.h"
#include "yx/base/security_utils.h"

namespace yx::test {
namespace {

// The message the failed and cut appends add: long enough that an append in place takes
// several writes, its first block over the old end and the new padding last.
constexpr const char16_t* kAfter =
    u"after: a message long enough to be written in place in more than one run of blocks";

// Appended before kAfter in the sweeps' second round, so that kAfter goes in through the
// thread's end the service remembers rather than after reading the thread whole.
constexpr const char16_t* kPrimer = u"primer";

// The writes the failed-write and cut sweeps take apart step by step.
struct SweptWrite {
    const char* what;
    bool roster;
    bool primed;  // an append through the thread's remembered end
};
constexpr SweptWrite kSweptWrites[] = {
    {"roster save", true, false}, {"thread append", false, false}, {"append through the remembered end", false, true}};

using yx::records::im::kAvatarHash;

std::string asciiOf(const YxString& text)
{
    std::string out;
    for (uint32_t i = 0; !text.isNull() && i < text.length(); ++i)
        out += static_cast<char>(text.c_str()[i]);
    return out;
}

// "stranger7" and the like.
std::u16string numbered(const char16_t* prefix, uint32_t i)
{
    std::u16string name = prefix;
    for (char c : std::to_string(i))
        name += static_cast<char16_t>(c);
    return name;
}

YxPresenceUpdateRequest presence(const char16_t* user, YxPresenceType type, const char16_t* resource,
                                 const char16_t* status, int64_t millis)
{
    YxPresenceUpdateRequest request;
    request.setUserId(YxString(user));
    request.setPresenceType(type);
    if (resource)
        request.setResource(YxString(resource));
    if (status)
        request.setStatusText(YxString(status));
    request.setTimestamp(YxDateTime(millis));
    return request;
}

YxRosterEntry buddy(const char16_t* user, int32_t from, int32_t to)
{
    YxRosterEntry entry;
    entry.setUserId(YxString(user));
    if (from >= 0)
        entry.setFromSubscriptionStatus(static_cast<YxSubscriptionStatus>(from));
    if (to >= 0)
        entry.setToSubscriptionStatus(static_cast<YxSubscriptionStatus>(to));
    return entry;
}

YxRosterUpdateRequest rosterOf(std::initializer_list<YxRosterEntry> entries, bool complete)
{
    YxRosterUpdateRequest request;
    YxObjectList list;
    for (const YxRosterEntry& entry : entries)
        list.add(entry);
    request.setRoster(list);
    request.setComplete(complete);
    return request;
}

YxInstantMessage message(const char16_t* from, const char16_t* body, int64_t serverMillis)
{
    YxInstantMessage m;
    m.setFromUserId(YxString(from));
    m.setToUserId(YxString(u"user"));
    m.setBody(YxString(body));
    if (serverMillis >= 0)
        m.setServerTimestamp(YxDateTime(serverMillis));
    return m;
}

class IMRoster : public IMService {
protected:
    // The account's files in a folder of its own, read again by a new service.
    void SetUp() override
    {
        IMService::SetUp();
        ui([&] {
            ctx().dataFolder = u"/Home/";
            ctx().perAccountFolders = true;
        });
        std::filesystem::create_directories(hostPath("/Home/a" + std::to_string(id % 10)));
        restartAccount();
        findService();
    }
    void deliver(uint16_t command, const YxIntArrayMap& record)
    {
        ui([&] {
            YxDynamicBufferOutputStream out;
            ASSERT_EQ(record.serializeAll(&out), yx::kOk);
            YxMemoryBufferInputStream in(out.getBuffer(), out.getLength());
            im->requestReceived(nullptr, nullptr, kServiceId, command, &in);
        });
        settle();
    }
    YxClientRosterEntry entry(const char16_t* user)
    {
        YxClientRosterEntry found;
        ui([&] { found = YxClientRosterEntry(im->getRosterEntry(YxString(user), false).deepClone()); });
        return found;
    }
    std::vector<std::string> users()
    {
        std::vector<std::string> names;
        ui([&] {
            const YxObjectList roster = YxGetIMRoster(im);
            for (uint32_t i = 0; i < roster.getSize(); ++i)
                names.push_back(asciiOf(YxRosterEntry(roster.getAt(i)).getUserId()));
        });
        return names;
    }
    // The thread's bodies in the order the device call gives them; "null" for a null list.
    std::vector<std::string> thread(const char16_t* user)
    {
        std::vector<std::string> bodies;
        ui([&] {
            const YxObjectList list = YxGetInstantMessageThread(im, YxString(user));
            if (list.isNull())
                bodies.push_back("null");
            for (uint32_t i = 0; i < list.getSize(); ++i)
                bodies.push_back(asciiOf(YxInstantMessage(list.getAt(i)).getBody()));
        });
        return bodies;
    }
    std::string hostFile(const char16_t* name)
    {
        std::string path;
        ui([&] { path = asciiOf(context->getDataFilePath(account().getAccountId(), YxString(name))); });
        return hostPath(path);
    }
    // What the Python judge reads in the files under the installation's store key.
    std::vector<nlohmann::json> judged(const std::vector<std::string>& files)
    {
        std::string arguments = "im_files_judge.py '" + std::string(YX_INSTALLATION_INI) + "'";
        for (const std::string& file : files)
            arguments += " '" + file + "'";
        std::vector<nlohmann::json> verdicts;
        for (const std::string& line : runPython(arguments))
            verdicts.push_back(nlohmann::json::parse(line));
        return verdicts;
    }
    void saveRoster()
    {
        ui([&] { ASSERT_EQ(im->performSaveRoster(), yx::kOk); });
    }
    // After a failed or cut save of the roster ({amy} to {amy, bob}) or append to amy's
    // thread ("before", kPrimer when `primed`, then kAfter): the state before or after, each
    // file whole.
    void expectBeforeOrAfter(bool roster, bool primed = false)
    {
        if (roster) {
            const std::vector<std::string> names = users();
            EXPECT_TRUE(names == std::vector<std::string>{"amy@im"} ||
                        names == (std::vector<std::string>{"amy@im", "bob@im"}));
        } else {
            std::vector<std::string> before{"before"};
            if (primed)
                before.push_back(asciiOf(YxString(kPrimer)));
            std::vector<std::string> after = before;
            after.push_back(asciiOf(YxString(kAfter)));
            const std::vector<std::string> bodies = thread(u"amy@im");
            EXPECT_TRUE(bodies == before || bodies == after);
        }
        for (const auto& verdict : judged({hostFile(u"im_roster.bin"), hostFile(u"amy@im.bin")}))
            EXPECT_TRUE(verdict.is_object() && !verdict.contains("torn")) << verdict;
    }
    // The state the sweeps start from: amy in the saved roster, her thread "before".
    void startBefore()
    {
        ui([&] { im->setOperationMode(Yx_IM_MODE_INACTIVE, Yx_REASON_UI_ORIGINATED); });
        deliver(kRosterRequest, rosterOf({buddy(u"amy@im", 1, 1)}, false));
        deliver(kMessageRequest, message(u"amy@im", u"before", -1));
        saveRoster();
    }
    // The state before, for the next step.
    void restoreBefore()
    {
        ui([&] {
            YxRosterEntry gone = buddy(u"bob@im", -1, -1);
            gone.setDeleteRequest(true);
            im->modifyRosterEntry(gone);
            YxObjectList one;
            one.add(message(u"amy@im", u"before", -1));
            im->writeMessagesToThreadFile(one, YxString(u"amy@im"), false);
        });
        saveRoster();
    }
    // Amy's thread file written behind the service's back, under the store key and validly
    // padded, its last message short of `plainBytesLost` bytes.
    void writeAmysThread(const std::vector<const char16_t*>& bodies, int32_t plainBytesLost)
    {
        ui([&] {
            YxDynamicBufferOutputStream out;
            for (const char16_t* body : bodies)
                ASSERT_EQ(message(u"amy@im", body, -1).serializeAll(&out), yx::kOk);
            YxAbstractFile* file = YxAbstractFile::instantiate(
                context->getDataFilePath(account().getAccountId(), YxString(u"amy@im.bin")));
            ASSERT_TRUE(file);
            {
                const YxInstallationValues* values = YxSecurityUtils::getInstallationValues();
                YxEncryptedFile encrypted(file, values->imStoreKey, sizeof values->imStoreKey);
                ASSERT_TRUE(encrypted.create(1, YxAbstractFile::kWrite));
                const int32_t kept = static_cast<int32_t>(out.getLength()) - plainBytesLost;
                ASSERT_EQ(encrypted.write(out.getBuffer(), kept), kept);
            }
            file->release();
        });
    }
    // One message appended to amy's thread, as a received one is.
    void appendToAmy(const char16_t* body)
    {
        YxObjectList one;
        one.add(message(u"amy@im", body, -1));
        im->writeMessagesToThreadFile(one, YxString(u"amy@im"), true);
    }
    // The gateway answers what the engine asks from now on.
    void gatewayAnswers() { ASSERT_TRUE(relay.require({{"op", "im"}, {"mode", "answer"}}).has_value()); }
    std::vector<int> asked()
    {
        const auto report = relay.require({{"op", "im"}});
        return report ? (*report)["asked"].get<std::vector<int>>() : std::vector<int>{};
    }
};

// A second resource that is available wins over an away one as new; the last
// resource going offline leaves the entry offline with that request's text and time.
TEST_F(IMRoster, ThePresenceIsChosenAmongTheResources)
{
    deliver(kPresenceRequest, presence(u"Amy@IM", Yx_PRESENCE_AWAY, u"phone", u"out", 5000));
    deliver(kPresenceRequest, presence(u"amy@im", Yx_PRESENCE_AVAILABLE, u"desk", u"here", 5000));
    YxClientRosterEntry amy = entry(u"AMY@im");
    ASSERT_FALSE(amy.isNull());
    EXPECT_EQ(asciiOf(amy.getUserId()), "amy@im") << "kept in lower case";
    EXPECT_EQ(amy.getPresenceType(), Yx_PRESENCE_AVAILABLE);
    EXPECT_EQ(asciiOf(amy.getStatusText()), "here");
    EXPECT_FALSE(amy.cloneForIPC().containsKey(kResourcesKey)) << "resources never reach the IPC clients";

    deliver(kPresenceRequest, presence(u"amy@im", Yx_PRESENCE_OFFLINE, u"desk", u"bye desk", 6000));
    EXPECT_EQ(entry(u"amy@im").getPresenceType(), Yx_PRESENCE_AWAY) << "the phone is left";
    deliver(kPresenceRequest, presence(u"amy@im", Yx_PRESENCE_OFFLINE, u"phone", u"bye", 7000));
    amy = entry(u"amy@im");
    EXPECT_EQ(amy.getPresenceType(), Yx_PRESENCE_OFFLINE);
    EXPECT_FALSE(amy.containsKey(kResourcesKey));
    EXPECT_EQ(asciiOf(amy.getStatusText()), "bye");
    EXPECT_EQ(amy.getTimestamp().getMillisValue(), 7000);

    // An older presence changes nothing.
    deliver(kPresenceRequest, presence(u"amy@im", Yx_PRESENCE_BUSY, nullptr, u"old", 1000));
    EXPECT_EQ(entry(u"amy@im").getPresenceType(), Yx_PRESENCE_OFFLINE);
}

// A change set adds and updates; an entry with to-subscription 0 and no from-subscription
// removes; a complete roster without a contact deletes it.
TEST_F(IMRoster, ChangeSetsAndCompleteRostersMerge)
{
    YxRosterEntry amy = buddy(u"amy@im", 1, 1);
    amy.setNickname(YxString(u"Amy"));
    deliver(kRosterRequest, rosterOf({amy, buddy(u"bob@im", 1, 1), buddy(u"carl@im", 1, 1)}, false));
    EXPECT_EQ(users(), (std::vector<std::string>{"amy@im", "bob@im", "carl@im"}));
    YxRosterEntry rename = buddy(u"AMY@im", -1, -1);
    rename.setNickname(YxString(u"Amelia"));
    deliver(kRosterRequest, rosterOf({rename, buddy(u"bob@im", -1, 0)}, false));
    EXPECT_EQ(users(), (std::vector<std::string>{"amy@im", "carl@im"}));
    EXPECT_EQ(asciiOf(entry(u"amy@im").getNickname()), "Amelia");

    const std::string avatar = hostFile(u"avatar_carl.png");
    ui([&] {
        YxClientRosterEntry carl = im->getRosterEntry(YxString(u"carl@im"), false);
        carl.setAvatarFilePath(context->getDataFilePath(account().getAccountId(), YxString(u"avatar_carl.png")));
    });
    std::filesystem::create_directories(std::filesystem::path(avatar).parent_path());
    {
        std::ofstream(avatar) << "png";
    }
    ui([&] { outcomes.watched = {kTaskPresenceChanged}; });
    deliver(kRosterRequest, rosterOf({buddy(u"amy@im", 1, 1), buddy(u"dan@im", 1, 1)}, true));
    EXPECT_EQ(users(), (std::vector<std::string>{"amy@im", "dan@im"}));
    EXPECT_FALSE(std::filesystem::exists(avatar)) << "the gone contact's avatar is deleted";
    EXPECT_EQ(asciiOf(entry(u"amy@im").getNickname()), "Amelia") << "a whole roster keeps what it does not say";
}

// Inviting a buddy already allowed fails with "Already exists" and sends nothing; a delete
// of an unknown contact fails with "Not found".
TEST_F(IMRoster, ChangesTheRosterRefusesSendNothing)
{
    goOnline();
    deliver(kRosterRequest, rosterOf({buddy(u"amy@im", 1, 1)}, false));
    YxRosterEntry unknown = buddy(u"zed@im", -1, -1);
    unknown.setDeleteRequest(true);
    const struct {
        YxRosterEntry change;
        YxResult result;
    } rows[] = {{buddy(u"AMY@im", -1, 3), kAlreadyExists}, {unknown, yx::kNotFound}};
    // Going online sends requests of its own, which may still arrive: only roster requests
    // count, once those have settled.
    settle();
    const auto rosterAsks = [&] {
        const std::vector<int> all = asked();
        return std::count(all.begin(), all.end(), kRosterRequest);
    };
    const auto before = rosterAsks();
    for (const auto& row : rows) {
        ui([&] { YxModifyRosterEntry(im, row.change); });
        EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{"810 8 101 " + std::to_string(row.result)});
    }
    settle();
    EXPECT_EQ(rosterAsks(), before) << "nothing went to the gateway";
    ui([&] { YxModifyRosterEntry(im, buddy(u"bob@im", -1, 3)); });
    settle();
    EXPECT_EQ(asked().back(), kRosterRequest) << "a new buddy is invited";

    // Applied only once the gateway confirms it without an error.
    ASSERT_TRUE(relay.require({{"op", "im"}, {"mode", "error"}, {"error", 300}}).has_value());
    ui([&] { YxModifyRosterEntry(im, buddy(u"carl@im", -1, 3)); });
    EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{"810 5 300 " + std::to_string(yx::kFailed)});
    EXPECT_TRUE(entry(u"carl@im").isNull());
    gatewayAnswers();
    ui([&] { YxModifyRosterEntry(im, buddy(u"carl@im", -1, 3)); });
    EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{"810 5"});
    EXPECT_EQ(entry(u"carl@im").getToSubscriptionStatus(), Yx_SUBSCRIPTION_PENDNG);
    YxRosterEntry remove = buddy(u"carl@im", -1, -1);
    remove.setDeleteRequest(true);
    ui([&] { YxModifyRosterEntry(im, remove); });
    EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{"810 5"});
    EXPECT_TRUE(entry(u"carl@im").isNull());
}

// The same message twice is kept once and counted once, its repeat still answered; a late
// message goes before the others; one without a server stamp is always taken.
TEST_F(IMRoster, ReceivedMessagesAreKeptOnceInTimeOrder)
{
    ui([&] { im->setOperationMode(Yx_IM_MODE_INACTIVE, Yx_REASON_UI_ORIGINATED); });
    ui([&] { outcomes.watched = {kTaskNewMessage}; });
    const int64_t base = 1700000000000;
    for (int i = 0; i < 20; ++i)
        deliver(kMessageRequest, message(u"amy@im", (u"m" + std::u16string(1, u'a' + i)).c_str(), base + i * 1000));
    awaitOutcomes(20);
    deliver(kMessageRequest, message(u"amy@im", u"mt", base + 19 * 1000));
    EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{}) << "a repeat is no new message";
    deliver(kMessageRequest, message(u"amy@im", u"other", base + 19 * 1000));
    deliver(kMessageRequest, message(u"amy@im", u"early", base - 60000));
    deliver(kMessageRequest, message(u"amy@im", u"nostamp", -1));
    deliver(kMessageRequest, message(u"amy@im", u"nostamp", -1));
    EXPECT_EQ(awaitOutcomes(4).size(), 4u);
    const std::vector<std::string> bodies = thread(u"amy@im");
    ASSERT_EQ(bodies.size(), 24u);
    EXPECT_EQ(bodies.front(), "early") << "before the oldest remembered";
    ui([&] {
        const YxObjectList list = YxGetInstantMessageThread(im, YxString(u"amy@im"));
        const int64_t early = YxInstantMessage(list.getAt(0)).getTimestamp().getMillisValue();
        int64_t oldest = INT64_MAX;
        for (uint32_t i = 1; i < list.getSize(); ++i) {
            const YxInstantMessage m(list.getAt(i));
            if (asciiOf(m.getBody()).size() == 2 && asciiOf(m.getBody()) != "ma")
                oldest = std::min(oldest, m.getTimestamp().getMillisValue());
        }
        EXPECT_EQ(early, oldest - 1000) << "one second before the oldest of the 20 (the first was dropped)";
    });
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "mt"), 1);
    EXPECT_EQ(std::count(bodies.begin(), bodies.end(), "nostamp"), 2);
    EXPECT_EQ(entry(u"amy@im").getUnreadMessageCount(), 24);
    ui([&] { EXPECT_EQ(YxGetIMUnreadMessageCount(im), 24); });
    ui([&] { YxResetIMUnreadMessageCount(im, YxString(u"amy@im")); });
    ui([&] { EXPECT_EQ(YxGetIMUnreadMessageCount(im), 0); });

    // Offline, nothing is taken.
    ui([&] { im->setOperationMode(Yx_IM_MODE_OFFLINE, Yx_REASON_UI_ORIGINATED); });
    deliver(kMessageRequest, message(u"bob@im", u"late", base));
    EXPECT_EQ(thread(u"bob@im"), std::vector<std::string>{"null"});
}

// Server stamps are the relay's: at the ends of 64 bits they are placed like any other,
// without the gaps between them overflowing.
TEST_F(IMRoster, ServerStampsAtTheEndsOfTheRangeArePlaced)
{
    ui([&] { im->setOperationMode(Yx_IM_MODE_INACTIVE, Yx_REASON_UI_ORIGINATED); });
    const struct {
        const char16_t* body;
        int64_t server;
    } rows[] = {{u"zero", 0}, {u"newest", INT64_MAX}, {u"near newest", INT64_MAX - 10}, {u"oldest", INT64_MIN + 1}};
    for (const auto& row : rows) {
        YxInstantMessage m = message(u"amy@im", row.body, -1);
        m.setServerTimestamp(YxDateTime(row.server));
        deliver(kMessageRequest, m);
        advance(1000);
    }
    EXPECT_EQ(thread(u"amy@im"), (std::vector<std::string>{"oldest", "zero", "near newest", "newest"}));
}

// A message goes out only while the gateway is unknown or online; it is in the recipient's
// thread at once.
TEST_F(IMRoster, AMessageIsSentOnlyThroughAUsableGateway)
{
    goOnline();
    YxInstantMessage hello;
    hello.setToUserId(YxString(u"amy@im"));
    hello.setBody(YxString(u"hello"));
    const struct {
        YxGatewayStatus status;
        bool sent;
    } rows[] = {
        {Yx_GATEWAY_OFFLINE, false}, {Yx_GATEWAY_UNKNOWN, true}, {Yx_GATEWAY_ONLINE, true}, {Yx_GATEWAY_ERROR, false}};
    for (const auto& row : rows) {
        ui([&] { im->processGatewayStatus(row.status, YxError()); });
        // The status task completes on the engine's thread, late on a loaded machine: its
        // outcomes are taken here so that none passes for the message's below.
        awaitNotice("gateway " + std::to_string(row.status));
        outcomesSince();
        const size_t before = asked().size();
        ui([&] { YxSendInstantMessage(im, hello); });
        settle();
        settle();
        if (row.sent) {
            EXPECT_EQ(asked().size(), before + 1) << row.status;
        } else {
            std::vector<std::string> sends;
            for (int tries = 0; tries < 4 && sends.empty(); ++tries)
                for (std::string& outcome : awaitOutcomes(1))
                    if (outcome.rfind("800 ", 0) == 0)
                        sends.push_back(std::move(outcome));
            EXPECT_EQ(sends, std::vector<std::string>{"800" + kGatewayDown}) << row.status;
        }
    }
    EXPECT_EQ(thread(u"amy@im"), (std::vector<std::string>{"hello", "hello"}));
}

// The bound on strangers' entries leaves the user's own changes: an invitation the gateway
// confirmed is applied however many strangers wrote.
TEST_F(IMRoster, TheBoundOnStrangersLeavesTheUsersOwnChanges)
{
    goOnline();
    gatewayAnswers();
    ui([&] {
        for (uint32_t i = 0; i < kMaxStrangerEntries; ++i)
            YxGetSaveThreadFlag(im, YxString(numbered(u"stranger", i).c_str()));
    });
    ui([&] { YxModifyRosterEntry(im, buddy(u"Carl@im", -1, 3)); });
    EXPECT_EQ(awaitOutcomes(1), std::vector<std::string>{"810 5"});
    EXPECT_EQ(entry(u"carl@im").getToSubscriptionStatus(), Yx_SUBSCRIPTION_PENDNG);
    EXPECT_EQ(users().size(), kMaxStrangerEntries + 1);
}

// Past the bound on strangers a stranger's message is notified but leaves no thread that
// pruning, clearing or going offline could never reach.
TEST_F(IMRoster, AStrangerPastTheBoundLeavesNoThreadBehind)
{
    ui([&] {
        im->setOperationMode(Yx_IM_MODE_INACTIVE, Yx_REASON_UI_ORIGINATED);
        for (uint32_t i = 0; i < kMaxStrangerEntries; ++i)
            YxGetSaveThreadFlag(im, YxString(numbered(u"stranger", i).c_str()));
    });
    deliver(kMessageRequest, message(u"eve@im", u"hi", -1));
    settle();
    EXPECT_FALSE(std::filesystem::exists(hostFile(u"eve@im.bin")));
    ui([&] { im->setOperationMode(Yx_IM_MODE_OFFLINE, Yx_REASON_UI_ORIGINATED); });
    settle();
    EXPECT_EQ(thread(u"eve@im"), std::vector<std::string>{"null"});
}

// A request of the gateway that does not read is answered with error 101, for each kind, and
// the requests that came with it are still taken.
TEST_F(IMRoster, ARequestThatDoesNotReadIsAnsweredWithError101)
{
    goOnline();
    const auto answers = [&] {
        nlohmann::json found = nlohmann::json::array();
        const auto report = relay.require({{"op", "im"}});
        for (const auto& [connector, account] : (*report)["accounts"].items())
            if (!account["answers"].empty())
                found = account["answers"];
        return found;
    };
    // All in one burst: one that does not read loses none of the others.
    const int commands[] = {kPresenceRequest, kMessageRequest, kRosterRequest, kPersonalInfoRequest};
    for (const int command : commands)
        ASSERT_TRUE(relay
                        .sendData({{"content", kServiceId},
                                   {"command", command},
                                   {"object", "0a0000"},
                                   {"flags", 0x10},
                                   {"from", relayAddress(kRelayNoc, kConnectorHost, connectorInstance())},
                                   {"to", engine}})
                        .has_value());
    nlohmann::json got = answers();
    for (int round = 0; round < 50 && got.size() < 4; ++round) {
        settle();
        got = answers();
    }
    EXPECT_EQ(got, nlohmann::json::parse("[[12, 101], [14, 101], [16, 101], [19, 101]]"));
    EXPECT_TRUE(users().empty());
}

// The user's own presence and information go to the gateway; the gateway's answer ends the
// information's task.
TEST_F(IMRoster, OwnPresenceAndInformationReachTheGateway)
{
    goOnline();
    gatewayAnswers();
    ui([&] { outcomes.watched = {kTaskSendPersonalInfo, kTaskSendPresence}; });
    ui([&] { YxSendIMPresenceUpdate(im, Yx_PRESENCE_BUSY, YxString(u"in a meeting")); });
    YxRosterEntry owner;
    owner.setNickname(YxString(u"Me"));
    ui([&] { YxSendOwnerRosterInfo(im, owner); });
    EXPECT_EQ(awaitOutcomes(2), (std::vector<std::string>{"801 5", "820 5"}));
    const auto report = relay.require({{"op", "im"}});
    ASSERT_TRUE(report.has_value());
    for (const auto& [connector, account] : (*report)["accounts"].items()) {
        EXPECT_EQ(account["presence"], Yx_PRESENCE_BUSY);
        EXPECT_EQ(account["status_text"], "in a meeting");
    }
    ui([&] {
        EXPECT_EQ(YxGetIMPresence(im).getPresenceType(), Yx_PRESENCE_BUSY);
        EXPECT_EQ(asciiOf(YxGetOwnerRosterInfo(im).getNickname()), "Me");
    });
    restartAccount();
    findService();
    ui([&] { EXPECT_EQ(asciiOf(YxGetIMPresence(im).getStatusText()), "in a meeting") << "kept in the settings"; });
}

// The owner's picture from the gateway is written whole and kept; one above the bound is
// refused and leaves the picture the user had; a null one removes it.
TEST_F(IMRoster, TheOwnersPictureIsKeptWithinTheBound)
{
    const std::string picture = hostFile(u"avatar_owner.jpg");
    const struct {
        const char* what;
        uint32_t bytes;  // 0: null data
        bool kept;
    } rows[] = {{"a picture", 4, true}, {"one too large", kMaxAvatarBytes + 1, true}, {"none", 0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        YxPersonalInfoUpdateRequest request;
        request.setOwnerRoster(YxRosterEntry());
        request.setOwnerAvatarContentType(YxString(u"image/jpeg"));
        const std::vector<unsigned char> bytes(row.bytes, 0xff);
        request.setOwnerAvatarData(row.bytes ? YxBlob(bytes.data(), row.bytes) : YxBlob(YxObject()));
        deliver(kPersonalInfoRequest, request);
        std::string path;
        ui([&] { path = asciiOf(YxClientRosterEntry(YxGetOwnerRosterInfo(im)).getAvatarFilePath()); });
        EXPECT_EQ(std::filesystem::exists(picture), row.kept);
        EXPECT_EQ(!path.empty(), row.kept);
        if (row.kept && std::filesystem::exists(picture))
            EXPECT_EQ(std::filesystem::file_size(picture), 4u) << "the first picture";
    }
}

// Going offline clears the threads not kept and the unanswered invitations.
TEST_F(IMRoster, GoingOfflineClearsWhatWasNotKept)
{
    ui([&] { im->setOperationMode(Yx_IM_MODE_INACTIVE, Yx_REASON_UI_ORIGINATED); });
    deliver(kRosterRequest,
            rosterOf({buddy(u"amy@im", 1, 1), buddy(u"bob@im", 1, 1), buddy(u"inviter@im", 3, 0)}, false));
    for (const char16_t* user : {u"amy@im", u"bob@im", u"stranger@im"})
        deliver(kMessageRequest, message(user, u"hi", -1));
    ui([&] {
        YxSetSaveThreadFlag(im, YxString(u"amy@im"), true);
        im->setOperationMode(Yx_IM_MODE_OFFLINE, Yx_REASON_UI_ORIGINATED);
    });
    settle();
    EXPECT_EQ(thread(u"amy@im"), std::vector<std::string>{"hi"});
    EXPECT_EQ(thread(u"bob@im"), std::vector<std::string>{"null"});
    EXPECT_EQ(users(), (std::vector<std::string>{"amy@im", "bob@im"})) << "the stranger and the invitation went";
    EXPECT_EQ(entry(u"bob@im").getUnreadMessageCount(), 0);
    EXPECT_EQ(entry(u"amy@im").getUnreadMessageCount(), 1);
}

// The device calls' defaults: presence 1 and no text, no thread a null list, and asking about
// an unknown user's thread flag adds the user.
TEST_F(IMRoster, DeviceCallsAnswerTheirDefaults)
{
    ui([&] {
        const YxRosterEntry own = YxGetIMPresence(im);
        EXPECT_EQ(own.getPresenceType(), Yx_PRESENCE_AVAILABLE);
        EXPECT_TRUE(own.getStatusText().isNull());
        EXPECT_FALSE(YxGetSaveThreadFlag(im, YxString(u"New@im")));
        YxSetSaveThreadFlag(im, YxString(u"new@IM"), true);
        EXPECT_TRUE(YxGetSaveThreadFlag(im, YxString(u"new@im")));
    });
    EXPECT_EQ(thread(u"nobody@im"), std::vector<std::string>{"null"});
    EXPECT_EQ(users(), std::vector<std::string>{"new@im"});
    // Strangers are bounded.
    ui([&] {
        for (uint32_t i = 0; i < kMaxStrangerEntries + 5; ++i)
            YxGetSaveThreadFlag(im, YxString(numbered(u"stranger", i).c_str()));
    });
    EXPECT_EQ(users().size(), kMaxStrangerEntries);
}

// The files: the roster and threads decrypt in Python under the store key; "/" in a user id is
// "2" in its file name; appends out of time order read back sorted; a roster under another
// key is reported, deleted, and the roster starts empty.
TEST_F(IMRoster, TheFilesHoldWhatWasReceivedUnderTheStoreKey)
{
    ui([&] { EXPECT_EQ(asciiOf(im->getMessageThreadFilename(YxString(u"a/b:c"))), "a2b3c.bin"); });
    deliver(kRosterRequest, rosterOf({buddy(u"amy@im", 1, 1), buddy(u"b/ob@im", 1, 1)}, false));
    ui([&] {
        for (const auto& [body, millis] : std::vector<std::pair<const char16_t*, int64_t>>{
                 {u"third", 3000}, {u"first", 1000}, {u"second", 2000}, {u"also second", 2000}}) {
            YxInstantMessage m = message(u"b/ob@im", body, -1);
            m.setTimestamp(YxDateTime(millis));
            YxObjectList one;
            one.add(m);
            im->writeMessagesToThreadFile(one, YxString(u"b/ob@im"), true);
        }
    });
    EXPECT_EQ(thread(u"b/ob@im"), (std::vector<std::string>{"first", "second", "also second", "third"}));
    saveRoster();
    const auto verdicts = judged({hostFile(u"im_roster.bin"), hostFile(u"b2ob@im.bin")});
    ASSERT_EQ(verdicts.size(), 2u);
    EXPECT_EQ(verdicts[0]["values"][0][0][0], "amy@im") << verdicts[0];
    EXPECT_EQ(verdicts[0]["values"][0].size(), 2u);
    EXPECT_EQ(verdicts[1]["values"].size(), 4u) << verdicts[1];
    EXPECT_EQ(verdicts[1]["values"][0]["body"], "third") << "the file keeps the order of the appends";

    // Read back after a restart; under another key the roster is gone.
    restartAccount();
    findService();
    EXPECT_EQ(users(), (std::vector<std::string>{"amy@im", "b/ob@im"}));
    auto values = installationValues();
    ASSERT_TRUE(YxSecurityUtils::setIMStoreKey("00112233445566778899aabbccddeeff"));
    restartAccount();
    findService();
    EXPECT_TRUE(users().empty());
    EXPECT_FALSE(std::filesystem::exists(hostFile(u"im_roster.bin")));
    ASSERT_TRUE(YxSecurityUtils::setIMStoreKey(values["im_store_key"].c_str()));
}

// A contact whose user id names the roster file (any case) keeps its thread beside the
// roster: a prune of that thread once rewrote the roster file with the messages alone, and
// the next start found no roster.
TEST_F(IMRoster, AContactNamedLikeTheRosterLeavesTheRosterWhole)
{
    ui([&] {
        for (const char16_t* user : {u"im_roster", u"IM_Roster"})
            EXPECT_EQ(asciiOf(im->getMessageThreadFilename(YxString(user))), asciiOf(YxString(user)) + "_.bin");
        EXPECT_EQ(asciiOf(im->getMessageThreadFilename(YxString(u"im_roster.bin"))), "im_roster.bin.bin");
        // Nor does a picture whose name, without a known type, names a thread.
        for (const char16_t* picture : {u"x.bin", u"x.BIN"}) {
            const std::string path = asciiOf(im->getAvatarFilePath(YxString(picture), YxString(u"image/webp")));
            const std::string thread = asciiOf(im->getMessageThreadFilename(YxString(u"avatar_x")));
            std::string name = path.substr(path.rfind('/') + 1);
            // The phone's file system folds case.
            std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
            EXPECT_NE(name, thread) << path;
        }
        im->setOperationMode(Yx_IM_MODE_INACTIVE, Yx_REASON_UI_ORIGINATED);
    });
    deliver(kRosterRequest, rosterOf({buddy(u"amy@im", 1, 1), buddy(u"im_roster", 1, 1)}, false));
    saveRoster();
    deliver(kMessageRequest, message(u"im_roster", u"hi", -1));
    ui([&] { im->pruneMessageThreads(nullptr, nullptr); });
    const auto roster = judged({hostFile(u"im_roster.bin")})[0];
    EXPECT_EQ(roster["values"].size(), 1u) << roster;
    restartAccount();
    findService();
    EXPECT_EQ(users(), (std::vector<std::string>{"amy@im", "im_roster"}));
    EXPECT_EQ(thread(u"im_roster"), std::vector<std::string>{"hi"});
}

// Without a store key the roster file is neither read nor deleted: it waits for the key.
TEST_F(IMRoster, AMissingStoreKeyKeepsTheRosterFile)
{
    deliver(kRosterRequest, rosterOf({buddy(u"amy@im", 1, 1)}, false));
    deliver(kMessageRequest, message(u"amy@im", u"hi", -1));
    settle();
    saveRoster();
    auto values = installationValues();
    YxSecurityUtils::clearInstallationValues();
    ASSERT_TRUE(
        YxSecurityUtils::setInstallationValues(values["engine_key"].c_str(), values["challenge_label"].c_str(),
                                               static_cast<uint32_t>(std::stoul(values["whitening"], nullptr, 0))));
    YxSecurityUtils::setFingerprintLabel(values["fingerprint_label"].c_str());
    restartAccount();
    findService();
    EXPECT_TRUE(users().empty());
    EXPECT_EQ(thread(u"amy@im"), std::vector<std::string>{"null"});
    EXPECT_TRUE(std::filesystem::exists(hostFile(u"im_roster.bin")));
    EXPECT_TRUE(std::filesystem::exists(hostFile(u"amy@im.bin")));
    ASSERT_TRUE(YxSecurityUtils::setIMStoreKey(values["im_store_key"].c_str()));
    restartAccount();
    findService();
    EXPECT_EQ(users(), std::vector<std::string>{"amy@im"});
    EXPECT_EQ(thread(u"amy@im"), std::vector<std::string>{"hi"});
}

// A thread of three whose oldest is eight days old keeps two at the prune, and its unread
// count follows.
TEST_F(IMRoster, PruningDropsOldMessagesAndTheUnreadCountFollows)
{
    ui([&] { im->setOperationMode(Yx_IM_MODE_INACTIVE, Yx_REASON_UI_ORIGINATED); });
    for (const char16_t* body : {u"one", u"two", u"three"})
        deliver(kMessageRequest, message(u"amy@im", body, -1));
    const int64_t now = YxDateTime::now(false).getMillisValue();
    ui([&] {
        // The oldest was received eight days ago.
        YxObjectList kept;
        const YxObjectList all = im->readThreadFromFile(YxString(u"amy@im"), nullptr, nullptr, nullptr);
        for (uint32_t i = 0; i < all.getSize(); ++i) {
            YxInstantMessage m(all.getAt(i));
            if (i == 0)
                m.setTimestamp(YxDateTime(now - int64_t{8} * 24 * 3600 * 1000));
            kept.add(m);
        }
        im->writeMessagesToThreadFile(kept, YxString(u"amy@im"), false);
        EXPECT_EQ(im->getRosterEntry(YxString(u"amy@im"), false).getUnreadMessageCount(), 3);
        im->restartPruneTask(1000);
    });
    advance(2000);
    EXPECT_EQ(thread(u"amy@im"), (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(entry(u"amy@im").getUnreadMessageCount(), 2);
    const auto verdicts = judged({hostFile(u"amy@im.bin")});
    EXPECT_EQ(verdicts[0]["values"].size(), 2u) << verdicts[0];
}

// An avatar the gateway cannot give is asked again after 1, 2, 3, 4 and 5 minutes; the sixth
// failure gives up. A picture that comes is written whole, a too large one refused.
TEST_F(IMRoster, AvatarFetchesAreRetriedFiveTimes)
{
    goOnline();
    gatewayAnswers();
    ASSERT_TRUE(relay.require({{"op", "im"}, {"avatars", {{"amy@im", "fail"}}}}).has_value());
    const auto avatarAsks = [&] {
        const std::vector<int> commands = asked();
        return std::count(commands.begin(), commands.end(), kAvatarRequest);
    };
    YxPresenceUpdateRequest withHash = presence(u"amy@im", Yx_PRESENCE_AVAILABLE, nullptr, nullptr, 1000);
    withHash.put(kAvatarHash, YxString(u"h1"));
    deliver(kPresenceRequest, withHash);
    settle();
    EXPECT_EQ(avatarAsks(), 1);
    for (int attempt = 1; attempt <= kMaxAvatarAttempts; ++attempt) {
        advance(int64_t{attempt} * kAvatarRetryStepMillis - 1000);
        EXPECT_EQ(avatarAsks(), attempt) << "not before " << attempt << " minutes";
        advance(1000);
        settle();
        EXPECT_EQ(avatarAsks(), attempt + 1) << attempt;
    }
    advance(int64_t{10} * kAvatarRetryStepMillis);
    EXPECT_EQ(avatarAsks(), kMaxAvatarAttempts + 1) << "given up";

    ASSERT_TRUE(relay.require({{"op", "im"}, {"avatars", {{"bob@im", {{"type", "image/png"}, {"data", "89504e47"}}}}}})
                    .has_value());
    YxPresenceUpdateRequest bobHash = presence(u"bob@im", Yx_PRESENCE_AVAILABLE, nullptr, nullptr, 1000);
    bobHash.put(kAvatarHash, YxString(u"b/1"));
    deliver(kPresenceRequest, bobHash);
    // The relay answers in real time, later on a loaded machine than two turns of the loop.
    waitUntil([&] { return entry(u"bob@im").hasAvatarFilePath(); });
    const YxClientRosterEntry bob = entry(u"bob@im");
    EXPECT_EQ(asciiOf(bob.getAvatarHash()), "b/1");
    const std::string picture = hostFile(u"avatar_b21.png");
    EXPECT_TRUE(asciiOf(bob.getAvatarFilePath()).ends_with("avatar_b21.png")) << asciiOf(bob.getAvatarFilePath());
    EXPECT_EQ(std::filesystem::file_size(picture), 4u);

    // A picture above the bound is not written.
    ASSERT_TRUE(
        relay
            .require({{"op", "im"},
                      {"avatars",
                       {{"carl@im", {{"type", "image/png"}, {"data", std::string(2 * (kMaxAvatarBytes + 1), 'a')}}}}}})
            .has_value());
    YxPresenceUpdateRequest carlHash = presence(u"carl@im", Yx_PRESENCE_AVAILABLE, nullptr, nullptr, 1000);
    carlHash.put(kAvatarHash, YxString(u"c1"));
    deliver(kPresenceRequest, carlHash);
    waitUntil([&] { return entry(u"carl@im").hasAvatarHash(); });
    EXPECT_EQ(asciiOf(entry(u"carl@im").getAvatarHash()), "c1");
    EXPECT_FALSE(entry(u"carl@im").hasAvatarFilePath());
    EXPECT_FALSE(std::filesystem::exists(hostFile(u"avatar_c1.png")));
}

// A thread whose last message a cut tore, within the contents or past its padding: the whole
// ones before it are read, the torn end is cut off, and the next append follows them, whether
// a reading or the append meets the torn end first.
TEST_F(IMRoster, ATornLastMessageLeavesTheOnesBeforeIt)
{
    const struct {
        const char* tear;
        int32_t plainBytesLost;   // of the last message, before it is encrypted
        uintmax_t fileBytesLost;  // of the encrypted file's end: its padding gone or torn
    } kTears[] = {{"a message torn", 5, 0}, {"the end block lost", 0, 16}, {"a block torn", 0, 7}};
    for (const auto& tear : kTears)
        for (const bool readFirst : {true, false}) {
            SCOPED_TRACE(std::string(tear.tear) + (readFirst ? ", read first" : ", appended first"));
            writeAmysThread({u"one", u"two", u"a third that the cut tears"}, tear.plainBytesLost);
            const std::string path = hostFile(u"amy@im.bin");
            std::filesystem::resize_file(path, std::filesystem::file_size(path) - tear.fileBytesLost);
            if (readFirst) {
                EXPECT_EQ(thread(u"amy@im"), (std::vector<std::string>{"one", "two"}));
                const auto cutOff = judged({path})[0];
                EXPECT_FALSE(cutOff.contains("torn")) << cutOff;
                EXPECT_EQ(cutOff["values"].size(), 2u) << cutOff;
            }
            ui([&] {
                YxObjectList one;
                one.add(message(u"amy@im", u"four", -1));
                im->writeMessagesToThreadFile(one, YxString(u"amy@im"), true);
            });
            EXPECT_EQ(thread(u"amy@im"), (std::vector<std::string>{"one", "two", "four"}));
            const auto verdict = judged({path})[0];
            EXPECT_FALSE(verdict.contains("torn")) << verdict;
            EXPECT_EQ(verdict["values"].size(), 3u) << verdict;
        }
}

// An append writes after the thread's last whole message only: the blocks before the old
// end stay as they were, nothing is written beside, and so a long thread needs no room for a
// second copy of itself.
TEST_F(IMRoster, AnAppendWritesOnlyTheNewMessage)
{
    const std::string path = hostFile(u"amy@im.bin");
    const auto bytesOf = [](const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::u16string longBody(800, u'x');
    for (int i = 0; i < 3; ++i) {
        ui([&] {
            YxObjectList one;
            one.add(message(u"amy@im", longBody.c_str(), -1));
            im->writeMessagesToThreadFile(one, YxString(u"amy@im"), true);
        });
        const std::string before = bytesOf(path);
        std::vector<Kwd::Host::WriteFaults::Step> steps;
        ui([&] {
            using Kwd::Host::WriteFaults;
            WriteFaults::Reset();
            WriteFaults::Watch([&](long) { steps.push_back(WriteFaults::CurrentStep()); });
            YxObjectList one;
            one.add(message(u"amy@im", u"short", -1));
            im->writeMessagesToThreadFile(one, YxString(u"amy@im"), true);
            WriteFaults::Reset();
        });
        const std::string after = bytesOf(path);
        ASSERT_GE(before.size(), 16u);
        EXPECT_GT(after.size(), before.size());
        EXPECT_EQ(after.compare(0, before.size() - 16, before, 0, before.size() - 16), 0)
            << "the blocks before the old end were rewritten";
        EXPECT_EQ(std::count(steps.begin(), steps.end(), Kwd::Host::WriteFaults::Step::kRename), 0);
        EXPECT_FALSE(steps.empty());
    }
    EXPECT_EQ(thread(u"amy@im").size(), 6u);
    const auto verdict = judged({path})[0];
    EXPECT_FALSE(verdict.contains("torn")) << verdict;
}

// An append after one this service made reads the thread's last block only, however long the
// thread; the first append after a start reads it whole, and a failed read at either read of
// the short way leaves the whole messages and sends the next append the long way again.
TEST_F(IMRoster, AnAppendThroughTheRememberedEndReadsOnlyTheLastBlock)
{
    using Kwd::Host::ReadFaults;
    const std::u16string longBody(800, u'x');
    constexpr uint32_t kLong = 40;
    ui([&] {
        for (uint32_t i = 0; i < kLong; ++i)
            appendToAmy(longBody.c_str());
    });
    const auto readsOfAnAppend = [&](const char16_t* body) {
        long reads = 0;
        ui([&] {
            ReadFaults::Reset();
            appendToAmy(body);
            reads = ReadFaults::Steps();
            ReadFaults::Reset();
        });
        return reads;
    };
    EXPECT_LE(readsOfAnAppend(u"short"), 2) << "the remembered end: its last block alone";
    restartAccount();
    findService();
    EXPECT_GT(readsOfAnAppend(u"after a start"), 10) << "the first append after a start reads it whole";
    EXPECT_LE(readsOfAnAppend(u"then short again"), 2);
    std::vector<std::string> expected(kLong, asciiOf(YxString(longBody.c_str())));
    for (const char* body : {"short", "after a start", "then short again"})
        expected.push_back(body);
    EXPECT_EQ(thread(u"amy@im"), expected);

    for (long failed = 1; failed <= 2; ++failed) {
        SCOPED_TRACE("read " + std::to_string(failed) + " of the short way failed");
        ui([&] {
            appendToAmy(u"sets the end");
            ReadFaults::Reset();
            ReadFaults::FailAt(failed);
            appendToAmy(u"read failed");
            ReadFaults::Reset();
        });
        expected.push_back("sets the end");
        std::vector<std::string> bodies = thread(u"amy@im");
        // A failed open of the short way falls back to the whole read, which takes the message.
        const bool readWhole = !bodies.empty() && bodies.back() == "read failed";
        if (readWhole)
            expected.push_back("read failed");
        EXPECT_EQ(bodies, expected);
        const long reads = readsOfAnAppend(u"next");
        if (!readWhole)
            EXPECT_GT(reads, 2) << "a failed append drops the remembered end";
        expected.push_back("next");
        EXPECT_EQ(thread(u"amy@im"), expected);
    }
    const auto verdict = judged({hostFile(u"amy@im.bin")})[0];
    EXPECT_FALSE(verdict.contains("torn")) << verdict;
    EXPECT_EQ(verdict["values"].size(), expected.size()) << verdict;
}

// A thread file changed behind the service's back after it remembered the thread's end:
// replaced by a thread whose last message is torn yet padded as whole, cut past its padding,
// replaced by a longer thread, or removed. The next append reads the file whole, so its
// message follows the whole ones and is read back.
TEST_F(IMRoster, AStaleRememberedEndIsNeverTrusted)
{
    const struct {
        const char* change;
        std::vector<const char16_t*> written;  // the thread the file is replaced by, if any
        int32_t plainBytesLost;                // of its last message
        uintmax_t fileBytesCut;                // cut off the file's end
        bool removed;
        std::vector<std::string> expected;  // before the new message
    } kChanges[] = {
        {"replaced, its last message torn", {u"one", u"two", u"a third that is torn"}, 5, 0, false, {"one", "two"}},
        {"cut past the padding", {u"one", u"two", u"a third that is cut"}, 0, 23, false, {"one", "two"}},
        {"replaced by a longer thread",
         {u"one", u"two", u"three", u"four", u"five"},
         0,
         0,
         false,
         {"one", "two", "three", "four", "five"}},
        {"removed", {}, 0, 0, true, {}},
    };
    const std::string path = hostFile(u"amy@im.bin");
    for (const auto& change : kChanges) {
        SCOPED_TRACE(change.change);
        ui([&] {
            YxObjectList one;
            one.add(message(u"amy@im", u"first", -1));
            im->writeMessagesToThreadFile(one, YxString(u"amy@im"), false);
            appendToAmy(u"remembered");
        });
        if (!change.written.empty())
            writeAmysThread(change.written, change.plainBytesLost);
        if (change.fileBytesCut > 0)
            std::filesystem::resize_file(path, std::filesystem::file_size(path) - change.fileBytesCut);
        if (change.removed)
            std::filesystem::remove(path);
        ui([&] { appendToAmy(u"new"); });
        std::vector<std::string> expected = change.expected;
        expected.push_back("new");
        EXPECT_EQ(thread(u"amy@im"), expected);
        const auto verdict = judged({path})[0];
        EXPECT_FALSE(verdict.contains("torn")) << verdict;
        EXPECT_EQ(verdict["values"].size(), expected.size()) << verdict;
    }
}

// A thread grown near the device's quota still takes messages: an append needs room for the
// new message only, not for a second copy of the thread.
TEST_F(IMRoster, ALongThreadStillTakesMessagesNearTheQuota)
{
    const std::u16string longBody(800, u'y');
    constexpr uint32_t kMessages = 200;
    ui([&] {
        for (uint32_t i = 0; i < kMessages; ++i) {
            YxObjectList one;
            one.add(message(u"amy@im", longBody.c_str(), -1));
            im->writeMessagesToThreadFile(one, YxString(u"amy@im"), true);
        }
    });
    EXPECT_EQ(thread(u"amy@im").size(), kMessages);
}

// A thread file that does not read (not whole blocks, or blocks that do not decrypt) is
// started anew by the next message rather than losing it and every one after it.
TEST_F(IMRoster, AnUnreadableThreadIsStartedAnewByTheNextMessage)
{
    ui([&] { im->setOperationMode(Yx_IM_MODE_INACTIVE, Yx_REASON_UI_ORIGINATED); });
    for (const std::string& garbage : {std::string("0123456789abcdefXYZ"), std::string(32, 'x')}) {
        SCOPED_TRACE(std::to_string(garbage.size()) + " bytes");
        deliver(kMessageRequest, message(u"amy@im", u"one", -1));
        {
            std::ofstream(hostFile(u"amy@im.bin"), std::ios::binary | std::ios::trunc) << garbage;
        }
        deliver(kMessageRequest, message(u"amy@im", u"two", -1));
        deliver(kMessageRequest, message(u"amy@im", u"three", -1));
        EXPECT_EQ(thread(u"amy@im"), (std::vector<std::string>{"two", "three"}));
        const auto verdict = judged({hostFile(u"amy@im.bin")})[0];
        EXPECT_EQ(verdict["values"].size(), 2u) << verdict;
        ui([&] { YxClearIMThread(im, YxString(u"amy@im")); });
    }
}

// A failed step of a roster save or a thread append fails it and leaves the file as it was,
// or, when only the last rename failed, the new version whole.
TEST_F(IMRoster, AFailedWriteAtAnyStepKeepsTheFileAsItWas)
{
    startBefore();
    using Kwd::Host::WriteFaults;
    for (const SweptWrite& write : kSweptWrites) {
        int failures = 0;
        for (long step = 1; step < 40; ++step) {
            SCOPED_TRACE(std::string(write.what) + ", failed at step " + std::to_string(step));
            bool reached = false;
            ui([&] {
                if (write.primed)
                    appendToAmy(kPrimer);
                WriteFaults::Reset();
                WriteFaults::FailAt(step, Kwd::E_STORAGE_FULL);
                if (write.roster) {
                    im->getRosterEntry(YxString(u"bob@im"), true);
                    EXPECT_TRUE(yx::failed(im->performSaveRoster()) || WriteFaults::Steps() < step);
                } else {
                    appendToAmy(kAfter);
                }
                reached = WriteFaults::Steps() >= step;
                WriteFaults::Reset();
            });
            if (!reached) {
                restoreBefore();
                break;
            }
            ++failures;
            restartAccount();
            findService();
            // Only the last rename's failure leaves the new version, whole, beside the old.
            expectBeforeOrAfter(write.roster, write.primed);
            restoreBefore();
        }
        EXPECT_GE(failures, write.primed ? 2 : 4);
    }
}

// A failed step of an append, the thread's old end at each of the sixteen places in its last
// block: the next append follows the whole messages, and the file holds nothing else (the old
// end's padding once came back as stray values after a failed first block).
TEST_F(IMRoster, AFailedAppendLeavesNothingButWholeMessages)
{
    using Kwd::Host::WriteFaults;
    ui([&] { im->setOperationMode(Yx_IM_MODE_INACTIVE, Yx_REASON_UI_ORIGINATED); });
    const auto bodiesOf = [](const nlohmann::json& verdict) {
        std::vector<std::string> bodies;
        for (const auto& value : verdict.value("values", nlohmann::json::array()))
            bodies.push_back(value.is_object() && value["body"].is_string() ? value["body"].get<std::string>() : "?");
        return bodies;
    };
    const std::string after = asciiOf(YxString(kAfter));
    for (size_t length = 1; length <= 16; ++length) {
        const std::u16string oldBody(length, u'b');
        const std::string old(length, 'b');
        for (long step = 1;; ++step) {
            SCOPED_TRACE("old body of " + std::to_string(length) + ", failed at step " + std::to_string(step));
            bool reached = false;
            ui([&] {
                YxObjectList one;
                one.add(message(u"amy@im", oldBody.c_str(), -1));
                im->writeMessagesToThreadFile(one, YxString(u"amy@im"), false);
                WriteFaults::Reset();
                WriteFaults::FailAt(step, Kwd::E_STORAGE_FULL);
                YxObjectList two;
                two.add(message(u"amy@im", kAfter, -1));
                im->writeMessagesToThreadFile(two, YxString(u"amy@im"), true);
                reached = WriteFaults::Steps() >= step;
                WriteFaults::Reset();
                YxObjectList three;
                three.add(message(u"amy@im", u"next", -1));
                im->writeMessagesToThreadFile(three, YxString(u"amy@im"), true);
            });
            if (!reached)
                break;
            const auto verdict = judged({hostFile(u"amy@im.bin")})[0];
            EXPECT_FALSE(verdict.contains("torn")) << verdict;
            const std::vector<std::string> bodies = bodiesOf(verdict);
            EXPECT_TRUE(bodies == (std::vector<std::string>{old, "next"}) ||
                        bodies == (std::vector<std::string>{old, after, "next"}))
                << verdict;
        }
    }
}

// A cut at each write of a roster save and of a thread append: after the restart each file
// decrypts whole and holds the state before or after.
TEST_F(IMRoster, ACutAtAnyWriteLeavesTheFilesBeforeOrAfter)
{
    startBefore();
    using Kwd::Host::WriteFaults;
    for (const SweptWrite& write : kSweptWrites) {
        const bool roster = write.roster;
        bool finished = false;
        int cuts = 0;
        for (long step = 1; step < 40 && !finished; ++step) {
            SCOPED_TRACE(std::string(write.what) + ", cut at step " + std::to_string(step));
            bool cut = false;
            ui([&] {
                if (write.primed)
                    appendToAmy(kPrimer);
                const pid_t child = fork();
                if (child == 0) {
                    WriteFaults::Reset();
                    WriteFaults::CutAt(step);
                    if (roster) {
                        im->getRosterEntry(YxString(u"bob@im"), true);
                        im->performSaveRoster();
                    } else {
                        appendToAmy(kAfter);
                    }
                    _exit(0);
                }
                int status = 0;
                waitpid(child, &status, 0);
                cut = WIFEXITED(status) && WEXITSTATUS(status) == WriteFaults::kCutExitCode;
            });
            if (!cut) {
                finished = true;
                restoreBefore();
                continue;
            }
            ++cuts;
            restartAccount();
            findService();
            expectBeforeOrAfter(roster, write.primed);
            restoreBefore();
        }
        EXPECT_TRUE(finished);
        EXPECT_GE(cuts, write.primed ? 2 : 4) << "the write, its flush and both renames are steps";
    }
}

// The road: the relay's gateway sends a roster of 300 and 100 messages in Hangul and emoji
// (two late, one twice) and the owner's information; the roster and the thread come back in
// time order without the repeat, replies reach the gateway's log, and after a restart the
// files decrypted in Python hold the same.
TEST_F(IMRoster, TheRoadFromTheGatewayToTheFilesAndBack)
{
    goOnline();
    gatewayAnswers();
    std::vector<std::string> bodies;
    for (int i = 0; i < 100; ++i)
        bodies.push_back("\xEB\xA9\x94\xEC\x8B\x9C\xEC\xA7\x80 " + std::to_string(i) + " \xF0\x9F\x98\x80");
    const int64_t start = 1767225600000;
    const nlohmann::json send = {
        {{"roster", {{"buddies", 300}, {"complete", true}}}},
        {{"messages",
          {{"sender", "buddy007@im"}, {"bodies", bodies}, {"start", start}, {"late", {10, 50}}, {"twice", {30}}}}},
        {{"personal_info", {{"nickname", "\xEB\x82\x98"}, {"status", "busy"}}}}};
    // The gateway sends to the engines that asked it something: the mode request first.
    for (int round = 0; round < 50 && asked().empty(); ++round)
        settle();
    const auto sent = relay.require({{"op", "im"}, {"send", send}});
    ASSERT_TRUE(sent.has_value());
    EXPECT_EQ((*sent)["sent"], 103);
    nlohmann::json answers;
    for (int round = 0; round < 1000 && answers.size() < 103; ++round) {
        settle();
        const auto report = relay.require({{"op", "im"}});
        ASSERT_TRUE(report.has_value());
        for (const auto& [connector, account] : (*report)["accounts"].items())
            if (!account["answers"].empty())
                answers = account["answers"];
    }
    ASSERT_EQ(answers.size(), 103u);
    EXPECT_EQ(answers.front(), nlohmann::json({16, nullptr}));
    EXPECT_EQ(answers.back(), nlohmann::json({19, nullptr})) << "owner information is answered with its own id";
    for (size_t i = 1; i + 1 < answers.size(); ++i)
        EXPECT_EQ(answers[i], nlohmann::json({14, nullptr})) << "the repeat is answered too";

    EXPECT_EQ(users().size(), 300u);
    const auto readThread = [&] {
        std::vector<std::string> got;
        std::vector<int64_t> stamps;
        ui([&] {
            const YxObjectList list = YxGetInstantMessageThread(im, YxString(u"buddy007@im"));
            for (uint32_t i = 0; i < list.getSize(); ++i) {
                got.push_back(utf8(YxInstantMessage(list.getAt(i)).getBody()));
                stamps.push_back(YxInstantMessage(list.getAt(i)).getTimestamp().getMillisValue());
            }
        });
        EXPECT_TRUE(std::is_sorted(stamps.begin(), stamps.end()));
        return got;
    };
    std::vector<std::string> thread = readThread();
    EXPECT_EQ(thread.size(), 100u);
    EXPECT_EQ(std::set<std::string>(thread.begin(), thread.end()).size(), 100u) << "no repeat";
    EXPECT_EQ(entry(u"buddy007@im").getUnreadMessageCount(), 100);
    EXPECT_EQ(asciiOf(YxGetOwnerRosterInfo(im).getNickname()).size(), 1u);

    for (const char16_t* reply : {u"re 1", u"re 2"}) {
        YxInstantMessage out;
        out.setToUserId(YxString(u"buddy007@im"));
        out.setBody(YxString(reply));
        ui([&] { YxSendInstantMessage(im, out); });
        settle();
    }
    awaitOutcomes(2);
    const auto report = relay.require({{"op", "im"}});
    ASSERT_TRUE(report.has_value());
    nlohmann::json logged;
    for (const auto& [connector, account] : (*report)["accounts"].items())
        if (!account["messages"].empty())
            logged = account["messages"];
    EXPECT_EQ(logged, nlohmann::json::array({nlohmann::json::array({"buddy007@im", "re 1"}),
                                             nlohmann::json::array({"buddy007@im", "re 2"})}));

    saveRoster();
    restartAccount();
    findService();
    thread = readThread();
    EXPECT_EQ(thread.size(), 102u);
    EXPECT_EQ(users().size(), 300u);
    const auto verdicts = judged({hostFile(u"im_roster.bin"), hostFile(u"buddy007@im.bin")});
    ASSERT_EQ(verdicts.size(), 2u);
    EXPECT_EQ(verdicts[0]["values"][0].size(), 300u);
    ASSERT_EQ(verdicts[1]["values"].size(), 102u);
    std::set<std::string> inFile;
    for (const auto& value : verdicts[1]["values"])
        inFile.insert(value["body"].get<std::string>());
    EXPECT_EQ(inFile, std::set<std::string>(thread.begin(), thread.end()));
}

}  // namespace
}  // namespace yx::test
