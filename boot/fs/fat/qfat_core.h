// The engine's core records: the volume and the node, their flag sets, and the calls the
// core modules (volumes, nodes, directories, files, cluster helpers, add-on hooks) make
// of one another. Every call carries the per-call context of the public entry.
#pragma once

#include "qfat_common.h"
#include "qfat_lock.h"
#include "qfatfs_types.h"

struct QFatVol;

// ---- Volume ----------------------------------------------------------------------------
using VolFlag = uint32_t;
constexpr VolFlag VOL_FREE = 0, VOL_MOUNTED = 0x1, VOL_FAT_MIRROR = 0x2, VOL_RDONLY = 0x4, VOL_MOUNTING = 0x8,
                  VOL_SYNC_META = 0x10, VOL_SYNC_USER = 0x20, VOL_CASE_SENSITIVE = 0x40, VOL_OS_SPECIFIC_CHAR = 0x80,
                  VOL_LFN_ONLY = 0xC0;
// Set by the optional features as they mount.
constexpr VolFlag VOL_ADDON_LOGGING = 0x1000, VOL_ADDON_LLW = 0x2000, VOL_ADDON_FULL_LLW = 0x4000,
                  VOL_ADDON_FCC = 0x8000, VOL_ADDON_XDE = 0x10000, VOL_ADDON_XATTR = 0x20000,
                  VOL_ADDON_SPECIAL_FILES = 0x40000, VOL_ADDON_ERASE_SECTOR = 0x80000;

struct AddonVol {
    void* pLI;
    void* pFCC;
    void* pHPA;
    void* pDFile;
};

struct QFatVol {
    QFatLDevInfo stDevInfo;
    FatVolInfo stVolInfo;
    ComRWLock stRWLock;
    QFatNode* pRoot;
    AddonVol stAddon;
    VolFlag dwFlag;
    int16_t wRefCount;
    uint32_t dwTimeStamp;
    uint16_t wMaxSizeDE;
    // Counts the changes that can move or free a directory's clusters (a directory grown or
    // freed, FAT sectors written behind the engine, check disk): what a listing recorded of
    // a chain holds only while it stands.
    uint32_t dwDirChainAge;
    // Counts the writes of sectors behind the engine and the checks of the disk: what the
    // add-ons summarised of directories holds only while it stands.
    uint32_t dwRawWriteAge;
};

// The cache flags of a volume's metadata writes: synchronous when asked or when the volume
// syncs its metadata.
inline QFatCacheFlag VOL_META_CACHE_FLAGS(const QFatVol* pVol, bool bSync = false)
{
    return (bSync || (pVol->dwFlag & VOL_SYNC_META)) ? QFAT_CACHE_SYNC : QFAT_CACHE_NONE;
}

// Holds a volume's read or write lock (unless the caller holds it already) and its busy
// count for one operation.
class VolUse {
public:
    VolUse(QFatVol* pVol, bool bWrite, bool bLock = true) : m_lock(&pVol->stRWLock, bWrite, bLock), m_pVol(pVol)
    {
        ++pVol->wRefCount;
    }
    ~VolUse() { --m_pVol->wRefCount; }
    VolUse(const VolUse&) = delete;
    VolUse& operator=(const VolUse&) = delete;

private:
    RWLockHold m_lock;
    QFatVol* m_pVol;
};

constexpr uint16_t VOL_MAX_SIZE_DE = FAT_DE_COUNT_MAX * FAT_DE_SIZE;

// ---- Node ------------------------------------------------------------------------------
using NodeFlag = uint32_t;
constexpr NodeFlag NODE_NAME_SFN = 0x00010000, NODE_NAME_NUMERIC_TAIL = 0x00020000, NODE_NAME_UNDERSCORE = 0x00040000,
                   NODE_ROOT_DIR = 0x00100000, NODE_LOCK = 0x00200000, NODE_UNLINKED = 0x00400000,
                   NODE_VALID = 0x00800000, NODE_DIRTY_SIZE = 0x01000000, NODE_DIRTY_SIZE_BEGIN = 0x02000000,
                   NODE_DIRTY_SIZE_RDONLY = 0x04000000, NODE_INIT = 0x10000000, NODE_OPEN = 0x20000000,
                   NODE_OPEN_UNLINK = 0x40000000;
