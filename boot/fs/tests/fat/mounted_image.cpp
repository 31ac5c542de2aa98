#include "mounted_image.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <regex>
#include <sstream>

#include "api/qtl4_api_internal.h"
#include "base/le_bytes.h"
#include "fat/qfat_api.h"
#include "fs/rz_nativefs.h"
#include "fs/rz_vfs.h"
#include "image_device.h"
#include "testing/child_exit.h"

MountedImage::MountedImage(uint64_t bytes, uint32_t fatBits, uint32_t sectorsPerCluster) : image_(bytes)
{
    formatted_ = MakeFat(image_, fatBits, sectorsPerCluster);
}

MountedImage::MountedImage(const std::string& copyOf) : image_(0)
{
    formatted_ = RunCommand("cp --sparse=always '" + copyOf + "' '" + image_.Path() + "'");
}

MountedImage::~MountedImage()
{
    Unmount();
    qtl4_pdev_host_image_detach(&ctx_);
}

t_int32 MountedImage::Mount(uint32_t powerCutAfterWrite, uint32_t tearKeep, uint32_t ioErrorAtCall)
{
    started_ = true;
    t_int32 err = StartImageStack(image_.Path(), &ctx_, &imageOp_, &op_, &fault_,
                                  FaultPlan{ioErrorAtCall, powerCutAfterWrite, tearKeep});
    if (err != 0)
        return err;
    if (addonFlags_ != 0) {
        err = FsMountVolume(u"/dev/img0", u"/a/", u"dunx",
                            MOUNT_FAT_MIRROR | MOUNT_TRANSACTION_OFF | MOUNT_FILE_SPECIAL | addonFlags_);
        if (err != 0)
            return err;
    } else if (qtl4_mount(u"/dev/img0", u"/a/", u"KFATFS", QTL4_MOUNT_FAT_MIRROR | QTL4_MOUNT_NO_LOG, nullptr) != 0) {
        return qtl4_get_errno();
    }
    mounted_ = true;
    return 0;
}

t_int32 MountedImage::Unmount() { return StopImageStack(&mounted_, &started_, &ctx_); }

QFatNode* MountedImage::RootNode()
{
    const wchar16* rest = u"/a";
    VOLUME_CONTROL_BLOCK* vcb = nullptr;
    if (VlmFindVcb(&rest, &vcb) != FERROR_NO_ERROR)
        return nullptr;
    return static_cast<QFatNode*>(VnodeGetNative(VcbGetRoot(vcb)));
}

QFatNode* EngineNodes::Open(const char16_t* name)
{
    QFatNode* root = volume_.RootNode();
    if (root == nullptr)
        return nullptr;
    auto node = std::make_unique<QFatNode>();
    if (QFAT_Lookup(root, node.get(), name, QFAT_LOOKUP_NONE, nullptr) != QFAT_OK ||
        QFAT_Open(node.get(), nullptr) != QFAT_OK)
        return nullptr;
    nodes_.push_back(std::move(node));
    return nodes_.back().get();
}

EngineNodes::EngineNodes(MountedImage& volume) : volume_(volume) {}
EngineNodes::~EngineNodes() { CloseAll(); }

void ArmFault(MountedImage& volume, SweptFault fault, uint32_t at)
{
    if (at == 0)
        return;
    if (fault == SweptFault::kIoError)
        volume.Fault().dwIoErrorAtCall = volume.Calls() + at;
    else
        volume.Fault().dwPowerCutAfterWrite = volume.Writes() + at;
}

std::string FaultAt(SweptFault fault, uint32_t at)
{
    return (fault == SweptFault::kIoError ? "the I/O error at device call " : "the power cut after write ") +
           std::to_string(at);
}

void PrintTo(SweptFault fault, std::ostream* os) { *os << (fault == SweptFault::kIoError ? "IoErrors" : "PowerCuts"); }

bool RunInChild(const std::string& what, const std::function<void()>& body, std::chrono::milliseconds patience)
{
    pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    return child_wait::ExitCode(child, what, patience) == 0;
}

void EngineNodes::CloseAll()
{
    for (auto& n : nodes_)
        QFAT_Close(n.get(), QFAT_NODE_CLOSE_DEC_REFERENCE | QFAT_NODE_CLOSE_RELEASE_RESOURCE);
    nodes_.clear();
}

