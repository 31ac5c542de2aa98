// Rows and cells: each `c` made in its row with its type and format, its value set from `v`
// (or an inline string's text) by the type, its formula compiled, a shared formula's
// other cells given the master's formula with relative references moved, and an array
// formula placed over its range (whose other cells then keep it as their values are read).
#include <cstring>
#include <memory>

#include "opc/utf8_text.h"
#include "sheetmodel/xls_calc_engine.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_trange.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_strings.h"
#include "xlsx/xlsx_text.h"
#include "xlsx_sheet_importer.h"

namespace xlsx {

namespace {

// The `t` attribute's codes; the value of a cell is read by them.
enum CellType : int {
    kEmptyCode = 0,
    kNumberCode = 1,
    kSharedCode = 2,
    kLogicalCode = 3,
    kErrorCode = 4,
    kTextCode = 6,
    kInlineCode = 7
};

enum CellState : int32_t { kValue = 15, kFormula = 14, kInline = 16 };

struct NamedError {
    const char* text;
    int code;
};

constexpr NamedError kErrors[] = {{"#NULL!", 1}, {"#DIV/0!", 2}, {"#VALUE!", 3}, {"#REF!", 4},
                                  {"#NAME?", 5}, {"#NUM!", 6},   {"#N/A", 7}};

int TypeOf(const char* text, int current)
{
    static constexpr struct {
        const char* name;
        int code;
    } kTypes[] = {{"n", kNumberCode}, {"s", kSharedCode}, {"b", kLogicalCode},
                  {"e", kErrorCode},  {"str", kTextCode}, {"inlineStr", kInlineCode}};
    for (const auto& row : kTypes) {
        if (std::strcmp(row.name, text) == 0) {
            return row.code;
        }
    }
    return current;
}

}  // namespace

void xlsxRowImporter::ReadXlsxRow(TQ_XML_Parser_Callback_Info* info, int32_t row)
{
    m_row = row;
    m_lastCol = -1;
    info->handler = this;
    info->word1 = info->word2 = 0;
}

int xlsxRowImporter::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (!Named(info, "c")) {
        info->flags |= kTqXmlSkip;
        return 1;
    }
    int type = kNumberCode;
    int64_t col = int64_t{m_lastCol} + 1;
    int xf = m_reading->book->formatBase();
    const char** attributes = info->element->attributes;
    for (int i = 0; attributes != nullptr && attributes[i] != nullptr; i += 2) {
        const char* name = trimNamespace(attributes[i]);
        if (std::strcmp(name, "r") == 0) {
            // A reference is the cell's column; one whose row part is none or past the
            // sheet is as malformed as one past the last column.
            col = GetRow(attributes[i + 1]) != kNoIndex ? GetCol(attributes[i + 1]) : kNoIndex;
            type = kEmptyCode;
        } else if (std::strcmp(name, "t") == 0) {
            type = TypeOf(attributes[i + 1], type);
        } else if (std::strcmp(name, "s") == 0) {
            xf = m_reading->book->GetNewFormatIndex(
                xlsxBook::ModelIndex(m_reading->book->formatBase(), SaturatedInt(attributes[i + 1])));
        }
    }
    if (col == kNoIndex || col > kLastCol) {
        SheetReading::Beyond();
        info->flags |= kTqXmlSkip;
        return 1;
    }
    m_lastCol = static_cast<int32_t>(col);
    // XF indexes a cell keeps in twelve bits: one past them (or past the table) is the first.
    if (xf < 0 || xf >= m_reading->book->getFormatCount() || xf > xlsCell::kFormatMask) {
        const int first = m_reading->book->formatBase();
        xf = first < m_reading->book->getFormatCount() ? first : xlsCell::kDefaultFormat;
    }
    xlsCell* cell = ArrayCellAt(m_row, m_lastCol);
    if (cell == nullptr) {
        cell = m_reading->sheet->initCell(m_row, m_lastCol);
    }
    if (cell == nullptr) {
        info->flags |= kTqXmlSkip;
        return 1;
    }
    cell->setType(kEmptyCode);
    cell->setFormat(xf);
    m_cell.ReadXlsxCell(info, m_row, m_lastCol, type, xf);
    return 1;
}

xlsCell* xlsxRowImporter::ArrayCellAt(int32_t row, int32_t col) const
{
    xlsCell* cell = m_reading->sheet->getCell(row, col);
    int32_t row1 = 0, col1 = 0, row2 = 0, col2 = 0;
    return cell != nullptr && cell->getArrayRange(&row1, &col1, &row2, &col2) && row >= row1 && row <= row2 &&
                   col >= col1 && col <= col2
               ? cell
               : nullptr;
}

void xlsxCellImporter::ReadXlsxCell(TQ_XML_Parser_Callback_Info* info, int32_t row, int32_t col, int type, int xf)
{
    m_row = row;
    m_col = col;
    m_type = type;
    m_xf = xf;
    m_shared = false;
    m_sharedIndex = -1;
    m_array = false;
    m_inlineText = BString();
    info->handler = this;
    info->word1 = info->word2 = 0;
}

xlsCell* xlsxCellImporter::Cell() const { return m_reading->sheet->getCell(m_row, m_col); }

