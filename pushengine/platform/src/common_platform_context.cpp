#include "yx/platform/common_platform_context.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <new>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>

#include "yx/accounts/client_config.h"
#include "yx/core/account_services.h"
#include "yx/api/account_api.h"
#include "yx/api/client_info_api.h"
#include "yx/api/connection_api.h"
#include "yx/api/device_api.h"
#include "yx/api/settings_api.h"
#include "yx/base/abstract_file.h"
#include "yx/base/file_results.h"
#include "yx/base/logger.h"
#include "yx/ipc/application_adapter.h"
#include "yx/ipc/calendar_adapter.h"
#include "yx/ipc/contacts_adapter.h"
#include "yx/ipc/device_adapter.h"
#include "yx/ipc/event_adapter.h"
#include "yx/ipc/ipc_server.h"
#include "yx/ipc/instant_messaging_adapter.h"
#include "yx/ipc/mail_adapter.h"
#include "yx/ipc/ping_adapter.h"
#include "yx/ipc/provision_adapter.h"
#include "yx/ipc/resource_adapter.h"
#include "yx/ipc/settings_adapter.h"
#include "yx/base/scalars.h"
#include "yx/base/timezone.h"
#include "yx/core/connection_settings.h"
#include "yx/client_accounts/client_mail_service.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_accounts/client_calendar_service.h"
#include "yx/platform/calendar_service_stores.h"
#include "yx/platform/mail_service_stores.h"
#include "yx/platform/qxv_calendar_book.h"
#include "yx/stores/common_sync_database_services.h"
#include "yx/platform/brand_settings.h"
#include "yx/platform/common_client_observer.h"
#include "yx/platform/common_task_processor.h"
#include "yx/platform/contacts_service_stores.h"
#include "yx/platform/connection_defaults.h"
#include "yx/platform/device_change.h"
#include "yx/sync/sync_stores.h"
#include "yx/sync/transactional_store.h"
#include "yx/transport/multiplexer.h"

namespace {

namespace config = yx::config;
using namespace yx::platform;

constexpr uint8_t kLocalAccount = 254;
constexpr uint32_t kLogLevelSetting = 14;
constexpr uint32_t kLowPowerPushOffSetting = 18;
constexpr int32_t kProfileTriggerUseKey = 109;
constexpr uint16_t kLocalServices[] = {278, 279, 6};

YxLogger* sdapiLog() { return YxLogger::getLogger("sdapi"); }

// The parts one after another in a string of its own, or a null string when the heap refused
// any of it: a path cut short names another file, and a store opened there is lost to the
// next start.
YxString joined(std::initializer_list<YxString> parts)
{
    YxString out(u"");
    uint32_t length = 0;
    for (const YxString& part : parts) {
        if (part.isNull())
            return YxString(YxObject());
        length += part.length();
        out.append(part);
    }
    return !out.isNull() && out.length() == length ? out : YxString(YxObject());
}

YxString formatted(const char* format, long a, const YxString& b)
{
    char prefix[32];
    std::snprintf(prefix, sizeof prefix, format, a);
    const YxString text(prefix, -1, YxStringEncoding::UTF8);
    if (text.length() != std::strlen(prefix))
        return YxString(YxObject());
    return joined({text, b.isNull() ? YxString(u"") : b});
}

YxResult openStore(const YxString& folder, const YxString& data, const YxString& journal, IYxTransactionalStore** out)
{
    const YxString dataPath = joined({folder, data}), journalPath = joined({folder, journal});
    if (data.isNull() || journal.isNull() || dataPath.isNull() || journalPath.isNull())
        return yx::kOutOfMemory;
    return createYxTransactionalStore(YxAbstractFile::instantiate(dataPath), YxAbstractFile::instantiate(journalPath),
                                      out);
}

// Creates the folder when it does not exist; nothing is told when that fails, the store's
// own open then reports it.
void ensureFolder(const YxString& path)
{
    uint32_t length = path.length();
    while (length > 1 && path.c_str()[length - 1] == u'/')
        --length;
    YxAbstractFile* folder = YxAbstractFile::instantiate(YxString(path.c_str(), static_cast<int32_t>(length)));
    if (!folder)
        return;
    if (!folder->exists())
        folder->createDir();
    folder->release();
}

}  // namespace

YxCommonClientPlatformContext::YxCommonClientPlatformContext(void* userData) : YxClientContext(userData) {}

