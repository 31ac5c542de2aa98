// The parts of one save in a private working folder, zipped into a temporary that is put
// in the target's place by one rename once it is whole and on the storage. The target is
// never removed first: a save that fails anywhere leaves it as it was.
#include "ooxml/xml_package.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "ebase/TqCeZip.h"
#include "ebase/tq_file.h"
#include "ebase/tq_file_sync.h"
#include "ebase/tq_paths.h"
#include "fonts/bdatastream.h"
#include "fonts/bfile.h"
#include "opc/fennik_package.h"
#include "opc/package_part_name.h"
#include "opc/xml_writer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"

namespace {

constexpr char kContentTypesEntry[] = "[Content_Types].xml";

std::string TempFolder()
{
    std::string folder = TqGetTempPath();
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

// A name a part may have: relative, inside the package, a file.
bool IsPartName(const char* name)
{
    return name != nullptr && name[0] != '\0' && std::strlen(name) < kZipNameLength &&
           name[std::strlen(name) - 1] != '/' && TqZipNameStaysInside(name) != 0;
}

std::string PathOf(const BString& text)
{
    const char* bytes = text.latin1();
    return bytes != nullptr ? bytes : "";
}

// One step of the engine's progress, and the other fibers' turn.
void Step(int step)
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    status.progressDone = status.progressDone + step < status.progressTotal ? status.progressDone + step
                                                                            : std::max(status.progressTotal, 0);
    FennikThreadYield(Tqcontext);
}

// The zip's bytes on the storage before it may take the target's place: a power cut after
// the rename must find the new document whole.
bool SyncWritten(const char* path)
{
    TqFILE* file = TqFileOpen(path, "rb", 0);
    if (file == nullptr) {
        return false;
    }
    const bool synced = TqFileSync(file) == 0;
    return TqFileClose(file) == 0 && synced;
}

// Whether the file is one the engine made for this save (the copier's and the writers'
// files lie in its temporary folder): only those are removed with the parts, never a file
// of the user's that a caller registered.
bool IsEngineFile(const std::string& path)
{
    const std::string temporary = TempFolder();
    return path.compare(0, temporary.size(), temporary) == 0 && path.find("/../") == std::string::npos;
}

}  // namespace

CTqXmlPartName::CTqXmlPartName() = default;

CTqXmlPartName::~CTqXmlPartName() = default;

CTqXmlPackage::CTqXmlPackage() : refusalBefore(Tqcontext.fatalErrorPending != 0) {}

CTqXmlPackage::~CTqXmlPackage()
{
    // Run while an engine error unwinds a save (the heap refusing every request from some
    // point on): an error thrown out of the destructor ended the program. The clean-up asks
    // the heap for nothing (its paths are kept ready), so it goes through; the guard stays
    // for the file calls' own errors.
    try {
        removeAllParts();
    } catch (...) {
    }
}

void CTqXmlPackage::setSaveDir(const BString& target) { saveFolder = target; }

bool CTqXmlPackage::MakeWorkingFolder()
{
    if (!folder.empty()) {
        return true;
    }
    static int made = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char name[64];
        std::snprintf(name, sizeof(name), "xml_package_%d", ++made);
        const std::string candidate = TempFolder() + name;
        if (TqFileExist(candidate.c_str()) == 0 && TqMakeDirectory(candidate.c_str()) != 0 &&
            TqFileExist(candidate.c_str()) != 0) {
            folder = candidate;
            return true;
        }
    }
    return false;
}

void CTqXmlPackage::ReleaseCurrent()
{
    delete currentStream;
    currentStream = nullptr;
    delete currentFile;
    currentFile = nullptr;
}

BDataStream* CTqXmlPackage::createOnePakage(const char* partName, int inMemory)
{
    closePackage();
    // A second part of one name would make an archive that readers take either way.
    if (!IsPartName(partName) || isExistFile(partName) != 0) {
        return nullptr;
    }
    auto record = std::make_unique<CTqXmlPartName>();
    record->inMemory = inMemory != 0 ? 1 : 0;
    record->partName = partName;
    if (inMemory != 0) {
        record->memoryStream = std::make_unique<BDataStream>();
        BDataStream* stream = record->memoryStream.get();
        if (stream->memory() == nullptr) {
            return nullptr;
        }
        Register(std::move(record));
        return stream;
    }
    if (!MakeWorkingFolder()) {
        return nullptr;
    }
    // Named by a counter inside the package's own folder: no part meets another, and none
    // lands on a file of the user's.
    char name[32];
    std::snprintf(name, sizeof(name), "/part%d", ++madeFiles);
    record->workingPath = folder + name;
    record->filePath = BString::fromLatin1(record->workingPath.c_str());
    record->working = true;
    auto file = std::make_unique<BFile>();
    if (file->Open(record->filePath, "wb") == 0) {
        return nullptr;
    }
    currentFile = file.release();
    currentStream = new BDataStream(currentFile);
    Register(std::move(record));
    return currentStream;
}

