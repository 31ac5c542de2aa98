// An image handle of the porting API: pixels in an image stream (owned, or borrowed from an
// off-screen frame buffer), an RGB565 palette, an 8-bit alpha mask, a transparency colour,
// opacity, dimming, XOR mode and a one-colour shortcut. The blits read the public fields.
#pragma once

#include <cstdint>
#include <vector>

#include "common/component_heap.h"
#include "shell_graphics/palCImageStream.h"

class eveFrameBuffer;

// The stretch index tables a bitmap keeps for its last geometry.
struct veCStretchTables {
    std::vector<int32_t> x;
    std::vector<int32_t> y;
    int32_t sourceX = -1, sourceY = -1, sourceWidth = -1, sourceHeight = -1;
    int32_t width = -1, height = -1;
};

enum VE_Alpha_Type : uint8_t { kVeAlphaMask = 1, kVeAlphaNone = 2 };

constexpr tqResult kBitmapNoStream = 0x80360D01u;
constexpr tqResult kBitmapNoBuffer = 0x80361306u;
constexpr tqResult kBitmapDecodeFailed = 0x80361301u;
constexpr tqResult kBitmapNoMemory = 0x80361309u;
constexpr tqResult kBitmapMissingArgument = 0x80320101u;
constexpr tqResult kBitmapOk = 0x40000000u;

class veCBitmap : public common_IHeapOpInline {
public:
    veCBitmap() = default;
    veCBitmap(const veCBitmap&) = delete;
    veCBitmap& operator=(const veCBitmap&) = delete;
    virtual ~veCBitmap();

    virtual uint32_t GetBufferSize();
    virtual int INextFrame() { return 0; }
    virtual int IGetFrameDelay() { return 0; }

    // A new owned stream of the size (and the target size when both sides are set).
    tqResult ICreateBitmap(int w, int h, int bits, int paletteCount, unsigned char whole);
    int ILinkBitmap(int w, int h, int bits, void* pixels);
    int ICreateCopiedBitmap(int w, int h, int bits, const void* pixels);
    int CreateOffSFrameBufffer(int w, int h);
    int ResizeImage(int w, int h);
    int GetOffScreenBufferHandle(uint32_t* out) const;
    eveFrameBuffer* GetFrameBuffer() const { return frameBuffer_; }

    // count > 0 sets the count, else the depth decides it; entries may be null.
    void SetPalette(const uint16_t* entries, int count);
    palCImageStream* CreateMaskAlpha();
    // false (and no mask) when the length is not the mask's size.
    bool SetAlphaMask(const uint8_t* data, uint32_t length);
    palCImageStream* GetPaletteStream();

    void SetTransparencyColor(uint32_t word) { transparency = word; }
    void SetOpacity(uint8_t value) { opacity = value; }
    void SetDimming(uint8_t value) { dimming = value; }
    void SetXORMode(uint32_t* color) { xorColor = color; }
    void SetPaintMode() { xorColor = nullptr; }
    void SetImageType(int type) { imageType_ = type; }
    void SetTargetSize(int targetWidth, int targetHeight)
    {
        targetWidth_ = targetWidth;
        targetHeight_ = targetHeight;
    }
    void SetAlphaType(VE_Alpha_Type type) { alphaType = type; }
    void SetStartPos(int x, int y);
    void ShiftImage(int x, int y, int dx, int dy);

    int GetWidth() const;
    int GetHeight() const;
    int GetBytePerLine() const;
    int GetStartX() const;
    int GetStartY() const;
    int GetImageType() const { return imageType_; }

    int IsOneColor();
    uint32_t GetOneColor() const { return oneColorState_ == 1 ? oneColor_ : 0x00FFFFFFu; }
    int SetOneColor(uint32_t value);

    // The fields the blits read.
    palCImageStream* pixels = nullptr;
    palCImageStream* alphaMask = nullptr;  // 8 bits a pixel, 255 opaque
    const uint16_t* palette = nullptr;     // RGB565
    int32_t paletteCount = 0;
    uint32_t transparency = 0;  // bit 31: on; the rest the pixel's own transparent value
    uint8_t bitsPerPixel = 16;
    uint8_t opacity = 255;
    uint8_t dimming = 0;
    uint8_t alphaType = kVeAlphaNone;  // kVeAlphaMask: an 8-bit bitmap's indices are its alpha
    uint32_t* xorColor = nullptr;
    int32_t width = 0, height = 0;
    veCStretchTables tables;

private:
    void SetDepth(int bits);
    void ReleaseStream(palCImageStream*& stream);
    // Takes the geometry of the pixel stream into the blits' fields.
    void TakeGeometry();
    tqResult MakePixelStream(int w, int h, void* buffer, unsigned char whole);
    PAL_IMAGESTREAM_INFO Info() const;

    palCImageStream* paletteStream_ = nullptr;
    eveFrameBuffer* frameBuffer_ = nullptr;
    uint16_t* paletteStore_ = nullptr;
    uint8_t bytesPerPixel_ = 2;
    int32_t created_ = 0;
    int32_t targetWidth_ = 0, targetHeight_ = 0;
    uint32_t oneColor_ = 0x00FFFFFFu;
    int32_t oneColorState_ = 0;
    uint8_t ownStream_ = 0;
    int imageType_ = 0;
};

// RGB565 of a 0x00RRGGBB colour.
constexpr uint16_t veRgb565(uint32_t c)
{
    return static_cast<uint16_t>(((c >> 8) & 0xF800) | ((c >> 5) & 0x07E0) | ((c >> 3) & 0x001F));
}

// An RGB565 value expanded to bytes: R = (v >> 8) & 0xF8, G = ((v >> 5) & 0x3F) * 4, B = (v << 3) & 0xFF.
struct veRgb {
    uint8_t r, g, b;
};
constexpr veRgb veExpand565(uint16_t v)
{
    return {static_cast<uint8_t>((v >> 8) & 0xF8), static_cast<uint8_t>(((v >> 5) & 0x3F) * 4),
            static_cast<uint8_t>((v << 3) & 0xFF)};
}
