#include "memory_disk.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {
MemoryDisk* Of(void* user) { return static_cast<MemoryDisk*>(user); }

int32_t Nothing(void*) { return 0; }

int32_t ReadStatus(t_physical_device_info* info, void* user)
{
    MemoryDisk* d = Of(user);
    *info = t_physical_device_info{};
    info->dwSectorSize = MemoryDisk::kSectorSize;
    info->dwSectorCount = d->Sectors();
    info->dwStartSector = 0;
    info->dwEndSector = d->Sectors() - 1;
    info->dwOptimalIOSize = 8;
    for (size_t i = 0; d->Name()[i] != 0 && i < PDEV_NAME_LENGTH; ++i)
        info->szDeviceName[i] = d->Name()[i];
    return 0;
}

bool InRange(MemoryDisk* d, uint32_t sector, uint32_t count) { return uint64_t{sector} + count <= d->Sectors(); }

int32_t Read(uint32_t sector, uint8_t* buf, uint32_t count, uint32_t, void* user)
{
    MemoryDisk* d = Of(user);
    if (!InRange(d, sector, count))
        return -5;
    std::memcpy(buf, d->Sector(sector), size_t{count} * MemoryDisk::kSectorSize);
    return static_cast<int32_t>(count);
}

int32_t Write(uint32_t sector, uint8_t* buf, uint32_t count, uint32_t, void* user)
{
    MemoryDisk* d = Of(user);
    if (!InRange(d, sector, count))
        return -5;
    std::memcpy(d->Sector(sector), buf, size_t{count} * MemoryDisk::kSectorSize);
    return static_cast<int32_t>(count);
}
}  // namespace

MemoryDisk::MemoryDisk(const uint8_t* data, size_t size, uint32_t sectors, const char16_t* name)
    : sectors_(std::max({sectors, SectorsOf(size), 1u})), name_(name)
{
    op_.pfInit = Nothing;
    op_.pfOpen = Nothing;
    op_.pfClose = Nothing;
    op_.pfReadStatus = ReadStatus;
    op_.pfReadSector = Read;
    op_.pfWriteSector = Write;
    op_.pUser = this;
    // Fresh anonymous pages read as zeros and cost nothing until written; taken from the
    // kernel directly, so that no allocator clears or poisons the whole disk each run.
    void* p = mmap(nullptr, size_t{sectors_} * kSectorSize, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (p == MAP_FAILED)
        std::abort();
    bytes_ = static_cast<uint8_t*>(p);
    if (size > 0)
        std::memcpy(bytes_, data, size);
}

MemoryDisk::~MemoryDisk() { munmap(bytes_, size_t{sectors_} * kSectorSize); }
