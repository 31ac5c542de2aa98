#include "core/OemWpmDownload.h"

#include "base/debug.h"
#include "base/le_bytes.h"
#include "core/dload.h"
#include "core/dloadnand.h"
#include "core/Qtl4PfsHDL.h"
#include "Qtl4PfsInternal.h"

#include <algorithm>
#include <cstring>
#include <iterator>

WpxHeaderInfo gstWpxHeaderInfo;
WpxPartitionInfo gstWpxPartitionInfo[WPX_MAX_PARTITIONS];
uint32_t iDebugWPMError;

namespace {

constexpr uint32_t kNewContainerMask = ~1u;  // odd addresses send containers too
// Handed to the package parser in this container, per partition: each package partition
// is bounded by its own size.
uint32_t g_package_bytes[WPX_MAX_PARTITIONS];

uint64_t round_up(uint32_t v, uint32_t to) { return (uint64_t(v) + to - 1) / to * to; }

void load_header(const uint8_t* b, WpxHeaderInfo* h)
{
    h->uWpxMagic = le32_get(b);
    h->uWpxTotalSize = le32_get(b + 4);
    h->uWpxHeaderTotalSize = le32_get(b + 8);
    h->uWpxHeaderVersion = le32_get(b + 12);
    h->uWpxPartitionCount = le32_get(b + 16);
    h->uWpxPartitionInfoSize = le32_get(b + 20);
    h->uWpxPartitionAlign = le32_get(b + 24);
    std::memcpy(h->szDummy, b + 28, sizeof h->szDummy);
}

void load_partition(const uint8_t* b, WpxPartitionInfo* p)
{
    p->uWpxPartitionMagic = WPX_MAGIC;
    p->uWpxPartitionIndex = le32_get(b + 4);
    p->uWpxPartitionType = le32_get(b + 8);
    p->uWpxPartitionPositionOfWpx = le32_get(b + 12);
    p->uWpxPartitionDataVolume = le32_get(b + 16);
    p->uWpxPartitionDataRawAddr = le32_get(b + 20);
    p->uWpxPartitionDataSize = le32_get(b + 24);
    p->pPartitonData = le32_get(b + 28);
    std::memcpy(p->szPartitionFileName, b + 32, sizeof p->szPartitionFileName);
}

// A header this parser cannot follow: more partitions than it keeps, or descriptions
// that do not lie inside the announced header area.
bool header_sound(const WpxHeaderInfo& h)
{
    return h.uWpxPartitionCount <= WPX_MAX_PARTITIONS &&
           h.uWpxHeaderTotalSize >= WPX_HEADER_SIZE + h.uWpxPartitionCount * WPX_PARTITION_INFO_SIZE;
}

// Where a partition's pieces lie in the stream: its data, then padding to the alignment.
uint64_t data_end(const WpxPartitionInfo& p)
{
    return uint64_t(p.uWpxPartitionPositionOfWpx) + p.uWpxPartitionDataSize;
}
uint64_t area_end(const WpxPartitionInfo& p)
{
    return p.uWpxPartitionPositionOfWpx + round_up(p.uWpxPartitionDataSize, WPX_PARTITION_ALIGN);
}

// Partitions whose pieces cannot be told apart lose data: one that starts off the
// alignment, inside the header area or inside another, or whose data runs past the stream.
bool partitions_sound(const WpxHeaderInfo& h, const WpxPartitionInfo* parts)
{
    const uint64_t header_end = round_up(h.uWpxHeaderTotalSize, WPX_PARTITION_ALIGN);
    for (uint32_t i = 0; i < h.uWpxPartitionCount; ++i) {
        const WpxPartitionInfo& p = parts[i];
        if (p.uWpxPartitionPositionOfWpx % WPX_PARTITION_ALIGN || p.uWpxPartitionPositionOfWpx < header_end ||
            data_end(p) > h.uWpxTotalSize)
            return false;
        for (uint32_t j = 0; j < i; ++j)
            if (p.uWpxPartitionPositionOfWpx < area_end(parts[j]) && parts[j].uWpxPartitionPositionOfWpx < area_end(p))
                return false;
    }
    return true;
}

int32_t refuse(const char* why, uint32_t position)
{
    ++iDebugWPMError;
    EdbgOutputDebugString("WPMProcessBIN: %s at 0x%x\n", why, position);
    return NAK_INVALID_CONTENT;
}

// Hands a piece of a package partition to the parser, never past the partition's size.
int32_t hand_to_package(const uint8_t* piece, uint32_t length, const WpxPartitionInfo& part, uint32_t slot,
                        uint32_t position)
{
    uint32_t& handed = g_package_bytes[slot];
    if (handed >= part.uWpxPartitionDataSize || length > part.uWpxPartitionDataSize - handed)
        return refuse("package bytes past the partition's size", position);
    handed += length;
    return int32_t(PfsParser(piece, length));
}

// A new container starts: nothing of an earlier one counts, and a package an abandoned
// container left half-sent is closed, so that its resent header starts a package again.
void start_container(WpxHeaderInfo* pstWpxHeaderInfo, WpxPartitionInfo* pstWpxPartitionInfo)
{
    WPMCreateHeaderInfo(pstWpxHeaderInfo, pstWpxPartitionInfo);
    std::fill(std::begin(g_package_bytes), std::end(g_package_bytes), 0u);
    PfsForgetPackage();
}

int32_t write_raw(uint8_t* piece, uint32_t length, uint32_t address, const WpxPartitionInfo& part, uint32_t position)
{
    if (position == part.uWpxPartitionPositionOfWpx) {
        const uint32_t announced = dload_nand_erase(part.uWpxPartitionDataRawAddr, part.uWpxPartitionDataSize) & 0xFF;
        if (announced != ACK)
            return int32_t(announced);
    }
    return int32_t(dload_nand_write(address, piece, length) & 0xFF);
}

}  // namespace

