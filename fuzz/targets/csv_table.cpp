// Comma-separated tables: a first byte, then the file's bytes. The byte's low three bits
// choose the block the file is read in (1 to 4: 7, 64, 509 or 4096 bytes, so that the reader
// crosses blocks, seeks back over them and meets reads that end inside a character; else its
// usual 64 KiB); its bit 3 sets a memory budget for the table's cells of 2^(byte >> 4) KB.
// The frame reads the file as the viewer opens a table (code page, quotes, line ends, each
// field as typed entry), the book is recalculated and its sheet written as the viewer's page.
// A table that does not open, one reported cut that nothing could have cut, one whose bytes
// were read more than a few times over, or a block left in the engine's pool aborts.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "csv_bytes.h"
#include "harness.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "sheetbiff/xls_bif_reader.h"
#include "sheetframe/xls_frame.h"
#include "sheetframe/xls_kdw_write.h"
#include "sheetmodel/xls_book.h"
#include "support/engine_pictures.h"

namespace {

constexpr size_t kSmallestCutTable = 16385;
constexpr int kBlockBytes[] = {0, 7, 64, 509, 4096, 0, 0, 0};
// A pass over the file reads each byte a few times at most (a quoted part scanned, then read
// again as letters, a block read again after a seek back), and a file found not UTF-8 is read
// once more in the phone's code page.
constexpr int64_t kReadsPerByte = 8;
constexpr int64_t kReadsAtLeast = 64;

// The input as a file of its own, gone with the object.
class TableFile {
public:
    TableFile(const uint8_t* data, size_t size)
    {
        const char* folder = std::getenv("TMPDIR");
        m_path = std::string(folder != nullptr && folder[0] != 0 ? folder : "/tmp") + "/fuzz-csv-XXXXXX.csv";
        const int fd = mkstemps(m_path.data(), 4);
        if (fd < 0) {
            std::abort();
        }
        for (size_t done = 0; done < size;) {
            const ssize_t n = write(fd, data + done, size - done);
            if (n <= 0) {
                std::abort();
            }
            done += static_cast<size_t>(n);
        }
        close(fd);
    }
    ~TableFile() { unlink(m_path.c_str()); }
    TableFile(const TableFile&) = delete;
    TableFile& operator=(const TableFile&) = delete;
    const char* path() const { return m_path.c_str(); }

private:
    std::string m_path;
};

}  // namespace

int FuzzCsvTable(const uint8_t* data, size_t size)
{
    if (size < 1 || size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    const bool budgeted = (data[0] & 8) != 0;
    xlsBifReader::setMemoryBudgetForTests(budgeted ? int64_t{1024} << (data[0] >> 4) : -1);
    CsvBytes::setBlockBytesForTests(kBlockBytes[data[0] & 7]);
    const TableFile table(data + 1, size - 1);
    fuzz_pictures::ExpectNothingLeft([&] {
        xlsFrame::staticInit();
        {
            xlsFrame frame;
            frame.FrameInit();
            int status = 1;
            // Without a budget only a table past the sheet's edges or longest text is cut, and
            // none of fewer bytes than a line to the last column takes.
            const bool mayBeCut = budgeted || size > kSmallestCutTable;
            const int64_t readBefore = CsvBytes::bytesReadForTests();
            if (frame.readCSV(table.path(), &status) != 1 ||
                (status != 1 && !(mayBeCut && status == xlsBifReader::kSheetCut))) {
                std::abort();
            }
            if (CsvBytes::bytesReadForTests() - readBefore > kReadsAtLeast + kReadsPerByte * int64_t(size - 1)) {
                std::abort();
            }
            xlsBook* book = frame.book();
            book->recalc();
            KDWFilterInterfaceType record{};
            xlsKDWWrite(book).GetPagePtr(0, &record);
            KDWDelete(record.page);
            KDWDelete(record.document);
        }
        xlsFrame::staticDelete();
    });
    xlsBifReader::setMemoryBudgetForTests(-1);
    CsvBytes::setBlockBytesForTests(0);
    return 0;
}