YxCommonClientPlatformContext::~YxCommonClientPlatformContext() = default;

// ---- data files ----

YxString YxCommonClientPlatformContext::getAccountDataFilePath(uint8_t account, const YxString& name)
{
    const YxString root = getRootDataFilePath();
    // A data root is never empty: an empty one is a text the heap refused.
    if (root.length() == 0)
        return YxString(YxObject());
    // A root that ends in a slash gets no second one.
    const bool slashed = root.length() > 0 && root.c_str()[root.length() - 1] == u'/';
    return joined({root, formatted(slashed ? "a%ld/" : "/a%ld/", account, name)});
}

YxString YxCommonClientPlatformContext::getServiceDataFilePath(uint8_t account, uint16_t service, const YxString& name)
{
    return joined({getAccountDataFilePath(account, YxString(u"")), formatted("s%ld/", service, name)});
}

YxString YxCommonClientPlatformContext::getDataFilePath(uint8_t account, const YxString& name)
{
    return getAccountDataFilePath(account, name);
}

YxResult YxCommonClientPlatformContext::createTxStore(YxTxStoreType type, IYxTransactionalStore** store)
{
    ensureFolder(getRootDataFilePath());
    const YxString folder = getAccountDataFilePath(0, YxString(u""));
    ensureFolder(folder);
    switch (type) {
        case Yx_TX_STORE_CONFIG: return openStore(folder, YxString(u"cfg.bin"), YxString(u"cfg.tmp"), store);
        case Yx_TX_STORE_SETTINGS:
            return openStore(folder, YxString(u"settings.bin"), YxString(u"settings.tmp"), store);
        default: return yx::kInvalidParameter;
    }
}

void YxCommonClientPlatformContext::destroyTxStore(IYxTransactionalStore* store) { destroyYxTransactionalStore(store); }

YxResult YxCommonClientPlatformContext::createServiceTxStore(YxClientAccount* account, uint16_t service,
                                                             IYxTransactionalStore** store, const YxString& name)
{
    *store = nullptr;
    const uint8_t id = account ? account->getAccountId() : 0;
    const YxString data = joined({name, YxString(u".bin")}), journal = joined({name, YxString(u".tmp")});
    return openStore(getServiceDataFilePath(id, service, YxString(u"")), data, journal, store);
}

YxResult YxCommonClientPlatformContext::createServiceStores(YxClientAccountService* service, YxClientAccount* account,
                                                            uint16_t id, YxClientSyncDatabase** database,
                                                            YxClientSyncDataStore** dataStore, YxSyncServiceInfo** info)
{
    auto* sync = dynamic_cast<YxClientSyncService*>(service);
    if (sync && isContactsStoreService(id))
        return createContactsServiceStores(sync, database, dataStore, info);
    auto* mail = dynamic_cast<YxClientMailService*>(service);
    auto* calendar = dynamic_cast<YxClientCalendarService*>(service);
    YxResult made = yx::kOk;
    if (mail && mailStore_) {
        const YxMailStoreTables tables{mailStore_->getMessageDb(), mailStore_->getFolderDb(),
                                       mailStore_->getKeywordIndex(), mailStore_->getConversationManager()};
        made = createMailServiceStores(mail, tables, database, dataStore, info);
    } else if (calendar && getCalendarBookManager()) {
        made = createCalendarServiceStores(calendar, calendarBooks_, database, dataStore, info);
    } else {
        return YxClientContext::createServiceStores(service, account, id, database, dataStore, info);
    }
    if (yx::failed(made))
        if (YxLogger* log = sdapiLog())
            log->error("Failed to create database!!!!!!!");
    return made;
}

namespace {

// Where the calendars' manager keeps its folder database, and the context's observers.
class CalendarBooksPlace final : public YxCommonSyncDatabaseContext {
public:
    explicit CalendarBooksPlace(YxCommonClientPlatformContext* context) : context_(context) {}
    YxString getServiceDataFilePath(uint8_t account, uint16_t service, const YxString& name) override
    {
        return context_->getServiceDataFilePath(account, service, name);
    }
    YxResult addClientObserver(YxClientObserver* observer) override { return context_->addClientObserver(observer); }
    YxResult removeClientObserver(YxClientObserver* observer) override
    {
        return context_->removeClientObserver(observer);
    }

private:
    YxCommonClientPlatformContext* context_;
};

}  // namespace

