// A picture inserted from a file at the active cell, its bytes kept once in the book however
// many objects show them.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>

#include "images/image_types.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_ss_controller.h"
#include "sheetview/xls_ss_object_host.h"
#include "sheetview/xls_ss_view.h"

namespace {

constexpr int kPictureShape = 75;
constexpr int kJpegKind = 1;

using File = std::unique_ptr<FILE, int (*)(FILE*)>;

// The drawing store's picture signature of an image reader's type code; 0 for none.
int PictureKind(int imageType)
{
    switch (imageType) {
        case 1: return 0x46A;  // JPEG
        case 2:
        case 3:
        case 13: return 0x6E0;  // PNG, and what the store keeps as PNG
        case 4: return 0x7A8;   // bitmap
        case 10: return 0x216;  // WMF
        case 11: return 0x3D4;  // EMF
        default: return 0;
    }
}

// The file's bytes, whole: -3 when it does not open or read, -1 when they find no room.
int ReadWhole(const char* path, BArray<char>& bytes)
{
    File file(std::fopen(path, "rb"), std::fclose);
    if (file == nullptr || std::fseek(file.get(), 0, SEEK_END) != 0) {
        return -3;
    }
    const long size = std::ftell(file.get());
    if (size < 0 || static_cast<unsigned long>(size) > UINT32_MAX || std::fseek(file.get(), 0, SEEK_SET) != 0) {
        return -3;
    }
    if (bytes.resize(static_cast<uint32_t>(size)) == 0 && size > 0) {
        return -1;
    }
    if (size > 0 && std::fread(bytes.at(0), 1, static_cast<size_t>(size), file.get()) != static_cast<size_t>(size)) {
        return -3;
    }
    return 1;
}

bool InfoOfBytes(const xlsImageStruct& image, tagIMG_INFO& info)
{
    return image.m_bytes.count() > 0 && image.m_bytes.count() <= INT32_MAX &&
           GetImageInfoPtr(reinterpret_cast<const uint8_t*>(image.m_bytes.at(0)),
                           static_cast<int>(image.m_bytes.count()), &info) != 0;
}

}  // namespace

int xlsFrame::OnInsertImage(int kind, char* path)
{
    if (SheetProtected()) {
        return kProtected;
    }
    if (path == nullptr) {
        return -3;
    }
    xlsSheet* current = sheet();
    xlsBook* workbook = book();
    xlsSheetPainter* cells = m_view != nullptr ? m_view->getPainter() : nullptr;
    xlsSelection* selection = CommandSelection();
    if (current == nullptr || workbook == nullptr || cells == nullptr || selection == nullptr ||
        m_sheetController == nullptr) {
        return 0;
    }
    xlsGRObject* object = current->createObj(kPictureShape);
    if (object == nullptr) {
        return 0;
    }
    tagIMG_INFO info{};
    // The path as its bytes stand, only ever compared with the paths pictures came from.
    const BString name = BString::fromLatin1(path);
    int index = workbook->FindImage(name);
    if (index >= 0) {
        auto* shared = const_cast<xlsImageStruct*>(workbook->getImage(index));
        ++shared->m_refCount;
        InfoOfBytes(*shared, info);
    } else {
        auto image = std::make_unique<xlsImageStruct>();
        const int read = ReadWhole(path, image->m_bytes);
        if (read != 1) {
            current->getObjList()->remove(object);  // never shown: gone, not only marked
            return read;
        }
        image->m_kind = PictureKind(kind);
        image->m_refCount = 1;
        image->m_name = name;
        if (kind == kJpegKind ? !InfoOfBytes(*image, info) : GetImageInfoFile(path, &info) == 0) {
            InfoOfBytes(*image, info);
        }
        index = workbook->AddImage(image.release());
    }
    object->getBrush()->setPattern(xlsBrush::kPictureFill);
    object->getBrush()->setImageIndex(index);
    PlaceAtActiveCell(object, cells, selection, info.width, info.height);
    AfterCommand(false);
    return 1;
}

void xlsFrame::PlaceAtActiveCell(xlsGRObject* object, xlsSheetPainter* cells, xlsSelection* selection, int width,
                                 int height)
{
    xlsPixelRect cell{};
    cells->getRect(selection->getActiveRow(), selection->getActiveCol(), selection->getActiveRow(),
                   selection->getActiveCol(), cell, true, true);
    // The picture's own pixels, at the view's zoom; one that tells no size still gets one.
    const int zoom = cells->getZoom() > 0 ? cells->getZoom() : 100;
    const int across = std::max(1, static_cast<int>(int64_t{std::max(width, 1)} * zoom / 100));
    const int down = std::max(1, static_cast<int>(int64_t{std::max(height, 1)} * zoom / 100));
    xlsSSObjectHost host(m_sheetController.get());
    object->createDown(&host, cell.left, cell.top);
    object->createUp(&host, across, down);
}
