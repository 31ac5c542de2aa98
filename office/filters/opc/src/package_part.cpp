#include "opc/package_part.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "opc/fennik_package.h"
#include "opc/package_part_name.h"
#include "opc_text.h"

namespace {

BString ExtensionOf(const FennikPackagePartName* name) { return name->getExtension(); }

}  // namespace

Override_ContentType::~Override_ContentType() { DeletePartName(partName); }

FennikContentTypeManager::~FennikContentTypeManager() { clearAll(); }

int FennikContentTypeManager::CallbackStartElement(TQ_XML_Parser_Callback_Info* info)
{
    info->handler = this;
    const char* name = info->element->name;
    const char* type = TqXmlAttribute(info, "ContentType");
    if (std::strcmp(name, "Default") == 0) {
        const char* extension = TqXmlAttribute(info, "Extension");
        if (extension != nullptr && type != nullptr) {
            addDefaultContentType(BString::fromLatin1(extension), BString::fromLatin1(type));
        }
    } else if (std::strcmp(name, "Override") == 0) {
        const char* part = TqXmlAttribute(info, "PartName");
        if (part != nullptr && type != nullptr) {
            const BString contentType = BString::fromLatin1(type);
            // As written: names key by their URI, so a raw name and an encoded one meet.
            const Fennik_URI uri(FromUtf8(part));
            std::unique_ptr<FennikPackagePartName, void (*)(FennikPackagePartName*)> name(
                PackagingURIHelper::createPartName(&uri), DeletePartName);
            // A file naming a part twice is read by its first entry, as readers look it up.
            if (!overrideContentType_containsKey(name.get())) {
                addOverrideContentType(name.release(), contentType);
            }
        }
    }
    return 0;
}

BString FennikContentTypeManager::getContentType(const FennikPackagePartName* name) const
{
    if (name == nullptr) {
        return BString();
    }
    if (const Override_ContentType* found = overrideContentType_get(name)) {
        return found->contentType;
    }
    if (const Default_ContentType* found = defaultContentType_get(ExtensionOf(name).lower())) {
        return found->contentType;
    }
    return BString();
}

void FennikContentTypeManager::addDefaultContentType(const BString& extension, const BString& type)
{
    defaultTypes.push_back(new Default_ContentType{extension.lower(), type.lower()});
}

void FennikContentTypeManager::addOverrideContentType(FennikPackagePartName* name, const BString& type)
{
    std::unique_ptr<FennikPackagePartName, void (*)(FennikPackagePartName*)> held(name, DeletePartName);
    if (name != nullptr) {
        // One entry a part: a second would be written as a second Override of the name.
        std::u16string key = name->key();
        const auto found = overrideIndex.find(key);
        if (found != overrideIndex.end()) {
            found->second->contentType = type;
            return;
        }
        overrideTypes.reserve(overrideTypes.size() + 1);
        auto* entry = new Override_ContentType{nullptr, type};
        entry->partName = held.release();
        try {
            overrideIndex.emplace(std::move(key), entry);
        } catch (...) {
            delete entry;
            throw;
        }
        overrideTypes.push_back(entry);
        return;
    }
    overrideTypes.reserve(overrideTypes.size() + 1);
    overrideTypes.push_back(new Override_ContentType{nullptr, type});
}

void FennikContentTypeManager::addContentType(FennikPackagePartName* name, const BString& type)
{
    const BString extension = ExtensionOf(name).lower();
    if (!extension.isEmpty() && !defaultContentType_containsKey(extension)) {
        addDefaultContentType(extension, type);
        DeletePartName(name);
        return;
    }
    if (!extension.isEmpty() && defaultContentType_containsValue(type)) {
        DeletePartName(name);
        return;
    }
    addOverrideContentType(name, type);
}

void FennikContentTypeManager::removeContentType(const FennikPackagePartName* name)
{
    const Override_ContentType* found = overrideContentType_get(name);
    if (found != nullptr && !found->contentType.isEmpty()) {
        overrideContentType_remove(name);
    } else {
        defaultContentType_remove(ExtensionOf(name));
    }
}

