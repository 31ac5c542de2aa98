#include "core/SysSecBootDecrypt.h"

#include "core/SecCrypto.h"
#include "core/SysSecureBoot.h"
#include "base/le_bytes.h"
#include "SecCryptoLib.h"

#include <cstring>

namespace {

constexpr uint32_t kCheckValueOffset = 112;  // round-key words 28 to 31

// The working round keys of the image being downloaded; they change block by block,
// so pieces must come in order and without gaps.
uint8_t pSecBootBinaryEncryptKey[SEC_SEED_KEY_RECORD_SIZE];

enum class EndCheck { None, CheckValue };

bool aligned4(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 3u) == 0; }

bool is_encrypted(const uint8_t* pCert)
{
    return le32_get(pCert + CERT_ENC_ENABLED_MAGIC) == SECBOOT_BINARY_MAGIC && le32_get(pCert + CERT_ENC_RANGE) != 0;
}

uint32_t decrypt_piece(const uint8_t* pCert, uint32_t off, uint32_t len, uint8_t* pBuf, uint32_t uNonEncOffset,
                       EndCheck check)
{
    if (!aligned4(pCert) || !aligned4(pBuf))
        return SysSecBootResultInvalidParam;
    if (off == 0) {
        if (!is_encrypted(pCert))
            return SysSecBootResultDecryptionNotNeeded;
        SecBootAssert(SysSecBootGetBinaryKey(pCert, pSecBootBinaryEncryptKey) == SysSecBootResultSuccess,
                      SysSecBootResultHackingDetected);
    }
    const uint32_t range = le32_get(pCert + CERT_ENC_RANGE);
    if (!is_encrypted(pCert) || off >= range)
        return SysSecBootResultDecryptionNotNeeded;
    if (len > range - off)
        len = range - off;
    const bool bEnd = off + len == range;
    if (bEnd && (len < SEC_SEED_BLOCK_SIZE ||
                 std::memcmp(pBuf + len - SEC_SEED_BLOCK_SIZE, pCert + CERT_LAST_ENC_VALUE, SEC_SEED_BLOCK_SIZE) != 0))
        return SysSecBootResultDecodeFail;

    const uint32_t start = off == 0 && uNonEncOffset < len ? uNonEncOffset : 0;
    SecSeedChainDecrypt(pSecBootBinaryEncryptKey, pBuf + start, (len - start) / SEC_SEED_BLOCK_SIZE);
    if (!bEnd || check == EndCheck::None)
        return SysSecBootResultSuccess;
    return std::memcmp(pBuf + len - SEC_SEED_BLOCK_SIZE, pSecBootBinaryEncryptKey + kCheckValueOffset,
                       SEC_SEED_BLOCK_SIZE) == 0
               ? SysSecBootResultSuccess
               : SysSecBootResultDecodeFail;
}

}  // namespace

uint32_t SysSecBootGetBinaryKey(const uint8_t* pCertInfo, uint8_t* pDecrypted)
{
    std::memset(pDecrypted, 0, SEC_SEED_KEY_RECORD_SIZE);
    uint8_t digest[crypto_lib::SHA1_DIGEST_SIZE];
    crypto_lib::sha1(pCertInfo, CERT_SIGNATURE, digest);
    const tagSecRSAPublicKey* keys[SECBOOT_TRUSTED_KEYS];
    SysSecBootTrustedKeys(keys);
    uint8_t opened[SECBOOT_HASH_CONTENT_SIZE];
    uint32_t result = SysSecBootResultInvalidVersion;
    for (const tagSecRSAPublicKey* key : keys) {
        if (key && SysSecBootDecryptHash(pCertInfo + CERT_SIGNATURE, opened, key) == SysSecBootResultSuccess) {
            result = std::memcmp(opened, digest, crypto_lib::SHA1_DIGEST_SIZE) == 0 ? SysSecBootResultSuccess
                                                                                    : SysSecBootResultHashFail;
            break;
        }
    }
    if (result == SysSecBootResultSuccess)
        std::memcpy(pDecrypted, pCertInfo + CERT_RAND_KEY, SEC_SEED_KEY_RECORD_SIZE);
    crypto_lib::cleanse(opened, sizeof(opened));
    crypto_lib::cleanse(digest, sizeof(digest));
    return result;
}

uint32_t SysSecBootDecryptCode(const uint8_t* pCertInfo, uint32_t uOffsetFromStart, uint32_t uBufSize,
                               uint8_t* pInOutBuf)
{
    return decrypt_piece(pCertInfo, uOffsetFromStart, uBufSize, pInOutBuf, 0, EndCheck::CheckValue);
}

uint32_t SysSecBootDecryptBinary(const uint8_t* pCertInfo, uint32_t uOffsetFromStart, uint32_t uBufSize,
                                 uint8_t* pInOutBuf)
{
    return decrypt_piece(pCertInfo, uOffsetFromStart, uBufSize, pInOutBuf, 0, EndCheck::None);
}

uint32_t SysSecBootDecryptCodeEx(const uint8_t* pCertInfo, uint32_t uOffsetFromStart, uint32_t uBufSize,
                                 uint8_t* pInOutBuf, uint32_t uNonEncOffset)
{
    return decrypt_piece(pCertInfo, uOffsetFromStart, uBufSize, pInOutBuf, uNonEncOffset, EndCheck::CheckValue);
}
