#include "painter/word_editor_pictures.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "ebase/bstring.h"
#include "graphics/dib.h"
#include "images/image_types.h"
#include "images/jpeg_codec.h"
#include "rt/mem_pool.h"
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
constexpr int32_t kUnknownPictureSide = 100;

// The selected frame when it is a picture, else null.
CImageObject* SelectedPicture(const CCmdEngine& engine)
{
    CFrame* frame = engine.selFrames != nullptr ? engine.selFrames->getFirstFrame() : nullptr;
    return frame != nullptr && frame->m_nType == CFrame::kRect && frame->isPictureFrame()
               ? static_cast<CImageObject*>(frame)
               : nullptr;
}

// A picture of width x height pixels at the document's resolution, scaled down by the smaller
// ratio when it passes the page in either direction, and centred on the page where it is
// smaller.
BRect PlacedRect(int32_t width, int32_t height, const CPage& page, int32_t dpi)
{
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

// The shown picture's pixel size, 100 x 100 when it has none.
void ShownSize(const CImageObject& picture, const CImageArray& table, int32_t& width, int32_t& height)
{
    const CImageAttr* shown = table.Get(picture.m_nDisplayID);
    width = height = kUnknownPictureSide;
    if (shown != nullptr && shown->m_pImage != nullptr) {
        CImageReader::GetImageSize(shown->m_pImage, width, height);
    }
}

// A picture frame not yet placed: however its placement ends short (refused, or unwound by
// an engine error), the frame goes and its entries leave the image table, unless the
// document took it before the error (the layout after the placement can be unwound too).
class PendingPicture {
public:
    PendingPicture(CImageObject* picture, FennikDoc& doc) : picture_(picture), doc_(doc) {}
    ~PendingPicture()
    {
        if (picture_ == nullptr) {
            return;
        }
        if (doc_.frameList.getFrame(static_cast<uint16_t>(picture_->m_nID)) == picture_.get()) {
            picture_.release();
            return;
        }
        picture_->Remove(doc_.imageArray);
    }
    PendingPicture(const PendingPicture&) = delete;
    PendingPicture& operator=(const PendingPicture&) = delete;
    CImageObject* get() const { return picture_.get(); }
    void placed() { picture_.release(); }

private:
    std::unique_ptr<CImageObject> picture_;
    FennikDoc& doc_;
};

// A new picture frame that `fill` gives its picture, placed at the caret (or on the page) at
// width x height pixels (the shown picture's size when 0): 1 placed, 0 (nothing left behind)
// when the frame, its picture or the placement fails.
template <typename Fill>
int PlaceNewPicture(Painter* painter, const EditorEntry& entry, CPage& page, int32_t width, int32_t height, Fill fill)
{
    FennikDoc* doc = entry.doc;
    PendingPicture picture(doc->createImgObject(), *doc);
    if (picture.get() == nullptr || fill(*picture.get()) == 0) {
        return 0;
    }
    if (width <= 0 || height <= 0) {
        ShownSize(*picture.get(), doc->imageArray, width, height);
    }
    const BRect rect = PlacedRect(width, height, page, entry.engine().dpiX);
    if (entry.engine().placeImage(picture.get(), &rect, nullptr, nullptr, 0, kUnplaced, 1) == 0) {
        return 0;
    }
    picture.placed();
    SetCorrectPage_ZAD(painter);
    GetObjectPoint_ZAD();
    return 1;
}

// The selected picture given another by `fill`, as one undo step: 1 done, 0 (the picture as it
// was) without a selected picture or when `fill` fails.
template <typename Fill>
int ReplaceSelectedPicture(Painter* painter, Fill fill)
{
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    FennikDoc* doc = entry.doc;
    CImageObject* picture = SelectedPicture(entry.engine());
    if (picture == nullptr || entry.engine().getCurrentPage(0) == nullptr) {
        return 0;
    }
    CUndoEngine& undo = doc->undoEngine;
    std::unique_ptr<BObject> record(AppStatic().noUndo == 0 ? undo.makeUndoReplaceImageFrame(picture) : nullptr);
    if (fill(*picture) == 0) {
        return 0;
    }
    if (record != nullptr) {
        const int previous = undo.setContinueFlag(1);
        undo.storeUndoData(kUndoReplaceImage, record.release());
        undo.setContinueFlag(previous);
    }
    doc->setModifiedFlag(1);
    InvalidateWholeScreen(doc);
    SetCorrectPage_ZAD(painter);
    return 1;
}

// Tight rows of 16-bit pixels, top row first, encoded as a JPEG file's bytes; null when the
// size is not a picture's or the encoder fails.
std::unique_ptr<BArray<uint8_t>> JpegOfPixels(const void* pixels, int32_t width, int32_t height)
{
    if (pixels == nullptr || width <= 0 || height <= 0) {
        return nullptr;
    }
    // The encoder reads a device bitmap's rows, each padded to 4 bytes.
    const std::unique_ptr<_tBITMAPINFOHEADER, void (*)(void*)> dib(MakeDeviceDIB(width, height, 16), TqFree);
    DibLayout layout;
    if (dib == nullptr || !ReadDibLayout(dib.get(), &layout)) {
        return nullptr;
    }
    const size_t row = static_cast<size_t>(width) * sizeof(uint16_t);
    for (int32_t y = 0; y < height; ++y) {
        std::memcpy(layout.pixels + layout.rowSize * y, static_cast<const uint8_t*>(pixels) + row * y, row);
    }
    int32_t length = 0;
    uint8_t* jpeg = SaveJPGPtr(dib.get(), &length);
    std::unique_ptr<BArray<uint8_t>> bytes(jpeg != nullptr && length > 0 ? new BArray<uint8_t>() : nullptr);
    const bool copied = bytes != nullptr && bytes->resize(static_cast<uint32_t>(length)) != 0;
    if (copied) {
        std::memcpy(bytes->at(0), jpeg, static_cast<size_t>(length));
    }
    TqFree(jpeg);
    return copied ? std::move(bytes) : nullptr;
}

}  // namespace

