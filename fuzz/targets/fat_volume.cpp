// A FAT volume from the input: mounted through the file-system API, walked and read, then
// changed by a fixed sequence of writes on the disk's own copy and unmounted. Seeds are
// images cut after their last used sector; the disk is as large as the boot sector says
// (within bounds), the rest reading as zeros.
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "fs/qtl4_api.h"
#include "harness.h"
#include "support/memory_disk.h"

namespace {

constexpr uint32_t kMaxSectors = (64u << 20) / MemoryDisk::kSectorSize;
constexpr int kMaxDepth = 4, kMaxEntries = 48, kMaxFilesRead = 8;
constexpr size_t kReadChunk = 4096, kMaxReadPerFile = 64 * 1024;

// The sectors the boot sector declares, within what a harness can afford.
uint32_t DeclaredSectors(const uint8_t* data, size_t size)
{
    if (size < 36)
        return 0;
    uint32_t sectors = le16_get(data + 19);
    if (sectors == 0)
        sectors = le32_get(data + 32);
    uint32_t sectorSize = le16_get(data + 11);
    if (sectorSize > MemoryDisk::kSectorSize && sectorSize <= 4096)
        sectors *= sectorSize / MemoryDisk::kSectorSize;
    return sectors < kMaxSectors ? sectors : kMaxSectors;
}

struct Walk {
    int filesRead = 0;
    std::u16string firstFile, firstDir;
};

void ReadFile(const std::u16string& path, Walk& w)
{
    if (w.filesRead++ >= kMaxFilesRead)
        return;
    t_int32 fd = qtl4_open(path.c_str(), QTL4_O_RDONLY);
    if (fd < 0)
        return;
    std::vector<uint8_t> buf(kReadChunk);
    for (size_t done = 0; done < kMaxReadPerFile;) {
        t_int32 n = qtl4_read(fd, buf.data(), buf.size());
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    qtl4_close(fd);
}

void WalkDir(const std::u16string& path, int depth, Walk& w)
{
    t_DIR* dir = qtl4_opendir(path.c_str());
    if (dir == nullptr)
        return;
    std::vector<std::pair<std::u16string, bool>> children;
    t_stat st{};
    for (int n = 0; n < kMaxEntries; ++n) {
        t_dirent* e = qtl4_readdir_stat(dir, &st);
        if (e == nullptr)
            break;
        std::u16string name(e->d_name);
        if (name == u"." || name == u"..")
            continue;
        children.emplace_back(path + u"/" + name, QTL4_IS_DIR(st.st_mode));
    }
    qtl4_closedir(dir);
    for (const auto& [child, isDir] : children) {
        if (isDir && w.firstDir.empty())
            w.firstDir = child;
        if (!isDir && w.firstFile.empty())
            w.firstFile = child;
        if (isDir && depth < kMaxDepth)
            WalkDir(child, depth + 1, w);
        else if (!isDir)
            ReadFile(child, w);
    }
}

void WriteFile(const std::u16string& path, size_t bytes)
{
    t_int32 fd = qtl4_open(path.c_str(), QTL4_O_RDWR | QTL4_O_CREAT);
    if (fd < 0)
        return;
    std::vector<uint8_t> buf(bytes, 0x5A);
    qtl4_write(fd, buf.data(), buf.size());
    qtl4_fsync(fd);
    qtl4_close(fd);
}

// Creation, growth, renames and removals in the root and in the first directory and
// file the walk met.
void Change(const Walk& w)
{
    qtl4_mkdir(u"/a/fuzz dir", 0);
    WriteFile(u"/a/fuzz dir/new file.bin", 5000);
    qtl4_rename(u"/a/fuzz dir/new file.bin", u"/a/renamed.bin");
    if (!w.firstDir.empty()) {
        WriteFile(w.firstDir + u"/NEW.TXT", 700);
        qtl4_rmdir(w.firstDir.c_str());
    }
    if (!w.firstFile.empty()) {
        WriteFile(w.firstFile, 1500);
        qtl4_rename(w.firstFile.c_str(), u"/a/fuzz dir/moved");
        qtl4_unlink(u"/a/fuzz dir/moved");
    }
    qtl4_unlink(u"/a/renamed.bin");
    qtl4_rmdir(u"/a/fuzz dir");
}

}  // namespace

int FuzzFatVolume(const uint8_t* data, size_t size)
{
    if (size > kMaxSectors * size_t{MemoryDisk::kSectorSize})
        return 0;
    MemoryDisk disk(data, size, DeclaredSectors(data, size), u"/dev/img");
    if (qtl4_init() != 0)
        return 0;
    if (qtl4_pdev_reg(&disk.Op(), true, true) == 0 &&
        qtl4_mount(u"/dev/img0", u"/a/", u"KFATFS", QTL4_MOUNT_FAT_MIRROR | QTL4_MOUNT_NO_LOG, nullptr) == 0) {
        Walk w;
        WalkDir(u"/a", 0, w);
        Change(w);
        qtl4_umount(u"/a/");
    }
    qtl4_terminate();
    return 0;
}
