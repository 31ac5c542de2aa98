// The XLSX writer: a workbook of the spreadsheet model saved as a SpreadsheetML package.
// Every part is an element tree of the XML writer streamed into its own part of the output
// package, which zips them into a temporary beside the target and renames it over the target
// only when every part was written whole.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bstring.h"

class CTqXmlElement;
class CTqXmlPackage;
class CTqXmlWriter;
class CXlsxShapeWriter;
class xls2007ExternalLink;
class xlsGRObject;
class xlsBook;
class xlsSheet;
class xlsSheetViewInfo;
class xlsShapeChart;

// One picture used by one sheet, and the media file that holds its bytes.
struct _XlsxRelItem {
    int sheetId = 0;
    int imageIndex = 0;
    // The model's kind of the picture, then the media type chosen for it (1 JPEG, 2 GIF,
    // 3 PNG, 9 TIFF, 10 WMF, 11 EMF, 0 none).
    int imageType = 0;
    std::string fileName;  // "image%d" and the extension
    std::string relationId;
    std::string target;  // "../media/" and the file name
};

// The pictures the sheets use, in the order their relationships were made.
class CXlsxRelationShipManager {
public:
    void init() { items.clear(); }
    // The item's index, or -1 for none.
    int add(std::unique_ptr<_XlsxRelItem> item);
    _XlsxRelItem* getAt(int index) const;
    _XlsxRelItem* getRelItem(int sheetId, int imageIndex) const;
    bool isDuplicatedItem(int sheetId, int imageIndex) const { return getRelItem(sheetId, imageIndex) != nullptr; }
    // The media file an earlier item gave the picture; null when none did.
    const std::string* getFileName(int imageIndex) const;
    // The items, or the different pictures among them.
    int getItemCount(bool distinctImages) const;
    // Every item whose picture an earlier item has goes: each picture remains once.
    int compact();

private:
    std::vector<std::unique_ptr<_XlsxRelItem>> items;
};

class CXlsxWriter {
public:
    static constexpr int kLastRow = 0xFFFFF;
    static constexpr int kLastCol = 0x3FFF;
    // The model's XF a cell or run takes when it names none of its own.
    static constexpr int kDefaultXf = 15;

    explicit CXlsxWriter(xlsBook* book);
    ~CXlsxWriter();
    CXlsxWriter(const CXlsxWriter&) = delete;
    CXlsxWriter& operator=(const CXlsxWriter&) = delete;

    void init();
    // 1 when the package was written and put in the target's place; 0 otherwise, the
    // target keeping its bytes and no temporary left beside it.
    int convertKdwtoXlsx(const BString& path, void* event);

    // The steps of a save, each 1 on success and 0 on failure.
    int convertKDWData(const BString& path);
    int createRels();
    int createDocProps();
    int createDocPropsApp();
    int createDocPropsCore();
    int createDocPropsWorkbook();
    int createDefinedName(CTqXmlElement* workbook);
    int createWorkbook();
    int createDocumentRels();
    int createTheme();
    int createStyles();
    int createSharedString();
    int createSheets();
    int createSheet(int index);
    // The worksheets' relationship parts, for the sheets whose links leave the workbook.
    int createSheetRels();
    int createSheetRel(int index);
    // The links to other workbooks (only a book read from a package keeps them), then the
    // calculation chain.
    int createExternalLinkRels();
    int createExternalLinkRel(int number);
    int createExternalLink(int number);
    int createContentTypes();
    // The drawing of sheet `index` and its relationships, when it has objects to save.
    int createDrawings(int index);
    int createDrawingObjectRel(int index, int number);
    int createDrawingObject(int index, int number);
    // The chart parts of every sheet, numbered from 1 in sheet and object order, as the
    // drawings' relationships numbered them.
    int createCharts();
    int createChart(xlsShapeChart& chart, const BString& sheetName, int number);

    // The relationship of a sheet to a picture, numbered `relation`; null when the sheet
    // already has one to it, or the picture cannot be saved.
    _XlsxRelItem* makeImageRelItem(int sheetId, int imageIndex, int relation);
    void makeImageName(_XlsxRelItem& item);
    // Whether the picture has bytes of a kind a media part holds (a bitmap: that decode).
    bool savesPicture(int imageIndex);
    int createMedia();
    // The picture's bytes as a file of the package's working folder; empty when none.
    BString createNewImageFile(const _XlsxRelItem& item);
    // The content type of a media type of makeImageName; null for none.
    static const char* getMediaContentType(int mediaType);

