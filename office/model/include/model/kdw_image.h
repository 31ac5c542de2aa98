// Pictures of the viewer page model: the image record holding the encoded bytes, the
// placements that show it by index, and the simple drawn objects (chart primitives,
// polygon and curve sets, link areas, direct-draw placeholders).
#pragma once

#include <cstdint>

#include "model/kdw_data.h"

class TqImageLoadingBase;

// An object of a producer that draws a picture itself. Counted references: every image
// record holding it has one, and so does the renderer table while the handle is live.
class KDWImageRenderer {
public:
    virtual ~KDWImageRenderer() = default;
    virtual void AddRef() = 0;
    virtual void Release() = 0;
};

// The engine's table of self-drawing pictures. A page stream carries a handle into it (0
// for none), never an address: a stream from a file cannot name an object of this process,
// and only the engine's own page cache resolves a handle.
namespace KDWRendererTable {
// The renderer's handle, registering it on first use; 0 when the table is full.
uint32_t Register(KDWImageRenderer* renderer);
// The live renderer of a handle (a reference the caller owns), or null.
KDWImageRenderer* Resolve(uint32_t handle);
// Lets go of every entry: the document is closed.
void Reset();
}  // namespace KDWRendererTable

class KDWImage {
public:
    KDWImage() = default;
    KDWImage(const KDWImage&) = delete;
    KDWImage& operator=(const KDWImage&) = delete;
    virtual ~KDWImage();
    virtual void GetSaveSize(int& total) { total += (length > 0 ? length : 0) + 16; }

    // Header and body; the bytes of the record.
    int Read(KDWStream* stream);
    int ReadImage(KDWStream* stream, uint32_t length);
    int Write(KDWStream* stream);
    // Passes a body over from its length field; length + 8, or 4 for an empty image.
    int Skip(KDWStream* stream);
    // Takes a copy of n bytes (the record owns it); 0 when memory fails.
    int SetData(const char* bytes, int32_t n);
    void SetRenderer(KDWImageRenderer* r);

    int32_t length = 0;
    char* data = nullptr;
    uint8_t ownsData = 1;
    int32_t imageType = -1;
    KDWImageRenderer* renderer = nullptr;
    void* bitmap = nullptr;
    int32_t work[4] = {};
    // The transparent colour word a picture was decoded with (-1 none); kept in memory only.
    uint32_t transparentColor = 0xFFFFFFFFu;
    // A picture deferred to its producer's loader, which decodes it when it is drawn: the
    // record then holds no bytes. In memory only; the producer owns the loader.
    TqImageLoadingBase* loader = nullptr;
    // A frame of an animated picture, in memory only: its delay (hundredths of a second),
    // disposal method, place in twips, and whether it still waits to be composed.
    struct AnimationFrame {
        int32_t delay = 0;
        int32_t disposal = 0;
        int32_t x = 0;
        int32_t y = 0;
        uint8_t notComposed = 0;
    } frame;
};

class KDWImageInfo : public KDWReflowData {
public:
    int8_t GetType() override { return kKDWImageInfo; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override { total += 26; }

    int SetNextImageAGIF();
    int GetPreImageIndexAGIF() const;
    int GetNextImageIndexAGIF() const;

    uint8_t work[3] = {};
    int16_t imageId = -1;
    int16_t linkId = -1;
    int8_t flipH = 0;
    int8_t flipV = 0;
    int16_t firstFrame = -1;
    int16_t lastFrame = -1;
    int32_t state1 = 0;
    int32_t state2 = -1;
    int16_t state3 = 0;
    void* state4 = nullptr;
};

class KDWCacheImageInfo : public KDWImageInfo {
public:
    int8_t GetType() override { return kKDWCacheImageInfo; }
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override { total += 20; }
};

class KDWTextImageInfo : public KDWImageInfo {
public:
    int8_t GetType() override { return kKDWTextImageInfo; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override { total += 28; }

    int16_t value1 = 0;
    int16_t value2 = 0;
};

class KDWGraph : public KDWReflowData {
public:
    int8_t GetType() override { return kKDWGraph; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override { total += 26; }

    uint8_t work[3] = {};
    int16_t formatId = 0;
    int8_t kind = 0;
    int16_t linkId = -1;
    uint8_t fillAlpha = 255;
};

struct KDWPoint32 {
    int32_t x;
    int32_t y;
};

class KDWPolyData : public KDWData {
public:
    ~KDWPolyData() override;
    int8_t GetType() override { return kKDWPolyData; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override;
    // Points of all polygons (negative counts count none).
    uint32_t TotalPoints() const;
    // Sets the polygons; 0 when memory fails (the record then holds none).
    int SetPolygons(const int16_t* counts, int16_t n, const KDWPoint32* allPoints);

    int16_t formatId = 0;
    int8_t type = 0;
    int8_t extra = 0;
    int16_t polygonCount = 0;
    int16_t* pointCounts = nullptr;
    KDWPoint32* points = nullptr;
    uint8_t fillAlpha = 255;
};

class KDWCurveData : public KDWData {
public:
    ~KDWCurveData() override;
    int8_t GetType() override { return kKDWCurveData; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override;
    uint32_t TotalPoints() const;
    // Sets the figures and the value list; 0 when memory fails.
    int SetFigures(const int16_t* counts, int16_t n, const KDWPoint32* allPoints, const int16_t* kinds);
    int SetValues(const int16_t* list, int16_t n);

    int16_t formatId = 0;
    int8_t byte1 = 0;
    int8_t byte2 = 0;
    int16_t figureCount = 0;
    int16_t valueCount = 0;
    int16_t* pointCounts = nullptr;
    KDWPoint32* points = nullptr;
    int16_t* pointKinds = nullptr;
    int16_t* values = nullptr;
    uint8_t fillAlpha = 255;

private:
    void FreeArrays();
};

class KDWEmbedPage : public KDWData {
public:
    int8_t GetType() override { return kKDWEmbedPage; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override { total += 22; }

    int16_t linkId = -1;
};

class KDWDirectDraw : public KDWData {
public:
    int8_t GetType() override { return kKDWDirectDraw; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override { total += 8; }
    void SetPageNum(uint32_t n) { pageNum = n; }

    uint32_t pageNum = 0;
};
