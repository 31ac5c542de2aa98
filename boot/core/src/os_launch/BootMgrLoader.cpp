// The ELF loader. The image comes from flash and was built elsewhere, so a segment is
// written to RAM only where nothing the boot loader still runs on lives.
#include "core/BootMgrLoader.h"

#include "core/NandFlashVLX.h"
#include "base/debug.h"
#include "base/le_bytes.h"
#include "hw/reg_access.h"

#include <cstring>

namespace {

BmReadFunction gBmReadFunction = Flash_Read_Data;

BmELFHeader parse_elf_header(const uint8_t* b)
{
    BmELFHeader h{};
    std::memcpy(h.ident, b, sizeof h.ident);
    h.type = le16_get(b + 16);
    h.machine = le16_get(b + 18);
    h.version = le32_get(b + 20);
    h.entry = le32_get(b + 24);
    h.phoff = le32_get(b + 28);
    h.shoff = le32_get(b + 32);
    h.flags = le32_get(b + 36);
    h.ehsize = le16_get(b + 40);
    h.phentsize = le16_get(b + 42);
    h.phnum = le16_get(b + 44);
    h.shentsize = le16_get(b + 46);
    h.shnum = le16_get(b + 48);
    h.shstrndx = le16_get(b + 50);
    return h;
}

BmSegmentInfo parse_segment_info(const uint8_t* b)
{
    ByteRecordReader r{b};
    BmSegmentInfo s{};
    s.type = r.word();
    s.offset = r.word();
    s.virtualAddr = r.word();
    s.physicalAddr = r.word();
    s.size = r.word();
    s.memSize = r.word();
    s.memAttr = r.word();
    s.align = r.word();
    return s;
}

bool overlaps(uint64_t start, uint64_t end, uint64_t areaStart, uint64_t areaEnd)
{
    return start < areaEnd && areaStart < end;
}

uint32_t get_field(uint32_t type, uint32_t mask, uint32_t shift) { return (type & mask) >> shift; }

bool zero_fill_applies(const BmSegmentInfo* info)
{
    if (info->memSize <= info->size)
        return false;
    const uint64_t start = uint64_t{info->physicalAddr} + info->size;
    const uint64_t end = uint64_t{info->physicalAddr} + info->memSize;
    return start >= BM_ZERO_FILL_START && end < BM_ZERO_FILL_END;
}

bool is_left_alone(const BmSegmentInfo* info)
{
    return BmGetSegmentPageMode(info) == BM_PT_PAGED_SEGMENT || BmGetSegmentAccessType(info) == BM_PT_NOTUSED_SEGMENT ||
           BmGetSegmentCompType(info) == BM_PT_COMP_SEGMENT;
}

}  // namespace

void BmSetReadFunctionForLoader(BmReadFunction fn) { gBmReadFunction = fn ? fn : Flash_Read_Data; }

uint32_t BmLoaderReadData(uint8_t* buffer, uint32_t sourceAddr, uint32_t nbytes)
{
    return gBmReadFunction(buffer, sourceAddr, nbytes);
}

bool BmGetELFHeader(uint32_t binAddr, BmELFHeader* header)
{
    uint8_t bytes[BM_ELF_HEADER_SIZE];
    if (BmLoaderReadData(bytes, binAddr, sizeof bytes) != 0)
        return false;
    *header = parse_elf_header(bytes);
    return std::memcmp(header->ident,
                       "\x7F"
                       "ELF",
                       4) == 0;
}

uint32_t BmGetSegmentInfos(uint32_t binAddr, BmSegmentInfo* infos)
{
    BmELFHeader header;
    if (!BmGetELFHeader(binAddr, &header) || header.phnum > BM_MAX_SEGMENTS)
        return 0;
    uint8_t bytes[BM_MAX_SEGMENTS * BM_SEGMENT_INFO_SIZE];
    if (BmLoaderReadData(bytes, binAddr + header.phoff, header.phnum * BM_SEGMENT_INFO_SIZE) != 0)
        return 0;
    for (uint32_t i = 0; i < header.phnum; ++i)
        infos[i] = parse_segment_info(bytes + i * BM_SEGMENT_INFO_SIZE);
    return header.phnum;
}

