// A copied picture handed to the platform as a file in its clipboard folder, at the size
// the picture shows at 100 %.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/porting.h"
#include "ebase/bstring.h"
#include "graphics/dib.h"
#include "graphics/dib_scale.h"
#include "images/image_load.h"
#include "images/jpeg_codec.h"
#include "images/png_codec.h"
#include "rt/mem_pool.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"

namespace {

constexpr int kStoredPictureForm = 1;
constexpr int kAnyPictureType = 0;

// A DIB block freed with its scope.
struct ClipDib {
    _tBITMAPINFOHEADER* dib = nullptr;
    explicit ClipDib(_tBITMAPINFOHEADER* block) : dib(block) {}
    ~ClipDib() { TqFree(dib); }
    ClipDib(const ClipDib&) = delete;
    ClipDib& operator=(const ClipDib&) = delete;
};

// The stored bytes as a bitmap block of their own when they are a bare bitmap whose image
// size is the one its header gives; null otherwise.
_tBITMAPINFOHEADER* BareBitmap(const BArray<uint8_t>& bytes)
{
    if (bytes.count() < static_cast<uint32_t>(kDibHeaderSize)) {
        return nullptr;
    }
    auto* block = static_cast<_tBITMAPINFOHEADER*>(TqMalloc(bytes.count()));
    if (block == nullptr) {
        return nullptr;
    }
    std::memcpy(block, bytes.data(), bytes.count());
    DibLayout layout;
    if (DibSizeField(block) != static_cast<uint32_t>(kDibHeaderSize) || !ReadDibLayout(block, &layout) ||
        layout.blockSize > bytes.count() ||
        (DibImageSize(block) != 0 && DibImageSize(block) != layout.rowSize * static_cast<size_t>(layout.height))) {
        TqFree(block);
        return nullptr;
    }
    return block;
}

// The stored picture scaled to width x height: a bare bitmap scaled, any other encoding
// decoded at that size and scaled; null when it is not held as bytes or cannot be read.
_tBITMAPINFOHEADER* ScaledPicture(FennikDoc* doc, const CImageObject* frame, int32_t width, int32_t height)
{
    const CImageAttr* entry = doc->imageArray.Get(frame->m_nRawID);
    const CFennikImage* picture = entry != nullptr ? entry->m_pImage : nullptr;
    if (picture == nullptr || picture->GetType() != kStoredPictureForm || picture->m_pRawData == nullptr) {
        return nullptr;
    }
    const BArray<uint8_t>& bytes = *picture->m_pRawData;
    int transparent = -1;
    ClipDib bare(BareBitmap(bytes));
    if (bare.dib != nullptr) {
        return ScaleImagePtr(bare.dib, width, height, &transparent);
    }
    uint32_t key = 0xFFFFFFFF;
    ClipDib decoded(LoadImagePtr(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int>(bytes.count()), width,
                                 height, kAnyPictureType, &key, nullptr, nullptr, 0, 0, nullptr, 0, nullptr));
    return decoded.dib != nullptr ? ScaleImagePtr(decoded.dib, width, height, &transparent) : nullptr;
}

// What the frame shows already: its cached rendering, or (unturned) its displayable
// bitmap; null when there is none.
const _tBITMAPINFOHEADER* ShownPicture(FennikDoc* doc, CImageObject* frame, int32_t width, int32_t height)
{
    if (frame->m_pFrameBitmap != nullptr) {
        return frame->m_pFrameBitmap;
    }
    if (frame->m_nRotation != 0) {
        return nullptr;
    }
    const CFennikImage* shown = frame->GetDisplayableDIB(doc->imageArray, width, height);
    if (shown == nullptr) {
        return nullptr;
    }
    return shown->m_pScaled != nullptr ? shown->m_pScaled : shown->m_pRaster;
}

int32_t PixelsAtFullSize(int32_t twips, int32_t dpi)
{
    return static_cast<int32_t>(static_cast<int64_t>(twips) * dpi * 100 / 144000);
}

}  // namespace

int CCmdEngine::copyImageToClipboard(BString& path)
{
    CFrame* first = selFrames != nullptr ? selFrames->getFirstFrame() : nullptr;
    const char* folder = AppStatic().clipboardFolder;
    if (document == nullptr || first == nullptr || !first->isPictureFrame() || folder[0] == '\0') {
        return 0;
    }
    auto* frame = static_cast<CImageObject*>(first);
    const int32_t width = PixelsAtFullSize(frame->m_rcFrame.right - frame->m_rcFrame.left, dpiX);
    const int32_t height = PixelsAtFullSize(frame->m_rcFrame.bottom - frame->m_rcFrame.top, dpiY);
    if (width <= 0 || height <= 0) {
        return 0;
    }
    char name[sizeof(AppStatic().clipboardFolder) + 32];
    if (std::snprintf(name, sizeof name, "%s/clipimg%02d.jpg", folder, static_cast<int>(frame->m_nID)) >=
        static_cast<int>(sizeof name)) {
        return 0;
    }
    // The path is made before the file, so that no file stands behind a copy that failed.
    const BString made(name);
    if (made.length() == 0) {
        return 0;
    }
    // The picture is written beside the name and renamed onto it whole: an earlier copy of
    // the frame, which the platform clipboard may still name, stands until then.
    char scratch[sizeof name + 8];
    if (std::snprintf(scratch, sizeof scratch, "%s.part", name) >= static_cast<int>(sizeof scratch)) {
        return 0;
    }
    int written = 0;
    ClipDib scaled(ScaledPicture(document, frame, width, height));
    if (scaled.dib != nullptr) {
        // The name keeps its ending whatever the data.
        written = DibBitCount(scaled.dib) > 8 ? SaveJPG(scratch, scaled.dib) : SavePNG(scratch, scaled.dib, 0xFFFFFFFF);
    } else {
        const _tBITMAPINFOHEADER* shown = ShownPicture(document, frame, width, height);
        written = shown != nullptr ? SaveJPG(scratch, shown) : 0;
    }
    if (written == 0) {
        return 0;
    }
    if (BRename(scratch, name) != 0) {
        BRemove(scratch);
        return 0;
    }
    path = made;
    return 1;
}
