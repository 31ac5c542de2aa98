// The volumes the package parser writes: the NAND file system on "/a/", the three
// partitions of the managed NAND on "/f/", "/g/" and "/h/", the memory card on "/e/";
// brought up once, formatted on request and shut down before a reset.
#include <cstring>

#include "Qtl4PfsInternal.h"
#include "base/debug.h"
#include "core/OemVlxFlash.h"
#include "drivers/sd_mem.h"
#include "fs/qtl4_api.h"
#include "fs/qtl4_ioctl.h"
#include "fs/qtl4_pdev_nand_vlx.h"
#include "fs/qtl4_pdev_sd.h"

MemoryCardError gMemoryCardError;

namespace {

constexpr char16_t kFsName[] = u"KFATFS";
constexpr char16_t kNandDevice[] = u"/dev/nf";
constexpr char16_t kNandPartition[] = u"/dev/nf0";
constexpr char16_t kNandVolume[] = u"/a/";
constexpr uint32_t kNandStlPartition = 20;
constexpr char16_t kDebugFolder[] = u"/a/Debug";
constexpr char16_t kMassDevice[] = u"/dev/ms";
constexpr char16_t kCardDevice[] = u"/dev/mmc";
constexpr char16_t kCardPartition[] = u"/dev/mmc0";
constexpr char16_t kCardVolume[] = u"/e/";
constexpr char16_t kUmsEraseFail[] = u"/a/Debug/UmsEraseFail";
// Every FAT copy is kept equal, so the volumes stay whole for any other reader of them.
constexpr t_mount_attr kMountFlags = QTL4_MOUNT_FAT_MIRROR;

struct MassPartInfo {
    bool bNeedPdevInit, bNeedPdevOpen;
    const char16_t* wcsVolName;
    const char16_t* wcsDevName;
    t_mount_attr stMntAttr;
};
const MassPartInfo gstMassPartInfo[] = {
    {true, true, u"/f/", u"/dev/ms0", kMountFlags},
    {false, false, u"/g/", u"/dev/ms1", kMountFlags},
    {false, false, u"/h/", u"/dev/ms2", kMountFlags},
};

// The storage configuration's mass partitions in order; entries with option bit 2 are
// folders inside a partition and take no partition of their own.
enum FmPartitionType : uint32_t { FM_PARTITION_MASS_A, FM_PARTITION_MASS_B, FM_PARTITION_MASS_C, FM_PARTITION_MASS_D };
struct ConfiguredPartition {
    const char16_t* path;
    FmPartitionType type;
    uint32_t sectors;  // 0: the rest of the device
    uint32_t options;
};
constexpr uint32_t kFolderInPartition = 4;
const ConfiguredPartition kConfiguredMass[] = {
    {u"/User/Mass", FM_PARTITION_MASS_A, 0x126000, 0},
    {u"/Media", FM_PARTITION_MASS_B, 0xC4000, 0},
    {u"/Kwd", FM_PARTITION_MASS_C, 0, 0},
    {u"/AppEx", FM_PARTITION_MASS_C, 0, kFolderInPartition},
};
constexpr uint32_t kMaxMassPartitions = 4;

// Device size in sectors, then the sizes that replace the configured ones (0 keeps them).
struct MassLayout {
    uint32_t deviceSectors;
    uint32_t sectors[kMaxMassPartitions];
};
const MassLayout kMassLayouts[] = {
    {0x3D4000, {0x126000, 0xC4000, 0x1BBFFF, 0}}, {0x3A6000, {0x126000, 0xC4000, 0x1BBFFF, 0}},
    {0x7A8000, {0x24C000, 0x188000, 0, 0}},       {0xF50000, {0x1EA000, 0x992000, 0, 0}},
    {0x1EA0000, {0x3D4000, 0x1324000, 0, 0}},
};

constexpr uint8_t kPartitionFat16 = 6, kPartitionFat32 = 0x0B;

bool gbNandInit, gbMassInit, gbUmsEraseFail, gbCardMounted;

bool accepted(int32_t result, int32_t acceptedErrno) { return result >= 0 || qtl4_get_errno() == acceptedErrno; }

bool failed(const char* what)
{
    EdbgOutputDebugString("Pfs: %s failed (%d)\n", what, int(qtl4_get_errno()));
    return false;
}

bool start_file_system() { return accepted(qtl4_init(), QTL4_EINIT_ALREADY) || failed("qtl4_init"); }

// The device opens the sector partition itself and learns its geometry there; a handle the
// download's format left open would hide that geometry from it.
bool register_nand()
{
    (void)tarvine_stl_close(kNandStlPartition);
    t_physical_device_op op{};
    return (qtl4_pdev_nand_vlx_get_op(&op) == 0 && accepted(qtl4_pdev_reg(&op, true, true), QTL4_EBUSY)) ||
           failed("registering /dev/nf");
}

bool register_mass(bool bInit, bool bOpen)
{
    t_physical_device_op op{};
    return (qtl4_pdev_kelt_mlp_get_op(&op) == 0 && accepted(qtl4_pdev_reg(&op, bInit, bOpen), QTL4_EBUSY)) ||
           failed("registering /dev/ms");
}

void unmount_nand()
{
    if (!gbNandInit)
        return;
    gbNandInit = false;
    qtl4_sync(kNandPartition);
    (void)qtl4_umount2(kNandVolume, QTL4_UMOUNT_FORCE);
    (void)qtl4_pdev_unreg(kNandDevice, true, true);
}

void unmount_mass()
{
    if (!gbMassInit)
        return;
    gbMassInit = false;
    for (const MassPartInfo& part : gstMassPartInfo) {
        qtl4_sync(part.wcsDevName);
        (void)qtl4_umount2(part.wcsVolName, QTL4_UMOUNT_FORCE);
    }
    (void)qtl4_pdev_unreg(kMassDevice, true, true);
}

// Partition `index` of `device` as "/dev/ms0", "/dev/ms1", ...
void partition_name(const char16_t* device, uint32_t index, char16_t* out)
{
    uint32_t n = 0;
    while (device[n] != 0) {
        out[n] = device[n];
        ++n;
    }
    out[n] = char16_t(u'0' + index);
    out[n + 1] = 0;
}

bool mass_sizes(uint32_t deviceSectors, uint32_t* pSizes, uint32_t* pCount)
{
    *pCount = 0;
    const MassLayout* layout = nullptr;
    for (const MassLayout& row : kMassLayouts)
        if (row.deviceSectors == deviceSectors && layout == nullptr)
            layout = &row;
    for (const ConfiguredPartition& part : kConfiguredMass) {
        if (part.options & kFolderInPartition)
            continue;
        const uint32_t index = *pCount;
        pSizes[index] = layout != nullptr && layout->sectors[index] != 0 ? layout->sectors[index] : part.sectors;
        ++*pCount;
    }
    return *pCount > 0;
}

bool create_mass_partitions(uint32_t deviceSectors)
{
    uint32_t sizes[kMaxMassPartitions] = {};
    uint32_t count = 0;
    if (!mass_sizes(deviceSectors, sizes, &count))
        return false;
    uint32_t start = 1;
    PfsFormatType types[kMaxMassPartitions] = {};
    for (uint32_t i = 0; i < count; ++i) {
        if (start >= deviceSectors)
            return false;
        const uint32_t rest = deviceSectors - start;
        if (sizes[i] > rest)
            return false;
        const uint32_t size = sizes[i] == 0 ? rest : sizes[i];
        types[i] = PfsGetFormatType(size);
        if (types[i].bPartitionType == 0)
            return false;
        t_pinfo info{};
        info.dwPN = int32_t(i);
        info.bPartitionType = types[i].bPartitionType;
        info.dwStartSector = start;
        info.dwNumSectors = size;
        info.dwPageSizeInSector = 1;
        if (qtl4_fdisk_new(kMassDevice, &info) != 0) {
            EdbgOutputDebugString("PfsMassFormat: cannot create partition %u\n", i);
            return false;
        }
        start += size;
    }
    for (uint32_t i = 0; i < count; ++i) {
        char16_t device[16];
        partition_name(kMassDevice, i, device);
        const char16_t* variant = types[i].bPartitionType == kPartitionFat16 ? u"FAT16" : u"FAT32";
        if (qtl4_format(device, kFsName, variant, int32_t(types[i].dwSectorsPerCluster)) != 0) {
            EdbgOutputDebugString("PfsMassFormat: cannot format partition %u\n", i);
            return false;
        }
    }
    return true;
}

int32_t open_for_append(const char16_t* pFile)
{
    const int32_t fd = qtl4_open(pFile, QTL4_O_RDWR | QTL4_O_CREAT | QTL4_O_NO_INIT_CLUSTER);
    if (fd >= 0 && qtl4_lseek(fd, 0, 2) < 0) {
        (void)qtl4_close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool PfsAppendText(const char16_t* pFile, const char* line)
{
    const int32_t fd = open_for_append(pFile);
    if (fd < 0)
        return false;
    const int32_t len = int32_t(std::strlen(line));
    const bool written =
        qtl4_write(fd, line, size_t(len)) == len && qtl4_write(fd, "\r\n", 2) == 2 && qtl4_fsync(fd) >= 0;
    return qtl4_close(fd) == 0 && written;
}

PfsEntry PfsEntryAt(const char16_t* pPath)
{
    t_stat st{};
    if (qtl4_stat(pPath, &st) >= 0)
        return QTL4_IS_DIR(st.st_mode) ? PfsEntry::Folder : PfsEntry::File;
    const int32_t error = qtl4_get_errno();
    return error == QTL4_ENOENT || error == QTL4_ENOTDIR ? PfsEntry::Missing : PfsEntry::Unknown;
}

bool PfsCreateFile(const char16_t* pPath)
{
    const int32_t fd = qtl4_open(pPath, QTL4_O_RDWR | QTL4_O_CREAT | QTL4_O_NO_INIT_CLUSTER);
    return fd >= 0 && qtl4_close(fd) == 0;
}

bool PfsNandInit()
{
    if (gbNandInit)
        return true;
    if (!start_file_system() || !register_nand())
        return false;
    if (!accepted(qtl4_mount(kNandPartition, kNandVolume, kFsName, kMountFlags, nullptr), QTL4_EBUSY)) {
        EdbgOutputDebugString("PfsNandInit: cannot mount the NAND volume (%d)\n", int(qtl4_get_errno()));
        (void)qtl4_pdev_unreg(kNandDevice, true, true);
        return false;
    }
    t_stat st{};
    if (qtl4_stat(kDebugFolder, &st) < 0 && qtl4_mkdir(kDebugFolder, 0) != 0)
        EdbgOutputDebugString("PfsNandInit: cannot create the debug folder\n");
    gbNandInit = true;
    return true;
}

bool PfsMassInit()
{
    if (gbMassInit)
        return true;
    if (!start_file_system())
        return false;
    for (const MassPartInfo& part : gstMassPartInfo) {
        if (!register_mass(part.bNeedPdevInit, part.bNeedPdevOpen))
            ++guErrCnt;
        if (!accepted(qtl4_mount(part.wcsDevName, part.wcsVolName, kFsName, part.stMntAttr, nullptr), QTL4_EBUSY)) {
            (void)qtl4_pdev_unreg(kMassDevice, true, true);
            return false;
        }
    }
    gbMassInit = true;
    if (gbUmsEraseFail && gbNandInit)
        (void)PfsCreateFile(kUmsEraseFail);
    return true;
}

bool PfsSyncVolumes()
{
    bool synced = !gbNandInit || qtl4_sync(kNandPartition) == 0 || failed("syncing /dev/nf0");
    if (gbMassInit)
        for (const MassPartInfo& part : gstMassPartInfo)
            synced = (qtl4_sync(part.wcsDevName) == 0 || failed("syncing a mass partition")) && synced;
    return synced;
}

uint32_t PfsNandFormat()
{
    PfsForgetPackage();
    unmount_nand();
    if (!start_file_system() || !register_nand())
        return 0;
    const bool formatted = qtl4_format(kNandPartition, kFsName, u"FAT16", 0) == 0 || failed("formatting /dev/nf0");
    (void)qtl4_pdev_unreg(kNandDevice, true, true);
    return formatted ? 1 : 0;
}

uint32_t PfsMassFormat()
{
    PfsForgetPackage();
    unmount_mass();
    if (!start_file_system() || !register_mass(true, true))
        return 0;
    gbUmsEraseFail = SDHC_EraseAll() != 0;
    bool ok = true;
    for (int32_t i = 0; i < int32_t(kMaxMassPartitions) && ok; ++i)
        ok = qtl4_fdisk_delete(kMassDevice, i) == 0 || i == 0;
    t_physical_device_info stat{};
    ok = ok && qtl4_ioctl(kMassDevice, QTL4_IOCTL_PDEV_STAT, &stat) == 0 && create_mass_partitions(stat.dwSectorCount);
    (void)qtl4_pdev_unreg(kMassDevice, true, true);
    return ok ? 1 : 0;
}

void PfsShutDown()
{
    PfsForgetPackage();
    unmount_nand();
    unmount_mass();
}

uint32_t MemoryCardMount()
{
    t_physical_device_op op{};
    if (!start_file_system() || qtl4_pdev_mmc_mlp_get_op(&op) != 0 ||
        !accepted(qtl4_pdev_reg(&op, true, true), QTL4_EBUSY) ||
        !accepted(qtl4_mount(kCardPartition, kCardVolume, kFsName, kMountFlags | QTL4_MOUNT_NO_LOG, nullptr),
                  QTL4_EBUSY)) {
        ++gMemoryCardError;
        return 0;
    }
    gbCardMounted = true;
    return 1;
}

uint32_t MemoryCardUnmount()
{
    gbCardMounted = false;
    const bool unmounted = qtl4_umount2(kCardVolume, QTL4_UMOUNT_FORCE) == 0;
    const bool unregistered = qtl4_pdev_unreg(kCardDevice, true, true) == 0;
    if (unmounted && unregistered)
        return 1;
    ++gMemoryCardError;
    return 0;
}

uint32_t PfsMassGetRealPath() { return 1; }
uint32_t PfsCheckSupport() { return 1; }

PfsFormatType PfsGetFormatType(uint32_t sectors)
{
    struct Step {
        uint32_t upTo;
        PfsFormatType type;
    };
    static const Step kSteps[] = {
        {32680, {kPartitionFat16, 2}},     {0x40000, {kPartitionFat16, 4}},    {0x80000, {kPartitionFat16, 8}},
        {0x100000, {kPartitionFat16, 16}}, {0x200000, {kPartitionFat16, 32}},  {0x400000, {kPartitionFat16, 64}},
        {0x1000000, {kPartitionFat32, 8}}, {0x2000000, {kPartitionFat32, 16}}, {0x4000000, {kPartitionFat32, 32}},
    };
    for (const Step& step : kSteps)
        if (sectors <= step.upTo)
            return step.type;
    return {0, 0};
}

void PfsForgetState()
{
    PfsForgetPackage();
    gbNandInit = gbMassInit = gbUmsEraseFail = gbCardMounted = false;
    guErrCnt = gMemoryCardError = 0;
}
