// CDocxConv: the body of word/document.xml into the editable document. It is the XML
// receiver of the document part's second pass: paragraphs become lines of characters with
// interned text and paragraph attributes, sections become the section records the layout
// applies, tables their cells' paragraphs. It keeps a running estimate of the text height
// so that it can stop (suspend the parser) once the pages asked for are converted, and go
// on from there at the next call.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "docx/docx_section.h"
#include "docx/docx_util.h"
#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "ooxml/package_pictures.h"
#include "opc/xml_glue.h"
#include "wordproc/font_line_height.h"
#include "wordproc/para_att.h"
#include "wordproc/text_att.h"

class CBCell;
class CBTable;
class CCellLine;
class CColumn;
class CDocxCell;
class CDocxDraw;
class CDocxDrawing;
class BCCustomGeometry;
class BCOfficeXBlipFillStyle;
class BCOfficeXFillStyle;
struct FennikOfficeXLineEnd;
class BCOfficeXGradientFillStyle;
class BCOfficeXGraphicChart;
class BCOfficeXLineStyle;
class BCOfficeXShape;
class BCOfficeXShapeGroup;
class BCOfficeXShapePic;
class BCOfficeXShapeStyleRef;
class BCOfficeXTextBodyProp;
class BCOfficeXTextRunProp;
class BCOfficeXTextParagraph;
class CDocxDrawAttr;
struct CDocxDrawArrow;
struct CDocxDrawFill;
struct CDocxDrawFillExt;
class CDocxDrawLine;
class CDocxDrawPolyLine;
class CDocxDrawStyle;
class CBullet;
class CDocxGroup;
class CDocxShape;
class CGrapAtt;
class CShape;
enum class DocxVmlKind : uint8_t;
namespace shape_geometry {
struct _tagShapeVertices;
struct _tagShapeSegment;
struct _tagCSCalculation;
}  // namespace shape_geometry
class CDocxHeaderFooter;
class CFrame;
class CImageObject;
class CDocxLevel;
class CDocxLoader;
class CDocxNumPr;
class CDocxPara;
class CDocxParaAtt;
class CDocxSection;
class CDocxTable;
class CDocxTblPr;
class CDocxTextAtt;
class CLine;
class CLineList;
class CPage;
class CSectionInfomation;
class FennikDoc;
class FennikPackage;
class PackageRelationship;

// The column layout of a section as the document takes it: margins made positive (the
// gutter on the left), at least one column and no more than the text width holds.
struct DocxColumns {
    int32_t left, top, right, bottom;
    int32_t count;
    int32_t spacing;
    int32_t width;  // of each equal column
    bool equal;
};

// The page a floating drawing is placed on: its size and margins (twips).
struct DocxPageBox {
    int32_t width, height, left, right, top, bottom;
};

// A picture's crop: the fractions of its size cut off each side.
struct DocxCrop {
    double left = 0, top = 0, right = 0, bottom = 0;
};

class CDocxConv : public TqCallbackBase {
public:
    // The deepest table nesting kept as tables; deeper tables are flattened into the cell
    // that holds them.
    static constexpr int kMaxTableDepth = 8;
    // Page sizes held to what a page can be: a page of 0 or of 2^31 twips cannot be laid out.
    static constexpr int32_t kSmallestPage = 720;
    static constexpr int32_t kLargestPage = 31680;
    static constexpr int32_t kLargestPageLimit = 0x7FFFFFFF;

    CDocxConv(FennikDoc* doc, CDocxLoader* loader, FennikPackage* package);
    ~CDocxConv() override;
    CDocxConv(const CDocxConv&) = delete;
    CDocxConv& operator=(const CDocxConv&) = delete;

    // The first call converts up to `pageLimit` pages, later calls go on from where the
    // previous one stopped; 1, or 0 when the document part cannot be read.
    int convertDocxToZad(tagCallbackParam* param, int pageLimit);
    bool complete() const { return bodyDone; }

    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    int RootChildReadStart(TQ_XML_Parser_Callback_Info* info);
    int RootChildReadEnd(TQ_XML_Parser_Callback_Info* info);
    // A cell's paragraphs and nested tables go into its own lines while it is read (those
    // of a table flattened into it too).
    void enterCell(CDocxCell* cell);
    void leaveCell(CDocxCell* cell);
    int cellChildStart(CDocxCell* cell, TQ_XML_Parser_Callback_Info* info);
    int cellChildEnd(CDocxCell* cell, TQ_XML_Parser_Callback_Info* info);

