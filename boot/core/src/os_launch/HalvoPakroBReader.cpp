// The compressed image reader over the image area: its header, its image slots and the
// superblock-by-superblock reproduction of the uncompressed image.
#include "core/HalvoPakroB.h"

#include "base/debug.h"
#include "base/le_bytes.h"
#include "hw/reg_access.h"

#include <cstring>

uint32_t* g_halvo_pakrob_dp_nandpos_buff;
uint8_t* g_halvo_pakrob_fota_header;
int32_t g_halvo_pakrob_error;
uint8_t* g_halvo_pakrob_zi_limit;
uint32_t g_halvo_pakrob_iImage;
uint32_t g_halvo_pakrob_code_pos, g_halvo_pakrob_code_start, g_halvo_pakrob_max_addr;
uint8_t* ga_halvo_pakrob_fota_header[PAKROB_IMAGE_SLOTS];
uint8_t* ga_halvo_pakrob_zi_limit[PAKROB_IMAGE_SLOTS];
uint32_t* ga_halvo_pakrob_dp_nandpos_buff[PAKROB_IMAGE_SLOTS];
uint32_t ga_halvo_pakrob_code_pos[PAKROB_IMAGE_SLOTS], ga_halvo_pakrob_code_start[PAKROB_IMAGE_SLOTS],
    ga_halvo_pakrob_max_addr[PAKROB_IMAGE_SLOTS];

namespace {

constexpr uint8_t kFill = 0xFF;

bool stored(uint8_t compmode) { return compmode == 0 || compmode == 3 || compmode == 10 || compmode == 15; }

// One superblock of the image into dst: 0, or -1 with the last error set.
int32_t read_superblock(uint8_t* dst, uint32_t k, uint32_t idx, uint32_t rest)
{
    HALVO_PAKRO_B_SBLK sblk;
    if (PakroBCurrentSuperBlock(k, &sblk) != 0)
        return -1;
    if (stored(sblk.compmode))
        return HalvoPakroBReadData(sblk.nandpos, dst, PAKROB_SBLK_SIZE, idx) == 0 ? 0 : PakroBError(PAKROB_ERR_READ);
    if (sblk.compmode != PAKROB_COMPMODE_COMPRESSED) {
        HalvoPakroBMemset(dst, kFill, rest);
        return PakroBError(PAKROB_ERR_STORAGE_MODE);
    }
    if (sblk.compsize > PAKROB_SCRATCH_SIZE) {
        EdbgOutputDebugString("HalvoPakroBFlashReadData: superblock %u of 0x%x compressed bytes\r\n", k, sblk.compsize);
        return PakroBError(PAKROB_ERR_DATA);
    }
    uint8_t* scratch = g_halvo_pakrob_zi_limit;
    if (HalvoPakroBReadData(sblk.nandpos, scratch, sblk.compsize, idx) != 0)
        return PakroBError(PAKROB_ERR_READ);
    if (sblk.compsize == 0 || scratch[0] != 0)
        return PakroBError(PAKROB_ERR_DATA);
    MAX_BYTE = PAKROB_SBLK_SIZE;
    if (PakroBFotaDecompress(scratch, sblk.compsize, dst) != int32_t(PAKROB_SBLK_SIZE))
        return PakroBError(PAKROB_ERR_DATA);
    return 0;
}

}  // namespace

HALVO_PAKRO_B_BASICDATA PakroBHeaderBasic(const uint8_t* header)
{
    HALVO_PAKRO_B_BASICDATA b{};
    std::memcpy(b.identifier, header, sizeof b.identifier);
    b.header_size = le32_get(header + 4);
    b.major_version = header[8];
    b.minor_version = header[9];
    b.fix_version = header[10];
    b.hidden_version = header[11];
    b.blocknumber = le32_get(header + 12);
    b.org_binary_size = le32_get(header + 28);
    b.additional_boot_size = le32_get(header + 32);
    b.dp_headerpos = le32_get(header + 36);
    b.dp_headersize = le32_get(header + 40);
    b.sblk_size = le32_get(header + 76);
    b.nand_block_size = le32_get(header + 80);
    b.nand_page_size = le32_get(header + 84);
    b.align_size = le32_get(header + 92);
    return b;
}

HALVO_PAKRO_B_FBLK PakroBHeaderFullBlock(const uint8_t* header, uint32_t index)
{
    const uint8_t* p = header + PAKROB_FULL_BLOCK_OFFSET + PAKROB_FULL_BLOCK_SIZE * index;
    return {p[0], p[1], le16_get(p + 2), le32_get(p + 4), le32_get(p + 8), le32_get(p + 12)};
}

HALVO_PAKRO_B_SBLK PakroBHeaderSuperBlock(const uint8_t* header, uint32_t index)
{
    const uint8_t* p = header + PAKROB_SUPERBLOCK_OFFSET + PAKROB_SUPERBLOCK_SIZE * index;
    return {p[0], p[1], p[2], p[3], le32_get(p + 4), le32_get(p + 8)};
}

int32_t PakroBCurrentSuperBlock(uint32_t k, HALVO_PAKRO_B_SBLK* sblk)
{
    if (k >= PAKROB_SUPERBLOCKS) {
        EdbgOutputDebugString("HalvoPakroB: superblock %u beyond the header's %u\r\n", k, PAKROB_SUPERBLOCKS);
        return PakroBError(PAKROB_ERR_HEADER);
    }
    *sblk = PakroBHeaderSuperBlock(g_halvo_pakrob_fota_header, k);
    return 0;
}

