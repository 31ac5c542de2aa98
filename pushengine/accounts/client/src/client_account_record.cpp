#include "yx/client_accounts/client_account_record.h"

#include <string>

#include "yx/base/scalars.h"
#include "yx/base/security_utils.h"
#include "yx/client_transport/client_transport_settings.h"
#include "yx/core/protected_storage.h"
#include "yx/transport/endpoint_info.h"

namespace {

// The entries of the endpoint information's map form that hold keys.
constexpr int32_t kEndpointKeyEntries[] = {2, 4};
constexpr uint32_t kSealingKeySize = 16;

YxString stringAt(const YxArrayMap& record, YxCfgAccountKey key)
{
    const YxObject value = record.get(YxInteger(key));
    return value.getType() == YX_TYPE_STRING ? YxString(value) : YxString(YxObject());
}

int32_t integerAt(const YxArrayMap& record, YxCfgAccountKey key, int32_t fallback)
{
    return record.getInt(YxInteger(key), fallback);
}

bool flagAt(const YxArrayMap& record, YxCfgAccountKey key) { return record.getBoolean(YxInteger(key), false); }

}  // namespace

YxClientAccountRecord::YxClientAccountRecord(YxClientConfig* config, YxSecurityUtils* security, uint8_t accountId)
    : config_(config),
      security_(security),
      accountId_(accountId),
      status_(accountId == YxClientConfig::kLocalAccount ? Yx_ACCOUNT_LOCAL : Yx_ACCOUNT_NEW),
      displayName_(YxObject()),
      enterprise_(YxObject()),
      enterpriseDisplay_(YxObject()),
      username_(YxObject()),
      inMemoryPassword_(YxObject()),
      owaUrl_(YxObject()),
      smtpUsername_(YxObject()),
      smtpPassword_(YxObject()),
      brandId_(YxObject()),
      email_(YxObject()),
      endpointAddress_(accountId == YxClientConfig::kLocalAccount ? nullptr : new YxTransportAddress())
{}

YxClientAccountRecord::~YxClientAccountRecord()
{
    delete endpointInfo_;
    delete endpointAddress_;
}

void YxClientAccountRecord::loadSettings()
{
    const YxArrayMap record = config_->getAccount(accountId_);
    if (record.isNull())
        return;
    loadEndpointInfo(record);
    const YxObject address = record.get(YxInteger(Yx_CFG_ACCOUNT_ENDPOINT_ADDRESS));
    if (endpointAddress_ && address.getType() == YX_TYPE_LONG) {
        const uint64_t words = static_cast<uint64_t>(YxLong(address).getValue());
        endpointAddress_->setAddress(static_cast<uint32_t>(words >> 32), static_cast<uint32_t>(words));
    }
    status_ = static_cast<uint8_t>(integerAt(record, Yx_CFG_ACCOUNT_STATUS, status_));
    displayName_ = stringAt(record, Yx_CFG_ACCOUNT_DISPLAY_NAME);
    enterprise_ = stringAt(record, Yx_CFG_ACCOUNT_ENTERPRISE);
    enterpriseDisplay_ = stringAt(record, Yx_CFG_ACCOUNT_ENTERPRISE_DISPLAY);
    username_ = stringAt(record, Yx_CFG_ACCOUNT_USER_NAME);
    email_ = stringAt(record, Yx_CFG_ACCOUNT_EMAIL);
    brandId_ = stringAt(record, Yx_CFG_ACCOUNT_BRAND_ID);
    owaUrl_ = stringAt(record, Yx_CFG_ACCOUNT_OWA_URL);
    smtpUsername_ = stringAt(record, Yx_CFG_ACCOUNT_SMTP_USER_NAME);
    serverId_ = integerAt(record, Yx_CFG_ACCOUNT_SERVER_ID, -1);
    scope_ = integerAt(record, Yx_CFG_ACCOUNT_SCOPE, 0);
    ispType_ = integerAt(record, Yx_CFG_ACCOUNT_ISP_TYPE, 0);
    allowSelfSignedCertificate_ = flagAt(record, Yx_CFG_ACCOUNT_ALLOW_SELF_SIGNED);
    exclusive_ = flagAt(record, Yx_CFG_ACCOUNT_EXCLUSIVE);
    statusReason_ = integerAt(record, Yx_CFG_ACCOUNT_STATUS_DETAIL, 0);
    onlineState_ = flagAt(record, Yx_CFG_ACCOUNT_PAUSED) ? Yx_ONLINE_STATE_PAUSED : Yx_ONLINE_STATE_UNKNOWN;
    dataPendingOnConnector_ = flagAt(record, Yx_CFG_ACCOUNT_DATA_PENDING_ON_CONNECTOR);
}

