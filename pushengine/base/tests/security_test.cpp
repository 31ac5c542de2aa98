// AES, the random generator, blob encryption, key derivation, the challenge answer and
// X25519, judged by the cryptography package, hashlib and the test relay's codec module.
#include <gtest/gtest.h>

#include <cstring>
#include <set>

#include "crypto_support.h"
#include "python_judge.h"
#include "relay_codecs.h"
#include "yx/base/curve25519.h"
#include "yx/base/digest.h"
#include "yx/base/security_utils.h"
#include "yx/base/streams.h"
#include "yx/base/transport_address.h"

using namespace yx::test;

namespace {

ByteVector aesBlock(const ByteVector& key, const ByteVector& block, bool decrypt)
{
    uint32_t schedule[YxSecurityUtils::kAesScheduleWords];
    const int bits = static_cast<int>(key.size() * 8);
    const int rounds = decrypt ? YxSecurityUtils::aesSetUpDecryptionKey(key.data(), schedule, bits)
                               : YxSecurityUtils::aesSetUpEncryptionKey(key.data(), schedule, bits);
    EXPECT_EQ(rounds, bits / 32 + 6);
    ByteVector out(16);
    if (decrypt)
        YxSecurityUtils::aesDecryptBlock(schedule, rounds, block.data(), out.data());
    else
        YxSecurityUtils::aesEncryptBlock(schedule, rounds, block.data(), out.data());
    return out;
}

// A platform source that fails when told to.
bool gSourceFails = false;
bool switchableSource(unsigned char* buffer, unsigned long length)
{
    return !gSourceFails && YxSecurityUtils::getRandomBytes(buffer, length);
}

class FailingSource : public ::testing::Test {
protected:
    void SetUp() override { YxSecurityUtils::setRandomSource(switchableSource); }
    void TearDown() override
    {
        gSourceFails = false;
        YxSecurityUtils::setRandomSource(nullptr);
    }
};

}  // namespace

TEST(Aes, BlocksAndCbcEqualTheCryptographyPackage)
{
    std::mt19937 rng(126);
    std::vector<std::string> questions;
    std::vector<std::string> ours;
    for (size_t keyLength : {16, 24, 32})
        for (int i = 0; i < 20; ++i) {
            const ByteVector key = randomBytes(rng, keyLength), block = randomBytes(rng, 16);
            for (bool decrypt : {false, true}) {
                questions.push_back(std::string(decrypt ? "aes-dec " : "aes-enc ") + hexOf(key) + " " + hexOf(block));
                ours.push_back(hexOf(aesBlock(key, block, decrypt)));
            }
        }
    for (int i = 0; i < 30; ++i) {
        const ByteVector key = randomBytes(rng, 16), iv = randomBytes(rng, 16);
        const ByteVector data = randomBytes(rng, 16 * (rng() % 12));
        ByteVector out(data.size());
        ASSERT_EQ(
            YxSecurityUtils::encrypt_Rijndael_128_CBC(out.data(), key.data(), iv.data(), data.data(), data.size()), 1);
        questions.push_back("cbc-enc " + hexOf(key) + " " + hexOf(iv) + " " + hexOf(data));
        ours.push_back(hexOf(out));
        ASSERT_EQ(
            YxSecurityUtils::decrypt_Rijndael_128_CBC(out.data(), key.data(), iv.data(), data.data(), data.size()), 1);
        questions.push_back("cbc-dec " + hexOf(key) + " " + hexOf(iv) + " " + hexOf(data));
        ours.push_back(hexOf(out));
    }
    const auto answers = askPython("crypto_judge.py", questions);
    for (size_t i = 0; i < answers.size() && i < ours.size(); ++i)
        EXPECT_EQ(ours[i], answers[i]) << questions[i];
}

