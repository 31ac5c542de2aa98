// The packet codecs against Python's zlib and the test relay's codec module, and every way
// a stream can be cut, padded or changed.
#include <gtest/gtest.h>

#include <zlib.h>

#include <sstream>

#include "failing_output_stream.h"
#include "codec_chain.h"
#include "python_judge.h"
#include "relay_codecs.h"
#include "yx/testing/failing_allocator.h"

using namespace yx::test;

namespace {

std::string idsText(const std::vector<uint16_t>& ids)
{
    std::string text;
    for (uint16_t id : ids)
        text += (text.empty() ? "" : ",") + std::to_string(id);
    return text;
}

std::vector<uint16_t> reversed(std::vector<uint16_t> ids) { return {ids.rbegin(), ids.rend()}; }

// A mail-like payload: headers and words that repeat, so that zlib has work to do.
ByteVector mailLike(std::mt19937& rng, size_t size)
{
    static const char* const kWords[] = {"Subject: ", "Re: ", "meeting ", "tomorrow ", "the ",
                                         "budget ",   "\r\n", "From: ",   "regards "};
    ByteVector text;
    while (text.size() < size) {
        const std::string word = kWords[rng() % 9];
        text.insert(text.end(), word.begin(), word.end());
        if (rng() % 7 == 0)
            text.push_back(static_cast<unsigned char>(rng()));
    }
    text.resize(size);
    return text;
}

using yx::test::FailingOutputStream;

// Hands out at most a few bytes per read, as a socket might.
class TricklingInputStream : public YxMemoryBufferInputStream {
public:
    TricklingInputStream(const ByteVector& bytes, uint32_t most)
        : YxMemoryBufferInputStream(bytes.data(), static_cast<uint32_t>(bytes.size())), most_(most)
    {}
    using YxMemoryBufferInputStream::read;
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override
    {
        return YxMemoryBufferInputStream::read(buffer, count < most_ ? count : most_, got);
    }

private:
    uint32_t most_;
};

class Codecs : public InstallationFixture {
protected:
    YxSecurityUtils security;
    ByteVector keyBytes = bytesOfHex("000102030405060708090a0b0c0d0e0f1011121314");
    YxBlob key = blobOf(keyBytes);
};

}  // namespace

TEST_F(Codecs, ZlibAgreesWithPythonAtEveryLevel)
{
    std::mt19937 rng(124);
    std::vector<std::string> questions;
    std::vector<ByteVector> payloads;
    for (int level = 0; level <= 9; ++level) {
        payloads.push_back(mailLike(rng, rng() % 5000));
        questions.push_back("deflate 0" + std::to_string(level) + " " + hexOf(payloads.back()));
    }
    const ByteVector ours = encodeChain({yx::kCodecZLib}, &security, key, payloads[3]);
    questions.push_back("inflate " + hexOf(ours));
    const auto answers = askPython("crypto_judge.py", questions);
    ASSERT_EQ(answers.size(), 11u);
    for (int level = 0; level <= 9; ++level) {
        const Decoded decoded = decodeChain({yx::kCodecZLib}, &security, key, bytesOfHex(answers[level]), 77);
        EXPECT_EQ(decoded.result, yx::kEndOfStream) << level;
        EXPECT_EQ(decoded.payload, payloads[level]) << level;
    }
    EXPECT_EQ(answers[10], hexOf(payloads[3]));
}

