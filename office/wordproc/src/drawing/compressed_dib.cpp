// Large bitmaps kept deflated. The block's sizes are checked against the bitmap's own
// header on the way back, so that a damaged block never hands out a bitmap whose header
// promises more than was inflated.
#include "compressed_dib.h"

#include <zlib.h>

#include <cstring>

#include "ebase/tq_alloc.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"
#include "wordproc/drawing/picture_record.h"
#include "wordproc/util.h"

namespace {

constexpr int32_t kMaxSide = 65535;

// The whole DIB's size when it can be kept in the block: both sides within 16 bits.
int64_t CompressibleSize(const _tBITMAPINFOHEADER* dib)
{
    if (dib == nullptr || dib->biSize != 40 || dib->biWidth <= 0 || dib->biWidth > kMaxSide || dib->biHeight == 0 ||
        dib->biHeight > kMaxSide || dib->biHeight < -kMaxSide) {
        return -1;
    }
    const int64_t size = PictureDIBSize(dib);
    return size <= INT32_MAX ? size : -1;
}

}  // namespace

bool ReadCompressedHeader(const uint8_t* block, CCompressedDIBHeader& header)
{
    if (block == nullptr) {
        return false;
    }
    header.dataOffset = static_cast<uint32_t>(getInt(block));
    header.compressedLength = static_cast<uint32_t>(getInt(block + 4));
    header.uncompressedLength = static_cast<uint32_t>(getInt(block + 8));
    header.width = static_cast<uint16_t>(getShort(block + 12));
    header.height = static_cast<uint16_t>(getShort(block + 14));
    return header.dataOffset == CCompressedDIBHeader::kSize;
}

uint32_t CompressedBlockLength(const uint8_t* block)
{
    CCompressedDIBHeader header;
    return ReadCompressedHeader(block, header) ? CCompressedDIBHeader::kSize + header.compressedLength : 0;
}

int CFennikImage::setCompressUnit(const _tBITMAPINFOHEADER* dib, int forMask)
{
    const int64_t size = CompressibleSize(dib);
    if (size <= 0) {
        return 0;
    }
    // Deflate's worst case: the size plus 0.1 % plus 12 bytes.
    const int64_t bound = size + size / 1000 + 12;
    if (bound > INT32_MAX) {
        return 0;
    }
    TqPoolBlock deflated(TqMalloc(static_cast<int>(bound)));
    if (deflated.get() == nullptr) {
        return 0;
    }
    uLongf deflatedLength = static_cast<uLongf>(bound);
    if (compress2(deflated.get<Bytef>(), &deflatedLength, reinterpret_cast<const Bytef*>(dib), static_cast<uLong>(size),
                  Z_DEFAULT_COMPRESSION) != Z_OK) {
        return 0;
    }
    uint8_t* block = nullptr;
    {
        // The block is made and installed in one step that no other fiber can interleave.
        FennikAtomicOperation atomic(Tqcontext);
        block = static_cast<uint8_t*>(TqMalloc(static_cast<int>(CCompressedDIBHeader::kSize + deflatedLength)));
        if (block == nullptr) {
            return 0;
        }
        setInt(block, static_cast<int32_t>(CCompressedDIBHeader::kSize));
        setInt(block + 4, static_cast<int32_t>(deflatedLength));
        setInt(block + 8, static_cast<int32_t>(size));
        setShort(block + 12, static_cast<int16_t>(dib->biWidth & 0xFFFF));
        setShort(block + 14, static_cast<int16_t>(dib->biHeight & 0xFFFF));
        std::memcpy(block + CCompressedDIBHeader::kSize, deflated.get(), deflatedLength);
    }
    uint8_t*& slot = forMask != 0 ? m_pCompressedMask : m_pCompressed;
    TqFree(slot);
    slot = block;
    return 1;
}

_tBITMAPINFOHEADER* CFennikImage::getUncompressImage(int forMask) const
{
    const uint8_t* block = forMask != 0 ? m_pCompressedMask : m_pCompressed;
    CCompressedDIBHeader header;
    if (!ReadCompressedHeader(block, header) || header.uncompressedLength < sizeof(_tBITMAPINFOHEADER) ||
        header.uncompressedLength > INT32_MAX ||
        header.uncompressedLength > static_cast<uint32_t>(GetAvailableMemorySize())) {
        return nullptr;
    }
    TqPoolBlock inflated(TqMalloc(static_cast<int>(header.uncompressedLength)));
    if (inflated.get() == nullptr) {
        return nullptr;
    }
    uLongf inflatedLength = header.uncompressedLength;
    if (uncompress(inflated.get<Bytef>(), &inflatedLength, block + CCompressedDIBHeader::kSize,
                   header.compressedLength) != Z_OK ||
        inflatedLength != header.uncompressedLength) {
        return nullptr;
    }
    const auto* dib = inflated.get<_tBITMAPINFOHEADER>();
    if (CompressibleSize(dib) != static_cast<int64_t>(inflatedLength) || (dib->biWidth & 0xFFFF) != header.width ||
        (dib->biHeight & 0xFFFF) != header.height) {
        return nullptr;
    }
    return static_cast<_tBITMAPINFOHEADER*>(inflated.release());
}
