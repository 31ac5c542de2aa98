// The worksheet part's own elements: dimension, default sizes, columns, the row runs, views
// and frozen panes, protection, page layout, merged ranges, hyperlinks and the background
// picture; rows and cells are xlsx_import_cells.cpp's.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "opc/utf8_text.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_merged_cells.h"
#include "sheetmodel/xls_print_info.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_selection.h"
#include "sheetmodel/xls_sheet_view_info.h"
#include "sheetmodel/xls_trange.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_palette.h"
#include "xlsx/xlsx_sheet.h"
#include "xlsx/xlsx_text.h"
#include "xlsx_sheet_importer.h"

namespace {

constexpr int32_t kHeaderFooterText = 1;
// Heights and widths past these are no size a sheet shows (409 points, 255 characters).
constexpr double kMostPoints = 409.5;
constexpr double kMostCharacters = 255;
// A cell's padding beside its digits: five pixels.
constexpr int32_t kPaddingTwips = 5 * 15;

int32_t Twips(double points) { return static_cast<int32_t>(std::fmin(std::fmax(points, 0.0), kMostPoints) * 20); }

struct LinkPrefix {
    const char* prefix;
    int kind;
    bool cut;
};

constexpr LinkPrefix kLinkKinds[] = {{"http://", 3, false}, {"file:///", 7, true}, {"mailto:", 15, false}};

}  // namespace

void xlsx::SheetReading::Beyond() { g_FennikThreadAtom.errorCode = xlsxSheet::kBeyondLimits; }

xlsxSheet::xlsxSheet(xlsxBook* book, int index, FennikPackage* package)
    : xlsSheet(book, index, false, true), m_xlsxBook(book), m_package(package)
{}

xlsxSheet::~xlsxSheet() = default;

int xlsxSheet::ReadXlsxSheet()
{
    if (m_loaded) {
        return 1;
    }
    m_importer = std::make_unique<xlsxSheetImporter>(this, m_xlsxBook);
    m_importer->reading().partName = m_package->ReadRelationPartName("worksheet", m_relationshipId.c_str());
    const tagCallbackParam param = {m_importer.get(), 0, 0};
    int chartSheet = 0;
    const int read = m_package->ReadPage_XLSX(&param, m_relationshipId.c_str(), &chartSheet);
    m_importer->FlushRowRun();
    if (read == 0) {
        m_importer.reset();
        return 0;
    }
    m_chartSheet = chartSheet != 0;
    sortMergedCells();
    if (xlsxObjects* objects = m_importer->objects()) {
        objects->ConvertReadObject(m_xlsxBook);
    }
    m_importer.reset();
    m_loaded = true;
    setLoadMark(true);
    return 1;
}

int xlsxBook::ReadXlsxPage(int sheetIndex, int*)
{
    auto* sheet = dynamic_cast<xlsxSheet*>(getSheet(sheetIndex));
    return sheet != nullptr ? sheet->ReadXlsxSheet() : 0;
}

xlsxSheet::xlsxSheetImporter::xlsxSheetImporter(xlsxSheet* sheet, xlsxBook* book)
    : m_sheet(sheet), m_book(book), m_reading(sheet, book), m_rows(&m_reading)
{}

xlsxSheet::xlsxSheetImporter::~xlsxSheetImporter() { FlushRowRun(); }

int xlsxSheet::xlsxSheetImporter::MappedFormat(const TQ_XML_Parser_Callback_Info* info, const char* name) const
{
    return m_book->GetNewFormatIndex(xlsxBook::ModelIndex(m_book->formatBase(), xlsx::IntAttribute(info, name, 0)));
}

// A width counts the digits of the file's first font, as the writers count them in the first
// font they write, so that a saved column reads back as wide as it was.
int32_t xlsxSheet::xlsxSheetImporter::ColumnWidth(double characters)
{
    if (m_digitTwips <= 0) {
        m_digitTwips = m_book->measureDigitTwips(m_book->fileFirstFont());
    }
    const double width = std::fmin(std::fmax(characters, 0.0), kMostCharacters);
    return static_cast<int32_t>(width * m_digitTwips + 0.5);
}

