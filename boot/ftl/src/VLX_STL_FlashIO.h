// Every flash access of the sector layer, turned into calls of the block management layer:
// reads with and without spare words, the checking read, programs of whole, partial and
// consecutive pages with their markers, erases and copies with replaced pieces. Addresses
// here are relative to the partition; the partition's first unit and page are added here.
#pragma once

#include "VLX_STL_Part.h"

#include <cstdint>

constexpr uint32_t STL_MAX_EXT_SDATA = 32, STL_MAX_RNDIN = 32;
// Random-in offsets from here on address the spare record: 0x4004 the three sector-layer
// words, 0x4010 on the extension words.
constexpr uint16_t STL_RNDIN_SDATA_OFFSET = 0x4004, STL_RNDIN_EXT_OFFSET = 0x4010;
// Failures of the checking read that are retried before the last one is returned.
constexpr uint32_t STL_CHECK_READ_TRIES = 4;
// Read-disturbance results the checking read accepts before it gives up: the block layer's
// forced refresh normally ends them after the first.
constexpr uint32_t STL_CHECK_READ_MAX_DISTURBED = 16;

using VFLRndInArg = BMLRndInArg;

struct VFLExtParam {
    uint32_t aExtSData[STL_MAX_EXT_SDATA];
    VFLRndInArg astRndIn[STL_MAX_RNDIN];
    uint16_t nNumExtSData;
    uint16_t nNumRndIn;
    uint32_t nSrcVpn, nDstVpn;
};

struct VFLParam {
    uint8_t* pData;
    uint32_t nLpn;
    uint32_t bUserData;
    uint32_t bPgSizeBuf;
    uint32_t bSpare;
    uint32_t nSData1, nSData2, nSData3;
    uint32_t nBitmap;
    uint32_t nNumOfPgs;
    VFLExtParam* pExtParam;
};

constexpr uint32_t STL_MAX_BURST_PGS = 64;

// What the flash accesses of one zone need: its volume, its partition's environment and the
// cluster's scratch page, spare records and transaction flag.
struct STLFlashIO {
    uint32_t nVol;
    uint32_t nZoneID;
    uint32_t nNShift;
    const STLClstEnvVar* pstEnv;
    uint8_t* pTempPgBuf;  // one virtual page
    VLXSpareBufBase astSpare[STL_MAX_BURST_PGS];
    VLXSpareBuf astSBuf[STL_MAX_BURST_PGS];
    VLXSpareBufExt astExt[STL_MAX_EXT_SDATA / 4];
    uint8_t aSDataBytes[12];                     // spare words 0-2 as a copy-back piece
    uint8_t aExtBytes[STL_MAX_EXT_SDATA * 4];    // extension words as a copy-back piece
    BMLRndInArg astPieces[VLX_BML_CPBK_MAX_RNDINARG];
    uint32_t bTransBegin;
};

VLXResult VLX_STL_FlashRead(STLFlashIO* io, uint32_t nVpn, VFLParam* p, uint32_t bCleanCheck);
VLXResult VLX_STL_FlashCheckRead(STLFlashIO* io, uint32_t nVpn, VFLParam* p, uint32_t bReadRefresh);
VLXResult VLX_STL_FlashProgram(STLFlashIO* io, uint32_t nVpn, VFLParam* p);
VLXResult VLX_STL_FlashErase(STLFlashIO* io, uint32_t nVbn);
VLXResult VLX_STL_FlashModiCopyback(STLFlashIO* io, uint32_t nSrcVpn, uint32_t nDstVpn, VFLParam* p);
uint32_t VLX_STL_FlashIsCleanPage(const STLFlashIO* io, const VFLParam* p);
uint32_t VLX_STL_FlashIsLSBPage(const STLFlashIO* io, uint32_t nVpn);
// The LPO marker a log page carries for its logical page.
uint32_t VLX_STL_LpoMarker(const STLFlashIO* io, uint32_t nLpn);
