// The client's transport settings: its own relay address, the relay's endpoint, its X25519
// key pair, relay id hints, packet ids and sequence numbers. What lasts goes to the global
// configuration, with the private key and the relay's key encrypted under a store key
// derived from the device's serial number, or, on a device without one, in the platform's
// protected storage; neither is ever stored in the clear.
#pragma once

#include <cstdint>
#include <map>

#include "yx/base/blob.h"
#include "yx/base/maps.h"
#include "yx/base/transport_address.h"
#include "yx/transport/endpoint_info.h"
#include "yx/transport/transport.h"

class YxClientConfig;
class YxClientContext;
class YxProtectedStorage;
class YxSecurityUtils;

// Per instance and content id: the receive number in the low half, the send number in the high.
class YxClientTransportPacketInfoManager {
public:
    uint32_t get(uint8_t instanceId, uint16_t contentId) const;
    void set(uint8_t instanceId, uint16_t contentId, uint32_t word) { table_[instanceId][contentId] = word; }

private:
    std::map<uint8_t, std::map<uint16_t, uint32_t>> table_;
};

class YxClientTransportSettings : public YxTransportSettings {
public:
    static constexpr uint32_t kProvisionalNocId = 15;
    // The protected storage's entries.
    static constexpr const char* kPrivateKeySecret = "prv_key";
    static constexpr const char* kRelayKeySecret = "rel_key";
    static constexpr const char* kRelayPreviousKeySecret = "rel_prev_key";

    YxClientTransportSettings(YxClientContext* context, YxSecurityUtils* security);
    ~YxClientTransportSettings() override;
    YxClientTransportSettings(const YxClientTransportSettings&) = delete;
    YxClientTransportSettings& operator=(const YxClientTransportSettings&) = delete;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

    const YxTransportAddress* getLocalAddress() const override { return &localAddress_; }
    void setRelayInfo(const YxTransportAddress* address, YxEndpointInfo* info) override;
    void setEndpointInfo(uint8_t instanceId, const YxTransportAddress* address, bool provisioned,
                         YxEndpointInfo* info) override;
    YxEndpointInfo* getEndpointInfo(uint8_t instanceId, const YxTransportAddress* address, YxResult* result) override;
    bool ensureKeys() override;
    void resetKeys() override;
    YxBlob getPublicKey() override { return publicKey_; }
    YxBlob getPrivateKey() override { return privateKey_; }
    YxTransportProfile getProfile() override;
    void setRelayIdHint(const YxTransportAddress* address, uint8_t hint) override;
    uint8_t getRelayIdHint(const YxTransportAddress* address) override;
    YxSecurityUtils* getSecurityUtils() override { return security_; }
    uint16_t getNextPacketId() override;
    uint16_t getNextSendSequenceNumber(uint8_t instanceId, const YxTransportAddress* address,
                                       uint16_t contentId) override;
    void resetSendSequenceNumbers(uint8_t instanceId, const YxTransportAddress* address, uint16_t contentId,
                                  uint16_t value) override;
    uint16_t getNextReceiveSequenceNumber(uint8_t instanceId, const YxTransportAddress* address,
                                          uint16_t contentId) override;
    void resetReceiveSequenceNumbers(uint8_t instanceId, const YxTransportAddress* address, uint16_t contentId,
                                     uint16_t value) override;

    void loadNetworkSettings() override;
    // Writes the relay endpoint; the caller commits. Fails when the key could not be kept.
    YxResult saveRelayInfo(YxClientConfig* config);
    void initializeStoreKey();
    bool hasStoreKey() const { return storeKey_.getSize() > 0; }
    const YxBlob& getStoreKey() const { return storeKey_; }

    static YxIntArrayMap getEndpointInfoObject(const YxEndpointInfo* info);
    // Null for a null map.
    static YxEndpointInfo* createEndpointInfoFromObject(const YxIntArrayMap& map);

private:
    YxClientConfig* config() const;
    YxProtectedStorage* protectedStorage() const;
    YxBlob readPrivateKey(YxClientConfig* config);
    YxResult storePrivateKey(YxClientConfig* config);
    void generateKeys(YxClientConfig* config);
    // One key of the relay endpoint's map form: under the store key in the entry, else in
    // the protected storage under `secret` with the entry left out.
    YxResult sealRelayKey(YxIntArrayMap& map, int32_t entry, const YxBlob& key, const char* secret);
    YxBlob unsealRelayKey(const YxBlob& sealed, const char* secret);

    YxClientContext* context_;
    YxSecurityUtils* security_;
    uint16_t packetId_ = 1;
    YxClientTransportPacketInfoManager sequences_;
    YxTransportAddress localAddress_{kProvisionalNocId, 0, 0};
    YxEndpointInfo* relayEndpoint_ = nullptr;
    std::map<uint32_t, int16_t> relayIdHints_;
    YxBlob privateKey_;
    YxBlob publicKey_;
    YxBlob storeKey_;
};
