// Secure-boot start-up and the digest checks that gate the jump to the operating system.
#include "core/testing/secure_boot_fixture.h"

#include "drivers/chipid_driver.h"
#include "hw/models/hash_engine.h"

namespace {

using vorn::hw::run_end_of;

class SecureBootCheck : public SecureBootTest {};

TEST_F(SecureBootCheck, GenuineImagesPassWhetherOrNotTheFusesAreBurnt)
{
    // Secure boot itself does not read the fuses: an open phone checks the same way.
    for (bool fused : {true, false}) {
        fresh_phone();
        fuse_secure_boot(fused);
        ASSERT_EQ(CHIPID_Drv_GetSecureChipEnable(), fused ? 1u : 0u);
        install_images(keys.mass_production);
        ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
        EXPECT_EQ(SysSecBootCheckHash(SysSecBootCode), SysSecBootResultSuccess) << fused;
        EXPECT_EQ(SysSecBootCheckHash(SysSecBootUSB), SysSecBootResultSuccess) << fused;
        EXPECT_EQ(SysSecBootCheckHash(SysSecBootCP), SysSecBootResultHashFail);
    }
}

TEST_F(SecureBootCheck, AChangedOrForeignImageStopsTheBoot)
{
    fuse_secure_boot(true);
    struct Case {
        const char* what;
        std::function<void(SecureBootCheck&)> spoil;
    };
    const Case cases[] = {
        {"one byte changed in the checked code",
         [](SecureBootCheck& t) { t.code.bytes[t.code.hash_range - 1] ^= 0x01; }},
        {"certificate signed by another key", [](SecureBootCheck& t) { t.install_images(t.keys.stranger); }},
        {"certificate record without its magic",
         [](SecureBootCheck& t) { t.flash().put(SECBOOT_CODE_CERT_ADDR, Bytes(4, 0)); }},
        {"digest block cut short",
         [](SecureBootCheck& t) { t.flash().put(SECBOOT_CODE_CERT_ADDR + CERT_HASH + 60, Bytes(4, 0)); }},
    };
    for (const Case& c : cases) {
        fresh_phone();
        code = make_image(96 * 1024, 2);
        install_images(keys.mass_production);
        c.spoil(*this);
        ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess) << c.what;
        EXPECT_EQ(SysSecBootCheckHash(SysSecBootCode), SysSecBootResultHashFail) << c.what;
    }
}

TEST_F(SecureBootCheck, DigestRangesThatCannotVouchForAnImageFail)
{
    install_images(keys.mass_production);
    ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
    const Bytes digest = digest_block(keys.mass_production, {usb.bytes, 1000});
    EXPECT_EQ(SysSecBootCompareHash(SysSecBootUSB, digest.data(), 1000), SysSecBootResultHashFail);
    // An empty boot-loader range checks nothing, so it must not pass as checked.
    EXPECT_EQ(SysSecBootCompareHash(SysSecBootUSB, digest.data(), 0), SysSecBootResultHashFail);
    const Bytes full = digest_block(keys.mass_production, {usb.bytes, 1024});
    EXPECT_EQ(SysSecBootCompareHash(SysSecBootUSB, full.data(), 1024), SysSecBootResultSuccess);
    // Ranges that run past the end of RAM fail before the hash engine is started.
    const uint32_t transfers = board->get<vorn::hw::HashEngine>().transfers();
    const struct {
        uint32_t type, range;
    } beyond[] = {
        {SysSecBootUSB, 0x50000000u - SECBOOT_USB_IMAGE_ADDR + 1},
        {SysSecBootCode, 0x50000000u - SECBOOT_CODE_IMAGE_ADDR + 1},
        {SysSecBootCode, 0xFFFFFFFFu},
    };
    for (const auto& c : beyond)
        EXPECT_EQ(SysSecBootCompareHash(c.type, full.data(), c.range), SysSecBootResultHashFail) << std::hex << c.range;
    EXPECT_EQ(board->get<vorn::hw::HashEngine>().transfers(), transfers);
}