    // Sections and pages.
    static DocxColumns createColumn(const CDocxSection& section);
    static int32_t pagedSize(int32_t size);
    static int getPaperSizeID(const CDocxSection& section);
    void fillSection(CSectionInfomation& info, const CDocxSection& section) const;
    // False when its frames could not be made.
    bool setFirstPage(const CDocxSection& section);
    // Page borders: a line frame on the master page for each side shown; a later section's
    // own master page (1 while no section has had borders; -1 when memory was refused).
    static bool hasPageBorders(const CDocxSection& section);
    bool createPageBorders(CPage* master, const CDocxSection& section);
    int32_t masterPageFor(const CDocxSection& section);
    bool bordersSeen = false;

    // Links and bookmarks. The target of the document part's hyperlink relationship of that
    // id (relationships of other types are no hyperlinks), empty when there is none.
    BString getRelationHyperLinkName(const char* id);
    // The same in the footnotes part's relationships (`footnotePart` not 0) or the endnotes
    // part's, each read once.
    BString getRelationHyperLinkName_Note(char footnotePart, const char* id);
    // The same in a header or footer part's relationships ("/word/header1.xml": those of
    // "word/_rels/header1.xml.rels"), kept until another part is asked for.
    BString getRelationHyperLinkName_HFooter(const char* partName, const char* id);
    // A hyperlink field of the text collected since its start mark: an address ("http://"
    // or "https://" targets), an e-mail ("mailto:") or a bookmark (any other target); its
    // end mark after the text. Nothing for a link without text.
    void createHyperLink(const BString& target, char unused, int unusedToo);
    // The marks of w:bookmarkStart and w:bookmarkEnd (link type 1) in the last line.
    void startBookmark(int32_t fileId, const char* name);
    void endBookmark(int32_t fileId);
    // The next hyperlink field's id: its start mark's code (-1 past the ids marks hold).
    int32_t nextFieldId() const;
    // A w:hyperlink of that relationship opened (its start mark, when the relationship is
    // a hyperlink's) and closed (its field made).
    void startHyperlink(const char* relationshipId);
    void endHyperlink();
    // A character of the open hyperlink's text, just before it is appended.
    void addHyperlinkText(char16_t c);
    void appendMark(uint16_t code, uint8_t linkType, uint8_t subType);

    // The table record built as the document's table, anchored in a line of its own at the
    // end of the current line list; 1 when built.
    int createTable(CDocxTable* table);
    // A table read whole waits at its level (the body, or the cell of `table->outer`): tables
    // that follow one another with nothing between show as one, each row as wide as the
    // last one's grid; anything else at that level builds them first.
    void endTable(std::unique_ptr<CDocxTable> table);
    void createEndedTables(CDocxTable* level);
    std::vector<std::unique_ptr<CDocxTable>>& endedTablesAt(CDocxTable* level);
    // Cell by cell: the cell's lines into its frame, its fill, its borders (its own over the
    // table's by where it stands), the lines neighbours share, and the vertical merges.
    int resetCells(CBTable* table, CDocxTable* record);
    // The cell's four borders and diagonals; `left` (the cell before it in the row, or null)
    // takes the left line found as its right. Positions: 0 first, 1 middle, 2 last.
    void setCellAttr(const CDocxCell* record, CBCell* cell, CBCell* left, int rowPos, int colPos,
                     const CDocxTblPr* tblPr, bool singleRow, bool singleColumn);
    // Nothing for a missing border; "nil" and "none" draw nothing.
    static void convertCellLineInfo(const CDocxBorder* border, CCellLine* line);
    static void setNullCellLineInfo(CCellLine* line);
    // The cell's fill from its shading (none when it shows nothing); false when memory for it
    // was refused.
    static bool setCellShapeData(const CDocxShd* shd, CBCell* cell);
    // The colour a cell's shading fills it with (-1: none).
    static int32_t cellFillColour(const CDocxShd* shd);
    // Whether automatic text on that colour (0x00BBGGRR) turns white: it is dark.
    static bool isChangeTextColor(uint32_t colour);
    // Whether automatic text on the fill the cell's shading shows turns white.
    static bool isChangeCellTextColor(const CDocxShd* shd);
    // A paragraph's borders into its border record: the sides shown, and the last side
    // shown (left, right, top, bottom) gives the line.
    static void convertParaBorders(CDocxBorder* const (&borders)[4], tagPARABORDER& border);
    // The last line of the current line list.
    CLine* lastLine();

