// CHwpImport: the reader of HWP 3.0 documents (a signature, the document information, a
// summary, an information block, then the body, deflated or plain: font names, styles, the
// paragraph list and the added information blocks) into the editable document, page by
// page as the viewer asks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hwp/hwp30_objects.h"
#include "hwp/hwp_common.h"
#include "hwp/hwp50_records.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/page_furniture.h"

class BRect;
class CBCell;
class CCellLine;
class CDrawPoly;
class CFrame;
class CFrameList;
class CLine;
class LoadOleFile;
class CLineList;
class CParaAtt;
class CSectionInfomation;

namespace hwp {

class CHwpImport : public FennikDocReader {
public:
    static constexpr int32_t kOutOfMemory = -1, kWrongSignature = -2, kNotHwp = -4, kPassword = -5;
    static constexpr size_t kSignatureLength = 30, kDocInfoLength = 128, kSummaryLength = 1008;
    static const uint8_t HwpIDStr[kSignatureLength];
    static constexpr size_t kParaHeaderLength = 43, kParaShapeLength = 187, kCharShapeLength = 31;
    static constexpr size_t kLineRecordLength = 14, kFontNameLength = 40, kStyleLength = 238;
    // Paragraph lists go no deeper in one another than this; deeper ones end the list.
    static constexpr int kDeepestList = 32;

    CHwpImport();
    ~CHwpImport() override;

    int importFirst(FennikDoc& doc, const BString& name, int pageLimit) override;
    int importMore(FennikDoc& doc, int pageLimit) override;
    // The file's pages up to `pageLimit` (INT_MAX: all), the first call opening it: 1, or 0
    // with the document's error word set (-2 another signature, -4 not a whole HWP 3.0
    // file, -5 a password, -1 memory).
    int doImportHwp(FennikDoc& doc, const BString& path, int pageLimit);
    // The same over the file's bytes in memory, kept by the caller while the reader lives.
    int doImportHwp(FennikDoc& doc, const void* image, uint32_t length, int pageLimit);
    // Whether the file began with this format's signature: a file that did not is another
    // reader's to try.
    bool signatureMatched() const { return matched; }

    // The text a date code's format gives for its year, month, day of the week (1 Monday),
    // day, hour and minute.
    struct DateValues {
        uint16_t year = 0, month = 0, weekday = 0, day = 0, hour = 0, minute = 0;
    };
    static std::u16string processDate(const std::u16string& format, const DateValues& values);
    // The text of an outline number's 62 bytes (nothing when its first word is 0).
    static std::u16string processOutline(const uint8_t* data);

private:
    int openedFile(FennikDoc& doc, int pageLimit);
    int doVerifyHwp();
    bool readFileInfo();
    bool readDocumentInfo();
    bool readDocumentSumInfo();
    bool readInfoBlock();
    bool doDecompHwp();
    int doParseHwp(int pageLimit);

    // The reading primitives over the body: the bytes delivered, and the little-endian
    // fields, their all-ones value once the data runs out.
    size_t readData(void* out, size_t n);
    bool skipBytes(uint64_t n);
    uint8_t readBYTE();
    int8_t readCHAR() { return static_cast<int8_t>(readBYTE()); }
    uint16_t readWORD();
    int16_t readSHORT() { return static_cast<int16_t>(readWORD()); }
    uint32_t readDWORD();
    int32_t readINT() { return static_cast<int32_t>(readDWORD()); }

