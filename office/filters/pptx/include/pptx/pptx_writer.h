// The PPTX writer: the editable presentation as a PresentationML package written from
// scratch. Each part is an element tree written into a file of the output package's working
// folder; the package is zipped into a temporary beside the target afterwards. Slides come
// first: they register the masters, layouts, notes and pictures in use, which the
// relationship, content-type and media parts then list.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "ebase/tq_geometry.h"
#include "rt/yield_schedule.h"

class CBCell;
class CBrushObj;
class CCharSet;
class CDrawPoly;
class CFennikImage;
class CFrame;
class CFrameList;
class CLine;
class CLineList;
class CPage;
class CPenObj;
class CShadowObj;
class CShape;
class CTextAtt;
struct CTqDMLColor;
struct CTqDMLCustomGeometry;
struct CTqDMLFill;
struct CTqDMLFont;
struct CTqDMLGradientFill;
struct CTqDMLGradientStops;
struct CTqDMLGraphicFrame;
class CTqDMLGroupShape;
struct CTqDMLNonVisualPro;
struct CTqDMLNonVisualSpPro;
struct CTqDMLParagraph;
struct CTqDMLParagraphPro;
class CTqDMLPicture;
struct CTqDMLShadow;
class CTqDMLShape;
struct CTqDMLShapePro;
struct CTqDMLStroke;
class CTqDMLTable;
struct CTqDMLTableCell;
struct CTqDMLTableCellProperty;
struct CTqDMLTableRow;
struct CTqDMLTextBody;
struct CTqDMLTextRun;
struct CTqDMLTextRunPro;
class CTqDMLWriter;
class CTqXmlElement;
class CTqXmlPackage;
class CTqXmlWriter;
class FennikDoc;
class PptImportManager;
class PptxImportManager;
namespace TqUtil {
struct tagCellInfo;
}  // namespace TqUtil
namespace shape_geometry {
struct _tagShapeSegment;
struct _tagShapeVertices;
}  // namespace shape_geometry

// One relationship of a picture from a slide, layout or master.
struct _SlideRelsItem {
    // Picture kinds, as the converted pictures carry them.
    enum ImageKind : uint8_t {
        kJpeg = 1,
        kGif = 2,
        kPng = 3,
        kTiff = 9,
        kWmf = 10,
        kEmf = 11,
        kPict = 21,
    };
    std::string id;  // "rId" and a decimal number
    uint8_t imageKind = 0;
    // The media file's name (after its last "/"), as long as the name is.
    std::string target;
    int32_t ownerId = 0;     // 0 for a slide, else the source id of the layout or master
    int32_t pageNumber = 0;  // the slide's page number
    uint8_t masterOwned = 0;
    uint8_t hyperlink = 0;  // never set by this writer
};

// A picture converted to a file for the package (its form a PPTX takes), written once as a
// media part however many times the slides use it.
struct CPptxPicture {
    BString filePath;
    std::string mediaName;  // its part's name under ppt/media, unique in the package
    uint8_t kind = 0;       // as _SlideRelsItem::ImageKind
    uint32_t byteSize = 0;
    uint8_t digest[16] = {};
    int32_t mediaIndex = 0;  // its position in the picture list
    int32_t useCount = 0;
};

// A master in use.
struct _MAP_MASTERITEM_ {
    int32_t sourceId = 0;
    int32_t masterPage = 0;
    int32_t layoutPages = 0;  // distinct layout pages registered for it
    int32_t layoutParts = 0;  // layout parts written for it
    uint32_t layoutIdBase = 0;
    int32_t firstLayout = -1;  // index of its first layout entry, -1 none
    uint8_t customLayout = 0;  // one of its slides has the normalised custom layout
};

// A layout page in use.
struct _MAP_LAYOUTITEM_ {
    int32_t sourceId = 0;
    int32_t layoutPage = 0;
    int32_t masterPage = 0;
    int32_t layoutPart = 0;  // the layout part it is bound to, 0 none
};

