// The node operations of the glue: each finds the engine node behind the vnode, calls the
// engine and keeps the vnode in step (size, times, link count, ID, dirty marks).
#include <cstring>

#include "qfat_addon.h"
#include "qfat_addon_misc.h"
#include "qfat_addon_xattr.h"
#include "qfat_parvo.h"
#include "qfat_parvo_tables.h"
#include "fs/rz_bcache.h"

namespace {

constexpr uint32_t kNameUnits = MAX_FILE_NAME_LENGTH + 1;

void CopyName(wchar16* pDst, const wchar16* pwsName, uint32_t cchName)
{
    if (cchName > MAX_FILE_NAME_LENGTH)
        cchName = MAX_FILE_NAME_LENGTH;
    std::memcpy(pDst, pwsName, cchName * sizeof(wchar16));
    pDst[cchName] = 0;
}

void MarkDirty(VNODE* pVnode)
{
    VnodeMarkMetaDirty(pVnode);
    VcbMarkDirty(VnodeGetVcb(pVnode));
}

QFatErr RefreshTimes(VNODE* pVnode)
{
    QFatNodeStatus st;
    QFatErr r = QFAT_GetNodeStatus(NodeOf(pVnode), &st);
    if (r >= 0)
        updateVnodeTime(pVnode, &st);
    return r;
}

QFatErr recoveryDirtySizeNode(VNODE* pVnode)
{
    QFatNode* pNode = NodeOf(pVnode);
    QFatErr r = QFAT_ChangeSize(pNode, QFAT_GetSize(pNode), QFAT_CHANGE_SIZE_RECOVERY_DIRTY_SIZE);
    if (r >= 0)
        MarkDirty(pVnode);
    return r;
}

QFatErr RepairIfNeeded(VNODE* pVnode)
{
    QFatNode* pNode = NodeOf(pVnode);
    return pNode != nullptr && QFAT_NodeIsDirtySizeRDOnly(pNode) ? recoveryDirtySizeNode(pVnode) : QFAT_OK;
}

FERROR _open(FILE_CONTROL_BLOCK* pFcb)
{
    VNODE* pVnode = FcbGetVnode(pFcb);
    return errnoToParvo(QFAT_Open(NodeOf(pVnode), pVnode));
}

FERROR _close(FILE_CONTROL_BLOCK* pFcb)
{
    return errnoToParvo(QFAT_Close(NodeOf(FcbGetVnode(pFcb)), QFAT_NODE_CLOSE_DEC_REFERENCE));
}

FERROR _lookup(VNODE* pnParent, const wchar16* pwsName, uint32_t dwNameLen, LOOKUP_FLAG dwLookupFlag, VNODE** ppVnode)
{
    QFatNode* pParent = NodeOf(pnParent);
    uint32_t dwFlag = convertFlag(pLookupFlagTable, dwLookupFlag);
    if (dwLookupFlag & (LOOKUP_FOR_CREATE | LOOKUP_FOR_RENAME))
        dwFlag |= QFAT_LOOKUP_SET_CHILD;
    QFatNode* pNode = allocNode();
    if (pNode == nullptr)
        return FERROR_INSUFFICIENT_MEMORY;
    wchar16 name[kNameUnits];
    CopyName(name, pwsName, dwNameLen);
    QFatErr r = QFAT_Lookup(pParent, pNode, name, dwFlag, nullptr);
    if (r < 0) {
        bool bKept = (dwFlag & QFAT_LOOKUP_SET_CHILD) && r == QFAT_ENOENT && QFAT_GetChildPtr(pParent, false) == pNode;
        if (!bKept)
            freeNode(pNode);
        return errnoToParvo(r);
    }
    if (dwFlag & QFAT_LOOKUP_SET_CHILD)
        QFAT_GetChildPtr(pParent, true);
    bool bNew = false;
    r = setupVnode(VnodeGetVcb(pnParent), pnParent, pNode, ppVnode, &bNew);
    if (r < 0 || !bNew) {
        QFAT_Close(pNode, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
        freeNode(pNode);
        return errnoToParvo(r);
    }
    if (QFAT_NodeIsDirtySize(pNode) && !QFAT_VolIsReadOnly(QFAT_GetVol(pNode))) {
        r = recoveryDirtySizeNode(*ppVnode);
        if (r < 0) {
            // The VFS releases the vnode it is handed back; the node goes back to the pool here.
            VnodeSetNative(*ppVnode, nullptr);
            QFAT_Close(pNode, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
            freeNode(pNode);
            return errnoToParvo(r);
        }
    }
    return FERROR_NO_ERROR;
}

// A file, a directory, or with a target a symbolic link.
FERROR CreateNode(VNODE* pnParent, const wchar16* pwsName, uint32_t dwNameLen, QFatCreateFlag dwFlag, bool bDir,
                  VNODE** ppVnode, const wchar16* pwszTarget = nullptr)
{
    QFatNode* pParent = NodeOf(pnParent);
    QFatNode* pNode = QFAT_GetChildPtr(pParent, true);
    wchar16 name[kNameUnits];
    CopyName(name, pwsName, dwNameLen);
    if (pNode == nullptr) {
        pNode = allocNode();
        if (pNode == nullptr)
            return FERROR_INSUFFICIENT_MEMORY;
        dwFlag |= QFAT_CREATE_LOOKUP;
    }
    QFatErr r = pwszTarget != nullptr ? QFAT_CreateSymlink(pParent, pNode, name, pwszTarget, dwFlag, nullptr)
                : bDir                ? QFAT_Makedir(pParent, pNode, name, dwFlag, nullptr)
                                      : QFAT_Create(pParent, pNode, name, dwFlag, nullptr);
    if (r < 0) {
        freeNode(pNode);
        return errnoToParvo(r);
    }
    bool bNew = false;
    r = setupVnode(VnodeGetVcb(pnParent), pnParent, pNode, ppVnode, &bNew);
    if (r < 0) {
        if (bDir)
            QFAT_Removedir(pParent, pNode, false);
        else
            QFAT_Unlink(pParent, pNode, false);
        QFAT_Close(pNode, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
        freeNode(pNode);
        return errnoToParvo(r);
    }
    MarkDirty(*ppVnode);
    return FERROR_NO_ERROR;
}

FERROR _mkdir(VNODE* pnParent, const wchar16* pwsName, uint32_t dwNameLen, FILE_ATTR dwAttr, uint32_t, uint32_t,
              ACL_MODE, VNODE** ppVnode)
{
    return CreateNode(pnParent, pwsName, dwNameLen, dwAttr & QFAT_CREATE_ATTR_MASK, true, ppVnode);
}

FERROR _createSymlink(VNODE* pnParent, const wchar16* pwsName, uint32_t dwNameLen, FILE_ATTR dwAttr, uint32_t, uint32_t,
                      ACL_MODE, const wchar16* pwszTarget, VNODE** ppVnode)
{
    return CreateNode(pnParent, pwsName, dwNameLen, dwAttr & QFAT_CREATE_ATTR_MASK, false, ppVnode, pwszTarget);
}

FERROR _readSymlink(VNODE* pLink, wchar16* pBuf, uint32_t cchCapacity, uint32_t* pcchLength)
{
    int32_t dwLen = 0;
    QFatErr r = QFAT_ReadSymlink(NodeOf(pLink), pBuf, static_cast<int32_t>(cchCapacity), &dwLen);
    if (r < 0)
        return errnoToParvo(r);
    *pcchLength = static_cast<uint32_t>(dwLen);
    return FERROR_NO_ERROR;
}

FERROR _cleanDir(VNODE* pVnode)
{
    QFatErr r = QFAT_FSCtl(QFAT_FSCTL_CLEAN_DIR, NodeOf(pVnode), nullptr, nullptr);
    if (r >= 0)
        VcbMarkDirty(VnodeGetVcb(pVnode));
    return errnoToParvo(r);
}

// The engine's size change makes the clusters part of the file, so they are zeroed and
// the vnode takes the new size: clusters joined uninitialised would show whatever a
// deleted file left in them, and a vnode size behind the engine's would be written over
// it at the next sync.
FERROR _expandClusters(VNODE* pVnode, FILE_SIZE llSize)
{
    if (llSize >= 0x100000000ull)
        return FERROR_NOT_SUPPORTED;
    QFatNode* pNode = NodeOf(pVnode);
    if (llSize <= QFAT_GetSize(pNode))
        return FERROR_NO_ERROR;
    QFatErr r = RepairIfNeeded(pVnode);
    if (r >= 0)
        r = QFAT_ChangeSize(
            pNode, static_cast<uint32_t>(llSize),
            QFAT_CHANGE_SIZE_AVAILABLE | QFAT_CHANGE_SIZE_LAZY_SYNC | QFAT_CHANGE_SIZE_RECORD_DIRTY_SIZE);
    if (r < 0)
        return errnoToParvo(r);
    VnodeSetSize(pVnode, QFAT_GetSize(pNode));
    MarkDirty(pVnode);
    return FERROR_NO_ERROR;
}

FERROR _convertName(VNODE* pParent, const wchar16* pwszInputName, uint32_t dwSize, wchar16* pwsOutputName,
                    uint32_t dwOutputNameSize, CONVERT_TYPE dwConvertType)
{
    constexpr uint32_t kLongLimit = 256, kShortLimit = 13;
    QFatGetShortLongName info{NodeOf(pParent), nullptr, nullptr, 0, 0};
    // The engine reads a terminated name; the caller's is a pointer and a count.
    wchar16 name[kLongLimit + 1];
    uint32_t dwLimit = dwConvertType == FILE_NAME_LONG_TO_SHORT ? kLongLimit : kShortLimit;
    if (dwSize > dwLimit)
        return FERROR_NAME_TOO_LONG;
    std::memcpy(name, pwszInputName, dwSize * sizeof(wchar16));
    name[dwSize] = 0;
    uint32_t dwCmd = 0;
    if (dwConvertType == FILE_NAME_LONG_TO_SHORT) {
        info = {NodeOf(pParent), name, pwsOutputName, static_cast<int32_t>(dwSize),
                static_cast<int32_t>(dwOutputNameSize)};
        dwCmd = QFAT_FSCTL_GET_SHORT_NAME;
    } else if (dwConvertType == FILE_NAME_SHORT_TO_LONG) {
        info = {NodeOf(pParent), pwsOutputName, name, static_cast<int32_t>(dwOutputNameSize),
                static_cast<int32_t>(dwSize)};
        dwCmd = QFAT_FSCTL_GET_LONG_NAME;
    } else {
        return errnoToParvo(QFAT_EINVALID);
    }
    return errnoToParvo(QFAT_FSCtl(dwCmd, &info, nullptr, nullptr));
}

FERROR _setGuidMode(VNODE* pVnode, uint32_t dwUID, uint32_t dwGID, ACL_MODE wPerm)
{
    QFatExtendedDirEntryInfo info{dwUID, dwGID, wPerm};
    QFatErr r = QFAT_FSCtl(QFAT_FSCTL_SET_GUID_PERM, NodeOf(pVnode), &info, nullptr);
    if (r >= 0)
        MarkDirty(pVnode);
    return errnoToParvo(r);
}

// The attribute operations share one control command; the VFS's namespace ids and set
// flags are the engine's numbers.
QFatErr XattrCommand(VNODE* pVnode, QFatXAttrInfo info, uint32_t* pdwSize)
{
    uint32_t dwSize = 0;
    QFatErr r = QFAT_FSCtl(QFAT_FSCTL_EXTENDED_ATTRIBUTE, NodeOf(pVnode), &info, &dwSize);
    if (r >= 0 && pdwSize != nullptr)
        *pdwSize = dwSize;
    return r;
}

FERROR _setXattr(VNODE* pVnode, const char* pName, const void* pValue, uint32_t dwSize, uint32_t dwNamespace,
                 int32_t dwFlag)
{
    QFatXAttrInfo info{const_cast<char*>(pName),
                       const_cast<void*>(pValue),
                       static_cast<int32_t>(dwSize),
                       dwNamespace,
                       static_cast<QFatXAttrSetFlag>(dwFlag),
                       QFAT_XATTR_CMD_SET};
    QFatErr r = XattrCommand(pVnode, info, nullptr);
    if (r >= 0)
        MarkDirty(pVnode);
    return errnoToParvo(r);
}

FERROR _getXattr(VNODE* pVnode, const char* pName, void* pValue, uint32_t dwSize, uint32_t dwNamespace,
                 uint32_t* pdwSize)
{
    QFatXAttrInfo info{const_cast<char*>(pName),     pValue,
                       static_cast<int32_t>(dwSize), dwNamespace,
                       QFAT_XATTR_SET_FLAG_NONE,     QFAT_XATTR_CMD_GET};
    return errnoToParvo(XattrCommand(pVnode, info, pdwSize));
}

FERROR _listXattr(VNODE* pVnode, char* pBuf, uint32_t dwSize, uint32_t* pdwSize)
{
    QFatXAttrInfo info{pBuf, nullptr, static_cast<int32_t>(dwSize), 0, QFAT_XATTR_SET_FLAG_NONE, QFAT_XATTR_CMD_LIST};
    return errnoToParvo(XattrCommand(pVnode, info, pdwSize));
}

FERROR _removeXattr(VNODE* pVnode, const char* pName, uint32_t dwNamespace)
{
    QFatXAttrInfo info{const_cast<char*>(pName), nullptr, 0, dwNamespace, QFAT_XATTR_SET_FLAG_NONE,
                       QFAT_XATTR_CMD_REMOVE};
    QFatErr r = XattrCommand(pVnode, info, nullptr);
    if (r >= 0)
        MarkDirty(pVnode);
    return errnoToParvo(r);
}

FERROR _create(VNODE* pnParent, const wchar16* pwsName, uint32_t dwNameLen, FILE_ATTR dwAttr, uint32_t, uint32_t,
               ACL_MODE, VNODE** ppVnode)
{
    QFatCreateFlag dwFlag = dwAttr & QFAT_CREATE_ATTR_MASK;
    if (dwAttr & FILE_ATTR_FIFO)
        dwFlag |= QFAT_CREATE_FIFO;
    else if (dwAttr & FILE_ATTR_SOCKET)
        dwFlag |= QFAT_CREATE_SOCKET;
    return CreateNode(pnParent, pwsName, dwNameLen, dwFlag, false, ppVnode);
}

FERROR qfat_unlink(VNODE* pnParent, VNODE* pnTarget, uint32_t bIsOpened)
{
    QFatNode* pNode = NodeOf(pnTarget);
    QFatErr r;
    if (QFAT_NodeIsDir(pNode)) {
        r = QFAT_Removedir(NodeOf(pnParent), pNode, bIsOpened != 0);
    } else {
        r = RepairIfNeeded(pnTarget);
        if (r >= 0)
            r = QFAT_Unlink(NodeOf(pnParent), pNode, bIsOpened != 0);
    }
    if (r < 0)
        return errnoToParvo(r);
    if (bIsOpened)
        VnodeChangeIndex(pnTarget, QFAT_OPEN_UNLINK_VNODE_ID);
    VnodeSetLinkCnt(pnTarget, static_cast<uint16_t>(VnodeGetLinkCnt(pnTarget) - 1));
    MarkDirty(pnTarget);
    return FERROR_NO_ERROR;
}

FERROR deleteNode(VNODE* pnTarget)
{
    QFatNode* pNode = NodeOf(pnTarget);
    if (pNode == nullptr)
        return FERROR_NO_ERROR;
    QFatErr r = QFAT_NodeIsDir(pNode) ? QFAT_Removedir(nullptr, pNode, false) : QFAT_Unlink(nullptr, pNode, false);
    if (r >= 0)
        MarkDirty(pnTarget);
    return errnoToParvo(r);
}

FERROR move2(VNODE* pnSourceParent, VNODE* pnSource, VNODE* pnTargetParent, VNODE* pnTarget, const wchar16* pwszNewName,
             uint32_t dwNameLen, uint32_t, uint32_t bIsTargetOpened)
{
    QFatNode* pSrc = NodeOf(pnSource);
    uint32_t dwMax = QFAT_NodeIsDir(pSrc) ? MAX_DIR_NAME_LENGTH : MAX_FILE_NAME_LENGTH;
    if (dwNameLen > dwMax)
        return FERROR_NAME_TOO_LONG;
    QFatErr r = RepairIfNeeded(pnSource);
    if (r < 0)
        return errnoToParvo(r);
    wchar16 name[kNameUnits];
    CopyName(name, pwszNewName, dwNameLen);
    if (pnTarget != nullptr) {
        r = RepairIfNeeded(pnTarget);
        if (r >= 0)
            r = QFAT_Rename(NodeOf(pnSourceParent), pSrc, NodeOf(pnTargetParent), NodeOf(pnTarget), name,
                            bIsTargetOpened ? QFAT_RENAME_TARGET_OPENED : QFAT_RENAME_NONE);
    } else {
        QFatNode* pNew = allocNode();
        if (pNew == nullptr)
            return FERROR_INSUFFICIENT_MEMORY;
        r = QFAT_Rename(NodeOf(pnSourceParent), pSrc, NodeOf(pnTargetParent), pNew, name, QFAT_RENAME_LOOKUP);
        freeNode(pNew);
    }
    if (r < 0)
        return errnoToParvo(r);
    VnodeChangeIndex(pnSource, getInodeNumber(pSrc));
    MarkDirty(pnSourceParent);
    MarkDirty(pnSource);
    MarkDirty(pnTargetParent);
    if (pnTarget != nullptr) {
        MarkDirty(pnTarget);
        if (pnTarget != pnSource) {
            VnodeSetLinkCnt(pnTarget, static_cast<uint16_t>(VnodeGetLinkCnt(pnTarget) - 1));
            if (bIsTargetOpened)
                VnodeChangeIndex(pnTarget, QFAT_OPEN_UNLINK_VNODE_ID);
        }
    }
    return FERROR_NO_ERROR;
}

void FillDirectoryEntry(DIRECTORY_ENTRY* pEntry, const QFatNodeStatus& st)
{
    pEntry->dwFileAttribute = getVnodeAttr(st.dwAttr);
    getParvoDateTime(st.dwCTime, st.dwCTimeTenth, &pEntry->ftCreated);
    getParvoDateTime(st.dwATime, 0, &pEntry->ftLastAccessed);
    getParvoDateTime(st.dwMTime, 0, &pEntry->ftLastModified);
    pEntry->llFileSize = st.dwSize;
}

FERROR readdir(FILE_CONTROL_BLOCK* pFcb, const wchar16* pwszFileNameToSearch, DIRECTORY_ENTRY* pEntry,
               uint32_t* pdwNumberOfRead)
{
    VNODE* pDir = FcbGetVnode(pFcb);
    QFatReaddirStatInfo info{};
    QFatNodeStatus& st = info.stStat;
    const auto dwStart = static_cast<uint32_t>(FcbGetOffset(pFcb));
    info.dwOffset = dwStart;
    info.psName = pEntry->wszName;
    info.dwNameLen = kNameUnits;
    info.psNameToSearch = pwszFileNameToSearch;
    QFatErr r = QFAT_FSCtl(QFAT_FSCTL_READDIR_STAT, NodeOf(pDir), &info, nullptr);
    if (r < 0) {
        *pdwNumberOfRead = 0;
        return errnoToParvo(r);
    }
    // A pattern search moves the start past the entries it skipped; they count as read.
    *pdwNumberOfRead = info.dwOffsetNext - dwStart;
    QFatVol* pVol = QFAT_GetVol(NodeOf(pDir));
    pEntry->llVnodeID = getInodeNumber2(pVol, st.dwIno1, st.dwIno2);
    VNODE* pOpen = VcbFindVnode(VnodeGetVcb(pDir), pEntry->llVnodeID);
    if (pOpen != nullptr) {
        // A node in use may hold a newer size than its entry.
        r = NodeOf(pOpen) != nullptr ? QFAT_GetNodeStatus(NodeOf(pOpen), &st) : QFAT_OK;
        VnodeRelease(pOpen);
        if (r < 0)
            return errnoToParvo(r);
    }
    FillDirectoryEntry(pEntry, st);
    return FERROR_NO_ERROR;
}

FERROR readdirUnlink(VNODE* pVnode, FILE_CONTROL_BLOCK* pFcb, uint64_t)
{
    QFatNode* pNode = allocNode();
    if (pNode == nullptr)
        return errnoToParvo(QFAT_ENOMEM);
    QFatReaddirGetNodeInfo info{static_cast<uint32_t>(FcbGetOffset(pFcb)), 0, pNode, nullptr, 0};
    QFatErr r = QFAT_FSCtl(QFAT_FSCTL_READDIR_GET_NODE, NodeOf(pVnode), &info, nullptr);
    if (r >= 0 && QFAT_NodeIsDir(pNode))
        r = QFAT_EISDIR;
    if (r >= 0)
        r = QFAT_Unlink(NodeOf(pVnode), pNode, false);
    if (r >= 0)
        r = QFAT_Close(pNode, QFAT_NODE_CLOSE_SYNC | QFAT_NODE_CLOSE_RELEASE_RESOURCE);
    if (r >= 0)
        MarkDirty(pVnode);
    freeNode(pNode);
    return errnoToParvo(r);
}

FERROR destroyNode(VNODE* pVnode)
{
    QFatNode* pNode = NodeOf(pVnode);
    if (pNode == nullptr)
        return FERROR_NO_ERROR;
    // A close that failed still released the node's resources, so its slot goes back to
    // the pool whatever the answer: a vnode is recycled after this, and a slot kept
    // behind it would be lost for good.
    QFatErr r = QFAT_OK;
    if (!QFAT_NodeIsRoot(pNode)) {
        r = QFAT_Close(pNode, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
        freeNode(pNode);
    }
    VnodeSetNative(pVnode, nullptr);
    return errnoToParvo(r);
}

FERROR setAttributes(VNODE* pVnode, FILE_ATTR dwAttributes)
{
    QFatNodeStatus st;
    QFatErr r = QFAT_GetNodeStatus(NodeOf(pVnode), &st);
    if (r >= 0) {
        st.dwAttr = dwAttributes & QFAT_ATTR_MASK;
        r = QFAT_SetNodeStatus(NodeOf(pVnode), &st);
    }
    if (r >= 0)
        MarkDirty(pVnode);
    return errnoToParvo(r);
}

FERROR setFileTime(VNODE* pVnode, const SYS_TIME* pCreated, const SYS_TIME* pAccessed, const SYS_TIME* pModified)
{
    QFatNodeStatus st;
    QFatErr r = QFAT_GetNodeStatus(NodeOf(pVnode), &st);
    if (r >= 0) {
        if (pCreated != nullptr)
            st.dwCTime = getDosTime(pCreated) | (static_cast<uint32_t>(getDosDate(pCreated)) << 16);
        if (pAccessed != nullptr)
            st.dwATime = static_cast<uint32_t>(getDosDate(pAccessed)) << 16;
        if (pModified != nullptr)
            st.dwMTime = getDosTime(pModified) | (static_cast<uint32_t>(getDosDate(pModified)) << 16);
        r = QFAT_SetNodeStatus(NodeOf(pVnode), &st);
    }
    if (r >= 0)
        MarkDirty(pVnode);
    return errnoToParvo(r);
}

FERROR _permission(VNODE* pVnode, OPERATION_MODE dwMode)
{
    if (dwMode & OP_READ)
        return FERROR_NO_ERROR;
    return errnoToParvo(QFAT_CheckPermission(NodeOf(pVnode)));
}

FERROR _write(FILE_CONTROL_BLOCK* pFcb, const uint8_t* pBuffer, uint32_t dwBytesToWrite, uint32_t* pdwBytesWritten)
{
    VNODE* pVnode = FcbGetVnode(pFcb);
    QFatNode* pNode = NodeOf(pVnode);
    bool bSync = FcbIsSyncMode(pFcb) != 0, bDirect = FcbIsBypassMode(pFcb) != 0;
    QFatWriteFlag dwFlag = (bSync ? QFAT_WRITE_SYNC : 0) | (bDirect ? QFAT_WRITE_DIRECT_IO : 0);
    if (!FcbIsModtimeUpdate(pFcb) && !FcbIsAcstimeUpdate(pFcb))
        dwFlag |= QFAT_WRITE_NO_META_UPDATE;
    if (VnodeIsInitCluster(pVnode))
        dwFlag |= QFAT_WRITE_NO_INIT_CLUSTER;
    FILE_OFFSET llOffset = FcbGetOffset(pFcb);
    if (llOffset >= 0x100000000ull)
        return errnoToParvo(QFAT_ERANGE);
    QFatErr r = RepairIfNeeded(pVnode);
    if (r < 0)
        return errnoToParvo(r);
    if (bSync || bDirect)
        BcmSyncBuffer(VnodeGetVcb(pVnode), pVnode);
    else
        dwFlag |= QFAT_WRITE_RECORD_DIRTY_SIZE;
    int32_t n = QFAT_Write(pNode, static_cast<uint32_t>(llOffset), pBuffer, dwBytesToWrite, dwFlag);
    if (n > 0) {
        VnodeSetSize(pVnode, QFAT_GetSize(pNode));
        *pdwBytesWritten = static_cast<uint32_t>(n);
        if (!bSync)
            MarkDirty(pVnode);
        RefreshTimes(pVnode);
    }
    return n < 0 ? errnoToParvo(n) : FERROR_NO_ERROR;
}

FERROR _read(FILE_CONTROL_BLOCK* pFcb, uint8_t* pBuffer, uint32_t dwBytesToRead, uint32_t* pdwBytesRead)
{
    VNODE* pVnode = FcbGetVnode(pFcb);
    QFatReadFlag dwFlag =
        (FcbIsBypassMode(pFcb) ? QFAT_READ_DIRECT_IO : 0) | (FcbIsAcstimeUpdate(pFcb) ? QFAT_READ_UPDATE_ADATE : 0);
    FILE_OFFSET llOffset = FcbGetOffset(pFcb);
    if (llOffset >= 0x100000000ull)
        return errnoToParvo(QFAT_ERANGE);
    int32_t n = QFAT_Read(NodeOf(pVnode), static_cast<uint32_t>(llOffset), pBuffer, dwBytesToRead, dwFlag);
    if (n > 0)
        *pdwBytesRead = static_cast<uint32_t>(n);
    return n < 0 ? errnoToParvo(n) : FERROR_NO_ERROR;
}

FERROR _truncate(VNODE* pVnode, FILE_SIZE llFileSize, uint32_t bFillZero)
{
    if (llFileSize >= 0x100000000ull)
        return FERROR_NOT_SUPPORTED;
    QFatErr r = RepairIfNeeded(pVnode);
    if (r < 0)
        return errnoToParvo(r);
    QFatNode* pNode = NodeOf(pVnode);
    uint32_t c = QFAT_GetSize(pNode), n = static_cast<uint32_t>(llFileSize);
    QFatChangeSizeFlag dwFlag =
        (bFillZero ? 0 : QFAT_CHANGE_SIZE_NO_INIT_CLUSTER) | (n > c ? QFAT_CHANGE_SIZE_RECORD_DIRTY_SIZE : 0);
    r = QFAT_ChangeSize(pNode, n, dwFlag);
    if (r < 0)
        return errnoToParvo(r);
    if (n > c && !bFillZero && VnodeIsInitCluster(pVnode)) {
        uint32_t dwFilled = 0;
        FERROR e = VnodeFillZero(pVnode, c, n - c, &dwFilled);
        if (e != FERROR_NO_ERROR) {
            QFAT_ChangeSize(pNode, c, dwFlag);
            return e;
        }
    }
    VnodeSetSize(pVnode, n);
    MarkDirty(pVnode);
    RefreshTimes(pVnode);
    return FERROR_NO_ERROR;
}

FERROR syncFile(VNODE* pVnode, FILE_SIZE llValidFileSize, uint32_t bUpdateAccessTime, uint32_t bUpdateModifyTime)
{
    QFatNode* pNode = NodeOf(pVnode);
    if (pNode == nullptr || QFAT_NodeIsRoot(pNode))
        return FERROR_NO_ERROR;
    if (bUpdateAccessTime || bUpdateModifyTime) {
        QFatNodeStatus st;
        QFatErr r = QFAT_GetNodeStatus(pNode, &st);
        if (r >= 0) {
            SYS_TIME c, a, m;
            VnodeGetTimes(pVnode, &c, &a, &m);
            if (bUpdateAccessTime)
                st.dwATime = static_cast<uint32_t>(getDosDate(&a)) << 16;
            if (bUpdateModifyTime)
                st.dwMTime = getDosTime(&m) | (static_cast<uint32_t>(getDosDate(&m)) << 16);
            r = QFAT_SetNodeStatus(pNode, &st);
        }
        if (r < 0)
            return errnoToParvo(r);
    }
    QFatErr r = RepairIfNeeded(pVnode);
    if (r >= 0)
        r = QFAT_SyncNode(pNode, static_cast<uint32_t>(llValidFileSize));
    return errnoToParvo(r);
}

FERROR mapBlocks(VNODE* pVnode, uint32_t dwBlockIndex, uint32_t dwBlockCnt, uint32_t* pdwBlockNum,
                 uint32_t* pdwContBlockCnt)
{
    QFatNode* pNode = NodeOf(pVnode);
    QFatVol* pVol = QFAT_GetVol(pNode);
    const QFatLDevInfo* pInfo = QFAT_GetLDevInfo(pVol);
    QFatVCE entry{};
    QFatVC vc{1, VC_NO_OFFSET, 0, 0, &entry};
    uint32_t b = static_cast<uint32_t>(pInfo->dwBlockSizeBits);
    QFatErr r = QFAT_GetNodeClusters(pNode, dwBlockIndex << b, dwBlockCnt << b, &vc);
    if (r < 0)
        return errnoToParvo(r);
    if (vc.dwValidEntryCount == 0)
        return FERROR_INVALID;
    uint32_t dwSector = 0, dwMask = static_cast<uint32_t>(pInfo->dwBlockPerClusterMask);
    QFAT_GetSectorOfCluster(pVol, entry.dwCluster, &dwSector);
    *pdwBlockNum = (dwSector >> pInfo->dwFATSectorPerBlockBits) + (dwBlockIndex & dwMask);
    uint32_t dwCont = (entry.dwCount << pInfo->dwBlockPerClusterBits) - (dwBlockIndex & dwMask);
    if (dwBlockCnt < dwCont)
        dwCont -= static_cast<uint32_t>(pInfo->dwBlockPerCluster) - ((dwBlockIndex + dwBlockCnt) & dwMask);
    *pdwContBlockCnt = dwCont;
    return FERROR_NO_ERROR;
}

}  // namespace

void updateVnodeTime(VNODE* pVnode, const QFatNodeStatus* pStat)
{
    SYS_TIME c{}, a{}, m{};
    getParvoDateTime(pStat->dwCTime, pStat->dwCTimeTenth, &c);
    getParvoDateTime(pStat->dwMTime, 0, &m);
    getParvoDateTime(pStat->dwATime & 0xFFFF0000u, 0, &a);
    VnodeSetTimes(pVnode, &c, &a, &m);
}

QFatErr setupVnode(VOLUME_CONTROL_BLOCK* pVcb, VNODE* pVnodeParent, QFatNode* pNode, VNODE** ppVnode, bool* pbNew)
{
    uint64_t llID = getInodeNumber(pNode);
    QFatNodeStatus st;
    QFatErr r = QFAT_GetNodeStatus(pNode, &st);
    if (r < 0)
        return r;
    const FILE_OPERATIONS* pFop = &fopFile;
    const VNODE_OPERATIONS* pVop = &vopFile;
    if ((st.dwAttr & QFAT_ATTR_DIR) && !(st.dwAttr & QFAT_NODE_SPECIAL_FILES)) {
        pFop = &fopDir;
        pVop = &vopDir;
    } else if (st.dwAttr & QFAT_NODE_SYMLINK) {
        pFop = &fopSymlink;
        pVop = &vopSymlink;
    } else if (st.dwAttr & (QFAT_NODE_FIFO | QFAT_NODE_SOCKET)) {
        pFop = &fopFifoSocket;
        pVop = &vopFifoSocket;
    }
    uint32_t bNew = 0;
    VNODE* pVnode = VcbFindOrCreateVnode(pVcb, llID, pVnodeParent, pFop, pVop, &bNew);
    if (pVnode == nullptr)
        return QFAT_ENOMEM;
    *ppVnode = pVnode;
    *pbNew = bNew != 0;
    if (!bNew)
        return QFAT_OK;
    VnodeSetNative(pVnode, pNode);
    VnodeSetAttr(pVnode, getVnodeAttr(st.dwAttr));
    VnodeSetSize(pVnode, st.dwSize);
    VnodeSetAcl(pVnode, ACL_RWX);
    updateVnodeTime(pVnode, &st);
    VnodeSetLinkCnt(pVnode, 1);
    QFAT_NodeSetInode(pNode, pVnode);
    return QFAT_OK;
}

const FILE_OPERATIONS fopFile = {.pfnClose = _close, .pfnReadFile = _read, .pfnWriteFile = _write};
const FILE_OPERATIONS fopDir = {.pfnClose = _close, .pfnReadDirectory = readdir};
const FILE_OPERATIONS fopSymlink = {};
const FILE_OPERATIONS fopFifoSocket = {.pfnClose = _close};

const VNODE_OPERATIONS vopFile = {.pfnOpen = _open,
                                  .pfnUnlink = qfat_unlink,
                                  .pfnMove2 = move2,
                                  .pfnDeleteNode = deleteNode,
                                  .pfnDestroyNode = destroyNode,
                                  .pfnSetAttributes = setAttributes,
                                  .pfnSetFileSize = _truncate,
                                  .pfnSetFileTime = setFileTime,
                                  .pfnSetGuidMode = _setGuidMode,
                                  .pfnMapBlocks = mapBlocks,
                                  .pfnSyncFile = syncFile,
                                  .pfnPermission = _permission,
                                  .pfnExpandClusters = _expandClusters,
                                  .pfnSetXAttribute = _setXattr,
                                  .pfnGetXAttribute = _getXattr,
                                  .pfnListXAttributes = _listXattr,
                                  .pfnRemoveXAttribute = _removeXattr};
const VNODE_OPERATIONS vopDir = {.pfnOpen = _open,
                                 .pfnLookupChild = _lookup,
                                 .pfnCreateDirectory = _mkdir,
                                 .pfnCreateFile = _create,
                                 .pfnCreateSymlink = _createSymlink,
                                 .pfnUnlink = qfat_unlink,
                                 .pfnMove2 = move2,
                                 .pfnIndexUnlink = readdirUnlink,
                                 .pfnCleanDirectory = _cleanDir,
                                 .pfnDeleteNode = deleteNode,
                                 .pfnDestroyNode = destroyNode,
                                 .pfnSetAttributes = setAttributes,
                                 .pfnSetFileTime = setFileTime,
                                 .pfnSetGuidMode = _setGuidMode,
                                 .pfnSyncFile = syncFile,
                                 .pfnConvertName = _convertName,
                                 .pfnSetXAttribute = _setXattr,
                                 .pfnGetXAttribute = _getXattr,
                                 .pfnListXAttributes = _listXattr,
                                 .pfnRemoveXAttribute = _removeXattr};
const VNODE_OPERATIONS vopSymlink = {.pfnReadSymlink = _readSymlink,
                                     .pfnUnlink = qfat_unlink,
                                     .pfnMove2 = move2,
                                     .pfnDeleteNode = deleteNode,
                                     .pfnDestroyNode = destroyNode,
                                     .pfnSetAttributes = setAttributes,
                                     .pfnSetFileTime = setFileTime,
                                     .pfnSetGuidMode = _setGuidMode,
                                     .pfnSyncFile = syncFile,
                                     .pfnSetXAttribute = _setXattr,
                                     .pfnGetXAttribute = _getXattr,
                                     .pfnListXAttributes = _listXattr,
                                     .pfnRemoveXAttribute = _removeXattr};
const VNODE_OPERATIONS vopFifoSocket = {.pfnOpen = _open,
                                        .pfnUnlink = qfat_unlink,
                                        .pfnMove2 = move2,
                                        .pfnDeleteNode = deleteNode,
                                        .pfnDestroyNode = destroyNode,
                                        .pfnSetAttributes = setAttributes,
                                        .pfnSetFileTime = setFileTime,
                                        .pfnSetGuidMode = _setGuidMode,
                                        .pfnSyncFile = syncFile,
                                        .pfnPermission = _permission,
                                        .pfnSetXAttribute = _setXattr,
                                        .pfnGetXAttribute = _getXattr,
                                        .pfnListXAttributes = _listXattr,
                                        .pfnRemoveXAttribute = _removeXattr};
