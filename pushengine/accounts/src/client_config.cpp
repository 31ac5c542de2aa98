#include "yx/accounts/client_config.h"

#include <algorithm>
#include <vector>

#include "yx/accounts/accounts_context.h"
#include "yx/base/logger.h"
#include "yx/sync/transactional_store.h"

namespace {

constexpr const char* kAccountsKey = "accounts";
constexpr const char* kVersionKey = "cfg_ver";
constexpr const char* kNextIdKey = "next_id";
constexpr int32_t kFormatVersion = 1;
constexpr int32_t kNextIdModulus = 127;
constexpr int32_t kPasswordRequiredKey = 0x101401;
constexpr int64_t Yx_CLIENT_SETTING_WORKING_DAYS = 7;

// clang-format off
constexpr const char* kGlobalKeyNames[Yx_CFG_GLOBAL_KEY_COUNT] = {
    "dev_prof", "pub_key", "prv_key", "loc_addr", "rel_end_info", "rel_addr_info", "phone_num", "iap_id",
    "brand_name", "glb_conn_prof", "glb_prof_pend", "smart_power_mgmt", "available_upgrades", "weekdays",
    "pause_reason", "prev_pause_state", "sms_trigger_received", "glb_conn_prof_roaming", "sms_trigger_port",
    "weekedays_array", "pause_state_info", "supported_properties", "prv_key_encrypted",
    "rel_end_info_encrypted", "iap_wlan", "iap_wlan_ssid", "trigger_sync_delay", "iap_name",
    "ipc_server_host_addr", "mail_charset", "brand_update_required", "iap_group", "imsi_code",
    "last_brand_update", "local_bind_addr",
};
// clang-format on

YxLogger* configLog() { return YxLogger::getLogger("client.config"); }

// Ordinary account ids: never 0, nor the reserved ids from 252 up.
bool isOrdinaryId(int32_t id) { return id > 0 && id < YxClientConfig::kSystemAccount; }

int32_t indexOfShort(const YxObjectList& list, uint16_t value)
{
    for (uint32_t i = 0; i < list.getSize(); ++i)
        if (static_cast<uint16_t>(list.getShortAt(i, 0)) == value && list.getAt(i).getType() == YX_TYPE_SHORT)
            return static_cast<int32_t>(i);
    return -1;
}

// The map's keys, ascending, as a list of shorts.
YxObjectList keysAsShorts(const YxIntArrayMap& map)
{
    YxObjectList list(static_cast<uint32_t>(map.getCount()));
    std::vector<int32_t> keys;
    for (int32_t i = 0; i < map.getCount(); ++i)
        keys.push_back(map.getKeyAt(i));
    std::sort(keys.begin(), keys.end());
    for (int32_t key : keys)
        list.addShort(static_cast<int16_t>(key));
    return list;
}

}  // namespace

const char* YxClientConfig::globalKeyName(YxCfgGlobalKey key)
{
    return key >= 0 && key < Yx_CFG_GLOBAL_KEY_COUNT ? kGlobalKeyNames[key] : nullptr;
}

YxClientConfig::YxClientConfig(IYxTransactionalStore* store, YxResult& result, YxAccountsContext* context)
    : context_(context), store_(store)
{
    result = initFromStore();
}

// The accounts map in memory never shares its data with the store's copy: a change that was
// not committed must not survive a rollback through the store's unchanged value.
YxResult YxClientConfig::initFromStore()
{
    const YxObject stored = store_->get(kAccountsKey);
    YxResult result = yx::kOk;
    if (stored.isNull()) {
        store_->put(kVersionKey, YxInteger(kFormatVersion));
        store_->put(kAccountsKey, accounts_.deepClone());
        store_->put(kNextIdKey, YxInteger(1));
    } else if (stored.getType() == YX_TYPE_ARRAY_MAP) {
        accounts_ = YxArrayMap(stored).deepClone();
    } else {
        result = yx::kPersistenceCorrupted;
    }
    dirty_ = false;
    if (!accounts_.isNull() && !hasAccount(kLocalAccount)) {
        accounts_.put(YxInteger(kLocalAccount), YxArrayMap());
        dirty_ = true;
    }
    return result;
}

