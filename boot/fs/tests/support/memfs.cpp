#include "memfs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "fs/qtl4_ldev.h"
#include "fs/rz_bcache.h"
#include "fs/rz_vfs.h"

namespace memfs {
namespace {

std::vector<std::unique_ptr<Volume>> g_volumes;

Volume* Vol(VNODE* v) { return static_cast<Volume*>(VcbGetNative(VnodeGetVcb(v))); }
Node& NodeOf(VNODE* v) { return Vol(v)->nodes[VnodeGetIndex(v)]; }
std::u16string Name(const wchar16* s, uint32_t n) { return std::u16string(s, n); }

extern const VNODE_OPERATIONS kDirOps, kFileOps;
extern const FILE_OPERATIONS kDirFileOps, kFileFileOps;

VNODE* Bind(VNODE* parent, uint64_t id)
{
    Node& n = Vol(parent)->nodes[id];
    bool dir = (n.attr & FILE_ATTR_DIRECTORY) != 0;
    uint32_t isNew = 0;
    VNODE* v = VcbFindOrCreateVnode(VnodeGetVcb(parent), id, parent, dir ? &kDirFileOps : &kFileFileOps,
                                    dir ? &kDirOps : &kFileOps, &isNew);
    if (v != nullptr && isNew) {
        VnodeSetAttr(v, n.attr);
        VnodeSetSize(v, n.data.size());
    }
    return v;
}

FERROR Lookup(VNODE* dir, const wchar16* name, uint32_t len, LOOKUP_FLAG, VNODE** out)
{
    Volume* vol = Vol(dir);
    for (uint64_t id : NodeOf(dir).children) {
        const Node& n = vol->nodes[id];
        if (n.alive && n.name == Name(name, len)) {
            *out = Bind(dir, id);
            return *out != nullptr ? FERROR_NO_ERROR : FERROR_INSUFFICIENT_MEMORY;
        }
    }
    return FERROR_PATH_NOT_FOUND;
}

FERROR Add(VNODE* parent, const wchar16* name, uint32_t len, FILE_ATTR attr, const wchar16* target, VNODE** out)
{
    Volume* vol = Vol(parent);
    uint64_t id = vol->nodes.size();
    Node n;
    n.name = Name(name, len);
    n.parent = VnodeGetIndex(parent);
    n.attr = attr;
    if (target != nullptr)
        n.link = target;
    vol->nodes.push_back(n);
    NodeOf(parent).children.push_back(id);
    VcbMarkDirty(VnodeGetVcb(parent));
    *out = Bind(parent, id);
    return *out != nullptr ? FERROR_NO_ERROR : FERROR_INSUFFICIENT_MEMORY;
}

FERROR CreateDir(VNODE* p, const wchar16* name, uint32_t len, FILE_ATTR attr, uint32_t, uint32_t, ACL_MODE, VNODE** out)
{
    return Add(p, name, len, attr | FILE_ATTR_DIRECTORY, nullptr, out);
}
FERROR CreateFile(VNODE* p, const wchar16* name, uint32_t len, FILE_ATTR attr, uint32_t, uint32_t, ACL_MODE,
                  VNODE** out)
{
    return Add(p, name, len, attr & ~FILE_ATTR_DIRECTORY, nullptr, out);
}
FERROR CreateLink(VNODE* p, const wchar16* name, uint32_t len, FILE_ATTR attr, uint32_t, uint32_t, ACL_MODE,
                  const wchar16* target, VNODE** out)
{
    return Add(p, name, len, attr | FILE_ATTR_LINKED, target, out);
}

FERROR ReadLink(VNODE* v, wchar16* buf, uint32_t capacity, uint32_t* length)
{
    const std::u16string& link = NodeOf(v).link;
    *length = std::min<uint32_t>(capacity, static_cast<uint32_t>(link.size()));
    std::copy_n(link.begin(), *length, buf);
    return FERROR_NO_ERROR;
}

bool HasLiveChildren(Volume* vol, const Node& n)
{
    return std::any_of(n.children.begin(), n.children.end(), [&](uint64_t id) { return vol->nodes[id].alive; });
}

void Kill(Volume* vol, uint64_t id, VNODE* v)
{
    vol->nodes[id].alive = false;
    if (v != nullptr)
        VnodeSetLinkCnt(v, 0);
}

FERROR Unlink(VNODE* parent, VNODE* target, uint32_t)
{
    Volume* vol = Vol(parent);
    if (HasLiveChildren(vol, NodeOf(target)))
        return FERROR_NOT_EMPTY;
    Kill(vol, VnodeGetIndex(target), target);
    return FERROR_NO_ERROR;
}

FERROR Move2(VNODE* srcParent, VNODE* src, VNODE* dstParent, VNODE* dst, const wchar16* name, uint32_t len, uint32_t,
             uint32_t)
{
    Volume* vol = Vol(srcParent);
    if (dst != nullptr)
        Kill(vol, VnodeGetIndex(dst), dst);
    uint64_t id = VnodeGetIndex(src);
    Node& from = NodeOf(srcParent);
    from.children.erase(std::find(from.children.begin(), from.children.end(), id));
    NodeOf(dstParent).children.push_back(id);
    vol->nodes[id].name = Name(name, len);
    vol->nodes[id].parent = VnodeGetIndex(dstParent);
    return FERROR_NO_ERROR;
}

FERROR IndexUnlink(VNODE* dir, FILE_CONTROL_BLOCK*, uint64_t id)
{
    Kill(Vol(dir), id, nullptr);
    return FERROR_NO_ERROR;
}

FERROR Clean(VNODE* dir)
{
    Volume* vol = Vol(dir);
    for (uint64_t id : NodeOf(dir).children)
        if ((vol->nodes[id].attr & FILE_ATTR_DIRECTORY) == 0)
            Kill(vol, id, nullptr);
    return FERROR_NO_ERROR;
}

FERROR SetAttr(VNODE* v, FILE_ATTR attr)
{
    NodeOf(v).attr = attr;
    return FERROR_NO_ERROR;
}

FERROR SetSize(VNODE* v, FILE_SIZE size, uint32_t)
{
    NodeOf(v).data.resize(size);
    VnodeSetSize(v, size);
    VnodeMarkMetaDirty(v);
    return FERROR_NO_ERROR;
}

FERROR MapBlocks(VNODE* v, uint32_t index, uint32_t count, uint32_t* block, uint32_t* contiguous)
{
    *block = FileBlock(VnodeGetIndex(v)) + index;
    *contiguous = count;
    return FERROR_NO_ERROR;
}

FERROR SyncFile(VNODE* v, FILE_SIZE, uint32_t, uint32_t)
{
    Volume* vol = Vol(v);
    ++vol->syncFileCalls;
    return vol->failSyncFile;
}

FERROR ReadDir(FILE_CONTROL_BLOCK* fcb, const wchar16*, DIRECTORY_ENTRY* entry, uint32_t* count)
{
    VNODE* dir = FcbGetVnode(fcb);
    Volume* vol = Vol(dir);
    const std::vector<uint64_t>& children = NodeOf(dir).children;
    for (size_t i = FcbGetOffset(fcb); i < children.size(); ++i) {
        const Node& n = vol->nodes[children[i]];
        if (!n.alive)
            continue;
        *entry = DIRECTORY_ENTRY{};
        entry->llVnodeID = children[i];
        entry->dwFileAttribute = n.attr;
        entry->llFileSize = n.data.size();
        std::copy(n.name.begin(), n.name.end(), entry->wszName);
        *count = static_cast<uint32_t>(i - FcbGetOffset(fcb) + 1);
        return FERROR_NO_ERROR;
    }
    *count = 0;
    return FERROR_NO_MORE_ENTRIES;
}

FERROR ReadFile(FILE_CONTROL_BLOCK* fcb, uint8_t* buf, uint32_t n, uint32_t* read)
{
    const std::vector<uint8_t>& data = NodeOf(FcbGetVnode(fcb)).data;
    uint64_t offset = FcbGetOffset(fcb);
    *read = offset >= data.size() ? 0 : static_cast<uint32_t>(std::min<uint64_t>(n, data.size() - offset));
    std::memcpy(buf, data.data() + offset, *read);
    return FERROR_NO_ERROR;
}

// Copies the blocks the write touched into the cache, as the engine's data path does.
FERROR MirrorToDisk(VNODE* v, uint64_t offset, uint32_t n)
{
    VOLUME_CONTROL_BLOCK* vcb = VnodeGetVcb(v);
    if (VcbGetLogicalDisk(vcb) == nullptr)
        return FERROR_NO_ERROR;
    uint32_t bs = VcbGetBlockSize(vcb);
    std::vector<uint8_t>& data = NodeOf(v).data;
    uint32_t first = static_cast<uint32_t>(offset / bs), last = static_cast<uint32_t>((offset + n - 1) / bs);
    if (last >= kBlocksPerFile)
        return FERROR_NO_ERROR;
    std::vector<uint8_t> blocks(static_cast<size_t>(last - first + 1) * bs);
    std::copy_n(data.begin() + first * bs, std::min<size_t>(blocks.size(), data.size() - first * bs), blocks.begin());
    return BcmWriteBuffer(vcb, v, FileBlock(VnodeGetIndex(v)) + first, last - first + 1, blocks.data(), BCM_OP_NONE);
}

FERROR WriteFile(FILE_CONTROL_BLOCK* fcb, const uint8_t* buf, uint32_t n, uint32_t* written)
{
    VNODE* v = FcbGetVnode(fcb);
    std::vector<uint8_t>& data = NodeOf(v).data;
    uint64_t offset = FcbGetOffset(fcb);
    if (offset + n > data.size())
        data.resize(offset + n);
    std::memcpy(data.data() + offset, buf, n);
    VnodeSetSize(v, data.size());
    VnodeMarkDataDirty(v);
    *written = n;
    return MirrorToDisk(v, offset, n);
}

FERROR Close(FILE_CONTROL_BLOCK* fcb) { return Vol(FcbGetVnode(fcb))->failClose; }

FERROR WriteVolume(VOLUME_CONTROL_BLOCK* vcb)
{
    ++static_cast<Volume*>(VcbGetNative(vcb))->writeVolumeCalls;
    return FERROR_NO_ERROR;
}

FERROR VolumeInfo(VOLUME_CONTROL_BLOCK*, VOLUME_INFORMATION* info)
{
    info->dwFsName = NFS_NAME_DUNX;
    info->dwFsType = NFS_TYPE_FAT16;
    info->dwSectorsPerCluster = 4;
    info->dwBytesPerSector = 512;
    info->dwNumClusters = 1000;
    info->dwNumFreeClusters = 900;
    info->dwNumAvailClusters = 900;
    info->dwMaxFileNameLen = 255;
    std::copy_n(u"MEMFS", 5, info->wszVolumeLabel);
    return FERROR_NO_ERROR;
}

FERROR Unmount(VOLUME_CONTROL_BLOCK* vcb, UNMOUNT_FLAG)
{
    ++static_cast<Volume*>(VcbGetNative(vcb))->unmountCalls;
    return FERROR_NO_ERROR;
}

const VCB_OPERATIONS kVolumeOps = {
    .pfnWriteVolume = WriteVolume, .pfnGetVolumeInformation = VolumeInfo, .pfnUnmountDisk = Unmount};

const VNODE_OPERATIONS kDirOps = {.pfnLookupChild = Lookup,
                                  .pfnCreateDirectory = CreateDir,
                                  .pfnCreateFile = CreateFile,
                                  .pfnCreateSymlink = CreateLink,
                                  .pfnUnlink = Unlink,
                                  .pfnMove2 = Move2,
                                  .pfnIndexUnlink = IndexUnlink,
                                  .pfnCleanDirectory = Clean,
                                  .pfnSetAttributes = SetAttr,
                                  .pfnSyncFile = SyncFile};
const VNODE_OPERATIONS kFileOps = {.pfnReadSymlink = ReadLink,
                                   .pfnSetAttributes = SetAttr,
                                   .pfnSetFileSize = SetSize,
                                   .pfnMapBlocks = MapBlocks,
                                   .pfnSyncFile = SyncFile};
const FILE_OPERATIONS kDirFileOps = {.pfnReadDirectory = ReadDir};
const FILE_OPERATIONS kFileFileOps = {.pfnClose = Close, .pfnReadFile = ReadFile, .pfnWriteFile = WriteFile};

FERROR Mount(VOLUME_CONTROL_BLOCK* vcb, MOUNT_FLAG*, VNODE** root)
{
    g_volumes.push_back(std::make_unique<Volume>());
    Volume* vol = g_volumes.back().get();
    Node rootNode;
    rootNode.attr = FILE_ATTR_DIRECTORY;
    vol->nodes.push_back(rootNode);
    VcbSetNative(vcb, vol);
    VcbSetOperation(vcb, &kVolumeOps);
    *root = VcbFindOrCreateVnode(vcb, 0, nullptr, &kDirFileOps, &kDirOps, nullptr);
    if (*root == nullptr)
        return FERROR_INSUFFICIENT_MEMORY;
    VnodeSetAttr(*root, FILE_ATTR_DIRECTORY);
    return FERROR_NO_ERROR;
}

FERROR Format(LOGICAL_DISK* disk, const FORMAT_PARAMETER*, const FORMAT_DISK_INFO*)
{
    ++g_utilities.formats;
    g_utilities.diskStatus = LdevGetStatus(disk);
    return FERROR_NO_ERROR;
}

FERROR Chkdsk(VOLUME_CONTROL_BLOCK* vcb, void*, uint32_t, void*, uint32_t)
{
    ++g_utilities.checks;
    g_utilities.diskStatus = LdevGetStatus(VcbGetLogicalDisk(vcb));
    return FERROR_NO_ERROR;
}

// A fresh volume of this file system leaves sector 0 blank, so a blank sector 0 is taken as
// its boot sector; anything else is not.
FERROR Fsctl(uint32_t dwCode, void* pIn, uint32_t dwIn, void*, uint32_t)
{
    constexpr uint32_t kCheckBootSector = 0x02013F02;
    if (dwCode != kCheckBootSector)
        return FERROR_NOT_SUPPORTED;
    const auto* sector = static_cast<const uint8_t*>(pIn);
    for (uint32_t i = 0; i < dwIn; ++i)
        if (sector[i] != 0)
            return FERROR_INVALID;
    return FERROR_NO_ERROR;
}

const NATIVEFS_OPERATIONS kNative = {
    .pwszName = u"dunx", .pfnMountDisk = Mount, .pfnFormat = Format, .pfnChkdsk = Chkdsk, .pfnFsctl = Fsctl};

}  // namespace

Volume* VolumeOf(VOLUME_CONTROL_BLOCK* pVcb) { return static_cast<Volume*>(VcbGetNative(pVcb)); }
const NATIVEFS_OPERATIONS* Native() { return &kNative; }
UtilityLog g_utilities;

void Reset()
{
    g_volumes.clear();
    g_utilities = UtilityLog{};
}

namespace {
// Registered before any test starts the stack, so the name is the test file system's for
// the whole program and the FAT engine's registration at each start leaves it alone.
class Registration : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_EQ(NtvRegisterNativeFileSystem(&kNative), FERROR_NO_ERROR); }
};
::testing::Environment* const g_registration = ::testing::AddGlobalTestEnvironment(new Registration);
}  // namespace

}  // namespace memfs
