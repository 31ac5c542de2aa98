// The writer of binary workbooks: the globals substream (fonts, number formats, XFs,
// styles, palette, the sheet list, names, external references) and each sheet substream
// (settings, rows and columns, cells, view, merged ranges, hyperlinks) as BIFF8 or BIFF5
// records to a seekable stream.
//
// Nothing is clamped onto the grid: a cell, row, column or range past the version's last row
// or column is left out whole (a range of a merge or a link, a run of rows or columns is cut
// at the edge), and `hadUnsupportedFeature` says that something was. Texts are cut to what
// their length field holds, never inside a surrogate pair. Drawing objects go out as OfficeArt
// shapes with their OBJ and text records and the pictures they show (BIFF8); what the file
// cannot hold of them (groups' frames, charts, controls, every object of an Excel 5 file, a
// picture without its data) is left out and reported.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "sheetbiff/xls_bif.h"
#include "sheetbiff/xls_reader.h"

class xlsCharBuffer;
class xlsCell;
class xlsFont;
class xlsFormula;
class xlsGRObject;
class xlsImageStruct;
class xlsHyperLink;
class xlsPageBreaks;
class xlsPen;
class xlsBrush;
class xlsPrintInfo;
class xlsRCInfoItem;
class xlsRow;
class xlsSeekableStream;
class xlsSSFormat;
class xlsArtBytes;
class xlsShapeWordArt;
struct _tagFreeFormShapeAtts;

class xlsBifWriter : public xlsBif {
public:
    static constexpr int kBiff8LastRow = 65535;
    static constexpr int kBiff5LastRow = 16383;
    static constexpr int kLastColumn = 255;
    static constexpr int kLongestText = 32767;
    static constexpr int kLongestOldText = 255;
    static constexpr int kMostSelectedRanges = 200;

    // Types 4 and 5 write BIFF5, 11, 12 and 13 BIFF8; 13 with the large-grid flag.
    xlsBifWriter(xlsBook* book, xlsSeekableStream* out, int fileType);
    ~xlsBifWriter() override;
    const char* className() const override { return "xlsBifWriter"; }

    // The whole workbook: 1, or the engine's save result once it is no longer 1.
    int writeExcel(int type);
    // Something of the book did not fit the version and was left out (or written as its
    // nearest form: a reference into another book in Excel 5, a sheet's drawing objects).
    bool hadUnsupportedFeature() const { return m_unsupported; }
    bool IsExcel2007() const { return m_largeGrid; }

    // Records: `start` opens one in the buffer, `write` sends the open one to the stream
    // (nothing when none is open). A write that does not fit continues into CONTINUE records.
    void start(int type);
    void write();
    void write(int16_t value);
    void write(uint8_t value);
    void write(int32_t value);
    void write(double value);
    void write(const uint8_t* bytes, int pos, int len);
    void write(const BArray<short>& words, int n);
    void writeZeroes(int n);
    // Patches a word of the open record's data.
    void putShort(int value, int offset);
    void writeRow(int row);
    void writeCol(int col);
    long getPosition();
    int getContinueCount() const { return m_continues; }

    // Strings. A format text: its length (16-bit in BIFF8, 8-bit in BIFF5) and characters.
    void writeString(const BString& text);
    void writeString(const xlsCharBuffer& text);
    // `count` characters with the BIFF8 option byte, no length.
    void writeString(const xlsCharBuffer& text, int count);
    void writeString(const BString& text, int count);
    void writeStringAndShort(const BString& text);
    void writeStringAndByte(const BString& text);
    // Only the length (characters in BIFF8, code-page bytes in BIFF5), for a caller that then
    // writes the characters with writeStringByte or writeStringWord (no option byte).
    void writeStringLengthByte(const BString& text);
    void writeStringLengthShort(const BString& text);
    void writeStringByte(const BString& text);
    void writeStringWord(const BString& text);
    // The text cut to `limit` units, before a surrogate pair rather than inside one.
    static BString cutText(const BString& text, int limit);

    // Formulas: the token length; the tokens and their additional data by writeFormula.
    int prepareFormula(const xlsFormula* formula, int row, int col, int kind);
    void writeFormula();

