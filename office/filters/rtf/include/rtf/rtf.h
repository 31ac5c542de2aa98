// CRtf: the RTF reader. It reads the file's groups and control words into lines of the
// editable document: characters with the text attributes their fonts, sizes, colours and
// styles give, paragraph attributes with indents, spacing, alignment and tab stops, page
// breaks, and the page size, margins and columns of each section. It stops once the pages
// asked are passed and goes on from there at the next call.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "rtf/rtf_scanner.h"
#include "wordproc/page_furniture.h"

class BRect;
class BString;
class CBTable;
class CFrame;
class CLine;
class CLineList;
class CParaAtt;
class CSectionInfomation;
class CTextAtt;
class FennikDoc;

namespace rtf {

// A run's character formatting as the control words leave it.
struct CRtfTextAtt {
    static constexpr uint8_t kItalic = 0x01, kBold = 0x02, kUnderline = 0x04, kSuperscript = 0x20, kSubscript = 0x40,
                             kStrike = 0x80;
    int32_t font = -1;
    uint16_t size = 200;  // twips
    uint32_t color = 0;   // 0x00BBGGRR
    uint8_t style = 0;
    bool hidden = false;
    bool caps = false;
    bool operator==(const CRtfTextAtt&) const = default;
};

struct CRtfTabStop {
    int32_t position = 0;
    uint8_t kind = 0;  // 0 left, 1 right, 2 centre, 3 decimal
    char16_t leader = 0;
};

// A paragraph's border as the control words leave it: the sides drawn, and one line for
// them all (the document keeps one), that of the side named last.
struct CRtfBorder {
    static constexpr uint8_t kTop = 1, kBottom = 2, kLeft = 4, kRight = 8;
    uint8_t sides = 0;
    int8_t dash = 1;      // 1 solid, 2 dotted, 4 dashed, 5 dash-dot, 9 dash-dot-dot
    int8_t compound = 1;  // 1 single, 2 double
    int32_t width = 15;   // twips
    uint32_t colour = 0;
    // Kept between the text and each side (top, bottom, left, right), twips.
    int32_t space[4] = {0, 0, 0, 0};
    // The side `\brsp` and the line words go to: an index of `space`, -1 none yet.
    int8_t side = -1;
    bool operator==(const CRtfBorder&) const = default;
};

// A positioned paragraph's frame: where it stands, relative to what, how large and how the
// text around it flows. Paragraphs of one frame share one text box.
struct CRtfFrame {
    // The document's references: 0 page, 1 margin, 2 paragraph, 4 column.
    enum Relation : uint8_t { kPage = 0, kMargin = 1, kParagraph = 2, kColumn = 4 };
    // The document's wraps: 1 beside the frame, 2 above and below it only, 0 none.
    enum Wrap : uint8_t { kNoWrap = 0, kAround = 1, kTopAndBottom = 2 };
    int32_t x = 0, y = 0;
    uint8_t horizontal = kColumn, vertical = kMargin;
    // `\absw`: 0 the column's width; `\absh`: 0 the text's height, above 0 at least that,
    // below 0 exactly its absolute value.
    int32_t width = 0, height = 0;
    int32_t distanceX = 0, distanceY = 0;
    uint8_t wrap = kAround;
    bool placed = false;  // a position or size word was read
    bool operator==(const CRtfFrame&) const = default;
    // A frame word applied (its parameter held to the page); false for any other word.
    bool PutFrameAtt(Word word, int32_t p);
    // No position word read: the paragraph flows with the body.
    bool IsEmpty() const { return !placed; }
    // The same frame as another paragraph's: the two share a box.
    bool IsIdentify(const CRtfFrame& other) const { return *this == other; }
    // Where on the page it stands (twips from the page's corner), given the margins and
    // the column's width, as the layout first places it.
    void GetFrameXY(int32_t leftMargin, int32_t topMargin, int32_t columnWidth, int32_t& outX, int32_t& outY,
                    int32_t& right, int32_t& bottom) const;
};

// A shape (`\shp`) or an older drawing object (`\do`) as its words describe it: the preset
// shape it draws, its box and what the box is placed by, its line, fill, turn and flips, and
// the paragraphs of its text.
struct CRtfDrawing {
    static constexpr int32_t kRectangle = 1, kEllipse = 3, kRoundRectangle = 2, kLine = 20, kConnector = 32,
                             kTextBox = 202;
    int32_t shapeType = kRectangle;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    uint8_t horizontal = CRtfFrame::kColumn, vertical = CRtfFrame::kParagraph;
    uint8_t wrap = CRtfFrame::kAround;
    bool filled = true, lined = true;
    uint32_t fillColour = 0xFFFFFF, lineColour = 0;  // 0x00BBGGRR
    int32_t lineWidth = 15;                          // twips
    int32_t rotation = 0;                            // whole degrees
    bool flipH = false, flipV = false;
    // A drawing object's line: its points given so far (the first two count).
    int32_t points = 0, pointX[2] = {0, 0}, pointY[2] = {0, 0};
    bool IsLine() const { return shapeType == kLine || shapeType == kConnector; }
    // A picture shape: its result group shows it.
    bool picture = false;
    std::vector<std::u16string> text;
};

// A paragraph's formatting as the control words leave it.
struct CRtfParaAtt {
    static constexpr int kTabs = 10;
    int32_t left = 0, right = 0, first = 0;
    int32_t before = 0, after = 0;
    int32_t lineSpace = 0;
    bool multiple = false;
    uint8_t align = 0;  // 0 left, 1 right, 2 centre, 3 justified, 4 distributed
    CRtfTabStop tabs[kTabs];
    int tabCount = 0;
    // The kind and leader the next `\tx` takes.
    CRtfTabStop nextTab;
    bool pageBreakBefore = false;
    bool inTable = false;
    CRtfBorder border;
    // CParaAtt's keep bits: together, with the next, widow control.
    uint32_t keep = 0;
    CRtfFrame frame;
};

struct CRtfFontData {
    int32_t number = 0;
    int32_t charset = 0;
    std::string name;  // the file's bytes, in the charset's code page
    uint16_t documentId = 0;
};

// A table cell's definition in its row's `\trowd`: where it ends, its fill, the sides it
// draws and whether it starts or goes on a vertical merge.
struct CRtfCellDef {
    static constexpr uint8_t kTop = 1, kBottom = 2, kLeft = 4, kRight = 8;
    int32_t right = 0;
    int32_t fill = -1;
    uint8_t sides = 0;
    int32_t borderWidth = 10;
    uint32_t borderColour = 0;
    bool mergeFirst = false, merged = false;
};

// A cell read: its definition and its paragraphs' lines, waiting for the table.
struct CRtfCell {
    CRtfCellDef def;
    std::unique_ptr<CLineList> lines;
    int64_t height = 0;
};

struct CRtfRow {
    std::vector<CRtfCell> cells;
    int32_t left = 0, height = 0, padding = 108;
};

// A section's page as the control words leave it (RTF's own defaults: Letter, margins of
// 1.25 and 1 inches, one column).
struct CRtfSection {
    int32_t pageWidth = 12240, pageHeight = 15840;
    int32_t left = 1800, top = 1440, right = 1800, bottom = 1440;
    int32_t columns = 1, columnGap = 720;
    uint8_t start = 0;  // CSectionInfomation::StartKind
    bool landscape = false;
    int32_t headerDistance = 720, footerDistance = 720;
    bool titlePage = false;
};

// Bytes of the file in a code page (65001 UTF-8; pages the engine does not convert are
// read as the Western page).
std::u16string Decode(const std::string& bytes, int codePage);

// A picture's size: its goal in whole hundreds of twips, times its scale in per cent.
int32_t PictureExtent(int32_t goal, int32_t scale);

class CRtf {
public:
    // Characters of one line of the document, as the other importers make them.
    static constexpr int kLineCharacters = 128;
    // Text is converted in runs of at most this many bytes: a longer text comes in pieces.
    static constexpr size_t kRunBytes = 2044;
    // Groups deeper than this keep the formatting of the one above them.
    static constexpr size_t kMaxDepth = 1024;

