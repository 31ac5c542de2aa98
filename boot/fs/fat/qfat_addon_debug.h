// The debug file "dunx.dbg": a fixed 64-sector file in the root kept for the engine's
// debug output, and the checks that keep every changing operation away from it. It
// exists only while the engine has a debug print buffer, which the boot loader never
// sets, so there the feature stays passive and no node is the debug file.
#pragma once

#include "qfat_core.h"

inline constexpr char16_t _DEBUG_FILE_NAME[] = u"dunx.dbg";
constexpr uint32_t _DEBUG_FILE_SECTOR_COUNT = 64, _DEBUG_FILE_SIG_1 = 0x67626466, _DEBUG_FILE_SIG_2 = 0x786E7564;

// The engine's debug print buffer; while it is null no volume keeps a debug file.
extern const uint8_t* _gpPrintBuffer;

// The head of the file's first sector, little-endian on disk: both signatures around the
// sector being filled and the offset in it.
struct DebugFileHeader {
    uint32_t dwSignature1, dwCurSectorIndex, dwCurOffset, dwSignature2;
};
constexpr uint32_t DEBUG_FILE_HEADER_SIZE = 16;
void qfat_debug_putHeader(uint8_t* pSector, const DebugFileHeader& stHeader);
DebugFileHeader qfat_debug_getHeader(const uint8_t* pSector);

// What a mounted volume knows of its debug file: one engine allocation holding this
// record, the header and current sectors and the file's sector numbers in file order.
struct DebugFileInfo {
    uint32_t dwFirstCluster;
    uint8_t* pHeaderSectorBuffer;
    uint8_t* pCurSectorBuffer;
    uint32_t* pdwSectorNumbers;
};

void qfat_debug_init();
void qfat_debug_terminate();
// Never fails the mount: whatever goes wrong leaves the volume without a debug file.
void qfat_debug_mount(QFatVol* pVol, ComCxt* pCxt);
void qfat_debug_umount(QFatVol* pVol);
bool qfat_debug_isDubugFile(const QFatNode* pNode);
QFatErr qfat_debug_isAccessible(const QFatNode* pNode);
