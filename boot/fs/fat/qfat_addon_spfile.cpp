#include "qfat_addon_spfile.h"

#include "qfat_api.h"
#include "qfat_modules.h"

namespace {

constexpr uint32_t kLinkFileMax = SymlinkFileSize(QFAT_SYMLINK_MAX_PATH_LEN - 1);
// Files this short are never links.
constexpr uint32_t kNotLinkMax = 16;
// Field offsets of a link's data: its head, and its tail from the end of the path's
// alignment on.
namespace SymlinkInfo1 {
constexpr uint32_t dwSignature1 = 0, bCrtTimeTenth = 4, bPadding = 5, wPathLen = 6, kPath = 8;
}
namespace SymlinkInfo2 {
constexpr uint32_t dwCheckSum = 0, dwSignature2 = 4, kSize = 8;
}

bool Active(const QFatVol* pVol) { return (pVol->dwFlag & VOL_ADDON_SPECIAL_FILES) != 0; }

uint32_t RotateLeft13(uint32_t h) { return (h << 13) | (h >> 19); }

// Lays out a link's data: signature, real tenths, path, terminator, checksum, signature.
void BuildLinkData(uint8_t* p, const wchar16* psPath, uint32_t dwLen, uint8_t bTenth)
{
    uint32_t dwSize = SymlinkFileSize(dwLen);
    for (uint32_t i = 0; i < dwSize; ++i)
        p[i] = 0;
    le32_put(p + SymlinkInfo1::dwSignature1, _SYMLINK_SIG_1);
    p[SymlinkInfo1::bPadding] = 0;
    p[SymlinkInfo1::bCrtTimeTenth] = bTenth;
    le16_put(p + SymlinkInfo1::wPathLen, dwLen);
    for (uint32_t i = 0; i < dwLen; ++i)
        le16_put(p + SymlinkInfo1::kPath + 2 * i, psPath[i]);
    uint8_t* pTail = p + dwSize - SymlinkInfo2::kSize;
    le32_put(pTail + SymlinkInfo2::dwCheckSum, _getTargetPathCheckSum(psPath, dwLen));
    le32_put(pTail + SymlinkInfo2::dwSignature2, _SYMLINK_SIG_2);
}

// Reads a link's data and checks it; QFAT_EINVALID when the data is not a link.
QFatErr _getPathAndTimeTenth(QFatNode* pNode, wchar16* psPath, uint32_t dwCapacity, uint32_t* pdwLen, uint8_t* pbTenth,
                             ComCxt* pCxt)
{
    uint32_t dwSize = pNode->dwSize;
    if (dwSize < SymlinkFileSize(0) || dwSize > kLinkFileMax)
        return QFAT_EINVALID;
    uint8_t data[kLinkFileMax];
    int32_t n = qfat_file_read(pNode, 0, data, dwSize, QFAT_READ_NONE, pCxt);
    if (n != static_cast<int32_t>(dwSize))
        return n < 0 ? n : QFAT_EIO;
    uint32_t dwLen = le16_get(data + SymlinkInfo1::wPathLen);
    const uint8_t* pTail = data + dwSize - SymlinkInfo2::kSize;
    if (le32_get(data + SymlinkInfo1::dwSignature1) != _SYMLINK_SIG_1 || dwSize != SymlinkFileSize(dwLen) ||
        le32_get(pTail + SymlinkInfo2::dwSignature2) != _SYMLINK_SIG_2)
        return QFAT_EINVALID;
    if (dwLen > dwCapacity)
        return QFAT_ENOMEM;
    for (uint32_t i = 0; i < dwLen; ++i)
        psPath[i] = le16_get(data + SymlinkInfo1::kPath + 2 * i);
    if (dwLen < dwCapacity)
        psPath[dwLen] = 0;
    if (_getTargetPathCheckSum(psPath, dwLen) != le32_get(pTail + SymlinkInfo2::dwCheckSum))
        return QFAT_EINVALID;
    *pdwLen = dwLen;
    if (pbTenth != nullptr)
        *pbTenth = data[SymlinkInfo1::bCrtTimeTenth];
    return QFAT_OK;
}

struct LinkPath {
    const wchar16* psPath;
    uint32_t dwLen;
};

// The data keeps the entry's own creation tenths; the entry's become the link's marker.
void SealLink(QFatNode* pChild, NodeCreateBody* pBody)
{
    const auto* pPath = static_cast<const LinkPath*>(pBody->pArg);
    BuildLinkData(pBody->pData, pPath->psPath, pPath->dwLen, pChild->stDE.bCrtTimeTenth);
    pChild->stDE.bCrtTimeTenth = _SYMLINK_CRT_TIME_TENTH;
}

}  // namespace