int xlsxSheet::xlsxSheetImporter::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    switch (info->word2) {
        case kTop: StartTop(info); break;
        case kColumns:
            if (xlsx::Named(info, "col")) {
                ReadColumn(info);
            }
            info->flags |= kTqXmlSkip;
            break;
        case kRows:
            if (xlsx::Named(info, "row")) {
                ReadRow(info);
            } else {
                info->flags |= kTqXmlSkip;
            }
            break;
        case kViews:
            if (xlsx::Named(info, "sheetView")) {
                ReadView(info);
            } else if (xlsx::Named(info, "pane")) {
                ReadPane(info);
            } else if (xlsx::Named(info, "selection")) {
                ReadSelection(info);
            }
            break;
        case kMerged:
            if (xlsx::Named(info, "mergeCell")) {
                ReadMergedRange(info);
            }
            info->flags |= kTqXmlSkip;
            break;
        case kHeaderFooter:
            if (xlsx::Named(info, "oddHeader") || xlsx::Named(info, "oddFooter")) {
                info->flags |= kTqXmlWantEnd;
                info->word1 = kHeaderFooterText;
            }
            break;
        case kHyperlinks:
            if (xlsx::Named(info, "hyperlink")) {
                ReadHyperlink(info);
            }
            info->flags |= kTqXmlSkip;
            break;
        case kOleObjects:
            // Each object once: a file may give it both as the newer form and as its fallback.
            if (xlsx::Named(info, "oleObject")) {
                m_objects->ReadOleObject(info, m_reading.partName);
                info->flags |= kTqXmlSkip;
            } else if (!xlsx::Named(info, "AlternateContent") && !xlsx::Named(info, "Choice") &&
                       !xlsx::Named(info, "Fallback")) {
                info->flags |= kTqXmlSkip;
            }
            break;
        default: info->flags |= kTqXmlSkip; break;
    }
    return 1;
}

void xlsxSheet::xlsxSheetImporter::StartTop(TQ_XML_Parser_Callback_Info* info)
{
    if (xlsx::Named(info, "worksheet") || xlsx::Named(info, "chartsheet")) {
        return;
    }
    if (xlsx::Named(info, "dimension")) {
        ReadDimension(info);
    } else if (xlsx::Named(info, "sheetViews")) {
        info->word2 = kViews;
        return;
    } else if (xlsx::Named(info, "sheetFormatPr")) {
        ReadSheetFormat(info);
    } else if (xlsx::Named(info, "cols")) {
        info->word2 = kColumns;
        return;
    } else if (xlsx::Named(info, "sheetData")) {
        info->word2 = kRows;
        info->flags |= kTqXmlWantEnd;
        return;
    } else if (xlsx::Named(info, "sheetProtection")) {
        ReadProtection(info);
    } else if (xlsx::Named(info, "mergeCells")) {
        info->word2 = kMerged;
        return;
    } else if (xlsx::Named(info, "pageMargins")) {
        ReadMargins(info);
    } else if (xlsx::Named(info, "pageSetup")) {
        ReadPageSetup(info);
    } else if (xlsx::Named(info, "headerFooter")) {
        info->word2 = kHeaderFooter;
        return;
    } else if (xlsx::Named(info, "picture")) {
        ReadBackground(info);
    } else if (xlsx::Named(info, "hyperlinks")) {
        info->word2 = kHyperlinks;
        return;
    } else if (xlsx::Named(info, "oleObjects")) {
        if (m_objects == nullptr) {
            m_objects = std::make_unique<xlsxObjects>(&m_book->package(), m_sheet);
        }
        info->word2 = kOleObjects;
        return;
    } else if (xlsx::Named(info, "wsDr")) {
        if (m_objects == nullptr) {
            m_objects = std::make_unique<xlsxObjects>(&m_book->package(), m_sheet);
        }
        info->handler = m_objects.get();
        info->word1 = info->word2 = 0;
        return;
    }
    info->flags |= kTqXmlSkip;
}

void xlsxSheet::xlsxSheetImporter::ReadDimension(const TQ_XML_Parser_Callback_Info* info)
{
    const char* reference = xlsx::Attribute(info, "ref");
    const char* colon = reference != nullptr ? std::strchr(reference, ':') : nullptr;
    const int32_t last = colon != nullptr ? xlsx::GetRow(colon + 1) : xlsx::kNoIndex;
    // The file's claim makes no rows: they come as the cells do. It bounds nothing either.
    if (last != xlsx::kNoIndex) {
        m_sheet->setRecordedExtent(last + 1, xlsx::GetCol(colon + 1) + 1);
    }
}

