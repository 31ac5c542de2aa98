// The crypto suite's layer: SEED against the published vectors, key records against the
// RSA library's own objects, and the X9.17 generator against the library's triple DES.
#include "core/SecCrypto.h"
#include "core/SecRandom.h"
#include "base/le_bytes.h"

#include <gtest/gtest.h>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>
#include <openssl/seed.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using Block = std::array<uint8_t, 16>;

Block hex_block(const char* hex)
{
    Block b{};
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = uint8_t(std::stoul(std::string(hex + 2 * i, 2), nullptr, 16));
    return b;
}

// The suite takes the round keys as they stand; the library's own schedule makes them.
std::array<uint8_t, 128> round_key_record(const Block& key)
{
    SEED_KEY_SCHEDULE ks;
    SEED_set_key(key.data(), &ks);
    std::array<uint8_t, 128> record{};
    for (size_t i = 0; i < 32; ++i)
        le32_put(record.data() + 4 * i, uint32_t(ks.data[i]));
    return record;
}

TEST(SecSeed, BlockCipherMatchesThePublishedVectors)
{
    struct Case {
        const char* key;
        const char* plain;
        const char* cipher;
    };
    const Case cases[] = {
        {"00000000000000000000000000000000", "000102030405060708090A0B0C0D0E0F", "5EBAC6E0054E166819AFF1CC6D346CDB"},
        {"000102030405060708090A0B0C0D0E0F", "00000000000000000000000000000000", "C11F22F20140505084483597E4370F43"},
        {"4706480851E61BE85D74BFB3FD956185", "83A2F8A288641FB9A4E9A5CC2F131C7D", "EE54D13EBCAE706D226BC3142CD40D4A"},
        {"28DBC3BC49FFD87DCFA509B11D422BE7", "B41E6BE2EBA84A148E2EED84593C5EC7", "9B9B7BFCD1813CB95D0B3618F40F5122"},
    };
    for (const Case& c : cases) {
        const auto record = round_key_record(hex_block(c.key));
        Block block = hex_block(c.plain);
        SecSeedEncryptBlock(block.data(), record.data());
        EXPECT_EQ(block, hex_block(c.cipher)) << c.key;
        SecSeedDecryptBlock(block.data(), record.data());
        EXPECT_EQ(block, hex_block(c.plain)) << c.key;
    }
}

struct RsaDeleter {
    void operator()(RSA* r) const { RSA_free(r); }
};
using RsaPtr = std::unique_ptr<RSA, RsaDeleter>;

// The suite's handles are the library's own objects under the suite's names.
const SecCrRsa* handle_of(const RSA* rsa) { return reinterpret_cast<const SecCrRsa*>(rsa); }
const SecCrBigNum* handle_of(const BIGNUM* bn) { return reinterpret_cast<const SecCrBigNum*>(bn); }
RSA* object_of(SecCrRsa* rsa) { return reinterpret_cast<RSA*>(rsa); }

RsaPtr generate_rsa(int bits)
{
    RsaPtr rsa(RSA_new());
    BIGNUM* e = BN_new();
    BN_set_word(e, RSA_F4);
    EXPECT_EQ(RSA_generate_key_ex(rsa.get(), bits, e, nullptr), 1);
    BN_free(e);
    return rsa;
}

TEST(SecCrKeys, PrivateKeyRoundTripsThroughTheSuiteRecord)
{
    RsaPtr original = generate_rsa(512);
    tagSecRSAPrivateKey* record = nullptr;
    ASSERT_EQ(SecCrRSAPrivate2SecCr(&record, handle_of(original.get())), SEC_CR_SUCCESS);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->modulusSize, 64);
    SecCrRsa* converted = nullptr;
    ASSERT_EQ(SecCrRSAPrivate2Cr(&converted, record), SEC_CR_SUCCESS);
    RsaPtr back(object_of(converted));
    const BIGNUM* (*getters[])(const RSA*) = {RSA_get0_n, RSA_get0_e,    RSA_get0_d,    RSA_get0_p,
                                              RSA_get0_q, RSA_get0_dmp1, RSA_get0_dmq1, RSA_get0_iqmp};
    for (auto get : getters)
        EXPECT_EQ(BN_cmp(get(original.get()), get(back.get())), 0);
    EXPECT_EQ(RSA_check_key(back.get()), 1);
    SecCrFreeRSAPrivateKey(&record);
    EXPECT_EQ(record, nullptr);
}

