// The engine's global record, its initialisation and termination in a fixed order, the
// core control commands and the core lock.
#include <cstring>

#include "qfat_addon.h"
#include "qfat_al.h"
#include "qfat_api.h"
#include "qfat_modules.h"
#include "qfatfs_api.h"

namespace {

QFatMainInfo gstQFatMain;

constexpr uint32_t INIT_COMMON = 0x01, INIT_DIR = 0x02, INIT_FILE = 0x04, INIT_NODE = 0x08, INIT_VOL = 0x10,
                   INIT_QFATFS = 0x20, INIT_ADDON = 0x40, INIT_AL = 0x80, INIT_ALL = 0xFF;

QFatVol* Vol(void* p) { return static_cast<QFatVol*>(p); }
bool Mounted(void* p) { return (Vol(p)->dwFlag & VOL_MOUNTED) != 0; }

QFatErr _fsctlIsVolFAT32(void* p0, void* p1, void*, ComCxt*)
{
    if (!(gstQFatMain.dwFlag & QFAT_MAIN_INIT))
        return QFAT_EINIT;
    if (p0 == nullptr || p1 == nullptr)
        return QFAT_EINVALID;
    *static_cast<bool*>(p1) = VolIsFat32(Vol(p0));
    return QFAT_OK;
}
QFatErr _fsctlGetRootClusterNo(void* p0, void* p1, void*, ComCxt*)
{
    if (!(gstQFatMain.dwFlag & QFAT_MAIN_INIT))
        return QFAT_EINIT;
    if (p0 == nullptr || p1 == nullptr)
        return QFAT_EINVALID;
    if (!Mounted(p0))
        return QFAT_EACCESS;
    *static_cast<uint32_t*>(p1) = Vol(p0)->pRoot->dwCluster;
    return QFAT_OK;
}
QFatErr _fsctlGetRootNode(void* p0, void* p1, void*, ComCxt*)
{
    if (p0 == nullptr || p1 == nullptr)
        return QFAT_EINVALID;
    if (!Mounted(p0))
        return QFAT_EACCESS;
    *static_cast<QFatNode*>(p1) = *Vol(p0)->pRoot;
    return QFAT_OK;
}
QFatErr _fsctlSyncVol(void* p0, void*, void*, ComCxt* pCxt)
{
    if (p0 == nullptr)
        return QFAT_EINVALID;
    if (!Mounted(p0))
        return QFAT_EACCESS;
    return qfat_vol_sync(Vol(p0), true, pCxt);
}
QFatErr _fsctlIsValidBootSector(void* p0, void*, void*, ComCxt*)
{
    if (p0 == nullptr)
        return QFAT_EINVALID;
    return QFATFS_IsValidBootSector(static_cast<const uint8_t*>(p0));
}
// The sector cache of one sector size in memory the caller lends until it takes it back.
QFatErr _fsctlAddCache(void* p0, void*, void*, ComCxt* pCxt)
{
    if (p0 == nullptr)
        return QFAT_EINVALID;
    const auto* pAdd = static_cast<const QFatAddCache*>(p0);
    return QFATFS_AddCache(pAdd->pBuff, pAdd->dwSize, pAdd->dwSectorSize, pCxt);
}
QFatErr _fsctlRemoveCache(void* p0, void*, void*, ComCxt* pCxt)
{
    if (p0 == nullptr)
        return QFAT_EINVALID;
    return QFATFS_RemoveCache(static_cast<QFatRemoveCache*>(p0)->pBuff, pCxt);
}
// QFAT_OK1 with the cache's memory in the record when a cache of its sector size exists.
QFatErr _fsctlChkCache(void* p0, void*, void*, ComCxt* pCxt)
{
    if (p0 == nullptr)
        return QFAT_EINVALID;
    auto* pRecord = static_cast<QFatAddCache*>(p0);
    QFatCheckCache check{pRecord->pBuff, pRecord->dwSize, pRecord->dwSectorSize};
    QFatErr r = QFATFS_ChkCache(&check, pCxt);
    pRecord->pBuff = check.pBuff;
    return r;
}
QFatErr _fsctlLDevIO(void* p0, void* p1, void*, ComCxt* pCxt)
{
    if (p0 == nullptr || p1 == nullptr)
        return QFAT_EINVALID;
    return qfat_misc_ldevIO(Vol(p0), static_cast<QFatLDevIO*>(p1), pCxt);
}

using FSCtlHandler = QFatErr (*)(void*, void*, void*, ComCxt*);
const FSCtlHandler pFSCtlCmdTable[] = {_fsctlIsVolFAT32,  _fsctlGetRootClusterNo,  _fsctlGetRootNode,
                                       _fsctlSyncVol,     _fsctlIsValidBootSector, _fsctlAddCache,
                                       _fsctlRemoveCache, _fsctlChkCache,          _fsctlLDevIO};

QFatErr qfat_main_cacheCallBack(FatVolInfo* pVI, uint32_t dwSector, QFatCacheFlag dwFlag, ComCxt* pCxt)
{
    // The geometry record is a member of its volume record.
    auto* pVol = reinterpret_cast<QFatVol*>(reinterpret_cast<uint8_t*>(pVI) - offsetof(QFatVol, stVolInfo));
    return qfat_addon_cacheCallBack(pVol, dwSector, dwFlag, pCxt);
}

QFatErr Terminate(bool bCheckInit, uint32_t dwState)
{
    if (bCheckInit && !(gstQFatMain.dwFlag & QFAT_MAIN_INIT))
        return QFAT_EINIT;
    QFatErr r = 0;
    if (dwState & INIT_ADDON)
        r |= qfat_addon_terminate();
    if (dwState & INIT_QFATFS)
        r |= QFATFS_Terminate();
    if (dwState & INIT_VOL)
        r |= qfat_vol_terminate();
    if (dwState & INIT_NODE)
        r |= qfat_node_terminate();
    if (dwState & INIT_FILE)
        r |= qfat_file_terminate();
    if (dwState & INIT_DIR)
        r |= qfat_dir_terminate();
    if (dwState & INIT_COMMON)
        r |= qfat_common_terminate();
    if (dwState & INIT_AL)
        r |= qfat_al_terminate();
    gstQFatMain.dwFlag = QFAT_MAIN_NONE;
    return r;
}

}  // namespace