// A copy that could not be made is no reason to commit the store without the accounts: the
// next open would take it for a new one and start with none.
YxResult YxClientConfig::commit()
{
    if (dirty_) {
        const YxArrayMap copy = accounts_.deepClone();
        const YxResult put = copy.isNull() && !accounts_.isNull() ? yx::kOutOfMemory : store_->put(kAccountsKey, copy);
        if (yx::failed(put))
            return put;
    }
    const YxResult result = store_->commit();
    dirty_ = result != yx::kOk;
    return result;
}

YxResult YxClientConfig::rollback()
{
    const YxResult result = store_->rollback();
    return result != yx::kOk ? result : initFromStore();
}

YxResult YxClientConfig::rollbackAccounts()
{
    std::vector<YxObject> globals;
    for (int32_t key = 0; key < Yx_CFG_GLOBAL_KEY_COUNT; ++key)
        globals.push_back(getValue(static_cast<YxCfgGlobalKey>(key)));
    const YxResult result = rollback();
    if (yx::failed(result))
        return result;
    for (int32_t key = 0; key < Yx_CFG_GLOBAL_KEY_COUNT; ++key) {
        const auto global = static_cast<YxCfgGlobalKey>(key);
        const YxObject& held = globals[static_cast<size_t>(key)];
        const YxObject stored = getValue(global);
        if (held.isNull() != stored.isNull() || (!held.isNull() && !held.equals(stored)))
            setValue(global, held);
    }
    return yx::kOk;
}

void YxClientConfig::obliterate()
{
    accounts_.clear();
    dirty_ = true;
    commit();
}

YxObject YxClientConfig::getValue(YxCfgGlobalKey key)
{
    const char* name = globalKeyName(key);
    return name ? store_->get(name) : YxObject();
}

YxResult YxClientConfig::setValue(YxCfgGlobalKey key, const YxObject& value)
{
    const char* name = globalKeyName(key);
    if (!name)
        return yx::kInvalidParameter;
    return value.isNull() ? store_->remove(name) : store_->put(name, value);
}

// The table refuses at 126 accounts or more and hands out only ordinary ids, whatever a
// stored table or "next_id" holds.
uint8_t YxClientConfig::getNewAccountId()
{
    if (accounts_.getCount() >= kMaxAccounts) {
        if (YxLogger* log = configLog())
            log->error("Trying to create new account when all %d accounts are already used", accounts_.getCount());
        return 0;
    }
    const YxObject next = store_->get(kNextIdKey);
    int32_t candidate = next.getType() == YX_TYPE_INTEGER ? YxInteger(next).getValue() & 0xFF : 1;
    while (!isOrdinaryId(candidate) || accounts_.containsKey(YxInteger(candidate)))
        candidate = (candidate + 1) & 0xFF;
    const int32_t following = (candidate + 1) % kNextIdModulus;
    store_->put(kNextIdKey, YxInteger(following == 0 ? 1 : following));
    return static_cast<uint8_t>(candidate);
}

uint8_t YxClientConfig::createAccount(const YxString& connectorId, uint16_t scope, const YxString& user,
                                      const YxString& email, int32_t serverId)
{
    if (scope == kSystemScope) {
        if (hasAccount(kSystemAccount))
            return kSystemAccount;
        accounts_.put(YxInteger(kSystemAccount), YxArrayMap());
        dirty_ = true;
        return committed() ? kSystemAccount : 0;
    }
    YxArrayMap record;
    if (record.isNull())
        return 0;
    record.putIfNotNull(YxInteger(Yx_CFG_ACCOUNT_ENTERPRISE), connectorId);
    record.put(YxInteger(Yx_CFG_ACCOUNT_SCOPE), YxInteger(scope));
    record.putIfNotNull(YxInteger(Yx_CFG_ACCOUNT_USER_NAME), user);
    record.putIfNotNull(YxInteger(Yx_CFG_ACCOUNT_EMAIL), email);
    if (serverId >= 0)
        record.put(YxInteger(Yx_CFG_ACCOUNT_SERVER_ID), YxInteger(serverId));
    const uint8_t id = getNewAccountId();
    if (id == 0 || !yx::sync::putChecked(accounts_, YxInteger(id), record))
        return 0;
    dirty_ = true;
    return committed() ? id : 0;
}

