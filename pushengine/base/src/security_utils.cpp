#include "yx/base/security_utils.h"

#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <initializer_list>

#include "yx/base/allocator.h"
#include "yx/base/curve25519.h"
#include "yx/base/digest.h"
#include "yx/base/logger.h"
#include "yx/base/string_utils.h"
#include "yx/base/transport_address.h"

namespace {

constexpr uint32_t kBlocksBeforeReseed = 100000;
constexpr uint32_t kBlocksPerKeyChange = 10;

YxSecurityUtils::RandomSource gRandomSource = nullptr;
YxInstallationValues gInstallation;
bool gInstallationSet = false;

bool drawFromPlatform(unsigned char* buffer, unsigned long length)
{
    return gRandomSource ? gRandomSource(buffer, length) : YxSecurityUtils::getRandomBytes(buffer, length);
}

void reportUnseeded()
{
    if (YxLogger* log = YxLogger::getLogger("util"))
        log->error("the platform's random source failed; no random data until it works again");
}

}  // namespace

void* YxSecurityUtils::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxSecurityUtils::operator delete(void* block) noexcept { yx_free(block); }

void YxSecurityUtils::setRandomSource(RandomSource source) { gRandomSource = source; }

namespace {

// 32 hex digits into the 16 bytes; false (bytes unspecified) for anything else.
bool sixteenBytesOfHex(const char* hex, unsigned char* bytes)
{
    return hex && std::strlen(hex) == 32 &&
           std::all_of(hex, hex + 32, [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }) &&
           YxHexToBinary(hex, bytes, 16) == 16;
}

}  // namespace

bool YxSecurityUtils::setInstallationValues(const char* engineKeyHex, const char* challengeLabel, uint32_t whitening)
{
    YxInstallationValues values{};
    if (!sixteenBytesOfHex(engineKeyHex, values.engineKey))
        return false;
    if (!challengeLabel || std::strlen(challengeLabel) != sizeof values.challengeLabel)
        return false;
    std::memcpy(values.challengeLabel, challengeLabel, sizeof values.challengeLabel);
    values.whitening = whitening;
    gInstallation = values;
    gInstallationSet = true;
    return true;
}

bool YxSecurityUtils::setFingerprintLabel(const char* label)
{
    if (!gInstallationSet || !label || std::strlen(label) != sizeof gInstallation.fingerprintLabel)
        return false;
    std::memcpy(gInstallation.fingerprintLabel, label, sizeof gInstallation.fingerprintLabel);
    gInstallation.hasFingerprintLabel = true;
    return true;
}

bool YxSecurityUtils::setIMStoreKey(const char* keyHex)
{
    unsigned char key[16];
    if (!gInstallationSet || !sixteenBytesOfHex(keyHex, key))
        return false;
    std::memcpy(gInstallation.imStoreKey, key, sizeof key);
    wipe(key, sizeof key);
    gInstallation.hasIMStoreKey = true;
    return true;
}

void YxSecurityUtils::clearInstallationValues()
{
    wipe(&gInstallation, sizeof gInstallation);
    gInstallationSet = false;
}

void YxSecurityUtils::wipe(void* bytes, std::size_t size)
{
    volatile unsigned char* p = static_cast<volatile unsigned char*>(bytes);
    while (size--)
        *p++ = 0;
}

const YxInstallationValues* YxSecurityUtils::getInstallationValues()
{
    return gInstallationSet ? &gInstallation : nullptr;
}

YxSecurityUtils::YxSecurityUtils()
{
    seed();
    if (gInstallationSet)
        engineKey_ = YxBlob(gInstallation.engineKey, sizeof gInstallation.engineKey);
}

YxSecurityUtils::~YxSecurityUtils()
{
    wipe(generatorKey_, sizeof generatorKey_);
    wipe(outputBlock_, sizeof outputBlock_);
}

bool YxSecurityUtils::seed()
{
    unsigned char fresh[32];
    if (!drawFromPlatform(fresh, sizeof fresh)) {
        reportUnseeded();
        return false;
    }
    std::memcpy(generatorKey_, fresh, 16);
    std::memcpy(outputBlock_, fresh + 16, 16);
    wipe(fresh, sizeof fresh);
    std::memset(counter_, 0, sizeof counter_);
    blockCount_ = 0;
    outputPosition_ = 0;
    seeded_ = true;
    return true;
}

