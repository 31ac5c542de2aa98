// The XLSX writer: a workbook of the spreadsheet model saved as a SpreadsheetML package.
// Every part is an element tree of the XML writer streamed into its own part of the output
// package, which zips them into a temporary beside the target and renames it over the target
// only when every part was written whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "ebase/bstring.h"

class CTqXmlElement;
class CTqXmlPackage;
class CTqXmlWriter;
class xlsBook;
class xlsSheet;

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
};

// Fills the spreadsheet's XLSX writer slot: a save to a ".xlsx" target is written here.
void RegisterXlsxWriter();
