// The slide screens' thumbnails: the engine's 16-bit pixels copied on arrival (the engine
// frees its own once its result is handled), wrapped as device-independent bitmaps, kept until
// the screen goes, and drawn at a widget's top-left corner.
#pragma once

#include <cstdint>
#include <vector>

class efIImage;
class dvWidget;
class mfDC;

// The engine's bitmap record (engine message 24): pixels, width, height.
struct _tagEV_GUIERD_BITMAPBUFFER {
    const void* pixels;
    int32_t width;
    int32_t height;
    int32_t unused[2];
};

class dvSlideThumbnails {
public:
    dvSlideThumbnails() = default;
    ~dvSlideThumbnails() { Clear(); }
    dvSlideThumbnails(const dvSlideThumbnails&) = delete;
    dvSlideThumbnails& operator=(const dvSlideThumbnails&) = delete;

    // A bitmap of a copy of `width` x `height` 16-bit pixels (rows padded to 4 bytes); null
    // without pixels, for a side below 1, or when it could not be made.
    efIImage* Copy(const void* pixels, int32_t width, int32_t height);
    // Every bitmap and buffer made, freed.
    void Clear();
    // The bitmap at the widget's top-left corner, at its own size.
    static void Paint(mfDC* dc, const dvWidget& widget, efIImage* bitmap);

private:
    std::vector<efIImage*> bitmaps_;
    std::vector<std::vector<uint8_t>> buffers_;
};
