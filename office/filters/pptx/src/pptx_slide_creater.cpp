// The slide creator of a re-written package: the from-scratch writer's frame conversion lent
// to the caller's part, its shapes numbered on from the part's own ids and its pictures
// related from the part's own relationship list.
#include "pptx/pptx_slide_creater.h"

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "ooxml/dml_shape.h"
#include "ooxml/dml_text_records.h"
#include "ooxml/xml_package.h"
#include "opc/xml_writer.h"
#include "pptx/pptx_writer.h"
#include "pptx_part_helpers.h"
#include "pptx_shape_codes.h"
#include "wordproc/draw_obj.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"

namespace pptx_creator {

// Frame kinds beyond the word processor's own names.
constexpr uint8_t kSlideNumberBox = 20;
// The relationship code of a picture.
constexpr uint32_t kImageRelation = 49;
// The id the shape tree's own properties carry, and the notes slide's slide image.
constexpr int32_t kTreeId = 1;
constexpr int32_t kSlideImageId = 2;

// The kinds a re-written part shows: pictures and lines of the drawing kinds; groups, text
// boxes, tables and slide-number boxes; in a notes slide the notes body.
bool IsWritten(const CFrame& frame, bool notes)
{
    if (CFrame::isDrawObjType(frame.m_nType)) {
        if (frame.m_nPresA == pptx_shape::kPictureSubtype) {
            return true;
        }
        if (CPptxWriter::isChart(&frame)) {
            return false;
        }
        if (frame.m_nType == CFrame::kLine) {
            const CDrawObj* line = frame.getDrawObj();
            return line != nullptr && line->m_Pen.m_nLineStyle != 0;
        }
        return frame.m_nType == CFrame::kRect && frame.isPictureFrame();
    }
    switch (frame.m_nType) {
        case CFrame::kGroup:
        case CFrame::kTextBox:
        case CFrame::kTable:
        case kSlideNumberBox: return true;
        case CFrame::kSlideNotes: return notes;
        default: return false;
    }
}

}  // namespace pptx_creator

CPPTXSlideCreater::CPPTXSlideCreater(FennikDoc& document, CTqXmlWriter* xmlWriter)
    : doc(document), writer(xmlWriter), frames(std::make_unique<CPptxWriter>(document))
{
    frames->lendXmlWriter(xmlWriter);
    CPptxWriter::LentConversion& lent = frames->lentConversion();
    lent.countedIds = true;
    lent.keepReadIds = true;
    lent.tableBanding = true;
    lent.newTableStyle = kNewTableStyle;
    lent.flippedTurnBack = true;
    lent.userDrawnAnywhere = true;
}

CPPTXSlideCreater::~CPPTXSlideCreater() = default;

void CPPTXSlideCreater::setPackage(CTqXmlPackage* output)
{
    package = output;
    frames->lendPackage(output);
}

void CPPTXSlideCreater::setMediaNameTaken(std::function<bool(const std::string&)> taken)
{
    frames->lentConversion().mediaNameTaken = std::move(taken);
}

bool CPPTXSlideCreater::hasPictures() const { return !frames->listedPictures().empty(); }

int CPPTXSlideCreater::createPrePr(CTqXmlElement* tree) { return frames->createSpTreeGroupPro(tree); }

int CPPTXSlideCreater::createclrMapOvr(CTqXmlElement* root)
{
    if (root == nullptr || writer == nullptr) {
        return 0;
    }
    return writer->createElement(writer->createElement(root, "p:clrMapOvr", 0), "a:masterClrMapping", 0) != nullptr ? 1
                                                                                                                    : 0;
}

int CPPTXSlideCreater::createNotePreSp(CTqXmlElement* tree)
{
    if (tree == nullptr || writer == nullptr) {
        return 0;
    }
    CTqXmlElement* shape = writer->createElement(tree, "p:sp", 0);
    CTqXmlElement* nonVisual = writer->createElement(shape, "p:nvSpPr", 0);
    CTqXmlElement* name = writer->createElement(nonVisual, "p:cNvPr", 0);
    writer->createAttribute(name, "id", pptx_creator::kSlideImageId, 10);
    writer->createAttribute(name, "name", "Slide Object rect 1");
    CTqXmlElement* locks = writer->createElement(writer->createElement(nonVisual, "p:cNvSpPr", 0), "a:spLocks", 0);
    for (const char* lock : {"noGrp", "noRot", "noChangeArrowheads"}) {
        writer->createAttribute(locks, lock, "1");
    }
    CTqXmlElement* placeholder = writer->createElement(writer->createElement(nonVisual, "p:nvPr", 0), "p:ph", 0);
    writer->createAttribute(placeholder, "type", "sldImg");
    return writer->createElement(shape, "p:spPr", 0) != nullptr ? 1 : 0;
}

