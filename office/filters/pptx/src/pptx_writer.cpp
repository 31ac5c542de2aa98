// The PPTX writer's object and the handling of its parts: each part's tree is written into
// its own file of the output package, which the zip then gathers.
#include "pptx/pptx_writer.h"

#include "ooxml/xml_package.h"
#include "opc/xml_writer.h"
#include "ppt/qbimporter.h"
#include "pptx/pptx_importer.h"
#include "wordproc/fennik_doc.h"

CPptxWriter::CPptxWriter(FennikDoc& document) : doc(document) {}

CPptxWriter::~CPptxWriter() = default;

void CPptxWriter::setSaveDir(const BString& folder)
{
    saveFolder = folder;
    if (package != nullptr) {
        package->setSaveDir(folder);
    }
}

void CPptxWriter::setPackage(std::unique_ptr<CTqXmlPackage> output)
{
    package = std::move(output);
    if (package != nullptr) {
        package->setSaveDir(saveFolder);
    }
}

int CPptxWriter::openPart(const char* name)
{
    ownWriter = package != nullptr ? package->openPartWriter(name) : nullptr;
    writer = ownWriter.get();
    return writer != nullptr ? 1 : 0;
}

int CPptxWriter::closePart()
{
    if (writer == nullptr) {
        return 0;
    }
    writer->saveXmlData();
    return package->closePackage(writer);
}

int CPptxWriter::serialize(const BString& temporary, const BString& target, void*, uint8_t)
{
    return package != nullptr ? package->serialize(temporary, target, 0, 0, nullptr) : 0;
}

std::vector<_SlideRelsItem> CPptxWriter::takePictureItems(int32_t pageNumber)
{
    std::vector<_SlideRelsItem> taken;
    std::vector<_SlideRelsItem> kept;
    for (_SlideRelsItem& item : relsItems) {
        (item.ownerId == 0 && item.pageNumber == pageNumber ? taken : kept).push_back(std::move(item));
    }
    relsItems = std::move(kept);
    return taken;
}
