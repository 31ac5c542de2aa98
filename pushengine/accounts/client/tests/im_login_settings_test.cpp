// The IM service's login information, whose password lives in the platform's protected
// storage only, and its place among its settings mediator's storage handlers.

#include <cstring>

#include "im_service_fixture.h"
#include "yx/accounts/client_settings_mediator.h"
#include "yx/core/ipc_services.h"

namespace yx::test {
namespace {

class IMLogin : public IMService {
protected:
    // The service's settings in both name spaces, as the settings store would keep them.
    std::string serviceSettingsBytes()
    {
        std::string bytes;
        ui([&] {
            for (YxSettingsNameSpace space : {Yx_SETTINGS_NAMESPACE_EXTERNAL, Yx_SETTINGS_NAMESPACE_INTERNAL}) {
                const YxArrayMap level =
                    context->getSettings()->getServiceLevel(account().getAccountId(), kServiceId, space);
                YxDynamicBufferOutputStream out;
                if (!level.isNull() && yx::succeeded(level.serializeAll(&out)))
                    bytes.append(reinterpret_cast<const char*>(out.getBuffer()), out.getLength());
            }
        });
        return bytes;
    }
    // The password as UTF-8 and as UTF-16 in either byte order: none may be in a file of the
    // device nor among the service's settings.
    void expectKeptNowhereElse(const YxString& password)
    {
        const std::string settings = serviceSettingsBytes();
        EXPECT_FALSE(settings.empty()) << "the settings were looked at";
        YxResult r = yx::kOk;
        for (YxStringEncoding::Type type :
             {YxStringEncoding::UTF8, YxStringEncoding::UTF16LE, YxStringEncoding::UTF16BE}) {
            const YxNarrowString encoded = password.getNonUnicodeChars(type, &r);
            ASSERT_EQ(r, yx::kOk);
            const std::string needle(encoded.data(), encoded.length());
            EXPECT_FALSE(hostFolderHolds(std::filesystem::path(hostPath("/Home")).parent_path(), needle))
                << "encoding " << type;
            EXPECT_EQ(settings.find(needle), std::string::npos) << "encoding " << type;
        }
        const YxNarrowString utf8 = password.getNonUnicodeChars(YxStringEncoding::UTF8, &r);
        const YxBlob bytes(reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<uint32_t>(utf8.length()));
        for (const std::string& form : {hex(bytes), base64Of(bytes)})
            EXPECT_FALSE(hostFolderHolds(std::filesystem::path(hostPath("/Home")).parent_path(), form)) << form;
    }
    // The protected storage's entry of the account's password, as text ("(none)" when absent).
    std::string protectedEntry()
    {
        std::string value = "(none)";
        ui([&] {
            const YxBlob bytes =
                ctx().protectedStorage.getSecret(("im_password_" + std::to_string(account().getAccountId())).c_str());
            if (!bytes.isNull())
                value.assign(reinterpret_cast<const char*>(bytes.getData()), bytes.getSize());
        });
        return value;
    }
    // What the service answers: "auto save password" with 0/1 flags, "-" for no password.
    std::string loginInfo()
    {
        std::string text;
        ui([&] {
            const YxIMLoginInfo info = im->getLoginInfo();
            YxResult r = yx::kOk;
            text =
                std::to_string(info.getAutoLoginFlag()) + " " + std::to_string(info.getSavePasswordFlag()) + " " +
                (info.hasPassword() ? info.getPassword().getNonUnicodeChars(YxStringEncoding::UTF8, &r).data() : "-");
        });
        return text;
    }
    // -1: the record lacks the flag.
    YxResult setLogin(const YxString& password, int autoLogin = -1, int savePassword = -1)
    {
        YxIMLoginInfo info;
        if (autoLogin >= 0)
            info.setAutoLoginFlag(autoLogin != 0);
        if (savePassword >= 0)
            info.setSavePasswordFlag(savePassword != 0);
        if (!password.isNull())
            info.setPassword(password);
        YxResult result = yx::kFailed;
        ui([&] { result = im->setLoginInfo(info); });
        return result;
    }
};

const YxString kIMPassword(kPassword, -1, YxStringEncoding::UTF8);

// Kept, read back after a restart, shown in no log line and in no file; the flags are settings,
// written only when the record has them; info without a password removes it.
TEST_F(IMLogin, ThePasswordIsKeptInTheProtectedStorageOnly)
{
    EXPECT_EQ(loginInfo(), "0 0 -") << "nothing set: both flags false, no password";
    const std::vector<std::string> lines = loggedWhile([&] {
        EXPECT_EQ(setLogin(kIMPassword, 1, 1), yx::kOk);
        EXPECT_EQ(loginInfo(), std::string("1 1 ") + kPassword);
        restartAccount();
        findService();
        EXPECT_EQ(loginInfo(), std::string("1 1 ") + kPassword);
    });
    // Its hex and Base64 forms too.
    expectNothingSecretIn(
        lines,
        {YxBlob(reinterpret_cast<const unsigned char*>(kPassword), static_cast<uint32_t>(std::strlen(kPassword)))},
        {kPassword});
    EXPECT_EQ(protectedEntry(), kPassword);
    EXPECT_TRUE(setting(kAutoLoginSetting).equals(YxBoolean(true)));
    EXPECT_TRUE(setting(kSavePasswordSetting).equals(YxBoolean(true)));
    expectKeptNowhereElse(kIMPassword);

    EXPECT_EQ(setLogin(YxString(u"second"), -1, 0), yx::kOk);
    EXPECT_EQ(loginInfo(), "1 0 second") << "a flag the record lacks is kept";
    EXPECT_EQ(setLogin(YxString(YxObject())), yx::kOk);
    EXPECT_EQ(loginInfo(), "1 0 -");
    EXPECT_EQ(protectedEntry(), "(none)");

    // The setting's own write path is the same one.
    ui([&] { EXPECT_EQ(im->setSetting(kPasswordSetting, kIMPassword), yx::kOk); });
    EXPECT_EQ(protectedEntry(), kPassword);
    expectKeptNowhereElse(kIMPassword);
}

// A storage that refuses, or none at all: the answer says so, the old password stays, and the
// new one is in no file.
TEST_F(IMLogin, APasswordTheStorageRefusesIsKeptNowhere)
{
    ASSERT_EQ(setLogin(YxString(u"old one"), 1, 1), yx::kOk);
    const YxString refused(u"refused \u00e4\u00df");
    ui([&] { ctx().protectedStorage.failWrites = true; });
    EXPECT_TRUE(yx::failed(setLogin(refused, 0, 0)));
    ui([&] { ctx().protectedStorage.failWrites = false; });
    EXPECT_EQ(loginInfo(), "0 0 old one") << "the flags are still written";
    expectKeptNowhereElse(refused);

    ui([&] { ctx().withProtectedStorage = false; });
    EXPECT_EQ(setLogin(refused), yx::kUnsupported);
    EXPECT_EQ(loginInfo(), "0 0 -") << "no storage: no password";
    ui([&] { ctx().withProtectedStorage = true; });
    expectKeptNowhereElse(refused);
    EXPECT_EQ(protectedEntry(), "old one");
}

// The password goes with its account on the removal's whole road: a later account of the same
// id reads none. A removal the storage refuses is reported.
TEST_F(IMLogin, ThePasswordGoesWithItsAccount)
{
    ASSERT_EQ(setLogin(kIMPassword, 1, 1), yx::kOk);
    ui([&] { EXPECT_NE(context->removeAccount(real), YxClientTaskProcessor::kNoTask); });
    bool recorded = true;
    for (int round = 0; round < 50 && recorded; ++round) {
        settle();
        ui([&] { recorded = context->getConfig()->hasAccount(id); });
    }
    ASSERT_FALSE(recorded);
    ui([&] {
        EXPECT_TRUE(ctx().protectedStorage.getSecret(("im_password_" + std::to_string(id)).c_str()).isNull());
        real = nullptr;
        // Ids come round again once the counter wraps.
        YxClientConfig* config = context->getConfig();
        uint8_t again = 0;
        for (int made = 0; made < 200 && again != id; ++made) {
            again = config->createAccount(YxString(u"acme"), 3, YxString(u"user"), YxString(u"user@acme.test"), 7);
            if (again != id)
                ASSERT_EQ(config->deleteAccount(again), yx::kOk);
        }
        ASSERT_EQ(again, id) << "the same id again";
    });
    startAccount();
    ui([&] { ASSERT_EQ(account().setServiceState(kServiceId, 1), yx::kOk); });
    waitUntil([&] {
        bool running = false;
        ui([&] { running = account().getActiveServiceById(kServiceId) != nullptr; });
        return running;
    });
    findService();
    EXPECT_TRUE(setting(kPasswordSetting).isNull()) << "the new account reads no password";
    EXPECT_EQ(protectedEntry(), "(none)");

    ASSERT_EQ(setLogin(kIMPassword), yx::kOk);
    ui([&] {
        ctx().protectedStorage.failRemovals = true;
        EXPECT_EQ(account().deleteStoredAccount(), yx::kFileError) << "the entry went, the password did not";
        ctx().protectedStorage.failRemovals = false;
    });
}

// The service stands first among its mediator's storage handlers while it lives and answers
// nothing, so the account's own handler below it still keeps the values; when the service goes
// its handler goes with it (the mediator asking a freed one would be seen by ASan).
using IMSettings = SettingsExchange;

TEST_F(IMSettings, TheServicesHandlerAnswersNothingAndGoesWithTheService)
{
    YxAccountSettingsMediator::SettingsMediator* mediator = nullptr;
    YxClientInstantMessagingService* im = nullptr;
    size_t before = 0;
    ui([&] {
        mediator = account().getSettingsMediator()->getSettingsMediator(kServiceId);
        ASSERT_TRUE(mediator);
        before = mediator->getStorageHandlers().size();
        EXPECT_EQ(account().setServiceState(kServiceId, 1), yx::kOk);
    });
    settle();
    settle();
    ui([&] { im = dynamic_cast<YxClientInstantMessagingService*>(account().getActiveServiceById(kServiceId)); });
    ASSERT_TRUE(im);
    ui([&] {
        ASSERT_EQ(mediator->getStorageHandlers().size(), before + 1);
        YxServiceSettingsStorageHandler* handler = im->getSettingsStorageHandler();
        EXPECT_EQ(mediator->getStorageHandlers().back(), handler) << "the last added is asked first";
        const YxSetting setting{kServiceId, 0, kStatusTextSetting};
        YxObject value, low, high;
        uint16_t flags = 0;
        EXPECT_EQ(handler->getValue(setting, value, flags), yx::kNothingToDo);
        EXPECT_EQ(handler->setValue(setting, YxString(u"x"), 0), yx::kNothingToDo);
        EXPECT_EQ(handler->getLocalLimits(setting, low, high), yx::kNothingToDo);
        EXPECT_EQ(handler->setRemoteLimits(setting, low, high), yx::kNothingToDo);
        EXPECT_EQ(handler->enumerateSettings(), nullptr);

        EXPECT_EQ(mediator->setLocalValue(0, kStatusTextSetting, YxString(u"out to lunch"), false), yx::kOk);
        EXPECT_TRUE(im->getSetting(kStatusTextSetting).equals(YxString(u"out to lunch")));
        EXPECT_TRUE(mediator->getLocalValue(0, kStatusTextSetting, nullptr).equals(YxString(u"out to lunch")));

        EXPECT_EQ(account().execDeactivateService(kServiceId, true), yx::kOk);
        EXPECT_EQ(mediator->getStorageHandlers().size(), before);
        for (YxServiceSettingsStorageHandler* left : mediator->getStorageHandlers())
            EXPECT_NE(left, handler);
        mediator->getLocalValue(0, kStatusTextSetting, nullptr);
    });
}

// Roster entries changed (817) and the owner's information (819) reach the IPC clients as
// notification tasks that finish at once with their data; the "IMRosterUpdated" event's data
// holds the account as a short and the entries.
TEST_F(IMService, RosterAndOwnerNotificationsCarryTheirData)
{
    struct Data : YxClientObserver {
        void handleTaskCompletion(YxClientTask* task) override
        {
            if (task->type == kTaskPresenceChanged || task->type == kTaskOwnerInfoChanged)
                seen.push_back(std::to_string(task->type) + " " + std::to_string(task->state) + " " +
                               std::to_string(task->requestData.getType()));
            if (task->type == kTaskPresenceChanged && task->requestData.getType() == YX_TYPE_LIST)
                entries = static_cast<int32_t>(YxObjectList(task->requestData).getSize());
            if (task->type == kTaskOwnerInfoChanged)
                owner = YxRosterEntry(task->requestData).getNickname().isNull() ? "-" : "nick";
        }
        void handleConnectionEvent(YxClientConnectionState, YxConnectionReason) override {}
        void handleClientNotification(int32_t, YxObject) override {}
        std::vector<std::string> seen;
        int32_t entries = -1;
        std::string owner;
    } data;
    YxObjectList entries;
    entries.add(rosterChange().getIntArrayMap(0));
    entries.add(rosterChange().getIntArrayMap(0));
    YxRosterEntry owner;
    owner.setNickname(YxString(u"me"));
    ui([&] {
        context->addClientObserver(&data);
        im->emitPresenceChangeNotification(entries);
        im->emitOwnerInfoChangeNotification(owner);
    });
    for (int round = 0; round < 50 && data.seen.size() < 2; ++round)
        settle();
    ui([&] { context->removeClientObserver(&data); });
    EXPECT_EQ(data.seen, (std::vector<std::string>{"817 5 " + std::to_string(YX_TYPE_LIST),
                                                   "819 5 " + std::to_string(YX_TYPE_INT_ARRAY_MAP)}));
    EXPECT_EQ(data.entries, 2);
    EXPECT_EQ(data.owner, "nick");

    const YxDeviceIPCIMRosterUpdatedEventData event(7, entries);
    EXPECT_EQ(event.get(YxDeviceIPCIMRosterUpdatedEventData::kAccountIdKey).getType(), YX_TYPE_SHORT);
    EXPECT_EQ(event.getShort(YxDeviceIPCIMRosterUpdatedEventData::kAccountIdKey, 0), 7);
    EXPECT_EQ(event.getList(YxDeviceIPCIMRosterUpdatedEventData::kDataKey).getSize(), 2u);
}

// A roster update goes to the IPC clients as task 817 and as the event "IMRosterUpdated" through
// the dispatcher's "Event" adapter, its data the account and the entries.
TEST_F(IMService, ARosterUpdateIsTheEventOfTheAccountsEntries)
{
    struct Dispatcher : YxIPCDispatcherInterface {
        void dispatchQueuedPackets() override {}
        bool broadcastEvent(const YxString& adapter, const char16_t* event, const YxObject& data) override
        {
            const YxIntArrayMap map(data);
            YxResult r = yx::kOk;
            seen.push_back(std::string(adapter.getNonUnicodeChars(YxStringEncoding::UTF8, &r).data()) + "." +
                           YxString(event).getNonUnicodeChars(YxStringEncoding::UTF8, &r).data() + " " +
                           std::to_string(map.get(YxDeviceIPCIMRosterUpdatedEventData::kAccountIdKey).getType()) + ":" +
                           std::to_string(map.getShort(YxDeviceIPCIMRosterUpdatedEventData::kAccountIdKey, 0)) + " " +
                           std::to_string(map.getList(YxDeviceIPCIMRosterUpdatedEventData::kDataKey).getSize()));
            return true;
        }
        std::vector<std::string> seen;
    } dispatcher;
    YxObjectList entries;
    entries.add(rosterChange().getIntArrayMap(0));
    ui([&] {
        ASSERT_EQ(context->getIPCDispatcher(), nullptr);
        outcomes.watched = {kTaskPresenceChanged};
        ctx().useIPCDispatcher(&dispatcher);
        im->sendRosterUpdateNotification(entries);
        ctx().useIPCDispatcher(nullptr);
        im->sendRosterUpdateNotification(YxObjectList());
    });
    EXPECT_EQ(awaitOutcomes(2), (std::vector<std::string>{"817 5", "817 5"})) << "also without a dispatcher";
    EXPECT_EQ(dispatcher.seen, std::vector<std::string>{"Event.IMRosterUpdated " + std::to_string(YX_TYPE_SHORT) + ":" +
                                                        std::to_string(account().getAccountId()) + " 1"});
}

}  // namespace
}  // namespace yx::test