    // Headers and footers: the section's references merged into those inherited type by
    // type; the reference a page takes (`pageNumber` -1: the page being filled), or null.
    void SetCurHeaderFooter(CDocxSection* section);
    const CDocxHeaderFooter* searchHeaderFooter(const std::vector<CDocxHeaderFooter>* list, char firstPage,
                                                char titlePage, int pageNumber) const;
    std::vector<CDocxHeaderFooter> headers, footers;
    // Every header and footer part the sections name, read once each before the body into
    // the document's page furniture: for each section, the frames its first, even and odd
    // pages show (the layout copies them onto each page it makes); page 1 furnished.
    void createPageFurniture();
    // The part of that reference read into a new header (or footer) frame laid out on page 1
    // and handed to the document's furniture; its index there, or -1 (no reference, no such
    // part, or memory refused).
    int32_t createHeaderFooter(const CDocxHeaderFooter* reference, bool header, const CDocxSection& section);
    // A w:hdr or w:ftr root met while its part is read: its paragraphs go into the frame
    // being made.
    int startHeaderFooterPart(TQ_XML_Parser_Callback_Info* info);
    // The furniture set of each section, by its index in the loader's list.
    std::vector<int32_t> sectionFurniture;
    // A header, footer or notes part is being read: its paragraphs are no body (no page
    // estimate, no section change, no tables as tables, no bookmarks: every page's copy of
    // a header would repeat a name that must be the document's once). Its links stay: each
    // page's copy shows the one field.
    bool outsideBody = false;
    // The section a header or footer part is being read for (its page-number format);
    // null while anything else is read.
    const CDocxSection* headerSection = nullptr;
    // The section's page numbering: the first section's into the document's first item,
    // a later one's onto its record (`later`), which the layout applies at its first page.
    // Nothing without a w:pgNumType w:start.
    void ConvertPageNum(const CDocxSection& section, CSectionInfomation* later);

    // Notes. The footnotes part is read before the body, each note's paragraphs kept apart
    // (`createFootnote(1)`); a reference in the body or a table's cell takes the next number
    // and moves its note's lines into the note frame of the frame the body goes on in, where
    // the layout takes them to the reference's page (`createNotenode`). Endnote references
    // are numbered as they come; at the body's end the endnotes part is read
    // (`createFootnote(0)`) and each referenced note follows the body, in reference order.
    // A note referenced again shows again.
    void createFootnote(char footnotes);
    // A note of no id (`DocxNoteId`) is kept for no reference.
    void beginNote(std::optional<int32_t> fileId);
    void endNote();
    // A reference (kind CTextProc::kFootnoteRef or kEndnoteRef: in the body) or a note's own
    // mark (kFootnoteNumber or kEndnoteNumber: in a note) in the last line. A reference takes
    // its number and shows its mark whether or not its id (none when it does not fit) names
    // a note, as both kinds do; an element without an id is no reference (the caller's).
    void createNotenode(std::optional<int32_t> fileId, int kind, uint16_t attId);
    int32_t footnoteCount = 0;
    int32_t endnoteCount = 0;

    // The current section's record on the line that starts it.
    void createSection(CLine* line);

