// The copier of the opened package. Every relationship is taken as the file has it, by
// its own id and its own target: programs other than ours number them as they like.
#include "ooxml/xml_loader.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ebase/TqCeZip.h"
#include "ebase/tq_text.h"
#include "ooxml/xml_package.h"
#include "opc/fennik_package.h"
#include "opc/fennik_uri.h"
#include "opc/package_part.h"
#include "opc/package_part_name.h"
#include "opc/package_relationship.h"
#include "opc/utf8_text.h"
#include "opc/xml_writer.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"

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

// Whether a relationship may carry the entry over as a part of its own: a name inside the
// package (no "..", nothing absolute), and neither the content types nor a relationships
// part, which the save writes itself and no relationship may name.
bool IsCarriedPartName(const std::string& entry)
{
    if (entry.empty() || entry.back() == '/' || TqZipNameStaysInside(entry.c_str()) == 0 ||
        entry == "[Content_Types].xml") {
        return false;
    }
    const size_t slash = entry.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : entry.substr(0, slash + 1);
    const bool inRelsFolder =
        folder == "_rels/" || (folder.size() >= 7 && folder.compare(folder.size() - 7, 7, "/_rels/") == 0);
    return !(inRelsFolder && entry.size() > 5 && entry.compare(entry.size() - 5, 5, ".rels") == 0);
}

// The part whose relationships a list holds: "word/document.xml" for
// "word/_rels/document.xml.rels"; `fallback` for a list of another name.
std::string PartOfRelationships(const BString& listName, const std::string& fallback)
{
    const std::string name = Utf8Of(listName);
    const size_t rels = name.rfind("_rels/");
    if (rels == std::string::npos || (rels != 0 && name[rels - 1] != '/') || name.size() <= rels + 6 + 5 ||
        name.compare(name.size() - 5, 5, ".rels") != 0) {
        return fallback;
    }
    return name.substr(0, rels) + name.substr(rels + 6, name.size() - rels - 6 - 5);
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

// The target entry as a relationship of the source entry names it: relative to the source's
// folder ("ppt/slideLayouts/slideLayout2.xml" from a slide is "../slideLayouts/slideLayout2.xml").
std::string RelativeTarget(const std::string& source, const std::string& target)
{
    std::string folder = source.substr(0, source.rfind('/') == std::string::npos ? 0 : source.rfind('/') + 1);
    std::string up;
    while (!folder.empty() && target.compare(0, folder.size(), folder) != 0) {
        folder.pop_back();
        const size_t slash = folder.rfind('/');
        folder = slash == std::string::npos ? "" : folder.substr(0, slash + 1);
        up += "../";
    }
    return up + target.substr(folder.size());
}

// A part's name as the content types' Overrides hold it: from the package root, "/" first
// (the package's own names have none, and would find no Override).
std::string OverrideName(const char* partName) { return partName[0] == '/' ? partName : std::string("/") + partName; }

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
    const std::string entry = WithoutSlash(Utf8Of(relationship->getTargetURI()->path(true)));
    return IsCarriedPartName(entry) ? entry : std::string();
}

PackageRelationshipCollection* CTqXmlLoader::RelationshipsOf(const std::string& entry)
{
    if (entry.empty() || isExistPart(RelationshipsEntry(entry).c_str()) == 0) {
        return nullptr;
    }
    FennikPackagePart* part = package->takePart(PackagingURIHelper::createPartName(FromUtf8(entry)));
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
    if (output->takeOneFilePackage(registered, *file) == 0) {
        return 0;
    }
    const std::string name = registered;
    if (name.size() < 5 || name.compare(name.size() - 5, 5, ".rels") != 0) {
        // The type the opened file gives the part it came from.
        const FennikContentTypeManager* types = package->contentTypeManager();
        const std::unique_ptr<FennikPackagePartName, void (*)(FennikPackagePartName*)> source(
            PackagingURIHelper::createPartName(FromUtf8(OverrideName(partName))), DeletePartName);
        carried.push_back(
            {name, types != nullptr && source != nullptr ? types->getContentType(source.get()) : BString(), BString()});
        carriedAt.emplace(name, carried.size() - 1);
    }
    return 1;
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
        types->addOverrideContentType(PackagingURIHelper::createPartName(FromUtf8(OverrideName(partName))),
                                      FromUtf8(contentType));
    }
}

