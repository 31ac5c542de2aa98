#include "ppt/qbstyle.h"

#include <algorithm>

#include "ebase/tq_alloc.h"
#include "fcommon/tqutil.h"
#include "graphics/tq_brush.h"
#include "rt/mem_pool.h"

namespace {

constexpr uint32_t kHeaderSize = 40;
constexpr uint32_t kBitFields = 3;

struct DibHeader {
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t colorsUsed = 0;
    uint32_t important = 0;
};

bool ReadHeader(const uint8_t* bytes, DibHeader& header)
{
    if (bytes == nullptr || static_cast<uint32_t>(TqUtil::getInt(bytes, 0)) != kHeaderSize) {
        return false;
    }
    header.width = TqUtil::getInt(bytes, 4);
    header.height = TqUtil::getInt(bytes, 8);
    header.bitCount = static_cast<uint16_t>(TqUtil::getShort(bytes, 14));
    header.compression = static_cast<uint32_t>(TqUtil::getInt(bytes, 16));
    header.colorsUsed = static_cast<uint32_t>(TqUtil::getInt(bytes, 32));
    header.important = static_cast<uint32_t>(TqUtil::getInt(bytes, 36));
    return header.width > 0 && header.height != 0 && header.bitCount > 0 && header.bitCount <= 32;
}

uint64_t PaletteBytes(const DibHeader& header)
{
    uint64_t entries = header.colorsUsed;
    if (entries == 0 && header.bitCount <= 8) {
        entries = uint64_t{1} << header.bitCount;
    }
    if (header.bitCount > 8 && header.colorsUsed == 0) {
        entries = 0;
    }
    return entries * 4 + (header.compression == kBitFields ? 12 : 0);
}

uint64_t RowBytes(const DibHeader& header) { return (static_cast<uint64_t>(header.width) * header.bitCount + 7) / 8; }

}  // namespace

void QbImageStyle::DeleteImageHandle(void* bitmap) { TqFree(bitmap); }

uint32_t QbImageStyle::DecodedSize(const uint8_t* header, uint32_t available)
{
    DibHeader h;
    if (available < kHeaderSize || !ReadHeader(header, h)) {
        return 0;
    }
    const uint64_t rows = static_cast<uint64_t>(h.height < 0 ? -static_cast<int64_t>(h.height) : h.height);
    const uint64_t total = kHeaderSize + PaletteBytes(h) + RowBytes(h) * rows;
    return total <= available ? static_cast<uint32_t>(total) : 0;
}

uint16_t QbPattern::comparePattern(const QbImageStyle& picture)
{
    index = kNone;
    DibHeader h;
    if (picture.pixels == nullptr || picture.size < kHeaderSize || !ReadHeader(picture.pixels, h) || h.height < 8 ||
        h.important > 256) {
        return index;
    }
    const uint64_t rowBytes = RowBytes(h);
    const uint64_t first = kHeaderSize + PaletteBytes(h);
    if (first + rowBytes * static_cast<uint64_t>(h.height) > picture.size) {
        return index;
    }
    uint8_t rows[8];
    for (int r = 0; r < 8; ++r) {
        rows[r] = picture.pixels[first + rowBytes * static_cast<uint64_t>(h.height - 1 - r)];
    }
    for (int entry = 0; entry < 59; ++entry) {
        if (std::equal(std::begin(rows), std::end(rows), g_bPatterns[entry])) {
            index = static_cast<uint16_t>(entry + 1);
            break;
        }
    }
    return index;
}

void QbLineStyle::setLineStyle(uint16_t id, uint32_t value)
{
    switch (id) {
        case 448: color = QbColor::FromBytes(value); break;
        case 450: backColor = QbColor::FromBytes(value); break;
        case 452: kind = static_cast<uint8_t>(value); break;
        case 459: width = static_cast<int32_t>(value) / 12700.0; break;
        case 460: miterLimit = value; break;
        case 461:
            if (value <= 4) {
                compoundStyle = static_cast<uint16_t>(value + 1);
            }
            compoundSet = 1;
            break;
        case 462: {
            dashSet = 1;
            static constexpr uint16_t kDashes[11] = {1, 4, 2, 5, 8, 3, 4, 6, 5, 7, 8};
            if (value <= 10) {
                setDashStyle(kDashes[value]);
            }
            break;
        }
        case 470:
            if (value <= 2) {
                endCap = static_cast<uint8_t>(value + 1);
            }
            break;
        case 471: join = static_cast<uint8_t>(value); break;
        default: break;
    }
}

void QbLineStyle::setDashStyle(uint16_t style)
{
    dashStyle = style;
    switch (style) {
        case 1: dashCode = 1; break;
        case 2:
        case 3: dashCode = 3; break;
        case 4:
        case 6: dashCode = 2; break;
        case 5:
        case 7: dashCode = 4; break;
        case 8: dashCode = 5; break;
        default: dashCode = 0; break;
    }
}

QbFillEffect::~QbFillEffect()
{
    delete gradient;
    delete pattern;
    QbImageStyle::DeleteImageHandle(image);
    QbImageStyle::DeleteImageHandle(secondImage);
    TqFree(rawPicture);
}

void QbFillStyle::setFillEffect(QbFillEffect* newEffect)
{
    if (newEffect != effect) {
        delete effect;
        effect = newEffect;
    }
}
