// Part names and the packaging URI operations: making part names, finding a part's
// relationships part and back, combining and splitting paths, the OPC part-name rules, and
// the well-known URIs and part names. The package names its parts as the archive names its
// entries, without a leading "/"; names compare case-insensitively by their text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ebase/bstring.h"
#include "opc/fennik_uri.h"

class FennikPackagePartName {
public:
    FennikPackagePartName(const Fennik_URI& uri, bool check);
    FennikPackagePartName(const BString& text, bool check);

    const Fennik_URI& getURI() const { return uri; }
    BString getName() const { return toString(); }
    BString toString() const { return uri.toString(false, false); }
    bool IsRelationshipPartURI() const { return relationshipPart != 0; }
    static bool IsRelationshipPartURI(const Fennik_URI* uri);
    BString getExtension() const;
    bool equals(const FennikPackagePartName* other) const;
    int CompareTo(const FennikPackagePartName* other) const;
    int32_t hashCode() const;
    // The text names compare by (their URI, lower case): what an index of parts keys them by.
    std::u16string key() const;
    FennikPackagePartName* clone() const;

    // The OPC part-name rules; each is true when the URI passes.
    static bool IsEmptyURI(const Fennik_URI* uri);
    static bool IsAbsoluteUri(const Fennik_URI* uri);
    static bool DoesPartNameNotStartsWithForwardSlashChar(const Fennik_URI* uri);
    static bool DoesPartNameEndsWithForwardSlashChar(const Fennik_URI* uri);
    static bool DoesPartNameHaveInvalidSegments(const Fennik_URI* uri);
    static bool CheckPCharCompliance(const char* segment, uint32_t length);
    static bool IsInvalidPartUri(const Fennik_URI* uri);

private:
    Fennik_URI uri;
    uint8_t relationshipPart;
};

class PackagingURIHelper {
public:
    // The well-known URIs and part names live while a helper does: the first makes them, the
    // last releases them, so that several packages may be open at once.
    PackagingURIHelper();
    ~PackagingURIHelper();
    PackagingURIHelper(const PackagingURIHelper&) = delete;
    PackagingURIHelper& operator=(const PackagingURIHelper&) = delete;

    static const Fennik_URI* PACKAGE_ROOT_URI();
    static const Fennik_URI* PACKAGE_RELATIONSHIPS_ROOT_URI();
    static const Fennik_URI* CORE_PROPERTIES_URI();
    static FennikPackagePartName* PACKAGE_RELATIONSHIPS_ROOT_PART_NAME();
    static FennikPackagePartName* CORE_PROPERTIES_PART_NAME();
    static FennikPackagePartName* PACKAGE_ROOT_PART_NAME();

    static FennikPackagePartName* createPartName(const Fennik_URI* uri);
    static FennikPackagePartName* createPartName(const BString& text);
    static FennikPackagePartName* createPartName(const BString&, const void* part) { return (void)part, nullptr; }
    static Fennik_URI* getURIFromPath(const BString& text) { return new Fennik_URI(text); }
    static bool IsValidPartName(const Fennik_URI* uri) { return uri != nullptr; }
    static const Fennik_URI* GetPackageRootUri();
    static bool IsRelationshipPartURI(const Fennik_URI* uri);
    static BString GetFilename(const Fennik_URI* uri);
    static BString GetFilenameWithoutExtension(const Fennik_URI* uri);
    static Fennik_URI* GetPath(const Fennik_URI* uri);
    static BString combine(const BString& a, const BString& b);
    static Fennik_URI* combine(const Fennik_URI& a, const Fennik_URI& b);
    static Fennik_URI* ResolvePartUri(const Fennik_URI* source, const Fennik_URI* target);
    static FennikPackagePartName* GetRelationshipPartName(const FennikPackagePartName* name);
    static Fennik_URI* getSourcePartUriFromRelationshipPartUri(const Fennik_URI* uri);
    static BString DecodeURI(const Fennik_URI* uri);
    static bool CanDelete(const FennikPackagePartName* name);
    static std::vector<BString> SplitBySep(const BString& text, char separator);
    // A relative reference from the source's folder to the target: the segments the two
    // share (letter case aside) left out, ".." for each folder of the source's rest.
    static Fennik_URI* RelativizeURI(const Fennik_URI* source, const Fennik_URI* target);
};

// Deletes a part name unless it is one of the well-known ones.
void DeletePartName(FennikPackagePartName* name);

// A part name, or a reference relative to a part, in UTF-8 as the package's URIs write it:
// each byte a path segment may not hold as it is (a space, a "%" that begins no escape, the
// bytes of a character beyond ASCII) percent-encoded; an escape already there is kept, so a
// name read as a URI comes out as it was. The archive's entry, the relationship's target and
// the Override all write this text.
std::string PartNameToUri(const std::string& name);
// The name a URI of the package writes: each "%" and two hexadecimal digits the byte they
// give; a "%" without them stays.
std::string PartNameFromUri(const std::string& uri);
