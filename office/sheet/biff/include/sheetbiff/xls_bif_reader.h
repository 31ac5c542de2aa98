// The reader of binary workbooks: the globals substream into the book (fonts, number
// formats, XFs, palette, shared strings, the sheet list, calculation settings) and each
// sheet substream on demand into its sheet (cells, sizes, merged ranges, hyperlinks).
//
// Result codes: -1 a record could not be read before the end of the globals, -4 not a
// workbook or records that run short, -5 encrypted or write-reserved, 16 the sheet was cut
// short by the memory budget, 48 the sheet's stream ended early.
#pragma once

#include <cstdint>
#include <map>
#include <utility>
#include <memory>
#include <vector>

#include "ebase/brect.h"
#include "sheetbiff/xls_bif.h"
#include "sheetbiff/xls_reader.h"
#include "sheetmodel/xls_cell.h"

class xlsBifObjectReader;
class xlsBook;
class xlsBrush;
class xlsCalCalcEngine;
class xlsPen;
class xlsPosRange;
class xlsGRObject;
class xlsShape;
class xlsShapeScribble;
class xlsSheet;

// A BIFF5 external sheet: "[book]sheet" split into its parts.
class xlsOldExternSheet : public xlsBaseObj {
public:
    const char* className() const override { return "xlsOldExternSheet"; }
    void setWholeName(const BString& name, int kind);

    BString m_bookName;
    BString m_sheetName;
    int m_kind = 0;
};

class xlsBifReader : public xlsBif {
public:
    static constexpr int kInMemoryStrings = 1000;
    static constexpr int kMaxSstEntries = 50000;
    // The result and error word of a sheet opened with less than its source holds: cut short
    // by the memory budget (a text table also by the sheet's edges and longest text).
    static constexpr int kSheetCut = 16;

    xlsBifReader(xlsBook* book, SvStream* in, bool biff8, bool wideGrid);
    ~xlsBifReader() override;
    const char* className() const override { return "xlsBifReader"; }

    // The file type (11, 4, or 5, 12, 13 after the private version record), -1 on failure
    // with the code in result and the engine's error word.
    int readHeader(int* result);
    // 0 when the sheet does not exist or its BOF cannot be read (result -4); 1 when read or
    // already loaded, with result 48 (not marked loaded) when the stream ends before its EOF
    // or 16 when the memory budget cut it short.
    int readPage(int index, int* result);

    // A string: BIFF8 count (word, or byte when `byteCount`), options, characters, runs and
    // phonetic data; BIFF5 count and 8-bit characters.
    BString readString(bool byteCount, std::vector<KDWxlsFormatInfo>* runs);
    bool readSkipString();
    BString getSSTString(int index, std::vector<KDWxlsFormatInfo>* runs);
    int getSSTCount() const { return m_sstCount; }
    int getSSTEntryCount() const { return static_cast<int>(m_sstIndex.size()); }
    int getSSTStringsPerEntry() const { return m_sstPerEntry; }
    bool isSSTInMemory() const { return m_sstInMemory; }
    int readFormatIndex();
    static BString DecodeSupBookPath(const BString& encoded);
    BString DecodeOldPath(const BString& encoded);
    // The budget of memory one sheet's cells may take; tests set it.
    static int64_t GetMemSizeForContents();
    static void setMemoryBudgetForTests(int64_t bytes);

    const std::vector<int32_t>& getSheetPositions() const { return m_sheetPositions; }
    xlsReader* getCalcReader() { return &m_calcReader; }
    // The drawing records' reader, made on the first drawing record; null before.
    xlsBifObjectReader* getObjectReader() const { return m_objectReader.get(); }

    // The header every drawing object shares: in Excel 97 its id and flags with the anchor
    // the drawing records gave, in Excel 5 the flags and the anchor of the OBJ record.
    void readFennikObj(xlsGRObject* object, int id, int flags);
    // An Excel 5 polygon's fields after its line and fill, and its COORDLIST's vertices.
    void readPolygon5(xlsShapeScribble* polygon);
    // Excel 5 line and fill bytes of an object.
    void readPen(xlsPen* pen);
    void readBrush(xlsBrush* brush);
    // An Excel 5 line's heads and the corner it starts at.
    void readLineEnds5(xlsGRObject* line);
    // An object's name: a 16-bit length and 8-bit characters for format code 12, else a
    // string.
    void readName(xlsGRObject* object);
    BString readStringNoUnicode(int length);
    bool hasUnsupportedExternals() const { return m_unsupportedExternals; }
    // The globals' count of function groups (FNGROUPCOUNT), -1 without one.
    int getFunctionGroupCount() const { return m_functionGroupCount; }

private:
    struct SstEntry {
        uint32_t recordHeader;  // stream position of the record's header
        int offset;             // of the entry's first string within that record's data
    };

