#include "vorn_mkflash/code_signing.h"
#include "vorn_mkflash/boot_chain.h"

#include "core/SysSecBootSettings.h"
#include "core/SysSecBootVersion.h"
#include "core/SysSecureBoot.h"
#include "base/le_bytes.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace vorn::mkflash {

namespace {

// The build stamp and the version text agree: May 2010, release 1. The text takes the
// layout download mode parses (model, '+', two-letter operator, '+', release code), or
// the phone would refuse every image signed here.
constexpr uint32_t kBuildStamp = 0x4C000000u;
constexpr char kVersionText[] = "VORN+SM+JE1";
constexpr uint32_t kSha1Size = 20;

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)>;

Key load_key(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return Key(nullptr, EVP_PKEY_free);
    Key key(PEM_read_PrivateKey(f, nullptr, nullptr, nullptr), EVP_PKEY_free);
    std::fclose(f);
    return key;
}

// The content as it stands in a type-1 block of the key's size: no digest information.
bool sign_raw(EVP_PKEY* key, const std::vector<uint8_t>& content, std::vector<uint8_t>* block)
{
    KeyContext ctx(EVP_PKEY_CTX_new(key, nullptr), EVP_PKEY_CTX_free);
    size_t size = 0;
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0 ||
        EVP_PKEY_sign(ctx.get(), nullptr, &size, content.data(), content.size()) <= 0)
        return false;
    block->resize(size);
    if (EVP_PKEY_sign(ctx.get(), block->data(), &size, content.data(), content.size()) <= 0)
        return false;
    block->resize(size);
    return size == SECBOOT_SIGNED_BLOCK_SIZE;
}

std::vector<uint8_t> version_content()
{
    std::vector<uint8_t> content(gSecBootVersionPrefix, gSecBootVersionPrefix + std::strlen(gSecBootVersionPrefix));
    content.resize(SECBOOT_VERSION_TEXT_OFFSET);
    le32_put(content.data() + SECBOOT_VERSION_STAMP_OFFSET, kBuildStamp);
    content.insert(content.end(), kVersionText, kVersionText + sizeof kVersionText);
    return content;
}

std::vector<uint8_t> sha1(const std::vector<uint8_t>& bytes)
{
    std::vector<uint8_t> digest(kSha1Size);
    unsigned size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &size, EVP_sha1(), nullptr);
    return digest;
}

std::vector<uint8_t> certificate(const std::vector<uint8_t>& version, const std::vector<uint8_t>& digest,
                                 uint32_t range)
{
    std::vector<uint8_t> cert(SECBOOT_CERT_SIZE, 0);
    le32_put(cert.data() + CERT_BINARY_MAGIC, SECBOOT_BINARY_MAGIC);
    std::memcpy(cert.data() + CERT_ENC_VERSION, version.data(), SECBOOT_SIGNED_BLOCK_SIZE);
    std::memcpy(cert.data() + CERT_HASH, digest.data(), SECBOOT_SIGNED_BLOCK_SIZE);
    le32_put(cert.data() + CERT_HASH_AREA_LEN, range);
    std::memcpy(cert.data() + CERT_VERSION_TEXT, kVersionText, sizeof kVersionText);
    return cert;
}

}  // namespace

std::string sign_certificates(const std::string& pem_path, const std::vector<uint8_t>& code_in_ram, Certificates* out)
{
    const Key key = load_key(pem_path);
    if (!key)
        return "cannot read an RSA private key from '" + pem_path + "'";
    std::vector<uint8_t> version, code_digest, loader_digest;
    if (!sign_raw(key.get(), version_content(), &version) || !sign_raw(key.get(), sha1(code_in_ram), &code_digest) ||
        !sign_raw(key.get(), sha1({}), &loader_digest))
        return "signing with '" + pem_path + "' failed: secure boot takes 512-bit RSA keys";
    out->boot_loader = certificate(version, loader_digest, 0);
    out->code = certificate(version, code_digest, uint32_t(code_in_ram.size()));
    return "";
}

std::string sign_fota_engine(const std::string& pem_path, const std::vector<uint8_t>& engine, std::vector<uint8_t>* out)
{
    const Key key = load_key(pem_path);
    if (!key)
        return "cannot read an RSA private key from '" + pem_path + "'";
    std::vector<uint8_t> version, digest;
    if (!sign_raw(key.get(), version_content(), &version) || !sign_raw(key.get(), sha1(engine), &digest))
        return "signing the update engine with '" + pem_path + "' failed: secure boot takes 512-bit RSA keys";
    *out = certificate(version, digest, uint32_t(engine.size()));
    return "";
}

std::string sign_stage(const std::string& pem_path, const std::vector<uint8_t>& data, std::vector<uint8_t>* signature)
{
    const Key key = load_key(pem_path);
    if (!key)
        return "cannot read an RSA private key from '" + pem_path + "'";
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    size_t size = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, key.get()) <= 0 ||
        EVP_DigestSign(ctx.get(), nullptr, &size, data.data(), data.size()) <= 0 || size != kStageSignatureSize)
        return "signing a boot stage with '" + pem_path + "' failed: the boot ROM takes 1,024-bit RSA keys";
    signature->resize(size);
    if (EVP_DigestSign(ctx.get(), signature->data(), &size, data.data(), data.size()) <= 0)
        return "signing a boot stage with '" + pem_path + "' failed";
    return "";
}

}  // namespace vorn::mkflash
