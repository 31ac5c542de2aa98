// Addresses, keys and counters of the relay link, and where the lasting ones are kept.
#include "yx/client_transport/client_transport_settings.h"

#include "connection_log.h"
#include "yx/accounts/client_config.h"
#include "yx/base/allocator.h"
#include "yx/base/base64.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/scalars.h"
#include "yx/base/security_utils.h"
#include "yx/base/streams.h"
#include "yx/core/client_context.h"
#include "yx/core/protected_storage.h"

namespace {

constexpr int32_t kNotifyRelayInformationChanged = 24;
constexpr int32_t kEndpointMapCapacity = 5;
constexpr YxResult kNotFound = 0xC0010005;

enum EndpointKey : int32_t {
    kEndpointProfile = 0,
    kEndpointCodecChain = 1,
    kEndpointKey = 2,
    kEndpointPublicKey = 3,
    kEndpointPreviousKey = 4
};

// Peers the relay itself answers for: hosts up to 14 other than 4, 9 and 14.
bool isRelayHost(uint32_t host) { return host <= 14 && host != 4 && host != 9 && host != 14; }

YxBlob blobAt(const YxIntArrayMap& map, int32_t key)
{
    const YxObject value = map.get(key);
    return value.getType() == YX_TYPE_BLOB ? YxBlob(value) : YxBlob();
}

YxBlob blobOf(const YxObject& value) { return value.getType() == YX_TYPE_BLOB ? YxBlob(value) : YxBlob(); }

// The engine key as base64 text, the serial number after it, read back as base64: the
// serial's digits and letters carry on the key's bytes, so each device gets its own input.
YxBlob storeKeyInput(const YxBlob& engineKey, const YxString& serial)
{
    YxDynamicBufferOutputStream text(64);
    YxBase64OutputStream encoder(&text, 0);
    encoder.write(engineKey.getData(), engineKey.getSize());
    encoder.finish();
    YxString input(reinterpret_cast<const char*>(text.getBuffer()), static_cast<int32_t>(text.getLength()),
                   YxStringEncoding::ISO88591);
    input.append(serial);
    return YxBlob::createFromBase64(input);
}

}  // namespace

uint32_t YxClientTransportPacketInfoManager::get(uint8_t instanceId, uint16_t contentId) const
{
    const auto instance = table_.find(instanceId);
    if (instance == table_.end())
        return 0;
    const auto entry = instance->second.find(contentId);
    return entry == instance->second.end() ? 0 : entry->second;
}

void* YxClientTransportSettings::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxClientTransportSettings::operator delete(void* block) noexcept { yx_free(block); }

YxClientTransportSettings::YxClientTransportSettings(YxClientContext* context, YxSecurityUtils* security)
    : context_(context), security_(security)
{}

YxClientTransportSettings::~YxClientTransportSettings()
{
    if (relayEndpoint_)
        relayEndpoint_->release();
}

YxClientConfig* YxClientTransportSettings::config() const { return context_ ? context_->getConfig() : nullptr; }

YxProtectedStorage* YxClientTransportSettings::protectedStorage() const
{
    return context_ ? context_->getProtectedStorage() : nullptr;
}

// ---- store key and key pair ----

void YxClientTransportSettings::initializeStoreKey()
{
    storeKey_ = YxBlob();
    YxClientConnectionManager* manager = context_ ? context_->getConnectionManager() : nullptr;
    YxDeviceInformation* device = manager ? manager->getDeviceInformation() : nullptr;
    const YxString serial = device ? device->getSerialNumber() : YxString(YxObject());
    if (serial.isNull() || serial.length() == 0 || !security_)
        return;
    storeKey_ =
        YxSecurityUtils::deriveAESKey(storeKeyInput(security_->getDRUVANKey(), serial), YxBlob(), nullptr, nullptr);
}

YxBlob YxClientTransportSettings::readPrivateKey(YxClientConfig* config)
{
    const YxBlob encrypted = blobOf(config->getValue(Yx_CFG_PRV_KEY_ENCRYPTED));
    if (!encrypted.isNull()) {
        if (!hasStoreKey()) {
            if (YxLogger* log = yx::connection::logger())
                log->error("ERROR - can't decrypt the private key due to IMEI removed.");
            config->setValue(Yx_CFG_PRV_KEY_ENCRYPTED, YxObject());
            return YxBlob();
        }
        return security_->decryptAES(storeKey_, encrypted);
    }
    YxProtectedStorage* storage = protectedStorage();
    YxBlob kept = storage ? storage->getSecret(kPrivateKeySecret) : YxBlob();
    if (!kept.isNull() && kept.getSize() > 0)
        return kept;
    const YxBlob clear = blobOf(config->getValue(Yx_CFG_PRV_KEY));
    if (clear.isNull())
        return YxBlob();
    // A key left in the clear by an older engine moves to where it is protected.
    privateKey_ = clear;
    if (yx::succeeded(storePrivateKey(config))) {
        config->setValue(Yx_CFG_PRV_KEY, YxObject());
        config->commit();
    }
    return clear;
}