bool PakroBInCompressedRange(uint32_t addr)
{
    return addr >= g_halvo_pakrob_code_pos && addr < g_halvo_pakrob_max_addr;
}

int32_t HalvoPakroBGetLastError() { return g_halvo_pakrob_error; }

int32_t PakroBError(int32_t code)
{
    g_halvo_pakrob_error = code;
    return -1;
}

uint32_t HalvoPakroBShowLibVer() { return PAKROB_LIB_VERSION; }
uint32_t PakroBGetFotaDecompVersion() { return PAKROB_LIB_VERSION; }
uint32_t PakroBFotaDecompVer() { return 0; }

void PakroBChangeImage(uint32_t i_image)
{
    g_halvo_pakrob_iImage = i_image;
    g_halvo_pakrob_fota_header = ga_halvo_pakrob_fota_header[i_image];
    g_halvo_pakrob_zi_limit = ga_halvo_pakrob_zi_limit[i_image];
    g_halvo_pakrob_dp_nandpos_buff = ga_halvo_pakrob_dp_nandpos_buff[i_image];
    g_halvo_pakrob_code_pos = ga_halvo_pakrob_code_pos[i_image];
    g_halvo_pakrob_code_start = ga_halvo_pakrob_code_start[i_image];
    g_halvo_pakrob_max_addr = ga_halvo_pakrob_max_addr[i_image];
}

int32_t PakroBCheckCompFile()
{
    const HALVO_PAKRO_B_BASICDATA b = PakroBHeaderBasic(g_halvo_pakrob_fota_header);
    struct Check {
        bool ok;
        int32_t code;
    };
    const Check checks[] = {
        {std::memcmp(b.identifier, "HPB", 3) == 0, -1},          {b.sblk_size == PAKROB_SBLK_SIZE, -2},
        {b.nand_block_size == PAKROB_NAND_BLOCK_SIZE, -3},       {b.nand_page_size == PAKROB_NAND_PAGE_SIZE, -4},
        {b.additional_boot_size == g_halvo_pakrob_code_pos, -5}, {b.align_size == PAKROB_ALIGN_SIZE, -6},
        {b.hidden_version == PakroBFotaDecompVer(), -7},
    };
    for (const Check& c : checks)
        if (!c.ok) {
            g_halvo_pakrob_error = PAKROB_ERR_HEADER;
            return c.code;
        }
    return 0;
}

int32_t HalvoPakroBFlashInit(uint8_t* header_buffer, uint32_t idxImage)
{
    if (idxImage >= PAKROB_IMAGE_SLOTS)
        return -1;
    HALVO_PAKRO_B_IMAGE_INFO info{};
    ga_halvo_pakrob_zi_limit[idxImage] = HalvoPakroBFotaInit(idxImage, &info);
    ga_halvo_pakrob_fota_header[idxImage] = header_buffer;
    ga_halvo_pakrob_dp_nandpos_buff[idxImage] = info.dpBuff;
    ga_halvo_pakrob_code_pos[idxImage] = info.codePos;
    ga_halvo_pakrob_code_start[idxImage] = info.codeStart;
    ga_halvo_pakrob_max_addr[idxImage] = info.codePos;
    PakroBChangeImage(idxImage);
    if (HalvoPakroBReadData(info.codeStart, header_buffer, PAKROB_HEADER_SIZE, idxImage) != 0)
        return -1;
    if (PakroBCheckCompFile() != 0)
        return -1;
    ga_halvo_pakrob_max_addr[idxImage] = info.codePos + PakroBHeaderBasic(header_buffer).org_binary_size;
    g_halvo_pakrob_max_addr = ga_halvo_pakrob_max_addr[idxImage];
    return PakroBLoadPagingTable();
}

int32_t HalvoPakroBFlashReadData(uint8_t* dst, uint32_t addr, uint32_t size, uint32_t idx)
{
    if (idx != g_halvo_pakrob_iImage)
        PakroBChangeImage(idx);
    while (size > 0) {
        HalvoPakroBSleep(1);
        const uint32_t chunk = size < PAKROB_SBLK_SIZE ? size : PAKROB_SBLK_SIZE;
        if (!PakroBInCompressedRange(addr)) {
            if (HalvoPakroBReadData(addr, dst, chunk, idx) != 0)
                return PakroBError(PAKROB_ERR_READ);
        } else if (chunk == PAKROB_SBLK_SIZE) {
            if (read_superblock(dst, (addr - g_halvo_pakrob_code_pos) / PAKROB_SBLK_SIZE, idx, size) != 0)
                return -1;
        } else if (chunk == PAKROB_NAND_PAGE_SIZE) {
            return HalvoPakroBFlashReadPaging(dst, addr / PAKROB_NAND_PAGE_SIZE, idx);
        } else {
            return -1;
        }
        dst += chunk;
        addr += chunk;
        size -= chunk;
    }
    return 0;
}

uint32_t PakroBMakeCheckSum(const uint8_t* data, uint32_t len)
{
    uint32_t sum = 0;
    for (uint32_t i = 0; i < len; ++i)
        sum += data[i];
    HalvoPakroBSleep(0);
    return sum;
}

int32_t GetCompBlockIndexByVAddr(const uint8_t* header, uint32_t VAddr)
{
    const uint32_t blocks = PakroBHeaderBasic(header).blocknumber;
    for (uint32_t i = 0; i < blocks && i < PAKROB_FULL_BLOCKS; ++i)
        if (PakroBHeaderFullBlock(header, i).dramAddr == VAddr)
            return int32_t(i);
    return -1;
}
