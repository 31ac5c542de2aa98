// The slide and notes-slide parts and their relationships. Writing the slides also
// registers what later parts list: the layout pages and masters in use and the slides
// with notes.
#include <memory>
#include <string>

#include "opc/xml_writer.h"
#include "pptx/pptx_writer.h"
#include "ppt/editable_presentation.h"
#include "pptx_part_helpers.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/yield_schedule.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

namespace pptx_slides {

using pptx_parts::Numbered;

// The progress points the slides and the notes slides add when written, and each of their
// relationship steps.
constexpr int kSlidesProgress = 10;
constexpr int kRelationshipsProgress = 5;

}  // namespace pptx_slides

int CPptxWriter::createPPTslides()
{
    const int pages = doc.getEditingTotalPage();
    YieldSchedule yields;
    for (int number = 1; number <= pages; ++number) {
        yields.step();
        // A slide not read yet is read first; a slide that cannot be read fails the save
        // rather than be written blank or left out.
        CPage* page = ppt::PageWithItsSlide(doc, number);
        if (page == nullptr || createOneSlide(page) == 0) {
            return 0;
        }
    }
    advanceProgress(pptx_slides::kSlidesProgress);
    // Slides that follow no layout page still refer to the blank layout, and a package needs
    // a master: a generated one (without a page) carries the layouts then, and its theme.
    if (masterMap.empty()) {
        masterMap.push_back(std::make_unique<_MAP_MASTERITEM_>());
    }
    return 1;
}

int CPptxWriter::createOneSlide(CPage* page)
{
    if (page == nullptr) {
        return 0;
    }
    if (openPart(pptx_slides::Numbered("ppt/slides/slide", page->m_nPageNum, ".xml").c_str()) == 0) {
        doc.resultCode = -1;
        return 0;
    }
    CTqXmlElement* root = pptx_parts::PresentationRoot(*writer, "p:sld");
    const int made =
        root != nullptr && createPPTSlideSld(root, page, page->m_nPageNum) != 0 && createPPTSlideclrMapOvr(root) != 0;
    if (closePart() == 0 || made == 0) {
        return 0;
    }
    return MakeMapForMasterInfo(page);
}

int CPptxWriter::createPPTSlideSld(CTqXmlElement* root, CPage* page, int)
{
    if (root == nullptr || writer == nullptr) {
        return 0;
    }
    return createSldspTree(writer->createElement(root, "p:cSld", 0), page);
}

int CPptxWriter::createSldspTree(CTqXmlElement* cSld, CPage* page)
{
    if (cSld == nullptr || page == nullptr) {
        return 0;
    }
    CTqXmlElement* tree = writer->createElement(cSld, "p:spTree", 0);
    return createSpTreeGroupPro(tree) != 0 && convertPageList(tree, page) != 0 ? 1 : 0;
}

int CPptxWriter::convertPageList(CTqXmlElement* tree, CPage* page)
{
    convertNoteInfo(page);
    // What the slide shows moves its layout types to those the written layouts know.
    for (CFrame* frame = doc.frameList.getFirst(); frame != nullptr; frame = doc.frameList.getNext(frame)) {
        const bool placed = frame->m_nPlaceholder >= 0 || frame->isPictureFrame() || frame->m_nType == CFrame::kTable;
        if (frame->m_nPageNum == page->m_nPageNum && (placed || page->m_nLayout != -1)) {
            convertLayoutPgChgTypeForNotXShape(page, frame);
        }
    }
    const int made = convertFrameList(tree, &doc.frameList, page->m_nPageNum);
    shapeCounter = 0;
    pageLayoutType = 0;
    return made;
}

int CPptxWriter::createPPTSlideclrMapOvr(CTqXmlElement* root)
{
    if (root == nullptr || writer == nullptr) {
        return 0;
    }
    writer->createElement(writer->createElement(root, "p:clrMapOvr", 0), "a:masterClrMapping", 0);
    return 1;
}

