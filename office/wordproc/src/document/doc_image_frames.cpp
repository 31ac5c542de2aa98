// Picture frames the import filters and the editor add to the document.
#include "images/image_types.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/image_reader.h"
#include "wordproc/fennik_doc.h"

namespace {

// Until the frame is complete: the frame and the table entries it took go again on every
// way out, returned or unwound, so that the table and the frame ids stay as they were.
struct PendingFrame {
    CImageArray& table;
    CImageObject* frame = nullptr;
    ~PendingFrame()
    {
        if (frame != nullptr) {
            frame->Remove(table);
            delete frame;
        }
    }
};

}  // namespace

// Both pictures are the table's (or deleted) whatever the outcome; the record lets go of
// its picture.
CImageObject* FennikDoc::AddImageObject(CFennikImage* image, tagImageOpenStruct* record)
{
    CFennikImage* stored = record != nullptr ? record->image : nullptr;
    if (record != nullptr) {
        record->image = nullptr;
    }
    struct Own {
        CFennikImage* image;
        CFennikImage* stored;
        ~Own()
        {
            delete image;
            delete stored;
        }
    } own{image, stored};
    if (stored == nullptr) {
        return nullptr;
    }
    PendingFrame pending{imageArray, new CImageObject};
    CImageObject* frame = pending.frame;
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nType = CFrame::kRect;
    if (image != nullptr) {
        own.image = nullptr;
        frame->m_nDisplayID = static_cast<uint16_t>(imageArray.AddImageObject(image, kImageDib, 0));
    }
    frame->m_nOpenType = record->type;
    const BString& recordPath = record->path;
    if (!recordPath.isEmpty()) {
        frame->SetPath(recordPath);
    }
    if (record->further != -1) {
        frame->m_nOpenValue = record->further;
        frame->m_nHasOpenValue = 1;
    }
    const int type = record->type != 0 ? record->type : CImageReader::GetImageType(&recordPath);
    own.stored = nullptr;
    frame->m_nRawID = static_cast<uint16_t>(imageArray.AddImageObject(stored, type, 1));
    if (frame->m_nRawID == 0 || (image != nullptr && frame->m_nDisplayID == 0) || assignFrameId(frame) == 0) {
        return nullptr;
    }
    pending.frame = nullptr;
    return frame;
}