YxResult YxClientConfig::deleteAccount(uint8_t id)
{
    accounts_.remove(YxInteger(id));
    dirty_ = true;
    return commit();
}

// A stored entry that is no record is no account: it takes no values, and the local and the
// system account are made anew over it.
bool YxClientConfig::hasAccount(uint8_t id) const { return !getAccount(id).isNull(); }

YxArrayMap YxClientConfig::getAccount(uint8_t id) const { return accounts_.getArrayMap(YxInteger(id)); }

YxObject YxClientConfig::getValue(uint8_t id, YxCfgAccountKey key) const
{
    const YxArrayMap account = getAccount(id);
    return account.isNull() ? YxObject() : account.get(YxInteger(key));
}

void YxClientConfig::setValue(uint8_t id, YxCfgAccountKey key, const YxObject& value)
{
    YxArrayMap account = getAccount(id);
    if (account.isNull())
        return;
    if (value.isNull())
        account.remove(YxInteger(key));
    else
        account.put(YxInteger(key), value);
    dirty_ = true;
}

// An account that does not exist takes no value, and its setter says so.
bool YxClientConfig::setAndCommit(uint8_t id, YxCfgAccountKey key, const YxObject& value)
{
    if (!hasAccount(id))
        return false;
    setValue(id, key, value);
    return committed();
}

YxObjectList YxClientConfig::getActiveServices(uint8_t id) const
{
    return YxObjectList(getValue(id, Yx_CFG_ACCOUNT_ACTIVE_SERVICES));
}

bool YxClientConfig::isServiceActive(uint8_t id, uint16_t service) const
{
    const YxObjectList active = getActiveServices(id);
    return active.getType() == YX_TYPE_LIST && indexOfShort(active, service) != -1;
}

bool YxClientConfig::activateService(uint8_t id, uint16_t service)
{
    if (isServiceActive(id, service))
        return true;
    YxObjectList active = getActiveServices(id);
    if (active.getType() != YX_TYPE_LIST)
        active = YxObjectList(4);
    if (yx::failed(active.addShort(static_cast<int16_t>(service))))
        return false;
    return setAndCommit(id, Yx_CFG_ACCOUNT_ACTIVE_SERVICES, active);
}

bool YxClientConfig::deactivateService(uint8_t id, uint16_t service)
{
    YxObjectList active = getActiveServices(id);
    const int32_t at = active.getType() == YX_TYPE_LIST ? indexOfShort(active, service) : -1;
    if (at == -1)
        return false;
    active.removeAt(static_cast<uint32_t>(at));
    dirty_ = true;
    return committed();
}

YxServiceStateType YxClientConfig::getServiceState(uint8_t id, uint16_t service) const
{
    if (!isServiceActive(id, service))
        return 0;
    const YxIntArrayMap states(getValue(id, Yx_CFG_ACCOUNT_SERVICE_STATES));
    const YxObject state = states.getType() == YX_TYPE_INT_ARRAY_MAP ? states.get(service) : YxObject();
    return state.getType() == YX_TYPE_INTEGER ? static_cast<uint8_t>(YxInteger(state).getValue()) : 255;
}

YxResult YxClientConfig::setServiceState(uint8_t id, uint16_t service, YxServiceStateType state, YxResult lastError)
{
    if (!hasAccount(id))
        return yx::kNotFound;
    for (const auto& [key, value] : {std::pair{Yx_CFG_ACCOUNT_SERVICE_STATES, int32_t{state}},
                                     std::pair{Yx_CFG_ACCOUNT_SERVICE_ERRORS, static_cast<int32_t>(lastError)}}) {
        YxIntArrayMap map(getValue(id, key));
        if (map.getType() != YX_TYPE_INT_ARRAY_MAP)
            map = YxIntArrayMap(4);
        map.put(service, YxInteger(value));
        setValue(id, key, map);
    }
    return commit();
}

