// A phone with secure boot on a fake flash: product keys, images and certificates made
// and signed by the `openssl` command, and a reboot that clears what RAM held.
#pragma once

#include "core/testing/openssl_tool.h"
#include "core/testing/fake_flash.h"

#include "core/SysSecBootSettings.h"
#include "core/SysSecBootVersion.h"
#include "core/SysSecureBoot.h"
#include "core/OemSysSecureBoot.h"
#include "base/le_bytes.h"
#include "hw/models/fixed_words.h"
#include "hw/local_board.h"
#include "hw/reg_access.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using openssl_tool::Bytes;
using openssl_tool::RsaKey;

// The keys of one test program: made once, they are slow enough to matter.
struct TestKeys {
    openssl_tool::WorkDir dir;
    RsaKey mass_production = openssl_tool::make_key(dir, "mass-production");
    RsaKey development = openssl_tool::make_key(dir, "development");
    RsaKey future = openssl_tool::make_key(dir, "future");
    RsaKey stranger = openssl_tool::make_key(dir, "stranger");

    static TestKeys& get()
    {
        static TestKeys keys;
        return keys;
    }
};

inline void trust(tagSecRSAPublicKey& record, RsaKey& key)
{
    record = {uint16_t(key.exponent.size()), key.exponent.data(), uint16_t(key.modulus.size()), key.modulus.data()};
}

// Forgets what a run keeps in RAM, as a reset does.
inline void forget_secure_boot_state()
{
    std::memset(&gstSecBootLastestVersionInfo, 0, sizeof(gstSecBootLastestVersionInfo));
    bSecBootMassProduction = false;
}

struct Image {
    Bytes bytes;
    uint32_t hash_range;
};

inline Image make_image(uint32_t size, uint8_t seed)
{
    Image image{Bytes(size), size};
    for (uint32_t i = 0; i < size; ++i)
        image.bytes[i] = uint8_t(i * 13 + seed + (i >> 8));
    return image;
}

class SecureBootTest : public ::testing::Test {
public:
    SecureBootTest() : keys(TestKeys::get())
    {
        trust(stMassProductionPublicKey, keys.mass_production);
        trust(stDevelopmentPublicKey, keys.development);
        trust(stFuturePublicKey, keys.future);
        fresh_phone();
    }

    // Blank flash and nothing in RAM.
    void fresh_phone()
    {
        FakeFlash::the().reset();
        forget_secure_boot_state();
        FakeFlash::the().load_code = [this] {
            std::memcpy(phys_ptr<uint8_t>(SECBOOT_CODE_IMAGE_ADDR), code.bytes.data(), code.bytes.size());
            return 0u;
        };
    }
    ~SecureBootTest() override { FakeFlash::the().reset(); }

    FakeFlash& flash() { return FakeFlash::the(); }
    const openssl_tool::WorkDir& dir() { return keys.dir; }

    void fuse_secure_boot(bool on)
    {
        board->get<vorn::hw::FuseBlock>().set_secure_key(on ? std::array<uint32_t, 4>{0x1234, 0, 0, 0}
                                                            : std::array<uint32_t, 4>{});
    }

    // The version block content: product prefix, build stamp, a spare byte, the text.
    Bytes version_block(const RsaKey& key, uint32_t stamp, const std::string& text,
                        const std::string& prefix = gSecBootVersionPrefix)
    {
        Bytes content(prefix.begin(), prefix.end());
        content.resize(SECBOOT_VERSION_TEXT_OFFSET);
        le32_put(content.data() + SECBOOT_VERSION_STAMP_OFFSET, stamp);
        content.insert(content.end(), text.begin(), text.end());
        content.push_back(0);
        return openssl_tool::sign_raw(dir(), key, content);
    }

    Bytes digest_block(const RsaKey& key, const Image& image)
    {
        const Bytes covered(image.bytes.begin(), image.bytes.begin() + image.hash_range);
        return openssl_tool::sign_raw(dir(), key, openssl_tool::sha1(dir(), covered));
    }

    Bytes certificate(const Bytes& version, const Bytes& digest, uint32_t range, const std::string& plain_text = "")
    {
        Bytes cert(SECBOOT_CERT_SIZE, 0);
        le32_put(cert.data() + CERT_BINARY_MAGIC, SECBOOT_BINARY_MAGIC);
        std::memcpy(cert.data() + CERT_ENC_VERSION, version.data(), SECBOOT_SIGNED_BLOCK_SIZE);
        std::memcpy(cert.data() + CERT_HASH, digest.data(), SECBOOT_SIGNED_BLOCK_SIZE);
        le32_put(cert.data() + CERT_HASH_AREA_LEN, range);
        std::memcpy(cert.data() + CERT_VERSION_TEXT, plain_text.data(), plain_text.size());
        return cert;
    }

    // A boot loader in RAM and a code image in flash, each with a certificate signed
    // by `key`, as a download leaves them.
    void install_images(const RsaKey& key, const std::string& usb_text = "M2300+XX+JL1",
                        const std::string& code_text = "M2300+XX+JL1", uint32_t usb_stamp = 0x4C000000,
                        uint32_t code_stamp = 0x4C000000)
    {
        std::memcpy(phys_ptr<uint8_t>(SECBOOT_USB_IMAGE_ADDR), usb.bytes.data(), usb.bytes.size());
        flash().put(SECBOOT_USB_CERT_ADDR,
                    certificate(version_block(key, usb_stamp, usb_text), digest_block(key, usb), usb.hash_range));
        flash().put(SECBOOT_CODE_CERT_ADDR, certificate(version_block(key, code_stamp, code_text),
                                                        digest_block(key, code), code.hash_range, code_text));
    }

    void reboot() { forget_secure_boot_state(); }

    TestKeys& keys;
    vorn::hw::LocalBoard board;
    Image usb = make_image(48 * 1024, 1);
    Image code = make_image(96 * 1024, 2);
};

inline bool halted(const std::optional<vorn::hw::RunResult>& end)
{
    return end && end->end == vorn::hw::RunEnd::Halted;
}
