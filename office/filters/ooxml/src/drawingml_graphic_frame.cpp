#include "ooxml/drawingml_graphic_frame.h"

#include <cstdlib>
#include <cstring>

#include "ebase/tq_units.h"
#include "ooxml/drawingml_nonvisual.h"
#include "ooxml_reading.h"

namespace {

using ooxml_read::HandChildrenTo;
using ooxml_read::Named;
using ooxml_read::Skip;
using ooxml_read::TextOf;
using ooxml_read::Truncated;
namespace state = drawingml_state;

// The value of the attribute whose name after its prefix is `local`, or null.
const char* LocalAttribute(const TQ_XML_Parser_Callback_Info* info, const char* local)
{
    for (const char** a = info->element->attributes; a != nullptr && a[0] != nullptr; a += 2) {
        if (std::strcmp(trimNamespace(a[0]), local) == 0) {
            return a[1];
        }
    }
    return nullptr;
}

using ooxml_read::EmuToTwips;

void CopyIfGiven(std::string& to, const char* value)
{
    if (value != nullptr) {
        to = value;
    }
}

}  // namespace

int BCOfficeXGraphicData::CallbackStartElement(TQ_XML_Parser_Callback_Info*) { return 1; }

int BCOfficeXGraphicChart::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    info->flags |= kTqXmlSkip;
    return 1;
}

int BCOfficeXGraphicTable::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    info->flags |= kTqXmlSkip;
    return 1;
}

int BCOfficeXGraphicOle::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    info->flags |= kTqXmlSkip;
    return 1;
}

void BCOfficeXGraphicOle::ReadAttributes(TQ_XML_Parser_Callback_Info* info)
{
    CopyIfGiven(relationshipId, TqXmlAttribute(info, "r:id"));
    CopyIfGiven(name, TqXmlAttribute(info, "name"));
    CopyIfGiven(progId, TqXmlAttribute(info, "progId"));
    CopyIfGiven(shapeId, TqXmlAttribute(info, "spid"));
    if (const char* h = TqXmlAttribute(info, "imgH")) {
        imageHeight = EmuToTwips(std::atof(h));
    }
    if (const char* w = TqXmlAttribute(info, "imgW")) {
        imageWidth = EmuToTwips(std::atof(w));
    }
    showAsIcon = ooxml_read::Flag(info, "showAsIcon", showAsIcon);
}

BCOfficeXShapeGraphicFrame::BCOfficeXShapeGraphicFrame(FennikPackage* p)
    : BCOfficeXShapeWithPlaceholder(p, kGraphicFrame)
{}

BCOfficeXShapeGraphicFrame::~BCOfficeXShapeGraphicFrame() = default;

int BCOfficeXShapeGraphicFrame::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 != 0) {
        return ProcessShapeChildElement(info);
    }
    if (Named(info, "xfrm")) {
        ooxml_read::ReadTurn(info, flipH, flipV, rotation);
        info->word2 = state::kTransform;
    } else if (Named(info, "graphic")) {
        info->word2 = state::kGraphic;
    } else if (Named(info, "nvGraphicFramePr")) {
        nonVisual = std::make_unique<BCOfficeXNonVisualGraphicFrameProperties>(package);
        HandChildrenTo(info, nonVisual.get());
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

int BCOfficeXShapeGraphicFrame::ProcessShapeChildElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 == state::kTransform) {
        if (transformLock == 0 && Named(info, "off")) {
            x = ooxml_read::Long(info, "x");
            y = ooxml_read::Long(info, "y");
        } else if (transformLock == 0 && Named(info, "ext")) {
            cx = ooxml_read::Long(info, "cx");
            cy = ooxml_read::Long(info, "cy");
        }
        info->word2 = 0;
    } else if (info->word2 == state::kGraphic) {
        ReadGraphicChild(info);
    } else {
        info->flags |= kTqXmlSkip;
    }
    return 1;
}

BCOfficeXGraphicOle* BCOfficeXShapeGraphicFrame::OleRecord()
{
    // An object in both a choice and its fallback is read twice into one record.
    if (graphicData == nullptr) {
        graphicData = std::make_unique<BCOfficeXGraphicOle>(package);
    }
    return graphicData->kind == BCOfficeXGraphicData::kOle ? static_cast<BCOfficeXGraphicOle*>(graphicData.get())
                                                           : nullptr;
}

