// The copier of the opened package: when a document opened from an OOXML package is saved
// in its format, the parts the engine does not model (properties, thumbnails, themes, web
// settings, font tables, custom XML, comments, their pictures) are taken over unchanged from
// the opened file into the output package, with the relationship items the new main part
// needs. Relationships are matched by their real ids and targets, whatever ids the program
// that wrote the file gave them.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include "ebase/bstring.h"

class CTqXmlElement;
class CTqXmlPackage;
class CTqXmlWriter;
class CXmlRelItemArray;
class FennikContentTypeManager;
class FennikPackage;
class FennikPackagePart;
class PackageRelationship;
class PackageRelationshipCollection;

class CTqXmlLoader {
public:
    static constexpr uint8_t kWordProcessing = 15;
    static constexpr uint8_t kPresentation = 20;

    // Opens the file at path a second time; isOpen() says whether it is a package.
    CTqXmlLoader(const BString& path, uint8_t kind, CTqXmlPackage* output, CTqXmlWriter* writer);
    ~CTqXmlLoader();
    CTqXmlLoader(const CTqXmlLoader&) = delete;
    CTqXmlLoader& operator=(const CTqXmlLoader&) = delete;

    bool isOpen() const { return mainRelationship != nullptr; }
    FennikPackage* openedPackage() const { return package.get(); }

    // The entry partName extracted and registered under newPartName (else its own name); 1
    // also when the output already has a part of that name, 0 when there is no such entry
    // or it cannot be extracted.
    int createOnePackage(const char* partName, const char* newFileName, const char* newPartName);
    int isExistPart(const char* partName) const;
    int isMaintainOrgFile(const BString& type, int depth) const;
    int getCount(const BString& contentType) const;
    void addOverrideContentType(const char* partName, const char* contentType);
    void addDefaultContentType(const char* extension, const char* contentType);

    // The package relationships' targets at depth 0, then "_rels/.rels".
    int copy_File_In_FirstRelation();
    // The parts of the content types carried whole (custom properties, custom XML
    // properties, diagrams, theme overrides) with what their relationships reach.
    int copy_File_In_ContentsType();
    // The main part's relationships but slides, each as an item of `list` with a new id.
    int copy_File_In_Main(CXmlRelItemArray* list);
    // Follows the relationships of `collection`, copying the targets carried at `depth`.
    int copy_File_In_Relation(PackageRelationshipCollection* collection, int depth, int unused, int skipNotes);
    // The DOCX form: each relationship of the main part of `type` (a full URI, or the part
    // after ".../officeDocument/2006/relationships/") as an item of `list` with `kind`, its
    // target copied; with follow, what the target's relationships reach too.
    int copy_File_In_Relation(const char* type, CXmlRelItemArray* list, uint32_t kind, int follow, int depth);
    int copyMainFile();
    // The saved package's content types under `types`: the opened package's Defaults and its
    // Overrides but slides and notes slides.
    int createContentType(CTqXmlElement* types);

    static std::string getSlideName(int n, bool full);
    static std::string getRelationName(int n, bool full);
    static std::string getNoteSlideName(int n, bool full);
    static std::string getNoteRelationName(int n, bool full);
    static std::string getChartName(int n, bool full);
    static std::string getChartRelationName(int n, bool full);

    int32_t sourceSlide = 0;
    int32_t targetSlide = 0;
    int32_t count = 0;
    uint8_t documentKind = 0;

private:
    // The entry (no leading "/") a relationship's internal target names, empty for none.
    static std::string TargetEntry(const PackageRelationship* relationship);
    // The relationships of the entry's part (read when first asked), or null.
    PackageRelationshipCollection* RelationshipsOf(const std::string& entry);
    // The target as the main part's relationships part writes it.
    std::string MainRelativeTarget(const std::string& entry, const BString& type) const;
    // The entry copied with its relationships part, following what it reaches at depth.
    int CopyWithRelations(const std::string& entry, int depth, int skipNotes);

    std::unique_ptr<FennikPackage> package;
    PackageRelationship* mainRelationship = nullptr;
    std::string mainEntry;
    CTqXmlPackage* output = nullptr;
    CTqXmlWriter* writer = nullptr;
    std::set<std::string> followed;  // entries whose relationships were followed
};