const Default_ContentType* FennikContentTypeManager::defaultContentType_get(const BString& extension) const
{
    for (const Default_ContentType* entry : defaultTypes) {
        if (entry->extension == extension) {
            return entry;
        }
    }
    return nullptr;
}

bool FennikContentTypeManager::defaultContentType_containsKey(const BString& extension) const
{
    return defaultContentType_get(extension) != nullptr;
}

bool FennikContentTypeManager::defaultContentType_containsValue(const BString& type) const
{
    for (const Default_ContentType* entry : defaultTypes) {
        if (entry->contentType == type) {
            return true;
        }
    }
    return false;
}

void FennikContentTypeManager::defaultContentType_remove(const BString& extension)
{
    for (size_t i = 0; i < defaultTypes.size(); ++i) {
        if (defaultTypes[i]->extension == extension) {
            delete defaultTypes[i];
            defaultTypes.erase(defaultTypes.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

const Override_ContentType* FennikContentTypeManager::overrideContentType_get(const FennikPackagePartName* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    const auto found = overrideIndex.find(name->key());
    return found != overrideIndex.end() ? found->second : nullptr;
}

bool FennikContentTypeManager::overrideContentType_containsKey(const FennikPackagePartName* name) const
{
    return overrideContentType_get(name) != nullptr;
}

bool FennikContentTypeManager::overrideContentType_containsValue(const BString& type) const
{
    for (const Override_ContentType* entry : overrideTypes) {
        if (entry->contentType == type) {
            return true;
        }
    }
    return false;
}

void FennikContentTypeManager::overrideContentType_remove(const FennikPackagePartName* name)
{
    if (name == nullptr) {
        return;
    }
    const auto found = overrideIndex.find(name->key());
    if (found == overrideIndex.end()) {
        return;
    }
    Override_ContentType* entry = found->second;
    overrideIndex.erase(found);
    overrideTypes.erase(std::find(overrideTypes.begin(), overrideTypes.end(), entry));
    delete entry;
}

bool FennikContentTypeManager::isContentTypeRegister(const BString& type) const
{
    return !type.isEmpty() && (defaultContentType_containsValue(type) || overrideContentType_containsValue(type));
}

void FennikContentTypeManager::clearOverrideContentTypes()
{
    overrideIndex.clear();
    for (Override_ContentType* entry : overrideTypes) {
        delete entry;
    }
    overrideTypes.clear();
}

void FennikContentTypeManager::clearAll()
{
    clearOverrideContentTypes();
    for (Default_ContentType* entry : defaultTypes) {
        delete entry;
    }
    defaultTypes.clear();
}

FennikContentType::FennikContentType(const BString& text)
{
    const std::vector<BString> pieces = PackagingURIHelper::SplitBySep(text, '/');
    if (pieces.size() >= 2) {
        type = pieces[0];
        subType = pieces[1];
    }
}

BString FennikContentType::toString() const { return type + "/" + subType; }

bool FennikContentType::equals(const FennikContentType* other) const
{
    return other != nullptr && toString().lower() == other->toString().lower();
}

FennikPackagePart::FennikPackagePart(FennikPackage* owner, FennikPackagePartName* name, const BString& type)
    : package(owner),
      partName(name),
      contentType(new FennikContentType(type)),
      relationshipPart(name != nullptr && name->IsRelationshipPartURI() ? 1 : 0)
{
    if (relationshipPart == 0) {
        try {
            ensureRelationships();
        } catch (...) {
            delete contentType;  // the name stays the caller's
            throw;
        }
    }
}

FennikPackagePart::~FennikPackagePart()
{
    delete contentType;
    DeletePartName(partName);
    delete relationships;
}

void FennikPackagePart::ensureRelationships()
{
    if (relationships == nullptr) {
        relationships = new PackageRelationshipCollection(this);
    }
}

void FennikPackagePart::setRelationships(PackageRelationshipCollection* collection)
{
    delete relationships;
    relationships = collection;
}

BString FennikPackagePart::getContentType() const { return contentType->toString(); }

void FennikPackagePart::setContentType(const BString& text)
{
    if (package == nullptr) {
        delete contentType;
        contentType = new FennikContentType(text);
    }
}

bool FennikPackagePart::hasRelationships() const
{
    if (relationships != nullptr && relationships->size() > 0) {
        return true;
    }
    FennikPackagePartName* name = PackagingURIHelper::GetRelationshipPartName(partName);
    const bool exists =
        name != nullptr && package != nullptr && package->IsExistPart(Utf8Of(name->toString()).c_str()) != 0;
    DeletePartName(name);
    return exists;
}

PackageRelationship* FennikPackagePart::addRelationship(const FennikPackagePartName* target, TargetMode mode,
                                                        const BString& type, const BString& id)
{
    if (target == nullptr || type.isEmpty() || isRelationshipPart() || target->IsRelationshipPartURI()) {
        return nullptr;
    }
    ensureRelationships();
    return relationships->addRelationship(new Fennik_URI(target->getURI()), mode, type, id);
}

void FennikPackagePart::clearRelationships()
{
    if (relationships != nullptr) {
        relationships->clear();
    }
}

void FennikPackagePart::removeRelationship(const BString& id)
{
    if (relationships != nullptr) {
        relationships->removeRelationship(id);
    }
}

BString FennikPackagePart::toString() const
{
    return "Name: " + (partName != nullptr ? partName->toString() : BString()) + " - Content Type: " + getContentType();
}

bool FennikPackagePart::equals(const FennikPackagePart* other) const
{
    return other != nullptr && toString().lower() == other->toString().lower();
}

PackagePartCollection::~PackagePartCollection()
{
    for (PackagePartItem* item : items) {
        delete item->part;
        delete item;
    }
}

FennikPackagePart* PackagePartCollection::get(const FennikPackagePartName* name) const
{
    if (name == nullptr) {
        return nullptr;
    }
    const auto found = index.find(name->key());
    return found != index.end() ? found->second->part : nullptr;
}

FennikPackagePart* PackagePartCollection::put(FennikPackagePartName* name, FennikPackagePart* part)
{
    registered.push_back(name->toString());
    std::u16string key = name->key();
    const auto found = index.find(key);
    if (found != index.end()) {
        FennikPackagePart* old = found->second->part;
        found->second->partName = name;
        found->second->part = part;
        return old;
    }
    items.reserve(items.size() + 1);
    auto* item = new PackagePartItem{name, part};
    try {
        index.emplace(std::move(key), item);
    } catch (...) {
        delete item;
        throw;
    }
    items.push_back(item);
    return nullptr;
}

FennikPackagePart* PackagePartCollection::remove(const FennikPackagePartName* name)
{
    registerPartNameStr_remove(name->toString());
    const auto found = index.find(name->key());
    if (found == index.end()) {
        return nullptr;
    }
    PackagePartItem* item = found->second;
    index.erase(found);
    FennikPackagePart* part = item->part;
    items.erase(std::find(items.begin(), items.end(), item));
    delete item;
    return part;
}

FennikPackagePart* PackagePartCollection::remove(FennikPackagePart* part)
{
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i]->part == part) {
            // By the item, not its name: the part's name may be gone with the part.
            for (auto at = index.begin(); at != index.end(); ++at) {
                if (at->second == items[i]) {
                    index.erase(at);
                    break;
                }
            }
            delete items[i];
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            return part;
        }
    }
    return nullptr;
}

bool PackagePartCollection::registerPartNameStr_contains(const BString& text) const
{
    for (const BString& name : registered) {
        if (name == text) {
            return true;
        }
    }
    return false;
}

void PackagePartCollection::registerPartNameStr_remove(const BString& text)
{
    for (size_t i = 0; i < registered.size(); ++i) {
        if (registered[i] == text) {
            registered.erase(registered.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}
