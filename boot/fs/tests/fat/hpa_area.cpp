#include "hpa_area.h"

#include <algorithm>
#include <sstream>

#include "base/le_bytes.h"
#include "fs/testing/disk_image.h"
#include "tools_common/run_command.h"

ImageGeometry ReadGeometry(const DiskImage& image)
{
    const std::vector<uint8_t> bs = image.Bytes(0, 512);
    ImageGeometry g{};
    g.dwSectorSize = le16_get(&bs[11]);
    g.dwSectorsPerCluster = bs[13];
    g.dwFirstFatSector = le16_get(&bs[14]);
    g.dwFatCount = bs[16];
    // A 16-bit FAT size names FAT16, whose fixed root area lies between the FATs and the data.
    g.dwEntryBytes = le16_get(&bs[22]) != 0 ? 2 : 4;
    g.dwFatSize = g.dwEntryBytes == 2 ? le16_get(&bs[22]) : le32_get(&bs[36]);
    const uint32_t total = le16_get(&bs[19]) != 0 ? le16_get(&bs[19]) : le32_get(&bs[32]);
    g.dwRootSector = g.dwFirstFatSector + g.dwFatCount * g.dwFatSize;
    g.dwRootSectors = (le16_get(&bs[17]) * 32u + g.dwSectorSize - 1) / g.dwSectorSize;
    g.dwFirstDataSector = g.dwRootSector + g.dwRootSectors;
    g.dwClusterCount = (total - g.dwFirstDataSector) / g.dwSectorsPerCluster;
    g.dwClustersPerFatSector = g.dwSectorSize / g.dwEntryBytes;
    g.dwLVFSOFF = g.dwFirstFatSector + (g.dwClusterCount + 1) / g.dwClustersPerFatSector;
    FatVolInfo vi{};
    vi.dwFirstFatSector = g.dwFirstFatSector;
    vi.dwLVFSOFF = g.dwLVFSOFF;
    vi.dwClusterCount = g.dwClusterCount;
    vi.dwClusterSize = static_cast<int32_t>(g.dwSectorSize * g.dwSectorsPerCluster);
    qfat_hpa_getLayout(&vi, 2048, &g.stLayout);
    return g;
}

uint32_t FatEntry(const DiskImage& image, const ImageGeometry& g, uint32_t cluster, uint32_t copy)
{
    const uint64_t at = (uint64_t{g.dwFirstFatSector} + uint64_t{copy} * g.dwFatSize) * g.dwSectorSize +
                        uint64_t{g.dwEntryBytes} * cluster;
    const std::vector<uint8_t> b = image.Bytes(at, g.dwEntryBytes);
    if (g.dwEntryBytes == 4)
        return le32_get(b.data()) & 0x0FFFFFFF;
    const uint32_t v = le16_get(b.data());
    return v >= 0xFFF7 ? v | 0x0FFF0000 : v;
}

std::vector<uint8_t> ClusterBytes(const DiskImage& image, const ImageGeometry& g, uint32_t cluster, uint32_t bytes)
{
    const uint64_t sector = g.dwFirstDataSector + uint64_t{cluster - 2} * g.dwSectorsPerCluster;
    return image.Bytes(sector * g.dwSectorSize, bytes);
}

bool RecordOnMedium(const DiskImage& image)
{
    const ImageGeometry g = ReadGeometry(image);
    const std::vector<uint8_t> r = ClusterBytes(image, g, g.stLayout.dwInfoCluster, HPA_INFO_RECORD_SIZE);
    return le32_get(&r[0]) == HPA_SIG1 && le32_get(&r[96]) == HPA_SIG2;
}

namespace {

bool IsEnd(uint32_t v) { return v >= 0x0FFFFFF8; }

std::string ChainIs(const DiskImage& image, const ImageGeometry& g, uint32_t first, uint32_t count, const char* what)
{
    for (uint32_t copy = 0; copy < g.dwFatCount; ++copy)
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t v = FatEntry(image, g, first + i, copy);
            if (i + 1 < count ? v != first + i + 1 : !IsEnd(v))
                return std::string(what) + " chain broken at cluster " + std::to_string(first + i) + " in FAT " +
                       std::to_string(copy);
        }
    return "";
}

}  // namespace