// A slide with notes, in slide order.
struct _MAP_NOTEITEM_ {
    int32_t sourceId = 0;
    int32_t pageNumber = 0;
};

class CPptxWriter {
public:
    // Relationship type codes of the parts written.
    enum RelKind : uint32_t {
        kRelCustomXml = 5,
        kRelTheme = 6,
        kRelPresProps = 32,
        kRelTableStyles = 33,
        kRelViewProps = 34,
        kRelFont = 35,
        kRelHandoutMaster = 36,
        kRelNotesMaster = 37,
        kRelNotesSlide = 38,
        kRelSlideMaster = 39,
        kRelSlide = 40,
        kRelSlideLayout = 46,
        kRelImage = 49,
        kRelTags = 50,
    };
    // The first slide layout id handed out.
    static constexpr uint32_t kFirstLayoutId = 2147483648u;

    explicit CPptxWriter(FennikDoc& document);
    // Frees the package (with any part files it still lists), the maps and the pictures.
    ~CPptxWriter();
    CPptxWriter(const CPptxWriter&) = delete;
    CPptxWriter& operator=(const CPptxWriter&) = delete;

    // Where part files are written before zipping; given to the package as well.
    void setSaveDir(const BString& folder);
    // The output package, the writer's from then on.
    void setPackage(std::unique_ptr<CTqXmlPackage> output);
    CTqXmlPackage* outputPackage() const { return package.get(); }
    CTqXmlWriter* xmlWriter() const { return writer; }

    // Every part written; `path` (the target) only names the core properties' title. 1/0.
    int convertZadData(const BString& path);
    // The parts zipped into `temporary` and put in the target's place: 1, or 0 with the
    // document's result word set and the target as it was.
    int serialize(const BString& temporary, const BString& target, void* saveEvent, uint8_t kind);

    // Package, presentation-level and document-property parts.
    int createPPT();
    int createPPTtheme();
    int createDocProps(const BString& path);
    int createDocPropsApp();
    int createDocPropsCore(const BString& path);
    int createRels();
    int createContentTypes();
    int createPresentationRels();
    int createMedia();
    int createPresentationParts();
    // The part stream opened for `name` and handed to the XML writer; 0 (result word -1)
    // when the package cannot make it.
    int openPart(const char* name);
    // The XML writer's tree written and the part closed; 0 when the stream refused bytes.
    int closePart();
    // A relationship part opened with its "Relationships" root; null (result word -1 when
    // the part cannot be made) when refused.
    CTqXmlElement* openRelationships(const std::string& partName);
    // A "Relationship" element "rId" + `number` under `root`: of the standard type whose last
    // segment is `typeName` (or of `typeName` itself when it is a whole URI); null when refused.
    CTqXmlElement* addRelationship(CTqXmlElement* root, int number, const char* typeName, const std::string& target);
    // The content types of the media files the relationship items name: a Default for each
    // extension (lower-cased) as first met, an Override for a file without one or whose
    // extension a picture of another kind, or the package's own "xml" and "rels", took.
    struct MediaTypes {
        std::vector<std::pair<std::string, std::string>> defaults;   // extension, type
        std::vector<std::pair<std::string, std::string>> overrides;  // part name, type
    };
    static MediaTypes mediaContentTypes(const std::vector<_SlideRelsItem>& items);
    // Themes written: one per master, and the notes master's when some slide has notes.
    int themeCount() const;
    // The engine's progress advanced by `points` (not past its limit), then a yield.
    static void advanceProgress(int points);