void YxClientAccountRecord::setKeySealing(const YxBlob& storeKey, YxProtectedStorage* storage)
{
    storeKey_ = storeKey;
    protectedStorage_ = storage;
}

YxString YxClientAccountRecord::sealingSecretName(uint8_t accountId)
{
    const std::string name = "acc_key_" + std::to_string(accountId);
    return YxString(name.c_str(), -1, YxStringEncoding::ISO88591);
}

YxResult YxClientAccountRecord::deleteStoredAccount()
{
    const YxResult deleted = config_->deleteAccount(accountId_);
    if (yx::failed(deleted)) {
        // The entry may have reached the file when only the commit's last step failed: the
        // sealing key left behind then unseals nothing and is taken again by the next account
        // of this id.
        config_->rollback();
        return deleted;
    }
    return protectedStorage_ ? protectedStorage_->removeSecret(sealingSecretEntry().data()) : yx::kOk;
}

YxNarrowString YxClientAccountRecord::sealingSecretEntry() const
{
    YxResult r = yx::kOk;
    return sealingSecretName(accountId_).getNonUnicodeChars(YxStringEncoding::ISO88591, &r);
}

YxBlob YxClientAccountRecord::sealingKey(bool create)
{
    if (!storeKey_.isNull() && storeKey_.getSize() > 0)
        return storeKey_;
    return ownSealingKey(create);
}

YxBlob YxClientAccountRecord::ownSealingKey(bool create)
{
    if (!protectedStorage_)
        return YxBlob();
    const YxNarrowString name = sealingSecretEntry();
    const YxBlob kept = protectedStorage_->getSecret(name.data());
    if (!kept.isNull() && kept.getSize() == kSealingKeySize)
        return kept;
    if (!create)
        return YxBlob();
    // Kept before any key is sealed under it: a cut before the commit leaves only an unused key.
    const YxBlob fresh = security_->getRandomData(kSealingKeySize);
    if (fresh.isNull() || fresh.getSize() != kSealingKeySize ||
        yx::failed(protectedStorage_->setSecret(name.data(), fresh)))
        return YxBlob();
    return fresh;
}

YxIntArrayMap YxClientAccountRecord::sealedEndpointObject(const YxEndpointInfo* info, YxResult* result)
{
    YxIntArrayMap map = YxClientTransportSettings::getEndpointInfoObject(info);
    if (map.isNull())
        return map;
    YxBlob sealing;
    for (const int32_t entry : kEndpointKeyEntries) {
        const YxObject clear = map.get(entry);
        if (clear.getType() != YX_TYPE_BLOB || YxBlob(clear).getSize() == 0)
            continue;
        if (sealing.isNull())
            sealing = sealingKey(true);
        const YxBlob sealed = sealing.isNull() ? YxBlob() : security_->encryptAES(sealing, YxBlob(clear));
        if (sealed.isNull()) {
            *result = sealing.isNull() ? yx::kUnsupported : yx::kFailed;
            return YxIntArrayMap(YxObject());
        }
        map.put(entry, sealed);
    }
    return map;
}

