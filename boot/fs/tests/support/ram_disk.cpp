#include "ram_disk.h"

#include <cstring>

namespace {
RamDisk* Of(void* p) { return static_cast<RamDisk*>(p); }

int32_t Init(void*) { return 0; }
int32_t Open(void*) { return 0; }
int32_t Close(void*) { return 0; }

int32_t ReadStatus(t_physical_device_info* info, void* user)
{
    RamDisk* d = Of(user);
    *info = t_physical_device_info{};
    info->dwSectorSize = d->sectorSize;
    info->dwSectorCount = static_cast<uint32_t>(d->bytes.size() / d->sectorSize) - d->startSector;
    info->dwStartSector = d->startSector;
    info->dwEndSector = static_cast<uint32_t>(d->bytes.size() / d->sectorSize) - 1;
    info->dwOptimalIOSize = 8;
    info->dwFlag = d->flags;
    for (size_t i = 0; i < d->name.size() && i < 20; ++i)
        info->szDeviceName[i] = d->name[i];
    return 0;
}

int32_t Read(uint32_t sector, uint8_t* buf, uint32_t count, uint32_t, void* user)
{
    RamDisk* d = Of(user);
    ++d->readCalls;
    d->sectorsRead += count;
    std::memcpy(buf, d->Sector(sector), static_cast<size_t>(count) * d->sectorSize);
    return static_cast<int32_t>(count);
}

int32_t Write(uint32_t sector, uint8_t* buf, uint32_t count, uint32_t, void* user)
{
    RamDisk* d = Of(user);
    if (d->failWrites || ++d->writeAttempts == d->failWriteNumber)
        return -5;
    ++d->writeCalls;
    d->sectorsWritten += count;
    d->writes.emplace_back(sector, count);
    std::memcpy(d->Sector(sector), buf, static_cast<size_t>(count) * d->sectorSize);
    return static_cast<int32_t>(count);
}
}  // namespace

RamDisk::RamDisk(std::u16string n, uint32_t sectors, uint32_t start, uint32_t size)
    : name(std::move(n)), sectorSize(size), startSector(start), bytes(static_cast<size_t>(sectors + start) * size)
{
    op.pfInit = Init;
    op.pfOpen = Open;
    op.pfClose = Close;
    op.pfReadStatus = ReadStatus;
    op.pfReadSector = Read;
    op.pfWriteSector = Write;
    op.pUser = this;
}

void RamDisk::ResetCounters()
{
    readCalls = writeCalls = writeAttempts = sectorsRead = sectorsWritten = 0;
    writes.clear();
}
