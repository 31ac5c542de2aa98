// The globals substream and the shared-string table.
#include <algorithm>
#include <memory>

#include "rt/engine_context.h"
#include "sheetbiff/xls_bif_object_reader.h"
#include "sheetbiff/xls_bif_reader.h"
#include "sheetbiff/xls_ole_stg.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_font.h"
#include "sheetmodel/xls_sheet.h"
#include "sheetmodel/xls_ssformat.h"
#include "sheetmodel/xls_value_format.h"

namespace {

constexpr int kSubstreamGlobals = 0x0005;
constexpr int kMissingFont = 4;
constexpr int kMalformed = -4;

bool InPaletteRange(int colour) { return colour >= 8 && colour <= 63; }

}  // namespace

void xlsOldExternSheet::setWholeName(const BString& name, int kind)
{
    m_bookName = BString();
    m_sheetName = BString();
    int open = -1;
    int close = -1;
    for (uint32_t i = 0; i < name.length(); ++i) {
        if (open < 0 && name.at(i).unicode == '[') {
            open = static_cast<int>(i);
        } else if (open >= 0 && close < 0 && name.at(i).unicode == ']') {
            close = static_cast<int>(i);
        }
    }
    if (open < 0 || close < 0) {
        m_bookName = name;
    } else {
        for (uint32_t i = 0; i < name.length(); ++i) {
            BString& part = static_cast<int>(i) > open && static_cast<int>(i) < close ? m_bookName : m_sheetName;
            if (static_cast<int>(i) != open && static_cast<int>(i) != close) {
                part += name.at(i);
            }
        }
    }
    m_kind = kind;
}

xlsBifReader::xlsBifReader(xlsBook* book, SvStream* in, bool biff8, bool wideGrid)
    : xlsBif(book, in, biff8, wideGrid), m_calcReader(book, biff8 ? 2 : 1)
{}

xlsBifReader::~xlsBifReader() = default;

int xlsBifReader::readFormatIndex()
{
    int xf = readWord();
    return xf >= 4095 ? 15 : xf;
}

// ---- strings ----

BString xlsBifReader::readString(bool byteCount, std::vector<KDWxlsFormatInfo>* runs)
{
    BString text;
    int count = byteCount ? readByte() : readWord();
    if (!m_biff8) {
        readChars(count, false, text);
        return text;
    }
    int options = readByte();
    int runCount = (options & 8) != 0 ? readWord() : 0;
    int32_t phonetic = (options & 4) != 0 ? readInt() : 0;
    readChars(count, (options & 1) != 0, text);
    for (int i = 0; i < runCount && !m_short; ++i) {
        KDWxlsFormatInfo run;
        run.start = readWord();
        run.font = readWord();
        if (runs != nullptr) {
            runs->push_back(run);
        }
    }
    if (phonetic > 0) {
        skip(phonetic);
    }
    return text;
}

bool xlsBifReader::readSkipString()
{
    readString(false, nullptr);
    return !m_short;
}

BString xlsBifReader::getSSTString(int index, std::vector<KDWxlsFormatInfo>* runs)
{
    if (index < 0 || index >= m_sstCount) {
        return BString();
    }
    if (m_sstInMemory) {
        if (static_cast<size_t>(index) >= m_sst.size()) {
            return BString();
        }
        if (runs != nullptr) {
            *runs = m_sstRuns[index];
        }
        return m_sst[index];
    }
    // On demand: from the entry's record, skip to the string, read it, and go back.
    size_t entry = std::min(static_cast<size_t>(index / m_sstPerEntry), m_sstIndex.size() - 1);
    uint32_t back = m_in->Tell();
    std::vector<uint8_t> saved(m_buffer.begin(), m_buffer.begin() + m_length);
    int savedType = m_type, savedRaw = m_rawType, savedLength = m_length, savedPosition = m_position;
    bool savedShort = m_short;
    BString text;
    if (seekRecord(m_sstIndex[entry].recordHeader) && skip(m_sstIndex[entry].offset)) {
        for (int n = static_cast<int>(entry) * m_sstPerEntry; n < index && readSkipString(); ++n) {
        }
        text = readString(false, runs);
    }
    if (m_short) {
        text = BString();
        g_FennikThreadAtom.errorCode = 16;
    }
    seekStream(back);
    std::copy(saved.begin(), saved.end(), m_buffer.begin());
    m_type = savedType;
    m_rawType = savedRaw;
    m_length = savedLength;
    m_position = savedPosition;
    m_short = savedShort;
    return text;
}

