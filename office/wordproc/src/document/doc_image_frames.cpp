// Picture frames the import filters and the editor add to the document.
#include <algorithm>
#include <cstdint>
#include <memory>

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

int32_t FennikDoc::AddPictureBytes(const uint8_t* data, size_t length, const BString* path, int& type)
{
    type = 0;
    if (data == nullptr || length == 0) {
        return 0;
    }
    BArray<uint8_t> bytes;
    if (length > UINT32_MAX || bytes.resize(static_cast<uint32_t>(length)) == 0) {
        return -1;
    }
    std::copy(data, data + length, bytes.at(0));
    type = CImageReader::GetImageMemHeaderType(&bytes);
    if (type == 0 && path != nullptr) {
        type = CImageReader::GetImageType(path);
    }
    if (type == 0) {
        return 0;
    }
    // Held until the table takes it: a refused request in the copy unwinds past us.
    std::unique_ptr<CFennikImage> image(new CFennikImage());
    if (image == nullptr || image->SetImage(bytes) == 0) {
        return -1;
    }
    const int32_t id = imageArray.AddImageObject(image.release(), type, 1);
    return id > 0 ? id : -1;
}
