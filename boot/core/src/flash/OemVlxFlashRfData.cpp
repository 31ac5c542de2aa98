// Pages with their spare areas through the low-level driver, and the calibration-data
// backup built on them: the blocks of a partition that the block layer moved into its
// reservoir are saved and programmed back raw, spare areas included.
#include "core/OemVlxFlash.h"

#include "core/OemVlxFlashDriver.h"
#include "ftl/VLX_LLD_4K_Plexnand.h"

#include <cstring>

uint32_t gstDataInfo[OEM_RFDATA_PARTITIONS][OEM_RFDATA_INDEX_WORDS];

namespace {

constexpr uint32_t kVol = 0;
constexpr uint8_t kNoSpareData = 0xFF;

// Where a page's main data and each sector's spare lie in a caller's buffer.
struct PageLayout {
    uint32_t sectors = 0, spare_per_sct = 0, user_per_sct = 0;

    uint32_t main_bytes() const { return sectors * VLX_SECTOR_SIZE; }
    uint32_t bytes() const { return sectors * (VLX_SECTOR_SIZE + spare_per_sct); }
};

// The driver moves whole 4 KB pages and spreads the page's user spare bytes evenly over
// its sectors.
bool page_layout(const VLXDevSpec& spec, PageLayout* l)
{
    if (spec.nSctsPerPG == 0 || uint32_t(spec.nSctsPerPG) * VLX_SECTOR_SIZE != OEM_FLASH_PAGE_SIZE)
        return false;
    l->sectors = spec.nSctsPerPG;
    l->spare_per_sct = spec.nSparePerSct;
    l->user_per_sct = VLX_SPARE_BUF_SIZE_4KB_PAGE / l->sectors;
    return l->user_per_sct <= l->spare_per_sct;
}

void spread_user_spare(const PageLayout& l, const uint8_t* user, uint8_t* spare)
{
    std::memset(spare, kNoSpareData, l.sectors * l.spare_per_sct);
    for (uint32_t s = 0; s < l.sectors; ++s)
        std::memcpy(spare + s * l.spare_per_sct, user + s * l.user_per_sct, l.user_per_sct);
}

void gather_user_spare(const PageLayout& l, const uint8_t* spare, uint8_t* user)
{
    for (uint32_t s = 0; s < l.sectors; ++s)
        std::memcpy(user + s * l.user_per_sct, spare + s * l.spare_per_sct, l.user_per_sct);
}

// The checks every page transfer starts with; null when the transfer cannot be made.
VLXLowFuncTbl* page_transfer(uint32_t nDev, const uint8_t* pBuf, PageLayout* l, VLXDevSpec* spec)
{
    VLXLowFuncTbl* t = oem_lld_table();
    if (!pBuf || nDev >= VLX_DEVS_PER_VOL || !t || !oem_dev_spec(nDev, spec) || !page_layout(*spec, l))
        return nullptr;
    return t;
}

// The partition's blocks as the backup sees them: which physical blocks it spans on each
// die and how large one block's copy is.
struct PartitionBlocks {
    uint32_t devices = 0;
    uint32_t blocks_per_die = 0, first_block = 0, blocks = 0;  // on die 0; the other dies alike
    uint32_t pages_per_block = 0, block_bytes = 0;

