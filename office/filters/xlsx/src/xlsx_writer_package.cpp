// The XLSX writer's package: the order of the parts, the package and workbook relationships,
// the document properties and the content types, and the save that puts the package in the
// target's place only when every part of it was written.
#include <cstdio>
#include <memory>
#include <set>
#include <string>

#include "ebase/tq_save_temporary.h"
#include "ooxml/xml_package.h"
#include "opc/xml_writer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "sheetmodel/xls_book.h"
#include "sheetmodel/xls_sheet.h"
#include "xlsx/xlsx_writer.h"
#include "xlsx_writer_elements.h"

using xlsx_write::Attribute;
using xlsx_write::Child;
using xlsx_write::kRelationshipTypes;
using xlsx_write::TextChild;

namespace {

constexpr int kContentTypesSpace = 0;
constexpr int kExtendedPropertiesSpace = 3;
constexpr int kRelationshipsSpace = -1;

constexpr const char* kCoreRelationship =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";
constexpr const char* kMainContentType = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
constexpr const char* kSavedTime = "2010-06-21T07:17:39Z";

std::string Numbered(const char* format, int n)
{
    char text[100];
    std::snprintf(text, sizeof(text), format, n);
    return text;
}

}  // namespace

CXlsxWriter::CXlsxWriter(xlsBook* workbook) : book(workbook) { init(); }

CXlsxWriter::~CXlsxWriter() = default;

void CXlsxWriter::init()
{
    workingFolder = BString();
    nextSharedString = 0;
    chartRelations.clear();
    nextChartNumber = 1;
}

int CXlsxWriter::openPart(const char* name)
{
    writer = package->openPartWriter(name);
    return writer != nullptr ? 1 : 0;
}

int CXlsxWriter::closePart()
{
    writer->saveXmlData();
    const int closed = package->closePackage(writer.get());
    writer.reset();
    return closed;
}

CTqXmlElement* CXlsxWriter::createRoot(const char* name, int nameSpaceKind)
{
    CTqXmlElement* root = writer->createElement(name, 1, 0);
    return root != nullptr && writer->createNameSpaceAttribute(root, "xmlns", nameSpaceKind) != nullptr ? root
                                                                                                        : nullptr;
}

int CXlsxWriter::convertKdwtoXlsx(const BString& path, void* /*event*/)
{
    FennikThreadYield(Tqcontext);
    g_FennikThreadAtom.errorCode = 1;
    const char* targetName = path.latin1();
    if (book == nullptr || targetName == nullptr || targetName[0] == '\0') {
        return 0;
    }
    const std::string target = targetName;
    const size_t slash = target.rfind('/');
    workingFolder = BString::fromLatin1(slash == std::string::npos ? "" : target.substr(0, slash + 1).c_str());
    const std::string temporaryName = TqFreeTemporaryBeside(target);
    if (temporaryName.empty()) {
        return 0;
    }
    // The temporary goes however the save ends short of its rename, an engine error
    // unwinding past this frame included.
    TqSaveTemporary temporary(temporaryName);
    package = std::make_unique<CTqXmlPackage>();
    int result = 0;
    FennikPMTTry(
        Tqcontext,
        [&] {
            package->setSaveDir(workingFolder);
            if (convertKDWData(path) == 0) {
                package->removeAllParts();
                return;
            }
            FennikThreadYield(Tqcontext);
            result = package->serialize(BString::fromLatin1(temporaryName.c_str()), path, 0, 0, nullptr) != 0 ? 1 : 0;
            if (result == 1) {
                temporary.Placed();
            }
        },
        [&](FennikPMTTryHelper& frame) {
            writer.reset();
            package->removeAllParts();
            package.reset();
            g_FennikThreadAtom.saveState = CTqXmlPackage::kSaveStateUnwound;
            ReThrowTqThreadError(Tqcontext, frame.errorType);
        });
    writer.reset();
    package.reset();
    return result;
}

// Every part is needed: a workbook saved without one of its sheets, or without the styles
// its cells name, is not the workbook that was asked to be saved, so the first part that
// fails ends the save and the target keeps its bytes.
int CXlsxWriter::convertKDWData(const BString&)
{
    if (createRels() == 0 || createDocProps() == 0) {
        return 0;
    }
    FennikThreadYield(Tqcontext);
    return createWorkbook() != 0 && createContentTypes() != 0 ? 1 : 0;
}

