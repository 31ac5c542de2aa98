// Pages with their spare areas and the calibration-data backup of a partition's replaced
// blocks, on the simulated chip whose programs fail where the test says, so that the
// block layer moves those blocks into its reservoir.
#include "base/le_bytes.h"
#include "core/NandFlashVLX.h"
#include "core/OemVlxFlash.h"
#include "core/OemVlxFlashDriver.h"
#include "flash_run.h"

#include <algorithm>
#include <cstring>

namespace {

using namespace flash_test;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kPages = 64, kMain = 4096, kSparePerSector = 16, kSectors = 8;
constexpr uint32_t kPageBytes = kMain + kSectors * kSparePerSector;
constexpr uint32_t kBlockBytes = kPages * kPageBytes;
constexpr uint32_t kUserPerSector = 6;

// Units of partition 1 (raw, 16..607) and of partition 23 (page-wise raw, 1968..1983)
// whose first program fails, so that each is replaced by a reservoir block.
constexpr uint32_t kPartition = 1, kFirstUnit = 20, kSecondUnit = 30;
constexpr uint32_t kOtherPartition = 23, kOtherUnit = 1970;
constexpr uint32_t kUntouchedPartition = 24;
constexpr uint32_t kWrittenPages = 4;

uint32_t stl_meta_of(uint32_t unit, uint32_t page) { return 0x5A000000u | unit << 8 | page; }

// A few pages of the unit, each with its own spare meta word.
void write_unit(uint32_t unit)
{
    for (uint32_t page = 0; page < kWrittenPages; ++page) {
        Bytes data = pattern(kMain, unit * 64 + page);
        OemSpareRecord spare;
        std::memset(&spare.base, 0xFF, sizeof spare.base);
        std::memset(spare.ext, 0xFF, sizeof spare.ext);
        spare.base.nSTLMetaBase0 = stl_meta_of(unit, page);
        ASSERT_EQ(tarvine_bml_write(unit * kPages + page, 1, data.data(), &spare.buf), 0) << unit << "/" << page;
    }
}

std::vector<BmlBMF> block_map()
{
    std::vector<BmlBMF> map(VLX_MAX_BAD_BLKS * VLX_MAX_DIES);
    const int32_t n = tarvine_get_badblockinfo(map.data());
    EXPECT_GE(n, 0);
    map.resize(size_t(std::max(n, 0)));
    return map;
}

uint32_t replacement_of(const std::vector<BmlBMF>& map, uint32_t block)
{
    for (const BmlBMF& e : map)
        if (e.nSbn == block)
            return e.nRbn;
    ADD_FAILURE() << "block " << block << " was not replaced";
    return 0;
}

Bytes unit_bytes(uint32_t unit)
{
    Bytes b(kWrittenPages * kMain);
    EXPECT_EQ(Flash_Read_Data(b.data(), unit * 0x40000, uint32_t(b.size())), FLASH_SUCCESS);
    return b;
}

class CalibrationBackup : public ::testing::Test {
public:
    // Lays the failing programs and writes the units in a first run.
    CalibrationBackup()
    {
        const RunResult r = run_on(
            chip,
            [](Board&) {
                ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
                for (uint32_t unit : {kFirstUnit, kSecondUnit, kOtherUnit})
                    write_unit(unit);
                ASSERT_EQ(block_map().size(), 3u);
            },
            [](vorn::hw::PlexnandImage& cells) {
                for (uint32_t unit : {kFirstUnit, kSecondUnit, kOtherUnit})
                    cells.plan().once_program_pages.insert({unit, 1});
            });
        EXPECT_TRUE(ran(r));
    }