void BCOfficeXShapeGraphicFrame::ReadGraphicChild(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "graphicData")) {
        graphicDataUri = TextOf(TqXmlAttribute(info, "uri"));
    } else if (Named(info, "tbl")) {
        auto table = std::make_unique<BCOfficeXGraphicTable>(package);
        HandChildrenTo(info, table->table.get());
        graphicData = std::move(table);
    } else if (Named(info, "chart")) {
        auto chart = std::make_unique<BCOfficeXGraphicChart>(package);
        chart->relationshipId = TextOf(LocalAttribute(info, "id"));
        chart->partName = TextOf(info->partName);
        graphicData = std::move(chart);
        HandChildrenTo(info, graphicData.get());
    } else if (Named(info, "oleObj")) {
        BCOfficeXGraphicOle* ole = OleRecord();
        if (ole == nullptr) {
            info->flags |= kTqXmlSkip;
            return;
        }
        ole->partName = TextOf(info->partName);
        ole->ReadAttributes(info);
        HandChildrenTo(info, ole);
    } else if (Named(info, "relIds")) {
        // The four parts are read and laid out now, through the relationships of the part
        // that holds the frame; a diagram whose parts cannot be read is dropped.
        auto diagram = std::make_unique<BCOfficeXGraphicDiagram>(this, package);
        diagram->dataId = TextOf(TqXmlAttribute(info, "r:dm"));
        diagram->layoutId = TextOf(TqXmlAttribute(info, "r:lo"));
        diagram->quickStyleId = TextOf(TqXmlAttribute(info, "r:qs"));
        diagram->colorsId = TextOf(TqXmlAttribute(info, "r:cs"));
        if (diagram->ReadData(info->partName)) {
            graphicData = std::move(diagram);
        }
    }
    // Anything else (the alternate-content wrappers among them) passes its children on.
}

void BCOfficeXShapeGraphicFrame::GetPosInfo(BPoint& point, BSize& size)
{
    point = BPoint(x, y);
    size = BSize(cx, cy);
}

void BCOfficeXShapeGraphicFrame::SetTransform2D(BCOfficeXShape* parent)
{
    // With a group, mapped into its space and made twips in one step.
    if (parent == nullptr) {
        BCOfficeXShapeProperty::ToTwips({&x, &y, &cx, &cy});
    } else if (const BCOfficeXShapeProperty* p = parent->GetShapeProperty()) {
        BCOfficeXShapeProperty::MapIntoGroup(*p, x, y, cx, cy, true);
        // A diagram was laid out in the frame's box as read, the group's child space: its
        // shapes follow the frame into the group's box.
        if (graphicData != nullptr && graphicData->kind == BCOfficeXGraphicData::kDiagram) {
            static_cast<BCOfficeXGraphicDiagram&>(*graphicData).MapInto(x, y, cx, cy);
        }
    }
}

bool BCOfficeXShapeGraphicFrame::ShowsPlaceholder() const
{
    if (graphicData != nullptr && graphicData->kind == BCOfficeXGraphicData::kDiagram) {
        // A diagram whose layout was refused draws no shape of its own.
        return static_cast<const BCOfficeXGraphicDiagram&>(*graphicData).shapes.empty();
    }
    return graphicData != nullptr && graphicData->kind == BCOfficeXGraphicData::kChart;
}

BCOfficeXNonVisualDrawingProperties* BCOfficeXShapeGraphicFrame::DrawingProperties() const
{
    return nonVisual != nullptr ? nonVisual->drawingProperties.get() : nullptr;
}

BCOfficeXNonVisualProperties* BCOfficeXShapeGraphicFrame::ApplicationProperties() const
{
    return nonVisual != nullptr ? nonVisual->applicationProperties.get() : nullptr;
}

bool BCOfficeXShapeGraphicFrame::Box(int32_t& bx, int32_t& by, int32_t& bcx, int32_t& bcy)
{
    bx = x;
    by = y;
    bcx = cx;
    bcy = cy;
    return true;
}
