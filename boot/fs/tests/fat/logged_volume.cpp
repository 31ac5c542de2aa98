#include "logged_volume.h"
#include "fs/testing/disk_image.h"

#include <sys/wait.h>
#include <unistd.h>

#include "api/qtl4_api_internal.h"
#include "base/le_bytes.h"
#include "fat/qfat_addon_log.h"
#include "fat/qfat_api.h"
#include "fat/qfat_core.h"
#include "fs/rz_nativefs.h"
#include "fs/rz_vfs.h"
#include "fs/testing/fat_tools.h"
#include "image_device.h"
#include "testing/child_exit.h"

namespace {}

const char* LayoutName(LogLayout layout)
{
    switch (layout) {
        case LogLayout::kEngineFat16: return "EngineFat16";
        case LogLayout::kEngineFat32: return "EngineFat32";
        default: return "MkfsFat32";
    }
}

LoggedVolume::LoggedVolume(LogLayout layout, uint64_t bytes)
    : image_(bytes != 0 ? bytes : (layout == LogLayout::kEngineFat16 ? 8 * kMiB : 40 * kMiB)), layout_(layout)
{
    if (layout == LogLayout::kMkfsFat32) {
        formatted_ = MakeFat(image_, 32, 1);
        return;
    }
    if (StartImageStack(image_.Path(), &ctx_, &imageOp_, &op_, &fault_, FaultPlan{0, 0, 0}) != 0)
        return;
    const char16_t* variant = layout == LogLayout::kEngineFat16 ? u"FAT16" : u"FAT32";
    formatted_ = qtl4_format(u"/dev/img0", u"KFATFS", variant, 0) == 0;
    qtl4_terminate();
    qtl4_pdev_host_image_detach(&ctx_);
}

LoggedVolume::~LoggedVolume() { Unmount(); }

t_int32 LoggedVolume::Mount(t_mount_attr extra)
{
    t_int32 err = Start();
    return err != 0 ? err : MountStarted(extra);
}

t_int32 LoggedVolume::Start()
{
    started_ = true;
    return StartImageStack(image_.Path(), &ctx_, &imageOp_, &op_, &fault_, FaultPlan{0, 0, 0});
}

t_int32 LoggedVolume::MountStarted(t_mount_attr extra)
{
    if (addonFlags_ != 0) {
        t_int32 err = FsMountVolume(u"/dev/img0", u"/a/", u"dunx", MOUNT_FAT_MIRROR | MOUNT_FILE_SPECIAL | addonFlags_);
        if (err != 0)
            return err;
    } else if (qtl4_mount(u"/dev/img0", u"/a/", u"KFATFS", QTL4_MOUNT_FAT_MIRROR | extra, nullptr) != 0) {
        return qtl4_get_errno();
    }
    mounted_ = true;
    return 0;
}

t_int32 LoggedVolume::Unmount() { return StopImageStack(&mounted_, &started_, &ctx_); }

void LoggedVolume::PowerOff()
{
    fault_.bPowerLost = true;
    if (mounted_)
        qtl4_umount2(u"/a/", QTL4_UMOUNT_FORCE);
    mounted_ = false;
    if (started_)
        qtl4_terminate();
    started_ = false;
    qtl4_pdev_host_image_detach(&ctx_);
}

QFatVol* LoggedVolume::Vol()
{
    const wchar16* rest = u"/a";
    VOLUME_CONTROL_BLOCK* vcb = nullptr;
    if (VlmFindVcb(&rest, &vcb) != FERROR_NO_ERROR)
        return nullptr;
    auto* root = static_cast<QFatNode*>(VnodeGetNative(VcbGetRoot(vcb)));
    return root != nullptr ? root->pVol : nullptr;
}

uint32_t LoggedVolume::LogSector(uint32_t index)
{
    QFatVol* vol = Vol();
    return vol != nullptr && LI(vol) != nullptr ? LI(vol)->pdwSectors[index] : 0;
}

const char* WriteCutName(WriteCut cut)
{
    switch (cut) {
        case WriteCut::kWhole: return "whole";
        case WriteCut::kTornSectors: return "torn after a sector";
        case WriteCut::kTornHalfSector: return "torn inside a sector";
    }
    return "?";
}