// Every single codec and the two chains the relay offers, both ways, up to 1 MiB.
TEST_F(Codecs, ChainsAgreeWithTheRelayBothWays)
{
    std::mt19937 rng(1241);
    const std::vector<std::vector<uint16_t>> chains{{32}, {64}, {96}, {97}, {32, 64, 96}, {32, 64, 97}};
    std::vector<std::string> questions;
    std::vector<ByteVector> payloads;
    for (const auto& chain : chains)
        for (size_t size : {0, 1, 16, 1000, 65536, 1 << 20}) {
            if (size == 1u << 20 && chain.size() == 1)
                continue;
            payloads.push_back(mailLike(rng, size));
            const ByteVector stream = encodeChain(chain, &security, key, payloads.back());
            questions.push_back("decode " + idsText(reversed(chain)) + " " + hexOf(keyBytes) + " " +
                                (stream.empty() ? "-" : hexOf(stream)));
            questions.push_back("encode " + idsText(chain) + " " + hexOf(keyBytes) + " " +
                                (size ? hexOf(payloads.back()) : "-"));
        }
    const auto answers = askRelayCodecs(questions);
    ASSERT_EQ(answers.size(), questions.size());
    for (size_t i = 0; i < answers.size(); i += 2) {
        const std::string ids = questions[i].substr(7, questions[i].find(' ', 7) - 7);
        EXPECT_EQ(answers[i], hexOf(payloads[i / 2])) << "relay decoding " << ids;
        std::vector<uint16_t> descriptor;
        std::istringstream list(ids);
        for (std::string id; std::getline(list, id, ',');)
            descriptor.push_back(static_cast<uint16_t>(std::stoi(id)));
        const Decoded decoded = decodeChain(descriptor, &security, key, bytesOfHex(answers[i + 1]));
        EXPECT_EQ(decoded.result, yx::kEndOfStream) << ids;
        EXPECT_EQ(decoded.payload, payloads[i / 2]) << ids;
    }
}

TEST_F(Codecs, StreamShapesOfTheAesAndMacCodecs)
{
    EXPECT_EQ(encodeChain({64}, &security, key, {}).size(), 32u);
    EXPECT_EQ(encodeChain({64}, &security, key, ByteVector(16)).size(), 48u);
    EXPECT_EQ(encodeChain({64}, &security, key, ByteVector(31)).size(), 48u);
    const ByteVector empty96 = encodeChain({96}, &security, key, {});
    EXPECT_EQ(empty96.size(), 16u);
    EXPECT_EQ(hexOf(empty96), hexOf(YxSecurityUtils::hmac(key, YxBlob(), yx::kDigestMD5)));
    const Decoded back = decodeChain({96}, &security, key, empty96);
    EXPECT_EQ(back.result, yx::kEndOfStream);
    EXPECT_TRUE(back.payload.empty());
    const ByteVector payload(40, 'p');
    const ByteVector signed97 = encodeChain({97}, &security, key, payload);
    EXPECT_EQ(hexOf(ByteVector(signed97.end() - 16, signed97.end())),
              hexOf(YxSecurityUtils::hmac(key, blobOf(payload), yx::kDigestSHA1)));

    // The random first block makes two encryptions of one payload differ in every block.
    const ByteVector one = encodeChain({64}, &security, key, payload), two = encodeChain({64}, &security, key, payload);
    for (size_t block = 0; block < one.size(); block += 16)
        EXPECT_NE(ByteVector(one.begin() + block, one.begin() + block + 16),
                  ByteVector(two.begin() + block, two.begin() + block + 16));
}

