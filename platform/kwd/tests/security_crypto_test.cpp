#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kwd/security.h"
#include "tools_common/run_command.h"

using namespace Kwd;
using namespace Kwd::Security;
using namespace Kwd::Security::Crypto;
using vorn::tools::run_command;
using vorn::tools::shell_quoted;

namespace {

std::string Hex(const std::string& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) {
        hex += kDigits[c >> 4];
        hex += kDigits[c & 15];
    }
    return hex;
}

std::string Unhex(const std::string& hex)
{
    std::string bytes;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    }
    return bytes;
}

Base::ByteBuffer Buffer(const std::string& bytes)
{
    Base::ByteBuffer buffer;
    buffer.Construct(static_cast<int>(bytes.size()));
    buffer.SetArray(reinterpret_cast<const byte*>(bytes.data()), 0, static_cast<int>(bytes.size()));
    buffer.Flip();
    return buffer;
}

std::string Bytes(const Base::ByteBuffer* buffer)
{
    if (buffer == nullptr) {
        return "null " + std::string(GetErrorMessage(GetLastResult()));
    }
    std::string bytes(reinterpret_cast<const char*>(buffer->GetPointer()) + buffer->GetPosition(),
                      static_cast<std::size_t>(buffer->GetRemaining()));
    delete buffer;
    return bytes;
}

std::unique_ptr<ISecretKey> Key(const std::string& bytes)
{
    SecretKeyGenerator generator;
    EXPECT_EQ(generator.Construct(Buffer(bytes)), E_SUCCESS);
    return std::unique_ptr<ISecretKey>(generator.GenerateKeyN());
}

std::string Random(std::mt19937& random, std::size_t length)
{
    std::string bytes(length, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(random());
    }
    return bytes;
}

