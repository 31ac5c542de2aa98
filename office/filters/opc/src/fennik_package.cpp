#include "opc/fennik_package.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "ebase/tq_file.h"
#include "ebase/tq_numtext.h"
#include "ebase/tq_paths.h"
#include "opc/package_part.h"
#include "opc/package_part_name.h"
#include "opc/package_relationship.h"
#include "opc_text.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"

namespace {

constexpr char kContentTypes[] = "[Content_Types].xml";
constexpr char kPackageRelationships[] = "_rels/.rels";
constexpr char kCustomProperties[] = "docProps/custom.xml";

// The extension of a name, if it is a short run of letters and digits; else none.
std::string SafeExtension(const char* name)
{
    const char* dot = std::strrchr(name, '.');
    const char* slash = std::strrchr(name, '/');
    if (dot == nullptr || (slash != nullptr && dot < slash)) {
        return std::string();
    }
    std::string extension(dot + 1);
    if (extension.empty() || extension.size() > 8) {
        return std::string();
    }
    for (char c : extension) {
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return std::string();
        }
    }
    return "." + extension;
}

std::string TempFolder()
{
    std::string folder = TqGetTempPath();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

}  // namespace

int TqCumstonInfo::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    if (std::strcmp(trimNamespace(info->element->name), "property") == 0) {
        const char* name = TqXmlAttribute(info, "name");
        if (name != nullptr && std::strcmp(name, "_MarkAsFinal") == 0) {
            info->flags |= kTqXmlWantEnd;
        }
    }
    return 1;
}

int TqCumstonInfo::CallbackEndElement(TQ_XML_Parser_Callback_Info* info)
{
    if (std::strcmp(trimNamespace(info->element->name), "bool") == 0) {
        markedFinal = std::strcmp(info->element->text, "true") == 0 ? 1 : 0;
    }
    return 1;
}

FennikPackage::FennikPackage() = default;

FennikPackage::~FennikPackage() { deleteAllData(); }

void FennikPackage::ReleaseEntries()
{
    entryIndex.clear();
    KeepEntries(0);
}

void FennikPackage::KeepEntries(size_t kept)
{
    for (size_t i = kept; i < entries.size(); ++i) {
        TqFree(entries[i]);
    }
    entries.resize(kept);
}

int FennikPackage::getAllPartNames(const void* data, int length)
{
    zip = data != nullptr ? TqZipMemoryOpen(data, length, nullptr) : TqZipFileOpen(Utf8Of(path).c_str(), "", nullptr);
    if (zip == nullptr) {
        return 0;
    }
    ReleaseEntries();
    const int n = TqZipGetCount(zip);
    if (n > kMaxEntries) {
        return 0;  // more entries than a package can have: a hostile archive
    }
    size_t whole = 0;  // entries read and indexed
    try {
        entries.reserve(static_cast<size_t>(n));
        entryIndex.reserve(static_cast<size_t>(n));
        for (int index = 0; index < n; ++index) {
            // Held by the array at once, so that an unwinding error leaves nothing behind.
            auto* entry = static_cast<ZIPENTRY*>(TqMalloc(static_cast<int>(sizeof(ZIPENTRY))));
            if (entry == nullptr) {
                return 0;
            }
            entries.push_back(entry);
            if (TqZipGetItemAttribute(zip, entry, index) == 0) {
                KeepEntries(whole);
                return 0;
            }
            entryIndex.emplace(entry->name, index);
            whole = entries.size();
            FennikThreadAtom& status = g_FennikThreadAtom;
            status.progressDone =
                status.progressDone < status.progressTotal ? status.progressDone + 1 : status.progressTotal;
            FennikThreadYield(Tqcontext);
        }
    } catch (...) {
        KeepEntries(whole);
        TqZipClose(zip);
        zip = nullptr;
        throw;
    }
    return 1;
}

int FennikPackage::ParseEntry(const char* name, TqCallbackBase* importer)
{
    const tagCallbackParam param = {importer, 0, 0};
    return ReadPackageByPartname(name, &param, false);
}

int FennikPackage::OpenContents()
{
    parts = new PackagePartCollection();
    contentTypes = new FennikContentTypeManager();
    takePart(PackagingURIHelper::createPartName(BString(kContentTypes)));
    if (ParseEntry(kContentTypes, contentTypes) == 0) {
        return 0;
    }
    takePart(PackagingURIHelper::createPartName(BString(kPackageRelationships)));
    return ReadPackageRelationships();
}

