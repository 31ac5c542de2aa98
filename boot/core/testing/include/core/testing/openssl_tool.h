// The `openssl` command line as the independent judge of the boot loader's digests and
// signatures: test keys are made by it and test images and certificates signed by it.
#pragma once

#include <gtest/gtest.h>

#include "tools_common/run_command.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace openssl_tool {

using Bytes = std::vector<uint8_t>;

// A fresh directory for one test's keys and files, removed afterwards.
class WorkDir {
public:
    WorkDir()
    {
        char templ[] = "/tmp/vorn-openssl-XXXXXX";
        path_ = mkdtemp(templ);
    }
    ~WorkDir() { std::filesystem::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline std::string run(const std::string& command)
{
    const vorn::tools::CommandOutcome outcome =
        vorn::tools::run_command(command, vorn::tools::StandardError::kKeptApart);
    EXPECT_EQ(outcome.exit_code, 0) << command << "\n" << outcome.err;
    return outcome.out;
}

inline void write_file(const std::string& path, const Bytes& data)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()), data.size());
}

inline Bytes read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

inline Bytes from_hex(const std::string& hex)
{
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

inline Bytes sha1(const WorkDir& dir, const Bytes& data)
{
    write_file(dir.file("digest-in.bin"), data);
    return from_hex(run("openssl dgst -sha1 -r " + dir.file("digest-in.bin")).substr(0, 40));
}

// A 512-bit RSA key of the `openssl` command: its modulus in the 65-byte form with a
// leading zero, as the product's key records keep it.
struct RsaKey {
    std::string pem;
    Bytes modulus;
    Bytes exponent{0x01, 0x00, 0x01};
};

inline RsaKey make_key(const WorkDir& dir, const std::string& name)
{
    RsaKey key;
    key.pem = dir.file(name + ".pem");
    run("openssl genrsa -out " + key.pem + " 512");
    std::string text = run("openssl rsa -in " + key.pem + " -noout -modulus");
    text = text.substr(text.find('=') + 1, 128);
    key.modulus = from_hex(text);
    key.modulus.insert(key.modulus.begin(), 0);
    return key;
}

// A PKCS#1 v1.5 type-1 signature block over `content` as it stands (no digest info).
inline Bytes sign_raw(const WorkDir& dir, const RsaKey& key, const Bytes& content)
{
    write_file(dir.file("sign-in.bin"), content);
    run("openssl pkeyutl -sign -inkey " + key.pem + " -in " + dir.file("sign-in.bin") + " -out " +
        dir.file("sign-out.bin"));
    return read_file(dir.file("sign-out.bin"));
}

}  // namespace openssl_tool
