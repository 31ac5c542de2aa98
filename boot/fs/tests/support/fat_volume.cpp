#include "fat_volume.h"

#include <algorithm>
#include <codecvt>
#include <filesystem>
#include <locale>
#include <regex>
#include <sstream>

#include "fat/qfat_al.h"
#include "fat/qfat_common.h"
#include "fs/qtl4_api.h"
#include "fs/qtl4_ldev.h"
#include "fs/qtl4_pdev.h"
#include "fs/qtl4_storage.h"
#include "fs/rz_bcache.h"
#include "fs/rz_nativefs.h"
#include "fs/testing/fat_tools.h"

namespace {
constexpr const char* kToolEnv = "env LANG=C.UTF-8 LC_ALL=C.UTF-8 MTOOLS_SKIP_CHECK=1 ";

WriteRecorder* RecorderOf(void* p) { return static_cast<WriteRecorder*>(p); }

int32_t RecRead(uint32_t s, uint8_t* b, uint32_t n, uint32_t t, void* u)
{
    const WriteRecorder* r = RecorderOf(u);
    if (r->dwFailReadSector >= s && r->dwFailReadSector - s < n)
        return QTL4_EIO;
    return r->stInner.pfReadSector(s, b, n, t, r->stInner.pUser);
}

int32_t RecWrite(uint32_t s, uint8_t* b, uint32_t n, uint32_t t, void* u)
{
    WriteRecorder* r = RecorderOf(u);
    ++r->dwWrites;
    bool fail =
        r->dwFailWrite != 0 && (r->dwWrites == r->dwFailWrite || (r->bFailOnward && r->dwWrites > r->dwFailWrite));
    if (fail)
        return QTL4_EIO;
    for (uint32_t i = 0; i < n; ++i)
        r->sectors.push_back(s + i);
    return r->stInner.pfWriteSector(s, b, n, t, r->stInner.pUser);
}

int32_t RecStat(t_physical_device_info* info, void* u)
{
    const t_physical_device_op& in = RecorderOf(u)->stInner;
    return in.pfReadStatus(info, in.pUser);
}
int32_t RecInit(void* u) { return RecorderOf(u)->stInner.pfInit(RecorderOf(u)->stInner.pUser); }
int32_t RecOpen(void* u) { return RecorderOf(u)->stInner.pfOpen(RecorderOf(u)->stInner.pUser); }
int32_t RecClose(void* u) { return RecorderOf(u)->stInner.pfClose(RecorderOf(u)->stInner.pUser); }
}  // namespace

// The image is sparse: mkfs.fat writes only the metadata, so large volumes cost little.
FatVolume::FatVolume(uint64_t bytes, uint32_t size) : image(0), sectorSize(size)
{
    std::filesystem::resize_file(image.Path(), bytes);
}

FatVolume::~FatVolume()
{
    if (mounted_)
        Unmount();
    Stop();
}

bool FatVolume::Format(const std::string& options)
{
    return MkfsFat(Path(), "-S " + std::to_string(sectorSize) + " " + options);
}

bool FatVolume::Mtools(const std::string& tool, const std::string& args, std::string* output) const
{
    return RunCommand(std::string(kToolEnv) + tool + " -i '" + Path() + "' " + args + " 2>/dev/null", output);
}

bool FatVolume::FsckClean(std::string* output) const { return ::FsckClean(Path(), output); }

void FatVolume::Start()
{
    if (started_)
        return;
    PdevInitialize();
    LdevInitialize();
    StgInitialize();
    BcmInitialize(BCACHE_DEFAULT_ENTRY_SIZE);
    VcbInitialize();
    qfat_al_init();
    qfat_common_init();
    QFATFS_Init(true);
    qfat_cxt_create(&cxt);
    started_ = true;
}

void FatVolume::Stop()
{
    if (!started_)
        return;
    if (vcb != nullptr)
        VcbDestroy(vcb);
    vcb = nullptr;
    qfat_cxt_delete(&cxt);
    QFATFS_Terminate();
    qfat_common_terminate();
    qfat_al_terminate();
    BcmUninitialize();
    qtl4_pdev_host_image_detach(&image.ctx);
    started_ = false;
}

QFatErr FatVolume::Mount(QFatMountFlag flags)
{
    QFatErr r = MountInto(&vi, flags);
    mounted_ = r >= 0;
    return r;
}