bool CopyInDirectoryOfEmptyFiles(const std::string& image, const std::string& dirName, int files)
{
    HostDir host;
    std::string names;
    for (int i = 0; i < files; ++i) {
        const std::string name = "F" + std::to_string(i) + ".TXT";
        WriteHostFile(host.Path() + "/" + name, "");
        names += " " + name;
    }
    // mcopy takes its sources in the order given; a folder's files it takes as listed.
    return RunCommand("cd '" + host.Path() + "' && MTOOLS_SKIP_CHECK=1 mmd -i '" + image + "' '::/" + dirName +
                      "' && MTOOLS_SKIP_CHECK=1 mcopy -Q -i '" + image + "'" + names + " '::/" + dirName + "/' 2>&1");
}

uint64_t RootEntryOffset(const DiskImage& image, const char* name11)
{
    std::vector<uint8_t> bs = image.Bytes(0, 512);
    uint32_t reserved = le16_get(&bs[14]), fats = bs[16], entries = le16_get(&bs[17]), fatSize = le16_get(&bs[22]);
    uint64_t root = uint64_t{reserved + fats * fatSize} * le16_get(&bs[11]);
    std::vector<uint8_t> dir = image.Bytes(root, uint64_t{entries} * 32);
    for (uint32_t i = 0; i < entries; ++i)
        if (std::memcmp(&dir[i * 32], name11, 11) == 0)
            return root + i * 32;
    return 0;
}

t_int32 WritePackageFile(const std::u16string& path, const std::string& bytes)
{
    t_int32 fd = qtl4_open(path.c_str(), QTL4_O_RDWR | QTL4_O_CREAT | QTL4_O_NO_INIT_CLUSTER);
    if (fd < 0)
        return qtl4_get_errno();
    t_int32 err = 0;
    if (qtl4_lseek(fd, 0, SEEKFILE_END) < 0)
        err = qtl4_get_errno();
    for (size_t done = 0; err == 0 && done < bytes.size();) {
        size_t n = std::min<size_t>(64 * 1024, bytes.size() - done);
        t_int32 w = qtl4_write(fd, bytes.data() + done, n);
        if (w != static_cast<t_int32>(n))
            err = w < 0 ? qtl4_get_errno() : QTL4_ENOSPC;
        done += n;
    }
    if (err == 0 && qtl4_fsync(fd) != 0)
        err = qtl4_get_errno();
    if (qtl4_close(fd) != 0 && err == 0)
        err = qtl4_get_errno();
    return err;
}

bool ReadWholeFile(const std::u16string& path, std::string* bytes)
{
    t_int32 fd = qtl4_open(path.c_str(), QTL4_O_RDONLY);
    if (fd < 0)
        return false;
    bytes->clear();
    char buf[64 * 1024];
    t_int32 n;
    while ((n = qtl4_read(fd, buf, sizeof buf)) > 0)
        bytes->append(buf, static_cast<size_t>(n));
    qtl4_close(fd);
    return n == 0;
}

namespace {
void ReadTreeUnder(const std::u16string& dir, const std::string& rel, VolumeTree* tree)
{
    t_DIR* d = qtl4_opendir(dir.c_str());
    if (d == nullptr) {
        tree->problems.push_back("cannot open directory " + rel);
        return;
    }
    std::vector<std::pair<std::u16string, bool>> children;
    t_stat st{};
    while (t_dirent* e = qtl4_readdir_stat(d, &st)) {
        std::u16string name(reinterpret_cast<const char16_t*>(e->d_name));
        if (name != u"." && name != u"..")
            children.emplace_back(name, (st.st_mode & DIR_NOARCHI_ATTR) != 0);
    }
    qtl4_closedir(d);
    for (const auto& [name, isDir] : children) {
        std::string path = rel + "/" + std::string(name.begin(), name.end());
        if (isDir) {
            tree->dirs.insert(path);
            ReadTreeUnder(dir + u"/" + name, path, tree);
        } else if (!ReadWholeFile(dir + u"/" + name, &tree->files[path])) {
            tree->problems.push_back("cannot read " + path);
        }
    }
}
}  // namespace

