#include "docx_kinds.h"
#include "docx/docx_section.h"

#include <cstring>

#include "ebase/tq_numtext.h"

namespace {

using namespace docx_kind;
using namespace docx_char;

const char* const kSides[4] = {"w:top", "w:left", "w:bottom", "w:right"};

void ReadNumber(int32_t& field, const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    if (const char* v = TqXmlAttribute(info, name)) {
        field = DocxDecimal(v);
    }
}

// A page that reads as 0 from "NaN" or as 8 twips from "8.5in" cannot be laid out: a size
// that is not a number keeps the one the section had.
void ReadPageSize(int32_t& field, const TQ_XML_Parser_Callback_Info* info, const char* name)
{
    if (DocxIsDecimal(TqXmlAttribute(info, name))) {
        ReadNumber(field, info, name);
    }
}

uint8_t SectionTypeOf(const char* v, uint8_t kept)
{
    static const char* const kTypes[] = {"nextPage", "nextColumn", "continuous", "evenPage", "oddPage"};
    for (uint8_t i = 0; i < 5; ++i) {
        if (DocxEquals(v, kTypes[i])) {
            return i;
        }
    }
    return kept;
}

int32_t ThemeColourIndex(const char* v)
{
    static const char* const kNames[] = {"light1",  "dark1",   "light2",  "dark2",   "accent1",   "accent2",
                                         "accent3", "accent4", "accent5", "accent6", "hyperlink", "followedHyperlink"};
    for (int32_t i = 0; i < 12; ++i) {
        if (DocxEquals(v, kNames[i])) {
            return i;
        }
    }
    return 0;
}

}  // namespace

CDocxHeaderFooter::CDocxHeaderFooter() { type[0] = 0; }

CDocxFootEndNotePr::CDocxFootEndNotePr(unsigned char noteKind) : kind(noteKind)
{
    DocxCopyText(numFmt, kind == 0 ? "decimal" : "lowerRoman");
    numRestart[0] = 0;
}

int CDocxFootEndNotePr::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    readFootEndNotePr(info);
    return 1;
}

void CDocxFootEndNotePr::readFootEndNotePr(const TQ_XML_Parser_Callback_Info* info)
{
    const char* v = TqXmlAttribute(info, "w:val");
    if (v == nullptr) {
        return;
    }
    if (std::strcmp(info->element->name, "w:numFmt") == 0) {
        DocxCopyText(numFmt, v);
    } else if (std::strcmp(info->element->name, "w:numRestart") == 0) {
        DocxCopyText(numRestart, v);
    } else if (std::strcmp(info->element->name, "w:numStart") == 0) {
        numStart = DocxDecimal(v);
    }
}

CDocxSection::CDocxSection() = default;

CDocxSection::~CDocxSection()
{
    delete footnotePr;
    delete endnotePr;
    for (CDocxBorder* b : pageBorders) {
        delete b;
    }
}

int CDocxSection::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word1 == kSection) {
        readSection(info);
    } else if (info->word1 == kPageBorders) {
        readPageBorder(info);
    }
    return 1;
}

void CDocxSection::readSection(TQ_XML_Parser_Callback_Info* info)
{
    const char* e = info->element->name;
    if (std::strcmp(e, "w:pgSz") == 0) {
        ReadPageSize(pageWidth, info, "w:w");
        ReadPageSize(pageHeight, info, "w:h");
        ReadPageSize(paperCode, info, "w:code");
        if (DocxEquals(TqXmlAttribute(info, "w:orient"), "landscape")) {
            landscape = 1;
        }
    } else if (std::strcmp(e, "w:pgMar") == 0) {
        ReadNumber(top, info, "w:top");
        ReadNumber(bottom, info, "w:bottom");
        ReadNumber(left, info, "w:left");
        ReadNumber(right, info, "w:right");
        ReadNumber(headerDistance, info, "w:header");
        ReadNumber(footerDistance, info, "w:footer");
        ReadNumber(gutter, info, "w:gutter");
    } else if (std::strcmp(e, "w:type") == 0) {
        sectionType = SectionTypeOf(TqXmlAttribute(info, "w:val"), sectionType);
    } else if (std::strcmp(e, "w:pgNumType") == 0) {
        ReadNumber(firstPageNumber, info, "w:start");
        if (const char* v = TqXmlAttribute(info, "w:fmt")) {
            DocxCopyText(pageNumberFormat, v);
        }
    } else if (std::strcmp(e, "w:cols") == 0) {
        ReadNumber(columnCount, info, "w:num");
        ReadNumber(columnSpacing, info, "w:space");
        if (const char* v = TqXmlAttribute(info, "w:equalWidth")) {
            equalWidth = DocxIsOffValue(v) ? 0 : 1;
        }
    } else if (std::strcmp(e, "w:col") == 0) {
        CDocxCol column(columnSpacing);
        ReadNumber(column.width, info, "w:w");
        ReadNumber(column.spacing, info, "w:space");
        columns.push_back(column);
    } else if (std::strcmp(e, "w:docGrid") == 0) {
        const char* v = TqXmlAttribute(info, "w:type");
        gridType = DocxEquals(v, "lines")           ? 1
                   : DocxEquals(v, "linesAndChars") ? 2
                   : DocxEquals(v, "snapToChars")   ? 3
                                                    : gridType;
        ReadNumber(linePitch, info, "w:linePitch");
        ReadNumber(charSpace, info, "w:charSpace");
    } else if (std::strcmp(e, "w:headerReference") == 0 || std::strcmp(e, "w:footerReference") == 0) {
        if (info->element->attributes != nullptr && info->element->attributes[0] != nullptr) {
            CDocxHeaderFooter reference;
            DocxCopyText(reference.type, TqXmlAttribute(info, "w:type"));
            const char* id = TqXmlAttribute(info, "r:id");
            reference.id = id != nullptr ? id : "";
            (e[2] == 'h' ? headers : footers).push_back(reference);
        }
    } else if (std::strcmp(e, "w:footnotePr") == 0 || std::strcmp(e, "w:endnotePr") == 0) {
        CDocxFootEndNotePr*& slot = e[2] == 'f' ? footnotePr : endnotePr;
        delete slot;
        slot = new CDocxFootEndNotePr(e[2] == 'f' ? 0 : 1);
        info->handler = slot;
    } else if (std::strcmp(e, "w:titlePg") == 0) {
        titlePage = DocxOnOff(info);
    } else if (std::strcmp(e, "w:pgBorders") == 0) {
        info->handler = this;
        info->word1 = kPageBorders;
    } else if (std::strcmp(e, "w:bidi") == 0) {
        rtl = 1;
    }
}