// The CBC run (four blocks at a time where the processor can) equals the block function
// chained by hand, for every key size, in place or not, with and without a partial tail; the
// chaining it leaves is the last whole cipher block, so the next run continues the stream.
TEST(Aes, CbcRunEqualsTheBlockFunctionChained)
{
    std::mt19937 rng(144);
    for (size_t keyLength : {16, 24, 32})
        for (uint32_t length : {0u, 16u, 48u, 64u, 80u, 128u, 144u, 200u})
            for (bool inPlace : {false, true}) {
                SCOPED_TRACE(testing::Message()
                             << keyLength << "-byte key, " << length << " bytes" << (inPlace ? ", in place" : ""));
                const ByteVector key = randomBytes(rng, keyLength), iv = randomBytes(rng, 16);
                const ByteVector cipher = randomBytes(rng, length);
                uint32_t schedule[YxSecurityUtils::kAesScheduleWords];
                const int rounds =
                    YxSecurityUtils::aesSetUpDecryptionKey(key.data(), schedule, static_cast<int>(keyLength * 8));
                ByteVector expected = cipher, chainedByHand = iv;
                for (uint32_t at = 0; at + 16 <= length; at += 16) {
                    YxSecurityUtils::aesDecryptBlock(schedule, rounds, cipher.data() + at, expected.data() + at);
                    for (int i = 0; i < 16; ++i)
                        expected[at + i] ^= chainedByHand[i];
                    chainedByHand.assign(cipher.begin() + at, cipher.begin() + at + 16);
                }
                ByteVector out = inPlace ? cipher : ByteVector(length, 0xA5), chaining = iv;
                if (!inPlace)  // the partial tail is no block: left as it was
                    for (uint32_t i = length / 16 * 16; i < length; ++i)
                        expected[i] = 0xA5;
                YxSecurityUtils::aesDecryptCbc(schedule, rounds, chaining.data(), inPlace ? out.data() : cipher.data(),
                                               out.data(), length);
                EXPECT_EQ(hexOf(out), hexOf(expected));
                EXPECT_EQ(hexOf(chaining), hexOf(chainedByHand));
            }
}

// The CBC run, by the processor's instructions where it has them and by the tables that serve
// where it has not, judged by the cryptography package (OpenSSL underneath) for every key size:
// one block, three, four, five and odd counts past a group of four, in place and not, and a run
// continued from the chaining it left.
TEST(Aes, CbcRunsEqualTheCryptographyPackageForEveryKeySize)
{
    using Run = void (*)(const uint32_t*, int, unsigned char*, const unsigned char*, unsigned char*, uint32_t);
    const Run runs[] = {YxSecurityUtils::aesDecryptCbc, YxSecurityUtils::aesDecryptCbcByTables};
    std::mt19937 rng(1441);
    std::vector<std::string> questions, ours;
    for (Run run : runs)
        for (size_t keyLength : {16, 24, 32})
            for (uint32_t blocks : {1u, 3u, 4u, 5u, 7u, 9u, 13u})
                for (bool inPlace : {false, true}) {
                    const ByteVector key = randomBytes(rng, keyLength), iv = randomBytes(rng, 16);
                    const ByteVector cipher = randomBytes(rng, 16 * blocks);
                    uint32_t schedule[YxSecurityUtils::kAesScheduleWords];
                    const int rounds =
                        YxSecurityUtils::aesSetUpDecryptionKey(key.data(), schedule, static_cast<int>(keyLength * 8));
                    ASSERT_EQ(rounds, static_cast<int>(keyLength / 4 + 6));
                    ByteVector out = inPlace ? cipher : ByteVector(cipher.size()), chaining = iv;
                    const unsigned char* in = inPlace ? out.data() : cipher.data();
                    const uint32_t first = 16 * (blocks / 2);  // two runs, the second from the chaining left
                    run(schedule, rounds, chaining.data(), in, out.data(), first);
                    run(schedule, rounds, chaining.data(), in + first, out.data() + first, 16 * blocks - first);
                    questions.push_back("cbc-dec " + hexOf(key) + " " + hexOf(iv) + " " + hexOf(cipher));
                    ours.push_back(hexOf(out));
                }
    const auto answers = askPython("crypto_judge.py", questions);
    ASSERT_EQ(answers.size(), ours.size());
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(ours[i], answers[i]) << (i < answers.size() / 2 ? "instructions " : "tables ") << questions[i];
}

TEST(Aes, RefusesKeySizesOtherThan128192And256Bits)
{
    uint32_t schedule[YxSecurityUtils::kAesScheduleWords];
    const unsigned char key[32] = {};
    for (int bits : {0, 64, 127, 160, 512})
        EXPECT_EQ(YxSecurityUtils::aesSetUpEncryptionKey(key, schedule, bits), 0) << bits;
}