void xlsxSheet::xlsxSheetImporter::ReadSheetFormat(const TQ_XML_Parser_Callback_Info* info)
{
    const double points = xlsx::DoubleAttribute(info, "defaultRowHeight", 15);
    const int32_t height = Twips(points) > 0 ? Twips(points) : xlsSheet::kDefaultRowHeight;
    const char* width = xlsx::Attribute(info, "defaultColWidth");
    int32_t widthTwips = xlsSheet::kDefaultColWidth;
    if (width != nullptr) {
        widthTwips = ColumnWidth(xlsx::ParseDouble(width));
    } else if (const char* base = xlsx::Attribute(info, "baseColWidth")) {
        // The default width is the base width in characters plus the padding of five pixels.
        widthTwips = ColumnWidth(std::fmin(xlsx::ParseDouble(base), kMostCharacters)) + kPaddingTwips;
    }
    m_sheet->getRowInfos()->init(xlsSheet::kLastRow, height, 500, true);
    m_sheet->getColInfos()->init(xlsSheet::kLastCol, widthTwips, 600, false);
    if (xlsx::BoolAttribute(info, "zeroHeight", false)) {
        m_sheet->setRowHidden(0, xlsSheet::kLastRow, true);
    }
}

void xlsxSheet::xlsxSheetImporter::ReadColumn(const TQ_XML_Parser_Callback_Info* info)
{
    const int32_t min = xlsx::IntAttribute(info, "min", 0);
    const int32_t max = xlsx::IntAttribute(info, "max", min);
    if (min < 1 || min - 1 > xlsSheet::kLastCol || max < min) {
        return;
    }
    const int32_t width = ColumnWidth(xlsx::DoubleAttribute(info, "width", 0));
    const bool hidden = xlsx::Attribute(info, "hidden") != nullptr && xlsx::BoolAttribute(info, "hidden", false);
    const bool collapsed =
        xlsx::Attribute(info, "collapsed") != nullptr && xlsx::BoolAttribute(info, "collapsed", false);
    const int32_t outline = std::clamp(xlsx::IntAttribute(info, "outlineLevel", 0), 0, 7);
    m_sheet->setColInfo(min - 1, std::min(max - 1, xlsSheet::kLastCol), false, width, MappedFormat(info, "style"),
                        outline, collapsed, hidden);
}

void xlsxSheet::xlsxSheetImporter::ReadRow(TQ_XML_Parser_Callback_Info* info)
{
    const char* number = xlsx::Attribute(info, "r");
    const int64_t row = number != nullptr ? int64_t{xlsx::SaturatedInt(number)} - 1 : int64_t{m_lastRow} + 1;
    if (row < 0 || row > xlsSheet::kLastRow) {
        xlsx::SheetReading::Beyond();
        info->flags |= kTqXmlSkip;
        return;
    }
    const int32_t index = static_cast<int32_t>(row);
    m_lastRow = index;
    if (index % 50 == 0) {
        FennikThreadYield(Tqcontext);
    }
    xlsx::RowRun current;
    current.first = current.last = index;
    const char* height = xlsx::Attribute(info, "ht");
    current.height = height != nullptr ? Twips(xlsx::ParseDouble(height)) : 0;
    current.automatic = !xlsx::BoolAttribute(info, "customHeight", false);
    current.hidden = xlsx::BoolAttribute(info, "hidden", false);
    current.collapsed = xlsx::BoolAttribute(info, "collapsed", false);
    current.outline = std::clamp(xlsx::IntAttribute(info, "outlineLevel", 0), 0, 7);
    const bool formatted = xlsx::BoolAttribute(info, "customFormat", false);
    current.xf = formatted ? MappedFormat(info, "s") : m_sheet->getRowInfos()->getInfo(index)->m_xf;
    const bool own = height != nullptr || current.hidden || current.collapsed || current.outline != 0 || formatted;
    // Only rows with properties of their own make runs; a run grows over rows that follow
    // it directly, and rows the file leaves out keep the sheet's defaults.
    if (own) {
        if (m_pending.first >= 0 && m_pending.last + 1 == index && m_pending.SameProperties(current)) {
            m_pending.last = index;
        } else {
            FlushRowRun();
            m_pending = current;
        }
    }
    m_rows.ReadXlsxRow(info, index);
}

void xlsxSheet::xlsxSheetImporter::FlushRowRun()
{
    if (m_pending.first < 0) {
        return;
    }
    const xlsx::RowRun& run = m_pending;
    m_sheet->setRowInfo(run.first, run.last, false, run.automatic, run.height, run.xf, run.outline, run.collapsed,
                        run.hidden);
    m_pending = xlsx::RowRun();
}