int xlsxCellImporter::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kInline) {
        // An inline string: its `t` elements, directly or in runs; phonetic runs left out.
        if (Named(info, "t")) {
            info->flags |= kTqXmlWantEnd;
        } else if (!Named(info, "r")) {
            info->flags |= kTqXmlSkip;
        }
        return 1;
    }
    if (Named(info, "v")) {
        info->flags |= kTqXmlWantEnd;
        info->word1 = kValue;
    } else if (Named(info, "is")) {
        info->flags |= kTqXmlWantEnd;
        info->word1 = kInline;
    } else if (Named(info, "f")) {
        const char* kind = Attribute(info, "t");
        m_shared = kind != nullptr && std::strcmp(kind, "shared") == 0;
        m_sharedIndex = IntAttribute(info, "si", -1);
        m_array = kind != nullptr && std::strcmp(kind, "array") == 0;
        if (m_array) {
            m_arrayRange = ReadArrayRange(Attribute(info, "ref"));
        }
        info->flags |= kTqXmlWantEnd;
        info->word1 = kFormula;
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

int xlsxCellImporter::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* text = info->element->text != nullptr ? info->element->text : "";
    if (info->word1 == kValue && Named(info, "v")) {
        SetValue(text);
    } else if (info->word1 == kInline && Named(info, "t")) {
        m_inlineText += xlsx::CellText(text);
    } else if (info->word1 == kInline && Named(info, "is")) {
        if (xlsCell* cell = Cell()) {
            cell->setText(m_inlineText);
        }
    } else if (info->word1 == kFormula && Named(info, "f")) {
        SetFormula(text);
    }
    return 1;
}

void xlsxCellImporter::SetValue(const char* text)
{
    xlsCell* cell = Cell();
    if (cell == nullptr) {
        return;
    }
    switch (m_type) {
        case kEmptyCode:
        case kNumberCode: cell->setValue(ParseDouble(text)); break;
        case kLogicalCode: cell->setValue(ParseDouble(text) != 0); break;
        case kErrorCode: {
            int code = 7;
            for (const NamedError& row : kErrors) {
                if (std::strcmp(row.text, text) == 0) {
                    code = row.code;
                }
            }
            cell->setError(code);
            break;
        }
        case kSharedCode: {
            const auto* importer = m_reading->book->importer();
            const int32_t index = SaturatedInt(text);
            const xls2007sst* entry = importer != nullptr ? importer->sharedString(index) : nullptr;
            cell->setText(entry != nullptr ? entry->text() : BString());
            if (entry != nullptr && !entry->runs().empty()) {
                auto runs = std::make_unique<BArray<KDWxlsFormatInfo>>();
                if (runs->resize(static_cast<uint32_t>(entry->runs().size()))) {
                    for (size_t i = 0; i < entry->runs().size(); ++i) {
                        (*runs)[static_cast<uint32_t>(i)] = entry->runs()[i];
                    }
                    cell->setFormatInfo(runs.release());
                }
            }
            break;
        }
        case kTextCode:
        case kInlineCode: cell->setText(xlsx::CellText(text)); break;
        default: break;
    }
}

xlsx::ArrayRange xlsxCellImporter::ReadArrayRange(const char* ref) const
{
    ArrayRange range{m_row, m_col, m_row, m_col};
    ArrayRange given;
    if (!RangeOf(ref, &given.row1, &given.col1, &given.row2, &given.col2) || given.row1 != m_row ||
        given.col1 != m_col) {
        return range;
    }
    const int64_t cells = (int64_t{given.row2} - given.row1 + 1) * (int64_t{given.col2} - given.col1 + 1);
    if (cells > m_reading->arrayCellsLeft) {
        SheetReading::Beyond();
        return range;
    }
    m_reading->arrayCellsLeft -= cells;
    return given;
}

void xlsxCellImporter::SetArrayFormula(const char* text)
{
    xlsCalcEngine* engine = m_reading->book->getCalcEngine();
    const ArrayRange& range = m_arrayRange;
    if (*text == 0 || engine == nullptr ||
        !engine->enterArrayFormula(m_reading->sheet, range.row1, range.col1, range.row2, range.col2,
                                   xlsx::Utf8Text(text))) {
        return;  // the cell keeps its value
    }
    if (xlsCell* cell = Cell()) {
        cell->setFormat(m_xf);
    }
}

void xlsxCellImporter::SetFormula(const char* text)
{
    if (m_array) {
        SetArrayFormula(text);
        return;
    }
    xlsxSheet* sheet = m_reading->sheet;
    if (*text != 0) {
        if (sheet->setFormula(m_row, m_col, xlsx::Utf8Text(text), false, false) == 0) {
            return;  // kept as read: its cached value follows
        }
        if (m_shared && m_sharedIndex >= 0) {
            m_reading->sharedFormulas[m_sharedIndex] = {m_row, m_col};
        }
    } else if (m_shared) {
        // A cell of a shared formula: the master's formula moved to this cell.
        const auto master = m_reading->sharedFormulas.find(m_sharedIndex);
        if (master == m_reading->sharedFormulas.end()) {
            return;
        }
        xlsTRange target(m_row, m_col, m_row, m_col);
        const xlsTRange source(master->second.row, master->second.col, master->second.row, master->second.col);
        sheet->copyRange(target, sheet, source, nullptr, 0, false, 1);
    } else {
        return;
    }
    if (xlsCell* cell = Cell()) {
        cell->setFormat(m_xf);
    }
}

}  // namespace xlsx
