// Relationships: how an OPC package links its parts. A part's relationships part sits in a
// folder "_rels" beside it, named after the part with ".rels" added; the package's own is
// "_rels/.rels". Internal targets are kept as the package names parts: resolved against the
// source part, without a leading "/", never percent-decoded.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/bstring.h"
#include "opc/xml_glue.h"

class FennikPackage;
class FennikPackagePart;
class FennikPackagePartName;
class Fennik_URI;

enum TargetMode : uint8_t { Internal = 0, External = 1 };

class PackageRelationship {
public:
    // Takes the target.
    PackageRelationship(FennikPackage* package, FennikPackagePart* source, Fennik_URI* target, TargetMode mode,
                        const BString& type, const BString& id);
    ~PackageRelationship();
    PackageRelationship(const PackageRelationship&) = delete;
    PackageRelationship& operator=(const PackageRelationship&) = delete;

    const BString& getId() const { return id; }
    const BString& getRelationshipType() const { return type; }
    FennikPackagePart* getSource() const { return source; }
    TargetMode getTargetMode() const { return targetMode; }
    FennikPackage* getPackage() const { return package; }
    const Fennik_URI* getSourceURI() const;
    const Fennik_URI* getTargetURI() const { return target; }
    static PackageRelationship* getContainerPartRelationship() { return m_pContainerRelationshipPart; }
    bool equals(const PackageRelationship* other) const;
    int32_t hashCode() const;
    BString toString() const;
    void display() const {}

private:
    static PackageRelationship* m_pContainerRelationshipPart;

    BString id;
    FennikPackage* package;
    BString type;
    FennikPackagePart* source;
    TargetMode targetMode;
    Fennik_URI* target;
};

struct PackageRelationshipItem {
    PackageRelationship* relationship;  // owned unless the collection shares it
    BString key;
};

class PackageRelationshipCollection : public TqCallbackBase {
public:
    PackageRelationshipCollection();
    explicit PackageRelationshipCollection(FennikPackage* package);
    PackageRelationshipCollection(FennikPackage* package, FennikPackagePart* source);
    explicit PackageRelationshipCollection(FennikPackagePart* source);
    // The other's relationships of `type` (all for an empty type), shared, not copied.
    PackageRelationshipCollection(const PackageRelationshipCollection& other, const BString& type);
    ~PackageRelationshipCollection() override;

    int ConstructPackageRelationshipCollection(FennikPackage* package, FennikPackagePart* source);
    FennikPackagePartName* getRelationshipPartName(FennikPackagePart* part) const;
    int parseRelationshipsPart(FennikPackagePart* part);

    int CallbackStartElement(TQ_XML_Parser_Callback_Info* info) override;

    uint32_t size() const { return static_cast<uint32_t>(items.size()); }
    PackageRelationship* getRelationship(int index) const;
    PackageRelationship* relationshipsByType_get(const BString& type) const;
    PackageRelationship* relationshipsByID_get(const BString& id) const;
    PackageRelationship* getRelationshipByID(const BString& id) const { return relationshipsByID_get(id); }
    // New arrays the caller keeps; the relationships stay the collection's.
    std::vector<PackageRelationship*> iterator(const BString& type) const;
    std::vector<PackageRelationship*> iterator() const;
    PackageRelationship* addRelationship(Fennik_URI* target, TargetMode mode, const BString& type, BString id);
    void addRelationship(PackageRelationship* relationship);
    void removeRelationship(PackageRelationship* relationship);
    void removeRelationship(const BString& id);
    void relationshipsByID_remove(const BString& id);
    void clear();
    BString toString() const;
    void display() const {}

    // What MakeFullTargetName makes of a relative internal target read from `sourceName`.
    static BString MakeFullTargetName(const BString& sourceName, const BString& target);

private:
    void ConstructOrUndo(FennikPackage* package, FennikPackagePart* source);
    void DeleteItem(size_t index);

    std::vector<PackageRelationshipItem*> items;
    FennikPackagePart* relationshipsPart = nullptr;
    FennikPackagePart* source = nullptr;
    FennikPackagePartName* relationshipsPartName = nullptr;
    FennikPackage* package = nullptr;
    bool shared = false;  // made from another collection: its relationships are not ours
    bool corePropertiesRead = false;
};
