// The device file system: no disk, mounted at "/dev"; every logical disk the storage
// manager knows shows up as a node named by its device name, whose native object is the
// logical disk itself.
#include <cstdint>

#include "fs/boot_native_fs.h"
#include "fs/qtl4_ldev.h"
#include "fs/qtl4_storage.h"
#include "fs/rz_vfs.h"

namespace {
constexpr uint64_t DEVFS_ROOT = 0;
constexpr VNODE_ATTR DEVFS_ROOT_ATTR =
    VNODE_ATTR_DEVICE | VNODE_ATTR_DIRECTORY | VNODE_ATTR_SYSTEM | VNODE_ATTR_READONLY;
constexpr VNODE_ATTR DEVFS_DEVICE_ATTR = VNODE_ATTR_DEVICE | VNODE_ATTR_SYSTEM;

FERROR DevfsLookupChild(VNODE* pDir, const wchar16* pwsName, uint32_t cchName, LOOKUP_FLAG, VNODE** ppVnode);
FERROR DevfsDeleteDevFile(VNODE*, VNODE* pTarget, uint32_t);
FERROR DevfsDestroyNode(VNODE* pVnode);
FERROR DevfsOpenDevice(FILE_CONTROL_BLOCK*) { return FERROR_NO_ERROR; }
FERROR DevfsCloseDevice(FILE_CONTROL_BLOCK*) { return FERROR_NO_ERROR; }
FERROR DevfsUnmountDisk(VOLUME_CONTROL_BLOCK*, UNMOUNT_FLAG) { return FERROR_NO_ERROR; }
FERROR DevfsSetAttributes(VNODE*, FILE_ATTR) { return FERROR_NOT_SUPPORTED; }
FERROR DevfsReadDirectory(FILE_CONTROL_BLOCK*, const wchar16*, DIRECTORY_ENTRY*, uint32_t*)
{
    return FERROR_NOT_SUPPORTED;
}
FERROR DevfsReadDevice(FILE_CONTROL_BLOCK*, uint8_t*, uint32_t, uint32_t*) { return FERROR_NOT_SUPPORTED; }
FERROR DevfsWriteDevice(FILE_CONTROL_BLOCK*, const uint8_t*, uint32_t, uint32_t*) { return FERROR_NOT_SUPPORTED; }
FERROR DevfsSeekDevice(FILE_CONTROL_BLOCK*, FILE_OFFSET) { return FERROR_NOT_SUPPORTED; }

const VCB_OPERATIONS g_VcbOps = {.pfnUnmountDisk = DevfsUnmountDisk};

const VNODE_OPERATIONS g_nopDir = {.pfnOpen = DevfsOpenDevice,
                                   .pfnLookupChild = DevfsLookupChild,
                                   .pfnUnlink = DevfsDeleteDevFile,
                                   .pfnSetAttributes = DevfsSetAttributes};
const FILE_OPERATIONS g_fopDir = {.pfnReadDirectory = DevfsReadDirectory};
const VNODE_OPERATIONS g_nopDevice = {
    .pfnOpen = DevfsOpenDevice, .pfnDestroyNode = DevfsDestroyNode, .pfnSetAttributes = DevfsSetAttributes};
const FILE_OPERATIONS g_fopDevice = {.pfnClose = DevfsCloseDevice,
                                     .pfnReadFile = DevfsReadDevice,
                                     .pfnWriteFile = DevfsWriteDevice,
                                     .pfnSeekFile = DevfsSeekDevice};

FERROR DevfsMountDisk(VOLUME_CONTROL_BLOCK* pVcb, MOUNT_FLAG*, VNODE** ppRoot)
{
    VcbSetOperation(pVcb, &g_VcbOps);
    VNODE* root = VcbFindOrCreateVnode(pVcb, DEVFS_ROOT, nullptr, &g_fopDir, &g_nopDir, nullptr);
    if (root == nullptr)
        return FERROR_INSUFFICIENT_MEMORY;
    VnodeSetAttr(root, DEVFS_ROOT_ATTR);
    *ppRoot = root;
    return FERROR_NO_ERROR;
}

const wchar16 kDevfsName[] = u"devfs";
const NATIVEFS_OPERATIONS g_nfDevFS = {.pwszName = kDevfsName, .pfnMountDisk = DevfsMountDisk};

FERROR DevfsLookupChild(VNODE* pDir, const wchar16* pwsName, uint32_t cchName, LOOKUP_FLAG, VNODE** ppVnode)
{
    *ppVnode = nullptr;
    StgLockStorageManager();
    LOGICAL_DISK* disk = StgGetLogicalDisk(pwsName, cchName);
    VNODE* node = nullptr;
    if (disk != nullptr) {
        uint64_t id = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(disk));
        node = VcbFindOrCreateVnode(pDir->pVcb, id, pDir, &g_fopDevice, &g_nopDevice, nullptr);
        if (node != nullptr) {
            VnodeSetNative(node, disk);
            VnodeSetAttr(node, DEVFS_DEVICE_ATTR);
            LdevAttachNode(disk, node);
        }
    }
    StgUnlockStorageManager();
    if (node == nullptr)
        return FERROR_DEVICE_NOT_FOUND;
    *ppVnode = node;
    return FERROR_NO_ERROR;
}

FERROR DevfsDeleteDevFile(VNODE*, VNODE* pTarget, uint32_t)
{
    VnodeSetLinkCnt(pTarget, static_cast<uint16_t>(VnodeGetLinkCnt(pTarget) - 1));
    return FERROR_NO_ERROR;
}

FERROR DevfsDestroyNode(VNODE* pVnode)
{
    StgLockStorageManager();
    LdevDetachNode(static_cast<LOGICAL_DISK*>(VnodeGetNative(pVnode)), pVnode);
    StgUnlockStorageManager();
    VnodeSetNative(pVnode, nullptr);
    return FERROR_NO_ERROR;
}
}  // namespace

FERROR RegisterDevFS() { return NtvRegisterNativeFileSystem(&g_nfDevFS); }