int CTqXmlPackage::closePackage(const CTqXmlWriter* writer)
{
    bool whole = writer == nullptr || !writer->writeFailed();
    if (currentFile != nullptr) {
        whole = currentFile->Close() == 0 && whole;
    }
    ReleaseCurrent();
    if (!whole) {
        failedPart = true;
    }
    return whole ? 1 : 0;
}

int CTqXmlPackage::isExistFile(const char* partName) const
{
    return partName != nullptr && names.count(partName) != 0 ? 1 : 0;
}

// The names are indexed: a copy of many parts asks for each whether it is there already.
void CTqXmlPackage::Register(std::unique_ptr<CTqXmlPartName> record)
{
    names.insert(record->partName);
    try {
        parts.push_back(std::move(record));
    } catch (...) {
        names.erase(record->partName);
        throw;
    }
}

int CTqXmlPackage::addOneFilePackage(const char* partName, const BString& filePath)
{
    if (!IsPartName(partName) || isExistFile(partName) != 0 || filePath.isEmpty()) {
        return 0;
    }
    auto record = std::make_unique<CTqXmlPartName>();
    record->partName = partName;
    record->filePath = filePath;
    const std::string path = PathOf(filePath);
    record->working = IsEngineFile(path);
    record->workingPath = record->working ? path : std::string();
    Register(std::move(record));
    return 1;
}

int CTqXmlPackage::takeOneFilePackage(const char* partName, const BString& filePath)
{
    const std::string from = PathOf(filePath);
    if (!IsPartName(partName) || isExistFile(partName) != 0 || from.empty() || !MakeWorkingFolder()) {
        return 0;
    }
    char name[32];
    std::snprintf(name, sizeof(name), "/part%d", ++madeFiles);
    const std::string to = folder + name;
    if (TqFileRename(from.c_str(), to.c_str()) != 0) {
        return 0;
    }
    auto record = std::make_unique<CTqXmlPartName>();
    record->partName = partName;
    record->filePath = BString::fromLatin1(to.c_str());
    record->working = true;
    record->workingPath = to;
    Register(std::move(record));
    return 1;
}

BString CTqXmlPackage::makeWorkingFile(const char* name, const uint8_t* bytes, size_t length)
{
    if (name == nullptr || name[0] == '\0' || std::strpbrk(name, "/\\") != nullptr || std::strcmp(name, "..") == 0 ||
        bytes == nullptr || length == 0 || length > INT32_MAX || !MakeWorkingFolder()) {
        return BString();
    }
    const std::string path = folder + "/" + name;
    if (std::find(looseFiles.begin(), looseFiles.end(), path) != looseFiles.end() || TqFileExist(path.c_str()) != 0) {
        return BString();
    }
    looseFiles.push_back(path);
    // A file that cannot be made whole fails the save as a part would: its caller leaves out
    // what it held, and the save must not be said done without it.
    BFile file;
    const BString made = BString::fromLatin1(path.c_str());
    if (file.Open(made, "wb") == 0) {
        failedPart = true;
        return BString();
    }
    const bool whole = file.Write(static_cast<int>(length), bytes) == static_cast<int>(length);
    if (file.Close() != 0 || !whole) {
        failedPart = true;
        return BString();
    }
    return made;
}

void CTqXmlPackage::removeAllParts()
{
    closePackage();
    for (const std::string& path : looseFiles) {
        if (TqFileExist(path.c_str()) != 0) {
            TqFileRemove(path.c_str());
        }
    }
    looseFiles.clear();
    for (const auto& record : parts) {
        const std::string& path = record->workingPath;
        if (record->inMemory == 0 && record->working && !path.empty() && TqFileExist(path.c_str()) != 0) {
            TqFileRemove(path.c_str());
        }
    }
    parts.clear();
    names.clear();
    if (!folder.empty()) {
        TqDeleteDirectory(folder.c_str());
        folder.clear();
    }
}

int CTqXmlPackage::ZipParts(const char* zipPath)
{
    TqZipArchive* zip = TqZipCreate(zipPath, nullptr);
    if (zip == nullptr) {
        return 0;
    }
    bool whole = true;
    try {
        Step(1);
        const int count = partCount();
        for (const auto& record : parts) {
            Step(count > 0 ? 20 / count : 0);
            // The entry's name is the part's URI, as targets and Overrides write it: readers
            // that match them literally find every part. The content types' entry is no part
            // and keeps its brackets.
            const std::string entry =
                record->partName == kContentTypesEntry ? record->partName : PartNameToUri(record->partName);
            if (record->inMemory != 0) {
                const BCharArray& bytes = record->memoryStream->memory()->buffer();
                whole = TqZipAddMemory(zip, entry.c_str(), bytes.data(), static_cast<int>(bytes.size())) != 0;
            } else {
                // A part whose file is gone fails the zip: left out, the document would be
                // saved without it and the save said done.
                const std::string path = PathOf(record->filePath);
                whole = !path.empty() && TqZipAddAs(zip, entry.c_str(), path.c_str()) != 0;
            }
            if (!whole) {
                break;
            }
        }
    } catch (...) {
        TqZipClose(zip);
        throw;
    }
    return TqZipClose(zip) == 0 && whole ? 1 : 0;
}

