// The masters and layouts a saved presentation carries. Slides register the layout pages
// and masters they use while they are written; afterwards every master gets the eleven
// standard layouts (bound to the document's layout pages where one matches) plus a custom
// layout for each of its pages that none of the eleven fits, then the master part itself.
#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <string>

#include "opc/xml_writer.h"
#include "pptx/pptx_writer.h"
#include "pptx_part_helpers.h"
#include "rt/yield_schedule.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/drawing/shape.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

namespace pptx_layouts {

using pptx_parts::Numbered;

constexpr int kStandardLayouts = 11;
constexpr int kCustomLayout = 12;
constexpr int kBlankLayout = 7;
// A slide whose layout has been folded into the custom layout.
constexpr int kNormalisedCustom = 50;
// A title-and-text slide with vertical text.
constexpr int kVerticalTitleText = 51;
constexpr int kPptxSource = 20;
constexpr int kPpt97Source = 11;

// The layout of a source layout type that every source maps alike, or 0 where the source
// decides.
int SharedLayoutNumber(int sourceType)
{
    switch (sourceType) {
        case 0: return 1;
        case 1: return 2;
        case 7: return 6;
        case 8: return 4;
        case 16: return kBlankLayout;
        case 17: return 11;
        case kNormalisedCustom: return kCustomLayout;
        default: return 0;
    }
}

// Source layout types that only a custom layout shows.
bool IsCustomSourceType(int type)
{
    return type == 9 || type == 10 || type == 11 || type == 13 || type == 14 || type == 15 || type == 18;
}

// The sorted insertion point of a source id: before the first larger one.
template <typename Map>
size_t InsertionPoint(const Map& map, int32_t sourceId)
{
    const auto at = std::find_if(map.begin(), map.end(), [&](const auto& entry) { return entry->sourceId > sourceId; });
    return static_cast<size_t>(at - map.begin());
}

// "p:cSld" names of the layouts 1 to 11, and of the custom layout by source type.
const char* LayoutName(int layoutNumber, int sourceType)
{
    static const char* const kNames[] = {"Title Slide",
                                         "Title and Content",
                                         "Section Header",
                                         "Two Content",
                                         "Comparison",
                                         "Title Only",
                                         "Blank",
                                         "Content with Caption",
                                         "Picture with Caption",
                                         "Title and Vertical Text",
                                         "Vertical Title and Text"};
    if (layoutNumber >= 1 && layoutNumber <= kStandardLayouts) {
        return kNames[layoutNumber - 1];
    }
    switch (sourceType) {
        case 9: return "Title and Text/Content";
        case 10: return "Title,Content and Two Content";
        case 11: return "Title,Two Content and Content";
        case 13: return "Title and Two Content/Text";
        case 14: return "Title and Four Content";
        case 15: return "Content";
        case 18: return "Vertical Title and Text/Chart";
        default: return nullptr;
    }
}

// "Custom layout" in Korean, as code page 949 bytes.
constexpr char kCustomLayoutName[] = "\xBB\xE7\xBF\xEB\xC0\xDA \xC1\xF6\xC1\xA4 \xB7\xB9\xC0\xCC\xBE\xC6\xBF\xF4";

}  // namespace pptx_layouts

int CPptxWriter::searchForLayoutType(int sourceType) const
{
    if (const int shared = pptx_layouts::SharedLayoutNumber(sourceType); shared != 0) {
        return shared;
    }
    if (pptx_layouts::IsCustomSourceType(sourceType)) {
        return pptx_layouts::kCustomLayout;
    }
    if (doc.docType == pptx_layouts::kPptxSource) {
        switch (sourceType) {
            case 6: return 10;
            case 31: return 8;
            case 32: return 9;
            case 33: return 3;
            case 34: return 5;
            default: return 0;
        }
    }
    if (doc.docType == pptx_layouts::kPpt97Source) {
        return sourceType == 2 ? 6 : (sourceType == pptx_layouts::kVerticalTitleText ? 10 : 0);
    }
    return 0;
}

