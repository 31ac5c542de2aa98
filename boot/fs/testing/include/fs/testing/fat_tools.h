// FAT images for the engine's tests, made and judged by the standard tools: mkfs.fat makes
// them, mtools fills and lists them, fsck.fat checks them. Host directories are per process.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class DiskImage;

// mkfs.fat with these options on the whole image file; true on success.
bool MkfsFat(const std::string& imagePath, const std::string& options);
// Formats the whole image: FAT type 16 or 32, sectors per cluster, two FATs.
bool MakeFat(const DiskImage& image, uint32_t fatBits, uint32_t sectorsPerCluster = 1);
// fsck.fat -n on the image: true when it finds nothing to mend; its report in `report`,
// with the volume's geometry when `verbose`.
bool FsckClean(const std::string& imagePath, std::string* report = nullptr, bool verbose = false);
// mcopy -s of a host directory's contents into the image's root, and of the image's root
// out into a host directory.
bool McopyIn(const std::string& imagePath, const std::string& hostDir);
bool McopyOut(const std::string& imagePath, const std::string& hostDir);
// diff -r of two host trees: true when equal, the differences in `report` otherwise.
bool TreesEqual(const std::string& a, const std::string& b, std::string* report = nullptr);
// The bytes of a file inside the image (mtype), and whether mtools sees the path.
bool ImageFileBytes(const std::string& imagePath, const std::string& path, std::string* bytes);
// Whether fsck.fat -a -f, run on a copy of the image, salvages a chain that no entry claims
// into a file beginning with these bytes.
bool SalvagesChainOf(const std::string& imagePath, const std::string& prefix);

// A host directory unique to this process, removed with its contents at the end.
class HostDir {
public:
    HostDir();
    ~HostDir();
    HostDir(const HostDir&) = delete;
    HostDir& operator=(const HostDir&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Deterministic content of the given size, different for every seed.
std::string PatternBytes(size_t size, uint32_t seed);
void WriteHostFile(const std::string& path, const std::string& bytes);
std::string ReadHostFile(const std::string& path);

// A generated tree of files: its relative paths (UTF-8, "/"-separated) and sizes.
struct TreeFile {
    std::string path;
    size_t size;
    uint32_t seed;
};
struct TreeLayout {
    std::vector<std::string> dirs;  // parents before children
    std::vector<TreeFile> files;
};
// `count` files of `totalBytes` together in nested folders, with short, long and Korean
// names; the same arguments give the same tree.
TreeLayout MakeTreeLayout(uint32_t count, uint64_t totalBytes);
// Writes the tree under a host directory.
void WriteTree(const TreeLayout& tree, const std::string& root);
