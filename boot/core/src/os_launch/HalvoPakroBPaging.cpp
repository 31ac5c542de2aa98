// Demand paging through the compressed image reader: single 4 KB pages of the paged full
// blocks, found through the position table the platform keeps for a slot. This system's
// platform keeps none, so the boot loader only reads pages outside the compressed range.
#include "core/HalvoPakroB.h"

#include "base/debug.h"
#include "base/le_bytes.h"

namespace {

// Image addresses are 32-bit: a page number beyond them names no page.
constexpr uint32_t kPagesInAddressSpace = 0x100000;

uint32_t groups_of(uint32_t size) { return (size + PAKROB_SBLK_SIZE - 1) / PAKROB_SBLK_SIZE; }

// Calls visit(block, groups of the paged blocks before it) for each paged full block in
// header order, until a visit returns true; whether one did.
template <typename Visit>
bool visit_paged_blocks(Visit visit)
{
    const HALVO_PAKRO_B_BASICDATA basic = PakroBHeaderBasic(g_halvo_pakrob_fota_header);
    uint32_t groups = 0;
    for (uint32_t i = 0; i < basic.blocknumber && i < PAKROB_FULL_BLOCKS; ++i) {
        const HALVO_PAKRO_B_FBLK f = PakroBHeaderFullBlock(g_halvo_pakrob_fota_header, i);
        if (f.comp != PAKROB_COMP_DEMAND_PAGED)
            continue;
        if (visit(f, groups))
            return true;
        groups += groups_of(f.orgSize);
    }
    return false;
}

// The page's entry in the position table: pages of the paged blocks count in their
// blocks' order, the pages of the other blocks skipped.
bool paged_page_index(uint32_t addr, uint32_t* index)
{
    const bool held = visit_paged_blocks([&](const HALVO_PAKRO_B_FBLK& f, uint32_t groupsBefore) {
        if (addr < f.orgAddr || addr - f.orgAddr >= f.orgSize)
            return false;
        *index = groupsBefore * PAKROB_DP_GROUP_PAGES + (addr - f.orgAddr) / PAKROB_NAND_PAGE_SIZE;
        return true;
    });
    return held && *index < PAKROB_DP_TABLE_ENTRIES;
}

// Where the page's data ends: at the next page's position, or for the last page of a
// group at the end of its superblock's compressed data.
int32_t page_end(uint32_t addr, uint32_t index, uint32_t* end)
{
    if (index % PAKROB_DP_GROUP_PAGES != PAKROB_DP_GROUP_PAGES - 1) {
        *end = g_halvo_pakrob_dp_nandpos_buff[index + 1];
        return 0;
    }
    HALVO_PAKRO_B_SBLK sblk;
    if (PakroBCurrentSuperBlock((addr - g_halvo_pakrob_code_pos) / PAKROB_SBLK_SIZE, &sblk) != 0)
        return -1;
    *end = sblk.nandpos + sblk.compsize;
    return 0;
}

// One group of the table, 64 little-endian positions, into the slot's buffer.
int32_t load_group(const HALVO_PAKRO_B_BASICDATA& basic, uint32_t group, uint32_t into)
{
    if ((uint64_t{group} + 1) * PAKROB_DP_GROUP_BYTES > basic.dp_headersize || into >= PAKROB_SUPERBLOCKS) {
        EdbgOutputDebugString("HalvoPakroB: paging table group %u beyond the table\r\n", group);
        return PakroBError(PAKROB_ERR_HEADER);
    }
    uint8_t bytes[PAKROB_DP_GROUP_BYTES];
    if (HalvoPakroBReadData(basic.dp_headerpos + group * PAKROB_DP_GROUP_BYTES, bytes, sizeof bytes,
                            g_halvo_pakrob_iImage) != 0)
        return PakroBError(PAKROB_ERR_READ);
    uint32_t* table = g_halvo_pakrob_dp_nandpos_buff + into * PAKROB_DP_GROUP_PAGES;
    for (uint32_t i = 0; i < PAKROB_DP_GROUP_PAGES; ++i)
        table[i] = le32_get(bytes + 4 * i);
    return 0;
}

}  // namespace

int32_t PakroBLoadPagingTable()
{
    if (!g_halvo_pakrob_dp_nandpos_buff)
        return 0;
    const HALVO_PAKRO_B_BASICDATA basic = PakroBHeaderBasic(g_halvo_pakrob_fota_header);
    const bool failed = visit_paged_blocks([&](const HALVO_PAKRO_B_FBLK& f, uint32_t groupsBefore) {
        for (uint32_t g = 0; g < groups_of(f.orgSize); ++g)
            if (load_group(basic, f.nand_dpheader_pos + g, groupsBefore + g) != 0)
                return true;
        return false;
    });
    return failed ? -1 : 0;
}

int32_t HalvoPakroBFlashReadPaging(uint8_t* dst, uint32_t page, uint32_t idx)
{
    HalvoPakroBSleep(1);
    if (idx != g_halvo_pakrob_iImage)
        PakroBChangeImage(idx);
    if (page >= kPagesInAddressSpace)
        return PakroBError(PAKROB_ERR_READ);
    const uint32_t addr = page * PAKROB_NAND_PAGE_SIZE;
    if (!PakroBInCompressedRange(addr))
        return HalvoPakroBReadData(addr, dst, PAKROB_NAND_PAGE_SIZE, idx) == 0 ? 0 : PakroBError(PAKROB_ERR_READ);
    uint32_t index = 0, end = 0;
    if (!g_halvo_pakrob_dp_nandpos_buff || !paged_page_index(addr, &index))
        return PakroBError(PAKROB_ERR_READ);
    if (page_end(addr, index, &end) != 0)
        return -1;
    const uint32_t start = g_halvo_pakrob_dp_nandpos_buff[index];
    const uint32_t size = end - start;  // a table that runs backwards gives a huge size
    if (size > PAKROB_NAND_PAGE_SIZE)
        return PakroBError(PAKROB_ERR_PAGE_TOO_LARGE);
    if (size == PAKROB_NAND_PAGE_SIZE)
        return HalvoPakroBReadData(start, dst, size, idx) == 0 ? 0 : PakroBError(PAKROB_ERR_READ);
    uint8_t* scratch = g_halvo_pakrob_zi_limit;
    if (HalvoPakroBReadData(start, scratch, size, idx) != 0)
        return PakroBError(PAKROB_ERR_READ);
    MAX_BYTE = PAKROB_NAND_PAGE_SIZE;
    if (PakroBFotaDecompress(scratch, size, dst) != int32_t(PAKROB_NAND_PAGE_SIZE))
        return PakroBError(PAKROB_ERR_DATA);
    return 0;
}
