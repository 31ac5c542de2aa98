#include "os_image/compressed_image.h"

#include "base/le_bytes.h"
#include "core/HalvoPakroB.h"
#include "os_image/pakrob_encoder.h"

#include <cstring>
#include <span>
#include <stdexcept>

namespace os_image {

namespace {

uint32_t align_up(uint32_t v, uint32_t a) { return (v + a - 1) / a * a; }

// One page of a paged block: its compressed block, or the page itself when that is not
// smaller.
std::vector<uint8_t> packed_page(std::span<const uint8_t> page)
{
    std::vector<uint8_t> packed = compress_block(page);
    if (packed.empty())
        packed.assign(page.begin(), page.end());
    return packed;
}

// A superblock's bytes as they lie in the image area, and whether they are compressed.
std::vector<uint8_t> packed_superblock(std::span<const uint8_t> plain, bool paged, uint32_t nandpos,
                                       std::vector<uint32_t>* page_positions, bool* compressed)
{
    std::vector<uint8_t> packed;
    if (paged) {
        for (uint32_t off = 0; off < PAKROB_SBLK_SIZE; off += PAKROB_NAND_PAGE_SIZE) {
            page_positions->push_back(nandpos + uint32_t(packed.size()));
            const std::vector<uint8_t> page = packed_page(plain.subspan(off, PAKROB_NAND_PAGE_SIZE));
            packed.insert(packed.end(), page.begin(), page.end());
        }
        *compressed = true;
        return packed;
    }
    packed = compress_block(plain);
    *compressed = !packed.empty();
    if (!*compressed)
        packed.assign(plain.begin(), plain.end());
    return packed;
}

void write_basic_data(uint8_t* h, uint32_t blocks, uint32_t org_binary_size)
{
    std::memcpy(h, "HPB", 4);
    le32_put(h + 4, PAKROB_HEADER_SIZE);
    h[11] = 0;  // hidden version: the reader's decompressor
    le32_put(h + 12, blocks);
    le32_put(h + 28, org_binary_size);
    le32_put(h + 32, PAKROB_FOTA_CODE_POS);  // additional boot size
    le32_put(h + 76, PAKROB_SBLK_SIZE);
    le32_put(h + 80, PAKROB_NAND_BLOCK_SIZE);
    le32_put(h + 84, PAKROB_NAND_PAGE_SIZE);
    le32_put(h + 92, PAKROB_ALIGN_SIZE);
}

// The position table after the last superblock, named in the header.
void append_paging_table(CompressedImage& image)
{
    image.dp_table_nandpos = image.data_nandpos + uint32_t(image.data.size());
    const uint32_t size = uint32_t(image.page_positions.size() * 4);
    const size_t at = image.data.size();
    image.data.resize(at + size);
    for (size_t i = 0; i < image.page_positions.size(); ++i)
        le32_put(image.data.data() + at + 4 * i, image.page_positions[i]);
    image.data.resize(align_up(uint32_t(image.data.size()), PAKROB_ALIGN_SIZE), 0xFF);
    le32_put(image.header.data() + 36, image.dp_table_nandpos);  // dp_headerpos
    le32_put(image.header.data() + 40, size);                    // dp_headersize
}

}  // namespace

CompressedImage compose_compressed_image(const std::vector<FullBlock>& blocks, uint32_t header_nandpos)
{
    if (blocks.size() > PAKROB_FULL_BLOCKS)
        throw std::invalid_argument("too many full blocks");
    CompressedImage image;
    image.header.assign(PAKROB_HEADER_SIZE, 0);
    image.header_nandpos = header_nandpos;
    image.data_nandpos = header_nandpos + PAKROB_HEADER_SIZE;
    uint32_t org_addr = 0;
    for (size_t b = 0; b < blocks.size(); ++b) {
        const FullBlock& block = blocks[b];
        if (block.bytes.size() % PAKROB_SBLK_SIZE != 0)
            throw std::invalid_argument("a full block is a whole number of superblocks");
        const bool paged = block.comp == PAKROB_COMP_DEMAND_PAGED;
        const uint32_t first_group = uint32_t(image.page_positions.size() / PAKROB_DP_GROUP_PAGES);
        BlockSpan span{org_addr, uint32_t(block.bytes.size()), image.data_nandpos + uint32_t(image.data.size()), 0};
        for (size_t off = 0; off < block.bytes.size(); off += PAKROB_SBLK_SIZE) {
            const uint32_t k = uint32_t(image.superblocks.size());
            if (k >= PAKROB_SUPERBLOCKS)
                throw std::invalid_argument("more superblocks than the header holds");
            const uint32_t nandpos = image.data_nandpos + uint32_t(image.data.size());
            bool compressed = false;
            const std::vector<uint8_t> packed =
                packed_superblock(std::span<const uint8_t>(block.bytes.data() + off, PAKROB_SBLK_SIZE), paged, nandpos,
                                  &image.page_positions, &compressed);
            const SuperblockPlacement sb{uint8_t(compressed ? PAKROB_COMPMODE_COMPRESSED : 0), uint32_t(packed.size()),
                                         nandpos};
            uint8_t* entry = image.header.data() + PAKROB_SUPERBLOCK_OFFSET + PAKROB_SUPERBLOCK_SIZE * k;
            entry[0] = sb.compmode;
            le32_put(entry + 4, sb.compsize);
            le32_put(entry + 8, sb.nandpos);
            image.superblocks.push_back(sb);
            image.data.insert(image.data.end(), packed.begin(), packed.end());
            image.data.resize(align_up(uint32_t(image.data.size()), PAKROB_ALIGN_SIZE), 0xFF);
        }
        span.nand_end = image.data_nandpos + uint32_t(image.data.size());
        uint8_t* entry = image.header.data() + PAKROB_FULL_BLOCK_OFFSET + PAKROB_FULL_BLOCK_SIZE * b;
        entry[0] = block.comp;
        if (paged)
            le16_put(entry + 2, uint16_t(first_group));
        le32_put(entry + 4, span.org_addr);
        le32_put(entry + 8, block.dram_addr);
        le32_put(entry + 12, span.org_size);
        image.blocks.push_back(span);
        org_addr += span.org_size;
    }
    write_basic_data(image.header.data(), uint32_t(blocks.size()), org_addr);
    if (!image.page_positions.empty())
        append_paging_table(image);
    return image;
}

}  // namespace os_image
