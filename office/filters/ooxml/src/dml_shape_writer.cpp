// Shapes, connectors, groups and pictures with their shape properties and transforms, under
// the element names of the writer's document kind.
#include "dml_writing.h"
#include "ooxml/dml_writer.h"
#include "opc/xml_writer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"

namespace {

constexpr char kPictureNameSpace[] = "http://schemas.openxmlformats.org/drawingml/2006/picture";

// One role's element in the presentation, spreadsheet and word-processing kinds.
struct KindNames {
    const char* presentation;
    const char* spreadsheet;
    const char* wordProcessing;
};

// In the order of CTqDMLWriter::ShapeElement. A group has no element outside presentations.
constexpr KindNames kShapeElementNames[] = {
    {"p:sp", "xdr:sp", nullptr},
    {"p:cxnSp", "xdr:cxnSp", nullptr},
    {"p:grpSp", nullptr, nullptr},
    {"p:pic", "xdr:pic", "pic:pic"},
    {"p:nvSpPr", "xdr:nvSpPr", nullptr},
    {"p:nvGrpSpPr", nullptr, nullptr},
    {"p:nvCxnSpPr", "xdr:nvCxnSpPr", nullptr},
    {"p:nvPicPr", "xdr:nvPicPr", "pic:nvPicPr"},
    {"p:cNvPr", "xdr:cNvPr", "pic:cNvPr"},
    {"p:cNvSpPr", "xdr:cNvSpPr", nullptr},
    {"p:cNvGrpSpPr", "xdr:cNvGrpSpPr", nullptr},
    {"p:cNvCxnSpPr", "xdr:cNvCxnSpPr", nullptr},
    {"p:cNvPicPr", "xdr:cNvPicPr", "pic:cNvPicPr"},
    {"p:nvPr", "xdr:nvPr", "pic:nvPr"},
    {"p:spPr", "xdr:spPr", "pic:spPr"},
    {"p:grpSpPr", nullptr, nullptr},
    {"p:style", "xdr:style", nullptr},
};

// A connector's style: its line, fill, effect and font references.
struct StyleReference {
    const char* name;
    const char* idx;
    const char* colour;
};
constexpr StyleReference kConnectorStyle[] = {
    {"a:lnRef", "1", "accent1"},
    {"a:fillRef", "0", "accent1"},
    {"a:effectRef", "0", "accent1"},
    {"a:fontRef", "minor", "tx1"},
};

// An empty element of two values, each attribute only when its value is not -1; nothing
// when both are -1.
int WritePair(CTqXmlWriter* writer, CTqXmlElement* parent, const char* name, const char* first, const char* second,
              const CTqDMLXY& pair)
{
    if (pair.x == -1 && pair.y == -1) {
        return 1;
    }
    CTqXmlElement* element = writer->createElement(parent, name, 1);
    if (element == nullptr) {
        return 0;
    }
    dml_write::NumberUnlessNone(element, first, pair.x);
    dml_write::NumberUnlessNone(element, second, pair.y);
    return 1;
}

}  // namespace

const char* CTqDMLWriter::shapeElementName(ShapeElement element) const
{
    const KindNames& names = kShapeElementNames[static_cast<size_t>(element)];
    switch (documentKind) {
        case kPresentation: return names.presentation;
        case kSpreadsheet: return names.spreadsheet;
        case kWordProcessing: return names.wordProcessing;
        default: return nullptr;
    }
}

CTqXmlElement* CTqDMLWriter::createShapeElement(CTqXmlElement* parent, ShapeElement element, uint8_t empty)
{
    const char* name = shapeElementName(element);
    if (xmlWriter == nullptr || name == nullptr) {
        return nullptr;
    }
    return xmlWriter->createElement(parent, name, empty);
}

int CTqDMLWriter::convertShape(CTqXmlElement* parent, CTqDMLShape* shape)
{
    if (parent == nullptr || shape == nullptr) {
        return 0;
    }
    if (IsDMLConnectorType(shape->shapeType)) {
        return writeConnectionShape(parent, shape);
    }
    if (shape->group != 0) {
        return writeDMLGroupShape(parent, dynamic_cast<CTqDMLGroupShape*>(shape));
    }
    return writeDMLDrawShape(parent, shape);
}

