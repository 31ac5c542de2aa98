// FennikPackage: the read side of an OOXML document, a zip archive that follows the Open
// Packaging Conventions. It lists the archive's entries, reads "[Content_Types].xml", the
// package relationships and the custom-properties flag, makes part objects on demand and
// streams any XML part through the glue into an importer; the per-format readers follow
// relationships from the package root to the part a filter asks for.
//
// Archives are untrusted: more entries than a zip without its 64-bit records can hold,
// entries whose declared size their compressed bytes cannot inflate to, and XML the glue
// refuses all fail their reads. Files extracted for the engine get generated names in a
// folder of the package's own, which the package removes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "ebase/TqCeZip.h"
#include "ebase/bstring.h"
#include "opc/xml_glue.h"

class FennikContentTypeManager;
class FennikPackagePart;
class FennikPackagePartName;
class PackagePartCollection;
class PackageRelationship;
class PackageRelationshipCollection;
class PackagingURIHelper;

// The reader of "docProps/custom.xml": whether the document is marked as final.
class TqCumstonInfo : public TqCallbackBase {
public:
    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;
    int CallbackEndElement(TQ_XML_Parser_Callback_Info* info) override;

    uint8_t markedFinal = 0;
};

// The entry's bytes with a NUL behind them (the caller frees them with TqFree) and its
// size; null when its declared size is past belief or it cannot be read.
char* ReadEmbedingPackage_XmlParser(TqZipArchive* archive, ZIPENTRY* entry, int index, int* size);

class FennikPackage {
public:
    // The most entries a package may have: what a zip without 64-bit records can list.
    static constexpr int kMaxEntries = 65535;

    FennikPackage();
    ~FennikPackage();
    FennikPackage(const FennikPackage&) = delete;
    FennikPackage& operator=(const FennikPackage&) = delete;

    int InitPackage(const BString& path);
    int InitEmbedPackageByMem(const void* data, int length);
    int InitPackageForEpub(const BString& path);
    int getAllPartNames(const void* data, int length);
    int OpenZipFile();
    int CloseZipFile();
    int IsExistPart(const char* name) const;
    FennikPackagePart* getPart(FennikPackagePartName* name);
    // getPart, with a name the part did not take freed.
    FennikPackagePart* takePart(FennikPackagePartName* name);
    bool partExists(FennikPackagePartName* name) { return getPart(name) != nullptr; }
    FennikPackagePart* getMatchingPart(const PackageRelationship* relationship);
    int ReadPackageByPartname(const char* name, const tagCallbackParam* param, bool keepParser = false,
                              uint8_t unused = 0);
    // The entry's bytes (the caller frees them with TqFree) and its size; null when the
    // entry is unknown, too large to believe or cannot be read.
    char* GetEmbedingPackageByPartname(const char* name, int* size);
    // The entry extracted into the package's folder under a generated name; a new string
    // (the caller's) with the path, or null.
    BString* savePartFile(const char* entryName, const char* fileName = nullptr);
    int deleteAllData();

    static int SuspendXmlParser(TqCallbackBase* importer) { return TqSuspendXmlParser(importer); }
    static int ResumeXmlParser(TqCallbackBase* importer) { return TqResumeXmlParser(importer); }
    static void EndXmlParser(TqCallbackBase* importer) { TqEndXmlParser(importer); }

    // Per-format part readers: word-processing packages.
    int ReadMain_DOCX() const;
    int ReadDocument_DOCX(const tagCallbackParam* param, bool keepParser);
    int ReadSettings_DOCX(const tagCallbackParam* param);
    int ReadTheme_DOCX(const tagCallbackParam* param);
    int ReadEndnotes_DOCX(const tagCallbackParam* param);
    int ReadFootnotes_DOCX(const tagCallbackParam* param);
    int ReadNumbering_DOCX(const tagCallbackParam* param);
    int ReadStyle_DOCX(const tagCallbackParam* param);
    int ReadFontTable_DOCX(const tagCallbackParam* param);
    int ReadHeader_DOCX(const tagCallbackParam* param, const char* id);
    int ReadFooter_DOCX(const tagCallbackParam* param, const char* id);
    // A new array (the caller's; the relationships stay the package's), or null.
    std::vector<PackageRelationship*>* ReadRelationHyperLinkName();
    // The "hyperlink" relationships of a relationships part read on their own, without a
    // source part (their targets stay as written); null when the part cannot be read.
    std::vector<PackageRelationship*>* ReadRelationHyperLinkName(const char* relationshipsPartName);
    BString ReadRelationImageName(const char* id);
    // The part name ("/word/header1.xml", UTF-8) the document part's relationship of that
    // type and id targets, empty when there is none.
    std::string ReadRelationPartName(const char* type, const char* id);
    // The main part's name (UTF-8, "/word/document.xml"), empty when the package has none.
    std::string MainPartName();