YxResult YxClientConfig::getServiceLastError(uint8_t id, uint16_t service) const
{
    if (!isServiceActive(id, service))
        return yx::kNotFound;
    const YxIntArrayMap errors(getValue(id, Yx_CFG_ACCOUNT_SERVICE_ERRORS));
    const YxObject error = errors.getType() == YX_TYPE_INT_ARRAY_MAP ? errors.get(service) : YxObject();
    return error.getType() == YX_TYPE_INTEGER ? static_cast<YxResult>(YxInteger(error).getValue()) : yx::kOk;
}

YxIntArrayMap YxClientConfig::getContentParameters(uint8_t id) const
{
    const YxObject parameters = getValue(id, Yx_CFG_ACCOUNT_CONTENT_PARAMETERS);
    return parameters.getType() == YX_TYPE_INT_ARRAY_MAP ? YxIntArrayMap(parameters) : YxIntArrayMap(YxObject());
}

bool YxClientConfig::setContentParameters(uint8_t id, const YxIntArrayMap& parameters)
{
    return setAndCommit(id, Yx_CFG_ACCOUNT_CONTENT_PARAMETERS, parameters);
}

bool YxClientConfig::isPwdRequiredByService(uint8_t id, uint16_t service) const
{
    const YxIntArrayMap parameters = getContentParameters(id);
    if (parameters.isNull())
        return false;
    const YxIntArrayMap ofService = parameters.getIntArrayMap(service);
    return !ofService.isNull() && ofService.getBoolean(kPasswordRequiredKey, false);
}

YxObjectList YxClientConfig::getAvailableRemoteServices(uint8_t id) const
{
    const YxObject stored = getValue(id, Yx_CFG_ACCOUNT_REMOTE_SERVICES);
    if (stored.getType() == YX_TYPE_INT_ARRAY_MAP)
        return keysAsShorts(YxIntArrayMap(stored));
    return stored.getType() == YX_TYPE_LIST ? YxObjectList(stored) : YxObjectList(YxObject());
}

bool YxClientConfig::setAvailableRemoteServices(uint8_t id, const YxObjectList& services)
{
    return setAndCommit(id, Yx_CFG_ACCOUNT_REMOTE_SERVICES, services);
}

YxIntArrayMap YxClientConfig::getAvailableServices(uint8_t id) const
{
    const YxObject stored = getValue(id, Yx_CFG_ACCOUNT_AVAILABLE_SERVICES);
    return stored.getType() == YX_TYPE_INT_ARRAY_MAP ? YxIntArrayMap(stored) : YxIntArrayMap(YxObject());
}

bool YxClientConfig::setAvailableServices(uint8_t id, const YxIntArrayMap& services)
{
    return setAndCommit(id, Yx_CFG_ACCOUNT_AVAILABLE_SERVICES, services);
}

bool YxClientConfig::setAvailableLocalServices(const YxIntArrayMap& services)
{
    return setAvailableServices(kLocalAccount, services) &&
           setAvailableRemoteServices(kLocalAccount, keysAsShorts(services));
}

YxIntArrayMap YxClientConfig::getService(uint8_t id, uint16_t service) const
{
    const YxIntArrayMap available = getAvailableServices(id);
    return available.isNull() ? YxIntArrayMap(YxObject()) : available.getIntArrayMap(service);
}

bool YxClientConfig::hasService(uint8_t id, uint16_t service) const
{
    const YxIntArrayMap available = getAvailableServices(id);
    return !available.isNull() && available.containsKey(service);
}

bool YxClientConfig::isServiceAvailable(uint8_t id, uint16_t service) const
{
    const YxObjectList remote = getAvailableRemoteServices(id);
    return !remote.isNull() && indexOfShort(remote, service) != -1 && hasService(id, service);
}

bool YxClientConfig::setPingRegisterInfoList(const YxObjectList& registrations)
{
    return setAndCommit(kSystemAccount, Yx_CFG_ACCOUNT_PING_REGISTRATIONS, registrations);
}