// Blobs made here open in the relay and the relay's here; every changed byte after the IV
// block, every cut and a wrong key give null.
TEST(BlobEncryption, AgreesWithTheRelayBothWaysAndRefusesChanges)
{
    std::mt19937 rng(1262);
    YxSecurityUtils security;
    std::vector<std::string> questions;
    std::vector<ByteVector> plains;
    for (size_t size : {0, 1, 15, 16, 17, 100, 1000}) {
        const ByteVector key = randomBytes(rng, 16 + rng() % 20), data = randomBytes(rng, size);
        const YxBlob blob = security.encryptAES(blobOf(key), blobOf(data));
        ASSERT_EQ(blob.getSize(), size + (16 - size % 16) + 32);
        questions.push_back("blob-decrypt " + hexOf(key) + " " + hexOf(blob));
        questions.push_back("blob-encrypt " + hexOf(key) + " " + (data.empty() ? "-" : hexOf(data)));
        plains.push_back(data);

        const YxBlob back = security.decryptAES(blobOf(key), blob);
        ASSERT_FALSE(back.isNull());
        EXPECT_EQ(bytesOf(back), data);
        for (uint32_t i = 16; i < blob.getSize(); ++i) {
            ByteVector tampered = bytesOf(blob);
            tampered[i] ^= 0x01;
            EXPECT_TRUE(security.decryptAES(blobOf(key), blobOf(tampered)).isNull()) << size << " byte " << i;
        }
        ByteVector wrongKey = key;
        wrongKey[0] ^= 1;
        EXPECT_TRUE(security.decryptAES(blobOf(wrongKey), blob).isNull());
        ByteVector cut = bytesOf(blob);
        cut.pop_back();
        EXPECT_TRUE(security.decryptAES(blobOf(key), blobOf(cut)).isNull());
        cut.resize(16);
        EXPECT_TRUE(security.decryptAES(blobOf(key), blobOf(cut)).isNull());
    }
    const auto answers = askRelayCodecs(questions);
    for (size_t i = 0; i + 1 < answers.size(); i += 2) {
        EXPECT_EQ(answers[i], hexOf(plains[i / 2]));
        const ByteVector key = bytesOfHex(questions[i + 1].substr(13, questions[i + 1].find(' ', 13) - 13));
        const YxBlob fromRelay = security.decryptAES(blobOf(key), blobOf(bytesOfHex(answers[i + 1])));
        EXPECT_FALSE(fromRelay.isNull());
        EXPECT_EQ(bytesOf(fromRelay), plains[i / 2]);
    }
}

TEST(BlobEncryption, EqualDataUnderOneKeyNeverGivesEqualBlocks)
{
    YxSecurityUtils security;
    const YxBlob key(reinterpret_cast<const unsigned char*>("0123456789abcdef"), 16);
    const YxBlob data(reinterpret_cast<const unsigned char*>("same same same same"), 19);
    std::set<ByteVector> firstBlocks;
    ByteVector previous;
    for (int i = 0; i < 300; ++i) {  // more than the 255 values an IV counter would cycle through
        const ByteVector blob = bytesOf(security.encryptAES(key, data));
        for (size_t block = 0; !previous.empty() && block < blob.size(); block += 16) {
            EXPECT_NE(std::memcmp(blob.data() + block, previous.data() + block, 16), 0) << i << " block " << block;
        }
        firstBlocks.insert(ByteVector(blob.begin(), blob.begin() + 16));
        previous = blob;
    }
    EXPECT_EQ(firstBlocks.size(), 300u);
}

TEST(BlobEncryption, KeysShorterThanSixteenBytesGiveNull)
{
    YxSecurityUtils security;
    const YxBlob data(reinterpret_cast<const unsigned char*>("x"), 1);
    EXPECT_TRUE(security.encryptAES(YxBlob(reinterpret_cast<const unsigned char*>("short"), 5), data).isNull());
    EXPECT_TRUE(security.decryptAES(YxBlob(), YxBlob(32)).isNull());
}

TEST(RandomData, SpansOutputBlocksWithoutRepeatingOne)
{
    YxSecurityUtils security;
    std::set<ByteVector> blocks;
    for (int i = 0; i < 200; ++i) {
        const ByteVector data = bytesOf(security.getRandomData(33));
        ASSERT_EQ(data.size(), 33u);
        for (size_t at = 0; at + 16 <= data.size(); at += 16)
            EXPECT_TRUE(blocks.insert(ByteVector(data.begin() + at, data.begin() + at + 16)).second);
    }
    EXPECT_EQ(security.getRandomData(0).getSize(), 0u);
}

