// Images that arrive encrypted in the chained SEED mode, decrypted piece by piece as the
// download writer passes them on.
#include "core/testing/secure_boot_fixture.h"

#include "core/SysSecBootDecrypt.h"

#include <openssl/seed.h>

namespace {

using vorn::hw::run_end_of;

constexpr uint32_t kPiece = 4096;

// The image maker's side, written against the crypto library's SEED directly.
struct EncryptedImage {
    Bytes plain;
    Bytes cipher;
    Bytes key_record;  // the round keys as they travel in the certificate
    uint32_t range;
};

EncryptedImage encrypt_image(uint32_t size, uint32_t range, bool with_check_value, uint32_t plain_head = 0)
{
    EncryptedImage image{make_image(size, 5).bytes, {}, Bytes(128), range};
    const uint8_t raw_key[16] = {0x47, 0x06, 0x48, 0x08, 0x51, 0xE6, 0x1B, 0xE8,
                                 0x5D, 0x74, 0xBF, 0xB3, 0xFD, 0x95, 0x61, 0x85};
    SEED_KEY_SCHEDULE ks;
    SEED_set_key(raw_key, &ks);
    for (uint32_t i = 0; i < 32; ++i)
        le32_put(image.key_record.data() + 4 * i, uint32_t(ks.data[i]));
    if (with_check_value)
        std::copy(image.key_record.begin() + 112, image.key_record.end(), image.plain.begin() + range - 16);
    image.cipher = image.plain;
    for (uint32_t off = plain_head; off + 16 <= range; off += 16) {
        uint8_t* block = image.cipher.data() + off;
        SEED_encrypt(block, block, &ks);
        const uint32_t word = le32_get(block);
        ks.data[0] = uint32_t(ks.data[0] + word);
        ks.data[16] = uint32_t(ks.data[16] + word);
    }
    return image;
}

class ImageDecrypt : public SecureBootTest {
public:
    Bytes cert_for(const EncryptedImage& image, const RsaKey& signer)
    {
        Bytes cert(SECBOOT_CERT_SIZE, 0);
        le32_put(cert.data() + CERT_BINARY_MAGIC, SECBOOT_BINARY_MAGIC);
        le32_put(cert.data() + CERT_ENC_ENABLED_MAGIC, SECBOOT_BINARY_MAGIC);
        le32_put(cert.data() + CERT_ENC_RANGE, image.range);
        std::copy(image.key_record.begin(), image.key_record.end(), cert.begin() + CERT_RAND_KEY);
        std::copy(image.cipher.begin() + image.range - 16, image.cipher.begin() + image.range,
                  cert.begin() + CERT_LAST_ENC_VALUE);
        sign(cert, signer);
        return cert;
    }

    void sign(Bytes& cert, const RsaKey& signer)
    {
        const Bytes signature = openssl_tool::sign_raw(
            dir(), signer, openssl_tool::sha1(dir(), Bytes(cert.begin(), cert.begin() + CERT_SIGNATURE)));
        std::copy(signature.begin(), signature.end(), cert.begin() + CERT_SIGNATURE);
    }

    using Decrypt = uint32_t (*)(const uint8_t*, uint32_t, uint32_t, uint8_t*);

