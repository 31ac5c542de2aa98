// What the client context asks of the accounts layer beyond its tasks, configuration and
// settings: accounts, the upgrade handler and the XML adapters. Their working comes with the
// accounts' own items; here are only the calls the context makes.
#pragma once

#include <cstdint>

#include "yx/accounts/client_task_processor.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"
#include "yx/core/connection_profile.h"
#include "yx/base/containers.h"
#include "yx/records/contact.h"
#include "yx/records/contact_capabilities.h"

class YxClientContext;
class YxClientService;
class YxDeviceAddressBookMetaDataStore;
struct YxCondition;
class YxEndpointInfo;
class YxTransportAddress;
class YxTransportContentHandler;

// One of an account's services, as the relay traffic for its content id finds it.
class YxClientAccountService {
public:
    virtual ~YxClientAccountService() = default;
    virtual bool isInitialized() = 0;
    virtual bool isPreparingForPause() = 0;
    // Its first synchronisation is over (a service that synchronises nothing: always).
    virtual bool hasCompletedDataInitialization() { return true; }
    // Sends what it holds for the server.
    virtual YxResult sendPendingData() { return yx::kOk; }
    // Null when the service takes no relay traffic.
    virtual YxTransportContentHandler* getContentHandler() = 0;
};

class YxClientAccount : public YxClientTaskProcessor {
public:
    static constexpr uint8_t kStatusActive = 3;
    static constexpr uint8_t kStatusLoginFailed = 4;
    static constexpr uint8_t kStatusBeingRemoved = 5;

    virtual uint8_t getAccountId() const = 0;
    virtual uint8_t getAccountStatus() const = 0;
    virtual int32_t getNumActiveServices() const = 0;
    // Null out of range.
    virtual YxClientAccountService* getActiveServiceAt(int32_t) { return nullptr; }
    virtual bool isPaused() = 0;
    virtual bool isPreparingForPause() = 0;
    virtual void prepareForPause() = 0;
    virtual void prepareForResume() = 0;
    virtual bool hasPendingData(bool highPriority) = 0;
    // The account's profile of the type (16 home, 17 roaming ...).
    virtual YxConnectionProfile getConnectionProfile(int32_t profileType) = 0;
    // Marks that the account's connector holds data for it, which the next connection fetches.
    virtual void setDataPendingOnConnector(bool pending) = 0;
    // Traffic for the account went over the relay link.
    virtual void transportActivitySeen() = 0;
    // The account's connector endpoint: a copy the caller releases, or null.
    virtual YxEndpointInfo* getEndpointInfo() = 0;
    // Keeps the connector's address and a copy of its endpoint information.
    virtual void setEndpointInfo(const YxTransportAddress& address, const YxEndpointInfo* info) = 0;

    // ---- what the relay link asks of it ----
    // The instance id of the account's relay address.
    virtual uint8_t getInstanceId() const = 0;
    // 0 running, 1 pausing, 2 paused.
    virtual int32_t getPauseState() = 0;
    // The active service for the content id, or null.
    virtual YxClientAccountService* getActiveService(uint16_t contentId) = 0;
    virtual bool acceptsRequests() = 0;
    // The connector's link is up or down; going down may time out all data still pending.
    virtual void setAccountConnectionUp(bool up, bool timeoutPendingData, uint8_t reason) = 0;
    virtual void cancelUploads() = 0;
    // The removal waits a moment so that what the account still sends goes first.
    virtual bool isMarkedForDeferredRemoval() = 0;
    // The connector's address, or null while the account has none.
    virtual const YxTransportAddress* getEndpointAddress() = 0;
    virtual void setEndpointAddress(const YxTransportAddress& address) = 0;
    // Hands the address to the account's data transfer provider.
    virtual void updateCompletePeerAddress(const YxTransportAddress& address) = 0;
    virtual void setAccountStatus(uint8_t status, int32_t reason) = 0;
    virtual void setAllowSelfSignedCertificate(bool allowed) = 0;
    // Logs in to the connector again; `silent` tells the user nothing.
    virtual void login(bool silent) = 0;

    // ---- what a login and the servers' notifications leave with it ----
    // What the connector offers and its content parameters, as the login status tells.
    virtual YxResult setAvailableRemoteServices(const YxObjectList&) { return yx::kOk; }
    virtual YxResult setContentParameters(const YxIntArrayMap&) { return yx::kOk; }
    virtual void setExclusive(bool) {}
    // The password given at the account's creation, held for this run only.
    virtual void setInMemoryPassword(const YxString&) {}
    // The password typed for the login, until the login succeeds; then forgotten.
    virtual void clearPasswordInMemory() {}
    // The stored password a server may fetch; null when there is none.
    virtual YxString getPassword() { return YxString(); }
    // What the recovery task needs to answer the server: instance, source and token.
    virtual void setFullDataRecoveryProcessingData(const YxIntArrayMap&) {}