bool xlsBifReader::readSST()
{
    readInt();  // the total count, which nothing needs
    int32_t unique = readInt();
    // Every string takes at least 3 bytes: no count can ask for more strings than the rest
    // of the stream holds.
    int64_t room = static_cast<int64_t>(m_in->Size()) / 3 + 1;
    if (unique < 0 || unique > room) {
        return false;
    }
    m_sstCount = unique;
    if (unique <= kInMemoryStrings) {
        m_sstInMemory = true;
        xlsYieldSchedule yields(100);
        for (int i = 0; i < unique && !m_short; ++i, yields.step()) {
            std::vector<KDWxlsFormatInfo> runs;
            m_sst.push_back(readString(false, &runs));
            m_sstRuns.push_back(std::move(runs));
        }
        return !m_short;
    }
    m_sstInMemory = false;
    int entries = unique;
    for (int k = 2; unique > kMaxSstEntries && entries >= kMaxSstEntries; ++k) {
        entries = unique / k;
    }
    m_sstPerEntry = unique / entries;
    uint32_t header = m_in->Tell() - static_cast<uint32_t>(m_length) - 4;
    xlsYieldSchedule yields(100);
    for (int i = 0; i < unique; ++i, yields.step()) {
        if (i % m_sstPerEntry == 0 && static_cast<int>(m_sstIndex.size()) < entries) {
            if (m_position >= m_length) {
                // The string begins in the next record: index it there.
                uint32_t next = m_in->Tell();
                if (!continueRecord()) {
                    return false;
                }
                header = next;
            }
            m_sstIndex.push_back({header, m_position});
        }
        uint32_t before = m_in->Tell();
        if (!readSkipString()) {
            return false;
        }
        if (m_in->Tell() != before) {
            header = m_in->Tell() - static_cast<uint32_t>(m_length) - 4;
        }
    }
    return true;
}

// ---- the globals ----

int xlsBifReader::checkBof(int* substream)
{
    if (m_type != kBof || m_length < 4) {
        return 0;
    }
    int version = readWord(0);
    *substream = readWord(2);
    bool ours = m_biff8 ? version == 0x0600 : (version == 0x0500 || version == 0);
    return ours ? 1 : -1;
}

bool xlsBifReader::skipSubstream()
{
    for (int depth = 1; depth > 0;) {
        if (!readRecord()) {
            return false;
        }
        depth += m_type == kBof ? 1 : m_type == kEof ? -1 : 0;
    }
    return true;
}

int xlsBifReader::readHeader(int* result)
{
    auto fail = [&](int code) {
        *result = code;
        g_FennikThreadAtom.errorCode = code;
        return -1;
    };
    int substream = 0;
    if (!readRecord()) {
        return fail(kMalformed);
    }
    if (checkBof(&substream) != 1 || substream != kSubstreamGlobals) {
        return fail(kMalformed);
    }
    xlsYieldSchedule yields(50);
    for (;; yields.step()) {
        if (!readRecord()) {
            // The globals end without their EOF: the stream is in memory, so a record that
            // runs past its end is a malformed file, not a failed read nor refused memory.
            return fail(kMalformed);
        }
        if (m_type == kEof) {
            if (endOfGlobals()) {
                return m_fileType;
            }
            fail(kMalformed);  // a sheet's BOF could not be read
            return 0;
        }
        if (!readGlobalRecord(result)) {
            return -1;
        }
        if (m_short) {
            return fail(kMalformed);
        }
    }
}