void YxClientAccountRecord::loadEndpointInfo(const YxArrayMap& record)
{
    delete endpointInfo_;
    endpointInfo_ = nullptr;
    const YxObject endpoint = record.isNull() ? YxObject() : record.get(YxInteger(Yx_CFG_ACCOUNT_ENDPOINT_INFO));
    if (endpoint.getType() != YX_TYPE_INT_ARRAY_MAP)
        return;
    // A copy: the configuration's own map keeps the sealed keys.
    YxIntArrayMap map(YxIntArrayMap(endpoint).clone());
    const YxBlob sealing = sealingKey(false);
    // Keys sealed while the device had no store key yet (an account made before the first
    // derivation) are under the account's own key, which is looked up only then.
    const bool underStoreKey = !storeKey_.isNull() && storeKey_.getSize() > 0;
    YxBlob own;
    for (const int32_t entry : kEndpointKeyEntries) {
        const YxObject sealed = map.get(entry);
        if (sealed.getType() != YX_TYPE_BLOB)
            continue;
        // A key that does not unseal (another store key, a lost sealing key) is no key.
        YxBlob clear = sealing.isNull() ? YxBlob() : security_->decryptAES(sealing, YxBlob(sealed));
        if (clear.isNull() && underStoreKey) {
            if (own.isNull())
                own = ownSealingKey(false);
            clear = own.isNull() ? YxBlob() : security_->decryptAES(own, YxBlob(sealed));
        }
        map.put(entry, clear.isNull() ? YxObject() : YxObject(clear));
    }
    endpointInfo_ = YxClientTransportSettings::createEndpointInfoFromObject(map);
}

// ---- setters ----

YxResult YxClientAccountRecord::storeString(YxCfgAccountKey key, YxString& member, const YxString& value)
{
    member = YxString(value.clone());
    config_->setValue(accountId_, key, member);
    return commitOrReload();
}

YxResult YxClientAccountRecord::storeInteger(YxCfgAccountKey key, int32_t& member, int32_t value)
{
    member = value;
    config_->setValue(accountId_, key, YxInteger(value));
    return commitOrReload();
}

YxResult YxClientAccountRecord::storeFlag(YxCfgAccountKey key, bool& member, bool value)
{
    if (member == value)
        return yx::kOk;
    member = value;
    config_->setValue(accountId_, key, YxBoolean(value));
    return commitOrReload();
}

YxResult YxClientAccountRecord::setAccountDisplayName(const YxString& v)
{
    return storeString(Yx_CFG_ACCOUNT_DISPLAY_NAME, displayName_, v);
}
YxResult YxClientAccountRecord::setEnterprise(const YxString& v)
{
    return storeString(Yx_CFG_ACCOUNT_ENTERPRISE, enterprise_, v);
}
YxResult YxClientAccountRecord::setEnterpriseDisplay(const YxString& v)
{
    return storeString(Yx_CFG_ACCOUNT_ENTERPRISE_DISPLAY, enterpriseDisplay_, v);
}
YxResult YxClientAccountRecord::setUsername(const YxString& v)
{
    return storeString(Yx_CFG_ACCOUNT_USER_NAME, username_, v);
}
YxResult YxClientAccountRecord::setAccountBrandId(const YxString& v)
{
    return storeString(Yx_CFG_ACCOUNT_BRAND_ID, brandId_, v);
}
YxResult YxClientAccountRecord::setEmail(const YxString& v) { return storeString(Yx_CFG_ACCOUNT_EMAIL, email_, v); }
YxResult YxClientAccountRecord::setOWAUrl(const YxString& v) { return storeString(Yx_CFG_ACCOUNT_OWA_URL, owaUrl_, v); }
YxResult YxClientAccountRecord::setSMTPUsername(const YxString& v)
{
    return storeString(Yx_CFG_ACCOUNT_SMTP_USER_NAME, smtpUsername_, v);
}
YxResult YxClientAccountRecord::setServerId(int32_t v) { return storeInteger(Yx_CFG_ACCOUNT_SERVER_ID, serverId_, v); }
YxResult YxClientAccountRecord::setScope(int32_t v) { return storeInteger(Yx_CFG_ACCOUNT_SCOPE, scope_, v); }
YxResult YxClientAccountRecord::setIspType(int32_t v) { return storeInteger(Yx_CFG_ACCOUNT_ISP_TYPE, ispType_, v); }
YxResult YxClientAccountRecord::setAccountIsExclusive(bool v)
{
    return storeFlag(Yx_CFG_ACCOUNT_EXCLUSIVE, exclusive_, v);
}
YxResult YxClientAccountRecord::setAllowSelfSignedCertificate(bool v)
{
    return storeFlag(Yx_CFG_ACCOUNT_ALLOW_SELF_SIGNED, allowSelfSignedCertificate_, v);
}
YxResult YxClientAccountRecord::setDataPendingOnConnector(bool v)
{
    return storeFlag(Yx_CFG_ACCOUNT_DATA_PENDING_ON_CONNECTOR, dataPendingOnConnector_, v);
}

