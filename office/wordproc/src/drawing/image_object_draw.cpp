// Drawing a picture frame: decoding its picture at the displayed size (capped, retried
// smaller when it fails), keeping the decoded and scaled copies, and drawing them.
#include <algorithm>

#include "graphics/dib.h"
#include "graphics/dib_rotate.h"
#include "graphics/dib_scale.h"
#include "graphics/tq_dc.h"
#include "images/image_load.h"
#include "images/image_types.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "wordproc/doc_images.h"
#include "wordproc/draw_unit.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/image_reader.h"
#include "wordproc/fennik_doc.h"

namespace {

constexpr double kDecodeRetryShrink = 0.6;
constexpr int kViewStatusImages = 5;

bool IsPlainMetafile(int type) { return type == kImageWmf || type == kImageEmf; }

// The pixels of a width x height picture its crop leaves: a cut outside 0..1 counts as its
// bound, and cuts that leave nothing along an axis cut nothing there.
BRect CroppedPart(const double crop[4], bool cropped, int32_t width, int32_t height)
{
    auto cut = [](double fraction) { return fraction > 0 && fraction < 1 ? fraction : 0.0; };
    const double left = cropped ? cut(crop[0]) : 0, right = cropped ? cut(crop[1]) : 0;
    const double top = cropped ? cut(crop[2]) : 0, bottom = cropped ? cut(crop[3]) : 0;
    BRect part(0, 0, width, height);
    if (left + right < 1) {
        part.left = static_cast<int32_t>(left * width + 0.5);
        part.right = std::max(part.left + 1, static_cast<int32_t>((1 - right) * width + 0.5));
    }
    if (top + bottom < 1) {
        part.top = static_cast<int32_t>(top * height + 0.5);
        part.bottom = std::max(part.top + 1, static_cast<int32_t>((1 - bottom) * height + 0.5));
    }
    return part;
}

// An engine abort stops the retries: the error word says so after a failed decode.
bool DecodeAborted()
{
    const int32_t error = g_FennikThreadAtom.errorCode;
    return error == 1 || error == -4;
}

// The stored bytes decoded at the size, retried at 60 % until a side reaches 0.
_tBITMAPINFOHEADER* DecodeShrinking(const BArray<uint8_t>& bytes, int type, int32_t width, int32_t height,
                                    uint32_t* effects, _tBITMAPINFOHEADER** alpha)
{
    while (width > 0 && height > 0) {
        _tBITMAPINFOHEADER* dib = LoadImagePtrYield(bytes.at(0), static_cast<int>(bytes.count()), width, height, type,
                                                    effects, nullptr, nullptr, 0, 0, alpha, 0, nullptr);
        if (dib != nullptr || DecodeAborted()) {
            return dib;
        }
        width = static_cast<int32_t>(width * kDecodeRetryShrink);
        height = static_cast<int32_t>(height * kDecodeRetryShrink);
    }
    return nullptr;
}

// While the command engine is in mode 10 or a flick scroll runs, cached pictures of another
// size are drawn as they are rather than decoded again.
constexpr int kBusyDrawingMode = 10;
bool DrawingBusy(const FennikDoc* doc)
{
    return doc != nullptr && (doc->cmdEngine.editMode == kBusyDrawingMode || doc->cmdEngine.flickTimer != 0);
}

bool DibHasSize(const _tBITMAPINFOHEADER* dib, int32_t width, int32_t height)
{
    return dib != nullptr && DibWidth(dib) == width && DibHeight(dib) == height;
}

}  // namespace

// Keeps a decoded image as the picture's image or scaled image by its size against the
// device size; scaled copies take the frame bit in the effect flags.
static void KeepDecoded(CFennikImage* image, _tBITMAPINFOHEADER* dib, _tBITMAPINFOHEADER* alpha, int32_t deviceWidth,
                        int32_t deviceHeight, uint32_t& effects)
{
    TqPoolBlock decoded(dib);
    TqPoolBlock mask(alpha);
    const int32_t width = DibWidth(dib);
    const int32_t height = DibHeight(dib);
    auto scaleTo = [&](int32_t w, int32_t h) {
        TqPoolBlock scaled(ScaleImagePtr(dib, w, h, nullptr));
        if (scaled.get() == nullptr) {
            return false;
        }
        if (alpha != nullptr) {
            TqPoolBlock scaledMask(ScaleAlphaImagePtr(alpha, w, h));
            image->SetMaskImage(static_cast<_tBITMAPINFOHEADER*>(scaledMask.release()));
            mask.release();
            TqFree(alpha);
        }
        effects |= CImageObject::kScaledToFrame;
        auto* result = static_cast<_tBITMAPINFOHEADER*>(scaled.release());
        if (w == deviceWidth && h == deviceHeight) {
            image->SetScaledImage(result);
        } else {
            image->SetImage(result);
        }
        return true;
    };
    if (width > CImageObject::kMaxDecodeSide || height > CImageObject::kMaxDecodeSide) {
        int32_t w = width;
        int32_t h = height;
        CImageObject::capDecodeSize(w, h);
        if (deviceWidth < w && deviceHeight < h) {
            w = deviceWidth;
            h = deviceHeight;
        }
        if (scaleTo(w, h)) {
            return;
        }
    } else if (width == deviceWidth && height == deviceHeight) {
        image->SetMaskImage(static_cast<_tBITMAPINFOHEADER*>(mask.release()));
        image->SetScaledImage(static_cast<_tBITMAPINFOHEADER*>(decoded.release()));
        return;
    } else if (!(width < deviceWidth && height < deviceHeight) && effects != 0x80000000u &&
               int64_t{deviceWidth} * deviceHeight < int64_t{width} * height) {
        if (scaleTo(deviceWidth, deviceHeight)) {
            return;
        }
    }
    image->SetMaskImage(static_cast<_tBITMAPINFOHEADER*>(mask.release()));
    image->SetImage(static_cast<_tBITMAPINFOHEADER*>(decoded.release()));
}