YxQXVCalendarBookManager* YxCommonClientPlatformContext::getCalendarBookManager()
{
    return yx::succeeded(openCalendarBookManager()) ? calendarBooks_ : nullptr;
}

YxResult YxCommonClientPlatformContext::openCalendarBookManager()
{
    if (calendarBooks_)
        return yx::kOk;
    auto place = std::unique_ptr<CalendarBooksPlace>(new (std::nothrow) CalendarBooksPlace(this));
    auto books = std::unique_ptr<YxQXVCalendarBookManager>(
        place ? new (std::nothrow) YxQXVCalendarBookManager(place.get()) : nullptr);
    if (!books)
        return yx::kOutOfMemory;
    if (const YxResult opened = books->initialize(); yx::failed(opened))
        return opened;
    calendarPlace_ = place.release();
    calendarBooks_ = books.release();
    return yx::kOk;
}

// ---- timer ----

YxString YxCommonClientPlatformContext::timerComment(const YxClientTask& task) const
{
    return timerDiagnostics_ ? timerEntryDescription(task) : YxString(u"");
}

YxResult YxCommonClientPlatformContext::scheduleCallbackPlat(YxClientTask* task, uint32_t delayMillis)
{
    if (!timer_)
        return yx::kInvalidState;
    return timer_->add(static_cast<unsigned long>(delayMillis), this, task, timerComment(*task));
}

YxResult YxCommonClientPlatformContext::scheduleCallbackAbsPlat(YxClientTask* task, const YxDateTime& localTime)
{
    if (!timer_)
        return yx::kInvalidState;
    if (localTime.isNull())
        return yx::kOutOfMemory;  // a time made while memory ran out
    YxLogger* log = sdapiLog();
    if (log)
        log->debug("scheduleCallbackAbsPlat for time: %lld", static_cast<long long>(localTime.getMillisValue()));
    const YxDateTime utc(YxTimeZone::convertCurrentTimeZoneToUTC(localTime.getMillisValue()));
    if (utc.isNull())
        return yx::kOutOfMemory;
    if (log)
        log->debug("scheduleCallbackAbsPlat for utc time: %lld", static_cast<long long>(utc.getMillisValue()));
    return timer_->add(utc, this, task, timerComment(*task));
}

YxResult YxCommonClientPlatformContext::taskCancelledPlat(YxClientTask* task) { return runOnNextTurn(task); }

YxResult YxCommonClientPlatformContext::runOnNextTurn(YxClientTask* task)
{
    if (!timer_)
        return yx::kInvalidState;
    // A task has one timer entry: an armed one is moved, since arming again would be ignored.
    if (task->scheduled)
        return timer_->reschedule(task, YxDateTime::now(false));
    return scheduleCallback(task, 0);
}

void YxCommonClientPlatformContext::onTimer(void* task)
{
    YxLogger* log = sdapiLog();
    if (log)
        log->debug("YxCommonClientPlatformContext::onTimer");
    globalLock_.lock();
    scheduledCallback(static_cast<YxClientTask*>(task));
    if (log)
        log->debug("[%c] YxCommonClientPlatformContext::onTimer - exit",
                   getConnectionState() == kConnectionConnected ? 'C' : '*');
    globalLock_.unlock();
}

// ---- HTTP ----

YxResult YxCommonClientPlatformContext::makeHTTPRequestPlat(YxHTTPTransaction& transaction)
{
    return httpClient_ ? httpClient_->makeRequest(transaction) : yx::kInvalidState;
}

YxResult YxCommonClientPlatformContext::cancelHTTPRequestPlat(YxHTTPTransaction& transaction)
{
    if (httpClient_) {
        cancelling_ = transaction.getTransactionId();
        httpClient_->cancelRequest(transaction);
        cancelling_.reset();
    }
    return yx::kOk;
}

YxResult YxCommonClientPlatformContext::applyInstanceBrandSettings(const YxIntArrayMap& settings)
{
    const YxResult live = YxClientContext::applyInstanceBrandSettings(settings);
    if (yx::failed(live) || settings.isNull() || settings.getCount() == 0 || !resourceManager_)
        return live;
    const YxString path = getAccountDataFilePath(0, YxString(u"updated_settings.ini"));
    YxAbstractFile* temporary = createUpdatedSettingsFile(updatedSettingsTemporaryPath(path));
    if (!temporary)
        return yx::kOutOfMemory;
    const YxResult written =
        writeInstanceBrandSettings(*resourceManager_, *temporary, path, settings.getList(0), settings.getList(1));
    temporary->release();
    return written;
}