YxResult YxClientTransportSettings::storePrivateKey(YxClientConfig* config)
{
    if (hasStoreKey()) {
        const YxBlob encrypted = security_->encryptAES(storeKey_, privateKey_);
        return encrypted.isNull() ? yx::kFailed : config->setValue(Yx_CFG_PRV_KEY_ENCRYPTED, encrypted);
    }
    YxProtectedStorage* storage = protectedStorage();
    return storage ? storage->setSecret(kPrivateKeySecret, privateKey_) : yx::kUnsupported;
}

void YxClientTransportSettings::generateKeys(YxClientConfig* config)
{
    if (YxLogger* log = yx::connection::logger())
        log->info("Generating public/private keypair");
    YxBlob keys[2];
    if (!security_ || !security_->generateCurve25519KeyPair(keys)) {
        privateKey_ = publicKey_ = YxBlob();
        return;
    }
    privateKey_ = keys[0];
    publicKey_ = keys[1];
    config->setValue(Yx_CFG_PUB_KEY, publicKey_);
    storePrivateKey(config);
    config->commit();
}

bool YxClientTransportSettings::ensureKeys()
{
    initializeStoreKey();
    YxClientConfig* config = this->config();
    if (!config || (!privateKey_.isNull() && !publicKey_.isNull()))
        return true;
    publicKey_ = blobOf(config->getValue(Yx_CFG_PUB_KEY));
    privateKey_ = readPrivateKey(config);
    if (privateKey_.isNull() || publicKey_.isNull())
        generateKeys(config);
    return true;
}

void YxClientTransportSettings::resetKeys()
{
    privateKey_ = publicKey_ = YxBlob();
    if (YxClientConfig* config = this->config()) {
        config->setValue(Yx_CFG_PUB_KEY, YxObject());
        config->setValue(Yx_CFG_PRV_KEY_ENCRYPTED, YxObject());
        config->setValue(Yx_CFG_PRV_KEY, YxObject());
        config->commit();
    }
    if (YxProtectedStorage* storage = protectedStorage())
        storage->removeSecret(kPrivateKeySecret);
    ensureKeys();
}

// ---- the relay endpoint ----

YxIntArrayMap YxClientTransportSettings::getEndpointInfoObject(const YxEndpointInfo* info)
{
    if (!info)
        return YxIntArrayMap(YxObject());
    YxIntArrayMap map(kEndpointMapCapacity);
    map.put(kEndpointProfile, info->getProfile().isNull() ? YxObject() : info->getProfile().clone());
    map.put(kEndpointCodecChain, info->getCodecChain().isNull() ? YxObject() : info->getCodecChain().clone());
    map.put(kEndpointKey, info->getKey());
    map.put(kEndpointPublicKey, info->getPublicKey());
    map.put(kEndpointPreviousKey, info->getPreviousKey());
    return map;
}

YxEndpointInfo* YxClientTransportSettings::createEndpointInfoFromObject(const YxIntArrayMap& map)
{
    if (map.isNull())
        return nullptr;
    const YxObject profile = map.get(kEndpointProfile);
    const YxObject chain = map.get(kEndpointCodecChain);
    return new YxEndpointInfo(
        YxTransportProfile(profile.getType() == YX_TYPE_INT_ARRAY_MAP ? profile.clone() : YxObject()),
        YxObjectList(chain.getType() == YX_TYPE_LIST ? chain.clone() : YxObject()), blobAt(map, kEndpointKey),
        blobAt(map, kEndpointPublicKey), blobAt(map, kEndpointPreviousKey));
}

