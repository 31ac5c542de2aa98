// The XLSX workbook: an xlsBook that owns its opened package and reads the package's parts
// into the model, the workbook-level parts at open (ReadXlsxMain) and each sheet when it is
// first needed (ReadXlsxPage).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "opc/fennik_package.h"
#include "opc/xml_glue.h"
#include "ooxml/theme.h"
#include "sheetmodel/xls_book.h"

class BCOfficeXColorSchemeAtom;
class BCOfficeXFillStyle;
class xlsxPalette;
class xls2007sst;
class xlsxStyleImporter;

// A cached cell of an external workbook: 1 number, 3 logical, 6 text.
struct xls2007ExternalCell {
    int type = 1;
    double number = 0;
    BString text;
};

struct xls2007ExternalRow {
    std::vector<std::unique_ptr<xls2007ExternalCell>> cells;  // slot = column, absent null
};

struct xls2007ExternalSheet {
    BString name;
    std::vector<std::unique_ptr<xls2007ExternalRow>> rows;  // slot = row - 1, absent null
};

// One `externalReference` of the workbook with the sheets its part caches.
class xls2007ExternalLink : public TqCallbackBase {
public:
    explicit xls2007ExternalLink(const BString& id) : relationshipId(id) {}
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;
    // Parses the link's part.
    int ReadXlsxExternalLink(FennikPackage& package);

    BString relationshipId;
    BString fileName;
    std::vector<std::unique_ptr<xls2007ExternalSheet>> sheets;

private:
    xls2007ExternalSheet* m_sheet = nullptr;
    xls2007ExternalRow* m_row = nullptr;
    xls2007ExternalCell* m_cell = nullptr;
};

class xlsxBook : public xlsBook {
public:
    class xlsxBookImporter;

    // The error word of a workbook that carries a write-reservation password.
    static constexpr int kReservationRefused = -5;

    explicit xlsxBook(xlsGroup* group);
    ~xlsxBook() override;
    xlsxBook(const xlsxBook&) = delete;
    xlsxBook& operator=(const xlsxBook&) = delete;
    const char* className() const override { return "xlsxBook"; }

    void closeFile() override;
    void addSheet(bool withCornerFormat) override;
    xlsSheet* newSheet(int index) override;

    FennikPackage& package() { return m_package; }
    // The workbook-level parts: 1, or 0 (the error word -5 for a reservation password).
    int ReadXlsxMain();
    // Sheet `sheetIndex` read on first use: 1 when read (or read before), 0 when there is no
    // such sheet or no part for it.
    int ReadXlsxPage(int sheetIndex, int* error);

    // Base + a file's index (a font's, fill's, border's or XF's), a negative index counting
    // as 0 and one past 32 bits as the base.
    static int ModelIndex(int base, int32_t fileIndex);
    // Model index (base + file index) through the remap tables of duplicate removal.
    int GetNewFontIndex(int index) const { return Remapped(m_fontRemap.get(), m_fontBase, index); }
    int GetNewFillIndex(int index) const { return Remapped(m_fillRemap.get(), m_fillBase, index); }
    int GetNewBorderIndex(int index) const { return Remapped(m_borderRemap.get(), m_borderBase, index); }
    int GetNewFormatIndex(int index) const { return Remapped(m_formatRemap.get(), m_formatBase, index); }
    void CheckDuplicatedFont();
    void CheckDuplicatedFill();
    void CheckDuplicatedBorder();
    void CheckDuplicatedFormat();

