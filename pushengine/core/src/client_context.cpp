#include "yx/core/client_context.h"

#include "yx/base/hash.h"
#include "yx/base/logger.h"
#include "yx/sync/transactional_store.h"
#include "yx/transport/multiplexer.h"
#include "core_logs.h"

namespace {

constexpr YxTxStoreType kConfigStoreType = Yx_TX_STORE_CONFIG;
constexpr YxTxStoreType kSettingsStoreType = Yx_TX_STORE_SETTINGS;
// The account statuses of a password problem: a login required, and one that needs attention.
constexpr uint8_t kStatusPasswordRequired = 4;
constexpr uint8_t kStatusPasswordProblem = 6;
// The NACK code an account hears with a link change of its own: none.
constexpr uint8_t kConnectionUpReason = 240;

using yx::core::sdapiLog;

// Content ids are the adapters' keys, held in the pointer slot itself.
void* adapterKey(uint16_t contentId) { return reinterpret_cast<void*>(static_cast<uintptr_t>(contentId) + 1); }

}  // namespace

YxClientContext::YxClientContext(void* userData)
    : userData_(userData),
      deliveryObservers_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction),
      externalAdapters_(YxSimpleHashCodeFunction, YxSimpleComparatorFunction)
{}

// The members go in uninitialize, which needs the platform's hooks and so must run before
// the platform's part of the object is gone (the device API's destroy calls it first).
YxClientContext::~YxClientContext() { releaseAllTasks(); }

// ---- initialisation ----

// One store and the object over it. A store made without an object, or an object that
// reports a failure, leaves neither behind.
template <typename Over>
static YxResult openStore(YxClientContext* context, YxTxStoreType type, const char* platformMessage,
                          const char* objectMessage, IYxTransactionalStore*& store, Over*& over)
{
    YxResult result = context->createTxStore(type, &store);
    // A platform that answers success without a store would leave the engine without its
    // configuration: that is a failure too.
    if (yx::succeeded(result) && !store)
        result = yx::kFailed;
    if (yx::failed(result)) {
        if (YxLogger* log = sdapiLog())
            log->error(platformMessage, result);
        return result;
    }
    over = new Over(store, result, context);
    if (!over)
        result = yx::kOutOfMemory;
    if (yx::failed(result)) {
        if (YxLogger* log = sdapiLog())
            log->error(objectMessage, result);
        delete over;
        over = nullptr;
    }
    return result;
}

YxResult YxClientContext::createStores()
{
    const YxResult config = openStore(this, kConfigStoreType, "** Platform Failed to create TxStore for config (%d)",
                                      "** Failed to create config store (%d)", configStore_, config_);
    if (yx::failed(config))
        return config;
    return openStore(this, kSettingsStoreType, "** Platform Failed to create TxStore for settings (%d)",
                     "** Failed to create settings store (%d)", settingsStore_, settings_);
}

YxResult YxClientContext::createManagers()
{
    connectionManager_ = createConnectionManager();
    // A manager whose device information the heap refused is half made: every schedule it
    // works out asks that information (coverage, battery).
    const bool whole = connectionManager_ && connectionManager_->getDeviceInformation();
    transportManager_ = whole ? createTransportManager() : nullptr;
    if (!whole || !transportManager_)
        return yx::kOutOfMemory;
    return transportManager_->initialize();
}

YxResult YxClientContext::initialize()
{
    observerManager_ = new YxClientObserverManager;
    if (!observerManager_)
        return yx::kOutOfMemory;
    const YxResult stores = createStores();
    if (yx::failed(stores))
        return stores;
    lastForcedConnectionTime_ = YxDateTime::now(true);
    const YxResult managers = createManagers();
    if (yx::failed(managers))
        return managers;
    initPlatformIPCInterfaces();
    asyncServer_ = createPlatformAsyncServer();
    initializeExternalAdapters();
    registerAsyncHandlers();
    sequenceIdGenerator_ = new YxDeviceSequenceIdGenerator(this);
    return sequenceIdGenerator_ ? managers : yx::kOutOfMemory;
}

// ---- teardown ----

void YxClientContext::releaseAccounts()
{
    YxClientAccount* account = nullptr;
    while (accounts_.remove(accounts_.size() - 1, &account))
        account->release();
}

void YxClientContext::deleteDeliveryObservers()
{
    // The link may outlive the context: it must not report to an observer that is gone.
    YxTransportMultiplexer* mux = transportManager_ ? transportManager_->getMultiplexer() : nullptr;
    YxIteratorBase* it = deliveryObservers_.iterate();
    if (it) {
        void* element = nullptr;
        while (it->getNext(&element)) {
            auto* observer = static_cast<YxTransportDeliveryObserver*>(element);
            if (mux)
                mux->abandonDeliveries(observer);
            delete observer;
        }
        it->release();
    }
    deliveryObservers_.clear();
    pingObserver_ = nullptr;
}

