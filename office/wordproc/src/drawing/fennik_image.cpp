// The document's picture object: its forms, their replacement and the loaders of its Word
// picture records.
#include "wordproc/fennik_image.h"

#include <cstring>
#include <memory>
#include <new>

#include "compressed_dib.h"
#include "ebase/sv_stream.h"
#include "ebase/tq_file.h"
#include "graphics/dib_scale.h"
#include "rt/mem_pool.h"
#include "wordproc/drawing/picture_record.h"
#include "wordproc/fennik_doc.h"

namespace {

// A heap-pool object; null when the pool has no room.
template <class T>
T* PoolNew()
{
    void* block = nullptr;
    try {
        block = TqMalloc(static_cast<int>(sizeof(T)));
    } catch (...) {
        return nullptr;
    }
    return block != nullptr ? new (block) T() : nullptr;
}

template <class T>
void PoolDelete(T* object)
{
    if (object != nullptr) {
        object->~T();
        TqFree(object);
    }
}

template <class T>
struct PoolDeleter {
    void operator()(T* object) const { PoolDelete(object); }
};

void FreeDIB(_tBITMAPINFOHEADER*& dib)
{
    TqFree(dib);
    dib = nullptr;
}

void FreeBlock(uint8_t*& block)
{
    TqFree(block);
    block = nullptr;
}

// A private copy of the bytes, or null when memory is short.
BArray<uint8_t>* CopyOfBytes(const uint8_t* bytes, uint32_t length)
{
    // Held so that a refusal unwinding out of the copy frees the array too.
    std::unique_ptr<BArray<uint8_t>, PoolDeleter<BArray<uint8_t>>> copy(PoolNew<BArray<uint8_t>>());
    if (copy == nullptr) {
        return nullptr;
    }
    if (length > 0) {
        copy->TqDuplicate(reinterpret_cast<const char*>(bytes), length);
        if (copy->size() != length) {
            return nullptr;
        }
    }
    return copy.release();
}

bool SameSize(const _tBITMAPINFOHEADER* dib, int32_t width, int32_t height)
{
    return dib != nullptr && dib->biWidth == width && dib->biHeight == height;
}

}  // namespace

CFennikImage::~CFennikImage()
{
    FreeDIB(m_pRaster);
    FreeDIB(m_pScaled);
    FreeDIB(m_pMask);
    PoolDelete(m_pRawData);
    FreeBlock(m_pCompressed);
    FreeBlock(m_pCompressedMask);
    delete m_pLoaders;
    if (m_pTempFile != nullptr) {
        TqFileRemove(m_pTempFile->latin1());
        PoolDelete(m_pTempFile);
    }
    if (m_ppOwner != nullptr && *m_ppOwner == this) {
        *m_ppOwner = nullptr;
    }
    PoolDelete(m_pName1);
    PoolDelete(m_pName2);
}

void CFennikImage::ClearImageData(int all)
{
    FreeDIB(m_pRaster);
    FreeDIB(m_pScaled);
    if (all == 0 && (m_pRawData != nullptr || m_pCompressed != nullptr)) {
        return;
    }
    if (all != 0) {
        if (m_pRawData != nullptr) {
            PoolDelete(m_pRawData);
            m_pRawData = nullptr;
        } else {
            FreeBlock(m_pCompressed);
        }
    }
    if (m_pMask != nullptr) {
        FreeDIB(m_pMask);
    } else {
        FreeBlock(m_pCompressedMask);
    }
}

int CFennikImage::SetImage(const BArray<uint8_t>& bytes)
{
    BArray<uint8_t>* copy = CopyOfBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (copy == nullptr) {
        return 0;
    }
    PoolDelete(m_pRawData);
    m_pRawData = copy;
    return 1;
}

int CFennikImage::SetRawImage(uint8_t* buffer, int32_t length)
{
    BArray<uint8_t>* copy = CopyOfBytes(buffer, buffer != nullptr && length > 0 ? static_cast<uint32_t>(length) : 0);
    TqFree(buffer);
    if (copy == nullptr) {
        return 0;
    }
    PoolDelete(m_pRawData);
    m_pRawData = copy;
    return 1;
}

void CFennikImage::SetBitmapForm(_tBITMAPINFOHEADER*& slot, uint8_t*& block, _tBITMAPINFOHEADER* dib, int forMask)
{
    if (dib != slot) {
        FreeDIB(slot);
        if (dib != nullptr) {
            // Left behind, the block would bring the old picture back once the new bitmap
            // is cleared.
            FreeBlock(block);
        }
    }
    slot = dib;
    if (dib != nullptr && dib->biSizeImage > kCompressAbove && setCompressUnit(dib, forMask) != 0) {
        FreeDIB(slot);
    }
}

void CFennikImage::SetImage(_tBITMAPINFOHEADER* dib) { SetBitmapForm(m_pRaster, m_pCompressed, dib, 0); }

void CFennikImage::SetMaskImage(_tBITMAPINFOHEADER* dib) { SetBitmapForm(m_pMask, m_pCompressedMask, dib, 1); }

void CFennikImage::SetScaledImage(_tBITMAPINFOHEADER* dib)
{
    if (dib != m_pScaled) {
        FreeDIB(m_pScaled);
    }
    m_pScaled = dib;
}

int CFennikImage::GetType() const
{
    if (m_pRawData != nullptr) {
        return 1;
    }
    if (m_pRaster != nullptr) {
        return 2;
    }
    if (m_pScaled != nullptr) {
        return 4;
    }
    return m_pCompressed != nullptr ? 5 : 0;
}

