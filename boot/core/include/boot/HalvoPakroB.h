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

constexpr uint32_t PAKROB_HEADER_SIZE = 0x4000;       // the whole compression header
constexpr uint32_t PAKROB_SBLK_SIZE = 0x40000;        // uncompressed bytes of one superblock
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
    uint32_t dp_headerpos;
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

// Where a slot's image lies, as the platform gives it.
struct HALVO_PAKRO_B_IMAGE_INFO {
    uint32_t codePos, codeStart, maxBinSize;
    const uint32_t* dpBuff;
};

// Reader state.
extern const uint32_t* g_halvo_pakrob_dp_nandpos_buff;
extern uint8_t* g_halvo_pakrob_fota_header;
extern int32_t g_halvo_pakrob_error;
extern uint8_t* g_halvo_pakrob_zi_limit;
extern uint32_t g_halvo_pakrob_iImage;
extern uint32_t g_halvo_pakrob_code_pos, g_halvo_pakrob_code_start, g_halvo_pakrob_max_addr;
extern uint8_t* ga_halvo_pakrob_fota_header[PAKROB_IMAGE_SLOTS];
extern uint8_t* ga_halvo_pakrob_zi_limit[PAKROB_IMAGE_SLOTS];
extern const uint32_t* ga_halvo_pakrob_dp_nandpos_buff[PAKROB_IMAGE_SLOTS];
extern uint32_t ga_halvo_pakrob_code_pos[PAKROB_IMAGE_SLOTS], ga_halvo_pakrob_code_start[PAKROB_IMAGE_SLOTS],
    ga_halvo_pakrob_max_addr[PAKROB_IMAGE_SLOTS];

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

// Platform callbacks.
uint8_t* HalvoPakroBFotaInit(uint32_t idxImage, HALVO_PAKRO_B_IMAGE_INFO* image_info);
int32_t HalvoPakroBReadDataEx(uint32_t addr, uint8_t* buffer, uint32_t size, uint32_t idx);
int32_t HalvoPakroBReadData(uint32_t addr, uint8_t* buffer, uint32_t size, uint32_t idx);
// Progress: one call per superblock read; draws the boot screen's progress bar.
void HalvoPakroBSleep(uint32_t iInterval);
