// A picture frame: its table entries, copies, sizes and caches.
#include "wordproc/drawing/image_object.h"

#include <algorithm>
#include <iterator>

#include "graphics/dib.h"
#include "images/image_types.h"
#include "rt/mem_pool.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/image_reader.h"
#include "wordproc/fennik_doc.h"

namespace {

constexpr int32_t kTwipsPerPictureInch = 1440;
constexpr int32_t kPictureDpi = 96;

}  // namespace

CImageObject::CImageObject()
{
    m_nType = kRect;
    init();
}

CImageObject::~CImageObject()
{
    delete m_pExternalSource;
    delete m_pPrivateImage;
    freeFrameBitmap();
}

CImageObject& CImageObject::operator=(const CImageObject& other)
{
    if (this == &other) {
        return *this;
    }
    CFrame::operator=(other);
    m_pExternalSource = other.m_pExternalSource;
    m_pPrivateImage = other.m_pPrivateImage;
    m_nOpenValue = other.m_nOpenValue;
    m_nHasOpenValue = other.m_nHasOpenValue;
    std::copy(std::begin(other.m_dCrop), std::end(other.m_dCrop), std::begin(m_dCrop));
    m_bCropMode = other.m_bCropMode;
    m_nImageFlags = other.m_nImageFlags;
    m_nRawID = other.m_nRawID;
    m_strName = other.m_strName;
    m_rcCrop = other.m_rcCrop;
    m_nEffectFlags = other.m_nEffectFlags;
    m_nDisplayID = other.m_nDisplayID;
    m_nOpenType = other.m_nOpenType;
    m_nDecodeMode = other.m_nDecodeMode;
    m_nLoaderParam = other.m_nLoaderParam;
    m_nFurther[0] = other.m_nFurther[0];
    m_nFurther[1] = other.m_nFurther[1];
    m_nLoaderKind = other.m_nLoaderKind;
    m_settings = other.m_settings;
    return *this;
}

void CImageObject::init()
{
    m_pExternalSource = nullptr;
    m_nOpenValue = 0;
    m_nHasOpenValue = 0;
    std::fill(std::begin(m_dCrop), std::end(m_dCrop), 0.0);
    m_bCropMode = 0;
    m_nImageFlags = 0;
    m_nRawID = 0;
    m_nEffectFlags = kNoEffect;
    m_nDisplayID = 0;
    m_nOpenType = -1;
    m_nDecodeMode = 0;
    m_nLoaderParam = 0;
    m_nFurther[0] = 0;
    m_nFurther[1] = 0;
    m_nLoaderKind = 0;
    m_settings = CPictureSettings{};
    m_bFrameBitmapState = 0;
    m_flags[1] = static_cast<uint8_t>(m_flags[1] | kPictureFrameBit);
}

bool CImageObject::ptInObject(const BPoint& point, int32_t tolerance) const
{
    return point.x >= m_rcFrame.left - tolerance && point.x <= m_rcFrame.right + tolerance &&
           point.y >= m_rcFrame.top - tolerance && point.y <= m_rcFrame.bottom + tolerance;
}

void CImageObject::Remove(CImageArray& table)
{
    table.Remove(m_nRawID, 1);
    table.Remove(m_nDisplayID, 0);
    m_nRawID = 0;
    m_nDisplayID = 0;
}

void CImageObject::DeleteEffectDIB(CImageArray& table)
{
    table.Remove(m_nDisplayID, 0);
    m_nDisplayID = 0;
}

int CImageObject::replaceImage(const BString& name, CImageArray& table)
{
    tagImageOpenStruct record;
    record.path = name;
    CFennikImage* decoded = CImageReader::LoadFennikImage(record, 0, 0, 0);
    if (takePictures(record.image, decoded, record.type, static_cast<uint32_t>(record.further), table) == 0) {
        return 0;
    }
    m_strName = name;
    return 1;
}

int CImageObject::replaceImageBytes(const BArray<uint8_t>& bytes, int type, CImageArray& table)
{
    auto* stored = new CFennikImage;
    if (stored == nullptr || stored->SetImage(bytes) == 0) {
        delete stored;
        return 0;
    }
    uint32_t effects = kNoTransparentColor;
    CFennikImage* decoded = CImageReader::LoadFennikImage(type, &bytes, &effects, 0, 0, 0);
    // Bytes that did not decode come back as the bytes alone: nothing to show.
    if (decoded != nullptr && decoded->m_pRaster == nullptr && decoded->m_pCompressed == nullptr) {
        delete decoded;
        decoded = nullptr;
    }
    return takePictures(stored, decoded, type, effects, table);
}

int CImageObject::takePictures(CFennikImage* stored, CFennikImage* decoded, int type, uint32_t effects,
                               CImageArray& table)
{
    if (decoded == nullptr || stored == nullptr) {
        delete decoded;
        delete stored;
        return 0;
    }
    const int32_t rawId = table.AddImageObject(stored, type, 1);
    if (rawId == 0) {
        delete decoded;
        return 0;
    }
    const int32_t displayId = table.AddImageObject(decoded, kImageDib, 0);
    if (displayId == 0) {
        table.Remove(rawId, 1);
        return 0;
    }
    Remove(table);
    m_nRawID = static_cast<uint16_t>(rawId);
    m_nDisplayID = static_cast<uint16_t>(displayId);
    m_nEffectFlags = effects;
    m_nImageFlags |= kEffectKnown;
    return 1;
}