constexpr uint16_t NODE_SIG = 0x7612, NODE_SIG_RESET = 0;
constexpr int32_t NODE_MAX_CLUSTER_FOR_CREATE = 3;
// The sectors an entry set can touch: sectors hold 16 entries at least.
constexpr int32_t NODE_MAX_SET_PIECES = (FAT_DE_COUNT_MAX + 15) / 16 + 1;

// The part of an entry set that lies in one sector: its directory offset, the index of its
// first entry in the set and its number of entries.
struct NodeSetPiece {
    uint32_t dwOffset;
    int32_t dwFirst;
    int32_t dwCount;
};
constexpr uint32_t NODE_LAST_DE_OFFSET = 0x1FFFE0;

using NodeSyncFlag = uint32_t;
constexpr NodeSyncFlag NODE_SYNC_NONE = 0, NODE_SYNC_NO_LOCK = 0x1, NODE_SYNC_NO_WRITE_DE = 0x2;

using NodeUnlinkFlag = uint32_t;
constexpr NodeUnlinkFlag NODE_UNLINK_NONE = 0, NODE_UNLINK_NO_LOG = 0x1, NODE_UNLINK_SECURE = 0x2,
                         NODE_UNLINK_DISCARD_CACHE = 0x4, NODE_UNLINK_NO_LOCK = 0x8, NODE_UNLINK_OPEN = 0x10,
                         NODE_UNLINK_OPEN_UNLINKED_NODE = 0x20, NODE_UNLINK_SYNC = 0x40;

struct NodeDeInfo {
    uint32_t dwDeStartCluster, dwDeStartOffset;
    uint32_t dwDeEndCluster, dwDeEndOffset;
    uint32_t dwDeClusterSFNE, dwDeOffsetSFNE;
    int32_t dwDeCount;
    uint32_t dwFreeCluster;
    int32_t dwFreeOffset, dwFreeCount;
    uint32_t dwLastDeCluster;
    int32_t dwLastDeOffset;
    // What the create lookup's walk met, so that placing the new set walks no link again:
    // the clusters from the free run's start on (0 past the chain's end), and the chain's
    // last cluster and length (0: not known, as in the FAT16 root).
    uint32_t adwFreeClusters[NODE_MAX_CLUSTER_FOR_CREATE];
    uint32_t dwDirLastCluster, dwDirClusterCount;
};

// The run of clusters a node used last: file offset, first cluster, length in clusters.
struct NodePAL {
    uint32_t dwOffset, dwCluster, dwCount;
};
constexpr uint32_t NODE_PAL_INVALID = 0xFFFFFFFFu;

// Owner, group and permission bits of a node.
struct QFatExtendedDirEntryInfo {
    uint32_t dwUID, dwGID, dwPerm;
};
using XDEInfo = QFatExtendedDirEntryInfo;
// Where a node's attribute list starts (1: not looked up yet, 0: none) and its total space.
struct EAInfo {
    uint32_t dwEAFirstCluster, dwTotalSize;
};

using AddonNodeFlag = uint32_t;
constexpr AddonNodeFlag ADDON_NODE_NONE = 0, ADDON_NODE_HPA = 0x1, ADDON_NODE_GFS = 0x2, ADDON_NODE_GDEC = 0x4,
                        ADDON_NODE_UDEC = 0x8, ADDON_NODE_DEC_MASK = 0xC, ADDON_NODE_LOG = 0x10,
                        ADDON_NODE_SYMLINK = 0x20, ADDON_NODE_FIFO = 0x40, ADDON_NODE_SOCKET = 0x80,
                        ADDON_NODE_SPECIAL_FILES = 0xE0;

struct AddonNode {
    void* pGFS;
    void* pUDEC;
    uint32_t stOUI[2];
    XDEInfo stXDE;
    EAInfo stEA;
    AddonNodeFlag dwFlag;
};