    // Paragraphs and text.
    CLine* createLine();
    // The per-paragraph state back to its start.
    void InitVarForPara();
    void closeLastSection();
    void setRealText(const CDocxTextAtt* att, const char* utf8, bool caps);
    void appendChar(uint16_t code, uint16_t attId, uint8_t linkType = 0, uint8_t subType = 0);
    // The interned id of the run properties (given once, kept in the record).
    uint16_t getTextID(CDocxTextAtt* att);
    // The id given and the paragraph's largest size so far updated.
    void setTextAttInfo(CDocxTextAtt* att, char run);
    void convertTextAtt(CTextAtt& out, const CDocxTextAtt& in);
    // The face's number in the document's font table; a face the table could not take (its
    // memory refused) fails the step rather than give the run the table's first face.
    uint16_t fontIdOf(const std::u16string& face);
    void convertRealParaAtt(CParaAtt& out, const CDocxParaAtt& in, bool hasParagraph);
    // A multiple counts the paragraph's own line (its tallest characters' face line), exact
    // and least heights twips.
    void setLineSpace(CParaAtt& out, const CDocxParaAtt& in);
    // Characters of the text attribute `attId` shown in the paragraph: their size and their
    // face's own line (the East Asian face's for `eastAsian`) join the paragraph's line.
    void addParagraphLines(uint16_t attId, bool latin, bool eastAsian);
    static int getShadeColor(const CDocxShd* shd);
    // A paragraph's shading into its border record (pattern 255 and colours -1: none; a
    // paragraph in a table cell takes none: the cell's own shading shows).
    void getShadingPattern(const CDocxShd* shd, tagPARABORDER& border) const;
    // The shading's pattern and colours whatever holds it.
    static void shadingOf(const CDocxShd* shd, tagPARABORDER& border);
    static void getLineStyle(const char* value, int& style, int& second);
    // A border's width in twips from its eighths of a point, held to the widest line a
    // border draws (12 points).
    static constexpr int32_t kLargestBorderEighths = 96;
    // The widest space the format allows between a paragraph's text and its border, points.
    static constexpr int32_t kLargestBorderSpacePoints = 31;
    static int32_t borderWidth(const CDocxBorder& border);
    static int getNumType(const char* format);
    // The front text, the number text and the back text of a level text ("%1.%2.") with
    // the counters of levels 0 to 8 in the format.
    static void expandLevelText(const char* levelText, const int32_t (&counters)[9], int format, std::u16string& front,
                                std::u16string& number, std::u16string& back);
    // Theme font names ("minorHAnsi" and the like) and the face the theme gives them (the
    // Latin face of the same entry when the script has none; empty without a theme).
    static bool IsThemeFont(const char* name);
    std::u16string CheckFontName(const char* name) const;
    // The face a run of the theme font `name` is drawn with: the theme's, else the default.
    BString drawingTextFace(const char* name) const;
    // The run's theme colour with its tint and shade, as 0x00BBGGRR; false when the run
    // names none or the document has no theme.
    bool themeColour(const CDocxTextAtt& att, uint32_t& colour) const;
    void createFontArray();
    void createStyleAttArray();
    void keepDocumentDefaults();
    int getStyleID(const char* styleId);
    std::unordered_map<std::string, int> styleNumbers;
    // The document's style numbers by name, as the style array holds them.
    std::unordered_map<std::u16string, int> styleNumbersByName;
    void setParaAttInfo(CDocxPara* para);
    void reCorrectPara(CDocxPara* para);
    // Whether the paragraph ending at `last` is empty and only ends its section, after a
    // page break, not as its section's first line, before a section that is not
    // continuous: the section's page (or column) takes the place of the break.
    bool endsSectionAlone(const CDocxPara* para, const CLine* last) const;
    // At a paragraph that ends its section, the next section becomes current.
    void startNextSection(const CDocxPara* para);
    // The numbering level of a paragraph's reference, following style links once.
    const CDocxLevel* getPointValueOfNumbering(CDocxNumPr* numPr, int32_t* startOverride = nullptr);
    void createBullet(CDocxPara* para);
    // The document's bullet definition (1-based, 0 when memory fails) of the numbering the
    // paragraph names: its levels' formats, texts around the number and indents, so that a
    // save writes the list as numbering, not as its labels' text.
    int32_t bulletNumberOf(const CDocxNumPr& numPr);

