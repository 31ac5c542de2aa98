#include "model/kdw_image.h"

#include <algorithm>
#include <cstring>

#include "kdw_lists.h"

using kdw::CountOf;

namespace {

// A heap-pool array of n elements; null for none or when memory fails.
template <class T>
T* NewArray(uint32_t n)
{
    return n > 0 ? static_cast<T*>(TqMalloc(static_cast<int>(n * sizeof(T)))) : nullptr;
}

// Reads n point counts (negative ones as 0) and the points they add up to; false (nothing
// kept) when the body has no room for them or memory fails.
bool ReadFigures(KDWBodyReader& body, uint32_t n, int16_t*& counts, KDWPoint32*& points, uint32_t& total)
{
    total = 0;
    if (n == 0 || !body.Fits(n, 2)) {
        return false;
    }
    counts = NewArray<int16_t>(n);
    if (counts == nullptr) {
        return false;
    }
    for (uint32_t i = 0; i < n; ++i) {
        body >> counts[i];
        counts[i] = counts[i] < 0 ? int16_t{0} : counts[i];
        total += CountOf(counts[i]);
    }
    points = total > 0 && body.Fits(total, 8) ? NewArray<KDWPoint32>(total) : nullptr;
    if (total > 0 && points == nullptr) {
        TqFree(counts);
        counts = nullptr;
        total = 0;
        return false;
    }
    for (uint32_t i = 0; i < total; ++i) {
        body >> points[i].x >> points[i].y;
    }
    return true;
}

uint32_t SumCounts(const int16_t* counts, int16_t n)
{
    uint32_t total = 0;
    for (uint32_t i = 0; counts != nullptr && i < CountOf(n); ++i) {
        total += CountOf(counts[i]);
    }
    return total;
}

void WriteFigures(KDWStream* stream, const int16_t* counts, int16_t n, const KDWPoint32* points)
{
    for (uint32_t i = 0; counts != nullptr && i < CountOf(n); ++i) {
        *stream << static_cast<int16_t>(counts[i] < 0 ? 0 : counts[i]);
    }
    uint32_t total = SumCounts(counts, n);
    for (uint32_t i = 0; points != nullptr && i < total; ++i) {
        *stream << points[i].x << points[i].y;
    }
}

// Copies n elements into a new heap-pool array; false when memory fails.
template <class T>
bool CopyArray(T*& into, const T* from, uint32_t n)
{
    into = NewArray<T>(n);
    if (n > 0 && into == nullptr) {
        return false;
    }
    if (n > 0) {
        std::memcpy(into, from, n * sizeof(T));
    }
    return true;
}

// ---- the renderer table

constexpr uint32_t kRendererSlots = 4096;
KDWImageRenderer* gRenderers[kRendererSlots] = {};

}  // namespace

namespace KDWRendererTable {

uint32_t Register(KDWImageRenderer* renderer)
{
    if (renderer == nullptr) {
        return 0;
    }
    uint32_t free = 0;
    for (uint32_t i = 0; i < kRendererSlots; ++i) {
        if (gRenderers[i] == renderer) {
            return i + 1;
        }
        if (gRenderers[i] == nullptr && free == 0) {
            free = i + 1;
        }
    }
    if (free != 0) {
        renderer->AddRef();
        gRenderers[free - 1] = renderer;
    }
    return free;
}

KDWImageRenderer* Resolve(uint32_t handle)
{
    if (handle == 0 || handle > kRendererSlots || gRenderers[handle - 1] == nullptr) {
        return nullptr;
    }
    KDWImageRenderer* r = gRenderers[handle - 1];
    r->AddRef();
    return r;
}

void Reset()
{
    for (KDWImageRenderer*& r : gRenderers) {
        if (r != nullptr) {
            r->Release();
            r = nullptr;
        }
    }
}

}  // namespace KDWRendererTable

// ---- image records

KDWImage::~KDWImage()
{
    if (ownsData != 0) {
        TqFree(data);
    }
    if (renderer != nullptr) {
        renderer->Release();
    }
    TqFree(bitmap);
}

int KDWImage::SetData(const char* bytes, int32_t n)
{
    if (ownsData != 0) {
        TqFree(data);
    }
    data = nullptr;
    length = 0;
    ownsData = 1;
    if (n <= 0) {
        return 1;
    }
    char* copy = nullptr;
    if (!CopyArray(copy, bytes, static_cast<uint32_t>(n))) {
        return 0;
    }
    data = copy;
    length = n;
    return 1;
}

void KDWImage::SetRenderer(KDWImageRenderer* r)
{
    if (r != nullptr) {
        r->AddRef();
    }
    if (renderer != nullptr) {
        renderer->Release();
    }
    renderer = r;
}