YxResult YxClientTransportSettings::sealRelayKey(YxIntArrayMap& map, int32_t entry, const YxBlob& key,
                                                 const char* secret)
{
    if (hasStoreKey()) {
        const YxBlob encrypted = key.isNull() || key.getSize() == 0 ? YxBlob() : security_->encryptAES(storeKey_, key);
        map.put(entry, encrypted.isNull() ? YxObject() : YxObject(encrypted));
        return !key.isNull() && key.getSize() > 0 && encrypted.isNull() ? yx::kFailed : yx::kOk;
    }
    map.remove(entry);
    YxProtectedStorage* storage = protectedStorage();
    const bool none = key.isNull() || key.getSize() == 0;
    if (!storage)
        return none ? yx::kOk : yx::kUnsupported;
    return none ? storage->removeSecret(secret) : storage->setSecret(secret, key);
}

YxBlob YxClientTransportSettings::unsealRelayKey(const YxBlob& sealed, const char* secret)
{
    if (hasStoreKey())
        return sealed.isNull() ? YxBlob() : security_->decryptAES(storeKey_, sealed);
    YxProtectedStorage* storage = protectedStorage();
    return storage ? storage->getSecret(secret) : YxBlob();
}

YxResult YxClientTransportSettings::saveRelayInfo(YxClientConfig* config)
{
    YxIntArrayMap map = getEndpointInfoObject(relayEndpoint_);
    YxResult keyKept = yx::kOk;
    if (!map.isNull()) {
        // Both the key and the one it replaced unseal what the relay sends: neither is kept
        // in the clear.
        keyKept = sealRelayKey(map, kEndpointKey, relayEndpoint_->getKey(), kRelayKeySecret);
        const YxResult previousKept =
            sealRelayKey(map, kEndpointPreviousKey, relayEndpoint_->getPreviousKey(), kRelayPreviousKeySecret);
        if (yx::succeeded(keyKept))
            keyKept = previousKept;
    }
    config->setValue(Yx_CFG_REL_END_INFO_ENCRYPTED, map);
    config->setValue(Yx_CFG_REL_END_INFO, YxObject());
    return keyKept;
}

void YxClientTransportSettings::loadNetworkSettings()
{
    YxClientConfig* config = this->config();
    const YxObject stored = config ? config->getValue(Yx_CFG_LOC_ADDR) : YxObject();
    if (stored.getType() != YX_TYPE_LONG)
        return;
    const uint64_t words = static_cast<uint64_t>(YxLong(stored).getValue());
    localAddress_ = YxTransportAddress(static_cast<uint32_t>(words >> 40), static_cast<uint32_t>(words),
                                       static_cast<uint8_t>(words >> 32));
    if (relayEndpoint_)
        relayEndpoint_->release();
    relayEndpoint_ = nullptr;
    YxObject map = config->getValue(Yx_CFG_REL_END_INFO_ENCRYPTED);
    const bool encrypted = map.getType() == YX_TYPE_INT_ARRAY_MAP;
    if (!encrypted)
        map = config->getValue(Yx_CFG_REL_END_INFO);
    if (map.getType() != YX_TYPE_INT_ARRAY_MAP)
        return;
    relayEndpoint_ = createEndpointInfoFromObject(YxIntArrayMap(map));
    if (!relayEndpoint_)
        return;
    if (!encrypted) {
        // An entry an older engine left in the clear moves only once its key is safe
        // elsewhere: dropped otherwise, the key would be lost with it.
        if (yx::succeeded(saveRelayInfo(config))) {
            config->commit();
        } else {
            config->setValue(Yx_CFG_REL_END_INFO_ENCRYPTED, YxObject());
            config->setValue(Yx_CFG_REL_END_INFO, map);
        }
        return;
    }
    relayEndpoint_->setKey(unsealRelayKey(relayEndpoint_->getKey(), kRelayKeySecret));
    relayEndpoint_->setPreviousKey(unsealRelayKey(relayEndpoint_->getPreviousKey(), kRelayPreviousKeySecret));
}

void YxClientTransportSettings::setRelayInfo(const YxTransportAddress* address, YxEndpointInfo* info)
{
    YxClientConfig* config = this->config();
    if (address) {
        localAddress_ = *address;
        if (YxLogger* log = yx::connection::logger())
            log->info("Provisioned with relay, local address %06lx-%08lx-%02lx",
                      static_cast<unsigned long>(address->getNOCId()), static_cast<unsigned long>(address->getHostId()),
                      static_cast<unsigned long>(address->getInstanceId()));
        if (config)
            config->setValue(
                Yx_CFG_LOC_ADDR,
                YxLong(static_cast<int64_t>(uint64_t{address->getNOCIdInstanceId()} << 32 | address->getHostId())));
    } else {
        localAddress_ = YxTransportAddress(kProvisionalNocId, 0, 0);
    }
    if (relayEndpoint_)
        relayEndpoint_->release();
    relayEndpoint_ = info ? info->clone() : nullptr;
    if (config) {
        saveRelayInfo(config);
        config->commit();
    }
    if (context_)
        context_->notifyObservers(kNotifyRelayInformationChanged, YxObject());
}