    // masters, layouts, slides (d195)
    // The steps the package's writer runs, in its order (declared by the package's writer,
    // which calls them).
    int createPPTslides();
    int createPPTslideLayouts();
    int createPPTslideMasters();
    int createPPTNotesSlides();
    int createPPTNotesMasters();
    int createPPTNotesSlidesRels();
    int createPPTNotesMastersRels();
    int createPPTslideLayoutsRels();
    int createPPTslideMastersRels();
    int createPPTslidesRels();
    // Slides and notes slides, written first: they register the masters, layouts and
    // notes the later parts list. 1/0, or the index named (-1 none).
    int createOneSlide(CPage* page);
    int createPPTSlideSld(CTqXmlElement* root, CPage* page, int pageNumber);
    int createSldspTree(CTqXmlElement* cSld, CPage* page);
    int convertPageList(CTqXmlElement* tree, CPage* page);
    int createPPTSlideclrMapOvr(CTqXmlElement* root);
    int convertNoteInfo(CPage* page);
    int searchForNoteMapIdx(CPage* page) const;
    // The group properties every written shape tree starts with.
    int createSpTreeGroupPro(CTqXmlElement* tree);

    // Masters and layouts in use, registered as each slide is written.
    int MakeMapForMasterInfo(CPage* slide);
    int searchForMasterMapIdx(CPage* master) const;
    // The layout map's entry of a slide's layout page (of a layout page itself when `page`
    // is one); -1 none.
    int searchForLayoutMapIdx(CPage* page) const;
    // The layout part a slide refers to: its layout page's bound part, else its master's
    // blank layout.
    int chkLayoutId(CPage* slide) const;
    // The master page a slide follows, through its layout page or straight; null none.
    CPage* slideMaster(CPage* slide) const;
    // A frame about to be written outside a layout moves the slide's layout types to the
    // ones the generated layouts know (kept in the document).
    int convertLayoutPgChgTypeForNotXShape(CPage* slide, CFrame* frame);
    // The layout number (1 to 12, 0 none) of a source layout type, and the type name of
    // a layout number (of the source type for the custom 12); null when none.
    int searchForLayoutType(int sourceType) const;
    static const char* searchForLayoutStrType(int layoutNumber, int sourceType);

    // Layouts, after the slides: 11 per master and its custom ones.
    int MakeLayoutPage(int firstPart, int master);
    int createPPTslideLayout(char* partName, char* typeName, int layoutNumber, CPage* page, int customIndex);
    int setStLayoutMapIdxAtMstMap(int master);
    // The layout entry of master `master` bound to layout number `layoutNumber`; -1 none.
    int chkUserDrawPg(int master, int layoutNumber) const;
    // How many custom layouts the master's pages make, and the k-th (from 1) of them.
    int chkUserMakeLayougPgCnt(int master) const;
    int schUserMakeLayoutPg(int master, int k) const;
    // The master's layout id base handed out, the running base moved past its layouts.
    uint32_t caculateLayoutID(int master);
    // Whether a frame of the bound layout page now written belongs in the layout.
    int checkLayoutDataWrite(CFrame* frame) const;
    // The layout number a page's layout type gives the layout filter (0 none).
    int mappedLayoutNumber(const CPage* page) const;

    // Masters, after the layouts; the notes master when a slide has notes.
    int createMasterslide(CTqXmlElement* master, CPage* page);
    int createsldLayoutIdLst(CTqXmlElement* master, unsigned index);
    int createclrMap(CTqXmlElement* parent);
    int createTxStyles(CTqXmlElement* master);
    int createbg(CTqXmlElement* parent, CPage* page);
    int MasterFrameCnt(CPage* master) const;
    int createNoteMasterSlide(CTqXmlElement* root);
    int createNoteMasterSpTree(CTqXmlElement* tree);
    int createNotesStyle(CTqXmlElement* root);
    int createPPTslideLayoutRels(char* partName, int layoutPart, int layoutNumber);
    // The master ids the presentation part lists, in master order.
    std::vector<uint32_t> masterIds() const;
    int masterCount() const { return static_cast<int>(masterMap.size()); }
    int notesSlideCount() const { return static_cast<int>(notesMap.size()); }
    bool hasNotes() const { return notesPresent != 0; }

