// A logged FAT32 volume that carries a hidden area, and what the medium says about that
// area: read from the image file itself, never through the engine.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fat/qfat_addon_hpa.h"
#include "fs/qtl4_api.h"
#include "logged_volume.h"

constexpr t_mount_attr kHpaCreate = QTL4_MOUNT_HPA | QTL4_MOUNT_HPA_CREATE;
// The bitmaps the tests give a hidden area.
constexpr uint32_t kBitmapBytes = 2048;

// The geometry the tests judge an image by, taken from its boot sector.
struct ImageGeometry {
    uint32_t dwSectorSize, dwSectorsPerCluster, dwFirstFatSector, dwFatSize, dwFatCount, dwFirstDataSector;
    uint32_t dwEntryBytes;                 // 2 on FAT16, 4 on FAT32
    uint32_t dwRootSector, dwRootSectors;  // FAT16's fixed root area; no sectors on FAT32
    uint32_t dwClusterCount, dwLVFSOFF, dwClustersPerFatSector;
    HPALayout stLayout;
};
ImageGeometry ReadGeometry(const DiskImage& image);

// FAT entry of a cluster in FAT copy `copy` (28 bits; a FAT16 bad or end mark reads as its
// FAT32 form), and raw bytes of a cluster.
uint32_t FatEntry(const DiskImage& image, const ImageGeometry& g, uint32_t cluster, uint32_t copy = 0);
std::vector<uint8_t> ClusterBytes(const DiskImage& image, const ImageGeometry& g, uint32_t cluster, uint32_t bytes);

// What the medium holds of an area: nothing valid, or a whole one (record, chains, maps as
// creation leaves them). Empty when it is whole, else why not.
std::string WholeAreaOnMedium(const DiskImage& image);
bool RecordOnMedium(const DiskImage& image);

// The names mdir lists in the image's root directory, hidden ones too.
std::vector<std::string> MdirRoot(const std::string& imagePath);

// The area's maps as the medium holds them.
struct AreaOnMedium {
    ImageGeometry g;
    std::vector<uint8_t> fsm, cm;
    explicit AreaOnMedium(const DiskImage& image);
    // A sector of either FAT whose first-FAT counterpart the area holds wholly.
    bool FullSector(uint32_t sector) const;
    bool FullIndex(uint32_t index) const { return (fsm[index / 8] >> (index % 8)) & 1; }
    bool Marked(uint32_t c) const { return (cm[c / 8] >> (c % 8)) & 1; }
    bool IsArea(uint32_t c) const { return FullIndex(c / g.dwClustersPerFatSector) || Marked(c); }
    uint32_t FullCount() const;
    bool AnyMarked() const;
};

// The clusters of a file whose short entry (11 bytes as on disk) lies in a directory,
// followed through the first FAT (cluster 0: FAT16's fixed root area); the volume's root
// directory's first cluster (0 on FAT16).
std::vector<uint32_t> FileChain(const DiskImage& image, const ImageGeometry& g, uint32_t dirCluster,
                                const char* name11);
uint32_t VolumeRootCluster(const DiskImage& image);
// Every cluster of the area's bookkeeping and of the files named in its root is the area's;
// no cluster of the files named in the volume's root is. Empty when so, else why not.
std::string AreaPartition(const DiskImage& image, const std::vector<const char*>& inside,
                          const std::vector<const char*>& outside);