void YxClientContext::releaseStores()
{
    delete settings_;
    settings_ = nullptr;
    if (settingsStore_)
        destroyTxStore(settingsStore_);
    settingsStore_ = nullptr;
    delete config_;
    config_ = nullptr;
    if (configStore_)
        destroyTxStore(configStore_);
    configStore_ = nullptr;
}

void YxClientContext::uninitialize()
{
    uninitializeExternalAdapters();
    if (asyncServer_) {
        asyncServer_->stop();
        delete asyncServer_;
        asyncServer_ = nullptr;
    }
    unInitPlatformIPCInterfaces();
    delete sequenceIdGenerator_;
    sequenceIdGenerator_ = nullptr;
    releaseAccounts();
    deleteDeliveryObservers();
    delete transportManager_;
    transportManager_ = nullptr;
    delete connectionManager_;
    connectionManager_ = nullptr;
    releaseStores();
    delete observerManager_;
    observerManager_ = nullptr;
}

// ---- registries ----

YxResult YxClientContext::addClientObserver(YxClientObserver* observer)
{
    if (!observerManager_)
        return yx::kOk;
    return observerManager_->addObserver(observer) ? yx::kOk : yx::kUtilityError;
}

YxResult YxClientContext::removeClientObserver(YxClientObserver* observer)
{
    if (!observerManager_)
        return yx::kOk;
    return observerManager_->removeObserver(observer) ? yx::kOk : yx::kNotFound;
}

bool YxClientContext::manageDeliveryObserver(YxTransportDeliveryObserver* observer)
{
    return observer && !deliveryObservers_.contains(observer) && deliveryObservers_.add(observer);
}

YxResult YxClientContext::addExternalAdapter(uint16_t contentId, YxClientXMLAdapterInterface* adapter)
{
    if (!externalAdapters_.put(adapterKey(contentId), adapter))
        return yx::kFailed;
    if (YxLogger* log = sdapiLog())
        log->info("XML: registered external adapter %p for content %d", static_cast<void*>(adapter), contentId);
    return yx::kOk;
}

YxResult YxClientContext::removeExternalAdapter(uint16_t contentId, YxClientXMLAdapterInterface** adapter)
{
    if (adapter)
        *adapter = nullptr;
    YxClientXMLAdapterInterface* removed = nullptr;
    if (!externalAdapters_.remove(adapterKey(contentId), &removed))
        return yx::kFailed;
    if (adapter)
        *adapter = removed;
    if (YxLogger* log = sdapiLog())
        log->info("XML: removed adapter for content %d", contentId);
    return yx::kOk;
}

YxClientXMLAdapterInterface* YxClientContext::getExternalAdapter(uint16_t contentId) const
{
    return externalAdapters_.get(adapterKey(contentId));
}

void YxClientContext::registerAsyncHandlers()
{
    if (YxClientXMLAdapterInterface* adapter = getExternalAdapter(kGlobalAdapterContent))
        adapter->registerGlobalAsyncHandlers();
}

void YxClientContext::unregisterAsyncHandlers()
{
    if (YxClientXMLAdapterInterface* adapter = getExternalAdapter(kGlobalAdapterContent))
        adapter->unregisterGlobalAsyncHandlers();
}

YxAsyncCompletionHandler YxClientContext::setAsyncCompletionHandler(YxAsyncCompletionHandler handler)
{
    const YxAsyncCompletionHandler previous = asyncCompletionHandler_;
    asyncCompletionHandler_ = handler;
    return previous;
}

void YxClientContext::callAsyncCompletionHandler(YxClientTask* task)
{
    if (observerManager_)
        observerManager_->handleTaskCompletion(task);
    if (asyncCompletionHandler_)
        asyncCompletionHandler_(task);
    if (task->type == Yx_TASK_SERVICE_PREPARE_FOR_PAUSE && pausePreparationPending_)
        pauseIfPreparationHasFinished();
}

void YxClientContext::notifyObservers(int32_t notificationId, const YxObject& data)
{
    if (observerManager_)
        observerManager_->handleClientNotification(notificationId, data);
}

// ---- connection ----

int32_t YxClientContext::getConnectionState()
{
    return connectionManager_ ? connectionManager_->connectionState : int32_t{Yx_CONNECTION_STATE_DISCONNECTED};
}

void YxClientContext::establishConnection(int32_t reason)
{
    if (connectionManager_)
        connectionManager_->establishConnection(static_cast<YxConnectionReason>(reason));
}

// ---- accounts ----

template <typename Accept>
static YxClientAccount* nthAccount(const YxDynamicArray<YxClientAccount>& accounts, int32_t index, Accept accept)
{
    for (int32_t i = 0; i < accounts.size(); ++i) {
        YxClientAccount* account = accounts.get(i);
        if (account && accept(account) && index-- == 0)
            return account;
    }
    return nullptr;
}

int32_t YxClientContext::getNumAccounts(bool includeLocal) const
{
    int32_t count = 0;
    for (int32_t i = 0; i < accounts_.size(); ++i) {
        const YxClientAccount* account = accounts_.get(i);
        if (account && !account->isBeingRemoved() &&
            (includeLocal || account->getAccountId() != YxClientConfig::kLocalAccount))
            ++count;
    }
    return count;
}

