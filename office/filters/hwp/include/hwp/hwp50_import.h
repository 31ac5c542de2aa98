// CHwp50Import: the reader of HWP 5.0 documents (a compound file holding "FileHeader",
// "DocInfo" and the "BodyText" sections) into the editable document: the faces, character
// and paragraph shapes of the document information, then each section's paragraphs with
// their characters, controls and page definition, page by page as the viewer asks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hwp/hwp50_objects.h"
#include "hwp/hwp50_records.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/page_furniture.h"

class CLine;
class CParaAtt;
class CTextAtt;
class CLineList;
class CSectionInfomation;
class LoadOleFile;
class CBCell;
class CFrame;
class CImageObject;

namespace hwp {

struct tagHwp50CharShape {
    uint16_t faceIds[7] = {};
    int32_t baseSize = 1000;  // 1/100 point
    uint32_t property = 0;
    uint32_t textColour = 0;
    uint32_t shadeColour = 0xFFFFFFFF;  // none
    uint16_t borderFillId = 0;          // from 1; 0 none
};

struct tagHwp50ParaShape {
    uint32_t property1 = 0;
    int32_t left = 0, right = 0, indent = 0, above = 0, below = 0;  // twips
    int32_t lineSpacing = 160;
    uint16_t tabDefId = 0xFFFF;  // none
    uint16_t headId = 0;         // numbering or bullet, from 1
    uint16_t borderFillId = 0;   // from 1; 0 none
};

// A border/fill definition: the borders left, right, top and bottom, and the fill. Colours
// are the document's (through getColor), -1 none.
struct tagHwp50BorderFill {
    struct Side {
        uint8_t type = 0, width = 0;
        int32_t colour = -1;
    };
    uint16_t property = 0;
    Side sides[4];
    uint32_t fillKind = 0;  // bit 0 solid or pattern, bit 1 image, bit 2 gradient
    int32_t background = -1, patternColour = -1;
    int32_t patternType = -1;  // -1 no pattern
    Side diagonal;
    uint8_t gradientType = 0;
    int32_t gradientColours[2] = {-1, -1};
};

// A tab definition: its property and its tabs (positions in HWP units).
struct tagHwp50TabDef {
    uint32_t property = 0;
    std::vector<int32_t> positions;
    std::vector<uint8_t> types, fillTypes;
};

// A numbering: seven levels, each with its format (the caret and a level's digit stand for
// its number) and the running number of the paragraphs numbered so far.
struct CHwp50Number {
    struct Level {
        uint32_t property = 0;
        uint16_t widthAdjust = 0, distance = 0;
        uint32_t charShapeId = 0;
        std::u16string format;
        int32_t running = 0;
    };
    static constexpr int kLevels = 7;
    Level levels[kLevels];
    uint16_t start = 0;
};

struct tagHwp50Bullet {
    uint32_t property = 0;
    uint16_t widthAdjust = 0, distance = 0;
    uint32_t charShapeId = 0;
    char16_t character = 0;
};

// A style: its names, next style and shapes (ids from 0).
struct tagHwp50Style {
    std::u16string localName, englishName;
    uint8_t property = 0, nextStyle = 0;
    uint16_t languageId = 0, paraShapeId = 0, charShapeId = 0;
};

// A section's page in twips, as its page definition gives it; without one, the format's
// default: A4 with margins of 30 mm at the sides, 20 mm at the top and 15 mm below, and
// 15 mm for the header and the footer.
struct tagHwp50PageDef {
    int32_t width = 11906, height = 16838;
    int32_t left = 1701, right = 1701, top = 1134, bottom = 850, header = 850, footer = 850, gutter = 0;
    uint32_t property = 0;
    int32_t columns = 1, columnGap = 0;
};

class CHwp50Import : public FennikDocReader {
public:
    static constexpr int32_t kNotHwp = -4, kPassword = -5, kOutOfMemory = -1;

    CHwp50Import();
    ~CHwp50Import() override;

    int importFirst(FennikDoc& doc, const BString& name, int pageLimit) override;
    int importMore(FennikDoc& doc, int pageLimit) override;
    // The file's pages up to `pageLimit`, the first call opening it: 1, or 0 with the
    // document's error word set (-4 not an HWP 5.0 file, -5 a password, -1 memory).
    int doImportHwp(FennikDoc& doc, const BString& path, int pageLimit);
    // The same over a compound file in memory (kept by the caller while the reader lives).
    int doImportHwp(FennikDoc& doc, const void* image, uint32_t length, int pageLimit);

