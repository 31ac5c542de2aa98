// The writer's record machinery: the record buffer and its continuation, typed writes,
// strings of both versions, formula bytes and the OfficeArt helpers.
#include "sheetbiff/xls_bif_writer.h"

#include <algorithm>
#include <cstring>

#include "rt/engine_context.h"
#include "sheetbiff/xls_ole_stg.h"
#include "sheetbiff/xls_postfix_ptr.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_char_buffer.h"

namespace {

constexpr int kHeaderSize = 4;

bool IsBiff8Type(int type) { return type != 4 && type != 5; }

// The formula writer's layout for a file type: 1 Excel 5, 2 Excel 97, 3 the large grid.
short FormulaLayout(int type) { return type == 4 || type == 5 ? 1 : type == 11 || type == 12 ? 2 : 3; }

std::unique_ptr<xlsCalcWriter> MakeFormulaWriter(xlsBook* book, short version)
{
    return std::make_unique<xlsReader>(book, version);
}

// The engine makes its formula writers through this layer, which sits above it.
std::unique_ptr<xlsCalcWriter> FormulaWriter(xlsBook* book, int type)
{
    static const bool installed = (xlsCalcEngine::setWriterMaker(MakeFormulaWriter), true);
    (void)installed;
    return xlsCalcEngine::getWriter(book, FormulaLayout(type));
}

}  // namespace

xlsBifWriter::xlsBifWriter(xlsBook* book, xlsSeekableStream* out, int fileType)
    : xlsBif(book, nullptr, IsBiff8Type(fileType), fileType == 13),
      m_out(out),
      m_record(static_cast<size_t>(IsBiff8Type(fileType) ? kBiff8Buffer : kBiff5Buffer)),
      m_largeGrid(fileType == 13),
      m_limits{IsBiff8Type(fileType) ? kBiff8LastRow : kBiff5LastRow, kLastColumn},
      m_calcWriter(FormulaWriter(book, fileType))
{
    m_fileType = fileType;
}

xlsBifWriter::~xlsBifWriter() = default;

bool xlsBifWriter::saving() const { return g_FennikThreadAtom.saveResult == 1; }

// ---- records ----

void xlsBifWriter::start(int type)
{
    write();
    xlsOLEStg::putWord(m_record.data(), static_cast<uint32_t>(type));
    m_fill = kHeaderSize;
    m_continues = 0;
    m_inStringChars = false;
}

void xlsBifWriter::write()
{
    if (m_fill == 0) {
        return;
    }
    xlsOLEStg::putWord(m_record.data() + 2, static_cast<uint32_t>(m_fill - kHeaderSize));
    if (saving() && !m_out->write(reinterpret_cast<const char*>(m_record.data()), m_fill)) {
        g_FennikThreadAtom.saveResult = -18;
    }
    m_fill = 0;
}

void xlsBifWriter::continueRecord()
{
    write();
    xlsOLEStg::putWord(m_record.data(), kContinue);
    m_fill = kHeaderSize;
    ++m_continues;
    if (m_biff8 && m_inStringChars) {
        m_record[static_cast<size_t>(m_fill++)] = m_stringOption;
    }
}

void xlsBifWriter::ensureRoom(int n)
{
    if (m_fill + n > static_cast<int>(m_record.size())) {
        continueRecord();
    }
}

void xlsBifWriter::putBytes(const uint8_t* bytes, int n)
{
    ensureRoom(n);
    std::memcpy(m_record.data() + m_fill, bytes, static_cast<size_t>(n));
    m_fill += n;
}

void xlsBifWriter::write(int16_t value)
{
    uint8_t bytes[2];
    xlsOLEStg::putWord(bytes, static_cast<uint16_t>(value));
    putBytes(bytes, 2);
}

void xlsBifWriter::write(uint8_t value) { putBytes(&value, 1); }

void xlsBifWriter::write(int32_t value)
{
    uint8_t bytes[4];
    xlsOLEStg::putInt(bytes, static_cast<uint32_t>(value));
    putBytes(bytes, 4);
}