// Cut, padded and changed streams of each codec; the MAC codecs hand out nothing from a
// forged stream.
TEST_F(Codecs, DamagedStreamsGiveTheirResults)
{
    const ByteVector payload(100, 'm');
    const ByteVector zlib = encodeChain({32}, &security, key, payload);
    const ByteVector aes = encodeChain({64}, &security, key, payload);
    const ByteVector mac = encodeChain({96}, &security, key, payload);
    auto cipherOf = [&](ByteVector plain) {
        ByteVector out(plain.size());
        YxSecurityUtils::encrypt_Rijndael_128_CBC(out.data(), keyBytes.data(), ByteVector(16).data(), plain.data(),
                                                  plain.size());
        return out;
    };
    ByteVector lastZero(32, 1), lastSeventeen(32, 1), unequal(32, 3);
    lastZero[31] = 0;
    lastSeventeen[31] = 17;
    unequal[29] = 4;
    struct Case {
        const char* name;
        uint16_t codec;
        ByteVector stream;
        YxResult expected;
    };
    const Case cases[] = {
        {"zlib cut", 32, ByteVector(zlib.begin(), zlib.end() - 5), yx::kCompressionFailed},
        {"zlib trailing byte", 32,
         [&] {
             auto s = zlib;
             s.push_back(0);
             return s;
         }(),
         yx::kCompressionFailed},
        {"zlib changed header", 32,
         [&] {
             auto s = zlib;
             s[0] ^= 0x40;
             return s;
         }(),
         yx::kCompressionFailed},
        {"zlib empty", 32, {}, yx::kCompressionFailed},
        {"aes 16 bytes", 64, ByteVector(aes.begin(), aes.begin() + 16), yx::kNotEnoughData},
        {"aes 20 bytes", 64, ByteVector(aes.begin(), aes.begin() + 20), yx::kNotEnoughData},
        {"aes cut inside a block", 64, ByteVector(aes.begin(), aes.end() - 3), yx::kNotEnoughData},
        {"aes empty", 64, {}, yx::kNotEnoughData},
        {"aes padding 0", 64, cipherOf(lastZero), yx::kEncryptionFailed},
        {"aes padding 17", 64, cipherOf(lastSeventeen), yx::kEncryptionFailed},
        {"aes unequal padding", 64, cipherOf(unequal), yx::kEncryptionFailed},
        {"mac 15 bytes", 96, ByteVector(mac.begin(), mac.begin() + 15), yx::kNotEnoughData},
        {"mac cut", 96, ByteVector(mac.begin(), mac.end() - 1), yx::kEncryptionFailed},
        {"mac extra byte", 96,
         [&] {
             auto s = mac;
             s.push_back(0);
             return s;
         }(),
         yx::kEncryptionFailed},
    };
    for (const Case& c : cases) {
        const Decoded decoded = decodeChain({c.codec}, &security, key, c.stream);
        EXPECT_EQ(decoded.result, c.expected) << c.name;
    }
    // Under a stream that cannot count what it holds, a MAC stream too short to hold a MAC
    // fails as a bad MAC.
    struct Uncounted : TricklingInputStream {
        using TricklingInputStream::TricklingInputStream;
        bool supportsAccurateAvailableBytes() override { return false; }
    };
    for (uint32_t size : {0u, 15u}) {
        const ByteVector shortStream(mac.begin(), mac.begin() + size);
        Uncounted packet(shortStream, 4);
        YxHMACVerificationStream decoder(&security, key, &packet, yx::kDigestMD5);
        unsigned char byte;
        uint32_t got = 0;
        EXPECT_EQ(decoder.read(&byte, 1, &got), yx::kEncryptionFailed) << size;
    }
    for (uint16_t codec : {96, 97}) {
        const ByteVector good = encodeChain({codec}, &security, key, payload);
        for (size_t i = 0; i < good.size(); ++i) {
            ByteVector forged = good;
            forged[i] ^= 0x20;
            const Decoded decoded = decodeChain({codec}, &security, key, forged, 1);
            EXPECT_EQ(decoded.result, yx::kEncryptionFailed) << codec << " byte " << i;
            EXPECT_TRUE(decoded.payload.empty()) << codec << " byte " << i;
        }
    }
}

TEST_F(Codecs, AfterTheEndEveryReadIsEndOfStream)
{
    for (const std::vector<uint16_t>& chain : {std::vector<uint16_t>{32}, {64}, {97}}) {
        const ByteVector stream = encodeChain(chain, &security, key, ByteVector(5, 'e'));
        YxMemoryBufferInputStream packet(stream.data(), static_cast<uint32_t>(stream.size()));
        std::unique_ptr<YxInputStream> decoder(decoderOf(chain[0], &security, key, &packet));
        unsigned char buffer[8];
        EXPECT_EQ(decoder->readAll(buffer, 5), yx::kOk);
        for (int i = 0; i < 3; ++i) {
            uint32_t got = 9;
            EXPECT_EQ(decoder->read(buffer, 8, &got), yx::kEndOfStream) << chain[0];
            EXPECT_EQ(got, 0u);
        }
        EXPECT_EQ(decoder->readAll(buffer, 1), yx::kNotEnoughData) << chain[0];
        EXPECT_EQ(decoder->getAvailableBytes(), 0u);
        uint32_t got = 5;
        EXPECT_EQ(decoder->read(buffer, 0, &got), yx::kOk);
        EXPECT_EQ(got, 0u);
    }
}