    // Presentations.
    int ReadMainPart_PPTX(const tagCallbackParam* param, bool checkOnly);
    int ReadMasterCount();
    int ReadMasterPart_PPTX(const tagCallbackParam* param, const char* id);
    int ReadSlidePart_PPTX(const tagCallbackParam* param, const char* id);
    int ReadTableStylePart_PPTX(const tagCallbackParam* param);
    int ReadNoteMaster_PPTX(const tagCallbackParam* param);
    int ReadNotePart_PPTX(const tagCallbackParam* param, const char* slideId);
    // The layout's name goes to `name` (room for `capacity` bytes, always terminated).
    int ReadLayout_PPTX(const tagCallbackParam* param, const char* slideId, char* name, int capacity);
    int ReadMasterLayout_PPTX(const tagCallbackParam* param, const char* masterId, const char* layoutId);
    int ReadLayoutCount(int masterPosition);
    int ReadLayoutPart_PPTX(const tagCallbackParam* param, int masterPosition, int layoutPosition, char* name,
                            int capacity);
    int ReadTheme_PPTX(const tagCallbackParam* param, const char* masterId);
    BString FindSlideMasterID_PPTX(const char* slideId);
    int ReadOnePart(const tagCallbackParam* param, const char* partName);

    // Workbooks.
    int ReadStyle_XLSX(const tagCallbackParam* param);
    int ReadMainTheme_XLSX(const tagCallbackParam* param);
    int ReadSheet(const tagCallbackParam* param, FennikPackagePart* part, const char* type, const char* id);
    int ReadPage_XLSX(const tagCallbackParam* param, const char* sheetId, int* chartSheet);
    int ReadExternalLink_XLSX(const tagCallbackParam* param, const char* id);
    int ReadExternalLinkFileName(const char* id, BString& name);
    int ReadChart_XLSX(const tagCallbackParam* param, const char* sheetId, const char* chartId, bool chartSheet);

    // Embedded charts, SmartArt and lookups by part name.
    int ReadEmbedChart(const tagCallbackParam* param, const char* partName, const char* chartId);
    BString GetEmbedChartDataPackage(const char* partName, const char* id);
    int ReadDiagramData(const tagCallbackParam* param, const char* partName, const char* type, const char* id);
    BString GetVMLTargetPartName(const char* partName);
    BString GetHyperlinkName(const char* partName, const char* id);
    // The target as written of the named part's relationship of that type (its last
    // segment) and id, empty when there is none.
    BString RelationTargetUrl(const char* partName, const char* type, const char* id);
    // The entry name (UTF-8) the named part's internal relationship of that type and id
    // targets; empty when there is none or it is external (a link names no entry, and
    // is never read as one).
    std::string RelationTargetEntry(const char* partName, const char* type, const char* id);

    // What opening found.
    PackageRelationshipCollection* packageRelationships() const { return relationships; }
    FennikContentTypeManager* contentTypeManager() const { return contentTypes; }
    PackagePartCollection* partCollection() const { return parts; }
    bool markedAsFinal() const { return customInfo != nullptr && customInfo->markedFinal != 0; }
    int entryCount() const { return static_cast<int>(entries.size()); }
    const char* entryName(int index) const
    {
        return index >= 0 && index < entryCount() ? entries[static_cast<size_t>(index)]->name : nullptr;
    }
    // The bytes the named entry inflates to, as its header declares (a hint, never a promise);
    // -1 when no entry has that name.
    int64_t entrySize(const char* name) const;
    const BString& folder() const { return extractFolder; }

private:
    FennikPackagePart* makePart(FennikPackagePartName* name);
    int FindEntry(const char* name) const;
    int ParseEntry(const char* name, TqCallbackBase* importer);
    int ReadPackageRelationships();
    int OpenContents();
    // The main part's relationship of `type` (with `id` when given), and its part.
    FennikPackagePart* MainPart();
    PackageRelationship* RelationshipOf(FennikPackagePart* part, const char* type, const char* id = nullptr);
    FennikPackagePart* TargetPart(const PackageRelationship* relationship);
    int StreamTarget(const PackageRelationship* relationship, const tagCallbackParam* param, bool keepParser = false);
    int ReadMainRelation(const tagCallbackParam* param, const char* type, const char* id = nullptr);
    int StreamEach(FennikPackagePart* part, const char* type, const char* id, const tagCallbackParam* param);
    static void CopyName(const BString& text, char* name, int capacity);
    bool MakeFolder();
    void ReleaseEntries();
    // Frees the entries past the first `kept`, none of them in the index (never read whole).
    void KeepEntries(size_t kept);

    PackagePartCollection* parts = nullptr;
    PackageRelationshipCollection* relationships = nullptr;
    PackagingURIHelper* uriHelper = nullptr;
    FennikContentTypeManager* contentTypes = nullptr;
    BString path;
    TqCumstonInfo* customInfo = nullptr;
    TqZipArchive* zip = nullptr;
    std::vector<ZIPENTRY*> entries;                        // each read whole, in the archive's order
    std::unordered_map<std::string_view, int> entryIndex;  // the first entry of each name
    const void* memoryArchive = nullptr;
    int memoryLength = 0;
    BString extractFolder;  // made on the first extraction, removed with the package
    std::string extractPath;
    int extracted = 0;
    std::vector<BString> extractedFiles;
};
