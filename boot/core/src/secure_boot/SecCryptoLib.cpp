// The suite's handles are the library's own objects under the suite's names: a
// SecCrRsa is an RSA key object, a SecCrBigNum a BIGNUM. Key schedules the callers hold
// are copied into the library's type for each use and wiped after it.
#include "SecCryptoLib.h"

#include "base/le_bytes.h"

#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/des.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/seed.h>
#include <openssl/sha.h>

#include <cstring>

namespace crypto_lib {

static_assert(SHA1_DIGEST_SIZE == SHA_DIGEST_LENGTH);
static_assert(sizeof(SecCrDesKeySchedule) == sizeof(DES_key_schedule));
static_assert(alignof(SecCrDesKeySchedule) >= alignof(DES_key_schedule));
static_assert(SEC_SEED_BLOCK_SIZE == SEED_BLOCK_SIZE);

namespace {

constexpr uint32_t kSeedRoundKeys = SEC_SEED_KEY_RECORD_SIZE / 4;
static_assert(sizeof(SEED_KEY_SCHEDULE::data) / sizeof(SEED_KEY_SCHEDULE::data[0]) == kSeedRoundKeys);

RSA* rsa_of(SecCrRsa* p) { return reinterpret_cast<RSA*>(p); }
const RSA* rsa_of(const SecCrRsa* p) { return reinterpret_cast<const RSA*>(p); }
const BIGNUM* bn_of(const SecCrBigNum* p) { return reinterpret_cast<const BIGNUM*>(p); }

BIGNUM* number_to_bn(const uint8_t* pBytes, uint16_t size)
{
    return pBytes ? BN_bin2bn(pBytes, size, nullptr) : nullptr;
}

// Converts `count` numbers into new big numbers; on a failure every one made so far is
// freed and false returned.
bool numbers_to_bns(const uint8_t* const* ppBytes, const uint16_t* pSizes, BIGNUM** out, int count)
{
    for (int i = 0; i < count; ++i) {
        out[i] = number_to_bn(ppBytes[i], pSizes[i]);
        if (!out[i]) {
            for (int j = 0; j < i; ++j)
                BN_clear_free(out[j]);
            return false;
        }
    }
    return true;
}

// One SEED block in place, one way or the other. The suite keeps the round keys as they
// stand: no key schedule is derived from them.
void seed_block(uint8_t* pBlock, const uint8_t* pKeyRecord,
                void (*cipher)(const unsigned char*, unsigned char*, const SEED_KEY_SCHEDULE*))
{
    SEED_KEY_SCHEDULE ks;
    for (uint32_t i = 0; i < kSeedRoundKeys; ++i)
        ks.data[i] = le32_get(pKeyRecord + 4 * i);
    cipher(pBlock, pBlock, &ks);
    OPENSSL_cleanse(&ks, sizeof(ks));
}

}  // namespace

void cleanse(void* p, size_t size) { OPENSSL_cleanse(p, size); }

void sha1(const uint8_t* pData, size_t size, uint8_t digest[SHA1_DIGEST_SIZE]) { SHA1(pData, size, digest); }

bool random_bytes(uint8_t* pOut, uint32_t size) { return RAND_bytes(pOut, int(size)) == 1; }

void* alloc_zeroed(size_t size) { return OPENSSL_zalloc(size); }

void free_memory(void* p) { OPENSSL_free(p); }

RsaMade rsa_from_numbers(const uint8_t* const* ppBytes, const uint16_t* pSizes, int count, SecCrRsa** ppRsa)
{
    RSA* rsa = RSA_new();
    if (!rsa)
        return RsaMade::OutOfMemory;
    BIGNUM* bn[RSA_PRIVATE_NUMBERS] = {};
    if (!numbers_to_bns(ppBytes, pSizes, bn, count)) {
        RSA_free(rsa);
        return RsaMade::BadNumber;
    }
    RSA_set0_key(rsa, bn[kModulus], bn[kPublicExponent], bn[kPrivateExponent]);
    if (count == RSA_PRIVATE_NUMBERS) {
        RSA_set0_factors(rsa, bn[kPrime1], bn[kPrime2]);
        RSA_set0_crt_params(rsa, bn[kExponent1], bn[kExponent2], bn[kCoefficient]);
    }
    *ppRsa = reinterpret_cast<SecCrRsa*>(rsa);
    return RsaMade::Yes;
}

void rsa_free(SecCrRsa* pRsa) { RSA_free(rsa_of(pRsa)); }

const SecCrBigNum* rsa_number(const SecCrRsa* pRsa, RsaNumber which)
{
    const RSA* rsa = rsa_of(pRsa);
    const BIGNUM* numbers[RSA_PRIVATE_NUMBERS] = {RSA_get0_n(rsa),    RSA_get0_e(rsa),   RSA_get0_d(rsa),
                                                  RSA_get0_p(rsa),    RSA_get0_q(rsa),   RSA_get0_dmp1(rsa),
                                                  RSA_get0_dmq1(rsa), RSA_get0_iqmp(rsa)};
    return reinterpret_cast<const SecCrBigNum*>(numbers[which]);
}

int rsa_size(const SecCrRsa* pRsa) { return RSA_size(rsa_of(pRsa)); }

int rsa_public_open(const SecCrRsa* pRsa, const uint8_t* pBlock, uint32_t size, uint8_t* pOut)
{
    // The library takes the key as writable for its blinding and caching, not to change it.
    RSA* rsa = const_cast<RSA*>(rsa_of(pRsa));
    return RSA_public_decrypt(int(size), pBlock, pOut, rsa, RSA_PKCS1_PADDING);
}

int bn_num_bytes(const SecCrBigNum* pBN) { return BN_num_bytes(bn_of(pBN)); }

int bn_to_bytes(const SecCrBigNum* pBN, uint8_t* pOut) { return BN_bn2bin(bn_of(pBN), pOut); }

void seed_encrypt_block(uint8_t* pBlock, const uint8_t* pKeyRecord) { seed_block(pBlock, pKeyRecord, SEED_encrypt); }

void seed_decrypt_block(uint8_t* pBlock, const uint8_t* pKeyRecord) { seed_block(pBlock, pKeyRecord, SEED_decrypt); }

bool des_set_key(const uint8_t key[8], SecCrDesKeySchedule* pSchedule)
{
    DES_cblock raw;
    std::memcpy(raw, key, sizeof(raw));
    DES_set_odd_parity(&raw);
    DES_key_schedule ks;
    const bool ok = DES_set_key_checked(&raw, &ks) == 0;
    if (ok)
        std::memcpy(pSchedule->bytes, &ks, sizeof(ks));
    OPENSSL_cleanse(raw, sizeof(raw));
    OPENSSL_cleanse(&ks, sizeof(ks));
    return ok;
}

void des_ede2_encrypt(const SecCrDesKeySchedule* pK1, const SecCrDesKeySchedule* pK2, const uint8_t in[8],
                      uint8_t out[8])
{
    DES_key_schedule k1, k2;
    std::memcpy(&k1, pK1->bytes, sizeof(k1));
    std::memcpy(&k2, pK2->bytes, sizeof(k2));
    DES_cblock block;
    std::memcpy(block, in, sizeof(block));
    DES_ecb3_encrypt(&block, &block, &k1, &k2, &k1, DES_ENCRYPT);
    std::memcpy(out, block, sizeof(block));
    OPENSSL_cleanse(block, sizeof(block));
    OPENSSL_cleanse(&k1, sizeof(k1));
    OPENSSL_cleanse(&k2, sizeof(k2));
}

}  // namespace crypto_lib
