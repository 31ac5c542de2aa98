// Deferred pictures: decoded when the painter first draws them, with one saved copy kept
// on request. A copy that would not fit the engine's pool is neither kept nor handed out.
#include "wordproc/drawing/image_loader_doc.h"

#include <cstring>

#include "ebase/tq_alloc.h"
#include "ebase/tq_file.h"
#include "images/image_crop.h"
#include "images/image_load.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/picture_record.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/fennik_image.h"
#include "wordproc/kdw_export.h"

namespace {

SvStream* OpenWordStream(uint8_t stream)
{
    return theDOvizDoc != nullptr ? theDOvizDoc->GetWordStream(stream) : nullptr;
}

// The stored bytes of the document's picture table entry; null when it has none.
const BArray<uint8_t>* TableBytes(uint16_t id)
{
    const CImageAttr* entry = theDOvizDoc != nullptr && id != 0 ? theDOvizDoc->imageArray.Get(id) : nullptr;
    const BArray<uint8_t>* bytes =
        entry != nullptr && entry->m_pImage != nullptr ? entry->m_pImage->m_pRawData : nullptr;
    return bytes != nullptr && bytes->count() > 0 ? bytes : nullptr;
}

}  // namespace

CDeferredPictureLoader::~CDeferredPictureLoader() { TqFree(m_pSavedImage); }

void CDeferredPictureLoader::SetProperty(int32_t size, double left, double top, double right, double bottom,
                                         int32_t brightness, int32_t contrast, int16_t colorControl)
{
    m_nSize = size;
    m_dCropLeft = left;
    m_dCropTop = top;
    m_dCropRight = right;
    m_dCropBottom = bottom;
    m_nBrightness = brightness;
    m_nContrast = contrast;
    m_nColorControl = colorControl;
}

int CDeferredPictureLoader::CompareProperty(int32_t size, double left, double top, double right, double bottom,
                                            int32_t brightness, int32_t contrast, int16_t colorControl) const
{
    return size == m_nSize && left == m_dCropLeft && top == m_dCropTop && right == m_dCropRight &&
                   bottom == m_dCropBottom && brightness == m_nBrightness && contrast == m_nContrast &&
                   colorControl == m_nColorControl
               ? 1
               : 0;
}

int CDeferredPictureLoader::getCropInfo(double& left, double& top, double& right, double& bottom)
{
    left = m_dCropLeft;
    top = m_dCropTop;
    right = m_dCropRight;
    bottom = m_dCropBottom;
    return 1;
}

void CDeferredPictureLoader::DeleteSavedImage()
{
    TqFree(m_pSavedImage);
    m_pSavedImage = nullptr;
    m_nSavedLength = 0;
    m_nSavedCopyLength = 0;
    m_nSize = -1;
}

_tBITMAPINFOHEADER* CDeferredPictureLoader::LoadDisplayImage(tagDrawTarget_Info* target, int32_t& size,
                                                             int32_t& resultFlag, int keep)
{
    resultFlag = 1;
    if (!SourceOpen()) {
        return nullptr;
    }
    if (m_pSavedImage != nullptr && keep == 0 && m_nSize != -1) {
        TqFree(m_pSavedImage);
        m_pSavedImage = nullptr;
        m_nSavedLength = 0;
        m_nSavedCopyLength = 0;
    }
    _tBITMAPINFOHEADER* result = nullptr;
    if (m_pSavedImage != nullptr) {
        if (keep != 0) {
            void* lent = nullptr;
            int32_t lentLength = 0;
            resultFlag = LoadImage(m_pSavedImage, m_nSavedCopyLength, &lent, &lentLength);
            result = static_cast<_tBITMAPINFOHEADER*>(lent);
        } else {
            result = static_cast<_tBITMAPINFOHEADER*>(m_pSavedImage);
            m_pSavedImage = nullptr;
            m_nSavedLength = 0;
            m_nSavedCopyLength = 0;
        }
    } else {
        result = ReadPicture(target, m_nSize);
        if (keep != 0 && result != nullptr) {
            TqPoolBlock held(result);  // freed if saving unwinds or the copy cannot be kept
            // In 64 bits: header fields can promise more than 32 bits hold.
            const int64_t bytes = PictureDIBSize(result);
            if (bytes <= 0 || bytes > GetAvailableMemorySize()) {
                return nullptr;
            }
            void* copy = nullptr;
            int32_t copyLength = 0;
            resultFlag = SaveImage(result, static_cast<int32_t>(bytes), &copy, &copyLength);
            m_pSavedImage = copy;
            m_nSavedLength = static_cast<int32_t>(bytes);
            m_nSavedCopyLength = copyLength;
            held.release();
        }
    }
    size = m_nSize;
    return result;
}

bool CImageLoader_doc::SourceOpen() const { return OpenWordStream(m_nStream) != nullptr; }

_tBITMAPINFOHEADER* CImageLoader_doc::ReadPicture(tagDrawTarget_Info* target, int32_t& size)
{
    return CKDWExport::ReadImage(OpenWordStream(m_nStream), m_nOffset, target, size, m_dCropLeft, m_dCropTop,
                                 m_dCropRight, m_dCropBottom, m_nBrightness, m_nContrast, m_nColorControl);
}

void* CImageLoader_doc::LoadRawImage(int32_t& size, int)
{
    FennikAtomicOperation atomic(Tqcontext);
    return CKDWExport::ReadRawImage(OpenWordStream(m_nStream), m_nOffset, size);
}

CImageLoader_rtf::~CImageLoader_rtf()
{
    if (!m_strPath.isEmpty()) {
        TqFileRemove(m_strPath.latin1());
    }
}

_tBITMAPINFOHEADER* CImageLoader_rtf::ReadPicture(tagDrawTarget_Info* target, int32_t& size)
{
    return CKDWExport::ReadRTFImage(m_strPath, target, size);
}

void* CImageLoader_rtf::LoadRawImage(int32_t& size, int)
{
    FennikAtomicOperation atomic(Tqcontext);
    return CKDWExport::ReadRTFRawImage(m_strPath, size);
}

bool CImageLoader_table::SourceOpen() const { return TableBytes(m_nRawID) != nullptr; }

_tBITMAPINFOHEADER* CImageLoader_table::ReadPicture(tagDrawTarget_Info*, int32_t&)
{
    const BArray<uint8_t>* bytes = TableBytes(m_nRawID);
    if (bytes == nullptr) {
        return nullptr;
    }
    uint32_t colour = 0xFFFFFFFFu;
    _tBITMAPINFOHEADER* bitmap =
        LoadImageYield(bytes->at(0), static_cast<int>(bytes->count()), &colour, 0, nullptr, 1, 0, 0, nullptr);
    if (bitmap == nullptr) {
        return nullptr;
    }
    TqPoolBlock held(bitmap);  // a refused request in the crop unwinds past us
    _tBITMAPINFOHEADER* cropped = cropImage(bitmap, m_dCropLeft, m_dCropRight, m_dCropTop, m_dCropBottom, &colour);
    if (cropped == bitmap) {
        return static_cast<_tBITMAPINFOHEADER*>(held.release());
    }
    return cropped;  // the whole picture goes with `held`
}

void* CImageLoader_table::LoadRawImage(int32_t& size, int)
{
    size = 0;
    const BArray<uint8_t>* bytes = TableBytes(m_nRawID);
    void* copy = bytes != nullptr ? TqMalloc(static_cast<int>(bytes->count())) : nullptr;
    if (copy != nullptr) {
        std::memcpy(copy, bytes->at(0), bytes->count());
        size = static_cast<int32_t>(bytes->count());
    }
    return copy;
}
