// A FAT image made by mkfs.fat, attached as "/dev/img" and mounted at "/a/" through the
// file-system API with mirrored FATs and no log, as the boot loader mounts its volumes.
#pragma once

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <new>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "fs/qtl4_api.h"
#include "fs/testing/disk_image.h"
#include "fs/testing/fat_tools.h"
#include "fat/qfat_common.h"
#include "host_image/host_image_pdev.h"
#include "testing/child_wait.h"

struct QFatNode;

// A call's answer: 0 when it succeeded, else the error it set.
inline t_int32 Answer(t_int32 result) { return result >= 0 ? 0 : qtl4_get_errno(); }

inline bool Has(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The two volumes the fault sweeps run on.
struct SweepVolume {
    const char* name;
    uint64_t bytes;
    uint32_t fatBits;
};
inline constexpr SweepVolume kSweepVolumes[] = {{"Fat16", 4 * kMiB, 16}, {"Fat32", 34 * kMiB, 32}};
inline void PrintTo(const SweepVolume& v, std::ostream* os) { *os << v.name; }

class MountedImage {
public:
    MountedImage(uint64_t bytes, uint32_t fatBits, uint32_t sectorsPerCluster = 1);
    // A copy of an image file.
    explicit MountedImage(const std::string& copyOf);
    ~MountedImage();

    // Starts the stack and mounts; with a fault plan the device sits behind the fault
    // wrapper (power cut after that many completed writes, 0 for none; with tearKeep the
    // cut tears that write instead when it is longer, keeping its first tearKeep sectors;
    // ioErrorAtCall fails that one sector call, counting reads, writes and erases).
    t_int32 Mount(uint32_t powerCutAfterWrite = 0, uint32_t tearKeep = 0, uint32_t ioErrorAtCall = 0);
    // VFS mount flags of the engine's add-ons (owners, attributes, special files, sector
    // erase) added to the next mounts.
    void SetAddonFlags(uint32_t vfsFlags) { addonFlags_ = vfsFlags; }
    t_int32 Unmount();
    const std::string& Path() const { return image_.Path(); }
    const DiskImage& Image() const { return image_; }
    bool Formatted() const { return formatted_; }
    bool PowerLost() const { return fault_.bPowerLost; }
    bool Torn() const { return fault_.bTorn; }
    uint32_t Writes() const { return fault_.dwWrites; }
    uint32_t Calls() const { return fault_.dwCalls; }
    // The fault plan of the mounted device, to change while it runs.
    t_fault_ctx& Fault() { return fault_; }
    // The engine node of the mounted volume's root directory, or null.
    QFatNode* RootNode();

private:
    DiskImage image_;
    bool formatted_ = false, started_ = false, mounted_ = false;
    t_host_image_ctx ctx_{-1, 0, 0, 0, {}};
    t_physical_device_op imageOp_{}, op_{};
    t_fault_ctx fault_{};
    uint32_t addonFlags_ = 0;
};

// A fault swept through a call: an I/O error at one of its sector calls, or a power cut
// after one of its writes. Armed `at` calls or writes from now (none for 0).
enum class SweptFault { kIoError, kPowerCut };
void ArmFault(MountedImage& volume, SweptFault fault, uint32_t at);
// The fault armed `at` calls or writes on, as a failure names it.
std::string FaultAt(SweptFault fault, uint32_t at);
// Beside the enum, where gtest finds it for the parameters it prints.
void PrintTo(SweptFault fault, std::ostream* os);

// A record a test shares with the children it forks: a child writes what it saw, the
// parent reads it once the child has ended.
template <typename T>
class SharedRecord {
public:
    SharedRecord()
    {
        void* p = mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (p != MAP_FAILED)
            p_ = new (p) T{};
    }
    ~SharedRecord()
    {
        if (p_ != nullptr)
            munmap(p_, sizeof(T));
    }
    SharedRecord(const SharedRecord&) = delete;
    SharedRecord& operator=(const SharedRecord&) = delete;
    bool Ok() const { return p_ != nullptr; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }

private:
    T* p_ = nullptr;
};

// Runs `body`, the step `what` names, in a child process, which then ends; true when it ended
// cleanly (no crash, no sanitizer report). A child still running after `patience` is killed,
// and the test fails naming the step.
bool RunInChild(const std::string& what, const std::function<void()>& body,
                std::chrono::milliseconds patience = child_wait::kChildPatience);

// The image's bytes, restored chunk by chunk where a run changed them. Chunks of zeros
// are not kept: a large sparse image costs what its metadata holds.
class Snapshot {
public:
    explicit Snapshot(const std::string& path);
    void Restore() const;
    // Whether the image holds the snapshot's bytes, byte for byte, and has its size.
    bool Matches() const;

private:
    static constexpr size_t kChunk = 64 * 1024;
    static constexpr uint32_t kZeros = UINT32_MAX;
    const uint8_t* Chunk(size_t index) const;
    // Calls `differs(off, n)` for each chunk of the image open on `fd` that no longer holds
    // the snapshot's bytes, while it returns true; false when it could not map the image.
    bool ForEachChange(int fd, const std::function<bool(size_t off, size_t n)>& differs) const;
    std::string path_;
    size_t size_ = 0;
    std::vector<uint32_t> kept_;  // per chunk: its place in bytes_, or kZeros
    std::vector<uint8_t> bytes_;
};

// A private stack for one direct call into the engine; the API's own calls need theirs,
// so no two are open at once.
class EngineCxt {
public:
    EngineCxt() { EXPECT_EQ(qfat_cxt_create(&cxt_), QFAT_OK); }
    ~EngineCxt() { qfat_cxt_delete(&cxt_); }
    EngineCxt(const EngineCxt&) = delete;
    EngineCxt& operator=(const EngineCxt&) = delete;
    ComCxt* operator&() { return &cxt_; }

private:
    ComCxt cxt_{};
};

// Engine nodes of files in the root directory, looked up and opened for the engine's own
// calls; every one is closed again at the end.
class EngineNodes {
public:
    explicit EngineNodes(MountedImage& volume);
    ~EngineNodes();
    // The opened node of the name, or null when the engine cannot find it.
    QFatNode* Open(const char16_t* name);
    void CloseAll();

private:
    MountedImage& volume_;
    std::vector<std::unique_ptr<QFatNode>> nodes_;
};

// Puts a directory of that many empty files F0.TXT, F1.TXT... into the image's root with
// mcopy, their entries in the order of their numbers whatever order the host's file system
// lists them in (ext4 by hash, tmpfs newest first). True when the tools ran.
bool CopyInDirectoryOfEmptyFiles(const std::string& image, const std::string& dirName, int files);

// Where the short entry of the name (11 bytes, blank-padded as on disk) lies in a FAT16
// image's root directory, or 0 when it is not there.
uint64_t RootEntryOffset(const DiskImage& image, const char* name11);

// API helpers: a whole file written the way the file-package writer writes (create, seek
// to the end, 64 KiB writes, fsync, close), and read back.
t_int32 WritePackageFile(const std::u16string& path, const std::string& bytes);
bool ReadWholeFile(const std::u16string& path, std::string* bytes);
std::u16string U16(const std::string& utf8);

// Every file of a mounted volume with its bytes ("/dir/name" from the volume's root), read
// through the API, which repairs what a dirty-size mark covers; its folders; and what could
// not be read.
struct VolumeTree {
    std::map<std::string, std::string> files;
    std::set<std::string> dirs;
    std::vector<std::string> problems;
    const std::string* File(const std::string& path) const
    {
        auto it = files.find(path);
        return it == files.end() ? nullptr : &it->second;
    }
};
VolumeTree ReadVolumeTree(const std::u16string& root = u"/a");

// What an fsck.fat -n report may hold: a free-cluster count marked unknown; after a
// fault, lost clusters, FAT copies that differ by them, a FAT32 free count below the truth, and long-name entries
// without their short entry (a cut between the sectors of an entry set), which lookups skip and no mount mends; as the
// fault left the volume, also files whose chain runs past their size (what a dirty-size mark covers) and the
// unclean-unmount bit. A volume that met no fault is otherwise clean.
enum class Expect { kClean, kRemountedAfterFault, kAsFaultLeftIt };

// The lines of the report beyond what `expect` allows.
std::vector<std::string> FsckFindings(const std::string& image, Expect expect);