struct QFatNode {
    QFatVol* pVol;
    ComRWLock stRWLock;
    uint32_t dwTimeStamp;
    int16_t wNameLen, wNamePartLen;
    uint8_t bExtPartLen, bSfnNameSize;
    uint32_t dwCluster, dwLastCluster, dwClusterOfParent, dwSize;
    FatDeSFN stDE;
    NodeDeInfo stDeInfo;
    QFatNode* pChildNode;
    AddonNode stAddon;
    void* pInode;
    NodePAL stPAL;
    // A directory's listing: where its walk along the chain stands between reads, and
    // whether the whole chain was found sound since the node was made or the chain grew.
    FatChainWalk stDirWalk;
    bool bDirChainSound;
    NodeFlag dwFlag;
    int16_t wRefCount;
    uint16_t wSig;
};

inline FatVolInfo* VI(QFatNode* pNode) { return &pNode->pVol->stVolInfo; }
inline bool NodeIsDir(const QFatNode* pNode) { return (pNode->stDE.bAttr & QFAT_ATTR_DIR) != 0; }
inline bool NodeIsStale(const QFatNode* pNode) { return pNode->dwTimeStamp != pNode->pVol->dwTimeStamp; }
inline bool VolIsFat32(const QFatVol* pVol) { return pVol->stVolInfo.dwFatType == QFAT_FAT32; }
inline bool VolIsRdOnly(const QFatVol* pVol) { return (pVol->dwFlag & VOL_RDONLY) != 0; }
inline uint32_t ClusterSize(const QFatVol* pVol) { return static_cast<uint32_t>(pVol->stVolInfo.dwClusterSize); }
inline uint32_t ClusterBits(const QFatVol* pVol) { return static_cast<uint32_t>(pVol->stVolInfo.dwClusterSizeBits); }
// Clusters a byte count occupies, without overflow for counts of 2 GiB and more.
inline uint32_t ClustersForSize(const QFatVol* pVol, uint32_t dwSize)
{
    return static_cast<uint32_t>((static_cast<uint64_t>(dwSize) + ClusterSize(pVol) - 1) >> ClusterBits(pVol));
}
inline bool IsEndOfChain(const FatVolInfo* pVI, uint32_t dwValue) { return pVI->pVolOp->pfIsEOF(dwValue); }
inline uint32_t VolMaxFileSize(const QFatVol* pVol) { return VolIsFat32(pVol) ? 0xFFFFFFFFu : 0x7FFFFFFFu; }

// A private-stack allocation released when it goes out of scope, in LIFO order.
class LocalBuffer {
public:
    LocalBuffer(uint32_t dwSize, ComCxt* pCxt) : m_dwSize(dwSize), m_pCxt(pCxt)
    {
        m_p = qfat_common_localMalloc(dwSize, pCxt);
    }
    ~LocalBuffer() { qfat_common_localFree(m_p, m_dwSize, m_pCxt); }
    LocalBuffer(const LocalBuffer&) = delete;
    LocalBuffer& operator=(const LocalBuffer&) = delete;
    template <typename T>
    T* As() const
    {
        return static_cast<T*>(m_p);
    }
    bool Ok() const { return m_p != nullptr; }

private:
    void* m_p;
    uint32_t m_dwSize;
    ComCxt* m_pCxt;
};

// A vectored-cluster description whose entries live on the private stack.
class LocalVC {
public:
    LocalVC(int32_t dwEntries, ComCxt* pCxt) : m_buf(dwEntries * sizeof(QFatVCE), pCxt)
    {
        m_vc.dwTotalEntryCount = dwEntries;
        m_vc.pVCE = m_buf.As<QFatVCE>();
        VC_INIT(&m_vc, VC_NO_OFFSET);
    }
    bool Ok() const { return m_buf.Ok(); }
    QFatVC* Get() { return &m_vc; }

private:
    LocalBuffer m_buf;
    QFatVC m_vc{};
};
constexpr int32_t QFAT_VC_ENTRIES = 128;
