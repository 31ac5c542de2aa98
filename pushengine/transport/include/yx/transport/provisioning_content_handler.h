// The four provisioning contents of the relay protocol: the relay's challenge and the
// engine's registration with it, the endpoint key exchange in both roles, profile updates
// and the directory's NACK code lookup. What follows each outcome is a subclass's: the
// client's or a connector's.
#pragma once

#include <cstdint>
#include <vector>

#include "yx/base/maps.h"
#include "yx/transport/transport.h"

class YxProvisioningContentHandler;
class YxTransportMultiplexer;
class YxUnattendedDeliveryManager;

namespace yx::provisioning {
// Contents and commands.
inline constexpr uint16_t kUnauthenticated = 1, kDirectory = 2, kProvision = 3, kAuthenticate = 4;
inline constexpr uint16_t kChallenge = 1, kChallengeResponse = 2, kRegisterDH = 4, kRegisterDHResponse = 5,
                          kRegisterPredefined = 6, kRegisterPredefinedResponse = 7, kRegistrationInvalid = 8,
                          kChallengeInvalid = 10;
inline constexpr uint16_t kEndpointRegister = 1, kEndpointRegisterResponse = 2, kUpdateProfile = 3;
inline constexpr uint16_t kGetNackCodeDetails = 29, kGetNackCodeDetailsResponse = 30;
// Record keys.
inline constexpr int32_t kError = 1, kChallengeBytes = 2, kProof = 3, kPublicKey = 6, kEphemeralKey = 7, kNocId = 16,
                         kHostId = 17, kProfile = 19, kInstanceId = 30, kRequestId = 73, kNackCode = 79,
                         kNackDetails = 80;
// What a device and a connector say to each other, and their record keys.
inline constexpr uint16_t kWipeDevice = 4, kSetMsisdn = 8, kRenewKey = 9, kRenewKeyResponse = 10, kValidateKey = 11,
                          kValidateKeyResponse = 12, kFullDataRecovery = 13;
inline constexpr uint16_t kLogin = 1, kLoginStatus = 2, kLogout = 3, kReloginRequired = 4, kFetchPassword = 5,
                          kFetchPasswordResponse = 6;
inline constexpr int32_t kBrandText = 5, kScope = 10, kName = 11, kEmail = 12, kPassword = 15, kUsername = 20,
                         kConnectorList = 21, kEnterprise = 22, kUrl = 24, kLoginValue = 28, kIspServerId = 34,
                         kIspType = 50, kReloginFlag = 51, kRemoteServices = 53, kSelfSignedCert = 59, kExclusive = 66,
                         kContentParameters = 67, kRenewalToken = 72, kSecondList = 78, kConnectorFlag = 81,
                         kConnectorSecondList = 87, kMsisdnText = 26;
inline constexpr int32_t kSmtpPassword = 0x101008, kSmtpUsername = 0x101009, kLoginAlways = 0x101011,
                         kAccountScope = 0x10280B;
// Callback ids.
inline constexpr uint16_t kCallbackRelayRegistration = 1, kCallbackEndpointRegistration = 2,
                          kCallbackNackCodeDetails = 3, kCallbackFireAndForget = 15;
// Error codes of outcomes.
inline constexpr int32_t kErrorInternal = 100, kErrorKeyExchange = 101, kErrorRelayRegistration = 102,
                         kErrorNacked = 104, kErrorTimedOut = 105, kErrorKeyMismatch = 315,
                         kErrorRenewalStateMissing = 400;
// The result a notification handler gives when whoever finishes its work acknowledges.
inline constexpr YxResult kQueued = 0x00010003;
inline constexpr YxResult kNackResultBase = 0xC005FF00;
}  // namespace yx::provisioning

// A typed value as a transport payload.
class YxObjectPayload : public YxSerializable {
public:
    explicit YxObjectPayload(const YxObject& value) : value_(value) {}
    YxResult serialize(YxOutputStream* out) const override { return value_.serializeAll(out); }

private:
    YxObject value_;
};

// Made for each request that expects a callback; goes after its first report.
class ProvisioningDeliveryObserver : public YxTransportDeliveryObserver {
public:
    ProvisioningDeliveryObserver(YxProvisioningContentHandler* handler, uint16_t callbackId)
        : handler_(handler), callbackId_(callbackId)
    {}
    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;
    void sendSucceeded(const YxTransportAddress* peer, void* token) override;
    void sendFailed(const YxTransportAddress* peer, void* token, uint8_t reason) override;
    void sendTimedOut(const YxTransportAddress* peer, void* token) override;

private:
    YxProvisioningContentHandler* handler_;
    uint16_t callbackId_;
};

class YxProvisioningContentHandler : public YxTransportContentHandler {
public:
    YxProvisioningContentHandler(YxTransportMultiplexer* multiplexer, YxTransportSettings* settings, uint32_t nocId);
    ~YxProvisioningContentHandler() override;
    YxProvisioningContentHandler(const YxProvisioningContentHandler&) = delete;
    YxProvisioningContentHandler& operator=(const YxProvisioningContentHandler&) = delete;

