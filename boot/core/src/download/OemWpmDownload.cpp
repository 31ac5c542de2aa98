#include "core/OemWpmDownload.h"

#include "base/debug.h"
#include "base/le_bytes.h"
#include "core/dload.h"
#include "core/dloadnand.h"
#include "core/Qtl4PfsHDL.h"

#include <cstring>

WpxHeaderInfo gstWpxHeaderInfo;
WpxPartitionInfo gstWpxPartitionInfo[WPX_MAX_PARTITIONS];
uint32_t iDebugWPMError;

namespace {

constexpr uint32_t kNewContainerMask = ~1u;  // odd addresses send containers too
uint32_t g_package_bytes;                    // handed to the package parser in this container

uint32_t round_up(uint32_t v, uint32_t to) { return uint32_t((uint64_t(v) + to - 1) / to * to); }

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

int32_t refuse(const char* why, uint32_t position)
{
    ++iDebugWPMError;
    EdbgOutputDebugString("WPMProcessBIN: %s at 0x%x\n", why, position);
    return NAK_INVALID_CONTENT;
}

// Hands a piece of a package partition to the parser, never past the partition's size.
int32_t hand_to_package(const uint8_t* piece, uint32_t length, const WpxPartitionInfo& part, uint32_t position)
{
    if (g_package_bytes >= part.uWpxPartitionDataSize)
        return refuse("package bytes past the partition's size", position);
    if (length > part.uWpxPartitionDataSize - g_package_bytes)
        return refuse("package bytes past the partition's size", position);
    g_package_bytes += length;
    return int32_t(PfsParser(piece, length));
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
        const uint64_t end = start + round_up(p.uWpxPartitionDataSize, WPX_PARTITION_ALIGN);
        if (iWpxPos < start || iWpxPos >= end)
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
        g_package_bytes = 0;
        load_header(pbuffer, pstWpxHeaderInfo);
        if (!header_sound(*pstWpxHeaderInfo)) {
            const int32_t refused = refuse("a header with too many partitions or too short", 0);
            WPMCreateHeaderInfo(pstWpxHeaderInfo, pstWpxPartitionInfo);
            return refused;
        }
    }
    if (uint64_t(WpxOffset) + BufferSize < pstWpxHeaderInfo->uWpxHeaderTotalSize)
        return WPX_HEADER_INCOMPLETE;
    if (WpxOffset == 0 && pstWpxPartitionInfo[0].uWpxPartitionMagic != WPX_MAGIC)
        for (uint32_t i = 0; i < pstWpxHeaderInfo->uWpxPartitionCount; ++i)
            load_partition(pbuffer + WPX_HEADER_SIZE + i * WPX_PARTITION_INFO_SIZE, &pstWpxPartitionInfo[i]);

    // The writer takes its data as a writable buffer, as a USB packet is.
    uint8_t* packet = const_cast<uint8_t*>(pbuffer);
    for (uint32_t done = 0; done < BufferSize;) {
        const uint32_t position = WpxOffset + done;
        uint32_t length = BufferSize - done < WPX_PARTITION_ALIGN ? BufferSize - done : WPX_PARTITION_ALIGN;
        done += length;
        uint32_t type = 0, address = 0;
        const WpxPartitionInfo* part = nullptr;
        WPMOffsetToAddr(position, pstWpxHeaderInfo, pstWpxPartitionInfo, &type, &address, &part);
        if (type == WPX_BIN_TYPE_META)
            continue;  // the header, taken above
        if (!part || (type != WPX_BIN_TYPE_SFS && type != WPX_BIN_TYPE_BML))
            return refuse("a piece of no partition this parser writes", position);
        // Alignment padding after the data is neither written nor parsed.
        const uint64_t data_end = uint64_t(part->uWpxPartitionPositionOfWpx) + part->uWpxPartitionDataSize;
        if (position >= data_end)
            continue;
        if (position + length > data_end)
            length = uint32_t(data_end - position);
        uint8_t* piece = packet + (position - WpxOffset);
        const int32_t result = type == WPX_BIN_TYPE_SFS ? hand_to_package(piece, length, *part, position)
                                                        : write_raw(piece, length, address, *part, position);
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
