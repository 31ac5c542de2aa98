// Lines with their dashes and ends, and the outer shadow.
#include "dml_writing.h"
#include "ooxml/dml_fill_records.h"
#include "ooxml/dml_writer.h"

using dml_write::Branch;
using dml_write::Leaf;
using dml_write::NumberUnlessNone;
using dml_write::TextUnlessEmpty;

namespace {

// A line end from its record; a graphic frame's lines carry both ends always, plain ones
// where the record has none.
CTqXmlElement* LineEnd(CTqXmlWriter* writer, CTqXmlElement* line, const char* name, const CTqDMLArrow* arrow,
                       bool graphicFrame)
{
    if (arrow == nullptr && !graphicFrame) {
        return line;
    }
    CTqXmlElement* end = Leaf(writer, line, name);
    if (end == nullptr) {
        return nullptr;
    }
    if (arrow == nullptr) {
        end->addAttributeNode("type", "none");
        end->addAttributeNode("w", "med");
        end->addAttributeNode("len", "med");
        return end;
    }
    TextUnlessEmpty(end, "type", arrow->type);
    TextUnlessEmpty(end, "w", arrow->width);
    TextUnlessEmpty(end, "len", arrow->length);
    return end;
}

}  // namespace

int CTqDMLWriter::convertDMLLine(CTqXmlElement* parent, CTqDMLStroke* stroke)
{
    if (parent == nullptr || stroke == nullptr) {
        return 0;
    }
    const bool visible = !stroke->presetDash.empty() || !stroke->compoundType.empty();
    if (stroke->compoundType == "flat") {
        stroke->compoundType.clear();
    }
    const bool ownElement = !stroke->elementName.empty();
    CTqXmlElement* line = Branch(xmlWriter, parent, ownElement ? stroke->elementName.c_str() : "a:ln");
    if (line == nullptr) {
        return 0;
    }
    NumberUnlessNone(line, "w", stroke->width);
    if (ownElement && graphicFrame != 0) {
        line->addAttributeNode("cap", "flat");
        line->addAttributeNode("cmpd", "sng");
        line->addAttributeNode("algn", "ctr");
    } else {
        TextUnlessEmpty(line, "cmpd", stroke->compoundType);
    }
    return writeLine(line, stroke, visible);
}

int CTqDMLWriter::writeLine(CTqXmlElement* line, const CTqDMLStroke* stroke, bool visible)
{
    if (line == nullptr || stroke == nullptr) {
        return 0;
    }
    if (writeSolidFill(line, visible && stroke->color != -1, stroke->color, -1) == 0) {
        return 0;
    }
    if (!visible) {
        return 1;
    }
    if (noDash == 0 && writePresetDash(line, stroke) == 0) {
        return 0;
    }
    if ((graphicFrame != 0 || noDash != 0) && Leaf(xmlWriter, line, "a:round") == nullptr) {
        return 0;
    }
    return writeHeadEnd(line, stroke->headEnd.get()) != 0 && writeTailEnd(line, stroke->tailEnd.get()) != 0 ? 1 : 0;
}

int CTqDMLWriter::writePresetDash(CTqXmlElement* line, const CTqDMLStroke* stroke)
{
    CTqXmlElement* dash = stroke != nullptr ? Leaf(xmlWriter, line, "a:prstDash") : nullptr;
    if (dash == nullptr) {
        return 0;
    }
    TextUnlessEmpty(dash, "val", stroke->presetDash);
    return 1;
}

int CTqDMLWriter::writeHeadEnd(CTqXmlElement* line, const CTqDMLArrow* arrow)
{
    return LineEnd(xmlWriter, line, "a:headEnd", arrow, graphicFrame != 0) != nullptr ? 1 : 0;
}

int CTqDMLWriter::writeTailEnd(CTqXmlElement* line, const CTqDMLArrow* arrow)
{
    return LineEnd(xmlWriter, line, "a:tailEnd", arrow, graphicFrame != 0) != nullptr ? 1 : 0;
}

int CTqDMLWriter::writeDMLShadow(CTqXmlElement* parent, const CTqDMLShadow* shadow)
{
    if (parent == nullptr || shadow == nullptr) {
        return 0;
    }
    return shadow->visibility == CTqDMLShadow::kNoShadow ? 1 : writeEffectLst(parent, shadow->effectList.get());
}

int CTqDMLWriter::writeEffectLst(CTqXmlElement* parent, const CTqDMLEffectLstContainer* effects)
{
    CTqXmlElement* list = Branch(xmlWriter, parent, "a:effectLst");
    if (list == nullptr) {
        return 0;
    }
    return effects == nullptr || effects->outerShadow == nullptr ||
                   writeOuterShdEffect(list, effects->outerShadow.get()) != 0
               ? 1
               : 0;
}

int CTqDMLWriter::writeOuterShdEffect(CTqXmlElement* parent, const CTqDMLOuterShadowEffect* shadow)
{
    CTqXmlElement* element = shadow != nullptr ? Branch(xmlWriter, parent, "a:outerShdw") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    NumberUnlessNone(element, "blurRad", shadow->blurRad);
    NumberUnlessNone(element, "dist", shadow->dist);
    NumberUnlessNone(element, "dir", shadow->dir);
    NumberUnlessNone(element, "rotWithShape", shadow->rotWithShape);
    TextUnlessEmpty(element, "algn", shadow->alignment);
    return writesRGBClr(element, static_cast<int32_t>(getBGRClrValue(shadow->color)), shadow->alpha);
}