    // Names of the format's enumerations.
    static const char* GetBorderStyle(int style);
    static const char* createHAlignment(int alignment);
    static const char* createVAlignment(int alignment);

private:
    // The part `name` opened and handed to a fresh XML writer; 0 (the engine's result word
    // -1) when the package cannot make it.
    int openPart(const char* name);
    // The tree written and the part closed; 0 when its bytes were refused.
    int closePart();
    CTqXmlElement* createRoot(const char* name, int nameSpaceKind);

    // The book's links to other workbooks in the order it read them; null for a book that
    // keeps none.
    const std::vector<std::unique_ptr<xls2007ExternalLink>>* externalLinks() const;
    int getExternalLinkCount() const;
    // Whether the package holds a calculation chain: with links, and a cell to list.
    bool hasCalcChain() const;
    int createExternalReferences(CTqXmlElement* workbook);
    int createSheetNames(const xls2007ExternalLink& link, CTqXmlElement* externalBook);
    int createSheetDataSet(const xls2007ExternalLink& link, CTqXmlElement* externalBook);
    int createCalcChain();

    // Whether a drawing holds the object: not deleted, not a chart or a control, and a
    // picture only with a picture the package can hold.
    bool savesObject(xlsGRObject& object);
    bool hasDrawing(xlsSheet& sheet);
    // The sheet's drawing number, counted over the sheets with one; 0 for none.
    int drawingNumber(int index);
    int drawingCount();
    int createAnchorElement(CXlsxShapeWriter& shapes, xlsGRObject& object, CTqXmlElement* drawing);
    // A chart's graphic frame, naming the chart part by the id its drawing gave it.
    int createChartElement(xlsGRObject& object, CTqXmlElement* anchor);
    // The chart a drawing frames: a chart object outside any group.
    static xlsShapeChart* savedChart(xlsGRObject& object);
    int chartCount();
    // The relationship id a drawing or sheet gave the picture; empty for none.
    std::string getImageRelID(int sheetId, int imageIndex) const;

    // A pane of a frozen view: its name, whether the view has it, and its first cell.
    struct PaneSelection {
        const char* pane = nullptr;
        bool shown = false;
        int row = 0;
        int col = 0;
    };
    int createSheetView(const xlsSheet& sheet, int index, CTqXmlElement* worksheet);
    // The selection of one pane (`pane` null: a view without panes, whose selection is its own).
    int createSheetSelections(const xlsSheetViewInfo* info, CTqXmlElement* view, const PaneSelection& pane,
                              bool active = true);
    int createSheetProtection(const xlsSheet& sheet, CTqXmlElement* worksheet);
    int createSheetFormat(xlsSheet& sheet, CTqXmlElement* worksheet);
    int createSheetCols(const xlsSheet& sheet, CTqXmlElement* worksheet);
    std::string columnWidth(int32_t width);
    int createPageMargins(const xlsSheet& sheet, CTqXmlElement* worksheet);
    int createSheetData(xlsSheet& sheet, CTqXmlElement* worksheet);
    int createSheetRow(xlsSheet& sheet, int row, CTqXmlElement* data);
    int createCell(xlsSheet& sheet, int row, int col, CTqXmlElement* rowElement);
    int createMergeCells(const xlsSheet& sheet, CTqXmlElement* worksheet);
    int createHyperlinks(const xlsSheet& sheet, CTqXmlElement* worksheet);
    int createNumberFormats(CTqXmlElement* styles);
    int createFonts(CTqXmlElement* styles);
    int createFills(CTqXmlElement* styles);
    int createBorders(CTqXmlElement* styles);
    int createCellXfs(CTqXmlElement* styles);
    bool colourChild(CTqXmlElement* parent, const char* name, int paletteIndex, bool blackToo);

    xlsBook* book;
    std::unique_ptr<CTqXmlWriter> writer;
    std::unique_ptr<CTqXmlPackage> package;
    BString workingFolder;
    // The shared strings handed out so far in this pass; createSheetData walks the cells in
    // the order createSharedString numbered them.
    int32_t nextSharedString = 0;
    std::unique_ptr<CXlsxRelationShipManager> images;
    // The bitmaps' PNGs by image index, made when a sheet first asks whether the picture is
    // saved (empty: it does not decode, and no sheet names it).
    std::map<int, std::vector<uint8_t>> bitmapsAsPng;
    // The charts' relationship ids in their drawings, and the next chart part's number.
    std::map<const xlsGRObject*, std::string> chartRelations;
    int nextChartNumber = 1;
    // The book's digit width in twips, measured on the first column width written.
    int digitTwips = 0;
};

// Fills the spreadsheet's XLSX writer slot: a save to a ".xlsx" target is written here.
void RegisterXlsxWriter();
