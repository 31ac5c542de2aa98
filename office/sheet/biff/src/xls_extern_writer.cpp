// The reference records of a save: the books and sheet spans formulas use, numbered in the
// order they are written, and their SUPBOOK, EXTERNNAME, XCT, CRN and EXTERNSHEET records
// (Excel 97; Excel 5 needs none for the references this writer makes there).
#include <algorithm>

#include "sheetbiff/xls_bif.h"
#include "sheetbiff/xls_postfix_ptr.h"
#include "sheetbiff/xls_reader.h"
#include "sheetformula/xls_cal_calc_engine.h"
#include "sheetformula/xls_formula.h"
#include "sheetformula/xls_token.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_defined_name.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetshapes/xls_series_data.h"
#include "sheetshapes/xls_shape_chart.h"
#include "xls_written_classes.h"

namespace {

// A record's data, written as one record or, past the format's record size, continued in
// CONTINUE records between its items (a text or a table entry is never cut).
class RecordData : public xlsPostfixPtr {
public:
    static constexpr size_t kMaxRecord = 8224;
    // Far above any sheet, file or cell text a book holds, and below a record's room.
    static constexpr uint32_t kMaxText = 4000;

    RecordData() : xlsPostfixPtr(2) {}
    // Where an item of that size starts: in a CONTINUE when the current part has no room.
    void startItem(size_t size)
    {
        size_t start = m_breaks.empty() ? 0 : m_breaks.back();
        if (output().size() - start + size > kMaxRecord) {
            m_breaks.push_back(output().size());
        }
    }
    // A text with a 16-bit (or 8-bit) count, one byte a character when every one fits.
    void putText(const BString& text, bool longLength)
    {
        int length = static_cast<int>(std::min<uint32_t>(text.length(), longLength ? kMaxText : 0xFF));
        m_cut = m_cut || static_cast<uint32_t>(length) < text.length();
        bool wide = false;
        for (int i = 0; i < length; ++i) {
            wide = wide || text.at(static_cast<uint32_t>(i)).unicode > 0xFF;
        }
        startItem(static_cast<size_t>((longLength ? 3 : 2) + length * (wide ? 2 : 1)));
        putByte(length);
        if (longLength) {
            putByte(length >> 8);
        }
        putByte(wide ? 1 : 0);
        for (int i = 0; i < length; ++i) {
            int c = text.at(static_cast<uint32_t>(i)).unicode;
            wide ? putWord(c) : putByte(c);
        }
    }
    // A link's last values as the file had them: the array's size, then each value, none cut
    // by a CONTINUE (a value of bytes the reader does not know runs to the end).
    void putLinkValues(const std::vector<uint8_t>& values)
    {
        size_t at = 0;
        while (at < values.size()) {
            size_t size = at == 0 ? 3 : 9;
            if (at > 0 && values[at] == 0x02 && at + 3 < values.size()) {
                size_t count = values[at + 1] | values[at + 2] << 8;
                size = 4 + count * ((values[at + 3] & 1) != 0 ? 2 : 1);
            }
            size = std::min(size, values.size() - at);
            startItem(size);
            for (size_t i = at; i < at + size; ++i) {
                putByte(values[i]);
            }
            at += size;
        }
    }
    // Appended whole; `cut` is set when a text had to be shortened.
    void appendTo(int type, std::vector<uint8_t>* records, bool* cut)
    {
        *cut = *cut || m_cut;
        const std::vector<uint8_t>& data = output();
        size_t start = 0;
        for (size_t i = 0; i <= m_breaks.size(); ++i) {
            size_t end = i < m_breaks.size() ? m_breaks[i] : data.size();
            int part = i == 0 ? type : xlsBif::kContinue;
            size_t length = end - start;
            records->insert(records->end(), {static_cast<uint8_t>(part), static_cast<uint8_t>(part >> 8),
                                             static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8)});
            records->insert(records->end(), data.begin() + static_cast<long>(start),
                            data.begin() + static_cast<long>(end));
            start = end;
        }
    }

private:
    std::vector<size_t> m_breaks;
    bool m_cut = false;
};

// The series ranges of the sheet's charts, which their substreams write.
template <typename Visit>
void ForEachChartFormula(xlsSheet* sheet, Visit& visit)
{
    if (sheet->getObjList() == nullptr) {
        return;
    }
    xlsGRIterator walk(sheet->getObjList());
    for (xlsGRObject* object = walk.getObj(); object != nullptr; object = walk.next()) {
        auto* chart = dynamic_cast<xlsShapeChart*>(object);
        for (int i = 0; chart != nullptr && i < chart->getSeriesCount(); ++i) {
            const xlsSeriesData* data = chart->getSeriesData(i);
            for (int part = 0; data != nullptr && part < data->getFormulaCount(); ++part) {
                visit(data->getFormula(part));
            }
        }
    }
}

