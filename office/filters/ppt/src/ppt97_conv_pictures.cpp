// The pictures frames show, gathered before the drawing group is written: each picture once
// in store order (equal pictures share an entry and count its uses), the frame told its
// store index.
#include <memory>

#include "ole/ms_draw_save.h"
#include "ppt/editable_presentation.h"
#include "ppt/ppt97_conv.h"
#include "ppt/ppt97_loader.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"

namespace {

// A picture on a master of a document read from PPTX starts with this many more uses.
constexpr uint16_t kPptxMasterUses = 20;

}  // namespace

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
    // A full conversion stores every picture again, whatever index an earlier save or an
    // import left on the frame; over an opened file's records a frame keeps the index it
    // carries.
    if (image == nullptr || (m_pLoader != nullptr && image->m_settings.pictureId != 0)) {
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
            if (auto* image = dynamic_cast<CImageObject*>(frame); image != nullptr) {
                image->m_settings.pictureId = kept->m_nID;
            }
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
    CImageAttr* listed = owned.release();
    if (auto* image = dynamic_cast<CImageObject*>(frame); image != nullptr) {
        image->m_settings.pictureId = listed->m_nID;
    }
    return 1;
}