// Which keys a trusted digest may be signed with, and the range hashed only for a digest
// block a key the phone trusts opens: never for the development key's on a phone in mass
// production, a stranger's or no signature, however much RAM the range covers; a digest a
// key opens is checked against the range's.
TEST_F(SecureBootCheck, WhichKeysATrustedDigestMayBeSignedWith)
{
    install_images(keys.mass_production);
    ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
    const uint32_t most_of_ram = 0x50000000u - SECBOOT_USB_IMAGE_ADDR;
    struct Case {
        const char* what;
        Bytes block;
        bool mass_production;
        uint32_t range, result;
        bool hashed;
    };
    // clang-format off
    const Case cases[] = {
        {"mass-production key, in mass production", digest_block(keys.mass_production, usb), true, usb.hash_range,
         SysSecBootResultSuccess, true},
        {"mass-production key", digest_block(keys.mass_production, usb), false, usb.hash_range,
         SysSecBootResultSuccess, true},
        {"development key", digest_block(keys.development, usb), false, usb.hash_range, SysSecBootResultSuccess, true},
        {"development key, in mass production", digest_block(keys.development, usb), true, usb.hash_range,
         SysSecBootResultHashFail, false},
        {"future key, in mass production", digest_block(keys.future, usb), true, usb.hash_range,
         SysSecBootResultSuccess, true},
        {"a stranger's key", digest_block(keys.stranger, usb), false, usb.hash_range, SysSecBootResultHashFail, false},
        {"a stranger's key, over most of RAM", digest_block(keys.stranger, usb), false, most_of_ram,
         SysSecBootResultHashFail, false},
        {"no signature at all, over most of RAM", Bytes(SECBOOT_SIGNED_BLOCK_SIZE, 0x5A), false, most_of_ram,
         SysSecBootResultHashFail, false},
        {"mass-production key, for another range", digest_block(keys.mass_production, usb), false,
         usb.hash_range + 4, SysSecBootResultHashFail, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        bSecBootMassProduction = c.mass_production;
        const uint32_t transfers = board->get<vorn::hw::HashEngine>().transfers();
        EXPECT_EQ(SysSecBootCompareHash(SysSecBootUSB, c.block.data(), c.range), c.result) << c.what;
        EXPECT_EQ(board->get<vorn::hw::HashEngine>().transfers() != transfers, c.hashed) << c.what;
    }
}

TEST_F(SecureBootCheck, AVersionBlockOpensOnlyWithTheProductPrefix)
{
    uint8_t content[SECBOOT_SIGNED_BLOCK_SIZE];
    const Bytes genuine = version_block(keys.development, 0x4C000000, "M2300+XX+JL1");
    ASSERT_EQ(SysSecBootDecryptVersion(genuine.data(), content), SysSecBootResultSuccess);
    EXPECT_STREQ(reinterpret_cast<char*>(content + SECBOOT_VERSION_TEXT_OFFSET), "M2300+XX+JL1");
    const Bytes foreign = version_block(keys.development, 0x4C000000, "M2300+XX+JL1", "OTHERPFX");
    EXPECT_EQ(SysSecBootDecryptVersion(foreign.data(), content), SysSecBootResultInvalidVersion);
    bSecBootMassProduction = true;
    EXPECT_EQ(SysSecBootDecryptVersion(genuine.data(), content), SysSecBootResultInvalidVersion);
}

TEST_F(SecureBootCheck, FirstStartWritesTheMarkerPageAndTheFirstRecord)
{
    install_images(keys.mass_production);
    ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
    const Bytes marker = flash().bytes(SECBOOT_VERSION_AREA_ADDR, 8);
    EXPECT_EQ(le32_get(marker.data()), SECBOOT_MARKER_WORD0);
    EXPECT_EQ(le32_get(marker.data() + 4), SECBOOT_MARKER_WORD1);
    EXPECT_FALSE(SysSecBootGetMassProductionFlag());
    const Bytes first = flash().bytes(SECBOOT_VERSION_AREA_ADDR + SECBOOT_PAGE_SIZE, SECBOOT_VERSION_RECORD_SIZE);
    SysSecBootVersionInfo record;
    SysSecBootVersionInfoLoad(first.data(), &record);
    EXPECT_EQ(record.nSlotAge, 1);
    EXPECT_EQ(record.uUsbHashRange, usb.hash_range);
    EXPECT_EQ(record.uCodeHashRange, code.hash_range);
    EXPECT_EQ(record.uUSBVersionLimit, SECBOOT_USB_VERSION_LIMIT);
    EXPECT_EQ(gstSecBootLastestVersionInfo.nSlotAge, 1);
    // The secure data record was made on the way.
    EXPECT_FALSE(flash().is_erased(0x1F044000, 16));
    // A second start in the same boot does nothing.
    flash().write_addresses.clear();
    EXPECT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
    EXPECT_TRUE(flash().write_addresses.empty());
}

TEST_F(SecureBootCheck, TheProductionMarkerSwitchesMassProductionOn)
{
    install_images(keys.mass_production);
    ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
    flash().put(SECBOOT_VERSION_AREA_ADDR + SECBOOT_PRODUCTION_MARKER_OFFSET,
                Bytes(gSecBootProductionMarker, gSecBootProductionMarker + SECBOOT_PRODUCTION_MARKER_SIZE));
    reboot();
    ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
    EXPECT_TRUE(SysSecBootGetMassProductionFlag());
}

TEST_F(SecureBootCheck, AnUnreadableImageOnFirstStartHalts)
{
    install_images(keys.mass_production);
    // The future key cannot be converted: a fatal result no start-up may accept.
    stFuturePublicKey.pModulus = nullptr;
    code.bytes[100] ^= 1;
    EXPECT_TRUE(halted(run_end_of([] { SysSecBootInit(); })));
}

TEST_F(SecureBootCheck, AnUnreadableCertificateOnFirstStartHaltsAndLeavesNoHistory)
{
    install_images(keys.mass_production);
    for (uint32_t cert : {SECBOOT_USB_CERT_ADDR, SECBOOT_CODE_CERT_ADDR}) {
        SCOPED_TRACE(testing::Message() << std::hex << cert);
        flash().failing_read_units = {cert / SECBOOT_UNIT_SIZE};
        reboot();
        EXPECT_TRUE(halted(run_end_of([] { SysSecBootInit(); })));
        EXPECT_TRUE(flash().is_erased(SECBOOT_VERSION_AREA_ADDR, SECBOOT_PAGE_SIZE)) << "no marker page";
    }
    flash().failing_read_units.clear();
    reboot();
    ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
    const Bytes first = flash().bytes(SECBOOT_VERSION_AREA_ADDR + SECBOOT_PAGE_SIZE, SECBOOT_VERSION_RECORD_SIZE);
    SysSecBootVersionInfo record;
    SysSecBootVersionInfoLoad(first.data(), &record);
    EXPECT_EQ(record.uCodeHashRange, code.hash_range) << "the code's certificate taken once it reads";
}

TEST_F(SecureBootCheck, TheProtectionHooksTakeOnlyTheVersionArea)
{
    struct Case {
        uint32_t addr;
        bool halts;
    };
    const Case cases[] = {
        {0, false}, {0x1F100000, false}, {0x1F11F000, false}, {0x1F120000, true}, {0x1F0FF000, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(halted(run_end_of([&] { SysSecBootPreventWriteOtpPage(c.addr); })), c.halts) << std::hex << c.addr;
        EXPECT_EQ(halted(run_end_of([&] { SysSecBootPreventEraseOtpBlock(c.addr); })), c.halts) << std::hex << c.addr;
    }
    EXPECT_TRUE(halted(run_end_of([] { SysSecBootCheckHash(SysSecBootSysInfo); })));
}

TEST_F(SecureBootCheck, TheCodeCertificateIsStoredOnlyWhenPresent)
{
    Bytes cert(SECBOOT_CERT_SIZE, 0x5A);
    EXPECT_EQ(SysSecBootUpdateCodeCert(cert.data()), 0u);
    EXPECT_TRUE(flash().is_erased(SECBOOT_CODE_CERT_ADDR, SECBOOT_CERT_SIZE));
    le32_put(cert.data(), SECBOOT_BINARY_MAGIC);
    EXPECT_EQ(SysSecBootUpdateCodeCert(cert.data()), 1u);
    EXPECT_EQ(flash().bytes(SECBOOT_CODE_CERT_ADDR, SECBOOT_CERT_SIZE), cert);
    EXPECT_EQ(SysSecBootUpdateCPCodeCert(cert.data()), 0u);
    // A record the flash did not take is not reported stored.
    flash().failing_write_units = {SECBOOT_CODE_CERT_ADDR / SECBOOT_UNIT_SIZE};
    EXPECT_EQ(SysSecBootUpdateCodeCert(cert.data()), 0u);
    flash().failing_write_units.clear();
    flash().failing_erase_units = {SECBOOT_CODE_CERT_ADDR / SECBOOT_UNIT_SIZE};
    EXPECT_EQ(SysSecBootUpdateCodeCert(cert.data()), 0u);
}

}  // namespace
