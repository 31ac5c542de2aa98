// The top level of a master, layout, slide or notes part: the slide's flags, layout code
// and colour map, the master's text styles and header and footer flags, and the common
// slide data handed to the background and shape-tree readers.
#include <cstring>

#include "ooxml/drawingml_color_scheme.h"
#include "ooxml/xml_boolean.h"
#include "pptx/pptx_slide_importers.h"
#include "pptx/pptx_textstyle.h"
#include "pptx_reading.h"

namespace {

using pptx_read::HandChildrenTo;
using pptx_read::Named;
using pptx_read::Skip;

// The child states below the top level.
constexpr int32_t kCommonSlideData = 1;
constexpr int32_t kColorMapOverride = 2;

struct LayoutCode {
    const char* type;
    int32_t code;
};

constexpr LayoutCode kLayoutCodes[] = {
    {"title", 0},
    {"obj", 1},
    {"chart", 1},
    {"dgm", 1},
    {"tbl", 1},
    {"tx", 1},
    {"vertTx", 6},
    {"titleOnly", 7},
    {"twoColTx", 8},
    {"twoObj", 8},
    {"chartAndTx", 8},
    {"clipArtAndTx", 8},
    {"clipArtAndVertTx", 8},
    {"mediaAndTx", 8},
    {"objAndTx", 8},
    {"txAndChart", 8},
    {"txAndClipArt", 8},
    {"txAndMedia", 8},
    {"txAndObj", 8},
    {"txOverObj", 9},
    {"objOverTx", 9},
    {"objAndTwoObj", 10},
    {"txAndTwoObj", 10},
    {"twoObjAndTx", 11},
    {"twoObjAndObj", 11},
    {"twoObjOverTx", 13},
    {"fourObj", 14},
    {"objOnly", 15},
    {"blank", 16},
    {"vertTitleAndTx", 17},
    {"vertTitleAndTxOverChart", 18},
    {"objTx", 31},
    {"picTx", 32},
    {"secHead", 33},
    {"twoTxTwoObj", 34},
};
constexpr int32_t kUnlistedLayout = 16;

int32_t LayoutCodeOf(const char* type)
{
    for (const LayoutCode& entry : kLayoutCodes) {
        if (std::strcmp(entry.type, type) == 0) {
            return entry.code;
        }
    }
    return kUnlistedLayout;
}

}  // namespace

FennikSlideXImporter::FennikSlideXImporter(QbSlideX* s) : slide(s) {}

FennikSlideXImporter::~FennikSlideXImporter() = default;

int FennikSlideXImporter::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (info->word2 == kCommonSlideData) {
        return StartCommonSlideData(info);
    }
    if (info->word2 == kColorMapOverride) {
        return StartColorMapOverride(info);
    }
    if (Named(info, "cSld")) {
        info->word2 = kCommonSlideData;
        return 1;
    }
    return slide->kind == QbSlideX::Kind::kMaster ? StartMasterElement(info) : StartSlideElement(info);
}

int FennikSlideXImporter::StartMasterElement(TQ_XML_Parser_Callback_Info* info)
{
    PptxSlidePersistEntry* master = slide->Entry();
    if (Named(info, "sldMaster")) {
        return 1;
    }
    if (master == nullptr) {
        return Skip(info);
    }
    if (Named(info, "clrMap")) {
        FennikOfficeXSetColorMap(&master->colorMap, info->element->attributes);
        if (master->theme != nullptr && master->theme->colorScheme != nullptr) {
            FennikOfficeXCopyColorMap(&master->theme->colorScheme->colorMap, &master->colorMap);
        }
        return Skip(info);
    }
    if (Named(info, "txStyles")) {
        master->textStyles = std::make_unique<PptXTextStyle>(&slide->manager->package);
        return HandChildrenTo(info, master->textStyles.get());
    }
    if (Named(info, "hf")) {
        master->showDate = ooxml_read::Flag(info, "dt", 1);
        master->showFooter = ooxml_read::Flag(info, "ftr", 1);
        master->showHeader = ooxml_read::Flag(info, "hdr", 1);
        master->showSlideNumber = ooxml_read::Flag(info, "sldNum", 1);
    }
    return Skip(info);
}

int FennikSlideXImporter::StartSlideElement(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "notes")) {
        return 1;
    }
    if (Named(info, "sldLayout")) {
        ReadLayoutAttributes(info);
        return 1;
    }
    if (Named(info, "sld")) {
        slide->show = ooxml_read::Flag(info, "show", 1);
        slide->showMasterPhAnim = ooxml_read::Flag(info, "showMasterPhAnim", 1);
        slide->showMasterSp = ooxml_read::Flag(info, "showMasterSp", 1);
        return 1;
    }
    if (Named(info, "clrMapOvr") && slide->kind == QbSlideX::Kind::kSlide && slide->Entry() != nullptr) {
        info->word2 = kColorMapOverride;
        return 1;
    }
    return Skip(info);
}

void FennikSlideXImporter::ReadLayoutAttributes(TQ_XML_Parser_Callback_Info* info)
{
    const char** pairs = info->element->attributes;
    for (int i = 0; pairs != nullptr && pairs[i] != nullptr; i += 2) {
        if (std::strcmp(pairs[i], "showMasterSp") == 0) {
            slide->layoutShowMasterSp = ooxml_read::Flag(pairs[i + 1], 1);
        } else if (std::strcmp(pairs[i], "type") == 0) {
            slide->layoutGeometry = LayoutCodeOf(pairs[i + 1]);
        } else if (std::strcmp(pairs[i], "userDrawn") == 0 && ooxml_read::Flag(pairs[i + 1], 0) != 0) {
            slide->layoutGeometry = kUserDrawnLayout;
        }
    }
}

int FennikSlideXImporter::StartColorMapOverride(TQ_XML_Parser_Callback_Info* info)
{
    PptxSlidePersistEntry* entry = slide->Entry();
    if (entry == nullptr) {
        return Skip(info);
    }
    if (Named(info, "masterClrMapping")) {
        if (const PptxSlidePersistEntry* master = slide->MasterEntry()) {
            FennikOfficeXCopyColorMap(&entry->colorMap, &master->colorMap);
        }
    } else if (Named(info, "overrideClrMapping")) {
        FennikOfficeXSetColorMap(&entry->colorMap, info->element->attributes);
    }
    return Skip(info);
}

int FennikSlideXImporter::StartCommonSlideData(TQ_XML_Parser_Callback_Info* info)
{
    if (Named(info, "bg")) {
        background = std::make_unique<FennikSlideXBgImporter>(slide);
        return HandChildrenTo(info, background.get());
    }
    if (Named(info, "spTree")) {
        if (shapes == nullptr) {
            shapes = std::make_unique<FennikSlideXShapeImporter>(slide);
        }
        info->flags |= kTqXmlWantEnd;
        return HandChildrenTo(info, shapes.get());
    }
    return Skip(info);
}

int FennikSlideXImporter::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (shapes != nullptr && info->handler == shapes.get()) {
        shapes->ApplyTransforms();
    }
    return 1;
}
