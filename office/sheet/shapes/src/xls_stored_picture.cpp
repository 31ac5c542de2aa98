#include "xls_stored_picture.h"

#include <algorithm>
#include <cstdint>

#include "ebase/tq_alloc.h"
#include "ebase/tq_geometry.h"
#include "graphics/dib.h"
#include "graphics/tq_dc.h"
#include "images/image_load.h"
#include "images/image_types.h"
#include "metafile/wmf_loader.h"
#include "rt/mem_pool.h"

namespace {

constexpr int kStoredWmf = 0x216;
constexpr int kStoredEmf = 0x3D4;
constexpr unsigned long kRopCopy = 0xCC0020;
constexpr uint32_t kNoKey = 0xFFFFFFFF;
// The widest and tallest a picture is decoded at.
constexpr int64_t kMostDecodedSide = 16384;

}  // namespace

bool DrawStoredPicture(TqDC* dc, const uint8_t* data, int length, int kind, const BRect& box)
{
    xlsDecodedPicture once;
    return once.draw(dc, data, length, kind, box);
}

xlsDecodedPicture::~xlsDecodedPicture() { clear(); }

void xlsDecodedPicture::clear()
{
    if (m_generation == FennikHeapGeneration()) {
        TqFree(m_dib);
        TqFree(m_mask);
    }
    m_dib = nullptr;
    m_mask = nullptr;
    m_decoded = false;
}

bool xlsDecodedPicture::holds(const uint8_t* data, int length, int kind, int32_t width, int32_t height) const
{
    return m_decoded && m_generation == FennikHeapGeneration() && m_data == data && m_length == length &&
           m_kind == kind && m_width == width && m_height == height;
}

void xlsDecodedPicture::decode(const uint8_t* data, int length, int kind, int32_t width, int32_t height, int zoom)
{
    clear();
    uint32_t key = kNoKey;
    _tBITMAPINFOHEADER* alpha = nullptr;
    // Below 100 % the picture is decoded at the size it shows at 100 %, at most a side the
    // decoder takes; a size that does not decode is tried again smaller.
    const int scale = zoom > 0 && zoom < 100 ? zoom : 100;
    int64_t w = std::min<int64_t>(int64_t{width} * 100 / scale, kMostDecodedSide);
    int64_t h = std::min<int64_t>(int64_t{height} * 100 / scale, kMostDecodedSide);
    // Held in scope blocks until kept: a refused request unwinds through here.
    TqPoolBlock picture(nullptr);
    for (; w > 0 && h > 0; w = w * 6 / 10, h = h * 6 / 10) {
        picture = TqPoolBlock(LoadImagePtr(data, length, static_cast<int32_t>(w), static_cast<int32_t>(h), 0, &key,
                                           nullptr, nullptr, 0, 0, &alpha, 0, nullptr));
        m_decodedWidth = static_cast<int32_t>(w);
        m_decodedHeight = static_cast<int32_t>(h);
        if (picture.get() != nullptr) {
            break;
        }
    }
    TqPoolBlock mask(alpha);
    m_zoom = zoom;
    ++m_decodes;
    m_generation = FennikHeapGeneration();
    m_dib = picture.release();
    m_mask = mask.release();
    m_key = key;
    m_data = data;
    m_length = length;
    m_kind = kind;
    m_width = width;
    m_height = height;
    m_decoded = true;
}

bool xlsDecodedPicture::draw(TqDC* dc, const uint8_t* data, int length, int kind, const BRect& box, int zoom)
{
    // Measured in 64 bits: a box from far-off anchors may be wider than an int, and no picture
    // is decoded at such a size.
    const int64_t wide = int64_t{box.right} - box.left;
    const int64_t high = int64_t{box.bottom} - box.top;
    if (dc == nullptr || data == nullptr || length <= 0 || wide <= 0 || high <= 0 || wide > INT32_MAX ||
        high > INT32_MAX) {
        return false;
    }
    const auto width = static_cast<int32_t>(wide);
    const auto height = static_cast<int32_t>(high);
    if (kind == kStoredWmf || kind == kStoredEmf) {
        const _TqRect target{box.left, box.top, box.right, box.bottom};
        const int type = kind == kStoredWmf ? kImageWmf : kImageEmf;
        return DrawPtrMeta(dc, target, data, length, 0, type, nullptr, nullptr, nullptr) == 1;
    }
    if (!holds(data, length, kind, width, height) || m_zoom != zoom) {
        decode(data, length, kind, width, height, zoom);
    }
    auto* dib = static_cast<_tBITMAPINFOHEADER*>(m_dib);
    if (dib == nullptr) {
        return false;
    }
    return dc->stretchBlt(box.left, box.top, width, height, dib, 0, 0, DibWidth(dib), DibHeight(dib), m_key, kRopCopy,
                          static_cast<_tBITMAPINFOHEADER*>(m_mask)) == 1;
}
