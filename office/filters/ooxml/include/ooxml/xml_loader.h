// The copier of the opened package: when a document opened from an OOXML package is saved
// in its format, the parts the engine does not model (properties, thumbnails, themes, web
// settings, font tables, custom XML, comments, their pictures) are taken over unchanged from
// the opened file into the output package, with the relationship items the new main part
// needs. Relationships are matched by their real ids and targets, whatever ids the program
// that wrote the file gave them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "ebase/bstring.h"

class CTqXmlElement;
class CTqXmlPackage;
class CTqXmlWriter;
class CXmlRelItem;
class CXmlRelItemArray;
class FennikContentTypeManager;
class FennikPackage;
class FennikPackagePart;
class PackageRelationship;
class PackageRelationshipCollection;
struct tagCallbackParam;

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
    // A part this copier registered in the output (relationships parts aside): the saved
    // content types must name every one.
    struct CarriedPart {
        std::string name;
        BString contentType;       // in the opened file; empty when it gives none
        BString relationshipType;  // of the main part's relationship naming it, if one does
    };
    const std::vector<CarriedPart>& carriedParts() const { return carried; }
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

    // Slides. The source and target slide numbers are set first. One unchanged slide copied
    // from sourceSlide to targetSlide with the list of its relationships (the caller's), or
    // null; the relationships keep the ids the slide's own XML names them by.
    CXmlRelItemArray* copy_oneSlide(int renumber, int skipNotes);
    int makeSlideRelation(const std::string& slideEntry, CXmlRelItemArray* list, int target, int renumber,
                          int skipNotes);
    // The slide's list made as copy_oneSlide makes it (its notes left to a caller that
    // re-emits them, `notesByCaller`), and its part parsed by the callback's importer.
    int readSlidePart(const tagCallbackParam* callback, int n, CXmlRelItemArray* list, int notesByCaller, int renumber);
    int readNoteSlidePart(const tagCallbackParam* callback, int n, CXmlRelItemArray* list);
    int readPresentation(const tagCallbackParam* callback);
    // The relationships of a notes slide or a chart of a moved slide, made into the slot's
    // list (only while it is empty).
    int remakeNoteRelation(const std::string& notesEntry, int renumber);
    int remakeChartRelation(const std::string& chartEntry, int renumber);
    // The slots' lists, handed to the caller.
    std::unique_ptr<CXmlRelItemArray> takeNoteRelations();
    std::unique_ptr<CXmlRelItemArray> takeChartRelations();
    // The relationships of carried parts that named their targets other than as URIs (raw
    // names, as some producers write them), remade with the targets as the carried entries
    // are named: the caller writes them, as no carried copy of them was made.
    std::vector<std::unique_ptr<CXmlRelItemArray>> takeCarriedRelations();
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
    // A relationship of the main part as a new item of `list` of that type: external with its
    // URL, else targeting the part it names (left in `entry`), relative to the list's part;
    // null, with no item, when the file holds no such part.
    CXmlRelItem* CarriedItem(CXmlRelItemArray* list, const PackageRelationship* relationship, const BString& type,
                             std::string& entry);
    // The relationships of the entry's part (read when first asked), or null.
    PackageRelationshipCollection* RelationshipsOf(const std::string& entry);
    // The slide relationship of the main part that targets the entry, or null.
    PackageRelationship* SlideRelationship(const std::string& entry);
    // A relationship as an item of `list` under its own id, with its type and, external, its
    // URL; null when the id does not fit.
    static CXmlRelItem* ItemOf(CXmlRelItemArray* list, const PackageRelationship* relationship);
    // The relationships of `entry` remade as the list of the part `named`, each under its own
    // id, an internal target being the entry `targetOf` gives (false fails the list).
    std::unique_ptr<CXmlRelItemArray> RemadeList(
        const std::string& entry, const std::string& named,
        const std::function<bool(const PackageRelationship*, std::string&)>& targetOf);
    // True when every internal target of the collection is written as its URI.
    bool TargetsAreUris(PackageRelationshipCollection* collection);
    // The entry copied with its relationships part, following what it reaches at depth.
    int CopyWithRelations(const std::string& entry, int depth, int skipNotes);

    std::unique_ptr<FennikPackage> package;
    PackageRelationship* mainRelationship = nullptr;
    std::string mainEntry;
    CTqXmlPackage* output = nullptr;
    CTqXmlWriter* writer = nullptr;
    std::set<std::string> followed;  // entries whose relationships were followed
    std::vector<CarriedPart> carried;
    std::unordered_map<std::string, size_t> carriedAt;  // by name: each of many parts is looked up
    std::unique_ptr<CXmlRelItemArray> noteRelations;
    std::unique_ptr<CXmlRelItemArray> chartRelations;
    std::vector<std::unique_ptr<CXmlRelItemArray>> carriedRelations;
};