// ---- routing to endpoints ----

YxEndpointInfo* YxClientTransportSettings::getEndpointInfo(uint8_t instanceId, const YxTransportAddress* address,
                                                           YxResult* result)
{
    if (!address || isRelayHost(address->getHostId()))
        return relayEndpoint_ ? relayEndpoint_->clone() : nullptr;
    for (int32_t i = 0; context_; ++i) {
        YxClientAccount* account = context_->getAccountByIndex(i, true, true);
        if (!account)
            break;
        if (account->getAccountId() == instanceId)
            return account->getEndpointInfo();
    }
    if (result)
        *result = kNotFound;
    return nullptr;
}

void YxClientTransportSettings::setEndpointInfo(uint8_t instanceId, const YxTransportAddress* address, bool provisioned,
                                                YxEndpointInfo* info)
{
    if (YxLogger* log = yx::connection::logger())
        log->info(provisioned ? "provisioned with endpoint" : "received upated profile from endpoint");
    for (int32_t i = 0; context_ && address; ++i) {
        YxClientAccount* account = context_->getAccountByIndex(i, true, true);
        if (!account)
            break;
        if (account->getAccountId() == instanceId) {
            account->setEndpointInfo(*address, info);
            return;
        }
    }
}

YxTransportProfile YxClientTransportSettings::getProfile()
{
    YxClientConfig* config = this->config();
    const YxObject profile = config ? config->getValue(Yx_CFG_DEV_PROF) : YxObject();
    return YxTransportProfile(profile.getType() == YX_TYPE_INT_ARRAY_MAP ? profile : YxObject());
}

// ---- hints and counters ----

void YxClientTransportSettings::setRelayIdHint(const YxTransportAddress* address, uint8_t hint)
{
    if (address)
        relayIdHints_[address->getHostId()] = hint;
}

uint8_t YxClientTransportSettings::getRelayIdHint(const YxTransportAddress* address)
{
    const auto hint = address ? relayIdHints_.find(address->getHostId()) : relayIdHints_.end();
    return hint == relayIdHints_.end() ? 0 : static_cast<uint8_t>(hint->second);
}

// Ids count from 1 and skip 0 when they wrap: 0 is the id of a refused header's NACK,
// which would answer a packet of ours that carried it.
uint16_t YxClientTransportSettings::getNextPacketId()
{
    const uint16_t id = packetId_++;
    if (packetId_ == 0)
        packetId_ = 1;
    return id;
}

uint16_t YxClientTransportSettings::getNextSendSequenceNumber(uint8_t instanceId, const YxTransportAddress*,
                                                              uint16_t contentId)
{
    const uint32_t word = sequences_.get(instanceId, contentId);
    const uint16_t next = static_cast<uint16_t>((word >> 16) + 1);
    sequences_.set(instanceId, contentId, uint32_t{next} << 16 | (word & 0xFFFF));
    return next;
}

void YxClientTransportSettings::resetSendSequenceNumbers(uint8_t instanceId, const YxTransportAddress*,
                                                         uint16_t contentId, uint16_t value)
{
    const uint32_t word = sequences_.get(instanceId, contentId);
    sequences_.set(instanceId, contentId, uint32_t{value} << 16 | (word & 0xFFFF));
}

uint16_t YxClientTransportSettings::getNextReceiveSequenceNumber(uint8_t instanceId, const YxTransportAddress*,
                                                                 uint16_t contentId)
{
    const uint32_t word = sequences_.get(instanceId, contentId);
    const uint16_t next = static_cast<uint16_t>((word & 0xFFFF) + 1);
    sequences_.set(instanceId, contentId, (word & 0xFFFF0000u) | next);
    return next;
}

void YxClientTransportSettings::resetReceiveSequenceNumbers(uint8_t instanceId, const YxTransportAddress*,
                                                            uint16_t contentId, uint16_t value)
{
    const uint32_t word = sequences_.get(instanceId, contentId);
    sequences_.set(instanceId, contentId, (word & 0xFFFF0000u) | value);
}