    bool holds(uint32_t nDie, uint32_t nSbn) const
    {
        const uint32_t first = nDie * blocks_per_die + first_block;
        return nSbn >= first && nSbn - first < blocks;
    }
};

bool partition_blocks(uint32_t nID, PartitionBlocks* p)
{
    VLXDevSpec spec{};
    VLXVolSpec vol{};
    PageLayout l;
    VLXPartEntry entry{};
    uint32_t n1stVpn = 0, nPgsPerUnit = 0;
    if (!oem_dev_spec(0, &spec) || !page_layout(spec, &l) || VLX_BML_GetVolSpec(kVol, &vol, 0) != VLX_BML_SUCCESS ||
        tarvine_bml_parti(nID, &n1stVpn, &nPgsPerUnit, &entry) != 0)
        return false;
    const uint32_t dies = spec.nNumOfDies ? spec.nNumOfDies : 1;
    // A unit takes the same number of blocks on each die; multi-level units count in
    // multi-level blocks.
    p->pages_per_block = (entry.nAttr & VLX_BML_PI_ATTR_MLC) ? spec.nPgsPerBlkForMLC : spec.nPgsPerBlkForSLC;
    if (p->pages_per_block == 0 || nPgsPerUnit % (p->pages_per_block * dies) != 0)
        return false;
    const uint32_t blocks_per_unit = nPgsPerUnit / (p->pages_per_block * dies);
    p->devices = vol.nDiesPerDev ? vol.nNumOfWays / vol.nDiesPerDev : 0;
    if (p->devices == 0 || p->devices > OEM_RFDATA_DEVICES)
        return false;
    p->blocks_per_die = spec.nNumOfBlks / dies;
    p->first_block = uint32_t(entry.n1stVun) * blocks_per_unit;
    p->blocks = uint32_t(entry.nNumOfUnits) * blocks_per_unit;
    p->block_bytes = p->pages_per_block * l.bytes();
    return true;
}

uint32_t& blocks_of(uint32_t* index, uint32_t nDev) { return index[nDev]; }
uint32_t& replaced_block(uint32_t* index, uint32_t nDev, uint32_t i)
{
    return index[OEM_RFDATA_DEVICES + OEM_RFDATA_MAX_BLOCKS * nDev + i];
}

int32_t backup_blocks(uint32_t nID, uint8_t* pBuf, uint32_t nCapacity, uint32_t* pnSize)
{
    PartitionBlocks p;
    if (!partition_blocks(nID, &p))
        return -1;
    uint32_t* index = gstDataInfo[nID];
    std::memset(index, 0, sizeof gstDataInfo[nID]);
    for (uint32_t nDev = 0; nDev < p.devices; ++nDev) {
        VLXBMInfo info;
        if (!oem_block_map(nDev, &info))
            return -1;
        for (uint32_t nDie = 0; nDie < info.nNumOfDies && nDie < VLX_MAX_DIES; ++nDie)
            for (uint32_t i = 0; i < info.nNumOfBMFs[nDie] && i < VLX_MAX_BAD_BLKS; ++i) {
                const BmlBMF& e = info.pstBMF[nDie][i];
                if (!p.holds(nDie, e.nSbn))
                    continue;
                // The index holds as many blocks per device as one die's map; the buffer
                // holds what the caller said it does.
                if (blocks_of(index, nDev) == OEM_RFDATA_MAX_BLOCKS || nCapacity - *pnSize < p.block_bytes)
                    return -1;
                if (tarvine_lld_read_ext(nDev, e.nRbn, 0, p.pages_per_block, pBuf + *pnSize) != 0)
                    return -1;
                replaced_block(index, nDev, blocks_of(index, nDev)++) = e.nSbn;
                *pnSize += p.block_bytes;
            }
    }
    return 0;
}

int32_t restore_blocks(uint32_t nID, uint8_t* pBuf)
{
    PartitionBlocks p;
    if (!partition_blocks(nID, &p))
        return -1;
    uint32_t* index = gstDataInfo[nID];
    uint32_t nEarlier = 0;  // blocks of the devices before
    for (uint32_t nDev = 0; nDev < p.devices; ++nDev) {
        const uint32_t count = blocks_of(index, nDev);
        if (count > OEM_RFDATA_MAX_BLOCKS)
            return -1;
        VLXBMInfo info{};
        if (count > 0 && !oem_block_map(nDev, &info))
            return -1;
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* block = pBuf + uint64_t{nEarlier + i} * p.block_bytes;
            for (uint32_t nDie = 0; nDie < info.nNumOfDies && nDie < VLX_MAX_DIES; ++nDie)
                for (uint32_t j = 0; j < info.nNumOfBMFs[nDie] && j < VLX_MAX_BAD_BLKS; ++j) {
                    const BmlBMF& e = info.pstBMF[nDie][j];
                    if (e.nSbn == replaced_block(index, nDev, i) &&
                        tarvine_lld_write_ext(nDev, e.nRbn, 0, p.pages_per_block, block) != 0)
                        return -1;
                }
        }
        nEarlier += count;
    }
    return 0;
}

