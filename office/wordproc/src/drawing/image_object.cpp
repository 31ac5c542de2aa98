// A picture frame: its table entries, copies and sizes.
#include "wordproc/drawing/image_object.h"

#include "wordproc/doc_images.h"

CImageObject::CImageObject() { init(); }
CImageObject::~CImageObject() {}
CImageObject& CImageObject::operator=(const CImageObject& other)
{
    CFrame::operator=(other);
    return *this;
}
void CImageObject::init() { m_flags[1] = static_cast<uint8_t>(m_flags[1] | kPictureFrameBit); }
bool CImageObject::ptInObject(const BPoint&, int32_t) const { return false; }
void CImageObject::Remove(CImageArray&) {}
void CImageObject::DeleteEffectDIB(CImageArray&) {}
int CImageObject::replaceImage(const BString&, CImageArray&) { return 0; }
int32_t CImageObject::MakeEffectDIB(CImageArray&, CImageAttr*, int32_t, int32_t) { return 0; }
CFrame* CImageObject::convertToBFrame() { return nullptr; }
CFrame* CImageObject::TqCopy(CFrame*) { return nullptr; }
int CImageObject::IsRasterImage(const CImageArray&) const { return 1; }
BString CImageObject::GetImageExtension() const { return BString(); }
uint8_t* CImageObject::getRawImage(FennikDoc*, int32_t*) const { return nullptr; }
_tBITMAPINFOHEADER* CImageObject::getTqBitmapPtr(TqDC*, const BRect&, int32_t*, int*) { return nullptr; }
CFennikImage* CImageObject::GetDisplayableDIB(CImageArray&, int32_t, int32_t) { return nullptr; }
void CImageObject::setFrameSize(const CFennikImage*, const CImageArray&) {}
void CImageObject::recalBSize(const BRect&) {}
void CImageObject::clearImageCache(int, int) {}
void CImageObject::clearMetaScaleImageCache() {}
void CImageObject::clearBitmapCacheOfRawImage() {}
void CImageObject::draw(Painter*, TqDC*, CDrawUnit&) {}
int CImageObject::drawImageOnly(Painter*, TqDC*, CDrawUnit&) { return 0; }
void CImageObject::drawImgObj(Painter*, TqDC*, BRect&, CDrawUnit&, int) {}
void CImageObject::capDecodeSize(int32_t&, int32_t&) {}
CFennikImage* CImageObject::cachedPicture(CImageArray&) const { return nullptr; }
CFennikImage* CImageObject::makePrivatePicture() { return nullptr; }
void CImageObject::freeFrameBitmap() {}
