// MBR partition tables: telling a bare boot sector from a partitioned device, reading the
// primary entries and the extended chain, and the fdisk calls that list, add and delete
// primary partitions.
#pragma once

#include <cstdint>

struct BLOCK_DEVICE;
struct LOGICAL_DISK;

// A partition as the stack keeps it in memory; also the record of the fdisk calls.
struct PARTITION_INFO_MBR {
    uint8_t bBootable;
    uint8_t bPartitionType;
    uint16_t wDummy;
    uint32_t dwLbaStartSector;  // absolute device sector
    uint32_t dwLbaNumSectors;
    uint32_t isEBR;  // set on the primary slot of the extended partition
};

struct PARTITION_INFO {
    uint32_t dwIndex;
    PARTITION_INFO_MBR stPart;
};

// Slots 0-3 are the primary entries, 4-19 the logical partitions in chain order.
constexpr uint32_t MBR_PRIMARY_COUNT = 4, MBR_PART_SLOT_COUNT = 20;

enum PART_INFO_ENUM : uint32_t {
    PART_INFO_GET_ALL = 1,
    PART_INFO_GET_ONE = 2,
    PART_INFO_GET_COUNT = 4,
    PART_INFO_GET_EXT = 8,
};

int32_t MBRPartInitialize();
int32_t MBRPartUninitialize();
int32_t MBRCheckBootsectorAndMBR(BLOCK_DEVICE* pBlockDevice, bool* pbBootSector, bool* pbPureDevice,
                                 PARTITION_INFO_MBR* pstPartInfo);
int32_t MBRPartReadTable(PARTITION_INFO* pPartInfo, uint32_t dwIndex);
int32_t MBRPartGetPartTable(BLOCK_DEVICE* pBlockDevice, PARTITION_INFO_MBR* pPartExtInfo, uint32_t* pdwPartCount);
int32_t MBRPartAddPartTable(BLOCK_DEVICE* pBlockDevice, PARTITION_INFO_MBR* pPartExtInfo, uint32_t dwPartIndex,
                            const PARTITION_INFO_MBR* pPartInfo);
int32_t MBRPartDeletePartTable(BLOCK_DEVICE* pBlockDevice, PARTITION_INFO_MBR* pPartExtInfo, uint32_t dwPartIndex);

int32_t FduGetPartitionInfo(LOGICAL_DISK* pLogDisk, PARTITION_INFO_MBR* pPartInfo, uint32_t* pdwCount, uint32_t dwFlag);
int32_t FduAddPartition(LOGICAL_DISK* pLogDisk, uint32_t dwIndex, const PARTITION_INFO_MBR* pPartInfo);
int32_t FduDeletePartition(LOGICAL_DISK* pLogDisk, uint32_t dwIndex);
