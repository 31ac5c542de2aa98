// A shape's outline: the preset geometry with the adjust values the engine's presets need,
// the custom geometry from path records or prepared subtrees, and the fixed arc.
#include <iterator>
#include <memory>
#include <string>

#include "dml_writing.h"
#include "ooxml/dml_writer.h"
#include "opc/xml_writer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"

namespace {

struct GuideText {
    const char* name;
    const char* formula;
};

// "a:gd" with a name and a formula, each when given.
int WriteGuideElement(CTqXmlWriter* writer, CTqXmlElement* parent, const char* name, const char* formula)
{
    CTqXmlElement* guide = writer->createElement(parent, "a:gd", 1);
    if (guide == nullptr) {
        return 0;
    }
    if (name != nullptr && *name != '\0') {
        guide->addAttributeNode("name", name);
    }
    if (formula != nullptr && *formula != '\0') {
        guide->addAttributeNode("fmla", formula);
    }
    return 1;
}

int WriteGuideElements(CTqXmlWriter* writer, CTqXmlElement* parent, const GuideText* guides, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (WriteGuideElement(writer, parent, guides[i].name, guides[i].formula) == 0) {
            return 0;
        }
    }
    return 1;
}

constexpr GuideText kDoubleArrowGuides[] = {{"adj1", "val 50000"}, {"adj2", "val 20000"}};

// The callout's arrow neck, as the engine draws it turned a quarter and mirrored or not.
bool IsTurnedMirroredCallout(const CTqDMLShapePro& shapePro)
{
    return shapePro.rotation == 5400000 && shapePro.flipH != 0 && shapePro.flipV == 0;
}

int WritePresetGuides(CTqXmlWriter* writer, CTqXmlElement* list, const CTqDMLShapePro& shapePro)
{
    const BString& preset = shapePro.presetGeometry->presetName;
    if (preset == "upDownArrow" || preset == "leftRightArrow") {
        return WriteGuideElements(writer, list, kDoubleArrowGuides, std::size(kDoubleArrowGuides));
    }
    if (preset == "roundRect") {
        const int32_t adjust = shapePro.presetGeometry->adjustValue;
        const std::string formula = "val " + std::to_string(adjust != 0 ? adjust : 16667);
        return WriteGuideElement(writer, list, "adj", formula.c_str());
    }
    if (preset == "downArrowCallout") {
        const GuideText guides[] = {
            {"adj1", "val 25000"},
            {"adj2", "val 25000"},
            {"adj3", IsTurnedMirroredCallout(shapePro) ? "val 24838" : "val 17026"},
            {"adj4", "val 80773"},
        };
        return WriteGuideElements(writer, list, guides, std::size(guides));
    }
    return 1;
}

struct ArcPoint {
    const char* x;
    const char* y;
};

constexpr GuideText kArcGuides[] = {
    {"G0", "+- 0 0 0"},         {"G1", "+- 21600 0 0"}, {"G2", "+- 21600 0 0"},
    {"T0", "*/ 0 w 21600"},     {"T1", "*/ 0 h 21600"}, {"T2", "*/ 21600 w 21600"},
    {"T3", "*/ 21600 h 21600"}, {"T4", "*/ 0 w 21600"}, {"T5", "*/ 21600 h 21600"},
};
constexpr ArcPoint kArcSites[] = {{"T0", "T1"}, {"T2", "T3"}, {"T4", "T5"}};

// One command with its points, in path units.
int WritePathCommand(CTqXmlWriter* writer, CTqXmlElement* parent, const BString& name, const BPoint* points,
                     size_t count)
{
    CTqXmlElement* command = writer->createElement(parent, name, count == 0 ? 1 : 0);
    if (command == nullptr) {
        return 0;
    }
    for (size_t i = 0; i < count; ++i) {
        CTqXmlElement* point = writer->createElement(command, "a:pt", 1);
        if (point == nullptr) {
            return 0;
        }
        point->addAttributeNode("x", points[i].x, 10);
        point->addAttributeNode("y", points[i].y, 10);
    }
    return 1;
}

