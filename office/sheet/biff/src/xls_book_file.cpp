#include "sheetbiff/xls_book_file.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>

#include "ebase/sv_stream.h"
#include "fonts/bfile.h"
#include "sheetbiff/xls_bif_reader.h"
#include "sheetbiff/xls_ole_stg.h"
#include "sheetbiff/xls_plain_stream.h"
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

enum class Opening { Workbook, OlderWorksheet, Unknown };

struct BofFound {
    Opening opening = Opening::Unknown;
    bool biff8 = false;
    bool wideGrid = false;
};

// What the first record of a workbook stream says the stream is. A compound file's stream
// name gives the version (`named`), which its BOF must agree with; a plain stream has only
// its BOF to say it.
BofFound TestBof(SvStream& stream, std::optional<bool> named)
{
    uint8_t bof[20] = {};
    if (stream.Read(bof, 5) != 5 || bof[0] != 0x09) {
        return {};
    }
    if (bof[1] == 0x08 && bof[2] == 0x04 && bof[3] == 0x00 && bof[4] == 0x00) {
        // The private large-grid form, of the newer version only.
        if (!named.value_or(true) || stream.Read(bof + 5, 3) != 3) {
            return {};
        }
        return {Opening::Workbook, true, true};
    }
    if (bof[1] == 0x08 && (bof[2] == 0x10 || bof[2] == 0x08) && bof[3] == 0x00 && bof[4] == 0x00) {
        bool biff8 = named.value_or(bof[2] == 0x10);
        uint32_t more = biff8 ? 15 : 7;
        if (stream.Read(bof + 5, more) != more || bof[5] != (biff8 ? 0x06 : 0x05) || bof[6] != 0x05 || bof[7] != 0x00) {
            return {};
        }
        return {Opening::Workbook, biff8, false};
    }
    uint8_t older[10] = {};
    std::memcpy(older, bof, 5);
    if (stream.Read(older + 5, 5) == 5 && IsOlderBiff(older, sizeof older)) {
        return {Opening::OlderWorksheet};
    }
    return {};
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
    } else {
        m_plain = std::make_unique<xlsPlainStream>(m_file->getFile());
    }
    return recognise(error);
}

int xlsBookFile::read(const std::vector<uint8_t>& bytes, int* error)
{
    closeFile();
    m_head.assign(bytes.begin(), bytes.begin() + static_cast<long>(std::min<size_t>(bytes.size(), 16)));
    if (m_head.size() < 5 || bytes.size() > UINT32_MAX) {
        *error = kNotWorkbook;
        return -1;
    }
    if (xlsOLEStg::isStg(m_head.data(), static_cast<int>(m_head.size()))) {
        m_storage = std::make_unique<xlsOLEStg>(bytes.data(), bytes.size());
    } else {
        m_image = bytes;
        m_plain = std::make_unique<SvMemoryStream>(m_image.data(), static_cast<uint32_t>(m_image.size()));
    }
    return recognise(error);
}

int xlsBookFile::recognise(int* error)
{
    SvStream* stream = m_plain.get();
    std::optional<bool> named;
    if (m_storage != nullptr) {
        if (!m_storage->isValid()) {
            *error = kNotWorkbook;
            return -1;
        }
        xlsOLEStream* found = m_storage->openStream(BString("Workbook"));
        named = found != nullptr;
        if (found == nullptr) {
            found = m_storage->openStream(BString("Book"));
        }
        stream = found;
    }
    BofFound bof = stream != nullptr ? TestBof(*stream, named) : BofFound{};
    if (bof.opening != Opening::Workbook) {
        return notWorkbook(bof.opening == Opening::OlderWorksheet, error);
    }
    stream->Seek(0);
    m_book->init(false);
    m_reader = std::make_unique<xlsBifReader>(m_book, stream, bof.biff8, bof.wideGrid);
    return m_reader->readHeader(error);
}

int xlsBookFile::notWorkbook(bool olderWorksheet, int* error)
{
    if (LooksLikeText(m_head)) {
        *error = kOnlyText;
        return 3;
    }
    *error = olderWorksheet ? kOlderBiff : kNotWorkbook;
    return -1;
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
    m_plain.reset();
    m_image.clear();
    m_storage.reset();
    m_file.reset();
}