void CDocxSection::readPageBorder(const TQ_XML_Parser_Callback_Info* info)
{
    for (int side = 0; side < 4; ++side) {
        if (std::strcmp(info->element->name, kSides[side]) == 0) {
            delete pageBorders[side];
            pageBorders[side] = new CDocxBorder();
            pageBorders[side]->readBorderInfo(info);
        }
    }
}

CDocxSettings::CDocxSettings() = default;

int CDocxSettings::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    info->handler = this;
    if (info->word1 != 0) {
        ProcessElement(info);
        return 1;
    }
    const char* e = trimNamespace(info->element->name);
    const char** pairs = info->element->attributes;
    if (std::strcmp(e, "settings") == 0) {
        return 1;
    }
    if (std::strcmp(e, "writeProtection") == 0) {
        writeProtection = 1;
    } else if (std::strcmp(e, "documentProtection") == 0) {
        for (int i = 0; pairs != nullptr && pairs[i] != nullptr; i += 2) {
            const char* attribute = trimNamespace(pairs[i]);
            if (std::strcmp(attribute, "edit") == 0 && std::strcmp(pairs[i + 1], "readOnly") == 0) {
                readOnly = 1;
            } else if (std::strcmp(attribute, "salt") == 0 && pairs[i + 1][0] != 0) {
                password = 1;
            }
        }
    } else if (std::strcmp(e, "clrSchemeMapping") == 0) {
        for (int i = 0; pairs != nullptr && pairs[i] != nullptr && mappings < kMappings; i += 2) {
            const char* attribute = trimNamespace(pairs[i]);
            ColourMapping& entry = mapping[mappings++];
            DocxCopyText(entry.name, std::strcmp(attribute, "t1") == 0   ? "tx1"
                                     : std::strcmp(attribute, "t2") == 0 ? "tx2"
                                                                         : attribute);
            entry.index = ThemeColourIndex(pairs[i + 1]);
        }
    } else if (std::strcmp(e, "evenAndOddHeaders") == 0) {
        evenAndOddHeaders = DocxOnOff(info);
    } else if (std::strcmp(e, "gutterAtTop") == 0) {
        gutterAtTop = 1;
    } else if (std::strcmp(e, "compat") == 0) {
        info->word1 = kCompat;
    } else if (std::strcmp(e, "defaultTabStop") == 0) {
        if (const char* v = DocxFirstAttribute(info, "w:val")) {
            defaultTabStop = DocxDecimal(v);
        }
    } else if (std::strcmp(e, "footnotePr") == 0) {
        info->word1 = kFootnoteSettings;
    } else if (std::strcmp(e, "endnotePr") != 0) {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

void CDocxSettings::ProcessElement(const TQ_XML_Parser_Callback_Info* info)
{
    const char* e = trimNamespace(info->element->name);
    if (info->word1 == kCompat && std::strcmp(e, "balanceSingleByteDoubleByteWidth") == 0) {
        balanceWidths = DocxOnOff(info);
    } else if (info->word1 == kCompat && std::strcmp(e, "compatSetting") == 0) {
        const char* name = TqXmlAttribute(info, "w:name");
        const char* value = TqXmlAttribute(info, "w:val");
        if (name != nullptr && value != nullptr && std::strcmp(name, "compatibilityMode") == 0) {
            compatibilityMode = DocxDecimal(value);
        }
    } else if (info->word1 == kFootnoteSettings && std::strcmp(e, "numStart") == 0) {
        if (const char* v = DocxFirstAttribute(info, "w:val")) {
            firstFootnoteNumber = DocxDecimal(v);
        }
    }
}