TEST_F(FailingSource, AnUnseededGeneratorHandsOutNoKeysIvsOrData)
{
    gSourceFails = true;
    YxSecurityUtils security;
    EXPECT_FALSE(security.isSeeded());
    EXPECT_TRUE(security.getRandomData(16).isNull());
    unsigned char iv[16] = {};
    EXPECT_FALSE(security.nextIV(iv));
    EXPECT_TRUE(security.encryptAES(YxBlob(16), YxBlob(3)).isNull());
    YxBlob keys[2];
    EXPECT_FALSE(security.generateCurve25519KeyPair(keys));
    EXPECT_TRUE(keys[0].isNull());

    gSourceFails = false;  // the source recovers: the generator seeds on the next use
    EXPECT_EQ(security.getRandomData(16).getSize(), 16u);
    EXPECT_TRUE(security.isSeeded());
}

TEST_F(FailingSource, AFailedReseedStopsTheGenerator)
{
    YxSecurityUtils security;
    ASSERT_EQ(security.getRandomData(16 * 100000).getSize(), 16u * 100000);  // up to the reseed
    gSourceFails = true;
    EXPECT_TRUE(security.getRandomData(32).isNull());
    EXPECT_FALSE(security.isSeeded());
}

TEST_F(InstallationFixture, DerivedKeysAndChallengeAnswersAgreeWithTheRelay)
{
    std::mt19937 rng(1263);
    std::vector<std::string> questions;
    std::vector<std::string> ours;
    const YxTransportAddress a(0x1A2B3C, 0x80000100, 0), b(15, 1, 7);
    for (int i = 0; i < 6; ++i) {
        const ByteVector secret = randomBytes(rng, 32), party = randomBytes(rng, rng() % 40);
        const YxTransportAddress* first = i % 3 == 0 ? nullptr : &a;
        const YxTransportAddress* second = i % 2 == 0 ? nullptr : &b;
        auto addressHex = [](const YxTransportAddress* t) {
            if (!t)
                return std::string("-");
            unsigned char bytes[8];
            YxMemoryBufferOutputStream out(bytes, 8);
            EXPECT_EQ(t->serialize(&out), yx::kOk);
            return hexOf(bytes, 8);
        };
        questions.push_back("derive " + hexOf(secret) + " " + (party.empty() ? "-" : hexOf(party)) + " " +
                            addressHex(first) + " " + addressHex(second));
        ours.push_back(hexOf(YxSecurityUtils::deriveAESKey(blobOf(secret), blobOf(party), first, second)));

        const ByteVector key = randomBytes(rng, 16), challenge = randomBytes(rng, 32);
        questions.push_back("challenge " + hexOf(key) + " " + hexOf(challenge));
        ours.push_back(hexOf(YxSecurityUtils::getAuthChallengeResponse(blobOf(key), blobOf(challenge))));
    }
    const auto answers = askRelayCodecs(questions);
    for (size_t i = 0; i < answers.size() && i < ours.size(); ++i)
        EXPECT_EQ(ours[i], answers[i]) << questions[i];
    EXPECT_EQ(YxSecurityUtils().getDRUVANKey().getSize(), 16u);
}

TEST(Installation, WithoutValuesThereIsNoEngineKeyOrChallengeAnswer)
{
    EXPECT_TRUE(YxSecurityUtils().getDRUVANKey().isNull());
    EXPECT_TRUE(YxSecurityUtils::getAuthChallengeResponse(YxBlob(16), YxBlob(32)).isNull());
    EXPECT_FALSE(YxSecurityUtils::setInstallationValues("00", "VornRelay", 1));
    EXPECT_FALSE(YxSecurityUtils::setInstallationValues("0123456789abcdef0123456789abcdeg", "VornRelay", 1));
    EXPECT_FALSE(YxSecurityUtils::setInstallationValues("0123456789abcdef0123456789abcdef", "short", 1));
    EXPECT_EQ(YxSecurityUtils::getInstallationValues(), nullptr);
    EXPECT_FALSE(YxSecurityUtils::setFingerprintLabel("VornRelayPrint")) << "only with the other values";
    EXPECT_TRUE(YxSecurityUtils::getKeyFingerprint(YxBlob(16)).isNull());
}

