// Digest streams and HMAC against Python's hashlib and hmac, and openssl on a large file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "crypto_support.h"
#include "python_judge.h"
#include "tools_common/run_command.h"
#include "yx/base/digest.h"

using namespace yx::test;

namespace {

const char* const kDigestNames[] = {"", "md5", "sha1", "sha256"};

std::string digestHex(uint16_t kind, const ByteVector& data, uint32_t chunk)
{
    std::unique_ptr<YxDigestOutputStream> stream(YxHMAC::getHasher(kind));
    for (size_t at = 0; at < data.size(); at += chunk) {
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(chunk, data.size() - at));
        EXPECT_EQ(stream->write(data.data() + at, n), yx::kOk);
    }
    return hexOf(stream->getDigest(), stream->getDigestLength());
}

std::string hmacHex(uint16_t kind, const ByteVector& key, const ByteVector& data)
{
    YxHMAC mac(blobOf(key), kind);
    mac.update(data.data(), static_cast<uint32_t>(data.size()));
    return hexOf(mac.finishFullLength());
}

}  // namespace

// Every length from 0 to 300 crosses the 55/56/64-byte padding edges; writes in odd chunks
// exercise the block buffer's joins.
TEST(Digest, EqualsHashlibForEveryLengthAndChunking)
{
    std::mt19937 rng(125);
    std::vector<std::string> questions;
    std::vector<std::string> ours;
    for (uint16_t kind = 1; kind <= 3; ++kind)
        for (size_t length = 0; length <= 300; ++length) {
            const ByteVector data = randomBytes(rng, length);
            const uint32_t chunk = 1 + rng() % 70;
            questions.push_back(std::string(kDigestNames[kind]) + " " + hexOf(data));
            ours.push_back(digestHex(kind, data, chunk));
        }
    const auto answers = askPython("crypto_judge.py", questions);
    for (size_t i = 0; i < answers.size() && i < ours.size(); ++i)
        ASSERT_EQ(ours[i], answers[i]) << questions[i].substr(0, 80);
}

TEST(Digest, HMACEqualsPythonForKeysAroundTheBlockSize)
{
    std::mt19937 rng(1251);
    std::vector<size_t> keyLengths{0, 1, 16, 20, 32, 63, 64, 65, 128, 200};
    for (int i = 0; i < 20; ++i)
        keyLengths.push_back(rng() % 201);
    std::vector<std::string> questions;
    std::vector<std::string> ours;
    for (uint16_t kind = 1; kind <= 3; ++kind)
        for (size_t keyLength : keyLengths) {
            const ByteVector key = randomBytes(rng, keyLength);
            const ByteVector data = randomBytes(rng, rng() % 301);
            questions.push_back("hmac" + std::to_string(kind) + " " + hexOf(key) + " " + hexOf(data));
            ours.push_back(hmacHex(kind, key, data));
        }
    const auto answers = askPython("crypto_judge.py", questions);
    for (size_t i = 0; i < answers.size() && i < ours.size(); ++i)
        ASSERT_EQ(ours[i], answers[i]) << questions[i].substr(0, 80);
}

TEST(Digest, FinishGivesTheFirstSixteenBytesAndFinishesOnce)
{
    const ByteVector key{'k', 'e', 'y'};
    const ByteVector data{'d', 'a', 't', 'a'};
    const std::string full = hmacHex(yx::kDigestSHA1, key, data);
    YxHMAC mac(blobOf(key), yx::kDigestSHA1);
    mac.update(data.data(), 4);
    EXPECT_EQ(hexOf(mac.finish()), full.substr(0, 32));
    mac.update(data.data(), 4);  // ignored: the inner digest is final
    EXPECT_EQ(hexOf(mac.finishFullLength()), full);
}

TEST(Digest, WritingAfterTheDigestIsRefusedAndChangesNothing)
{
    for (uint16_t kind = 1; kind <= 3; ++kind) {
        std::unique_ptr<YxDigestOutputStream> stream(YxHMAC::getHasher(kind));
        stream->write(reinterpret_cast<const unsigned char*>("abc"), 3);
        const std::string before = hexOf(stream->getDigest(), stream->getDigestLength());
        EXPECT_EQ(stream->write(reinterpret_cast<const unsigned char*>("x"), 1), yx::kStreamFinalized);
        EXPECT_EQ(stream->writeInt(int32_t{7}), yx::kStreamFinalized);
        EXPECT_EQ(hexOf(stream->getDigest(), stream->getDigestLength()), before);
    }
    EXPECT_EQ(YxHMAC::getHasher(0), nullptr);
    EXPECT_EQ(YxHMAC::getHasher(4), nullptr);
}

// A 10 MiB file written in uneven pieces, judged by a second, independent tool.
TEST(Digest, OpensslAgreesOnATenMebibyteFile)
{
    std::mt19937 rng(10);
    const ByteVector data = randomBytes(rng, 10u << 20);
    const std::string path = ::testing::TempDir() + "yx_digest_" + std::to_string(getpid());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
    for (uint16_t kind = 1; kind <= 3; ++kind) {
        const auto outcome =
            vorn::tools::run_command(std::string("openssl dgst -") + kDigestNames[kind] + " -r '" + path + "'");
        ASSERT_EQ(outcome.exit_code, 0);
        EXPECT_EQ(outcome.out.substr(0, outcome.out.find(' ')), digestHex(kind, data, 4093)) << kDigestNames[kind];
    }
    std::remove(path.c_str());
}

// The length field past 4 GiB: 65,537 writes of 64 KiB through the block buffer with a
// block function that only counts, then the padding's length bytes. A 32-bit count would
// give 0x80000 bits.
TEST(Digest, TheLengthFieldCountsPastFourGibibytes)
{
    yx::DigestBlockBuffer buffer;
    const ByteVector chunk(65536, 0xA5);
    uint64_t blocks = 0;
    auto count = [&](const unsigned char*) { ++blocks; };
    for (int i = 0; i < 65537; ++i)
        buffer.append(chunk.data(), static_cast<uint32_t>(chunk.size()), count);
    buffer.append(chunk.data(), 3, count);
    ByteVector last;
    buffer.pad([&](const unsigned char* block) { last.assign(block, block + 64); });
    EXPECT_EQ(blocks, (uint64_t{65537} << 16) / 64);
    EXPECT_EQ(hexOf(ByteVector(last.begin() + 56, last.end())), "0000000800080018");
}