// One of the fixed arc's two paths: the outline alone, or closed to the corner for its fill.
int WriteArcPath(CTqXmlWriter* writer, CTqXmlElement* list, bool filled)
{
    static const BPoint start(-1, 0);
    static const BPoint curve[] = {BPoint(11929, 0), BPoint(21600, 9670), BPoint(21600, 21600)};
    static const BPoint corner(0, 21600);
    CTqXmlElement* path = writer->createElement(list, "a:path", 0);
    if (path == nullptr) {
        return 0;
    }
    path->addAttributeNode("w", "21600");
    path->addAttributeNode("h", "21600");
    path->addAttributeNode(filled ? "stroke" : "fill", filled ? "0" : "none");
    path->addAttributeNode("extrusionOk", "0");
    if (WritePathCommand(writer, path, "a:moveTo", &start, 1) == 0 ||
        WritePathCommand(writer, path, "a:cubicBezTo", curve, std::size(curve)) == 0) {
        return 0;
    }
    if (!filled) {
        return 1;
    }
    return WritePathCommand(writer, path, "a:lnTo", &corner, 1) != 0 &&
                   WritePathCommand(writer, path, "a:close", nullptr, 0) != 0
               ? 1
               : 0;
}

// Hands a prepared subtree to the tree; nothing when there is none.
void AppendPrepared(CTqXmlElement* parent, std::unique_ptr<CTqXmlElement>& prepared)
{
    if (prepared != nullptr) {
        parent->appendChild(prepared.release());
    }
}

}  // namespace

const char* convertChildPathName(int16_t kind)
{
    switch (kind) {
        case 1: return "a:lnTo";
        case 2: return "a:cubicBezTo";
        case 4: return "a:moveTo";
        case 16: return "a:close";
        default: return "";
    }
}

int CTqDMLWriter::writePreestGeometry(CTqXmlElement* parent, const CTqDMLShapePro* shapePro)
{
    if (xmlWriter == nullptr || shapePro == nullptr || shapePro->presetGeometry == nullptr) {
        return 0;
    }
    CTqXmlElement* geometry = xmlWriter->createElement(parent, "a:prstGeom", 0);
    if (geometry == nullptr) {
        return 0;
    }
    const BString& preset = shapePro->presetGeometry->presetName;
    if (!preset.isEmpty()) {
        geometry->addAttributeNode("prst", preset);
    }
    CTqXmlElement* list = xmlWriter->createElement(geometry, "a:avLst", 0);
    if (list == nullptr) {
        return 0;
    }
    return preset.isEmpty() ? 1 : WritePresetGuides(xmlWriter, list, *shapePro);
}

int CTqDMLWriter::writeCustomGeometry(CTqXmlElement* parent, CTqDMLCustomGeometry* geometry)
{
    if (xmlWriter == nullptr || geometry == nullptr) {
        return 0;
    }
    CTqXmlElement* element = xmlWriter->createElement(parent, "a:custGeom", 0);
    if (element == nullptr) {
        return 0;
    }
    if (documentKind == kSpreadsheet) {
        CTqXmlElement* list = xmlWriter->createElement(element, "a:pathLst", 0);
        if (list == nullptr) {
            return 0;
        }
        for (const std::unique_ptr<CTqDMLShapePath>& path : geometry->paths) {
            if (path != nullptr && writeShapePath(list, path.get()) == 0) {
                return 0;
            }
            FennikThreadYield(Tqcontext);
        }
        return 1;
    }
    if (geometry->arc != 0) {
        return writeDefaultArcAttribute(element);
    }
    AppendPrepared(element, geometry->adjustValueList);
    AppendPrepared(element, geometry->guideList);
    AppendPrepared(element, geometry->handleList);
    AppendPrepared(element, geometry->connectionSiteList);
    if (geometry->textRect != 0 && writeRect(element) == 0) {
        return 0;
    }
    AppendPrepared(element, geometry->pathList);
    return 1;
}

