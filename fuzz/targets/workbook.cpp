// Binary workbooks: the bytes opened as a workbook file in memory (storage or a bare stream,
// globals), every sheet read on demand, each visible one written as the viewer's page, its
// drawing objects painted as the sheet view paints them, the book recalculated and saved back
// as Excel 97 and Excel 5 record streams in memory. The engine's pool must hold no more
// blocks afterwards.
#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "harness.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/page_reading.h"
#include "rt/engine_context.h"
#include "sheetbiff/xls_bif_writer.h"
#include "sheetbiff/xls_book_file.h"
#include "sheetbiff/xls_ole_stg.h"
#include "sheetframe/xls_kdw_write.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_gr_object.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetview/xls_sheet_painter.h"
#include "sheetview/xls_window_dc.h"
#include "support/engine_pictures.h"
#include "device_target.h"

namespace {

// The saved stream: bytes in memory, overwritten where the writer seeks back to patch.
class MemoryStream : public xlsSeekableStream {
public:
    int read(BArray<char>& bytes, int pos, int len) override
    {
        if (pos < 0 || len < 0 || (bytes.size() < static_cast<uint32_t>(pos + len) && !bytes.resize(pos + len))) {
            return -1;
        }
        int got = static_cast<int>(std::min<size_t>(len, m_bytes.size() - std::min(m_bytes.size(), m_at)));
        std::memcpy(bytes.data() + pos, m_bytes.data() + m_at, got);
        m_at += got;
        return got;
    }
    int read() override { return m_at < m_bytes.size() ? m_bytes[m_at++] : -1; }
    bool seek(long pos) override
    {
        if (pos < 0 || static_cast<size_t>(pos) > m_bytes.size()) {
            return false;
        }
        m_at = static_cast<size_t>(pos);
        return true;
    }
    long getPosition() override { return static_cast<long>(m_at); }
    bool write(const char* bytes, int len) override
    {
        if (len < 0) {
            return false;
        }
        m_bytes.resize(std::max(m_bytes.size(), m_at + len));
        std::memcpy(m_bytes.data() + m_at, bytes, len);
        m_at += len;
        return true;
    }
    bool write(BArray<char>& bytes, int pos, int len) override
    {
        return pos >= 0 && len >= 0 && static_cast<uint64_t>(pos) + len <= bytes.size() &&
               write(bytes.data() + pos, len);
    }
    bool write(int byte) override
    {
        char c = static_cast<char>(byte);
        return write(&c, 1);
    }

private:
    std::vector<uint8_t> m_bytes;
    size_t m_at = 0;
};

// Each sheet's drawing objects onto a small page, in a box inside it and in one far larger:
// outlines from the file's adjust values, its own geometry, groups and pictures.
void PaintObjects(xlsBook& book)
{
    constexpr int kMostObjects = 256;
    view_testing::DeviceTarget page(64, 64);
    xlsWindowDC wdc(nullptr, page.dc(), 96, 96);
    xlsSheetPainter painter;
    painter.init(&wdc);
    int painted = 0;
    for (int index = 0; index < book.getSheetCount(); ++index) {
        xlsSheet* sheet = book.getSheet(index);
        xlsGRObject* object = sheet != nullptr ? sheet->getFirstGRObject() : nullptr;
        for (; object != nullptr && painted < kMostObjects; object = object->getNextObject(), ++painted) {
            for (BRect box : {BRect(-8, 4, 56, 60), BRect(-30000, -20000, 40000, 30000)}) {
                BRect clip(0, 0, 64, 64);
                object->paintOnSheet(&painter, box, clip);
            }
        }
    }
}

void SaveAs(xlsBook* book, int type)
{
    g_FennikThreadAtom.saveResult = 1;
    MemoryStream out;
    xlsBifWriter writer(book, &out, type);
    writer.writeExcel(type);
}

}  // namespace

int FuzzWorkbook(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&] {
        std::vector<uint8_t> bytes(data, data + size);
        xlsBook book;
        xlsBookFile file(&book);
        int error = 1;
        if (file.read(bytes, &error) <= 0) {
            return;
        }
        for (int sheet = 0; sheet < book.getSheetCount(); ++sheet) {
            int result = 1;
            file.readPage(sheet, &result);
        }
        KDWFilterInterfaceType record{};
        for (int page = 0; page < book.getSheetInfoCount(); ++page) {
            xlsKDWWrite(&book).GetPagePtr(page, &record);
            KDWDelete(record.page);
            record.page = nullptr;
        }
        KDWDelete(record.document);
        PaintObjects(book);
        file.closeFile();
        book.recalc();
        SaveAs(&book, 11);
        SaveAs(&book, 4);
    });
    return 0;
}