int CTqDMLWriter::convertDrawingObj(CTqXmlElement* parent, CTqDMLGraphicData* graphicData)
{
    if (parent == nullptr || graphicData == nullptr) {
        return 0;
    }
    if (graphicData->dataKind != CTqDMLGraphicData::kPictureData) {
        return 1;
    }
    return writePicture(parent, dynamic_cast<CTqDMLPicture*>(graphicData));
}

namespace {

bool HasDrawingProperties(const CTqDMLShape& shape)
{
    return shape.nonVisualSpPro != nullptr && shape.nonVisualSpPro->drawPro != nullptr;
}

}  // namespace

int CTqDMLWriter::writeDMLDrawShape(CTqXmlElement* parent, CTqDMLShape* shape)
{
    if (!HasDrawingProperties(*shape)) {
        return 0;
    }
    CTqXmlElement* element = createShapeElement(parent, ShapeElement::kShape);
    if (element == nullptr || writeNonVisualPropertiesForShape(element, shape->nonVisualSpPro.get(), false) == 0) {
        return 0;
    }
    if (shape->shapePro != nullptr && writeShapeProperty(element, shape->shapePro.get(), ShapeProKind::kShape) == 0) {
        return 0;
    }
    if (shape->textBody == nullptr) {
        return 1;
    }
    // Text art's letters are outlined round and undashed; the flag ends with its text, or
    // every later line of the part (a group's members, a sheet's shapes) would lose its dash.
    const uint8_t dashesBefore = noDash;
    if (shape->textArt != 0) {
        noDash = 1;
    }
    const int written = writeShapeTextBody(element, shape->textBody.get());
    noDash = dashesBefore;
    return written != 0 ? 1 : 0;
}

int CTqDMLWriter::writeConnectionShape(CTqXmlElement* parent, CTqDMLShape* shape)
{
    if (!HasDrawingProperties(*shape) || shape->shapePro == nullptr) {
        return 0;
    }
    CTqXmlElement* element = createShapeElement(parent, ShapeElement::kConnector);
    if (element == nullptr || writeNonVisualPropertiesForConnectionShape(element, shape->nonVisualSpPro.get()) == 0 ||
        writeShapeProperty(element, shape->shapePro.get(), ShapeProKind::kShape) == 0) {
        return 0;
    }
    CTqXmlElement* style = createShapeElement(element, ShapeElement::kShapeStyle);
    if (style == nullptr) {
        return 0;
    }
    for (const StyleReference& reference : kConnectorStyle) {
        if (MakeTreeStyle(style, reference.name, reference.idx, reference.colour) == 0) {
            return 0;
        }
    }
    return 1;
}

int CTqDMLWriter::MakeTreeStyle(CTqXmlElement* parent, const char* name, const char* idx, const char* colour)
{
    CTqXmlElement* reference = xmlWriter->createElement(parent, name, 0);
    if (reference == nullptr) {
        return 0;
    }
    reference->addAttributeNode("idx", idx);
    CTqXmlElement* scheme = xmlWriter->createElement(reference, "a:schemeClr", 1);
    if (scheme == nullptr) {
        return 0;
    }
    scheme->addAttributeNode("val", colour);
    return 1;
}

// Groups are written in presentations only: a sheet drawing's writer never hands one over
// (it keeps only a group's anchor), so elsewhere a group fails before writing anything
// rather than leave a half-made group in the part.
int CTqDMLWriter::writeDMLGroupShape(CTqXmlElement* parent, CTqDMLGroupShape* group)
{
    if (group == nullptr || !HasDrawingProperties(*group) || group->shapePro == nullptr ||
        documentKind != kPresentation) {
        return 0;
    }
    CTqXmlElement* element = createShapeElement(parent, ShapeElement::kGroup);
    if (element == nullptr || writeNonVisualPropertiesForShape(element, group->nonVisualSpPro.get(), true) == 0 ||
        writeShapeProperty(element, group->shapePro.get(), ShapeProKind::kGroup) == 0) {
        return 0;
    }
    for (std::unique_ptr<CTqDMLShape>& slot : group->children) {
        CTqDMLShape* child = slot.get();
        if (child == nullptr) {
            continue;
        }
        int result = 0;
        if (child->group != 0) {
            result = writeDMLGroupShape(element, dynamic_cast<CTqDMLGroupShape*>(child));
        } else if (child->graphicData != 0) {
            result = convertDrawingObj(element, dynamic_cast<CTqDMLGraphicData*>(child));
        } else {
            result = convertShape(element, child);
        }
        slot.reset();
        FennikThreadYield(Tqcontext);
        if (result == 0) {
            return 0;
        }
    }
    return 1;
}

