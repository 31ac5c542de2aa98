// The content of a graphic frame: a table with its grid, rows and cells, or a chart's
// reference to its part.
#include "dml_writing.h"
#include "ooxml/dml_table_records.h"
#include "ooxml/dml_writer.h"

using dml_write::Branch;
using dml_write::Leaf;
using dml_write::NumberUnlessNone;

int CTqDMLWriter::writeTable(CTqXmlElement* parent, CTqDMLTable* table)
{
    CTqXmlElement* element = table != nullptr ? Branch(xmlWriter, parent, "a:tbl") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    if (table->properties != nullptr && writeTableProperty(element, table->properties.get()) == 0) {
        return 0;
    }
    if (table->grid != nullptr && writeTableGrid(element, table->grid.get()) == 0) {
        return 0;
    }
    for (const auto& row : table->rows) {
        if (writeTableRow(element, row.get()) == 0) {
            return 0;
        }
    }
    return 1;
}

int CTqDMLWriter::writeTableProperty(CTqXmlElement* parent, const CTqDMLTableProperty* properties)
{
    CTqXmlElement* element = properties != nullptr ? Branch(xmlWriter, parent, "a:tblPr") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    dml_write::OneWhenSet(element, "firstRow", properties->firstRow);
    dml_write::OneWhenSet(element, "bandRow", properties->bandRow);
    if (properties->styleId.empty()) {
        element->empty = 1;
        return 1;
    }
    CTqXmlElement* style = Branch(xmlWriter, element, "a:tableStyleId");
    if (style == nullptr) {
        return 0;
    }
    style->setContent(properties->styleId.c_str());
    return 1;
}

int CTqDMLWriter::writeTableGrid(CTqXmlElement* parent, const CTqDMLTableGrid* grid)
{
    CTqXmlElement* element = grid != nullptr ? Branch(xmlWriter, parent, "a:tblGrid") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    for (const int32_t width : grid->columnWidths) {
        CTqXmlElement* column = Leaf(xmlWriter, element, "a:gridCol");
        if (column == nullptr) {
            return 0;
        }
        column->addAttributeNode("w", width, 10);
    }
    return 1;
}

int CTqDMLWriter::writeTableRow(CTqXmlElement* parent, CTqDMLTableRow* row)
{
    CTqXmlElement* element = row != nullptr ? Branch(xmlWriter, parent, "a:tr") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    NumberUnlessNone(element, "h", row->height);
    for (const auto& cell : row->cells) {
        if (writeTblCell(element, cell.get()) == 0) {
            return 0;
        }
    }
    return 1;
}

int CTqDMLWriter::writeTblCell(CTqXmlElement* parent, CTqDMLTableCell* cell)
{
    CTqXmlElement* element = cell != nullptr ? Branch(xmlWriter, parent, "a:tc") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    NumberUnlessNone(element, "rowSpan", cell->rowSpan);
    NumberUnlessNone(element, "gridSpan", cell->gridSpan);
    dml_write::OneWhenSet(element, "hMerge", cell->hMerge);
    dml_write::OneWhenSet(element, "vMerge", cell->vMerge);
    if (cell->textBody != nullptr && writeTextBody(element, cell->textBody.get()) == 0) {
        return 0;
    }
    return cell->properties == nullptr || writeTblCellProperty(element, cell->properties.get()) != 0 ? 1 : 0;
}

int CTqDMLWriter::writeTblCellProperty(CTqXmlElement* parent, CTqDMLTableCellProperty* properties)
{
    CTqXmlElement* element = properties != nullptr ? Branch(xmlWriter, parent, "a:tcPr") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    NumberUnlessNone(element, "marL", properties->marginLeft);
    NumberUnlessNone(element, "marR", properties->marginRight);
    NumberUnlessNone(element, "marT", properties->marginTop);
    NumberUnlessNone(element, "marB", properties->marginBottom);
    switch (properties->anchor) {
        case kDMLCellTop: element->addAttributeNode("anchor", "t"); break;
        case kDMLCellCentre: element->addAttributeNode("anchor", "ctr"); break;
        case kDMLCellBottom: element->addAttributeNode("anchor", "b"); break;
        default: break;
    }
    for (const auto& border : properties->borders) {
        if (border != nullptr && convertDMLLine(element, border.get()) == 0) {
            return 0;
        }
    }
    return properties->fill == nullptr || convertDMLFill(element, properties->fill.get(), false) != 0 ? 1 : 0;
}

int CTqDMLWriter::writeChart(CTqXmlElement* parent, const CTqDMLChart* chart)
{
    CTqXmlElement* element = chart != nullptr ? Leaf(xmlWriter, parent, "c:chart") : nullptr;
    if (element == nullptr || xmlWriter->createNameSpaceAttribute(element, "xmlns:c", 0) == nullptr ||
        xmlWriter->createNameSpaceAttribute(element, "xmlns:r", 0) == nullptr) {
        return 0;
    }
    dml_write::TextUnlessEmpty(element, "r:id", chart->relationshipId);
    return 1;
}