    // Units and conversions.
    static int32_t H50UNIT2TWIP(int64_t value);
    static int getPaperKind(int32_t width, int32_t height);
    static char16_t mapCode(char16_t code);
    // A tab definition record read as far as it goes, and its tabs given to a paragraph.
    static tagHwp50TabDef readTabDef(Hwp50Fields& f);
    static tagHwp50Style readStyle(Hwp50Fields& f);
    static CHwp50Number readNumbering(Hwp50Fields& f);
    static tagHwp50Bullet readBullet(Hwp50Fields& f);
    // The document's number style of an HWP number format.
    static int getNumType(uint32_t format);
    // The text a numbered paragraph of `level` starts with; the level's running number
    // counts it and the deeper levels start again.
    static std::u16string numberText(CHwp50Number& numbering, int level);
    static void convertTabs(const tagHwp50TabDef& def, CParaAtt& att);
    // A border/fill record; false when its fields run past the record (what was read kept).
    static bool readBoderFill(Hwp50Fields& f, tagHwp50BorderFill& out);
    // A border/fill given to a paragraph as its border and shading.
    static void convertBorder(const tagHwp50BorderFill& fill, CParaAtt& att);
    // The document's value of an HWP colour, line type, width class and fill pattern.
    static int32_t getColor(uint32_t colour);
    static int8_t getLineType(uint8_t type);
    static int32_t getLineWidth(uint8_t widthClass);
    static uint16_t getPatternType(int32_t pattern);
    // The pen's dash kind of an HWP line type, and the engine's arrow head of an HWP one.
    static uint8_t getDashType(uint8_t type);
    static int32_t getArrowType(uint32_t type);

    // The common properties of an object's control header, lengths in twips.
    static tagHwp50ExtendedCtrl readObjectCommonProperty(Hwp50Fields& f);
    // The "BinData" stream an entry names ("BIN" and the id in four hexadecimal digits, a
    // dot and the extension), a link's path; empty without an entry.
    static std::u16string readImageName(const tagHwp50BinData* entry);
    // The picture an OLE object's data presents (its presentation stream past its header,
    // its native data, or its contents); empty when it holds none of them.
    static std::vector<uint8_t> getOLEPresData(const std::vector<uint8_t>& data);
    // Frames scaled to a declared rectangle, a group's children fitted to the group, and a
    // group's children moved.
    static void reSizeObject(CFrame& frame, const BRect& declared);
    static void resizeObjs(CFrame& group);
    static void resetFrameData(CFrame& frame, double sx, double sy);
    static void convertGroupFramePos(CFrame& group, int32_t dx, int32_t dy);
    // Bounds that keep hostile objects finite: nesting of objects within objects, and cells
    // of one table.
    static constexpr int kDeepestObject = 32;
    static constexpr size_t kMostCells = 4096;

private:
    // The file opened by `open` on the first call, then read to `pageLimit` pages.
    int openedFile(FennikDoc& doc, int pageLimit, const std::function<void(LoadOleFile&)>& open);
    bool getFileHeader();
    bool readStream(const char* name, bool second, std::string& out);
    bool getDocInfo();
    void readDocInfo();
    int getBodyText(int pageLimit);
    // One paragraph of the section: false at the section's end.
    bool readOnePara();
    bool createOnePara(const std::vector<char16_t>& text, const std::vector<std::pair<uint32_t, uint32_t>>& runs,
                       uint16_t shape, uint8_t style, uint8_t breakType);
    // The document's style of an HWP style, made the first time it is asked for; the
    // standard style for one past the table.
    int32_t convertStyleAtt(uint16_t styleIndex);
    // The paragraph's number or bullet, when its shape asks for one, put before its text in
    // `attId` and its definition entered in the document's table.
    bool createBullet(uint16_t paraShape, uint16_t attId);
    void readPageDef(const std::vector<uint8_t>& body);
    void readColumnDef(const std::vector<uint8_t>& body);
    void fillSection(CSectionInfomation& info) const;
    bool setFirstPage();
    CLine* createLine();
    // A header's or footer's paragraphs, gathered while the body's paragraph is read, made
    // a frame of the page furniture at its end.
    void finishFurniture();
    int32_t furnitureOfSection();
    uint16_t getTextID(uint32_t charShape);
    // The shade of a character shape's text: its border/fill's background, then its own
    // shade colour; white text is shaded black.
    void shadeText(const tagHwp50CharShape& shape, CTextAtt& att) const;
    int getParaID(uint16_t paraShape);