// A few hundred bytes that would inflate to gigabytes stop at the bound.
TEST_F(Codecs, InflationStopsAtItsBound)
{
    const ByteVector zeros(yx::kDefaultInflationLimit + 1, 0);
    const ByteVector bomb = encodeChain({32}, &security, key, zeros);
    ASSERT_LT(bomb.size(), 10000u);
    EXPECT_EQ(decodeChain({32}, &security, key, bomb, 65536).result, yx::kCompressionFailed);
    const ByteVector atLimit = encodeChain({32}, &security, key, ByteVector(yx::kDefaultInflationLimit, 0));
    EXPECT_EQ(decodeChain({32}, &security, key, atLimit, 65536).payload.size(), yx::kDefaultInflationLimit);

    const ByteVector small = encodeChain({32}, &security, key, ByteVector(1000, 'a'));
    for (uint32_t limit : {999u, 1000u}) {
        YxMemoryBufferInputStream packet(small.data(), static_cast<uint32_t>(small.size()));
        YxZLIBDecompressionStream decoder(&packet);
        decoder.setInflationLimit(limit);
        unsigned char buffer[2000];
        uint32_t got = 0;
        EXPECT_EQ(decoder.read(buffer, sizeof buffer, &got), limit == 1000 ? yx::kOk : yx::kCompressionFailed) << limit;
    }
}

// A downstream that fails at each step of the stream: the encoder reports it, never OK.
TEST_F(Codecs, EncodersReportAFailingDownstreamAtEveryStep)
{
    const ByteVector payload(300, 'w');
    for (uint16_t codec : {32, 64, 96, 97}) {
        const size_t full = encodeChain({codec}, &security, key, payload).size();
        for (uint32_t budget = 0; budget < full; budget += codec == 32 ? 1 : 16) {
            FailingOutputStream out(budget);
            const YxResult result = encodeChain({codec}, &security, key, payload, &out);
            EXPECT_TRUE(yx::failed(result)) << codec << " budget " << budget;
        }
    }
}

TEST_F(Codecs, AesRefusesShortKeysAndAnUnseededGenerator)
{
    YxBlob shortKey = blobOf(ByteVector(15, 1));
    YxDynamicBufferOutputStream out;
    EXPECT_EQ(encodeChain({64}, &security, shortKey, {1, 2, 3}, &out), yx::kEncryptionFailed);
    EXPECT_EQ(decodeChain({64}, &security, shortKey, ByteVector(32)).result, yx::kEncryptionFailed);

    YxSecurityUtils::setRandomSource([](unsigned char*, unsigned long) { return false; });
    YxSecurityUtils unseeded;
    YxDynamicBufferOutputStream refused;
    EXPECT_EQ(encodeChain({64}, &unseeded, key, {1, 2, 3}, &refused), yx::kEncryptionFailed);
    EXPECT_EQ(refused.getLength(), 0u);
    YxSecurityUtils::setRandomSource(nullptr);
}

// Random bytes deflate to 11 bytes more, so the 4085-byte payload compresses to 4096: the
// zlib data ends where a read of the layer below ends, before the padding block. Over a
// zlib decoder (chain 64, 32) the AES decoder cannot trust the bytes said to be available.
TEST_F(Codecs, ChainsDecodeFromAPacketThatTrickles)
{
    std::mt19937 rng(1242);
    for (const ByteVector& payload : {mailLike(rng, 3000), randomBytes(rng, 4085), randomBytes(rng, 230)})
        for (const std::vector<uint16_t>& chain :
             {std::vector<uint16_t>{32, 64, 97}, {32, 64}, {64}, {64, 96}, {32}, {64, 32}, {97, 64}})
            for (uint32_t most : {1u, 7u, 17u}) {
                const ByteVector stream = encodeChain(chain, &security, key, payload);
                TricklingInputStream packet(stream, most);
                std::vector<std::unique_ptr<YxInputStream>> decoders;
                YxInputStream* top = &packet;
                for (uint16_t id : reversed(chain)) {
                    decoders.emplace_back(decoderOf(id, &security, key, top));
                    top = decoders.back().get();
                }
                ByteVector back(payload.size());
                EXPECT_EQ(top->readAll(back.data(), static_cast<uint32_t>(back.size())), yx::kOk)
                    << idsText(chain) << " " << most;
                EXPECT_EQ(back, payload) << idsText(chain) << " " << most;
                uint32_t got = 0;
                EXPECT_EQ(top->read(back.data(), 1, &got), yx::kEndOfStream);
            }
}