int CTqXmlPackage::createZipFile(const BString& zipPath, int, int)
{
    const std::string path = PathOf(zipPath);
    if (path.empty()) {
        return 0;
    }
    // The archive is written in one piece: no other fiber runs on its half-made files.
    FennikAtomicOperation atomic(Tqcontext);
    try {
        return !failedPart && ZipParts(path.c_str()) != 0 ? 1 : 0;
    } catch (...) {
        removeAllParts();
        TqFileRemove(path.c_str());
        g_FennikThreadAtom.saveState = kSaveStateUnwound;
        throw;
    }
}

// A refused heap request (-1) that made the save fail stays its reported cause.
std::unique_ptr<CTqXmlWriter> CTqXmlPackage::openPartWriter(const char* partName)
{
    BDataStream* stream = createOnePakage(partName, 0);
    if (stream == nullptr) {
        g_FennikThreadAtom.errorCode = -1;
        return nullptr;
    }
    auto writer = std::make_unique<CTqXmlWriter>();
    writer->setDataStream(stream);
    return writer;
}

void CTqXmlPackage::StoreError(int error)
{
    if (g_FennikThreadAtom.errorCode != -1) {
        g_FennikThreadAtom.errorCode = error;
    }
}

int CTqXmlPackage::serialize(const BString& zipPath, const BString& targetPath, int, int, FennikPackage* openedPackage)
{
    const std::string zipFile = PathOf(zipPath);
    const std::string target = PathOf(targetPath);
    if (zipFile.empty() || target.empty() || zipFile == target) {
        StoreError(kZipFailed);
        return 0;
    }
    try {
        const int zipped = createZipFile(zipPath, 0, 0);
        Step(1);
        removeAllParts();
        if (zipped == 0) {
            TqFileRemove(zipFile.c_str());
            StoreError(kZipFailed);
            return 0;
        }
        if (!refusalBefore && Tqcontext.fatalErrorPending != 0) {
            TqFileRemove(zipFile.c_str());
            g_FennikThreadAtom.errorCode = -1;
            return 0;
        }
        if (openedPackage != nullptr) {
            openedPackage->CloseZipFile();
        }
        // One rename puts the new document over the old: until it has happened the old one
        // is there whole, after it the new one.
        if (!SyncWritten(zipFile.c_str()) || TqReplaceFile(zipFile.c_str(), target.c_str()) != 0) {
            TqFileRemove(zipFile.c_str());
            StoreError(kReplaceFailed);
            return 0;
        }
        return 1;
    } catch (...) {
        removeAllParts();
        TqFileRemove(zipFile.c_str());
        throw;
    }
}

CXmlRelItem::CXmlRelItem() = default;

CXmlRelItem::~CXmlRelItem() = default;

void CXmlRelItem::setRelID(int n) { std::snprintf(id, sizeof(id), "rId%d", n); }

bool CXmlRelItem::setRelID(const char* text)
{
    if (text == nullptr || text[0] == '\0' || std::strlen(text) >= sizeof(id)) {
        return false;
    }
    std::snprintf(id, sizeof(id), "%s", text);
    return true;
}

CXmlRelItemArray::CXmlRelItemArray(const BString& relsPartName) : relsName(relsPartName) {}

CXmlRelItemArray::~CXmlRelItemArray() = default;

CXmlRelItem* CXmlRelItemArray::add()
{
    items.push_back(std::make_unique<CXmlRelItem>());
    items.back()->setRelID(count());
    return items.back().get();
}

int WriteRelationshipTree(CTqXmlWriter& writer, const CXmlRelItemArray& list,
                          const std::function<std::string(uint32_t)>& typeOfKind, bool emptyType,
                          const std::function<void()>& afterItem)
{
    CTqXmlElement* root = writer.createElement("Relationships", 1, 0);
    if (root == nullptr || writer.createNameSpaceAttribute(root, "xmlns", -1) == nullptr) {
        return 0;
    }
    for (int i = 0; i < list.count(); ++i) {
        const CXmlRelItem* item = list.at(i);
        const char* uri = item->type != nullptr ? item->type->latin1() : nullptr;
        const std::string type = uri != nullptr ? std::string(uri) : typeOfKind(item->kind);
        CTqXmlElement* relationship = writer.createElement(root, "Relationship", 1);
        if (relationship == nullptr || writer.createAttribute(relationship, "Id", item->id) == nullptr ||
            ((emptyType || !type.empty()) && writer.createAttribute(relationship, "Type", type.c_str()) == nullptr) ||
            writer.createAttribute(relationship, "Target", item->target != nullptr ? *item->target : BString()) ==
                nullptr ||
            (item->external != 0 && writer.createAttribute(relationship, "TargetMode", "External") == nullptr)) {
            return 0;
        }
        if (afterItem != nullptr) {
            afterItem();
        }
    }
    return 1;
}