    FennikDoc* doc = nullptr;
    std::unique_ptr<LoadOleFile> storage;
    Hwp50RecordSource source;
    bool compressed = false;
    bool first = true;
    // The document's properties give the section count; without them (a damaged DocInfo) the
    // sections are read until the first one missing.
    uint16_t sectionCount = 0;
    bool sectionsCounted = false;
    uint16_t sectionIndex = 0;
    bool sectionOpen = false;
    std::vector<uint32_t> idMappings;
    std::vector<std::u16string> hangulFaces, latinFaces;
    std::vector<tagHwp50CharShape> charShapes;
    std::vector<tagHwp50ParaShape> paraShapes;
    std::vector<tagHwp50TabDef> tabDefs;
    std::vector<tagHwp50BorderFill> borderFills;
    std::vector<tagHwp50Style> styles;
    std::vector<CHwp50Number> numberings;
    std::vector<tagHwp50Bullet> bullets;
    std::vector<int32_t> styleIds;  // the document's, by HWP style; 0 not yet made
    std::vector<uint16_t> textIds;
    tagHwp50PageDef page;
    bool pageReady = false;
    bool sectionPending = false;
    CLine* paraFirst = nullptr;
    CLine* last = nullptr;
    int64_t runningHeight = 0;
    int32_t estimatedPages = 1;
    bool memoryShort = false;
    // The next paragraph's header, read when the paragraph before it ended.
    tagHwp50RecordHeader pending;
    bool hasPending = false;
    // An automatic number's control: its kind (0 page, 1 footnote, 2 endnote, 3 figure,
    // 4 table, 5 equation) and number.
    struct AutoNumber {
        uint8_t kind = 0;
        uint16_t number = 0;
    };
    struct NestedPara {
        std::vector<char16_t> text;
        std::vector<std::pair<uint32_t, uint32_t>> runs;
        uint16_t shape = 0;
        uint8_t style = 0;
        std::vector<AutoNumber> numbers;
        // Its objects in the order of their controls, null where one gave no frame.
        std::vector<std::unique_ptr<CFrame>> objects;
    };
    using Objects = std::vector<std::unique_ptr<CFrame>>;
    // The objects of the paragraph being built, anchored where their characters stand.
    Objects* paraObjects = nullptr;
    size_t objectsTaken = 0;
    bool anchorObject(std::unique_ptr<CFrame> frame);

    // The record stream as the object readers walk it: the next header looked at and left
    // for the next reader, or taken with its body; a record's children read past.
    bool peekRecord(tagHwp50RecordHeader& header);
    bool takeRecord(tagHwp50RecordHeader& header, std::vector<uint8_t>& body);
    void skipChildren(uint16_t level);
    // The next record when it stands one level below `level` (and has the tag, when one is
    // given), taken with its body.
    bool takeChild(uint16_t level, tagHwp50RecordHeader& header, std::vector<uint8_t>& body, uint16_t tag = 0);
    // An image frame with its rectangle's plain shape, the picture's or the OLE object's.
    std::unique_ptr<CFrame> createPictureFrame(const BRect& rect);
    // The paragraphs of a list at `level` (at most `count`), with their objects.
    void readParaList(uint32_t count, uint16_t level, std::vector<NestedPara>& out);
    // Builds the paragraphs into the list (a cell's, a text box's), the body's paragraph
    // under way left as it was.
    void buildParagraphs(std::vector<NestedPara>& paragraphs, CLineList* list);
    // Whether a control is an object's: a table, a drawing, an equation or a form.
    static bool isObjectControl(uint32_t id);

    // Objects: the control header's object read and placed (null when it gives no frame).
    std::unique_ptr<CFrame> readExtendedCtrl(const tagHwp50RecordHeader& header, const std::vector<uint8_t>& body);
    // The object a control announces, read from the records below its header's `level`.
    std::unique_ptr<CFrame> readObject(uint32_t ctrlId, const BRect& rect, uint16_t level);
    void setFloatingInfo(const tagHwp50ExtendedCtrl& object, CFrame& frame) const;
    std::unique_ptr<CFrame> createFrame(uint8_t kind, const BRect& rect, bool anchored, bool withElement, bool image);
    // A caption's list header and paragraphs: a text box whose side is 0 left, 1 right, 2 top,
    // 3 bottom.
    struct Caption {
        std::unique_ptr<CFrame> frame;
        uint32_t side = 0;
        int32_t width = 0, gap = 0;
    };
    Caption readCaption(const std::vector<uint8_t>& body, uint16_t level);
    bool floatingFlag = false;
    int objectDepth = 0;
    int tableDepth = 0;

    // Tables.
    std::unique_ptr<CFrame> readTableInfo(const BRect& rect, uint16_t level);
    std::unique_ptr<CFrame> createTable(const tagHwp50Table& table, const BRect& rect, uint16_t level);
    bool readCellInfo(tagHwp50Cell& cell, uint16_t level, std::vector<NestedPara>& paragraphs);
    void setCellAttr(const tagHwp50Cell& record, CBCell& cell) const;
    const tagHwp50BorderFill* borderFill(uint16_t id) const;

