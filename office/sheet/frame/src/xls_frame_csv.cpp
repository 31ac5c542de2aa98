// Comma-separated text read as a one-sheet workbook, a line a row, each field entered as
// the user would type it.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "csv_bytes.h"
#include "ebase/tq_text.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "sheetbiff/xls_bif_reader.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"

namespace {

constexpr uint8_t kUtf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr int kCheckpointRows = 50;
constexpr int kCheckpointCells = 64;
// The longest text a cell holds, in UTF-16 units; no character takes fewer than one unit for
// three bytes, so a field kept to this many bytes still fills a cell to its longest.
constexpr int kLongestText = 32767;
constexpr size_t kFieldBytes = size_t{kLongestText} * 3 + 3;
constexpr int64_t kPastTheEnd = INT64_MAX;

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

bool IsLineEnd(uint8_t b) { return b == '\r' || b == '\n'; }

}  // namespace

// One reading of a table into a sheet, from line to line. A file is read as UTF-8 while its
// bytes so far are UTF-8 in shape (text from a computer is UTF-8 more often than not, and a
// Korean code-page text is almost never UTF-8 in shape for long), each damaged sequence one
// U+FFFD; when it turns out otherwise after a field beyond ASCII went in as UTF-8, the table
// is read again from its start in the phone's own code page (0). A UTF-8 mark at the start
// says UTF-8 whatever follows.
class CsvReading {
public:
    CsvReading(CsvBytes& bytes, bool utf8Allowed) : m_bytes(bytes), m_utf8Allowed(utf8Allowed) {}

    // The next byte; none once the table must be read again in the phone's code page.
    bool next(uint8_t& byte) { return !misread() && m_bytes.next(byte); }
    bool peek(uint8_t& byte) { return !misread() && m_bytes.peek(byte); }
    CsvBytes& bytes() { return m_bytes; }

    // A UTF-8 mark at the start is no part of a UTF-8 text.
    void skipUtf8Mark()
    {
        const int64_t start = m_bytes.position();
        for (uint8_t mark : kUtf8Mark) {
            uint8_t b = 0;
            if (!m_utf8Allowed || !m_bytes.next(b) || b != mark) {
                m_bytes.seek(start);
                return;
            }
        }
        m_marked = true;
    }

    // A field's bytes as the text they stand for, cut to the longest text a cell holds.
    BString text(const std::string& field)
    {
        const int codePage = this->codePage();
        m_wideAsUtf8 =
            m_wideAsUtf8 || (codePage == kCodePageUtf8 && std::any_of(field.begin(), field.end(), [](char c) {
                                 return static_cast<uint8_t>(c) >= 0x80;
                             }));
        std::vector<uint16_t> units(field.size() + 1);
        const auto* bytes = reinterpret_cast<const uint8_t*>(field.data());
        int n = codePage == kCodePageUtf8
                    ? DecodeUtf8(bytes, static_cast<int>(field.size()), units.data())
                    : std::max(TqMultiByteToWideChar(codePage, field.data(), static_cast<int>(field.size()),
                                                     units.data(), static_cast<int>(units.size())),
                               0);
        if (n > kLongestText) {
            // Never half a surrogate pair.
            n = units[kLongestText - 1] >= 0xD800 && units[kLongestText - 1] <= 0xDBFF ? kLongestText - 1
                                                                                       : kLongestText;
            markCut();
        }
        return BString(reinterpret_cast<const BChar*>(units.data()), static_cast<uint32_t>(n));
    }

    // A cell went in: the budget is looked at now and then.
    void entered()
    {
        if (++m_cells % kCheckpointCells == 0 && m_budget.Spent()) {
            m_spent = true;
        }
    }
    // A row was read, so the next one begins; the budget is looked at now and then.
    void rowRead(int row)
    {
        m_row = int64_t{row} + 1;
        if ((row + 1) % kCheckpointRows == 0 && m_budget.Spent()) {
            m_spent = true;
        }
    }
    bool spent() const { return m_spent; }

    // Something the sheet cannot hold was left out.
    void markCut() { m_cut = true; }
    bool cut() const { return m_cut; }
    // Back to what was cut before a scan whose field is read again.
    void undoCutsSince(bool cutBefore) { m_cut = cutBefore; }

    // A scan that found its part open at a line end after a lone quote ends the line there,
    // and one that found it open at the end of the file ends it at its first line end: where
    // it stopped and where its last quote lay, kept so that the parts opened before that place
    // are told from what it read rather than scanned to it again.
    void lineScanned(int64_t to, int64_t lastQuote)
    {
        m_scannedTo = to;
        m_lastQuote = lastQuote;
        m_scannedRow = m_row;
    }
    bool scanned(int64_t position) const { return position < m_scannedTo; }
    bool inScannedRow() const { return m_row == m_scannedRow; }
    void rowScanned() { m_scannedRow = m_row; }
    bool quoteScannedFrom(int64_t position) const { return m_lastQuote >= position; }

