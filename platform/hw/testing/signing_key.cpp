#include "hw/testing/signing_key.h"

#include "tools_common/run_command.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <unistd.h>

namespace vorn::hw::testing {

namespace {

std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<uint8_t> from_hex(const std::string& hex)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        bytes.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return bytes;
}

}  // namespace

SigningKey::SigningKey()
{
    static int made = 0;
    dir_ = "/tmp/vorn-signing-key-" + std::to_string(getpid()) + "-" + std::to_string(made++);
    pem_ = dir_ + "/key.pem";
    EXPECT_EQ(
        tools::run_command("mkdir -p " + dir_ + " && openssl genrsa -out " + pem_ + " 1024 2>/dev/null").exit_code, 0);
    const std::string modulus = tools::run_command("openssl rsa -in " + pem_ + " -noout -modulus 2>/dev/null").out;
    const std::string text = tools::run_command("openssl rsa -in " + pem_ + " -noout -text 2>/dev/null").out;
    const size_t e_at = text.find("publicExponent: ");
    EXPECT_EQ(modulus.rfind("Modulus=", 0), 0u);
    EXPECT_NE(e_at, std::string::npos);
    if (modulus.size() < 8 + 256 || e_at == std::string::npos)
        return;
    rom_key_ = from_hex(modulus.substr(8, 256));
    const uint32_t exponent = uint32_t(std::stoul(text.substr(e_at + 16)));
    for (int i = 0; i < 4; ++i)
        rom_key_.push_back(uint8_t(exponent >> (8 * i)));
}

SigningKey::~SigningKey() { tools::run_command("rm -rf " + dir_); }

std::vector<uint8_t> SigningKey::run_on(const std::vector<uint8_t>& data, const std::string& options) const
{
    const std::string in = dir_ + "/data", out = dir_ + "/out";
    std::ofstream(in, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), std::streamsize(data.size()));
    EXPECT_EQ(tools::run_command("openssl dgst -sha1 " + options + " -out " + out + " " + in).exit_code, 0);
    return read_bytes(out);
}

std::vector<uint8_t> SigningKey::sign(const std::vector<uint8_t>& data) const { return run_on(data, "-sign " + pem_); }

std::vector<uint8_t> SigningKey::sha1(const std::vector<uint8_t>& data) const { return run_on(data, "-binary"); }

}  // namespace vorn::hw::testing
