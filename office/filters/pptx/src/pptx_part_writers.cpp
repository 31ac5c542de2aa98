// The four small parts the PPTX writer takes from the import manager: the presentation
// part listing the masters and the editable document's slide pages, and the fixed
// presentation properties, table styles and view properties.
#include <algorithm>
#include <string>

#include "opc/xml_writer.h"
#include "pptx_part_helpers.h"
#include "pptx_shape_codes.h"
#include "pptx/pptx_importer.h"
#include "wordproc/fennik_doc.h"

namespace {

constexpr char kDefaultTableStyle[] = "{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}";
constexpr int kDecimal = 10;
// The first slide id PowerPoint hands out.
constexpr int kFirstSlideId = 256;

std::string RelationshipId(int n) { return "rId" + std::to_string(n); }

// The 4:3 screen slide, the size of a presentation that names none.
constexpr int64_t kScreenWidth = 9144000;
constexpr int64_t kScreenHeight = 6858000;
// The slide sides the format takes, in EMU.
constexpr int64_t kLeastSlideSide = 914400;
constexpr int64_t kMostSlideSide = 51206400;

// The slide size of the editable document (twips), within what the format takes; the 4:3
// screen without one, the only size the type attribute names.
void WriteSlideSize(CTqXmlWriter& writer, CTqXmlElement* root, const FennikDoc* document)
{
    const bool sized = document != nullptr && document->slideWidth > 0 && document->slideHeight > 0;
    const auto side = [](int32_t twips) {
        return std::clamp(pptx_shape::EmuOfTwips(twips), kLeastSlideSide, kMostSlideSide);
    };
    const int64_t width = sized ? side(document->slideWidth) : kScreenWidth;
    const int64_t height = sized ? side(document->slideHeight) : kScreenHeight;
    CTqXmlElement* size = writer.createElement(root, "p:sldSz", 0);
    writer.createAttribute(size, "cx", std::to_string(width).c_str());
    writer.createAttribute(size, "cy", std::to_string(height).c_str());
    if (width == kScreenWidth && height == kScreenHeight) {
        writer.createAttribute(size, "type", "screen4x3");
    }
}

void WriteDefaultTextStyle(CTqXmlWriter& writer, CTqXmlElement* root)
{
    CTqXmlElement* style = writer.createElement(root, "p:defaultTextStyle", 0);
    pptx_parts::KoreanRunDefaults(writer, writer.createElement(style, "a:defPPr", 0), false);
    pptx_parts::WritePlainLevels(writer, style);
}

// `p:scale` with both axes n / d, and `p:origin`, into a `p:cViewPr`.
void ViewScale(CTqXmlWriter& writer, CTqXmlElement* view, const char* n, const char* x, const char* y)
{
    CTqXmlElement* scale = writer.createElement(view, "p:scale", 0);
    for (const char* axis : {"a:sx", "a:sy"}) {
        CTqXmlElement* ratio = writer.createElement(scale, axis, 0);
        writer.createAttribute(ratio, "n", n);
        writer.createAttribute(ratio, "d", "100");
    }
    CTqXmlElement* origin = writer.createElement(view, "p:origin", 0);
    writer.createAttribute(origin, "x", x);
    writer.createAttribute(origin, "y", y);
}

}  // namespace