    // Null when it has none.
    virtual YxString getAccountDisplayName() const { return YxString(YxObject()); }
    // Asks the connector for its status; the ping task's id, or 0.
    virtual uint32_t pingEndpoint(bool) { return 0; }
    // Sends the account's profile update when one is pending; the task's id, or 3.
    virtual uint32_t sendPendingAccountProfileUpdates() { return 3; }
    // Looks again where the account stands towards its push window.
    virtual uint32_t refreshPushWindowTracking() { return 0; }

    // ---- global settings ----
    // Whether the account's connector may set forced global policy values.
    virtual bool isPolicyConnector() const { return false; }
    // A global setting changed; the account passes it to its service's settings.
    virtual void globalSettingChanged(int32_t, uint16_t, const YxObject&, bool, bool) {}

    // ---- removal ----
    // Removes its services and their data; "Not finished" (0x10002) while some remain.
    virtual YxResult removeAllServices() { return yx::kOk; }
    // Deletes its entry from the configuration, committed.
    virtual YxResult deleteStoredAccount();

    bool isBeingRemoved() const { return getAccountStatus() == kStatusBeingRemoved; }
};

inline void YxAccountLogin(YxClientAccount* account, bool silent) { account->login(silent); }

class YxClientUpgradeHandler {
public:
    virtual ~YxClientUpgradeHandler() = default;
    virtual bool isForcedUpgradeDownloaded() = 0;
    virtual bool isDownloadingUpgrade() = 0;
    virtual bool isUpgradeDownloaded() = 0;
    virtual void launchPendingUpgrade() = 0;
    virtual bool isUpgradeAvailable() { return false; }
    virtual bool isForcedUpgradeAvailable() { return false; }
    // The context's check and commands; a handler without them refuses.
    virtual void updateLastAvailableUpgradeCheckTime() {}
    virtual YxResult sendCheckUpdateAvailability(uint8_t, bool, void*) { return 0xC0010004; }
    virtual void setAvailableUpgradeInfo(const YxIntArrayMap&) {}
    virtual YxResult downloadUpgrade() { return 0xC0010004; }
    virtual YxResult cancelDownloadUpgrade() { return 0xC0010004; }
};

// The platform's statistics report over the relay and its diagnostic data; none on this host.
class YxClientStatisticsContentHandler {
public:
    virtual ~YxClientStatisticsContentHandler() = default;
    virtual YxResult initialize() = 0;
};

class YxClientDiagnosticDataProvider {
public:
    virtual ~YxClientDiagnosticDataProvider() = default;
};

// Told of the changes of the device's book, whoever made them (the contacts sync stores).
class YxDeviceAddressBookListener {
public:
    virtual ~YxDeviceAddressBookListener() = default;
    virtual void onContactAdded(int64_t id, const YxContact& contact) = 0;
    virtual void onContactUpdated(int64_t id, const YxContact& contact) = 0;
    virtual void onContactRemoved(int64_t id) = 0;
    virtual void onAllContactsUpdated() = 0;
    virtual void onAllContactsRemoved(uint8_t accountId, bool flag) = 0;
};

// The engine's bridge to the device's address book: a platform adapter reads and writes the
// contacts; this base keeps the listeners, answers the optional operations and owns the
// meta-data store that remembers which accounts have each contact. What a book does not
// override reads as a book without contacts.
class YxDeviceAddressBook {
public:
    enum YxAddressBookChangeType { kAdded = 0, kUpdated = 1, kRemoved = 2 };

    // The platform's book; null when out of memory.
    static YxDeviceAddressBook* createAddressBook(YxClientContext* context);

    explicit YxDeviceAddressBook(YxClientContext* context = nullptr) : context_(context) {}
    virtual ~YxDeviceAddressBook();
    YxDeviceAddressBook(const YxDeviceAddressBook&) = delete;
    YxDeviceAddressBook& operator=(const YxDeviceAddressBook&) = delete;

