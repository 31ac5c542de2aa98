#include "core/SecRandom.h"

#include "core/SecCrypto.h"
#include "SecCryptoLib.h"
#include "base/le_bytes.h"

#include <cstring>

namespace {

SecX917State gstRandomState = {.k1 = {}, .k2 = {}, .v = {}, .uClock = 0, .bKeysNeeded = true};

void triple_des(const SecX917State* s, const uint8_t in[8], uint8_t out[8])
{
    crypto_lib::des_ede2_encrypt(&s->k1, &s->k2, in, out);
}

void xor8(const uint8_t a[8], const uint8_t b[8], uint8_t out[8])
{
    for (int i = 0; i < 8; ++i)
        out[i] = a[i] ^ b[i];
}

// Eight bytes of seed: the head of a SHA-1 digest of fresh entropy from the platform's
// source (the crypto library's own generator on this build).
bool seed_bytes(uint8_t out[8])
{
    uint8_t material[32];
    uint8_t digest[crypto_lib::SHA1_DIGEST_SIZE];
    const bool ok = crypto_lib::random_bytes(material, sizeof(material));
    crypto_lib::sha1(material, sizeof(material), digest);
    std::memcpy(out, digest, 8);
    crypto_lib::cleanse(material, sizeof(material));
    crypto_lib::cleanse(digest, sizeof(digest));
    return ok;
}

bool ensure_keys()
{
    if (!gstRandomState.bKeysNeeded)
        return true;
    uint8_t k1[8], k2[8], v[8];
    const bool ok = seed_bytes(k1) && seed_bytes(k2) && seed_bytes(v) && SecX917Seed(&gstRandomState, k1, k2, v);
    crypto_lib::cleanse(k1, sizeof(k1));
    crypto_lib::cleanse(k2, sizeof(k2));
    crypto_lib::cleanse(v, sizeof(v));
    return ok;
}

}  // namespace

int SecX917Seed(SecX917State* pState, const uint8_t k1[8], const uint8_t k2[8], const uint8_t v[8])
{
    const bool ok1 = crypto_lib::des_set_key(k1, &pState->k1);
    const bool ok2 = crypto_lib::des_set_key(k2, &pState->k2);
    if (!ok1 || !ok2)
        return 0;
    std::memcpy(pState->v, v, sizeof(pState->v));
    pState->bKeysNeeded = false;
    return 1;
}

void SecX917NextBlock(SecX917State* pState, uint8_t out[8])
{
    uint8_t dt[8] = {};
    le32_put(dt, pState->uClock++);
    uint8_t i[8], work[8];
    triple_des(pState, dt, i);
    xor8(i, pState->v, work);
    triple_des(pState, work, out);
    xor8(out, i, work);
    triple_des(pState, work, pState->v);
    crypto_lib::cleanse(i, sizeof(i));
    crypto_lib::cleanse(work, sizeof(work));
}

void SecX917Fill(SecX917State* pState, uint8_t* out, uint32_t outLen)
{
    uint8_t block[8];
    for (uint32_t done = 0; done < outLen; done += sizeof(block)) {
        SecX917NextBlock(pState, block);
        const uint32_t n = outLen - done < sizeof(block) ? outLen - done : uint32_t(sizeof(block));
        std::memcpy(out + done, block, n);
    }
    crypto_lib::cleanse(block, sizeof(block));
}

int SecCrGetRandomBytes(uint8_t* out, uint32_t outLen)
{
    if (!ensure_keys())
        return 0;
    SecX917Fill(&gstRandomState, out, outLen);
    return 1;
}

int getRandomByte(uint8_t* out, uint32_t outLen) { return SecCrGetRandomBytes(out, outLen); }

int32_t SecCrGenerateRandomNumber(uint8_t** ppOut, uint32_t outSize)
{
    const bool bAllocated = *ppOut == nullptr;
    if (bAllocated && !(*ppOut = static_cast<uint8_t*>(crypto_lib::alloc_zeroed(outSize > 0 ? outSize : 1))))
        return SEC_CR_ERR_MEMORY;
    if (SecCrGetRandomBytes(*ppOut, outSize) == 1)
        return SEC_CR_SUCCESS;
    if (bAllocated)
        SecFreeMemory(reinterpret_cast<void**>(ppOut), outSize);
    return SEC_CR_ERR_RANDOM;
}
