// FAT volumes for the on-disk layer's tests: an image made by mkfs.fat and filled by the
// mtools, registered as a block device (with a recorder of its sector writes that can also
// fail one of them), a volume control block over its whole disk, and the engine's layers
// started underneath a mount.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fat/qfatfs_api.h"
#include "fs/testing/disk_image.h"

struct LOGICAL_DISK;
struct VOLUME_CONTROL_BLOCK;

// Sector writes as the device receives them; the write numbered dwFailWrite (from 1)
// fails, and so does every later one when bFailOnward. A read that takes in sector
// dwFailReadSector fails.
struct WriteRecorder {
    t_physical_device_op stInner{};
    std::vector<uint32_t> sectors;
    uint32_t dwWrites = 0;
    uint32_t dwFailWrite = 0;
    bool bFailOnward = false;
    uint32_t dwFailReadSector = UINT32_MAX;
};

class FatVolume {
public:
    FatVolume(uint64_t bytes, uint32_t sectorSize = 512);
    ~FatVolume();
    FatVolume(const FatVolume&) = delete;
    FatVolume& operator=(const FatVolume&) = delete;

    // mkfs.fat with these options (the sector size is added); true on success.
    bool Format(const std::string& options);
    // One of the mtools on the image: "mcopy", "-s dir ::/" runs mcopy -i IMAGE -s dir ::/.
    bool Mtools(const std::string& tool, const std::string& args, std::string* output = nullptr) const;
    // fsck.fat -n: true when it finds the volume clean; its report in *output.
    bool FsckClean(std::string* output = nullptr) const;

    // Starts the engine's layers and the VFS pieces under a volume, then mounts.
    QFatErr Mount(QFatMountFlag flags = QFAT_MOUNT_NO_FLAG);
    // Another mount of the same device into a geometry record of the caller's.
    QFatErr MountInto(FatVolInfo* pVI, QFatMountFlag flags = QFAT_MOUNT_NO_FLAG);
    QFatErr Unmount();

    const std::string& Path() const { return image.Path(); }
    std::vector<uint8_t> Sector(uint32_t sector) const;
    void WriteSector(uint32_t sector, const std::vector<uint8_t>& bytes) const;

    DiskImage image;
    uint32_t sectorSize;
    WriteRecorder recorder;
    FatVolInfo vi{};
    ComCxt cxt{};
    VOLUME_CONTROL_BLOCK* vcb = nullptr;
    LOGICAL_DISK* disk = nullptr;

private:
    void Start();
    void Stop();
    t_physical_device_op op_{};
    bool started_ = false;
    bool mounted_ = false;
};

// A directory entry as the mtools show it.
struct ToolEntry {
    std::string path;  // "::/dir/name", long name where there is one
    bool dir;
    uint32_t size;
    std::string attrs;  // the letters of A, H, R, S that are set, in that order
};
// Every entry of the volume by mdir -/ -a and mattrib -/, without "." and "..".
std::vector<ToolEntry> ToolListing(const FatVolume& v);

std::u16string Utf16(const std::string& utf8);
std::string Utf8(const std::u16string& utf16);