    explicit CRtf(FennikDoc& doc);
    ~CRtf();
    CRtf(const CRtf&) = delete;
    CRtf& operator=(const CRtf&) = delete;

    // The first call loads and checks the file and reads to `pageLimit` pages; later calls
    // go on. 1, or 0: not an RTF file, or memory ran out.
    int readRtf(const BString& path, int pageLimit);
    // The same over bytes in memory (copied).
    int readRtf(const char* bytes, size_t size, int pageLimit);
    bool complete() const { return finished; }

    // A page's size id: 1 Letter, 4 A4, ..., 11 any other.
    static int getPaperSizeID(int32_t width, int32_t height);
    // A face as the file names it, as the document keeps it.
    static std::string faceName(std::string name);

private:
    enum class Destination : uint8_t { kBody, kFontTable, kColorTable };
    struct Group {
        CRtfTextAtt text;
        CRtfParaAtt para;
        Destination destination = Destination::kBody;
        int32_t unicodeSkip = 1;
    };

    int InitRTFFile(const BString& path);
    int FileCheck();
    int readRtfContent(int pageLimit);
    // One token of the body; false ends the step (memory ran out).
    bool RTFParserTag(const Token& token);
    bool Default_Tag(const Token& token);
    void PutTextAtt(const Token& token);
    void PutParaAtt(const Token& token);
    void PutBorderAtt(CRtfBorder& border, const Token& token);
    void FontTable_Tag(const Token& token);
    void colorTable_Tag(const Token& token);
    void BraceOpen();
    void BraceClose();
    // Past the rest of the group open now, its text kept in `text` when one is given.
    void RemoveGroup(std::string* text = nullptr);
    // Text bytes into the run, under the current attributes.
    bool StrGenerator(const std::string& bytes);
    // The run converted into the document's characters.
    bool PutStrFromData();
    bool convertText(const std::u16string& text, uint16_t attId);
    bool appendUnit(char16_t unit);
    // A paragraph's end (`breakKind`: 0 paragraph, 2 page break).
    bool par_Tag(uint8_t breakKind);
    bool line_Tag();
    CLine* createNewLine();
    // A new line of the paragraph under way at the end of `list`.
    CLine* appendParagraphLine(CLineList* list);
    bool setFirstPage();
    void fillSection(CSectionInfomation& info) const;
    int codePageOf(int32_t font) const;
    const CRtfFontData* fontOf(int32_t number) const;
    uint16_t getTextID(const CRtfTextAtt& att);
    void convertTextAtt(CTextAtt& out, const CRtfTextAtt& att);
    int getParaID(const CRtfParaAtt& att);
    void convertParaAtt(CParaAtt& out, const CRtfParaAtt& att) const;
    void noteParagraphHeight(bool pageBreak);
    // The estimate of the text height moved on by `height` (to the next page's top after a
    // page break); the pages it passes counted.
    void addHeight(int64_t height, bool pageBreak);
    Group& top() { return groups.back(); }
    // Tables: a row's definitions, a cell's end, a row's end, and the rows read made the
    // document's table in a line of its own.
    void TableDef_Tag(const Token& token);
    bool cell_Tag();
    bool row_Tag();
    bool createTable();
    CLineList* cellLines();
    // Headers and footers: the group read into a frame of the page furniture, and the set
    // of the section under way.
    bool headerFooter_Tag(const Token& token);
    bool endHeaderFooter();
    int32_t furnitureOfSection();
    // A field's instruction read; a page number's field shows the page's own number.
    void fieldInstruction();
    bool fieldResult();
    // Pictures: the group's data into a file of the import's own folder, shown in an image
    // frame standing in the text.
    bool pict_Tag();
    // Footnotes: the reference in the body, the note's paragraphs in the page's footnote
    // frame, numbered.
    bool footnote_Tag();
    bool endFootnote();
    // `\ftnalt` right after `\footnote`: the note is an endnote, numbered on its own; its
    // lines wait in the endnote list for the page's end.
    void ftnalt_Tag();
    // The waiting endnotes moved to the body's end; a page break that ended the body's last
    // paragraph moves to the last of them. False when memory fails.
    bool AttachNoteList();
    // The paragraph under way set aside while another list is read, and taken back.
    struct SetAside {
        CLine* paraFirst = nullptr;
        CLine* last = nullptr;
        int64_t paraWidth = 0;
        int32_t paraLargest = 0;
    };
    SetAside setParagraphAside();
    void takeParagraphBack(const SetAside& aside);
    bool appendNoteMark(uint16_t number, uint8_t kind);
    std::string pictureFolder();
    // Positioned paragraphs: the lines of those of one frame collect in a text box, which
    // stands anchored in the next line of the body.
    CLine* TextFrame();
    bool startBox();
    void endBox();
    bool anchorWaitingBoxes(CLine* line, uint16_t index);
    // Bookmarks: a start or an end group's name, marked where the text stands.
    bool Bookmarkstart_Tag(bool start);
    bool anchorBoxesAtTheEnd();
    // Shapes and drawing objects: the group read into a drawing, made a frame of its preset
    // shape anchored in the text where it stands.
    bool shp_Tag();
    bool do_Tag();
    // The rest of a shape's or drawing object's group; false when memory fails.
    bool ImportDrawing(CRtfDrawing& drawing);
    void Draw_Tag(CRtfDrawing& drawing, const Token& token);
    void DrawingAtt_Tag(CRtfDrawing& drawing, const std::string& name, const std::string& value);
    bool DrawingObject(const CRtfDrawing& drawing);
    // The frame's drawing: a line's object, else the preset shape; false when memory fails.
    static bool setDrawing(CFrame& frame, const CRtfDrawing& drawing, const BRect& rect);
    // A drawing's frame anchored where the text stands.
    bool anchorDrawing(std::unique_ptr<CFrame> frame);
    bool appendMark(uint16_t code, uint8_t linkType, uint8_t subType);

