// The compressed code image reader: the operating-system image keeps its two large
// non-paging regions compressed inside the image area at flash 0x01300000. The reader
// checks the compression header found there and reproduces any range of the
// uncompressed image into RAM, one 256 KB superblock at a time, advancing the boot
// screen's progress bar as it goes.
//
// Addresses: an image address is an offset in the uncompressed image; a NAND position is
// an offset from the start of the image area.
#pragma once

#include <cstdint>

constexpr uint32_t PAKROB_HEADER_SIZE = 0x4000;  // the whole compression header
constexpr uint32_t PAKROB_SBLK_SIZE = 0x40000;   // uncompressed bytes of one superblock
constexpr uint32_t PAKROB_NAND_BLOCK_SIZE = 0x40000;
constexpr uint32_t PAKROB_NAND_PAGE_SIZE = 0x1000;
constexpr uint32_t PAKROB_ALIGN_SIZE = 0x1000;
constexpr uint32_t PAKROB_FULL_BLOCKS = 8;
constexpr uint32_t PAKROB_SUPERBLOCKS = 1024;
constexpr uint32_t PAKROB_FULL_BLOCK_OFFSET = 128, PAKROB_FULL_BLOCK_SIZE = 16;
constexpr uint32_t PAKROB_SUPERBLOCK_OFFSET = 256, PAKROB_SUPERBLOCK_SIZE = 12;
constexpr uint32_t PAKROB_LIB_VERSION = 0x04020900u;
constexpr uint8_t PAKROB_COMP_DEMAND_PAGED = 8;  // `comp` of a full block the OS pages in itself
constexpr uint8_t PAKROB_COMPMODE_COMPRESSED = 1;
// Demand paging: a paged full block's superblocks hold one compressed block per 4 KB page
// (a page of exactly 4,096 bytes is stored as it is). The position table gives each page's
// NAND position, in groups of one superblock's pages; a block's `nand_dpheader_pos` is the
// index of its first group in the table kept at the header's `dp_headerpos`.
constexpr uint32_t PAKROB_DP_GROUP_PAGES = PAKROB_SBLK_SIZE / PAKROB_NAND_PAGE_SIZE;
constexpr uint32_t PAKROB_DP_GROUP_BYTES = PAKROB_DP_GROUP_PAGES * 4;
// The most a table can hold: every superblock the header describes, paged.
constexpr uint32_t PAKROB_DP_TABLE_ENTRIES = PAKROB_SUPERBLOCKS * PAKROB_DP_GROUP_PAGES;

// Slot 0, the one the boot loader uses.
constexpr uint32_t PAKROB_FOTA_CODE_POS = 0;
constexpr uint32_t PAKROB_FOTA_CODE_START = 0x40000;
constexpr uint32_t PAKROB_FOTA_CODE_FLASH_START_ADDR = 0x01300000u;
constexpr uint32_t PAKROB_FOTA_CODE_IMAGE_SIZE = 0x02300000u;
constexpr uint32_t PAKROB_IMAGE_SLOTS = 2;

// Fixed RAM areas: the header copy and the scratch area compressed data is read into.
constexpr uint32_t PAKROB_HEADER_BUFFER_ADDR = 0x42E00000u;
constexpr uint32_t PAKROB_SCRATCH_ADDR = 0x43100000u;
// A compressed superblock larger than this cannot be one (its literals alone are at
// most a superblock), and it would not fit the scratch area.
constexpr uint32_t PAKROB_SCRATCH_SIZE = 2 * PAKROB_SBLK_SIZE;

// Last-error values.
constexpr int32_t PAKROB_ERR_PAGE_TOO_LARGE = -1, PAKROB_ERR_READ = -2, PAKROB_ERR_DATA = -3,
                  PAKROB_ERR_STORAGE_MODE = -4, PAKROB_ERR_HEADER = -11;

// Compressed block: N (output bytes), A (offset of the byte stream), L (offset of the
// literal stream from the byte stream), then the bit stream.
constexpr uint32_t PAKROB_BLOCK_HEADER_SIZE = 12;

// `HALVO_PAKRO_B_BASICDATA`, the first 128 bytes of the header: the fields in use.
struct HALVO_PAKRO_B_BASICDATA {
    uint8_t identifier[4];
    uint32_t header_size;
    uint8_t major_version, minor_version, fix_version, hidden_version;
    uint32_t blocknumber;
    uint32_t org_binary_size;
    uint32_t additional_boot_size;
    uint32_t dp_headerpos, dp_headersize;
    uint32_t sblk_size, nand_block_size, nand_page_size, align_size;
};
// A full block: a region of the image that is loaded whole (or paged by the OS).
struct HALVO_PAKRO_B_FBLK {
    uint8_t comp, temp;
    uint16_t nand_dpheader_pos;
    uint32_t orgAddr, dramAddr, orgSize;
};
// A superblock: 256 KB of the uncompressed image, stored or compressed at `nandpos`.
struct HALVO_PAKRO_B_SBLK {
    uint8_t compmode, codec_version_1, codec_version_2, codec_version_3;
    uint32_t compsize, nandpos;
};