QFatErr FatVolume::MountInto(FatVolInfo* pVI, QFatMountFlag flags)
{
    Start();
    if (vcb == nullptr) {
        if (qtl4_pdev_host_image_attach(&image.ctx, Path().c_str(), u"/dev/img", sectorSize) != 0)
            return QFAT_EIO;
        qtl4_pdev_host_image_get_op(&recorder.stInner, &image.ctx);
        op_ = t_physical_device_op{RecInit, RecOpen, RecClose, RecStat, RecRead,  RecWrite,
                                   nullptr, nullptr, nullptr,  nullptr, &recorder};
        BLOCK_DEVICE* device = nullptr;
        if (StgRegisterDevice(u"/dev/img", &op_, 0, &device) != 0)
            return QFAT_EIO;
        disk = PdevFindLogicalDisk(device, QTL4_WHOLE_LDEV_INDEX);
        vcb = VcbCreate(disk, u"t", MOUNT_NORMAL, 1, nullptr);
        if (vcb == nullptr)
            return QFAT_ENOMEM;
    }
    QFatLDevInfo ldev{};
    ldev.dwDevSectorSize = static_cast<int32_t>(sectorSize);
    ldev.dwDevSectorSizeBits = static_cast<int32_t>(__builtin_ctz(sectorSize));
    ldev.dwDevSectorCount = disk->dwNumSectors;
    ldev.dwBlockSize = static_cast<int32_t>(vcb->dwBlockSize);
    ldev.dwBlockSizeBits = static_cast<int32_t>(vcb->dwBlockSizeBits);
    return QFATFS_Mount(pVI, &ldev, vcb, &cxt, flags);
}

QFatErr FatVolume::Unmount()
{
    mounted_ = false;
    return QFATFS_Umount(&vi, QFAT_CACHE_NONE, &cxt);
}

std::vector<uint8_t> FatVolume::Sector(uint32_t sector) const
{
    return image.Bytes(static_cast<uint64_t>(sector) * sectorSize, sectorSize);
}

void FatVolume::WriteSector(uint32_t sector, const std::vector<uint8_t>& bytes) const
{
    image.Write(static_cast<uint64_t>(sector) * sectorSize, bytes);
}

std::vector<ToolEntry> ToolListing(const FatVolume& v)
{
    std::string listing, attrs;
    std::vector<ToolEntry> out;
    if (!v.Mtools("mdir", "-/ -a ::/", &listing) || !v.Mtools("mattrib", "-/ ::/", &attrs))
        return out;
    std::regex header(R"(^Directory for (::/.*)$)");
    // The short name is shown in the tools' own code page: its columns are not counted in
    // bytes, so it is taken apart by columns only when there is no long name.
    std::regex entry(R"(^(.*?) +(<DIR>|\d+) +\d{4}-\d\d-\d\d +\d+:\d\d(?:  (.*)| ?)$)");
    std::istringstream in(listing);
    std::string line, dir;
    std::smatch m;
    auto trim = [](std::string s) {
        while (!s.empty() && s.back() == ' ')
            s.pop_back();
        return s;
    };
    while (std::getline(in, line)) {
        if (std::regex_match(line, m, header)) {
            dir = m[1];
            if (dir.back() != '/')
                dir += '/';
            continue;
        }
        if (!std::regex_match(line, m, entry))
            continue;
        std::string ext = line.size() > 12 ? trim(line.substr(9, 3)) : "";
        std::string name = m[3].matched ? std::string(m[3]) : trim(line.substr(0, 8)) + (ext.empty() ? "" : "." + ext);
        if (name == "." || name == "..")
            continue;
        bool isDir = m[2] == "<DIR>";
        out.push_back(ToolEntry{dir + name, isDir, isDir ? 0u : static_cast<uint32_t>(std::stoul(m[2])), ""});
    }
    std::istringstream ain(attrs);
    while (std::getline(ain, line)) {
        size_t at = line.find("::/");
        if (at == std::string::npos)
            continue;
        std::string path = line.substr(at), letters;
        for (char c : std::string("AHRS"))
            if (line.substr(0, at).find(c) != std::string::npos)
                letters += c;
        for (ToolEntry& e : out)
            if (e.path == path)
                e.attrs = letters;
    }
    std::sort(out.begin(), out.end(), [](const ToolEntry& a, const ToolEntry& b) { return a.path < b.path; });
    return out;
}

std::u16string Utf16(const std::string& utf8)
{
    std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t> conv;
    return conv.from_bytes(utf8);
}

std::string Utf8(const std::u16string& utf16)
{
    std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t> conv;
    return conv.to_bytes(utf16);
}
