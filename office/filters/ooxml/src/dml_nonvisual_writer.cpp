// The non-visual blocks of shapes, connectors, pictures and graphic frames: drawing
// properties, locks, the application's properties and placeholders.
#include "dml_writing.h"
#include "ooxml/dml_writer.h"
#include "opc/xml_writer.h"

int CTqDMLWriter::writeNonVisualPropertiesForShape(CTqXmlElement* parent, const CTqDMLNonVisualSpPro* pro, bool group)
{
    CTqXmlElement* element =
        createShapeElement(parent, group ? ShapeElement::kGroupNonVisual : ShapeElement::kShapeNonVisual);
    if (element == nullptr || writeCNonVisualDrawingProprety(element, pro->drawPro.get()) == 0 ||
        writeCNonVisualShapeDrawingProperty(element, pro->shapeDrawingPro.get(), group) == 0) {
        return 0;
    }
    if (documentKind != kPresentation || pro->nonVisualPro == nullptr) {
        return 1;
    }
    return writeNonVisualProperty(element, pro->nonVisualPro.get());
}

// A connector's drawing properties carry no locks: "a:spLocks" belongs to shapes only.
int CTqDMLWriter::writeNonVisualPropertiesForConnectionShape(CTqXmlElement* parent, const CTqDMLNonVisualSpPro* pro)
{
    CTqXmlElement* element = createShapeElement(parent, ShapeElement::kConnectorNonVisual);
    if (element == nullptr || writeCNonVisualDrawingProprety(element, pro->drawPro.get()) == 0 ||
        createShapeElement(element, ShapeElement::kConnectorDrawingPro, 1) == nullptr) {
        return 0;
    }
    if (documentKind != kPresentation || pro->nonVisualPro == nullptr) {
        return 1;
    }
    return writeNonVisualProperty(element, pro->nonVisualPro.get());
}

int CTqDMLWriter::writeNVPictureProperty(CTqXmlElement* parent, const CTqDMLNonVisualPicturePro* pro)
{
    CTqXmlElement* element = createShapeElement(parent, ShapeElement::kPictureNonVisual);
    if (element == nullptr) {
        return 0;
    }
    if (pro->drawPro != nullptr && writeCNonVisualDrawingProprety(element, pro->drawPro.get()) == 0) {
        return 0;
    }
    if (pro->pictureDrawPro != nullptr && writeNVPictDrawPro(element, pro->pictureDrawPro.get()) == 0) {
        return 0;
    }
    if (pro->nonVisualPro != nullptr && writeNonVisualProperty(element, pro->nonVisualPro.get()) == 0) {
        return 0;
    }
    return 1;
}

int CTqDMLWriter::writeNVGraphicPro(CTqXmlElement* parent, const CTqDMLNonVisualGraphicFramePro* pro)
{
    CTqXmlElement* element = xmlWriter->createElement(parent, "p:nvGraphicFramePr", 0);
    if (element == nullptr) {
        return 0;
    }
    if (pro == nullptr) {
        return 1;
    }
    if (pro->drawPro != nullptr && writeCNonVisualDrawingProprety(element, pro->drawPro.get()) == 0) {
        return 0;
    }
    if (pro->graphicFrameDrawPro != nullptr &&
        writeNonVisualGraphicFrmDrawProperty(element, pro->graphicFrameDrawPro.get()) == 0) {
        return 0;
    }
    if (pro->nonVisualPro != nullptr && writeNonVisualProperty(element, pro->nonVisualPro.get()) == 0) {
        return 0;
    }
    return 1;
}