    bool readGlobalRecord(int* result);
    void readFont();
    void readFormat();
    void readXF();
    void readPalette();
    void readBoundSheet();
    bool readSST();
    void readCalcSettings();
    void readSupBook();
    void readExternSheet();
    // Excel 5: one EXTERNSHEET, "[book]sheet" behind its kind, in the globals or a sheet.
    void readOldExternSheet();
    // The external-reference records either version shares.
    bool readExternRecord();
    void readExternName();
    void readXCT();
    void readCacheCell();
    void readName();
    bool endOfGlobals();
    int checkBof(int* substream);
    bool skipSubstream();
    // A substream inside a sheet: the chart of the chart object just read, else skipped.
    bool readEmbeddedSubstream();
    // A chart sheet's substream, past its BOF: one chart object on the sheet, read from it.
    bool readChartEntireSheet(xlsSheet* sheet);
    // The sheets a chart sheet's series take their cells from, read now: a chart sheet is
    // shown before the sheets beside it are read.
    void readChartDataSheets(xlsSheet* sheet);

    // Sheet records.
    bool readSheetRecord(xlsSheet* sheet);
    bool cellAllowed(int row);
    xlsCell* cellAt(xlsSheet* sheet, int row, int col, int xf);
    void readDimensions(xlsSheet* sheet);
    void readNumberCell(xlsSheet* sheet, bool rk);
    void readMulCells(xlsSheet* sheet, bool rk);
    void readBoolErr(xlsSheet* sheet);
    void readLabel(xlsSheet* sheet, bool sst);
    void Formula25(xlsSheet* sheet);
    BString readOwnedFormula(xlsSheet* sheet, int row, int col, bool* placed);
    void readRow(xlsSheet* sheet);
    void readWindow2(xlsSheet* sheet);
    void readPrintRecord(xlsSheet* sheet);
    // One OBJ record into the sheet's drawing objects.
    void readCatch(xlsSheet* sheet);
    xlsGRObject* createDrawingObject(int type, xlsSheet* sheet);
    // A drawing record and the CONTINUE records (and, for the globals' picture store, the
    // further MSODRAWINGGROUP records) that carry it on, walked by the object reader.
    void readDrawing(xlsSheet* sheet);
    void gatherDrawing(std::vector<uint8_t>& bytes, bool group);
    void takeDrawingSettings(xlsGRObject* object);
    // What a shape's own class takes of the records besides the common settings: the word
    // art's text and attributes, the shadow, the adjust values within their range.
    void takeShapeSettings(xlsShape* shape);
    // A group's children (and theirs) placed over the group's box on the sheet, from their
    // extent; and the group still open when the sheet's records end.
    void placeGroupChildren(xlsGRObject* group, int depth);
    void closeOpenGroups();
    // The anchor of a group's child from its rectangle in the children's coordinates
    // (`space` their extent), mapped onto the group's box in twips past the header bands
    // (left, top, right, bottom).
    void placeChild(xlsSheet* sheet, xlsPosRange& anchor, const double box[4], const BRect& space, const BRect& child);
    void readTextObject();
    void readPageBreaks(xlsSheet* sheet, bool rows);
    void readDefaultRowHeight(xlsSheet* sheet);
    void readColInfo(xlsSheet* sheet);
    void readMergedCells(xlsSheet* sheet);
    void readHyperLink(xlsSheet* sheet);
    void readToolTip(xlsSheet* sheet);

    struct SharedFormula {
        std::vector<uint8_t> bytes;  // with the array constants after them
        int length = 0;
    };
    xlsReader m_calcReader;
    std::map<std::pair<int, int>, SharedFormula> m_sharedFormulas;
    std::vector<BString> m_sst;
    std::vector<std::vector<KDWxlsFormatInfo>> m_sstRuns;
    std::vector<SstEntry> m_sstIndex;
    int m_sstCount = 0;
    int m_sstPerEntry = 1;
    bool m_sstInMemory = true;
    std::vector<int32_t> m_sheetPositions;
    std::vector<int32_t> m_sheetKinds;
    bool m_uncalced = false;
    int m_formatRecords = 0;
    bool m_unsupportedExternals = false;
    int m_functionGroupCount = -1;
    int m_fontCount = 0;
    // Per sheet being read.
    int m_rowLimit = -1;
    int64_t m_memoryStart = 0;
    int64_t m_memoryBudget = 0;
    int m_checkpoint = 50;
    bool m_stop = false;
    int* m_result = nullptr;
    xlsCalCalcEngine* m_engine = nullptr;
    xlsGRObject* m_lastObject = nullptr;
    std::unique_ptr<xlsBifObjectReader> m_objectReader;
    std::vector<uint8_t> m_drawingBytes;
    // The groups drawn so far on this sheet whose children are still to come, innermost
    // last, with the object reader's depth when each opened.
    std::vector<std::pair<xlsGRObject*, size_t>> m_openGroups;
};
