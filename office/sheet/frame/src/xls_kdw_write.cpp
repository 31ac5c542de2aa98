#include "sheetframe/xls_kdw_write.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "ebase/tq_units.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "painter/page_reading.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_book_view_info.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_palette.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_ssformat.h"
#include "viewer_sheet_records.h"

namespace {

constexpr int kFontYieldEvery = 500;
constexpr int kFaceNameUnits = 32;
constexpr int32_t kTwipsPerInch = 1440;
constexpr int32_t kFullZoom = 100;
// Margins are kept in inches; the viewer record takes them in twips scaled to its page.
constexpr double kMarginScale = 0.8;
// Anchor offsets of the binary format: 1/256 of a row's height, 1/1024 of a column's width.
constexpr int32_t kRowOffsetUnits = 256;
constexpr int32_t kColOffsetUnits = 1024;
// The substitute page: a landscape sheet of 15,360 by 11,520 twips, 16 empty formats.
constexpr int32_t kSubstituteWidth = 15360;
constexpr int32_t kSubstituteHeight = 11520;
constexpr int kSubstituteFormats = 16;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int16_t kSubstituteFontHeight = 200;

void Yield() { FennikThreadYield(Tqcontext); }

// The drawing-object pass yields before objects 0, 6, 12, 24 and 48, then every 50th.
bool YieldsBefore(int object)
{
    return object == 0 || object == 6 || object == 12 || object == 24 || object == 48 || object % 50 == 0;
}

// A page the pass may still drop: owned until it goes into the record.
using OwnedPage = std::unique_ptr<KDWPage, void (*)(KDWPage*)>;
using OwnedSheet = std::unique_ptr<KDWSheet, void (*)(KDWSheet*)>;

OwnedSheet Owned(KDWSheet* sheet) { return OwnedSheet(sheet, DeleteViewerSheet); }

KDWDoc* DocumentOf(KDWFilterInterfaceType* record)
{
    if (record->document == nullptr) {
        record->document = KDWNew<KDWDoc>(BString());
    }
    return record->document;
}

// The shown sizes of indexes 0 to last as the sheet keeps them, without the header band.
int64_t SizesThrough(const xlsRCInfoList* list, int32_t last)
{
    return list->sumSizes(std::min(last, list->getLastIndex()) + 1);
}

int32_t Clamp32(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

void ZeroFormat(KDWSheetFormat* format) { *format = KDWSheetFormat{}; }

// A margin read from the file, in the record's twips: not a number gives none, and a value
// past the record's range its end.
int32_t MarginTwips(double inches)
{
    const double twips = inches * kTwipsPerInch * kMarginScale;
    if (std::isnan(twips)) {
        return 0;
    }
    return static_cast<int32_t>(std::clamp(twips, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

}  // namespace

int32_t xlsKDWWrite::addOffset(int32_t size, int32_t offset, int32_t base, int32_t units)
{
    return xlsSheet::addOffset(size, offset, base, units);
}

int32_t xlsKDWWrite::subOffset(int32_t size, int32_t offset, int32_t base, int32_t units)
{
    return xlsSheet::subOffset(size, offset, base, units);
}

int32_t xlsKDWWrite::getSize(xlsSheet* sheet, int index, bool row, bool twips)
{
    const int32_t size = row ? sheet->getRowHeight(index) : sheet->getColWidth(index);
    return twips ? size : xlsSheet::TwipsToPixels(size);
}

void xlsKDWWrite::rangeToPos(xlsSheet* sheet, int row1, int col1, int row2, int col2, BRect& out)
{
    out.top = Clamp32(SizesThrough(sheet->getRowInfos(), row1 - 1));
    out.bottom = Clamp32(SizesThrough(sheet->getRowInfos(), row2));
    out.left = Clamp32(SizesThrough(sheet->getColInfos(), col1 - 1));
    out.right = Clamp32(SizesThrough(sheet->getColInfos(), col2));
}

BRect xlsKDWWrite::getImageRect(xlsSheet* sheet, const xlsGRObject* object)
{
    const xlsPosRange& anchor = object->getAnchor();
    BRect twips;
    rangeToPos(sheet, anchor.getRow1(), anchor.getCol1(), anchor.getRow2(), anchor.getCol2(), twips);
    BRect box(twips2DeviceX(twips.left, kFullZoom, kResolution), twips2DeviceY(twips.top, kFullZoom, 0, kResolution),
              twips2DeviceX(twips.right, kFullZoom, kResolution),
              twips2DeviceY(twips.bottom, kFullZoom, 0, kResolution));
    if (sheet->isAbsoluteAnchors() && object->isAbsoluteOffsets()) {
        const int32_t lastRow = getSize(sheet, anchor.getRow2(), true, false);
        const int32_t lastCol = getSize(sheet, anchor.getCol2(), false, false);
        box.top += xlsSheet::TwipsToPixels(anchor.m_top);
        box.left += xlsSheet::TwipsToPixels(anchor.m_left);
        box.bottom = box.bottom - lastRow + xlsSheet::TwipsToPixels(anchor.m_bottom);
        box.right = box.right - lastCol + xlsSheet::TwipsToPixels(anchor.m_right);
        return box;
    }
    box.top = addOffset(getSize(sheet, anchor.getRow1(), true, false), anchor.m_top, box.top, kRowOffsetUnits);
    box.bottom = subOffset(getSize(sheet, anchor.getRow2(), true, false), anchor.m_bottom, box.bottom, kRowOffsetUnits);
    box.left = addOffset(getSize(sheet, anchor.getCol1(), false, false), anchor.m_left, box.left, kColOffsetUnits);
    box.right = subOffset(getSize(sheet, anchor.getCol2(), false, false), anchor.m_right, box.right, kColOffsetUnits);
    return box;
}

void xlsKDWWrite::GetPageDoc(KDWDoc* doc, int sheetPages)
{
    doc->property.type = kSheetDocumentType;
    doc->property.pageCount = sheetPages;
    doc->property.resolution = kResolution;
    doc->property.charsetName = BString(kCharsetName);
    const xlsBookViewInfo* view = m_book->getViewInfo();
    doc->property.currentPage = view != nullptr ? view->getCurrentSheet() : 0;
}

void xlsKDWWrite::AddPageFont(KDWFont* out, const xlsFont* font)
{
    const BString name = font->getName();
    for (int i = 0; i < kFaceNameUnits; ++i) {
        out->faceName[i] = i < static_cast<int>(name.length()) ? name.at(static_cast<uint32_t>(i)).unicode : 0;
    }
    out->size = static_cast<int16_t>(std::clamp(font->m_height, 0, INT16_MAX));
    out->bold = font->m_bold ? 1 : 0;
    out->italic = font->m_italic ? 1 : 0;
    out->strikeOut = font->m_strikeout ? 1 : 0;
    out->underline = font->m_underline ? 1 : 0;
    out->widthRatio = 100;
    out->shadowColor = font->m_shadow == 0 ? 0 : -1;
    out->position = static_cast<int8_t>(font->m_script);
    out->backColor = -1;
    out->color = m_book->getPalette()->GetMFCColor(font->m_colour);
}

bool xlsKDWWrite::CompareFonts(const KDWFont* out, const xlsFont* font)
{
    if (out == nullptr || font == nullptr) {
        return false;
    }
    KDWFont written;
    AddPageFont(&written, font);
    return std::equal(std::begin(written.faceName), std::end(written.faceName), std::begin(out->faceName)) &&
           written.size == out->size && written.bold == out->bold && written.italic == out->italic &&
           written.strikeOut == out->strikeOut && written.underline == out->underline &&
           written.widthRatio == out->widthRatio && written.shadowColor == out->shadowColor &&
           written.position == out->position && written.backColor == out->backColor && written.color == out->color;
}

void xlsKDWWrite::AppendPageFont(KDWDoc* doc, const xlsFont* font)
{
    const int count = doc->GetFontSize();
    if (count >= kMaxFonts || doc->FontReSize(static_cast<int16_t>(count + 1)) == 0) {
        return;
    }
    AddPageFont(doc->GetKDWFont(static_cast<uint32_t>(count)), font);
}

int xlsKDWWrite::AppendColouredFormat(KDWDoc* doc, const xlsSSFormat* format, int32_t colour)
{
    const xlsFont* font = m_book->getFont(format->getFontIndex());
    const int fonts = doc->GetFontSize();
    const int formats = doc->GetSheetFormatSize();
    if (font == nullptr || fonts >= kMaxFonts || formats >= kMaxFormats ||
        doc->FontReSize(static_cast<int16_t>(fonts + 1)) == 0) {
        return -1;
    }
    KDWFont* shown = doc->GetKDWFont(static_cast<uint32_t>(fonts));
    AddPageFont(shown, font);
    shown->color = m_book->getPalette()->GetMFCColor(colour);
    if (doc->SheetFormatReSize(static_cast<int16_t>(formats + 1)) == 0) {
        return -1;
    }
    KDWSheetFormat*& slot = doc->sheetFormats[static_cast<uint32_t>(formats)];
    if (slot == nullptr && (slot = KDWNew<KDWSheetFormat>()) == nullptr) {
        return -1;
    }
    AddPageFormat(slot, format);
    slot->fontId = static_cast<int16_t>(fonts);
    return formats;
}

void xlsKDWWrite::GetPageFonts(KDWDoc* doc)
{
    const int had = doc->GetFontSize();
    const int fonts = m_book->getFontCount();
    if (had > 0 && fonts < had) {
        return;
    }
    const int count = std::min(fonts, kMaxFonts);
    if (doc->FontReSize(static_cast<int16_t>(count)) == 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        if (i % kFontYieldEvery == 0) {
            Yield();
        }
        const xlsFont* font = m_book->getFont(i);
        KDWFont* out = doc->GetKDWFont(static_cast<uint32_t>(i));
        if (font != nullptr && (had == 0 || !CompareFonts(out, font))) {
            AddPageFont(out, font);
        }
    }
}

void xlsKDWWrite::AddPageFormat(KDWSheetFormat* out, const xlsSSFormat* format)
{
    out->hAlign = static_cast<int8_t>(format->getHorizontalAlignment());
    out->vAlign = static_cast<int8_t>(format->getVerticalAlignment());
    out->fontId = static_cast<int16_t>(format->getFontIndex());
    // The viewer record keeps the hidden and shrink flags in its option byte and the
    // rotation in its spare word.
    out->textOption = static_cast<int8_t>((format->isHidden() ? 1 : 0) | (format->isShrinkToFit() ? 2 : 0));
    out->wrap = format->isWrap() ? 1 : 0;
    out->numberFormat = static_cast<int16_t>(format->getRotation());
    xlsPalette* palette = m_book->getPalette();
    if (const xlsFill* fill = m_book->getFill(format->getFillIndex())) {
        out->fillPattern = static_cast<int16_t>(fill->getPattern());
        out->fillColor = palette->GetMFCColor(fill->getForeground());
        out->fillBackColor = palette->GetMFCColor(fill->getBackground());
    }
    if (const xlsBorder* border = m_book->getBorder(format->getBorderIndex())) {
        out->leftStyle = static_cast<int8_t>(border->getLeftStyle());
        out->topStyle = static_cast<int8_t>(border->getTopStyle());
        out->rightStyle = static_cast<int8_t>(border->getRightStyle());
        out->bottomStyle = static_cast<int8_t>(border->getBottomStyle());
        out->diagonalStyle = static_cast<int8_t>(border->getDiagonalStyle());
        out->diagonalKind = static_cast<int8_t>(border->getDiagonalFlags());
        out->leftColor = palette->GetMFCColor(border->getLeftColor());
        out->topColor = palette->GetMFCColor(border->getTopColor());
        out->rightColor = palette->GetMFCColor(border->getRightColor());
        out->bottomColor = palette->GetMFCColor(border->getBottomColor());
        out->diagonalColor = palette->GetMFCColor(border->getDiagonalColor());
        out->reserved = 0;
    }
}

void xlsKDWWrite::GetPageFormats(KDWDoc* doc)
{
    const int count = std::min(m_book->getFormatCount(), kMaxFormats);
    const int had = doc->GetSheetFormatSize();
    if (doc->SheetFormatReSize(static_cast<int16_t>(count)) == 0) {
        return;
    }
    for (int i = 0; i < count; ++i) {
        KDWSheetFormat*& slot = doc->sheetFormats[static_cast<uint32_t>(i)];
        if (i >= had || slot == nullptr) {
            slot = KDWNew<KDWSheetFormat>();
            if (slot == nullptr) {
                continue;
            }
        }
        if (const xlsSSFormat* format = m_book->getFormat(i)) {
            AddPageFormat(slot, format);
        }
    }
}

KDWSheet* xlsKDWWrite::GetKDWSheet(xlsSheet* sheet, int page)
{
    ViewerSheetSettings settings;
    const xlsSheetViewInfo* view = sheet->getViewInfo();
    settings.showGridLines = view == nullptr || view->isShowGridLines() ? 1 : 0;
    settings.absoluteAnchors = sheet->isAbsoluteAnchors() ? 1 : 0;
    settings.page = static_cast<int16_t>(page);
    if (const xlsPrintInfo* print = sheet->getPrintInfo()) {
        settings.hasPrint = true;
        settings.printGridLines = print->isShowGridLines() ? 1 : 0;
        const double inches[6] = {print->m_leftMargin,   print->m_rightMargin,  print->m_topMargin,
                                  print->m_bottomMargin, print->m_headerMargin, print->m_footerMargin};
        for (int i = 0; i < 6; ++i) {
            settings.margins[i] = MarginTwips(inches[i]);
        }
        settings.header = print->getHeader();
        settings.footer = print->getFooter();
    }
    return NewViewerSheet(settings);
}

void xlsKDWWrite::GetKDWObjData(xlsSheet* sheet, int32_t& rows, int32_t& cols, bool rowsKnown, bool colsKnown)
{
    xlsGRObjList* list = sheet->getObjList();
    if (list == nullptr) {
        return;
    }
    xlsGRIterator objects(list);
    int position = 0;
    for (xlsGRObject* object = objects.getObj(); object != nullptr; object = objects.next(), ++position) {
        if (YieldsBefore(position)) {
            Yield();
        }
        const xlsPosRange& anchor = object->getAnchor();
        if ((rowsKnown && anchor.getRow1() >= rows) || (colsKnown && anchor.getCol1() >= cols)) {
            continue;
        }
        const BRect box = getImageRect(sheet, object);
        const int32_t width = box.right - box.left;
        const int32_t height = box.bottom - box.top;
        if (width == 0 && height == 0) {
            continue;
        }
        object->setPixelSize(width, height);
        object->setBook(m_book);
        rows = std::max(rows, std::min(anchor.getRow2() + 1, kMaxRows));
        cols = std::max(cols, std::min(anchor.getCol2() + 1, kMaxCols));
    }
}

xlsSheet* xlsKDWWrite::SheetOfPage(int page, int* pages) const
{
    xlsSheet* found = nullptr;
    *pages = 0;
    for (int i = 0; i < m_book->getSheetInfoCount(); ++i) {
        const xlsSheetInfo* info = m_book->getSheetInfo(i);
        if (info == nullptr || info->m_number < 0) {
            continue;
        }
        if (*pages == page) {
            found = m_book->getSheet(info->m_number);
        }
        ++*pages;
    }
    return found;
}

int xlsKDWWrite::GetPagePtr(int page, KDWFilterInterfaceType* record)
{
    int pages = 0;
    xlsSheet* sheet = SheetOfPage(page, &pages);
    if (pages == 0) {
        return FailWrite(record);
    }
    if (sheet == nullptr) {
        return 0;
    }
    // Counts from the file are clamped to the sheet's limits before the page's one is added.
    const int32_t recordedRows = sheet->getRecordedRows();
    const int32_t recordedCols = sheet->getRecordedCols();
    const bool rowsKnown = recordedRows >= 1;
    const bool colsKnown = recordedCols >= 1;
    int32_t rows = std::min(rowsKnown ? recordedRows : sheet->getSize(), kMaxRows);
    int32_t cols = colsKnown ? std::min(recordedCols, kMaxCols) : 0;
    if (record->document == nullptr) {
        KDWDoc* doc = DocumentOf(record);
        if (doc == nullptr) {
            return 0;
        }
        GetPageDoc(doc, pages);
    }
    KDWDoc* doc = record->document;
    Yield();
    GetPageFonts(doc);
    Yield();
    GetPageFormats(doc);
    Yield();
    record->page = nullptr;
    OwnedPage made(KDWNew<KDWPage>(), KDWDelete<KDWPage>);
    if (made == nullptr) {
        return 0;
    }
    OwnedSheet viewerSheet = Owned(GetKDWSheet(sheet, page));
    if (viewerSheet == nullptr || !AddSheetToPage(made.get(), viewerSheet.get())) {
        return 0;
    }
    KDWSheet* shown = viewerSheet.release();
    Yield();
    GetKDWObjData(sheet, rows, cols, rowsKnown, colsKnown);
    if (rows == 0 && cols == 0) {
        MarkSheetEmpty(shown);
    }
    made->property.width = cols + 1;
    made->property.height = rows + 1;
    record->page = made.release();
    return 1;
}

int xlsKDWWrite::FailWrite(KDWFilterInterfaceType* record)
{
    KDWDoc* doc = DocumentOf(record);
    if (doc == nullptr) {
        return 0;
    }
    doc->property.type = kSheetDocumentType;
    doc->property.pageCount = 1;
    doc->property.resolution = kResolution;
    doc->property.charsetName = BString(kCharsetName);
    doc->property.currentPage = 0;
    if (doc->FontReSize(1) == 0 || doc->SheetFormatReSize(kSubstituteFormats) == 0) {
        return 0;
    }
    KDWFont& font = *doc->GetKDWFont(0);
    font = KDWFont{};
    const BString arial("Arial");
    for (uint32_t i = 0; i < arial.length(); ++i) {
        font.faceName[i] = arial.at(i).unicode;
    }
    font.size = kSubstituteFontHeight;
    font.bold = 1;
    font.widthRatio = 100;
    for (int i = 0; i < kSubstituteFormats; ++i) {
        KDWSheetFormat*& slot = doc->sheetFormats[static_cast<uint32_t>(i)];
        if (slot == nullptr && (slot = KDWNew<KDWSheetFormat>()) == nullptr) {
            return 0;
        }
        ZeroFormat(slot);
        slot->fillColor = kWhite;
        slot->leftColor = slot->topColor = slot->rightColor = slot->bottomColor = slot->diagonalColor = kWhite;
    }
    OwnedPage page(KDWNew<KDWPage>(), KDWDelete<KDWPage>);
    OwnedSheet sheet = Owned(NewSubstituteSheet());
    if (page == nullptr || sheet == nullptr || !AddSheetToPage(page.get(), sheet.get())) {
        return 0;
    }
    sheet.release();
    page->property.width = kSubstituteWidth;
    page->property.height = kSubstituteHeight;
    record->page = page.release();
    return 1;
}