// The private picture's loader decodes it into a draw target; stored metafile bytes it
// reports are kept in the picture with their type, other bytes freed.
static void DecodeThroughLoader(CFennikImage* image, TqDC* dc, const BRect& target, int32_t deviceWidth,
                                int32_t deviceHeight, uint32_t& effects)
{
    tagDrawTarget_Info drawTarget;
    drawTarget.dc = dc;
    drawTarget.rect = _TqRect{target.left, target.top, target.right, target.bottom};
    int32_t size = 0;
    int32_t owned = 1;
    _tBITMAPINFOHEADER* dib = image->m_pLoaders->LoadDisplayImage(&drawTarget, size, owned, 0);
    if (drawTarget.keptData != nullptr) {
        const int type = GetImageHeaderType(drawTarget.keptData, drawTarget.keptLength, drawTarget.keptLength);
        image->m_nTypeValue = static_cast<uint8_t>(type);
        if (IsPlainMetafile(type)) {
            image->SetRawImage(drawTarget.keptData, drawTarget.keptLength);
        } else {
            TqFree(drawTarget.keptData);
        }
    }
    if (dib != nullptr && owned != 0) {
        KeepDecoded(image, dib, nullptr, deviceWidth, deviceHeight, effects);
    }
}

bool CImageObject::makeDisplayImage(TqDC* dc, const BRect& deviceRect)
{
    FennikDoc* doc = getDocument();
    if (doc == nullptr) {
        return false;
    }
    CImageArray& table = doc->imageArray;
    const int32_t deviceWidth = deviceRect.right - deviceRect.left;
    const int32_t deviceHeight = deviceRect.bottom - deviceRect.top;
    int32_t width = deviceWidth;
    int32_t height = deviceHeight;
    capDecodeSize(width, height);

    if (m_pPrivateImage != nullptr && m_pPrivateImage->m_pLoaders != nullptr && m_pPrivateImage->GetType() == 0) {
        // A stored DIB is decoded at the capped size; others at the device size.
        const BRect target =
            m_pPrivateImage->m_nTypeValue == kImageDib
                ? BRect(deviceRect.left, deviceRect.top, deviceRect.left + width, deviceRect.top + height)
                : deviceRect;
        uint32_t effects = m_nEffectFlags;
        DecodeThroughLoader(m_pPrivateImage, dc, target, deviceWidth, deviceHeight, effects);
        m_nEffectFlags = effects;
        m_nImageFlags |= kEffectKnown;
    } else if (m_pPrivateImage == nullptr) {
        if (m_nRawID == 0 && !m_strName.isEmpty()) {
            tagImageOpenStruct record;
            record.path = m_strName;
            CFennikImage* decoded = CImageReader::LoadFennikImage(record, width, height, 0);
            CFennikImage* stored = record.image;
            const int storedType = record.type != 0 ? record.type : CImageReader::GetImageType(&m_strName);
            if (decoded == nullptr || stored == nullptr) {
                delete decoded;
                delete stored;
                return false;
            }
            const int32_t displayId = table.AddImageObject(decoded, kImageDib, 0);
            m_nDisplayID = static_cast<uint16_t>(displayId);
            m_nEffectFlags = static_cast<uint32_t>(record.further);
            m_nImageFlags |= kEffectKnown;
            m_nRawID = static_cast<uint16_t>(table.AddImageObject(stored, storedType, 1));
        }
        CImageAttr* raw = table.Get(m_nRawID);
        const BArray<uint8_t>* bytes = raw != nullptr && raw->m_pImage != nullptr ? raw->m_pImage->m_pRawData : nullptr;
        if (bytes == nullptr || bytes->count() == 0) {
            return false;
        }
        CImageAttr* display = table.Get(m_nDisplayID);
        if (display == nullptr) {
            auto* made = new CImageAttr;
            if (made == nullptr) {
                return false;
            }
            made->SetImage(0, nullptr, kImageDib);
            made->m_nUseCount = 1;
            m_nDisplayID = static_cast<uint16_t>(table.Add(made));
            display = table.Get(m_nDisplayID);
            if (display == nullptr) {
                return false;
            }
        }
        if (display->m_pImage == nullptr) {
            display->m_pImage = new CFennikImage;
            if (display->m_pImage == nullptr) {
                return false;
            }
        } else {
            display->m_pImage->ClearImageData(1);
        }
        if (IsPlainMetafile(raw->m_nType)) {
            return false;
        }
        tagIMG_INFO info{};
        if (GetImageInfoPtr(bytes->at(0), static_cast<int>(bytes->count()), &info) != 0 && info.width > 0 &&
            info.height > 0 && (info.width < width || info.height < height)) {
            width = info.width;
            height = info.height;
        }
        uint32_t effects = kNoEffect;
        _tBITMAPINFOHEADER* alpha = nullptr;
        _tBITMAPINFOHEADER* dib = DecodeShrinking(*bytes, raw->m_nType, width, height, &effects, &alpha);
        if (dib == nullptr) {
            TqFree(alpha);
            return false;
        }
        KeepDecoded(display->m_pImage, dib, alpha, deviceWidth, deviceHeight, effects);
        m_nEffectFlags = effects;
        m_nImageFlags |= kEffectKnown;
    }

    return true;
}