YxBlob YxSecurityUtils::getDRUVANKey() const { return engineKey_; }

void YxSecurityUtils::generatorOutput(unsigned char* out)
{
    for (unsigned char& byte : counter_)
        if (++byte != 0)
            break;
    uint32_t schedule[kAesScheduleWords];
    const int rounds = aesSetUpEncryptionKey(generatorKey_, schedule, 128);
    aesEncryptBlock(schedule, rounds, counter_, out);
    wipe(schedule, sizeof schedule);
}

void YxSecurityUtils::nextOutputBlock()
{
    if (++blockCount_ > kBlocksBeforeReseed) {
        unsigned char fresh[16];
        if (!drawFromPlatform(fresh, sizeof fresh)) {
            seeded_ = false;
            reportUnseeded();
            return;
        }
        for (int i = 0; i < 16; ++i)
            generatorKey_[i] ^= fresh[i];
        wipe(fresh, sizeof fresh);
        std::memset(counter_, 0, sizeof counter_);
        blockCount_ = 0;
    } else if (blockCount_ % kBlocksPerKeyChange == 0) {
        generatorOutput(generatorKey_);
    }
    generatorOutput(outputBlock_);
    outputPosition_ = 0;
}

YxBlob YxSecurityUtils::getRandomData(uint32_t n)
{
    if (!seeded_ && !seed())
        return YxBlob();
    YxBlob data(n);
    unsigned char* out = data.getData();
    if (!out && n > 0)
        return YxBlob();
    for (uint32_t at = 0; at < n;) {
        if (outputPosition_ == 16) {
            nextOutputBlock();
            if (!seeded_)
                return YxBlob();
        }
        const uint32_t take = std::min<uint32_t>(n - at, 16 - outputPosition_);
        std::memcpy(out + at, outputBlock_ + outputPosition_, take);
        outputPosition_ += take;
        at += take;
    }
    return data;
}

bool YxSecurityUtils::nextIV(unsigned char* dst)
{
    const YxBlob iv = getRandomData(16);
    if (iv.getSize() != 16)
        return false;
    std::memcpy(ivBlock_, iv.getData(), 16);
    std::memcpy(dst, ivBlock_, 16);
    return true;
}

YxBlob YxSecurityUtils::encryptAES(const YxBlob& key, const YxBlob& data)
{
    if (key.getSize() < 16)
        return YxBlob();
    const uint32_t size = data.getSize();
    const uint32_t padding = 16 - size % 16;
    YxBlob out(size + padding + 32);
    unsigned char* bytes = out.getData();
    if (!bytes || !nextIV(bytes))
        return YxBlob();
    YxHMAC mac(key, yx::kDigestMD5);
    mac.update(data);
    if (!mac.finishToLength(bytes + 16, 16))
        return YxBlob();
    if (size > 0)
        std::memcpy(bytes + 32, data.getData(), size);
    std::memset(bytes + 32 + size, static_cast<int>(padding), padding);
    if (!encrypt_Rijndael_128_CBC(bytes, key.getData(), zeroBlock_, bytes, out.getSize()))
        return YxBlob();
    return out;
}

YxBlob YxSecurityUtils::decryptAES(const YxBlob& key, const YxBlob& data)
{
    const uint32_t size = data.getSize();
    if (key.getSize() < 16 || size % 16 != 0 || size < 32)
        return YxBlob();
    YxBlob plain(size);
    unsigned char* bytes = plain.getData();
    if (!bytes || !decrypt_Rijndael_128_CBC(bytes, key.getData(), zeroBlock_, data.getData(), size))
        return YxBlob();
    // Every padding byte is checked: a garbled last block must not pass as sixteen bytes of
    // padding after intact data. The padding and the MAC are both checked before either
    // verdict counts, so the time taken does not tell a bad padding from a bad MAC.
    if (size < 48)
        return YxBlob();  // no room for a byte of padding: a length anyone can see
    const uint32_t last = bytes[size - 1];
    const bool lengthOk = last >= 1 && last <= 16;
    const uint32_t padding = lengthOk ? last : 16;
    unsigned char paddingMismatch = 0;
    for (uint32_t i = size - padding; i < size; ++i)
        paddingMismatch |= bytes[i] ^ static_cast<unsigned char>(padding);
    YxBlob result(bytes + 32, size - 32 - padding);
    unsigned char expected[16];
    YxHMAC mac(key, yx::kDigestMD5);
    mac.update(result);
    const bool macOk = mac.finishToLength(expected, 16) && yx::constantTimeEqual(expected, bytes + 16, 16);
    if (!(lengthOk & (paddingMismatch == 0) & macOk) || (result.isNull() && size - 32 - padding > 0))
        return YxBlob();
    return result;
}

