// Download commands end to end over the USB cable: what the PC's tool sends, what the
// phone answers, and what reaches the flash below the writer.
#include "download_session.h"

#include "core/dload.h"
#include "os_image/test_os.h"
#include "hw/models/watchdog.h"

namespace {

using usbtest::DownloadSession;
using vorn::hw::RunEnd;

TEST_F(DownloadSession, InformationRequestIsAnsweredWithThePhoneRecord)
{
    const auto frames = exchange(vorn::dload::cmd_info());
    ASSERT_EQ(frames.size(), 1u);
    const Bytes& p = frames[0].payload;
    ASSERT_EQ(p.size(), 229u);
    EXPECT_EQ(Bytes(p.begin(), p.begin() + 5), (Bytes{0x70, 0x4E, 0x4F, 0x48, 0x50}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&p[1 + 5])), "VORN37");
    EXPECT_EQ(Bytes(p.begin() + 1 + 156, p.begin() + 1 + 160), (Bytes{5, 6, 5, 0})) << "lowest tool version";
}

TEST_F(DownloadSession, ModemAndOperatingSystemImagesReachTheFlashByteForByte)
{
    const Bytes modem = pattern(300'000, 1);  // two blocks, the second partly filled
    // The operating system's code image, signed: at the lock secure boot checks its digest
    // over the image it loads from flash, and records its version.
    const Bytes& os_image = code.bytes;
    ASSERT_EQ(answer(vorn::dload::cmd_info()), -1) << "the information answer is no ACK";
    ASSERT_EQ(security(), 0);
    ASSERT_EQ(send_image(FLASH_MODEM_START_ADDR, modem), 0);
    ASSERT_EQ(send_image(FLASH_CODE_START_ADDR, os_image, signed_certificate(os_image)), 0);
    ASSERT_EQ(answer(vorn::dload::cmd_lock()), 0);

    EXPECT_EQ(FakeFlash::the().bytes(FLASH_MODEM_START_ADDR, uint32_t(modem.size())), modem);
    EXPECT_EQ(FakeFlash::the().bytes(FLASH_CODE_START_ADDR, uint32_t(os_image.size())), os_image);
    EXPECT_EQ(FakeFlash::the().bytes(FLASH_MODEM_START_ADDR + uint32_t(modem.size()), 64), Bytes(64, 0xFF))
        << "the last block's rest is written erased";

    const auto end = vorn::hw::run_end_of([&] {
        EXPECT_EQ(answer(vorn::dload::cmd_reset(false)), 0);
        board->tick(10'000'000'000ull);
    });
    ASSERT_TRUE(end.has_value());
    EXPECT_EQ(end->end, RunEnd::WatchdogReset);
    EXPECT_EQ(BootShared_GetPowerOnAddr()->wDownloadMode, NO_DOWNLOAD_MAGIC);
    EXPECT_EQ(BootShared_GetPowerOnAddr()->wRsetCheck, RESET_MAGIC_CODE);
}

// A phone whose version records were never made but whose flash holds a signed system:
// the first secure-boot start loads that system to check it. The new system downloaded
// after it is checked as it lies in flash, not as the first check left RAM.
TEST_F(DownloadSession, ANewSystemIsCheckedAsDownloadedNotAsTheOldOneWasLoaded)
{
    const os_image::TestOs old_os = os_image::build_test_os({.code_superblocks = 1});
    const os_image::TestOs new_os = os_image::build_test_os({.code_superblocks = 2});
    flash().real_code_load = true;
    flash().put(FLASH_CODE_START_ADDR, old_os.image);
    flash().put(SECBOOT_CODE_CERT_ADDR, signed_certificate(os_image::verified_ram(old_os)));
    ASSERT_EQ(security(), 0);
    ASSERT_EQ(gstSecBootLastestVersionInfo.uCodeHashRange, os_image::verified_ram(old_os).size());

    ASSERT_EQ(send_image(FLASH_CODE_START_ADDR, new_os.image, signed_certificate(os_image::verified_ram(new_os))), 0);
    int locked = -1;
    EXPECT_FALSE(vorn::hw::run_end_of([&] { locked = answer(vorn::dload::cmd_lock()); })) << "no stop";
    EXPECT_EQ(locked, 0);
    SysSecBootVersionInfo staged;
    SysSecBootVersionInfoLoad(flash().bytes(SECBOOT_TEMP_VERSION_AREA_ADDR, SECBOOT_VERSION_RECORD_SIZE).data(),
                              &staged);
    EXPECT_EQ(staged.nCodeAge, 1) << "the new system's record staged";
}

TEST_F(DownloadSession, ResetAsksForTheRightKindOfDownloadModeNextTime)
{
    struct Row {
        boot_mode_type mode;
        uint8_t come_back;
        uint32_t magic;
    } rows[] = {
        {BOOT_MODE_USER_DNLOAD, 0, NO_DOWNLOAD_MAGIC},
        {BOOT_MODE_USER_DNLOAD, 1, USER_DOWNLOAD_MAGIC},
        {BOOT_MODE_USER_DNLOAD_FAIL, 1, USER_DOWNLOAD_MAGIC},
        {BOOT_MODE_DNLOAD, 1, DOWNLOAD_MAGIC},
    };
    for (const Row& r : rows) {
        boot_mode = r.mode;
        EXPECT_EQ(answer(vorn::dload::cmd_reset(r.come_back)), 0);
        EXPECT_EQ(BootShared_GetPowerOnAddr()->wDownloadMode, r.magic) << int(r.mode) << " " << int(r.come_back);
        reg_write32(vorn::hw::Watchdog::kBase, 0);  // stop the count-down the reset started
    }
}

class Refusals : public DownloadSession {};

TEST_F(Refusals, NoneOfThemWritesToFlash)
{
    const Bytes data(16, 0xA5);
    struct Row {
        const char* why;
        std::function<int(DownloadSession&)> run;
        int expected;
    };
    const Row rows[] = {
        {"tool version below the minimum",
         [&](DownloadSession& s) {
             s.security(5, 6, 4);
             s.erase(FLASH_MODEM_START_ADDR, 16);
             return s.write(FLASH_MODEM_START_ADDR, data.data(), 16);
         },
         NAK_WRONG_IID},
        {"write below the announced image",
         [&](DownloadSession& s) {
             s.security();
             s.erase(FLASH_MODEM_START_ADDR, 16);
             return s.write(FLASH_MODEM_BOOT_DBL_ADDR, data.data(), 16);
         },
         NAK_INVALID_ADDR},
        {"write past the announced image",
         [&](DownloadSession& s) {
             s.security();
             s.erase(FLASH_MODEM_START_ADDR, 16);
             return s.write(FLASH_MODEM_START_ADDR + 0x40000, data.data(), 16);
         },
         NAK_INVALID_ADDR},
        {"write with no image announced",
         [&](DownloadSession& s) {
             s.security();
             return s.write(FLASH_MODEM_START_ADDR, data.data(), 16);
         },
         NAK_INVALID_ADDR},
        {"write into the information records",
         [&](DownloadSession& s) {
             s.security();
             s.erase(FLASH_RSRC2_START_ADDR, 16);
             return s.write(0x1F200000, data.data(), 16);
         },
         NAK_INVALID_DEST},
        {"length field longer than the data",
         [&](DownloadSession& s) {
             s.security();
             s.erase(FLASH_MODEM_START_ADDR, 32);
             Bytes lying = vorn::dload::cmd_write(FLASH_MODEM_START_ADDR, data.data(), 16);
             lying[5] = 32;
             return s.answer(lying);
         },
         NAK_INVALID_LEN},
        {"write request shorter than its header",
         [&](DownloadSession& s) {
             return s.answer({CMD_USB_WRITE, 0x00, 0x00});
         },
         NAK_INVALID_LEN},
        {"announcement without its certificate record",
         [&](DownloadSession& s) {
             return s.answer({CMD_USB_ERASE, 0, 0, 0x60, 0, 16, 0, 0, 0});
         },
         NAK_INVALID_LEN},
        {"announcement too long for its area",
         [&](DownloadSession& s) { return s.erase(FLASH_MODEM_BOOT_DBL_ADDR, 0x200001); }, NAK_INVALID_LEN},
        {"announcement of an unknown area", [&](DownloadSession& s) { return s.erase(0x05000000, 16); },
         NAK_INVALID_ADDR},
        {"boot-loader packet past the announced image",
         [&](DownloadSession& s) {
             s.security();
             s.erase(FLASH_BOOTLOADER_START_ADDR, 8);
             return s.write(FLASH_BOOTLOADER_START_ADDR, data.data(), 16);
         },
         NAK_INVALID_LEN},
        {"boot-loader packet that does not follow the last one",
         [&](DownloadSession& s) {
             s.security();
             s.erase(FLASH_BOOTLOADER_START_ADDR, 64);
             return s.write(16, data.data(), 16);
         },
         NAK_INVALID_ADDR},
        {"unknown command", [&](DownloadSession& s) { return s.answer({0x42}); }, -1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        FakeFlash::the().reset();
        dload_nand_reset_state();
        EXPECT_EQ(r.run(*this), r.expected);
        EXPECT_EQ(image_writes(), 0u);
    }
}

TEST_F(Refusals, ALostOrRepeatedPacketIsRefusedInsteadOfShiftingTheImage)
{
    const Bytes image = pattern(3 * 16384, 7);
    ASSERT_EQ(security(), 0);
    ASSERT_EQ(erase(FLASH_MODEM_START_ADDR, uint32_t(image.size())), 0);
    ASSERT_EQ(write(FLASH_MODEM_START_ADDR, image.data(), 16384), 0);
    EXPECT_EQ(write(FLASH_MODEM_START_ADDR, image.data(), 16384), NAK_INVALID_ADDR) << "repeated";
    EXPECT_EQ(write(FLASH_MODEM_START_ADDR + 2 * 16384, image.data() + 2 * 16384, 16384), NAK_INVALID_ADDR)
        << "one lost before it";
    ASSERT_EQ(write(FLASH_MODEM_START_ADDR + 16384, image.data() + 16384, 16384), 0);
    ASSERT_EQ(write(FLASH_MODEM_START_ADDR + 2 * 16384, image.data() + 2 * 16384, 16384), 0);
    EXPECT_EQ(FakeFlash::the().bytes(FLASH_MODEM_START_ADDR, uint32_t(image.size())), image);
}

TEST_F(Refusals, AnOlderCodeCertificateIsRefusedBeforeAnythingIsErased)
{
    const Bytes& image = code.bytes;
    ASSERT_EQ(security(), 0);
    ASSERT_EQ(send_image(FLASH_CODE_START_ADDR, image, signed_certificate(image)), 0);
    ASSERT_EQ(answer(vorn::dload::cmd_lock()), 0) << "the code's version is recorded";
    // The phone leaves the factory (mass production, where an older version is refused)
    // and is reset; the next download finds the record.
    flash().put(SECBOOT_VERSION_AREA_ADDR + SECBOOT_PRODUCTION_MARKER_OFFSET,
                Bytes(gSecBootProductionMarker, gSecBootProductionMarker + SECBOOT_PRODUCTION_MARKER_SIZE));
    reboot();
    ASSERT_EQ(security(), 0);  // the new start files the record away
    const Bytes code_certificate = FakeFlash::the().bytes(FLASH_CODE_CERT_ADDR, vorn::dload::kCertificateSize);
    const uint32_t erases = erase_count();
    const size_t writes = image_writes();

    const Bytes older = pattern(image.size(), 5);

    // A month before the recorded version.
    EXPECT_EQ(send_image(FLASH_CODE_START_ADDR, older, signed_certificate(older, 0x4C000000, "M2300+XX+JK9")),
              NAK_BAD_SEC_CODE);
    EXPECT_EQ(erase_count(), erases) << "nothing erased";
    EXPECT_EQ(image_writes(), writes) << "nothing written";
    EXPECT_EQ(FakeFlash::the().bytes(FLASH_CODE_START_ADDR, uint32_t(image.size())), image);
    EXPECT_EQ(FakeFlash::the().bytes(FLASH_CODE_CERT_ADDR, vorn::dload::kCertificateSize), code_certificate);
}

TEST_F(DownloadSession, ReadBackMismatchesAreRetriedThenReported)
{
    const Bytes image = pattern(16384, 3);
    ASSERT_EQ(security(), 0);
    FakeFlash::the().corrupt_reads = 2;
    ASSERT_EQ(send_image(FLASH_MODEM_START_ADDR, image), 0) << "third attempt verifies";
    EXPECT_EQ(FakeFlash::the().bytes(FLASH_MODEM_START_ADDR, 16384), image);
    EXPECT_EQ(uRetryTotalFailCount, 2u);

    FakeFlash::the().corrupt_reads = 100;
    EXPECT_EQ(send_image(FLASH_MODEM_START_ADDR, image), NAK_VERIFY_FAILED);
}

TEST_F(DownloadSession, EmptyOrPackageAnnouncementsReplaceTheCertificateWithoutErasing)
{
    for (uint32_t address : {FLASH_MODEM_START_ADDR, QXV_QXVAPP_BININFO_ADDR, QXV_PFS_BININFO_ADDR}) {
        Bytes cert(vorn::dload::kCertificateSize, uint8_t(address >> 24));
        cert[0] = 0x42;
        const uint32_t length = address == FLASH_MODEM_START_ADDR ? 0 : 100;
        EXPECT_EQ(answer(vorn::dload::cmd_erase(address, length, cert)), 0);
        EXPECT_EQ(Bytes(gpCertInfo, gpCertInfo + sizeof gpCertInfo), cert);
        EXPECT_EQ(uCurBinaryStartAddr, DLOAD_NO_IMAGE) << "no image was announced";
    }
    EXPECT_EQ(erase_count(), 0u);
}

}  // namespace