    // OfficeArt.
    void writeHeader97(int type, int version, int instance, int32_t length);
    static std::vector<uint8_t> getHeader97(int type, int version, int instance, int32_t length);
    void writeInt97(int32_t value);
    static std::vector<uint8_t> getInt97(int32_t value);
    void writeWord97(int value);
    void writeByte97(int value);
    void writeProp97(int id, bool blip, bool complex, int32_t value);
    int32_t getOfficeArtLength() const { return m_officeArtBytes; }
    int getPropertyCount() const { return m_properties; }

    void writeDefinedNames();
    void writePageBreaks(const xlsPageBreaks* breaks, int type, int end);
    void writeHyperLink(xlsSheet* sheet);
    void writePrintInfo(xlsSheet* sheet, const xlsPrintInfo* print);
    void writeRCInfo(xlsSheet* sheet);
    void writeFormatInfo(xlsSheet* sheet);
    void writeObjectInfo(xlsSheet* sheet);
    void writeSheet(xlsSheet* sheet);

    // ---- drawing objects (BIFF8) ----
    // The workbook's drawing group: the drawing record of every drawing sheet, the picture
    // store of what the objects show, the default properties.
    void writeDrawingGroup();
    // Where a group's members are placed: the group's box on the sheet in twips, and the
    // units of its own space per twip (the space starts at the box's top left corner).
    struct ChildSpace {
        std::array<double, 4> box{};
        double unitsPerTwip = 1;
    };
    // The object's records: its shape container in MSODRAWING, its OBJ record and its text;
    // 1 when written, 0 for an object the file cannot hold. `shapeId` is the object
    // counter's; the drawing's own containers come with the first object.
    int writeObj(xlsGRObject* object, const std::vector<uint8_t>& shape, bool first, int32_t groupLength,
                 int32_t ownGroupLength = -1);
    // The MSODRAWING record of the object (`shape`, its container's content): for the first
    // object the drawing container, its drawing record and the group container with the group
    // shape, then the object's own. `groupLength` is the drawing's group container's;
    // `ownGroupLength` that of a group object's own container, which opens before its shape
    // (-1 for any other object).
    int write(xlsGRObject* object, const std::vector<uint8_t>& shape, bool first, int32_t groupLength,
              int32_t ownGroupLength = -1);
    void writeMSODRAWINGGROUP(xlsArtBytes& out, int32_t groupLength);
    void writeMsofbtSpgrContainer(xlsArtBytes& out, xlsGRObject* object, bool first, const std::vector<uint8_t>& shape,
                                  int32_t ownGroupLength = -1);
    // The shape container's content; `parent` is the space of the group the object is a
    // member of, null for one on the sheet.
    std::vector<uint8_t> writeMsofbtSpContainer(xlsGRObject* object, int shapeId, const ChildSpace* parent = nullptr);
    // A group's own space, and an object's place in its group's space.
    ChildSpace childSpaceOf(xlsGRObject* group);
    void writeChildAnchor(xlsArtBytes& out, xlsGRObject* object, const ChildSpace& parent);
    // The object's box on the sheet in twips: left, top, right, bottom.
    std::array<double, 4> boxTwips(xlsGRObject* object);
    // The shape's name property, with its terminator.
    void writeShapeName(xlsArtBytes& out, xlsGRObject* object);
    void writeMsofbtOPT(xlsArtBytes& out, xlsGRObject* object);
    // What every object writes: its picture, geometry, adjust values, fill, line, shadow
    // and name.
    void writeBaseOPT(xlsArtBytes& out, xlsGRObject* object);
    void writePresetOPT(xlsArtBytes& out, xlsGRObject* object);
    void writeWordArtText(xlsArtBytes& out, const xlsShapeWordArt& art);
    void writeMsofbtClientAnchor(xlsArtBytes& out, xlsGRObject* object);
    // The anchor's offsets in 1/1024 of their column and 1/256 of their row, converted from
    // twips for an object or sheet placed so.
    std::array<int32_t, 4> anchorOffsets(xlsGRObject* object);
    // A shape's own outline, as a file gave it: its box, vertices, path and guides.
    void writeGeometry(xlsArtBytes& out, xlsGRObject* object);
    // A complex property: its size in the table, its data after the table.
    void writeComplex(xlsArtBytes& out, int id, const xlsArtBytes& data);
    void writeAdjustValue(xlsArtBytes& out, xlsGRObject* object);
    void writeBrush(xlsArtBytes& out, xlsGRObject* object);
    // A solid or shaded fill's properties (no pattern or picture): a shape's, or a chart
    // element's gradient frame.
    void writeShadeFill(xlsArtBytes& out, const xlsBrush& brush, int opacity);
    void writePen(xlsArtBytes& out, xlsGRObject* object);
    void writeNoFillHitTest(xlsArtBytes& out, xlsGRObject* object);
    void writeArrow(xlsArtBytes& out, const xlsPen& pen);
    void writeShadow(xlsArtBytes& out, xlsGRObject* object);
    void writePatternName(xlsArtBytes& out, xlsGRObject* object);
    // OBJ sub-records.
    void writeftCmo(xlsGRObject* object);
    void writeftObject(xlsGRObject* object);
    void writeftEnd();
    // The client text box and TXO records of an object with text.
    void writeTextObject(xlsGRObject* object);
    // Picture-store entries into the drawing group: the pattern's image for patterns 2 to 60,
    // the picture of a picture frame.
    void writePattern(xlsArtBytes& out, xlsGRObject* object);
    void writeImage(xlsArtBytes& out, xlsGRObject* object, bool pattern);
    // The 1-based place of the image among those written, 0 when absent.
    static int checkWriteImageIndex(const std::vector<int>& written, int image);
    // UTF-16LE bytes of the text, counted into the property table's complex data.
    std::vector<uint8_t> getUnicodeByte(const BString& text);
    // ---- drawing objects (Excel 5) ----
    // The OBJ record of a line, rectangle, oval, arc or polygon (a free form or scribble) with
    // its line and fill bytes; 0, nothing written, for any other object (Excel 5 has no records of ours for them).
    // `count` is the sheet's object counter.
    int write(xlsGRObject* object, int count);
    // The line bytes: colour, style, weight class, automatic flag.
    void writePen(const xlsPen& pen);
    // An Excel 5 polygon's fields after its fill and line, then its COORDLIST record (the
    // vertices mirrored as the object's flip code mirrors it).
    void writePolygon5(const _tagFreeFormShapeAtts& geometry, int flipCode);
    // The fill bytes: background and foreground colours, pattern, automatic flag.
    void writeBrush(const xlsBrush& brush);
    // The private variant's record of the object's name (nothing for other files or no name).
    void writeObjectName(xlsGRObject* object);
    // An 8-bit string (the Excel 5 form of names): the wide-character flag off for the call.
    void writeStringNoUnicode(const BString& text);
    // Objects written so far that show an image: the blip numbers, by image key.
    int getBlipNumber(const xlsGRObject* object, bool pattern) const;