bool xlsBifReader::readGlobalRecord(int* result)
{
    switch (m_type) {
        case kBof: return skipSubstream();
        case kFilePass:
        case kWriteProt:
            *result = -5;
            g_FennikThreadAtom.errorCode = -5;
            return false;
        case kCalcCount:
        case kCalcMode:
        case kPrecision:
        case kDateMode:
        case kDelta:
        case kIteration: readCalcSettings(); return true;
        case kUncalced: m_uncalced = true; return true;
        case kFnGroupCount: m_functionGroupCount = readWord(); return true;
        case kPalette: readPalette(); return true;
        case kFont: readFont(); return true;
        case kFormat: readFormat(); return true;
        case kXf: readXF(); return true;
        case kBoundSheet: readBoundSheet(); return true;
        case kCodePage: setCodePage(readWord()); return true;
        case kSupBook:
            if (m_biff8) {
                readSupBook();
            }
            return true;
        case kExternSheet:
            if (m_biff8) {
                readExternSheet();
            } else {
                readOldExternSheet();
            }
            return true;
        case kExternCount:
        case kExternName:
        case kXct:
        case kCrn: return readExternRecord();
        case kName: readName(); return true;
        case kMsoDrawingGroup: readDrawing(nullptr); return true;
        case kSst:
            if (!m_biff8 || readSST()) {
                return true;
            }
            *result = -4;
            g_FennikThreadAtom.errorCode = -4;
            return false;
        case kPrivateVersion: {
            m_writerVersion = readInt();
            m_fileType = m_writerVersion >= 0x0700 ? 13 : m_writerVersion >= 0x0600 ? 12 : (m_biff8 ? 12 : 5);
            return true;
        }
        default: return true;
    }
}

void xlsBifReader::readCalcSettings()
{
    switch (m_type) {
        case kCalcCount: m_book->setIterationMax(readWord()); break;
        case kCalcMode: m_book->setAutoRecalc(readShort() != 0); break;
        case kPrecision: m_book->setPrecisionAsDisplayed(readWord() == 0); break;
        case kDateMode: m_book->set1904(readWord() == 1); break;
        case kDelta: m_book->setIterationMaxChange(readDouble()); break;
        case kIteration: m_book->setIterationEnabled(readWord() != 0); break;
        default: break;
    }
}

void xlsBifReader::readPalette()
{
    int count = readWord();
    // The count asks for no more entries than the record holds.
    count = std::min(count, (m_length - 2) / 4);
    for (int i = 0; i < count && 8 + i <= 63; ++i) {
        int red = readByte();
        int green = readByte();
        int blue = readByte();
        readByte();
        m_book->setPaletteEntry(8 + i, red, green, blue);
    }
}

void xlsBifReader::readFont()
{
    auto font = std::make_unique<xlsFont>();
    int height = readWord();
    int options = readWord();
    int colour = readWord();
    int weight = readWord();
    int script = readWord();
    int underline = readByte();
    skip(3);  // family, character set, reserved
    BString name = readString(true, nullptr);
    font->m_height = script != 0 ? height / 2 : height;
    font->m_italic = (options & 2) != 0;
    font->m_strikeout = (options & 8) != 0;
    font->m_outline = (options & 16) != 0;
    font->m_shadow = (options & 32) != 0 ? 0 : -1;
    font->m_colour = InPaletteRange(colour) ? colour : 0;
    font->m_bold = weight >= 700;
    font->m_underline = underline != 0;
    font->m_script = script;
    font->m_name = name;
    ++m_fontCount;
    m_book->appendFont(font.release());
}

void xlsBifReader::readFormat()
{
    int index = readWord();
    // Every empty slot below a format's index becomes a format of its own when the globals
    // end, so an index far beyond the formats the file has would make tens of thousands
    // from one record: an index past the first 164 custom slots more than twice the formats
    // read so far is not kept (its XFs show General).
    constexpr int kFirstCustom = 164;
    constexpr int kSlack = 256;
    ++m_formatRecords;
    if (index >= kFirstCustom + kSlack + 2 * m_formatRecords) {
        return;
    }
    BString code = readString(!m_biff8, nullptr);
    auto format = std::make_unique<xlsValueFormat>(index, false);
    xlsCharBuffer text(code);
    if (!format->parse(nullptr, &text, nullptr, 768)) {
        format->setInvalidText(&text);
    }
    xlsIndexArray* formats = m_book->getValueFormats();
    if (formats->getSize() <= index) {
        formats->growSize(index + 1);
    }
    if (formats->getSize() > index) {
        delete formats->getMember(index);
        formats->setObject(index, format.release());
    }
}

