// The compressed image reader over an image area in the fake flash: its header checks
// and the reproduction of the uncompressed image superblock by superblock.
#include "os_launch_fixture.h"

#include "os_image/compressed_image.h"

#include <functional>

namespace {

class ImageReader : public OsLaunchTest {
public:
    ImageReader()
    {
        // Block 0: one stored superblock (noise); block 1: two compressed ones.
        image = os_image::compose_compressed_image({{0, 0x44000000u, stored}, {0, 0x45000000u, compressed}},
                                                   PAKROB_FOTA_CODE_START);
        put_image();
    }
    void put_image()
    {
        flash().put(kArea + image.header_nandpos, image.header);
        flash().put(kArea + image.data_nandpos, image.data);
    }
    uint8_t* header_field(uint32_t offset) { return image.header.data() + offset; }
    uint8_t* superblock_entry(uint32_t k)
    {
        return header_field(PAKROB_SUPERBLOCK_OFFSET + PAKROB_SUPERBLOCK_SIZE * k);
    }
    int32_t init() { return HalvoPakroBFlashInit(phys_ptr<uint8_t>(PAKROB_HEADER_BUFFER_ADDR), 0); }
    Bytes read(uint32_t addr, uint32_t size, int32_t* result)
    {
        Bytes out(size, 0xCD);
        *result = HalvoPakroBFlashReadData(out.data(), addr, size, 0);
        return out;
    }

    Bytes stored = noise_block(kSb, 7);
    Bytes compressed = counting_block(2 * kSb);
    os_image::CompressedImage image;
};

TEST_F(ImageReader, ReproducesStoredAndCompressedSuperblocks)
{
    ASSERT_EQ(image.superblocks[0].compmode, 0) << "noise is stored";
    ASSERT_EQ(image.superblocks[1].compmode, PAKROB_COMPMODE_COMPRESSED);
    ASSERT_EQ(init(), 0);
    EXPECT_EQ(g_halvo_pakrob_max_addr, 3 * kSb);
    int32_t result;
    EXPECT_EQ(read(0, kSb, &result), stored);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(read(kSb, 2 * kSb, &result), compressed);
    EXPECT_EQ(result, 0);
    // Past the compressed range the image area is read as it lies.
    const Bytes plain = read(3 * kSb, 64, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(plain, flash().bytes(kArea + 3 * kSb, 64));
    EXPECT_EQ(GetCompBlockIndexByVAddr(phys_ptr<uint8_t>(PAKROB_HEADER_BUFFER_ADDR), 0x45000000u), 1);
    EXPECT_EQ(GetCompBlockIndexByVAddr(phys_ptr<uint8_t>(PAKROB_HEADER_BUFFER_ADDR), 0x46000000u), -1);
}

TEST_F(ImageReader, AHeaderThatDoesNotDescribeThisReaderIsRefused)
{
    struct Case {
        const char* what;
        uint32_t offset, value;
        int32_t check;
    };
    const Case cases[] = {
        {"identifier not HPB", 0, 0x00585048u /* "HPX" */, -1},
        {"superblock size", 76, 0x20000, -2},
        {"NAND block size", 80, 0x20000, -3},
        {"NAND page size", 84, 0x800, -4},
        {"additional boot size other than the code position", 32, 0x1000, -5},
        {"align size 0x800", 92, 0x800, -6},
        {"hidden version of another decompressor", 8, 0x01000000u, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        image = os_image::compose_compressed_image({{0, 0x44000000u, stored}}, PAKROB_FOTA_CODE_START);
        le32_put(header_field(c.offset), c.value);
        put_image();
        g_halvo_pakrob_error = 0;
        EXPECT_EQ(init(), -1);
        EXPECT_EQ(PakroBCheckCompFile(), c.check);
        EXPECT_EQ(HalvoPakroBGetLastError(), PAKROB_ERR_HEADER);
    }
}

TEST_F(ImageReader, ReadFailuresAndBadSuperblocksEndTheReadWithTheirError)
{
    struct Case {
        const char* what;
        std::function<void(ImageReader&)> spoil;
        uint32_t addr, size;
        int32_t error;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"the compressed data cannot be read",
         [](ImageReader& t) {
             t.flash().failing_read_units.insert((kArea + t.image.superblocks[1].nandpos) / FakeFlash::kUnitSize);
         },
         kSb, kSb, PAKROB_ERR_READ, nullptr},
        {"a storage mode the reader does not know", [](ImageReader& t) { t.superblock_entry(2)[0] = 5; }, kSb, 2 * kSb,
         PAKROB_ERR_STORAGE_MODE, nullptr},
        {"compressed data not starting with a zero byte",
         [](ImageReader& t) { t.image.data[t.image.superblocks[1].nandpos - t.image.data_nandpos] = 1; }, kSb, kSb,
         PAKROB_ERR_DATA, nullptr},
        {"compressed data cut short",
         [](ImageReader& t) { le32_put(t.superblock_entry(1) + 4, t.image.superblocks[1].compsize / 2); }, kSb, kSb,
         PAKROB_ERR_DATA, "PakroBFotaDecompress: "},
        {"a compressed size larger than the scratch area",
         [](ImageReader& t) { le32_put(t.superblock_entry(1) + 4, 0x10000000u); }, kSb, kSb, PAKROB_ERR_DATA,
         "compressed bytes"},
        {"a superblock index beyond the header's table",
         [](ImageReader& t) { le32_put(t.header_field(28), 1100 * kSb); }, 1024 * kSb, kSb, PAKROB_ERR_HEADER,
         "superblock 1024 beyond"},
        {"a piece of a superblock", [](ImageReader&) {}, kSb, 0x2000, -1, nullptr},
        {"a page inside the range, with no paging table", [](ImageReader&) {}, kSb, PAKROB_NAND_PAGE_SIZE,
         PAKROB_ERR_READ, nullptr},
    };
    const os_image::CompressedImage pristine = image;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFlash::the().reset();
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        image = pristine;
        c.spoil(*this);
        put_image();
        ASSERT_EQ(init(), 0);
        g_halvo_pakrob_error = 0;
        int32_t result;
        const Bytes out = read(c.addr, c.size, &result);
        EXPECT_EQ(result, -1);
        if (c.error != -1) {
            EXPECT_EQ(HalvoPakroBGetLastError(), c.error);
        }
        if (c.message) {
            EXPECT_NE(log().find(c.message), std::string::npos) << log();
        }
        if (c.error == PAKROB_ERR_STORAGE_MODE) {
            EXPECT_EQ(Bytes(out.begin(), out.begin() + kSb), Bytes(compressed.begin(), compressed.begin() + kSb));
            EXPECT_EQ(Bytes(out.begin() + kSb, out.end()), Bytes(kSb, 0xFF)) << "the rest of the request filled";
        }
    }
}

TEST_F(ImageReader, TheHeaderCannotBeReadAndTheStartFails)
{
    flash().failing_read_units.insert((kArea + PAKROB_FOTA_CODE_START) / FakeFlash::kUnitSize);
    g_halvo_pakrob_paging_cache_addr = 0x2000;
    const uint32_t retries = g_halvo_pakrob_read_retries;
    EXPECT_EQ(init(), -1);
    EXPECT_EQ(g_halvo_pakrob_read_retries, retries + 1) << "a second attempt, counted";
    EXPECT_EQ(g_halvo_pakrob_paging_cache_addr, PAKROB_NO_PAGING_CACHE) << "forgotten before it";
}

}  // namespace