const char* CPptxWriter::searchForLayoutStrType(int layoutNumber, int sourceType)
{
    static const char* const kTypes[] = {"title", "obj",   "secHead", "twoObj", "twoTxTwoObj",   "titleOnly",
                                         "blank", "objTx", "picTx",   "vertTx", "vertTitleAndTx"};
    if (layoutNumber >= 1 && layoutNumber <= pptx_layouts::kStandardLayouts) {
        return kTypes[layoutNumber - 1];
    }
    if (layoutNumber != pptx_layouts::kCustomLayout) {
        return nullptr;
    }
    switch (sourceType) {
        case 9: return "txOverObj";
        case 10: return "objAndTwoObj";
        case 11: return "twoObjAndObj";
        case 13: return "twoObjOverTx";
        case 14: return "fourObj";
        case 15: return "objOnly";
        case 18: return "vertTitleAndTxOverChart";
        default: return nullptr;
    }
}

int CPptxWriter::convertLayoutPgChgTypeForNotXShape(CPage* slide, CFrame* frame)
{
    if (slide == nullptr) {
        return 0;
    }
    CPage* layout = slide->appliesMaster() ? slide->getMstPage(&doc) : nullptr;
    const int type = slide->m_nLayout;
    if (pptx_layouts::IsCustomSourceType(type)) {
        if (layout != nullptr) {
            layout->m_nLayout = type;
        }
        slide->m_nLayout = pptx_layouts::kNormalisedCustom;
    } else if (type == 8 && doc.docType == pptx_layouts::kPpt97Source) {
        if (layout != nullptr) {
            layout->m_nLayout = 8;
        }
    } else if (type == 1 && frame != nullptr && frame->isVertical() && frame->m_nPlaceholder >= 0) {
        slide->m_nLayout = pptx_layouts::kVerticalTitleText;
        if (layout != nullptr) {
            layout->m_nLayout = pptx_layouts::kVerticalTitleText;
        }
    } else if (layout != nullptr && layout->m_nLayout == -1) {
        layout->m_nLayout = type;
    }
    return 1;
}

