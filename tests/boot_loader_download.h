// A boot loader as a test sends it in download mode: the image from a boot chain, the key
// the test's phone trusts to vouch for its version, and its certificate record.
#pragma once

#include "core/testing/openssl_tool.h"

#include "base/le_bytes.h"
#include "core/SecCrypto.h"
#include "core/SysSecBootSettings.h"
#include "core/SysSecBootVersion.h"
#include "core/SysSecureBoot.h"
#include "vorn_mkflash/boot_chain.h"

#include <algorithm>

namespace boot_loader_download {

using openssl_tool::Bytes;

// The image the PC's tool sends from address 0: the boot block, then the copy of mainboot
// that goes to a slot.
inline Bytes image_of(const vorn::mkflash::BootChain& chain)
{
    Bytes block, copy;
    EXPECT_EQ(vorn::mkflash::boot_block(chain, &block), "");
    EXPECT_EQ(vorn::mkflash::mainboot_copy(chain, 0, &copy), "");
    block.insert(block.end(), copy.begin(), copy.end());
    return block;
}

// The version-signing key the phone trusts, and the boot loader's certificate record
// signed with it: download mode takes no boot loader without one. The record holds its
// version block alone; the phone stores no boot loader version yet, so it compares no
// digest.
struct Signer {
    static constexpr uint32_t kStamp = 0x4C000000u;
    static constexpr char kVersionText[] = "M2300+XX+JL1";

    openssl_tool::WorkDir dir;
    openssl_tool::RsaKey key = openssl_tool::make_key(dir, "development");
    Bytes certificate = [this] {
        Bytes content(gSecBootVersionPrefix, gSecBootVersionPrefix + SECBOOT_VERSION_PREFIX_SIZE);
        content.resize(SECBOOT_VERSION_TEXT_OFFSET);
        le32_put(content.data() + SECBOOT_VERSION_STAMP_OFFSET, kStamp);
        content.insert(content.end(), kVersionText, kVersionText + sizeof kVersionText);
        const Bytes version = openssl_tool::sign_raw(dir, key, content);
        Bytes cert(SECBOOT_CERT_SIZE, 0);
        le32_put(cert.data() + CERT_BINARY_MAGIC, SECBOOT_BINARY_MAGIC);
        std::copy(version.begin(), version.end(), cert.begin() + CERT_ENC_VERSION);
        return cert;
    }();

    // The key as mainboot's setting holds it.
    tagSecRSAPublicKey public_key()
    {
        return {uint16_t(key.exponent.size()), key.exponent.data(), uint16_t(key.modulus.size()), key.modulus.data()};
    }

    static Signer& get()
    {
        static Signer signer;
        return signer;
    }
};

}  // namespace boot_loader_download