YxClientAccount* YxClientContext::getAccountByIndex(int32_t index, bool includeRemoved, bool includeLocal) const
{
    if (index < 0)
        return nullptr;
    return nthAccount(accounts_, index, [&](const YxClientAccount* account) {
        return (includeRemoved || !account->isBeingRemoved()) &&
               (includeLocal || account->getAccountId() != YxClientConfig::kLocalAccount);
    });
}

YxClientAccount* YxClientContext::getAccountById(uint8_t id, bool includeRemoved) const
{
    return nthAccount(accounts_, 0, [&](const YxClientAccount* account) {
        return account->getAccountId() == id && (includeRemoved || !account->isBeingRemoved());
    });
}

YxClientAccount* YxClientContext::getAccountByDisplayName(const YxString& name) const
{
    if (name.isNull() || name.length() == 0)
        return nullptr;
    for (int32_t i = 0; YxClientAccount* account = getAccountByIndex(i, false, false); ++i) {
        const YxString own = account->getAccountDisplayName();
        if (!own.isNull() && own.length() > 0 && own.text().equalsIgnoreCase(name.text()))
            return account;
    }
    return nullptr;
}

bool YxClientContext::hasPasswordErrorAccount(uint8_t& id) const
{
    for (int32_t i = 0; YxClientAccount* account = getAccountByIndex(i, false, false); ++i) {
        const uint8_t status = account->getAccountStatus();
        if (status == kStatusPasswordRequired || status == kStatusPasswordProblem) {
            id = account->getAccountId();
            return true;
        }
    }
    id = 0;
    return false;
}

void YxClientContext::setAllAccountConnectionUp(bool up, bool timeoutPendingData)
{
    for (int32_t i = 0; YxClientAccount* account = getAccountByIndex(i, false, true); ++i)
        account->setAccountConnectionUp(up, timeoutPendingData, kConnectionUpReason);
}

void YxClientContext::pingAllEndpoints()
{
    for (int32_t i = 0; YxClientAccount* account = getAccountByIndex(i, false, false); ++i)
        account->pingEndpoint(false);
}

uint32_t YxClientContext::sendPendingProfileUpdates()
{
    for (int32_t i = 0; YxClientAccount* account = getAccountByIndex(i, false, true); ++i) {
        const YxObject pending =
            config_ ? config_->getValue(account->getAccountId(), Yx_CFG_ACCOUNT_PROFILE_UPDATE_PENDING) : YxObject();
        if (pending.getType() == YX_TYPE_BOOLEAN && YxBoolean(pending).getValue())
            account->sendPendingAccountProfileUpdates();
    }
    return sendPendingGlobalProfileUpdates();
}

void YxClientContext::refreshAccountPushWindowTracking()
{
    for (int32_t i = 0; YxClientAccount* account = getAccountByIndex(i, false, false); ++i)
        account->refreshPushWindowTracking();
}

bool YxClientContext::hasAnyAccountReady()
{
    for (int32_t i = 0; YxClientAccount* account = getAccountByIndex(i, false, false); ++i)
        if (account->getNumActiveServices() > 0)
            return true;
    return false;
}

YxConnectionProfile YxClientContext::getGlobalConnectionProfile(int32_t profileType)
{
    if (!config_)
        return YxConnectionProfile(YxObject());
    return YxConnectionProfile(config_->getValue(
        profileType == Yx_CFG_ACCOUNT_CONN_PROF_ROAMING ? Yx_CFG_GLB_CONN_PROF_ROAMING : Yx_CFG_GLB_CONN_PROF));
}

YxResult YxAccountSetGlobalConnectionProfile(YxClientContext* context, const YxConnectionProfile& profile, bool roaming,
                                             bool, bool notify)
{
    YxClientConfig* config = context ? context->getConfig() : nullptr;
    if (!config || profile.isNull())
        return yx::kInvalidState;
    // A copy or a put refused for want of memory would commit the file without the profile.
    const YxObject copy = YxIntArrayMap(profile).clone();
    YxResult stored = copy.isNull()
                          ? yx::kOutOfMemory
                          : config->setValue(roaming ? Yx_CFG_GLB_CONN_PROF_ROAMING : Yx_CFG_GLB_CONN_PROF, copy);
    if (yx::succeeded(stored))
        stored = config->commit();
    return YxFinishConnectionProfileStore(context, stored, notify);
}

YxResult YxFinishConnectionProfileStore(YxClientContext* context, YxResult stored, bool reschedule)
{
    if (yx::failed(stored)) {
        if (YxClientConfig* config = context->getConfig())
            config->rollback();
        return stored;
    }
    if (reschedule)
        if (YxClientConnectionManager* manager = context->getConnectionManager())
            manager->scheduleNextConnectionTransition();
    return yx::kOk;
}

// ---- defaults ----

YxObjectList YxClientContext::getLogFilePaths(YxResult& result)
{
    result = yx::kOk;
    return YxObjectList();
}

YxString YxClientContext::getFirmwareVersion() { return YxString(u""); }