    bool readFontNameInfo();
    bool readStyleInfo();
    // The paragraphs of a list until its end: into the body (`list` null, `skip` clear), or
    // read and dropped (`skip` set). 0 when the list could not be read to its end.
    int readParaList(bool skip, int64_t& counter);
    int readOnePara(bool skip, int64_t& counter);
    int skipParaList(int64_t& counter) { return readParaList(true, counter); }
    int skipOnePara(int64_t& counter) { return readOnePara(true, counter); }
    // A bookmark's name and word, read and not kept (nothing in the document marks it): the
    // bytes taken, 0 when the data ran out.
    int processBookMark(int64_t& counter);
    // The first page-number character places the numbers the pages show: the bytes taken.
    int processPageNum(uint16_t attId, int64_t& counter);
    // One entry a character of `text`, with the attribute and link.
    bool addNode(const std::u16string& text, uint16_t attId, bool skip, uint8_t linkType = 0, uint8_t subType = 0);
    // The lines the footnotes go to: page 1's footnote frame, where the layout places them
    // by their references.
    CLineList* setNoteFrame();
    // A paragraph shape's border and shade given to the attribute.
    static void setParaBorder(const uint8_t* shape, CParaAtt& att);
    // A note's data and paragraphs: its reference in the body, its paragraphs numbered in
    // the footnote frame or, for an endnote, kept for the body's end.
    bool processNote(uint16_t attId, bool skip, int64_t& counter);
    // A header's or footer's data and paragraphs: a frame of the page furniture for all,
    // even or odd pages, from the page it stands on.
    bool processHeaderFooter(bool skip, int64_t& counter);
    // A nested paragraph list read into `lines`, the body's state kept aside meanwhile.
    bool readListInto(CLineList* lines, int64_t& counter);
    // The furniture set made the pages' from where the body stands.
    bool furnishPages();
    bool readAddedInfoBlock();
    // One added block: false after the last one.
    bool readOneAddedInfo();
    // The background block: its colour taken.
    bool readBackground(uint32_t length);

    // A special character of the text: 1 handled (with the further units it occupied in
    // `extraUnits`), 0 not one, -1 its data could not be read (the list ends).
    int processSpecialCode(uint16_t code, uint16_t attId, bool skip, int& extraUnits, int64_t& counter);
    bool readDateCode(uint16_t attId, bool skip, int64_t& counter);

    // Boxes: a table or a formula's or hypertext's text frame, read whole (its cells'
    // paragraph lists too) whatever it builds; null when it builds nothing.
    std::unique_ptr<CFrame> processTable(bool skip, int64_t& counter);
    static tagHwp30BoxHead readHwp30TableHead(const uint8_t* data);
    static tagHwp30Cell readHwp30CellInfo(const uint8_t* data);
    std::unique_ptr<CFrame> createTable(const tagHwp30BoxHead& head, const std::vector<tagHwp30Cell>& cells, bool skip,
                                        int64_t& counter);
    std::unique_ptr<CFrame> createNumericalORHyper(const tagHwp30BoxHead& head, const std::vector<tagHwp30Cell>& cells,
                                                   bool skip, int64_t& counter);
    void setHwpCellInfo(CBCell& cell, const tagHwp30Cell& record) const;
    static void setCellMargin(CBCell& cell, const tagHwp30BoxHead& head);
    static void setCellLineType(CCellLine& line, uint8_t kind);
    // A border kind's width (twips) and style word; false for a kind that draws no line.
    static bool readCellBorderWidthType(uint8_t kind, int32_t& width, uint32_t& style);
    // A cell's or text frame's paragraphs read into `lines` (as a field's text when `field`
    // is set), or read and dropped.
    bool readBoxList(CLineList* lines, bool skip, int32_t columnWidth, int64_t& counter, bool field = false);
    // A frame that does not flow with the text placed by its wrap, position kind and offsets.
    void setFloatingInfo(CFrame& frame, uint8_t wrap, uint8_t kind, int16_t x, int16_t y) const;