    FennikDoc* doc;
    CDocxLoader* loader;
    FennikPackage* package;
    // The one road to the package's pictures, VML and DrawingML alike.
    FennikPackagePictures packagePictures;
    CDocxSection* currentSection = nullptr;
    int nextSection = 0;
    int32_t pageLimit = kLargestPageLimit;
    // Running text height of the page being filled and the page's text height (twips).
    int64_t runningHeight = 0;
    int32_t pageTextHeight = 1;
    int32_t frameWidth = 1;
    int32_t estimatedPages = 1;
    CDocxPara* currentPara = nullptr;
    CDocxTable* currentTable = nullptr;
    // Tables ended in the body, waiting for whether another follows at once.
    std::vector<std::unique_ptr<CDocxTable>> endedBodyTables;
    int tableDepth = 0;
    // Levels of w:tbl flattened because they were nested too deep.
    int flattenedTables = 0;
    CLine* paraFirstLine = nullptr;
    // The paragraph converted last: its style and attribute, whether it drops its spacing
    // beside a paragraph of its style. Its lines are found again from the next paragraph's
    // first line, as the layout may have made them anew in between.
    struct ConvertedParagraph {
        char styleId[64] = {};
        bool contextual = false;
        int paraId = -1;
    };
    ConvertedParagraph previousPara;
    // Spacing between two paragraphs of one style where they drop it (w:contextualSpacing):
    // `converted`'s before, the previous paragraph's after.
    void dropContextualSpacing(const CDocxPara* para, CParaAtt& converted);
    void rememberParagraph(const CDocxPara* para, int paraId);
    // The line list of the cell being read; null in the body.
    CLineList* lineListOverride = nullptr;
    int32_t paraLargestSize = 0;
    uint16_t paraLargestAtt = 0;
    // The paragraph's shown characters' own line (sizes in twips), each font's lines by the
    // document's font id.
    ParagraphLines paraLines;
    FontLineHeights fontLines;
    bool sectionPending = false;
    // A line or a character could not be had: the step fails (the engine's -1).
    bool memoryShort = false;
    bool suspended = false;
    bool bodyDone = false;
    bool firstCall = true;
    bool inCell = false;
    // The cell whose paragraph is being converted; null outside cells.
    const CDocxCell* currentCell = nullptr;
    // Between a field's w:fldChar "begin" and its "separate": the instruction, no result.
    bool fieldResult = true;
    // The counters of each list (numbering id) level by level.
    struct ListCounters {
        int32_t numId;
        int32_t counters[9];
        // Its bullet definition's number, once made.
        int32_t bulletNumber = 0;
    };
    std::vector<ListCounters> listCounters;
    // The text of the open hyperlink, collected as it is converted.
    std::u16string hyperlinkText;
    BString hyperlinkTarget;
    bool inHyperlink = false;
    // A part's hyperlink targets by relationship id (the first of each id), read at its
    // first link: found by id, not by a scan per link, as a file may hold tens of thousands.
    struct LinkTargets {
        std::unordered_map<std::u16string, BString> byId;
        bool read = false;
        // From the relationships the package read (the array is taken and released).
        void take(std::vector<PackageRelationship*>* relationships);
        BString find(const char* id) const;
    };
    LinkTargets bodyLinks, footnoteLinks, endnoteLinks, headerFooterLinks;
    // The header or footer part whose links `headerFooterLinks` holds.
    std::string headerFooterLinksPart;
    // The part name of the header or footer being read, empty while anything else is.
    std::string headerFooterPart;