// Memory that runs out at each allocation of a MAC codec never lets a MAC of zeros pass for
// one computed: the forged stream is refused, and the signer reports the failure.
TEST_F(Codecs, MacCodecsFailClosedWhenMemoryRunsOut)
{
    const ByteVector payload(40, 'z');
    ByteVector forged = payload;
    forged.insert(forged.end(), 16, 0);
    YxBlob longKey = blobOf(ByteVector(80, 7));  // hashed first: one more allocation
    for (YxBlob* macKey : {&key, &longKey})
        for (uint16_t codec : {96, 97}) {
            Decoded decoded;
            YxResult encoded = yx::kOk;
            std::unique_ptr<YxDynamicBufferOutputStream> out;
            const int runs = yx::testing::runOutOfMemoryAtEachStep(
                [&] {
                    decoded = decodeChain({codec}, &security, *macKey, forged);
                    out = std::make_unique<YxDynamicBufferOutputStream>();
                    encoded = encodeChain({codec}, &security, *macKey, payload, out.get());
                },
                [&](bool) {
                    EXPECT_TRUE(yx::failed(decoded.result)) << codec;
                    EXPECT_TRUE(decoded.payload.empty()) << codec;
                    if (yx::succeeded(encoded)) {
                        const ByteVector stream(out->getBuffer(), out->getBuffer() + out->getLength());
                        EXPECT_EQ(decodeChain({codec}, &security, *macKey, stream).payload, payload) << codec;
                    }
                });
            EXPECT_GT(runs, 2) << codec;
        }
    ByteVector zeros(16);
    bool computed = false;
    YxBlob blob;
    yx::testing::runOutOfMemoryAtEachStep(
        [&] {
            YxHMAC mac(longKey, yx::kDigestSHA256);
            computed = mac.finishToLength(zeros.data(), 16);
            blob = YxSecurityUtils::hmac(longKey, YxBlob(), yx::kDigestMD5);
        },
        [&](bool failedRun) {
            EXPECT_EQ(computed, hexOf(zeros) != std::string(32, '0'));
            EXPECT_TRUE(blob.isNull() || blob.equals(YxSecurityUtils::hmac(longKey, YxBlob(), yx::kDigestMD5)));
            EXPECT_TRUE(failedRun || (computed && !blob.isNull()));
        });
}

// A stream cut at any length fails: zlib misses its end, and a chain with a MAC misses its
// MAC; a chain with a MAC refuses any changed byte and hands out nothing.
TEST_F(Codecs, EveryCutAndEveryChangedByteOfAChainFails)
{
    std::mt19937 rng(1243);
    const ByteVector payload = mailLike(rng, 700);
    for (const std::vector<uint16_t>& chain : {std::vector<uint16_t>{32}, {32, 64, 97}, {32, 64, 96}}) {
        const ByteVector stream = encodeChain(chain, &security, key, payload);
        const bool signed_ = chain.back() != 32;
        for (size_t cut = 0; cut < stream.size(); ++cut) {
            const Decoded decoded =
                decodeChain(reversed(chain), &security, key, ByteVector(stream.begin(), stream.begin() + cut));
            EXPECT_TRUE(yx::failed(decoded.result)) << idsText(chain) << " cut " << cut;
            if (signed_) {
                EXPECT_TRUE(decoded.payload.empty()) << idsText(chain) << " cut " << cut;
            }
        }
        for (size_t at = 0; signed_ && at < stream.size(); ++at) {
            ByteVector changed = stream;
            changed[at] ^= static_cast<unsigned char>(1 + rng() % 255);
            const Decoded decoded = decodeChain(reversed(chain), &security, key, changed);
            EXPECT_TRUE(yx::failed(decoded.result)) << idsText(chain) << " byte " << at;
            EXPECT_TRUE(decoded.payload.empty()) << idsText(chain) << " byte " << at;
        }
    }
}
