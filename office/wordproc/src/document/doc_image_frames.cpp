// Picture frames the import filters and the editor add to the document.
#include "../drawing/picture_access.h"
#include "images/image_types.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/image_reader.h"
#include "wordproc/fennik_doc.h"

// The frame takes its id only once both pictures are in the table, so that a refusal
// leaves the table and the frame ids as they were.
CImageObject* FennikDoc::AddImageObject(CFennikImage* image, tagImageOpenStruct* record)
{
    CFennikImage* stored = record != nullptr ? picture::OpenPicture(*record) : nullptr;
    if (stored == nullptr) {
        delete image;
        return nullptr;
    }
    auto* frame = new CImageObject;
    if (frame == nullptr) {
        return nullptr;
    }
    struct Hold {
        CImageObject* frame;
        ~Hold() { delete frame; }
    } hold{frame};
    frame->m_nType = CFrame::kRect;
    if (image != nullptr) {
        const int32_t displayId = imageArray.AddImageObject(image, kImageDib, 0);
        if (displayId == 0) {
            return nullptr;
        }
        frame->m_nDisplayID = static_cast<uint16_t>(displayId);
    }
    frame->m_nOpenType = picture::OpenType(*record);
    const BString& path = picture::OpenPath(*record);
    if (!path.isEmpty()) {
        frame->SetPath(path);
    }
    if (picture::OpenValue(*record) != -1) {
        frame->m_nOpenValue = picture::OpenValue(*record);
        frame->m_nHasOpenValue = 1;
    }
    const int type = picture::OpenType(*record) != 0 ? picture::OpenType(*record) : CImageReader::GetImageType(&path);
    // The record's picture is the table's from here, whatever the outcome.
    picture::SetOpenPicture(*record, nullptr);
    const int32_t rawId = imageArray.AddImageObject(stored, type, 1);
    if (rawId == 0 || assignFrameId(frame) == 0) {
        frame->Remove(imageArray);
        return nullptr;
    }
    frame->m_nRawID = static_cast<uint16_t>(rawId);
    hold.frame = nullptr;
    return frame;
}