    // The fixed placeholders of generated layouts, masters and the notes master.
    int createLayoutSldShapes(CTqXmlElement* tree, int layoutNumber, int sourceType);
    int createMstSldShapes(CTqXmlElement* tree);
    // A frame painting its page's background (locked, and not the notes).
    static bool isBackgroundFrame(const CFrame* frame);
    int HasBackgroundFrames(CPage* page) const;
    static CFrame* FirstBackgroundFrame(CPage* page);
    // One relationship of a part's relationships part, its id "rId" + number.
    struct Relationship {
        int number;
        const char* type;  // the last segment of the standard type
        std::string target;
    };
    static Relationship PictureRelationship(const _SlideRelsItem& item, int next);
    int RelationshipsPart(const std::string& name, const std::vector<Relationship>& relationships);

    // shapes (e195)
    //
    // Frames become DrawingML shapes, connectors, groups, pictures and graphic frames of a
    // part's shape tree. Builders answer a new record, or null when it cannot be made.

    // Every frame of the list on that page appended in list order: 1, or 0 at the first
    // that fails.
    int convertFrameList(CTqXmlElement* tree, CFrameList* frames, int pageNumber);
    // The frame's object appended to the tree, or nothing for what is not shown (charts,
    // unseen lines): 1; 0 for a failure or a kind no shape expresses.
    int convertFrame(CTqXmlElement* tree, CFrame* frame);
    // convertFrame's work; a record that cannot be made throws.
    int convertFrameObject(CTqXmlElement* tree, CFrame* frame);
    // A shape with its text body from the shape object (or, for the notes body, a plain
    // rectangle); null also when no text body could be made.
    std::unique_ptr<CTqDMLShape> setDMLShape(CFrame* frame);
    // A drawing frame of an empty picture placeholder as a rectangle with one empty
    // paragraph; the frame is left as it was.
    int convertPicturePlaceholder(CTqXmlElement* tree, CFrame* frame);
    // The shape of a drawing frame from its drawing object, of any other from its shape
    // object.
    std::unique_ptr<CTqDMLShape> convertZad2DMLShape(CFrame* frame);
    std::unique_ptr<CTqDMLShape> convertZadBorder2DMLShape(CFrame* frame);
    std::unique_ptr<CTqDMLShape> convertZadDrawing2DMLShape(CFrame* frame);
    std::unique_ptr<CTqDMLGroupShape> setDMLGroupShape(CFrame* frame);
    // Transform and geometry; null when the geometry cannot be built.
    std::unique_ptr<CTqDMLShapePro> setDMLShapeProperty(CFrame* frame);
    void setDMLShapePropertyCoordinate(CTqDMLShapePro* shapePro, const CFrame* frame, bool group) const;
    // `name` null: the frame kind's own.
    std::unique_ptr<CTqDMLNonVisualSpPro> setDMLNVShapeProperty(const CFrame* frame, const char* name) const;
    std::unique_ptr<CTqDMLNonVisualPro> setDMLNVProperty(const CFrame* frame) const;
    // The fill, outline and shadow of the frame's graphic attributes; 0 when the fill
    // cannot be made. `pictureOrText`: for a picture or WordArt text.
    int convertZad2DMLDrawAttribute(CFrame* frame, CTqDMLShapePro* shapePro, uint8_t pictureOrText);
    // `background`: a page background, whose colours carry no alpha.
    std::unique_ptr<CTqDMLFill> convertZad2DMLDrawFill(CFrame* frame, const CBrushObj* brush, uint8_t pictureOrText,
                                                       uint8_t background);
    // `elementName` null: "a:ln". A text outline carries only its width.
    std::unique_ptr<CTqDMLStroke> convertZad2DMLDrawLine(const CPenObj* pen, const char* elementName,
                                                         uint8_t textOutline);
    std::unique_ptr<CTqDMLShadow> convertZad2DMLDrawShadow(const CShadowObj* shadow);
    // Null for a style without stops.
    std::unique_ptr<CTqDMLGradientFill> convertGradientStyle(const CBrushObj* brush, uint8_t pictureOrText);
    static std::unique_ptr<CTqDMLGradientStops> MakeGradientStops(int count, int index, uint32_t colour,
                                                                  const CBrushObj* brush);
    // A colour record of that kind (kDMLColorSRGB, kDMLColorScheme); null for others.
    static std::unique_ptr<CTqDMLColor> MakeColor(int kind);
    // Opacity 0 to 255 as "a:alpha"; -1 (none) when opaque.
    static int32_t convertOpacity2Alpha(int32_t opacity);
    // The WordArt string as the shape's one run over a text warp; 0 when memory is short.
    int convertWordArt(CFrame* frame, CTqDMLShape* shape);
    // The background frame's brush into "p:bgPr"; 0 for a brush kind without a fill.
    int convertBackGround(CTqXmlElement* backgroundPro, CFrame* frame);
    int convertBackGroundFill(CTqXmlElement* backgroundPro, CFrame* frame);