    // VML drawings (docx_vml_*.cpp): the records of a w:pict into frames. A top-level
    // drawing is handed over at its end; a group converts its own children. Each returns
    // the frame made, or none (dropped, or memory refused: `memoryShort`).
    void setDrawObjInfo(CDocxDrawAttr* record, DocxVmlKind kind);
    std::unique_ptr<CFrame> convertDrawShape(CDocxShape* shape, const char* partName, char inGroup);
    std::unique_ptr<CFrame> convertDraw(CDocxDraw* draw, const char* partName, char inGroup);
    std::unique_ptr<CFrame> convertDrawLine(CDocxDrawLine* line, char inGroup);
    std::unique_ptr<CFrame> convertDrawPoly(CDocxDrawPolyLine* poly, char inGroup);
    std::unique_ptr<CFrame> convertDrawGroup(CDocxGroup* group, char inGroup);
    // The group's frame completed at its end: its place, its wrap and its insets.
    void completeDrawGroup(CDocxGroup* group);
    // A frame turned by about a quarter (45 to 134 or 225 to 314 degrees) holds its box
    // across, as the engine draws it: its place and size swap round its centre.
    static void turnBoxAcross(CFrame* frame, int32_t degrees);
    // Turned by 45 to 134 or 225 to 314 degrees, in whole degrees of any sign.
    static bool turnedAcross(int32_t degrees);
    // The frame's place and size swapped round its centre.
    static void swapBoxSides(CFrame* frame);
    // A picture frame of the package entry the relationship names (never a local file nor an
    // external target: those leave the frame empty), cropped by the fractions.
    std::unique_ptr<CFrame> ConvertImageForShape(const BRect& rect, const char* relId, const char* partName,
                                                 char inlined, CDocxShape* shape, int kind, char inGroup);
    // The picture frame placed as its drawing's style says (inline, floating or in a group).
    std::unique_ptr<CFrame> ConvertImage(const BRect& rect, const char* relId, const char* partName,
                                         const DocxCrop& crop, const CDocxDrawAttr* record, char inGroup);
    // The bytes of the package entry an image relationship of the part names (the document's
    // main part when none is named): TqMalloc'd, the caller's, `size` their length. Null when
    // there are none (no such relationship, an external target, no such or an empty entry).
    void* readPackagePicture(const char* partName, const char* relId, int32_t& size);
    std::unique_ptr<CFrame> createImage(const BRect& rect, const char* relId, const char* partName,
                                        const DocxCrop& crop);
    // The package picture into the document's picture table, named by the image.
    void takePackagePicture(CImageObject& image, const char* partName, const char* relId);
    // A rectangle filled 0xF0F0F0 without a line, where a drawing cannot be converted.
    std::unique_ptr<CFrame> MakeInvalidShape(const BRect& rect, char inGroup);
    // The frame anchored in the last line and put into the document's frames (or, in a
    // group, into the group's); false when there is no line or a step is refused.
    bool AddShapeFrame(std::unique_ptr<CFrame> frame, char inGroup);
    void addToGroup(CDocxGroup* group, std::unique_ptr<CFrame> frame);
    void setFloatingFrameInfo(CFrame* frame, const CDocxDrawStyle* style, int wrap);
    void CalOrgXY3(const CFrame* frame, const CDocxDrawStyle* style, uint8_t& horizontalBase, uint8_t& verticalBase,
                   int32_t& x, int32_t& y) const;
    static void RealCalOrgXY(int32_t x, int32_t y, int horizontalAlign, int verticalAlign, int horizontalRelative,
                             int verticalRelative, const BRect& rect, const DocxPageBox& page, uint8_t& horizontalBase,
                             uint8_t& verticalBase, int32_t& outX, int32_t& outY);
    DocxPageBox pageBox() const;
    // The shape, rectangle and ellipse frame every kind shares: its shape of `type`, text,
    // attributes and place.
    std::unique_ptr<CFrame> makeShapeFrame(CDocxDrawAttr* record, int type, const BRect& rect, char inGroup);
    void placeFrame(CFrame* frame, const CDocxDrawAttr* record, char inGroup);
    // The shape's shadow and its outline rebuilt at the frame's rectangle.
    void finishShape(CShape& shape, CFrame& frame, const CDocxDrawAttr* record, char inGroup);
    // Attributes.
    void convertGrapAtt(CGrapAtt* att, const CDocxDrawAttr* record, uint8_t filled, uint8_t stroked, CFrame* frame);
    void convertGrapAttForShape(CGrapAtt* att, const CDocxShape* shape, CFrame* frame);
    void convertGrapAttForDraw(CGrapAtt* att, const CDocxDraw* draw, CFrame* frame);
    void convertGrapAttForGroup(CGrapAtt* att, const CDocxGroup* group);
    // `partName`: the part whose relationships name a pattern's picture.
    void convertFillInfo(CGrapAtt* att, CFrame* frame, const CDocxDrawFill* fill, const CDocxDrawFillExt* ext,
                         bool wordArt, const char* partName);
    static void convertArrow(const CDocxDrawArrow* arrows, CGrapAtt* att, char unused);
    static int getDashStyle(const char* value);
    static int getLineStyle(const char* value);
    static int getArrowStyle(const char* value);
    static int getArrowSize(const char* width, const char* length);
    static int getGradientKind(const CDocxDrawFill& fill, const CDocxDrawFillExt* ext);
    static int32_t opacityPercent(const char* value);
    void convertShadowInfo(CGrapAtt* att, const CDocxDrawAttr* record, char inGroup, int32_t width, int32_t height);
    static void convertShadowMatrixInfo(const char* matrix, CGrapAtt* att, char unused);
    static int32_t convertUnitValue(const char* value, int32_t base);
    static int getTemplateType(const char* type);
    // Geometry (docx_vml_geometry.cpp): each false when memory was refused.
    static bool setShapeGeometry(int16_t kind, void* data, CShape* shape);
    static bool setShapeGeoText(const CDocxShape* record, CShape* shape);
    static bool setShapeGeometryAttributes(CShape* shape, const CDocxShape* record);
    static bool ShapePathAnalyze(CShape* shape, const CDocxShape* record);
    static bool setShapeGeoEquation(CShape* shape, const CDocxShape* record);
    static bool setShapeGeoViewBox(CShape* shape, const CDocxShape* record);
    static bool setShapeGeoVertex(CShape* shape, const std::vector<shape_geometry::_tagShapeVertices>& vertices);
    static bool setShapeGeoGuides(CShape* shape, const std::vector<shape_geometry::_tagCSCalculation>& guides);
    // A view box (left, top, right, bottom) of the shape's geometry.
    static bool setShapeGeoBox(CShape* shape, const std::vector<int32_t>& box);
    static bool setShapeGeoSegment(CShape* shape, const std::vector<shape_geometry::_tagShapeSegment>& segments);
    // A text box's paragraph read into its own lines, the run's paragraph set aside.
    void beginTextBoxParagraph(CLineList* lines);
    void endTextBoxParagraph();
    // The group whose children are being read (null outside groups).
    CDocxGroup* currentGroup = nullptr;
    // Frames made for VML drawings so far: the next z-order of those without one.
    int32_t vmlFrames = 0;

