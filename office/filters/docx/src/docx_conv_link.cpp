// The converter's links: hyperlinks of the document part as the document's hyperlink
// fields between their start and end marks, and bookmarks as their marks and entries.
#include <memory>
#include <string>
#include <vector>

#include "docx/docx_conv.h"
#include "docx/docx_loader.h"
#include "docx/docx_para.h"
#include "opc/fennik_package.h"
#include "opc/fennik_uri.h"
#include "opc/package_part_name.h"
#include "opc/package_relationship.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/field.h"
#include "wordproc/import_marks.h"

namespace {

using import_marks::kEndMark;
using import_marks::kLargestMarkId;
using import_marks::kStartMark;

std::u16string Units(const BString& text)
{
    std::u16string out;
    for (uint32_t i = 0; i < text.length(); ++i) {
        out.push_back(static_cast<char16_t>(text.at(i).unicode));
    }
    return out;
}

// "https://" at the start, in any case. Only web addresses are handed on as addresses:
// "file://", "javascript://" and the other schemes stay bookmark links, which nothing opens.
bool IsSecureWebAddress(const std::u16string& target)
{
    static const char16_t kScheme[] = u"https://";
    constexpr size_t kLength = sizeof(kScheme) / sizeof(kScheme[0]) - 1;
    if (target.size() < kLength) {
        return false;
    }
    for (size_t i = 0; i < kLength; ++i) {
        const char16_t c = target[i] >= u'A' && target[i] <= u'Z' ? static_cast<char16_t>(target[i] + 32) : target[i];
        if (c != kScheme[i]) {
            return false;
        }
    }
    return true;
}

// The name of the part keeping `partName`'s relationships, both as the archive names its
// entries (UTF-8, each byte carried through as one unit: only ASCII is added); empty for a
// name that has none.
std::string RelationshipsPartOf(const char* partName)
{
    FennikPackagePartName* source = PackagingURIHelper::createPartName(BString::fromLatin1(partName));
    FennikPackagePartName* relationships = PackagingURIHelper::GetRelationshipPartName(source);
    std::string name;
    const BString text = relationships != nullptr ? relationships->toString() : BString();
    for (uint32_t i = 0; i < text.length(); ++i) {
        name.push_back(static_cast<char>(text.at(i).unicode));
    }
    DeletePartName(relationships);
    DeletePartName(source);
    return name;
}

}  // namespace

int32_t CDocxConv::nextFieldId() const
{
    const uint32_t next = doc->fieldArray.count();
    return next <= kLargestMarkId ? static_cast<int32_t>(next) : -1;
}

void CDocxConv::appendMark(uint16_t code, uint8_t linkType, uint8_t subType)
{
    // Marks take the attribute of the paragraph's last run, or the first.
    const int32_t att = currentPara != nullptr && currentPara->lastTextAttId >= 0 ? currentPara->lastTextAttId : 0;
    appendChar(code, static_cast<uint16_t>(att), linkType, subType);
}

void CDocxConv::startHyperlink(const char* relationshipId)
{
    // A link names a relationship of the part it is read from.
    BString target;
    if (readingNotes != nullptr) {
        target = getRelationHyperLinkName_Note(readingNotes == &footnotes ? 1 : 0, relationshipId);
    } else if (!headerFooterPart.empty()) {
        target = getRelationHyperLinkName_HFooter(headerFooterPart.c_str(), relationshipId);
    } else if (!outsideBody) {
        target = getRelationHyperLinkName(relationshipId);
    }
    if (target.isEmpty() || nextFieldId() < 0) {
        return;
    }
    hyperlinkTarget = target;
    hyperlinkText.clear();
    inHyperlink = true;
}

void CDocxConv::addHyperlinkText(char16_t c)
{
    // The start mark comes with the first character: a link without text has no marks.
    if (hyperlinkText.empty()) {
        appendMark(static_cast<uint16_t>(nextFieldId()), CCharSet::kField, kStartMark);
    }
    hyperlinkText.push_back(c);
}

void CDocxConv::endHyperlink()
{
    if (inHyperlink) {
        inHyperlink = false;
        createHyperLink(hyperlinkTarget, 0, 0);
        hyperlinkTarget = BString();
    }
}

void CDocxConv::LinkTargets::take(std::vector<PackageRelationship*>* relationships)
{
    read = true;
    byId.clear();
    const std::unique_ptr<std::vector<PackageRelationship*>> owned(relationships);
    for (const PackageRelationship* relationship : owned != nullptr ? *owned : std::vector<PackageRelationship*>()) {
        if (relationship->getTargetURI() != nullptr) {
            byId.emplace(Units(relationship->getId()), relationship->getTargetURI()->getUrl());
        }
    }
}