void CImageObject::drawImgObj(Painter*, TqDC* dc, BRect& deviceRect, CDrawUnit& unit, int)
{
    FennikDoc* doc = getDocument();
    if (doc != nullptr && makeDisplayImage(dc, deviceRect)) {
        drawPicture(dc, deviceRect, unit, cachedPicture(doc->imageArray));
    }
}

int CImageObject::cacheForDevice(TqDC* dc, const BRect& deviceRect)
{
    FennikDoc* doc = getDocument();
    const int32_t width = deviceRect.right - deviceRect.left, height = deviceRect.bottom - deviceRect.top;
    if (doc == nullptr || width <= 0 || height <= 0) {
        return 1;
    }
    const CFennikImage* kept = cachedPicture(doc->imageArray);
    if (kept != nullptr && kept->GetType() != 0 && kept->isValidData(width, height)) {
        return 1;
    }
    if (kept != nullptr && kept->GetType() != 0) {
        clearImageCache(1, 0);
    }
    if (!makeDisplayImage(dc, deviceRect)) {
        return 0;
    }
    kept = cachedPicture(doc->imageArray);
    return kept != nullptr && kept->GetType() != 0 ? 1 : 0;
}

// While the screen is redrawn in strips (the document's setting bits 0 and 1) a picture is
// drawn once within each strip set, so that it never paints over what lies outside them.
template <class Draw>
static void WithinClipStrips(const FennikDoc* doc, TqDC* dc, Draw draw)
{
    const bool strip1 = doc != nullptr && (doc->drawFlags & FennikDoc::kClipRect1) != 0;
    const bool strip2 = doc != nullptr && (doc->drawFlags & FennikDoc::kClipRect2) != 0;
    if (!strip1 && !strip2) {
        draw();
        return;
    }
    const bool clipped = dc->IsClipRect();
    BRect saved;
    dc->getClipRect(&saved);
    for (const BRect* strip : {strip1 ? &doc->clipRect1 : nullptr, strip2 ? &doc->clipRect2 : nullptr}) {
        BRect cut = strip != nullptr ? *strip : BRect(0, 0, 0, 0);
        if (strip == nullptr || (clipped && !cut.IntersectRectEx(saved, *strip))) {
            continue;
        }
        const _TqRect clip{cut.left, cut.top, cut.right, cut.bottom};
        dc->setClipRect(&clip);
        draw();
    }
    const _TqRect restored{saved.left, saved.top, saved.right, saved.bottom};
    dc->setClipRect(&restored);
}

void CImageObject::drawPicture(TqDC* dc, BRect& deviceRect, CDrawUnit& unit, CFennikImage* image)
{
    if (image == nullptr || dc == nullptr) {
        return;
    }
    WithinClipStrips(getDocument(), dc, [&] { blitPicture(dc, deviceRect, unit, image); });
}

