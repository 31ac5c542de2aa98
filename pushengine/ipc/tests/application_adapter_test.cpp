// The adapter "Application" over real sockets, judged by the IPC client, beside real accounts:
// the account list with its counts and services, the device profile's identity and number,
// the commands refused before the engine holds an account, and the reload and update walk.
#include <string>
#include <vector>

#include "mail_ipc_fixture.h"
#include "yx/api/client_info_api.h"
#include "yx/api/settings_api.h"
#include "yx/api/voicemail_api.h"
#include "yx/accounts/client_task.h"
#include "yx/client_accounts/client_account.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/transport/transport_profile.h"

namespace yx::test::application {

constexpr long long kInvalidParameter = 0xC0010002;
constexpr long long kInvalidState = 0xC0010007;
constexpr long long kNotFound = 0xC0010005;
constexpr long long kFailed = 0xC0010004;

namespace key {
constexpr int kName = 0x10280C, kUser = 0x102801, kId = 0x10281B, kScope = 0x10280B, kEmail = 0x102803,
              kUnread = 0x10282D, kTotal = 0x10282E, kServices = 0x10280E, kEpIsUp = 0x102828;
}

json boolean(bool v) { return {{"t", "bool"}, {"v", v}}; }

class ApplicationAdapter : public MailIPCTest {
protected:
    void SetUp() override
    {
        startServers(false);
        conn = connect(context->xml, "xml");
    }
    json call(const std::string& cmd, const std::vector<json>& args = {})
    {
        return ask(conn, "Application." + cmd, list(args));
    }
    static std::string description(const json& answer) { return resultOf(answer).value("desc", ""); }
    json accounts(const json& counts, const json& services)
    {
        return call("GetAccounts", {counts, services})["data"].value("v", json::array());
    }
    // A device profile as the engine stores it, with keys the adapter must never show.
    void storeProfile(const std::string& msisdn)
    {
        ui([&] {
            YxTransportProfile profile;
            profile.put(105, text(msisdn));
            profile.put(112, text("001010123456789"));
            profile.put(7, text("model"));
            for (int32_t hidden : {200, 201, 202})
                profile.put(hidden, text("hidden"));
            ASSERT_EQ(YxSetDeviceProfileInfo(context.get(), profile), yx::kOk);
        });
    }
    std::string storedProfileText(int32_t k)
    {
        std::string value;
        ui([&] { value = utf8(YxString(YxGetDeviceProfileInfo(context.get()).get(k))); });
        return value;
    }
    // A request whose answer comes later.
    void send(int id, const std::string& cmd, const std::vector<json>& args)
    {
        sentAt = client().order({{"op", "send"},
                                 {"conn", conn},
                                 {"cmd", "Application." + cmd},
                                 {"data", list(args)},
                                 {"id", id},
                                 {"token", 1}})["sent"];
    }
    // The answer, the engine's clock turning until it comes (or two seconds of it pass).
    json answerOf(int id)
    {
        for (int turn = 0; turn < 20; ++turn) {
            EXPECT_TRUE(host.Advance(100));
            const json answer = client().waitFor(conn, {{"id", id}}, sentAt, 50);
            if (answer.is_object())
                return answer;
        }
        return json();
    }
    // Ends the mail service's task of that type once it runs, the engine's clock turning
    // so that its end is reported; whether one ran within a second of that clock.
    bool endMailTask(uint8_t id, uint32_t type, uint8_t state)
    {
        bool ended = false;
        for (int turn = 0; turn < 50 && !ended; ++turn) {
            ui([&] {
                YxClientMailService* service = mailOf(id);
                YxClientTask* task = service ? service->getTaskByType(type, Yx_TASK_STATE_NONE) : nullptr;
                if (task && !task->isDone()) {
                    ended = true;
                    service->finishTask(task, state, YxObject(), YxError());
                }
            });
            EXPECT_TRUE(host.Advance(20));
        }
        return ended;
    }
    int conn = 0;
    int sentAt = 0;
};

TEST_F(ApplicationAdapter, AccountsAreListedInOrderWithoutThePingAccountOrOnesBeingRemoved)
{
    EXPECT_EQ(accounts(null(), null()), json::array()) << "no accounts, an empty list";
    const uint8_t first = addAccount(true, 3);
    const uint8_t removed = addAccount(false, 3);
    const uint8_t named = addAccount(false, 2);
    addAccount(false, YxClientConfig::kSystemScope);
    ui([&] {
        accountOf(removed)->setAccountStatus(5, 0);
        ASSERT_EQ(accountOf(named)->record().setAccountDisplayName(YxString(u"Work")), yx::kOk);
    });

    const json listed = accounts(null(), null());
    ASSERT_EQ(listed.size(), 2u) << listed.dump(1);
    EXPECT_EQ(valueAt(listed[0], key::kId), shortOf(first));
    EXPECT_EQ(valueAt(listed[0], key::kName), str("Account - " + std::to_string(first)));
    EXPECT_EQ(valueAt(listed[0], key::kUser), str("user"));
    EXPECT_EQ(valueAt(listed[0], key::kEmail), str("user@acme.test"));
    EXPECT_EQ(valueAt(listed[0], key::kEpIsUp), boolean(false));
    EXPECT_EQ(valueAt(listed[1], key::kName), str("Work"));
    EXPECT_EQ(valueAt(listed[1], key::kScope)["v"], 2);
    for (const json& entry : listed) {
        EXPECT_TRUE(valueAt(entry, key::kUnread).is_null()) << "counts only when asked";
        EXPECT_TRUE(valueAt(entry, key::kServices).is_null()) << "services only when asked";
    }
}

TEST_F(ApplicationAdapter, CountsComeFromTheInboxAndServicesFromTheProvisionRecord)
{
    const uint8_t mail = addAccount(true, 3);
    const uint8_t bare = addAccount(false, 3);
    Sent unread;
    Sent read;
    read.unread = false;
    store(mail, "00000001", unread);
    store(mail, "00000001", read);

    const json listed = accounts(boolean(true), boolean(true));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(valueAt(listed[0], key::kId), shortOf(mail));
    EXPECT_EQ(valueAt(listed[0], key::kUnread)["v"], 1);
    EXPECT_EQ(valueAt(listed[0], key::kTotal)["v"], 2);
    EXPECT_EQ(valueAt(listed[1], key::kId), shortOf(bare));
    EXPECT_EQ(valueAt(listed[1], key::kUnread)["v"], 0) << "no mail service: 0 and 0";
    EXPECT_EQ(valueAt(listed[1], key::kTotal)["v"], 0);
    EXPECT_TRUE(valueAt(listed[0], key::kServices).is_object());
}

TEST_F(ApplicationAdapter, ThePhoneNumberTakesDigitsOnlyAndAnUnchangedOneStartsNothing)
{
    const json noProfile = call("SetMSISDN", {str("123")});
    EXPECT_EQ(code(noProfile), 100);
    EXPECT_EQ(result(noProfile), kFailed);
    EXPECT_EQ(description(noProfile), "device profile is null");
    EXPECT_EQ(call("GetMSISDN")["data"], str("")) << "no profile, an empty text";

    storeProfile("5551234");
    EXPECT_EQ(call("GetMSISDN")["data"], str("5551234"));
    EXPECT_EQ(call("GetIMSI")["data"], str("001010123456789"));
    for (const char* refused : {"+5551234", "555 1234", "555-1234", "5551234x"}) {
        SCOPED_TRACE(refused);
        const json answer = call("SetMSISDN", {str(refused)});
        EXPECT_EQ(code(answer), 101);
        EXPECT_EQ(result(answer), kInvalidParameter);
        EXPECT_EQ(description(answer), "msisdn should contain numeric character only.");
        EXPECT_EQ(storedProfileText(105), "5551234");
    }
    EXPECT_EQ(code(call("SetMSISDN", {str("5551234")})), 0) << "the stored number: OK at once";
    EXPECT_EQ(code(call("SetIMSI", {str("001010123456789")})), 0);

    // A new number is stored before the update goes out; the answer waits for that task.
    client().order({{"op", "send"},
                    {"conn", conn},
                    {"cmd", "Application.SetMSISDN"},
                    {"data", list({str("5559876")})},
                    {"id", 41},
                    {"token", 1}});
    EXPECT_TRUE(host.WaitFor([&] { return storedProfileText(105) == "5559876"; }));
    EXPECT_EQ(storedProfileText(112), "001010123456789");
}

TEST_F(ApplicationAdapter, TheDeviceProfileHidesItsPrivateKeysAndGroupsTheOthers)
{
    EXPECT_TRUE(call("GetDeviceProfile")["data"].value("t", "") == "null") << "no profile, null";
    storeProfile("5551234");
    const json profile = call("GetDeviceProfile")["data"];
    EXPECT_EQ(valueAt(profile, 0x108069), str("5551234"));
    EXPECT_EQ(valueAt(profile, 0x108070), str("001010123456789"));
    EXPECT_EQ(valueAt(profile, 0x108007), str("model"));
    for (long long hidden : {200, 201, 202, 0x108000 + 200, 0x108000 + 201, 0x108000 + 202})
        EXPECT_TRUE(valueAt(profile, hidden).is_null()) << hidden;
    EXPECT_TRUE(valueAt(profile, 105).is_null()) << "small keys never reach the client";
    EXPECT_EQ(storedProfileText(200), "hidden") << "the stored profile keeps them";
}

TEST_F(ApplicationAdapter, RefusalsNameTheirCause)
{
    struct Row {
        const char* what;
        std::string cmd;
        std::vector<json> args;
        int code;
        long long result;
        std::string text;
    };
    const std::string noAccounts = "this api cannot be used when there are no accounts registered";
    const Row rows[] = {
        {"connectivity before any account", "EnableConnectivity", {}, 101, kInvalidState, noAccounts},
        {"a pause before any account", "PauseConnectivity", {num("int", 60)}, 101, kInvalidState, noAccounts},
        {"pausing an unknown account", "PauseAccount", {shortOf(77)}, 302, kNotFound, "no such account."},
        {"resuming an unknown account", "ResumeAccount", {shortOf(77)}, 302, kNotFound, "no such account."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const json answer = call(row.cmd, row.args);
        EXPECT_EQ(code(answer), row.code);
        EXPECT_EQ(result(answer), row.result);
        EXPECT_EQ(description(answer), row.text);
    }
    addAccount(true, 3);
    for (const char* walk : {"ResetAllData", "UpdateAllData"}) {
        SCOPED_TRACE(walk);
        const json unknown = call(walk, {shortOf(77)});
        EXPECT_EQ(code(unknown), 101);
        EXPECT_EQ(result(unknown), kNotFound);
        EXPECT_EQ(description(unknown), "no such account");
    }
    const json negative = call("PauseConnectivity", {num("int", -1)});
    EXPECT_EQ(code(negative), 101);
    EXPECT_EQ(result(negative), kInvalidParameter);
    EXPECT_EQ(description(negative), "invalid pause interval specified");
}

TEST_F(ApplicationAdapter, AWalkWithNothingToRefreshAnswersAtOnce)
{
    EXPECT_EQ(code(call("ResetAllData", {null()})), 0) << "no accounts";
    EXPECT_EQ(code(call("UpdateAllData", {null()})), 0);
    const uint8_t bare = addAccount(false, 3);
    EXPECT_EQ(code(call("ResetAllData", {shortOf(bare)})), 0) << "no active data service";
    EXPECT_EQ(code(call("UpdateAllData", {null()})), 0);
    EXPECT_EQ(code(call("SetRelayInfo", {null(), null(), null(), null(), null()})), 0);
    EXPECT_EQ(code(call("CancelRequest", {num("int", 1), num("int", 2)})), 0);
}

TEST_F(ApplicationAdapter, OneRequestWalksEveryAccountsDataAndAnswersWhenTheLastTaskEnds)
{
    const uint8_t first = addAccount(true, 3);
    addAccount(false, 3);
    const uint8_t third = addAccount(true, 3);

    send(1, "UpdateAllData", {null()});
    ASSERT_TRUE(endMailTask(first, Yx_TASK_MANUAL_SEND_RECEIVE, Yx_TASK_STATE_COMPLETED));
    EXPECT_TRUE(answerOf(1).is_null()) << "the walk goes on to the next account with data";
    ASSERT_TRUE(endMailTask(third, Yx_TASK_MANUAL_SEND_RECEIVE, Yx_TASK_STATE_COMPLETED))
        << "the account without a data service is passed over";
    const json done = answerOf(1);
    ASSERT_TRUE(done.is_object());
    EXPECT_EQ(code(done), 0);
    EXPECT_EQ(result(done), 0);

    // A failed update ends the walk with that task's error; the next account never starts.
    send(2, "UpdateAllData", {null()});
    ASSERT_TRUE(endMailTask(first, Yx_TASK_MANUAL_SEND_RECEIVE, Yx_TASK_STATE_FAILED));
    const json failed = answerOf(2);
    ASSERT_TRUE(failed.is_object());
    EXPECT_EQ(code(failed), 100);
    EXPECT_EQ(result(failed), kFailed);
    EXPECT_FALSE(endMailTask(third, Yx_TASK_MANUAL_SEND_RECEIVE, Yx_TASK_STATE_COMPLETED));
}

TEST_F(ApplicationAdapter, AReloadOfOneAccountEndsWithItsLastService)
{
    const uint8_t first = addAccount(true, 3);
    const uint8_t second = addAccount(true, 3);
    send(3, "ResetAllData", {shortOf(second)});
    ASSERT_TRUE(endMailTask(second, YxClientSyncService::kReloadTaskType, Yx_TASK_STATE_COMPLETED));
    const json done = answerOf(3);
    ASSERT_TRUE(done.is_object());
    EXPECT_EQ(code(done), 0);
    EXPECT_FALSE(endMailTask(first, YxClientSyncService::kReloadTaskType, Yx_TASK_STATE_COMPLETED))
        << "only the account named";
}

// A voicemail account's voicemails ride its mail-class service: the walk refreshes that service
// once, at the voicemail's turn, and answers when that one task ends; a mail account's service
// is refreshed at the mail's.
TEST_F(ApplicationAdapter, AVoicemailAccountIsRefreshedOnceAsItsVoicemail)
{
    constexpr int32_t kMailScope = 3, kVoicemailScope = 4;
    constexpr uint16_t kVoicemail = 281;
    const struct {
        int32_t scope;
        const char* walk;
        uint32_t task;
        uint16_t content;
    } rows[] = {
        {kVoicemailScope, "ResetAllData", YxClientSyncService::kReloadTaskType, kVoicemail},
        {kVoicemailScope, "UpdateAllData", Yx_TASK_MANUAL_SEND_RECEIVE, kVoicemail},
        {kMailScope, "ResetAllData", YxClientSyncService::kReloadTaskType, kMailService},
    };
    int request = 10;
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.walk) + " of scope " + std::to_string(row.scope));
        const uint8_t id = addAccount(true, row.scope);
        send(++request, row.walk, {shortOf(id)});
        // The walk's state under the task it started: the content whose turn started it.
        uint16_t startedFor = 0;
        for (int turn = 0; turn < 50 && startedFor == 0; ++turn) {
            ASSERT_TRUE(host.Advance(20));
            ui([&] {
                const YxClientTask* task = mailOf(id)->getTaskByType(row.task, Yx_TASK_STATE_NONE);
                auto* adapter =
                    dynamic_cast<YxDeviceIPCServerAdapter*>(context->dispatcher->getAdapter(YxString(u"Application")));
                if (task && !task->isDone() && adapter)
                    startedFor =
                        YxDeviceIPCDataResetState(adapter->getPendingTaskRequestState(task->id)).getContentId();
            });
        }
        EXPECT_EQ(startedFor, row.content);
        ASSERT_TRUE(endMailTask(id, row.task, Yx_TASK_STATE_COMPLETED));
        const json done = answerOf(request);
        ASSERT_TRUE(done.is_object()) << "one task, then the answer";
        EXPECT_EQ(code(done), 0);
        EXPECT_FALSE(endMailTask(id, row.task, Yx_TASK_STATE_COMPLETED)) << "the service is refreshed once";
    }
}