int KDWImage::ReadImage(KDWStream* stream, uint32_t bodyLength)
{
    KDWBodyReader body(stream, bodyLength);
    if (ownsData != 0) {
        TqFree(data);
    }
    data = nullptr;
    ownsData = 1;
    body >> length;
    if (length > 0) {
        data = body.Bytes(static_cast<uint32_t>(length));
        if (data == nullptr) {
            length = 0;
        }
        body >> imageType;
    } else {
        length = 0;
    }
    uint32_t handle = 0;
    body >> handle;
    SetRenderer(nullptr);
    if (stream->ResolvesRenderers()) {
        renderer = KDWRendererTable::Resolve(handle);
    }
    return static_cast<int>(body.Finish());
}

int KDWImage::Read(KDWStream* stream)
{
    uint8_t kind = 0;
    uint32_t bodyLength = 0;
    stream->ReadCommonHeader(kind, bodyLength);
    return static_cast<int>(kKDWCommonHeaderSize) + ReadImage(stream, bodyLength);
}

int KDWImage::Write(KDWStream* stream)
{
    return KDWWriteFramed(stream, kKDWImage, [&] {
        int32_t n = data != nullptr && length > 0 ? length : 0;
        *stream << n;
        if (n > 0) {
            stream->Write(data, static_cast<uint32_t>(n));
            *stream << imageType;
        }
        *stream << KDWRendererTable::Register(renderer);
    });
}

int KDWImage::Skip(KDWStream* stream)
{
    int32_t n = 0;
    *stream >> n;
    if (n <= 0) {
        return 4;
    }
    stream->SeekRel(static_cast<uint32_t>(n) + 4);
    // A forged length near 2^31 must not overflow the count.
    return static_cast<int>(std::min<int64_t>(int64_t{n} + 8, INT32_MAX));
}

// ---- placements

int KDWImageInfo::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> x >> y >> width >> height >> imageId;
    if (body.More()) {
        body >> linkId;
    }
    if (body.More()) {
        body >> flipH >> flipV;
    }
    return static_cast<int>(body.Finish());
}

int KDWImageInfo::Write(KDWStream* stream)
{
    return KDWWriteFramed(stream, kKDWImageInfo,
                          [&] { *stream << x << y << width << height << imageId << linkId << flipH << flipV; });
}

int KDWImageInfo::SetNextImageAGIF()
{
    if (firstFrame == -1 || lastFrame == -1) {
        return -1;
    }
    imageId = static_cast<int16_t>(imageId + 1 > lastFrame ? firstFrame : imageId + 1);
    return imageId;
}

int KDWImageInfo::GetPreImageIndexAGIF() const { return imageId - 1 < firstFrame ? lastFrame : imageId - 1; }

int KDWImageInfo::GetNextImageIndexAGIF() const { return imageId + 1 > lastFrame ? firstFrame : imageId + 1; }

int KDWCacheImageInfo::Write(KDWStream* stream)
{
    return KDWWriteFramed(stream, kKDWCacheImageInfo,
                          [&] { *stream << x << y << width << height << imageId << linkId; });
}

int KDWTextImageInfo::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> x >> y >> width >> height >> value1 >> value2 >> imageId;
    if (body.More()) {
        body >> linkId;
    }
    return static_cast<int>(body.Finish());
}

int KDWTextImageInfo::Write(KDWStream* stream)
{
    return KDWWriteFramed(stream, kKDWTextImageInfo,
                          [&] { *stream << x << y << width << height << value1 << value2 << imageId << linkId; });
}

int KDWGraph::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> x >> y >> width >> height >> formatId >> kind;
    if (body.More()) {
        body >> linkId;
    }
    if (body.More()) {
        body >> fillAlpha;
    }
    return static_cast<int>(body.Finish());
}

int KDWGraph::Write(KDWStream* stream)
{
    return KDWWriteFramed(stream, kKDWGraph,
                          [&] { *stream << x << y << width << height << formatId << kind << linkId << fillAlpha; });
}

// ---- polygons and curves

KDWPolyData::~KDWPolyData()
{
    TqFree(pointCounts);
    TqFree(points);
}

uint32_t KDWPolyData::TotalPoints() const { return SumCounts(pointCounts, polygonCount); }

int KDWPolyData::SetPolygons(const int16_t* counts, int16_t n, const KDWPoint32* allPoints)
{
    TqFree(pointCounts);
    TqFree(points);
    pointCounts = nullptr;
    points = nullptr;
    polygonCount = 0;
    if (!CopyArray(pointCounts, counts, CountOf(n)) || !CopyArray(points, allPoints, SumCounts(counts, n))) {
        TqFree(pointCounts);
        pointCounts = nullptr;
        return 0;
    }
    polygonCount = n > 0 ? n : int16_t{0};
    return 1;
}

int KDWPolyData::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    TqFree(pointCounts);
    TqFree(points);
    pointCounts = nullptr;
    points = nullptr;
    body >> x >> y >> width >> height >> formatId >> type >> extra >> polygonCount;
    uint32_t total = 0;
    if (!ReadFigures(body, CountOf(polygonCount), pointCounts, points, total)) {
        polygonCount = 0;
    }
    if (body.More()) {
        body >> fillAlpha;
    }
    return static_cast<int>(body.Finish());
}