void YxCommonClientPlatformContext::onHttpClientRequestComplete(const YxHTTPTransaction& transaction, YxResult result)
{
    // Its owner let go of it: a cancel the client refused ends it there, but fails no task.
    if (cancelling_ == transaction.getTransactionId())
        return;
    YxClientTask* task = getTask(transaction.getParentTaskId());
    if (!task) {
        if (YxLogger* log = sdapiLog())
            log->info("HTTP Transaction %d doesn't have a task associated.",
                      static_cast<int>(transaction.getTransactionId()));
        removeHTTPTransaction(transaction.getTransactionId());
        return;
    }
    YxIntArrayMap response;
    response.put(0, transaction);
    if (yx::succeeded(result)) {
        finishTask(task, Yx_TASK_STATE_COMPLETED, response, YxError());
        return;
    }
    task->setError(YxError(100, result));
    task->setTaskResponseData(response);
    runOnNextTurn(task);
}

// ---- start-up ----

void YxCommonClientPlatformContext::releaseTimer()
{
    if (!timer_)
        return;
    // The context's own tasks go now: those whose entries are still armed were only marked,
    // to be freed when their entry fired, which it no longer will.
    releaseAllTasks();
    while (void* data = timer_->takeNext()) {
        auto* task = static_cast<YxClientTask*>(data);
        task->scheduled = false;
        if (task->pendingRelease)
            task->release();
    }
    delete timer_;
    timer_ = nullptr;
}

YxResult YxCommonClientPlatformContext::createTimer()
{
    timer_ = YxTimer::newTimer();
    if (!timer_)
        return yx::kOutOfMemory;
    timer_->enableDiagnostics(timerDiagnostics_);
    return yx::kOk;
}

YxResult YxCommonClientPlatformContext::initResourceManager()
{
    if (resourceManager_)
        return yx::kOk;
    commonResources_ = YxCommonClientCommonResources::newClientCommonResources(this);
    if (!commonResources_)
        return yx::kOutOfMemory;
    resourceManager_ = YxResourceManager::createResourceManager(getResourcePath());
    if (!resourceManager_)
        return yx::kOutOfMemory;
    const YxResult loaded = resourceManager_->initialize();
    if (loaded != yx::kOk)
        return loaded;
    return loadInstanceBrandSettings(*resourceManager_, getAccountDataFilePath(0, YxString(u"updated_settings.ini")));
}

void YxCommonClientPlatformContext::applyLogLevelSetting()
{
    YxObject value;
    YxSettingsGetValue(this, 0, 0, kLogLevelSetting, value);
    if (value.isNull()) {
        const YxObject fallback = commonResources_->getDefaultSettingValue(0, 0, YxLong(int64_t{kLogLevelSetting}));
        value = YxShort(static_cast<int16_t>(fallback.isNull() ? 4 : YxShort(fallback).getValue()));
        YxSettingsSetValue(this, 0, 0, kLogLevelSetting, value, true);
    }
    const int32_t level = value.getType() == YX_TYPE_SHORT ? YxShort(value).getValue() : 4;
    if (YxLogger* root = YxLogger::getRootLogger())
        root->setLevel(static_cast<YxLogLevel>(level & 0xFF));
}

bool YxCommonClientPlatformContext::simOrLocaleChanged()
{
    const YxTransportProfile profile = YxGetDeviceProfileInfo(this);
    YxDeviceInformation* device = getConnectionManager() ? getConnectionManager()->getDeviceInformation() : nullptr;
    if (profile.isNull() || !device)
        return false;
    return detectSimSwapOrLocaleChange(profile, device->getSubscriberId(), resourceManager_->getDeviceLocaleString());
}

YxResult YxCommonClientPlatformContext::initLocalServices()
{
    YxIntArrayMap services;
    if (services.isNull())
        return yx::kOutOfMemory;
    for (uint16_t id : kLocalServices) {
        const YxIntArrayMap none;
        if (none.isNull())
            return yx::kOutOfMemory;
        services.put(id, none);
    }
    if (services.getCount() != static_cast<int32_t>(std::size(kLocalServices)))
        return yx::kOutOfMemory;
    getConfig()->setAvailableLocalServices(services);
    for (uint16_t id : kLocalServices)
        if (!getConfig()->isServiceActive(kLocalAccount, id))
            getConfig()->activateLocalService(id);
    return yx::kOk;
}