int FennikPackage::ReadPackageRelationships()
{
    relationships = new PackageRelationshipCollection(this);
    return ParseEntry(kPackageRelationships, relationships);
}

int FennikPackage::InitPackage(const BString& packagePath)
{
    path = packagePath;
    if (getAllPartNames(nullptr, 0) == 0) {
        return 0;
    }
    uriHelper = new PackagingURIHelper();
    if (OpenContents() == 0) {
        return 0;
    }
    customInfo = new TqCumstonInfo();
    ParseEntry(kCustomProperties, customInfo);
    return 1;
}

int FennikPackage::InitEmbedPackageByMem(const void* data, int length)
{
    memoryArchive = data;
    memoryLength = length;
    if (data == nullptr || getAllPartNames(data, length) == 0) {
        return 0;
    }
    // The well-known names are counted, so a helper here costs nothing and keeps them alive
    // while this package uses them.
    uriHelper = new PackagingURIHelper();
    return OpenContents();
}

int FennikPackage::InitPackageForEpub(const BString& packagePath)
{
    path = packagePath;
    return getAllPartNames(nullptr, 0);
}

// A save closes the archive before it replaces the file; whether or not it got so far, the
// next read opens the document's file again, and lists its entries anew: a file saved over
// holds other entries at other places, and a read by the old list's place and size would
// take another entry's bytes into a buffer sized for the old one.
int FennikPackage::OpenZipFile()
{
    if (zip == nullptr && !path.isEmpty() && getAllPartNames(nullptr, 0) == 0 && zip != nullptr) {
        TqZipClose(zip);
        zip = nullptr;
    }
    return zip != nullptr ? 1 : 0;
}

int FennikPackage::CloseZipFile()
{
    if (zip == nullptr) {
        return 0;
    }
    const int result = TqZipClose(zip);
    zip = nullptr;
    return result;
}

int64_t FennikPackage::entrySize(const char* name) const
{
    const int index = FindEntry(name);
    return index >= 0
               ? static_cast<int64_t>(static_cast<uint32_t>(entries[static_cast<size_t>(index)]->uncompressedSize))
               : -1;
}

int FennikPackage::FindEntry(const char* name) const
{
    if (name == nullptr) {
        return -1;
    }
    // As written first; then as the URI's decoded name (a producer writing entries raw and
    // targets encoded) and encoded (entries encoded, a name raw). An escaped "/" is no
    // folder's: a decoding that makes one names no part.
    const std::string written(name);
    const std::string decoded = PartNameFromUri(written);
    const bool sameFolders =
        std::count(decoded.begin(), decoded.end(), '/') == std::count(written.begin(), written.end(), '/');
    for (const std::string& spelling : {written, sameFolders ? decoded : written, PartNameToUri(written)}) {
        if (const auto found = entryIndex.find(spelling); found != entryIndex.end()) {
            return found->second;
        }
    }
    return -1;
}

int FennikPackage::IsExistPart(const char* name) const { return FindEntry(name) >= 0 ? 1 : 0; }

namespace {

// A part name freed when its scope ends, unless a part took it.
struct HeldName {
    FennikPackagePartName* name;
    ~HeldName() { DeletePartName(name); }
};

}  // namespace

// A new part of that name in the collection; an engine error leaves the name the caller's.
FennikPackagePart* FennikPackage::makePart(FennikPackagePartName* name)
{
    const BString type = contentTypes != nullptr ? contentTypes->getContentType(name) : BString();
    auto* part = new FennikPackagePart(this, name, type);
    try {
        delete parts->put(name, part);
    } catch (...) {
        part->releasePartName();
        delete part;
        throw;
    }
    return part;
}

FennikPackagePart* FennikPackage::getPart(FennikPackagePartName* name)
{
    if (name == nullptr || parts == nullptr) {
        return nullptr;
    }
    if (FennikPackagePart* existing = parts->get(name)) {
        return existing;
    }
    return IsExistPart(Utf8Of(name->toString()).c_str()) != 0 ? makePart(name) : nullptr;
}

FennikPackagePart* FennikPackage::takePart(FennikPackagePartName* name)
{
    // The name goes with the part that takes it, or is freed, also when an engine error
    // unwinds through the making of the part.
    HeldName held{name};
    FennikPackagePart* part = getPart(name);
    if (part != nullptr && part->getPartName() == name) {
        held.name = nullptr;
    }
    return part;
}