    Chip chip;
};

TEST_F(CalibrationBackup, ExactlyThePartitionsReplacedBlocksAreCopiedWithTheirSpares)
{
    const RunResult r = run_on(chip, [&](Board& board) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        Bytes buffer(3 * kBlockBytes, 0xA5);
        uint32_t size = uint32_t(buffer.size());
        ASSERT_EQ(tarvine_backup_rfdata(kPartition, buffer.data(), &size), 0);
        EXPECT_EQ(size, 2 * kBlockBytes);
        EXPECT_EQ(Bytes(buffer.begin() + size, buffer.end()), Bytes(buffer.size() - size, 0xA5))
            << "nothing beyond the backup";
        EXPECT_EQ(gstDataInfo[kPartition][0], 2u);
        EXPECT_EQ(gstDataInfo[kPartition][1], 0u) << "one device";
        std::vector<uint32_t> sbns = {gstDataInfo[kPartition][2], gstDataInfo[kPartition][3]};
        std::sort(sbns.begin(), sbns.end());
        EXPECT_EQ(sbns, (std::vector<uint32_t>{kFirstUnit, kSecondUnit}));
        // The spare's meta word is where the driver spreads it: user bytes 4 to 7, that is
        // sector 0's spare bytes 4 and 5 and sector 1's bytes 0 and 1.
        for (uint32_t i = 0; i < 2; ++i)
            for (uint32_t p = 0; p < kWrittenPages; ++p) {
                const uint8_t* spare = buffer.data() + i * kBlockBytes + p * kPageBytes + kMain;
                const uint32_t meta = le16_get(spare + 4) | uint32_t(le16_get(spare + kSparePerSector)) << 16;
                EXPECT_EQ(meta, stl_meta_of(gstDataInfo[kPartition][2 + i], p)) << "block " << i << " page " << p;
            }
        const auto map = block_map();
        Bytes out;
        for (uint32_t i = 0; i < 2; ++i) {
            const uint32_t rbn = replacement_of(map, gstDataInfo[kPartition][2 + i]);
            for (int shift = 0; shift < 32; shift += 8)
                out.push_back(uint8_t(rbn >> shift));
        }
        Bytes kept(buffer.begin(), buffer.begin() + size);
        board.add_end_hook([kept, out](RunResult& result) {
            result.symbols["@backup"] = kept;
            result.symbols["@reservoir"] = out;
        });
    });
    ASSERT_TRUE(ran(r));
    const Bytes& backup = r.symbols.at("@backup");
    const uint32_t reservoir[2] = {*r.word("@reservoir", 0), *r.word("@reservoir", 4)};

    // Each copy is its reservoir block as the cells hold it: main data, then each
    // sector's user spare bytes with 0xFF after them.
    vorn::hw::PlexnandImage cells = chip.open();
    Bytes page(vorn::hw::PlexnandImage::kPageBytes);
    for (uint32_t i = 0; i < 2; ++i)
        for (uint32_t p = 0; p < kPages; ++p) {
            SCOPED_TRACE("block " + std::to_string(reservoir[i]) + " page " + std::to_string(p));
            cells.read_page(reservoir[i], p, page.data());
            const uint8_t* copy = backup.data() + i * kBlockBytes + p * kPageBytes;
            ASSERT_EQ(std::memcmp(copy, page.data(), kMain), 0);
            for (uint32_t s = 0; s < kSectors; ++s) {
                const uint8_t* spare = copy + kMain + s * kSparePerSector;
                EXPECT_EQ(Bytes(spare, spare + kUserPerSector),
                          Bytes(page.begin() + kMain + s * kSparePerSector,
                                page.begin() + kMain + s * kSparePerSector + kUserPerSector))
                    << "sector " << s;
                EXPECT_EQ(Bytes(spare + kUserPerSector, spare + kSparePerSector),
                          Bytes(kSparePerSector - kUserPerSector, 0xFF));
            }
        }
}