// Every formula the save writes: the cells of the sheet (or of every sheet), its charts' and
// the names.
template <typename Visit>
void ForEachFormula(xlsBook* book, xlsSheet* only, bool wholeBook, Visit visit)
{
    for (int s = 0; s < book->getSheetCount(); ++s) {
        xlsSheet* sheet = book->getSheet(s);
        if (sheet == nullptr || (!wholeBook && sheet != only)) {
            continue;
        }
        ForEachChartFormula(sheet, visit);
        for (int r = sheet->getNextHeld(0); r >= 0; r = sheet->getNextHeld(r + 1)) {
            xlsRow* row = sheet->getRow(r);
            for (int c = 0; c < row->getSize(); ++c) {
                if (auto* cell = dynamic_cast<xlsCalcCell*>(row->getCell(c))) {
                    visit(cell->getCalcFormula());
                }
            }
        }
    }
    for (int i = 0; i < book->getDefinedNameCount(); ++i) {
        const xlsDefinedName* name = book->getDefinedName(i);
        if (name != nullptr) {
            visit(dynamic_cast<const xlsFormula*>(name->getFormula()));
        }
    }
}

}  // namespace

int xlsReader::supBookFor(const xlsSupBook* other)
{
    // The own book is keyed as null; entries a file's SUPBOOKs made are indexed when first
    // needed here.
    if (m_supBookIndex.size() != m_supBooks.size()) {
        m_supBookIndex.clear();
        for (size_t i = 0; i < m_supBooks.size(); ++i) {
            m_supBookIndex.emplace(m_supBooks[i].own ? nullptr : m_supBooks[i].entry, static_cast<int>(i));
        }
    }
    auto known = m_supBookIndex.find(other);
    if (known != m_supBookIndex.end()) {
        return known->second;
    }
    if (m_supBooks.size() >= kMaxTableEntries) {
        return -1;  // numbered by a 16-bit word in the file
    }
    SupBook book;
    book.own = other == nullptr;
    if (other != nullptr) {
        book.addIn = other->isAddIn();
        book.link = other->isLink();
        book.path = other->getName();
        for (int s = 0; s < other->getSupSheetCount(); ++s) {
            book.sheets.push_back(other->getSheetName(s));
        }
        book.entry = const_cast<xlsSupBook*>(other);
    }
    m_supBooks.push_back(book);
    m_supBookIndex.emplace(other, static_cast<int>(m_supBooks.size()) - 1);
    return static_cast<int>(m_supBooks.size()) - 1;
}

int xlsReader::externSheetFor(int first, int last, const xlsExternSheet* other)
{
    // The own book is named by its entry here, not by the engine's, which every book shares.
    const xlsSupBook* entry = other != nullptr ? other->getSupBook() : nullptr;
    int book = supBookFor(entry != nullptr && entry->getBook() == m_book ? nullptr : entry);
    if (book < 0) {
        return -1;
    }
    if (m_externSheetIndex.size() != m_externSheets.size()) {
        m_externSheetIndex.clear();
        for (size_t i = 0; i < m_externSheets.size(); ++i) {
            const ExternSheet& known = m_externSheets[i];
            m_externSheetIndex.emplace(std::make_tuple(known.supBook, known.first, known.last), static_cast<int>(i));
        }
    }
    auto known = m_externSheetIndex.find(std::make_tuple(book, first, last));
    if (known != m_externSheetIndex.end()) {
        return known->second;
    }
    if (m_externSheets.size() >= kMaxTableEntries) {
        return -1;
    }
    m_externSheets.push_back({book, first, last});
    m_externSheetIndex.emplace(std::make_tuple(book, first, last), static_cast<int>(m_externSheets.size()) - 1);
    return static_cast<int>(m_externSheets.size()) - 1;
}

void xlsReader::setFormulasAsUsed(xlsSheet* sheet, bool wholeBook)
{
    xlsExternTables* engine = tables();
    ForEachFormula(m_book, sheet, wholeBook, [&](const xlsFormula* formula) {
        for (const xlsToken* t = formula != nullptr ? formula->getFirstToken() : nullptr; t != nullptr; t = t->m_next) {
            const xlsExternSheet* other = nullptr;
            int first = 0, last = 0;
            if (const auto* ref = dynamic_cast<const xlsTokenRef3d*>(t)) {
                other = ref->getExternSheet(), first = ref->spanFirst(), last = ref->spanLast();
            } else if (const auto* area = dynamic_cast<const xlsTokenArea3d*>(t)) {
                other = area->getExternSheet(), first = area->spanFirst(), last = area->spanLast();
            } else if (const auto* name = dynamic_cast<const xlsTokenName3d*>(t)) {
                // A book's names stand on the book with no sheet.
                if ((other = name->getExternSheet()) != nullptr && m_layout != 1) {
                    engine->markUsed(const_cast<xlsExternSheet*>(other));
                    externSheetFor(other->getFirst(), other->getLast(), other);
                }
                continue;
            } else if (IsEngineAddIn(t->getFunc()) && m_layout != 1) {
                // Called through the add-ins' names, which the SUPBOOK written first lists.
                auto* addIns = const_cast<xlsExternSheet*>(addInSheet(t->getFunc()));
                engine->markUsed(addIns);
                externSheetFor(addIns->getFirst(), addIns->getLast(), addIns);
                continue;
            } else {
                continue;
            }
            if (other != nullptr) {
                engine->markUsed(const_cast<xlsExternSheet*>(other));
            }
            if (first >= 0 && last >= 0 && (other == nullptr || m_layout != 1)) {
                externSheetFor(first, last, other);
            }
        }
    });
}

