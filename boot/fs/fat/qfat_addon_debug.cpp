#include "qfat_addon_debug.h"

#include <new>

#include "qfat_addon_xde.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "base/le_bytes.h"

const uint8_t* _gpPrintBuffer = nullptr;

namespace {

constexpr QFatCacheFlag kDataSync = QFAT_CACHE_DATA_FS | QFAT_CACHE_SYNC;

uint32_t DebugFileSize(const QFatVol* pVol) { return _DEBUG_FILE_SECTOR_COUNT << pVol->stVolInfo.wSectorSizeBits; }

// The record, both sector buffers and the sector list in one block of engine memory.
uint32_t InfoBytes(const QFatVol* pVol)
{
    constexpr uint32_t kRecord = (sizeof(DebugFileInfo) + 7) & ~7u;
    return kRecord + 2 * static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize) +
           _DEBUG_FILE_SECTOR_COUNT * sizeof(uint32_t);
}

DebugFileInfo* _allocInfo(const QFatVol* pVol)
{
    auto* pBlock = static_cast<uint8_t*>(qfat_common_allocMem(InfoBytes(pVol), 0));
    if (pBlock == nullptr)
        return nullptr;
    constexpr uint32_t kRecord = (sizeof(DebugFileInfo) + 7) & ~7u;
    const auto dwSector = static_cast<uint32_t>(pVol->stVolInfo.dwSectorSize);
    auto* pInfo = new (pBlock) DebugFileInfo{};
    pInfo->pHeaderSectorBuffer = pBlock + kRecord;
    pInfo->pCurSectorBuffer = pInfo->pHeaderSectorBuffer + dwSector;
    pInfo->pdwSectorNumbers = reinterpret_cast<uint32_t*>(pInfo->pCurSectorBuffer + dwSector);
    return pInfo;
}

void _freeInfo(const QFatVol* pVol, DebugFileInfo* pInfo)
{
    if (pInfo != nullptr)
        qfat_common_freeMem(pInfo, InfoBytes(pVol));
}

// Finds the file in the root, replacing one of the wrong size, or makes it: read-only,
// hidden and system, owned by 0/0 with read bits only, 64 sectors long.
QFatErr _openDebugFile(QFatVol* pVol, QFatNode* pNode, bool* pbNew, ComCxt* pCxt)
{
    QFatNode* pRoot = pVol->pRoot;
    QFatErr r = qfat_node_lookup(pRoot, pNode, _DEBUG_FILE_NAME, 0, QFAT_LOOKUP_FOR_CREATE, nullptr, pCxt);
    if (r >= 0 && pNode->dwSize == DebugFileSize(pVol) && !NodeIsDir(pNode)) {
        *pbNew = false;
        return QFAT_OK;
    }
    if (r >= 0) {
        if (NodeIsDir(pNode))
            return QFAT_EISDIR;
        r = qfat_file_unlink(pRoot, pNode, NODE_UNLINK_NO_LOG | NODE_UNLINK_NO_LOCK | NODE_UNLINK_SYNC, pCxt);
        if (r < 0)
            return r;
        // The unlinked node makes way for a fresh one of the same name.
        qfat_node_terminateNode(pNode);
        r = qfat_node_initNode(pVol, pRoot, pRoot->dwCluster, pNode, false);
        if (r < 0)
            return r;
        r = qfat_node_lookup(pRoot, pNode, _DEBUG_FILE_NAME, 0, QFAT_LOOKUP_FOR_CREATE, nullptr, pCxt);
        if (r >= 0)
            return QFAT_EEXIST;
    }
    if (r != QFAT_ENOENT)
        return r;
    XDEInfo stOwner{QFAT_ADDON_DEBUG_FILE_UID, QFAT_ADDON_DEBUG_FILE_GID, QFAT_ADDON_DEBUG_FILE_PERMISSION};
    r = qfat_node_create(pRoot, pNode, _DEBUG_FILE_NAME,
                         QFAT_CREATE_NO_LOCK | QFAT_CREATE_ATTR_RO | QFAT_CREATE_ATTR_HIDDEN | QFAT_CREATE_ATTR_SYS,
                         &stOwner, pCxt);
    if (r >= 0)
        r = qfat_file_changeSize(pNode, DebugFileSize(pVol), QFAT_CHANGE_SIZE_NO_LOCK, QFAT_CACHE_SYNC, pCxt);
    if (r >= 0)
        r = qfat_node_sync(pNode, DebugFileSize(pVol), NODE_SYNC_NO_LOCK, pCxt);
    *pbNew = true;
    return r;
}

// The volume sectors of the file, in file order, from its cluster runs.
QFatErr _listSectors(QFatNode* pNode, DebugFileInfo* pInfo, ComCxt* pCxt)
{
    QFatVol* pVol = pNode->pVol;
    LocalVC vc(static_cast<int32_t>(_DEBUG_FILE_SECTOR_COUNT), pCxt);
    if (!vc.Ok())
        return QFAT_ENOMEM;
    QFatErr r = qfat_file_getClusters(pNode, 0, DebugFileSize(pVol), vc.Get(), pCxt);
    if (r < 0)
        return r;
    const auto dwPerCluster = static_cast<uint32_t>(pVol->stVolInfo.wSectorPerCluster);
    uint32_t n = 0;
    for (int32_t i = 0; i < vc.Get()->dwValidEntryCount; ++i) {
        const QFatVCE& run = vc.Get()->pVCE[i];
        uint32_t dwFirst = qfat_misc_sectorOfCluster(pVol, run.dwCluster);
        for (uint32_t s = 0; s < run.dwCount * dwPerCluster && n < _DEBUG_FILE_SECTOR_COUNT; ++s)
            pInfo->pdwSectorNumbers[n++] = dwFirst + s;
    }
    return n == _DEBUG_FILE_SECTOR_COUNT ? QFAT_OK : QFAT_EFAT;
}