// A scratch folder for the bytes handed to the openssl command.
class Scratch {
public:
    Scratch()
    {
        char pattern[] = "/tmp/kwd-crypto-XXXXXX";
        folder_ = ::mkdtemp(pattern);
    }
    ~Scratch() { std::system(("rm -rf " + shell_quoted(folder_)).c_str()); }
    std::string Write(const std::string& name, const std::string& bytes) const
    {
        std::string path = folder_ + "/" + name;
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    std::string Read(const std::string& name) const
    {
        std::ifstream in(folder_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

private:
    std::string folder_;
};

std::string OpensslHmac(const Scratch& scratch, const std::string& key, const std::string& data)
{
    std::string input = scratch.Write("hmac-in", data);
    auto outcome = run_command("openssl dgst -sha1 -mac HMAC -macopt hexkey:" + Hex(key) + " -binary " +
                               shell_quoted(input) + " 2>&1");
    EXPECT_EQ(outcome.exit_code, 0) << outcome.out;
    return outcome.out;
}

std::string Hmac(const std::string& key, const std::string& data)
{
    Sha1Hmac hmac;
    EXPECT_EQ(hmac.SetKey(*Key(key)), E_SUCCESS);
    return Bytes(hmac.GetHmacN(Buffer(data)));
}

}  // namespace

TEST(Crypto, HmacSha1MatchesTheRfc2202VectorsAndTheOpensslCommand)
{
    struct Vector {
        std::string key;
        std::string data;
        const char* digest;
    };
    std::vector<Vector> vectors = {
        {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
        {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
        {std::string(20, '\xaa'), std::string(50, '\xdd'), "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
        {Unhex("0102030405060708090a0b0c0d0e0f10111213141516171819"), std::string(50, '\xcd'),
         "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
        {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
         "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
        {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
         "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
    };
    Scratch scratch;
    for (const Vector& v : vectors) {
        EXPECT_EQ(Hex(Hmac(v.key, v.data)), v.digest) << v.data;
        EXPECT_EQ(Hex(OpensslHmac(scratch, v.key, v.data)), v.digest) << v.data;
    }
    std::mt19937 random(2202);
    for (std::size_t keyLength : {1u, 20u, 64u, 65u, 131u}) {
        for (std::size_t dataLength : {0u, 1u, 63u, 64u, 65u, 4099u}) {
            std::string key = Random(random, keyLength);
            std::string data = Random(random, dataLength);
            EXPECT_EQ(Hex(Hmac(key, data)), Hex(OpensslHmac(scratch, key, data))) << keyLength << " " << dataLength;
        }
    }
    // Only the remaining bytes count.
    Base::ByteBuffer framed = Buffer("xxHi There");
    framed.SetPosition(2);
    Sha1Hmac hmac;
    EXPECT_EQ(Bytes(hmac.GetHmacN(framed)), "null E_INVALID_STATE");
    ASSERT_EQ(hmac.SetKey(*Key(std::string(20, '\x0b'))), E_SUCCESS);
    EXPECT_EQ(Hex(Bytes(hmac.GetHmacN(framed))), vectors[0].digest);
}

TEST(Crypto, AesEqualsTheOpensslCommandInEveryModeAndDecryptsBack)
{
    struct Mode {
        const char* name;
        const char* openssl;
        bool iv;
    };
    Scratch scratch;
    std::mt19937 random(46110);
    for (Mode mode : {Mode{"CBC", "cbc", true}, Mode{"ECB", "ecb", false}, Mode{"CTR", "ctr", true}}) {
        for (int bits : {128, 192, 256}) {
            for (const char* padding : {"NOPADDING", "PKCS7PADDING"}) {
                bool padded = std::string(padding) == "PKCS7PADDING";
                if (padded && std::string(mode.name) == "CTR") {
                    continue;
                }
                std::string transformation = std::string(mode.name) + "/" + std::to_string(bits) + "/" + padding;
                std::vector<std::size_t> lengths = {16, 32, 48, 4096};
                if (padded || !std::string(mode.name).compare("CTR")) {
                    lengths.insert(lengths.end(), {0, 1, 15, 17, 1000});
                }
                for (std::size_t length : lengths) {
                    std::string key = Random(random, bits / 8);
                    std::string iv = Random(random, 16);
                    std::string plain = Random(random, length);
                    AesCipher encrypt;
                    ASSERT_EQ(encrypt.Construct(Base::String(transformation.c_str()), CIPHER_ENCRYPT), E_SUCCESS);
                    ASSERT_EQ(encrypt.SetKey(*Key(key)), E_SUCCESS);
                    if (mode.iv) {
                        ASSERT_EQ(encrypt.SetInitialVector(Buffer(iv)), E_SUCCESS);
                    }
                    std::string ours = Bytes(encrypt.EncryptN(Buffer(plain)));

                    std::string command = "openssl enc -aes-" + std::to_string(bits) + "-" + mode.openssl + " -K " +
                                          Hex(key) + (mode.iv ? " -iv " + Hex(iv) : "") + (padded ? "" : " -nopad") +
                                          " -in " + shell_quoted(scratch.Write("plain", plain)) + " -out " +
                                          shell_quoted(scratch.Write("cipher", "")) + " 2>&1";
                    auto outcome = run_command(command);
                    ASSERT_EQ(outcome.exit_code, 0) << command << "\n" << outcome.out;
                    EXPECT_EQ(Hex(ours), Hex(scratch.Read("cipher"))) << transformation << " " << length;

                    AesCipher decrypt;
                    ASSERT_EQ(decrypt.Construct(Base::String(transformation.c_str()), CIPHER_DECRYPT), E_SUCCESS);
                    ASSERT_EQ(decrypt.SetKey(*Key(key)), E_SUCCESS);
                    if (mode.iv) {
                        ASSERT_EQ(decrypt.SetInitialVector(Buffer(iv)), E_SUCCESS);
                    }
                    EXPECT_EQ(Hex(Bytes(decrypt.DecryptN(Buffer(ours)))), Hex(plain))
                        << transformation << " " << length;
                }
            }
        }
    }
}

TEST(Crypto, BadTransformationsKeysVectorsAndInputsAreRefused)
{
    for (const wchar_t* bad : {L"", L"CBC/128", L"CBC/128/NOPADDING/X", L"cbc/128/NOPADDING", L"CBC/127/NOPADDING",
                               L"OFB/128/NOPADDING", L"CBC/128/ZEROPADDING", L"CTR/128/PKCS7PADDING"}) {
        AesCipher cipher;
        EXPECT_EQ(cipher.Construct(Base::String(bad), CIPHER_ENCRYPT), E_INVALID_ARG) << Base::String(bad).ToUtf8();
    }
    AesCipher unknownOperation;
    EXPECT_EQ(unknownOperation.Construct(Base::String(L"CBC/128/NOPADDING"), static_cast<CipherOperation>(5)),
              E_INVALID_ARG);

    AesCipher cbc;
    EXPECT_EQ(cbc.SetKey(*Key(std::string(16, 'k'))), E_INVALID_STATE);
    ASSERT_EQ(cbc.Construct(Base::String(L"CBC/128/NOPADDING"), CIPHER_ENCRYPT), E_SUCCESS);
    EXPECT_EQ(cbc.Construct(Base::String(L"CBC/128/NOPADDING"), CIPHER_ENCRYPT), E_INVALID_STATE);
    for (std::size_t size : {1u, 15u, 17u, 24u, 32u}) {
        EXPECT_EQ(cbc.SetKey(*Key(std::string(size, 'k'))), E_INVALID_ARG) << size;
    }
    for (std::size_t size : {1u, 8u, 15u, 17u, 32u}) {
        EXPECT_EQ(cbc.SetInitialVector(Buffer(std::string(size, 'v'))), E_INVALID_ARG) << size;
    }
    Base::ByteBuffer block = Buffer(std::string(16, 'p'));
    EXPECT_EQ(Bytes(cbc.EncryptN(block)), "null E_INVALID_STATE");  // no key
    ASSERT_EQ(cbc.SetKey(*Key(std::string(16, 'k'))), E_SUCCESS);
    EXPECT_EQ(Bytes(cbc.EncryptN(block)), "null E_INVALID_STATE");  // no vector: never a zero one
    ASSERT_EQ(cbc.SetInitialVector(Buffer(std::string(16, 'v'))), E_SUCCESS);
    EXPECT_EQ(Bytes(cbc.DecryptN(block)), "null E_INVALID_OPERATION");
    EXPECT_EQ(Bytes(cbc.EncryptN(Buffer(std::string(17, 'p')))), "null E_INVALID_ARG");
    std::string zeros = Bytes(cbc.EncryptN(Buffer(std::string(16, '\0'))));
    ASSERT_EQ(zeros.size(), 16u);

    // A cipher text whose last plain byte is 0 has no valid padding.
    AesCipher padded;
    ASSERT_EQ(padded.Construct(Base::String(L"CBC/128/PKCS7PADDING"), CIPHER_DECRYPT), E_SUCCESS);
    ASSERT_EQ(padded.SetKey(*Key(std::string(16, 'k'))), E_SUCCESS);
    ASSERT_EQ(padded.SetInitialVector(Buffer(std::string(16, 'v'))), E_SUCCESS);
    EXPECT_EQ(Bytes(padded.DecryptN(Buffer(zeros))), "null E_INVALID_DATA");
    EXPECT_EQ(Bytes(padded.DecryptN(Buffer(std::string(15, 'c')))), "null E_INVALID_ARG");

    AesCipher ecb;
    ASSERT_EQ(ecb.Construct(Base::String(L"ECB/256/NOPADDING"), CIPHER_ENCRYPT), E_SUCCESS);
    EXPECT_EQ(ecb.SetInitialVector(Buffer(std::string(16, 'v'))), E_INVALID_OPERATION);
}

TEST(Crypto, KeysComeFromGivenBytesOrTheSecureRandomSource)
{
    SecretKeyGenerator unset;
    EXPECT_EQ(unset.GenerateKeyN(), nullptr);
    EXPECT_EQ(GetLastResult(), E_INVALID_STATE);
    SecretKeyGenerator empty;
    EXPECT_EQ(empty.Construct(Base::ByteBuffer()), E_INVALID_ARG);
    for (int bad : {0, -1, 65}) {
        SecretKeyGenerator generator;
        EXPECT_EQ(generator.Construct(bad), E_INVALID_ARG) << bad;
    }
    SecretKeyGenerator random;
    ASSERT_EQ(random.Construct(16), E_SUCCESS);
    EXPECT_EQ(random.Construct(16), E_INVALID_STATE);
    std::unique_ptr<ISecretKey> first(random.GenerateKeyN());
    std::unique_ptr<ISecretKey> second(random.GenerateKeyN());
    std::string a = Bytes(first->GetEncodedN());
    std::string b = Bytes(second->GetEncodedN());
    EXPECT_EQ(a.size(), 16u);
    EXPECT_NE(a, b);
    // A key made from bytes is a copy: changing the bytes afterwards changes nothing.
    Base::ByteBuffer bytes = Buffer("0123456789abcdef");
    SecretKeyGenerator given;
    ASSERT_EQ(given.Construct(bytes), E_SUCCESS);
    bytes.SetByte(0, 'X');
    std::unique_ptr<ISecretKey> key(given.GenerateKeyN());
    EXPECT_EQ(Bytes(key->GetEncodedN()), "0123456789abcdef");
}