int32_t CImageObject::MakeEffectDIB(CImageArray& table, CImageAttr* entry, int32_t width, int32_t height)
{
    if (entry == nullptr || entry->m_nType == kImageDib || entry->m_pImage == nullptr ||
        entry->m_pImage->m_pRawData == nullptr) {
        return 0;
    }
    uint32_t effects = kNoEffect;
    CFennikImage* decoded =
        CImageReader::LoadFennikImage(entry->m_nType, entry->m_pImage->m_pRawData, &effects, width, height, 0);
    const int32_t id = table.AddImageObject(decoded, kImageDib, 0);
    if (id == 0) {
        return 0;
    }
    DeleteEffectDIB(table);
    m_nEffectFlags = effects;
    m_nImageFlags |= kEffectKnown;
    m_nDisplayID = static_cast<uint16_t>(id);
    return id;
}

CFrame* CImageObject::convertToBFrame()
{
    auto* plain = new CFrame;
    if (plain == nullptr) {
        return nullptr;
    }
    CFrame::TqCopy(plain);
    plain->m_flags[1] = static_cast<uint8_t>(plain->m_flags[1] & ~kPictureFrameBit);
    return plain;
}

CFrame* CImageObject::TqCopy(CFrame* target)
{
    auto* copy = target != nullptr ? static_cast<CImageObject*>(target) : new CImageObject;
    if (copy == nullptr) {
        return nullptr;
    }
    *copy = *this;
    copy->m_pPrivateImage = nullptr;
    copy->m_pExternalSource = nullptr;
    copy->m_pFrameBitmap = nullptr;
    copy->m_bFrameBitmapState = 0;
    copy->m_nImageFlags = m_nImageFlags;
    copy->m_nRawID = m_nRawID;
    copy->m_strName = m_strName;
    copy->m_nOffsetX = m_nOffsetX;
    copy->m_nOffsetY = m_nOffsetY;
    copy->m_rcCrop = m_rcCrop;
    copy->m_nDisplayID = m_nDisplayID;
    return copy;
}

int CImageObject::IsRasterImage(const CImageArray& table) const
{
    const CImageAttr* raw = table.Get(m_nRawID);
    return raw != nullptr && IsMetafileType(raw->m_nType) ? 0 : 1;
}

BString CImageObject::GetImageExtension() const
{
    const int dot = m_strName.findRev('.');
    return dot < 0 ? BString() : m_strName.mid(static_cast<uint32_t>(dot));
}

void CImageObject::SetClipInfo(const CImageClipInfo& info)
{
    std::copy(std::begin(info.crop), std::end(info.crop), std::begin(m_dCrop));
    m_bCropMode = info.cropSet != 0 ? 1 : 0;
}

uint8_t* CImageObject::getRawImage(FennikDoc* doc, int32_t* size) const
{
    if (size != nullptr) {
        *size = 0;
    }
    const CImageAttr* raw = doc != nullptr ? doc->imageArray.Get(m_nRawID) : nullptr;
    const BArray<uint8_t>* bytes = raw != nullptr && raw->m_pImage != nullptr ? raw->m_pImage->m_pRawData : nullptr;
    if (bytes == nullptr || bytes->count() == 0) {
        return nullptr;
    }
    if (size != nullptr) {
        *size = static_cast<int32_t>(bytes->count());
    }
    return bytes->at(0);
}

_tBITMAPINFOHEADER* CImageObject::getTqBitmapPtr(TqDC*, const BRect&, int32_t* size, int* flag)
{
    // The drawing context carries no picture loader on this host.
    if (size != nullptr) {
        *size = 0;
    }
    if (flag != nullptr) {
        *flag = 0;
    }
    return nullptr;
}

CFennikImage* CImageObject::makePrivatePicture()
{
    if (m_pPrivateImage == nullptr) {
        m_pPrivateImage = new CFennikImage;
    }
    return m_pPrivateImage;
}

CFennikImage* CImageObject::GetDisplayableDIB(CImageArray& table, int32_t, int32_t)
{
    if (m_nLoaderKind != 0) {
        CFennikImage* image = makePrivatePicture();
        if (image != nullptr) {
            // The loader's height and further value are the decoder's brightness and contrast,
            // and colour control 1 draws the picture in its own colours.
            const bool bright = (m_settings.given & CPictureSettings::kHasBrightness) != 0;
            const bool contrast = (m_settings.given & CPictureSettings::kHasContrast) != 0;
            image->GetImageLoader(m_nLoaderKind, m_nLoaderParam, static_cast<int32_t>(m_nEffectFlags), m_dCrop[0],
                                  m_dCrop[2], m_dCrop[1], m_dCrop[3], bright ? m_settings.brightness : 0, 1,
                                  contrast ? m_settings.contrast : 0);
        }
        return image;
    }
    if (m_pExternalSource != nullptr || (m_pPrivateImage != nullptr && m_pPrivateImage->m_pLoaders != nullptr)) {
        CFennikImage* image = makePrivatePicture();
        if (image != nullptr && image->m_pLoaders == nullptr) {
            image->m_pLoaders = m_pExternalSource;
            m_pExternalSource = nullptr;
        }
        return image;
    }
    CImageAttr* display = table.Get(m_nDisplayID);
    return display != nullptr ? display->m_pImage : nullptr;
}

