// Disk images for the device-layer tests: a file in the test's temporary directory, the
// standard partitioning tools run on it, and the image registered as a block device
// through the host image driver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host_image/host_image_pdev.h"

struct BLOCK_DEVICE;

inline constexpr uint64_t kMiB = 1024 * 1024;
inline constexpr uint32_t kSector = 512;  // bytes of a sector of the images

// One partition as sfdisk reports it; `number` is its device-node number (1-4 primary,
// 5 and up logical).
struct SfdiskPartition {
    uint32_t number, start, size;
    uint8_t type;
    bool bootable;
};

class DiskImage {
public:
    // A zero-filled image of the given size; `random` fills it with pseudo-random bytes.
    DiskImage(uint64_t bytes, bool random = false);
    ~DiskImage();
    DiskImage(const DiskImage&) = delete;
    DiskImage& operator=(const DiskImage&) = delete;

    const std::string& Path() const { return path_; }
    // Runs sfdisk with the script on the image; true when it succeeded.
    bool Partition(const std::string& script) const;
    std::vector<SfdiskPartition> SfdiskJson() const;
    // The sectors as dd copies them out of the image.
    std::vector<uint8_t> Dd(uint32_t firstSector, uint32_t count, uint32_t sectorSize = 512) const;
    std::vector<uint8_t> Bytes(uint64_t offset, uint64_t length) const;
    // Copies `length` bytes from `offset` into a file of their own at `path`, as a judge
    // of one partition reads it; true when all of them were copied.
    bool CopyOut(uint64_t offset, uint64_t length, const std::string& path) const;
    void Write(uint64_t offset, const std::vector<uint8_t>& bytes) const;

    // Starts the device layer and registers the image as "/dev/img" with the given sector
    // size; the block device, or null.
    BLOCK_DEVICE* Register(uint32_t sectorSize = HOST_IMAGE_DEFAULT_SECTOR_SIZE);

    t_host_image_ctx ctx{};
    t_physical_device_op op{};

private:
    std::string path_;
};

// Runs a shell command; its standard output, and whether it exited with 0.
bool RunCommand(const std::string& command, std::string* output = nullptr);
