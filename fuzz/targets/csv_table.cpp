// Comma-separated tables: a first byte that, when odd, sets a memory budget of (byte / 2)
// KB for the table's cells, then the file's bytes. The frame reads the file as the viewer
// opens a table (code page, quotes, line ends, each field as typed entry), the book is
// recalculated and its sheet written as the viewer's page. A table that does not open, one
// reported cut that nothing could have cut, or a block left in the engine's pool aborts.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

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
    const bool budgeted = (data[0] & 1) != 0;
    xlsBifReader::setMemoryBudgetForTests(budgeted ? int64_t{data[0] / 2} * 1024 : -1);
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
            if (frame.readCSV(table.path(), &status) != 1 ||
                (status != 1 && !(mayBeCut && status == xlsBifReader::kSheetCut))) {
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
    return 0;
}