int CPptxWriter::convertNoteInfo(CPage* page)
{
    if (page == nullptr || page->getPPTNoteFrame() == nullptr) {
        return 0;
    }
    notesPresent = 1;
    auto entry = std::make_unique<_MAP_NOTEITEM_>();
    entry->sourceId = page->m_nSlideId;
    entry->pageNumber = page->m_nPageNum;
    notesMap.push_back(std::move(entry));
    return 1;
}

int CPptxWriter::searchForNoteMapIdx(CPage* page) const
{
    for (size_t i = 0; page != nullptr && i < notesMap.size(); ++i) {
        if (notesMap[i]->pageNumber == page->m_nPageNum) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CPptxWriter::createPPTNotesSlides()
{
    notesFlag = 1;
    int made = 1;
    for (size_t i = 0; made != 0 && i < notesMap.size(); ++i) {
        CPage* page = doc.getEditingPage(notesMap[i]->pageNumber);
        CFrame* notes = page != nullptr ? page->getPPTNoteFrame() : nullptr;
        if (notes == nullptr) {
            continue;
        }
        if (openPart(pptx_slides::Numbered("ppt/notesSlides/notesSlide", static_cast<int>(i) + 1, ".xml").c_str()) ==
            0) {
            doc.resultCode = -1;
            made = 0;
            break;
        }
        CTqXmlElement* root = pptx_parts::PresentationRoot(*writer, "p:notes");
        CTqXmlElement* tree =
            root != nullptr ? writer->createElement(writer->createElement(root, "p:cSld", 0), "p:spTree", 0) : nullptr;
        // The notes frame is the notes page's body placeholder, at its fixed place.
        shapeCounter = 0;
        made = tree != nullptr && createSpTreeGroupPro(tree) != 0 && convertFrame(tree, notes) != 0 &&
               createPPTSlideclrMapOvr(root) != 0;
        shapeCounter = 0;
        made = closePart() != 0 && made;
        FennikThreadYield(Tqcontext);
    }
    notesFlag = 0;
    if (made != 0) {
        advanceProgress(pptx_slides::kSlidesProgress);
    }
    return made;
}

int CPptxWriter::createPPTslidesRels()
{
    const int pages = doc.getEditingTotalPage();
    for (int number = 1; number <= pages; ++number) {
        CPage* page = ppt::PageWithItsSlide(doc, number);
        if (page == nullptr) {
            continue;
        }
        std::vector<Relationship> relationships{
            {1, "slideLayout", pptx_slides::Numbered("../slideLayouts/slideLayout", chkLayoutId(page), ".xml")}};
        if (const int notes = notesPresent != 0 ? searchForNoteMapIdx(page) : -1; notes >= 0) {
            relationships.push_back(
                {2, "notesSlide", pptx_slides::Numbered("../notesSlides/notesSlide", notes + 1, ".xml")});
        }
        for (const _SlideRelsItem& item : relsItems) {
            if (item.ownerId == 0 && item.pageNumber == page->m_nPageNum) {
                relationships.push_back(PictureRelationship(item, static_cast<int>(relationships.size()) + 1));
            }
        }
        if (RelationshipsPart(pptx_slides::Numbered("ppt/slides/_rels/slide", page->m_nPageNum, ".xml.rels"),
                              relationships) == 0) {
            return 0;
        }
    }
    advanceProgress(pptx_slides::kRelationshipsProgress);
    return 1;
}

int CPptxWriter::createPPTNotesSlidesRels()
{
    for (size_t i = 0; i < notesMap.size(); ++i) {
        const std::vector<Relationship> relationships{
            {1, "notesMaster", "../notesMasters/notesMaster1.xml"},
            {2, "slide", pptx_slides::Numbered("../slides/slide", notesMap[i]->pageNumber, ".xml")}};
        if (RelationshipsPart(
                pptx_slides::Numbered("ppt/notesSlides/_rels/notesSlide", static_cast<int>(i) + 1, ".xml.rels"),
                relationships) == 0) {
            return 0;
        }
    }
    advanceProgress(pptx_slides::kRelationshipsProgress);
    return 1;
}
