// MD4, the writers' picture checksum, as RFC 1320 and OpenSSL compute it, behind the block
// interface of RFC 1186.
#define OPENSSL_SUPPRESS_DEPRECATED
#include <gtest/gtest.h>
#include <openssl/md4.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "fcommon/md4.h"

namespace {

std::string Hex(const uint8_t* bytes, size_t n)
{
    std::string out;
    char two[3];
    for (size_t i = 0; i < n; ++i) {
        std::snprintf(two, sizeof(two), "%02x", bytes[i]);
        out += two;
    }
    return out;
}

std::string Md4Of(const std::string& text)
{
    MDstruct md;
    MakeDggCheckSum(md, reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0);
    uint8_t digest[16];
    MDdigest(md, digest);
    return Hex(digest, 16);
}

TEST(Md4, Md4IsTheRfcsAndOpenSsls)
{
    // RFC 1320's test suite.
    const struct {
        const char* text;
        const char* digest;
    } suite[] = {
        {"", "31d6cfe0d16ae931b73c59d7e0c089c0"},
        {"a", "bde52cb31de33e46245e05fbdbd6fb24"},
        {"abc", "a448017aaf21d8525fc10ae87aa6729d"},
        {"message digest", "d9130a8164549fe818874806e1c7014b"},
        {"abcdefghijklmnopqrstuvwxyz", "d79e1c308aa5bbcdeea8ed63df412da9"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "043f8582f241db351ce627e153e7f0e4"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "e33b4ddc9c38f2199c3e7b164fcc0536"},
    };
    for (const auto& row : suite) {
        EXPECT_EQ(Md4Of(row.text), row.digest) << row.text;
    }
    // Every length around the block and padding edges, and some long ones, as OpenSSL has it.
    std::mt19937 random(165);
    for (size_t length : {55, 56, 57, 63, 64, 65, 119, 120, 127, 128, 1000, 4096, 65537}) {
        std::string text(length, '\0');
        for (char& c : text) {
            c = static_cast<char>(random());
        }
        uint8_t expected[MD4_DIGEST_LENGTH];
        MD4(reinterpret_cast<const unsigned char*>(text.data()), text.size(), expected);
        EXPECT_EQ(Md4Of(text), Hex(expected, sizeof(expected))) << length;
    }
    // From an offset into the data.
    const std::string framed = "xxabc";
    MDstruct md;
    MakeDggCheckSum(md, reinterpret_cast<const uint8_t*>(framed.data()), 3, 2);
    uint8_t digest[16];
    MDdigest(md, digest);
    EXPECT_EQ(Hex(digest, 16), "a448017aaf21d8525fc10ae87aa6729d");
}

TEST(Md4, Md4RefusesCallsAfterTheLastPartAndCountsPastABlock)
{
    MDstruct md;
    MDbegin(&md);
    const uint8_t block[64] = {'a', 'b', 'c'};
    testing::internal::CaptureStdout();
    MDupdate(&md, block, 513);
    EXPECT_EQ(md.done, 0u);
    MDupdate(&md, block, 24);
    const MDstruct finished = md;
    MDupdate(&md, block, 8);
    MDprint(&md);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed,
              "\nError: MDupdate called with illegal count value 513."
              "\nError: MDupdate MD already done."
              "a448017aaf21d8525fc10ae87aa6729d");
    EXPECT_EQ(std::memcmp(finished.buffer, md.buffer, sizeof(md.buffer)), 0);
    // A last part of bits that are no whole bytes: the first 3 bits of 0xE0.
    MDbegin(&md);
    const uint8_t bits[1] = {0xFF};
    MDupdate(&md, bits, 3);
    MDstruct same;
    MDbegin(&same);
    const uint8_t masked[1] = {0xE0};
    MDupdate(&same, masked, 3);
    EXPECT_EQ(std::memcmp(md.buffer, same.buffer, sizeof(md.buffer)), 0);
}

}  // namespace