// A voicemail account counts its voicemail inbox.
TEST_F(ApplicationAdapter, AVoicemailAccountCountsItsVoicemailInbox)
{
    const uint8_t id = addAccount(true, 4);
    ui([&] {
        YxClientService* service = mailOf(id);
        YxSyncFolderIdentifier* inbox = YxVoicemailGetSpecialFolderIdentifier(service, 1);
        ASSERT_NE(inbox, nullptr);
        for (const bool seen : {true, false, true}) {
            YxVoicemail voicemail;
            voicemail.setFrom(YxMailAddress(-1, text("+15551234567"), text("Caller"), 0));
            voicemail.setSeen(seen);
            YxSyncItemIdentifier* made = nullptr;
            EXPECT_EQ(YxVoicemailCreateMessage(service, inbox, voicemail, &made), yx::kOk);
            if (made)
                made->release();
        }
        inbox->release();
    });
    const json listed = accounts(boolean(true), null());
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(valueAt(listed[0], key::kScope)["v"], 4);
    EXPECT_EQ(valueAt(listed[0], key::kUnread)["v"], 1);
    EXPECT_EQ(valueAt(listed[0], key::kTotal)["v"], 3);
}

// A contacts reload waits for the contacts service's own pending work: while a blocking task
// is queued the walk answers busy and starts nothing.
TEST_F(ApplicationAdapter, AContactsReloadBehindTheServicesPendingWorkAnswersBusy)
{
    constexpr uint16_t kContacts = kContactsService;
    constexpr uint32_t kBlockingTask = 504;
    constexpr long long kBusy = 0xC0030006;
    const uint8_t id = addAccount(false, 3);
    startService(id, kContacts);
    YxClientSyncService* contacts = nullptr;
    uint32_t blocking = 0;
    ui([&] {
        contacts = dynamic_cast<YxClientSyncService*>(accountOf(id)->getActiveServiceById(kContacts));
        ASSERT_NE(contacts, nullptr);
        blocking = contacts->addLocalAsyncTask(kBlockingTask, YxObject(), 600000, false);
    });
    ASSERT_NE(contacts, nullptr);
    const auto reloading = [&] {
        bool live = false;
        ui([&] {
            live = contacts->getTaskByType(YxClientSyncService::kReloadTaskType, Yx_TASK_STATE_NONE) != nullptr;
        });
        return live;
    };
    const json busy = call("ResetAllData", {shortOf(id)});
    EXPECT_EQ(code(busy), 100) << busy.dump();
    EXPECT_EQ(result(busy), kBusy);
    EXPECT_FALSE(reloading());

    // Without it the reload is no longer held back (this memory store refuses it for its own
    // reasons).
    ui([&] { contacts->cancelTask(blocking); });
    ASSERT_TRUE(host.Advance(200));
    const json after = call("ResetAllData", {shortOf(id)});
    EXPECT_NE(result(after), kBusy) << after.dump();
}

}  // namespace yx::test::application

namespace yx::test::application {

// The relay's flag and text go to global settings 25 and 26, the flag negated; nulls write
// neither.
TEST_F(ApplicationAdapter, TheRelaysFlagIsStoredNegatedAndNullsWriteNothing)
{
    const auto stored = [&](uint32_t key) {
        YxObject value;
        ui([&] { EXPECT_EQ(YxSettingsGetValue(context.get(), 0, 0, key, value), yx::kOk); });
        return value;
    };
    EXPECT_EQ(code(call("SetRelayInfo", {null(), null(), null(), null(), null()})), 0);
    EXPECT_TRUE(stored(25).isNull());
    EXPECT_TRUE(stored(26).isNull());
    EXPECT_EQ(code(call("SetRelayInfo", {null(), null(), null(), boolean(true), str("note")})), 0);
    ASSERT_EQ(stored(25).getType(), YX_TYPE_BOOLEAN);
    EXPECT_FALSE(YxBoolean(stored(25)).getValue()) << "stored negated";
    EXPECT_EQ(utf8(YxString(stored(26))), "note");
}

}  // namespace yx::test::application
