// The debug file "dunx.dbg": a fixed 64-sector file in the root kept for the engine's
// debug output, and the checks that keep every changing operation away from it. It
// exists only while the engine has a debug print buffer, which the boot loader never
// sets, so here the feature stays passive and no node is the debug file.
#pragma once

#include "qfat_core.h"

inline constexpr char16_t _DEBUG_FILE_NAME[] = u"dunx.dbg";
constexpr uint32_t _DEBUG_FILE_SECTOR_COUNT = 64, _DEBUG_FILE_SIG_1 = 0x67626466, _DEBUG_FILE_SIG_2 = 0x786E7564;

// What a mounted volume knows of its debug file.
struct DebugFileInfo {
    uint32_t dwFirstCluster;
    uint8_t* pHeaderSectorBuffer;
    uint8_t* pCurSectorBuffer;
    uint32_t* pdwSectorNumbers;
};

void qfat_debug_init();
void qfat_debug_terminate();
void qfat_debug_mount(QFatVol* pVol, ComCxt* pCxt);
void qfat_debug_umount(QFatVol* pVol);
bool qfat_debug_isDubugFile(const QFatNode* pNode);
QFatErr qfat_debug_isAccessible(const QFatNode* pNode);