    // Drawings.
    std::unique_ptr<CFrame> readShapeInfo(uint16_t level, bool inContainer);
    static size_t readShapeComponent(Hwp50Fields& f, tagHwp50ShapeComponent& component, bool inContainer);
    static size_t readDrawAttrInfo(Hwp50Fields& f, tagHwp50ShapeComponent& component);
    std::unique_ptr<CFrame> createDrawObject(const BRect& rect, tagHwp50ShapeComponent& component, uint16_t level);
    std::unique_ptr<CFrame> readLine(Hwp50Fields& f, const BRect& rect, const tagHwp50ShapeComponent& component);
    std::unique_ptr<CFrame> readRectangle(Hwp50Fields& f, BRect rect, const tagHwp50ShapeComponent& component);
    std::unique_ptr<CFrame> readEllipse(Hwp50Fields& f, const BRect& rect, const tagHwp50ShapeComponent& component);
    std::unique_ptr<CFrame> readArc(Hwp50Fields& f, const BRect& rect, const tagHwp50ShapeComponent& component);
    std::unique_ptr<CFrame> readPolygon(Hwp50Fields& f, const BRect& rect, const tagHwp50ShapeComponent& component);
    std::unique_ptr<CFrame> readCurve(Hwp50Fields& f, const BRect& rect, const tagHwp50ShapeComponent& component);
    std::unique_ptr<CFrame> readContainer(Hwp50Fields& f, const tagHwp50ShapeComponent& component, uint16_t level);
    std::unique_ptr<CFrame> readCtrlData(const BRect& rect, tagHwp50ShapeComponent& component, uint16_t level);
    std::unique_ptr<CFrame> createTextBox(Hwp50Fields& f, const BRect& rect, tagHwp50ShapeComponent& component,
                                          uint16_t level);
    std::unique_ptr<CFrame> readEqEdit(Hwp50Fields& f, const BRect& rect);
    void convertGrapAtt(CFrame& frame, const tagHwp50ShapeComponent& component);

    // Pictures and OLE objects.
    std::unique_ptr<CFrame> readPicture(Hwp50Fields& f, const BRect& rect, const tagHwp50ShapeComponent& component);
    std::unique_ptr<CFrame> readOle(Hwp50Fields& f, const BRect& rect, const tagHwp50ShapeComponent& component);
    int getImageStorage(const std::u16string& name, CImageObject& frame, const BRect& picture, bool crop,
                        const double fractions[4]);
    const tagHwp50BinData* binDataEntry(uint16_t id) const;
    std::vector<tagHwp50BinData> binData;
    bool binDataOpened = false;
    bool binDataMissing = false;
    // The automatic numbers of the paragraph being built, in the order of their controls.
    std::vector<AutoNumber> paraNumbers;
    // The text overlapping-character controls of the body's paragraph put in their place, in
    // the order of their controls: a ruby's base text, nothing for the others.
    std::vector<std::u16string> paraOverlaps;
    static std::u16string readTextOverlap(Hwp50Fields& f);
    static AutoNumber readAutoNumber(Hwp50Fields& f);
    struct FurnitureList {
        bool header = true;
        bool note = false;
        bool endnote = false;
        uint16_t number = 0;  // a note's, given by its reference
        uint32_t place = 0;   // 0 both sides' pages, 1 even, 2 odd
        uint16_t level = 0;
        std::vector<NestedPara> paragraphs;
    };
    std::unique_ptr<FurnitureList> furnitureList;
    // The paragraph's footnotes in order, and how many of them its references took.
    std::vector<std::unique_ptr<FurnitureList>> notesWaiting;
    size_t notesTaken = 0;
    uint16_t footnotes = 0, endnotes = 0;
    // The note whose paragraphs are being built (0 none): its number stands in them.
    uint16_t noteNumber = 0;
    uint8_t noteNumberKind = 0;
    // The endnotes' paragraphs, for the body's end.
    std::unique_ptr<CLineList> endnoteLines;
    CPageFurniture::Set furnitureSet;
    bool furnitureChanged = false;
    // The lines of a paragraph go here when set, not to the body.
    CLineList* target = nullptr;

    // A list's paragraphs built into `list`, the body's paragraph under way left as it was.
    void buildList(FurnitureList& from, CLineList* list);
    void buildNotes();
    // The endnotes' paragraphs moved to the body's end; false when there is no body.
    bool setEndNoteFrame();
};

}  // namespace hwp