void xlsBifWriter::write(double value)
{
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    uint8_t bytes[8];
    for (int i = 0; i < 8; ++i) {
        bytes[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
    putBytes(bytes, 8);
}

void xlsBifWriter::write(const uint8_t* bytes, int pos, int len)
{
    // Data longer than the room left goes on in CONTINUE records, cut anywhere.
    while (len > 0) {
        ensureRoom(1);
        int n = std::min(len, static_cast<int>(m_record.size()) - m_fill);
        putBytes(bytes + pos, n);
        pos += n;
        len -= n;
    }
}

void xlsBifWriter::write(const BArray<short>& words, int n)
{
    for (int i = 0; i < n; ++i) {
        write(static_cast<int16_t>(words[static_cast<uint32_t>(i)]));
    }
}

void xlsBifWriter::writeZeroes(int n)
{
    static const uint8_t kZeroes[64] = {};
    for (; n > 0; n -= 64) {
        write(kZeroes, 0, std::min(n, 64));
    }
}

void xlsBifWriter::putShort(int value, int offset)
{
    xlsOLEStg::putWord(m_record.data() + kHeaderSize + offset, static_cast<uint16_t>(value));
}

void xlsBifWriter::writeRow(int row) { write(static_cast<int16_t>(std::clamp(row, 0, m_limits.lastRow))); }

void xlsBifWriter::writeCol(int col) { write(static_cast<int16_t>(std::clamp(col, 0, m_limits.lastCol))); }

long xlsBifWriter::getPosition() { return m_out->getPosition() + m_fill; }

void xlsBifWriter::writeBof(int substream)
{
    start(kBof);
    if (m_biff8) {
        write(int16_t{0x0600}), write(static_cast<int16_t>(substream));
        write(int16_t{0x10D3}), write(int16_t{0x07CC});
        write(int32_t{0}), write(int32_t{6});
    } else {
        bool globals = substream == 0x0005;
        write(int16_t{0x0500}), write(static_cast<int16_t>(substream));
        write(static_cast<int16_t>(globals ? 0x126B : 0x096C)), write(static_cast<int16_t>(globals ? 0x07CC : 0x07C9));
    }
    write();
}

void xlsBifWriter::writeSimple(int type, int value)
{
    start(type);
    write(static_cast<int16_t>(value));
    write();
}

// ---- strings ----

BString xlsBifWriter::cutText(const BString& text, int limit)
{
    if (limit < 0 || text.length() <= static_cast<uint32_t>(limit)) {
        return text;
    }
    uint32_t n = static_cast<uint32_t>(limit);
    // A cut between the two halves of a pair would leave half a character.
    uint16_t last = text.at(n - 1).unicode;
    if (n > 0 && last >= 0xD800 && last <= 0xDBFF) {
        --n;
    }
    return text.left(n);
}

bool xlsBifWriter::isWide(const BString& text)
{
    for (uint32_t i = 0; i < text.length(); ++i) {
        if (text.at(i).unicode > 0xFF) {
            return true;
        }
    }
    return false;
}

void xlsBifWriter::writeChars(const BString& text, bool wide)
{
    if (!m_biff8) {
        std::string bytes = ConvertUnicodeToAscii(text);
        write(reinterpret_cast<const uint8_t*>(bytes.data()), 0, static_cast<int>(bytes.size()));
        return;
    }
    // Characters are never split across records: a continuation starts on a whole one,
    // behind its own option byte.
    m_inStringChars = true;
    m_stringOption = wide ? 1 : 0;
    for (uint32_t i = 0; i < text.length(); ++i) {
        uint16_t unit = text.at(i).unicode;
        if (wide) {
            write(static_cast<int16_t>(unit));
        } else {
            write(static_cast<uint8_t>(unit));
        }
    }
    m_inStringChars = false;
}

void xlsBifWriter::writeString(const BString& text)
{
    if (m_biff8) {
        writeStringAndShort(text);
    } else {
        writeStringAndByte(text);
    }
}

void xlsBifWriter::writeString(const xlsCharBuffer& text) { writeString(text.toString()); }

void xlsBifWriter::writeString(const xlsCharBuffer& text, int count) { writeString(text.toString(), count); }

void xlsBifWriter::writeString(const BString& text, int count)
{
    BString cut = cutText(text, count);
    bool wide = isWide(cut);
    if (m_biff8) {
        write(static_cast<uint8_t>(wide ? 1 : 0));
    }
    writeChars(cut, wide);
}

void xlsBifWriter::writeStringAndShort(const BString& text)
{
    BString cut = cutText(text, m_longestText);
    if (!m_biff8) {
        std::string bytes = ConvertUnicodeToAscii(cut);
        write(static_cast<int16_t>(bytes.size()));
        writeChars(cut, false);
        return;
    }
    write(static_cast<int16_t>(cut.length()));
    writeString(cut, static_cast<int>(cut.length()));
}

void xlsBifWriter::writeStringAndByte(const BString& text)
{
    BString cut = cutText(text, std::min(m_longestText, kLongestOldText));
    write(static_cast<uint8_t>(cut.length()));
    writeString(cut, static_cast<int>(cut.length()));
}

void xlsBifWriter::writeStringLengthByte(const BString& text)
{
    BString cut = cutText(text, kLongestOldText);
    write(static_cast<uint8_t>(m_biff8 ? cut.length() : ConvertUnicodeToAscii(cut).size()));
}

void xlsBifWriter::writeStringLengthShort(const BString& text)
{
    BString cut = cutText(text, kLongestText);
    write(static_cast<int16_t>(m_biff8 ? cut.length() : ConvertUnicodeToAscii(cut).size()));
}

void xlsBifWriter::writeStringByte(const BString& text)
{
    BString cut = cutText(text, kLongestText);
    for (uint32_t i = 0; i < cut.length(); ++i) {
        write(static_cast<uint8_t>(cut.at(i).unicode));
    }
}

void xlsBifWriter::writeStringWord(const BString& text)
{
    BString cut = cutText(text, kLongestText);
    for (uint32_t i = 0; i < cut.length(); ++i) {
        write(static_cast<int16_t>(cut.at(i).unicode));
    }
}

// ---- formulas ----

int xlsBifWriter::prepareFormula(const xlsFormula* formula, int row, int col, int kind)
{
    // 2: a function the version has not, the whole formula written as #N/A. The formula
    // writer's flag tells of its last formula alone.
    const int written = m_calcWriter->prepareFormula(formula, row, col, kind, 1 << m_fileType);
    m_unsupported = m_unsupported || written == 2 || m_calcWriter->hadUnsupportedFeature();
    m_formulaBytes = m_calcWriter->getPostfix();
    m_formulaLength = m_calcWriter->getPostfixSize();
    return m_formulaLength;
}

void xlsBifWriter::writeFormula() { write(m_formulaBytes.data(), 0, static_cast<int>(m_formulaBytes.size())); }

// ---- OfficeArt ----

std::vector<uint8_t> xlsBifWriter::getHeader97(int type, int version, int instance, int32_t length)
{
    std::vector<uint8_t> bytes(8);
    xlsOLEStg::putWord(bytes.data(), static_cast<uint32_t>((version & 0x0F) | (instance << 4)));
    xlsOLEStg::putWord(bytes.data() + 2, static_cast<uint32_t>(type));
    xlsOLEStg::putInt(bytes.data() + 4, static_cast<uint32_t>(length));
    return bytes;
}

std::vector<uint8_t> xlsBifWriter::getInt97(int32_t value)
{
    std::vector<uint8_t> bytes(4);
    xlsOLEStg::putInt(bytes.data(), static_cast<uint32_t>(value));
    return bytes;
}

void xlsBifWriter::writeHeader97(int type, int version, int instance, int32_t length)
{
    std::vector<uint8_t> bytes = getHeader97(type, version, instance, length);
    write(bytes.data(), 0, static_cast<int>(bytes.size()));
    m_officeArtBytes += static_cast<int32_t>(bytes.size());
}

void xlsBifWriter::writeInt97(int32_t value)
{
    write(value);
    m_officeArtBytes += 4;
}

void xlsBifWriter::writeWord97(int value)
{
    write(static_cast<int16_t>(value));
    m_officeArtBytes += 2;
}

void xlsBifWriter::writeByte97(int value)
{
    write(static_cast<uint8_t>(value));
    m_officeArtBytes += 1;
}

void xlsBifWriter::writeProp97(int id, bool blip, bool complex, int32_t value)
{
    writeWord97((id & 0x3FFF) | (blip ? 0x4000 : 0) | (complex ? 0x8000 : 0));
    writeInt97(value);
    ++m_properties;
}

// ---- colours ----

int xlsBifWriter::unfixClr(int colour, int fallback) { return colour < 8 && fallback >= 64 ? fallback : colour; }

int xlsBifWriter::unfixBorderClr(int style, int colour) { return style == 0 ? 0 : unfixClr(colour, 64); }
