// Sizes of the document and its pages in zoomed device pixels, and the bounds of the view.
#include <algorithm>
#include <cstdint>

#include "ebase/tq_units.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "painter/coordinates.h"
#include "painter/document_globals.h"
#include "painter/page_cache.h"
#include "rt/engine_context.h"

namespace {

// Past this side a zoomed page could not be addressed as a bitmap; kept even.
constexpr int64_t kMaxZoomedSide = 0x3FFFFFFE;

// The twips source of the document's size: the sheet's own size in sheet views, the current
// page's, or without a page the document globals (the sheet's size for spreadsheets).
int32_t DocTwips(const Painter* painter, bool width)
{
    const bool sheetView = IsSheetType(painter) != 0;
    if (painter->page != nullptr) {
        if (sheetView) {
            return width ? painter->docWidthTwips : painter->docHeightTwips;
        }
        return width ? painter->page->property.width : painter->page->property.height;
    }
    if (IsSheetDocumentType(getDocType()) && IsFixedMode(painter) == 0) {
        return width ? painter->docWidthTwips : painter->docHeightTwips;
    }
    return width ? getDocPageWidth() : getDocPageHeight();
}

}  // namespace

int32_t ZoomedPixels(int32_t twips, int32_t zoom, int32_t dpi)
{
    // twips x dpi x zoom does not fit 32 bits for large pages at high zooms.
    const int64_t product = int64_t{twips} * dpi * zoom;
    const int64_t rounded = (product + (product >= 0 ? 72000 : -72000)) / 144000;
    const int64_t even = std::clamp<int64_t>(rounded + (rounded & 1), -kMaxZoomedSide, kMaxZoomedSide);
    return static_cast<int32_t>(even);
}

int32_t getDocZoomWidth(const Painter* painter, int32_t zoom, int)
{
    return ZoomedPixels(DocTwips(painter, true), zoom, painter->dpiX);
}

int32_t getDocZoomHeight(const Painter* painter, int32_t zoom, int)
{
    return ZoomedPixels(DocTwips(painter, false), zoom, painter->dpiY);
}

BSize getPageZoomSize(const Painter* painter, int32_t zoom, uint32_t pageNumber)
{
    const PageCacheEntry* entry = CacheEntryOf(const_cast<Painter*>(painter), pageNumber);
    if (entry != nullptr && entry->pageWidth != 0 && entry->pageHeight != 0 && IsSheetType(painter) == 0 &&
        IsFixedMode(painter) == 0) {
        return {ZoomedPixels(entry->pageWidth, zoom, painter->dpiX),
                ZoomedPixels(entry->pageHeight, zoom, painter->dpiY)};
    }
    return {getDocZoomWidth(painter, zoom, 0), getDocZoomHeight(painter, zoom, 0)};
}

BSize RotatedScreenSize(const Painter* painter)
{
    return {getRotateDeviceScreenWidth(1, painter->rotation), getRotateDeviceScreenHeight(1, painter->rotation)};
}

void setPageBitmapSize(Painter* painter)
{
    if (IsSheetType(painter) != 0) {
        setDocPageWidth(painter->docWidthTwips);
        setDocPageHeight(painter->docHeightTwips);
    } else if (painter->page != nullptr) {
        setDocPageWidth(painter->page->property.width);
        setDocPageHeight(painter->page->property.height);
    }
}

void setDocSize_Painter(Painter* painter)
{
    setPageBitmapSize(painter);
    const int sheetView = IsSheetType(painter);
    painter->docWidth100 = getDocZoomWidth(painter, 100, sheetView);
    painter->docHeight100 = getDocZoomHeight(painter, 100, sheetView);
}

void checkPtviewPos_Painter(Painter* painter, const BPoint& point)
{
    painter->ptView.x = std::max(painter->ptView.x, point.x);
    painter->ptView.y = std::max(painter->ptView.y, point.y);
    const BSize screen = RotatedScreenSize(painter);
    const int32_t width = getDocZoomWidth(painter, painter->zoom, 0);
    const int32_t height = getDocZoomHeight(painter, painter->zoom, 0);
    painter->ptView.x = width < screen.width ? 0 : std::min(painter->ptView.x, width - screen.width);
    painter->ptView.y = height < screen.height ? 0 : std::min(painter->ptView.y, height - screen.height);
}

BRect getPageScreenRect(Painter* painter)
{
    const BSize screen = RotatedScreenSize(painter);
    const BSize page = getPageZoomSize(painter, painter->zoom, painter->curPage);
    BRect onScreen = CoodCalcUtil::GetScreenPos(painter->ptView, page);
    if (page.width < screen.width || page.height < screen.height) {
        const BRect centred = CoodCalcUtil::GetScreenPosOfScreenCenter(Tqcontext, page, screen);
        if (page.width < screen.width) {
            onScreen.left = centred.left;
            onScreen.right = centred.right;
        }
        if (page.height < screen.height) {
            onScreen.top = centred.top;
            onScreen.bottom = centred.bottom;
        }
    }
    return onScreen;
}

KDWPage* getPagePosition(Painter* painter, uint32_t* pageOut, int32_t* x, int32_t* y, int keepPixels, int* flagOut)
{
    *flagOut = 0;
    *pageOut = painter->curPage;
    const BRect onScreen = getPageScreenRect(painter);
    *x -= onScreen.left;
    *y -= onScreen.top;
    if (keepPixels == 0) {
        *x = Device2twips(*x, painter->zoom, painter->dpiX);
        *y = Device2twips(*y, painter->zoom, painter->dpiY);
    }
    return painter->page;
}

int32_t Painter::getScreenWidth() const
{
    const int32_t width = RotatedScreenSize(this).width;
    const KDWSheet* sheet = page != nullptr ? page->GetSheet() : nullptr;
    if (printing == 0 || sheet == nullptr || !IsSheetDocumentType(getDocType()) || IsFixedMode(this) != 0) {
        return width;
    }
    return width - twips2DeviceX(sheet->getLeftMargin() + sheet->getRightMargin(), zoom, dpiX);
}

int32_t Painter::getScreenHeight() const
{
    const int32_t height = RotatedScreenSize(this).height;
    const KDWSheet* sheet = page != nullptr ? page->GetSheet() : nullptr;
    if (printing == 0 || sheet == nullptr || !IsSheetDocumentType(getDocType()) || IsFixedMode(this) != 0) {
        return height;
    }
    return height - twips2DeviceY(sheet->getTopMargin() + sheet->getBottomMargin(), zoom, 0, dpiY);
}

int32_t getDocXPos(const Painter* painter) { return painter->ptView.x; }
int32_t getDocYPos(const Painter* painter) { return painter->ptView.y; }
