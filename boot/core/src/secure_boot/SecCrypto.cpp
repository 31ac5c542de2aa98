#include "core/SecCrypto.h"

#include "SecCryptoLib.h"
#include "base/le_bytes.h"

namespace {

using crypto_lib::RSA_PRIVATE_NUMBERS;
using crypto_lib::RSA_PUBLIC_NUMBERS;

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

// Fills a record's numbers from a key object's, in the order of `which`; on a failure
// what was written is wiped.
int32_t key_to_numbers(const SecCrRsa* pRsa, const crypto_lib::RsaNumber* which, const KeyNumber* numbers, int count)
{
    for (int i = 0; i < count; ++i) {
        const int32_t result =
            SecCrBn2Bin(numbers[i].ppBytes, numbers[i].pSize, crypto_lib::rsa_number(pRsa, which[i]));
        if (result != SEC_CR_SUCCESS) {
            free_numbers(numbers, i);
            return result;
        }
    }
    return SEC_CR_SUCCESS;
}

// A key object from a record's numbers, in crypto_lib::RsaNumber order.
int32_t numbers_to_key(SecCrRsa** ppRsa, const uint8_t* const* bytes, const uint16_t* sizes, int count,
                       int32_t badNumber)
{
    switch (crypto_lib::rsa_from_numbers(bytes, sizes, count, ppRsa)) {
        case crypto_lib::RsaMade::Yes: return SEC_CR_SUCCESS;
        case crypto_lib::RsaMade::OutOfMemory: return SEC_CR_ERR_MEMORY;
        case crypto_lib::RsaMade::BadNumber: break;
    }
    return badNumber;
}

template <typename Record>
Record* new_record()
{
    return static_cast<Record*>(crypto_lib::alloc_zeroed(sizeof(Record)));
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

}  // namespace

int32_t SecCrRSAPublic2Cr(SecCrRsa** ppRsa, const tagSecRSAPublicKey* pPuKey)
{
    const uint8_t* bytes[RSA_PUBLIC_NUMBERS] = {pPuKey->pModulus, pPuKey->pExponent};
    const uint16_t sizes[RSA_PUBLIC_NUMBERS] = {pPuKey->modulusSize, pPuKey->exponentSize};
    return numbers_to_key(ppRsa, bytes, sizes, RSA_PUBLIC_NUMBERS, SEC_CR_ERR_PUBLIC_KEY);
}

int32_t SecCrRSAPrivate2Cr(SecCrRsa** ppRsa, const tagSecRSAPrivateKey* pPrKey)
{
    const uint8_t* bytes[RSA_PRIVATE_NUMBERS] = {pPrKey->pModulus,   pPrKey->pPublicExponent, pPrKey->pPrivateExponent,
                                                 pPrKey->pPrime1,    pPrKey->pPrime2,         pPrKey->pExponent1,
                                                 pPrKey->pExponent2, pPrKey->pCoefficient};
    const uint16_t sizes[RSA_PRIVATE_NUMBERS] = {
        pPrKey->modulusSize, pPrKey->publicExponentSize, pPrKey->privateExponentSize, pPrKey->prime1Size,
        pPrKey->prime2Size,  pPrKey->exponent1Size,      pPrKey->exponent2Size,       pPrKey->coefficientSize};
    return numbers_to_key(ppRsa, bytes, sizes, RSA_PRIVATE_NUMBERS, SEC_CR_ERR_PRIVATE_KEY);
}

int32_t SecCrRSAPublic2SecCr(tagSecRSAPublicKey** ppRSAPuKey, const SecCrRsa* pRsa)
{
    const bool bAllocated = *ppRSAPuKey == nullptr;
    if (bAllocated && !(*ppRSAPuKey = new_record<tagSecRSAPublicKey>()))
        return SEC_CR_ERR_MEMORY;
    tagSecRSAPublicKey* k = *ppRSAPuKey;
    const KeyNumber numbers[2] = {{&k->exponentSize, &k->pExponent}, {&k->modulusSize, &k->pModulus}};
    const crypto_lib::RsaNumber which[2] = {crypto_lib::kPublicExponent, crypto_lib::kModulus};
    const int32_t result = key_to_numbers(pRsa, which, numbers, 2);
    if (result != SEC_CR_SUCCESS && bAllocated)
        SecCrFreeRSAPublicKey(ppRSAPuKey);
    return result;
}

int32_t SecCrRSAPrivate2SecCr(tagSecRSAPrivateKey** ppRSAPrKey, const SecCrRsa* pRsa)
{
    const bool bAllocated = *ppRSAPrKey == nullptr;
    if (bAllocated && !(*ppRSAPrKey = new_record<tagSecRSAPrivateKey>()))
        return SEC_CR_ERR_MEMORY;
    KeyNumber numbers[RSA_PRIVATE_NUMBERS];
    private_numbers(*ppRSAPrKey, numbers);
    const crypto_lib::RsaNumber which[RSA_PRIVATE_NUMBERS] = {
        crypto_lib::kModulus, crypto_lib::kPublicExponent, crypto_lib::kPrivateExponent, crypto_lib::kPrime1,
        crypto_lib::kPrime2,  crypto_lib::kExponent1,      crypto_lib::kExponent2,       crypto_lib::kCoefficient};
    const int32_t result = key_to_numbers(pRsa, which, numbers, RSA_PRIVATE_NUMBERS);
    if (result != SEC_CR_SUCCESS && bAllocated)
        SecCrFreeRSAPrivateKey(ppRSAPrKey);
    return result;
}

int32_t SecCrBn2Bin(uint8_t** ppOut, uint16_t* pOutSize, const SecCrBigNum* pBN)
{
    if (!pBN)
        return SEC_CR_ERR_BN_CONVERSION;
    const int size = crypto_lib::bn_num_bytes(pBN);
    if (size > 0xFFFF)
        return SEC_CR_ERR_BN_CONVERSION;
    const bool bAllocated = *ppOut == nullptr;
    if (bAllocated && !(*ppOut = static_cast<uint8_t*>(crypto_lib::alloc_zeroed(size > 0 ? size : 1))))
        return SEC_CR_ERR_MEMORY;
    crypto_lib::cleanse(*ppOut, size);
    if (crypto_lib::bn_to_bytes(pBN, *ppOut) != size) {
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
    crypto_lib::cleanse(*ppBuffer, size);
    crypto_lib::free_memory(*ppBuffer);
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

void SecCrFreeRSA(SecCrRsa** ppRsa)
{
    if (!ppRsa || !*ppRsa)
        return;
    crypto_lib::rsa_free(*ppRsa);
    *ppRsa = nullptr;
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
    crypto_lib::seed_encrypt_block(pBlock, pKeyRecord);
}

void SecSeedDecryptBlock(uint8_t* pBlock, const uint8_t* pKeyRecord)
{
    crypto_lib::seed_decrypt_block(pBlock, pKeyRecord);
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
