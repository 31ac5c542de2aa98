// The write side of an OOXML document: the parts of one save, each written into a file of
// the package's own private working folder (or kept in memory) and registered under its
// part name, then zipped into a temporary beside the target that replaces the target only
// once it is whole. A save that fails at any step leaves the target's bytes as they were,
// and no working file or temporary behind. The relationship records in which the writers
// collect the relationships of a part before writing its ".rels" part live here as well.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "ebase/bstring.h"

class BDataStream;
class BFile;
class CTqXmlElement;
class CTqXmlWriter;
class FennikPackage;

// One registered part.
struct CTqXmlPartName {
    uint8_t inMemory = 0;
    std::string partName;  // inside the package, "word/document.xml"
    BString filePath;      // the file that holds a file part; empty for a memory part
    std::unique_ptr<BDataStream> memoryStream;
    // Whether the file is removed with the parts: the package's own, or one the engine made
    // for this save; never a user's file that a caller registered.
    bool working = false;
    // The working file's path, kept ready when the part is registered: the clean-up of a save
    // the heap refuses runs without asking the heap for the path's text.
    std::string workingPath;

    CTqXmlPartName();
    ~CTqXmlPartName();
};

class CTqXmlPackage {
public:
    // The errors serialize leaves: the zip was not made whole, or could not replace the target.
    static constexpr int kZipFailed = -16;
    static constexpr int kReplaceFailed = -17;
    // The engine's save state while an error unwinds through the zipping.
    static constexpr int kSaveStateUnwound = 16388;

    CTqXmlPackage();
    ~CTqXmlPackage();
    CTqXmlPackage(const CTqXmlPackage&) = delete;
    CTqXmlPackage& operator=(const CTqXmlPackage&) = delete;

    // The target's folder, as callers know it; working files never go there.
    void setSaveDir(const BString& folder);
    const BString& saveDir() const { return saveFolder; }
    // The stream the part is written into, or null: the name is no part name (empty, absolute,
    // with ".." or a backslash), is already registered, or its file cannot be made.
    BDataStream* createOnePakage(const char* partName, int inMemory);
    // A fresh XML writer onto the file part `partName`; null, with the engine's result word
    // -1, when the package cannot make the part.
    std::unique_ptr<CTqXmlWriter> openPartWriter(const char* partName);
    // Ends the part being written; 0 when its file, or the writer that wrote it (when given),
    // did not take every byte, and the save then fails.
    int closePackage(const CTqXmlWriter* writer = nullptr);
    int isExistFile(const char* partName) const;
    // An existing file registered as the part; it is read when the package is zipped.
    int addOneFilePackage(const char* partName, const BString& filePath);
    // A file the engine made (in its temporary folder) moved into the working folder and
    // registered as the part: it outlives its maker (the copier's package) and goes with
    // the parts. 0 when it cannot be moved.
    int takeOneFilePackage(const char* partName, const BString& filePath);
    // A file of the bytes made in the working folder under `name` (one segment), for a part
    // registered later (pictures written during the body): it goes with the working files
    // whether or not it became a part. Its path, empty when it cannot be made whole (which,
    // a file call having failed, fails the save).
    BString makeWorkingFile(const char* name, const uint8_t* bytes, size_t length);
    // Every record freed with the working files and folder.
    void removeAllParts();
    int createZipFile(const BString& zipPath, int unused1, int unused2);
    // Zips into zipPath and puts it in targetPath's place; non-zero on success, else 0 with
    // the error stored (the open document's word, else the engine's) and targetPath as it was.
    // A heap request refused since the package was made (answered with null, which a part's
    // writer may have taken for nothing to write) fails it before the rename.
    int serialize(const BString& zipPath, const BString& targetPath, int unused1, int unused2,
                  FennikPackage* openedPackage);

    int partCount() const { return static_cast<int>(parts.size()); }
    const CTqXmlPartName* part(int index) const { return parts[static_cast<size_t>(index)].get(); }
    // The private working folder, empty until the first file part; for tests.
    const std::string& workingFolder() const { return folder; }
    // Whether a part written so far did not reach its file whole.
    bool partFailed() const { return failedPart; }

private:
    bool MakeWorkingFolder();
    void ReleaseCurrent();
    int ZipParts(const char* zipPath);
    static void StoreError(int error);

    BString saveFolder;
    void Register(std::unique_ptr<CTqXmlPartName> record);

    std::vector<std::unique_ptr<CTqXmlPartName>> parts;
    std::unordered_set<std::string> names;  // the parts' names
    BFile* currentFile = nullptr;
    BDataStream* currentStream = nullptr;
    std::string folder;
    std::vector<std::string> looseFiles;
    int madeFiles = 0;
    bool failedPart = false;
    // Whether the engine had a refused request pending when the package was made.
    const bool refusalBefore;
};

// One relationship of a part being written.
class CXmlRelItem {
public:
    CXmlRelItem();
    ~CXmlRelItem();
    CXmlRelItem(const CXmlRelItem&) = delete;
    CXmlRelItem& operator=(const CXmlRelItem&) = delete;

    void setRelID(int n);
    // The id as another part already names it; false (the id unchanged) when it is empty or
    // longer than the buffer holds.
    bool setRelID(const char* text);

    uint8_t external = 0;
    uint8_t reserved = 0;
    uint32_t kind = 0;
    uint8_t pictureKind = 0;  // of an image item: as the converted picture gives it
    char id[64] = {};         // "rId" and a number, or an id kept from the opened package
    std::unique_ptr<BString> target;
    std::unique_ptr<BString> type;
    std::unique_ptr<CTqXmlElement> partTree;
};

// The relationships of one part, numbered by position, and the ".rels" part they become.
class CXmlRelItemArray {
public:
    explicit CXmlRelItemArray(const BString& relsPartName);
    ~CXmlRelItemArray();
    CXmlRelItemArray(const CXmlRelItemArray&) = delete;
    CXmlRelItemArray& operator=(const CXmlRelItemArray&) = delete;

    // A new item, numbered "rId" and its position; the list's.
    CXmlRelItem* add();
    int count() const { return static_cast<int>(items.size()); }
    CXmlRelItem* at(int index) const { return items[static_cast<size_t>(index)].get(); }
    const BString& name() const { return relsName; }

private:
    std::vector<std::unique_ptr<CXmlRelItem>> items;
    BString relsName;
};

// The list's relationship part as the tree of `writer`: "Relationships" and one
// "Relationship" per item in order, typed by its URI or else by `typeOfKind` of its code (an
// empty type written only with `emptyType`), "TargetMode" "External" for an external item;
// `afterItem`, when given, runs after each. 1, or 0 when an element cannot be made.
int WriteRelationshipTree(CTqXmlWriter& writer, const CXmlRelItemArray& list,
                          const std::function<std::string(uint32_t)>& typeOfKind, bool emptyType,
                          const std::function<void()>& afterItem = nullptr);
