// Demand-paged reads through a position table. The system keeps none, so this test's
// platform lends the reader one, over an image whose full blocks include paged ones.
#include "os_launch_fixture.h"

#include "os_image/compressed_image.h"

#include <functional>

namespace {

uint32_t* g_lent_table;

}  // namespace

uint32_t* OemGetFotaCodeDpNandPosBuffer(uint32_t) { return g_lent_table; }

namespace {

constexpr uint32_t kPage = PAKROB_NAND_PAGE_SIZE;

// Pages that compress, with every fifth one noise that is stored as it is.
Bytes paged_block(uint32_t superblocks, uint32_t seed)
{
    Bytes b = counting_block(superblocks * kSb);
    for (uint32_t page = 2; page < superblocks * kSb / kPage; page += 5) {
        const Bytes noise = noise_block(kPage, seed + page);
        std::copy(noise.begin(), noise.end(), b.begin() + page * kPage);
    }
    for (uint32_t i = 0; i < b.size(); i += kPage)
        b[i] = uint8_t(seed + i / kPage);  // no two pages alike
    return b;
}

class DemandPaging : public OsLaunchTest {
public:
    DemandPaging()
    {
        g_lent_table = table.data();
        // A plain block, a paged one, another plain one and a second paged one.
        blocks = {{0, 0x44000000u, noise_block(kSb, 3)},
                  {PAKROB_COMP_DEMAND_PAGED, 0x1C000000u, paged_block(2, 10)},
                  {0, 0x45000000u, counting_block(kSb)},
                  {PAKROB_COMP_DEMAND_PAGED, 0x1C100000u, paged_block(1, 50)}};
        image = os_image::compose_compressed_image(blocks, PAKROB_FOTA_CODE_START);
        put_image();
    }
    ~DemandPaging() override { g_lent_table = nullptr; }

    void put_image()
    {
        flash().put(kArea + image.header_nandpos, image.header);
        flash().put(kArea + image.data_nandpos, image.data);
    }
    int32_t init() { return HalvoPakroBFlashInit(phys_ptr<uint8_t>(PAKROB_HEADER_BUFFER_ADDR), 0); }
    // The image address of a page of a full block, and its source bytes.
    uint32_t page_addr(uint32_t block, uint32_t page) const { return image.blocks[block].org_addr + page * kPage; }
    Bytes source(uint32_t block, uint32_t page) const
    {
        const auto at = blocks[block].bytes.begin() + page * kPage;
        return Bytes(at, at + kPage);
    }
    Bytes read_page(uint32_t addr, int32_t* result)
    {
        Bytes out(kPage, 0xCD);
        *result = HalvoPakroBFlashReadPaging(out.data(), addr / kPage, 0);
        return out;
    }
    // The table entry of the n-th paged page, as it lies in the image area.
    uint8_t* table_entry(uint32_t n)
    {
        return image.data.data() + (image.dp_table_nandpos - image.data_nandpos) + 4 * n;
    }

    std::vector<uint32_t> table = std::vector<uint32_t>(PAKROB_DP_TABLE_ENTRIES, 0xDEADBEEF);
    std::vector<os_image::FullBlock> blocks;
    os_image::CompressedImage image;
};

TEST_F(DemandPaging, PagedPagesDecompressToTheirSourceAndStoredOnesAreCopied)
{
    ASSERT_EQ(init(), 0);
    ASSERT_EQ(image.page_positions.size(), 3 * 64u);
    EXPECT_EQ(std::vector<uint32_t>(table.begin(), table.begin() + 3 * 64), image.page_positions)
        << "the table read group by group";
    for (uint32_t block : {1u, 3u})
        for (uint32_t page = 0; page < image.blocks[block].org_size / kPage; ++page) {
            SCOPED_TRACE("block " + std::to_string(block) + " page " + std::to_string(page));
            int32_t result = 0;
            EXPECT_EQ(read_page(page_addr(block, page), &result), source(block, page));
            EXPECT_EQ(result, 0);
        }
    EXPECT_EQ(image.page_positions[3] - image.page_positions[2], kPage) << "a noise page is stored as it is";
    EXPECT_LT(image.page_positions[1] - image.page_positions[0], kPage) << "and the others compressed";

    // The range reader takes a lone page inside the range through the same path.
    Bytes out(kPage);
    EXPECT_EQ(HalvoPakroBFlashReadData(out.data(), page_addr(3, 17), kPage, 0), 0);
    EXPECT_EQ(out, source(3, 17));
    // Past the compressed range a page is read as it lies in the image area.
    int32_t result = 0;
    const uint32_t beyond = g_halvo_pakrob_max_addr + 2 * kPage;
    EXPECT_EQ(read_page(beyond, &result), flash().bytes(kArea + beyond, kPage));
    EXPECT_EQ(result, 0);
}

TEST_F(DemandPaging, PagesThatCannotBeTakenFromTheTableAreRefused)
{
    struct Case {
        const char* what;
        uint32_t block, page;
        std::function<void(DemandPaging&)> spoil;
        int32_t error;
    };
    // The first paged page's compressed block, as it lies in the image area.
    auto first_page_block = [](DemandPaging& t) {
        return t.image.data.data() + (t.image.page_positions[0] - t.image.data_nandpos);
    };
    const std::vector<Case> cases = {
        {"a page of a block that is not paged", 0, 5, [](DemandPaging&) {}, PAKROB_ERR_READ},
        {"a page of the second plain block", 2, 0, [](DemandPaging&) {}, PAKROB_ERR_READ},
        {"a page whose data run past 4,096 bytes", 1, 0,
         [](DemandPaging& t) { le32_put(t.table_entry(1), t.image.page_positions[0] + kPage + 1); },
         PAKROB_ERR_PAGE_TOO_LARGE},
        {"a table that runs backwards", 1, 0,
         [](DemandPaging& t) { le32_put(t.table_entry(1), t.image.page_positions[0] - 1); }, PAKROB_ERR_PAGE_TOO_LARGE},
        {"a page that decompresses to another size", 1, 0,
         [=](DemandPaging& t) { le32_put(first_page_block(t), kPage - 16); }, PAKROB_ERR_DATA},
        {"a page whose streams lie beyond its data", 1, 0,
         [=](DemandPaging& t) { le32_put(first_page_block(t) + 4, kPage - 20); }, PAKROB_ERR_DATA},
    };
    const os_image::CompressedImage pristine = image;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFlash::the().reset();
        image = pristine;
        c.spoil(*this);
        put_image();
        ASSERT_EQ(init(), 0);
        g_halvo_pakrob_error = 0;
        int32_t result = 0;
        read_page(page_addr(c.block, c.page), &result);
        EXPECT_EQ(result, -1);
        EXPECT_EQ(HalvoPakroBGetLastError(), c.error);
    }
}

TEST_F(DemandPaging, ATableTheHeaderDoesNotHoldStopsTheStart)
{
    // The second paged block's group named past the table's size.
    uint8_t* entry = image.header.data() + PAKROB_FULL_BLOCK_OFFSET + PAKROB_FULL_BLOCK_SIZE * 3;
    entry[2] = 3;
    put_image();
    EXPECT_EQ(init(), -1);
    EXPECT_EQ(HalvoPakroBGetLastError(), PAKROB_ERR_HEADER);
    EXPECT_NE(log().find("paging table group 3 beyond the table"), std::string::npos) << log();
}

}  // namespace