HALVO_PAKRO_B_BASICDATA PakroBHeaderBasic(const uint8_t* header);
HALVO_PAKRO_B_FBLK PakroBHeaderFullBlock(const uint8_t* header, uint32_t index);
HALVO_PAKRO_B_SBLK PakroBHeaderSuperBlock(const uint8_t* header, uint32_t index);
// Superblock k of the current slot's header: 0, or -1 (last error -11) beyond the table.
int32_t PakroBCurrentSuperBlock(uint32_t k, HALVO_PAKRO_B_SBLK* sblk);
// Whether an image address lies in the current slot's compressed range.
bool PakroBInCompressedRange(uint32_t addr);
// Reads the current slot's position table, group by group from the paged full blocks,
// into its buffer; 0 (also without a buffer), or -1 with the last error set.
int32_t PakroBLoadPagingTable();

// Where a slot's image lies, as the platform gives it.
struct HALVO_PAKRO_B_IMAGE_INFO {
    uint32_t codePos, codeStart, maxBinSize;
    uint32_t* dpBuff;  // PAKROB_DP_TABLE_ENTRIES entries, or none
};

// Reader state.
extern uint32_t* g_halvo_pakrob_dp_nandpos_buff;
extern uint8_t* g_halvo_pakrob_fota_header;
extern int32_t g_halvo_pakrob_error;
extern uint8_t* g_halvo_pakrob_zi_limit;
extern uint32_t g_halvo_pakrob_iImage;
extern uint32_t g_halvo_pakrob_code_pos, g_halvo_pakrob_code_start, g_halvo_pakrob_max_addr;
extern uint8_t* ga_halvo_pakrob_fota_header[PAKROB_IMAGE_SLOTS];
extern uint8_t* ga_halvo_pakrob_zi_limit[PAKROB_IMAGE_SLOTS];
extern uint32_t* ga_halvo_pakrob_dp_nandpos_buff[PAKROB_IMAGE_SLOTS];
extern uint32_t ga_halvo_pakrob_code_pos[PAKROB_IMAGE_SLOTS], ga_halvo_pakrob_code_start[PAKROB_IMAGE_SLOTS],
    ga_halvo_pakrob_max_addr[PAKROB_IMAGE_SLOTS];
// Between two attempts of a flash read the paging cache address is forgotten and the
// retry counted.
constexpr uint32_t PAKROB_NO_PAGING_CACHE = 0xFFFFFFFFu;
extern uint32_t g_halvo_pakrob_paging_cache_addr;
extern uint32_t g_halvo_pakrob_read_retries;

// The decompressor: the output size the current call may produce, and its output count.
extern uint32_t MAX_BYTE;
extern uint32_t g_halvo_read_byte;
extern const uint16_t diffTable_small[256];

int32_t HalvoPakroBFlashInit(uint8_t* header_buffer, uint32_t idxImage);
int32_t HalvoPakroBFlashReadData(uint8_t* dst, uint32_t addr, uint32_t size, uint32_t idx);
int32_t HalvoPakroBFlashReadPaging(uint8_t* dst, uint32_t page, uint32_t idx);
// Decompresses the block of `srcSize` bytes at src; N, 0 on an error of the data, -1
// when A + L exceeds N.
int32_t PakroBFotaDecompress(const uint8_t* src, uint32_t srcSize, uint8_t* dst);
int32_t HalvoPakroBGetLastError();
int32_t PakroBError(int32_t code);
int32_t PakroBCheckCompFile();
void PakroBChangeImage(uint32_t i_image);
uint32_t HalvoPakroBShowLibVer();
uint32_t PakroBGetFotaDecompVersion();
uint32_t PakroBFotaDecompVer();
uint32_t PakroBMakeCheckSum(const uint8_t* data, uint32_t len);
// Index of the full block loaded at VAddr, else -1.
int32_t GetCompBlockIndexByVAddr(const uint8_t* header, uint32_t VAddr);

// Platform callbacks. Slot 0 is the image area at flash 0x01300000; slot 1 has no flash
// behind it (reads and writes succeed without touching anything); other slots fail.
uint8_t* HalvoPakroBFotaInit(uint32_t idxImage, HALVO_PAKRO_B_IMAGE_INFO* image_info);
// The platform's demand-paging position table for a slot (PAKROB_DP_TABLE_ENTRIES words),
// or none; and the scratch area compressed data is read into.
uint32_t* OemGetFotaCodeDpNandPosBuffer(uint32_t idxImage);
uint8_t* OemGetFotaCodeReadPageBuffer(uint32_t idxImage);
int32_t HalvoPakroBReadDataEx(uint32_t addr, uint8_t* buffer, uint32_t size, uint32_t idx);
int32_t HalvoPakroBReadData(uint32_t addr, uint8_t* buffer, uint32_t size, uint32_t idx);
// Raw page programs and unit erases inside the image area: addr and size in whole 4 KB
// pages, startBlk in 256 KB units from the area's start. 0 or -1.
int32_t HalvoPakroBWriteData(uint32_t addr, uint8_t* buffer, uint32_t size, uint32_t idx);
int32_t HalvoPakroBEraseBlock(uint32_t startBlk, uint32_t blk_num, uint32_t idx);
// The reader's byte fill, for the part of a range it cannot produce.
void HalvoPakroBMemset(uint8_t* dst, uint8_t value, uint32_t size);
// Progress: one call per superblock read; draws the boot screen's progress bar.
void HalvoPakroBSleep(uint32_t iInterval);
