// The push engine's codec chain 32-64-97 (zlib, AES-128-CBC over a random block, HMAC-SHA-1
// cut to 16 bytes) beside the same chain made of direct zlib and OpenSSL EVP calls, in one
// run: 64 KiB mail-like payloads encoded and decoded by each, best of several rounds.
// Goal: the engine at least half the peer's throughput encoding, 0.6 times it decoding.
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "yx/base/codecs.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/security_utils.h"

namespace {

using Bytes = std::vector<unsigned char>;
constexpr size_t kPayloadSize = 64 * 1024;
constexpr int kPayloads = 32;
constexpr int kRounds = 5;
const unsigned char kKey[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};

Bytes mailLike(std::mt19937& rng)
{
    static const char* const kWords[] = {"Subject: ", "Re: ",   "meeting ", "tomorrow ",  "the ",    "budget ",
                                         "\r\n",      "From: ", "regards ", "quarterly ", "numbers "};
    Bytes text;
    while (text.size() < kPayloadSize) {
        const char* word = kWords[rng() % 11];
        text.insert(text.end(), word, word + std::strlen(word));
        if (rng() % 5 == 0)
            text.push_back(static_cast<unsigned char>(rng()));
    }
    text.resize(kPayloadSize);
    return text;
}

// The engine: encoders from the last id to the first, decoders outermost first.
Bytes engineEncode(YxSecurityUtils* security, YxBlob& key, const Bytes& payload)
{
    YxDynamicBufferOutputStream out(kPayloadSize);
    YxHMACSignatureStream mac(security, key, &out, yx::kDigestSHA1);
    YxAESEncryptionStream aes(security, key, &mac);
    YxZLIBCompressionStream zlib(&aes, Z_DEFAULT_COMPRESSION);
    if (yx::failed(zlib.write(payload.data(), static_cast<uint32_t>(payload.size()))) || yx::failed(zlib.flush()) ||
        yx::failed(zlib.finish()))
        return {};
    return Bytes(out.getBuffer(), out.getBuffer() + out.getLength());
}

Bytes engineDecode(YxSecurityUtils* security, YxBlob& key, const Bytes& stream)
{
    YxMemoryBufferInputStream packet(stream.data(), static_cast<uint32_t>(stream.size()));
    YxHMACVerificationStream mac(security, key, &packet, yx::kDigestSHA1);
    YxAESDecryptionStream aes(security, key, &mac, true);
    YxZLIBDecompressionStream zlib(&aes);
    Bytes payload(kPayloadSize);
    return yx::succeeded(zlib.readAll(payload.data(), static_cast<uint32_t>(payload.size()))) ? payload : Bytes{};
}

// The peer: one call per stage.
Bytes peerEncode(const Bytes& payload)
{
    uLongf compressedSize = compressBound(payload.size());
    Bytes plain(16 + compressedSize);
    RAND_bytes(plain.data(), 16);
    compress2(plain.data() + 16, &compressedSize, payload.data(), payload.size(), Z_DEFAULT_COMPRESSION);
    plain.resize(16 + compressedSize);
    Bytes out(plain.size() + 16 + 16);
    const unsigned char iv[16] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n1 = 0, n2 = 0;
    EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, kKey, iv);
    EVP_EncryptUpdate(ctx, out.data(), &n1, plain.data(), static_cast<int>(plain.size()));
    EVP_EncryptFinal_ex(ctx, out.data() + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    out.resize(static_cast<size_t>(n1 + n2));
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    HMAC(EVP_sha1(), kKey, sizeof kKey, out.data(), out.size(), mac, &macLength);
    out.insert(out.end(), mac, mac + 16);
    return out;
}

Bytes peerDecode(const Bytes& stream)
{
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int macLength = 0;
    const size_t body = stream.size() - 16;
    HMAC(EVP_sha1(), kKey, sizeof kKey, stream.data(), body, mac, &macLength);
    if (CRYPTO_memcmp(mac, stream.data() + body, 16) != 0)
        return {};
    Bytes plain(body + 16);
    const unsigned char iv[16] = {};
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int n1 = 0, n2 = 0;
    EVP_DecryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, kKey, iv);
    EVP_DecryptUpdate(ctx, plain.data(), &n1, stream.data(), static_cast<int>(body));
    const int ok = EVP_DecryptFinal_ex(ctx, plain.data() + n1, &n2);
    EVP_CIPHER_CTX_free(ctx);
    if (!ok)
        return {};
    Bytes payload(kPayloadSize);
    uLongf size = payload.size();
    if (uncompress(payload.data(), &size, plain.data() + 16, static_cast<uLong>(n1 + n2 - 16)) != Z_OK)
        return {};
    payload.resize(size);
    return payload;
}

template <typename Work>
double bestMegabytesPerSecond(Work&& work)
{
    double best = 0;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        if (!work())
            return -1;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        best = std::max(best, kPayloads * kPayloadSize / seconds / 1e6);
    }
    return best;
}

}  // namespace

int main()
{
    std::mt19937 rng(2026);
    std::vector<Bytes> payloads;
    for (int i = 0; i < kPayloads; ++i)
        payloads.push_back(mailLike(rng));
    YxSecurityUtils security;
    YxBlob key(kKey, sizeof kKey);

    std::vector<Bytes> ours(kPayloads), theirs(kPayloads);
    const double engineEncodeRate = bestMegabytesPerSecond([&] {
        for (int i = 0; i < kPayloads; ++i)
            ours[i] = engineEncode(&security, key, payloads[i]);
        return !ours[0].empty();
    });
    const double peerEncodeRate = bestMegabytesPerSecond([&] {
        for (int i = 0; i < kPayloads; ++i)
            theirs[i] = peerEncode(payloads[i]);
        return true;
    });
    // Each side decodes the other's streams too: the two chains must be one format.
    bool crossOk = true;
    for (int i = 0; i < kPayloads; ++i)
        crossOk =
            crossOk && peerDecode(ours[i]) == payloads[i] && engineDecode(&security, key, theirs[i]) == payloads[i];
    const double engineDecodeRate = bestMegabytesPerSecond([&] {
        bool ok = true;
        for (int i = 0; i < kPayloads; ++i)
            ok = ok && engineDecode(&security, key, ours[i]).size() == kPayloadSize;
        return ok;
    });
    const double peerDecodeRate = bestMegabytesPerSecond([&] {
        bool ok = true;
        for (int i = 0; i < kPayloads; ++i)
            ok = ok && peerDecode(theirs[i]).size() == kPayloadSize;
        return ok;
    });

    std::printf("chain 32-64-97, %d payloads of %zu KiB, best of %d rounds (MB/s of payload)\n", kPayloads,
                kPayloadSize / 1024, kRounds);
    std::printf("%-8s %12s %12s %8s\n", "", "YxEngine", "zlib+EVP", "ratio");
    std::printf("%-8s %12.1f %12.1f %8.2f\n", "encode", engineEncodeRate, peerEncodeRate,
                engineEncodeRate / peerEncodeRate);
    std::printf("%-8s %12.1f %12.1f %8.2f\n", "decode", engineDecodeRate, peerDecodeRate,
                engineDecodeRate / peerDecodeRate);
    std::printf("streams decode across both sides: %s\n", crossOk ? "yes" : "NO");
    const bool goal = engineEncodeRate >= 0.5 * peerEncodeRate && engineDecodeRate >= 0.6 * peerDecodeRate;
    std::printf("goal (encode at least 0.5, decode at least 0.6 times the peer): %s\n", goal ? "met" : "MISSED");
    return crossOk && goal ? 0 : 1;
}
