// Comma-separated text read as a one-sheet workbook, a line a row, each field entered as
// the user would type it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ebase/tq_text.h"
#include "fonts/bfile.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "sheetbiff/xls_bif_reader.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_sheet.h"

namespace {

constexpr int kDefaultCodePage = 0;
constexpr int kScanBlock = 65536;
constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr int kBudgetExceeded = 16;
constexpr int kCheckpointRows = 50;

// The memory a text's cells may take: the budget the binary reader keeps to, or else the
// engine's own floor of free memory. A table larger than either shows the rows that fit, as
// a binary sheet cut short by its budget does, rather than failing the whole open when the
// heap refuses a cell.
class CsvBudget {
public:
    CsvBudget() : m_budget(xlsBifReader::GetMemSizeForContents()), m_start(GetCurrentAvailableMemory()) {}
    bool Spent() const
    {
        if (m_budget >= 0) {
            return int64_t{m_start} - GetCurrentAvailableMemory() > m_budget;
        }
        return CheckExcelMemoryLimit(0) != 0;
    }

private:
    int64_t m_budget;
    int m_start;
};

// Whether the bytes continue a valid UTF-8 text; `pending` carries an unfinished sequence
// (continuation bytes still expected) from one block to the next.
bool ContinuesUtf8(const uint8_t* bytes, int n, int& pending, bool& wide)
{
    for (int i = 0; i < n; ++i) {
        const uint8_t b = bytes[i];
        if (pending > 0) {
            if ((b & 0xC0) != 0x80) {
                return false;
            }
            --pending;
            continue;
        }
        if (b < 0x80) {
            continue;
        }
        wide = true;
        if (b >= 0xC2 && b <= 0xDF) {
            pending = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            pending = 2;
        } else if (b >= 0xF0 && b <= 0xF4) {
            pending = 3;
        } else {
            return false;
        }
    }
    return true;
}

// A file that is UTF-8 throughout, with bytes beyond ASCII, is read as UTF-8; any other is
// in the phone's own code page. (Text from a computer is UTF-8 more often than not, and a
// Korean code-page text is almost never valid UTF-8 over a whole file.) False when the file
// cannot be read to its end.
bool CodePageOf(const char* path, int& codePage)
{
    codePage = kDefaultCodePage;
    BFile file;
    if (file.Open(BString(path), "rb") == 0) {
        return false;
    }
    const int length = file.GetLength();
    std::vector<uint8_t> block(kScanBlock);
    int pending = 0;
    bool wide = false;
    bool valid = true;
    int scanned = 0;
    for (int got = 0; valid && (got = file.Read(block.data(), kScanBlock)) > 0; scanned += got) {
        valid = ContinuesUtf8(block.data(), got, pending, wide);
    }
    file.Close();
    codePage = valid && pending == 0 && wide ? kCodePageUtf8 : kDefaultCodePage;
    return !valid || scanned >= length;
}

// A field as typed input: numbers, percentages, dates and formulas are recognised.
void EnterField(xlsSheet* sheet, int row, int col, const std::string& bytes, int codePage)
{
    std::vector<uint16_t> units(bytes.size() + 1);
    const int n = TqMultiByteToWideChar(codePage, bytes.data(), static_cast<int>(bytes.size()), units.data(),
                                        static_cast<int>(units.size()));
    const BString text(reinterpret_cast<const BChar*>(units.data()), static_cast<uint32_t>(std::max(n, 0)));
    sheet->enter(nullptr, row, col, text);
}

// `remaining` after a read failed before the end of the data.
constexpr int kReadFailed = -1;

// Reads one byte, counting it off `remaining`: false at the end of the data or on a
// failed read, which ends the data with kReadFailed.
bool NextByte(BFile* file, int& remaining, uint8_t& byte)
{
    if (remaining <= 0) {
        return false;
    }
    if (file->Read(&byte, 1) != 1) {
        remaining = kReadFailed;
        return false;
    }
    --remaining;
    return true;
}

}  // namespace

int xlsFrame::readCSV(const char* path, int* status)
{
    if (createBook(nullptr, true, false) == 0) {
        *status = kNoBookView;
        return 0;
    }
    xlsBook* opened = book();
    opened->setNumSheets(1);
    opened->remakeSheetInfo(1);
    BFile file;
    if (path != nullptr && file.Open(BString(path), "rb") != 0) {
        const bool scanned = CodePageOf(path, m_csvCodePage);
        int remaining = scanned ? file.GetLength() : kReadFailed;
        file.SeekToBegin();
        uint8_t mark[3] = {};
        if (m_csvCodePage == kCodePageUtf8 && remaining >= 3) {
            if (file.Read(mark, 3) != 3) {
                remaining = kReadFailed;
            } else if (std::equal(mark, mark + 3, kUtf8Mark)) {
                remaining -= 3;
            } else {
                file.SeekToBegin();
            }
        }
        xlsSheet* target = opened->getSheet(0);
        const CsvBudget budget;
        bool cut = false;
        for (int row = 0; remaining > 0 && readLine(&file, target, row, remaining, status) == 1; ++row) {
            if ((row + 1) % kCheckpointRows == 0 && budget.Spent()) {
                cut = remaining > 0;
                break;
            }
        }
        file.Close();
        if (cut) {
            *status = kBudgetExceeded;
            g_FennikThreadAtom.errorCode = kBudgetExceeded;
        }
        if (remaining == kReadFailed) {
            // A sheet of the lines before the failed read would pass for the whole file.
            *status = kReadFailure;
            return 0;
        }
    }
    setFilePath(path);
    return 1;
}

int xlsFrame::readLine(BFile* file, xlsSheet* sheet, int row, int& remaining, int*)
{
    std::string field;
    int col = 0;
    auto endField = [&] {
        if (!field.empty()) {
            EnterField(sheet, row, col, field, m_csvCodePage);
            field.clear();
        }
        ++col;
    };
    auto endLine = [&](uint8_t end) {
        endField();
        uint8_t next = 0;
        if (end == '\r' && NextByte(file, remaining, next) && next != '\n') {
            file->Seek(1, -1);  // the next line's first byte
            ++remaining;
        }
        return remaining > 0 ? 1 : 0;
    };
    bool quoted = false;
    for (uint8_t b = 0; NextByte(file, remaining, b);) {
        if (quoted) {
            if (b != '"') {
                field += static_cast<char>(b);
                continue;
            }
            if (!NextByte(file, remaining, b)) {
                break;
            }
            if (b == ',') {
                quoted = false;
                endField();
            } else if (b == '\r' || b == '\n') {
                return endLine(b);
            } else {
                field += static_cast<char>(b);  // a doubled quote, or a byte after a lone one
            }
            continue;
        }
        if (b == ',') {
            endField();
        } else if (b == '\r' || b == '\n') {
            return endLine(b);
        } else if (b == '"') {
            quoted = true;
        } else {
            field += static_cast<char>(b);
        }
    }
    endField();
    return 0;
}
