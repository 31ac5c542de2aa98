#include "memory_disk.h"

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

bool InRange(MemoryDisk* d, uint32_t sector, uint32_t count)
{
    return uint64_t{sector} + count <= d->Sectors();
}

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
    : sectors_(sectors > SectorsOf(size) ? sectors : SectorsOf(size)), name_(name)
{
    if (sectors_ == 0)
        sectors_ = 1;
    // calloc leaves large blocks to fresh zero pages, which cost nothing until written.
    bytes_ = static_cast<uint8_t*>(std::calloc(sectors_, kSectorSize));
    if (size > 0)
        std::memcpy(bytes_, data, size);
    op_.pfInit = Nothing;
    op_.pfOpen = Nothing;
    op_.pfClose = Nothing;
    op_.pfReadStatus = ReadStatus;
    op_.pfReadSector = Read;
    op_.pfWriteSector = Write;
    op_.pUser = this;
}

MemoryDisk::~MemoryDisk() { std::free(bytes_); }
