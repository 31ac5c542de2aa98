// A zone's directory header on flash: written as the first pages of a meta block, read back
// in full, and chosen at open as the newest confirmed copy over all meta blocks.
#pragma once

#include "VLX_STL_FlashIO.h"
#include "VLX_STL_MetaRecords.h"

// The header buffer with the zone's shape.
struct STLDirHdr {
    const STLZoneInfo* pstZI;
    const STLMetaLayout* pstML;
    uint8_t* pBuf;  // nDirHdrBufSize bytes
};

STLAge VLX_STL_HeaderAge(const STLDirHdr& h);
uint8_t* VLX_STL_HeaderFm(const STLDirHdr& h);
VLXResult VLX_STL_ProgramHeader(STLFlashIO* io, const STLDirHdr& h, uint32_t nHeaderVbn);
VLXResult VLX_STL_ReadHeader(STLFlashIO* io, const STLDirHdr& h, uint32_t nHeaderVbn);
// The newest confirmed header over the zone's meta blocks, read in full into the buffer;
// *pnMetaIdx names its meta block. VLX_STL_META_BROKEN when there is none.
VLXResult VLX_STL_FindNewestHeader(STLFlashIO* io, const STLDirHdr& h, uint32_t* pnMetaIdx);