int CTqDMLWriter::writeShapePath(CTqXmlElement* parent, const CTqDMLShapePath* path)
{
    CTqXmlElement* element = xmlWriter->createElement(parent, "a:path", 0);
    if (element == nullptr) {
        return 0;
    }
    dml_write::NumberUnlessNone(element, "w", path->width);
    dml_write::NumberUnlessNone(element, "h", path->height);
    for (const std::unique_ptr<CTqDMLPathChildItem>& item : path->items) {
        if (item != nullptr && writeShapePathChild(element, item.get()) == 0) {
            return 0;
        }
        FennikThreadYield(Tqcontext);
    }
    return 1;
}

int CTqDMLWriter::writeShapePathChild(CTqXmlElement* parent, const CTqDMLPathChildItem* item)
{
    if (item->name.isEmpty()) {
        return 1;
    }
    return WritePathCommand(xmlWriter, parent, item->name, item->points.data(), item->points.size());
}

int CTqDMLWriter::writeDefaultArcAttribute(CTqXmlElement* parent)
{
    if (xmlWriter->createElement(parent, "a:avLst", 1) == nullptr) {
        return 0;
    }
    CTqXmlElement* guides = xmlWriter->createElement(parent, "a:gdLst", 0);
    if (guides == nullptr || WriteGuideElements(xmlWriter, guides, kArcGuides, std::size(kArcGuides)) == 0 ||
        xmlWriter->createElement(parent, "a:ahLst", 1) == nullptr) {
        return 0;
    }
    CTqXmlElement* sites = xmlWriter->createElement(parent, "a:cxnLst", 0);
    if (sites == nullptr) {
        return 0;
    }
    for (const ArcPoint& point : kArcSites) {
        CTqDMLShapeConnectionSite site;
        site.angle = 0;
        site.x = point.x;
        site.y = point.y;
        if (writeShapeCxnSite(sites, &site) == 0) {
            return 0;
        }
    }
    if (writeRect(parent) == 0) {
        return 0;
    }
    CTqXmlElement* paths = xmlWriter->createElement(parent, "a:pathLst", 0);
    return paths != nullptr && WriteArcPath(xmlWriter, paths, false) != 0 && WriteArcPath(xmlWriter, paths, true) != 0
               ? 1
               : 0;
}

int CTqDMLWriter::writeRect(CTqXmlElement* parent)
{
    CTqXmlElement* rect = xmlWriter != nullptr ? xmlWriter->createElement(parent, "a:rect", 1) : nullptr;
    if (rect == nullptr) {
        return 0;
    }
    rect->addAttributeNode("l", "l");
    rect->addAttributeNode("t", "t");
    rect->addAttributeNode("r", "r");
    rect->addAttributeNode("b", "b");
    return 1;
}

int CTqDMLWriter::writeShapeAdjustValue(CTqXmlElement* parent, const CTqDMLShapeAdjustValue* value)
{
    if (parent == nullptr || xmlWriter == nullptr) {
        return 0;
    }
    if (value == nullptr || value->guide == nullptr) {
        return xmlWriter->createElement(parent, "a:gd", 1) != nullptr ? 1 : 0;
    }
    return writeShapeGuide(parent, value->guide.get());
}

int CTqDMLWriter::writeShapeGuide(CTqXmlElement* parent, const CTqDMLShapeGuide* guide)
{
    if (xmlWriter == nullptr || guide == nullptr) {
        return 0;
    }
    return WriteGuideElement(xmlWriter, parent, guide->name.c_str(), guide->formula.c_str());
}

int CTqDMLWriter::writeShapeCxnSite(CTqXmlElement* parent, const CTqDMLShapeConnectionSite* site)
{
    if (xmlWriter == nullptr || site == nullptr) {
        return 0;
    }
    CTqXmlElement* connection = xmlWriter->createElement(parent, "a:cxn", 0);
    if (connection == nullptr) {
        return 0;
    }
    dml_write::NumberUnlessNone(connection, "ang", site->angle);
    CTqXmlElement* position = xmlWriter->createElement(connection, "a:pos", 1);
    if (position == nullptr) {
        return 0;
    }
    dml_write::TextUnlessEmpty(position, "x", site->x);
    dml_write::TextUnlessEmpty(position, "y", site->y);
    return 1;
}

int CTqDMLWriter::writeShapeAdjustHandle(CTqXmlElement*, const CTqDMLShapeAdjustHandle*) { return 1; }