    static int unfixClr(int colour, int fallback);
    static int unfixBorderClr(int style, int colour);

private:
    friend class xlsBifChartWriter;  // a chart substream opens with the sheets' BOF
    struct Limits {
        int lastRow;
        int lastCol;
    };
    // The run of rows the default row height comes from.
    struct RowDefault {
        int size;
        bool automatic;
        bool hidden;
    };

    bool saving() const;
    // Sends the buffer as a record and starts a CONTINUE.
    void continueRecord();
    void ensureRoom(int n);
    void putBytes(const uint8_t* bytes, int n);
    void writeChars(const BString& text, bool wide);
    static bool isWide(const BString& text);
    void writeBof(int substream);
    void writeSimple(int type, int value);

    // Globals.
    // The private variant's version record, which alone tells a reader the file is of the
    // variant (its object records, fills and names) and, from 0700, of the large grid.
    void writePrivateVersion();
    void writeWindow1();
    void writeFonts();
    void writeFont(const xlsFont* font, bool plain, const xlsFont* face);
    void writeFormats();
    void writeXFs();
    void writeXF(const xlsSSFormat* format);
    void writeStyles();
    void writePalette();
    void writeBoundSheets(std::vector<long>* positions);
    void writeExternSheets(xlsSheet* sheet);
    void writeRecords(const std::vector<uint8_t>& records);
    int fixedColour(int colour) const;

