#include "sheetbiff/xls_bif.h"

#include <algorithm>
#include <cstring>

#include "ebase/sv_stream.h"
#include "ebase/tq_text.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "sheetbiff/xls_ole_stg.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_sheet_view_info.h"

namespace {

// Recognised by both versions.
constexpr uint16_t kBothVersions[] = {
    0x0002, 0x0005, 0x0006, 0x000A, 0x000C, 0x000D, 0x000E, 0x000F, 0x0010, 0x0011, 0x0012, 0x0013, 0x0014,
    0x0015, 0x0016, 0x0017, 0x0018, 0x0019, 0x001A, 0x001B, 0x001C, 0x001D, 0x0022, 0x0023, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002F, 0x0031, 0x003C, 0x003D, 0x0040, 0x0041, 0x0042, 0x004D, 0x0055,
    0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005F, 0x0063, 0x007D, 0x007F, 0x0080, 0x0081, 0x0082, 0x0083,
    0x0084, 0x0085, 0x0086, 0x008C, 0x008D, 0x0092, 0x0094, 0x0099, 0x009C, 0x00A0, 0x00A1, 0x00A9, 0x00AB,
    0x00BD, 0x00BE, 0x00D6, 0x00E0, 0x00E9, 0x01B8, 0x0200, 0x0201, 0x0203, 0x0204, 0x0207, 0x0208, 0x020B,
    0x0221, 0x0225, 0x023E, 0x027E, 0x0293, 0x041E, 0x04BC, 0x0800, 0x0809, 0x7EED, 0x7EEE, 0x7EEF, 0x7EF0,
    0x7EF1, 0x7EF2, 0x7EF3, 0x7EF4, 0x7EF5, 0x7EF6, 0x7EF7, 0x7EF9};
constexpr uint16_t kBiff8Only[] = {0x005E, 0x00E5, 0x00EB, 0x00EC, 0x00ED, 0x00FC, 0x00FD, 0x01A9,
                                   0x01AA, 0x01AB, 0x01AE, 0x01B6, 0x7EF8, 0x7EFA, 0x7EFB};
constexpr uint16_t kBiff5Only[] = {0x7EEC};

// The upper half of code page 1252 where it differs from Latin-1 (0 for its unused bytes,
// which read as themselves).
constexpr uint16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

// ---- record types ----

const xlsRecordTypeInfos& xlsRecordTypeInfos::instance()
{
    static const xlsRecordTypeInfos infos;
    return infos;
}

xlsRecordTypeInfos::xlsRecordTypeInfos() { initRTI(); }

void xlsRecordTypeInfos::initRTI()
{
    m_known.assign(0x10000, 0);
    for (uint16_t type : kBothVersions) {
        m_known[type] = 3;
    }
    for (uint16_t type : kBiff8Only) {
        m_known[type] |= 1;
    }
    for (uint16_t type : kBiff5Only) {
        m_known[type] |= 2;
    }
}

bool xlsRecordTypeInfos::isKnown(int type, bool biff8) const
{
    return type >= 0 && type < 0x10000 && (m_known[type] & (biff8 ? 1 : 2)) != 0;
}

// ---- the record stream ----

xlsBif::xlsBif(xlsBook* book, SvStream* in, bool biff8, bool wideGrid)
    : m_book(book),
      m_in(in),
      m_types(xlsRecordTypeInfos::instance()),
      m_buffer(biff8 ? kBiff8Buffer : kBiff5Buffer),
      m_fileType(biff8 ? 11 : 4),
      m_biff8(biff8)
{
    bool large = wideGrid || (book != nullptr && book->isLargeGrid());
    m_lastRow = large || biff8 ? 1048575 : 16383;
    m_lastCol = large ? 16383 : 255;
}

xlsBif::~xlsBif() = default;

bool xlsBif::readNext(bool typed)
{
    uint8_t header[4];
    m_position = 0;
    m_length = 0;
    m_type = -1;
    if (m_in == nullptr || m_in->Read(header, 4) != 4) {
        return false;
    }
    int type = xlsOLEStg::getWord(header);
    int length = xlsOLEStg::getWord(header + 2);
    if (length > static_cast<int>(m_buffer.size()) - 4 ||
        m_in->Read(m_buffer.data(), static_cast<uint32_t>(length)) != static_cast<uint32_t>(length)) {
        return false;
    }
    m_rawType = type;
    m_length = length;
    if (!typed || m_types.isKnown(type, m_biff8)) {
        m_type = type;
    } else if ((type & 0xFF) == 0x05) {
        m_type = kBoolErr;  // BOOLERR as BIFF3 and later number it
    } else {
        m_type = -1;
    }
    return true;
}

bool xlsBif::readRecord()
{
    m_short = false;
    m_inString = false;
    return readNext(true);
}

bool xlsBif::readChartRecord()
{
    m_short = false;
    m_inString = false;
    return readNext(false);
}

bool xlsBif::peekRecord(int type)
{
    uint32_t back = m_in != nullptr ? m_in->Tell() : 0;
    bool read = readRecord();
    if (read && m_rawType == type) {
        return true;
    }
    if (m_in != nullptr) {
        seekStream(back);
    }
    m_short = !read;
    return false;
}

bool xlsBif::continueRecord()
{
    // Only a CONTINUE carries a record on: any other record is left for the reader's loop.
    uint32_t at = m_in->Tell();
    uint8_t header[4];
    if (m_in->Read(header, 4) != 4 || xlsOLEStg::getWord(header) != kContinue) {
        seekStream(at);
        return false;
    }
    seekStream(at);
    return readNext(false);
}

bool xlsBif::hasBytes(int n)
{
    // The CONTINUE records that follow are counted, not read: an item may be cut anywhere
    // between them, and the reads join its parts.
    int available = remaining();
    if (available >= n || m_in == nullptr) {
        return available >= n;
    }
    uint32_t at = m_in->Tell();
    uint8_t header[4];
    while (available < n && m_in->Read(header, 4) == 4 && xlsOLEStg::getWord(header) == kContinue) {
        int length = xlsOLEStg::getWord(header + 2);
        available += length;
        if (!seekStream(m_in->Tell() + static_cast<uint32_t>(length))) {
            break;
        }
    }
    seekStream(at);
    return available >= n;
}

bool xlsBif::Read(uint8_t* out, int n)
{
    int done = 0;
    while (done < n) {
        if (m_position >= m_length && !continueRecord()) {
            std::memset(out + done, 0, static_cast<size_t>(n - done));
            m_short = true;
            return false;
        }
        int take = std::min(n - done, m_length - m_position);
        std::memcpy(out + done, m_buffer.data() + m_position, static_cast<size_t>(take));
        m_position += take;
        done += take;
    }
    return true;
}

bool xlsBif::Read(BArray<char>& bytes, int n)
{
    if (n < 0 || (bytes.size() < static_cast<uint32_t>(n) && !bytes.resize(static_cast<uint32_t>(n)))) {
        m_short = true;
        return false;
    }
    return Read(reinterpret_cast<uint8_t*>(bytes.data()), n);
}

int xlsBif::readByte()
{
    uint8_t b = 0;
    Read(&b, 1);
    return b;
}

int xlsBif::readWord()
{
    uint8_t b[2];
    Read(b, 2);
    return xlsOLEStg::getWord(b);
}

int xlsBif::readChar() { return readWord(); }

int xlsBif::readShort() { return static_cast<int16_t>(readWord()); }

int32_t xlsBif::readInt()
{
    uint8_t b[4];
    Read(b, 4);
    return static_cast<int32_t>(xlsOLEStg::getInt(b));
}

double xlsBif::readDouble()
{
    uint8_t b[8];
    Read(b, 8);
    uint64_t bits = xlsOLEStg::getInt(b) | static_cast<uint64_t>(xlsOLEStg::getInt(b + 4)) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

double xlsBif::RKToDouble(int32_t rk)
{
    double value;
    if ((rk & 2) != 0) {
        value = static_cast<double>(rk >> 2);
    } else {
        uint64_t bits = static_cast<uint64_t>(static_cast<uint32_t>(rk) & 0xFFFFFFFCu) << 32;
        std::memcpy(&value, &bits, sizeof value);
    }
    return (rk & 1) != 0 ? value / 100 : value;
}

double xlsBif::readRK() { return RKToDouble(readInt()); }

int xlsBif::readWord(int offset) const
{
    return offset >= 0 && offset + 2 <= m_length ? xlsOLEStg::getWord(m_buffer.data() + offset) : 0;
}

bool xlsBif::skip(int n)
{
    while (n > 0) {
        if (m_position >= m_length && !continueRecord()) {
            m_short = true;
            return false;
        }
        int take = std::min(n, m_length - m_position);
        m_position += take;
        n -= take;
    }
    return true;
}

bool xlsBif::readChars(int count, bool wide, BString& out)
{
    for (int i = 0; i < count; ++i) {
        if (m_position >= m_length) {
            if (!continueRecord()) {
                m_short = true;
                return false;
            }
            if (m_biff8) {
                // A string carried on: the continuation's option byte sets the width.
                wide = (readByte() & 1) != 0;
            }
        }
        if (wide) {
            out += BChar(static_cast<uint16_t>(readWord()));
        } else if (m_biff8) {
            out += BChar(static_cast<uint16_t>(readByte()));
        } else {
            // BIFF5: a run of 8-bit characters in the file's code page, converted at once.
            int run = std::min(count - i, m_length - m_position);
            out += ConvertAsciiToUnicode(m_buffer.data() + m_position, run);
            m_position += run;
            i += run - 1;
        }
    }
    return !m_short;
}

uint32_t xlsBif::getCurPosition() const
{
    return m_in != nullptr ? m_in->Tell() - static_cast<uint32_t>(m_length - m_position) : 0;
}

bool xlsBif::seekRecord(uint32_t headerPosition)
{
    return m_in != nullptr && seekStream(headerPosition) && readRecord();
}

bool xlsBif::seekStream(uint32_t position) { return position <= m_in->Size() && m_in->Seek(position) == position; }

int xlsBif::getPane(const xlsSheetViewInfo* view)
{
    if (view == nullptr) {
        return 3;
    }
    bool rows = view->getFixedRows() > 0;
    bool cols = view->getFixedCols() > 0;
    return rows && cols ? 0 : cols ? 1 : rows ? 2 : 3;
}

BString xlsBif::ConvertAsciiToUnicode(const uint8_t* bytes, int n) const
{
    BString text;
    if (n <= 0) {
        return text;
    }
    if (m_codePage == 1252 || m_codePage == 0x8000 || m_codePage == 0x04E4 || m_codePage == 367) {
        for (int i = 0; i < n; ++i) {
            uint8_t c = bytes[i];
            uint16_t unit = c >= 0x80 && c < 0xA0 && kCp1252High[c - 0x80] != 0 ? kCp1252High[c - 0x80] : c;
            text += BChar(unit);
        }
        return text;
    }
    std::vector<uint16_t> units(static_cast<size_t>(n) + 1);
    int got = TqMultiByteToWideChar(m_codePage, reinterpret_cast<const char*>(bytes), n, units.data(), n + 1);
    for (int i = 0; i < got; ++i) {
        text += BChar(units[i]);
    }
    return text;
}

std::string xlsBif::ConvertUnicodeToAscii(const BString& text)
{
    std::string bytes;
    for (uint32_t i = 0; i < text.length(); ++i) {
        uint16_t unit = text.at(i).unicode;
        char byte = '?';
        if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) {
            byte = static_cast<char>(unit);
        } else {
            for (int c = 0; c < 32; ++c) {
                if (kCp1252High[c] == unit) {
                    byte = static_cast<char>(0x80 + c);
                }
            }
        }
        bytes += byte;
    }
    return bytes;
}

int xlsBif::digitTwips()
{
    if (m_digitTwips <= 0) {
        m_digitTwips = m_book->measureDigitTwips();
    }
    return m_digitTwips;
}

int xlsBif::colWidthToTwips(int width)
{
    if (!m_book->isColWidthInTwips()) {
        return width;
    }
    // The stored width already holds the cell's padding: 1/256 of a digit, digits and all.
    return static_cast<int>((int64_t{width} * digitTwips() + 128) / 256);
}
