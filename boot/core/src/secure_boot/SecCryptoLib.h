// The crypto library behind the crypto suite. Only SecCryptoLib.cpp sees the library's
// headers: the rest of the boot loader asks it for digests, wipes, random bytes, SEED,
// DES and the RSA public operation over plain bytes, and holds the library's objects only
// as the suite's opaque handles (core/SecCrypto.h) or fixed key-schedule records
// (core/SecRandom.h).
#pragma once

#include "core/SecCrypto.h"
#include "core/SecRandom.h"

#include <cstddef>
#include <cstdint>

namespace crypto_lib {

constexpr uint32_t SHA1_DIGEST_SIZE = 20;

// Overwrites `size` bytes with zeros in a way the compiler may not leave out.
void cleanse(void* p, size_t size);
void sha1(const uint8_t* pData, size_t size, uint8_t digest[SHA1_DIGEST_SIZE]);
// Fresh entropy from the library's generator; false when it has none to give.
bool random_bytes(uint8_t* pOut, uint32_t size);

// Memory from the library's allocator, zeroed; nullptr when none is left.
void* alloc_zeroed(size_t size);
void free_memory(void* p);

// The numbers of an RSA key, in the order the suite's key records list them; a public
// key is the first two.
enum RsaNumber { kModulus, kPublicExponent, kPrivateExponent, kPrime1, kPrime2, kExponent1, kExponent2, kCoefficient };
constexpr int RSA_PUBLIC_NUMBERS = 2, RSA_PRIVATE_NUMBERS = 8;

enum class RsaMade { Yes, OutOfMemory, BadNumber };
// A key object from `count` big-endian numbers (RSA_PUBLIC_NUMBERS or RSA_PRIVATE_NUMBERS),
// given in RsaNumber order; `*ppRsa` is set only when it is made.
RsaMade rsa_from_numbers(const uint8_t* const* ppBytes, const uint16_t* pSizes, int count, SecCrRsa** ppRsa);
void rsa_free(SecCrRsa* pRsa);
// The number the key holds, or nullptr when it has none.
const SecCrBigNum* rsa_number(const SecCrRsa* pRsa, RsaNumber which);
// The size of the key's modulus in bytes: the size of the blocks it opens.
int rsa_size(const SecCrRsa* pRsa);
// The public operation on one `size`-byte block with the type-1 padding check: the length
// of the content written to `pOut` (room for `size` bytes), or -1 when the block fails.
int rsa_public_open(const SecCrRsa* pRsa, const uint8_t* pBlock, uint32_t size, uint8_t* pOut);

int bn_num_bytes(const SecCrBigNum* pBN);
// The number big-endian in bn_num_bytes bytes; the count written.
int bn_to_bytes(const SecCrBigNum* pBN, uint8_t* pOut);

// SEED on one block in place with the round keys of a SEC_SEED_KEY_RECORD_SIZE record.
void seed_encrypt_block(uint8_t* pBlock, const uint8_t* pKeyRecord);
void seed_decrypt_block(uint8_t* pBlock, const uint8_t* pKeyRecord);

// The DES key schedule of an 8-byte key, its parity first made odd; false for a weak key.
bool des_set_key(const uint8_t key[8], SecCrDesKeySchedule* pSchedule);
// Two-key triple DES (K1, K2, K1) on one 8-byte block.
void des_ede2_encrypt(const SecCrDesKeySchedule* pK1, const SecCrDesKeySchedule* pK2, const uint8_t in[8],
                      uint8_t out[8]);

}  // namespace crypto_lib
