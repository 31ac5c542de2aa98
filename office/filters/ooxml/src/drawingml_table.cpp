// Reading a DrawingML table: the grid, the table properties, rows, cells and cell properties.
#include "ooxml/drawingml_table.h"

#include <cstdlib>
#include <cstring>

#include "ooxml/drawingml_effect.h"
#include "ooxml/drawingml_fill.h"
#include "ooxml/drawingml_line.h"
#include "ooxml/drawingml_text_body.h"
#include "ooxml_reading.h"

namespace {

using ooxml_read::CodeOf;
using ooxml_read::EmuToTwips;
using ooxml_read::HandChildrenTo;
using ooxml_read::Is;
using ooxml_read::Named;
using ooxml_read::NamedCode;
using ooxml_read::Skip;

using ooxml_read::IsFillElement;

constexpr NamedCode kCellOverflows[] = {{"clip", 1}, {"overflow", 2}};

// A cell's code of a body-properties kind: one lower, 0 for none.
template <size_t N>
uint8_t CellCode(const char* value, const NamedCode (&bodyCodes)[N])
{
    return static_cast<uint8_t>(CodeOf(value, bodyCodes, 1) - 1);
}

// A cell margin: EMU read as C does (held to a long, so a value past it cannot overflow), as
// twips.
int32_t CellMargin(const char* value) { return EmuToTwips(static_cast<double>(std::strtol(value, nullptr, 10))); }

}  // namespace

bool FennikOfficeXTableBoolean(const char* value)
{
    return value != nullptr && (Is(value, "1") || Is(value, "true") || Is(value, "on"));
}

BCOfficeXTableCellProperty::BCOfficeXTableCellProperty(FennikPackage* p) : package(p) {}

BCOfficeXTableCellProperty::~BCOfficeXTableCellProperty() = default;

int BCOfficeXTableCellProperty::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (fill == nullptr && IsFillElement(info)) {
        fill.reset(FennikOfficeXMakeFillStyle(package, info));
        return 1;
    }
    const struct {
        const char* name;
        std::unique_ptr<BCOfficeXLineStyle>* border;
    } borders[] = {{"lnB", &lnB}, {"lnL", &lnL},           {"lnR", &lnR},
                   {"lnT", &lnT}, {"lnBlToTr", &lnBlToTr}, {"lnTlToBr", &lnTlToBr}};
    for (const auto& border : borders) {
        if (Named(info, border.name) && *border.border == nullptr) {
            border.border->reset(FennikOfficeXMakeLineStyle(package, info));
            info->word2 = 0;
            return 1;
        }
    }
    // A second fill or border is not read over the first.
    Skip(info);
    return 1;
}

BCOfficeXTableCell::BCOfficeXTableCell(FennikPackage* p) : package(p) {}

BCOfficeXTableCell::~BCOfficeXTableCell() = default;

int BCOfficeXTableCell::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (properties == nullptr && Named(info, "tcPr")) {
        properties = std::make_unique<BCOfficeXTableCellProperty>(package);
        for (const char** a = info->element->attributes; a != nullptr && a[0] != nullptr; a += 2) {
            const char* name = a[0];
            const char* value = a[1];
            if (Is(name, "anchor")) {
                properties->anchor = CellCode(value, ooxml_read::kTextAnchors);
            } else if (Is(name, "anchorCtr")) {
                properties->anchorCtr = FennikOfficeXTableBoolean(value) ? 1 : 0;
            } else if (Is(name, "horzOverflow")) {
                properties->horzOverflow = CodeOf(value, kCellOverflows, 0);
            } else if (Is(name, "vert")) {
                properties->vert = CellCode(value, ooxml_read::kTextVerticals);
            } else if (Is(name, "marL")) {
                properties->marL = CellMargin(value);
            } else if (Is(name, "marR")) {
                properties->marR = CellMargin(value);
            } else if (Is(name, "marT")) {
                properties->marT = CellMargin(value);
            } else if (Is(name, "marB")) {
                properties->marB = CellMargin(value);
            }
        }
        HandChildrenTo(info, properties.get());
    } else if (textBody == nullptr && Named(info, "txBody")) {
        textBody = std::make_unique<BCOfficeXShapeText>(package);
        HandChildrenTo(info, textBody.get());
    } else {
        Skip(info);
    }
    return 1;
}

