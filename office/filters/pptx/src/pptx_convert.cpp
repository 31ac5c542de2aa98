// PPTX slides as pages of the editable document: a slide's layout becomes a master page of
// its own (once a layout and master) under the master's page, then the slide becomes its
// page; and the placeholder kinds of every layout for the slide editor's layout list.
#include <algorithm>
#include <memory>
#include <string>

#include "ppt/bwpconv.h"
#include "ppt/ppt_progress.h"
#include "pptx/pptx_importer.h"
#include "pptx/pptx_slide_importers.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame_list.h"

namespace {

// Added to a master id and a layout number: the id of the layout's master page.
constexpr int32_t kLayoutIdBase = 256;
constexpr size_t kLeastPlaceholderSlots = 20;
constexpr uint16_t kFollowsObjects = 0x1;

// The number in a layout's name ("ppt/slideLayouts/slideLayout12.xml" is 12); 0 for none.
int32_t LayoutNumber(const char* name)
{
    const std::string text = name != nullptr ? name : "";
    size_t end = text.rfind(".xml");
    end = end == std::string::npos ? text.size() : end;
    size_t start = end;
    while (start > 0 && end - start < 9 && text[start - 1] >= '0' && text[start - 1] <= '9') {
        --start;
    }
    return start == end ? 0 : static_cast<int32_t>(std::stol(text.substr(start, end - start)));
}

bool HasLayoutShapes(const QbSlide& slide)
{
    for (uint32_t i = 0; i < slide.shapes.count(); ++i) {
        if (const QbShape* shape = slide.shapes.at(i); shape != nullptr && shape->fromLayout != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

int QbSlideX::setLayoutData(CPage* page)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || page == nullptr) {
        return 1;
    }
    QbZadEnv env;
    env.doc = doc;
    env.attributes = theDoc != nullptr ? theDoc->TextAttributeTable() : nullptr;
    env.convertingLayout = true;
    if (BackgroundFromLayout()) {
        if (CFrame* made = createBackground(page, 1, env); made != nullptr) {
            page->m_pSpecialList->insertAtTail(made, bwpconv::kAtTail);
        }
    }
    for (int i = 0; i < static_cast<int>(shapes.count()); ++i) {
        ppt::CountOneStep();
        QbShape* shape = shapes.at(static_cast<uint32_t>(i));
        if (shape == nullptr || shape->fromLayout == 0) {
            continue;
        }
        if (CFrame* frame = convertShapeToFrame(shape, page, i, 1, env); frame != nullptr) {
            doc->masterFrameList.insertAtTail(frame, bwpconv::kAtTail);
        }
    }
    return 1;
}

int QbDocumentX::MakeLayoutMasterPage(QbSlideX* slide, char* layoutName)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || slide == nullptr) {
        return 0;
    }
    const int64_t wide = int64_t{slide->masterId} + LayoutNumber(layoutName) + kLayoutIdBase;
    const auto id = static_cast<int32_t>(std::clamp<int64_t>(wide, INT32_MIN, INT32_MAX));
    if (GetMasterPageNum(id) != 0) {
        // Made for an earlier slide: this slide's copies of the layout's shapes are not its own.
        return id;
    }
    std::unique_ptr<CPage> page(new CPage(&doc->masterPages));
    if (page == nullptr || !page->complete()) {
        return 0;
    }
    page->m_paper.m_nWidth = slide->width;
    page->m_paper.m_nHeight = slide->height;
    page->m_paper.m_nKind = static_cast<uint8_t>(getPaperSizeID(slide->width, slide->height));
    page->m_nLayout = slide->layoutGeometry;
    page->m_flags =
        (page->m_flags & ~(CPage::kAppliesMaster | CPage::kShowsMasterObjects)) |
        ((slide->slideFlags & 0x7) != 0 ? CPage::kAppliesMaster : 0) |
        (slide->layoutShowMasterSp != 0 && (slide->slideFlags & kFollowsObjects) != 0 ? CPage::kShowsMasterObjects : 0);
    page->m_nMasterIdx = GetMasterPageNum(slide->masterId);
    page->m_nMasterId = id;
    CPage* made = page.get();
    if (doc->masterPages.Add(made) == 0) {
        return 0;
    }
    page.release();
    made->m_nPageNum = static_cast<int32_t>(doc->masterPages.count());
    slide->setLayoutData(made);
    return id;
}

int QbDocumentX::ConvertPPTXtoZAD(QbSlideX* slide, char* layoutName, int page)
{
    if (slide == nullptr || page < 1) {
        return 0;
    }
    if (HasLayoutShapes(*slide)) {
        const uint8_t master = slide->masterFlag;
        const uint8_t layout = slide->layoutFlag;
        slide->masterFlag = 1;
        slide->layoutFlag = 1;
        const int id = MakeLayoutMasterPage(slide, layoutName);
        slide->masterFlag = master;
        slide->layoutFlag = layout;
        if (id != 0) {
            slide->masterId = id;
        }
    }
    return MakeOnePage(slide, static_cast<uint32_t>(page), 1) != nullptr ? 1 : 0;
}

void FennikSlideXShapeImporter::SetPlaceHolderInfo(const char* layoutName, int masterId)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc != nullptr) {
        SlideLayoutPlaceholders record;
        record.layoutType = slide != nullptr ? slide->layoutGeometry : 0;
        record.layoutNumber = LayoutNumber(layoutName);
        record.masterId = masterId;
        record.types.assign(std::max(kLeastPlaceholderSlots, shapes.size()), 0);
        size_t at = 0;
        for (const PptxCollectedShape& collected : shapes) {
            int type = 0;
            int size = 0;
            int index = 0;
            if (collected.shape == nullptr || collected.shape->shapeKind != BCOfficeXShape::kNormal ||
                collected.shape->GetPlaceHolderInfo(type, size, index) == 0 || type == 6 || type == 7 || type == 13) {
                continue;
            }
            record.types[at++] = static_cast<uint16_t>(type);
        }
        doc->layoutPlaceholders.push_back(std::move(record));
    }
    shapes.clear();
}
