// The XLSX writer: a workbook of the spreadsheet model saved as a SpreadsheetML package.
// Every part is an element tree of the XML writer streamed into its own part of the output
// package, which zips them into a temporary beside the target and renames it over the target
// only when every part was written whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ebase/bstring.h"

class CTqXmlElement;
class CTqXmlPackage;
class CTqXmlWriter;
class xlsBook;
class xlsSheet;

// One picture used by one sheet, and the media file that holds its bytes.
struct _XlsxRelItem {
    int sheetId = 0;
    int imageIndex = 0;
    // The model's kind of the picture, then the media type chosen for it (1 JPEG, 3 PNG,
    // 9 TIFF, 0 none).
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
    int createContentTypes();

    // The relationship of a sheet to a picture, numbered `relation`; null when the sheet
    // already has one to it, or the picture cannot be saved.
    _XlsxRelItem* makeImageRelItem(int sheetId, int imageIndex, int relation);
    void makeImageName(_XlsxRelItem& item);
    // Whether the picture has bytes of a kind a media part holds.
    bool savesPicture(int imageIndex) const;
    int createMedia();
    // The picture's bytes as a file of the package's working folder; empty when none.
    BString createNewImageFile(const _XlsxRelItem& item);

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

    int createSheetView(const xlsSheet& sheet, int index, CTqXmlElement* worksheet);
    int createSheetFormat(xlsSheet& sheet, CTqXmlElement* worksheet);
    int createSheetCols(const xlsSheet& sheet, CTqXmlElement* worksheet);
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
};

// Fills the spreadsheet's XLSX writer slot: a save to a ".xlsx" target is written here.
void RegisterXlsxWriter();