TEST(Installation, AFingerprintNeedsItsFourteenByteLabel)
{
    ASSERT_TRUE(YxSecurityUtils::setInstallationValues("0123456789abcdef0123456789abcdef", "VornRelay", 1));
    EXPECT_TRUE(YxSecurityUtils::getKeyFingerprint(YxBlob(16)).isNull()) << "no label yet";
    EXPECT_FALSE(YxSecurityUtils::setFingerprintLabel("VornRelay"));
    EXPECT_FALSE(YxSecurityUtils::setFingerprintLabel(nullptr));
    ASSERT_TRUE(YxSecurityUtils::setFingerprintLabel("VornRelayPrint"));
    // HMAC-SHA-256 of the label under 16 zero bytes, as Python's hmac module gives it.
    const unsigned char zero[16] = {};
    EXPECT_EQ(hexOf(YxSecurityUtils::getKeyFingerprint(YxBlob(zero, 16))),
              "16dfef6b37e46de9dacba85774cce051cf90deb4ec37317eb1dbd25d40d0f557");
    YxSecurityUtils::clearInstallationValues();
    EXPECT_TRUE(YxSecurityUtils::getKeyFingerprint(YxBlob(16)).isNull()) << "cleared with the other values";
}

TEST(TransportAddress, SerializesNocAndInstanceThenHost)
{
    unsigned char bytes[8];
    YxMemoryBufferOutputStream out(bytes, 8);
    ASSERT_EQ(YxTransportAddress(0x1A2B3C, 0x80000100, 7).serialize(&out), yx::kOk);
    EXPECT_EQ(hexOf(bytes, 8), "1a2b3c0780000100");
    unsigned char small[5];
    YxMemoryBufferOutputStream full(small, 5);
    EXPECT_TRUE(yx::failed(YxTransportAddress(1, 2, 3).serialize(&full)));
}

TEST(Adler32, ContinuesFromTheInitialValue)
{
    const YxBlob wiki(reinterpret_cast<const unsigned char*>("Wikipedia"), 9);
    EXPECT_EQ(YxSecurityUtils::adler32(wiki, 1), 0x11E60398u);
    const YxBlob head(reinterpret_cast<const unsigned char*>("Wiki"), 4),
        tail(reinterpret_cast<const unsigned char*>("pedia"), 5);
    EXPECT_EQ(YxSecurityUtils::adler32(tail, YxSecurityUtils::adler32(head, 1)), 0x11E60398u);
}

