// The platform crypto suite's thin layer over the RSA library: key records in the
// suite's own form (sizes and big-endian byte strings) converted to and from the
// library's key objects, key material wiped before it is freed, and the SEED block
// cipher on a ready round-key array.
#pragma once

#include <cstdint>

constexpr int32_t SEC_CR_SUCCESS = 0;
constexpr int32_t SEC_CR_ERR_MEMORY = -15001;
constexpr int32_t SEC_CR_ERR_RANDOM = -15004;
constexpr int32_t SEC_CR_ERR_BN_CONVERSION = -15105;
constexpr int32_t SEC_CR_ERR_PRIVATE_KEY = -15301;
constexpr int32_t SEC_CR_ERR_PUBLIC_KEY = -15302;

struct tagSecRSAPublicKey {
    uint16_t exponentSize;
    uint8_t* pExponent;
    uint16_t modulusSize;
    uint8_t* pModulus;
};

struct tagSecRSAPrivateKey {
    uint16_t modulusSize;
    uint8_t* pModulus;
    uint16_t publicExponentSize;
    uint8_t* pPublicExponent;
    uint16_t privateExponentSize;
    uint8_t* pPrivateExponent;
    uint16_t prime1Size;
    uint8_t* pPrime1;
    uint16_t prime2Size;
    uint8_t* pPrime2;
    uint16_t exponent1Size;
    uint8_t* pExponent1;
    uint16_t exponent2Size;
    uint8_t* pExponent2;
    uint16_t coefficientSize;
    uint8_t* pCoefficient;
};

// The library's RSA key object and big number behind handles only the suite opens. A
// SecCrRsa is the library's own key object and a SecCrBigNum its own big number, so a
// program that links the library itself may hand its objects in and take them back.
struct SecCrRsa;
struct SecCrBigNum;

int32_t SecCrRSAPublic2Cr(SecCrRsa** ppRsa, const tagSecRSAPublicKey* pPuKey);
int32_t SecCrRSAPrivate2Cr(SecCrRsa** ppRsa, const tagSecRSAPrivateKey* pPrKey);
int32_t SecCrRSAPublic2SecCr(tagSecRSAPublicKey** ppRSAPuKey, const SecCrRsa* pRsa);
int32_t SecCrRSAPrivate2SecCr(tagSecRSAPrivateKey** ppRSAPrKey, const SecCrRsa* pRsa);
int32_t SecCrBn2Bin(uint8_t** ppOut, uint16_t* pOutSize, const SecCrBigNum* pBN);

void SecFreeMemory(void** ppBuffer, uint32_t size);
void SecCrFreeRSAPublicKey(tagSecRSAPublicKey** ppKey);
void SecCrFreeRSAPrivateKey(tagSecRSAPrivateKey** ppKey);
// Frees a key object the conversions above made; *ppRsa becomes nullptr.
void SecCrFreeRSA(SecCrRsa** ppRsa);

// SEED on one 16-byte block in place; the 128-byte key record holds the 32 round-key
// words, little-endian, used as they stand (no key schedule is derived from it).
constexpr uint32_t SEC_SEED_BLOCK_SIZE = 16;
constexpr uint32_t SEC_SEED_KEY_RECORD_SIZE = 128;
void SecSeedEncryptBlock(uint8_t* pBlock, const uint8_t* pKeyRecord);
void SecSeedDecryptBlock(uint8_t* pBlock, const uint8_t* pKeyRecord);

// The chained SEED mode of this system: after each 16-byte block its first cipher-text
// word is added to round-key words 0 and 16, so every block depends on all before it.
// The key record carries the chain from one call to the next.
void SecSeedChainEncrypt(uint8_t* pKeyRecord, uint8_t* pData, uint32_t uBlocks);
void SecSeedChainDecrypt(uint8_t* pKeyRecord, uint8_t* pData, uint32_t uBlocks);
