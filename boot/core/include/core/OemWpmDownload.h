// Container binaries: several flash images and file packages in one stream, a 512-byte
// header and one 512-byte description per partition, each partition's data at a 4 KB
// aligned position. Each 4 KB piece of the stream goes to its partition: a raw image to
// the flash writer, a package to the file-package parser.
#pragma once

#include <cstdint>

constexpr uint32_t WPX_MAGIC = 0xCAFEBABEu;
constexpr uint32_t WPX_HEADER_VERSION = 0x1001;
constexpr uint32_t WPX_HEADER_SIZE = 512;
constexpr uint32_t WPX_PARTITION_INFO_SIZE = 512;
constexpr uint32_t WPX_PARTITION_ALIGN = 4096;
constexpr uint32_t WPX_MAX_PARTITIONS = 4;
constexpr uint32_t WPX_FILE_NAME_KEPT = 480;
// The address of a container's first packet; the two top bits mark container addresses.
constexpr uint32_t WPX_START_ADDR = 0xC0000000u;
constexpr uint32_t WPX_OFFSET_MASK = 0x3FFFFFFFu;
// What WPMProcessBIN answers while the header and descriptions are still incomplete.
constexpr int32_t WPX_HEADER_INCOMPLETE = -1;

struct WpxHeaderInfo {
    uint32_t uWpxMagic;
    uint32_t uWpxTotalSize;
    uint32_t uWpxHeaderTotalSize;
    uint32_t uWpxHeaderVersion;
    uint32_t uWpxPartitionCount;
    uint32_t uWpxPartitionInfoSize;
    uint32_t uWpxPartitionAlign;
    uint8_t szDummy[484];
};

enum WpxPartitionType : uint32_t {
    WPX_BIN_TYPE_RAW = 0xBE0001,
    WPX_BIN_TYPE_BML = 0xBE0002,
    WPX_BIN_TYPE_STL = 0xBE0003,
    WPX_BIN_TYPE_FFS = 0xBE0004,
    WPX_BIN_TYPE_SFS = 0xBE0005,
    WPX_BIN_TYPE_PFS = 0xBE0006,
    WPX_BIN_TYPE_ETC = 0xBE0007,
    WPX_BIN_TYPE_META = 0xBE0008,
    WPX_BIN_TYPE_UNKNOWN = 0xBE0009,
};

struct WpxPartitionInfo {
    uint32_t uWpxPartitionMagic;  // WPX_MAGIC once loaded
    uint32_t uWpxPartitionIndex;
    uint32_t uWpxPartitionType;
    uint32_t uWpxPartitionPositionOfWpx;
    uint32_t uWpxPartitionDataVolume;
    uint32_t uWpxPartitionDataRawAddr;
    uint32_t uWpxPartitionDataSize;
    uint32_t pPartitonData;  // a phone address in the stream; not used
    char szPartitionFileName[WPX_FILE_NAME_KEPT];
};

extern WpxHeaderInfo gstWpxHeaderInfo;
extern WpxPartitionInfo gstWpxPartitionInfo[WPX_MAX_PARTITIONS];
extern uint32_t iDebugWPMError;

// One packet of a container; `nWriteAddr` WPX_START_ADDR starts a new one. 0, the first
// refusal of the writer or the parser, a refusal of the container itself, or
// WPX_HEADER_INCOMPLETE.
int32_t WPMProcessBIN(const uint8_t* pBuffer, uint32_t nWriteAddr, uint32_t nWriteLen);
int32_t WPMProcessBINEx(uint32_t WpxOffset, uint32_t BufferSize, const uint8_t* pbuffer,
                        WpxHeaderInfo* pstWpxHeaderInfo, WpxPartitionInfo* pstWpxPartitionInfo);
void WPMCreateHeaderInfo(WpxHeaderInfo* pstWpxHeaderInfo, WpxPartitionInfo* pstWpxPartitionInfo);
// The partition type of stream position `iWpxPos` and the address it goes to; the
// partition's record, or null for the header area and positions outside every partition.
int32_t WPMOffsetToAddr(uint32_t iWpxPos, const WpxHeaderInfo* pstWpxHeaderInfo,
                        const WpxPartitionInfo* pstWpxPartitionInfo, uint32_t* pWpxPartitionType, uint32_t* pAddr,
                        const WpxPartitionInfo** pOutstWpxPartitionInfo);