int CPptxWriter::searchForMasterMapIdx(CPage* master) const
{
    for (size_t i = 0; master != nullptr && i < masterMap.size(); ++i) {
        if (masterMap[i]->masterPage == master->m_nPageNum) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CPptxWriter::searchForLayoutMapIdx(CPage* page) const
{
    if (page == nullptr) {
        return -1;
    }
    const CPage* layout = page->m_pPageArray == &doc.masterPages ? page : page->getMstPage(&doc);
    for (size_t i = 0; layout != nullptr && i < layoutMap.size(); ++i) {
        if (layoutMap[i]->layoutPage == layout->m_nPageNum) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

CPage* CPptxWriter::slideMaster(CPage* slide) const
{
    CPage* layout = slide != nullptr && slide->appliesMaster() ? slide->getMstPage(&doc) : nullptr;
    CPage* master = layout != nullptr ? layout->getMstPage(&doc) : nullptr;
    // A slide may follow its master straight, as PowerPoint 97 slides do.
    return master != nullptr ? master : layout;
}

int CPptxWriter::chkLayoutId(CPage* slide) const
{
    const int entry = slide != nullptr && slide->appliesMaster() ? searchForLayoutMapIdx(slide) : -1;
    if (entry >= 0 && layoutMap[static_cast<size_t>(entry)]->layoutPart != 0) {
        return layoutMap[static_cast<size_t>(entry)]->layoutPart;
    }
    // The blank layout of the slide's own master: the first master's would show another
    // master's background and shapes.
    int firstPart = 1;
    const int master = searchForMasterMapIdx(slideMaster(slide));
    for (int i = 0; i < master; ++i) {
        firstPart += masterMap[static_cast<size_t>(i)]->layoutParts;
    }
    return firstPart + pptx_layouts::kBlankLayout - 1;
}

int CPptxWriter::MakeMapForMasterInfo(CPage* slide)
{
    if (slide == nullptr || !slide->appliesMaster()) {
        return 1;
    }
    CPage* layout = slide->getMstPage(&doc);
    CPage* master = slideMaster(slide);
    if (master == nullptr) {
        return 1;
    }
    bool newLayout = false;
    if (layout != master && searchForLayoutMapIdx(layout) < 0) {
        auto entry = std::make_unique<_MAP_LAYOUTITEM_>();
        entry->sourceId = layout->m_nMasterId;
        entry->layoutPage = layout->m_nPageNum;
        entry->masterPage = master->m_nPageNum;
        layoutMap.insert(
            layoutMap.begin() + static_cast<std::ptrdiff_t>(pptx_layouts::InsertionPoint(layoutMap, entry->sourceId)),
            std::move(entry));
        newLayout = true;
    }
    const uint8_t custom = slide->m_nLayout == pptx_layouts::kNormalisedCustom ? 1 : 0;
    if (const int known = searchForMasterMapIdx(master); known >= 0) {
        _MAP_MASTERITEM_& entry = *masterMap[static_cast<size_t>(known)];
        // Counted once per layout page: the count is how many of its pages the layouts bind.
        entry.layoutPages += newLayout ? 1 : 0;
        entry.customLayout |= custom;
        return 1;
    }
    auto entry = std::make_unique<_MAP_MASTERITEM_>();
    entry->sourceId = master->m_nMasterId;
    entry->masterPage = master->m_nPageNum;
    entry->layoutPages = 1;
    entry->customLayout = custom;
    masterMap.insert(
        masterMap.begin() + static_cast<std::ptrdiff_t>(pptx_layouts::InsertionPoint(masterMap, entry->sourceId)),
        std::move(entry));
    return 1;
}

int CPptxWriter::setStLayoutMapIdxAtMstMap(int master)
{
    _MAP_MASTERITEM_& entry = *masterMap[static_cast<size_t>(master)];
    entry.firstLayout = -1;
    for (size_t i = 0; i < layoutMap.size(); ++i) {
        if (layoutMap[i]->masterPage == entry.masterPage) {
            entry.firstLayout = static_cast<int32_t>(i);
            break;
        }
    }
    return entry.firstLayout >= 0 ? 1 : 0;
}

int CPptxWriter::mappedLayoutNumber(const CPage* page) const
{
    if (const int shared = pptx_layouts::SharedLayoutNumber(page->m_nLayout); shared != 0) {
        return shared;
    }
    if (doc.docType == pptx_layouts::kPptxSource) {
        return pptx_layouts::kBlankLayout;
    }
    return page->m_nLayout == 2 ? currentLayout : 0;
}

// The master's own layout entries are searched, wherever the sort by source id put them:
// a window counted from the first entry could reach another master's pages or miss its own.
int CPptxWriter::chkUserDrawPg(int master, int layoutNumber) const
{
    const _MAP_MASTERITEM_& entry = *masterMap[static_cast<size_t>(master)];
    for (size_t i = std::max(entry.firstLayout, 0); entry.firstLayout >= 0 && i < layoutMap.size(); ++i) {
        const _MAP_LAYOUTITEM_& layout = *layoutMap[i];
        CPage* page = doc.masterPages.getPage(layout.layoutPage);
        if (layout.masterPage == entry.masterPage && page != nullptr &&
            searchForLayoutType(page->m_nLayout) == layoutNumber) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CPptxWriter::chkUserMakeLayougPgCnt(int master) const
{
    int count = 0;
    while (schUserMakeLayoutPg(master, count + 1) >= 0) {
        ++count;
    }
    return count;
}

int CPptxWriter::schUserMakeLayoutPg(int master, int k) const
{
    const _MAP_MASTERITEM_& entry = *masterMap[static_cast<size_t>(master)];
    if (entry.customLayout == 0 || entry.firstLayout < 0) {
        return -1;
    }
    int seen = 0;
    for (size_t i = static_cast<size_t>(entry.firstLayout); i < layoutMap.size(); ++i) {
        const _MAP_LAYOUTITEM_& layout = *layoutMap[i];
        CPage* page = doc.masterPages.getPage(layout.layoutPage);
        if (layout.masterPage == entry.masterPage && page != nullptr &&
            searchForLayoutType(page->m_nLayout) == pptx_layouts::kCustomLayout && ++seen == k) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

uint32_t CPptxWriter::caculateLayoutID(int master)
{
    _MAP_MASTERITEM_& entry = *masterMap[static_cast<size_t>(master)];
    entry.layoutIdBase = layoutIdBase;
    layoutIdBase += static_cast<uint32_t>(entry.layoutParts) + 1;
    return entry.layoutIdBase;
}

int CPptxWriter::createPPTslideLayouts()
{
    layoutIdBase = kFirstLayoutId;
    layoutCount = 0;
    layoutYields = YieldSchedule();
    for (size_t i = 0; i < masterMap.size(); ++i) {
        if (MakeLayoutPage(layoutCount + 1, static_cast<int>(i)) == 0) {
            return 0;
        }
        caculateLayoutID(static_cast<int>(i));
        layoutCount += masterMap[i]->layoutParts;
    }
    return 1;
}

int CPptxWriter::MakeLayoutPage(int firstPart, int master)
{
    setStLayoutMapIdxAtMstMap(master);
    _MAP_MASTERITEM_& entry = *masterMap[static_cast<size_t>(master)];
    int part = firstPart;
    // Binds layout entry `bound` (-1 none) to the part and writes it.
    auto writeLayout = [&](int number, int bound, int sourceType, int customIndex) {
        CPage* page = nullptr;
        if (bound >= 0) {
            _MAP_LAYOUTITEM_& layout = *layoutMap[static_cast<size_t>(bound)];
            layout.layoutPart = part;
            currentOwnerId = layout.sourceId;
            page = doc.masterPages.getPage(layout.layoutPage);
        }
        layoutYields.step();
        std::string name = pptx_layouts::Numbered("ppt/slideLayouts/slideLayout", part, ".xml");
        const char* type = searchForLayoutStrType(number, sourceType);
        const int written = createPPTslideLayout(name.data(), const_cast<char*>(type), number, page, customIndex);
        currentOwnerId = 0;
        ++part;
        return written;
    };
    for (int number = 1; number <= pptx_layouts::kStandardLayouts; ++number) {
        if (writeLayout(number, chkUserDrawPg(master, number), -1, 0) == 0) {
            return 0;
        }
    }
    const int custom = chkUserMakeLayougPgCnt(master);
    for (int k = 1; k <= custom; ++k) {
        const int bound = schUserMakeLayoutPg(master, k);
        CPage* page = doc.masterPages.getPage(layoutMap[static_cast<size_t>(bound)]->layoutPage);
        if (writeLayout(pptx_layouts::kCustomLayout, bound, page->m_nLayout, k) == 0) {
            return 0;
        }
    }
    entry.layoutParts = pptx_layouts::kStandardLayouts + custom;
    return 1;
}

int CPptxWriter::createSpTreeGroupPro(CTqXmlElement* tree)
{
    if (tree == nullptr || writer == nullptr) {
        return 0;
    }
    CTqXmlElement* properties = writer->createElement(tree, "p:nvGrpSpPr", 0);
    CTqXmlElement* name = writer->createElement(properties, "p:cNvPr", 0);
    writer->createAttribute(name, "id", "1");
    writer->createAttribute(name, "name", "");
    writer->createElement(properties, "p:cNvGrpSpPr", 0);
    writer->createElement(properties, "p:nvPr", 0);
    CTqXmlElement* transform = writer->createElement(writer->createElement(tree, "p:grpSpPr", 0), "a:xfrm", 0);
    for (const auto& [element, first, second] :
         {std::tuple{"a:off", "x", "y"}, {"a:ext", "cx", "cy"}, {"a:chOff", "x", "y"}, {"a:chExt", "cx", "cy"}}) {
        CTqXmlElement* point = writer->createElement(transform, element, 0);
        writer->createAttribute(point, first, "0");
        writer->createAttribute(point, second, "0");
    }
    return 1;
}

int CPptxWriter::createPPTslideLayout(char* partName, char* typeName, int layoutNumber, CPage* page, int customIndex)
{
    if (openPart(partName) == 0) {
        doc.resultCode = -1;
        return 0;
    }
    CTqXmlWriter& xml = *writer;
    CTqXmlElement* root = pptx_parts::PresentationRoot(xml, "p:sldLayout");
    if (root == nullptr) {
        return 0;
    }
    if (page != nullptr && !page->showsMasterObjects()) {
        xml.createAttribute(root, "showMasterSp", "0");
    }
    if (typeName != nullptr) {
        xml.createAttribute(root, "type", typeName);
    }
    xml.createAttribute(root, "preserve", "1");
    if (typeName == nullptr) {
        xml.createAttribute(root, "userDrawn", "1");
    }
    const int sourceType = page != nullptr ? page->m_nLayout : -1;
    CTqXmlElement* slide = xml.createElement(root, "p:cSld", 0);
    if (const char* name = pptx_layouts::LayoutName(layoutNumber, sourceType); name != nullptr) {
        xml.createAttribute(slide, "name", name);
    } else {
        CTqXmlAttNode* custom = CTqXmlWriter::createAttribute("name");
        if (customIndex > 1) {
            custom->addText(customIndex - 1);
            custom->addText("_");
        }
        custom->addText(pptx_layouts::kCustomLayoutName);
        slide->addAttributeNode(custom);
    }
    currentLayout = layoutNumber;
    int made = page == nullptr || HasBackgroundFrames(page) == 0 || createbg(slide, page) != 0;
    CTqXmlElement* tree = xml.createElement(slide, "p:spTree", 0);
    made = made && createSpTreeGroupPro(tree) != 0 && createLayoutSldShapes(tree, layoutNumber, sourceType) != 0;
    if (made && page != nullptr) {
        made = convertFrameList(tree, &doc.masterFrameList, page->m_nPageNum) != 0;
    }
    currentLayout = 0;
    xml.createElement(xml.createElement(root, "p:clrMapOvr", 0), "a:masterClrMapping", 0);
    const int closed = closePart();
    return made && closed != 0 ? 1 : 0;
}

int CPptxWriter::checkLayoutDataWrite(CFrame* frame) const
{
    CPage* page = frame != nullptr ? frame->m_pPage : nullptr;
    if (page == nullptr) {
        return 0;
    }
    if (pptx_layouts::IsCustomSourceType(page->m_nLayout)) {
        return 1;
    }
    if (mappedLayoutNumber(page) != currentLayout) {
        return 0;
    }
    return frame->getTemplate() != nullptr || (backgroundFlag != 0 && isBackgroundFrame(frame)) ||
                   frame->isPictureFrame()
               ? 1
               : 0;
}

int CPptxWriter::MasterFrameCnt(CPage* master) const
{
    int count = 0;
    for (CFrame* frame = doc.masterFrameList.getFirst(); master != nullptr && frame != nullptr;
         frame = doc.masterFrameList.getNext(frame)) {
        count += frame->m_nPageNum == master->m_nPageNum ? 1 : 0;
    }
    return count;
}

int CPptxWriter::HasBackgroundFrames(CPage* page) const { return FirstBackgroundFrame(page) != nullptr ? 1 : 0; }

// A page's background frames stand in its own (special) frame list, behind its shapes; one
// without a fill paints nothing, and a background holds one fill.
CFrame* CPptxWriter::FirstBackgroundFrame(CPage* page)
{
    CFrameList* list = page != nullptr ? page->m_pSpecialList : nullptr;
    for (CFrame* frame = list != nullptr ? list->getFirst() : nullptr; frame != nullptr; frame = list->getNext(frame)) {
        const CShape* shape = frame->getShape();
        if (isBackgroundFrame(frame) && shape != nullptr && shape->m_Brush.m_nFillType != CBrushObj::kFillNone) {
            return frame;
        }
    }
    return nullptr;
}

int CPptxWriter::createbg(CTqXmlElement* parent, CPage* page)
{
    if (parent == nullptr || writer == nullptr) {
        return 0;
    }
    CTqXmlElement* properties = writer->createElement(writer->createElement(parent, "p:bg", 0), "p:bgPr", 0);
    CFrame* background = FirstBackgroundFrame(page);
    int made = 1;
    if (background == nullptr) {
        CTqXmlElement* fill = writer->createElement(properties, "a:solidFill", 0);
        writer->createAttribute(writer->createElement(fill, "a:srgbClr", 0), "val", "ffffff");
    } else {
        backgroundFlag = 1;
        made = convertBackGround(properties, background);
        backgroundFlag = 0;
    }
    // The background's properties end with their (here empty) effects.
    if (made != 0 && !properties->isChildElement("a:effectLst")) {
        writer->createElement(properties, "a:effectLst", 0);
    }
    return made;
}

int CPptxWriter::createclrMap(CTqXmlElement* parent)
{
    if (parent == nullptr || writer == nullptr) {
        return 0;
    }
    CTqXmlElement* map = writer->createElement(parent, "p:clrMap", 0);
    for (const auto& [slot, colour] : {std::pair{"bg1", "lt1"}, {"tx1", "dk1"}, {"bg2", "lt2"}, {"tx2", "dk2"}}) {
        writer->createAttribute(map, slot, colour);
    }
    for (const char* slot : {"accent1", "accent2", "accent3", "accent4", "accent5", "accent6", "hlink", "folHlink"}) {
        writer->createAttribute(map, slot, slot);
    }
    return 1;
}

int CPptxWriter::createsldLayoutIdLst(CTqXmlElement* master, unsigned index)
{
    if (master == nullptr || writer == nullptr || index >= masterMap.size()) {
        return 0;
    }
    const _MAP_MASTERITEM_& entry = *masterMap[index];
    CTqXmlElement* list = writer->createElement(master, "p:sldLayoutIdLst", 0);
    for (int k = 1; k <= entry.layoutParts; ++k) {
        CTqXmlElement* layout = writer->createElement(list, "p:sldLayoutId", 0);
        layout->addAttributeNodeUnsigned("id", entry.layoutIdBase + static_cast<uint32_t>(k), 10);
        writer->createAttribute(layout, "r:id", pptx_layouts::Numbered("rId", k, "").c_str());
    }
    return 1;
}

int CPptxWriter::createMasterslide(CTqXmlElement* master, CPage* page)
{
    if (master == nullptr || writer == nullptr) {
        return 0;
    }
    CTqXmlElement* slide = writer->createElement(master, "p:cSld", 0);
    if (createbg(slide, page) == 0) {
        return 0;
    }
    CTqXmlElement* tree = writer->createElement(slide, "p:spTree", 0);
    if (createSpTreeGroupPro(tree) == 0) {
        return 0;
    }
    if (MasterFrameCnt(page) == 0) {
        return createMstSldShapes(tree);
    }
    return convertFrameList(tree, &doc.masterFrameList, page->m_nPageNum);
}

int CPptxWriter::createPPTslideMasters()
{
    masterFlag = 1;
    int made = 1;
    YieldSchedule yields;
    for (size_t i = 0; made != 0 && i < masterMap.size(); ++i) {
        yields.step();
        // A master whose page is gone is written as a generated one: its layouts name it.
        CPage* page = doc.masterPages.getPage(masterMap[i]->masterPage);
        if (openPart(pptx_layouts::Numbered("ppt/slideMasters/slideMaster", static_cast<int>(i) + 1, ".xml").c_str()) ==
            0) {
            doc.resultCode = -1;
            made = 0;
            break;
        }
        currentOwnerId = masterMap[i]->sourceId;
        CTqXmlElement* root = pptx_parts::PresentationRoot(*writer, "p:sldMaster");
        made = root != nullptr && createMasterslide(root, page) != 0 && createclrMap(root) != 0 &&
               createsldLayoutIdLst(root, static_cast<unsigned>(i)) != 0 && createTxStyles(root) != 0;
        currentOwnerId = 0;
        made = closePart() != 0 && made;
    }
    masterFlag = 0;
    return made;
}

int CPptxWriter::createPPTNotesMasters()
{
    if (notesPresent == 0) {
        return 1;
    }
    notesMasterFlag = 1;
    if (openPart("ppt/notesMasters/notesMaster1.xml") == 0) {
        doc.resultCode = -1;
        notesMasterFlag = 0;
        return 0;
    }
    CTqXmlElement* root = pptx_parts::PresentationRoot(*writer, "p:notesMaster");
    int made =
        root != nullptr && createNoteMasterSlide(root) != 0 && createclrMap(root) != 0 && createNotesStyle(root) != 0;
    made = closePart() != 0 && made;
    notesMasterFlag = 0;
    return made;
}

std::vector<uint32_t> CPptxWriter::masterIds() const
{
    std::vector<uint32_t> ids;
    ids.reserve(masterMap.size());
    for (const auto& entry : masterMap) {
        ids.push_back(entry->layoutIdBase);
    }
    return ids;
}

bool CPptxWriter::isBackgroundFrame(const CFrame* frame)
{
    return frame != nullptr && frame->isLocked() && frame->m_nType != CFrame::kSlideNotes;
}

CPptxWriter::Relationship CPptxWriter::PictureRelationship(const _SlideRelsItem& item, int next)
{
    // The id the picture was given when its part named it; else the next one.
    int number = next;
    if (item.id.size() > 3 && item.id.compare(0, 3, "rId") == 0) {
        number = std::atoi(item.id.c_str() + 3);
    }
    return {number > 0 ? number : next, "image", "../media/" + item.target};
}

int CPptxWriter::RelationshipsPart(const std::string& name, const std::vector<Relationship>& relationships)
{
    if (openPart(name.c_str()) == 0) {
        doc.resultCode = -1;
        return 0;
    }
    CTqXmlElement* root = writer->createElement("Relationships", 1, 0);
    int made = root != nullptr && writer->createNameSpaceAttribute(root, "xmlns", -1) != nullptr;
    for (size_t i = 0; made != 0 && i < relationships.size(); ++i) {
        made =
            addRelationship(root, relationships[i].number, relationships[i].type, relationships[i].target) != nullptr;
    }
    return closePart() != 0 && made ? 1 : 0;
}

int CPptxWriter::createPPTslideLayoutsRels()
{
    int part = 1;
    for (size_t m = 0; m < masterMap.size(); ++m) {
        for (int k = 0; k < masterMap[m]->layoutParts; ++k, ++part) {
            std::string name = pptx_layouts::Numbered("ppt/slideLayouts/_rels/slideLayout", part, ".xml.rels");
            if (createPPTslideLayoutRels(name.data(), part, static_cast<int>(m) + 1) == 0) {
                return 0;
            }
        }
    }
    return 1;
}

// `layoutNumber` is the number of the layout's master (1 on).
int CPptxWriter::createPPTslideLayoutRels(char* partName, int layoutPart, int layoutNumber)
{
    std::vector<Relationship> relationships{
        {1, "slideMaster", pptx_layouts::Numbered("../slideMasters/slideMaster", layoutNumber, ".xml")}};
    int32_t owner = 0;
    for (const auto& layout : layoutMap) {
        owner = layout->layoutPart == layoutPart ? layout->sourceId : owner;
    }
    for (const _SlideRelsItem& item : relsItems) {
        if (owner != 0 && item.masterOwned == 0 && item.ownerId == owner) {
            relationships.push_back(PictureRelationship(item, static_cast<int>(relationships.size()) + 1));
        }
    }
    return RelationshipsPart(partName, relationships);
}

int CPptxWriter::createPPTslideMastersRels()
{
    int firstLayout = 1;
    for (size_t m = 0; m < masterMap.size(); ++m) {
        const _MAP_MASTERITEM_& master = *masterMap[m];
        std::vector<Relationship> relationships;
        for (int k = 0; k < master.layoutParts; ++k) {
            relationships.push_back(
                {k + 1, "slideLayout", pptx_layouts::Numbered("../slideLayouts/slideLayout", firstLayout + k, ".xml")});
        }
        firstLayout += master.layoutParts;
        relationships.push_back({master.layoutParts + 1, "theme",
                                 pptx_layouts::Numbered("../theme/theme", static_cast<int>(m) + 1, ".xml")});
        for (const _SlideRelsItem& item : relsItems) {
            if (item.masterOwned != 0 && item.ownerId == master.sourceId) {
                relationships.push_back(PictureRelationship(item, static_cast<int>(relationships.size()) + 1));
            }
        }
        if (RelationshipsPart(
                pptx_layouts::Numbered("ppt/slideMasters/_rels/slideMaster", static_cast<int>(m) + 1, ".xml.rels"),
                relationships) == 0) {
            return 0;
        }
    }
    return 1;
}

int CPptxWriter::createPPTNotesMastersRels()
{
    if (notesPresent == 0) {
        return 1;
    }
    return RelationshipsPart("ppt/notesMasters/_rels/notesMaster1.xml.rels",
                             {{1, "theme", pptx_layouts::Numbered("../theme/theme", masterCount() + 1, ".xml")}});
}