int CTqDMLWriter::writePicture(CTqXmlElement* parent, CTqDMLPicture* picture)
{
    if (picture == nullptr) {
        return 0;
    }
    CTqXmlElement* element = createShapeElement(parent, ShapeElement::kPicture);
    if (element == nullptr) {
        return 0;
    }
    if (documentKind == kWordProcessing) {
        element->addAttributeNode("xmlns:pic", kPictureNameSpace);
    }
    if (picture->nonVisualPicturePro != nullptr &&
        writeNVPictureProperty(element, picture->nonVisualPicturePro.get()) == 0) {
        return 0;
    }
    if (picture->fill != nullptr && convertDMLFill(element, picture->fill.get(), true) == 0) {
        return 0;
    }
    if (picture->shapePro != nullptr &&
        writeShapeProperty(element, picture->shapePro.get(), ShapeProKind::kPicture) == 0) {
        return 0;
    }
    return 1;
}

int CTqDMLWriter::writeShapeProperty(CTqXmlElement* parent, CTqDMLShapePro* shapePro, ShapeProKind kind)
{
    const bool group = kind == ShapeProKind::kGroup;
    CTqXmlElement* element = createShapeElement(parent, group ? ShapeElement::kGroupShapePro : ShapeElement::kShapePro);
    if (element == nullptr || writeCoordinateTransform(element, shapePro) == 0) {
        return 0;
    }
    if (shapePro->presetGeometry != nullptr && writePreestGeometry(element, shapePro) == 0) {
        return 0;
    }
    if (shapePro->customGeometry != nullptr && writeCustomGeometry(element, shapePro->customGeometry.get()) == 0) {
        return 0;
    }
    if (group) {
        return 1;
    }
    return convertDrawAttribute(element, shapePro->fill.get(), shapePro->line.get(), shapePro->shadow.get(),
                                kind == ShapeProKind::kPicture) != 0
               ? 1
               : 0;
}

int CTqDMLWriter::writeCoordinateTransform(CTqXmlElement* parent, const CTqDMLShapePro* shapePro)
{
    CTqXmlElement* transform = xmlWriter->createElement(parent, "a:xfrm", 0);
    if (transform == nullptr) {
        return 0;
    }
    dml_write::NumberUnlessNone(transform, "rot", shapePro->rotation);
    dml_write::NumberUnlessZero(transform, "flipH", shapePro->flipH);
    dml_write::NumberUnlessZero(transform, "flipV", shapePro->flipV);
    return writeTransformPositions(transform, shapePro->offset, shapePro->extents, shapePro->childOffset,
                                   shapePro->childExtents);
}

int CTqDMLWriter::writeTransformPositions(CTqXmlElement* transform, const CTqDMLXY& offset, const CTqDMLXY& extents,
                                          const CTqDMLXY& childOffset, const CTqDMLXY& childExtents)
{
    return writeOffset(transform, offset) != 0 && writeExtents(transform, extents) != 0 &&
                   writeChildOffset(transform, childOffset) != 0 && writeChildExtents(transform, childExtents) != 0
               ? 1
               : 0;
}

int CTqDMLWriter::writeOffset(CTqXmlElement* parent, const CTqDMLXY& offset)
{
    return WritePair(xmlWriter, parent, "a:off", "x", "y", offset);
}

int CTqDMLWriter::writeExtents(CTqXmlElement* parent, const CTqDMLXY& extents)
{
    return WritePair(xmlWriter, parent, "a:ext", "cx", "cy", extents);
}

int CTqDMLWriter::writeChildOffset(CTqXmlElement* parent, const CTqDMLXY& offset)
{
    return WritePair(xmlWriter, parent, "a:chOff", "x", "y", offset);
}

int CTqDMLWriter::writeChildExtents(CTqXmlElement* parent, const CTqDMLXY& extents)
{
    return WritePair(xmlWriter, parent, "a:chExt", "cx", "cy", extents);
}
