// Graphic frames: their non-visual block, their position and the graphic they hold.
#include "ooxml/dml_table_records.h"
#include "ooxml/dml_writer.h"
#include "opc/xml_writer.h"

int CTqDMLWriter::convertGraphicFrame(CTqXmlElement* parent, CTqDMLGraphicFrame* frame)
{
    if (parent == nullptr || frame == nullptr || xmlWriter == nullptr) {
        return 0;
    }
    graphicFrame = 1;
    CTqXmlElement* element = xmlWriter->createElement(parent, "p:graphicFrame", 0);
    if (element == nullptr) {
        return 0;
    }
    if (!frame->nameSpace.empty()) {
        element->addAttributeNode("xmlns:a", frame->nameSpace.c_str());
    }
    if (writeNVGraphicPro(element, frame->nonVisualGraphicFramePro.get()) == 0) {
        return 0;
    }
    CTqXmlElement* transform = xmlWriter->createElement(element, "p:xfrm", 0);
    if (transform == nullptr ||
        writeTransformPositions(transform, frame->offset, frame->extents, frame->childOffset, frame->childExtents) ==
            0 ||
        writeGraphic(element, frame->graphic.get()) == 0) {
        return 0;
    }
    graphicFrame = 0;
    return 1;
}

int CTqDMLWriter::writeGraphic(CTqXmlElement* parent, CTqDMLGraphic* graphic)
{
    if (parent == nullptr || graphic == nullptr || xmlWriter == nullptr) {
        return 0;
    }
    CTqXmlElement* element = xmlWriter->createElement(parent, "a:graphic", 0);
    if (element == nullptr) {
        return 0;
    }
    if (graphic->nameSpace != 0 && xmlWriter->createNameSpaceAttribute(element, "xmlns:a", 0) == nullptr) {
        return 0;
    }
    return writeGraphicData(element, graphic->graphicData.get());
}

int CTqDMLWriter::writeGraphicData(CTqXmlElement* parent, CTqDMLGraphicData* graphicData)
{
    if (graphicData == nullptr) {
        return 0;
    }
    CTqXmlElement* element = xmlWriter->createElement(parent, "a:graphicData", 0);
    if (element == nullptr) {
        return 0;
    }
    if (!graphicData->uri.empty()) {
        element->addAttributeNode("uri", graphicData->uri.c_str());
    }
    switch (graphicData->dataKind) {
        case CTqDMLGraphicData::kTableData: return writeTable(element, dynamic_cast<CTqDMLTable*>(graphicData));
        case CTqDMLGraphicData::kPictureData: return writePicture(element, dynamic_cast<CTqDMLPicture*>(graphicData));
        case CTqDMLGraphicData::kChartData: return writeChart(element, dynamic_cast<CTqDMLChart*>(graphicData));
        default: return 1;
    }
}