    // Whether the fields read so far must be read again in the phone's code page.
    bool misread() const { return !m_marked && m_wideAsUtf8 && !m_bytes.utf8(); }

private:
    int codePage() const { return m_marked || (m_utf8Allowed && m_bytes.utf8()) ? kCodePageUtf8 : kCodePageDefault; }

    CsvBytes& m_bytes;
    const bool m_utf8Allowed;
    bool m_wideAsUtf8 = false;
    bool m_marked = false;
    bool m_spent = false;
    bool m_cut = false;
    int m_cells = 0;
    int64_t m_row = 0;
    int64_t m_scannedTo = 0;
    int64_t m_lastQuote = -1;
    int64_t m_scannedRow = -1;
    CsvBudget m_budget;
};

namespace {

enum class FieldEnd { Comma, LineEnd, End };

// The byte after a line end: CR LF and LF CR are each one line end, as a spreadsheet's
// import reads them; two alike are two.
FieldEnd TakeLineEnd(CsvReading& reading, uint8_t end)
{
    uint8_t next = 0;
    if (reading.peek(next) && IsLineEnd(next) && next != end) {
        reading.next(next);
    }
    return FieldEnd::LineEnd;
}

// A field's byte, while the field is short enough to fill a cell.
void Append(std::string& field, uint8_t b, CsvReading& reading)
{
    if (field.size() < kFieldBytes) {
        field += static_cast<char>(b);
    } else {
        reading.markCut();
    }
}

// How a quoted part ended: closed by a quote; at a line end after a lone quote that a
// letter followed (the line ends there, its field read with its quotes as letters); open at
// the end of the file; or, when only its opening quotes were to be read, at the first byte
// after them.
enum class QuotedEnd { Closed, StrayQuoteLine, NeverClosed, PastOpening };

// What a scan of a quoted part saw besides its text.
struct QuotedScan {
    bool openingOnly = false;  // to stop at the first byte after the opening quotes
    bool strayQuote = false;   // a lone quote came last, not two
    int64_t lastQuote = -1;    // where its last quote lay
    int64_t stop = 0;          // where it stopped: after its line end, or at that first byte
};

// The rest of a quoted part, after its opening quote: two quotes stand for one; a quote
// closes the part when the field or the line ends after it (blanks between kept); any other
// quote is a letter, and after one the part runs on past a line end only when two quotes
// came since.
QuotedEnd ReadQuoted(CsvReading& reading, std::string& field, FieldEnd& end, QuotedScan& scan)
{
    for (uint8_t b = 0; reading.next(b);) {
        if (b != '"') {
            if (scan.openingOnly) {
                scan.stop = reading.bytes().position() - 1;
                return QuotedEnd::PastOpening;
            }
            if (scan.strayQuote && IsLineEnd(b)) {
                scan.stop = reading.bytes().position();
                return QuotedEnd::StrayQuoteLine;
            }
            Append(field, b, reading);
            continue;
        }
        scan.lastQuote = reading.bytes().position() - 1;
        size_t blanks = 0;
        uint8_t after = 0;
        for (; reading.peek(after) && after == ' '; reading.next(after)) {
            ++blanks;
        }
        const bool more = reading.peek(after);
        if (more && after == '"' && blanks == 0) {
            reading.next(after);
            Append(field, '"', reading);
            scan.strayQuote = false;
            continue;
        }
        if (!more || after == ',' || IsLineEnd(after)) {
            for (; blanks > 0; --blanks) {
                Append(field, ' ', reading);
            }
            if (!more) {
                end = FieldEnd::End;
            } else {
                reading.next(after);
                end = after == ',' ? FieldEnd::Comma : TakeLineEnd(reading, after);
            }
            return QuotedEnd::Closed;
        }
        Append(field, '"', reading);
        for (; blanks > 0; --blanks) {
            Append(field, ' ', reading);
        }
        scan.strayQuote = true;
    }
    return reading.bytes().failed() || reading.misread() ? QuotedEnd::Closed : QuotedEnd::NeverClosed;
}

// A quoted part whose opening quote lies at `open`, read once more only where that reads
// anything new. A part opened within the stretch an earlier scan found open up to its line
// end (or the file's) takes every quote after its opening quotes as that scan took it: it closes among those
// quotes or not before the scan's stop, and reads as letters; only a part that begins a row
// of its own, with no lone quote among its opening quotes nor a quote after them before the
// stop, runs on past it, read from its start.
QuotedEnd ReadQuotedPart(CsvReading& reading, int64_t open, std::string& field, FieldEnd& end)
{
    QuotedScan scan;
    if (reading.scanned(open)) {
        scan.openingOnly = true;
        const QuotedEnd opening = ReadQuoted(reading, field, end, scan);
        if (opening != QuotedEnd::PastOpening) {
            return opening;
        }
        if (reading.inScannedRow()) {
            return QuotedEnd::StrayQuoteLine;
        }
        if (scan.strayQuote || reading.quoteScannedFrom(scan.stop)) {
            // Its own scan would end its line too: so it does for the parts after it there.
            reading.rowScanned();
            return QuotedEnd::StrayQuoteLine;
        }
        field.clear();
        scan = QuotedScan{};
        if (!reading.bytes().seek(open + 1)) {
            return QuotedEnd::Closed;  // the field ends, as at a failed read
        }
    }
    const QuotedEnd quoted = ReadQuoted(reading, field, end, scan);
    if (quoted == QuotedEnd::StrayQuoteLine || quoted == QuotedEnd::NeverClosed) {
        reading.lineScanned(quoted == QuotedEnd::NeverClosed ? kPastTheEnd : scan.stop, scan.lastQuote);
    }
    return quoted;
}

// One field into `field`: up to a comma, a line end or the end of the data. A quote opens a
// quoted part only where the field starts (after blanks, which then go); anywhere else it is
// a letter.
FieldEnd ReadField(CsvReading& reading, std::string& field)
{
    field.clear();
    bool blanksSoFar = true;
    bool quotesAsLetters = false;
    for (uint8_t b = 0; reading.next(b);) {
        if (b == ',') {
            return FieldEnd::Comma;
        }
        if (IsLineEnd(b)) {
            return TakeLineEnd(reading, b);
        }
        if (b == '"' && blanksSoFar && !quotesAsLetters) {
            field.clear();
            FieldEnd end = FieldEnd::End;
            const bool cutBefore = reading.cut();
            const int64_t open = reading.bytes().position() - 1;
            if (ReadQuotedPart(reading, open, field, end) == QuotedEnd::Closed) {
                return end;
            }
            // The field is read again from its opening quote (the blanks before it still go)
            // with its quotes as letters: what the scan left out of it was never part of it.
            quotesAsLetters = true;
            reading.undoCutsSince(cutBefore);
            field.clear();
            if (!reading.bytes().seek(open)) {
                return FieldEnd::End;
            }
            continue;
        }
        blanksSoFar = blanksSoFar && b == ' ';
        Append(field, b, reading);
    }
    return FieldEnd::End;
}

}  // namespace