BCOfficeXTableRow::BCOfficeXTableRow(FennikPackage* p) : package(p) {}

BCOfficeXTableRow::~BCOfficeXTableRow() = default;

int BCOfficeXTableRow::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (!Named(info, "tc")) {
        Skip(info);
        return 1;
    }
    auto& cell = cells.emplace_back(std::make_unique<BCOfficeXTableCell>(package));
    for (const char** a = info->element->attributes; a != nullptr && a[0] != nullptr; a += 2) {
        if (Is(a[0], "gridSpan")) {
            cell->gridSpan = TqAtoi(a[1]);
        } else if (Is(a[0], "rowSpan")) {
            cell->rowSpan = TqAtoi(a[1]);
        } else if (Is(a[0], "hMerge")) {
            cell->hMerge = FennikOfficeXTableBoolean(a[1]) ? 1 : 0;
        } else if (Is(a[0], "vMerge")) {
            cell->vMerge = FennikOfficeXTableBoolean(a[1]) ? 1 : 0;
        }
    }
    HandChildrenTo(info, cell.get());
    return 1;
}

BCOfficeXTableProperty::BCOfficeXTableProperty(FennikPackage* p) : package(p) {}

BCOfficeXTableProperty::~BCOfficeXTableProperty() = default;

int BCOfficeXTableProperty::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (fill == nullptr && IsFillElement(info)) {
        fill.reset(FennikOfficeXMakeFillStyle(package, info));
    } else if (effects == nullptr && (Named(info, "effectLst") || Named(info, "effectDag"))) {
        effects = std::make_unique<BCOfficeXEffectStyle>(package);
        info->handler = effects.get();
        info->word2 = Named(info, "effectLst") ? BCOfficeXEffectStyle::kEffectList : BCOfficeXEffectStyle::kEffectDag;
    } else if (tableStyle == nullptr && Named(info, "tableStyle")) {
        tableStyle.reset(FennikOfficeXMakeTableStyle(package, info));
    } else if (Named(info, "tableStyleId")) {
        info->flags |= kTqXmlWantEnd;
    } else {
        Skip(info);
    }
    return 1;
}

int BCOfficeXTableProperty::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "tableStyleId")) {
        ooxml_read::Utf8Text(info->element->text, tableStyleId);
    }
    return 1;
}

BCOfficeXTable::BCOfficeXTable(FennikPackage* p) : package(p) {}

BCOfficeXTable::~BCOfficeXTable() = default;

int BCOfficeXTable::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 != 0) {
        return ProcessChildElement(info);
    }
    if (Named(info, "tblGrid")) {
        info->word2 = kGrid;
        info->flags |= kTqXmlWantEnd;
    } else if (properties == nullptr && Named(info, "tblPr")) {
        properties = std::make_unique<BCOfficeXTableProperty>(package);
        const struct {
            const char* name;
            uint8_t* flag;
        } flags[] = {
            {"bandCol", &properties->bandCol}, {"bandRow", &properties->bandRow},   {"firstCol", &properties->firstCol},
            {"lastCol", &properties->lastCol}, {"firstRow", &properties->firstRow}, {"lastRow", &properties->lastRow},
            {"rtl", &properties->rtl}};
        for (const auto& flag : flags) {
            *flag.flag = FennikOfficeXTableBoolean(TqXmlAttribute(info, flag.name)) ? 1 : 0;
        }
        HandChildrenTo(info, properties.get());
    } else if (Named(info, "tr")) {
        auto& row = rows.emplace_back(std::make_unique<BCOfficeXTableRow>(package));
        row->height = EmuToTwips(ooxml_read::Int(info, "h"));
        HandChildrenTo(info, row.get());
        info->flags |= kTqXmlWantEnd;
    } else {
        // A second `tblPr` among them: the first one's records stay those the table answers with.
        Skip(info);
    }
    return 1;
}

int BCOfficeXTable::CallbackEndElement(TQ_XML_Parser_Callback_Info*) { return 1; }

int BCOfficeXTable::ProcessChildElement(TQ_XML_Parser_Callback_Info* info)
{
    const char** a = info->element->attributes;
    if (info->word2 == kGrid && Named(info, "gridCol") && a != nullptr && a[0] != nullptr && Is(a[0], "w")) {
        gridColumns.push_back(EmuToTwips(static_cast<double>(TqAtol(a[1]))));
    }
    Skip(info);
    return 1;
}