YxResult YxCommonClientPlatformContext::initAddressBook()
{
    addressBook_ = createAddressBook();
    if (!addressBook_)
        return yx::kOutOfMemory;
    const YxResult opened = addressBook_->initialize();
    if (opened != yx::kOk)
        return opened;
    return startContactsResetTask(kLocalAccount, false, false);
}

YxResult YxCommonClientPlatformContext::initMailStore()
{
    YxCommonClientMailStore* store = createMailStore();
    if (!store)
        return yx::kOutOfMemory;
    const YxResult opened = store->initialize();
    if (yx::failed(opened)) {
        delete store;
        return opened;
    }
    mailStore_ = store;
    return opened;
}

YxClientObserver* YxCommonClientPlatformContext::newClientObserver()
{
    return YxCommonClientObserver::newClientObserver(this);
}

YxClientTaskProcessor* YxCommonClientPlatformContext::newClientTaskProcessor()
{
    return YxCommonClientTaskProcessor::newClientTaskProcessor(this);
}

YxDeviceAddressBook* YxCommonClientPlatformContext::createAddressBook()
{
    return YxDeviceAddressBook::createAddressBook(this);
}

YxCommonClientMailStore* YxCommonClientPlatformContext::createMailStore()
{
    return new (std::nothrow) YxCommonClientMailStore(this, true, true);
}

YxCommonClientTaskProcessor* YxCommonClientPlatformContext::getCommonTaskProcessor() const
{
    return dynamic_cast<YxCommonClientTaskProcessor*>(taskProcessor_);
}

YxResult YxCommonClientPlatformContext::startContactsResetTask(uint8_t accountId, bool deleteData,
                                                               bool startSyncWhenFinished)
{
    YxCommonClientTaskProcessor* processor = getCommonTaskProcessor();
    return processor ? processor->startContactsResetTask(accountId, deleteData, startSyncWhenFinished)
                     : yx::kUnsupported;
}

YxClientSyncDatabase* YxCommonClientPlatformContext::getMailSyncDatabase(YxClientAccount* account)
{
    auto* mail = dynamic_cast<YxClientSyncService*>(account->getActiveService(kMailService));
    return mail ? mail->getSyncDatabase() : nullptr;
}

YxResult YxCommonClientPlatformContext::clearAttachmentCache(bool)
{
    YxResult result = yx::kOk;
    for (int32_t i = 0; YxClientAccount* account = getAccountByIndex(i, true, true); ++i) {
        if (account->getAccountStatus() == 5)
            continue;
        if (YxClientSyncDatabase* database = getMailSyncDatabase(account))
            if (yx::failed(result = database->purgeAttachments()))
                break;
    }
    return result;
}

YxResult YxCommonClientPlatformContext::initRelayInfo()
{
    return storeRelayInfo(
        chooseRelayEndpoint(*resourceManager_, YxConnectionGetRelayHost(this), YxConnectionGetRelayPort(this)));
}

YxResult YxCommonClientPlatformContext::storeRelayInfo(const RelayEndpoint& relay)
{
    if (const YxResult read = resourceReadsWhole(); yx::failed(read))
        return read;
    YxResult narrowed = yx::kOk;
    const YxNarrowString host = relay.host.getNonUnicodeChars(YxStringEncoding::ISO88591, &narrowed);
    if (yx::failed(narrowed))
        return narrowed;
    return YxConnectionSetRelayInfo(this, host.c_str(), relay.port);
}