YxResult YxClientAccountRecord::setPendingRefreshData(YxCfgAccountKey key, bool value)
{
    if (getPendingRefreshData(key) == value)
        return yx::kOk;
    config_->setValue(accountId_, key, YxBoolean(value));
    return commitOrReload();
}

bool YxClientAccountRecord::getPendingRefreshData(YxCfgAccountKey key) const
{
    const YxObject value = config_->getValue(accountId_, key);
    return value.getType() == YX_TYPE_BOOLEAN && YxBoolean(value).getValue();
}

YxResult YxClientAccountRecord::setAccountStatus(uint8_t status, int32_t reason)
{
    status_ = status;
    statusReason_ = reason;
    config_->setValue(accountId_, Yx_CFG_ACCOUNT_STATUS, YxInteger(status));
    config_->setValue(accountId_, Yx_CFG_ACCOUNT_STATUS_DETAIL, YxInteger(reason));
    return commitOrReload();
}

// ---- the services' states ----

YxServiceStateType YxClientAccountRecord::getServiceState(uint16_t serviceId) const
{
    return config_->getServiceState(accountId_, serviceId);
}

bool YxClientAccountRecord::isServiceInProblemState(uint16_t serviceId) const
{
    const YxServiceStateType state = getServiceState(serviceId);
    return state == 2 || state == 3;
}

bool YxClientAccountRecord::isServicePaused(uint16_t serviceId) const { return getServiceState(serviceId) == 4; }

bool YxClientAccountRecord::isServiceDisabled(uint16_t serviceId) const
{
    const YxServiceStateType state = getServiceState(serviceId);
    return state == 0 || (state == 255 && !config_->isServiceActive(accountId_, serviceId));
}

bool YxClientAccountRecord::hasAnyServicesInProblemState(YxObjectList* list) const
{
    const YxObjectList active = config_->getActiveServices(accountId_);
    if (active.getType() != YX_TYPE_LIST)
        return false;
    bool any = false;
    for (uint32_t i = 0; i < active.getSize(); ++i) {
        const uint16_t id = static_cast<uint16_t>(active.getShortAt(i, 0));
        if (id == 0 || !isServiceInProblemState(id))
            continue;
        any = true;
        if (!list)
            break;
        list->add(YxInteger(id));
    }
    return any;
}

// ---- the password ----

void YxClientAccountRecord::setInMemoryPassword(const YxString& password)
{
    inMemoryPassword_ = YxString(password.clone());
}

YxBlob YxClientAccountRecord::getEncryptionKey() const { return endpointInfo_ ? endpointInfo_->getKey() : YxBlob(); }