void xlsReader::setIndexesForWriting(xlsSheet* sheet, bool wholeBook)
{
    m_supBooks.clear();
    m_externSheets.clear();
    m_supBookIndex.clear();
    m_externSheetIndex.clear();
    m_textCut = false;
    xlsExternTables* engine = tables();
    if (m_book == nullptr || engine == nullptr) {
        return;
    }
    engine->setNewIndexToUnused();
    if (wholeBook && m_layout != 1) {
        supBookFor(nullptr);  // the own book's SUPBOOK comes first, as readers expect
    }
    setFormulasAsUsed(sheet, wholeBook);
}

void xlsReader::writeExternCaches(const xlsSupBook& book, std::vector<uint8_t>* records)
{
    for (const auto& [sheet, saved] : book.getCaches()) {
        const xlsExternCache& cache = *saved;
        // One CRN for each run of neighbouring cells of a row, however the file grouped
        // them: the XCT counts the CRNs written.
        const std::vector<xlsExternCellValue>& values = cache.getValues();
        std::vector<std::pair<size_t, size_t>> runs;
        for (size_t start = 0; start < values.size();) {
            size_t end = start + 1;
            while (end < values.size() && end - start < 256 && values[end].row == values[start].row &&
                   values[end].col == values[end - 1].col + 1) {
                ++end;
            }
            runs.emplace_back(start, end);
            start = end;
        }
        RecordData xct;
        xct.putWord(static_cast<int>(runs.size()));
        xct.putWord(cache.getSheet());
        xct.appendTo(xlsBif::kXct, records, &m_textCut);
        for (const auto& [start, end] : runs) {
            RecordData crn;
            crn.putByte(values[end - 1].col);
            crn.putByte(values[start].col);
            crn.putWord(values[start].row);
            for (size_t v = start; v < end; ++v) {
                const xlsExternCellValue& value = values[v];
                switch (value.type) {
                    case 0: crn.putByte(0), crn.putZeros(8); break;
                    case 1: crn.putByte(1), crn.putDouble(value.number); break;
                    case 2: crn.putByte(2), crn.putText(value.text, true); break;
                    case 4: crn.putByte(4), crn.putByte(value.number != 0 ? 1 : 0), crn.putZeros(7); break;
                    default: crn.putByte(16), crn.putByte(static_cast<int>(value.number)), crn.putZeros(7); break;
                }
            }
            crn.appendTo(xlsBif::kCrn, records, &m_textCut);
        }
    }
}

void xlsReader::writeSupBooks(std::vector<uint8_t>* records)
{
    if (m_externSheets.empty()) {
        return;
    }
    for (const SupBook& book : m_supBooks) {
        RecordData supBook;
        if (book.own) {
            supBook.putWord(m_book != nullptr ? m_book->getSheetCount() : 0);
            supBook.putWord(0x0401);
        } else if (book.addIn) {
            supBook.putWord(1);
            supBook.putWord(0x3A01);
        } else {
            supBook.putWord(static_cast<int>(book.sheets.size()));
            supBook.putText(book.link ? book.path : encodeFileName(book.path), true);
            for (const BString& sheet : book.sheets) {
                supBook.putText(sheet, true);
            }
        }
        supBook.appendTo(xlsBif::kSupBook, records, &m_textCut);
        if (book.own || book.entry == nullptr) {
            continue;
        }
        for (int i = 0; i < book.entry->getExternNameCount(); ++i) {
            const xlsExternName* name = book.entry->getExternName(i);
            RecordData record;
            record.putWord(name->getOptions());
            if (book.link) {
                record.putInt(static_cast<int32_t>(name->getLinkStorage()));
            } else {
                record.putZeros(4);
            }
            record.putText(name->getName(), false);
            // No formula of its own: the add-ins' names have none, another book's refer to
            // a deleted cell; a link's item keeps the values its server sent.
            if (book.link) {
                record.putLinkValues(name->getLinkValues());
            } else if (book.addIn) {
                record.putWord(0);
            } else {
                record.putWord(2), record.putByte(0x1C), record.putByte(0x17);
            }
            record.appendTo(xlsBif::kExternName, records, &m_textCut);
        }
        writeExternCaches(*book.entry, records);
    }
    RecordData table;
    table.putWord(static_cast<int>(m_externSheets.size()));
    for (const ExternSheet& entry : m_externSheets) {
        // Another book's sheets by their place in its SUPBOOK's list, which holds them all;
        // the own book's by their indexes.
        table.startItem(6);
        table.putWord(entry.supBook);
        table.putShort(entry.first);
        table.putShort(entry.last);
    }
    table.appendTo(xlsBif::kExternSheet, records, &m_textCut);
}
