#include "sheetbiff/xls_book_file.h"

#include <cstring>

#include "fonts/bfile.h"
#include "sheetbiff/xls_bif_reader.h"
#include "sheetbiff/xls_ole_stg.h"
#include "sheetbiff/xls_rw_stream.h"
#include "sheetmodel/xls_book.h"

namespace {

constexpr int kNotWorkbook = -4;
constexpr int kOlderBiff = -2;
constexpr int kOnlyText = -3;
constexpr int kSheetNotLoaded = 32;

bool IsTextByte(uint8_t c) { return (c >= 0x20 && c <= 0x7E) || c == '\t' || c == '\n' || c == '\r'; }

// Every byte examined but the last is text.
bool LooksLikeText(const std::vector<uint8_t>& head)
{
    if (head.empty()) {
        return false;
    }
    for (size_t i = 0; i + 1 < head.size(); ++i) {
        if (!IsTextByte(head[i])) {
            return false;
        }
    }
    return true;
}

// A BIFF2, BIFF3 or BIFF4 worksheet's BOF.
bool IsOlderBiff(const uint8_t* b, size_t n)
{
    if (n < 7 || b[0] != 0x09 || b[6] != 0x10) {
        return false;
    }
    return (b[1] == 0x00 && b[2] == 0x04 && b[3] == 0x00) || (b[1] == 0x02 && b[2] == 0x06 && b[3] == 0x00) ||
           (b[1] == 0x04 && b[2] == 0x06 && b[3] == 0x00);
}

}  // namespace

xlsBookFile::xlsBookFile(xlsBook* book) : m_book(book) {}

xlsBookFile::~xlsBookFile() = default;

int xlsBookFile::read(const BString& path, int* error)
{
    closeFile();
    m_file = std::make_unique<xlsRWStream>(path, "rb");
    if (!m_file->isSeekable()) {
        m_file.reset();
        *error = kNotWorkbook;
        return -1;
    }
    BArray<char> head;
    int got = m_file->read(head, 0, 16);
    m_head.assign(head.data(), head.data() + (got > 0 ? got : 0));
    if (m_head.size() < 5) {
        *error = kNotWorkbook;
        return -1;
    }
    if (xlsOLEStg::isStg(m_head.data(), static_cast<int>(m_head.size()))) {
        m_storage = std::make_unique<xlsOLEStg>(m_file.get());
    }
    return recognise(error);
}

int xlsBookFile::read(const std::vector<uint8_t>& bytes, int* error)
{
    closeFile();
    m_head.assign(bytes.begin(), bytes.begin() + static_cast<long>(std::min<size_t>(bytes.size(), 16)));
    if (m_head.size() < 5) {
        *error = kNotWorkbook;
        return -1;
    }
    if (xlsOLEStg::isStg(m_head.data(), static_cast<int>(m_head.size()))) {
        m_storage = std::make_unique<xlsOLEStg>(bytes.data(), bytes.size());
    }
    return recognise(error);
}

int xlsBookFile::recognise(int* error)
{
    if (m_storage == nullptr) {
        // Not a compound file: an older worksheet, text, or nothing this reads.
        *error = IsOlderBiff(m_head.data(), m_head.size()) ? kOlderBiff
                 : LooksLikeText(m_head)                   ? kOnlyText
                                                           : kNotWorkbook;
        return *error == kOnlyText ? 3 : -1;
    }
    if (!m_storage->isValid()) {
        *error = kNotWorkbook;
        return -1;
    }
    bool biff8 = true;
    xlsOLEStream* stream = m_storage->openStream(BString("Workbook"));
    if (stream == nullptr) {
        biff8 = false;
        stream = m_storage->openStream(BString("Book"));
    }
    uint8_t bof[20] = {};
    if (stream == nullptr || stream->Read(bof, 5) != 5) {
        *error = kNotWorkbook;
        return -1;
    }
    bool wideGrid = false;
    if (bof[0] == 0x09 && bof[1] == 0x08 && bof[2] == 0x04 && bof[3] == 0x00 && bof[4] == 0x00) {
        wideGrid = true;  // the private large-grid form
        if (!biff8 || stream->Read(bof + 5, 3) != 3) {
            *error = kNotWorkbook;
            return -1;
        }
    } else if (bof[0] == 0x09 && bof[1] == 0x08 && (bof[2] == 0x10 || bof[2] == 0x08) && bof[3] == 0 && bof[4] == 0) {
        uint32_t more = biff8 ? 15 : 7;
        if (stream->Read(bof + 5, more) != more || bof[5] != (biff8 ? 0x06 : 0x05) || bof[6] != 0x05 ||
            bof[7] != 0x00) {
            *error = kNotWorkbook;
            return -1;
        }
    } else {
        uint8_t older[10] = {};
        std::memcpy(older, bof, 5);
        bool read = stream->Read(older + 5, 5) == 5;
        *error = read && IsOlderBiff(older, 10) ? kOlderBiff : kNotWorkbook;
        return -1;
    }
    stream->seek(0);
    m_book->init(false);
    m_reader = std::make_unique<xlsBifReader>(m_book, stream, biff8, wideGrid);
    return m_reader->readHeader(error);
}

int xlsBookFile::readPage(int sheet, int* error)
{
    if (m_reader != nullptr) {
        return m_reader->readPage(sheet, error);
    }
    xlsSheet* found = m_book->getSheet(sheet);
    if (found != nullptr && found->isLoadMarked()) {
        return 1;
    }
    *error = kSheetNotLoaded;
    return 0;
}

void xlsBookFile::closeFile()
{
    m_reader.reset();
    m_storage.reset();
    m_file.reset();
}