int KDWPolyData::Write(KDWStream* stream)
{
    return KDWWriteFramed(stream, kKDWPolyData, [&] {
        int16_t n = pointCounts != nullptr ? polygonCount : int16_t{0};
        *stream << x << y << width << height << formatId << type << extra << n;
        WriteFigures(stream, pointCounts, n, points);
        *stream << fillAlpha;
    });
}

void KDWPolyData::GetSaveSize(int& total)
{
    total += 27 + 2 * static_cast<int>(CountOf(polygonCount)) + 8 * static_cast<int>(TotalPoints());
}

KDWCurveData::~KDWCurveData()
{
    FreeArrays();
    TqFree(values);
}

void KDWCurveData::FreeArrays()
{
    TqFree(pointCounts);
    TqFree(points);
    TqFree(pointKinds);
    pointCounts = nullptr;
    points = nullptr;
    pointKinds = nullptr;
    figureCount = 0;
}

uint32_t KDWCurveData::TotalPoints() const { return SumCounts(pointCounts, figureCount); }

int KDWCurveData::SetFigures(const int16_t* counts, int16_t n, const KDWPoint32* allPoints, const int16_t* kinds)
{
    FreeArrays();
    uint32_t total = SumCounts(counts, n);
    if (!CopyArray(pointCounts, counts, CountOf(n)) || !CopyArray(points, allPoints, total) ||
        !CopyArray(pointKinds, kinds, total)) {
        FreeArrays();
        return 0;
    }
    figureCount = n > 0 ? n : int16_t{0};
    return 1;
}

int KDWCurveData::SetValues(const int16_t* list, int16_t n)
{
    TqFree(values);
    values = nullptr;
    valueCount = 0;
    if (!CopyArray(values, list, CountOf(n))) {
        return 0;
    }
    valueCount = n > 0 ? n : int16_t{0};
    return 1;
}

int KDWCurveData::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    FreeArrays();
    TqFree(values);
    values = nullptr;
    body >> x >> y >> width >> height >> formatId >> byte1 >> byte2 >> figureCount >> valueCount;
    if (valueCount >= 2) {
        auto n = static_cast<uint32_t>(valueCount);
        values = body.Fits(n, 2) ? NewArray<int16_t>(n) : nullptr;
        if (values == nullptr) {
            valueCount = 0;
            body.Skip(n * 2);
        }
        for (uint32_t i = 0; values != nullptr && i < n; ++i) {
            body >> values[i];
        }
    }
    uint32_t total = 0;
    if (!ReadFigures(body, CountOf(figureCount), pointCounts, points, total)) {
        figureCount = 0;
    } else if (total > 0) {
        pointKinds = body.Fits(total, 2) ? NewArray<int16_t>(total) : nullptr;
        if (pointKinds == nullptr) {
            FreeArrays();
        }
        for (uint32_t i = 0; pointKinds != nullptr && i < total; ++i) {
            body >> pointKinds[i];
        }
    }
    if (body.More()) {
        body >> fillAlpha;
    }
    return static_cast<int>(body.Finish());
}

int KDWCurveData::Write(KDWStream* stream)
{
    return KDWWriteFramed(stream, kKDWCurveData, [&] {
        int16_t n = pointCounts != nullptr ? figureCount : int16_t{0};
        int16_t v = values != nullptr ? valueCount : int16_t{0};
        *stream << x << y << width << height << formatId << byte1 << byte2 << n << v;
        for (int i = 0; v >= 2 && i < v; ++i) {
            *stream << values[i];
        }
        WriteFigures(stream, pointCounts, n, points);
        uint32_t total = SumCounts(pointCounts, n);
        for (uint32_t i = 0; i < total; ++i) {
            *stream << (pointKinds != nullptr ? pointKinds[i] : int16_t{0});
        }
        *stream << fillAlpha;
    });
}

void KDWCurveData::GetSaveSize(int& total)
{
    total += 28 + 2 * static_cast<int>(CountOf(figureCount)) + 10 * static_cast<int>(TotalPoints());
    total += valueCount >= 2 ? 2 * valueCount : 0;
}

// ---- link areas and direct drawing

int KDWEmbedPage::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> x >> y >> width >> height >> linkId;
    return static_cast<int>(body.Finish());
}

int KDWEmbedPage::Write(KDWStream* stream)
{
    return KDWWriteFramed(stream, kKDWEmbedPage, [&] { *stream << x << y << width << height << linkId; });
}

int KDWDirectDraw::Read(KDWStream* stream, uint32_t length)
{
    KDWBodyReader body(stream, length);
    body >> pageNum;
    return static_cast<int>(body.Finish());
}

int KDWDirectDraw::Write(KDWStream* stream)
{
    return KDWWriteFramed(stream, kKDWDirectDraw, [&] { *stream << pageNum; });
}
