#include "core/SecCrypto.h"

#include "base/le_bytes.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/seed.h>

namespace {

// One number of a key record: its size field and its byte string.
struct KeyNumber {
    uint16_t* pSize;
    uint8_t** ppBytes;
};

void free_numbers(const KeyNumber* numbers, int count)
{
    for (int i = 0; i < count; ++i)
        SecFreeMemory(reinterpret_cast<void**>(numbers[i].ppBytes), *numbers[i].pSize);
}

BIGNUM* number_to_bn(const uint8_t* pBytes, uint16_t size)
{
    return pBytes ? BN_bin2bn(pBytes, size, nullptr) : nullptr;
}

// Converts `count` numbers of a record into new big numbers; on a failure every one
// made so far is freed and false returned.
bool numbers_to_bns(const uint8_t* const* bytes, const uint16_t* sizes, BIGNUM** out, int count)
{
    for (int i = 0; i < count; ++i) {
        out[i] = number_to_bn(bytes[i], sizes[i]);
        if (!out[i]) {
            for (int j = 0; j < i; ++j)
                BN_clear_free(out[j]);
            return false;
        }
    }
    return true;
}

// Fills a record's numbers from big numbers; on a failure what was written is wiped.
int32_t bns_to_numbers(const BIGNUM* const* bns, const KeyNumber* numbers, int count)
{
    for (int i = 0; i < count; ++i) {
        const int32_t result = SecCrBn2Bin(numbers[i].ppBytes, numbers[i].pSize, bns[i]);
        if (result != SEC_CR_SUCCESS) {
            free_numbers(numbers, i);
            return result;
        }
    }
    return SEC_CR_SUCCESS;
}

template <typename Record>
Record* new_record()
{
    return static_cast<Record*>(OPENSSL_zalloc(sizeof(Record)));
}

void private_numbers(tagSecRSAPrivateKey* k, KeyNumber (&n)[8])
{
    n[0] = {&k->modulusSize, &k->pModulus};
    n[1] = {&k->publicExponentSize, &k->pPublicExponent};
    n[2] = {&k->privateExponentSize, &k->pPrivateExponent};
    n[3] = {&k->prime1Size, &k->pPrime1};
    n[4] = {&k->prime2Size, &k->pPrime2};
    n[5] = {&k->exponent1Size, &k->pExponent1};
    n[6] = {&k->exponent2Size, &k->pExponent2};
    n[7] = {&k->coefficientSize, &k->pCoefficient};
}

void load_round_keys(const uint8_t* pKeyRecord, SEED_KEY_SCHEDULE* ks)
{
    for (uint32_t i = 0; i < 32; ++i)
        ks->data[i] = le32_get(pKeyRecord + 4 * i);
}

}  // namespace

int32_t SecCrRSAPublic2Cr(RSA** ppRsa, const tagSecRSAPublicKey* pPuKey)
{
    RSA* rsa = RSA_new();
    if (!rsa)
        return SEC_CR_ERR_MEMORY;
    const uint8_t* bytes[2] = {pPuKey->pModulus, pPuKey->pExponent};
    const uint16_t sizes[2] = {pPuKey->modulusSize, pPuKey->exponentSize};
    BIGNUM* bn[2];
    if (!numbers_to_bns(bytes, sizes, bn, 2)) {
        RSA_free(rsa);
        return SEC_CR_ERR_PUBLIC_KEY;
    }
    RSA_set0_key(rsa, bn[0], bn[1], nullptr);
    *ppRsa = rsa;
    return SEC_CR_SUCCESS;
}

int32_t SecCrRSAPrivate2Cr(RSA** ppRsa, const tagSecRSAPrivateKey* pPrKey)
{
    RSA* rsa = RSA_new();
    if (!rsa)
        return SEC_CR_ERR_MEMORY;
    const uint8_t* bytes[8] = {pPrKey->pModulus,   pPrKey->pPublicExponent, pPrKey->pPrivateExponent,
                               pPrKey->pPrime1,    pPrKey->pPrime2,         pPrKey->pExponent1,
                               pPrKey->pExponent2, pPrKey->pCoefficient};
    const uint16_t sizes[8] = {pPrKey->modulusSize,   pPrKey->publicExponentSize, pPrKey->privateExponentSize,
                               pPrKey->prime1Size,    pPrKey->prime2Size,         pPrKey->exponent1Size,
                               pPrKey->exponent2Size, pPrKey->coefficientSize};
    BIGNUM* bn[8];
    if (!numbers_to_bns(bytes, sizes, bn, 8)) {
        RSA_free(rsa);
        return SEC_CR_ERR_PRIVATE_KEY;
    }
    RSA_set0_key(rsa, bn[0], bn[1], bn[2]);
    RSA_set0_factors(rsa, bn[3], bn[4]);
    RSA_set0_crt_params(rsa, bn[5], bn[6], bn[7]);
    *ppRsa = rsa;
    return SEC_CR_SUCCESS;
}

int32_t SecCrRSAPublic2SecCr(tagSecRSAPublicKey** ppRSAPuKey, const RSA* pRsa)
{
    const bool bAllocated = *ppRSAPuKey == nullptr;
    if (bAllocated && !(*ppRSAPuKey = new_record<tagSecRSAPublicKey>()))
        return SEC_CR_ERR_MEMORY;
    tagSecRSAPublicKey* k = *ppRSAPuKey;
    const KeyNumber numbers[2] = {{&k->exponentSize, &k->pExponent}, {&k->modulusSize, &k->pModulus}};
    const BIGNUM* bns[2] = {RSA_get0_e(pRsa), RSA_get0_n(pRsa)};
    const int32_t result = bns_to_numbers(bns, numbers, 2);
    if (result != SEC_CR_SUCCESS && bAllocated)
        SecCrFreeRSAPublicKey(ppRSAPuKey);
    return result;
}