BString CDocxConv::LinkTargets::find(const char* id) const
{
    // The id's bytes as the package keeps them (one unit each), with no engine string between:
    // one that memory refused would lose the link without a word.
    std::u16string units;
    for (const char* c = id; *c != 0; ++c) {
        units.push_back(static_cast<char16_t>(static_cast<unsigned char>(*c)));
    }
    const auto found = byId.find(units);
    return found != byId.end() ? found->second : BString();
}

BString CDocxConv::getRelationHyperLinkName(const char* id)
{
    if (id == nullptr || package == nullptr) {
        return BString();
    }
    if (!bodyLinks.read) {
        bodyLinks.take(package->ReadRelationHyperLinkName());
    }
    return bodyLinks.find(id);
}

BString CDocxConv::getRelationHyperLinkName_Note(char footnotePart, const char* id)
{
    if (id == nullptr || package == nullptr) {
        return BString();
    }
    LinkTargets& links = footnotePart != 0 ? footnoteLinks : endnoteLinks;
    if (!links.read) {
        // The notes part is the one the document relates, under whatever name and folder.
        const std::string part = package->ReadRelationPartName(footnotePart != 0 ? "footnotes" : "endnotes", nullptr);
        const std::string relationships = part.empty() ? std::string() : RelationshipsPartOf(part.c_str());
        links.take(relationships.empty() ? nullptr : package->ReadRelationHyperLinkName(relationships.c_str()));
    }
    return links.find(id);
}

BString CDocxConv::getRelationHyperLinkName_HFooter(const char* partName, const char* id)
{
    if (partName == nullptr || id == nullptr || package == nullptr) {
        return BString();
    }
    if (!headerFooterLinks.read || headerFooterLinksPart != partName) {
        // The relationships sit in a "_rels" folder beside the part, wherever the part is kept
        // ("/word/sub/h.xml" keeps them in "word/sub/_rels/h.xml.rels").
        const std::string relationships = RelationshipsPartOf(partName);
        headerFooterLinksPart = partName;
        headerFooterLinks.take(relationships.empty() ? nullptr
                                                     : package->ReadRelationHyperLinkName(relationships.c_str()));
    }
    return headerFooterLinks.find(id);
}

void CDocxConv::createHyperLink(const BString& target, char, int)
{
    std::u16string to = Units(target);
    if (to.rfind(u"word/", 0) == 0) {
        to.erase(0, 5);
    }
    int32_t kind = CFieldHyper::kBookmark;
    if (const size_t http = to.find(u"http://"); http != std::u16string::npos) {
        kind = CFieldHyper::kAddress;
        if (http > 1) {
            to.erase(0, http);
        }
    } else if (to.find(u"mailto:") != std::u16string::npos) {
        kind = CFieldHyper::kEmail;
    } else if (IsSecureWebAddress(to)) {
        kind = CFieldHyper::kAddress;
    }
    if (hyperlinkText.empty()) {
        return;  // no start mark was made
    }
    BString display;
    BString address;
    const bool copied = DocxString(hyperlinkText, display) && DocxString(to, address);
    hyperlinkText.clear();
    if (!copied) {
        memoryShort = true;  // the start mark stands without its field
        return;
    }
    const bool bookmark = kind == CFieldHyper::kBookmark;
    // Held until the table takes it: the engine may stop while the table grows.
    std::unique_ptr<CFieldHyper> field(new CFieldHyper(kind, 0, display, address, BString()));
    if (field == nullptr) {
        memoryShort = true;
        return;
    }
    field->setFieldName(BString(bookmark ? "BookMark" : "HyperLink"));
    field->makePresentationData();
    const int id = doc->fieldArray.insertField(field.get(), 0);
    if (id < 0) {
        memoryShort = true;
        return;
    }
    field.release();
    appendMark(static_cast<uint16_t>(id), CCharSet::kField, kEndMark);
}

void CDocxConv::startBookmark(int32_t fileId, const char* name)
{
    if (outsideBody) {
        return;
    }
    if (doc->bookmarkArray.count() > kLargestMarkId) {
        return;
    }
    std::u16string units = DocxUtf16(name != nullptr ? name : "");
    import_marks::ClipBookmarkName(units);
    BString bookmarkName;
    CBookMark* entry =
        DocxString(units, bookmarkName) ? doc->bookmarkArray.addItem(bookmarkName, CLocation(), CLocation()) : nullptr;
    if (entry == nullptr) {
        memoryShort = true;
        return;
    }
    loader->bookmarkMap.emplace(fileId, entry->id);
    appendMark(static_cast<uint16_t>(entry->id), CCharSet::kBookmark, kStartMark);
}

void CDocxConv::endBookmark(int32_t fileId)
{
    if (outsideBody) {
        return;
    }
    const auto found = loader->bookmarkMap.find(fileId);
    if (found == loader->bookmarkMap.end()) {
        return;  // no start of that id: no mark
    }
    appendMark(static_cast<uint16_t>(found->second), CCharSet::kBookmark, kEndMark);
}
