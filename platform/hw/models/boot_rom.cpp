#include "hw/models/boot_rom.h"

#include "hw/models/dram_phy.h"
#include "hw/models/plexnand.h"
#include "hw/models/syscon.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/sha.h>

#include <cstdio>
#include <cstring>
#include <memory>

namespace vorn::hw {

namespace {

// The ROM reads the first stage's pages as the chip's boot interface hands them over.
constexpr uint64_t kPageLoadNs = Plexnand::kLoadNs;

uint32_t le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void put_le32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

using PkeyPtr = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;

// The RSA public key of a 132-byte key record; null when the record makes no key.
PkeyPtr public_key(const uint8_t* record)
{
    PkeyPtr key(nullptr, EVP_PKEY_free);
    BIGNUM* n = BN_bin2bn(record, BootRom::kModulusBytes, nullptr);
    BIGNUM* e = BN_new();
    OSSL_PARAM_BLD* build = OSSL_PARAM_BLD_new();
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr);
    OSSL_PARAM* params = nullptr;
    EVP_PKEY* made = nullptr;
    if (n && e && build && ctx && BN_set_word(e, le32(record + BootRom::kModulusBytes)) &&
        OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_N, n) &&
        OSSL_PARAM_BLD_push_BN(build, OSSL_PKEY_PARAM_RSA_E, e) && (params = OSSL_PARAM_BLD_to_param(build)) &&
        EVP_PKEY_fromdata_init(ctx) == 1 && EVP_PKEY_fromdata(ctx, &made, EVP_PKEY_PUBLIC_KEY, params) == 1)
        key.reset(made);
    OSSL_PARAM_free(params);
    EVP_PKEY_CTX_free(ctx);
    OSSL_PARAM_BLD_free(build);
    BN_free(e);
    BN_free(n);
    return key;
}

}  // namespace

std::optional<std::vector<uint8_t>> BootRom::key_from_pem(const std::string& path, std::string* error)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        *error = "cannot read '" + path + "'";
        return std::nullopt;
    }
    EVP_PKEY* key = PEM_read_PrivateKey(f, nullptr, nullptr, nullptr);
    if (!key) {
        std::rewind(f);
        key = PEM_read_PUBKEY(f, nullptr, nullptr, nullptr);
    }
    std::fclose(f);
    PkeyPtr held(key, EVP_PKEY_free);
    BIGNUM *n = nullptr, *e = nullptr;
    std::optional<std::vector<uint8_t>> rom_key;
    if (key && EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_N, &n) == 1 &&
        EVP_PKEY_get_bn_param(key, OSSL_PKEY_PARAM_RSA_E, &e) == 1 && BN_num_bytes(n) == int(kModulusBytes) &&
        BN_num_bits(e) <= 32) {
        rom_key.emplace(kKeyBytes);
        BN_bn2binpad(n, rom_key->data(), kModulusBytes);
        put_le32(rom_key->data() + kModulusBytes, uint32_t(BN_get_word(e)));
    } else {
        *error = "'" + path + "' holds no 1,024-bit RSA key";
    }
    BN_free(n);
    BN_free(e);
    return rom_key;
}

std::array<uint32_t, 4> BootRom::fuse_words_for(const std::vector<uint8_t>& key)
{
    uint8_t digest[SHA_DIGEST_LENGTH];
    SHA1(key.data(), key.size(), digest);
    std::array<uint32_t, 4> words{};
    for (uint32_t i = 0; i < words.size(); ++i)
        words[i] = le32(digest + 4 * i);
    return words;
}

uint8_t* BootRom::ram(uint32_t address, uint32_t length)
{
    uint8_t* bytes = board_.dma_window(address, length);
    if (!bytes) {
        char detail[96];
        std::snprintf(detail, sizeof detail, "boot ROM access to 0x%08X+%u outside RAM", address, length);
        board_.end_run(RunEnd::Fault, detail);
    }
    return bytes;
}

void BootRom::fill_context()
{
    const auto fuses = board_.get<FuseBlock>().secure_key();
    if (!stage_key || (fuses[0] | fuses[1] | fuses[2] | fuses[3]) == 0)
        return;
    uint8_t* context = ram(context_address(revision), kContextBytes);
    std::memset(context, 0, kContextBytes);
    std::memcpy(context, stage_key->data(), std::min<size_t>(stage_key->size(), kKeyBytes));
    for (uint32_t i = 0; i < kRoutineCount; ++i)
        put_le32(context + kRoutineTableOffset + 4 * i, routine_address(i));
}

void BootRom::reset_soc()
{
    board_.get<Syscon>().reset_to_power_on();
    for (uint32_t base : {DramPhy::kBase0, DramPhy::kBase1})
        static_cast<DramPhy*>(board_.bus().find(base)->device)->reset_to_power_on();
}

void BootRom::power_on()
{
    reset_soc();
    PlexnandImage& cells = board_.get<Plexnand>().image();
    uint8_t page[PlexnandImage::kPageBytes];
    for (uint32_t p = 0; p < kFirstStagePages; ++p) {
        cells.read_page(0, p, page);
        std::memcpy(ram(kFirstStageAddress + p * PlexnandImage::kMainBytes, PlexnandImage::kMainBytes), page,
                    PlexnandImage::kMainBytes);
        board_.tick(kPageLoadNs);
    }
    fill_context();
    board_.start_stage(kFirstStageAddress, 0);
}

uint32_t BootRom::call(uint32_t address, const std::array<uint32_t, 6>& a)
{
    if (address == routine_address(kRoutineKeyCheck))
        return key_check(a[0], a[1], a[2]);
    if (address == routine_address(kRoutineMemoryFill)) {
        std::memset(ram(a[0], a[2]), int(a[1] & 0xFF), a[2]);
        return a[0];
    }
    if (address == routine_address(kRoutineSignatureCheck))
        return signature_check(a[0], a[1], a[2], a[3], a[4], a[5]);
    char detail[80];
    std::snprintf(detail, sizeof detail, "branch to 0x%08X, where no boot ROM routine starts", address);
    board_.end_run(RunEnd::Fault, detail);
}

uint32_t BootRom::key_check(uint32_t context, uint32_t out, uint32_t length)
{
    if (length != kKeyBytes)
        return 0;
    const uint8_t* key = ram(context, kKeyBytes);
    const auto fuses = board_.get<FuseBlock>().secure_key();
    if (fuse_words_for(std::vector<uint8_t>(key, key + kKeyBytes)) != fuses)
        return 0;
    std::memcpy(ram(out, kKeyBytes), key, kKeyBytes);
    return 1;
}

uint32_t BootRom::signature_check(uint32_t key, uint32_t key_length, uint32_t digest, uint32_t digest_length,
                                  uint32_t signature, uint32_t signature_length)
{
    if (key_length != kKeyBytes || digest_length != kDigestBytes || signature_length != kSignatureBytes)
        return 1;
    PkeyPtr pkey = public_key(ram(key, kKeyBytes));
    if (!pkey)
        return 1;
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new(pkey.get(), nullptr);
    const bool good = ctx && EVP_PKEY_verify_init(ctx) == 1 &&
                      EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_PKCS1_PADDING) == 1 &&
                      EVP_PKEY_CTX_set_signature_md(ctx, EVP_sha1()) == 1 &&
                      EVP_PKEY_verify(ctx, ram(signature, kSignatureBytes), kSignatureBytes, ram(digest, kDigestBytes),
                                      kDigestBytes) == 1;
    EVP_PKEY_CTX_free(ctx);
    return good ? 0 : 1;
}

}  // namespace vorn::hw