struct PageTransfer {
    VLXLowFuncTbl* table;
    VLXDevSpec spec;
    PageLayout layout;
};

// Moves nNumOfPgs pages, each its main data followed by its spare area in pBuf, one
// `step` a page inside one driver session; the first failing page ends it.
template <typename Step>
int32_t transfer_ext_pages(uint32_t nDev, uint32_t nNumOfPgs, uint8_t* pBuf, Step step)
{
    PageTransfer x{};
    x.table = page_transfer(nDev, pBuf, &x.layout, &x.spec);
    if (!x.table)
        return -1;
    OemDriverSession session;
    for (uint32_t i = 0; i < nNumOfPgs; ++i)
        if (const VLXResult r = step(x, i, pBuf + uint64_t{i} * x.layout.bytes()); r != VLX_LLD_SUCCESS)
            return oem_lld_failed(r);
    return 0;
}

// Runs `body` with the block layer open; -1 when it cannot be opened or closed again.
template <typename Body>
int32_t with_block_layer_open(Body body)
{
    if (!oem_lld_table() || tarvine_bml_open() != 0)
        return -1;
    const int32_t result = body();
    return tarvine_bml_close() == 0 ? result : -1;
}

}  // namespace

int32_t tarvine_lld_read_ext(uint32_t nDev, uint32_t nPbn, uint32_t nPageOffset, uint32_t nNumOfPgs, uint8_t* pBuf)
{
    return transfer_ext_pages(nDev, nNumOfPgs, pBuf, [&](const PageTransfer& x, uint32_t i, uint8_t* page) {
        OemSpareRecord spare;
        const VLXResult r = x.table->LLD_Read(nDev, nPbn, nPageOffset + i, page, &spare.buf, VLX_LLD_FLAG_USE_SPAREBUF);
        if (r == VLX_LLD_SUCCESS) {
            uint8_t user[VLX_SPARE_BUF_SIZE_4KB_PAGE];
            VLX_ZPN_4K_PackSpare(&spare.buf, user);
            spread_user_spare(x.layout, user, page + x.layout.main_bytes());
        }
        return r;
    });
}

int32_t tarvine_lld_write_ext(uint32_t nDev, uint32_t nPbn, uint32_t nPageOffset, uint32_t nNumOfPgs, uint8_t* pBuf)
{
    return transfer_ext_pages(nDev, nNumOfPgs, pBuf, [&](const PageTransfer& x, uint32_t i, uint8_t* page) {
        uint8_t user[VLX_SPARE_BUF_SIZE_4KB_PAGE];
        gather_user_spare(x.layout, page + x.layout.main_bytes(), user);
        OemSpareRecord spare;
        VLX_ZPN_4K_UnpackSpare(user, &spare.buf);
        return oem_lld_finished(x.table, x.spec, nDev, nPbn,
                                x.table->LLD_Write(nDev, nPbn, nPageOffset + i, page, &spare.buf,
                                                   VLX_LLD_FLAG_1X_PROGRAM | VLX_LLD_FLAG_USE_SPAREBUF));
    });
}

int32_t tarvine_backup_rfdata(uint32_t nID, uint8_t* pBuf, uint32_t* pnSizeOfBuf)
{
    if (!pnSizeOfBuf)
        return -1;
    const uint32_t nCapacity = *pnSizeOfBuf;
    *pnSizeOfBuf = 0;
    if (nID >= OEM_RFDATA_PARTITIONS || !pBuf)
        return -1;
    return with_block_layer_open([&] { return backup_blocks(nID, pBuf, nCapacity, pnSizeOfBuf); });
}

int32_t tarvine_restore_rfdata(uint32_t nID, uint8_t* pBuf)
{
    if (nID >= OEM_RFDATA_PARTITIONS || !pBuf)
        return -1;
    return with_block_layer_open([&] { return restore_blocks(nID, pBuf); });
}
