// Which header and footer parts a page takes: the references of the sections read so far,
// merged type by type, and the choice among "default", "first" and "even" for one page;
// the parts read once each into the document's page furniture.
#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>

#include "docx_kinds.h"
#include "docx/docx_conv.h"
#include "docx/docx_loader.h"
#include "docx/docx_section.h"
#include "opc/fennik_package.h"
#include "rt/engine_context.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"

namespace {

constexpr const char* kTypes[3] = {"default", "first", "even"};

// The last reference of that type in a list, const or not; null when none.
template <typename List>
auto LastOfType(List& list, const char* type) -> decltype(&*list.begin())
{
    decltype(&*list.begin()) found = nullptr;
    for (auto& r : list) {
        if (std::strcmp(r.type, type) == 0) {
            found = &r;
        }
    }
    return found;
}

// Each type the section names replaces the entry of that type (a later section's
// "default" wins over an earlier one's; the types it does not name are inherited). Only
// the last of a type is ever chosen, so one of each is held, also from the first section:
// a long list copied whole would be searched again at every later section and page.
void MergeReferences(std::vector<CDocxHeaderFooter>& current, const std::vector<CDocxHeaderFooter>& section)
{
    for (const char* type : kTypes) {
        const CDocxHeaderFooter* given = LastOfType(section, type);
        if (given == nullptr) {
            continue;
        }
        if (CDocxHeaderFooter* held = LastOfType(current, type)) {
            *held = *given;
        } else {
            current.push_back(*given);
        }
    }
}

}  // namespace

void CDocxConv::SetCurHeaderFooter(CDocxSection* section)
{
    if (section == nullptr) {
        return;
    }
    MergeReferences(headers, section->headers);
    MergeReferences(footers, section->footers);
}

const CDocxHeaderFooter* CDocxConv::searchHeaderFooter(const std::vector<CDocxHeaderFooter>* list, char firstPage,
                                                       char titlePage, int pageNumber) const
{
    if (list == nullptr || list->empty()) {
        return nullptr;
    }
    const CDocxHeaderFooter* found[3];  // default, first, even: the last of each
    for (int k = 0; k < 3; ++k) {
        found[k] = LastOfType(*list, kTypes[k]);
    }
    // Without a title page a section's first page takes what its number asks.
    if (firstPage != 0 && titlePage != 0) {
        return found[1];
    }
    const int page = pageNumber == -1 ? estimatedPages : pageNumber;
    const bool evenAndOdd =
        loader != nullptr && loader->settings != nullptr && loader->settings->evenAndOddHeaders != 0;
    if (found[2] != nullptr && page % 2 == 0 && evenAndOdd) {
        return found[2];
    }
    return found[0];
}

void CDocxConv::createPageFurniture()
{
    std::vector<CDocxHeaderFooter> h, f;
    // A part named by several sections (or places) is read once.
    std::unordered_map<std::string, int32_t> read[2];
    auto frameOf = [&](const CDocxHeaderFooter* reference, bool header, const CDocxSection& section) {
        if (reference == nullptr) {
            return CPageFurniture::kNone;
        }
        auto& known = read[header ? 0 : 1];
        const auto found = known.find(reference->id);
        if (found != known.end()) {
            return found->second;
        }
        const int32_t index = createHeaderFooter(reference, header, section);
        known.emplace(reference->id, index);
        return index;
    };
    sectionFurniture.assign(loader->sections.size(), CPageFurniture::kNone);
    for (size_t i = 0; i < loader->sections.size() && !memoryShort; ++i) {
        const CDocxSection& section = *loader->sections[i];
        MergeReferences(h, section.headers);
        MergeReferences(f, section.footers);
        if (h.empty() && f.empty()) {
            continue;
        }
        CPageFurniture::Set set;
        set.titlePage = section.titlePage != 0;
        for (int side = 0; side < 2; ++side) {
            const bool header = side == 0;
            const std::vector<CDocxHeaderFooter>* list = header ? &h : &f;
            int32_t* places = header ? set.header : set.footer;
            if (section.titlePage != 0) {
                places[CPageFurniture::kFirstPage] = frameOf(searchHeaderFooter(list, 1, 1, 1), header, section);
            }
            places[CPageFurniture::kEvenPage] = frameOf(searchHeaderFooter(list, 0, 0, 2), header, section);
            places[CPageFurniture::kOddPage] = frameOf(searchHeaderFooter(list, 0, 0, 1), header, section);
        }
        set.headerDistance = std::clamp(section.headerDistance, 0, pagedSize(section.pageHeight) / 2);
        set.footerDistance = std::clamp(section.footerDistance, 0, pagedSize(section.pageHeight) / 2);
        sectionFurniture[i] = doc->pageFurniture.addSet(set);
    }
    CPage* first = doc->bodyPages.getPage(1);
    if (first != nullptr && !sectionFurniture.empty() && sectionFurniture.front() >= 0) {
        first->m_nFurniture = sectionFurniture.front();
        if (CTextProc::furnishPage(doc, first, true) == 0) {
            memoryShort = true;
        }
    }
}