VolumeTree ReadVolumeTree(const std::u16string& root)
{
    VolumeTree tree;
    ReadTreeUnder(root, "", &tree);
    return tree;
}

std::u16string U16(const std::string& utf8)
{
    std::u16string out;
    for (size_t i = 0; i < utf8.size();) {
        auto b = static_cast<unsigned char>(utf8[i]);
        size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        uint32_t cp = n == 1 ? b : b & (0xFF >> (n + 1));
        for (size_t k = 1; k < n; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        out.push_back(static_cast<char16_t>(cp));
        i += n;
    }
    return out;
}

std::vector<std::string> FsckFindings(const std::string& image, Expect expect)
{
    std::string report;
    FsckClean(image, &report);
    static const std::regex benign(
        "fsck\\.fat .*|.*: [0-9]+ files, [0-9]+/[0-9]+ clusters|Leaving filesystem unchanged\\.|"
        "Free cluster summary uninitialized .*|  Auto-correcting\\.|/.*|");
    static const std::regex afterFault(
        "(Reclaimed|Would reclaim) [0-9]+ unused clusters? .*|FATs differ but appear to be intact\\.|"
        "  Using first FAT\\.|Orphaned long file name part \".*\"|  Auto-deleting\\.");
    static const std::regex cutOnly(
        "  File size is [0-9]+ bytes, cluster chain length is > [0-9]+ bytes\\.|  Truncating file to [0-9]+ bytes\\.|"
        ".*Dirty bit is set.*|.*removing dirty bit.*|.*unmounted and some data may be corrupt\\.");
    // A FAT32 free count that a fault left short of the truth (lost clusters, or clusters
    // freed in the FAT before the count was written) wastes space until fsck.fat; one above
    // it would promise space the volume lacks.
    static const std::regex freeCount("Free cluster summary wrong \\(([0-9]+) vs\\. really ([0-9]+)\\)");
    auto shortFreeCount = [](const std::string& line) {
        std::smatch m;
        return std::regex_match(line, m, freeCount) && std::stoull(m[1]) <= std::stoull(m[2]);
    };
    std::vector<std::string> findings;
    std::istringstream in(report);
    for (std::string line; std::getline(in, line);) {
        if (std::regex_match(line, benign) || (expect != Expect::kClean && std::regex_match(line, afterFault)) ||
            (expect != Expect::kClean && shortFreeCount(line)) ||
            (expect == Expect::kAsFaultLeftIt && std::regex_match(line, cutOnly)))
            continue;
        findings.push_back(line);
    }
    if (!findings.empty())
        findings.insert(findings.begin(), report);
    return findings;
}

// The chunk's bytes as the snapshot holds them; zeros for SIZE_MAX.
namespace {

// Where a file holds data, as its file system tells (SEEK_DATA, SEEK_HOLE), walked forward.
// A file system that keeps no holes reports the whole file as data.
class DataExtents {
public:
    explicit DataExtents(int fd) : fd_(fd) {}

    // Whether [off, off + n) holds any data; offsets must not go back between calls.
    bool Overlaps(size_t off, size_t n)
    {
        if (off >= end_) {
            const off_t start = ::lseek(fd_, static_cast<off_t>(off), SEEK_DATA);
            if (start < 0) {
                // ENXIO: nothing but holes from here on. Any other failure: read everything.
                start_ = errno == ENXIO ? SIZE_MAX : off;
                end_ = SIZE_MAX;
            } else {
                start_ = static_cast<size_t>(start);
                const off_t hole = ::lseek(fd_, start, SEEK_HOLE);
                end_ = hole < 0 ? SIZE_MAX : static_cast<size_t>(hole);
            }
        }
        return start_ < off + n;
    }

private:
    int fd_;
    size_t start_ = 0, end_ = 0;
};

}  // namespace

const uint8_t* Snapshot::Chunk(size_t index) const
{
    static const std::vector<uint8_t> zeros(kChunk);
    return index == SIZE_MAX || kept_[index] == kZeros ? zeros.data() : bytes_.data() + size_t{kept_[index]} * kChunk;
}

Snapshot::Snapshot(const std::string& path) : path_(path)
{
    int fd = ::open(path.c_str(), O_RDONLY);
    size_ = fd < 0 ? 0 : static_cast<size_t>(::lseek(fd, 0, SEEK_END));
    kept_.assign((size_ + kChunk - 1) / kChunk, kZeros);
    std::vector<uint8_t> chunk(kChunk);
    // Room for every chunk that holds data, taken at once: grown a chunk at a time, a
    // 100 MiB file's snapshot was copied over and over into fresh memory.
    size_t withData = 0;
    DataExtents counted(fd);
    for (size_t off = 0; off < size_; off += kChunk)
        withData += counted.Overlaps(off, std::min(kChunk, size_ - off)) ? 1 : 0;
    bytes_.reserve(withData * kChunk);
    DataExtents data(fd);
    for (size_t off = 0; off < size_; off += kChunk) {
        const size_t n = std::min(kChunk, size_ - off);
        // A chunk wholly in a hole is zeros unread.
        if (!data.Overlaps(off, n))
            continue;
        // Only the last chunk can be short; the read fills the rest. (A byte-wise fill of
        // every chunk, in the unoptimised tests, was 4 % of the FAT program's CPU.)
        std::memset(chunk.data() + n, 0, kChunk - n);
        if (::pread(fd, chunk.data(), n, static_cast<off_t>(off)) != static_cast<ssize_t>(n))
            ADD_FAILURE() << "cannot read " << path;
        if (std::memcmp(chunk.data(), Chunk(SIZE_MAX), kChunk) == 0)
            continue;
        kept_[off / kChunk] = static_cast<uint32_t>(bytes_.size() / kChunk);
        bytes_.insert(bytes_.end(), chunk.begin(), chunk.end());
    }
    if (fd >= 0)
        ::close(fd);
}

// The sweeps restore after every cut, so the image is compared where it lies, in the page
// cache, rather than copied out of it first; and only where it holds data: a chunk wholly
// in one of its holes reads as zeros unread (mapping the holes of a 40 MiB image cost a
// cut more than its run).
bool Snapshot::ForEachChange(int fd, const std::function<bool(size_t off, size_t n)>& differs) const
{
    void* mapped = size_ == 0 ? nullptr : ::mmap(nullptr, size_, PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED)
        return false;
    const auto* now = static_cast<const uint8_t*>(mapped);
    DataExtents data(fd);
    for (size_t off = 0; off < size_; off += kChunk) {
        size_t n = std::min(kChunk, size_ - off);
        const bool zerosNow = !data.Overlaps(off, n);
        const bool zerosThen = kept_[off / kChunk] == kZeros;
        if (zerosNow && zerosThen)
            continue;
        if (!zerosNow && std::memcmp(now + off, Chunk(off / kChunk), n) == 0)
            continue;
        if (!differs(off, n))
            break;
    }
    if (mapped != nullptr)
        ::munmap(mapped, size_);
    return true;
}

// A chunk the snapshot has as zeros is put back as a hole.
void Snapshot::Restore() const
{
    int fd = ::open(path_.c_str(), O_RDWR);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        ADD_FAILURE() << "cannot restore " << path_;
        if (fd >= 0)
            ::close(fd);
        return;
    }
    // A run that shortened the image: the chunks past its end differ, and are written.
    if (static_cast<size_t>(st.st_size) < size_) {
        EXPECT_EQ(::ftruncate(fd, static_cast<off_t>(size_)), 0);
    }
    const bool mapped = ForEachChange(fd, [&](size_t off, size_t n) {
        if (kept_[off / kChunk] == kZeros && ::fallocate(fd, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE,
                                                         static_cast<off_t>(off), static_cast<off_t>(n)) == 0)
            return true;
        EXPECT_EQ(::pwrite(fd, Chunk(off / kChunk), n, static_cast<off_t>(off)), static_cast<ssize_t>(n));
        return true;
    });
    if (!mapped)
        ADD_FAILURE() << "cannot map " << path_;
    ::close(fd);
}

bool Snapshot::Matches() const
{
    int fd = ::open(path_.c_str(), O_RDONLY);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || static_cast<size_t>(st.st_size) != size_) {
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    bool same = true;
    const bool mapped = ForEachChange(fd, [&same](size_t, size_t) { return same = false; });
    ::close(fd);
    return mapped && same;
}