void xlsxSheet::xlsxSheetImporter::ReadView(const TQ_XML_Parser_Callback_Info* info)
{
    xlsSheetViewInfo* view = m_sheet->getViewInfo();
    const int32_t zoom = xlsx::IntAttribute(info, "zoomScale", 100);
    view->setScale(static_cast<int16_t>(std::clamp(zoom, 10, 400)));
    const bool headers = xlsx::BoolAttribute(info, "showRowColHeaders", true);
    view->setShowRowHeading(headers);
    view->setShowColHeading(headers);
    view->setShowGridLines(xlsx::BoolAttribute(info, "showGridLines", true));
    if (const char* topLeft = xlsx::Attribute(info, "topLeftCell")) {
        const int32_t row = xlsx::GetRow(topLeft);
        const int32_t col = xlsx::GetCol(topLeft);
        if (row != xlsx::kNoIndex && col != xlsx::kNoIndex) {
            view->setTopRow(row);
            view->setLeftCol(col);
        }
    }
    if (xlsx::Attribute(info, "rightToLeft") != nullptr) {
        view->m_rightToLeft = true;
    }
}

void xlsxSheet::xlsxSheetImporter::ReadPane(const TQ_XML_Parser_Callback_Info* info)
{
    const char* active = xlsx::Attribute(info, "activePane");
    m_hasActivePane = active != nullptr;
    m_activePane = xlsx::Utf8Text(active);
    const char* state = xlsx::Attribute(info, "state");
    if (state == nullptr || std::strcmp(state, "frozen") != 0) {
        return;  // a split that is not frozen is not kept
    }
    xlsSheetViewInfo* view = m_sheet->getViewInfo();
    // Clamped before the conversion: a split past 32 bits has no integer to become.
    auto split = [info](const char* name, int32_t last) {
        return static_cast<int32_t>(std::clamp(xlsx::DoubleAttribute(info, name, 0), 0.0, static_cast<double>(last)));
    };
    const int32_t columns = split("xSplit", xlsSheet::kLastCol);
    const int32_t rows = split("ySplit", xlsSheet::kLastRow);
    const char* topLeft = xlsx::Attribute(info, "topLeftCell");
    const int32_t paneRow = topLeft != nullptr ? xlsx::GetRow(topLeft) : xlsx::kNoIndex;
    const int32_t paneCol = topLeft != nullptr ? xlsx::GetCol(topLeft) : xlsx::kNoIndex;
    if (columns > 0) {
        const int32_t first = view->getLeftCol();
        view->setFixedCol1(first);
        view->setFixedCols(columns);
        view->setLeftCol(paneCol != xlsx::kNoIndex ? paneCol : std::min(first + columns, xlsSheet::kLastCol));
    }
    if (rows > 0) {
        const int32_t first = view->getTopRow();
        view->setFixedRow1(first);
        view->setFixedRows(rows);
        view->setTopRow(paneRow != xlsx::kNoIndex ? paneRow : std::min(first + rows, xlsSheet::kLastRow));
    }
}

void xlsxSheet::xlsxSheetImporter::ReadSelection(const TQ_XML_Parser_Callback_Info* info)
{
    const char* pane = xlsx::Attribute(info, "pane");
    if ((pane != nullptr) != m_hasActivePane || (pane != nullptr && xlsx::Utf8Text(pane) != m_activePane)) {
        return;
    }
    xlsSelection* selection = m_sheet->getViewInfo()->getSelection();
    const char* list = xlsx::Attribute(info, "sqref");
    if (selection == nullptr || list == nullptr) {
        return;
    }
    std::vector<xlsTRange> ranges;
    std::string text(list);
    for (size_t start = 0; start < text.size() && ranges.size() < 512;) {
        const size_t end = std::min(text.find(' ', start), text.size());
        int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
        if (xlsx::RangeOf(text.substr(start, end - start).c_str(), &r1, &c1, &r2, &c2)) {
            ranges.emplace_back(r1, c1, r2, c2);
        }
        start = end + 1;
    }
    if (ranges.empty()) {
        return;
    }
    selection->clear();
    for (const xlsTRange& range : ranges) {
        selection->add(range);
    }
    if (const char* active = xlsx::Attribute(info, "activeCell")) {
        const int32_t row = xlsx::GetRow(active);
        const int32_t col = xlsx::GetCol(active);
        const int32_t id =
            std::clamp(xlsx::IntAttribute(info, "activeCellId", 0), 0, static_cast<int32_t>(ranges.size()) - 1);
        if (row != xlsx::kNoIndex && col != xlsx::kNoIndex) {
            selection->setActiveCell(row, col, id);
        }
    }
}