    // DrawingML drawings (docx_drawing_conv.cpp): a run's drawing record into its frame,
    // anchored; the members of groups and canvases into their group frames.
    void setDrawingInfo(CDocxDrawing* drawing);
    void setDrawingFrameOnlyFloating(CFrame* frame, const CDocxDrawing* drawing);
    // The four wrap distances of a floating drawing whose left edge is `left` (twips).
    static BRect wrapDistances(const CDocxDrawing& drawing, int32_t left, int32_t width, const DocxPageBox& page);
    // False when memory was refused.
    // A group's turn and members; `origin` (twips of the drawing) is the group frame's corner.
    bool ConvertLockedData(BCOfficeXShapeGroup* group, CDocxDrawing* drawing, CFrame* groupFrame, const BPoint& origin);
    // The members of a group, or a laid-out diagram's shapes, placed from `origin`.
    bool ConvertMembers(const std::vector<std::unique_ptr<BCOfficeXShape>>& children, const BPoint& origin,
                        CDocxDrawing* drawing, CFrame* groupFrame);
    std::unique_ptr<CFrame> ConvertShapeFromLockedCanvas(BCOfficeXShape* shape, const BRect& rect);
    std::unique_ptr<CFrame> ConvertImageFromLockedCanvas(BCOfficeXShapePic* picture, const BRect& rect);
    std::unique_ptr<CFrame> ConvertShapeConnectionFromLockedCanvas(BCOfficeXShape* shape, const BRect& rect);
    std::unique_ptr<CFrame> ConvertImageFromChart(BCOfficeXGraphicChart* chart, const BRect& rect, char inGroup);
    void convertShapeAttFromLockedCanvas(BCOfficeXShape* shape, CFrame* frame);
    void SetTextBoxFromLockedCanvas(BCOfficeXShape* shape, CFrame* frame);
    void convertParaAttForLockedCanvas(CDocxParaAtt* att, BCOfficeXTextParagraph* paragraph);
    // A run's attribute found or added; the largest so far also counts for the body paragraph.
    uint16_t SearchTextAttAndAddForLockedCanvas(CDocxTextAtt* att);
    // The paragraph's bullet (when its properties carry one) onto the line: its definition
    // found or added in the document's table, a character bullet's character at its start.
    void SearchBulletForLockedCanvas(CLine* line, BCOfficeXTextParagraph* paragraph, BCOfficeXTextRunProp* run,
                                     BCOfficeXShapeStyleRef* font);
    // The 1-based number of an equal definition in the document's bullet table, the bullet
    // added when there is none; 0 when memory is short.
    int getBulletID(const CBullet& bullet);
    void convertTextAttForLockedCanvas(CDocxTextAtt* att, BCOfficeXTextRunProp* run, BCOfficeXShapeStyleRef* font);
    void SetShapeFillStyle(BCOfficeXFillStyle* fill, BCOfficeXShapeStyleRef* reference, CGrapAtt* att);
    void SetShapeLineStyle(BCOfficeXLineStyle* line, BCOfficeXShapeStyleRef* reference, CGrapAtt* att);
    void SetShapeConnectionLineStyle(BCOfficeXLineStyle* line, BCOfficeXShapeStyleRef* reference, CGrapAtt* att);
    // The engine's arrow head of a line end of the shape model.
    static int getArrowType(int type);
    // The engine's size index of a line end of the shape model (null: medium).
    static int arrowSize(const FennikOfficeXLineEnd* end);
    // The engine's shape number of a DrawingML preset geometry name (1 for any name it
    // draws as a rectangle and for unknown names); the import road has the model's numbers.
    static int getPrstGeom(const char* name);
    // The engine's dash of a preset dash of the shape model (0 none given).
    static int drawingDash(uint8_t presetDash);
    static int gradientKind(const BCOfficeXGradientFillStyle& gradient);
    // A colour of the drawing as the engine keeps it (0x00BBGGRR), through the theme; the
    // style reference's colour where the fill defers to it; `fallback` when nothing resolves.
    uint32_t drawingColour(BCOfficeXFillStyle* fill, BCOfficeXShapeStyleRef* reference, bool background,
                           uint32_t fallback);
    BCOfficeXLineStyle* themeLine(BCOfficeXShapeStyleRef* reference);
    static bool setDrawingGeometry(const BCCustomGeometry& geometry, CShape* shape);
    void setDrawingBody(const BCOfficeXTextBodyProp& body, CFrame* frame);
    std::unique_ptr<CFrame> drawingPicture(BCOfficeXBlipFillStyle* blip, const BRect& rect);
    std::unique_ptr<CFrame> drawingShape(CDocxDrawing* drawing, const BRect& rect);
    std::unique_ptr<CFrame> drawingCanvas(CDocxDrawing* drawing, const BRect& rect);
    std::unique_ptr<CFrame> drawingDiagram(CDocxDrawing* drawing, const BRect& rect);
    std::unique_ptr<CFrame> makeDrawingGroup(const BRect& rect);
    // Shape text of a canvas drawn at another size than its own: horizontal values (insets)
    // by the width's ratio, vertical ones (insets, font sizes) by the height's, so that none grows.
    static int32_t convertRatioInMarginLockedCanvas(int32_t value, double ratio);
    static int32_t convertRatioFontSizeLockedCanvas(int32_t size, double ratio);
    struct {
        double width = 1.0, height = 1.0;
    } canvasRatio;
    // A line (or straight connector) corner to corner of its box.
    std::unique_ptr<CFrame> drawingLine(BCOfficeXShape* shape, const BRect& rect);
    // A text box's paragraphs (when it has any) moved into the frame's lines, replacing them.
    static void takeTextBoxLines(CFrame* frame, CDocxDrawStyle* text);

