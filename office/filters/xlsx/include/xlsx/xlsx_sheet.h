// A worksheet (or chart sheet) of an XLSX book: read from its part when first needed, its
// rows and cells, formulas (shared ones given to the cells that name them), merged ranges,
// column and row sizes, views and frozen panes, protection, page layout and hyperlinks.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "ebase/bstring.h"
#include "opc/xml_glue.h"
#include "sheetmodel/xls_sheet.h"

class FennikPackage;
class xlsCell;
class xlsxBook;
class xlsxObjects;

class xlsxSheet : public xlsSheet {
public:
    class xlsxSheetImporter;

    // The painter's word for a sheet read short: a row or column past the sheet's limits.
    static constexpr int kBeyondLimits = 16;

    xlsxSheet(xlsxBook* book, int index, FennikPackage* package);
    ~xlsxSheet() override;
    xlsxSheet(const xlsxSheet&) = delete;
    xlsxSheet& operator=(const xlsxSheet&) = delete;
    const char* className() const override { return "xlsxSheet"; }

    void setRelationshipId(const char* id) { m_relationshipId = id; }
    const std::string& relationshipId() const { return m_relationshipId; }
    bool isChartSheet() const { return m_chartSheet; }
    bool isLoaded() const { return m_loaded; }
    // Reads the sheet's part (and its drawings) once: 1, or 0 without a part.
    int ReadXlsxSheet();

private:
    xlsxBook* m_xlsxBook;
    FennikPackage* m_package;
    std::string m_relationshipId;
    bool m_chartSheet = false;
    bool m_loaded = false;
    std::unique_ptr<xlsxSheetImporter> m_importer;
};