int CXlsxWriter::createRels()
{
    if (openPart("_rels/.rels") == 0) {
        return 0;
    }
    CTqXmlElement* root = createRoot("Relationships", kRelationshipsSpace);
    const std::string types = kRelationshipTypes;
    if (Child(*writer, root, "Relationship",
              {{"Id", "rId3"}, {"Type", types + "extended-properties"}, {"Target", "docProps/app.xml"}}) == nullptr ||
        Child(*writer, root, "Relationship",
              {{"Id", "rId2"}, {"Type", kCoreRelationship}, {"Target", "docProps/core.xml"}}) == nullptr ||
        Child(*writer, root, "Relationship",
              {{"Id", "rId1"}, {"Type", types + "officeDocument"}, {"Target", "xl/workbook.xml"}}) == nullptr) {
        return 0;
    }
    return closePart();
}

int CXlsxWriter::createDocProps()
{
    return createDocPropsApp() != 0 && createDocPropsCore() != 0 && createDocPropsWorkbook() != 0 ? 1 : 0;
}

int CXlsxWriter::createDocPropsApp()
{
    if (openPart("docProps/app.xml") == 0) {
        return 0;
    }
    CTqXmlElement* root = createRoot("Properties", kExtendedPropertiesSpace);
    if (root == nullptr || writer->createNameSpaceAttribute(root, "xmlns:vt", 0) == nullptr) {
        return 0;
    }
    const int sheets = book->getSheetCount();
    TextChild(*writer, root, "Application", "Vantor Office");
    TextChild(*writer, root, "DocSecurity", 0);
    TextChild(*writer, root, "ScaleCrop", "false");
    CTqXmlElement* pairs =
        Child(*writer, Child(*writer, root, "HeadingPairs"), "vt:vector", {{"size", "2"}, {"baseType", "variant"}});
    TextChild(*writer, Child(*writer, pairs, "vt:variant"), "vt:lpstr", "WorkSheet");
    TextChild(*writer, Child(*writer, pairs, "vt:variant"), "vt:i4", sheets);
    CTqXmlElement* titles =
        Child(*writer, Child(*writer, root, "TitlesOfParts"), "vt:vector", {{"size", sheets}, {"baseType", "lpstr"}});
    for (int i = 0; i < sheets; ++i) {
        const xlsSheet* sheet = book->getSheet(i);
        const BString name = sheet != nullptr ? sheet->getName() : BString();
        if (TextChild(*writer, titles, "vt:lpstr", name) == nullptr) {
            return 0;
        }
    }
    TextChild(*writer, root, "Company", "XIMBRA, Inc.");
    TextChild(*writer, root, "LinksUpToDate", "false");
    TextChild(*writer, root, "SharedDoc", "false");
    TextChild(*writer, root, "HyperlinksChanged", "false");
    if (TextChild(*writer, root, "AppVersion", "12.0000") == nullptr) {
        return 0;
    }
    return closePart();
}

int CXlsxWriter::createDocPropsCore()
{
    if (openPart("docProps/core.xml") == 0) {
        return 0;
    }
    CTqXmlElement* root = writer->createElement("cp:coreProperties", 1, 0);
    for (const char* space : {"xmlns:cp", "xmlns:dc", "xmlns:dcterms", "xmlns:dcmitype", "xmlns:xsi"}) {
        if (writer->createNameSpaceAttribute(root, space, 0) == nullptr) {
            return 0;
        }
    }
    TextChild(*writer, root, "dc:creator", "User");
    TextChild(*writer, root, "cp:lastModifiedBy", "User");
    for (const char* stamp : {"dcterms:created", "dcterms:modified"}) {
        CTqXmlElement* time = TextChild(*writer, root, stamp, kSavedTime);
        if (!Attribute(time, "xsi:type", "dcterms:W3CDTF")) {
            return 0;
        }
    }
    return closePart();
}

int CXlsxWriter::createWorkbook()
{
    if (createDocumentRels() == 0 || createTheme() == 0 || createStyles() == 0 || createSharedString() == 0) {
        return 0;
    }
    return createSheets() != 0 && createSheetRels() != 0 && createMedia() != 0 && createCharts() != 0 &&
                   createExternalLinkRels() != 0
               ? 1
               : 0;
}

