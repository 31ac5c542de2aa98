// A picture placed on a page: a frame naming two entries of the document's image table
// (the picture as stored and as decoded for the screen), with its name, crop and effect
// settings and the decoded and scaled copies it draws from.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "wordproc/fennik_image.h"
#include "wordproc/frame.h"

class CImageArray;
class CImageAttr;
class CImageLoader_ZAD;
class FennikDoc;

// A crop record: whether the crop is set, then the fractions cut at the left, right, top
// and bottom edges.
struct CImageClipInfo {
    uint32_t cropSet = 0;
    double crop[4] = {0, 0, 0, 0};
};

// The Office drawing settings of a picture as read or to be written: its picture store id
// (1-based, 0 for none), contrast and brightness (-100 to 100) and transparent colour,
// each used only when its flag is set.
struct CPictureSettings {
    static constexpr uint8_t kHasContrast = 0x1;
    static constexpr uint8_t kHasBrightness = 0x2;
    static constexpr uint8_t kHasTransparentColor = 0x4;
    int32_t pictureId = 0;
    int32_t contrast = 0;
    int32_t brightness = 0;
    uint32_t transparentColor = 0;
    uint8_t given = 0;
};

class CImageObject : public CFrame {
public:
    // Image flags.
    static constexpr uint32_t kTiled = 0x20;
    static constexpr uint32_t kEffectKnown = 0x80;
    // Effect flags: the decoded picture was scaled to the frame.
    static constexpr uint32_t kScaledToFrame = 0x10000000;
    static constexpr uint32_t kNoEffect = 0xFFFFFFFFu;
    // Decode mode: at 100 % zoom, scaled by the painter.
    static constexpr int32_t kDecodeAtFullZoom = 50;
    // No decoded picture passes this many pixels a side.
    static constexpr int32_t kMaxDecodeSide = 1500;
    // The picture flag of the frame's second property byte.
    static constexpr uint8_t kPictureFrameBit = 0x80;

    CImageObject();
    ~CImageObject() override;
    CImageObject(const CImageObject&) = delete;
    // The frame part and every image field; the private picture pointer too, which the
    // caller (TqCopy) drops.
    CImageObject& operator=(const CImageObject& other);
    void init();

    bool ptInObject(const BPoint& point, int32_t tolerance) const;
    // Drops both table entries (the stored one as an attribute use) and zeroes the ids.
    void Remove(CImageArray& table);
    void DeleteEffectDIB(CImageArray& table);
    // Loads the named picture into the table in place of the frame's; 1 when replaced.
    int replaceImage(const BString& name, CImageArray& table);
    // The encoded picture of the type (its bytes copied) in place of the frame's; 1 when
    // replaced, 0 (the frame as it was) when they do not decode or memory is short.
    int replaceImageBytes(const BArray<uint8_t>& bytes, int type, CImageArray& table);
    // Decodes the entry's bytes at the size into a new display entry; its id, or 0.
    int32_t MakeEffectDIB(CImageArray& table, CImageAttr* entry, int32_t width, int32_t height);
    int IsEffectImage() const { return 0; }
    // A plain frame copy, the picture flag cleared; null when memory is short.
    CFrame* convertToBFrame();
    CFrame* TqCopy(CFrame* target) override;
    int IsRasterImage(const CImageArray& table) const;
    // From the name's last "." to its end; empty without a dot.
    BString GetImageExtension() const;
    void SetPath(const BString& path) { m_strName = path; }
    // Takes the record's crop; the crop mode follows its set word.
    void SetClipInfo(const CImageClipInfo& info);
    const BString& getImageName() const { return m_strName; }
    uint8_t* getRawImage(FennikDoc* doc, int32_t* size) const;
    _tBITMAPINFOHEADER* getTqBitmapPtr(TqDC* dc, const BRect& rect, int32_t* size, int* flag);
    CFennikImage* GetDisplayableDIB(CImageArray& table, int32_t width, int32_t height);
    // Sizes the frame to the picture (or the raw entry's) at 96 dpi from (0, 0).
    void setFrameSize(const CFennikImage* picture, const CImageArray& table);
    // Fits the frame into the rectangle keeping its proportions.
    void recalBSize(const BRect& rect);

    void clearImageCache(int all, int reset) override;
    void clearMetaScaleImageCache() override;
    void clearBitmapCacheOfRawImage() override;

    void draw(Painter* painter, TqDC* dc, CDrawUnit& unit) override;
    // 1 when the picture was drawn (or there was nothing to draw), 0 when the frame is to
    // be drawn as a frame.
    int drawImageOnly(Painter* painter, TqDC* dc, CDrawUnit& unit);
    void drawImgObj(Painter* painter, TqDC* dc, BRect& deviceRect, CDrawUnit& unit, int flag);
    // The picture decoded for the device rectangle ahead of its drawing, kept as the frame
    // draws from it: 1 ready (or nothing to show), 0 when it cannot be decoded or memory is
    // short.
    int cacheForDevice(TqDC* dc, const BRect& deviceRect);

    // The decode size of a device size: both sides scaled by the smaller of 1500 / side
    // when either passes 1500.
    static void capDecodeSize(int32_t& width, int32_t& height);

    // The import filter's loader: owned until the private picture takes it over (copies get
    // none, a loader has one owner).
    CImageLoader_ZAD* m_pExternalSource = nullptr;
    CFennikImage* m_pPrivateImage = nullptr;  // owned
    // Recorded from the open record: its further value and whether it has one.
    int32_t m_nOpenValue = 0;
    int32_t m_nHasOpenValue = 0;
    // The fractions of the picture cut at its left, right, top and bottom edges, applied
    // when m_bCropMode is set.
    double m_dCrop[4] = {0, 0, 0, 0};
    uint8_t m_bCropMode = 0;
    uint32_t m_nImageFlags = 0;
    uint16_t m_nRawID = 0;
    BString m_strName;
    BRect m_rcCrop;
    uint32_t m_nEffectFlags = kNoEffect;
    uint16_t m_nDisplayID = 0;
    // The open record's picture type, -1 before one was recorded.
    int32_t m_nOpenType = -1;
    int32_t m_nDecodeMode = 0;
    int32_t m_nLoaderParam = 0;
    int32_t m_nFurther[2] = {0, 0};
    uint8_t m_nLoaderKind = 0;
    CPictureSettings m_settings;
    // A rendering of the whole frame (rotated frames) and its state value; owned.
    _tBITMAPINFOHEADER* m_pFrameBitmap = nullptr;
    uint8_t m_bFrameBitmapState = 0;

private:
    // The shown picture made for the device rectangle (decoded through its loader, or from
    // the stored bytes at the capped size): false when there is nothing to draw.
    bool makeDisplayImage(TqDC* dc, const BRect& deviceRect);
    // Takes both (deleting them on failure) as the frame's stored and shown pictures.
    int takePictures(CFennikImage* stored, CFennikImage* decoded, int type, uint32_t effects, CImageArray& table);
    CFennikImage* cachedPicture(CImageArray& table) const;
    // The picture's kept copy into the device rectangle (tiled, through its loader, or
    // stretched with its mask).
    void drawPicture(TqDC* dc, BRect& deviceRect, CDrawUnit& unit, CFennikImage* image);
    void blitPicture(TqDC* dc, BRect& deviceRect, CDrawUnit& unit, CFennikImage* image);
    void drawRotated(Painter* painter, TqDC* dc, const BRect& device);
    CFennikImage* makePrivatePicture();
    void freeFrameBitmap();
};