TEST_F(CalibrationBackup, RestoreProgramsTheCopiesBackInTheBackupsOrder)
{
    EXPECT_TRUE(ran(run_on(chip, [](Board&) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        const Bytes first = unit_bytes(kFirstUnit), second = unit_bytes(kSecondUnit);
        Bytes buffer(2 * kBlockBytes);
        uint32_t size = uint32_t(buffer.size());
        ASSERT_EQ(tarvine_backup_rfdata(kPartition, buffer.data(), &size), 0);
        ASSERT_EQ(size, 2 * kBlockBytes);

        // The reservoir blocks lose their contents, as a re-flash of the partition leaves them.
        const auto map = block_map();
        for (uint32_t unit : {kFirstUnit, kSecondUnit})
            ASSERT_EQ(tarvine_lld_erase(replacement_of(map, unit), 1), 0);
        EXPECT_EQ(unit_bytes(kFirstUnit), Bytes(kWrittenPages * kMain, 0xFF));

        ASSERT_EQ(tarvine_restore_rfdata(kPartition, buffer.data()), 0);
        EXPECT_EQ(unit_bytes(kFirstUnit), first);
        EXPECT_EQ(unit_bytes(kSecondUnit), second);
        // Main data and spares alike are back.
        Bytes again(kBlockBytes);
        for (uint32_t i = 0; i < 2; ++i) {
            const uint32_t rbn = replacement_of(map, gstDataInfo[kPartition][2 + i]);
            ASSERT_EQ(tarvine_lld_read_ext(0, rbn, 0, kPages, again.data()), 0);
            EXPECT_TRUE(std::equal(again.begin(), again.end(), buffer.begin() + i * kBlockBytes)) << "block " << i;
        }
    })));
}

TEST_F(CalibrationBackup, OtherPartitionsKeepTheirOwnAndBadRequestsFail)
{
    EXPECT_TRUE(ran(run_on(chip, [](Board&) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        Bytes buffer(2 * kBlockBytes, 0xA5);
        uint32_t size = uint32_t(buffer.size());
        ASSERT_EQ(tarvine_backup_rfdata(kOtherPartition, buffer.data(), &size), 0);
        EXPECT_EQ(size, kBlockBytes);
        EXPECT_EQ(gstDataInfo[kOtherPartition][0], 1u);
        EXPECT_EQ(gstDataInfo[kOtherPartition][2], kOtherUnit);

        size = uint32_t(buffer.size());
        EXPECT_EQ(tarvine_backup_rfdata(kUntouchedPartition, buffer.data(), &size), 0);
        EXPECT_EQ(size, 0u) << "a partition without replaced blocks backs up nothing";
        EXPECT_EQ(gstDataInfo[kUntouchedPartition][0], 0u);
        EXPECT_EQ(tarvine_restore_rfdata(kUntouchedPartition, buffer.data()), 0);

        struct Case {
            const char* what;
            uint32_t id, capacity;
        };
        const Case cases[] = {
            {"an id beyond the index", OEM_RFDATA_PARTITIONS, 2 * kBlockBytes},
            {"an id no partition has", 5, 2 * kBlockBytes},
            {"a buffer one byte short of the two blocks", kPartition, 2 * kBlockBytes - 1},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            std::fill(buffer.begin(), buffer.end(), 0xA5);
            size = c.capacity;
            EXPECT_EQ(tarvine_backup_rfdata(c.id, buffer.data(), &size), -1);
            EXPECT_LE(size, c.capacity);
            EXPECT_TRUE(std::all_of(buffer.begin() + c.capacity, buffer.end(), [](uint8_t b) { return b == 0xA5; }))
                << "nothing written past the buffer's size";
        }
        EXPECT_EQ(tarvine_backup_rfdata(kPartition, buffer.data(), nullptr), -1);
        EXPECT_EQ(tarvine_restore_rfdata(OEM_RFDATA_PARTITIONS, buffer.data()), -1);
        EXPECT_EQ(tarvine_lld_read_ext(VLX_DEVS_PER_VOL, 100, 0, 1, buffer.data()), -1) << "a device the volume lacks";
        // The block layer is still usable after all of them.
        EXPECT_EQ(Flash_Read_Data(buffer.data(), kFirstUnit * 0x40000, 16), FLASH_SUCCESS);
    })));
}

}  // namespace