uint32_t _getTargetPathCheckSum(const wchar16* psPath, uint32_t dwLen)
{
    uint32_t h = 0;
    for (uint32_t i = 0; i < dwLen; ++i) {
        h += psPath[i];
        h -= RotateLeft13(h);
    }
    return h;
}

QFatErr qfat_spfile_init() { return QFAT_OK; }

QFatErr qfat_spfile_mount(QFatVol* pVol, QFatMountFlag dwFlag)
{
    if (dwFlag & QFAT_MOUNT_SPECIAL_FILES)
        pVol->dwFlag |= VOL_ADDON_SPECIAL_FILES;
    return QFAT_OK;
}

void qfat_spfile_create(QFatNode* pChild, uint32_t dwCreateFlag)
{
    if (!Active(pChild->pVol))
        return;
    if (dwCreateFlag & QFAT_CREATE_FIFO) {
        pChild->stDE.bCrtTimeTenth = _FIFO_CRT_TIME_TENTH;
        pChild->stAddon.dwFlag |= ADDON_NODE_FIFO;
    } else if (dwCreateFlag & QFAT_CREATE_SOCKET) {
        pChild->stDE.bCrtTimeTenth = _SOCKET_CRT_TIME_TENTH;
        pChild->stAddon.dwFlag |= ADDON_NODE_SOCKET;
    }
}

// A link is made whole: its data goes to free clusters first, then one log record names
// its entry set and its chain, then the chain and the marked entry are written.
QFatErr qfat_spfile_createSymlink(QFatNode* pParent, QFatNode* pChild, const wchar16* psName, const wchar16* psPath,
                                  uint32_t dwFlag, const XDEInfo* pInfo, ComCxt* pCxt)
{
    QFatVol* pVol = pParent->pVol;
    if (!Active(pVol))
        return QFAT_ENOSUPPORT;
    if (NodeIsStale(pParent))
        return QFAT_EXDEV;
    if (VolIsRdOnly(pVol))
        return QFAT_EROFS;
    uint32_t dwLen = 0;
    while (dwLen < static_cast<uint32_t>(QFAT_SYMLINK_MAX_PATH_LEN) && psPath[dwLen] != 0)
        ++dwLen;
    if (dwLen == 0 || dwLen >= static_cast<uint32_t>(QFAT_SYMLINK_MAX_PATH_LEN))
        return QFAT_EINVALID;
    uint32_t dwCreate = (dwFlag & (QFAT_CREATE_ATTR_MASK | QFAT_CREATE_LOOKUP | QFAT_CREATE_EXCL)) &
                        ~(QFAT_CREATE_ATTR_DIR | QFAT_CREATE_ATTR_VOLUME | QFAT_CREATE_ATTR_RO);
    uint8_t data[kLinkFileMax];
    LinkPath path{psPath, dwLen};
    NodeCreateBody body{data, SymlinkFileSize(dwLen), SealLink, &path};
    QFatErr r = qfat_node_createWithBody(pParent, pChild, psName, dwCreate, const_cast<XDEInfo*>(pInfo), &body, pCxt);
    if (r < 0)
        return r;
    pChild->stAddon.dwFlag |= ADDON_NODE_SYMLINK;
    return QFAT_OK;
}