void CImageObject::blitPicture(TqDC* dc, BRect& deviceRect, CDrawUnit& unit, CFennikImage* image)
{
    const int32_t deviceWidth = deviceRect.right - deviceRect.left;
    const int32_t deviceHeight = deviceRect.bottom - deviceRect.top;
    if (m_pPrivateImage != nullptr && m_nLoaderKind != 0) {
        CImageReader::DrawImage(dc, image, deviceRect, m_nEffectFlags, nullptr, 1);
        return;
    }
    if ((m_nImageFlags & kTiled) != 0) {
        CImageReader::DrawTileImage(dc, deviceRect, *image, unit.zoom);
        return;
    }
    _tBITMAPINFOHEADER* source = image->m_pScaled;
    if (source == nullptr) {
        source = image->m_pRaster;
    }
    TqPoolBlock inflated;
    if (source == nullptr) {
        inflated = TqPoolBlock(image->getUncompressImage(0));
        source = inflated.get<_tBITMAPINFOHEADER>();
    }
    if (source == nullptr) {
        return;
    }
    // A picture of the table is decoded whole: its crop is cut here (a loader's comes cut).
    const BRect part =
        CroppedPart(m_dCrop, m_bCropMode != 0 && m_pPrivateImage == nullptr, DibWidth(source), DibHeight(source));
    dc->stretchBlt(deviceRect.left, deviceRect.top, deviceWidth, deviceHeight, source, part.left, part.top,
                   part.right - part.left, part.bottom - part.top, m_nEffectFlags, CImageReader::kRopCopy,
                   image->m_pMask);
}

int CImageObject::drawImageOnly(Painter* painter, TqDC* dc, CDrawUnit& unit)
{
    FennikDoc* doc = getDocument();
    BRect device = m_rcFrame;
    unit.doc2LogicalExt(device, 1);
    if (doc != nullptr && doc->IsInInvalidateRect(device, nullptr) == 0) {
        return 0;
    }
    if (device.right <= device.left || device.bottom <= device.top) {
        return 1;
    }
    if ((m_nLoaderKind != 0 || m_pExternalSource != nullptr) && doc != nullptr &&
        GetDisplayableDIB(doc->imageArray, (device.right - device.left), (device.bottom - device.top)) == nullptr) {
        return 1;
    }
    if (m_pPrivateImage == nullptr) {
        shadeOnly(dc, &unit);
    }
    drawImgObj(painter, dc, device, unit, 0);
    return 1;
}

void CImageObject::draw(Painter* painter, TqDC* dc, CDrawUnit& unit)
{
    if (m_rcFrame.right < 0 || m_rcFrame.bottom < 0) {
        return;
    }
    FennikDoc* doc = getDocument();
    BRect device = m_rcFrame;
    unit.doc2LogicalExt(device, 1);
    if (doc != nullptr && doc->IsInInvalidateRect(device, nullptr) == 0) {
        return;
    }
    if (unit.viewFlag.getStatus(kViewStatusImages) == 0) {
        ImageBorderDraw(dc, unit);
        return;
    }
    if (m_nRotation % 360 != 0 && m_bRenderOnly == 0 && painter != nullptr && dc != nullptr) {
        drawRotated(painter, dc, device);
        return;
    }
    CFennikImage* cached = doc != nullptr ? cachedPicture(doc->imageArray) : nullptr;
    const _tBITMAPINFOHEADER* scaled = cached != nullptr ? cached->m_pScaled : nullptr;
    const _tBITMAPINFOHEADER* decoded = cached != nullptr ? cached->m_pRaster : nullptr;
    const bool otherSize = scaled != nullptr
                               ? !DibHasSize(scaled, (device.right - device.left), (device.bottom - device.top))
                               : decoded != nullptr && (DibWidth(decoded) > (device.right - device.left) ||
                                                        DibHeight(decoded) > (device.bottom - device.top));
    if (otherSize && !DrawingBusy(doc)) {
        clearImageCache(1, 0);
    } else if (otherSize) {
        // Drawn from a copy of another size: the engine renders the screen again once the
        // scroll is over, or the picture would stay at the size it had before.
        doc->cmdEngine.staleImage = 1;
    }
    // A kept copy is drawn as it is; without one the picture is decoded for this size.
    cached = doc != nullptr ? cachedPicture(doc->imageArray) : nullptr;
    const int kind = cached != nullptr ? cached->GetType() : 0;
    if (kind == 2 || kind == 4 || kind == 5) {
        drawPicture(dc, device, unit, cached);
    } else if (drawImageOnly(painter, dc, unit) == 0) {
        CFrame::draw(painter, dc, unit);
    }
}

// A turned frame is rendered upright (the frame's own rendering draws it unturned) and
// turned about its centre on screen.
void CImageObject::drawRotated(Painter* painter, TqDC* dc, const BRect& device)
{
    TqPoolBlock upright(FrameToDIB(painter));
    if (upright.get() == nullptr || dc->target == nullptr) {
        return;
    }
    RotateBltInImage(dc->target, (device.left + device.right) / 2, (device.top + device.bottom) / 2,
                     upright.get<_tBITMAPINFOHEADER>(), m_nRotation, 0);
}