void xlsxSheet::xlsxSheetImporter::ReadProtection(const TQ_XML_Parser_Callback_Info* info)
{
    const char** attributes = info->element->attributes;
    for (int i = 0; attributes != nullptr && attributes[i] != nullptr; i += 2) {
        const char* name = trimNamespace(attributes[i]);
        if (std::strcmp(name, "password") == 0) {
            m_sheet->setProtectionVerifier(static_cast<uint16_t>(xlsxPalette::TqXtoI(attributes[i + 1])));
        } else if (std::strcmp(name, "sheet") == 0) {
            m_sheet->setEnableProtection(
                xlsx::SaturatedInt(attributes[i + 1]) != 0 || std::strcmp(attributes[i + 1], "true") == 0, false);
        } else {
            break;
        }
    }
}

void xlsxSheet::xlsxSheetImporter::ReadMargins(const TQ_XML_Parser_Callback_Info* info)
{
    xlsPrintInfo* print = m_sheet->getPrintInfo();
    auto margin = [&](const char* name, double& field) {
        if (xlsx::Attribute(info, name) != nullptr) {
            field = std::clamp(xlsx::DoubleAttribute(info, name, field), 0.0, 49.0);
        }
    };
    margin("left", print->m_leftMargin);
    margin("right", print->m_rightMargin);
    margin("top", print->m_topMargin);
    margin("bottom", print->m_bottomMargin);
    margin("header", print->m_headerMargin);
    margin("footer", print->m_footerMargin);
}

void xlsxSheet::xlsxSheetImporter::ReadPageSetup(const TQ_XML_Parser_Callback_Info* info)
{
    if (const char* size = xlsx::Attribute(info, "paperSize")) {
        xlsPrintInfo* print = m_sheet->getPrintInfo();
        print->m_paperSize = static_cast<int16_t>(std::clamp(xlsx::SaturatedInt(size), 0, 0x7FFF));
    }
}

void xlsxSheet::xlsxSheetImporter::ReadMergedRange(const TQ_XML_Parser_Callback_Info* info)
{
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!xlsx::RangeOf(xlsx::Attribute(info, "ref"), &r1, &c1, &r2, &c2)) {
        return;
    }
    if (r1 == r2 && c1 == c2) {
        return;  // one cell merges with nothing
    }
    m_sheet->addMergeCell(new xlsMergedCells(xlsTRange(r1, c1, r2, c2)));
}

void xlsxSheet::xlsxSheetImporter::ReadHyperlink(const TQ_XML_Parser_Callback_Info* info)
{
    FennikThreadYield(Tqcontext);
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    if (!xlsx::RangeOf(xlsx::Attribute(info, "ref"), &r1, &c1, &r2, &c2)) {
        return;
    }
    BString target;
    int kind = 0;
    if (const char* id = xlsx::Attribute(info, "id")) {
        target = m_book->package().GetHyperlinkName(m_reading.partName.c_str(), id);
        const std::string text = Utf8Of(target);
        kind = 1;
        for (const LinkPrefix& row : kLinkKinds) {
            if (text.compare(0, std::strlen(row.prefix), row.prefix) == 0) {
                kind = row.kind;
                if (row.cut) {
                    target = xlsx::Utf8Text(text.substr(std::strlen(row.prefix)));
                }
                break;
            }
        }
    }
    const char* location = xlsx::Attribute(info, "location");
    if (location != nullptr && kind == 0) {
        kind = 32;
    }
    auto link = std::make_unique<xlsHyperLink>();
    link->getRange() = xlsTRange(r1, c1, r2, c2);
    link->setHyperLinkStr(target, kind);
    link->setTextMarkStr(xlsx::Utf8Text(location));
    link->setToolTipStr(xlsx::Utf8Text(xlsx::Attribute(info, "tooltip")));
    m_sheet->appendHyperLink(link.release());
}

void xlsxSheet::xlsxSheetImporter::ReadBackground(const TQ_XML_Parser_Callback_Info* info)
{
    const char* id = xlsx::Attribute(info, "id");
    if (id == nullptr) {
        return;
    }
    const int index = m_book->AddPackageImage(m_reading.partName.c_str(), id);
    if (index >= 0) {
        m_sheet->setBGImageIndex(index);
    }
}

int xlsxSheet::xlsxSheetImporter::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 == kRows && xlsx::Named(info, "sheetData")) {
        FlushRowRun();
    } else if (info->word1 == kHeaderFooterText) {
        xlsPrintInfo* print = m_sheet->getPrintInfo();
        (xlsx::Named(info, "oddHeader") ? print->m_header : print->m_footer) = xlsx::Utf8Text(info->element->text);
    }
    return 1;
}
