// The forms of a picture the frames and the reader take and give, null-safe.
#pragma once

#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "wordproc/fennik_image.h"

namespace frame_picture {

inline _tBITMAPINFOHEADER* Decoded(const CFennikImage* p) { return p != nullptr ? p->m_pRaster : nullptr; }
inline _tBITMAPINFOHEADER* Scaled(const CFennikImage* p) { return p != nullptr ? p->m_pScaled : nullptr; }
inline _tBITMAPINFOHEADER* Mask(const CFennikImage* p) { return p != nullptr ? p->m_pMask : nullptr; }
inline BArray<uint8_t>* Raw(const CFennikImage* p) { return p != nullptr ? p->m_pRawData : nullptr; }
inline int Kind(const CFennikImage* p) { return p != nullptr ? p->GetType() : 0; }
inline bool HasLoader(const CFennikImage* p) { return p != nullptr && p->m_pLoaders != nullptr; }
// A new DIB of a picture kept compressed; null for any other.
inline _tBITMAPINFOHEADER* Uncompressed(const CFennikImage* p)
{
    return p != nullptr ? p->getUncompressImage(0) : nullptr;
}
inline void SetDecoded(CFennikImage* p, _tBITMAPINFOHEADER* dib) { p->SetImage(dib); }
inline void SetScaled(CFennikImage* p, _tBITMAPINFOHEADER* dib) { p->SetScaledImage(dib); }
inline void SetMask(CFennikImage* p, _tBITMAPINFOHEADER* dib) { p->SetMaskImage(dib); }
inline int SetRaw(CFennikImage* p, const BArray<uint8_t>& bytes) { return p->SetImage(bytes); }
inline void Clear(CFennikImage* p, int all) { p->ClearImageData(all); }
inline void SetTypeByte(CFennikImage* p, int type) { p->m_nTypeValue = static_cast<uint8_t>(type); }
inline CFennikImage* Copy(const CFennikImage* p) { return p->Copy(); }
inline void AttachLoader(CFennikImage* p, int kind, int32_t parameter, uint32_t effects, const double* crop,
                         int32_t first, int32_t second)
{
    p->GetImageLoader(static_cast<uint8_t>(kind), parameter, static_cast<int32_t>(effects), crop[0], crop[2], crop[1],
                      crop[3], first, static_cast<int16_t>(second), 1);
}
// The source becomes the picture's loader (and goes with it).
inline void SetSource(CFennikImage* p, CImageLoader_ZAD* source)
{
    if (p->m_pLoaders == nullptr) {
        p->m_pLoaders = source;
    }
}

inline const BString& OpenPath(const tagImageOpenStruct& r) { return r.path; }
inline int OpenType(const tagImageOpenStruct& r) { return r.type; }
inline void SetOpenType(tagImageOpenStruct& r, int type) { r.type = type; }
inline CFennikImage* OpenPicture(const tagImageOpenStruct& r) { return r.image; }
inline void SetOpenPicture(tagImageOpenStruct& r, CFennikImage* p) { r.image = p; }
inline int32_t OpenValue(const tagImageOpenStruct& r) { return r.further; }
inline void SetOpenEffects(tagImageOpenStruct& r, uint32_t effects) { r.further = static_cast<int32_t>(effects); }

}  // namespace frame_picture
