// The certificate records the image builder signs, opened by the openssl command: each
// signed block recovers to the version block or to the SHA-1 of what it covers.
#include "vorn_mkflash/code_signing.h"

#include "core/SysSecBootSettings.h"
#include "core/SysSecBootVersion.h"
#include "core/testing/secure_boot_fixture.h"
#include "core/SysSecureBoot.h"
#include "base/le_bytes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

struct WorkDir {
    fs::path path = fs::path(::testing::TempDir()) / ("mkflash-sign-" + std::to_string(getpid()));
    WorkDir() { fs::create_directories(path); }
    ~WorkDir() { fs::remove_all(path); }
    std::string file(const std::string& name) const { return (path / name).string(); }
};

bool run(const std::string& command) { return std::system((command + " 2>/dev/null").c_str()) == 0; }

Bytes read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const Bytes& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
}

// What `openssl pkeyutl -verifyrecover` reads out of a signed block of the certificate.
Bytes recovered(const WorkDir& dir, const Bytes& cert, uint32_t offset)
{
    write_file(dir.file("block.bin"), Bytes(cert.begin() + offset, cert.begin() + offset + SECBOOT_SIGNED_BLOCK_SIZE));
    EXPECT_TRUE(run("openssl pkeyutl -verifyrecover -inkey " + dir.file("key.pem") + " -in " + dir.file("block.bin") +
                    " -out " + dir.file("content.bin")));
    return read_file(dir.file("content.bin"));
}

Bytes sha1_of(const WorkDir& dir, const Bytes& bytes)
{
    write_file(dir.file("data.bin"), bytes);
    EXPECT_TRUE(run("openssl dgst -sha1 -binary -out " + dir.file("digest.bin") + " " + dir.file("data.bin")));
    return read_file(dir.file("digest.bin"));
}

TEST(CodeSigning, OpensslRecoversTheDigestsAndTheVersionBlock)
{
    WorkDir dir;
    ASSERT_TRUE(run("openssl genrsa -out " + dir.file("key.pem") + " 512"));
    Bytes code(300 * 1024);
    for (size_t i = 0; i < code.size(); ++i)
        code[i] = uint8_t(i * 7 + (i >> 9));
    vorn::mkflash::Certificates certs;
    ASSERT_EQ(vorn::mkflash::sign_certificates(dir.file("key.pem"), code, &certs), "");

    for (const Bytes* cert : {&certs.boot_loader, &certs.code}) {
        ASSERT_EQ(cert->size(), SECBOOT_CERT_SIZE);
        EXPECT_EQ(le32_get(cert->data() + CERT_BINARY_MAGIC), SECBOOT_BINARY_MAGIC);
        const Bytes version = recovered(dir, *cert, CERT_ENC_VERSION);
        EXPECT_EQ(std::string(version.begin(), version.begin() + 8), std::string(gSecBootVersionPrefix));
    }
    EXPECT_EQ(le32_get(certs.code.data() + CERT_HASH_AREA_LEN), code.size());
    EXPECT_EQ(recovered(dir, certs.code, CERT_HASH), sha1_of(dir, code));
    EXPECT_EQ(le32_get(certs.boot_loader.data() + CERT_HASH_AREA_LEN), 0u) << "the loader's image is not checked";
}

TEST(CodeSigning, TheUpdateEnginesDigestCoversTheWholeEngine)
{
    WorkDir dir;
    ASSERT_TRUE(run("openssl genrsa -out " + dir.file("key.pem") + " 512"));
    Bytes engine(64 * 1024 + 3);
    for (size_t i = 0; i < engine.size(); ++i)
        engine[i] = uint8_t(i * 5 + (i >> 7));
    Bytes cert;
    ASSERT_EQ(vorn::mkflash::sign_fota_engine(dir.file("key.pem"), engine, &cert), "");
    ASSERT_EQ(cert.size(), SECBOOT_CERT_SIZE);
    EXPECT_EQ(le32_get(cert.data() + CERT_BINARY_MAGIC), SECBOOT_BINARY_MAGIC);
    EXPECT_EQ(le32_get(cert.data() + CERT_HASH_AREA_LEN), engine.size());
    EXPECT_EQ(recovered(dir, cert, CERT_HASH), sha1_of(dir, engine));
    EXPECT_NE(vorn::mkflash::sign_fota_engine(dir.file("missing.pem"), engine, &cert), "");
}

TEST(CodeSigning, KeysThatCannotSignAreRefused)
{
    WorkDir dir;
    vorn::mkflash::Certificates certs;
    EXPECT_NE(vorn::mkflash::sign_certificates(dir.file("missing.pem"), {1, 2, 3}, &certs).find("cannot read"),
              std::string::npos);
    ASSERT_TRUE(run("openssl genrsa -out " + dir.file("key.pem") + " 1024"));
    EXPECT_NE(vorn::mkflash::sign_certificates(dir.file("key.pem"), {1, 2, 3}, &certs).find("512-bit"),
              std::string::npos);
}

// A phone that trusts the key takes what the builder signed: its download mode opens the
// version block, parses its text and weighs it against the phone's latest record.
TEST(CodeSigning, DownloadModeAcceptsTheVersionOfEachCertificate)
{
    openssl_tool::WorkDir dir;
    openssl_tool::RsaKey key = openssl_tool::make_key(dir, "trusted");
    const tagSecRSAPublicKey trusted = stMassProductionPublicKey;
    trust(stMassProductionPublicKey, key);
    vorn::mkflash::Certificates certs;
    ASSERT_EQ(vorn::mkflash::sign_certificates(key.pem, {1, 2, 3}, &certs), "");
    for (auto [type, cert] : {std::pair{SysSecBootUSB, &certs.boot_loader}, std::pair{SysSecBootCode, &certs.code}}) {
        const char* text = reinterpret_cast<const char*>(cert->data() + CERT_VERSION_TEXT);
        SysSecBootParsedVersion parsed;
        EXPECT_EQ(SysSecBootParseVersion(text, &parsed), uint32_t(SysSecBootResultSuccess)) << text;
        for (bool massProduction : {false, true}) {
            forget_secure_boot_state();
            bSecBootMassProduction = massProduction;
            EXPECT_EQ(SysSecBootCompareVersion(type, cert->data() + CERT_ENC_VERSION, cert->data() + CERT_HASH),
                      uint32_t(SysSecBootResultSuccess))
                << text << (massProduction ? " (mass production)" : "");
        }
    }
    forget_secure_boot_state();
    stMassProductionPublicKey = trusted;
}

}  // namespace