QFatErr _transferSector(QFatNode* pNode, uint32_t dwSector, uint8_t* pBuff, bool bRead, ComCxt* pCxt)
{
    int32_t n = qfat_readWriteSectors(pNode->pVol, pNode, dwSector, 1, pBuff, kDataSync, bRead, pCxt);
    return n < 0 ? n : QFAT_OK;
}

// A new file starts filling its second sector; an existing one must carry both signatures,
// and the sector it was filling is read back.
QFatErr _prepareSectors(QFatNode* pNode, DebugFileInfo* pInfo, bool bNew, ComCxt* pCxt)
{
    uint8_t* pHeader = pInfo->pHeaderSectorBuffer;
    const auto dwSectorSize = static_cast<uint32_t>(pNode->pVol->stVolInfo.dwSectorSize);
    if (bNew) {
        for (uint32_t i = 0; i < dwSectorSize; ++i)
            pHeader[i] = pInfo->pCurSectorBuffer[i] = 0;
        qfat_debug_putHeader(pHeader, DebugFileHeader{_DEBUG_FILE_SIG_1, 1, 0, _DEBUG_FILE_SIG_2});
        return _transferSector(pNode, pInfo->pdwSectorNumbers[0], pHeader, false, pCxt);
    }
    QFatErr r = _transferSector(pNode, pInfo->pdwSectorNumbers[0], pHeader, true, pCxt);
    if (r < 0)
        return r;
    DebugFileHeader stHeader = qfat_debug_getHeader(pHeader);
    if (stHeader.dwSignature1 != _DEBUG_FILE_SIG_1 || stHeader.dwSignature2 != _DEBUG_FILE_SIG_2 ||
        stHeader.dwCurSectorIndex >= _DEBUG_FILE_SECTOR_COUNT || stHeader.dwCurOffset >= dwSectorSize)
        return QFAT_EFAT;
    return _transferSector(pNode, pInfo->pdwSectorNumbers[stHeader.dwCurSectorIndex], pInfo->pCurSectorBuffer, true,
                           pCxt);
}

QFatErr _setUp(QFatVol* pVol, QFatNode* pNode, DebugFileInfo** ppInfo, ComCxt* pCxt)
{
    bool bNew = false;
    QFatErr r = _openDebugFile(pVol, pNode, &bNew, pCxt);
    if (r < 0)
        return r;
    *ppInfo = _allocInfo(pVol);
    if (*ppInfo == nullptr)
        return QFAT_ENOMEM;
    r = _listSectors(pNode, *ppInfo, pCxt);
    if (r >= 0)
        r = _prepareSectors(pNode, *ppInfo, bNew, pCxt);
    (*ppInfo)->dwFirstCluster = pNode->dwCluster;
    return r;
}

}  // namespace

void qfat_debug_putHeader(uint8_t* pSector, const DebugFileHeader& stHeader)
{
    le32_put(pSector + 0, stHeader.dwSignature1);
    le32_put(pSector + 4, stHeader.dwCurSectorIndex);
    le32_put(pSector + 8, stHeader.dwCurOffset);
    le32_put(pSector + 12, stHeader.dwSignature2);
}

DebugFileHeader qfat_debug_getHeader(const uint8_t* pSector)
{
    return DebugFileHeader{le32_get(pSector + 0), le32_get(pSector + 4), le32_get(pSector + 8), le32_get(pSector + 12)};
}

void qfat_debug_init() {}
void qfat_debug_terminate() {}

void qfat_debug_mount(QFatVol* pVol, ComCxt* pCxt)
{
    pVol->stAddon.pDFile = nullptr;
    // Without a print buffer there is nothing to keep a file for.
    if (_gpPrintBuffer == nullptr || pVol->pRoot == nullptr)
        return;
    LocalBuffer node(sizeof(QFatNode), pCxt);
    if (!node.Ok())
        return;
    QFatNode* pNode = node.As<QFatNode>();
    if (qfat_node_initNode(pVol, pVol->pRoot, pVol->pRoot->dwCluster, pNode, false) < 0)
        return;
    DebugFileInfo* pInfo = nullptr;
    if (_setUp(pVol, pNode, &pInfo, pCxt) >= 0 && pNode->dwCluster != 0)
        pVol->stAddon.pDFile = pInfo;
    else
        _freeInfo(pVol, pInfo);
    qfat_node_terminateNode(pNode);
}

void qfat_debug_umount(QFatVol* pVol)
{
    _freeInfo(pVol, static_cast<DebugFileInfo*>(pVol->stAddon.pDFile));
    pVol->stAddon.pDFile = nullptr;
}

bool qfat_debug_isDubugFile(const QFatNode* pNode)
{
    const auto* pInfo = static_cast<const DebugFileInfo*>(pNode->pVol->stAddon.pDFile);
    return pInfo != nullptr && pNode->dwCluster != 0 && pNode->dwCluster == pInfo->dwFirstCluster;
}

QFatErr qfat_debug_isAccessible(const QFatNode* pNode)
{
    return qfat_debug_isDubugFile(pNode) ? QFAT_EACCESS : QFAT_OK;
}