void WPMCreateHeaderInfo(WpxHeaderInfo* pstWpxHeaderInfo, WpxPartitionInfo* pstWpxPartitionInfo)
{
    *pstWpxHeaderInfo = WpxHeaderInfo{
        WPX_MAGIC, 0, WPX_HEADER_SIZE, WPX_HEADER_VERSION, 0, WPX_PARTITION_INFO_SIZE, WPX_PARTITION_ALIGN, {}};
    for (uint32_t i = 0; i < WPX_MAX_PARTITIONS; ++i)
        pstWpxPartitionInfo[i] = WpxPartitionInfo{};
}

int32_t WPMOffsetToAddr(uint32_t iWpxPos, const WpxHeaderInfo* pstWpxHeaderInfo,
                        const WpxPartitionInfo* pstWpxPartitionInfo, uint32_t* pWpxPartitionType, uint32_t* pAddr,
                        const WpxPartitionInfo** pOutstWpxPartitionInfo)
{
    *pOutstWpxPartitionInfo = nullptr;
    *pWpxPartitionType = WPX_BIN_TYPE_UNKNOWN;
    *pAddr = iWpxPos;
    if (iWpxPos < round_up(pstWpxHeaderInfo->uWpxHeaderTotalSize, WPX_PARTITION_ALIGN)) {
        *pWpxPartitionType = WPX_BIN_TYPE_META;
        return 0;
    }
    const uint32_t count = pstWpxHeaderInfo->uWpxPartitionCount;
    for (uint32_t i = 0; i < count && i < WPX_MAX_PARTITIONS; ++i) {
        const WpxPartitionInfo& p = pstWpxPartitionInfo[i];
        const uint64_t start = p.uWpxPartitionPositionOfWpx;
        if (iWpxPos < start || iWpxPos >= area_end(p))
            continue;
        *pWpxPartitionType = p.uWpxPartitionType;
        *pAddr = p.uWpxPartitionType == WPX_BIN_TYPE_SFS ? uint32_t(iWpxPos - start)
                                                         : uint32_t(p.uWpxPartitionDataRawAddr + (iWpxPos - start));
        *pOutstWpxPartitionInfo = &p;
        return 0;
    }
    return 0;
}