    // The text of the paragraph being converted, from its first line on.
    std::u16string currentParagraphText() const;

private:
    // The run's paragraph state while a text box's paragraph is read.
    struct TextBoxReading {
        CDocxPara* para;
        CLine* firstLine;
        int32_t largestSize;
        uint16_t largestAtt;
        ParagraphLines lines;
        CLineList* override;
        const CDocxCell* cell;
        bool outside;
        bool inCell;
    };
    std::vector<TextBoxReading> textBoxReadings;

    // While a header, footer or notes part is read into `lines`: the body's running state
    // (line list, height estimate, pending section) set aside, and back at the end.
    class OutsideBody {
    public:
        OutsideBody(CDocxConv& converter, CLineList* lines);
        ~OutsideBody();
        OutsideBody(const OutsideBody&) = delete;
        OutsideBody& operator=(const OutsideBody&) = delete;

    private:
        CDocxConv& conv;
        CLineList* const override;
        const int64_t height;
        const int32_t pages;
        const bool pending;
    };

    // The lines of a notes part's notes not yet referenced, each note's first and last line
    // there, and those of the notes already taken (a copy shows at a second reference).
    struct NoteStore {
        std::unique_ptr<CFrame> frame;
        std::unordered_map<int32_t, std::pair<CLine*, CLine*>> lines;
        std::unordered_map<int32_t, std::pair<CLine*, CLine*>> taken;
    };
    NoteStore footnotes, endnotes;
    NoteStore* readingNotes = nullptr;
    CLine* noteBefore = nullptr;
    std::optional<int32_t> noteId;
    // The endnote references in order: the note's id and its number.
    std::vector<std::pair<std::optional<int32_t>, int32_t>> endnoteReferences;
    // The store's frame made and its part read; false (memory short) when refused.
    bool readNotesPart(NoteStore& store, char footnotes);
    // The note's lines, numbered, out of the store (a copy when it was taken before) into
    // `lines`; false when it has none or memory was refused.
    bool takeNote(NoteStore& store, std::optional<int32_t> fileId, int32_t number, int numberKind, CLineList* lines);
    void placeEndnotes();

    CLineList* getCurLineList();
    void startSection(CDocxSection* section);
    void estimateParagraph();
    void checkPageLimit();
};