    // Name tables; null where DrawingML has no name.
    static const char* convertShapeType(int16_t shapeType);
    static const char* convertPatternIdx(const CBrushObj* brush);
    static const char* convertLineStyle(int lineStyle);
    static const char* convertDashStyle(int dashStyle);
    static const char* convertArrowType(int arrowType);
    static const char* convertArrowSize(int sizeIndex);
    static const char* convertArrowLen(int sizeIndex);
    const char* convertPhType(const CFrame* frame) const;
    static const char* convertPhSz(int sizeCode);
    // Shape types written as connectors.
    static bool isLineType(int32_t shapeType);
    static bool isLine(const CFrame* frame);
    static bool isChart(const CFrame* frame);
    // A DrawingML writer of this part's tree and package, in the presentation kind.
    CTqDMLWriter makeDMLWriter() const;
    // The brush's picture as the fill's blip; 0 when it cannot be related to the part.
    int setPictureFill(CFrame* frame, CTqDMLFill& fill);

    // text, tables, pictures (f195)
    // Text bodies. The frame's body properties and lines; null when memory is short or a line
    // fails.
    CTqDMLTextBody* setDMLTextBody(CFrame* frame);
    // The lines into the body with the writer's paragraph state of their own (a cell's body
    // is built while its table's frame is): 1, or 0 when a line fails.
    int convertFrameLines(CLineList* lines, CTqDMLTextBody* body);
    int convertLineList(CLineList* lines, CTqDMLTextBody* body);
    // One display line, plain or as the slide-number field; `lastOfParagraph` says that the
    // line ends its paragraph.
    int convertLine(CLine* line, bool lastOfParagraph, CTqDMLTextBody* body);
    int convertPgNum(CLine* line, bool lastOfParagraph, CTqDMLTextBody* body);
    // A new paragraph appended to the body and opened.
    CTqDMLParagraph* createParagraph(CTqDMLTextBody* body);
    CTqDMLParagraph* createPageNumParagraph(CTqDMLTextBody* body);
    // An empty, closed paragraph, its empty run defaults left out when asked.
    CTqDMLParagraph* createDefaultParagraph(CTqDMLTextBody* body, bool withoutRunDefaults);
    // A new run of the attribute appended to the paragraph.
    CTqDMLTextRun* createTextRun(int attrId, CTqDMLParagraph* paragraph);
    void convertTextAtt(CTqDMLTextRun* run, int attrId);
    std::unique_ptr<CTqDMLTextRunPro> createEndParaRunPro(const CTextAtt* att);
    // The line's paragraph attributes and bullet; the open paragraph is closed.
    void convertParaAtt(CLine* line, CTqDMLParagraphPro* pro);
    void convertBullet(CLine* line, CTqDMLParagraphPro* pro);
    // Equal but for the character spacing.
    static bool isEqualTextAttExceptExpCom(const CTextAtt* a, const CTextAtt* b);
    // A paragraph end or a break link.
    static bool isParaEnd(const CCharSet* c);