// RFC 7748 section 6.1.
TEST(Curve25519, ReproducesTheRfcExchange)
{
    ByteVector alice = bytesOfHex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a");
    ByteVector bob = bytesOfHex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb");
    ByteVector alicePublic(32), bobPublic(32);
    keygen25519(alice.data(), alicePublic.data());
    keygen25519(bob.data(), bobPublic.data());
    EXPECT_EQ(hexOf(alicePublic), "8520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    EXPECT_EQ(hexOf(bobPublic), "de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    const char* shared = "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742";
    EXPECT_EQ(hexOf(YxSecurityUtils::generateCurve25519SharedSecret(blobOf(alice), blobOf(bobPublic))), shared);
    EXPECT_EQ(hexOf(YxSecurityUtils::generateCurve25519SharedSecret(blobOf(bob), blobOf(alicePublic))), shared);
}

// Random scalars and points, including non-canonical ones (u >= p) and ones with bit 255 set.
TEST(Curve25519, EqualsTheCryptographyPackageForRandomKeys)
{
    std::mt19937 rng(1271);
    std::vector<std::string> questions;
    std::vector<std::string> ours;
    for (int i = 0; i < 60; ++i) {
        ByteVector scalar = randomBytes(rng, 32), point = randomBytes(rng, 32);
        if (i % 10 == 0)
            std::fill(point.begin(), point.end(), 0xFF);  // above p, bit 255 set
        scalar[0] &= 0xF8;
        scalar[31] = (scalar[31] & 0x7F) | 0x40;
        ByteVector out(32);
        curve25519(out.data(), scalar.data(), point.data());
        questions.push_back("x25519 " + hexOf(scalar) + " " + hexOf(point));
        ours.push_back(hexOf(out));
    }
    const auto answers = askPython("crypto_judge.py", questions);
    for (size_t i = 0; i < answers.size() && i < ours.size(); ++i)
        EXPECT_EQ(ours[i], answers[i]) << questions[i];
}

TEST(Curve25519, KeyPairsAreClampedAndBothSidesAgree)
{
    YxSecurityUtils security;
    for (int i = 0; i < 20; ++i) {
        YxBlob mine[2], theirs[2];
        ASSERT_TRUE(security.generateCurve25519KeyPair(mine));
        ASSERT_TRUE(security.generateCurve25519KeyPair(theirs));
        const unsigned char* key = mine[0].getData();
        EXPECT_EQ(key[0] & 7, 0);
        EXPECT_EQ(key[31] & 0xC0, 0x40);
        const YxBlob one = YxSecurityUtils::generateCurve25519SharedSecret(mine[0], theirs[1]);
        EXPECT_EQ(one.getSize(), 32u);
        EXPECT_TRUE(one.equals(YxSecurityUtils::generateCurve25519SharedSecret(theirs[0], mine[1])));
    }
}

TEST(Curve25519, RefusesWrongSizesAndLowOrderPeerKeys)
{
    YxSecurityUtils security;
    YxBlob keys[2];
    ASSERT_TRUE(security.generateCurve25519KeyPair(keys));
    for (uint32_t size : {0u, 31u, 33u})
        EXPECT_TRUE(YxSecurityUtils::generateCurve25519SharedSecret(keys[0], YxBlob(size)).isNull()) << size;
    EXPECT_TRUE(YxSecurityUtils::generateCurve25519SharedSecret(YxBlob(), keys[1]).isNull());
    // Points of small order: 0, 1, and p - 1 (with and without bit 255), whose products are
    // 0, and p and p + 1, which read as 0 and 1.
    const char* const lowOrder[] = {
        "0000000000000000000000000000000000000000000000000000000000000000",
        "0100000000000000000000000000000000000000000000000000000000000000",
        "edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
        "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
        "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
        "e0eb7a7c3b41b8ae1656e3faf19fc46ada098deb9c32b1fd866205165f49b800",
    };
    for (const char* point : lowOrder)
        EXPECT_TRUE(YxSecurityUtils::generateCurve25519SharedSecret(keys[0], blobOf(bytesOfHex(point))).isNull())
            << point;
}

// Intact data and MAC behind a padding whose bytes disagree: refused, not passed on.
TEST(BlobEncryption, EveryPaddingByteIsChecked)
{
    const ByteVector key(16, 0x42), data{'d', 'a', 't', 'a'};
    ByteVector plain(16, 0);
    const YxBlob mac = YxSecurityUtils::hmac(blobOf(key), blobOf(data), yx::kDigestMD5);
    plain.insert(plain.end(), mac.getData(), mac.getData() + 16);
    plain.insert(plain.end(), data.begin(), data.end());
    plain.insert(plain.end(), 12, 12);
    plain[plain.size() - 5] = 7;
    ByteVector blob(plain.size());
    const ByteVector zero(16, 0);
    ASSERT_EQ(
        YxSecurityUtils::encrypt_Rijndael_128_CBC(blob.data(), key.data(), zero.data(), plain.data(), plain.size()), 1);
    YxSecurityUtils security;
    EXPECT_TRUE(security.decryptAES(blobOf(key), blobOf(blob)).isNull());
    plain[plain.size() - 5] = 12;
    ASSERT_EQ(
        YxSecurityUtils::encrypt_Rijndael_128_CBC(blob.data(), key.data(), zero.data(), plain.data(), plain.size()), 1);
    EXPECT_EQ(bytesOf(security.decryptAES(blobOf(key), blobOf(blob))), data);
}

// With the scalar 1 the ladder hands back its point, so what comes out is the point read
// (bit 255 dropped) and fully reduced: this judges the unpacking and the final reduction at
// the edges of the field, where random points rarely land.
TEST(Curve25519, PointsAreReadWithoutBit255AndReducedModP)
{
    const ByteVector one = bytesOfHex("0100000000000000000000000000000000000000000000000000000000000000");
    const struct {
        const char* point;
        const char* reduced;
    } cases[] = {
        // p - 1, p, p + 1, p + 18 = 2^255 - 1, each also with bit 255 set
        {"ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
         "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"},
        {"edffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
         "0000000000000000000000000000000000000000000000000000000000000000"},
        {"eeffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
         "0100000000000000000000000000000000000000000000000000000000000000"},
        {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f",
         "1200000000000000000000000000000000000000000000000000000000000000"},
        {"ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
         "ecffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff7f"},
        {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff",
         "1200000000000000000000000000000000000000000000000000000000000000"},
        // 2^254 - 1 and 2^254: limbs full to the top, then one past
        {"ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff3f",
         "ffffffffffffffffffffffffffffffffffffffffffffffffffffffffffffff3f"},
        {"0000000000000000000000000000000000000000000000000000000000000040",
         "0000000000000000000000000000000000000000000000000000000000000040"},
        {"0900000000000000000000000000000000000000000000000000000000000080",
         "0900000000000000000000000000000000000000000000000000000000000000"},
    };
    for (const auto& c : cases) {
        ByteVector out(32);
        curve25519(out.data(), one.data(), bytesOfHex(c.point).data());
        EXPECT_EQ(hexOf(out), c.reduced) << c.point;
    }
}
