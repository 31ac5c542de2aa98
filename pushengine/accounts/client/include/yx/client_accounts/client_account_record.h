// One account's values in the engine configuration ("cfg.bin"): what the client account
// reads at its start and writes through its setters, and its stored password, encrypted
// under the current key of the account's connector endpoint. Each setter stores the value,
// writes its key and commits; a failed commit leaves in memory what the file holds. The endpoint's keys never reach the
// file in the clear: they are sealed under the store key, or, on a device without one, under a sealing key of the
// account's own kept in the protected storage.
#pragma once

#include <cstdint>

#include "yx/accounts/client_config.h"
#include "yx/client_accounts/account_online_state.h"
#include "yx/base/blob.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"
#include "yx/base/transport_address.h"

class YxEndpointInfo;
class YxProtectedStorage;
class YxSecurityUtils;

// YxClientAccountStatus.
enum YxClientAccountStatus : uint8_t {
    Yx_ACCOUNT_NEW = 1,
    Yx_ACCOUNT_REGISTERED = 2,
    Yx_ACCOUNT_ACTIVE = 3,
    Yx_ACCOUNT_LOGIN_REQUIRED = 4,
    Yx_ACCOUNT_BEING_REMOVED = 5,
    Yx_ACCOUNT_LOCAL = 7,
    Yx_ACCOUNT_REQUIRES_ATTENTION = 8,
};

class YxClientAccountRecord {
public:
    // Neither the configuration nor the security utilities are owned.
    YxClientAccountRecord(YxClientConfig* config, YxSecurityUtils* security, uint8_t accountId);
    ~YxClientAccountRecord();
    YxClientAccountRecord(const YxClientAccountRecord&) = delete;
    YxClientAccountRecord& operator=(const YxClientAccountRecord&) = delete;

    // Where the endpoint's keys are sealed, before loadSettings: under `storeKey` when it has
    // bytes, else under the account's own key in `storage` (not owned; may be null). With
    // neither, endpoint information carrying a key is refused.
    void setKeySealing(const YxBlob& storeKey, YxProtectedStorage* storage);
    // The protected storage's entry of the account's sealing key.
    static YxString sealingSecretName(uint8_t accountId);

    // Reads the record; absent keys leave strings null, numbers at their defaults.
    void loadSettings();
    // The account's entry deleted from the configuration and committed, then its sealing key
    // removed from the protected storage. A failed commit keeps both: a record is never left
    // whose keys no longer unseal. A failed removal of the key answers its error.
    YxResult deleteStoredAccount();

    uint8_t getAccountId() const { return accountId_; }
    uint8_t getAccountStatus() const { return status_; }
    int32_t getStatusReason() const { return statusReason_; }
    uint8_t getOnlineState() const { return onlineState_; }
    const YxString& getAccountDisplayName() const { return displayName_; }
    const YxString& getEnterprise() const { return enterprise_; }
    const YxString& getEnterpriseDisplay() const { return enterpriseDisplay_; }
    const YxString& getUsername() const { return username_; }
    const YxString& getAccountBrandId() const { return brandId_; }
    const YxString& getEmailValue() const { return email_; }
    const YxString& getOWAUrl() const { return owaUrl_; }
    const YxString& getSMTPUsername() const { return smtpUsername_; }
    const YxString& getSMTPPassword() const { return smtpPassword_; }
    int32_t getServerId() const { return serverId_; }
    int32_t getScope() const { return scope_; }
    int32_t getIspType() const { return ispType_; }
    bool isExclusive() const { return exclusive_; }
    bool getAllowSelfSignedCertificate() const { return allowSelfSignedCertificate_; }
    bool isDataPendingOnConnector() const { return dataPendingOnConnector_; }
    int64_t getStagedAccountId() const { return stagedAccountId_; }
    // Null when the account has none.
    const YxEndpointInfo* getEndpointInfo() const { return endpointInfo_; }
    // The connector's address; null for the local account, which has none.
    const YxTransportAddress* getEndpointAddress() const { return endpointAddress_; }