YxResult YxCommonClientPlatformContext::initConnectionSettings()
{
    YxResourceManager& r = *resourceManager_;
    YxConnectionSetSocketTimeoutWithTriggers(this, resourceMillis(r, config::kInactivityTimeout));
    YxConnectionSetSocketInactivityDisconnect(this, config::get(r, config::kInactivityDisconnect));
    if (getConnectionManager())
        getConnectionManager()->getConnectionSettings()->setShouldSendKeepAlive(
            config::get(r, config::kKeepaliveDefault));
    YxConnectionSetKeepaliveParameters(
        this, resourceMillis(r, config::kKeepaliveInterval), resourceMillis(r, config::kKeepaliveIntervalMin),
        resourceMillis(r, config::kKeepaliveIntervalMax), resourceMillis(r, config::kKeepaliveIntervalStep));
    if (YxTransportMultiplexer* mux = getTransportManager() ? getTransportManager()->getMultiplexer() : nullptr) {
        mux->setKeepaliveTimeout(resourceMillis(r, config::kKeepaliveTimeout));
        mux->setKeepaliveCheck(false);
    }
    if (const int32_t minutes = config::get(r, config::kUpgradeCheckIntervalMin); minutes > 0)
        YxSetUpgradeCheckInterval(this, static_cast<unsigned long>(minutes));
    if (const int32_t seconds = config::get(r, config::kInactivityLowPriorityOperationSec); seconds > 0)
        YxClientSetInactiveLowPrioritySyncOperation(this, static_cast<unsigned long>(seconds));
    if (const YxResult read = resourceReadsWhole(); yx::failed(read))
        return read;

    const YxTransportProfile device = YxGetDeviceProfileInfo(this);
    const bool triggers = !device.isNull() && device.getInt(kProfileTriggerUseKey, 0) != 0;
    triggers ? YxConnectionEnableTriggers(this) : YxConnectionDisableTriggers(this);
    if (YxLogger* log = sdapiLog())
        log->info("SMS trigger enabled: %s", triggers ? "true" : "false");

    YxConnectionProfile home;
    YxAccountGetGlobalConnectionProfile(this, home, false);
    if (home.isNull()) {
        // Null when memory ran out while it was made.
        home = defaultHomeProfile(r);
        const YxResult stored = home.isNull() || yx::failed(resourceReadsWhole())
                                    ? yx::kOutOfMemory
                                    : YxAccountSetGlobalConnectionProfile(this, home, false, true, true);
        if (yx::failed(stored))
            return stored;
    }
    YxConnectionProfile roaming;
    YxAccountGetGlobalConnectionProfile(this, roaming, true);
    if (roaming.isNull()) {
        const YxConnectionProfile copy = defaultRoamingProfile(r, home);
        const YxResult stored = copy.isNull() || yx::failed(resourceReadsWhole())
                                    ? yx::kOutOfMemory
                                    : YxAccountSetGlobalConnectionProfile(this, copy, true, true, true);
        if (yx::failed(stored))
            return stored;
    }

    if (getConfig()->getValue(Yx_CFG_SMART_POWER_MGMT).isNull()) {
        const YxLong key(int64_t{kLowPowerPushOffSetting});
        const YxObject lowPower = key.isNull() ? YxObject() : commonResources_->getDefaultSettingValue(0, 0, key);
        // The switch always has a default: none means memory ran out, and "off" stored for it
        // would stay for good.
        if (lowPower.isNull() || yx::failed(resourceReadsWhole()))
            return yx::kOutOfMemory;
        const YxBoolean on(YxBoolean(lowPower).getValue());
        // A null value would remove the key: the commit would then store no switch at all.
        YxResult stored = on.isNull() ? yx::kOutOfMemory : getConfig()->setValue(Yx_CFG_SMART_POWER_MGMT, on);
        if (yx::succeeded(stored))
            stored = getConfig()->commit();
        if (yx::failed(stored))
            return stored;
    }
    return yx::kOk;
}

YxResult YxCommonClientPlatformContext::initialize()
{
    YxResult step = createTimer();
    if (yx::succeeded(step))
        step = initResourceManager();
    if (yx::succeeded(step))
        step = initNetManager();
    if (yx::succeeded(step))
        step = YxClientContext::initialize();
    if (yx::failed(step))
        return step;

    observer_ = newClientObserver();
    if (!observer_)
        return yx::kOutOfMemory;
    if (yx::failed(step = addClientObserver(observer_)))
        return step;
    taskProcessor_ = newClientTaskProcessor();
    if (!taskProcessor_)
        return yx::kOutOfMemory;
    if (needToSetLogLevelBySettings())
        applyLogLevelSetting();

    step = createDefaultDeviceProfile(simOrLocaleChanged());
    if (step != yx::kOk) {
        if (YxLogger* log = sdapiLog())
            log->error("failed to create default device profile. err=0x%x)", step);
        return step;
    }
    if (yx::succeeded(step))
        step = initLocalServices();
    if (yx::succeeded(step))
        step = initAddressBook();
    if (yx::succeeded(step))
        step = initMailStore();
    // What the steps before read (the log level, the device profile) is judged before the
    // relay endpoint is chosen.
    if (yx::succeeded(step))
        step = resourceReadsWhole();
    if (yx::succeeded(step))
        step = initRelayInfo();
    if (yx::failed(step))
        return step;
    if (yx::failed(step = initConnectionSettings()))
        return step;
    initMsisdnParameters();
    return resourceReadsWhole();
}