int32_t SecCrRSAPrivate2SecCr(tagSecRSAPrivateKey** ppRSAPrKey, const RSA* pRsa)
{
    const bool bAllocated = *ppRSAPrKey == nullptr;
    if (bAllocated && !(*ppRSAPrKey = new_record<tagSecRSAPrivateKey>()))
        return SEC_CR_ERR_MEMORY;
    KeyNumber numbers[8];
    private_numbers(*ppRSAPrKey, numbers);
    const BIGNUM* bns[8] = {RSA_get0_n(pRsa), RSA_get0_e(pRsa),    RSA_get0_d(pRsa),    RSA_get0_p(pRsa),
                            RSA_get0_q(pRsa), RSA_get0_dmp1(pRsa), RSA_get0_dmq1(pRsa), RSA_get0_iqmp(pRsa)};
    const int32_t result = bns_to_numbers(bns, numbers, 8);
    if (result != SEC_CR_SUCCESS && bAllocated)
        SecCrFreeRSAPrivateKey(ppRSAPrKey);
    return result;
}

int32_t SecCrBn2Bin(uint8_t** ppOut, uint16_t* pOutSize, const BIGNUM* pBN)
{
    if (!pBN)
        return SEC_CR_ERR_BN_CONVERSION;
    const int size = (BN_num_bits(pBN) + 7) / 8;
    if (size > 0xFFFF)
        return SEC_CR_ERR_BN_CONVERSION;
    const bool bAllocated = *ppOut == nullptr;
    if (bAllocated && !(*ppOut = static_cast<uint8_t*>(OPENSSL_malloc(size > 0 ? size : 1))))
        return SEC_CR_ERR_MEMORY;
    OPENSSL_cleanse(*ppOut, size);
    if (BN_bn2bin(pBN, *ppOut) != size) {
        if (bAllocated)
            SecFreeMemory(reinterpret_cast<void**>(ppOut), size);
        return SEC_CR_ERR_BN_CONVERSION;
    }
    *pOutSize = uint16_t(size);
    return SEC_CR_SUCCESS;
}

void SecFreeMemory(void** ppBuffer, uint32_t size)
{
    if (!ppBuffer || !*ppBuffer)
        return;
    OPENSSL_cleanse(*ppBuffer, size);
    OPENSSL_free(*ppBuffer);
    *ppBuffer = nullptr;
}

void SecCrFreeRSAPublicKey(tagSecRSAPublicKey** ppKey)
{
    if (!ppKey || !*ppKey)
        return;
    tagSecRSAPublicKey* k = *ppKey;
    const KeyNumber numbers[2] = {{&k->exponentSize, &k->pExponent}, {&k->modulusSize, &k->pModulus}};
    free_numbers(numbers, 2);
    SecFreeMemory(reinterpret_cast<void**>(ppKey), sizeof(tagSecRSAPublicKey));
}

void SecCrFreeRSAPrivateKey(tagSecRSAPrivateKey** ppKey)
{
    if (!ppKey || !*ppKey)
        return;
    KeyNumber numbers[8];
    private_numbers(*ppKey, numbers);
    free_numbers(numbers, 8);
    SecFreeMemory(reinterpret_cast<void**>(ppKey), sizeof(tagSecRSAPrivateKey));
}

void SecSeedEncryptBlock(uint8_t* pBlock, const uint8_t* pKeyRecord)
{
    SEED_KEY_SCHEDULE ks;
    load_round_keys(pKeyRecord, &ks);
    SEED_encrypt(pBlock, pBlock, &ks);
    OPENSSL_cleanse(&ks, sizeof(ks));
}

void SecSeedDecryptBlock(uint8_t* pBlock, const uint8_t* pKeyRecord)
{
    SEED_KEY_SCHEDULE ks;
    load_round_keys(pKeyRecord, &ks);
    SEED_decrypt(pBlock, pBlock, &ks);
    OPENSSL_cleanse(&ks, sizeof(ks));
}

namespace {

constexpr uint32_t kChainedWord0 = 0, kChainedWord16 = 64;

void chain_key(uint8_t* pKeyRecord, uint32_t uCipherWord)
{
    le32_put(pKeyRecord + kChainedWord0, le32_get(pKeyRecord + kChainedWord0) + uCipherWord);
    le32_put(pKeyRecord + kChainedWord16, le32_get(pKeyRecord + kChainedWord16) + uCipherWord);
}

}  // namespace

void SecSeedChainEncrypt(uint8_t* pKeyRecord, uint8_t* pData, uint32_t uBlocks)
{
    for (uint32_t i = 0; i < uBlocks; ++i) {
        uint8_t* block = pData + i * SEC_SEED_BLOCK_SIZE;
        SecSeedEncryptBlock(block, pKeyRecord);
        chain_key(pKeyRecord, le32_get(block));
    }
}

void SecSeedChainDecrypt(uint8_t* pKeyRecord, uint8_t* pData, uint32_t uBlocks)
{
    for (uint32_t i = 0; i < uBlocks; ++i) {
        uint8_t* block = pData + i * SEC_SEED_BLOCK_SIZE;
        const uint32_t uCipherWord = le32_get(block);
        SecSeedDecryptBlock(block, pKeyRecord);
        chain_key(pKeyRecord, uCipherWord);
    }
}