BmSegmentInfo* BmGetSegmentInfoByVAddr(BmSegmentInfo* infos, uint32_t count, uint32_t VAddr)
{
    for (uint32_t i = 0; i < count; ++i)
        if (infos[i].virtualAddr == VAddr)
            return &infos[i];
    return nullptr;
}

bool BmIsLoadableRange(uint32_t addr, uint32_t size)
{
    const uint64_t start = addr, end = uint64_t{addr} + size;
    if (size == 0)
        return true;
    return start >= BM_RAM_START && end <= BM_RAM_END &&
           !overlaps(start, end, BM_LOADER_RAM_START, BM_LOADER_RAM_END) &&
           !overlaps(start, end, BM_POWER_ON_RAM_START, BM_POWER_ON_RAM_END);
}

uint32_t BmSegmentLoadedSize(const BmSegmentInfo* info)
{
    if (is_left_alone(info))
        return 0;
    return zero_fill_applies(info) ? info->memSize : info->size;
}

int32_t BmLoadSegmentToMem(uint32_t binAddr, const BmSegmentInfo* info)
{
    if (is_left_alone(info))
        return 0;
    const bool fill = zero_fill_applies(info);
    if (!BmIsLoadableRange(info->physicalAddr, info->size) ||
        (fill && !BmIsLoadableRange(info->physicalAddr + info->size, info->memSize - info->size))) {
        EdbgOutputDebugString("BmLoadSegmentToMem: segment at 0x%x (0x%x bytes) would overwrite the boot loader\r\n",
                              info->physicalAddr, info->memSize > info->size ? info->memSize : info->size);
        return -1;
    }
    if (fill)
        std::memset(phys_ptr<uint8_t>(info->physicalAddr + info->size), 0, info->memSize - info->size);
    if (BmLoaderReadData(phys_ptr<uint8_t>(info->physicalAddr), binAddr + info->offset, info->size) != 0) {
        EdbgOutputDebugString("BmLoadSegmentToMem: segment at 0x%x could not be read\r\n", info->physicalAddr);
        return -1;
    }
    return 1;
}

int32_t BmLoadSegmentsToMem(uint32_t binAddr, const BmSegmentInfo* infos, uint32_t count)
{
    int32_t loaded = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t result = BmLoadSegmentToMem(binAddr, &infos[i]);
        if (result < 0)
            return -1;
        loaded += result;
    }
    return loaded;
}

uint32_t BmGetSegmentPageMode(const BmSegmentInfo* info)
{
    return get_field(info->type, BM_PT_PAGE_MODE_MASK, BM_PT_PAGE_MODE_SHIFT);
}
void BmSetSegmentPageMode(BmSegmentInfo* info, uint32_t mode) { info->type |= (mode & 1) << BM_PT_PAGE_MODE_SHIFT; }
uint32_t BmGetSegmentAccessType(const BmSegmentInfo* info)
{
    return get_field(info->type, BM_PT_ACCESS_TYPE_MASK, BM_PT_ACCESS_TYPE_SHIFT);
}
void BmSetSegmentAccessType(BmSegmentInfo* info, uint32_t type) { info->type |= (type & 3) << BM_PT_ACCESS_TYPE_SHIFT; }
uint32_t BmGetSegmentCompType(const BmSegmentInfo* info)
{
    return get_field(info->type, BM_PT_COMP_TYPE_MASK, BM_PT_COMP_TYPE_SHIFT);
}
void BmSetSegmentCompType(BmSegmentInfo* info, uint32_t type) { info->type |= (type & 1) << BM_PT_COMP_TYPE_SHIFT; }