YxObjectList YxClientConfig::getPingRegisterInfoList() const
{
    const YxObject stored = getValue(kSystemAccount, Yx_CFG_ACCOUNT_PING_REGISTRATIONS);
    return stored.getType() == YX_TYPE_LIST ? YxObjectList(stored) : YxObjectList(YxObject());
}

YxResult YxClientConfig::setWeekDays(int16_t mask, bool isDefault)
{
    YxIntArrayMap record;
    record.putShort(0, mask);
    record.putBoolean(1, isDefault);
    setValue(Yx_CFG_WEEKDAYS_ARRAY, record);
    return commit();
}

int16_t YxClientConfig::getWeekDays()
{
    const YxObject older = getValue(Yx_CFG_WEEKDAYS);
    if (older.getType() == YX_TYPE_SHORT || older.getType() == YX_TYPE_INTEGER) {
        const auto mask = static_cast<int16_t>(older.getType() == YX_TYPE_SHORT ? YxShort(older).getValue()
                                                                                : YxInteger(older).getValue());
        // Removed before the conversion's commit, so the older form goes in the same commit.
        setValue(Yx_CFG_WEEKDAYS, YxObject());
        setWeekDays(mask, false);
        return mask;
    }
    const YxObject record = getValue(Yx_CFG_WEEKDAYS_ARRAY);
    if (record.getType() == YX_TYPE_INT_ARRAY_MAP && YxIntArrayMap(record).containsKey(0))
        return YxIntArrayMap(record).getShort(0, kDefaultWeekDays);
    int16_t mask = kDefaultWeekDays;
    if (YxClientCommonResources* resources = context_ ? context_->getCommonResources() : nullptr) {
        const YxObject fallback = resources->getDefaultSettingValue(0, 0, YxLong(Yx_CLIENT_SETTING_WORKING_DAYS));
        if (fallback.getType() == YX_TYPE_SHORT)
            mask = YxShort(fallback).getValue();
        else if (fallback.getType() == YX_TYPE_INTEGER)
            mask = static_cast<int16_t>(YxInteger(fallback).getValue());
    }
    setWeekDays(mask, true);
    return mask;
}

bool YxClientConfig::isWeekDaysDefault()
{
    const YxObject record = getValue(Yx_CFG_WEEKDAYS_ARRAY);
    return record.getType() == YX_TYPE_INT_ARRAY_MAP && YxIntArrayMap(record).getBoolean(1, false);
}

YxString YxClientConfig::getIPCServerHostAddr()
{
    const YxObject stored = getValue(Yx_CFG_IPC_SERVER_HOST_ADDR);
    const YxString address = stored.getType() == YX_TYPE_STRING ? YxString(stored) : YxString(u"127.0.0.1");
    if (YxLogger* log = configLog())
        log->info("IPC server bind address: %ws", address.c_str());
    return address;
}

void YxClientConfig::setIPCServerHostAddr(const YxString& address)
{
    if (YxLogger* log = configLog())
        log->info("setting IPC server bind address: %ws", address.c_str() ? address.c_str() : u"");
    setValue(Yx_CFG_IPC_SERVER_HOST_ADDR, address);
    commit();
}

void YxClientConfig::clearIPCServerHostAddr()
{
    setValue(Yx_CFG_IPC_SERVER_HOST_ADDR, YxObject());
    commit();
}

uint32_t YxClientConfig::getLocalBindAddr()
{
    const YxObject stored = getValue(Yx_CFG_LOCAL_BIND_ADDR);
    const uint32_t address =
        stored.getType() == YX_TYPE_INTEGER ? static_cast<uint32_t>(YxInteger(stored).getValue()) : 0;
    if (YxLogger* log = configLog())
        log->info("local bind address: %#x", address);
    return address;
}

void YxClientConfig::setLocalBindAddr(uint32_t address)
{
    if (YxLogger* log = configLog())
        log->info("setting local bind address: %#x", address);
    setValue(Yx_CFG_LOCAL_BIND_ADDR, YxInteger(static_cast<int32_t>(address)));
    commit();
}

void YxClientConfig::clearLocalBindAddr()
{
    setValue(Yx_CFG_LOCAL_BIND_ADDR, YxObject());
    commit();
}
