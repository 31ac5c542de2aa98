// The copier of the opened package. Every relationship is taken as the file has it, by
// its own id and its own target: programs other than ours number them as they like.
#include "ooxml/xml_loader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ebase/tq_text.h"
#include "ooxml/xml_package.h"
#include "opc/fennik_package.h"
#include "opc/fennik_uri.h"
#include "opc/package_part.h"
#include "opc/package_part_name.h"
#include "opc/package_relationship.h"
#include "opc/xml_writer.h"

namespace {

constexpr char kRelationshipRoot[] = "http://schemas.openxmlformats.org/";
constexpr char kOfficeRelationships[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
// Relationships reached deeper than this are not followed: a package's parts cannot
// reasonably nest so far, and a crafted one must not run the copier's stack out.
constexpr int kMaxDepth = 32;

// Carried in every document, by the path after the common root.
constexpr const char* kEveryDocument[] = {
    "package/2006/relationships/metadata/core-properties",
    "officeDocument/2006/relationships/extended-properties",
    "package/2006/relationships/metadata/thumbnail",
    "package/2006/relationships/digital-signature/signature",
    "package/2006/relationships/digital-signature/certificate",
    "package/2006/relationships/digital-signature/origin",
    "officeDocument/2006/relationships/image",
    "officeDocument/2006/relationships/theme",
};
// Presentations, the main part and the package (after the office relationships' root).
constexpr const char* kPresentationTop[] = {"presProps",   "viewProps",     "tableStyles",     "slideMaster",
                                            "notesMaster", "handoutMaster", "printerSettings", "tags"};
constexpr const char* kPresentationDeeper[] = {
    "slideLayout", "diagramData", "diagramLayout", "diagramQuickStyle", "diagramColors",   "oleObject", "vmlDrawing",
    "hyperlink",   "notesSlide",  "chart",         "package",           "chartUserShapes", "audio"};

constexpr const char* kCarriedContentTypes[] = {
    "application/vnd.openxmlformats-officedocument.custom-properties+xml",
    "application/vnd.openxmlformats-officedocument.customXmlProperties+xml",
    "application/vnd.openxmlformats-officedocument.drawingml.diagramStyle+xml",
    "application/vnd.openxmlformats-officedocument.drawingml.diagramLayout+xml",
    "application/vnd.openxmlformats-officedocument.drawingml.diagramData+xml",
    "application/vnd.openxmlformats-officedocument.drawingml.diagramColors+xml",
    "application/vnd.openxmlformats-officedocument.themeOverride+xml",
};

constexpr const char* kBinTypes[] = {
    "application/vnd.openxmlformats-officedocument.oleObject",
    "application/vnd.ms-office.legacyDiagramText",
    "application/vnd.openxmlformats-officedocument.presentationml.printerSettings",
};

constexpr char kSlideType[] = "application/vnd.openxmlformats-officedocument.presentationml.slide+xml";
constexpr char kNotesSlideType[] = "application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml";

std::string Utf8(const BString& text)
{
    std::vector<uint16_t> units(text.length() + 1, 0);
    for (uint32_t i = 0; i < text.length(); ++i) {
        units[i] = text.at(i).unicode;
    }
    std::string out(static_cast<size_t>(text.length()) * 3 + 4, '\0');
    const int n =
        FennikWideCharToUTF8(units.data(), static_cast<int>(text.length()), out.data(), static_cast<int>(out.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

BString Text(const std::string& utf8)
{
    std::vector<uint16_t> units(utf8.size() + 1, 0);
    const int made = TqMultiByteToWideChar(kCodePageUtf8, utf8.c_str(), static_cast<int>(utf8.size()), units.data(),
                                           static_cast<int>(units.size()));
    BString out;
    out.setUnicodeCodes(units.data(), made > 0 ? static_cast<uint32_t>(made) : 0);
    return out;
}

BString Joined(const char* root, const char* rest) { return BString((std::string(root) + rest).c_str()); }

std::string WithoutSlash(std::string name)
{
    if (!name.empty() && name.front() == '/') {
        name.erase(0, 1);
    }
    return name;
}

// "word/_rels/document.xml.rels" for "word/document.xml".
std::string RelationshipsEntry(const std::string& entry)
{
    const size_t slash = entry.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : entry.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? entry : entry.substr(slash + 1);
    return folder + "_rels/" + file + ".rels";
}

bool EqualsIgnoringCase(const BString& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.length() != n) {
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        uint16_t c = a.at(static_cast<uint32_t>(i)).unicode;
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<uint16_t>(c - 'A' + 'a');
        }
        char d = b[i];
        if (d >= 'A' && d <= 'Z') {
            d = static_cast<char>(d - 'A' + 'a');
        }
        if (c != static_cast<uint8_t>(d)) {
            return false;
        }
    }
    return true;
}

std::string Numbered(const char* pattern, int n)
{
    char name[64];
    std::snprintf(name, sizeof(name), pattern, n);
    return name;
}

}  // namespace

CTqXmlLoader::CTqXmlLoader(const BString& path, uint8_t kind, CTqXmlPackage* outputPackage, CTqXmlWriter* xmlWriter)
    : documentKind(kind), package(std::make_unique<FennikPackage>()), output(outputPackage), writer(xmlWriter)
{
    if (package->InitPackage(path) == 0 || package->packageRelationships() == nullptr) {
        return;
    }
    mainRelationship =
        package->packageRelationships()->relationshipsByType_get(Joined(kOfficeRelationships, "officeDocument"));
    if (mainRelationship != nullptr) {
        mainEntry = TargetEntry(mainRelationship);
    }
}

CTqXmlLoader::~CTqXmlLoader()
{
    if (package != nullptr) {
        package->CloseZipFile();
    }
}

std::string CTqXmlLoader::TargetEntry(const PackageRelationship* relationship)
{
    if (relationship == nullptr || relationship->getTargetMode() == External ||
        relationship->getTargetURI() == nullptr) {
        return std::string();
    }
    return WithoutSlash(Utf8(relationship->getTargetURI()->path(true)));
}

PackageRelationshipCollection* CTqXmlLoader::RelationshipsOf(const std::string& entry)
{
    if (entry.empty() || isExistPart(RelationshipsEntry(entry).c_str()) == 0) {
        return nullptr;
    }
    FennikPackagePart* part = package->takePart(PackagingURIHelper::createPartName(Text(entry)));
    return part != nullptr ? part->getRelationships() : nullptr;
}

int CTqXmlLoader::createOnePackage(const char* partName, const char* newFileName, const char* newPartName)
{
    if (partName == nullptr || output == nullptr) {
        return 0;
    }
    const char* registered = newPartName != nullptr ? newPartName : partName;
    if (output->isExistFile(registered) != 0) {
        return 1;
    }
    std::unique_ptr<BString> file(package->savePartFile(partName, newFileName));
    if (file == nullptr) {
        return 0;
    }
    // Moved into the output's own folder: the opened package removes its files with itself,
    // and the copier goes before the zip is made.
    return output->takeOneFilePackage(registered, *file);
}

int CTqXmlLoader::isExistPart(const char* partName) const
{
    return partName != nullptr && package != nullptr ? package->IsExistPart(partName) : 0;
}

int CTqXmlLoader::isMaintainOrgFile(const BString& type, int depth) const
{
    for (const char* path : kEveryDocument) {
        if (type == Joined(kRelationshipRoot, path)) {
            return 1;
        }
    }
    if (documentKind != kPresentation) {
        return 0;
    }
    if (depth == 0) {
        for (const char* name : kPresentationTop) {
            if (type == Joined(kOfficeRelationships, name)) {
                return 1;
            }
        }
        return 0;
    }
    for (const char* name : kPresentationDeeper) {
        if (type == Joined(kOfficeRelationships, name)) {
            return 1;
        }
    }
    return 0;
}

int CTqXmlLoader::getCount(const BString& contentType) const
{
    const FennikContentTypeManager* types = package->contentTypeManager();
    if (types == nullptr) {
        return 0;
    }
    int n = 0;
    for (const Override_ContentType* entry : types->overrides()) {
        n += entry->contentType == contentType ? 1 : 0;
    }
    return n;
}

void CTqXmlLoader::addOverrideContentType(const char* partName, const char* contentType)
{
    FennikContentTypeManager* types = package->contentTypeManager();
    if (types != nullptr && partName != nullptr && contentType != nullptr) {
        const std::string name = partName[0] == '/' ? partName : std::string("/") + partName;
        types->addOverrideContentType(PackagingURIHelper::createPartName(Text(name)), Text(contentType));
    }
}

void CTqXmlLoader::addDefaultContentType(const char* extension, const char* contentType)
{
    FennikContentTypeManager* types = package->contentTypeManager();
    if (types != nullptr && extension != nullptr && contentType != nullptr) {
        types->addDefaultContentType(Text(extension), Text(contentType));
    }
}

int CTqXmlLoader::CopyWithRelations(const std::string& entry, int depth, int skipNotes)
{
    if (createOnePackage(entry.c_str(), nullptr, nullptr) == 0) {
        return 0;
    }
    // A part reached twice (two relationships, or a cycle) is followed once.
    if (!followed.insert(entry).second) {
        return 1;
    }
    const std::string relations = RelationshipsEntry(entry);
    if (isExistPart(relations.c_str()) == 0) {
        return 1;
    }
    PackageRelationshipCollection* collection = RelationshipsOf(entry);
    if (collection != nullptr && copy_File_In_Relation(collection, depth + 1, 0, skipNotes) == 0) {
        return 0;
    }
    return createOnePackage(relations.c_str(), nullptr, nullptr);
}

int CTqXmlLoader::copy_File_In_Relation(PackageRelationshipCollection* collection, int depth, int, int skipNotes)
{
    if (collection == nullptr || depth > kMaxDepth) {
        return collection != nullptr ? 1 : 0;
    }
    for (PackageRelationship* relationship : collection->iterator()) {
        const std::string entry = TargetEntry(relationship);
        if (entry.empty() || isExistPart(entry.c_str()) == 0) {
            continue;
        }
        const BString& type = relationship->getRelationshipType();
        if (skipNotes != 0 && type == Joined(kOfficeRelationships, "notesSlide")) {
            continue;
        }
        if (isMaintainOrgFile(type, depth) == 0) {
            continue;
        }
        if (CopyWithRelations(entry, depth, skipNotes) == 0) {
            return 0;
        }
    }
    return 1;
}

int CTqXmlLoader::copy_File_In_FirstRelation()
{
    PackageRelationshipCollection* root = package->packageRelationships();
    if (root == nullptr || root->size() == 0) {
        return 0;
    }
    if (copy_File_In_Relation(root, 0, 0, 0) == 0) {
        return 0;
    }
    return createOnePackage("_rels/.rels", nullptr, nullptr);
}

int CTqXmlLoader::copy_File_In_ContentsType()
{
    const FennikContentTypeManager* types = package->contentTypeManager();
    if (types == nullptr) {
        return 1;
    }
    for (const Override_ContentType* entry : types->overrides()) {
        bool carried = false;
        for (const char* type : kCarriedContentTypes) {
            carried = carried || entry->contentType == BString(type);
        }
        const std::string name = entry->partName != nullptr ? WithoutSlash(Utf8(entry->partName->getName())) : "";
        if (!carried || name.empty() || isExistPart(name.c_str()) == 0) {
            continue;
        }
        if (CopyWithRelations(name, 0, 0) == 0) {
            return 0;
        }
    }
    return 1;
}

std::string CTqXmlLoader::MainRelativeTarget(const std::string& entry, const BString& type) const
{
    const size_t slash = mainEntry.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : mainEntry.substr(0, slash + 1);
    if (type != Joined(kOfficeRelationships, "customXml") && !folder.empty() &&
        entry.compare(0, folder.size(), folder) == 0) {
        return entry.substr(folder.size());
    }
    return folder.empty() ? entry : "../" + entry;
}

int CTqXmlLoader::copy_File_In_Main(CXmlRelItemArray* list)
{
    PackageRelationshipCollection* main = RelationshipsOf(mainEntry);
    if (list == nullptr || main == nullptr) {
        return list != nullptr ? 1 : 0;
    }
    for (PackageRelationship* relationship : main->iterator()) {
        const BString& type = relationship->getRelationshipType();
        if (type == Joined(kOfficeRelationships, "slide")) {
            continue;
        }
        CXmlRelItem* item = list->add();
        item->type = std::make_unique<BString>(type);
        if (relationship->getTargetMode() == External) {
            item->external = 1;
            item->target = std::make_unique<BString>(relationship->getTargetURI()->toString());
            continue;
        }
        const std::string entry = TargetEntry(relationship);
        if (entry.empty() || isExistPart(entry.c_str()) == 0) {
            continue;
        }
        item->target = std::make_unique<BString>(Text(MainRelativeTarget(entry, type)));
        if (CopyWithRelations(entry, 0, 0) == 0) {
            return 0;
        }
    }
    return 1;
}

int CTqXmlLoader::copy_File_In_Relation(const char* type, CXmlRelItemArray* list, uint32_t kind, int follow, int depth)
{
    if (type == nullptr || list == nullptr) {
        return 0;
    }
    PackageRelationshipCollection* main = RelationshipsOf(mainEntry);
    if (main == nullptr) {
        return 1;
    }
    const BString full = std::strncmp(type, "http", 4) == 0 ? BString(type) : Joined(kOfficeRelationships, type);
    for (PackageRelationship* relationship : main->iterator(full)) {
        CXmlRelItem* item = list->add();
        item->kind = kind;
        item->type = std::make_unique<BString>(full);
        if (relationship->getTargetMode() == External) {
            item->external = 1;
            item->target = std::make_unique<BString>(relationship->getTargetURI()->toString());
            continue;
        }
        const std::string entry = TargetEntry(relationship);
        if (entry.empty() || isExistPart(entry.c_str()) == 0) {
            continue;
        }
        item->target = std::make_unique<BString>(Text(MainRelativeTarget(entry, full)));
        const int copied =
            follow != 0 ? CopyWithRelations(entry, depth, 0) : createOnePackage(entry.c_str(), nullptr, nullptr);
        if (copied == 0) {
            return 0;
        }
    }
    return 1;
}

int CTqXmlLoader::copyMainFile()
{
    return !mainEntry.empty() ? createOnePackage(mainEntry.c_str(), nullptr, nullptr) : 0;
}

int CTqXmlLoader::createContentType(CTqXmlElement* types)
{
    const FennikContentTypeManager* manager = package->contentTypeManager();
    if (types == nullptr || writer == nullptr || manager == nullptr) {
        return 0;
    }
    for (const Default_ContentType* entry : manager->defaults()) {
        BString type = entry->contentType;
        if (entry->extension == BString("vml")) {
            type = BString("application/vnd.openxmlformats-officedocument.vmlDrawing");
        } else if (entry->extension == BString("bin")) {
            for (const char* canonical : kBinTypes) {
                if (EqualsIgnoringCase(entry->contentType, canonical)) {
                    type = BString(canonical);
                }
            }
        }
        CTqXmlElement* made = writer->createElement(types, "Default", 1);
        if (made == nullptr || made->addAttributeNode("Extension", entry->extension) == nullptr ||
            made->addAttributeNode("ContentType", type) == nullptr) {
            return 0;
        }
    }
    for (const Override_ContentType* entry : manager->overrides()) {
        if (entry->partName == nullptr || entry->contentType == BString(kSlideType) ||
            entry->contentType == BString(kNotesSlideType)) {
            continue;
        }
        BString name = entry->partName->getName();
        if (name.isEmpty() || name.at(0).unicode != '/') {
            name.prepend(BChar('/'));
        }
        CTqXmlElement* made = writer->createElement(types, "Override", 1);
        if (made == nullptr || made->addAttributeNode("PartName", name) == nullptr ||
            made->addAttributeNode("ContentType", entry->contentType) == nullptr) {
            return 0;
        }
    }
    return 1;
}

std::string CTqXmlLoader::getSlideName(int n, bool full)
{
    return Numbered(full ? "ppt/slides/slide%d.xml" : "slide%d.xml", n);
}

std::string CTqXmlLoader::getRelationName(int n, bool full)
{
    return Numbered(full ? "ppt/slides/_rels/slide%d.xml.rels" : "slide%d.xml.rels", n);
}

std::string CTqXmlLoader::getNoteSlideName(int n, bool full)
{
    return Numbered(full ? "ppt/notesSlides/notesSlide%d.xml" : "notesSlide%d.xml", n);
}

std::string CTqXmlLoader::getNoteRelationName(int n, bool full)
{
    return Numbered(full ? "ppt/notesSlides/_rels/notesSlide%d.xml.rels" : "notesSlide%d.xml.rels", n);
}

std::string CTqXmlLoader::getChartName(int n, bool full)
{
    return Numbered(full ? "ppt/charts/chart%d.xml" : "chart%d.xml", n);
}

std::string CTqXmlLoader::getChartRelationName(int n, bool full)
{
    return Numbered(full ? "ppt/charts/_rels/chart%d.xml.rels" : "chart%d.xml.rels", n);
}