int DezizEvavido_ReplaceImage_ZAD(Painter* painter, const char* path)
{
    if (path == nullptr || theDOvizDoc == nullptr) {
        return 0;
    }
    CImageArray& table = theDOvizDoc->imageArray;
    return ReplaceSelectedPicture(painter, [&](CImageObject& picture) {
        if (picture.replaceImage(EditorText(path), table) == 0) {
            return 0;
        }
        picture.SetPath(EditorText(path));
        return 1;
    });
}

int DezizEvavido_InsertImage_ZAD(Painter* painter, uint16_t, const char* path, uint8_t replace)
{
    const EditorEntry entry;
    if (!entry || path == nullptr) {
        return 0;
    }
    CPage* page = entry.engine().getCurrentPage(0);
    if (page == nullptr) {
        return 0;
    }
    if (replace != 0 && DezizEvavido_ReplaceImage_ZAD(painter, path) != 0) {
        return 1;
    }
    CImageArray& table = entry.doc->imageArray;
    return PlaceNewPicture(painter, entry, *page, 0, 0, [&](CImageObject& picture) {
        if (picture.replaceImage(EditorText(path), table) == 0) {
            return 0;
        }
        picture.SetPath(EditorText(path));
        return 1;
    });
}

int DezizEvavido_ReplaceImageMem_ZAD(Painter* painter, const void* pixels, int32_t width, int32_t height)
{
    if (theDOvizDoc == nullptr) {
        return 0;
    }
    const std::unique_ptr<BArray<uint8_t>> jpeg = JpegOfPixels(pixels, width, height);
    if (jpeg == nullptr) {
        return 0;
    }
    CImageArray& table = theDOvizDoc->imageArray;
    return ReplaceSelectedPicture(
        painter, [&](CImageObject& picture) { return picture.replaceImageBytes(*jpeg, kImageJpeg, table); });
}

int DezizEvavido_InsertImageMem_ZAD(Painter* painter, const void* pixels, uint8_t, int32_t width, int32_t height,
                                    int32_t shownWidth, int32_t shownHeight, uint8_t replace)
{
    const EditorEntry entry;
    if (!entry) {
        return 0;
    }
    CPage* page = entry.engine().getCurrentPage(0);
    if (page == nullptr) {
        return 0;
    }
    if (replace != 0 && DezizEvavido_ReplaceImageMem_ZAD(painter, pixels, width, height) != 0) {
        return 1;
    }
    const std::unique_ptr<BArray<uint8_t>> jpeg = JpegOfPixels(pixels, width, height);
    if (jpeg == nullptr) {
        return 0;
    }
    // Shown at the size the caller gives, else at the pixels' own.
    const bool shownGiven = shownWidth > 0 && shownHeight > 0;
    CImageArray& table = entry.doc->imageArray;
    return PlaceNewPicture(painter, entry, *page, shownGiven ? shownWidth : width, shownGiven ? shownHeight : height,
                           [&](CImageObject& picture) { return picture.replaceImageBytes(*jpeg, kImageJpeg, table); });
}