    // Passes the image through in pieces as the writer does; the results, piece by piece.
    std::vector<uint32_t> pass(const Bytes& cert, Bytes& data, Decrypt decrypt = SysSecBootDecryptCode)
    {
        std::vector<uint32_t> results;
        for (uint32_t off = 0; off < data.size(); off += kPiece) {
            const uint32_t len = std::min<uint32_t>(kPiece, uint32_t(data.size()) - off);
            results.push_back(decrypt(cert.data(), off, len, data.data() + off));
        }
        return results;
    }
};

TEST_F(ImageDecrypt, AnEncryptedImageComesOutPlainUpToItsRange)
{
    // 40,000 bytes, 32,768 of them encrypted: the piece that reaches 32,768 is checked
    // there, and the rest comes as it is.
    const EncryptedImage image = encrypt_image(40000, 32768, true);
    const Bytes cert = cert_for(image, keys.mass_production);
    Bytes data = image.cipher;
    const std::vector<uint32_t> results = pass(cert, data);
    const std::vector<uint32_t> expected = {0, 0, 0, 0, 0, 0, 0, 0, 13, 13};
    EXPECT_EQ(results, expected);
    EXPECT_EQ(data, image.plain);
}

TEST_F(ImageDecrypt, TheEndOfTheRangeIsChecked)
{
    struct Case {
        const char* what;
        bool check_value_in_image;
        bool wrong_end_value;
        Decrypt decrypt;
        uint32_t last_result;
    };
    const Case cases[] = {
        {"wrong end value", true, true, SysSecBootDecryptCode, 8},
        {"wrong end value, no final check", true, true, SysSecBootDecryptBinary, 8},
        {"no check value in the image", false, false, SysSecBootDecryptCode, 8},
        {"no check value, no final check", false, false, SysSecBootDecryptBinary, 0},
    };
    for (const Case& c : cases) {
        const EncryptedImage image = encrypt_image(3 * kPiece, 3 * kPiece, c.check_value_in_image);
        Bytes cert = cert_for(image, keys.mass_production);
        if (c.wrong_end_value) {
            cert[CERT_LAST_ENC_VALUE] ^= 0x80;
            sign(cert, keys.mass_production);
        }
        Bytes data = image.cipher;
        const std::vector<uint32_t> results = pass(cert, data, c.decrypt);
        EXPECT_EQ(results, (std::vector<uint32_t>{0, 0, c.last_result})) << c.what;
        // A wrong end value is caught before anything of the last piece is decrypted.
        if (c.wrong_end_value) {
            EXPECT_TRUE(std::equal(data.begin() + 2 * kPiece, data.end(), image.cipher.begin() + 2 * kPiece)) << c.what;
        }
    }
}

TEST_F(ImageDecrypt, APlainImageIsLeftAsItCame)
{
    const EncryptedImage image = encrypt_image(2 * kPiece, 2 * kPiece, true);
    Bytes cert = cert_for(image, keys.mass_production);
    le32_put(cert.data() + CERT_ENC_ENABLED_MAGIC, 0);
    Bytes data = image.cipher;
    EXPECT_EQ(pass(cert, data), (std::vector<uint32_t>{13, 13}));
    EXPECT_EQ(data, image.cipher);
}

TEST_F(ImageDecrypt, MisalignedBuffersAreRefused)
{
    const EncryptedImage image = encrypt_image(kPiece, kPiece, true);
    const Bytes cert = cert_for(image, keys.mass_production);
    Bytes data = image.cipher;
    data.push_back(0);
    EXPECT_EQ(SysSecBootDecryptCode(cert.data(), 0, kPiece, data.data() + 1), 3u);
    Bytes shifted(cert.size() + 1);
    std::copy(cert.begin(), cert.end(), shifted.begin() + 1);
    EXPECT_EQ(SysSecBootDecryptCode(shifted.data() + 1, 0, kPiece, data.data()), 3u);
}

TEST_F(ImageDecrypt, EqualCipherBlocksDecryptDifferently)
{
    EncryptedImage image = encrypt_image(kPiece, kPiece, false);
    std::copy(image.cipher.begin(), image.cipher.begin() + 16, image.cipher.begin() + 160);
    const Bytes cert = cert_for(image, keys.mass_production);
    Bytes data = image.cipher;
    ASSERT_EQ(SysSecBootDecryptBinary(cert.data(), 0, kPiece, data.data()), 0u);
    EXPECT_FALSE(std::equal(data.begin(), data.begin() + 16, data.begin() + 160));
}

TEST_F(ImageDecrypt, APlainHeadStaysPlain)
{
    const EncryptedImage image = encrypt_image(2 * kPiece, 2 * kPiece, true, 64);
    const Bytes cert = cert_for(image, keys.mass_production);
    Bytes data = image.cipher;
    EXPECT_EQ(SysSecBootDecryptCodeEx(cert.data(), 0, kPiece, data.data(), 64), 0u);
    EXPECT_EQ(SysSecBootDecryptCodeEx(cert.data(), kPiece, kPiece, data.data() + kPiece, 64), 0u);
    EXPECT_EQ(data, image.plain);
}

TEST_F(ImageDecrypt, TheKeyIsReleasedOnlyByATrustedSignature)
{
    const EncryptedImage image = encrypt_image(kPiece, kPiece, true);
    uint8_t key[128];
    const Bytes genuine = cert_for(image, keys.mass_production);
    EXPECT_EQ(SysSecBootGetBinaryKey(genuine.data(), key), 0u);
    EXPECT_EQ(Bytes(key, key + 128), image.key_record);

    const Bytes foreign = cert_for(image, keys.stranger);
    EXPECT_EQ(SysSecBootGetBinaryKey(foreign.data(), key), 6u);
    EXPECT_EQ(Bytes(key, key + 128), Bytes(128, 0));
    Bytes tampered = genuine;
    le32_put(tampered.data() + CERT_ENC_RANGE, 2 * kPiece);
    EXPECT_EQ(SysSecBootGetBinaryKey(tampered.data(), key), 9u);

    // The writer's first piece under a certificate that does not verify stops the phone.
    for (const Bytes* cert : {&foreign, const_cast<const Bytes*>(&tampered)}) {
        Bytes data = image.cipher;
        EXPECT_TRUE(halted(run_end_of([&] { SysSecBootDecryptCode(cert->data(), 0, kPiece, data.data()); })));
    }
}

}  // namespace