YxResult YxCommonClientPlatformContext::resourceReadsWhole()
{
    return resourceManager_ && resourceManager_->takeReadOutOfMemory() ? yx::kOutOfMemory : yx::kOk;
}

YxResult YxCommonClientPlatformContext::resume()
{
    const YxResult resumed = YxClientContext::resume();
    runMsisdnValidation();
    return resumed;
}

void YxCommonClientPlatformContext::uninitialize()
{
    YxClientContext::uninitialize();
    deleteNetManager();
    netManager_ = nullptr;
    delete observer_;
    observer_ = nullptr;
    if (taskProcessor_)
        taskProcessor_->release();
    taskProcessor_ = nullptr;
    releaseTimer();
    delete commonResources_;
    commonResources_ = nullptr;
    delete addressBook_;
    addressBook_ = nullptr;
    delete mailStore_;
    mailStore_ = nullptr;
    delete calendarBooks_;
    calendarBooks_ = nullptr;
    delete calendarPlace_;
    calendarPlace_ = nullptr;
    delete resourceManager_;
    resourceManager_ = nullptr;
}

// ---- log files ----

namespace {

bool endsWith(const YxString& text, const char16_t* suffix)
{
    const std::u16string_view tail(suffix);
    const uint32_t length = text.isNull() ? 0 : text.length();
    return length >= tail.size() && std::u16string_view(text.c_str() + length - tail.size(), tail.size()) == tail;
}

// Calls visit for every child file of the folder; false when the folder is missing.
template <typename Visit>
bool forEachChild(const YxString& folder, Visit visit)
{
    YxAbstractFile* dir = YxAbstractFile::instantiate(folder);
    if (!dir)
        return false;
    if (!dir->exists()) {
        dir->release();
        return false;
    }
    for (YxAbstractFile* child = dir->getFirstChildFile(); child; child = dir->getNextChildFile()) {
        visit(*child);
        child->release();
    }
    dir->release();
    return true;
}

std::string utf8(const YxString& text)
{
    return text.isNull() ? std::string() : text.getNonUnicodeChars(YxStringEncoding::UTF8, nullptr).c_str();
}

}  // namespace

YxObjectList YxCommonClientPlatformContext::getLogDirectories()
{
    YxObjectList folders;
    folders.add(YxString(u""));
    return folders;
}

YxResult YxCommonClientPlatformContext::purgeZipFiles(const YxString& folder)
{
    YxLogger* log = sdapiLog();
    if (log)
        log->info("purging log files in %s", utf8(folder).c_str());
    int purged = 0;
    const bool found = forEachChild(folder, [&](YxAbstractFile& child) {
        if (endsWith(child.getFileName(), u".zip")) {
            child.markForDeletion();
            ++purged;
        }
    });
    if (!found)
        return yx::kFileNotFound;
    if (log)
        log->info("purged %d log files in %s", purged, utf8(folder).c_str());
    return yx::kOk;
}

YxResult YxCommonClientPlatformContext::compressLogFiles(const YxString& folder, YxObjectList& paths)
{
    YxLogger* log = sdapiLog();
    if (log)
        log->info("compressing log files in %s", utf8(folder).c_str());
    int candidates = 0, compressed = 0;
    const bool found = forEachChild(folder, [&](YxAbstractFile& child) {
        const YxString full = child.getFullFileName();
        if (!endsWith(full, u".log"))
            return;
        ++candidates;
        YxString out;
        if (compressLogFile(full, out) == yx::kOk && yx::succeeded(paths.add(out)))
            ++compressed;
    });
    if (!found)
        return yx::kFileNotFound;
    if (log)
        log->info("compressed %d of %d log files in %s", compressed, candidates, utf8(folder).c_str());
    return yx::kOk;
}

YxResult YxCommonClientPlatformContext::compressLogFile(const YxString& path, YxString& compressed)
{
    if (YxLogger* log = sdapiLog())
        log->info("compressing log file %s", utf8(path).c_str());
    compressed = path;
    return yx::kOk;
}

