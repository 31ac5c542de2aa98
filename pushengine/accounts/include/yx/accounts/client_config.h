// The engine's persistent configuration: global values read and written straight through to
// the configuration store, and the accounts with their records, held in memory as one map
// and written back whole at each commit.
#pragma once

#include "yx/base/maps.h"

class IYxTransactionalStore;
class YxAccountsContext;

enum YxCfgGlobalKey : int32_t {
    Yx_CFG_DEV_PROF = 0,
    Yx_CFG_PUB_KEY = 1,
    Yx_CFG_PRV_KEY = 2,
    Yx_CFG_LOC_ADDR = 3,
    Yx_CFG_REL_END_INFO = 4,
    Yx_CFG_REL_ADDR_INFO = 5,
    Yx_CFG_PHONE_NUM = 6,
    Yx_CFG_IAP_ID = 7,
    Yx_CFG_BRAND_NAME = 8,
    Yx_CFG_GLB_CONN_PROF = 9,
    Yx_CFG_GLB_PROF_PEND = 10,
    Yx_CFG_SMART_POWER_MGMT = 11,
    Yx_CFG_AVAILABLE_UPGRADES = 12,
    Yx_CFG_WEEKDAYS = 13,
    Yx_CFG_PAUSE_REASON = 14,
    Yx_CFG_PREV_PAUSE_STATE = 15,
    Yx_CFG_SMS_TRIGGER_RECEIVED = 16,
    Yx_CFG_GLB_CONN_PROF_ROAMING = 17,
    Yx_CFG_SMS_TRIGGER_PORT = 18,
    Yx_CFG_WEEKDAYS_ARRAY = 19,
    Yx_CFG_PAUSE_STATE_INFO = 20,
    Yx_CFG_SUPPORTED_PROPERTIES = 21,
    Yx_CFG_PRV_KEY_ENCRYPTED = 22,
    Yx_CFG_REL_END_INFO_ENCRYPTED = 23,
    Yx_CFG_IAP_WLAN = 24,
    Yx_CFG_IAP_WLAN_SSID = 25,
    Yx_CFG_TRIGGER_SYNC_DELAY = 26,
    Yx_CFG_IAP_NAME = 27,
    Yx_CFG_IPC_SERVER_HOST_ADDR = 28,
    Yx_CFG_MAIL_CHARSET = 29,
    Yx_CFG_BRAND_UPDATE_REQUIRED = 30,
    Yx_CFG_IAP_GROUP = 31,
    Yx_CFG_IMSI_CODE = 32,
    Yx_CFG_LAST_BRAND_UPDATE = 33,
    Yx_CFG_LOCAL_BIND_ADDR = 34,
    Yx_CFG_GLOBAL_KEY_COUNT = 35,
};

enum YxCfgAccountKey : int32_t {
    Yx_CFG_ACCOUNT_ENDPOINT_ADDRESS = 1,
    Yx_CFG_ACCOUNT_ENDPOINT_INFO = 2,
    Yx_CFG_ACCOUNT_DISPLAY_NAME = 3,
    Yx_CFG_ACCOUNT_ENTERPRISE = 4,
    Yx_CFG_ACCOUNT_USER_NAME = 5,
    Yx_CFG_ACCOUNT_EMAIL = 6,
    Yx_CFG_ACCOUNT_SERVER_ID = 7,
    Yx_CFG_ACCOUNT_ENTERPRISE_DISPLAY = 8,
    Yx_CFG_ACCOUNT_BRAND_ID = 9,
    Yx_CFG_ACCOUNT_AVAILABLE_SERVICES = 10,
    Yx_CFG_ACCOUNT_ACTIVE_SERVICES = 11,
    Yx_CFG_ACCOUNT_STATUS = 12,
    Yx_CFG_ACCOUNT_PROFILE_UPDATE_PENDING = 13,
    Yx_CFG_ACCOUNT_REMOTE_SERVICES = 14,
    Yx_CFG_ACCOUNT_CONN_PROF = 16,
    Yx_CFG_ACCOUNT_CONN_PROF_ROAMING = 17,
    Yx_CFG_ACCOUNT_SCOPE = 20,
    Yx_CFG_ACCOUNT_ISP_TYPE = 21,
    Yx_CFG_ACCOUNT_OWA_URL = 22,
    Yx_CFG_ACCOUNT_SMTP_USER_NAME = 23,
    Yx_CFG_ACCOUNT_SERVICE_STATES = 24,
    Yx_CFG_ACCOUNT_ALLOW_SELF_SIGNED = 25,
    Yx_CFG_ACCOUNT_EXCLUSIVE = 26,
    Yx_CFG_ACCOUNT_MAIL_REFRESH_PENDING = 27,
    Yx_CFG_ACCOUNT_CONTACTS_REFRESH_PENDING = 28,
    Yx_CFG_ACCOUNT_CALENDAR_REFRESH_PENDING = 29,
    Yx_CFG_ACCOUNT_CONTENT_PARAMETERS = 30,
    Yx_CFG_ACCOUNT_PASSWORD = 31,
    Yx_CFG_ACCOUNT_STATUS_DETAIL = 32,
    Yx_CFG_ACCOUNT_SERVICE_ERRORS = 34,
    Yx_CFG_ACCOUNT_PING_REGISTRATIONS = 51,
    Yx_CFG_ACCOUNT_PAUSED = 52,
    Yx_CFG_ACCOUNT_DATA_PENDING_ON_CONNECTOR = 53,
};

