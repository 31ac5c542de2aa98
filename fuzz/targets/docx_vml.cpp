// The DOCX reader's VML drawings: the bytes as the content of a w:pict in the document
// part of a fixed package (a picture beside it for v:imagedata to name), read into a new
// editable document every page at once. A read that leaves a block of the engine's pool
// behind aborts.
#include <climits>
#include <string>

#include "docx/docx_main.h"
#include "harness.h"
#include "opc/fennik_package.h"
#include "support/stored_zip.h"
#include "support/word_document.h"

namespace {

constexpr char kRelationships[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::vector<uint8_t> PackageOf(const std::string& drawing)
{
    const std::string r = kRelationships;
    const std::string package = "http://schemas.openxmlformats.org/package/2006/relationships";
    // A 1 x 1 PNG.
    static const unsigned char kPng[] = {
        0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
        0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00, 0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00,
        0x0C, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0xC9,
        0xFE, 0x92, 0xEF, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    return fuzz_zip::StoredZip({
        {"[Content_Types].xml",
         "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
         "<Default Extension=\"xml\" ContentType=\"application/xml\"/><Default Extension=\"png\" "
         "ContentType=\"image/png\"/><Override PartName=\"/word/document.xml\" ContentType=\"application/vnd."
         "openxmlformats-officedocument.wordprocessingml.document.main+xml\"/></Types>"},
        {"_rels/.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"" + package +
                            "\"><Relationship Id=\"rId1\" Type=\"" + r +
                            "/officeDocument\" Target=\"word/document.xml\"/></Relationships>"},
        {"word/_rels/document.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"" + package + "\"><Relationship Id=\"rId1\" Type=\"" + r +
             "/image\" Target=\"media/image1.png\"/><Relationship Id=\"rId2\" Type=\"" + r +
             "/image\" Target=\"../../x\" TargetMode=\"External\"/></Relationships>"},
        {"word/media/image1.png", std::string(reinterpret_cast<const char*>(kPng), sizeof(kPng))},
        {"word/document.xml",
         "<?xml version=\"1.0\"?><w:document xmlns:w=\"w\" xmlns:v=\"v\" xmlns:o=\"o\" "
         "xmlns:r=\"r\" xmlns:w10=\"w10\"><w:body><w:p><w:r><w:pict>" +
             drawing + "</w:pict></w:r></w:p></w:body></w:document>"},
    });
}

}  // namespace

int FuzzDocxVml(const uint8_t* data, size_t size)
{
    if (size > (1u << 20)) {
        return 0;
    }
    const std::vector<uint8_t> zip = PackageOf(std::string(reinterpret_cast<const char*>(data), size));
    fuzz_word::ReadIntoNewDocument(15, [&](FennikDoc& doc) {
        doc.package = new FennikPackage();
        if (doc.package->InitEmbedPackageByMem(zip.data(), static_cast<int>(zip.size())) != 0) {
            CDocXMain reader;
            reader.importFirst(doc, BString(), INT_MAX);
        }
    });
    return 0;
}