FennikPackagePart* FennikPackage::getMatchingPart(const PackageRelationship* relationship)
{
    if (relationship == nullptr || relationships == nullptr || parts == nullptr) {
        return nullptr;
    }
    const PackageRelationship* match = relationships->relationshipsByType_get(relationship->getRelationshipType());
    if (match == nullptr) {
        return nullptr;
    }
    HeldName held{PackagingURIHelper::createPartName(match->getTargetURI()->path(true))};
    if (FennikPackagePart* existing = parts->get(held.name)) {
        return existing;
    }
    FennikPackagePart* part = makePart(held.name);
    held.name = nullptr;
    return part;
}

int FennikPackage::ReadPackageByPartname(const char* name, const tagCallbackParam* param, bool keepParser, uint8_t)
{
    const int index = FindEntry(name);
    if (index < 0 || OpenZipFile() == 0) {
        return 0;
    }
    return ReadAndParsePart_XmlParser(zip, entries[static_cast<size_t>(index)], index, param, keepParser);
}

char* ReadEmbedingPackage_XmlParser(TqZipArchive* archive, ZIPENTRY* entry, int index, int* size)
{
    if (archive == nullptr || entry == nullptr || !TqZipEntrySizeBelievable(archive, *entry)) {
        return nullptr;
    }
    const int length = entry->uncompressedSize;
    if (size != nullptr) {
        *size = length;
    }
    auto* buffer = static_cast<char*>(TqMalloc(length + 1));
    if (buffer == nullptr) {
        TqTerminate();  // a large request the pool answered with null
        return nullptr;
    }
    buffer[length] = 0;
    if (TqZipExtractMemory("", archive, index, buffer) == 0) {
        TqFree(buffer);
        return nullptr;
    }
    return buffer;
}

char* FennikPackage::GetEmbedingPackageByPartname(const char* name, int* size)
{
    const int index = FindEntry(name);
    return index < 0 || OpenZipFile() == 0
               ? nullptr
               : ReadEmbedingPackage_XmlParser(zip, entries[static_cast<size_t>(index)], index, size);
}

// The package's own folder in the engine's temporary folder, made once.
bool FennikPackage::MakeFolder()
{
    if (!extractFolder.isEmpty()) {
        return true;
    }
    if (!extractPath.empty()) {
        TqDeleteDirectory(extractPath.c_str());
        extractPath.clear();
    }
    static int made = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof(name), "opc_package_%d", ++made);
        const std::string folder = TempFolder() + name;
        if (TqFileExist(folder.c_str()) == 0 && TqMakeDirectory(folder.c_str()) != 0 &&
            TqFileExist(folder.c_str()) != 0) {
            // Its name is held outside the engine's heap first: a refusal from here on, or an
            // error unwinding, leaves no folder the package forgets to remove.
            extractPath = folder;
            extractFolder = BString::fromLatin1(folder.c_str());
            return !extractFolder.isEmpty();
        }
    }
    return false;
}

// Names come from a counter, never from the archive: an entry name cannot choose where the
// file goes nor make two packages' files meet.
BString* FennikPackage::savePartFile(const char* entryName, const char* fileName)
{
    const int index = FindEntry(entryName);
    if (index < 0 || OpenZipFile() == 0 || !MakeFolder()) {
        return nullptr;
    }
    char target[kZipNameLength];
    const std::string extension = SafeExtension(fileName != nullptr ? fileName : entryName);
    const int n =
        std::snprintf(target, sizeof(target), "%s/part%d%s", extractFolder.latin1(), ++extracted, extension.c_str());
    if (n < 0 || n >= static_cast<int>(sizeof(target))) {
        return nullptr;
    }
    // Known before it exists: an engine error unwinding from here on leaves no file the
    // package would not remove.
    extractedFiles.push_back(BString::fromLatin1(target));
    if (TqZipExtractUserFile("", zip, index, target, 0) == 0) {
        extractedFiles.pop_back();
        return nullptr;
    }
    return new BString(extractedFiles.back());
}

int FennikPackage::deleteAllData()
{
    delete parts;
    parts = nullptr;
    delete relationships;
    relationships = nullptr;
    delete contentTypes;
    contentTypes = nullptr;
    delete uriHelper;
    uriHelper = nullptr;
    delete customInfo;
    customInfo = nullptr;
    ReleaseEntries();
    for (const BString& file : extractedFiles) {
        TqFileRemove(file.latin1());
    }
    extractedFiles.clear();
    if (!extractPath.empty()) {
        TqDeleteDirectory(extractPath.c_str());
        extractPath.clear();
        extractFolder = BString();
    }
    return CloseZipFile();
}
