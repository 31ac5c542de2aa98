#include "ooxml/drawingml_nonvisual.h"

#include <cstring>

#include "ooxml_reading.h"

namespace {

using ooxml_read::CodeOf;
using ooxml_read::HandChildrenTo;
using ooxml_read::Named;
using ooxml_read::NamedCode;
using ooxml_read::Skip;
using ooxml_read::TextOf;

constexpr NamedCode kHolderTypes[] = {{"body", 1},    {"chart", 2},     {"clipArt", 3}, {"ctrTitle", 4},
                                      {"dgm", 5},     {"dt", 6},        {"ftr", 7},     {"hdr", 8},
                                      {"media", 9},   {"obj", 10},      {"pic", 11},    {"sldImg", 12},
                                      {"sldNum", 13}, {"subTitle", 14}, {"tbl", 15},    {"title", 16}};
constexpr NamedCode kHolderSizes[] = {{"full", 1}, {"half", 2}, {"quarter", 3}};

}  // namespace

uint8_t FennikOfficeXGetHolderType(const char* name) { return CodeOf(name, kHolderTypes, kPlaceHolderOther); }

int BCOfficeXNonVisualBlock::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "cNvPr")) {
        drawingProperties = std::make_unique<BCOfficeXNonVisualDrawingProperties>(package);
        drawingProperties->hidden = ooxml_read::Flag(info, "hidden", 0);
        drawingProperties->id = ooxml_read::Int(info, "id");
        drawingProperties->name = TextOf(TqXmlAttribute(info, "name"));
        if (ReadsDescription()) {
            drawingProperties->description = TextOf(TqXmlAttribute(info, "descr"));
        }
        HandChildrenTo(info, drawingProperties.get());
    } else if (Named(info, "nvPr")) {
        applicationProperties = std::make_unique<BCOfficeXNonVisualProperties>(package);
        applicationProperties->isPhoto = ooxml_read::Flag(info, "isPhoto", 0);
        applicationProperties->userDrawn = ooxml_read::Flag(info, "userDrawn", 0);
        HandChildrenTo(info, applicationProperties.get());
    } else if (!ReadOwnRecord(info)) {
        Skip(info);
    }
    return 1;
}

bool BCOfficeXNonVisualShapeProperties::ReadOwnRecord(TQ_XML_Parser_Callback_Info* info)
{
    // A group's `cNvGrpSpPr` is not the shape's record and is skipped.
    if (!Named(info, "cNvSpPr")) {
        return false;
    }
    shapeDrawingProperties = std::make_unique<BCOfficeXNonVisualDrawingShapeProperties>(package);
    shapeDrawingProperties->textBox = ooxml_read::Flag(info, "txBox", 0);
    HandChildrenTo(info, shapeDrawingProperties.get());
    return true;
}

bool BCOfficeXNonVisualPictureProperties::ReadOwnRecord(TQ_XML_Parser_Callback_Info* info)
{
    if (!Named(info, "cNvPicPr")) {
        return false;
    }
    pictureDrawingProperties = std::make_unique<BCOfficeXNonVisualPictureDrawingProperties>(package);
    HandChildrenTo(info, pictureDrawingProperties.get());
    return true;
}

bool BCOfficeXNonVisualGraphicFrameProperties::ReadOwnRecord(TQ_XML_Parser_Callback_Info* info)
{
    if (!Named(info, "cNvGraphicFramePr")) {
        return false;
    }
    frameDrawingProperties = std::make_unique<BCOfficeXNonVisualGraphicFrameDrawingProperties>(package);
    HandChildrenTo(info, frameDrawingProperties.get());
    return true;
}

int BCOfficeXNonVisualDrawingProperties::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    // The hyperlink's own reader is not part of this layer yet: `hlinkClick` passes over.
    if (!Named(info, "extLst") && !Named(info, "hlinkHover")) {
        Skip(info);
    }
    return 1;
}

int BCOfficeXNonVisualDrawingShapeProperties::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (!Named(info, "extLst") && !Named(info, "spLocks")) {
        Skip(info);
    }
    return 1;
}

int BCOfficeXNonVisualProperties::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    const char* link = TqXmlAttribute(info, "r:link");
    if (Named(info, "audioCd") || Named(info, "custDataLst") || Named(info, "extLst") || Named(info, "wavAudioFile")) {
        return 1;
    }
    if (Named(info, "audioFile")) {
        mediaKind = kAudio;
        audioLink = TextOf(link);
    } else if (Named(info, "quickTimeFile")) {
        mediaKind = kQuickTime;
        quickTimeLink = TextOf(link);
    } else if (Named(info, "videoFile")) {
        mediaKind = kVideo;
        videoLink = TextOf(link);
    } else if (Named(info, "ph")) {
        placeholder = std::make_unique<BCOfficeXPlaceholderShape>(package);
        placeholder->ReadAttributes(info);
        HandChildrenTo(info, placeholder.get());
    } else {
        Skip(info);
    }
    return 1;
}

void BCOfficeXPlaceholderShape::ReadAttributes(TQ_XML_Parser_Callback_Info* info)
{
    if (TqXmlAttribute(info, "idx") != nullptr) {
        index = ooxml_read::Int(info, "idx");
    }
    if (const char* orient = TqXmlAttribute(info, "orient")) {
        orientation = std::strcmp(orient, "horz") == 0 ? 0 : 1;
    }
    size = CodeOf(TqXmlAttribute(info, "sz"), kHolderSizes, size);
    if (const char* name = TqXmlAttribute(info, "type")) {
        type = FennikOfficeXGetHolderType(name);
    }
    hasCustomPrompt = ooxml_read::Flag(info, "hasCustomPrompt", hasCustomPrompt);
}

int BCOfficeXPlaceholderShape::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (!Named(info, "extLst")) {
        Skip(info);
    }
    return 1;
}
