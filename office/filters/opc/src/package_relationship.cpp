#include "opc/package_relationship.h"

#include <cstring>
#include <memory>

#include "ebase/tq_text.h"
#include "opc/fennik_package.h"
#include "opc/fennik_uri.h"
#include "opc/package_part.h"
#include "opc/package_part_name.h"
#include "opc_text.h"

namespace {

constexpr char kCoreProperties[] =
    "http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties";

bool StartsWith(const BString& text, const char* prefix) { return text.startsWith(BString(prefix)); }

}  // namespace

PackageRelationship* PackageRelationship::m_pContainerRelationshipPart = nullptr;

PackageRelationship::PackageRelationship(FennikPackage* owner, FennikPackagePart* from, Fennik_URI* to, TargetMode mode,
                                         const BString& relationshipType, const BString& identifier)
    : id(identifier), package(owner), type(relationshipType), source(from), targetMode(mode), target(to)
{}

PackageRelationship::~PackageRelationship() { delete target; }

const Fennik_URI* PackageRelationship::getSourceURI() const
{
    return source != nullptr ? &source->getPartName()->getURI() : PackagingURIHelper::GetPackageRootUri();
}

bool PackageRelationship::equals(const PackageRelationship* other) const
{
    return other != nullptr && id == other->id && type == other->type &&
           (other->source == nullptr || (source != nullptr && source->equals(other->source))) &&
           targetMode == other->targetMode && target != nullptr && other->target != nullptr &&
           target->equals(*other->target);
}

int32_t PackageRelationship::hashCode() const
{
    return id.hashCode() + type.hashCode() + (source != nullptr ? source->hashCode() : 0) +
           BString::number(static_cast<int32_t>(targetMode)).hashCode() + (target != nullptr ? target->hashCode() : 0);
}

BString PackageRelationship::toString() const
{
    BString out = id.isEmpty() ? BString("id=null") : "id=" + id;
    out += package != nullptr
               ? " - container=" + BString::number(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(package)))
               : BString(" - container=null");
    out += type.isEmpty() ? BString(" - relationshipType=null") : " - relationshipType=" + type;
    out += source != nullptr ? " - source=" + source->toString() : BString(" - source=null");
    out += target != nullptr ? " - target=" + target->toString() : BString(" - target=null");
    return out + ",targetMode=" + BString::number(static_cast<int32_t>(targetMode));
}

PackageRelationshipCollection::PackageRelationshipCollection() = default;

// A constructor that an engine error leaves takes down what it had read: no destructor
// runs for it.
void PackageRelationshipCollection::ConstructOrUndo(FennikPackage* owner, FennikPackagePart* from)
{
    try {
        ConstructPackageRelationshipCollection(owner, from);
    } catch (...) {
        clear();
        DeletePartName(relationshipsPartName);
        relationshipsPartName = nullptr;
        throw;
    }
}

PackageRelationshipCollection::PackageRelationshipCollection(FennikPackage* owner) { ConstructOrUndo(owner, nullptr); }

PackageRelationshipCollection::PackageRelationshipCollection(FennikPackage* owner, FennikPackagePart* from)
{
    if (owner != nullptr) {
        ConstructOrUndo(owner, from);
    }
}

PackageRelationshipCollection::PackageRelationshipCollection(FennikPackagePart* from)
{
    ConstructOrUndo(from->getPackage(), from);
}

PackageRelationshipCollection::PackageRelationshipCollection(const PackageRelationshipCollection& other,
                                                             const BString& type)
    : shared(true)
{
    for (const PackageRelationshipItem* item : other.items) {
        if (type.isEmpty() || item->relationship->getRelationshipType() == type) {
            items.push_back(new PackageRelationshipItem{item->relationship, item->relationship->getId()});
        }
    }
}

PackageRelationshipCollection::~PackageRelationshipCollection()
{
    clear();
    DeletePartName(relationshipsPartName);
}

int PackageRelationshipCollection::ConstructPackageRelationshipCollection(FennikPackage* owner, FennikPackagePart* from)
{
    package = owner;
    source = from;
    relationshipsPartName = getRelationshipPartName(from);
    if (relationshipsPartName == nullptr || package == nullptr ||
        package->IsExistPart(Utf8Of(relationshipsPartName->toString()).c_str()) == 0) {
        return 0;
    }
    return parseRelationshipsPart(package->takePart(relationshipsPartName->clone()));
}

FennikPackagePartName* PackageRelationshipCollection::getRelationshipPartName(FennikPackagePart* part) const
{
    return PackagingURIHelper::GetRelationshipPartName(part != nullptr ? part->getPartName()
                                                                       : PackagingURIHelper::PACKAGE_ROOT_PART_NAME());
}

int PackageRelationshipCollection::parseRelationshipsPart(FennikPackagePart* part)
{
    const FennikPackagePartName* name = part != nullptr ? part->getPartName() : relationshipsPartName;
    if (package == nullptr || name == nullptr) {
        return 0;
    }
    relationshipsPart = part;
    const tagCallbackParam param = {this, 0, 0};
    return package->ReadPackageByPartname(Utf8Of(name->toString()).c_str(), &param, false);
}

