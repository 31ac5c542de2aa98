// The base of the engine's deferred picture loaders, which keep one picture copy for the
// zoom it was made at, and the screen bitmap lent as scratch memory.
#pragma once

#include <cstdint>

struct Painter;

class TqImageLoadingBase {
public:
    virtual ~TqImageLoadingBase() = default;
    virtual int LoadDisplayImage() = 0;
    virtual int LoadRawImage() = 0;
    virtual int DisplayImage() = 0;
    // No crop: all four fractions 0; the answer 0.
    virtual int getCropInfo(double& top, double& bottom, double& left, double& right);
    virtual double getCropTop() { return 0.0; }
    virtual double getCropBottom() { return 0.0; }
    virtual double getCropLeft() { return 0.0; }
    virtual double getCropRight() { return 0.0; }
    virtual int getBrightness() { return 0; }
    virtual int getColorControl() { return 0; }
    virtual int getContrast() { return 0; }
    virtual void* GetPackage() { return nullptr; }
    virtual void DeleteSavedImage() = 0;

    // Drops the saved copy when it was made for another zoom.
    void CheckZoomImage(uint32_t newZoom);
    // A TqMalloc'd copy of the bytes for the Painter's current zoom (null, length 0, when
    // the pool has none); 1.
    int SaveImage(const void* src, int32_t length, void** copy, int32_t* copyLength);
    // Hands the bytes back as they are; 0.
    int LoadImage(void* src, int32_t length, void** copy, int32_t* copyLength);

    int32_t zoom = 0;
};

Painter* getPainter();
// False without a Painter or while the screen mode word is 1.
bool CanUseScreenBufferForTmpMemory(Painter* painter);
// The Painter's screen bitmap when it may serve as scratch memory, else null.
void* FennikScreenBitmapPtr();