std::string WholeAreaOnMedium(const DiskImage& image)
{
    const ImageGeometry g = ReadGeometry(image);
    const HPALayout& l = g.stLayout;
    const std::vector<uint8_t> r = ClusterBytes(image, g, l.dwInfoCluster, HPA_INFO_RECORD_SIZE);
    if (le32_get(&r[0]) != HPA_SIG1 || le32_get(&r[96]) != HPA_SIG2)
        return "no information record";
    if (le32_get(&r[4]) != l.dwRootCluster || le32_get(&r[8]) != l.dwFSMCluster || le32_get(&r[12]) != l.dwCMCluster)
        return "the record names other clusters";
    for (const std::string& why :
         {ChainIs(image, g, l.dwInfoCluster, 1, "information"), ChainIs(image, g, l.dwRootCluster, 1, "root"),
          ChainIs(image, g, l.dwFSMCluster, l.dwFSMClusterCount, "full-sector map"),
          ChainIs(image, g, l.dwCMCluster, l.dwCMClusterCount, "cluster map")})
        if (!why.empty())
            return why;
    const std::vector<uint8_t> fsm = ClusterBytes(image, g, l.dwFSMCluster, l.dwFSMBytes);
    const uint32_t firstFull = l.dwCMCluster / g.dwClustersPerFatSector;
    for (uint32_t i = 0; i <= g.dwLVFSOFF - g.dwFirstFatSector; ++i)
        if (((fsm[i / 8] >> (i % 8)) & 1) != (i >= firstFull ? 1 : 0))
            return "full-sector bit " + std::to_string(i) + " is wrong";
    const std::vector<uint8_t> cm = ClusterBytes(image, g, l.dwCMCluster, l.dwCMBytes);
    for (uint8_t b : cm)
        if (b != 0)
            return "the cluster map is not empty";
    const std::vector<uint8_t> root = ClusterBytes(image, g, l.dwRootCluster, 64);
    if (std::string(reinterpret_cast<const char*>(&root[0]), 11) != ".          " ||
        std::string(reinterpret_cast<const char*>(&root[32]), 11) != "..         ")
        return "the root directory has no dot entries";
    return "";
}

std::vector<std::string> MdirRoot(const std::string& imagePath)
{
    std::vector<std::string> names;
    const std::string cmd = "MTOOLS_SKIP_CHECK=1 mdir -a -b -i '" + imagePath + "' ::/ 2>/dev/null";
    std::istringstream lines(vorn::tools::run_command(cmd).out);
    for (std::string s; std::getline(lines, s);) {
        while (!s.empty() && s.back() == '\r')
            s.pop_back();
        const size_t slash = s.find_last_of('/');
        names.push_back(slash == std::string::npos ? s : s.substr(slash + 1));
    }
    return names;
}

AreaOnMedium::AreaOnMedium(const DiskImage& image) : g(ReadGeometry(image))
{
    fsm = ClusterBytes(image, g, g.stLayout.dwFSMCluster, g.stLayout.dwFSMBytes);
    cm = ClusterBytes(image, g, g.stLayout.dwCMCluster, g.stLayout.dwCMBytes);
}

bool AreaOnMedium::FullSector(uint32_t sector) const
{
    const uint32_t i = (sector - g.dwFirstFatSector) % g.dwFatSize;
    return i <= g.dwLVFSOFF - g.dwFirstFatSector && FullIndex(i);
}

uint32_t AreaOnMedium::FullCount() const
{
    uint32_t n = 0;
    for (uint32_t i = 0; i <= g.dwLVFSOFF - g.dwFirstFatSector; ++i)
        n += FullIndex(i);
    return n;
}

bool AreaOnMedium::AnyMarked() const
{
    return std::any_of(cm.begin(), cm.end(), [](uint8_t b) { return b != 0; });
}

std::vector<uint32_t> FileChain(const DiskImage& image, const ImageGeometry& g, uint32_t dirCluster, const char* name11)
{
    // Cluster 0 names the fixed root area of FAT16, read whole.
    const bool bFixed = dirCluster == 0;
    for (uint32_t dir = dirCluster; bFixed || (dir >= 2 && dir < 0x0FFFFFF8); dir = FatEntry(image, g, dir)) {
        const uint32_t bytes = bFixed ? g.dwRootSectors * g.dwSectorSize : g.dwSectorSize * g.dwSectorsPerCluster;
        const std::vector<uint8_t> d =
            bFixed ? image.Bytes(uint64_t{g.dwRootSector} * g.dwSectorSize, bytes) : ClusterBytes(image, g, dir, bytes);
        for (uint32_t off = 0; off < bytes; off += 32) {
            if (std::string(reinterpret_cast<const char*>(&d[off]), 11) != name11)
                continue;
            std::vector<uint32_t> chain;
            uint32_t c = (uint32_t{le16_get(&d[off + 20])} << 16) | le16_get(&d[off + 26]);
            while (c >= 2 && c < 0x0FFFFFF8 && chain.size() <= g.dwClusterCount) {
                chain.push_back(c);
                c = FatEntry(image, g, c);
            }
            return chain;
        }
        if (bFixed)
            break;
    }
    return {};
}

uint32_t VolumeRootCluster(const DiskImage& image)
{
    return ReadGeometry(image).dwEntryBytes == 2 ? 0 : le32_get(image.Bytes(44, 4).data());
}

std::string AreaPartition(const DiskImage& image, const std::vector<const char*>& inside,
                          const std::vector<const char*>& outside)
{
    const AreaOnMedium a(image);
    const HPALayout& l = a.g.stLayout;
    for (uint32_t c = l.dwCMCluster; c <= l.dwInfoCluster; ++c)
        if (!a.IsArea(c))
            return "bookkeeping cluster " + std::to_string(c) + " left the area";
    for (const char* name : inside)
        for (uint32_t c : FileChain(image, a.g, l.dwRootCluster, name))
            if (!a.IsArea(c))
                return std::string(name) + " has cluster " + std::to_string(c) + " outside the area";
    for (const char* name : outside)
        for (uint32_t c : FileChain(image, a.g, VolumeRootCluster(image), name))
            if (a.IsArea(c))
                return std::string(name) + " has cluster " + std::to_string(c) + " inside the area";
    return "";
}