void CTqXmlLoader::addDefaultContentType(const char* extension, const char* contentType)
{
    FennikContentTypeManager* types = package->contentTypeManager();
    if (types != nullptr && extension != nullptr && contentType != nullptr) {
        types->addDefaultContentType(FromUtf8(extension), FromUtf8(contentType));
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
    // A moved slide's notes name it by its new number: their relationships are made anew.
    if (sourceSlide != targetSlide && relations.find("notesSlide") != std::string::npos) {
        return remakeNoteRelation(entry, 0);
    }
    if (collection != nullptr && !TargetsAreUris(collection)) {
        std::unique_ptr<CXmlRelItemArray> list =
            RemadeList(entry, entry, [](const PackageRelationship*, std::string&) { return true; });
        if (list == nullptr) {
            return 0;
        }
        carriedRelations.push_back(std::move(list));
        return 1;
    }
    return createOnePackage(relations.c_str(), nullptr, nullptr);
}

bool CTqXmlLoader::TargetsAreUris(PackageRelationshipCollection* collection)
{
    for (PackageRelationship* relationship : collection->iterator()) {
        const std::string entry = TargetEntry(relationship);
        if (!entry.empty() && PartNameToUri(entry) != entry) {
            return false;
        }
    }
    return true;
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
        const std::string name = entry->partName != nullptr ? WithoutSlash(Utf8Of(entry->partName->getName())) : "";
        if (!carried || name.empty() || isExistPart(name.c_str()) == 0) {
            continue;
        }
        if (CopyWithRelations(name, 0, 0) == 0) {
            return 0;
        }
    }
    return 1;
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
        std::string entry;
        CXmlRelItem* item = CarriedItem(list, relationship, type, entry);
        if (item != nullptr && !entry.empty() && CopyWithRelations(entry, 0, 0) == 0) {
            return 0;
        }
    }
    return 1;
}

