// The base of the engine's deferred picture loaders, which keep one picture copy for the
// zoom it was made at, and the screen bitmap lent as scratch memory.
#pragma once

#include <cstdint>

#include "ebase/tq_dib.h"

struct Painter;
struct tagDrawTarget_Info;

class TqImageLoadingBase {
public:
    TqImageLoadingBase() = default;
    // Deletes the rest of the chain too (one at a time, however long it is).
    virtual ~TqImageLoadingBase();
    TqImageLoadingBase(const TqImageLoadingBase&) = delete;
    TqImageLoadingBase& operator=(const TqImageLoadingBase&) = delete;

    // The picture for the painter, or null; `size` gets the loader's size value, and
    // `resultFlag` 1 when the bitmap is the caller's to free, 0 when it is lent from the
    // loader's saved copy. `keep` asks the loader to keep a copy for the next call.
    virtual _tBITMAPINFOHEADER* LoadDisplayImage(tagDrawTarget_Info* target, int32_t& size, int32_t& resultFlag,
                                                 int keep) = 0;
    // The picture as stored (or as the loader has it); the caller frees it. `flag` unused.
    virtual void* LoadRawImage(int32_t& size, int flag) = 0;
    virtual int DisplayImage() = 0;
    // No crop: all four fractions 0; the answer 0.
    virtual int getCropInfo(double& left, double& top, double& right, double& bottom);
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

    // The next loader of the chain; owned.
    TqImageLoadingBase* next = nullptr;
    int32_t dataLength = 0;
    int32_t zoom = 0;
    // What the loader reads: 1 a Word 97 picture record, 3 an RTF picture file.
    uint8_t kind = 0;
};

Painter* getPainter();
// False without a Painter or while the screen mode word is 1.
bool CanUseScreenBufferForTmpMemory(Painter* painter);
// The Painter's screen bitmap when it may serve as scratch memory, else null.
void* FennikScreenBitmapPtr();