int CPPTXSlideCreater::createWholePart(const char* rootName, CPage* page, bool notes,
                                       const std::function<int()>& convert)
{
    if (page == nullptr || writer == nullptr) {
        return 0;
    }
    CTqXmlElement* root = pptx_parts::PresentationRoot(*writer, rootName);
    if (root == nullptr) {
        doc.resultCode = -1;
        return 0;
    }
    currentPage = page;
    notesMode = notes ? 1 : 0;
    frames->setNotesMode(notes);
    // The tree's own properties carry id 1, a notes slide's slide image 2: the shapes count
    // on from there, whatever ids their frames were read with (they name shapes of another
    // part).
    shapeCounter = notes ? pptx_creator::kSlideImageId : pptx_creator::kTreeId;
    shapeTree = writer->createElement(writer->createElement(root, "p:cSld", 0), "p:spTree", 0);
    frames->lentConversion().keepReadIds = false;
    const int made = createPrePr(shapeTree) != 0 && convert() != 0;
    frames->lentConversion().keepReadIds = true;
    notesMode = 0;
    frames->setNotesMode(false);
    return made != 0 ? createclrMapOvr(root) : 0;
}

int CPPTXSlideCreater::createOneSlide(CPage* page)
{
    return createWholePart("p:sld", page, false, [&] { return convertFrameList(&doc.frameList); });
}

int CPPTXSlideCreater::createOneNote(CFrame* notes)
{
    if (notes == nullptr) {
        return 0;
    }
    return createWholePart("p:notes", notes->m_pPage, true, [&] { return convertFrame(shapeTree, notes, 0); });
}

int CPPTXSlideCreater::convertFrameList(CFrameList* list)
{
    if (list == nullptr || currentPage == nullptr || shapeTree == nullptr) {
        return 0;
    }
    for (CFrame* frame = list->getFirst(); frame != nullptr; frame = list->getNext(frame)) {
        if (frame->pageNumber() == currentPage->m_nPageNum && convertFrame(shapeTree, frame, 0) == 0) {
            return 0;
        }
    }
    return 1;
}

int CPPTXSlideCreater::convertFrame(CTqXmlElement* parent, CFrame* frame, uint8_t writeMedia)
{
    if (parent == nullptr || frame == nullptr) {
        return 0;
    }
    if (!pptx_creator::IsWritten(*frame, notesMode != 0)) {
        return 1;
    }
    if (notesMode != 0 && frame->m_nType == CFrame::kSlideNotes && createNotePreSp(parent) == 0) {
        return 0;
    }
    const size_t picturesBefore = writtenMedia;
    CPptxWriter::LentConversion& lent = frames->lentConversion();
    lent.lastId = shapeCounter;
    lent.tableStyleId = std::move(tableStyleId);
    tableStyleId.clear();
    lent.relationBase = relations != nullptr ? relations->count() - 1 : 0;
    const int pageNumber = frame->pageNumber();
    const int made = frames->convertFrame(parent, frame);
    shapeCounter = lent.lastId;
    lent.tableStyleId.clear();
    if (makeImageRelationInfo(pageNumber) == 0 || made == 0) {
        return 0;
    }
    if (writeMedia != 0 && package != nullptr && frames->listedPictures().size() > picturesBefore) {
        return createMedia(package);
    }
    return 1;
}

int CPPTXSlideCreater::makeImageRelationInfo(int pageNumber)
{
    std::vector<_SlideRelsItem> items = frames->takePictureItems(pageNumber);
    if (relations == nullptr) {
        return items.empty() ? 1 : 0;
    }
    try {
        for (const _SlideRelsItem& picture : items) {
            CXmlRelItem* item = relations->add();
            // The id the picture's shape already names.
            item->setRelID(picture.id.c_str());
            item->kind = pptx_creator::kImageRelation;
            item->pictureKind = picture.imageKind;
            item->target = std::make_unique<BString>(BString::fromLatin1(("../media/" + picture.target).c_str()));
        }
    } catch (const std::bad_alloc&) {
        doc.resultCode = -1;
        return 0;
    }
    return 1;
}

std::unique_ptr<CTqDMLTextBody> CPPTXSlideCreater::setDMLTextBody(CFrame* frame)
{
    if (frame == nullptr) {
        return nullptr;
    }
    return std::unique_ptr<CTqDMLTextBody>(frames->setDMLTextBody(frame));
}

std::unique_ptr<CTqDMLGraphic> CPPTXSlideCreater::setDMLGraphic(CFrame* frame)
{
    if (frame == nullptr || frame->m_nType != CFrame::kTable) {
        return nullptr;
    }
    CPptxWriter::LentConversion& lent = frames->lentConversion();
    lent.lastId = shapeCounter;
    lent.tableStyleId = std::move(tableStyleId);
    tableStyleId.clear();
    std::unique_ptr<CTqDMLGraphicFrame> graphicFrame = frames->convertZad2DMLGraphicFrame(frame);
    lent.tableStyleId.clear();
    shapeCounter = lent.lastId;
    return graphicFrame != nullptr ? std::move(graphicFrame->graphic) : nullptr;
}

int CPPTXSlideCreater::createMedia(CTqXmlPackage* output)
{
    const size_t listed = frames->listedPictures().size();
    if (output == nullptr || listed <= writtenMedia) {
        return 0;
    }
    const size_t first = writtenMedia;
    writtenMedia = listed;
    return frames->writeMediaFrom(output, first);
}