QFatErr qfat_spfile_readSymlink(QFatNode* pNode, wchar16* psPath, int32_t dwLen, int32_t* pdwLen, uint8_t* pbTenth,
                                ComCxt* pCxt)
{
    if (!Active(pNode->pVol))
        return QFAT_ENOSUPPORT;
    if (NodeIsStale(pNode))
        return QFAT_EXDEV;
    if (!(pNode->stAddon.dwFlag & ADDON_NODE_SYMLINK) || dwLen <= 0)
        return QFAT_EINVALID;
    VolUse use(pNode->pVol, false, false);
    uint32_t dwGot = 0;
    QFatErr r = _getPathAndTimeTenth(pNode, psPath, static_cast<uint32_t>(dwLen), &dwGot, pbTenth, pCxt);
    if (r >= 0)
        *pdwLen = static_cast<int32_t>(dwGot);
    return r;
}

// FIFOs and sockets are known again by their marker on an empty file, so that they
// keep their kind across mounts.
QFatErr qfat_spfile_afterLookup(QFatNode* pNode, uint8_t* pbTenth, ComCxt* pCxt)
{
    if (!Active(pNode->pVol) || NodeIsDir(pNode))
        return QFAT_OK;
    uint8_t bMarker = pNode->stDE.bCrtTimeTenth;
    if (pNode->dwSize == 0 && (bMarker == _FIFO_CRT_TIME_TENTH || bMarker == _SOCKET_CRT_TIME_TENTH)) {
        pNode->stAddon.dwFlag |= bMarker == _FIFO_CRT_TIME_TENTH ? ADDON_NODE_FIFO : ADDON_NODE_SOCKET;
        return QFAT_OK;
    }
    if (bMarker != _SYMLINK_CRT_TIME_TENTH)
        return QFAT_OK;
    if (pNode->dwSize <= kNotLinkMax || pNode->dwSize > kLinkFileMax)
        return QFAT_OK;
    wchar16 path[QFAT_SYMLINK_MAX_PATH_LEN];
    uint32_t dwLen = 0;
    QFatErr r = _getPathAndTimeTenth(pNode, path, (pNode->dwSize - 16) / 2, &dwLen, pbTenth, pCxt);
    if (r >= 0)
        pNode->stAddon.dwFlag |= ADDON_NODE_SYMLINK;
    // Data that is not a link leaves a regular file.
    return r == QFAT_EINVALID || r == QFAT_ENOMEM ? QFAT_OK : r;
}

void qfat_spfile_rename(const QFatNode* pSrc, QFatNode* pNew)
{
    if (!Active(pSrc->pVol))
        return;
    pNew->stAddon.dwFlag =
        (pNew->stAddon.dwFlag & ~ADDON_NODE_SPECIAL_FILES) | (pSrc->stAddon.dwFlag & ADDON_NODE_SPECIAL_FILES);
    pNew->stDE.bCrtTimeTenth = pSrc->stDE.bCrtTimeTenth;
}

QFatErr qfat_spfile_setStatus(QFatNode* pNode, QFatNodeStatus* pStatus, ComCxt* pCxt)
{
    if (!Active(pNode->pVol))
        return QFAT_OK;
    AddonNodeFlag f = pNode->stAddon.dwFlag;
    if (f & ADDON_NODE_SYMLINK) {
        // A link whose data cluster is not on the volume keeps its data untouched.
        if (!IsDataCluster(VI(pNode), pNode->dwCluster))
            return QFAT_EFAT;
        auto bTenth = static_cast<uint8_t>(pStatus->dwCTimeTenth);
        int32_t n = qfat_readWritePartialCluster(pNode->pVol, pNode, pNode->dwCluster, SymlinkInfo1::bCrtTimeTenth, 1,
                                                 &bTenth, false, QFAT_CACHE_SYNC, pCxt);
        if (n != 1)
            return QFAT_EIO;
        pStatus->dwCTimeTenth = _SYMLINK_CRT_TIME_TENTH;
    } else if (f & ADDON_NODE_FIFO) {
        pStatus->dwCTimeTenth = _FIFO_CRT_TIME_TENTH;
    } else if (f & ADDON_NODE_SOCKET) {
        pStatus->dwCTimeTenth = _SOCKET_CRT_TIME_TENTH;
    }
    return QFAT_OK;
}