    // Custom geometry. One command of a path and the path built from them, in path units.
    struct PathCommand {
        const char* name;
        std::vector<BPoint> points;
    };
    // The path's extent divides every guide of the geometry and scales the path for readers:
    // at least 1 on each axis, so a straight freeform line divides by no zero.
    struct CustomPath {
        std::vector<PathCommand> commands;
        int32_t width = 1;
        int32_t height = 1;
    };
    // A polygon's geometry; null when memory is short.
    CTqDMLCustomGeometry* convertZadPoly2DMLShapeCustomGeometry(CDrawPoly* poly);
    // A free-drawn shape's geometry set on the shape properties: 1, or 0 for a shape without
    // one (or when memory is short).
    int convertZad2DMLShapeCustomGeometry(CShape* shape, CTqDMLShapePro* pro);
    CustomPath setDMLCustGeomPathLst(CTqDMLCustomGeometry* geometry,
                                     const BArray<shape_geometry::_tagShapeVertices>* vertices,
                                     const BArray<shape_geometry::_tagShapeSegment>* segments);
    void setDMLCustGeomGdLst(CTqDMLCustomGeometry* geometry, const CustomPath& path);
    void setDMLCustGeomCxnLst(CTqDMLCustomGeometry* geometry, const CustomPath& path);

    // Tables. A table frame as a graphic frame holding its table; null when memory is short
    // or a cell's text fails.
    std::unique_ptr<CTqDMLGraphicFrame> convertZad2DMLGraphicFrame(CFrame* frame);
    int createZad2DMLNvGraphicFramePr(CTqDMLGraphicFrame* graphicFrame, CFrame* frame);
    int createZad2DMLGraphic(CTqDMLGraphicFrame* graphicFrame, CFrame* frame);
    CTqDMLTable* createDMLTable(CFrame* frame);
    void createDMLTablePro(CTqDMLTable* table, CFrame* frame);
    // One grid column per pair of neighbouring column edges (twips).
    void createDMLTableGrid(CTqDMLTable* table, const std::vector<int32_t>& columns);
    // The cells one grid position writes: its own (or the covered one) and one merged cell
    // for each further column it spans. 0 when the cell's text fails.
    int addDMLTableCells(CTqDMLTableRow* row, const TqUtil::tagCellInfo& position, const std::vector<int32_t>& columns,
                         const std::vector<int32_t>& rows);
    int createDMLCellProperty(CTqDMLTableCell* cell, CBCell* source);
    void setDMLCellLineAttribute(CTqDMLTableCellProperty* pro, CBCell* cell);

    // Pictures. A picture frame as "p:pic"; null when memory is short.
    std::unique_ptr<CTqDMLPicture> convertZad2DMLDrawing(CFrame* frame);
    // The relationship of the frame's picture from the part being written, the picture
    // listed for the media parts when it is new; null when the picture cannot be converted.
    // Valid until the next item is made.
    // Null when the frame has no picture; `writeFailed`, when given, is set when the picture
    // could not be stored, which fails the frame rather than dropping its picture.
    _SlideRelsItem* MakeSlideIMGRelItem(CFrame* frame, uint8_t masterOwned, bool* writeFailed = nullptr);
    // The index of the same picture in the list, or -1.
    int isDuplicateImage(const CPptxPicture& picture, CFrame* frame);
    // The item whose target is the listed picture's file name, or -1.
    int searchSameImgRelItem(int pictureIndex) const;
    _SlideRelsItem* addImageData(CPptxPicture picture, _SlideRelsItem item);
    // The number of the next picture relationship of the part being written, less one.
    int caculateSldRelItemId(const CFrame* frame) const;

