// A disk image mounted at "/a/" with the transaction log, as the boot loader mounts "/a/":
// formatted by the engine (the log in the reserved sectors) or by mkfs.fat (the log in
// "qtl4_300.log"), behind the fault wrapper for power cuts and torn writes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "fs/qtl4_api.h"
#include "fs/testing/disk_image.h"
#include "host_image/host_image_pdev.h"

struct QFatVol;
struct QFatNode;

enum class LogLayout { kEngineFat16, kEngineFat32, kMkfsFat32 };
const char* LayoutName(LogLayout layout);

// How a power cut meets the write it falls on: after the write, after its first sector
// and 256 bytes of the next, or after 256 bytes of its first sector.
enum class WriteCut { kWhole, kTornSectors, kTornHalfSector };
const char* WriteCutName(WriteCut cut);
uint32_t TearKeepSectors(WriteCut cut);
uint32_t TearKeepBytes(WriteCut cut);
// The cuts that leave different images at a write of that many sectors: a one-sector
// write cannot tear after its first sector, so that cut would repeat the whole one.
std::vector<WriteCut> CutsOfAWrite(uint32_t sectors);

// The sector count of each write that reaches the device while it is alive, in order.
class WriteSizes {
public:
    explicit WriteSizes(t_fault_ctx& fault);
    ~WriteSizes();
    WriteSizes(const WriteSizes&) = delete;
    WriteSizes& operator=(const WriteSizes&) = delete;
    const std::vector<uint32_t>& Sectors() const { return sectors_; }

private:
    t_fault_ctx& fault_;
    std::vector<uint32_t> sectors_;
};

class LoggedVolume {
public:
    explicit LoggedVolume(LogLayout layout, uint64_t bytes = 0);
    ~LoggedVolume();
    LoggedVolume(const LoggedVolume&) = delete;
    LoggedVolume& operator=(const LoggedVolume&) = delete;

    bool Formatted() const { return formatted_; }
    // Later mounts go through the VFS with these add-on flags (owners, attribute lists),
    // the log on: the file-system API has no flags for them.
    void SetAddonFlags(uint32_t vfsFlags) { addonFlags_ = vfsFlags; }
    // Starts the stack and mounts with the log; 0 or the API's error number.
    t_int32 Mount(t_mount_attr extra = 0);
    // The two halves of Mount, for a fault plan set in between.
    t_int32 Start();
    t_int32 MountStarted(t_mount_attr extra = 0);
    t_int32 Unmount();
    // Stops the stack as a power cut leaves it: nothing more reaches the image.
    void PowerOff();
    t_fault_ctx& Fault() { return fault_; }
    const DiskImage& Image() const { return image_; }
    const std::string& Path() const { return image_.Path(); }
    QFatVol* Vol();
    // The first sector of the log area as the engine placed it (0 when none).
    uint32_t LogSector(uint32_t index);
    // Check disk of the mounted volume through the API (without repair): 0 when clean.
    t_int32 CheckDisk();
    // The engine's FAT layout fields of the boot sector.
    uint32_t FirstFatSector() const;
    // Mounts (with the extra flags) in a child process, cuts the power after that many more writes (tearing the
    // last one when asked), runs the work and drops the engine's state with the child, as
    // a reboot does. The child's exit status, or -1 when it did not exit.
    int RunCut(uint32_t writes, const std::function<void()>& work, uint32_t tearSectors = 0, uint32_t tearBytes = 0,
               t_mount_attr extra = 0);
    // The first sector after the FATs and the FAT16 root area.
    uint32_t FirstDataSector() const;

private:
    DiskImage image_;
    LogLayout layout_;
    bool formatted_ = false, started_ = false, mounted_ = false;
    uint32_t addonFlags_ = 0;
    t_host_image_ctx ctx_{-1, 0, 0, 0, {}};
    t_physical_device_op imageOp_{}, op_{};
    t_fault_ctx fault_{};
};

// A file's engine node (in the root or in one of its folders) on the mounted volume, looked
// up afresh and open while this lives: the add-on calls go to the engine itself, whose
// nodes the API's do not see.
class EngineFile {
public:
    EngineFile(LoggedVolume& v, const char16_t* name, const char16_t* folder = nullptr);
    ~EngineFile();
    EngineFile(const EngineFile&) = delete;
    EngineFile& operator=(const EngineFile&) = delete;
    QFatNode* Node();

private:
    struct Nodes;
    Nodes* nodes_;
    bool ok_ = false;
};

// Where the first sub-log of that type lies in a record as a slot holds it (0 when none).
uint32_t SubLogOffset(const std::vector<uint8_t>& record, uint16_t type);