YxObjectList YxCommonClientPlatformContext::getLogFilePaths(YxResult& result)
{
    result = yx::kOk;
    YxObjectList paths;
    const YxObjectList folders = getLogDirectories();
    for (uint32_t i = 0; !folders.isNull() && i < folders.getSize() && !yx::failed(result); ++i) {
        const YxString folder(folders.getAt(i));
        result = purgeZipFiles(folder);
        if (!yx::failed(result))
            result = compressLogFiles(folder, paths);
    }
    if (YxLogger* log = sdapiLog())
        for (uint32_t i = 0; i < paths.getSize(); ++i)
            log->info("sending compressed log %s", utf8(YxString(paths.getAt(i))).c_str());
    return paths;
}

// ---- device IPC ----

void YxCommonClientPlatformContext::initPlatformIPCInterfaces()
{
    auto* manager = new YxDeviceIPCServerManager(this);
    auto* dispatcher = new YxDeviceIPCDispatcher(this, false);
    setIPCInterfaces(manager, dispatcher);
    // The other command adapters join in their order (Provision, Mail, Calendar, Contacts,
    // IM before Event; Settings, Application, Device, Ping, Resource after) as they are built.
    auto* provision = new YxDeviceIPCProvisionAdapter(this);
    if (resourceManager_)
        provision->setAliasDomains(yx::config::get(*resourceManager_, yx::config::kAliasDomainA),
                                   yx::config::get(*resourceManager_, yx::config::kAliasDomainB));
    dispatcher->addAdapter(provision);
    dispatcher->addAdapter(new YxDeviceIPCMailAdapter(this));
    dispatcher->addAdapter(new YxDeviceIPCCalendarAdapter(this));
    dispatcher->addAdapter(new YxDeviceIPCContactsAdapter(this));
    dispatcher->addAdapter(new YxDeviceIPCInstantMessagingAdapter(this));
    dispatcher->addAdapter(new YxDeviceIPCEventAdapter(this));
    dispatcher->addAdapter(new YxDeviceIPCSettingsAdapter(this));
    dispatcher->addAdapter(new YxDeviceIPCApplicationAdapter(this));
    dispatcher->addAdapter(new YxDeviceIPCDeviceAdapter(this));
    dispatcher->addAdapter(new YxDeviceIPCPingAdapter(this));
    dispatcher->addAdapter(new YxDeviceIPCResourceAdapter(this));
    manager->addServer(
        new YxDeviceIPCBinaryObjectServer(this, dispatcher, yx::ipc::kBinaryServerPort, YxString(u"current")));
    manager->addServer(new YxDeviceIPCXMLObjectServer(this, dispatcher, yx::ipc::kXMLServerPort));
    manager->addServer(new YxDeviceIPCPacketObserverServer(this, dispatcher, yx::ipc::kPacketObserverPort));
}

void YxCommonClientPlatformContext::unInitPlatformIPCInterfaces()
{
    delete getIPCServerManager();
    delete getIPCDispatcher();
    setIPCInterfaces(nullptr, nullptr);
}

namespace {

// Every adapter of the platform's dispatcher that serves sync services.
template <typename Call>
void forEachServerAdapter(YxIPCDispatcherInterface* dispatcher, Call call)
{
    auto* own = dynamic_cast<YxDeviceIPCDispatcher*>(dispatcher);
    YxDeviceIPCAdapter* adapter = nullptr;
    for (uint32_t index = 0; own && own->enumAdapter(index, &adapter);)
        if (auto* server = dynamic_cast<YxDeviceIPCServerAdapter*>(adapter))
            call(server);
}

}  // namespace

void YxCommonClientPlatformContext::registerIPCSyncServiceAdapter(YxClientSyncService* service)
{
    forEachServerAdapter(getIPCDispatcher(), [service](YxDeviceIPCServerAdapter* adapter) {
        adapter->registerIPCSyncServiceAdapter(service);
    });
}

void YxCommonClientPlatformContext::unregisterIPCSyncServiceAdapter(YxClientSyncService* service)
{
    forEachServerAdapter(getIPCDispatcher(), [service](YxDeviceIPCServerAdapter* adapter) {
        adapter->unregisterIPCSyncServiceAdapter(service);
    });
}