    FennikDoc& doc;
    std::string file;
    RtfScanner scanner{nullptr, 0};
    bool loaded = false;
    bool finished = false;
    bool memoryShort = false;
    std::vector<Group> groups;
    // Groups opened past kMaxDepth, read as part of the deepest kept one.
    size_t deeperGroups = 0;
    int32_t codePage = 0;
    int32_t skipFallback = 0;
    std::vector<CRtfFontData> fonts;
    // The place in `fonts` of each number's first entry, kept in step with it.
    std::unordered_map<int32_t, size_t> fontByNumber;
    bool fontUnderWay = false;
    int32_t defaultFont = -1;
    std::vector<uint32_t> colors;
    uint32_t colorUnderWay = 0;
    bool colorGiven = false;
    CRtfSection documentSection, section;
    bool sectionPending = false;
    bool pageReady = false;
    // The run: bytes under `applied`, converted at the flush.
    std::string run;
    CRtfTextAtt applied;
    // The paragraph being built: its first and last lines, and its height's estimate.
    CLine* paraFirst = nullptr;
    CLine* last = nullptr;
    int64_t paraWidth = 0;
    int32_t paraLargest = 0;
    int64_t runningHeight = 0;
    int32_t pageTextHeight = 1;
    int32_t frameWidth = 1;
    int32_t estimatedPages = 1;
    // The table under way: the definitions of the last `\trowd`, the one being defined, the
    // row being read and the rows read.
    std::vector<CRtfCellDef> cellDefs;
    CRtfCellDef cellUnderWay;
    CRtfRow rowUnderWay;
    bool cellOpen = false;
    std::vector<CRtfRow> tableRows;
    int64_t cellHeight = 0;
    // The header or footer being read: its frame, the group depth that ends it, its place,
    // and the body's paragraph under way, set aside.
    struct Furniture {
        std::unique_ptr<CFrame> frame;
        size_t depth = 0;
        Word word = Word::kUnknown;
        SetAside body;
    };
    std::unique_ptr<Furniture> furniture;
    CPageFurniture::Set furnitureSet;
    bool furnitureChanged = false;
    bool pageField = false;
    std::string pictures;  // the import's own folder, made with its first; the document removes it
    int32_t pictureCount = 0;
    // The footnote being read: the frame its lines go to, the group depth that ends it, its
    // number and the body's paragraph set aside.
    struct Note {
        CLineList* lines = nullptr;
        uint8_t numberKind = 0;
        size_t depth = 0;
        uint16_t number = 0;
        SetAside body;
    };
    std::unique_ptr<Note> note;
    uint16_t footnotes = 0;
    uint16_t endnotes = 0;
    std::unique_ptr<CLineList> endnoteLines;
    // Where the border words go: the paragraph's border, or the cell being defined.
    enum class BorderTarget : uint8_t { kParagraph, kCell };
    BorderTarget borderTarget = BorderTarget::kParagraph;
    // The text box of the positioned paragraphs being read, and those read, waiting for the
    // body's next line.
    struct Box {
        std::unique_ptr<CFrame> frame;
        CRtfFrame record;
        SetAside body;
    };
    std::unique_ptr<Box> box;
    std::vector<std::unique_ptr<CFrame>> waitingBoxes;
};

}  // namespace rtf