    YxResult dataReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                          YxInputStream* in) override;
    YxResult requestReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId, uint16_t commandId,
                             YxInputStream* in) override;
    YxResult responseReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                              uint16_t commandId, YxInputStream* in) override;

    // The outcomes; `error` null on success.
    virtual void relayRegistrationCompleteCallback(const YxError& error) = 0;
    virtual void relayRegistrationInvalidCallback(const YxError& error) = 0;
    virtual void relayChallengeInvalidCallback(const YxError& error) = 0;
    virtual void registerEndpointCallback(void* token, const YxError& error) = 0;
    virtual void getNackCodeDetailsCallback(void* token, const YxError& error, int32_t code) = 0;
    // The delivery observer's report of a NACK or time-out (or, for id 15, a success).
    virtual void doCallBack(void* token, const YxTransportAddress* address, const YxError& error, uint16_t callbackId);
    // The subclasses' entry points: here they only refuse or log.
    virtual YxResult dataReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                                  uint16_t commandId, const YxIntArrayMap& record);
    virtual YxResult requestReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                                     uint16_t commandId, const YxIntArrayMap& record);
    virtual YxResult responseReceived(void* token, const YxTransportPacketHeader* header, uint16_t contentId,
                                      uint16_t commandId, const YxIntArrayMap& record);

    void setUnattendedDeliveryManager(YxUnattendedDeliveryManager* manager) { deliveryManager_ = manager; }
    YxResult sendRegisterEndpoint(uint8_t instance, void* token, const YxTransportAddress* remote);
    YxResult sendUpdateProfile(uint8_t instance, YxTransportDeliveryObserver* observer, void* token,
                               const YxTransportAddress* address, const YxTransportProfile& profile);
    YxResult sendGetNackCodeDetails(uint8_t instance, void* token, uint32_t nocId, uint32_t hostId, uint8_t instanceId,
                                    uint8_t nackCode);

    YxTransportAddress* getProvisioningAddress() { return &provisioningAddress_; }
    // An observer that reported and goes.
    void observerDone(ProvisioningDeliveryObserver* observer);
    // Their codec list walked in order, keeping what the own list holds, one codec a class.
    static YxObjectList getCodecIntersection(const YxTransportProfile& theirs, const YxTransportProfile& own);
    // The own profile as the blob key 19 carries; null when it cannot be written.
    YxBlob encryptProfile();
    YxBlob encryptProfile(const YxTransportProfile& profile);
    // Null for a null blob, one that does not decrypt or does not read as a profile.
    YxTransportProfile decryptProfile(const YxBlob& blob);

protected:
    YxError keyExchangeError() const;
    static bool sameBlob(const YxBlob& a, const YxBlob& b);
    static YxError relayError(const char16_t* text);
    void acknowledge(const YxTransportPacketHeader* header, void* token, bool positive, uint8_t reason);
    // A request to `peer` whose answer or failure reaches doCallBack with `callbackId`.
    YxResult sendRecordRequest(uint8_t instance, const YxTransportAddress* peer, uint16_t contentId, uint16_t commandId,
                               const YxIntArrayMap& record, void* token, uint16_t callbackId, bool noEncryption,
                               bool trigger = false);
    // The opening record of a key exchange of the local instance `local` with `peer` (keys 6,
    // 7, 19 and 73), its ephemeral private key and request id kept for the answer; null
    // without keys.
    YxIntArrayMap keyExchangeRecord(const YxTransportAddress& peer, uint8_t local = 0);
    YxResult sendRecordResponse(const YxTransportPacketHeader* request, uint16_t contentId, uint16_t commandId,
                                const YxIntArrayMap& record, void* token, bool noEncryption,
                                YxEndpointInfo* endpointInfo);
    // An X25519 pair; false when the generator has no key.
    bool newKeyPair(YxBlob* keys);

    // The tables keyed by a peer's address and, where several local instances (a device's
    // accounts) may talk to one peer at once, by the local instance too.
    template <typename V>
    struct Table {
        struct Entry {
            YxTransportAddress key;
            uint8_t local;
            V value;
        };
        std::vector<Entry> entries;
        V* find(const YxTransportAddress& key, uint8_t local = 0)
        {
            for (Entry& e : entries)
                if (e.local == local && e.key.equals(&key))
                    return &e.value;
            return nullptr;
        }
        void put(const YxTransportAddress& key, const V& value, uint8_t local = 0)
        {
            if (V* have = find(key, local))
                *have = value;
            else
                entries.push_back({key, local, value});
        }
        void remove(const YxTransportAddress& key, uint8_t local = 0)
        {
            for (auto it = entries.begin(); it != entries.end(); ++it)
                if (it->local == local && it->key.equals(&key)) {
                    entries.erase(it);
                    return;
                }
        }
    };
    struct EndpointInfoRef {
        YxEndpointInfo* info = nullptr;
    };

    YxSecurityUtils* securityUtils_;
    YxTransportMultiplexer* multiplexer_;
    YxTransportSettings* settings_;
    YxTransportAddress provisioningAddress_;
    YxUnattendedDeliveryManager* deliveryManager_ = nullptr;
    int32_t requestIdCounter_ = -1;
    YxBlob relayEphemeralPrivateKey_;
    Table<int32_t> requestIds_;
    Table<YxBlob> ephemeralPrivateKeys_;
    Table<EndpointInfoRef> pendingEndpointInfos_;
    Table<YxBlob> renewalTokens_;
    Table<uint32_t> registrationAttempts_;
    // Observers of requests still out, abandoned with the handler.
    std::vector<ProvisioningDeliveryObserver*> observers_;

private:
    void handleChallenge(const YxIntArrayMap& record, bool invalidated);
    void handleRelayRegistrationResponse(const YxTransportPacketHeader* header, const YxIntArrayMap& record);
    void handlePredefinedRegistrationResponse(const YxTransportPacketHeader* header, const YxIntArrayMap& record);
    void handleEndpointRegistrationResponse(void* token, const YxTransportPacketHeader* header,
                                            const YxIntArrayMap& record);
    void answerEndpointRegistration(void* token, const YxTransportPacketHeader* header, const YxIntArrayMap& record);
    void handleProfileUpdate(const YxTransportPacketHeader* header, const YxIntArrayMap& record);
    YxResult sendRelayRegistration(const YxBlob& encryptedChallenge);
};
