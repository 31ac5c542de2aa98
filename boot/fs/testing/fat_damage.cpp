#include "fs/testing/fat_damage.h"

#include <fstream>

#include "base/le_bytes.h"
#include "fs/testing/disk_image.h"
#include "fs/testing/fat_tools.h"

namespace {
constexpr uint32_t kEntrySize = 32;
}  // namespace

Fat16Patch::Fat16Patch(const DiskImage& image) : image_(image)
{
    std::vector<uint8_t> bs = image.Bytes(0, 512);
    sectorSize_ = le16_get(&bs[11]);
    reserved_ = le16_get(&bs[14]);
    fats_ = bs[16];
    rootEntries_ = le16_get(&bs[17]);
    fatSectors_ = le16_get(&bs[22]);
}

uint64_t Fat16Patch::RootEntryOffset(const std::string& shortName) const
{
    uint64_t root = uint64_t{reserved_ + fats_ * fatSectors_} * sectorSize_;
    std::vector<uint8_t> dir = image_.Bytes(root, uint64_t{rootEntries_} * kEntrySize);
    for (uint32_t i = 0; i < rootEntries_; ++i)
        if (std::string(dir.begin() + i * kEntrySize, dir.begin() + i * kEntrySize + 11) == shortName)
            return root + uint64_t{i} * kEntrySize;
    return 0;
}

uint32_t Fat16Patch::EntryCluster(const std::string& shortName) const
{
    uint64_t at = RootEntryOffset(shortName);
    return at == 0 ? 0 : le16_get(image_.Bytes(at + 26, 2).data());
}

void Fat16Patch::SetEntryCluster(const std::string& shortName, uint32_t cluster) const
{
    uint64_t at = RootEntryOffset(shortName);
    if (at != 0)
        image_.Write(at + 26, {static_cast<uint8_t>(cluster), static_cast<uint8_t>(cluster >> 8)});
}

uint32_t Fat16Patch::Link(uint32_t cluster) const
{
    return le16_get(image_.Bytes(uint64_t{reserved_} * sectorSize_ + cluster * 2u, 2).data());
}

void Fat16Patch::SetLink(uint32_t cluster, uint32_t next) const
{
    for (uint32_t f = 0; f < fats_; ++f)
        image_.Write(uint64_t{reserved_ + f * fatSectors_} * sectorSize_ + cluster * 2u,
                     {static_cast<uint8_t>(next), static_cast<uint8_t>(next >> 8)});
}

namespace {

// /E with its 14 files, /F and /KEPT.BIN on a fresh FAT16 volume of 512-byte clusters.
bool MakeDirectoriesToDamage(const DiskImage& image)
{
    if (!MakeFat(image, 16, 1))
        return false;
    HostDir host;
    if (!RunCommand("mkdir -p '" + host.Path() + "/E'"))
        return false;
    for (int i = 1; i <= 14; ++i)
        WriteHostFile(host.Path() + "/E/f" + std::to_string(i) + ".txt", "x" + std::to_string(i) + "\n");
    WriteHostFile(host.Path() + "/KEPT.BIN", PatternBytes(3000, 5));
    // Three clusters of bytes that read as entries in use, never as the end of a directory.
    WriteHostFile(host.Path() + "/F", std::string(3 * 512, 'A'));
    return McopyIn(image.Path(), host.Path());
}

}  // namespace

bool MakeLoopingDirectoryVolume(const DiskImage& image, LoopingDirectory kind)
{
    if (!MakeDirectoriesToDamage(image))
        return false;
    Fat16Patch fat(image);
    uint32_t e = fat.EntryCluster("E          ");
    uint32_t f = fat.EntryCluster("F          ");
    if (e < 2 || f < 2)
        return false;
    if (kind == LoopingDirectory::kSelf) {
        fat.SetLink(e, e);
        return true;
    }
    uint32_t second = fat.Link(f), third = second >= 2 ? fat.Link(second) : 0;
    if (third < 2 || third >= 0xFFF8)
        return false;
    fat.SetEntryCluster("E          ", second);
    fat.SetLink(third, third);
    return true;
}

bool MakeDirectoryInRootAreaVolume(const DiskImage& image)
{
    if (!MakeDirectoriesToDamage(image))
        return false;
    Fat16Patch(image).SetEntryCluster("E          ", 1);
    return true;
}
