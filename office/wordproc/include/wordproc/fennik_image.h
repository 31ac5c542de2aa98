// One picture of the editable document in the forms it has at the moment: the encoded bytes
// as read, the decoded bitmap, a scaled copy for display, a mask, and zlib-compressed copies
// of large bitmaps; and the loaders that decode a Word picture only when a page needs it.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "ebase/tq_dib.h"
#include "wordproc/drawing/image_loader_doc.h"
#include "wordproc/pool_object.h"

class SvStream;
struct tagDrawTarget_Info;
class CImageLoader_ZAD;

// The compressed block: a 16-byte header (data offset, always 16; compressed length;
// inflated length; width and height in 16 bits) and the deflate stream of the whole DIB.
struct CCompressedDIBHeader {
    static constexpr uint32_t kSize = 16;
    uint32_t dataOffset = kSize;
    uint32_t compressedLength = 0;
    uint32_t uncompressedLength = 0;
    uint16_t width = 0;
    uint16_t height = 0;
};

class CFennikImage : public WpPoolObject {
public:
    // A bitmap whose image size field is above this is kept compressed.
    static constexpr uint32_t kCompressAbove = 0x80000;

    CFennikImage() = default;
    ~CFennikImage();
    CFennikImage(const CFennikImage&) = delete;
    CFennikImage& operator=(const CFennikImage&) = delete;

    void ClearImageData(int all);
    // A copy of the bytes; 0 (the old bytes kept) when memory is short.
    int SetImage(const BArray<uint8_t>& bytes);
    // Takes the caller's TqMalloc buffer, which is freed whatever happens.
    int SetRawImage(uint8_t* buffer, int32_t length);
    // Takes the DIB; one above 512 KiB is kept compressed when it can be.
    void SetImage(_tBITMAPINFOHEADER* dib);
    void SetRaster_NotFree() { m_pRaster = nullptr; }
    void SetMaskImage(_tBITMAPINFOHEADER* dib);
    void SetScaledImage(_tBITMAPINFOHEADER* dib);
    // 1 when the block replaced the old compressed bitmap (or mask); 0, nothing changed,
    // when the DIB is not whole, a side passes 65,535 pixels or memory is short.
    int setCompressUnit(const _tBITMAPINFOHEADER* dib, int forMask);
    // A new DIB inflated from the compressed bitmap (or mask); null when there is none, it
    // does not inflate to a whole DIB of its recorded size, or memory is short.
    _tBITMAPINFOHEADER* getUncompressImage(int forMask) const;

    bool isNull() const { return m_pRaster == nullptr && m_pRawData == nullptr; }
    int GetType() const;
    bool IsEqual(const CFennikImage* other) const;
    bool isValidData(int32_t width, int32_t height) const;
    int Resize(const BRect& rect);
    // A new image with a copy of the decoded bitmap, else of the raw data, else of the
    // compressed bitmap; null when memory is short.
    CFennikImage* Copy() const;

    CImageLoader_ZAD* GetImageLoader(uint8_t streamKind, int32_t offset, int32_t width, double cropLeft, double cropTop,
                                     double cropRight, double cropBottom, int32_t height, int16_t colorControl,
                                     int32_t further);
    // The picture record's data at `offset` (a TqMalloc block) and its length; null.
    static uint8_t* ReadRawImage(SvStream* stream, int32_t offset, int32_t* length);
    static _tBITMAPINFOHEADER* ReadImage(SvStream* stream, int32_t offset, tagDrawTarget_Info* target, int32_t& width,
                                         double cropLeft, double cropTop, double cropRight, double cropBottom,
                                         int32_t height, int16_t colorControl, int32_t further);

    _tBITMAPINFOHEADER* m_pRaster = nullptr;  // decoded; owned
    BArray<uint8_t>* m_pRawData = nullptr;    // encoded; owned
    _tBITMAPINFOHEADER* m_pScaled = nullptr;  // owned
    _tBITMAPINFOHEADER* m_pMask = nullptr;    // owned
    uint8_t* m_pCompressed = nullptr;         // compressed block; owned
    uint8_t* m_pCompressedMask = nullptr;     // owned
    CImageLoader_ZAD* m_pLoaders = nullptr;   // owned chain
    int32_t m_nValue1 = 0;
    int32_t m_nValue2 = 0;
    int32_t m_nValue3 = 0;
    uint8_t m_nTypeValue = 0;
    BRect m_rcCrop;
    BString* m_pTempFile = nullptr;  // deleted with the image; owned
    BString* m_pName1 = nullptr;     // owned
    BString* m_pName2 = nullptr;     // owned
    int32_t m_nValue4 = -1;
    int32_t m_nValue5 = 1;
    // The user's reference to this image, cleared when the image goes.
    CFennikImage** m_ppOwner = nullptr;

private:
    // Puts `dib` in `slot` (the bitmap or the mask). A new bitmap drops the block of the
    // picture it replaces, and one above 512 KiB is compressed into `block` when it can be.
    void SetBitmapForm(_tBITMAPINFOHEADER*& slot, uint8_t*& block, _tBITMAPINFOHEADER* dib, int forMask);
};

// A bitmap lent to an image for one drawing call: the image never frees it.
class CLentFennikImage : public CFennikImage {
public:
    explicit CLentFennikImage(_tBITMAPINFOHEADER* dib) { m_pRaster = dib; }
    ~CLentFennikImage() { SetRaster_NotFree(); }
    CLentFennikImage(const CLentFennikImage&) = delete;
    CLentFennikImage& operator=(const CLentFennikImage&) = delete;
};

// A picture of the document remembered by where its Word picture record lies, decoded
// when a page needs it. Its requested width, target height and further value take the
// places of the size value, brightness and contrast of the exporter's loaders, which is
// where they go to the decoder.
class CImageLoader_ZAD : public CImageLoader_doc {
public:
    void SetFileName(const BString& path) { m_strFileName = path; }
    int CompareProperty(int32_t width, double cropLeft, double cropTop, double cropRight, double cropBottom,
                        int32_t height, int16_t colorControl, int32_t further) const
    {
        return CDeferredPictureLoader::CompareProperty(width, cropLeft, cropTop, cropRight, cropBottom, height, further,
                                                       colorControl);
    }

    BString m_strFileName;
};

// What an image frame is made from.
struct tagImageOpenStruct {
    int32_t type = 0;  // 0: detect from the path
    BString path;
    CFennikImage* image = nullptr;
    int32_t further = -1;
};
