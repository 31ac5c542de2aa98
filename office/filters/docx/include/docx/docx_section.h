// A section's page set-up (w:sectPr): paper, margins, columns, grid, numbering, header and
// footer references, note properties and page borders; and the document settings the
// reader uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "docx/docx_util.h"
#include "opc/xml_glue.h"

class CDocxCol {
public:
    explicit CDocxCol(int width) : width(width) {}
    int32_t width;
    int32_t spacing = 0;
};

class CDocxHeaderFooter {
public:
    CDocxHeaderFooter();
    char type[10];
    // A relationship's id, whole: writers name relationships at any length, and two cut to a
    // fixed field would name the same part or none.
    std::string id;
};

class CDocxFootEndNotePr : public TqCallbackBase {
public:
    explicit CDocxFootEndNotePr(unsigned char kind);
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    void readFootEndNotePr(const TQ_XML_Parser_Callback_Info* info);

    uint16_t kind;
    char numFmt[32];
    char numRestart[32];
    int32_t numStart = -1;
};

class CDocxSection : public TqCallbackBase {
public:
    CDocxSection();
    ~CDocxSection() override;
    CDocxSection(const CDocxSection&) = delete;
    CDocxSection& operator=(const CDocxSection&) = delete;

    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    void readSection(TQ_XML_Parser_Callback_Info* info);
    void readPageBorder(const TQ_XML_Parser_Callback_Info* info);

    char rsid[10] = {};
    int32_t pageWidth = 11906, pageHeight = 16838, headerDistance = 851, footerDistance = 992, gutter = 0;
    uint8_t gridType = 0;
    uint8_t sectionType = 0;
    int32_t linePitch = 0, charSpace = 0;
    int32_t columnCount = 1, columnSpacing = 425;
    int32_t firstPageNumber = -1;
    int32_t paperCode = 0;
    char pageNumberFormat[32] = {};
    int32_t left = 1440, top = 1701, right = 1440, bottom = 1440;
    std::vector<CDocxHeaderFooter> headers, footers;
    std::vector<CDocxCol> columns;
    int32_t equalWidth = 1;
    CDocxFootEndNotePr* footnotePr = nullptr;
    CDocxFootEndNotePr* endnotePr = nullptr;
    CDocxBorder* pageBorders[4] = {};  // top, left, bottom, right
    uint8_t titlePage = 0, landscape = 0, rtl = 0;
};

class CDocxSettings : public TqCallbackBase {
public:
    struct ColourMapping {
        char name[32];
        int32_t index;
    };
    static constexpr int kMappings = 12;

    CDocxSettings();
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    void ProcessElement(const TQ_XML_Parser_Callback_Info* info);

    ColourMapping mapping[kMappings] = {};
    int mappings = 0;
    uint8_t evenAndOddHeaders = 0, balanceWidths = 0, gutterAtTop = 0;
    int32_t defaultTabStop = 360;
    int32_t firstFootnoteNumber = -1;
    // The layout rules the file was made for (w:compatSetting "compatibilityMode"); 0 where
    // the file names none, which is laid out by the older rules.
    int32_t compatibilityMode = 0;
    uint8_t writeProtection = 0, readOnly = 0, password = 0;
};