void xlsBifReader::readXF()
{
    int font = readWord();
    int valueFormat = readWord();
    int protection = readWord();
    int align = readWord();
    bool locked = (protection & 1) != 0;
    bool hidden = (protection & 2) != 0;
    bool style = (protection & 4) != 0;
    bool prefix = (protection & 8) != 0;
    int parent = protection >> 4;
    int horizontal = align & 7;
    bool wrap = (align & 8) != 0;
    int vertical = (align >> 4) & 7;
    int rotation = 0;
    int orientation = 0;
    int readingOrder = 0;
    bool shrink = false;
    int used = 0;
    int pattern, foreground, background;
    int leftStyle, rightStyle, topStyle, bottomStyle, diagonalStyle = 0;
    int leftColour, rightColour, topColour, bottomColour, diagonalColour = 0, diagonalFlags = 0;
    if (m_biff8) {
        rotation = orientation = align >> 8;
        int third = readWord();
        shrink = (third & 16) != 0;
        readingOrder = (third >> 6) & 3;
        used = third >> 10;
        int borders = readWord();
        int colours = readWord();
        int32_t lines = readInt();
        int fill = readWord();
        leftStyle = borders & 15;
        rightStyle = (borders >> 4) & 15;
        topStyle = (borders >> 8) & 15;
        bottomStyle = (borders >> 12) & 15;
        leftColour = colours & 127;
        rightColour = (colours >> 7) & 127;
        diagonalFlags = (colours >> 14) & 3;
        topColour = lines & 127;
        bottomColour = (lines >> 7) & 127;
        diagonalColour = (lines >> 14) & 127;
        diagonalStyle = (lines >> 21) & 15;
        pattern = (lines >> 26) & 63;
        foreground = fill & 127;
        background = (fill >> 7) & 127;
        if (m_fileType != 13 && pattern >= 2 && pattern <= 60) {
            std::swap(foreground, background);
        }
    } else {
        orientation = (align >> 8) & 3;
        used = (align >> 10) & 63;
        int colours = readWord();
        int fill = readWord();
        int lines = readWord();
        int more = readWord();
        foreground = colours & 127;
        background = (colours >> 7) & 63;
        pattern = fill & 63;
        bottomStyle = (fill >> 6) & 7;
        bottomColour = (fill >> 9) & 127;
        topStyle = lines & 7;
        leftStyle = (lines >> 3) & 7;
        rightStyle = (lines >> 6) & 7;
        topColour = (lines >> 9) & 127;
        leftColour = more & 127;
        rightColour = (more >> 7) & 127;
        if (pattern >= 2 && pattern <= 60) {
            std::swap(foreground, background);
        }
    }
    foreground = InPaletteRange(foreground) ? foreground : 1;
    background = InPaletteRange(background) ? background : 0;
    auto border = [](int colour) { return InPaletteRange(colour) ? colour : 0; };
    auto format = std::make_unique<xlsSSFormat>();
    format->set(font == kMissingFont ? 1 : font, valueFormat, locked, hidden, style, prefix, parent, horizontal, wrap,
                vertical, orientation, readingOrder, (used & 1) != 0, (used & 2) != 0, (used & 4) != 0, (used & 8) != 0,
                (used & 16) != 0, (used & 32) != 0, rotation, shrink);
    format->setFillIndex(m_book->AppendFill(pattern, foreground, background));
    format->setBorderIndex(m_book->AppendBorder(leftStyle, topStyle, rightStyle, bottomStyle, diagonalStyle,
                                                border(leftColour), border(topColour), border(rightColour),
                                                border(bottomColour), border(diagonalColour), diagonalFlags));
    // The table owns the XF once it took it; one it could not take is freed here.
    if (m_book->getFormats()->add(format.get()) >= 0) {
        format.release();
    }
}