TEST(SecCrKeys, PublicKeyRecordOpensWhatThePrivateKeySigned)
{
    RsaPtr signer = generate_rsa(512);
    tagSecRSAPublicKey* record = nullptr;
    ASSERT_EQ(SecCrRSAPublic2SecCr(&record, handle_of(signer.get())), SEC_CR_SUCCESS);
    EXPECT_EQ(record->exponentSize, 3);
    SecCrRsa* verifier = nullptr;
    ASSERT_EQ(SecCrRSAPublic2Cr(&verifier, record), SEC_CR_SUCCESS);

    const uint8_t content[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    uint8_t signature[64], opened[64];
    ASSERT_EQ(RSA_private_encrypt(sizeof(content), content, signature, signer.get(), RSA_PKCS1_PADDING), 64);
    EXPECT_EQ(RSA_public_decrypt(64, signature, opened, object_of(verifier), RSA_PKCS1_PADDING), 20);
    EXPECT_EQ(std::memcmp(opened, content, sizeof(content)), 0);
    // The leak check sees the key object go.
    SecCrFreeRSA(&verifier);
    EXPECT_EQ(verifier, nullptr);
    SecCrFreeRSAPublicKey(&record);
}

TEST(SecCrKeys, ModulusWithALeadingZeroByteIsTheSameNumber)
{
    RsaPtr key = generate_rsa(512);
    std::vector<uint8_t> modulus(65, 0);
    BN_bn2bin(RSA_get0_n(key.get()), modulus.data() + 1);
    uint8_t exponent[3] = {0x01, 0x00, 0x01};
    const tagSecRSAPublicKey with_zero = {3, exponent, 65, modulus.data()};
    const tagSecRSAPublicKey without_zero = {3, exponent, 64, modulus.data() + 1};
    SecCrRsa *a = nullptr, *b = nullptr;
    ASSERT_EQ(SecCrRSAPublic2Cr(&a, &with_zero), SEC_CR_SUCCESS);
    ASSERT_EQ(SecCrRSAPublic2Cr(&b, &without_zero), SEC_CR_SUCCESS);
    RsaPtr ra(object_of(a)), rb(object_of(b));
    EXPECT_EQ(BN_cmp(RSA_get0_n(ra.get()), RSA_get0_n(key.get())), 0);
    EXPECT_EQ(BN_cmp(RSA_get0_n(ra.get()), RSA_get0_n(rb.get())), 0);
}

TEST(SecCrKeys, ARecordWithoutItsNumbersIsRefused)
{
    uint8_t exponent[3] = {0x01, 0x00, 0x01};
    const tagSecRSAPublicKey no_modulus = {3, exponent, 0, nullptr};
    SecCrRsa* rsa = nullptr;
    EXPECT_EQ(SecCrRSAPublic2Cr(&rsa, &no_modulus), SEC_CR_ERR_PUBLIC_KEY);
    EXPECT_EQ(rsa, nullptr);
    tagSecRSAPrivateKey no_numbers{};
    EXPECT_EQ(SecCrRSAPrivate2Cr(&rsa, &no_numbers), SEC_CR_ERR_PRIVATE_KEY);
    EXPECT_EQ(rsa, nullptr);
}

TEST(SecCrKeys, Bn2BinWritesBigEndianIntoAGivenOrNewArray)
{
    BIGNUM* bn = nullptr;
    BN_hex2bn(&bn, "10203");
    uint8_t given[3] = {0xAA, 0xAA, 0xAA};
    uint8_t* out = given;
    uint16_t size = 0;
    ASSERT_EQ(SecCrBn2Bin(&out, &size, handle_of(bn)), SEC_CR_SUCCESS);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(given[0], 0x01);
    EXPECT_EQ(given[2], 0x03);

    uint8_t* fresh = nullptr;
    ASSERT_EQ(SecCrBn2Bin(&fresh, &size, handle_of(bn)), SEC_CR_SUCCESS);
    EXPECT_EQ(std::memcmp(fresh, given, 3), 0);
    SecFreeMemory(reinterpret_cast<void**>(&fresh), size);
    EXPECT_EQ(fresh, nullptr);
    EXPECT_EQ(SecCrBn2Bin(&fresh, &size, nullptr), SEC_CR_ERR_BN_CONVERSION);
    BN_free(bn);
}

TEST(SecCrKeys, FreeingNothingDoesNothing)
{
    tagSecRSAPublicKey* pub = nullptr;
    tagSecRSAPrivateKey* priv = nullptr;
    SecCrRsa* rsa = nullptr;
    void* buffer = nullptr;
    SecCrFreeRSAPublicKey(&pub);
    SecCrFreeRSAPrivateKey(&priv);
    SecCrFreeRSA(&rsa);
    SecFreeMemory(&buffer, 16);
    SecCrFreeRSAPublicKey(nullptr);
    SecCrFreeRSA(nullptr);
    EXPECT_EQ(pub, nullptr);
}

// Triple DES with keys K1, K2, K1 in ECB mode, by the library's cipher object.
std::array<uint8_t, 8> ede(const uint8_t k1[8], const uint8_t k2[8], const std::array<uint8_t, 8>& in)
{
    uint8_t key[16];
    std::memcpy(key, k1, 8);
    std::memcpy(key + 8, k2, 8);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    EVP_EncryptInit_ex(ctx, EVP_des_ede_ecb(), nullptr, key, nullptr);
    EVP_CIPHER_CTX_set_padding(ctx, 0);
    std::array<uint8_t, 8> out{};
    int n = 0;
    EVP_EncryptUpdate(ctx, out.data(), &n, in.data(), 8);
    EVP_CIPHER_CTX_free(ctx);
    return out;
}

std::array<uint8_t, 8> xor8(const std::array<uint8_t, 8>& a, const std::array<uint8_t, 8>& b)
{
    std::array<uint8_t, 8> r{};
    for (int i = 0; i < 8; ++i)
        r[i] = a[i] ^ b[i];
    return r;
}

TEST(SecRandom, X917BlocksFollowTheStandardOverTheLibrarysTripleDes)
{
    // Keys with odd parity already, so the schedule takes them as they are.
    const uint8_t k1[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const uint8_t k2[8] = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    const uint8_t v0[8] = {9, 8, 7, 6, 5, 4, 3, 2};
    SecX917State state{};
    ASSERT_EQ(SecX917Seed(&state, k1, k2, v0), 1);
    state.uClock = 0x11223344;

    std::array<uint8_t, 8> v;
    std::memcpy(v.data(), v0, 8);
    for (uint32_t n = 0; n < 3; ++n) {
        std::array<uint8_t, 8> dt{};
        le32_put(dt.data(), 0x11223344 + n);
        const auto i = ede(k1, k2, dt);
        const auto r = ede(k1, k2, xor8(i, v));
        v = ede(k1, k2, xor8(r, i));
        std::array<uint8_t, 8> out{};
        SecX917NextBlock(&state, out.data());
        EXPECT_EQ(out, r) << "block " << n;
    }
}

TEST(SecRandom, AWeakKeyInEitherPlaceLeavesTheGeneratorUnkeyed)
{
    const uint8_t good[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const uint8_t weak[8] = {0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE, 0xFE};
    const uint8_t weak_once_odd[8] = {};  // odd parity makes it 01 01 ... 01, a weak key
    const uint8_t v[8] = {};
    struct Case {
        const uint8_t* k1;
        const uint8_t* k2;
    };
    for (const Case& c : {Case{weak, good}, Case{good, weak}, Case{weak_once_odd, good}}) {
        SecX917State state{};
        state.bKeysNeeded = true;
        EXPECT_EQ(SecX917Seed(&state, c.k1, c.k2, v), 0);
        EXPECT_TRUE(state.bKeysNeeded);
    }
}

TEST(SecRandom, ThirteenBytesAreTwoBlocksTheLastOneCut)
{
    const uint8_t k1[8] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};
    const uint8_t k2[8] = {0xFE, 0xDC, 0xBA, 0x98, 0x76, 0x54, 0x32, 0x10};
    const uint8_t v[8] = {};
    SecX917State filled{}, stepped{};
    SecX917Seed(&filled, k1, k2, v);
    SecX917Seed(&stepped, k1, k2, v);
    uint8_t thirteen[13], blocks[16];
    SecX917Fill(&filled, thirteen, sizeof(thirteen));
    SecX917NextBlock(&stepped, blocks);
    SecX917NextBlock(&stepped, blocks + 8);
    EXPECT_EQ(std::memcmp(thirteen, blocks, sizeof(thirteen)), 0);
    EXPECT_EQ(filled.uClock, 2u);
    EXPECT_EQ(std::memcmp(filled.v, stepped.v, 8), 0);
}

TEST(SecRandom, TheSuiteGeneratorFillsAndAllocates)
{
    uint8_t a[32] = {}, b[32] = {};
    EXPECT_EQ(SecCrGetRandomBytes(a, sizeof(a)), 1);
    EXPECT_EQ(getRandomByte(b, sizeof(b)), 1);
    EXPECT_NE(std::memcmp(a, b, sizeof(a)), 0);
    uint8_t* fresh = nullptr;
    ASSERT_EQ(SecCrGenerateRandomNumber(&fresh, 20), SEC_CR_SUCCESS);
    ASSERT_NE(fresh, nullptr);
    SecFreeMemory(reinterpret_cast<void**>(&fresh), 20);
}

}  // namespace
