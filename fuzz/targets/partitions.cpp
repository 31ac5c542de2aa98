// MBR partition tables with their extended chains: the input is the first sectors of a
// 64 MiB disk. The table is read slot by slot, each partition's logical disk is sized as a
// mount sizes it, then a partition is deleted and one added, on the disk's own copy.
#include <vector>

#include "fs/qtl4_ldev.h"
#include "fs/qtl4_mbrpart.h"
#include "fs/qtl4_storage.h"
#include "harness.h"
#include "support/memory_disk.h"

namespace {
constexpr uint32_t kDiskSectors = (64u << 20) / MemoryDisk::kSectorSize;
constexpr size_t kPartitionsMaxInput = 1u << 20;

void Exercise(BLOCK_DEVICE* device)
{
    LOGICAL_DISK* whole = PdevFindLogicalDisk(device, QTL4_WHOLE_LDEV_INDEX);
    if (whole == nullptr)
        return;
    std::vector<PARTITION_INFO_MBR> slots(MBR_PART_SLOT_COUNT);
    uint32_t count = 0;
    if (FduGetPartitionInfo(whole, slots.data(), &count, PART_INFO_GET_ALL) != 0)
        return;
    for (uint32_t i = 0; i < MBR_PART_SLOT_COUNT; ++i) {
        if (slots[i].dwLbaNumSectors == 0 || slots[i].bPartitionType == 0)
            continue;
        if (PdevAddLdev(device, i) != nullptr)
            StgUpdateLdevInfo(device, i, true);
    }
    PARTITION_INFO_MBR one{};
    uint32_t slot = 1;
    FduGetPartitionInfo(whole, &one, &slot, PART_INFO_GET_ONE);
    FduDeletePartition(whole, 0);
    PARTITION_INFO_MBR added{0, 0x0C, 0, 2048, 4096, 0};
    FduAddPartition(whole, 0, &added);
    count = 0;
    FduGetPartitionInfo(whole, slots.data(), &count, PART_INFO_GET_ALL);
}
}  // namespace

int FuzzPartitions(const uint8_t* data, size_t size)
{
    if (size > kPartitionsMaxInput)
        return 0;
    MemoryDisk disk(data, size, kDiskSectors, u"/dev/img");
    PdevInitialize();
    LdevInitialize();
    StgInitialize();
    BLOCK_DEVICE* device = nullptr;
    if (StgRegisterDevice(u"/dev/img", &disk.Op(), 0, &device) == 0 && device != nullptr) {
        Exercise(device);
        StgDeregisterDevice(device);
    }
    StgUninitialize();
    LdevUninitialize();
    PdevUninitialize();
    return 0;
}
