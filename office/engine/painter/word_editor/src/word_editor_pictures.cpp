#include "painter/word_editor_pictures.h"

#include <algorithm>
#include <memory>

#include "ebase/bstring.h"
#include "ebase/tq_units.h"
#include "painter/painter.h"
#include "painter/word_editor.h"
#include "painter/word_editor_object_points.h"
#include "painter/word_editor_view.h"
#include "wordproc/app_static.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/doc_images.h"
#include "wordproc/drawing/image_object.h"
#include "wordproc/drawing/image_reader.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_frame_records.h"

namespace {

constexpr int32_t kTwipsPerInch = 1440;
constexpr int32_t kUnplaced = -99999;

// The selected frame when it is a picture, else null.
CImageObject* SelectedPicture(const CCmdEngine& engine)
{
    CFrame* frame = engine.selFrames != nullptr ? engine.selFrames->getFirstFrame() : nullptr;
    return frame != nullptr && frame->m_nType == CFrame::kRect && frame->isPictureFrame()
               ? static_cast<CImageObject*>(frame)
               : nullptr;
}

// The picture's pixels at the document's resolution, scaled down by the smaller ratio when
// it passes the page in either direction, and centred on the page where it is smaller.
BRect PlacedRect(const CImageObject& picture, const CImageArray& table, const CPage& page, int32_t dpi)
{
    const CImageAttr* shown = table.Get(picture.m_nDisplayID);
    int32_t width = 100, height = 100;
    if (shown != nullptr && shown->m_pImage != nullptr) {
        CImageReader::GetImageSize(shown->m_pImage, width, height);
    }
    const int32_t resolution = dpi > 0 ? dpi : 96;
    double w = std::max(1, TqMulDiv(width, kTwipsPerInch, resolution));
    double h = std::max(1, TqMulDiv(height, kTwipsPerInch, resolution));
    const double pageWidth = page.m_paper.m_nWidth, pageHeight = page.m_paper.m_nHeight;
    if (w > pageWidth || h > pageHeight) {
        const double ratio = std::min(pageWidth / w, pageHeight / h);
        w *= ratio;
        h *= ratio;
    }
    const auto left = static_cast<int32_t>(w < pageWidth ? (pageWidth - w) / 2 : 0);
    const auto top = static_cast<int32_t>(h < pageHeight ? (pageHeight - h) / 2 : 0);
    return BRect(left, top, left + static_cast<int32_t>(w), top + static_cast<int32_t>(h));
}

}  // namespace

int DezizEvavido_ReplaceImage_ZAD(Painter* painter, const char* path)
{
    const EditorEntry entry;
    if (!entry || path == nullptr) {
        return 0;
    }
    FennikDoc* doc = entry.doc;
    CImageObject* picture = SelectedPicture(entry.engine());
    if (picture == nullptr || entry.engine().getCurrentPage(0) == nullptr) {
        return 0;
    }
    CUndoEngine& undo = doc->undoEngine;
    std::unique_ptr<BObject> record(AppStatic().noUndo == 0 ? undo.makeUndoReplaceImageFrame(picture) : nullptr);
    if (picture->replaceImage(EditorText(path), doc->imageArray) == 0) {
        return 0;
    }
    if (record != nullptr) {
        const int previous = undo.setContinueFlag(1);
        undo.storeUndoData(kUndoReplaceImage, record.release());
        undo.setContinueFlag(previous);
    }
    picture->SetPath(EditorText(path));
    doc->setModifiedFlag(1);
    InvalidateWholeScreen(doc);
    SetCorrectPage_ZAD(painter);
    return 1;
}

int DezizEvavido_InsertImage_ZAD(Painter* painter, uint16_t, const char* path, uint8_t replace)
{
    const EditorEntry entry;
    if (!entry || path == nullptr) {
        return 0;
    }
    CCmdEngine& engine = entry.engine();
    CPage* page = engine.getCurrentPage(0);
    if (page == nullptr) {
        return 0;
    }
    if (replace != 0 && DezizEvavido_ReplaceImage_ZAD(painter, path) != 0) {
        return 1;
    }
    FennikDoc* doc = entry.doc;
    std::unique_ptr<CImageObject> picture(new CImageObject());
    if (picture->replaceImage(EditorText(path), doc->imageArray) == 0) {
        return 0;
    }
    picture->SetPath(EditorText(path));
    const BRect rect = PlacedRect(*picture, doc->imageArray, *page, engine.dpiX);
    if (engine.placeImage(picture.get(), &rect, nullptr, nullptr, 0, kUnplaced, 1) == 0) {
        picture->Remove(doc->imageArray);
        return 0;
    }
    picture.release();
    SetCorrectPage_ZAD(painter);
    GetObjectPoint_ZAD();
    return 1;
}