uint32_t TearKeepSectors(WriteCut cut) { return cut == WriteCut::kTornSectors ? 1 : 0; }
uint32_t TearKeepBytes(WriteCut cut) { return cut == WriteCut::kWhole ? 0 : 256; }

std::vector<WriteCut> CutsOfAWrite(uint32_t sectors)
{
    if (sectors <= TearKeepSectors(WriteCut::kTornSectors))
        return {WriteCut::kWhole, WriteCut::kTornHalfSector};
    return {WriteCut::kWhole, WriteCut::kTornSectors, WriteCut::kTornHalfSector};
}

WriteSizes::WriteSizes(t_fault_ctx& fault) : fault_(fault)
{
    fault_.pOnWriteArg = &sectors_;
    fault_.pfOnWrite = [](uint32_t, uint32_t count, void* arg) {
        static_cast<std::vector<uint32_t>*>(arg)->push_back(count);
    };
}

WriteSizes::~WriteSizes()
{
    fault_.pfOnWrite = nullptr;
    fault_.pOnWriteArg = nullptr;
}

t_int32 LoggedVolume::CheckDisk()
{
    return qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_CHECK_ONLY) == 0 ? 0 : qtl4_get_errno();
}

uint32_t LoggedVolume::FirstFatSector() const
{
    std::vector<uint8_t> bs = image_.Bytes(0, 512);
    return le16_get(bs.data() + 14);
}

uint32_t LoggedVolume::FirstDataSector() const
{
    std::vector<uint8_t> bs = image_.Bytes(0, 512);
    uint32_t fatSize = le16_get(bs.data() + 22) != 0 ? le16_get(bs.data() + 22) : le32_get(bs.data() + 36);
    uint32_t rootSectors = (le16_get(bs.data() + 17) * 32 + 511) / 512;
    return FirstFatSector() + bs[16] * fatSize + rootSectors;
}

int LoggedVolume::RunCut(uint32_t writes, const std::function<void()>& work, uint32_t tearSectors, uint32_t tearBytes,
                         t_mount_attr extra)
{
    pid_t child = fork();
    if (child == 0) {
        if (Start() != 0)
            _exit(100);
        fault_.dwPowerCutAfterWrite = fault_.dwWrites + writes;
        fault_.dwTearKeepSectors = tearSectors;
        fault_.dwTearKeepBytes = tearBytes;
        if (MountStarted(extra) != 0)
            _exit(101);
        work();
        if (!fault_.bPowerLost)
            Unmount();
        _exit(0);
    }
    return child_wait::ExitCode(child, "the power cut after write " + std::to_string(writes)).value_or(-1);
}

struct EngineFile::Nodes {
    QFatNode dir{}, node{};
};

EngineFile::EngineFile(LoggedVolume& v, const char16_t* name, const char16_t* folder) : nodes_(new Nodes)
{
    QFatNode* parent = v.Vol()->pRoot;
    if (folder != nullptr) {
        if (QFAT_Lookup(parent, &nodes_->dir, folder, QFAT_LOOKUP_NONE, nullptr) != QFAT_OK)
            return;
        parent = &nodes_->dir;
    }
    ok_ = QFAT_Lookup(parent, &nodes_->node, name, QFAT_LOOKUP_NONE, nullptr) == QFAT_OK &&
          QFAT_Open(&nodes_->node, nullptr) == QFAT_OK;
}

EngineFile::~EngineFile()
{
    if (ok_)
        QFAT_Close(&nodes_->node, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
    delete nodes_;
}

QFatNode* EngineFile::Node() { return ok_ ? &nodes_->node : nullptr; }

uint32_t SubLogOffset(const std::vector<uint8_t>& record, uint16_t type)
{
    uint32_t off = LOG_HEADER_SIZE;
    SubLogView view{};
    while (qfat_log_nextSubLog(record.data(), le16_get(record.data() + 16) - LOG_TAIL_SIZE, &off, &view) == QFAT_OK) {
        if (view.uwSublogType == type)
            return static_cast<uint32_t>(view.p - record.data());
        if (view.uwNextSLFlag == LM_SUBLOG_FLAG_LAST)
            break;
    }
    return 0;
}