QFatMainInfo* qfat_main_getMainInfo() { return &gstQFatMain; }

uint32_t qfat_main_nextTimeStamp() { return ++gstQFatMain.dwCurTimeStamp; }

QFatErr qfat_main_init(bool bForce)
{
    if ((gstQFatMain.dwFlag & QFAT_MAIN_INIT) && !bForce)
        return QFAT_EINIT_ALREADY;
    // A forced start keeps the time stamps running, so nodes of a volume mounted before
    // never look valid for a volume mounted after.
    uint32_t dwStamp = gstQFatMain.dwCurTimeStamp;
    std::memset(&gstQFatMain, 0, sizeof(gstQFatMain));
    gstQFatMain.dwCurTimeStamp = dwStamp;
    QFatErr r = qfat_al_init();
    if (r < 0)
        return r;
    uint32_t dwState = INIT_AL;
    struct Step {
        uint32_t dwBit;
        QFatErr (*pfInit)(bool);
    };
    const Step steps[] = {
        {INIT_COMMON, [](bool) { return qfat_common_init(); }}, {INIT_DIR, [](bool) { return qfat_dir_init(); }},
        {INIT_FILE, [](bool) { return qfat_file_init(); }},     {INIT_NODE, [](bool) { return qfat_node_init(); }},
        {INIT_VOL, [](bool) { return qfat_vol_init(); }},       {INIT_QFATFS, [](bool b) { return QFATFS_Init(b); }},
        {INIT_ADDON, [](bool b) { return qfat_addon_init(b); }}};
    for (const Step& s : steps) {
        dwState |= s.dwBit;
        r = s.pfInit(bForce);
        if (r < 0) {
            Terminate(false, dwState);
            return r;
        }
    }
    ComCxt cxt{};
    r = qfat_cxt_create(&cxt);
    if (r >= 0) {
        r = QFATFS_RegisterCacheCallback(qfat_main_cacheCallBack, true, &cxt);
        qfat_cxt_delete(&cxt);
    }
    if (r < 0) {
        Terminate(false, dwState);
        return r;
    }
    gstQFatMain.dwFlag = QFAT_MAIN_INIT;
    return QFAT_OK;
}

QFatErr qfat_main_terminate() { return Terminate(true, INIT_ALL); }

QFatErr qfat_main_fsctl(uint32_t dwCmd, void* pParam0, void* pParam1, void* pParam2, ComCxt* pCxt)
{
    if (dwCmd & QFAT_FSCTL_ADDON_BASE)
        return qfat_addon_fsctl(dwCmd, pParam0, pParam1, pParam2, pCxt);
    if (dwCmd < QFAT_FSCTL_VOL_IS_FAT32 || dwCmd > QFAT_FSCTL_CORE_END)
        return QFAT_ENOSUPPORT;
    return pFSCtlCmdTable[(dwCmd & QFAT_FSCTL_CORE_MASK) - 1](pParam0, pParam1, pParam2, pCxt);
}

QFatErr qfat_core_lock(ComCxt* pCxt)
{
    ++pCxt->dwLockCore;
    pCxt->dwFlag |= COM_FLAG_CORE_LOCKED;
    return QFAT_OK;
}

QFatErr qfat_core_unlock(ComCxt* pCxt)
{
    if (!(pCxt->dwFlag & COM_FLAG_CORE_LOCKED))
        return QFAT_OK;
    if (--pCxt->dwLockCore == 0)
        pCxt->dwFlag &= ~COM_FLAG_CORE_LOCKED;
    return QFAT_OK;
}
