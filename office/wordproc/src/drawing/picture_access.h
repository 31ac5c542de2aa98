// The forms of a picture the frames and the reader use, in one place.
#pragma once

#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "graphics/dib.h"
#include "rt/mem_pool.h"
#include "wordproc/fennik_image.h"

// The open record as the picture loaders fill it (until the picture object brings its own).
struct tagImageOpenStruct {
    int32_t type = 0;
    BString path;
    CFennikImage* picture = nullptr;
    int32_t value = -1;
};

class CImageLoader_ZAD;

namespace picture {

inline _tBITMAPINFOHEADER* Decoded(const CFennikImage* p) { return p != nullptr ? p->dib : nullptr; }
inline _tBITMAPINFOHEADER* Scaled(const CFennikImage*) { return nullptr; }
inline _tBITMAPINFOHEADER* Mask(const CFennikImage*) { return nullptr; }
inline BArray<uint8_t>* Raw(const CFennikImage*) { return nullptr; }
inline int Kind(const CFennikImage* p) { return Decoded(p) != nullptr ? 2 : 0; }
inline void SetDecoded(CFennikImage* p, _tBITMAPINFOHEADER* dib)
{
    if (p->dib != dib) {
        TqFree(p->dib);
    }
    p->dib = dib;
}
inline void SetScaled(CFennikImage*, _tBITMAPINFOHEADER* dib) { TqFree(dib); }
inline void SetMask(CFennikImage*, _tBITMAPINFOHEADER* dib) { TqFree(dib); }
inline void SetRaw(CFennikImage*, const BArray<uint8_t>&) {}
inline void Clear(CFennikImage* p, int)
{
    TqFree(p->dib);
    p->dib = nullptr;
}

inline bool HasLoader(const CFennikImage*) { return false; }
inline _tBITMAPINFOHEADER* Uncompressed(const CFennikImage*) { return nullptr; }
inline void AttachLoader(CFennikImage*, int, int32_t, uint32_t, const double*, int32_t, int32_t) {}
inline void SetSource(CFennikImage*, CImageLoader_ZAD*) {}
inline void SetTypeByte(CFennikImage*, int) {}
inline CFennikImage* Copy(const CFennikImage* p)
{
    auto* copy = new CFennikImage;
    if (copy != nullptr && p->dib != nullptr) {
        const size_t size = DibBlockSize(p->dib);
        auto* dib = static_cast<_tBITMAPINFOHEADER*>(TqMalloc(static_cast<int>(size)));
        if (dib == nullptr) {
            delete copy;
            return nullptr;
        }
        CopyMem(dib, p->dib, size);
        copy->dib = dib;
    }
    return copy;
}
inline bool Equal(const CFennikImage* a, const CFennikImage* b) { return a == b; }
inline const BString& OpenPath(const tagImageOpenStruct& r) { return r.path; }
inline int OpenType(const tagImageOpenStruct& r) { return r.type; }
inline void SetOpenType(tagImageOpenStruct& r, int type) { r.type = type; }
inline CFennikImage* OpenPicture(const tagImageOpenStruct& r) { return r.picture; }
inline void SetOpenPicture(tagImageOpenStruct& r, CFennikImage* p) { r.picture = p; }
inline int32_t OpenValue(const tagImageOpenStruct& r) { return r.value; }
inline void SetOpenEffects(tagImageOpenStruct& r, uint32_t effects) { r.value = static_cast<int32_t>(effects); }

}  // namespace picture
