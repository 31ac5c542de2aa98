// A download session on the simulated chip, over the USB cable, through the real flash
// layers: each refusal or special case of the writer with its answer, and what the NAND
// holds afterwards. The rows run in order on one chip, as one session of the PC's tool.
#include "core/testing/download_link.h"

#include "base/boot_shared.h"
#include "core/dload.h"
#include "core/dloadnand.h"
#include "core/mainboot.h"
#include "core/NandFlashVLX.h"
#include "flash_run.h"
#include "hw/models/plexnand.h"

namespace {

using namespace flash_test;
using usbtest::Bytes;
using usbtest::DownloadLink;

constexpr uint32_t kFotaBytes = FLASH_FFS_START_ADDR - FLASH_FOTA_START_ADDR;

std::string marker_text()
{
    const Bytes page = read_flash(FLASH_FACTORY_MARK_ADDR, 64);
    return std::string(reinterpret_cast<const char*>(page.data()));
}

// An image at the firmware-update area that runs on into the file-system image: the
// update area's 3 MB go straight to the writer, to keep the session short; the packet
// that completes the file-system block crosses the cable.
int send_through_update_area(DownloadLink& link, const Bytes& file_system_packet)
{
    const Bytes filler = DownloadLink::pattern(kPacket, 21);
    if (int r = link.erase(FLASH_FOTA_START_ADDR, kFotaBytes + kPacket))
        return r;
    for (uint32_t at = 0; at < kFotaBytes; at += kPacket)
        if (uint32_t r = dload_nand_write(FLASH_FOTA_START_ADDR + at, const_cast<uint8_t*>(filler.data()), kPacket))
            return int(r);
    return link.write(FLASH_FFS_START_ADDR, file_system_packet.data(), kPacket);
}

TEST(DownloadRefusals, EachAnswerAndWhatTheNandHoldsAfterwards)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [](Board& board) {
        boot_mode = BOOT_MODE_DNLOAD;
        Bbuff = phys_ptr<uint8_t>(BL_IMAGE_BUFF_ADDR);
        BootShared_BootInit();
        dload_nand_reset_state();
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        ASSERT_EQ(Flash_Unlock(0), FLASH_SUCCESS);
        DownloadLink link(board);
        ASSERT_TRUE(link.start());
        ASSERT_EQ(link.security(), 0);

        const Bytes raw_block = DownloadLink::pattern(DLOAD_BLOCK_SIZE, 1);
        const Bytes kfat = [] {
            Bytes b = DownloadLink::pattern(kPacket, 2);
            std::memcpy(&b[43], "KFAT", 4);
            return b;
        }();
        const Bytes not_kfat = DownloadLink::pattern(kPacket, 3);
        const Bytes nv = DownloadLink::pattern(2 * DLOAD_PAGE_SIZE, 4);
        const uint32_t fota_last = FLASH_FOTA_START_ADDR + (FLASH_FOTA_ERASE_BLOCKS - 1) * DLOAD_BLOCK_SIZE;
        Bytes sector_area_before;

        struct Row {
            const char* what;
            std::function<int()> run;
            int answer;
            std::function<void()> holds;  // what the NAND holds afterwards
        };
        const Row rows[] = {
            {"format: the sector partition is formatted, the file systems' format is not built yet",
             [&] { return link.answer(vorn::dload::cmd_format()); }, NAK_FLASH_ERROR,
             [&] { EXPECT_EQ(marker_text(), "FactoryFs Downloading Started"); }},
            {"lock after the format", [&] { return link.answer(vorn::dload::cmd_lock()); }, ACK,
             [&] {
                 EXPECT_EQ(marker_text(), "Factory Format Needed")
                     << "the marker page is erased before it is rewritten";
                 sector_area_before = read_flash(FLASH_FFS_START_ADDR, kPacket);
             }},
            {"a raw block whose read-back fails",
             [&] {
                 EXPECT_EQ(link.erase(FLASH_MODEM_START_ADDR, DLOAD_BLOCK_SIZE), 0);
                 for (uint32_t at = 0; at + kPacket < DLOAD_BLOCK_SIZE; at += kPacket)
                     EXPECT_EQ(link.write(FLASH_MODEM_START_ADDR + at, raw_block.data() + at, kPacket), 0);
                 // Three flipped bits in a sector of the block's sixth page: no ECC corrects them.
                 board.get<vorn::hw::Plexnand>().image().plan().flips[{FLASH_MODEM_START_ADDR >> 18, 5, 0}] = 3;
                 const uint32_t last = DLOAD_BLOCK_SIZE - kPacket;
                 return link.write(FLASH_MODEM_START_ADDR + last, raw_block.data() + last, kPacket);
             },
             NAK_VERIFY_FAILED,
             [&] {
                 EXPECT_EQ(link.send_image(FLASH_MODEM_START_ADDR, raw_block), 0) << "sent again, it is taken";
                 EXPECT_EQ(read_flash(FLASH_MODEM_START_ADDR, DLOAD_BLOCK_SIZE), raw_block);
             }},
            {"the firmware-update area's erase",
             [&] {
                 const Bytes old = DownloadLink::pattern(DLOAD_PAGE_SIZE, 5);
                 EXPECT_EQ(Flash_Write_Data(old.data(), fota_last, DLOAD_PAGE_SIZE), FLASH_SUCCESS);
                 return link.send_image(FLASH_FOTA_START_ADDR, raw_block);
             },
             ACK,
             [&] {
                 EXPECT_EQ(read_flash(FLASH_FOTA_START_ADDR, DLOAD_BLOCK_SIZE), raw_block);
                 EXPECT_EQ(read_flash(fota_last, DLOAD_PAGE_SIZE), Bytes(DLOAD_PAGE_SIZE, 0xFF))
                     << "all twelve blocks of the area were erased before the first was written";
             }},
            {"a file-system image without KFAT at offset 43", [&] { return send_through_update_area(link, not_kfat); },
             NAK_INVALID_CONTENT,
             [&] { EXPECT_EQ(read_flash(FLASH_FFS_START_ADDR, kPacket), sector_area_before) << "nothing written"; }},
            {"a file-system image announced with a length", [&] { return link.erase(FLASH_FFS_START_ADDR, kPacket); },
             NAK_INVALID_LEN, [&] { EXPECT_EQ(read_flash(FLASH_FFS_START_ADDR, kPacket), sector_area_before); }},
            {"a file-system image with KFAT, written through the sector layer",
             [&] { return send_through_update_area(link, kfat); }, ACK,
             [&] { EXPECT_EQ(read_flash(FLASH_FFS_START_ADDR, kPacket), kfat); }},
            {"the NV area, written page-wise", [&] { return link.send_image(FLASH_RSRC2_START_ADDR, nv); }, ACK,
             [&] { EXPECT_EQ(read_flash(FLASH_RSRC2_START_ADDR, uint32_t(nv.size())), nv); }},
            {"a write into the information records", [&] { return link.write(BL3_INFO1_ADDR, nv.data(), 16); },
             NAK_INVALID_DEST,
             [&] { EXPECT_EQ(read_flash(BL3_INFO1_ADDR, DLOAD_PAGE_SIZE), Bytes(DLOAD_PAGE_SIZE, 0xFF)); }},
        };
        for (const Row& r : rows) {
            SCOPED_TRACE(r.what);
            EXPECT_EQ(r.run(), r.answer);
            r.holds();
        }
    })));
}

}  // namespace
