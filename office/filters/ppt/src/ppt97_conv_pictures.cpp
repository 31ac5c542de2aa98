// The pictures frames show, gathered before the drawing group is written: each picture once
// in store order (equal pictures share an entry and count its uses), the frame told its
// store index.
#include <memory>

#include "ebase/tq_file.h"
#include "fcommon/tqutil.h"
#include "images/image_types.h"
#include "ole/ms_draw_mapping.h"
#include "ole/ms_draw_save.h"
#include "ppt/editable_presentation.h"
#include "ppt/ppt97_conv.h"
#include "ppt/ppt97_loader.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/grap_att.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_image.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"

namespace {

// A picture on a master of a document read from PPTX starts with this many more uses.
constexpr uint16_t kPptxMasterUses = 20;

// The whole file as a picture of the document's table of that type; null when it cannot be
// read or memory is short.
std::unique_ptr<CImageAttr> PictureOfFile(const BString& path, int16_t type)
{
    const std::string name = path.latin1();
    int size = 0;
    if (TqGetFileInfo(name.c_str(), &size, nullptr) == 0 || size <= 0) {
        return nullptr;
    }
    BArray<uint8_t> bytes;
    TqFILE* file = bytes.resize(static_cast<uint32_t>(size)) != 0 ? TqFileOpen(name.c_str(), "rb", 0) : nullptr;
    if (file == nullptr) {
        return nullptr;
    }
    const int read = TqFileRead(file, bytes.at(0), size);
    TqFileClose(file);
    if (read != size) {
        return nullptr;
    }
    auto image = std::make_unique<CFennikImage>();
    image->SetImage(bytes);
    auto picture = std::make_unique<CImageAttr>();
    picture->SetImage(1, image.release(), type);
    return picture;
}

}  // namespace

int32_t CPPTConv::patternPictureOf(const CFrame* frame) const
{
    const auto found = m_patternPictures.find(frame);
    return found != m_patternPictures.end() ? found->second : 0;
}

void CPPTConv::setStoreIndex(CFrame* frame, int32_t index)
{
    if (auto* image = dynamic_cast<CImageObject*>(frame); image != nullptr && image->isPictureFrame()) {
        image->m_settings.pictureId = index;
    } else if (frame != nullptr) {
        m_patternPictures[frame] = index;
    }
}

int CPPTConv::addPatternPicture(CFrame* frame)
{
    const CGrapAtt* attribute = msdraw::AttributeObjectOf(*frame);
    if (attribute == nullptr || attribute->m_Brush.m_nFillType != CBrushObj::kFillPattern ||
        patternPictureOf(frame) != 0) {
        return 1;
    }
    // The 8 × 8 pattern drawn at the frame's size; a pattern that cannot be drawn leaves the
    // fill without its picture.
    const std::unique_ptr<TqWriterImage> drawn(
        TqUtil::createImageToPatternData(frame, &attribute->m_Brush, static_cast<int>(m_imageList.count()) + 1));
    std::unique_ptr<CImageAttr> picture =
        drawn != nullptr && drawn->tempFile != nullptr ? PictureOfFile(*drawn->tempFile, kImagePng) : nullptr;
    return picture != nullptr ? addImageData(picture.release(), frame) : 1;
}

int CPPTConv::getNormalFrameInfo(CFrame* frame)
{
    if (frame == nullptr) {
        return 1;
    }
    if (frame->m_nType == CFrame::kGroup) {
        const CFrameList* members = frame->getChildList();
        for (CFrame* member = members != nullptr ? members->getFirst() : nullptr; member != nullptr;
             member = members->getNext(member)) {
            if (getNormalFrameInfo(member) == 0) {
                return 0;
            }
        }
        return 1;
    }
    auto* image = dynamic_cast<CImageObject*>(frame);
    if (image == nullptr || !image->isPictureFrame()) {
        return addPatternPicture(frame);
    }
    // A full conversion stores every picture again, whatever index an earlier save or an
    // import left on the frame; over an opened file's records a frame keeps the index it
    // carries.
    if (m_pLoader != nullptr && image->m_settings.pictureId != 0) {
        return 1;
    }
    // A picture without bytes leaves an empty frame that names no store entry.
    std::unique_ptr<CImageAttr> picture = StoredPicture(*m_pDoc, *image);
    return picture != nullptr ? addImageData(picture.release(), frame) : 1;
}

int CPPTConv::isDuplicateImage(const CImageAttr* picture, CFrame* frame)
{
    for (uint32_t i = 0; i < m_imageList.size(); ++i) {
        CImageAttr* kept = m_imageList.at(i);
        if (kept != nullptr && kept->m_nType == picture->m_nType &&
            CImageArray::IsEqualHandle(kept->m_pImage, picture->m_pImage, picture->m_nType) != 0) {
            ++kept->m_nUseCount;
            setStoreIndex(frame, kept->m_nID);
            return 1;
        }
    }
    return 0;
}

int CPPTConv::addImageData(CImageAttr* picture, CFrame* frame)
{
    std::unique_ptr<CImageAttr> owned(picture);
    if (owned == nullptr) {
        return 1;
    }
    const bool fromPptx = m_pDoc->docType == ppt::kPptxDocumentType;
    if (!fromPptx && isDuplicateImage(owned.get(), frame) != 0) {
        return 1;
    }
    owned->m_nUseCount = 1;
    if (fromPptx && m_bMasterMode != 0) {
        owned->m_nUseCount += kPptxMasterUses;
    }
    // Store indexes count from 1, after the pictures the opened file holds.
    const int32_t opened = m_pLoader != nullptr ? static_cast<int32_t>(m_pLoader->m_blips.count()) : 0;
    owned->m_nID = static_cast<int32_t>(m_imageList.count()) + 1 + opened;
    if (m_imageList.Add(owned.get()) == 0) {
        return fail();
    }
    setStoreIndex(frame, owned.release()->m_nID);
    return 1;
}
