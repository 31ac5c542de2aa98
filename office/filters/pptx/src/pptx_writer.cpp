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
    writer = package != nullptr ? package->openPartWriter(name) : nullptr;
    return writer != nullptr ? 1 : 0;
}

int CPptxWriter::closePart()
{
    if (writer == nullptr) {
        return 0;
    }
    writer->saveXmlData();
    return package->closePackage(writer.get());
}

int CPptxWriter::serialize(const BString& temporary, const BString& target, void*, uint8_t)
{
    return package != nullptr ? package->serialize(temporary, target, 0, 0, nullptr) : 0;
}