    // Pictures, OLE objects and drawings (code 11), and lines (code 14).
    std::unique_ptr<CFrame> processDrawing(bool skip, int64_t& counter);
    static tagHwp30Picture readImageInfo(const uint8_t* data);
    std::unique_ptr<CFrame> createDrawing(const tagHwp30Picture& record, bool skip, int64_t& counter);
    // An object the text runs over goes behind the text unless it is in front of it.
    static void setInFront(CFrame& frame, const tagHwp30Picture& record, bool inFront);
    std::unique_ptr<CFrame> createImageFrame(const tagHwp30Picture& record);
    std::unique_ptr<CFrame> createOLEFrame(const tagHwp30Picture& record);
    std::unique_ptr<CFrame> createPictureFrame(const BRect& rect, bool anchored, const std::u16string& name);
    // Picture data given to the image frames of that name; the frame that took it, or null.
    CFrame* remapImage(const std::u16string& name, const std::vector<uint8_t>& data);
    CFrame* remapImageGroupFrame(CFrameList& frames, const std::u16string& name, const std::vector<uint8_t>& data);
    static std::vector<uint8_t> getOLEPresData(LoadOleFile& file, const std::string& storage);
    std::unique_ptr<CFrame> processLineOfFrame(int64_t& counter);
    std::unique_ptr<CFrame> setHwpFillImage(std::unique_ptr<CFrame> frame, const std::u16string& name, bool tiled);
    bool readEmbeddedPicture(uint32_t length);
    bool readOleBlock(uint32_t length);

    // Drawings: a tree of objects after a picture record of kind 3.
    std::unique_ptr<CFrame> createDrawObjFrame(const tagHwp30Picture& record, bool skip, int64_t& counter);
    bool readDrawFrameHeader(uint32_t& attribute, int64_t& counter);
    // An object's header and its optional blocks: false when the data ran out.
    bool readDrawCommonHeader(tagHwp30DrawObject& object, int64_t& counter);
    std::unique_ptr<CFrame> readDrawObjInfo(bool anchored, bool skip, int64_t& counter);
    std::unique_ptr<CFrame> readGroupDrawObjInfo(const tagHwp30DrawObject& object, bool anchored, bool skip,
                                                 int64_t& counter);
    std::unique_ptr<CFrame> readOneDrawObjInfo(const tagHwp30DrawObject& object, bool anchored, bool skip,
                                               int64_t& counter);
    std::unique_ptr<CFrame> createDrawLine(const tagHwp30DrawObject& object, bool anchored, int64_t& counter);
    std::unique_ptr<CFrame> createDrawRectangle(const tagHwp30DrawObject& object, bool anchored, bool skip,
                                                int64_t& counter);
    std::unique_ptr<CFrame> createDrawEllipse(const tagHwp30DrawObject& object, bool anchored, bool skip,
                                              int64_t& counter);
    std::unique_ptr<CFrame> createDrawArc(const tagHwp30DrawObject& object, bool anchored, bool skip, int64_t& counter);
    std::unique_ptr<CFrame> createDrawPolygon(const tagHwp30DrawObject& object, bool anchored, int64_t& counter);
    std::unique_ptr<CFrame> createDrawTextbox(const tagHwp30DrawObject& object, bool anchored, bool skip,
                                              int64_t& counter);
    std::unique_ptr<CFrame> createDrawCurvedPolygon(const tagHwp30DrawObject& object, bool anchored, int64_t& counter);
    std::unique_ptr<CFrame> createDrawTransEllipse(const tagHwp30DrawObject& object, bool anchored, bool skip,
                                                   int64_t& counter);
    std::unique_ptr<CFrame> createDrawTransArc(const tagHwp30DrawObject& object, bool anchored, bool skip,
                                               int64_t& counter);
    std::unique_ptr<CFrame> createDrawTransPolygon(const tagHwp30DrawObject& object, bool anchored, int64_t& counter);
    // A shape's frame: its preset over the object's rectangle, its text read when it holds one.
    std::unique_ptr<CFrame> createDrawShape(const tagHwp30DrawObject& object, int preset, bool anchored, bool skip,
                                            int64_t& counter);
    std::unique_ptr<CFrame> readDrawPoints(const tagHwp30DrawObject& object, bool anchored, bool curve,
                                           int64_t& counter);
    static void setDrawAttribute(CFrame& frame, const tagHwp30DrawObject& object);
    static void setHwpGradient(CFrame& frame, uint32_t fore, uint32_t back, uint32_t kind);
    static void setPolyAttribute(int kind, CDrawPoly& polygon);
    // The pen's dash kind and line style of a drawing's line style.
    static void getLineType(int32_t style, uint8_t& kind, uint8_t& lineStyle);
    bool skipDrawObjInfo(int64_t& counter);
    // A length-prefixed block: its first byte (the direction), the rest read past.
    bool readDirectionBlock(uint8_t& direction, int64_t& counter);
    // The bytes of a drawing's data, counted down; false when they ran out.
    bool takeDrawBytes(void* out, size_t n, int64_t& counter);
    bool skipDrawBytes(uint64_t n, int64_t& counter);