YxResult YxClientAccountRecord::writeStoredPassword(const YxString& password, const YxBlob& key)
{
    // Without a key to encrypt under nothing is stored: an older blob would not decrypt.
    if (password.isNull() || key.isNull() || key.getSize() == 0) {
        config_->setValue(accountId_, Yx_CFG_ACCOUNT_PASSWORD, YxObject());
        return yx::kOk;
    }
    YxResult r = yx::kOk;
    const YxNarrowString utf8 = password.getNonUnicodeChars(YxStringEncoding::UTF8, &r);
    if (yx::failed(r))
        return r;
    const YxBlob encrypted =
        security_->encryptAES(key, YxBlob(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.length()));
    if (encrypted.isNull())
        return yx::kFailed;
    config_->setValue(accountId_, Yx_CFG_ACCOUNT_PASSWORD, encrypted);
    return yx::kOk;
}

YxResult YxClientAccountRecord::setPassword(const YxString& password, bool storeLocally)
{
    setInMemoryPassword(password);
    const YxResult r = writeStoredPassword(storeLocally ? password : YxString(YxObject()), getEncryptionKey());
    if (yx::failed(r)) {
        config_->rollback();
        return r;
    }
    return commitOrReload();
}

YxString YxClientAccountRecord::getStoredPassword() const
{
    const YxObject stored = config_->getValue(accountId_, Yx_CFG_ACCOUNT_PASSWORD);
    const YxBlob key = getEncryptionKey();
    if (stored.getType() != YX_TYPE_BLOB || key.isNull())
        return YxString(YxObject());
    const YxBlob plain = security_->decryptAES(key, YxBlob(stored));
    if (plain.isNull())
        return YxString(YxObject());
    return YxString(reinterpret_cast<const char*>(plain.getData()), static_cast<int32_t>(plain.getSize()),
                    YxStringEncoding::UTF8);
}

bool YxClientAccountRecord::isPasswordLocallyStored() const
{
    const YxString stored = getStoredPassword();
    return !stored.isNull() && stored.length() > 0;
}

YxString YxClientAccountRecord::getPassword() const
{
    return !inMemoryPassword_.isNull() && inMemoryPassword_.length() > 0 ? inMemoryPassword_ : getStoredPassword();
}

YxResult YxClientAccountRecord::setEndpointInfo(const YxEndpointInfo* info)
{
    const bool wasStored = isPasswordLocallyStored();
    const YxString password = getPassword();
    YxEndpointInfo* replacement = info ? info->clone() : nullptr;
    if (info && !replacement)
        return yx::kOutOfMemory;
    YxResult r = yx::kOk;
    const YxIntArrayMap sealed = sealedEndpointObject(replacement, &r);
    if (yx::failed(r)) {
        delete replacement;
        return r;
    }
    config_->setValue(accountId_, Yx_CFG_ACCOUNT_ENDPOINT_INFO, sealed);
    r = wasStored ? writeStoredPassword(password, replacement ? replacement->getKey() : YxBlob()) : yx::kOk;
    if (yx::succeeded(r))
        r = config_->commit();
    delete replacement;
    if (yx::failed(r)) {
        // The store holds the old key with the blob made under it, or, when only the commit's
        // last step failed, the new pair: the key in memory is the one the file holds.
        config_->rollback();
    }
    loadEndpointInfo(config_->getAccount(accountId_));
    return r;
}

YxResult YxClientAccountRecord::setEndpointAddress(const YxTransportAddress& address)
{
    if (!endpointAddress_)
        return yx::kInvalidParameter;
    endpointAddress_->setAddress(address);
    config_->setValue(accountId_, Yx_CFG_ACCOUNT_ENDPOINT_ADDRESS,
                      YxLong(static_cast<int32_t>(address.getNOCIdInstanceId()), address.getHostId()));
    return commitOrReload();
}

YxResult YxClientAccountRecord::commitOrReload()
{
    const YxResult committed = config_->commit();
    if (yx::failed(committed)) {
        // The file holds the old values, or the new ones when only the commit's last step
        // failed: memory takes what it holds.
        config_->rollback();
        loadSettings();
    }
    return committed;
}
