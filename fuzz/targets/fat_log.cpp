// The transaction log of a small volume, mutated by the input: a FAT16 volume this engine
// formatted, holding a few folders and files, was cut by the power right after a rename's
// record reached the log, so its log holds a genuine pending transaction and its registry
// slots follow. The input's bytes are XORed onto the log's record slots, extra name slot
// and open-unlink registry (an empty input leaves the genuine log), and the volume is
// mounted with the log. A mount that replays the log must leave a volume check disk finds
// clean; one that refuses the log must not have written the volume. Either failing is a
// finding, like a sanitizer report.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/le_bytes.h"
#include "fs/qtl4_api.h"
#include "harness.h"
#include "host_image/host_image_pdev.h"
#include "support/memory_disk.h"

namespace {

constexpr uint32_t kSectors = 8192;  // 4 MiB: FAT16 with one-sector clusters
constexpr uint32_t kLogSectors = 258, kLogUsedSectors = 129;

std::vector<uint8_t> DiskBytes(MemoryDisk& disk)
{
    std::vector<uint8_t> bytes(size_t{disk.Sectors()} * MemoryDisk::kSectorSize);
    std::memcpy(bytes.data(), disk.Sector(0), bytes.size());
    return bytes;
}

void WriteFile(const char16_t* path, size_t bytes, uint8_t fill)
{
    t_int32 fd = qtl4_open(path, QTL4_O_RDWR | QTL4_O_CREAT);
    if (fd < 0)
        return;
    std::vector<uint8_t> buf(bytes, fill);
    qtl4_write(fd, buf.data(), buf.size());
    qtl4_fsync(fd);
    qtl4_close(fd);
}

// Mounts the disk through a power-cut wrapper; the stack is left started.
bool MountCut(MemoryDisk& disk, t_fault_ctx* fault, t_physical_device_op* op)
{
    if (qtl4_init() != 0)
        return false;
    qtl4_pdev_fault_get_op(op, fault, &disk.Op(), 0, 0);
    return qtl4_pdev_reg(op, true, true) == 0 &&
           qtl4_mount(u"/dev/img0", u"/a/", u"KFATFS", QTL4_MOUNT_FAT_MIRROR, nullptr) == 0;
}

// The volume with its pending rename, made once per process.
const std::vector<uint8_t>& Base()
{
    static const std::vector<uint8_t> base = [] {
        MemoryDisk disk(nullptr, 0, kSectors, u"/dev/img");
        if (qtl4_init() != 0 || qtl4_pdev_reg(&disk.Op(), true, true) != 0 ||
            qtl4_format(u"/dev/img0", u"KFATFS", u"FAT16", 1) != 0)
            std::abort();
        qtl4_terminate();
        t_fault_ctx fault{};
        t_physical_device_op op{};
        if (!MountCut(disk, &fault, &op))
            std::abort();
        qtl4_mkdir(u"/a/d1", 0);
        qtl4_mkdir(u"/a/d2", 0);
        WriteFile(u"/a/d1/old name of a file.txt", 3000, 0x11);
        WriteFile(u"/a/d2/target.txt", 2000, 0x22);
        WriteFile(u"/a/KEEP.BIN", 5000, 0x33);
        // The power goes right after the rename's first write: its record.
        fault.dwPowerCutAfterWrite = fault.dwWrites + 1;
        qtl4_rename(u"/a/d1/old name of a file.txt", u"/a/d2/target.txt");
        qtl4_terminate();
        return DiskBytes(disk);
    }();
    return base;
}

// The log lies in the 258 reserved sectors before the first FAT.
uint32_t LogStart(const std::vector<uint8_t>& disk) { return le16_get(disk.data() + 14) - kLogSectors; }

}  // namespace

int FuzzFatLog(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t>& base = Base();
    const uint32_t logStart = LogStart(base);
    MemoryDisk disk(base.data(), base.size(), kSectors, u"/dev/img");
    uint8_t* log = disk.Sector(logStart);
    const size_t n = std::min(size, size_t{kLogUsedSectors} * MemoryDisk::kSectorSize);
    for (size_t i = 0; i < n; ++i)
        log[i] ^= data[i];
    if (qtl4_init() != 0)
        return 0;
    if (qtl4_pdev_reg(&disk.Op(), true, true) == 0) {
        if (qtl4_mount(u"/dev/img0", u"/a/", u"KFATFS", QTL4_MOUNT_FAT_MIRROR, nullptr) == 0) {
            if (qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_CHECK_ONLY) != 0)
                std::abort();  // the replay left a damaged volume
            qtl4_umount(u"/a/");
        } else {
            // A refused log has written nothing outside the log area, where the input
            // changed nothing.
            const uint8_t* now = disk.Sector(0);
            const size_t logBegin = size_t{logStart} * MemoryDisk::kSectorSize;
            const size_t logEnd = logBegin + size_t{kLogSectors} * MemoryDisk::kSectorSize;
            if (std::memcmp(now, base.data(), logBegin) != 0 ||
                std::memcmp(now + logEnd, base.data() + logEnd, base.size() - logEnd) != 0)
                std::abort();
        }
    }
    qtl4_terminate();
    return 0;
}