void xlsBifReader::readBoundSheet()
{
    int32_t position = readInt();
    int options = readWord();
    BString name = readString(true, nullptr);
    int index = static_cast<int>(m_sheetPositions.size());
    if (index >= 32768) {
        return;
    }
    if (m_book->getSheetCount() <= index) {
        m_book->setNumSheets(index + 1);
    }
    xlsSheet* sheet = m_book->getSheet(index);
    if (sheet == nullptr) {
        return;
    }
    sheet->setName(name);
    sheet->setVisibility(options & 3);
    m_sheetPositions.push_back(position);
    m_sheetKinds.push_back(options >> 8);
}

void xlsBifReader::readSupBook()
{
    int count = readWord();
    if (m_length == 4) {
        // The own book, the add-ins, or a kind this reader does not know: its names can only
        // be functions called by them, read as the add-ins' are.
        int kind = readWord();
        m_calcReader.readSupBook(kind == 0x0401, kind != 0x0401, BString(), {});
        return;
    }
    BString encoded = readString(false, nullptr);
    // A file name starts with its encoding's mark; a DDE or OLE link names its application
    // and topic instead, split by 03, with no sheets.
    bool link = count == 0 && encoded.length() > 0 && encoded.at(0).unicode != 1 && encoded.find(BChar(3)) >= 0;
    BString path = DecodeSupBookPath(encoded);
    std::vector<BString> sheets;
    // Each name takes at least three bytes: the count asks for no more than the record and
    // its continuations hold.
    for (int i = 0; i < count && hasBytes(3); ++i) {
        sheets.push_back(readString(false, nullptr));
    }
    m_calcReader.readSupBook(false, false, path, sheets, link);
}

void xlsBifReader::readExternSheet()
{
    // The table may go on in CONTINUE records; it ends where its bytes do.
    int count = readWord();
    for (int i = 0; i < count && hasBytes(6); ++i) {
        int supBook = readWord();
        int first = readShort();
        int last = readShort();
        m_calcReader.readExternSheet(i, supBook, first, last);
    }
}

void xlsBifReader::readOldExternSheet()
{
    BString encoded;
    readChars(readByte(), false, encoded);
    int kind = encoded.length() > 0 ? encoded.at(0).unicode : 0;
    BString decoded = DecodeOldPath(encoded);
    xlsOldExternSheet entry;
    if (kind == 1) {
        entry.setWholeName(decoded, kind);
    } else {
        entry.m_sheetName = decoded;
        entry.m_kind = kind;
    }
    m_calcReader.readOldExternSheet(entry.m_kind, entry.m_bookName, entry.m_sheetName);
}

bool xlsBifReader::readExternRecord()
{
    switch (m_type) {
        case kExternCount: m_calcReader.startOldExternSheets(); break;
        case kExternName: readExternName(); break;
        case kXct:
            if (m_biff8) {
                readXCT();
            }
            break;
        case kCrn:
            if (m_biff8) {
                readCacheCell();
            }
            break;
        default: return false;
    }
    return true;
}

void xlsBifReader::readExternName()
{
    int options = readWord();
    uint32_t storage = static_cast<uint32_t>(readInt());
    int length = readByte();
    BString name;
    bool wide = m_biff8 && (readByte() & 1) != 0;
    readChars(length, wide, name);
    // A link's values may run on in CONTINUE records: all of them, or a save cuts the array.
    std::vector<uint8_t> rest;
    do {
        rest.insert(rest.end(), m_buffer.begin() + std::min(m_position, m_length), m_buffer.begin() + m_length);
        m_position = m_length;
    } while (continueRecord());
    m_calcReader.readExternName(name, options, storage, std::move(rest));
}

void xlsBifReader::readXCT()
{
    int count = readShort();
    int sheet = readWord();
    m_calcReader.readXCT(count, sheet);
}

void xlsBifReader::readCacheCell()
{
    int last = readByte();
    int first = readByte();
    int row = readWord();
    // Each value takes at least nine bytes: no more columns than the record holds.
    for (int col = first; col <= last && remaining() >= 9; ++col) {
        xlsReader::CachedValue value;
        value.row = row;
        value.col = col;
        value.type = readByte();
        switch (value.type) {
            case 0: skip(8); break;  // an empty cell, not an error
            case 1: value.number = readDouble(); break;
            case 2: {
                int length = readWord();
                bool wide = (readByte() & 1) != 0;
                readChars(length, wide, value.text);
                break;
            }
            case 4: value.number = readByte(), skip(7); break;
            default: value.type = 16, value.number = readByte(), skip(7); break;
        }
        m_calcReader.readCacheCell(value);
    }
}