BString PackageRelationshipCollection::MakeFullTargetName(const BString& sourceName, const BString& target)
{
    const int slash = sourceName.findRev('/');
    const BString base = slash < 0 ? BString() : sourceName.left(static_cast<uint32_t>(slash + 1));
    if (target.find(BString("./")) < 0) {
        if (StartsWith(target, "http://") || StartsWith(target, "mailto:")) {
            return target;
        }
        return base + target;
    }
    std::vector<BString> kept = PackagingURIHelper::SplitBySep(base, '/');
    std::vector<BString> rest;
    for (const BString& segment : PackagingURIHelper::SplitBySep(target, '/')) {
        if (segment == "..") {
            if (!kept.empty()) {
                kept.pop_back();
            }
        } else if (segment != ".") {
            rest.push_back(segment);
        }
    }
    const std::vector<BString> all = PackagingURIHelper::SplitBySep(target, '/');
    const bool lastKept = !all.empty() && all.back() != ".." && all.back() != ".";
    BString out;
    for (const BString& segment : kept) {
        out += segment + "/";
    }
    for (size_t i = 0; i < rest.size(); ++i) {
        out += rest[i];
        if (!(lastKept && i + 1 == rest.size())) {
            out += "/";
        }
    }
    return out;
}

int PackageRelationshipCollection::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    info->handler = this;
    if (std::strcmp(info->element->name, "Relationship") != 0) {
        return 1;
    }
    const char* idText = TqXmlAttribute(info, "Id");
    const char* typeText = TqXmlAttribute(info, "Type");
    const char* modeText = TqXmlAttribute(info, "TargetMode");
    const char* targetText = TqXmlAttribute(info, "Target");
    const BString type = BString::fromLatin1(typeText != nullptr ? typeText : "");
    const TargetMode mode =
        modeText == nullptr || BString::fromLatin1(modeText).lower() == "internal" ? Internal : External;
    BString target;
    bool relative = true;
    if (targetText != nullptr && std::strlen(targetText) >= 2) {
        relative = targetText[0] != '/';
        // Kept as written: the package finds its entry so first, then decoded.
        target = FromUtf8(targetText + (relative ? 0 : 1));
        for (uint32_t i = 0; i < target.length(); ++i) {
            if (target.at(i).unicode == '\\') {
                target.ref(i) = BChar('/');
            }
        }
    }
    if (type == kCoreProperties) {
        if (corePropertiesRead) {
            return 1;
        }
        corePropertiesRead = true;
    }
    if (relative && mode == Internal && source != nullptr) {
        target = MakeFullTargetName(source->getPartName()->toString(), target);
    }
    // Every text is made before the target, which addRelationship takes at once.
    const BString id = BString::fromLatin1(idText != nullptr ? idText : "");
    addRelationship(new Fennik_URI(target), mode, type, id);
    return 1;
}

PackageRelationship* PackageRelationshipCollection::getRelationship(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)]->relationship
                                                                   : nullptr;
}

PackageRelationship* PackageRelationshipCollection::relationshipsByType_get(const BString& type) const
{
    for (const PackageRelationshipItem* item : items) {
        if (item->relationship->getRelationshipType() == type) {
            return item->relationship;
        }
    }
    return nullptr;
}

PackageRelationship* PackageRelationshipCollection::relationshipsByID_get(const BString& id) const
{
    for (const PackageRelationshipItem* item : items) {
        if (item->key == id) {
            return item->relationship;
        }
    }
    return nullptr;
}

std::vector<PackageRelationship*> PackageRelationshipCollection::iterator(const BString& type) const
{
    std::vector<PackageRelationship*> out;
    for (const PackageRelationshipItem* item : items) {
        if (item->relationship->getRelationshipType() == type) {
            out.push_back(item->relationship);
        }
    }
    return out;
}

std::vector<PackageRelationship*> PackageRelationshipCollection::iterator() const
{
    std::vector<PackageRelationship*> out;
    for (const PackageRelationshipItem* item : items) {
        out.push_back(item->relationship);
    }
    return out;
}

PackageRelationship* PackageRelationshipCollection::addRelationship(Fennik_URI* target, TargetMode mode,
                                                                    const BString& type, BString id)
{
    std::unique_ptr<Fennik_URI> held(target);  // ours until the relationship takes it
    for (int32_t n = 1; id.isEmpty(); ++n) {
        const BString candidate = "rId" + BString::number(n);
        if (relationshipsByID_get(candidate) == nullptr) {
            id = candidate;
        }
    }
    auto* relationship = new PackageRelationship(package, source, held.release(), mode, type, id);
    items.push_back(new PackageRelationshipItem{relationship, id});
    return relationship;
}

void PackageRelationshipCollection::addRelationship(PackageRelationship* relationship)
{
    items.push_back(new PackageRelationshipItem{relationship, relationship->getId()});
}

void PackageRelationshipCollection::DeleteItem(size_t index)
{
    if (!shared) {
        delete items[index]->relationship;
    }
    delete items[index];
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(index));
}

void PackageRelationshipCollection::removeRelationship(PackageRelationship* relationship)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->relationship == relationship) {
            DeleteItem(i);
            return;
        }
    }
}

void PackageRelationshipCollection::removeRelationship(const BString& id)
{
    if (!items.empty()) {
        if (PackageRelationship* found = relationshipsByID_get(id)) {
            relationshipsByID_remove(found->getId());
        }
    }
}

void PackageRelationshipCollection::relationshipsByID_remove(const BString& id)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->key == id) {
            DeleteItem(i);
            return;
        }
    }
}

void PackageRelationshipCollection::clear()
{
    while (!items.empty()) {
        DeleteItem(items.size() - 1);
    }
}

BString PackageRelationshipCollection::toString() const
{
    BString out = items.empty() ? BString("relationshipsByID=null")
                                : BString::number(static_cast<uint32_t>(items.size())) + " relationship(s) = [";
    out += relationshipsPart != nullptr ? "," + relationshipsPart->toString() : BString(",relationshipPart=null");
    out += source != nullptr ? "," + source->toString() : BString(",sourcePart=null");
    out += relationshipsPartName != nullptr ? "," + relationshipsPartName->toString() : BString(",uri=null)");
    return out + "]";
}
