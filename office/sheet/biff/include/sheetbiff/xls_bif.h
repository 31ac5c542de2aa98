// The record layer of binary workbooks: record headers and data, typed little-endian reads
// that continue into CONTINUE records, the strings of both versions and RK numbers.
//
// A read past the end of a record that no CONTINUE carries on gives zeros and marks the
// record short; the readers turn a short record into their failure codes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "rt/yield_schedule.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_obj.h"

class xlsBook;
class SvStream;
class xlsSheetViewInfo;

// The record types each version recognises.
class xlsRecordTypeInfos {
public:
    static const xlsRecordTypeInfos& instance();
    bool isKnown(int type, bool biff8) const;

private:
    xlsRecordTypeInfos();
    void initRTI();
    std::vector<uint8_t> m_known;  // per type: bit 0 BIFF8, bit 1 BIFF5
};

// Long loops of the reader and writer yield at growing intervals (every 50th item at most,
// every 100th for shared strings).
using xlsYieldSchedule = YieldSchedule;

class xlsBif : public xlsBaseObj {
public:
    enum Record : int {
        kBoolErr = 0x0005,
        kFormula = 0x0006,
        kEof = 0x000A,
        kCalcCount = 0x000C,
        kCalcMode = 0x000D,
        kPrecision = 0x000E,
        kDelta = 0x0010,
        kIteration = 0x0011,
        kProtect = 0x0012,
        kPassword = 0x0013,
        kExternCount = 0x0016,
        kExternSheet = 0x0017,
        kName = 0x0018,
        kDateMode = 0x0022,
        kExternName = 0x0023,
        kFilePass = 0x002F,
        kFont = 0x0031,
        kContinue = 0x003C,
        kWindow1 = 0x003D,
        kCodePage = 0x0042,
        kDefColWidth = 0x0055,
        kXct = 0x0059,
        kCrn = 0x005A,
        kObj = 0x005D,
        // The private variant's Excel 5 object record, and the name record of its objects.
        kKrellixObj = 0x7EF0,
        kKrellixObjName = 0x7EF1,
        kImData = 0x007F,
        // An Excel 5 polygon's vertices, after its OBJ record.
        kCoordList = 0x00A9,
        kTxo = 0x01B6,
        kVerticalPageBreaks = 0x001A,
        kHorizontalPageBreaks = 0x001B,
        kHeader = 0x0014,
        kFooter = 0x0015,
        kLeftMargin = 0x0026,
        kRightMargin = 0x0027,
        kTopMargin = 0x0028,
        kBottomMargin = 0x0029,
        kSetup = 0x00A1,
        kPrintHeaders = 0x002A,
        kPrintGridLines = 0x002B,
        kWsBool = 0x0081,
        kHCenter = 0x0083,
        kVCenter = 0x0084,
        kScl = 0x00A0,
        kUncalced = 0x005E,
        kSaveRecalc = 0x005F,
        kColInfo = 0x007D,
        kBoundSheet = 0x0085,
        kWriteProt = 0x0086,
        kCountry = 0x008C,
        kPalette = 0x0092,
        kStandardWidth = 0x0099,
        kFnGroupCount = 0x009C,
        kMulRk = 0x00BD,
        kMulBlank = 0x00BE,
        kRString = 0x00D6,
        kXf = 0x00E0,
        kMergedCells = 0x00E5,
        kMsoDrawingGroup = 0x00EB,
        kMsoDrawing = 0x00EC,
        kMsoDrawingSelection = 0x00ED,
        kSst = 0x00FC,
        kLabelSst = 0x00FD,
        kSupBook = 0x01AE,
        kHLink = 0x01B8,
        kDimensions = 0x0200,
        kBlank = 0x0201,
        kNumber = 0x0203,
        kLabel = 0x0204,
        kString = 0x0207,
        kRow = 0x0208,
        kArray = 0x0221,
        kDefaultRowHeight = 0x0225,
        kWindow2 = 0x023E,
        kRk = 0x027E,
        kFormat = 0x041E,
        kShrFmla = 0x04BC,
        kHLinkToolTip = 0x0800,
        kBof = 0x0809,
        kPrivateVersion = 0x7EEE,
    };
    static constexpr int kBiff8Buffer = 8228;
    static constexpr int kBiff5Buffer = 2084;

