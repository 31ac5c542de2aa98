#include "qfat_addon_debug.h"

namespace {
// The engine's debug print buffer: the boot loader has none.
const uint8_t* _gpPrintBuffer = nullptr;
}  // namespace

void qfat_debug_init() {}
void qfat_debug_terminate() {}

void qfat_debug_mount(QFatVol* pVol, ComCxt*)
{
    // Without a print buffer there is nothing to keep a file for; the volume has none.
    if (_gpPrintBuffer == nullptr)
        pVol->stAddon.pDFile = nullptr;
}

void qfat_debug_umount(QFatVol* pVol) { pVol->stAddon.pDFile = nullptr; }

bool qfat_debug_isDubugFile(const QFatNode* pNode)
{
    const auto* pInfo = static_cast<const DebugFileInfo*>(pNode->pVol->stAddon.pDFile);
    return pInfo != nullptr && pNode->dwCluster != 0 && pNode->dwCluster == pInfo->dwFirstCluster;
}

QFatErr qfat_debug_isAccessible(const QFatNode* pNode)
{
    return qfat_debug_isDubugFile(pNode) ? QFAT_EACCESS : QFAT_OK;
}