int CXlsxWriter::createDocumentRels()
{
    if (openPart("xl/_rels/workbook.xml.rels") == 0) {
        return 0;
    }
    CTqXmlElement* root = createRoot("Relationships", kRelationshipsSpace);
    const std::string types = kRelationshipTypes;
    int number = 1;
    const auto relationship = [&](const std::string& type, const std::string& target) {
        return Child(*writer, root, "Relationship",
                     {{"Id", Numbered("rId%d", number++)}, {"Type", types + type}, {"Target", target}}) != nullptr;
    };
    for (int i = 1; i <= book->getSheetCount(); ++i) {
        if (!relationship("worksheet", Numbered("worksheets/sheet%d.xml", i))) {
            return 0;
        }
    }
    if (!relationship("theme", "theme/theme1.xml")) {
        return 0;
    }
    const int links = getExternalLinkCount();
    for (int l = 1; l <= links; ++l) {
        if (!relationship("externalLink", Numbered("externalLinks/externalLink%d.xml", l))) {
            return 0;
        }
    }
    // The chain keeps its number when it has no cell to list and is left out.
    if (links > 0 && !hasCalcChain()) {
        ++number;
    } else if (links > 0 && !relationship("calcChain", "calcChain.xml")) {
        return 0;
    }
    if (!relationship("styles", "styles.xml") || !relationship("sharedStrings", "sharedStrings.xml")) {
        return 0;
    }
    return closePart();
}

int CXlsxWriter::createContentTypes()
{
    if (openPart("[Content_Types].xml") == 0) {
        return 0;
    }
    CTqXmlElement* root = createRoot("Types", kContentTypesSpace);
    const std::string main = kMainContentType;
    const auto override = [&](const std::string& part, const std::string& type) {
        return Child(*writer, root, "Override", {{"PartName", "/" + part}, {"ContentType", type}}) != nullptr;
    };
    const auto byDefault = [&](const char* extension, const char* type) {
        return Child(*writer, root, "Default", {{"Extension", extension}, {"ContentType", type}}) != nullptr;
    };
    if (!override("xl/theme/theme1.xml", "application/vnd.openxmlformats-officedocument.theme+xml") ||
        !override("xl/styles.xml", main + "styles+xml")) {
        return 0;
    }
    // One Default for each media type a picture is saved as, in the order they first come.
    std::set<int> types;
    for (int i = 0; images != nullptr && images->getAt(i) != nullptr; ++i) {
        const _XlsxRelItem& item = *images->getAt(i);
        if (types.insert(item.imageType).second &&
            !byDefault(item.fileName.substr(item.fileName.rfind('.') + 1).c_str(),
                       getMediaContentType(item.imageType))) {
            return 0;
        }
    }
    if (!byDefault("rels", "application/vnd.openxmlformats-package.relationships+xml") ||
        !byDefault("xml", "application/xml") || !override("xl/workbook.xml", main + "sheet.main+xml") ||
        !override("docProps/app.xml", "application/vnd.openxmlformats-officedocument.extended-properties+xml") ||
        !override("xl/sharedStrings.xml", main + "sharedStrings+xml")) {
        return 0;
    }
    for (int i = 1; i <= book->getSheetCount(); ++i) {
        if (!override(Numbered("xl/worksheets/sheet%d.xml", i), main + "worksheet+xml")) {
            return 0;
        }
    }
    const int drawings = drawingCount();
    for (int d = 1; d <= drawings; ++d) {
        if (!override(Numbered("xl/drawings/drawing%d.xml", d),
                      "application/vnd.openxmlformats-officedocument.drawing+xml")) {
            return 0;
        }
    }
    const int charts = chartCount();
    for (int c = 1; c <= charts; ++c) {
        if (!override(Numbered("xl/charts/chart%d.xml", c),
                      "application/vnd.openxmlformats-officedocument.drawingml.chart+xml")) {
            return 0;
        }
    }
    const int links = getExternalLinkCount();
    for (int l = 1; l <= links; ++l) {
        if (!override(Numbered("xl/externalLinks/externalLink%d.xml", l), main + "externalLink+xml")) {
            return 0;
        }
    }
    if (hasCalcChain() && !override("xl/calcChain.xml", main + "calcChain+xml")) {
        return 0;
    }
    if (!override("docProps/core.xml", "application/vnd.openxmlformats-package.core-properties+xml")) {
        return 0;
    }
    return closePart();
}
