// Damaged FAT16 volumes: mkfs.fat and mtools build a sound volume, then links of its FAT
// (in every copy) and the first clusters of its root entries are rewritten.
#pragma once

#include <cstdint>
#include <string>

class DiskImage;

class Fat16Patch {
public:
    explicit Fat16Patch(const DiskImage& image);
    // The first cluster of a root entry by its 11-byte short name ("E          "), 0 if
    // there is none.
    uint32_t EntryCluster(const std::string& shortName) const;
    void SetEntryCluster(const std::string& shortName, uint32_t cluster) const;
    uint32_t Link(uint32_t cluster) const;
    void SetLink(uint32_t cluster, uint32_t next) const;

private:
    uint64_t RootEntryOffset(const std::string& shortName) const;
    const DiskImage& image_;
    uint32_t sectorSize_, reserved_, fats_, fatSectors_, rootEntries_;
};

// Directories whose chain loops: /E holds 14 files (f1.txt to f14.txt, filling its
// first 512-byte cluster with their entries and "." and "..").
enum class LoopingDirectory {
    kSelf,        // /E's one cluster links to itself
    kInsideFile,  // /E starts at the second cluster of /F's chain, whose third links to itself
};
// Formats the image (FAT16, 512-byte clusters), fills it and damages it; also puts
// /KEPT.BIN (bytes of PatternBytes(3000, 5)) beside them. True when every tool ran.
bool MakeLoopingDirectoryVolume(const DiskImage& image, LoopingDirectory kind);
// The same volume with /E's entry naming cluster 1, which addresses the root area.
bool MakeDirectoryInRootAreaVolume(const DiskImage& image);