CFennikImage* CImageObject::cachedPicture(CImageArray& table) const
{
    if (m_pPrivateImage != nullptr) {
        return m_pPrivateImage;
    }
    CImageAttr* display = table.Get(m_nDisplayID);
    return display != nullptr ? display->m_pImage : nullptr;
}

void CImageObject::setFrameSize(const CFennikImage* image, const CImageArray& table)
{
    if (image == nullptr) {
        const CImageAttr* display = table.Get(m_nDisplayID);
        image = display != nullptr ? display->m_pImage : nullptr;
    }
    int32_t width = 100;
    int32_t height = 100;
    if (image != nullptr) {
        CImageReader::GetImageSize(image, width, height);
    }
    width = std::max<int32_t>(1, static_cast<int32_t>(int64_t{width} * kTwipsPerPictureInch / kPictureDpi));
    height = std::max<int32_t>(1, static_cast<int32_t>(int64_t{height} * kTwipsPerPictureInch / kPictureDpi));
    setFrameRect(BRect(0, 0, width, height), false);
}

void CImageObject::recalBSize(const BRect& rect)
{
    const int32_t previousLeft = m_rcFrame.left;
    const int32_t previousTop = m_rcFrame.top;
    int32_t width = m_rcFrame.right - m_rcFrame.left;
    int32_t height = m_rcFrame.bottom - m_rcFrame.top;
    const int32_t roomWidth = rect.right - rect.left;
    const int32_t roomHeight = rect.bottom - rect.top;
    if ((width > roomWidth || height > roomHeight) && width > 0 && height > 0) {
        const float ratio = std::min(static_cast<float>(roomWidth) / static_cast<float>(width),
                                     static_cast<float>(roomHeight) / static_cast<float>(height));
        width = static_cast<int32_t>(static_cast<float>(width) * ratio);
        height = static_cast<int32_t>(static_cast<float>(height) * ratio);
    }
    width = std::max<int32_t>(1, width);
    height = std::max<int32_t>(1, height);
    BRect fitted(rect.left, rect.top, rect.left + width, rect.top + height);
    if (!isInline()) {
        fitted.left += previousLeft;
        fitted.right += previousLeft;
        fitted.top += previousTop;
        fitted.bottom += previousTop;
    }
    setFrameRect(fitted, false);
}

void CImageObject::freeFrameBitmap()
{
    TqFree(m_pFrameBitmap);
    m_pFrameBitmap = nullptr;
}

void CImageObject::clearImageCache(int all, int reset)
{
    if (m_pPrivateImage != nullptr) {
        m_pPrivateImage->ClearImageData(all);
        freeFrameBitmap();
        if (reset != 0) {
            m_bFrameBitmapState = 0;
        }
        return;
    }
    FennikDoc* doc = getDocument();
    CImageAttr* display = doc != nullptr ? doc->imageArray.Get(m_nDisplayID) : nullptr;
    if (display != nullptr && display->m_pImage != nullptr) {
        display->m_pImage->ClearImageData(1);
    }
}

void CImageObject::clearMetaScaleImageCache()
{
    if (m_pPrivateImage != nullptr) {
        m_pPrivateImage->SetScaledImage(nullptr);
        return;
    }
    FennikDoc* doc = getDocument();
    const CImageAttr* raw = doc != nullptr ? doc->imageArray.Get(m_nRawID) : nullptr;
    CImageAttr* display = doc != nullptr ? doc->imageArray.Get(m_nDisplayID) : nullptr;
    if (raw != nullptr && (raw->m_nType == kImageWmf || raw->m_nType == kImageEmf) && display != nullptr &&
        display->m_pImage != nullptr) {
        display->m_pImage->SetScaledImage(nullptr);
    }
}

void CImageObject::clearBitmapCacheOfRawImage()
{
    if (m_pPrivateImage != nullptr && m_pPrivateImage->m_pRaster != nullptr) {
        m_pPrivateImage->ClearImageData(0);
    }
}

void CImageObject::capDecodeSize(int32_t& width, int32_t& height)
{
    if (width <= kMaxDecodeSide && height <= kMaxDecodeSide) {
        return;
    }
    const float ratio = std::min(static_cast<float>(kMaxDecodeSide) / static_cast<float>(width),
                                 static_cast<float>(kMaxDecodeSide) / static_cast<float>(height));
    width = static_cast<int32_t>(static_cast<float>(width) * ratio);
    height = static_cast<int32_t>(static_cast<float>(height) * ratio);
}