void YxSecurityUtils::md5Digest(unsigned char* out, const unsigned char* in, uint32_t length)
{
    YxMD5DigestOutputStream digest;
    digest.write(in, length);
    std::memcpy(out, digest.getDigest(), 16);
}

YxBlob YxSecurityUtils::md5(const YxBlob& data)
{
    YxBlob digest(16);
    if (digest.getData())
        md5Digest(digest.getData(), data.getData(), data.getSize());
    return digest;
}

YxBlob YxSecurityUtils::hmac(const YxBlob& key, const YxBlob& data, uint16_t kind)
{
    YxHMAC mac(key, kind);
    mac.update(data);
    return mac.finish();
}

YxBlob YxSecurityUtils::getAuthChallengeResponse(const YxBlob& key, const YxBlob& challenge)
{
    if (!gInstallationSet)
        return YxBlob();
    YxHMAC mac(key, yx::kDigestSHA256);
    mac.update(gInstallation.challengeLabel, sizeof gInstallation.challengeLabel);
    mac.update(challenge);
    return mac.finishFullLength();
}

YxBlob YxSecurityUtils::getKeyFingerprint(const YxBlob& key)
{
    if (!gInstallationSet || !gInstallation.hasFingerprintLabel)
        return YxBlob();
    YxHMAC mac(key, yx::kDigestSHA256);
    mac.update(gInstallation.fingerprintLabel, sizeof gInstallation.fingerprintLabel);
    return mac.finishFullLength();
}

YxBlob YxSecurityUtils::deriveAESKey(const YxBlob& sharedSecret, const YxBlob& partyInfo, const YxTransportAddress* a,
                                     const YxTransportAddress* b)
{
    static const char kLabel[] = "AES128bitCBC";
    YxSHA256DigestOutputStream digest;
    digest.writeInt(uint32_t{1});
    digest.write(sharedSecret.getData(), sharedSecret.getSize());
    digest.write(partyInfo.getData(), partyInfo.getSize());
    digest.write(reinterpret_cast<const unsigned char*>(kLabel), sizeof kLabel - 1);
    for (const YxTransportAddress* address : {a, b})
        if (address)
            address->serialize(&digest);
    return YxBlob(digest.getDigest(), 16);
}

uint32_t YxSecurityUtils::adler32(const YxBlob& data, uint32_t initial)
{
    return static_cast<uint32_t>(::adler32(initial, data.getData(), data.getSize()));
}

bool YxSecurityUtils::generateCurve25519KeyPair(YxBlob* keys)
{
    YxBlob privateKey = getRandomData(32);
    YxBlob publicKey(32);
    if (privateKey.getSize() != 32 || !publicKey.getData())
        return false;
    keygen25519(privateKey.getData(), publicKey.getData());
    keys[0] = privateKey;
    keys[1] = publicKey;
    return true;
}

YxBlob YxSecurityUtils::generateCurve25519SharedSecret(const YxBlob& privateKey, const YxBlob& peerPublicKey)
{
    if (privateKey.getSize() != 32 || peerPublicKey.getSize() != 32)
        return YxBlob();
    YxBlob secret(32);
    unsigned char* out = secret.getData();
    if (!out)
        return YxBlob();
    secret25519(privateKey.getData(), peerPublicKey.getData(), out);
    // A low-order peer key gives the all-zero secret, which any attacker can predict.
    static const unsigned char kZero[32] = {};
    if (yx::constantTimeEqual(out, kZero, 32))
        return YxBlob();
    return secret;
}
