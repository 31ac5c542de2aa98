// Books as text.
#include "book_text.h"

#include <sstream>

#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_hyperlink.h"
#include "sheetmodel/xls_rc_info.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_value_format.h"

namespace book_text {
namespace {

std::string ToUtf8(const BString& s)
{
    std::string out;
    for (uint32_t i = 0; i < s.length(); ++i) {
        uint32_t u = s.at(i).unicode;
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < s.length()) {
            u = 0x10000 + ((u - 0xD800) << 10) + (s.at(++i).unicode - 0xDC00);
        }
        if (u < 0x80) {
            out += static_cast<char>(u);
        } else if (u < 0x800) {
            out += static_cast<char>(0xC0 | u >> 6);
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else if (u < 0x10000) {
            out += static_cast<char>(0xE0 | u >> 12);
            out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | u >> 18);
            out += static_cast<char>(0x80 | (u >> 12 & 0x3F));
            out += static_cast<char>(0x80 | (u >> 6 & 0x3F));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// The XF of the default cell format showing the number format.
int FormatShowing(xlsBook* book, int valueFormat)
{
    auto* xf = static_cast<xlsSSFormat*>(book->getFormat(xlsSheet::kDefaultXf)->clone(nullptr));
    xf->setValueFormatIndex(valueFormat);
    xf->setUsedFlags(true, false, false, false, false, false);
    return book->newFormat(xf);
}

void ReadField(xlsSheet* sheet, int row, int col, const std::string& field)
{
    if (field.empty()) {
        return;
    }
    xlsCell* cell = sheet->initCell(row, col);
    if (cell == nullptr) {
        return;
    }
    xlsCharBuffer text(FromUtf8(field));
    int16_t code = 0;
    if (cell->stringToNumber(nullptr, &text, &code)) {
        int builtIn = xlsBook::valueFmt2SSFmt(code);
        if (builtIn != 0) {
            cell->setFormat(FormatShowing(sheet->getBook(), builtIn));
        }
        return;
    }
    cell->setValue(&text);
}

std::string Display(const xlsCell* cell)
{
    if (cell == nullptr) {
        return std::string();
    }
    xlsFormatBuffer shown;
    cell->getFormattedText(&shown, nullptr);
    return ToUtf8(shown.toDisplayString());
}

std::string CsvField(const std::string& text)
{
    if (text.find_first_of(",\"\n\r") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

std::string RangeText(int row1, int col1, int row2, int col2)
{
    xlsCharBuffer text;
    xlsBook::formatRange(row1, col1, row2, col2, false, false, false, false, false, text);
    return ToUtf8(text.toString());
}

void DumpRuns(std::ostringstream& out, const char* what, const xlsRCInfoList* list)
{
    out << "  " << what << " default " << list->getDefSize() << (list->isDefAutomatic() ? " automatic" : "") << "\n";
    for (const xlsRCInfoItem* run = list->getHead(); run != nullptr; run = run->m_next) {
        bool plain = run->m_usesDefaultSize && run->m_xf == xlsSheet::kDefaultXf && !run->m_hidden &&
                     run->m_outlineLevel == 0 && !run->m_collapsed;
        if (plain) {
            continue;
        }
        out << "    " << run->m_first << "-" << run->m_last << " size " << run->m_size << " xf " << run->m_xf
            << (run->m_usesDefaultSize ? " default" : "") << (run->m_automatic ? " automatic" : "")
            << (run->m_hidden ? " hidden" : "") << " outline " << int{run->m_outlineLevel}
            << (run->m_collapsed ? " collapsed" : "") << "\n";
    }
}

void DumpFormat(std::ostringstream& out, xlsBook* book, int index)
{
    const xlsSSFormat* xf = book->getFormat(index);
    if (xf == nullptr) {
        out << " xf " << index << " (none)";
        return;
    }
    const xlsFont* font = book->getFont(xf);
    xlsCharBuffer code;
    if (const xlsValueFormat* number = book->getValueFormat(xf)) {
        number->unparse(nullptr, 0, &code);
    }
    out << " xf " << index << " font " << xf->getFontIndex();
    if (font != nullptr) {
        out << " (" << ToUtf8(font->getName()) << " " << font->m_height << (font->m_bold ? " bold" : "")
            << (font->m_italic ? " italic" : "") << ")";
    }
    out << " format " << xf->getValueFormatIndex() << " \"" << ToUtf8(code.toString()) << "\" align "
        << xf->getHorizontalAlignment() << "/" << xf->getVerticalAlignment() << (xf->isWrap() ? " wrap" : "")
        << (xf->isLocked() ? " locked" : "") << (xf->isHidden() ? " hidden" : "") << " fill " << xf->getFillIndex()
        << " border " << xf->getBorderIndex();
}

const char* TypeName(const xlsCell* cell)
{
    switch (cell->getType()) {
        case xlsValue::kNumber: return "number";
        case xlsValue::kText: return "text";
        case xlsValue::kLogical: return "logical";
        case xlsValue::kError: return "error";
        default: return "empty";
    }
}

}  // namespace

BString FromUtf8(const std::string& text)
{
    BString out;
    for (size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        uint32_t code = byte;
        size_t extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : 0;
        code = extra == 0 ? byte : byte & (0x3F >> extra);
        for (size_t k = 1; k <= extra && i + k < text.size(); ++k) {
            code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += extra + 1;
        if (code >= 0x10000) {
            code -= 0x10000;
            out += BChar(static_cast<uint16_t>(0xD800 + (code >> 10)));
            out += BChar(static_cast<uint16_t>(0xDC00 + (code & 0x3FF)));
        } else {
            out += BChar(static_cast<uint16_t>(code));
        }
    }
    return out;
}

void ReadTabSeparated(xlsSheet* sheet, const std::string& table)
{
    std::istringstream lines(table);
    std::string line;
    for (int row = 0; std::getline(lines, line); ++row) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        size_t start = 0;
        for (int col = 0;; ++col) {
            size_t tab = line.find('\t', start);
            ReadField(sheet, row, col, line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos) {
                break;
            }
            start = tab + 1;
        }
    }
}

std::string DisplayCsv(xlsSheet* sheet)
{
    xlsTRange used;
    sheet->getActiveRange(used);
    std::string out;
    for (int row = 0; row <= used.getRow2(); ++row) {
        for (int col = 0; col <= used.getCol2(); ++col) {
            out += (col > 0 ? "," : "") + CsvField(Display(sheet->getCell(row, col)));
        }
        out += "\n";
    }
    return out;
}

std::string DumpBook(xlsBook* book)
{
    std::ostringstream out;
    out << "book \"" << ToUtf8(book->getName()) << "\" sheets " << book->getSheetCount() << " fonts "
        << book->getFontCount() << " xfs " << book->getFormatCount() << " formats " << book->getValueFormatCount()
        << "\n";
    for (int s = 0; s < book->getSheetCount(); ++s) {
        xlsSheet* sheet = book->getSheet(s);
        if (sheet == nullptr) {
            out << "sheet " << s << " (none)\n";
            continue;
        }
        out << "sheet " << s << " \"" << ToUtf8(sheet->getName()) << "\"" << (sheet->isHidden() ? " hidden" : "")
            << "\n";
        DumpRuns(out, "rows", sheet->getRowInfos());
        DumpRuns(out, "columns", sheet->getColInfos());
        for (int i = 0; i < sheet->getMergeCellSize(); ++i) {
            const xlsMergedCells* r = sheet->getMergedCells(i);
            out << "  merged " << RangeText(r->getRow1(), r->getCol1(), r->getRow2(), r->getCol2()) << "\n";
        }
        for (const xlsHyperLink* link : sheet->getHyperLinks()) {
            if (link != nullptr) {
                const xlsTRange& r = link->getRange();
                out << "  link " << RangeText(r.getRow1(), r.getCol1(), r.getRow2(), r.getCol2()) << " \""
                    << ToUtf8(link->getTarget()) << "\"\n";
            }
        }
        for (int row = 0; row < sheet->getSize(); ++row) {
            const xlsRow* r = sheet->getRow(row);
            for (int col = 0; r != nullptr && col < r->getSize(); ++col) {
                const xlsCell* cell = r->getCell(col);
                if (cell == nullptr) {
                    continue;
                }
                out << "  " << RangeText(row, col, row, col) << " " << TypeName(cell) << " \"" << Display(cell) << "\"";
                DumpFormat(out, book, cell->getFormat());
                out << "\n";
            }
        }
    }
    return out.str();
}

std::string DumpBookWithEntries(xlsBook* book)
{
    std::string dump = DumpBook(book);
    for (int s = 0; s < book->getSheetCount(); ++s) {
        xlsSheet* sheet = book->getSheet(s);
        for (int r = 0; sheet != nullptr && r < sheet->getSize(); ++r) {
            const xlsRow* row = sheet->getRow(r);
            for (int c = 0; row != nullptr && c < row->getSize(); ++c) {
                if (row->getCell(c) != nullptr) {
                    dump += std::to_string(s) + "!" + std::to_string(r) + "," + std::to_string(c) + " " +
                            ToUtf8(sheet->getEntry(r, c)) + "\n";
                }
            }
        }
    }
    return dump;
}

}  // namespace book_text