    // An anchor of the frame at the end of the line the text stands in.
    bool anchorFrame(std::unique_ptr<CFrame> frame, bool skip);
    // The line the next entry goes in, a new one when the last is full or ended.
    CLine* entryLine();
    bool append(char16_t code, uint16_t attId, bool skip, uint8_t linkType = 0, uint8_t subType = 0);
    CLine* createLine();
    bool setFirstPage();
    void fillSection(CSectionInfomation& info) const;
    int setParaAtt(const uint8_t* shape);
    uint16_t setTextAtt(const uint8_t* shape);
    // The page estimate grows by the line heights the file records.
    void addHeight(int64_t twips, bool pageBreak);

    FennikDoc* doc = nullptr;
    std::string file;
    const uint8_t* image = nullptr;
    size_t imageLength = 0;
    size_t position = 0;  // in the image, up to the body
    Hwp50RecordSource body;
    bool first = true;
    bool matched = false;
    bool headRead = false;
    bool memoryShort = false;
    bool bodyEnded = false;
    uint8_t docInfo[kDocInfoLength] = {};
    std::vector<std::u16string> hangulFonts, latinFonts, styleNames;
    std::map<std::string, uint16_t> textIds;
    int currentParaId = 0;
    int depth = 0;
    int columns = 1;
    int32_t columnGap = 0;
    bool pageReady = false;
    bool sectionPending = false;
    CLine* last = nullptr;
    CLine* paraFirst = nullptr;
    int64_t runningHeight = 0;
    int32_t estimatedPages = 1;
    // The list a nested paragraph list goes to (null: the body), and, while a note is read,
    // its number and kind (CTextProc's note number kinds).
    CLineList* target = nullptr;
    uint16_t noteNumber = 0;
    uint8_t noteKind = 0;
    bool noteMarkPending = false;
    bool afterAutoNumber = false;
    uint16_t footnotes = 0, endnotes = 0;
    std::unique_ptr<CLineList> endnoteLines;
    // The width of the table column whose paragraphs are read (0 none): a left margin past it
    // is not kept.
    int32_t tableColumnWidth = 0;
    // A formula's or hypertext's text is read: its characters are the field's.
    bool fieldText = false;
    // The data of a box, picture or line ran out: the paragraph list ends.
    bool objectCut = false;
    // A drawing header claimed more than the file: no further drawing object is built.
    bool drawingCorrupt = false;
    int drawDepth = 0;
    int32_t objectsAnchored = 0;
    // Where the drawing being read ends, by the byte counter.
    int64_t drawEnd = 0;
    // The OLE objects' names (before their 'O'), for the OLE block at the body's end.
    std::vector<std::u16string> oleNames;
    // Only the first page-number character places the numbers.
    bool pageNumberPending = true;
    CHwpHeaderFooter headerFooter;
    CPageFurniture::Set furnitureSet;
    int32_t furniture = CPageFurniture::kNone;
};

}  // namespace hwp
