// Pattern pictures: the 8 x 8 one-bit pictures of the pattern table that the format filters
// write, and the recognition of such a picture as a table entry.
#include <cstring>

#include "ebase/tq_dib.h"
#include "graphics/tq_brush.h"
#include "rt/mem_pool.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/fennik_image.h"

namespace {

constexpr int kHeaderSize = 40;
constexpr int kPaletteSize = 8;
constexpr int kRowBytes = 4;
constexpr int kRows = 8;
constexpr int kPixelsAt = kHeaderSize + kPaletteSize;
constexpr int kPictureSize = kPixelsAt + kRows * kRowBytes;
// A DOCX pattern picture packs its rows one byte each.
constexpr int kPackedPictureSize = kPixelsAt + kRows;

void Store32(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

void Store16(uint8_t* at, uint16_t value)
{
    at[0] = static_cast<uint8_t>(value);
    at[1] = static_cast<uint8_t>(value >> 8);
}

// The picture's bytes, the decoded bitmap's or else the encoded ones as read, and how many
// of them there are; null when it has none. Nothing is read past them.
const uint8_t* PictureBytes(const CFennikImage* image, int& length)
{
    length = 0;
    if (image == nullptr) {
        return nullptr;
    }
    if (const _tBITMAPINFOHEADER* dib = image->m_pRaster; dib != nullptr) {
        // Only an 8 x 8 one-bit bitmap holds the pattern's rows where they are looked for.
        if (dib->biSize != kHeaderSize || dib->biWidth != 8 || dib->biHeight != 8 || dib->biBitCount != 1) {
            return nullptr;
        }
        length = kPictureSize;
        return reinterpret_cast<const uint8_t*>(dib);
    }
    if (image->m_pRawData != nullptr) {
        length = static_cast<int>(image->m_pRawData->count());
        return image->m_pRawData->at(0);
    }
    return nullptr;
}

// The first table entry whose rows `rowAt` gives; -1 for none or one past the recognised.
template <class RowAt>
int FirstEqualEntry(RowAt rowAt)
{
    for (int entry = 0; entry < CBrushObj::kPatternCount; ++entry) {
        bool equal = true;
        for (int row = 0; row < kRows && equal; ++row) {
            equal = rowAt(row) == g_bPatterns[entry][row];
        }
        if (equal) {
            return entry < CBrushObj::kRecognisedPatterns ? entry : -1;
        }
    }
    return -1;
}

}  // namespace

int CBrushObj::ComparePattern(const CFennikImage* image)
{
    int length = 0;
    const uint8_t* bytes = PictureBytes(image, length);
    if (bytes == nullptr || length < kPictureSize) {
        return -1;
    }
    return FirstEqualEntry([&](int row) { return bytes[kPixelsAt + row * kRowBytes]; });
}

int CBrushObj::ComparePattern_DOCX(const CFennikImage* image)
{
    int length = 0;
    const uint8_t* bytes = PictureBytes(image, length);
    if (bytes == nullptr || length < kPackedPictureSize) {
        return -1;
    }
    return FirstEqualEntry([&](int row) { return bytes[kPixelsAt + kRows - 1 - row]; });
}

CFennikImage* CBrushObj::getPatternData(int index)
{
    if (index < 0 || index >= kPatternCount) {
        return nullptr;
    }
    auto* bytes = static_cast<uint8_t*>(TqMalloc(kPictureSize));
    if (bytes == nullptr) {
        return nullptr;
    }
    std::memset(bytes, 0, kPictureSize);
    Store32(bytes, kHeaderSize);
    Store32(bytes + 4, 8);
    Store32(bytes + 8, 8);
    Store16(bytes + 12, 1);
    Store16(bytes + 14, 1);
    const uint8_t white[4] = {255, 255, 255, 0};
    std::memcpy(bytes + kHeaderSize, white, sizeof(white));
    for (int row = 0; row < kRows; ++row) {
        bytes[kPixelsAt + row * kRowBytes] = g_bPatterns[index][row];
    }
    auto* image = new CFennikImage;
    if (image == nullptr) {
        TqFree(bytes);
        return nullptr;
    }
    image->SetImage(reinterpret_cast<_tBITMAPINFOHEADER*>(bytes));
    return image;
}
