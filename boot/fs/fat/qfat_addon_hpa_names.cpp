// The hidden area's naming rules: its root has no entry in the volume's root directory, so
// no listing shows it; a lookup of its exact name there is answered from the information
// record, whose entries stand in for the missing ones.
#include <cstring>

#include "qfat_addon_hpa.h"
#include "qfat_api.h"

namespace {

bool IsHPARoot(const QFatNode* pNode)
{
    const HPAInfo* pHPA = VOL_HPA(pNode->pVol);
    return pHPA != nullptr && pNode->dwCluster == pHPA->dwRootCluster;
}

}  // namespace

QFatErr qfat_hpa_lookup(QFatNode* pNodeParent, QFatNode*, const wchar16* psName, int32_t dwLen, uint32_t dwFlag,
                        FatGetNodeDe* pGetNodeDE)
{
    const HPAInfo* pHPA = VOL_HPA(pNodeParent->pVol);
    if (pHPA == nullptr || (dwFlag & QFAT_LOOKUP_FREE_DE) || !(pNodeParent->dwFlag & NODE_ROOT_DIR) ||
        !qfat_hpa_isRootName(pNodeParent->pVol, psName, dwLen))
        return QFAT_OK;
    // The entries sit where the record keeps them: an update of the root's own entry
    // rewrites the information sector, never a sector of the volume's root directory.
    const uint32_t dwCount = pHPA->dwEntryCount;
    FatGetNodeDe& n = *pGetNodeDE;
    n.dwCluster = pNodeParent->dwCluster;
    n.dwDeStartCluster = n.dwDeEndCluster = pHPA->dwInfoCluster;
    n.dwDeStartOffset = HPA_ROOT_DE_OFFSET;
    n.dwDeEndOffset = FAT_DE_SIZE * dwCount;
    n.dwDeSfnCluster = pHPA->dwInfoCluster;
    n.dwDeSfnOffset = n.dwDeEndOffset;
    memcpy(n.pDE, pHPA->pRootDe, FAT_DE_SIZE * dwCount);
    n.dwEntryCount = n.dwTotalEntryCount = static_cast<int32_t>(dwCount);
    return QFAT_DONE;
}

QFatErr qfat_hpa_afterLookup(QFatNode* pNodeParent, QFatNode* pNodeChild)
{
    const HPAInfo* pHPA = VOL_HPA(pNodeChild->pVol);
    if (pHPA == nullptr)
        return QFAT_OK;
    if (IsHPANode(pNodeParent))
        pNodeChild->stAddon.dwFlag |= ADDON_NODE_HPA;
    if (IsHPARoot(pNodeChild)) {
        pNodeChild->stAddon.dwFlag |= ADDON_NODE_HPA;
        pNodeChild->dwClusterOfParent = pHPA->dwInfoCluster;
    }
    return QFAT_OK;
}

QFatErr qfat_hpa_initNode(QFatNode* pNodeParent, QFatNode* pNodeChild)
{
    if (VOL_HPA(pNodeChild->pVol) != nullptr && pNodeParent != nullptr && IsHPANode(pNodeParent))
        pNodeChild->stAddon.dwFlag |= ADDON_NODE_HPA;
    return QFAT_OK;
}

QFatErr qfat_hpa_removeDir(QFatNode* pNode) { return IsHPARoot(pNode) ? QFAT_EACCESS : QFAT_OK; }

QFatErr qfat_hpa_setStatus(QFatNode* pNode) { return IsHPARoot(pNode) ? QFAT_EACCESS : QFAT_OK; }

QFatErr qfat_hpa_rename(QFatNode* pNodeSrc, QFatNode* pNodeDesParent, QFatNode* pNodeDes, QFatNode* pNodeDesNew)
{
    if (VOL_HPA(pNodeSrc->pVol) == nullptr)
        return QFAT_OK;
    QFatNode* pTarget = (pNodeDes->dwFlag & NODE_VALID) ? pNodeDes : pNodeDesNew;
    if (IsHPARoot(pNodeSrc) || ((pTarget->dwFlag & NODE_VALID) && IsHPARoot(pTarget)))
        return QFAT_EACCESS;
    if (IsHPANode(pNodeSrc) != IsHPANode(pTarget) || IsHPANode(pNodeSrc) != IsHPANode(pNodeDesParent))
        return QFAT_ENOSUPPORT;
    return QFAT_OK;
}
