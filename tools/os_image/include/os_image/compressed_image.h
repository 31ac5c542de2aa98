// The compressed image the boot loader's reader expects inside the operating system's
// image area: a 16 KB header describing full blocks (regions loaded whole) and 256 KB
// superblocks of the uncompressed image, each stored or compressed at its own NAND
// position (an offset from the start of the image area).
#pragma once

#include <cstdint>
#include <vector>

namespace os_image {

struct FullBlock {
    uint8_t comp = 0;  // 8: paged in by the operating system, compressed page by page
    uint32_t dram_addr = 0;
    std::vector<uint8_t> bytes;  // a whole number of superblocks
};

struct SuperblockPlacement {
    uint8_t compmode;  // 0 stored, 1 compressed
    uint32_t compsize, nandpos;
};

struct BlockSpan {
    uint32_t org_addr, org_size;    // in the uncompressed image
    uint32_t nand_start, nand_end;  // what its superblocks take in the image area
};

struct CompressedImage {
    std::vector<uint8_t> header;  // 16 KB, at header_nandpos
    uint32_t header_nandpos = 0;
    std::vector<uint8_t> data;  // the superblocks and the paging table, at data_nandpos
    uint32_t data_nandpos = 0;
    std::vector<SuperblockPlacement> superblocks;
    std::vector<BlockSpan> blocks;
    // The demand-paging position table: the NAND position of each page of the paged
    // blocks, in their order; it lies in `data` at dp_table_nandpos.
    std::vector<uint32_t> page_positions;
    uint32_t dp_table_nandpos = 0;
};

// Lays out the blocks one after the other in the uncompressed image (from image address
// 0) and their superblocks after the header, each at a 4 KB boundary. Superblocks that do
// not compress are stored. A paged block's superblock holds one compressed block per page
// (a page that does not compress is stored), and the position table follows the last
// superblock.
CompressedImage compose_compressed_image(const std::vector<FullBlock>& blocks, uint32_t header_nandpos);

}  // namespace os_image
