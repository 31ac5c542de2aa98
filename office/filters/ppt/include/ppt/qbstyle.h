// The fill, line, pattern and picture records of slide-model shapes and backgrounds.
#pragma once

#include <cstdint>

#include "ppt/qbcolor.h"

class CImageLoader_ppt;

// Fill and line kinds of the slide model.
enum QbFillKind : uint16_t {
    kQbFillGradient = 1,
    kQbFillPattern = 2,
    kQbFillTexture = 3,
    kQbFillPicture = 4,
    kQbFillSolid = 5,
    kQbFillNone = 4095,
};

// A picture as the picture store gives it: undecoded (a kind only), or decoded into
// device-independent pixels (kind 12: a 40-byte header, palette and rows).
class QbImageStyle {
public:
    static constexpr int32_t kDecodedPixels = 12;

    QbImageStyle() = default;
    QbImageStyle(const QbImageStyle&) = delete;
    QbImageStyle& operator=(const QbImageStyle&) = delete;
    virtual ~QbImageStyle() { DeleteImageHandle(pixels); }

    static void DeleteImageHandle(void* bitmap);
    // Bytes of a decoded picture: header, palette (the colours used, or 2 to the bits per
    // pixel up to 8 bits, plus 12 for bit fields) and rows of whole bytes; 0 when the header
    // does not describe a bitmap this size can hold.
    static uint32_t DecodedSize(const uint8_t* header, uint32_t available);

    int32_t kind = 0;
    uint8_t* pixels = nullptr;
    uint32_t transparentColor = 0xFFFFFFFFu;
    uint32_t reserved = 0;
    uint32_t size = 0;
    uint32_t compression = 0;
};

// An 8 x 8 pattern: its index in the engine's pattern table (1 to 59; 4095 none) and colours.
struct QbPattern {
    static constexpr uint16_t kNone = 4095;
    // Matches the top eight rows of a decoded picture against the pattern table; the index
    // found (also stored), or kNone.
    uint16_t comparePattern(const QbImageStyle& picture);

    uint16_t index = kNone;
    QbColor fore;
    QbColor back;
};

struct QbLineStyle {
    static constexpr uint16_t kUnset = 4095;
    // A line property of the drawing format (448 to 471).
    void setLineStyle(uint16_t id, uint32_t value);
    void setDashStyle(uint16_t style);

    QbColor color;
    QbColor backColor{255, 255, 255};
    uint8_t kind = 0;
    double width = 0.75;
    uint32_t miterLimit = 0;
    uint16_t compoundStyle = kUnset;
    uint8_t compoundSet = 0;
    uint16_t dashStyle = kUnset;
    uint8_t dashSet = 0;
    uint8_t dashCode = 0;
    uint8_t endCap = 0;
    uint8_t join = 0;
    uint16_t fillKind = kUnset;
    QbPattern pattern;
};

class QbFillEffect {
public:
    QbFillEffect() = default;
    QbFillEffect(const QbFillEffect&) = delete;
    QbFillEffect& operator=(const QbFillEffect&) = delete;
    virtual ~QbFillEffect();

    QbGradient* gradient = nullptr;
    uint8_t* image = nullptr;
    uint8_t* secondImage = nullptr;
    uint32_t transparentColor = 0xFFFFFFFFu;
    QbPattern* pattern = nullptr;
    uint16_t effectKind = 0;
    int32_t pictureKind = 0;
    uint32_t pictureSize = 0;
    uint32_t colorData = 0;
    uint32_t colorCount = 0;
    uint8_t* rawPicture = nullptr;
    int32_t savedImage = -1;
    uint8_t decoded = 0;
    uint8_t loadLater = 0;
};

class QbFillStyle {
public:
    QbFillStyle() = default;
    QbFillStyle(const QbFillStyle&) = delete;
    QbFillStyle& operator=(const QbFillStyle&) = delete;
    virtual ~QbFillStyle() { delete effect; }
    // Takes the effect; the one held before is freed.
    void setFillEffect(QbFillEffect* newEffect);
    // Whether the fill has more than its colours (a gradient, pattern or picture).
    bool HasDetails() const { return effect != nullptr; }

    uint16_t kind = kQbFillNone;
    QbColor backColor{255, 255, 255};
    QbColor foreColor{0, 255, 0};
    uint8_t opacity = 255;
    QbFillEffect* effect = nullptr;
    uint16_t gradientType = 1;
    int16_t gradientVariant = 2;
    CImageLoader_ppt* loader = nullptr;
};
