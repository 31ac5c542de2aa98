// Pictures of a page: a frame's picture as an image record with its placement or as the
// picture of a shape template, deferred to a loader for Word 97 and RTF pictures (and the
// import's own loader where the importer left one).
#include <utility>

#include "images/gif_codec.h"
#include "kdw_template_records.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/image_loader_doc.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_image.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/kdw_export.h"

namespace {

constexpr int16_t kPictureFrameShape = 75;

struct Flips {
    int8_t horizontal = 0;
    int8_t vertical = 0;
};

Flips FlipsOf(const CFrame* frame)
{
    Flips flips;
    if (const CShape* shape = kdw_records::ShapeOf(frame); shape != nullptr) {
        flips.horizontal = static_cast<int8_t>(shape->flipHorizontal);
        flips.vertical = static_cast<int8_t>(shape->flipVertical);
    }
    return flips;
}

// The image type of the frame's picture: the one it was opened as, else its stored entry's
// (0 unknown).
int16_t FormatOf(const CImageObject* picture)
{
    if (picture == nullptr) {
        return 0;
    }
    if (picture->m_nOpenType > 0) {
        return static_cast<int16_t>(picture->m_nOpenType);
    }
    const CImageAttr* entry = theDOvizDoc != nullptr ? theDOvizDoc->imageArray.Get(picture->m_nRawID) : nullptr;
    return entry != nullptr ? entry->m_nType : 0;
}

// A placement of image `index` (its first and last frame too) over the boundary of the mode.
KDWImageInfo* PlacePicture(CKDWExport& out, KDWPage* viewerPage, CFrame* frame, int index, int mode)
{
    auto* placement = static_cast<KDWImageInfo*>(out.AddRecord(viewerPage, kKDWImageInfo));
    if (placement == nullptr) {
        return nullptr;
    }
    BRect bounds;
    frame->getBoundary(bounds, mode, 0);
    const Flips flips = FlipsOf(frame);
    placement->imageId = static_cast<int16_t>(index);
    placement->firstFrame = static_cast<int16_t>(index);
    placement->lastFrame = static_cast<int16_t>(index);
    placement->x = bounds.left;
    placement->y = bounds.top;
    placement->width = bounds.right - bounds.left;
    placement->height = bounds.bottom - bounds.top;
    placement->linkId = static_cast<int16_t>(out.GetHyperLinkIndex(frame));
    placement->flipH = flips.horizontal;
    placement->flipV = flips.vertical;
    return placement;
}

}  // namespace

TqImageLoadingBase* CKDWExport::DeferredLoader(CImageObject* picture)
{
    FennikDoc* doc = theDOvizDoc;
    if (picture == nullptr || doc == nullptr) {
        return nullptr;
    }
    CImageLoader_ZAD* source = picture->m_pExternalSource;
    const double* crop = picture->m_dCrop;
    if (source == nullptr && picture->m_bCropMode != 0 && picture->m_nRawID != 0 && docType != 7) {
        // A cropped picture of the table: the viewer's record has no crop, the loader cuts it.
        return GetTableImageLoader(picture->m_nRawID, crop[0], crop[2], crop[1], crop[3]);
    }
    switch (docType) {
        case 3:
            if (source == nullptr) {
                return nullptr;
            }
            return GetImageLoader(source->m_nStream, source->m_nOffset, source->m_nSize, crop[0], crop[1], crop[2],
                                  crop[3], source->m_nBrightness, source->m_nContrast, 1);
        case 7:
            return GetRTFImageLoader(picture->getImageName(), source != nullptr ? source->m_nSize : -1, crop[0],
                                     crop[1], crop[2], crop[3], 0, 0, 1);
        case 1:
        case 14:
        case 15:
        case 17: return source;
        default: return doc->isSlideDoc() ? source : nullptr;
    }
}

