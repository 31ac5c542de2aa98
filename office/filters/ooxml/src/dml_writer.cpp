#include "ooxml/dml_writer.h"

#include "ooxml/xml_package.h"
#include "opc/xml_writer.h"

int CTqDMLWriter::writeNonVisualGraphicFrmDrawProperty(CTqXmlElement* parent, const CTqDMLNonVisualGraphicFrameDrawPro*)
{
    if (parent == nullptr || xmlWriter == nullptr) {
        return 0;
    }
    const bool word = documentKind == kWordProcessing;
    if (!word && documentKind != kSpreadsheet && documentKind != kPresentation) {
        return 0;
    }
    CTqXmlElement* properties =
        xmlWriter->createElement(parent, word ? "wp:cNvGraphicFramePr" : "p:cNvGraphicFramePr", 0);
    CTqXmlElement* locks = xmlWriter->createElement(properties, "a:graphicFrameLocks", 1);
    if (locks == nullptr) {
        return 0;
    }
    if (word) {
        return xmlWriter->createNameSpaceAttribute(locks, "xmlns:a", 0) != nullptr &&
                       locks->addAttributeNode("noChangeAspect", "1") != nullptr
                   ? 1
                   : 0;
    }
    return locks->addAttributeNode("noGrp", "1") != nullptr ? 1 : 0;
}

int CTqDMLWriter::writeMedia(CTqDMLMedia* media)
{
    const std::unique_ptr<CTqDMLMedia> list(media);
    if (list == nullptr || xmlPackage == nullptr) {
        return 0;
    }
    int result = 1;
    for (const auto& image : list->images) {
        if (image == nullptr || image->partName.empty() || image->filePath.isEmpty()) {
            continue;
        }
        if (xmlPackage->addOneFilePackage(image->partName.c_str(), image->filePath) == 0) {
            result = 0;
        }
    }
    return result;
}