    // Sheets.
    RowDefault chooseRowDefault(xlsSheet* sheet) const;
    void writeDefaultRowHeight(const RowDefault& chosen);
    void writeDimensions(xlsSheet* sheet);
    void writeColInfos(xlsSheet* sheet);
    int rowFlags(xlsSheet* sheet, const xlsRCInfoItem* run) const;
    bool isDefaultRow(const xlsRCInfoItem* run) const;
    bool needsRowRecord(const xlsRCInfoItem* run, int flags) const;
    int lastRowNeedingRecord(xlsSheet* sheet, int from) const;
    void writeRowRecord(int row, int firstCol, int lastCol, const xlsRCInfoItem* run, int flags);
    void writeRowsOfCells(xlsSheet* sheet);
    void writeRemainingRows(xlsSheet* sheet);
    void writeCells(int row, const xlsRow* cells);
    // The cell at col and the run of like cells after it: the last column the record covers.
    int writeCell(int row, int col, const xlsRow* cells);
    // False, nothing written, when the formula's bytes are more than one record holds (a
    // FORMULA record may not continue).
    bool writeFormulaCell(int row, int col, const xlsCell* cell);
    int writeNumbers(int row, int col, const xlsRow* cells);
    int writeBlanks(int row, int col, const xlsRow* cells);
    void writeCellHeader(int type, int row, int col, const xlsCell* cell);
    void writeWindow2(xlsSheet* sheet);
    void writePane(xlsSheet* sheet);
    void writeSelection(xlsSheet* sheet);
    void writeMergedCells(xlsSheet* sheet);
    // The range cut to the grid; false when nothing of it is on the grid.
    bool fitRange(int* row1, int* col1, int* row2, int* col2);
    // Twips as 1/256 of a character: the width the file gave while it still reads as them,
    // else the least that does.
    int convertColWidth(int twips, int fileWidth);

    xlsSeekableStream* m_out;
    std::vector<uint8_t> m_record;
    int m_fill = 0;
    int m_continues = 0;
    bool m_inStringChars = false;
    uint8_t m_stringOption = 0;
    bool m_largeGrid;
    Limits m_limits;
    int m_longestText = kLongestText;
    // The engine's formula writer for the version (the reader's formula tables serve both ways).
    std::unique_ptr<xlsCalcWriter> m_calcWriter;
    int m_formulaLength = 0;
    std::vector<uint8_t> m_formulaBytes;
    int32_t m_officeArtBytes = 0;
    int m_properties = 0;
    RowDefault m_rowDefault{300, true, false};
    bool m_unsupported = false;

    // Drawing state of the file: each drawing sheet's objects and drawing id, the images
    // written to the picture store (keys, in blip order) and the blips objects refer to.
    struct DrawingSheet {
        xlsSheet* sheet = nullptr;
        int drawingId = 0;
        std::vector<xlsGRObject*> objects;
        // For each object the place in `objects` of the group it is drawn in, -1 on the sheet.
        std::vector<int> parents;
    };
    // The objects of the sheet the file holds, in drawing order with a group's members right
    // after it; the others are reported.
    void objectsToWrite(xlsSheet* sheet, DrawingSheet& drawing);
    // The object and, for a group, its members still `unwritten` as `objectsToWrite` takes
    // them, at group depth `depth` inside the group at `parent`; false for nothing added.
    bool addInDrawingOrder(xlsGRObject* object, std::set<const xlsGRObject*>& unwritten, int parent, int depth,
                           DrawingSheet& drawing);
    void writeObjects5(xlsSheet* sheet);
    void collectDrawingSheets();
    const DrawingSheet* drawingOf(const xlsSheet* sheet) const;
    void writeBlip(xlsArtBytes& out, const xlsImageStruct* image, const std::vector<uint8_t>* data, bool pattern);
    void writeEmptyEntry(xlsArtBytes& out);
    int32_t paletteRgb(int32_t index) const;
    std::vector<DrawingSheet> m_drawingSheets;
    bool m_drawingsCollected = false;
    std::vector<int> m_writtenImages;
    std::map<std::pair<const xlsGRObject*, bool>, int> m_blips;
    std::vector<uint8_t> m_complex;  // the complex data of the property table being written
    int m_drawingId = 0;
    int m_shapeCount = 0;
};