bool CFennikImage::IsEqual(const CFennikImage* other) const
{
    if (other == nullptr || other->GetType() != GetType()) {
        return false;
    }
    switch (GetType()) {
        case 1:
            return m_pRawData->size() == other->m_pRawData->size() &&
                   std::memcmp(m_pRawData->data(), other->m_pRawData->data(), m_pRawData->size()) == 0;
        case 2: return m_pRaster == other->m_pRaster;
        case 4: return m_pScaled == other->m_pScaled;
        case 5: {
            // Two different pictures kept compressed are not one picture.
            const uint32_t length = CompressedBlockLength(m_pCompressed);
            return length == CompressedBlockLength(other->m_pCompressed) &&
                   std::memcmp(m_pCompressed, other->m_pCompressed, length) == 0;
        }
        // Holding nothing, a picture is itself only: two of them are not one picture yet.
        default: return this == other;
    }
}

bool CFennikImage::isValidData(int32_t width, int32_t height) const
{
    return SameSize(m_pScaled, width, height) ||
           (m_pRaster != nullptr && m_pRaster->biWidth < width && m_pRaster->biHeight < height);
}

int CFennikImage::Resize(const BRect& rect)
{
    if (m_pRaster == nullptr) {
        return 0;
    }
    const int32_t width = rect.right - rect.left;
    const int32_t height = rect.bottom - rect.top;
    if (SameSize(m_pRaster, width, height) || SameSize(m_pScaled, width, height)) {
        return 1;
    }
    _tBITMAPINFOHEADER* scaled = ScaleImagePtr(m_pRaster, width, height, nullptr);
    if (scaled == nullptr) {
        return 0;
    }
    SetScaledImage(scaled);
    return 1;
}

CFennikImage* CFennikImage::Copy() const
{
    // Held so that a refusal unwinding out of a copy step frees the new image too.
    std::unique_ptr<CFennikImage> copy(new CFennikImage());
    if (copy == nullptr) {
        return nullptr;
    }
    if (m_pRaster != nullptr) {
        const int64_t size = PictureDIBSize(m_pRaster);
        void* bitmap = size > 0 && size <= INT32_MAX ? TqMalloc(static_cast<int>(size)) : nullptr;
        if (bitmap == nullptr) {
            return nullptr;
        }
        std::memcpy(bitmap, m_pRaster, static_cast<size_t>(size));
        copy->m_pRaster = static_cast<_tBITMAPINFOHEADER*>(bitmap);
    } else if (m_pRawData != nullptr) {
        if (copy->SetImage(*m_pRawData) == 0) {
            return nullptr;
        }
    } else if (m_pCompressed != nullptr) {
        // A large picture kept only compressed would otherwise copy as no picture at all.
        const uint32_t length = CompressedBlockLength(m_pCompressed);
        void* block = length > 0 && length <= INT32_MAX ? TqMalloc(static_cast<int>(length)) : nullptr;
        if (block == nullptr) {
            return nullptr;
        }
        std::memcpy(block, m_pCompressed, length);
        copy->m_pCompressed = static_cast<uint8_t*>(block);
    }
    return copy.release();
}

CImageLoader_ZAD* CFennikImage::GetImageLoader(uint8_t streamKind, int32_t offset, int32_t width, double cropLeft,
                                               double cropTop, double cropRight, double cropBottom, int32_t height,
                                               int16_t colorControl, int32_t further)
{
    if (streamKind == 0 && m_pLoaders == nullptr) {
        return nullptr;
    }
    TqImageLoadingBase* last = nullptr;
    for (TqImageLoadingBase* each = m_pLoaders; each != nullptr; each = each->next) {
        auto* loader = static_cast<CImageLoader_ZAD*>(each);
        // Any loader of the record with these properties serves: looking only at the first
        // one of an offset would add a loader each time a second set of properties is asked.
        // The same offset in the other stream is another record.
        if (loader->m_nStream != 0 && loader->m_nStream == streamKind && loader->m_nOffset == offset &&
            loader->CompareProperty(width, cropLeft, cropTop, cropRight, cropBottom, height, colorControl, further) !=
                0) {
            return loader;
        }
        last = each;
    }
    std::unique_ptr<CImageLoader_ZAD> loader(new CImageLoader_ZAD());
    if (loader == nullptr) {
        return nullptr;
    }
    loader->m_nStream = streamKind;
    loader->m_nOffset = offset;
    loader->SetProperty(width, cropLeft, cropTop, cropRight, cropBottom, height, further, colorControl);
    if (theDOvizDoc != nullptr) {
        loader->SetFileName(theDOvizDoc->path);
    }
    CImageLoader_ZAD* made = loader.release();
    if (last == nullptr) {
        m_pLoaders = made;
    } else {
        last->next = made;
    }
    return made;
}

uint8_t* CFennikImage::ReadRawImage(SvStream* stream, int32_t offset, int32_t* length)
{
    return ReadPictureRecordRaw(stream, offset, length);
}

_tBITMAPINFOHEADER* CFennikImage::ReadImage(SvStream* stream, int32_t offset, tagDrawTarget_Info* target,
                                            int32_t& width, double cropLeft, double cropTop, double cropRight,
                                            double cropBottom, int32_t height, int16_t colorControl, int32_t further)
{
    return ReadPictureRecordImage(stream, offset, target, width, cropLeft, cropTop, cropRight, cropBottom, height,
                                  further, colorControl);
}