int PptxImportManager::createPPTpresentationXML(const std::vector<uint32_t>* masterIds, bool notes)
{
    if (masterIds == nullptr || xmlWriter == nullptr) {
        return 0;
    }
    CTqXmlWriter& writer = *xmlWriter;
    CTqXmlElement* root = pptx_parts::PresentationRoot(writer, "p:presentation");
    if (root == nullptr) {
        return 0;
    }
    writer.createAttribute(root, "saveSubsetFonts", "1");
    const int masterCount = static_cast<int>(masterIds->size());
    CTqXmlElement* masters = writer.createElement(root, "p:sldMasterIdLst", 0);
    for (int i = 0; i < masterCount; ++i) {
        CTqXmlElement* master = writer.createElement(masters, "p:sldMasterId", 0);
        master->addAttributeNodeUnsigned("id", (*masterIds)[static_cast<size_t>(i)], kDecimal);
        writer.createAttribute(master, "r:id", RelationshipId(i + 1).c_str());
    }
    FennikDoc* document = theDOvizDoc;
    const int pageCount = document != nullptr ? document->getEditingTotalPage() : 0;
    if (notes) {
        // The presentation's relationships number the slides written, not the pages counted:
        // a page the document no longer holds has none, and the notes master follows them.
        int slideCount = 0;
        for (int page = 1; page <= pageCount; ++page) {
            slideCount += document->getEditingPage(page) != nullptr ? 1 : 0;
        }
        CTqXmlElement* list = writer.createElement(root, "p:notesMasterIdLst", 0);
        writer.createAttribute(writer.createElement(list, "p:notesMasterId", 0), "r:id",
                               RelationshipId(masterCount + slideCount + 1).c_str());
    }
    CTqXmlElement* slides = writer.createElement(root, "p:sldIdLst", 0);
    int written = 0;
    for (int page = 1; page <= pageCount; ++page) {
        if (document->getEditingPage(page) == nullptr) {
            continue;
        }
        CTqXmlElement* slide = writer.createElement(slides, "p:sldId", 0);
        writer.createAttribute(slide, "id", kFirstSlideId + written, kDecimal);
        writer.createAttribute(slide, "r:id", RelationshipId(masterCount + 1 + written).c_str());
        ++written;
    }
    WriteSlideSize(writer, root, document);
    CTqXmlElement* notesSize = writer.createElement(root, "p:notesSz", 0);
    writer.createAttribute(notesSize, "cx", "6858000");
    writer.createAttribute(notesSize, "cy", "9144000");
    WriteDefaultTextStyle(writer, root);
    writer.saveXmlData();
    return 1;
}

int PptxImportManager::createPPTpresPropsXML()
{
    if (xmlWriter == nullptr || pptx_parts::PresentationRoot(*xmlWriter, "p:presentationPr") == nullptr) {
        return 0;
    }
    xmlWriter->saveXmlData();
    return xmlWriter->writeFailed() ? 0 : 1;
}

int PptxImportManager::createPPTtableStylesXML()
{
    if (xmlWriter == nullptr) {
        return 0;
    }
    CTqXmlElement* root = xmlWriter->createElement("a:tblStyleLst", 1, 0);
    xmlWriter->createNameSpaceAttribute(root, "xmlns:a", -1);
    xmlWriter->createAttribute(root, "def", kDefaultTableStyle);
    xmlWriter->saveXmlData();
    return 1;
}

int PptxImportManager::createPPTviewPropsXML()
{
    if (xmlWriter == nullptr) {
        return 0;
    }
    CTqXmlWriter& writer = *xmlWriter;
    CTqXmlElement* root = pptx_parts::PresentationRoot(writer, "p:viewPr");
    if (root == nullptr) {
        return 0;
    }
    CTqXmlElement* normal = writer.createElement(root, "p:normalViewPr", 0);
    writer.createAttribute(normal, "showOutlineIcons", "0");
    writer.createAttribute(writer.createElement(normal, "p:restoredLeft", 0), "sz", "15620");
    writer.createAttribute(writer.createElement(normal, "p:restoredTop", 0), "sz", "94660");
    CTqXmlElement* slideView = writer.createElement(writer.createElement(root, "p:slideViewPr", 0), "p:cSldViewPr", 0);
    CTqXmlElement* view = writer.createElement(slideView, "p:cViewPr", 0);
    if (slideView == nullptr || view == nullptr) {
        return 0;
    }
    writer.createAttribute(view, "varScale", "1");
    ViewScale(writer, view, "51", "-660", "-84");
    CTqXmlElement* guides = writer.createElement(slideView, "p:guideLst", 0);
    CTqXmlElement* horizontal = writer.createElement(guides, "p:guide", 0);
    writer.createAttribute(horizontal, "orient", "horz");
    writer.createAttribute(horizontal, "pos", "2160");
    writer.createAttribute(writer.createElement(guides, "p:guide", 0), "pos", "2880");
    CTqXmlElement* notesView = writer.createElement(writer.createElement(root, "p:notesTextViewPr", 0), "p:cViewPr", 0);
    if (notesView == nullptr) {
        return 0;
    }
    ViewScale(writer, notesView, "100", "0", "0");
    CTqXmlElement* spacing = writer.createElement(root, "p:gridSpacing", 0);
    writer.createAttribute(spacing, "cx", "73736200");
    writer.createAttribute(spacing, "cy", "73736200");
    writer.saveXmlData();
    return 1;
}

int PptxImportManager::createXmlData() { return 0; }

CTqXmlAttNode* PptxImportManager::createRootAttribute(CTqXmlElement* root)
{
    return xmlWriter != nullptr ? xmlWriter->createNameSpaceAttribute(root, "xmlns:o", -1) : nullptr;
}
