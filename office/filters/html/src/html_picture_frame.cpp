#include "html/html_picture_frame.h"

#include <algorithm>
#include <memory>

#include "ebase/bgarray.h"
#include "ebase/tq_geometry.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/image_reader.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/fennik_image.h"
#include "wordproc/line.h"

namespace html_picture {

CImageObject* NewPictureFrame(FennikDoc& doc, const uint8_t* data, int32_t length, const BString& name)
{
    std::unique_ptr<CImageObject> frame(new CImageObject);
    if (frame == nullptr) {
        return nullptr;
    }
    frame->m_nType = CFrame::kRect;
    frame->SetPath(name);
    if (data == nullptr || length <= 0) {
        return frame.release();
    }
    BArray<uint8_t> bytes;
    if (bytes.resize(static_cast<uint32_t>(length)) == 0) {
        return nullptr;
    }
    std::copy(data, data + length, bytes.at(0));
    const int type = CImageReader::GetImageMemHeaderType(&bytes);
    if (type == 0) {
        return nullptr;
    }
    auto* image = new CFennikImage();
    if (image == nullptr || image->SetImage(bytes) == 0) {
        delete image;
        return nullptr;
    }
    const int32_t id = doc.imageArray.AddImageObject(image, type, 1);
    if (id <= 0) {
        return nullptr;
    }
    frame->m_nRawID = static_cast<uint16_t>(id);
    frame->m_nOpenType = type;
    return frame.release();
}

bool PlaceInLine(FennikDoc& doc, CImageObject* frame, int32_t width, int32_t height)
{
    if (frame == nullptr) {
        return false;
    }
    CCmdEngine& engine = doc.cmdEngine;
    const BPoint size(std::max(width, 1), std::max(height, 1));
    if (engine.placeImage(frame, nullptr, nullptr, &size, 0, -99999, 0) == 0) {
        frame->Remove(doc.imageArray);
        delete frame;
        return false;
    }
    if (engine.caret.line != nullptr) {
        engine.caret.line->setStatus(CLine::kDirty, 1);
    }
    return true;
}

}  // namespace html_picture