int xlsFrame::readCSV(const char* path, int* status)
{
    CsvBytes bytes;
    const bool opened = path != nullptr && bytes.open(path);
    bool cut = false;
    for (bool utf8Allowed = true;; utf8Allowed = false) {
        if (createBook(nullptr, true, false) == 0) {
            *status = kNoBookView;
            return 0;
        }
        xlsBook* made = book();
        made->setNumSheets(1);
        made->remakeSheetInfo(1);
        if (!opened) {
            break;
        }
        CsvReading reading(bytes, utf8Allowed);
        reading.skipUtf8Mark();
        xlsSheet* target = made->getSheet(0);
        int row = 0;
        for (; row <= xlsSheet::kLastRow && readLine(reading, target, row, status) == 1; ++row) {
            reading.rowRead(row);
            if (reading.spent()) {
                break;
            }
        }
        if (reading.misread() && !bytes.failed() && bytes.seek(0)) {
            continue;
        }
        // Lines past the sheet's last row are cut when they hold more than line ends.
        for (uint8_t b = 0; row > xlsSheet::kLastRow && !reading.cut() && reading.next(b);) {
            if (!IsLineEnd(b)) {
                reading.markCut();
            }
        }
        cut = reading.cut() || (reading.spent() && bytes.more());
        break;
    }
    if (bytes.failed()) {
        // A sheet of the lines before the failed read would pass for the whole file.
        *status = kReadFailure;
        return 0;
    }
    if (cut) {
        *status = xlsBifReader::kSheetCut;
        g_FennikThreadAtom.errorCode = xlsBifReader::kSheetCut;
    }
    setFilePath(path);
    return 1;
}

int xlsFrame::readLine(CsvReading& reading, xlsSheet* sheet, int row, int*)
{
    std::string field;
    for (int col = 0;; ++col) {
        const FieldEnd end = ReadField(reading, field);
        if (!field.empty() && col > xlsSheet::kLastCol) {
            reading.markCut();
        } else if (!field.empty() && !reading.misread()) {
            sheet->enter(nullptr, row, col, reading.text(field));
            reading.entered();
        }
        if (end == FieldEnd::End || reading.spent()) {
            return 0;
        }
        if (end == FieldEnd::LineEnd) {
            return reading.bytes().more() ? 1 : 0;
        }
    }
}