    // A reader over a stream.
    xlsBif(xlsBook* book, SvStream* in, bool biff8, bool wideGrid);
    ~xlsBif() override;
    const char* className() const override { return "xlsBif"; }

    // n bytes of the record stream, continuing into CONTINUE records; false (the rest zeros,
    // the record marked short) when the bytes run out.
    virtual bool Read(BArray<char>& bytes, int n);
    bool Read(uint8_t* out, int n);

    // The next record; false at the end of the stream, on a short header or data, or a
    // length past the buffer.
    bool readRecord();
    bool readChartRecord();
    // The next record when it has this type; otherwise the stream stays where it was, and a
    // record that could not be read marks the current one short.
    bool peekRecord(int type);

    int readByte();
    int readChar();
    int readWord();
    int readShort();
    bool readShortBoolean() { return readWord() != 0; }
    int32_t readInt();
    double readDouble();
    double readRK();
    // A word at an offset of the current record's data, 0 outside it; the position stays.
    int readWord(int offset) const;
    bool skip(int n);
    // The characters of a string (the BIFF8 continuation option bytes honoured), appended.
    bool readChars(int count, bool wide, BString& out);

    // Where the next unread byte of the current record lies in the stream.
    uint32_t getCurPosition() const;
    // Positions the stream at a record header and reads that record.
    bool seekRecord(uint32_t headerPosition);
    static int getPane(const xlsSheetViewInfo* view);
    // BIFF5 text in the file's code page (1252 unless CODEPAGE said another).
    BString ConvertAsciiToUnicode(const uint8_t* bytes, int n) const;
    // The other way, for the writer (cells and formula texts alike): in code page 1252, a
    // character it lacks becoming '?'.
    static std::string ConvertUnicodeToAscii(const BString& text);
    static bool IsLittleEndian() { return true; }
    static double RKToDouble(int32_t rk);

    int getType() const { return m_type; }
    int getRawType() const { return m_rawType; }
    int getLength() const { return m_length; }
    int getPosition() const { return m_position; }
    int remaining() const { return m_length - m_position; }
    // Whether n more bytes of the record follow, here and in the CONTINUE records right
    // after it: lists that continue may cut an item anywhere.
    bool hasBytes(int n);
    const uint8_t* getData() const { return m_buffer.data(); }
    bool isBiff8() const { return m_biff8; }
    bool isShort() const { return m_short; }
    void clearShort() { m_short = false; }
    int getFileType() const { return m_fileType; }
    xlsBook* getBook() const { return m_book; }
    // The private variant of the format: Excel 97 records with format code 13, or the
    // Excel 5 ones with codes 5 and 12.
    bool isKrellix7() const { return m_biff8 && m_fileType == 13; }
    bool isKrellix() const { return isKrellix7() || m_fileType == 5 || m_fileType == kShortNamesFileType; }
    // The file type whose object names are a 16-bit length and 8-bit characters.
    static constexpr int kShortNamesFileType = 12;
    int getLastRow() const { return m_lastRow; }
    int getLastCol() const { return m_lastCol; }
    void setCodePage(int codePage) { m_codePage = codePage; }

protected:
    // The twips of the book's first font's "0" at 100 % and 96 dpi, which column widths in
    // 1/256 of a character count; measured once.
    int digitTwips();
    // A width in 1/256 of that digit as twips, when the book keeps its widths in twips.
    int colWidthToTwips(int width);
    bool readNext(bool typed);
    bool continueRecord();
    // False for a position past the stream's end, which would read as its end.
    bool seekStream(uint32_t position);

    xlsBook* m_book;
    SvStream* m_in;
    const xlsRecordTypeInfos& m_types;
    std::vector<uint8_t> m_buffer;
    int m_position = 0;
    int m_type = -1;
    int m_rawType = -1;
    int m_length = 0;
    int m_fileType;
    int32_t m_writerVersion = 0;
    bool m_biff8;
    bool m_short = false;
    // Within a BIFF8 string each CONTINUE starts with a new option byte.
    bool m_inString = false;
    bool m_8bitChars = false;
    int m_codePage = 1252;
    int m_lastRow;
    int m_lastCol;
    int m_digitTwips = 0;
};
