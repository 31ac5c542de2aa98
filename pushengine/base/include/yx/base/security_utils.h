// The engine's cryptographic services: the engine key, a random-data generator (AES-128 in
// counter mode, reseeded from the platform's secure source), AES on blocks and blobs, the
// MD5 and HMAC shortcuts, the relay challenge answer, the endpoint key derivation, Adler-32
// and the Curve25519 key agreement. One object per user; nothing locks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "yx/base/blob.h"

class YxTransportAddress;

// Values an installation supplies and the relay shares; never built in. Until they are set
// the engine key is null and the challenge answer and encrypted files refuse to work.
struct YxInstallationValues {
    unsigned char engineKey[16];
    unsigned char challengeLabel[9];
    uint32_t whitening;                  // the encrypted files' whitening constant
    unsigned char fingerprintLabel[14];  // names a relay key in logs; all zero until set
    bool hasFingerprintLabel;
    unsigned char imStoreKey[16];  // the IM service's stored files' key
    bool hasIMStoreKey;
};

class YxSecurityUtils {
public:
    static constexpr int kAesScheduleWords = 60;
    using RandomSource = bool (*)(unsigned char* buffer, unsigned long length);

    YxSecurityUtils();
    ~YxSecurityUtils();
    YxSecurityUtils(const YxSecurityUtils&) = delete;
    YxSecurityUtils& operator=(const YxSecurityUtils&) = delete;

    // Fills the buffer; false only when the generator cannot deliver. The port's.
    static bool getRandomBytes(unsigned char* buffer, unsigned long length);
    // The source the generator seeds from; null restores getRandomBytes. For hosts and tests
    // whose source can fail on demand.
    static void setRandomSource(RandomSource source);
    // The installation's values, from its settings: the engine key as 32 hex digits, the
    // 9-byte label, the constant. False (nothing changed) for a malformed key or label.
    static bool setInstallationValues(const char* engineKeyHex, const char* challengeLabel, uint32_t whitening);
    static void clearInstallationValues();
    // The 14-byte label of relay-key fingerprints; false (nothing changed) for another length
    // or before the other values are set.
    static bool setFingerprintLabel(const char* label);
    // The IM service's store key as 32 hex digits; false (nothing changed) for another form
    // or before the other values are set.
    static bool setIMStoreKey(const char* keyHex);
    // Null until the installation values are set.
    static const YxInstallationValues* getInstallationValues();
    // Zeroes a secret's bytes in a way the compiler cannot drop as a dead store.
    static void wipe(void* bytes, std::size_t size);

    YxBlob getDRUVANKey() const;
    // Whether the generator holds a key from the platform source; without one it hands out
    // nothing.
    bool isSeeded() const { return seeded_; }
    // n random bytes; a null blob when the platform source failed and still fails.
    YxBlob getRandomData(uint32_t n);
    // A fresh IV block from the generator; false (dst untouched) when it has no key.
    bool nextIV(unsigned char* dst);

    YxBlob encryptAES(const YxBlob& key, const YxBlob& data);
    YxBlob decryptAES(const YxBlob& key, const YxBlob& data);

    static int encrypt_Rijndael_128_CBC(unsigned char* out, const unsigned char* key, const unsigned char* chaining,
                                        const unsigned char* in, uint32_t length);
    static int decrypt_Rijndael_128_CBC(unsigned char* out, const unsigned char* key, const unsigned char* chaining,
                                        const unsigned char* in, uint32_t length);
    // The number of rounds (10, 12, 14), 0 for a key size other than 128, 192 or 256 bits.
    static int aesSetUpEncryptionKey(const unsigned char* key, uint32_t* schedule, int keyBits);
    static int aesSetUpDecryptionKey(const unsigned char* key, uint32_t* schedule, int keyBits);
    static void aesEncryptBlock(const uint32_t* schedule, int rounds, const unsigned char* in, unsigned char* out);
    static void aesDecryptBlock(const uint32_t* schedule, int rounds, const unsigned char* in, unsigned char* out);
    // CBC decryption of the whole blocks in length bytes, chaining updated to the last cipher
    // block; in and out may be one buffer.
    static void aesDecryptCbc(const uint32_t* schedule, int rounds, unsigned char* chaining, const unsigned char* in,
                              unsigned char* out, uint32_t length);
    // The same by the block function alone, which serves processors without AES instructions.
    static void aesDecryptCbcByTables(const uint32_t* schedule, int rounds, unsigned char* chaining,
                                      const unsigned char* in, unsigned char* out, uint32_t length);

    static void md5Digest(unsigned char* out, const unsigned char* in, uint32_t length);
    static YxBlob md5(const YxBlob& data);
    static YxBlob hmac(const YxBlob& key, const YxBlob& data, uint16_t kind);
    // HMAC-SHA-256 under key of the challenge label and the challenge; null without a label.
    static YxBlob getAuthChallengeResponse(const YxBlob& key, const YxBlob& challenge);
    // HMAC-SHA-256 under key of the fingerprint label: names the key without showing it;
    // null without a label.
    static YxBlob getKeyFingerprint(const YxBlob& key);
    static YxBlob deriveAESKey(const YxBlob& sharedSecret, const YxBlob& partyInfo, const YxTransportAddress* a,
                               const YxTransportAddress* b);
    static uint32_t adler32(const YxBlob& data, uint32_t initial);

    // keys[0] gets a clamped private key, keys[1] its public key; false when the generator
    // has no key.
    bool generateCurve25519KeyPair(YxBlob* keys);
    static YxBlob generateCurve25519SharedSecret(const YxBlob& privateKey, const YxBlob& peerPublicKey);

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    bool seed();
    void nextOutputBlock();
    void generatorOutput(unsigned char* out);

    unsigned char zeroBlock_[16] = {};
    unsigned char ivBlock_[16] = {};
    uint32_t blockCount_ = 0;
    unsigned char counter_[16] = {};
    unsigned char generatorKey_[16] = {};
    unsigned char outputBlock_[16] = {};
    uint32_t outputPosition_ = 0;
    YxBlob engineKey_;
    bool seeded_ = false;
};