CXmlRelItem* CTqXmlLoader::CarriedItem(CXmlRelItemArray* list, const PackageRelationship* relationship,
                                       const BString& type, std::string& entry)
{
    entry.clear();
    if (relationship->getTargetMode() != External) {
        entry = TargetEntry(relationship);
        // A target the file does not hold (or no part may be) gets no item: a relationship
        // without its part would send a reader to nothing, or to the part itself.
        if (entry.empty() || isExistPart(entry.c_str()) == 0) {
            entry.clear();
            return nullptr;
        }
    }
    CXmlRelItem* item = list->add();
    item->type = std::make_unique<BString>(type);
    if (entry.empty()) {
        item->external = 1;
        item->target = std::make_unique<BString>(relationship->getTargetURI()->toString());
        return item;
    }
    // Relative to the part whose list it is: the saved main part, wherever the opened
    // file kept its own.
    item->target = std::make_unique<BString>(
        FromUtf8(PartNameToUri(RelativeTarget(PartOfRelationships(list->name(), mainEntry), entry))));
    return item;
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
        std::string entry;
        CXmlRelItem* item = CarriedItem(list, relationship, full, entry);
        if (item == nullptr) {
            continue;
        }
        item->kind = kind;
        if (entry.empty()) {
            continue;
        }
        const int copied =
            follow != 0 ? CopyWithRelations(entry, depth, 0) : createOnePackage(entry.c_str(), nullptr, nullptr);
        if (copied == 0) {
            return 0;
        }
        if (const auto at = carriedAt.find(entry); at != carriedAt.end()) {
            carried[at->second].relationshipType = full;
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
        const BString name = FromUtf8(PartNameToUri(OverrideName(Utf8Of(entry->partName->getName()).c_str())));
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

namespace {

constexpr char kNotesSlideContentType[] = "application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml";
constexpr char kChartContentType[] = "application/vnd.openxmlformats-officedocument.drawingml.chart+xml";

}  // namespace

CXmlRelItem* CTqXmlLoader::ItemOf(CXmlRelItemArray* list, const PackageRelationship* relationship)
{
    CXmlRelItem* item = list->add();
    // The part's own XML names its relationships by these ids, whatever they are.
    if (!item->setRelID(Utf8Of(relationship->getId()).c_str())) {
        return nullptr;
    }
    item->type = std::make_unique<BString>(relationship->getRelationshipType());
    if (relationship->getTargetMode() == External ||
        relationship->getRelationshipType() == Joined(kOfficeRelationships, "hyperlink")) {
        item->external = 1;
        item->target = std::make_unique<BString>(relationship->getTargetURI()->toString());
    }
    return item;
}

PackageRelationship* CTqXmlLoader::SlideRelationship(const std::string& entry)
{
    PackageRelationshipCollection* main = RelationshipsOf(mainEntry);
    if (main == nullptr) {
        return nullptr;
    }
    for (PackageRelationship* relationship : main->iterator(Joined(kOfficeRelationships, "slide"))) {
        if (TargetEntry(relationship) == entry) {
            return relationship;
        }
    }
    return nullptr;
}

CXmlRelItemArray* CTqXmlLoader::copy_oneSlide(int renumber, int skipNotes)
{
    // No other fiber runs while the slide's parts are extracted and registered.
    FennikAtomicOperation atomic(Tqcontext);
    const std::string source = getSlideName(sourceSlide, true);
    const std::string target = getSlideName(targetSlide, true);
    if (SlideRelationship(source) == nullptr ||
        createOnePackage(source.c_str(), getSlideName(targetSlide, false).c_str(), target.c_str()) == 0) {
        return nullptr;
    }
    auto list = std::make_unique<CXmlRelItemArray>(FromUtf8(getRelationName(targetSlide, true)));
    if (makeSlideRelation(source, list.get(), targetSlide, renumber, skipNotes) == 0) {
        return nullptr;
    }
    const std::string relations = RelationshipsEntry(source);
    if (renumber == 0 && isExistPart(relations.c_str()) != 0) {
        PackageRelationshipCollection* collection = RelationshipsOf(source);
        if (collection != nullptr && copy_File_In_Relation(collection, 1, 0, skipNotes) == 0) {
            return nullptr;
        }
        // A caller that handles the notes writes the relationship part from the list, which
        // then names its notes.
        if (skipNotes == 0 && createOnePackage(relations.c_str(), getRelationName(targetSlide, false).c_str(),
                                               getRelationName(targetSlide, true).c_str()) == 0) {
            return nullptr;
        }
    }
    return list.release();
}

int CTqXmlLoader::makeSlideRelation(const std::string& slideEntry, CXmlRelItemArray* list, int target, int renumber,
                                    int skipNotes)
{
    PackageRelationshipCollection* collection = RelationshipsOf(slideEntry);
    if (list == nullptr) {
        return 0;
    }
    if (collection == nullptr) {
        return 1;
    }
    const bool moved = sourceSlide != target;
    for (PackageRelationship* relationship : collection->iterator()) {
        CXmlRelItem* item = ItemOf(list, relationship);
        if (item == nullptr) {
            return 0;
        }
        if (item->external != 0) {
            continue;
        }
        const std::string entry = TargetEntry(relationship);
        const BString& type = relationship->getRelationshipType();
        const bool notes = type == Joined(kOfficeRelationships, "notesSlide");
        const bool chart = type == Joined(kOfficeRelationships, "chart");
        std::string copiedAs = entry;
        if (renumber != 0 && notes && skipNotes == 0) {
            copiedAs = getNoteSlideName(getCount(BString(kNotesSlideContentType)) + 1, true);
        } else if (renumber != 0 && chart) {
            copiedAs = getChartName(getCount(BString(kChartContentType)) + 1, true);
            addOverrideContentType(copiedAs.c_str(), kChartContentType);
        }
        item->target =
            std::make_unique<BString>(FromUtf8(PartNameToUri(RelativeTarget(getSlideName(target, true), copiedAs))));
        if (entry.empty() || isExistPart(entry.c_str()) == 0 || type == Joined(kOfficeRelationships, "slideLayout") ||
            type == Joined(kOfficeRelationships, "slide") || (skipNotes != 0 && notes)) {
            continue;
        }
        if (createOnePackage(entry.c_str(), nullptr, copiedAs.c_str()) == 0) {
            return 0;
        }
        const std::string relations = RelationshipsEntry(entry);
        if (isExistPart(relations.c_str()) == 0) {
            continue;
        }
        if ((notes || chart) && (moved || copiedAs != entry)) {
            const int remade = notes ? remakeNoteRelation(entry, renumber) : remakeChartRelation(entry, renumber);
            PackageRelationshipCollection* own = RelationshipsOf(entry);
            if (remade == 0 || (own != nullptr && copy_File_In_Relation(own, 0, 0, skipNotes) == 0)) {
                return 0;
            }
            continue;
        }
        if (createOnePackage(relations.c_str(), nullptr, RelationshipsEntry(copiedAs).c_str()) == 0) {
            return 0;
        }
    }
    return 1;
}

std::unique_ptr<CXmlRelItemArray> CTqXmlLoader::RemadeList(
    const std::string& entry, const std::string& named,
    const std::function<bool(const PackageRelationship*, std::string&)>& targetOf)
{
    PackageRelationshipCollection* collection = RelationshipsOf(entry);
    auto list = std::make_unique<CXmlRelItemArray>(FromUtf8(PartNameToUri(RelationshipsEntry(named))));
    for (PackageRelationship* relationship : collection->iterator()) {
        CXmlRelItem* item = ItemOf(list.get(), relationship);
        if (item == nullptr) {
            return nullptr;
        }
        if (item->external != 0) {
            continue;
        }
        std::string target = TargetEntry(relationship);
        if (!targetOf(relationship, target)) {
            return nullptr;
        }
        item->target = std::make_unique<BString>(FromUtf8(PartNameToUri(RelativeTarget(named, target))));
    }
    return list;
}

int CTqXmlLoader::remakeNoteRelation(const std::string& notesEntry, int renumber)
{
    if (noteRelations != nullptr || RelationshipsOf(notesEntry) == nullptr) {
        return 1;
    }
    const std::string named =
        renumber != 0 ? getNoteSlideName(getCount(BString(kNotesSlideContentType)) + 1, true) : notesEntry;
    noteRelations = RemadeList(notesEntry, named, [this](const PackageRelationship* relationship, std::string& target) {
        if (relationship->getRelationshipType() == Joined(kOfficeRelationships, "slide")) {
            target = getSlideName(targetSlide, true);
        }
        return true;
    });
    return noteRelations != nullptr ? 1 : 0;
}

int CTqXmlLoader::remakeChartRelation(const std::string& chartEntry, int renumber)
{
    if (chartRelations != nullptr || RelationshipsOf(chartEntry) == nullptr) {
        return 1;
    }
    // Renumbered, the chart's Override is added already: its count is the chart's number.
    const int number = getCount(BString(kChartContentType));
    const std::string named = renumber != 0 ? getChartName(number, true) : chartEntry;
    chartRelations = RemadeList(chartEntry, named, [&](const PackageRelationship* relationship, std::string& target) {
        if (renumber == 0 || relationship->getRelationshipType() != Joined(kOfficeRelationships, "package")) {
            return true;
        }
        const std::string embedded = Numbered("ppt/embeddings/Microsoft_Office_Excel_____%d.xlsx", number);
        if (createOnePackage(target.c_str(), nullptr, embedded.c_str()) == 0) {
            return false;
        }
        target = embedded;
        return true;
    });
    return chartRelations != nullptr ? 1 : 0;
}

std::unique_ptr<CXmlRelItemArray> CTqXmlLoader::takeNoteRelations() { return std::move(noteRelations); }

std::unique_ptr<CXmlRelItemArray> CTqXmlLoader::takeChartRelations() { return std::move(chartRelations); }

// Out of line, where the lists' type is complete: GCC instantiates the vector's destructor
// for an inline body, which the header's forward declaration cannot serve.
std::vector<std::unique_ptr<CXmlRelItemArray>> CTqXmlLoader::takeCarriedRelations()
{
    return std::move(carriedRelations);
}

int CTqXmlLoader::readSlidePart(const tagCallbackParam* callback, int n, CXmlRelItemArray* list, int notesByCaller,
                                int renumber)
{
    const std::string entry = getSlideName(n, true);
    PackageRelationship* slide = SlideRelationship(entry);
    if (slide == nullptr || makeSlideRelation(entry, list, targetSlide, renumber, notesByCaller) == 0) {
        return 0;
    }
    return package->ReadSlidePart_PPTX(callback, Utf8Of(slide->getId()).c_str());
}

int CTqXmlLoader::readNoteSlidePart(const tagCallbackParam* callback, int n, CXmlRelItemArray* list)
{
    PackageRelationship* slide = SlideRelationship(getSlideName(n, true));
    if (slide == nullptr || list == nullptr) {
        return 0;
    }
    return package->ReadNotePart_PPTX(callback, Utf8Of(slide->getId()).c_str());
}

int CTqXmlLoader::readPresentation(const tagCallbackParam* callback)
{
    return package->ReadMainPart_PPTX(callback, false);
}