int32_t CDocxConv::createHeaderFooter(const CDocxHeaderFooter* reference, bool header, const CDocxSection& section)
{
    CPage* page = doc->bodyPages.getPage(1);
    if (reference == nullptr || reference->id.empty() || page == nullptr) {
        return CPageFurniture::kNone;
    }
    const int kind = header ? CFrame::kHeader : CFrame::kFooter;
    std::unique_ptr<CFrame> frame(new CFrame());
    if (frame != nullptr) {
        frame->m_nType = static_cast<uint8_t>(kind);
    }
    if (frame == nullptr || (frame->m_pContent = frame->newElementByType(kind)) == nullptr ||
        frame->lineList() == nullptr) {
        memoryShort = true;
        return CPageFurniture::kNone;
    }
    const DocxColumns c = createColumn(section);
    const int32_t width = pagedSize(section.pageWidth);
    const int32_t height = pagedSize(section.pageHeight);
    frame->m_nID = static_cast<int32_t>(++doc->frameIdCounter);
    frame->m_nPageNum = 1;
    frame->setPage(page, 0);
    // A header from its distance down to the top margin, a footer of no height at its
    // distance from the foot: both follow their text once laid out.
    const int32_t distance = std::clamp(header ? section.headerDistance : section.footerDistance, 0, height / 2);
    const int32_t top = header ? distance : height - distance;
    frame->m_rcFrame = BRect(c.left, top, std::max(c.left + 1, width - c.right), header ? std::max(top, c.top) : top);

    const bool refusedBefore = g_FennikThreadAtom.errorCode == -1;
    bool readWhole = false;
    {
        const OutsideBody reading(*this, frame->lineList());
        headerSection = &section;
        headerFooterPart = package->ReadRelationPartName(header ? "header" : "footer", reference->id.c_str());
        readWhole = loader->readHeaderFooterFile(reference->id.c_str(), kind) != 0;
        headerFooterPart.clear();
        headerSection = nullptr;
    }
    // A missing or unreadable part leaves its header out whole (one malformed or nested past
    // what the reader follows, like the document part that refuses the file; not the lines
    // read before the parse stopped). But memory refused on the way (the
    // engine's error word says so) fails the step: a refusal while the part was read, or an
    // empty header after one before (the package's reading of the relationships gives up
    // on a refusal as on a missing part).
    const bool refused = g_FennikThreadAtom.errorCode == -1;
    if ((refused && !refusedBefore) || (refused && frame->getFirstLine() == nullptr)) {
        memoryShort = true;
    }
    if (memoryShort || !readWhole || frame->getFirstLine() == nullptr) {
        return CPageFurniture::kNone;
    }
    CTextProc::arrangeOnlyOneFrame(doc, frame.get());
    CTextProc::updateTypesetFrame(doc, frame.get());
    frame->setPage(nullptr, 0);
    return doc->pageFurniture.addFrame(frame.release());
}

int CDocxConv::startHeaderFooterPart(TQ_XML_Parser_Callback_Info* info)
{
    info->handler = this;
    info->word1 = docx_kind::kBodyContent;
    return 1;
}

CDocxConv::OutsideBody::OutsideBody(CDocxConv& converter, CLineList* lines)
    : conv(converter),
      override(converter.lineListOverride),
      height(converter.runningHeight),
      pages(converter.estimatedPages),
      pending(converter.sectionPending)
{
    conv.lineListOverride = lines;
    conv.sectionPending = false;
    conv.outsideBody = true;
    conv.InitVarForPara();
}

CDocxConv::OutsideBody::~OutsideBody()
{
    conv.outsideBody = false;
    conv.lineListOverride = override;
    conv.runningHeight = height;
    conv.estimatedPages = pages;
    conv.sectionPending = pending;
    conv.InitVarForPara();
}