void xlsBifReader::readName()
{
    int options = readWord();
    readByte();  // the shortcut key
    int length = readByte();
    skip(10);  // formula size, sheet words and the four description lengths
    BString name;
    bool wide = m_biff8 && (readByte() & 1) != 0;
    readChars(length, wide, name);
    if ((options & 0x20) != 0 && name.length() == 1) {
        static const char* const kBuiltIn[] = {"Consolidate_Area", "Auto_Open",      "Auto_Close",    "Extract",
                                               "Database",         "Criteria",       "Print_Area",    "Print_Titles",
                                               "Recorder",         "Data_Form",      "Auto_Activate", "Auto_Deactivate",
                                               "Sheet_Title",      "_FilterDatabase"};
        uint16_t code = name.at(0).unicode;
        name = code < 14 ? BString(kBuiltIn[code]) : name;
    }
    m_calcReader.readName(name);
}

bool xlsBifReader::endOfGlobals()
{
    // Macro sheets and modules are not kept: from the last sheet to the first.
    for (int i = static_cast<int>(m_sheetPositions.size()) - 1; i >= 0; --i) {
        int substream = 0;
        if (!seekRecord(static_cast<uint32_t>(m_sheetPositions[i]))) {
            return false;
        }
        if (checkBof(&substream) != 0 && (substream == 0x0040 || substream == 0x0006)) {
            m_book->deleteSheets(i, 1);
            m_sheetPositions.erase(m_sheetPositions.begin() + i);
            m_sheetKinds.erase(m_sheetKinds.begin() + i);
        }
    }
    m_book->remakeSheetInfo(0);
    m_book->InitBuiltInFormat();
    m_book->shrink();
    m_book->onNewBook();
    if (m_uncalced) {
        m_book->invalidateRecalc();
    }
    return true;
}

BString xlsBifReader::DecodeSupBookPath(const BString& encoded)
{
    BString path;
    if (encoded.length() == 0 || encoded.at(0).unicode != 1) {
        return encoded;
    }
    for (uint32_t i = 1; i < encoded.length(); ++i) {
        uint16_t c = encoded.at(i).unicode;
        if (c == 1 && i + 1 < encoded.length()) {
            uint16_t next = encoded.at(++i).unicode;
            if (next == '@') {
                path += BString("//");
            } else {
                path += BChar(next);
                path += BString(":\\");
            }
        } else if (c == 2 || c == 3) {
            path += BChar('/');
        } else if (c == 4) {
            path += BString("../");
        } else if (c < 5 || c > 8) {
            path += BChar(c);
        }
    }
    return path;
}

BString xlsBifReader::DecodeOldPath(const BString& encoded)
{
    if (encoded.length() == 0) {
        return encoded;
    }
    uint16_t kind = encoded.at(0).unicode;
    BString rest;
    for (uint32_t i = 1; i < encoded.length(); ++i) {
        rest += encoded.at(i);
    }
    if (kind == 0 || kind == 0x3A) {
        return BString();
    }
    if (kind == 2 || kind == 3 || kind == 4) {
        return rest;
    }
    m_unsupportedExternals = true;
    if (kind != 1) {
        return encoded;
    }
    BString path;
    BString bracket;
    auto separatorRule = [&]() {
        uint16_t last = path.length() > 0 ? path.at(path.length() - 1).unicode : 0;
        if (last != '/' && last != '\\' && last != ':' && last != '[') {
            path += BChar('/');
        }
    };
    for (uint32_t i = 0; i < rest.length(); ++i) {
        uint16_t c = rest.at(i).unicode;
        if (c == 1 && i + 1 < rest.length()) {
            path += rest.at(++i);
            path += BString(":\\");
        } else if (c == 2 || c == 3) {
            separatorRule();
        } else if (c == 4) {
            path += BString("..");
            separatorRule();
        } else if (c >= 5 && c <= 9) {
        } else if (c == '[') {
            bracket += BChar('[');
        } else {
            path += BChar(c);
        }
    }
    bracket += path;
    return bracket;
}
