// Content types, the package's part objects and the collection that keeps them. A part
// object is made the first time a reader asks for it, and reads its relationships then.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "ebase/bstring.h"
#include "opc/package_relationship.h"
#include "opc/xml_glue.h"

class FennikPackage;
class FennikPackagePartName;

struct Default_ContentType {
    BString extension;    // lower case
    BString contentType;  // lower case
};

struct Override_ContentType {
    FennikPackagePartName* partName;  // owned
    BString contentType;
    ~Override_ContentType();
};

// The importer of "[Content_Types].xml" and the table it fills.
class FennikContentTypeManager : public TqCallbackBase {
public:
    FennikContentTypeManager() = default;
    ~FennikContentTypeManager() override;

    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    BString getContentType(const FennikPackagePartName* name) const;
    void addDefaultContentType(const BString& extension, const BString& type);
    // Takes the part name; a name already there takes the new type.
    void addOverrideContentType(FennikPackagePartName* name, const BString& type);
    // Takes the part name.
    void addContentType(FennikPackagePartName* name, const BString& type);
    void removeContentType(const FennikPackagePartName* name);
    const Default_ContentType* defaultContentType_get(const BString& extension) const;
    bool defaultContentType_containsKey(const BString& extension) const;
    bool defaultContentType_containsValue(const BString& type) const;
    void defaultContentType_remove(const BString& extension);
    const Override_ContentType* overrideContentType_get(const FennikPackagePartName* name) const;
    bool overrideContentType_containsKey(const FennikPackagePartName* name) const;
    bool overrideContentType_containsValue(const BString& type) const;
    void overrideContentType_remove(const FennikPackagePartName* name);
    bool isContentTypeRegister(const BString& type) const;
    void clearOverrideContentTypes();
    void clearAll();
    void display() const {}

    const std::vector<Default_ContentType*>& defaults() const { return defaultTypes; }
    const std::vector<Override_ContentType*>& overrides() const { return overrideTypes; }

private:
    std::vector<Default_ContentType*> defaultTypes;
    std::vector<Override_ContentType*> overrideTypes;
    // By the names' keys: each part of a copy of many parts is looked up.
    std::unordered_map<std::u16string, Override_ContentType*> overrideIndex;
};

class FennikContentType {
public:
    explicit FennikContentType(const BString& text);
    const BString& getType() const { return type; }
    const BString& getSubType() const { return subType; }
    BString toString() const;
    bool equals(const FennikContentType* other) const;
    int32_t hashCode() const { return toString().hashCode(); }

private:
    BString type;
    BString subType;
};

class FennikPackagePart {
public:
    // Takes the part name.
    FennikPackagePart(FennikPackage* package, FennikPackagePartName* name, const BString& contentType);
    ~FennikPackagePart();
    FennikPackagePart(const FennikPackagePart&) = delete;
    FennikPackagePart& operator=(const FennikPackagePart&) = delete;

    void ensureRelationships();
    // Gives the name back to the caller: the part no longer frees it.
    FennikPackagePartName* releasePartName()
    {
        FennikPackagePartName* name = partName;
        partName = nullptr;
        return name;
    }
    // Gives the part `collection` (taken) in place of its own.
    void setRelationships(PackageRelationshipCollection* collection);
    FennikPackagePartName* getPartName() const { return partName; }
    FennikPackage* getPackage() const { return package; }
    PackageRelationshipCollection* getRelationships() const { return relationships; }
    bool isRelationshipPart() const { return relationshipPart != 0; }
    bool isDeleted() const { return deleted != 0; }
    void setDeleted(bool value) { deleted = value ? 1 : 0; }
    BString getContentType() const;
    void setContentType(const BString& text);
    bool hasRelationships() const;
    PackageRelationship* addRelationship(const FennikPackagePartName* target, TargetMode mode, const BString& type,
                                         const BString& id);
    PackageRelationship* addRelationship(const FennikPackagePartName* target, TargetMode mode, const BString& type)
    {
        return addRelationship(target, mode, type, BString());
    }
    void clearRelationships();
    void removeRelationship(const BString& id);
    BString toString() const;
    bool equals(const FennikPackagePart* other) const;
    int32_t hashCode() const { return toString().hashCode(); }
    int save() { return 0; }
    int load() { return 0; }
    void close() {}
    void flush() {}
    void display() const {}

private:
    FennikPackage* package;
    FennikPackagePartName* partName;
    FennikContentType* contentType;
    uint8_t relationshipPart;
    uint8_t deleted = 0;
    PackageRelationshipCollection* relationships = nullptr;
};

struct PackagePartItem {
    FennikPackagePartName* partName;  // the part's
    FennikPackagePart* part;          // owned by the collection
};

class PackagePartCollection {
public:
    PackagePartCollection() = default;
    ~PackagePartCollection();
    PackagePartCollection(const PackagePartCollection&) = delete;
    PackagePartCollection& operator=(const PackagePartCollection&) = delete;

    FennikPackagePart* get(const FennikPackagePartName* name) const;
    // The part an equal name held before (the caller's now), or null.
    FennikPackagePart* put(FennikPackagePartName* name, FennikPackagePart* part);
    FennikPackagePart* remove(const FennikPackagePartName* name);
    FennikPackagePart* remove(FennikPackagePart* part);
    bool registerPartNameStr_contains(const BString& text) const;
    void registerPartNameStr_remove(const BString& text);
    uint32_t count() const { return static_cast<uint32_t>(items.size()); }
    void display() const {}

private:
    // Names compare without case: the index holds each item under its lower-case name, so
    // that a package of many parts is not searched from its first part for each one.
    std::vector<PackagePartItem*> items;
    std::unordered_map<std::u16string, PackagePartItem*> index;
    std::vector<BString> registered;
};