    xlsxPalette* palette() const { return m_palette; }
    // The model index of the file's first XF.
    int formatBase() const { return m_formatBase; }
    int fontBase() const { return m_fontBase; }
    // The model's index of the file's first font, the book's default face (the model's own
    // fonts come before the file's); the model's first without a font in the file.
    int fileFirstFont() const;
    // The picture a part's image relationship names, in the book's image list (found there
    // by its entry's name, else added): its index, or -1 without a readable picture.
    int AddPackageImage(const char* partName, const char* relationshipId);
    xlsxBookImporter* importer() const { return m_importer.get(); }
    // The theme's colour scheme, null when no theme was read.
    BCOfficeXColorSchemeAtom* GetSchemeColor() const;
    const FennikDrawingCompImporter::BCOfficeXThemeX* theme() const;
    // The theme fill a shape style's fill reference names: 1 to 999 the fill styles, 1001
    // on the background fill styles, each counted from 1; null without one.
    BCOfficeXFillStyle* GetBgFillStyle(int index) const;
    // The theme line a line reference names (counted from 1); null without one.
    BCOfficeXLineStyle* GetThemeLineStyle(int index) const;
    const std::vector<std::unique_ptr<xls2007ExternalLink>>& externalLinks() const { return m_links; }

    static BString ConvertUTF8ToUnicode(const char* text);
    // The text in the code page as a new NUL-terminated buffer of 3 bytes a character and 32
    // more, zero-filled (TqFree'd by the caller); null for an empty text or a failed
    // conversion.
    static char* ConvertWideCharToMultiByte(int codePage, const BString& text);
    // Each `entity` ("&quot;", "&amp;", "&lt;" or "&gt;") of the text replaced by its
    // character, scanning forward; with a null entity all four, in that order.
    static void ReplaceXmlCodeToText(BString& text, const char* entity);

private:
    friend class xlsxStyleImporter;
    friend class xlsxBookImporterAccess;
    static int Remapped(const std::vector<int>* table, int base, int index);
    // Builds a remap table over the objects from `base` on (once).
    static std::unique_ptr<std::vector<int>> RemoveDuplicates(xlsIndexArray* list, int base);
    int ReadWorkbookParts();

    FennikPackage m_package;
    std::vector<std::unique_ptr<xls2007ExternalLink>> m_links;
    int m_fontBase = 0;
    int m_borderBase = 0;
    int m_fillBase = 0;
    int m_formatBase = 0;
    int m_nextSheet = 0;
    std::unique_ptr<xlsxBookImporter> m_importer;
    std::unique_ptr<std::vector<int>> m_fontRemap;
    std::unique_ptr<std::vector<int>> m_fillRemap;
    std::unique_ptr<std::vector<int>> m_borderRemap;
    std::unique_ptr<std::vector<int>> m_formatRemap;
    xlsxPalette* m_palette = nullptr;  // the book's, owned by the base
};

// The handler of the workbook, theme, styles and shared-strings parts.
class xlsxBook::xlsxBookImporter : public TqCallbackBase {
public:
    // The parts' kinds, in the context word the elements below a root inherit.
    enum Kind : int32_t { kRoot = 0, kWorkbook = 1, kStyles = 2, kStrings = 3 };

    explicit xlsxBookImporter(xlsxBook* book);
    ~xlsxBookImporter() override;
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    // Shared string `index`, null outside the list.
    const xls2007sst* sharedString(int32_t index) const;
    int32_t sharedStringCount() const { return static_cast<int32_t>(m_strings.size()); }
    FennikDrawingCompImporter* themeReader() const { return m_theme.get(); }

private:
    void StartRoot(TQ_XML_Parser_Callback_Info* info);
    void StartWorkbook(TQ_XML_Parser_Callback_Info* info);
    void StartStrings(TQ_XML_Parser_Callback_Info* info);
    void ReadSheetEntry(TQ_XML_Parser_Callback_Info* info);
    void ReadDefinedName(TQ_XML_Parser_Callback_Info* info);

    xlsxBook* m_book;
    std::vector<std::unique_ptr<xls2007sst>> m_strings;
    int32_t m_counter = -1;
    std::unique_ptr<FennikDrawingCompImporter> m_theme;
    std::unique_ptr<xlsxStyleImporter> m_styles;
};