// Sheets and word-processing pictures take the drawing properties as an empty element, so
// a hyperlink has no place there.
int CTqDMLWriter::writeCNonVisualDrawingProprety(CTqXmlElement* parent, const CTqDMLNonVisualDrawPro* pro)
{
    if (pro == nullptr) {
        return 0;
    }
    const bool presentation = documentKind == kPresentation;
    CTqXmlElement* element = createShapeElement(parent, ShapeElement::kDrawingPro, presentation ? 0 : 1);
    if (element == nullptr) {
        return 0;
    }
    dml_write::NumberUnlessNone(element, "id", pro->id);
    dml_write::TextUnlessEmpty(element, "name", pro->name);
    dml_write::TextUnlessEmpty(element, "descr", pro->description);
    if (!presentation || pro->hyperlinkId.isEmpty()) {
        return 1;
    }
    CTqXmlElement* link = xmlWriter->createElement(element, "a:hlinkClick", 1);
    if (link == nullptr) {
        return 0;
    }
    link->addAttributeNode("r:id", pro->hyperlinkId);
    return 1;
}

int CTqDMLWriter::writeCNonVisualShapeDrawingProperty(CTqXmlElement* parent, const CTqDMLNonVisualShapeDrawingPro* pro,
                                                      bool group)
{
    const bool locks = !group && pro != nullptr && pro->shapeLock != nullptr;
    CTqXmlElement* element = createShapeElement(
        parent, group ? ShapeElement::kGroupDrawingPro : ShapeElement::kShapeDrawingPro, locks ? 0 : 1);
    if (element == nullptr) {
        return 0;
    }
    return locks ? writeShapeLocks(element, pro->shapeLock.get()) : 1;
}

int CTqDMLWriter::writeShapeLocks(CTqXmlElement* parent, const CTqDMLShapeLock* lock)
{
    CTqXmlElement* element = xmlWriter->createElement(parent, "a:spLocks", 1);
    if (element == nullptr) {
        return 0;
    }
    dml_write::OneWhenSet(element, "noGrp", lock->noGrp);
    dml_write::OneWhenSet(element, "noChangeArrowheads", lock->noChangeArrowheads);
    dml_write::OneWhenSet(element, "noRot", lock->noRot);
    return 1;
}

int CTqDMLWriter::writeNVPictDrawPro(CTqXmlElement* parent, const CTqDMLNonVisualPictureDrawPro* pro)
{
    const bool locks = pro->pictureLock != nullptr;
    CTqXmlElement* element = createShapeElement(parent, ShapeElement::kPictureDrawingPro, locks ? 0 : 1);
    if (element == nullptr) {
        return 0;
    }
    return locks ? writePictLock(element, pro->pictureLock.get()) : 1;
}

int CTqDMLWriter::writePictLock(CTqXmlElement* parent, const CTqDMLPictureLock* lock)
{
    CTqXmlElement* element = xmlWriter->createElement(parent, "a:picLocks", 1);
    if (element == nullptr) {
        return 0;
    }
    dml_write::OneWhenSet(element, "noChangeAspect", lock->noChangeAspect);
    dml_write::OneWhenSet(element, "noChangeArrowheads", documentKind == kWordProcessing ? 1 : 0);
    return 1;
}

int CTqDMLWriter::writeNonVisualProperty(CTqXmlElement* parent, const CTqDMLNonVisualPro* pro)
{
    const bool placeHolder = pro->placeHolder != nullptr;
    CTqXmlElement* element = createShapeElement(parent, ShapeElement::kApplicationPro, placeHolder ? 0 : 1);
    if (element == nullptr) {
        return 0;
    }
    dml_write::OneWhenSet(element, "userDrawn", pro->userDrawn);
    return placeHolder ? writePlaceHolder(element, pro->placeHolder.get()) : 1;
}

int CTqDMLWriter::writePlaceHolder(CTqXmlElement* parent, const CTqDMLPlaceHolder* placeHolder)
{
    CTqXmlElement* element = xmlWriter->createElement(parent, "p:ph", 1);
    if (element == nullptr) {
        return 0;
    }
    dml_write::TextUnlessEmpty(element, "type", placeHolder->type);
    dml_write::TextUnlessEmpty(element, "sz", placeHolder->size);
    if (placeHolder->vertical != 0) {
        element->addAttributeNode("orient", "vert");
    }
    if (placeHolder->index != 0 && placeHolder->index != -1) {
        element->addAttributeNode("idx", placeHolder->index, 10);
    }
    return 1;
}