    YxResult setAccountDisplayName(const YxString& value);
    YxResult setEnterprise(const YxString& value);
    YxResult setEnterpriseDisplay(const YxString& value);
    YxResult setUsername(const YxString& value);
    YxResult setAccountBrandId(const YxString& value);
    YxResult setEmail(const YxString& value);
    YxResult setOWAUrl(const YxString& value);
    YxResult setSMTPUsername(const YxString& value);
    YxResult setServerId(int32_t value);
    YxResult setScope(int32_t value);
    YxResult setIspType(int32_t value);
    // These four write only when the value changes.
    YxResult setAccountIsExclusive(bool value);
    YxResult setAllowSelfSignedCertificate(bool value);
    YxResult setDataPendingOnConnector(bool value);
    YxResult setPendingRefreshData(YxCfgAccountKey key, bool value);
    bool getPendingRefreshData(YxCfgAccountKey key) const;
    // Memory only.
    void setStagedAccountId(int64_t id) { stagedAccountId_ = id; }
    void setSMTPPassword(const YxString& password) { smtpPassword_ = YxString(password.clone()); }
    // Stores the status (key 12) and its reason (key 32) and commits; after a failed commit
    // both are what the file holds.
    YxResult setAccountStatus(uint8_t status, int32_t reason);

    // ---- the services' states in the configuration ----
    // 0 disabled (also for a service not active), 1 enabled, 2 semi-enabled, 3 error,
    // 4 paused, 255 when nothing is stored.
    YxServiceStateType getServiceState(uint16_t serviceId) const;
    bool isServiceInProblemState(uint16_t serviceId) const;  // 2 or 3
    bool isServicePaused(uint16_t serviceId) const;          // 4
    bool isServiceDisabled(uint16_t serviceId) const;        // 0, or 255 while not active
    // Whether an active service (id 0 skipped) is in a problem state; with `list`, each such
    // id is added to it as an integer, else the walk stops at the first.
    bool hasAnyServicesInProblemState(YxObjectList* list) const;

    // ---- the password ----
    // Held for this run only.
    void setInMemoryPassword(const YxString& password);
    // The current key of the account's endpoint information; null without one.
    YxBlob getEncryptionKey() const;
    // Keeps it in memory; with `storeLocally` also encrypted in key 31 (as UTF-8, so that no
    // character is lost), else key 31 is cleared. Commits.
    YxResult setPassword(const YxString& password, bool storeLocally);
    // Null when none is stored or it does not decrypt.
    YxString getStoredPassword() const;
    bool isPasswordLocallyStored() const;
    // The in-memory password when it has one, else the stored one.
    YxString getPassword() const;
    // Replaces the endpoint information (key 2, its keys sealed) by a copy, the stored password
    // encrypted again under its key, both in one commit: a cut leaves the old key with the old
    // password's blob or the new key with the new one, never a key the blob was not made under.
    // Refused (0xC0010003, nothing written) when there is no key to seal under.
    YxResult setEndpointInfo(const YxEndpointInfo* info);
    // Copies the address into key 1 (high word the NOC and instance word, low word the host)
    // and commits; refused (0xC0010002) for the local account.
    YxResult setEndpointAddress(const YxTransportAddress& address);

private:
    void loadEndpointInfo(const YxArrayMap& record);
    // The store key, else the account's key from the protected storage, made and kept there
    // first when `create`; null when there is none.
    YxBlob sealingKey(bool create);
    // The account's own sealing key in the protected storage, made when asked and missing.
    YxBlob ownSealingKey(bool create);
    // The protected storage's entry name of this account's sealing key.
    YxNarrowString sealingSecretEntry() const;
    // The map form of key 2 with the keys sealed; null on failure, with `result` set.
    YxIntArrayMap sealedEndpointObject(const YxEndpointInfo* info, YxResult* result);
    // Commits; after a failure the values in memory are again the ones the file holds.
    YxResult commitOrReload();
    YxResult storeString(YxCfgAccountKey key, YxString& member, const YxString& value);
    YxResult storeInteger(YxCfgAccountKey key, int32_t& member, int32_t value);
    YxResult storeFlag(YxCfgAccountKey key, bool& member, bool value);
    // Writes key 31 for the password under the key without committing.
    YxResult writeStoredPassword(const YxString& password, const YxBlob& key);

    YxClientConfig* config_;
    YxSecurityUtils* security_;
    YxBlob storeKey_;
    YxProtectedStorage* protectedStorage_ = nullptr;
    uint8_t accountId_;
    uint8_t status_ = Yx_ACCOUNT_NEW;
    int32_t statusReason_ = 0;
    uint8_t onlineState_ = 0;
    YxString displayName_, enterprise_, enterpriseDisplay_, username_, inMemoryPassword_, owaUrl_, smtpUsername_,
        smtpPassword_, brandId_, email_;
    int32_t serverId_ = -1;
    int32_t ispType_ = -1;
    int32_t scope_ = -1;
    bool exclusive_ = false;
    bool allowSelfSignedCertificate_ = false;
    bool dataPendingOnConnector_ = false;
    int64_t stagedAccountId_ = -1;
    YxEndpointInfo* endpointInfo_ = nullptr;         // owned
    YxTransportAddress* endpointAddress_ = nullptr;  // owned
};
