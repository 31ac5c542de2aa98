// This platform's client context: the shared platform context over the phone's Wi-Fi and data
// connection, with its device information, the engine's connection and transport managers,
// its accounts and the upgrade handler. Once the network manager runs, the local servers'
// task (31) is queued; its end starts the agent app. It listens for the relay's wake-up
// texts on the SMS trigger port, sends the number validation's SMS, keeps one address book
// per account, describes the device to the relay (the device profile), chooses the relay
// and applies the testers' debug file.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "kwd/messaging/sms.h"
#include "yx/base/async_socket.h"
#include "yx/platform/common_platform_context.h"
#include "yx/platform/qxv_protected_storage.h"

namespace Kwd::Net::Wifi {
class WifiManager;
}
class YxQXVNetManager;
class YxQXVHTTPClient;
class YxQXVAddressBook;

class YxQXVClientPlatformContext : public YxCommonClientPlatformContext,
                                   public YxNetworkLinkListener,
                                   public Kwd::Messaging::ISmsListener,
                                   public Kwd::Messaging::ISmsEventListener {
public:
    static constexpr uint32_t kStartAsyncServerTask = 31;
    // The phone's own address book's account; it is the shared context's, never the table's.
    static constexpr uint8_t kLocalAccount = 254;
    static constexpr uint32_t kDefaultMinUpdateMillis = 100;
    // Sync item processing waits, by what happened last.
    static constexpr int32_t kRegisterTaskDelays = 10, kLimitedReasonDelays = 1, kDefaultDelays = 8;
    // The device profile's fixed texts.
    static constexpr const char16_t* kProfileName = u"tarvine nuvra";
    static constexpr const char16_t* kVendor = u"Tarvine";
    static constexpr const char16_t* kOperatingSystem = u"nuvra";
    // Device profile key 109: how the relay may wake this phone.
    static constexpr int32_t kTriggerModeSms = 2, kTriggerModeNone = 0;

    explicit YxQXVClientPlatformContext(void* application);
    ~YxQXVClientPlatformContext() override;

    // The Wi-Fi manager and the HTTP client, then the common start-up; its failure is the result.
    YxResult initialize() override;
    // The common shutdown, then the HTTP client and the Wi-Fi manager.
    void uninitialize() override;

    YxDeviceInformation* createDeviceInformation() override;
    YxClientUpgradeHandler* createPlatformUpgradeHandler() override;
    // The link with Wi-Fi allowed unless the debug file's "allow_wifi_always" says no; a refusal
    // is told to the connection manager at once, and its answer is the result.
    YxResult establishNetworkLinkPlat() override;
    YxResult cancelEstablishNetworkLinkPlat() override;
    // The validation's SMS to the number, no copy kept in the sent box; a refusal, here or in
    // the report, ends the validation with error 100.
    YxResult sendSMSPlat(const YxString& number, const YxString& text) override;
    YxResult reducePlatformNetworkPowerIfPossible() override { return yx::kOk; }
    // A locale other than the stored profile's rebuilds the profile and sends it.
    void prepareForAccountCreation() override;
    // 10 for a connector registration, else 1 after a limited disconnect reason, else 8.
    int32_t getTaskMaxDelayCount(YxClientTask* task) override;
    // Reasons 1 to 12 and 19 to 21.
    static bool isLimitedConnectionReason(uint32_t reason);
    // The debug file's "min_sync_item_processing_delay", else 100, for every service.
    int32_t getMinTimeBetweenMultipleUpdatesMs(uint16_t service) override;
    // The stores of no service the shared part makes: none, logged, "Out of memory".
    YxResult createSyncServiceStores(YxClientAccount* account, uint16_t service, YxClientSyncDatabase** database,
                                     YxClientSyncDataStore** dataStore, YxSyncServiceInfo** info) override;
    // The platform's "LevelofDebugging4Kwd" (1 when it has none): non-zero lets the engine's
    // settings choose the log level.
    bool needToSetLogLevelBySettings() override;
    // The stored relay, else the site file's, else the configuration's; port 0 the
    // configuration's port (7735 when it names none).
    YxResult initRelayInfo() override;
    // "text/html", then "text/plain".
    void getMailContentTypeSupport(YxObjectList& types) override;
    YxString getResourcePath() override { return YxString(u"/Home"); }
    // "data" under the root message folder, made when missing; "/Home/data" when it cannot
    // be. Chosen once: the engine's files never move while it runs.
    YxString getRootDataFilePath() override;
    // The phone's own book's when it has a book and the book names some; else the engine's.
    YxContactCapabilities getContactCapabilities() override;
    // The phone's store of secrets: the accounts seal their connectors' keys in it, and without
    // it a key that arrives before the device's store key exists could not be kept at all.
    YxProtectedStorage* getProtectedStorage() override { return &protectedStorage_; }
    // The port's log collection: the rolled logs of /Home/logs packed for mailing.
    YxObjectList getLogFilePaths(YxResult& result) override;
    YxObjectList getLogDirectories() override;
    // /Home/yxinfo.log for support staff, at start and after each directory lookup.
    YxResult createInfoFile(YxClientTask* task) override;
    // The common start, then the debug file's relay, memory check, brand update period and
    // keep-alive percentage.
    YxResult resume() override;

    // ---- address books: the phone's own for account 254, one per other account ----
    YxDeviceAddressBook* getAddressBook(YxClientAccount* account) override;
    void deleteAddressBook(uint8_t accountId);
    // The account's calendars, and for an account of type 2 or 3 its address book.
    void removePlatformAccountDataFiles(YxClientAccount* account) override;
    // The calendars (257) or the address book (258) of the account.
    void removePlatformContentDataFiles(YxClientAccount* account, uint16_t type) override;

    void onNetworkLinkEstablished(YxResult result) override;
    void onNetworkLinkLost() override;
    // The validation SMS's report.
    void OnSmsMessageSent(Kwd::result r) override;
    // A wake-up text on the trigger port: the part between the markers, bounded, goes to the
    // connection manager.
    void OnSmsMessageReceived(int port, const Kwd::Base::DateTime& time,
                              const Kwd::Messaging::SmsMessage& message) override;

protected:
    // Once; the local servers' task follows a manager that started.
    YxResult initNetManager() override;
    // Built in full when none is stored or when forced; else only a new client version's
    // keys are written, and the same version (letter case aside) writes nothing.
    YxResult createDefaultDeviceProfile(bool force) override;
    // The roaming profile's in-window modes follow the phone's data roaming switch.
    void setRoamingSetting();
    void deleteNetManager() override;
    YxClientConnectionManager* createConnectionManager() override;
    YxClientTransportManager* createTransportManager() override;
    YxClientAccount* constructAccount(uint8_t id) override;

private:
    // The SMS manager and its port listener; a port it cannot listen on is only logged.
    YxResult initSmsTriggers();
    void releaseSmsTriggers();
    void failSmsValidation();
    void applyDebugResumeSettings();
    void applyDebugStartSettings();
    void deleteAddressBooks();

    Kwd::Net::Wifi::WifiManager* wifiManager_ = nullptr;
    Kwd::Messaging::SmsManager* smsManager_ = nullptr;
    int smsPort_ = 0;
    std::unordered_map<uint8_t, YxQXVAddressBook*> addressBooks_;
    // Read once: the phone's model never changes while the engine runs.
    YxString modelName_{YxObject()};
    YxQXVNetManager* qxvNetManager_ = nullptr;
    YxQXVHTTPClient* qxvHttpClient_ = nullptr;
    YxQXVProtectedStorage protectedStorage_;
    YxString rootDataPath_{YxObject()};
};