int CKDWExport::AddKDWImageByMemory(KDWPage* viewerPage, CFrame* frame, KDWTemplate* tmpl)
{
    auto* picture = dynamic_cast<CImageObject*>(frame);
    if (frame == nullptr) {
        return 0;
    }
    // With a loader the picture is deferred: nothing is read now.
    TqImageLoadingBase* loader = DeferredLoader(picture);
    int32_t size = 0;
    const uint8_t* raw = picture != nullptr && loader == nullptr ? picture->getRawImage(theDOvizDoc, &size) : nullptr;
    if (loader == nullptr && (raw == nullptr || size <= 0)) {
        // A picture that cannot be read leaves its place empty on the page.
        if (viewerPage != nullptr && frame->width() > 1 && frame->height() > 1) {
            PlacePicture(*this, viewerPage, frame, -1, 2);
            if (KDWImage* empty = composer_.AddImage(viewerPage); empty == nullptr) {
                RecordLost();
            }
        }
        return 0;
    }
    if (viewerPage != nullptr && raw != nullptr && IsAnimationGIF(2, nullptr, raw, size, 0) == kImageAnimatedGif) {
        if (const int animated = AddKDWAnimatedImage(viewerPage, frame, raw, size); animated >= 0) {
            return animated;
        }
    }
    const CShape* shape = kdw_records::ShapeOf(frame);
    const bool shaped = shape != nullptr && shape->shapeType != kdw_records::kNoPreset;
    kdw_records::HeldTemplate made;
    const uint32_t lostBefore = templateRecordsLost;
    if (tmpl == nullptr && frame->isPictureFrame() && shaped) {
        made = kdw_records::NewTemplate(*this, shape->shapeType, frame->m_rcFrame, 0, 0);
        if (made == nullptr) {
            return 0;
        }
        if (const CDrawObj* object = frame->getDrawObj(); object != nullptr) {
            const CPenObj& pen = object->m_Pen;
            kdw_records::AddLineRecords(*this, made.get(), static_cast<int8_t>(pen.m_nLineStyle),
                                        static_cast<int8_t>(pen.m_nLineKind), static_cast<int32_t>(pen.m_nColor),
                                        static_cast<uint16_t>(pen.m_nWidth));
        }
        tmpl = made.get();
    }
    const int index = viewerPage != nullptr ? viewerPage->GetImageSize() : 0;
    bool placed = false;
    if (tmpl == nullptr) {
        if (viewerPage == nullptr || !frame->isPictureFrame()) {
            return 0;
        }
        placed = PlacePicture(*this, viewerPage, frame, index, 0) != nullptr;
    }
    KDWImage* image = viewerPage != nullptr ? composer_.AddImage(viewerPage) : KDWNew<KDWImage>();
    if (image == nullptr || (loader == nullptr && image->SetData(reinterpret_cast<const char*>(raw), size) == 0)) {
        if (viewerPage == nullptr) {
            KDWDelete(image);
        }
        RecordLost();
        return 0;
    }
    image->imageType = FormatOf(picture);
    image->loader = loader;
    if (!placed && tmpl != nullptr) {
        const bool texture = shape != nullptr && const_cast<CShape*>(shape)->isWordArt() != 0;
        const int tile = picture != nullptr && (picture->m_nImageFlags & CImageObject::kTiled) != 0 ? 1 : 0;
        SetImageTemplate(viewerPage, tmpl, frame, image, index, texture ? 1 : 0,
                         shape != nullptr ? shape->m_nRotation : 0, tile);
    }
    if (made != nullptr) {
        kdw_records::Place(*this, viewerPage, frame, std::move(made), lostBefore);
    } else if (placed) {
        // A shaped picture's template carries its border; a plain one's is drawn over it.
        SetPictureBorder(viewerPage, frame);
    }
    return 1;
}

void CKDWExport::SetImageTemplate(KDWPage* viewerPage, KDWTemplate* tmpl, CFrame* frame, KDWImage* image,
                                  int imageIndex, int wordArtTexture, int32_t rotation, int tile)
{
    const auto* picture = dynamic_cast<const CImageObject*>(frame);
    const bool hasPicture = image != nullptr && (image->length > 0 || image->loader != nullptr);
    const int index = hasPicture ? imageIndex : -1;
    if (!hasPicture && image != nullptr) {
        image->length = 0;
    }
    const CShape* shape = kdw_records::ShapeOf(frame);
    if (rotation != 0 && wordArtTexture == 0 && tile == 0 && frame->isPictureFrame()) {
        // The turned picture is a template of its own, placed before the template being made.
        const uint32_t lostBefore = templateRecordsLost;
        kdw_records::HeldTemplate turned =
            kdw_records::NewTemplate(*this, kPictureFrameShape, frame->m_rcFrame,
                                     shape != nullptr ? static_cast<int8_t>(shape->groupMode1) : int8_t{0},
                                     shape != nullptr ? static_cast<int8_t>(shape->groupMode2) : int8_t{0});
        if (turned == nullptr) {
            return;
        }
        if (auto* info = kdw_records::Add<KDWTmplPropImageInfo>(*this, turned.get(), 5); info != nullptr) {
            info->imageType = FormatOf(picture);
            info->imageId = static_cast<int16_t>(index);
            info->value2 = image != nullptr ? static_cast<uint32_t>(image->length) : 0;
            info->transparentColor = image != nullptr ? static_cast<int32_t>(image->transparentColor) : -1;
        }
        kdw_records::AddValue<KDWTmplPropRotate>(*this, turned.get(), rotation);
        if (shape != nullptr) {
            kdw_records::AddFlip(*this, turned.get(), kdw_records::FlipOf(shape->m_bFlip2 != 0, shape->m_bFlip1 != 0));
        }
        if (viewerPage == nullptr) {
            kdw_records::DropFrameTemplate(frame);
        }
        kdw_records::Place(*this, viewerPage, frame, std::move(turned), lostBefore);
    } else {
        const bool fill = wordArtTexture != 0 || tile != 0;
        kdw_records::AddValue<KDWTmplPropFillType>(*this, tmpl, fill ? 5 : 4);
        if (auto* info = kdw_records::Add<KDWTmplPropImageInfo>(*this, tmpl, 5); info != nullptr) {
            // Only a picture frame's template draws a picture of its own; any other shape
            // shows it as the fill of its outline.
            info->isFill = static_cast<uint8_t>(fill || tmpl->shapeType != kPictureFrameShape ? 1 : 0);
            info->value1 = 0xFFFFFFFFu;
            info->value3 = static_cast<uint32_t>(rotation);
            info->imageId = static_cast<int16_t>(index);
            info->value2 = image != nullptr ? static_cast<uint32_t>(image->length) : 0;
            if (wordArtTexture == 0) {
                info->transparentColor = image != nullptr ? static_cast<int32_t>(image->transparentColor) : -1;
            }
            if (frame->isPictureFrame()) {
                info->imageType = FormatOf(picture);
            }
        }
    }
    if (viewerPage == nullptr && image != nullptr && frame->m_pKdwImage != image) {
        KDWDelete(static_cast<KDWImage*>(frame->m_pKdwImage));
        frame->m_pKdwImage = image;
    }
}
