#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "kwd/security/protected_storage.h"
#include "kwdhost/host.h"
#include "music/util/aes_util.h"
#include "byte_buffers.h"
#include "tools_common/run_command.h"

using Kwd::Base::ByteBuffer;
using Kwd::Base::String;

namespace {

constexpr const char* kKey = "000102030405060708090a0b0c0d0e0f";
constexpr const char* kIv = "f0e0d0c0b0a090807060504030201000";

std::string Text(const ByteBuffer& buffer)
{
    return std::string(reinterpret_cast<const char*>(buffer.GetPointer()), static_cast<std::size_t>(buffer.GetLimit()));
}

// openssl's own decryption of the cipher text, as the judge.
std::string OpensslDecrypt(const std::string& folder, const std::string& cipher)
{
    std::string in = folder + "/aes.bin";
    std::ofstream(in, std::ios::binary) << cipher;
    std::string command = std::string("openssl enc -d -aes-128-cbc -nopad -K ") + kKey + " -iv " + kIv + " -in " + in;
    return vorn::tools::run_command(command).out;
}

}  // namespace

TEST(MusicAes, TwoBlocksUnderTheInstalledKeyAsOpensslReadsThem)
{
    kwdhost::Host host("", "orvane");
    std::unique_ptr<ByteBuffer> plain = Bytes("hello");
    EXPECT_EQ(Util::AESEncN(plain.get()), nullptr);  // no key installed yet

    Kwd::Security::ProtectedStorage storage;
    ASSERT_EQ(storage.Construct(), Kwd::E_SUCCESS);
    ASSERT_EQ(storage.SetValue(String(Util::kAesKeyName), String(kKey)), Kwd::E_SUCCESS);
    ASSERT_EQ(storage.SetValue(String(Util::kAesIvName), String(kIv)), Kwd::E_SUCCESS);

    std::unique_ptr<ByteBuffer> cipher(Util::AESEncN(plain.get()));
    ASSERT_NE(cipher, nullptr);
    ASSERT_EQ(cipher->GetLimit(), 32);
    std::string expected = "hello" + std::string(27, '\0');
    EXPECT_EQ(OpensslDecrypt(host.DeviceFolder(), Text(*cipher)), expected);
    std::unique_ptr<ByteBuffer> back(Util::AESDecN(cipher.get()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(Text(*back), expected);

    EXPECT_EQ(Util::AESEncN(Bytes(std::string(33, 'x')).get()), nullptr);
    EXPECT_NE(std::unique_ptr<ByteBuffer>(Util::AESEncN(Bytes(std::string(32, 'x')).get())), nullptr);
    EXPECT_EQ(Util::AESDecN(Bytes("not whole").get()), nullptr);
    EXPECT_EQ(Util::AESDecN(nullptr), nullptr);
}