// A service's state in an account: 0 disabled, 1 enabled, 2 semi-enabled, 3 error, 4 paused;
// 255 when nothing is stored.
using YxServiceStateType = uint8_t;

class YxClientConfig {
public:
    static constexpr uint8_t kLocalAccount = 254;
    static constexpr uint8_t kSystemAccount = 252;
    static constexpr uint16_t kSystemScope = 6;
    static constexpr int32_t kMaxAccounts = 126;
    static constexpr int16_t kDefaultWeekDays = 62;  // Monday to Friday

    // result: that of initFromStore. Neither the store nor the context is owned.
    YxClientConfig(IYxTransactionalStore* store, YxResult& result, YxAccountsContext* context);
    YxClientConfig(const YxClientConfig&) = delete;
    YxClientConfig& operator=(const YxClientConfig&) = delete;

    YxResult initFromStore();
    YxResult commit();
    YxResult rollback();
    // After a failed commit of an account change: the accounts as the file holds them, while
    // the global values changed and not yet stored stay held for the next write (their own
    // commits failed before; the account change is not theirs to take back).
    YxResult rollbackAccounts();
    void obliterate();

    YxObject getValue(YxCfgGlobalKey key);
    YxResult setValue(YxCfgGlobalKey key, const YxObject& value);

    // 0 on failure.
    uint8_t createAccount(const YxString& connectorId, uint16_t scope, const YxString& user, const YxString& email,
                          int32_t serverId);
    // Deletes the account's entry and commits: the commit's result.
    YxResult deleteAccount(uint8_t id);
    bool hasAccount(uint8_t id) const;
    YxArrayMap getAccounts() const { return accounts_; }
    YxArrayMap getAccount(uint8_t id) const;
    YxObject getValue(uint8_t id, YxCfgAccountKey key) const;
    void setValue(uint8_t id, YxCfgAccountKey key, const YxObject& value);

    YxObjectList getActiveServices(uint8_t id) const;
    YxObjectList getActiveLocalServices() const { return getActiveServices(kLocalAccount); }
    bool isServiceActive(uint8_t id, uint16_t service) const;
    bool activateService(uint8_t id, uint16_t service);
    bool activateLocalService(uint16_t service) { return activateService(kLocalAccount, service); }
    bool deactivateService(uint8_t id, uint16_t service);
    bool deactivateLocalService(uint16_t service) { return deactivateService(kLocalAccount, service); }
    YxServiceStateType getServiceState(uint8_t id, uint16_t service) const;
    YxResult setServiceState(uint8_t id, uint16_t service, YxServiceStateType state, YxResult lastError);
    YxResult getServiceLastError(uint8_t id, uint16_t service) const;
    YxIntArrayMap getContentParameters(uint8_t id) const;
    bool setContentParameters(uint8_t id, const YxIntArrayMap& parameters);
    bool isPwdRequiredByService(uint8_t id, uint16_t service) const;
    YxObjectList getAvailableRemoteServices(uint8_t id) const;
    bool setAvailableRemoteServices(uint8_t id, const YxObjectList& services);
    YxIntArrayMap getAvailableServices(uint8_t id) const;
    bool setAvailableServices(uint8_t id, const YxIntArrayMap& services);
    YxIntArrayMap getAvailableLocalServices() const { return getAvailableServices(kLocalAccount); }
    bool setAvailableLocalServices(const YxIntArrayMap& services);
    YxIntArrayMap getService(uint8_t id, uint16_t service) const;
    bool hasService(uint8_t id, uint16_t service) const;
    bool isServiceAvailable(uint8_t id, uint16_t service) const;
    bool setPingRegisterInfoList(const YxObjectList& registrations);
    YxObjectList getPingRegisterInfoList() const;

    // The commit's result: a user's choice the file did not take must be reported.
    YxResult setWeekDays(int16_t mask, bool isDefault);
    int16_t getWeekDays();
    bool isWeekDaysDefault();
    YxString getIPCServerHostAddr();
    void setIPCServerHostAddr(const YxString& address);
    void clearIPCServerHostAddr();
    uint32_t getLocalBindAddr();
    void setLocalBindAddr(uint32_t address);
    void clearLocalBindAddr();

    // The store key of a global value.
    static const char* globalKeyName(YxCfgGlobalKey key);

private:
    uint8_t getNewAccountId();
    // Writes the account's key and commits: true when the commit succeeded.
    bool setAndCommit(uint8_t id, YxCfgAccountKey key, const YxObject& value);
    bool committed() { return yx::succeeded(commit()); }

    YxAccountsContext* context_;
    IYxTransactionalStore* store_;
    YxArrayMap accounts_;
    bool dirty_ = false;
};