    // g198: the frame conversion lent to the slide creator of a re-written package, which
    // writes into parts and a package of its caller's.
    struct LentConversion {
        // Shapes take ids counted on from lastId rather than the ids of the shapes they were
        // read from; with keepReadIds a frame read from the file keeps its own.
        bool countedIds = false;
        bool keepReadIds = false;
        int32_t lastId = 0;
        // Shapes the user drew are marked so on slides too, not only on masters and layouts.
        bool userDrawnAnywhere = false;
        // A turn past 180 degrees of a shape flipped horizontally only is written half a turn
        // back.
        bool flippedTurnBack = false;
        // Tables ask for the style's first row and banded rows, in this style (empty: a new
        // table takes newTableStyle, any other none).
        bool tableBanding = false;
        std::string tableStyleId;
        const char* newTableStyle = nullptr;
        // Picture relationships of the part are numbered past this many items.
        int32_t relationBase = 0;
        // A media name already in use in the package (a source part's, say); null: none.
        std::function<bool(const std::string&)> mediaNameTaken;
    };
    void lendXmlWriter(CTqXmlWriter* borrowed) { writer = borrowed; }
    void lendPackage(CTqXmlPackage* borrowed) { lentPackage = borrowed; }
    LentConversion& lentConversion() { return lent; }
    // The id the frame's shape is written with: its own (`fallback` when it has none), or
    // the next one counted when the conversion is lent so.
    int32_t shapeIdOf(const CFrame* frame, int32_t fallback) const;
    int32_t& shapeCount() { return shapeCounter; }
    void setNotesMode(bool on) { notesFlag = on ? 1 : 0; }
    // The picture relationships made for the page's part since the last call, handed over.
    std::vector<_SlideRelsItem> takePictureItems(int32_t pageNumber);
    const std::vector<CPptxPicture>& listedPictures() const { return pictures; }
    // The pictures from the `first` on written into `into` as "ppt/media/" parts: 1, or 0
    // when the package refused one.
    int writeMediaFrom(CTqXmlPackage* into, size_t first);
    // end g198

private:
    struct TextState {
        CTqDMLParagraph* current;
        std::vector<CTqDMLParagraph*> paragraphs;
        std::vector<CTqDMLParagraphPro*> pros;
    };
    TextState saveTextState();
    void restoreTextState(TextState state);
    std::unique_ptr<CTqDMLFont> createDMLFont(uint16_t fontId, bool withFamily) const;
    void followBullet(CLine* line);
    CTqDMLParagraph* openParagraph(CTqDMLTextBody* body);
    void closeParagraph();

public:
    FennikDoc& doc;

private:
    // Package and presentation-level state.
    BString saveFolder;
    // The writer of the part being written: the writer's own, or one lent to it.
    std::unique_ptr<CTqXmlWriter> ownWriter;
    CTqXmlWriter* writer = nullptr;
    std::unique_ptr<CTqXmlPackage> package;
    std::unique_ptr<PptImportManager> pptManager;
    std::unique_ptr<PptxImportManager> presentationWriter;
    uint8_t pptxSource = 0;                // the document type is PPTX
    CTqXmlPackage* lentPackage = nullptr;  // g198
    mutable LentConversion lent;           // g198

    // Masters, layouts, slides and notes.
    int32_t currentLayout = 0;  // 1 to 12 while a layout part is written
    uint8_t masterFlag = 0;
    std::vector<std::unique_ptr<_MAP_MASTERITEM_>> masterMap;  // sorted by source id
    std::vector<std::unique_ptr<_MAP_LAYOUTITEM_>> layoutMap;  // sorted by source id
    int32_t layoutCount = 0;
    uint32_t layoutIdBase = kFirstLayoutId;
    int32_t currentOwnerId = 0;  // 0 for slides, else the layout's or master's source id
    uint8_t backgroundFlag = 0;
    uint8_t notesFlag = 0;
    uint8_t notesPresent = 0;
    std::vector<std::unique_ptr<_MAP_NOTEITEM_>> notesMap;
    uint8_t notesMasterFlag = 0;
    // The layout parts' yields, over the layouts of every master.
    YieldSchedule layoutYields;

    // Shapes.
    int32_t pageLayoutType = 0;
    int32_t shapeCounter = 0;

    // Text, tables and pictures.
    CTqDMLParagraph* currentParagraph = nullptr;
    std::vector<CTqDMLParagraph*> openParagraphs;
    std::vector<CTqDMLParagraphPro*> openParagraphPros;
    uint16_t currentFontId = 0xFFFF;  // none
    CLine* bulletLine = nullptr;
    uint8_t bulletFlag = 0;
    // Every distinct picture written, its position its media index.
    std::vector<CPptxPicture> pictures;
    std::vector<_SlideRelsItem> relsItems;
};