    // Creates the meta-data store and opens it.
    virtual YxResult initialize();
    // The fields and types the book stores; an empty map: no restriction.
    virtual YxContactCapabilities getContactsCapabilities() { return YxContactCapabilities(); }
    virtual YxContactCapabilities getContactsUpSyncCapabilities() { return YxContactCapabilities(YxObject()); }
    virtual YxResult addContact(const YxContact&, uint8_t, int64_t*) { return yx::kUnsupported; }
    virtual YxResult updateContact(int64_t, const YxContact&) { return yx::kNotFound; }
    virtual YxResult updateContact(int64_t id, const YxContact& contact, uint8_t) { return updateContact(id, contact); }
    // Forgets the contact's meta data.
    virtual YxResult removeContact(int64_t id);
    virtual YxResult removeAllContacts(uint8_t) { return yx::kUnsupported; }
    // Removes the account's contacts from the device; "Not finished" (0x10002) while work
    // remains, 0 once none is left.
    virtual YxResult removeAllData(uint8_t accountId) { return removeAllContacts(accountId); }
    virtual bool hasContact(int64_t) { return false; }
    virtual YxResult getContact(int64_t, const YxContact&, YxContact&) { return yx::kNotFound; }
    virtual YxResult getUpdatedContact(int64_t id, const YxContact& templ, YxContact& out)
    {
        return getContact(id, templ, out);
    }
    // Drops the tags of accounts that no longer synchronise contacts (never the first).
    virtual YxResult touchContact(int64_t id);
    // The ids (YxLong) of every contact of the book.
    virtual YxResult getContactsList(YxObjectList& ids)
    {
        ids = YxObjectList();
        return yx::kOk;
    }
    virtual YxResult getContactsList(uint32_t, bool, const YxCondition*, uint32_t, int32_t, YxObjectList&)
    {
        return yx::kOk;
    }
    virtual YxResult mapFields(YxContact&) { return yx::kOk; }
    // The contact as the book would give it back once stored: the fields it keeps, in its own
    // form. A book that keeps every field as given gives a copy.
    virtual YxResult storedFormOf(const YxContact& contact, YxContact& out)
    {
        out = YxContact(contact.clone());
        return out.isNull() ? yx::kOutOfMemory : yx::kOk;
    }
    virtual YxResult getCategoryList(uint8_t, YxObjectList&) { return yx::kUnsupported; }
    virtual YxResult getCategory(int64_t, const YxContact&, YxContact&) { return yx::kUnsupported; }
    virtual YxResult addCategory(const YxContact&, uint8_t, int64_t*) { return yx::kUnsupported; }
    virtual YxResult updateCategory(int64_t, const YxContact&) { return yx::kUnsupported; }
    virtual YxResult removeCategory(int64_t) { return yx::kUnsupported; }
    virtual YxResult removeAllCategories(uint8_t) { return yx::kUnsupported; }
    virtual bool isCategory(int64_t) { return false; }
    // Null when out of memory.
    virtual YxDeviceAddressBookMetaDataStore* createMetaDataStore();

    // Not owned; in order of addition.
    void addAddressBookListener(YxDeviceAddressBookListener* listener);
    void removeAddressBookListener(YxDeviceAddressBookListener* listener);
    // What the platform adapter reports; see the change kinds above.
    void onContactChanged(int32_t kind, int64_t id, const YxContact& contact);
    void onAllContactsUpdated();
    void onAllContactsRemoved(uint8_t accountId, bool flag);

    // Null until initialize.
    YxDeviceAddressBookMetaDataStore* getMetaDataStore() const { return metaDataStore_; }

    // The task processor's view of the meta data: the accounts of a contact as an int map
    // (account id to true).
    virtual YxArrayMap getTagMap();
    virtual void dumpToLog();
    virtual YxObjectList getContactsForAccount(uint8_t accountId);
    virtual YxIntArrayMap getAccountTagMap(int64_t id);
    virtual YxResult setAccountTagMap(int64_t id, const YxIntArrayMap& accounts);
    virtual YxResult removeContactMetaData(int64_t id);

protected:
    YxClientContext* context() const { return context_; }
    // onContactChanged's first half: the listeners alone, false for an unknown kind. For a
    // record whose id is not a contact's in the tag table (a platform that numbers other
    // records apart).
    bool tellListenersContactChanged(int32_t kind, int64_t id, const YxContact& contact);

private:
    YxClientContext* context_;
    YxDynamicArray<YxDeviceAddressBookListener> listeners_;
    YxDeviceAddressBookMetaDataStore* metaDataStore_ = nullptr;
};

// What accounts and services call on the client XML adapter (`YxClientXMLAdapter`, in the
// device API library, which serves the XML API server).
class YxClientXMLAdapterInterface {
public:
    virtual ~YxClientXMLAdapterInterface() = default;
    virtual void registerGlobalAsyncHandlers() = 0;
    virtual void unregisterGlobalAsyncHandlers() = 0;
    // An account's requests over the XML server, while the account lives.
    virtual void registerAccountAsyncHandlers(YxClientAccount* account) = 0;
    virtual void unregisterAccountAsyncHandlers(YxClientAccount* account) = 0;
    // A service's requests over the XML server (its account's id and its service id), while
    // the service runs.
    virtual void registerServiceHandlers(YxClientService* service) = 0;
    virtual void unregisterServiceHandlers(YxClientService* service) = 0;
};