int32_t WPMProcessBINEx(uint32_t WpxOffset, uint32_t BufferSize, const uint8_t* pbuffer,
                        WpxHeaderInfo* pstWpxHeaderInfo, WpxPartitionInfo* pstWpxPartitionInfo)
{
    if (WpxOffset == 0 && BufferSize > WPX_HEADER_SIZE) {
        // A header starts the container afresh: descriptions of an earlier one must not
        // route this one's pieces.
        start_container(pstWpxHeaderInfo, pstWpxPartitionInfo);
        load_header(pbuffer, pstWpxHeaderInfo);
        if (!header_sound(*pstWpxHeaderInfo)) {
            const int32_t refused = refuse("a header with too many partitions or too short", 0);
            WPMCreateHeaderInfo(pstWpxHeaderInfo, pstWpxPartitionInfo);
            return refused;
        }
    }
    if (uint64_t(WpxOffset) + BufferSize < pstWpxHeaderInfo->uWpxHeaderTotalSize)
        return WPX_HEADER_INCOMPLETE;
    if (WpxOffset == 0 && pstWpxPartitionInfo[0].uWpxPartitionMagic != WPX_MAGIC) {
        for (uint32_t i = 0; i < pstWpxHeaderInfo->uWpxPartitionCount; ++i)
            load_partition(pbuffer + WPX_HEADER_SIZE + i * WPX_PARTITION_INFO_SIZE, &pstWpxPartitionInfo[i]);
        if (!partitions_sound(*pstWpxHeaderInfo, pstWpxPartitionInfo)) {
            const int32_t refused = refuse("partitions overlapping, misplaced or past the stream", 0);
            WPMCreateHeaderInfo(pstWpxHeaderInfo, pstWpxPartitionInfo);
            return refused;
        }
    }

    // The writer takes its data as a writable buffer, as a USB packet is.
    uint8_t* packet = const_cast<uint8_t*>(pbuffer);
    const uint64_t header_end = round_up(pstWpxHeaderInfo->uWpxHeaderTotalSize, WPX_PARTITION_ALIGN);
    for (uint32_t done = 0; done < BufferSize;) {
        const uint32_t position = WpxOffset + done;
        // A piece never runs over a border of the stream's areas, so that a packet off the
        // 4 KB grid loses nothing of the area that follows.
        uint64_t length = BufferSize - done < WPX_PARTITION_ALIGN ? BufferSize - done : WPX_PARTITION_ALIGN;
        uint32_t type = 0, address = 0;
        const WpxPartitionInfo* part = nullptr;
        WPMOffsetToAddr(position, pstWpxHeaderInfo, pstWpxPartitionInfo, &type, &address, &part);
        if (type == WPX_BIN_TYPE_META) {
            done += uint32_t(std::min(length, header_end - position));  // the header, taken above
            continue;
        }
        if (!part || (type != WPX_BIN_TYPE_SFS && type != WPX_BIN_TYPE_BML))
            return refuse("a piece of no partition this parser writes", position);
        // Alignment padding after the data is neither written nor parsed.
        if (position >= data_end(*part)) {
            done += uint32_t(std::min(length, area_end(*part) - position));
            continue;
        }
        length = std::min(length, data_end(*part) - position);
        uint8_t* piece = packet + done;
        done += uint32_t(length);
        const uint32_t slot = uint32_t(part - pstWpxPartitionInfo);
        const int32_t result = type == WPX_BIN_TYPE_SFS
                                   ? hand_to_package(piece, uint32_t(length), *part, slot, position)
                                   : write_raw(piece, uint32_t(length), address, *part, position);
        if (result != 0)
            return result;
    }
    return 0;
}

int32_t WPMProcessBIN(const uint8_t* pBuffer, uint32_t nWriteAddr, uint32_t nWriteLen)
{
    if ((nWriteAddr & kNewContainerMask) == WPX_START_ADDR)
        WPMCreateHeaderInfo(&gstWpxHeaderInfo, gstWpxPartitionInfo);
    // Bit 0 only says "container": the stream offset is even.
    const uint32_t offset = nWriteAddr & WPX_OFFSET_MASK & kNewContainerMask;
    return WPMProcessBINEx(offset, nWriteLen, pBuffer, &gstWpxHeaderInfo, gstWpxPartitionInfo);
}
