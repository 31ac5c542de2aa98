#include "xls_stored_picture.h"

#include "ebase/tq_alloc.h"
#include "ebase/tq_geometry.h"
#include "graphics/dib.h"
#include "graphics/tq_dc.h"
#include "images/image_load.h"
#include "images/image_types.h"
#include "metafile/wmf_loader.h"

namespace {

constexpr int kStoredWmf = 0x216;
constexpr int kStoredEmf = 0x3D4;
constexpr unsigned long kRopCopy = 0xCC0020;
constexpr uint32_t kNoKey = 0xFFFFFFFF;

}  // namespace

bool DrawStoredPicture(TqDC* dc, const uint8_t* data, int length, int kind, const BRect& box)
{
    const int32_t width = box.right - box.left;
    const int32_t height = box.bottom - box.top;
    if (dc == nullptr || data == nullptr || length <= 0 || width <= 0 || height <= 0) {
        return false;
    }
    if (kind == kStoredWmf || kind == kStoredEmf) {
        const _TqRect target{box.left, box.top, box.right, box.bottom};
        const int type = kind == kStoredWmf ? kImageWmf : kImageEmf;
        return DrawPtrMeta(dc, target, data, length, 0, type, nullptr, nullptr, nullptr) == 1;
    }
    uint32_t key = kNoKey;
    _tBITMAPINFOHEADER* alpha = nullptr;
    TqPoolBlock picture(LoadImagePtr(data, length, width, height, 0, &key, nullptr, nullptr, 0, 0, &alpha, 0, nullptr));
    TqPoolBlock mask(alpha);
    auto* dib = picture.get<_tBITMAPINFOHEADER>();
    if (dib == nullptr) {
        return false;
    }
    return dc->stretchBlt(box.left, box.top, width, height, dib, 0, 0, DibWidth(dib), DibHeight(dib), key, kRopCopy,
                          mask.get<_tBITMAPINFOHEADER>()) == 1;
}
