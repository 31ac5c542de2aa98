#include "opc/package_part_name.h"

#include <cctype>
#include <cstring>
#include <string>

#include "opc_text.h"

namespace {

bool HexDigit(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

bool Unreserved(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::strchr("-._~", c) != nullptr;
}

// The 8-bit form of a text; characters above U+00FF end it.
std::string Narrow(const BString& text)
{
    std::string out;
    for (uint32_t i = 0; i < text.length() && text.at(i).unicode <= 0xFF; ++i) {
        out += static_cast<char>(text.at(i).unicode);
    }
    return out;
}

}  // namespace

FennikPackagePartName::FennikPackagePartName(const Fennik_URI& source, bool)
    : uri(source), relationshipPart(IsRelationshipPartURI(&uri) ? 1 : 0)
{}

FennikPackagePartName::FennikPackagePartName(const BString& text, bool)
    : uri(text), relationshipPart(IsRelationshipPartURI(&uri) ? 1 : 0)
{}

bool FennikPackagePartName::IsRelationshipPartURI(const Fennik_URI* u)
{
    return u != nullptr && u->path(true).contains(BString("_rels")) != 0 &&
           PackagingURIHelper::GetFilename(u).contains(BString(".rels")) != 0;
}

BString FennikPackagePartName::getExtension() const
{
    const BString p = uri.path(true);
    const int dot = p.findRev('.');
    return dot < 0 ? BString() : p.mid(static_cast<uint32_t>(dot + 1));
}

bool FennikPackagePartName::equals(const FennikPackagePartName* other) const
{
    return other != nullptr && toString().lower() == other->toString().lower();
}

std::u16string FennikPackagePartName::key() const
{
    // By its URI: a name written raw and the same name percent-encoded are one part.
    const BString lower = FromUtf8(PartNameToUri(Utf8Of(toString()))).lower();
    std::u16string text;
    text.reserve(lower.length());
    for (uint32_t i = 0; i < lower.length(); ++i) {
        text.push_back(static_cast<char16_t>(lower.at(i).unicode));
    }
    return text;
}

int FennikPackagePartName::CompareTo(const FennikPackagePartName* other) const
{
    return other == nullptr ? -1 : ucstrcmp(toString().lower(), other->toString().lower());
}

int32_t FennikPackagePartName::hashCode() const
{
    const std::string bytes = Narrow(uri.getUrl());
    uint32_t hash = 0;
    const auto n = static_cast<uint32_t>(bytes.size());
    for (uint32_t i = 0; i < n; ++i) {
        hash += (n - 1 - i) ^ (static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << 5);
    }
    return static_cast<int32_t>(hash);
}

FennikPackagePartName* FennikPackagePartName::clone() const
{
    FennikPackagePartName* copy = PackagingURIHelper::createPartName(&uri);
    copy->relationshipPart = relationshipPart;
    return copy;
}

bool FennikPackagePartName::IsEmptyURI(const Fennik_URI* u)
{
    if (u == nullptr) {
        return false;
    }
    const BString p = u->path(true);
    return !p.isEmpty() && p != "/";
}

bool FennikPackagePartName::IsAbsoluteUri(const Fennik_URI* u)
{
    return u != nullptr && !Fennik_URI::isRelativeUrl(u->path(true));
}

bool FennikPackagePartName::DoesPartNameNotStartsWithForwardSlashChar(const Fennik_URI* u)
{
    if (u == nullptr) {
        return false;
    }
    const BString p = u->path(true);
    return p.isEmpty() || StartsWith(p, '/');
}

bool FennikPackagePartName::DoesPartNameEndsWithForwardSlashChar(const Fennik_URI* u)
{
    if (u == nullptr) {
        return false;
    }
    const BString p = u->path(true);
    return p.isEmpty() || !EndsWith(p, '/');
}

// Every segment is checked whole, however long.
bool FennikPackagePartName::DoesPartNameHaveInvalidSegments(const Fennik_URI* u)
{
    if (u == nullptr || u->path(true).isEmpty()) {
        return false;
    }
    for (const BString& piece : PackagingURIHelper::SplitBySep(u->getUrl(), '/')) {
        const std::string segment = Narrow(piece);
        if (piece.at(piece.length() - 1).unicode == '.' ||
            !CheckPCharCompliance(segment.data(), static_cast<uint32_t>(segment.size()))) {
            return false;
        }
    }
    return true;
}

bool FennikPackagePartName::CheckPCharCompliance(const char* segment, uint32_t length)
{
    for (uint32_t i = 0; i < length; ++i) {
        const char c = segment[i];
        if (Unreserved(c) || c == ':' || c == '@' || std::strchr("!$&'()*+,;=", c) != nullptr) {
            continue;
        }
        if (c != '%' || i + 2 >= length) {
            return false;
        }
        if (!HexDigit(segment[i + 1]) || !HexDigit(segment[i + 2])) {
            return false;
        }
        const char decoded = static_cast<char>(HexValue(segment[i + 1]) * 16 + HexValue(segment[i + 2]));
        if (decoded == '/' || decoded == '\\' || Unreserved(decoded)) {
            return false;
        }
        i += 2;
    }
    return true;
}

bool FennikPackagePartName::IsInvalidPartUri(const Fennik_URI* u)
{
    return u != nullptr && IsEmptyURI(u) && IsAbsoluteUri(u) && DoesPartNameNotStartsWithForwardSlashChar(u) &&
           DoesPartNameEndsWithForwardSlashChar(u) && DoesPartNameHaveInvalidSegments(u);
}

namespace {

// The well-known values, made by the first helper and released with the last: they live on
// the engine's heap, which does not outlive the engine.
struct WellKnown {
    Fennik_URI* root = nullptr;
    Fennik_URI* relationshipsRoot = nullptr;
    Fennik_URI* packageRoot = nullptr;
    Fennik_URI* coreProperties = nullptr;
    FennikPackagePartName* relationshipsRootName = nullptr;
    FennikPackagePartName* corePropertiesName = nullptr;
    FennikPackagePartName* rootName = nullptr;
    int helpers = 0;
};

WellKnown gWellKnown;

}  // namespace

PackagingURIHelper::PackagingURIHelper()
{
    WellKnown& w = gWellKnown;
    if (w.helpers > 0) {
        ++w.helpers;
        return;
    }
    WellKnown made;
    try {
        made.root = new Fennik_URI(BString("/"));
        made.relationshipsRoot = new Fennik_URI(BString("/") + "_rels" + "/" + ".rels");
        made.packageRoot = new Fennik_URI(BString("/"));
        made.coreProperties = new Fennik_URI(BString("/") + "docProps" + "/" + "core.xml");
        made.relationshipsRootName = new FennikPackagePartName(*made.relationshipsRoot, true);
        made.corePropertiesName = new FennikPackagePartName(*made.coreProperties, true);
        made.rootName = new FennikPackagePartName(*made.root, true);
    } catch (...) {
        delete made.root;
        delete made.relationshipsRoot;
        delete made.packageRoot;
        delete made.coreProperties;
        delete made.relationshipsRootName;
        delete made.corePropertiesName;
        throw;
    }
    made.helpers = 1;
    w = made;
}

PackagingURIHelper::~PackagingURIHelper()
{
    WellKnown& w = gWellKnown;
    if (--w.helpers > 0) {
        return;
    }
    delete w.root;
    delete w.relationshipsRoot;
    delete w.packageRoot;
    delete w.coreProperties;
    delete w.relationshipsRootName;
    delete w.corePropertiesName;
    delete w.rootName;
    w = WellKnown{};
}

const Fennik_URI* PackagingURIHelper::PACKAGE_ROOT_URI() { return gWellKnown.root; }
const Fennik_URI* PackagingURIHelper::PACKAGE_RELATIONSHIPS_ROOT_URI() { return gWellKnown.relationshipsRoot; }
const Fennik_URI* PackagingURIHelper::CORE_PROPERTIES_URI() { return gWellKnown.coreProperties; }
FennikPackagePartName* PackagingURIHelper::PACKAGE_RELATIONSHIPS_ROOT_PART_NAME()
{
    return gWellKnown.relationshipsRootName;
}
FennikPackagePartName* PackagingURIHelper::CORE_PROPERTIES_PART_NAME() { return gWellKnown.corePropertiesName; }
FennikPackagePartName* PackagingURIHelper::PACKAGE_ROOT_PART_NAME() { return gWellKnown.rootName; }
const Fennik_URI* PackagingURIHelper::GetPackageRootUri() { return gWellKnown.packageRoot; }

FennikPackagePartName* PackagingURIHelper::createPartName(const Fennik_URI* uri)
{
    return uri == nullptr ? nullptr : new FennikPackagePartName(*uri, true);
}

FennikPackagePartName* PackagingURIHelper::createPartName(const BString& text)
{
    const Fennik_URI uri(text);
    return createPartName(&uri);
}

bool PackagingURIHelper::IsRelationshipPartURI(const Fennik_URI* uri)
{
    if (uri == nullptr) {
        return false;
    }
    const BString name = GetFilename(uri);
    return uri->path(true).contains(BString("_rels")) != 0 && name.length() >= 5 && name.right(5) == ".rels";
}

BString PackagingURIHelper::GetFilename(const Fennik_URI* uri)
{
    if (uri == nullptr) {
        return BString();
    }
    const BString p = uri->path(true);
    const int slash = p.findRev('/');
    return slash < 0 ? p : p.mid(static_cast<uint32_t>(slash + 1));
}

BString PackagingURIHelper::GetFilenameWithoutExtension(const Fennik_URI* uri)
{
    const BString name = GetFilename(uri);
    const int dot = name.findRev('.');
    return dot < 0 ? name : name.left(static_cast<uint32_t>(dot));
}

Fennik_URI* PackagingURIHelper::GetPath(const Fennik_URI* uri)
{
    if (uri == nullptr) {
        return nullptr;
    }
    const BString p = uri->path(true);
    const int slash = p.findRev('/');
    return slash < 0 ? nullptr : new Fennik_URI(p.left(static_cast<uint32_t>(slash)));
}

BString PackagingURIHelper::combine(const BString& a, const BString& b)
{
    const bool aSlash = EndsWith(a, '/');
    const bool bSlash = StartsWith(b, '/');
    if (!aSlash && !bSlash) {
        return a + "/" + b;
    }
    return aSlash != bSlash ? a + b : BString();
}

Fennik_URI* PackagingURIHelper::combine(const Fennik_URI& a, const Fennik_URI& b)
{
    return new Fennik_URI(combine(a.path(true), b.path(true)));
}

Fennik_URI* PackagingURIHelper::ResolvePartUri(const Fennik_URI* source, const Fennik_URI* target)
{
    if (source == nullptr || target == nullptr || !Fennik_URI::isRelativeUrl(source->getUrl()) ||
        !Fennik_URI::isRelativeUrl(target->getUrl())) {
        return nullptr;
    }
    return target->Resolve(*source);
}

FennikPackagePartName* PackagingURIHelper::GetRelationshipPartName(const FennikPackagePartName* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    if (GetPackageRootUri() != nullptr && GetPackageRootUri()->path(true) == name->getURI().path(true)) {
        return PACKAGE_RELATIONSHIPS_ROOT_PART_NAME();
    }
    if (name->IsRelationshipPartURI()) {
        return nullptr;
    }
    const BString file = GetFilename(&name->getURI());
    const BString p = name->getURI().path(true);
    BString folder = p.left(p.length() - file.length());
    folder = folder.isEmpty() ? BString("_rels") : combine(folder, BString("_rels"));
    return createPartName(combine(folder, file) + ".rels");
}

Fennik_URI* PackagingURIHelper::getSourcePartUriFromRelationshipPartUri(const Fennik_URI* uri)
{
    if (uri == nullptr || !IsRelationshipPartURI(uri)) {
        return nullptr;
    }
    if (uri == PACKAGE_RELATIONSHIPS_ROOT_URI() && uri != nullptr) {
        return new Fennik_URI(*PACKAGE_ROOT_URI());
    }
    const BString name = GetFilenameWithoutExtension(uri);
    const BString p = uri->path(true);
    const uint32_t cut = name.length() + 5 + 6;
    const BString rest = p.length() >= cut ? p.left(p.length() - cut) : BString();
    return new Fennik_URI(combine(rest, name));
}

BString PackagingURIHelper::DecodeURI(const Fennik_URI* uri)
{
    if (uri == nullptr) {
        return BString();
    }
    const BString text = uri->getUrl();
    BString out;
    for (uint32_t i = 0; i < text.length(); ++i) {
        const uint16_t c = text.at(i).unicode;
        if (c == '%') {
            if (i + 2 >= text.length()) {
                return BString();
            }
            const char hi = static_cast<char>(text.at(i + 1).unicode);
            const char lo = static_cast<char>(text.at(i + 2).unicode);
            out += BChar(static_cast<uint16_t>(HexValue(hi) * 16 + HexValue(lo)));
            i += 2;
        } else {
            out += BChar(c > 0xFF ? 0 : c);
        }
    }
    return out;
}

bool PackagingURIHelper::CanDelete(const FennikPackagePartName* name)
{
    return name == nullptr || (name != gWellKnown.relationshipsRootName && name != gWellKnown.corePropertiesName &&
                               name != gWellKnown.rootName);
}

std::vector<BString> PackagingURIHelper::SplitBySep(const BString& text, char separator)
{
    std::vector<BString> pieces;
    BString piece;
    for (uint32_t i = 0; i <= text.length(); ++i) {
        if (i == text.length() || text.at(i).unicode == static_cast<uint8_t>(separator)) {
            if (!piece.isEmpty()) {
                pieces.push_back(piece);
            }
            piece = BString();
        } else {
            piece += text.at(i);
        }
    }
    return pieces;
}

Fennik_URI* PackagingURIHelper::RelativizeURI(const Fennik_URI* source, const Fennik_URI* target)
{
    if (source == nullptr || target == nullptr) {
        return nullptr;
    }
    std::vector<BString> from = SplitBySep(source->path(true), '/');
    const std::vector<BString> to = SplitBySep(target->path(true), '/');
    if (!from.empty()) {
        from.pop_back();  // the source's own name
    }
    size_t shared = 0;
    while (shared < from.size() && shared + 1 < to.size() && from[shared].lower() == to[shared].lower()) {
        ++shared;
    }
    BString relative;
    for (size_t i = shared; i < from.size(); ++i) {
        relative += "../";
    }
    for (size_t i = shared; i < to.size(); ++i) {
        relative += to[i];
        if (i + 1 < to.size()) {
            relative += "/";
        }
    }
    return new Fennik_URI(relative);
}

void DeletePartName(FennikPackagePartName* name)
{
    if (PackagingURIHelper::CanDelete(name)) {
        delete name;
    }
}

std::string PartNameToUri(const std::string& name)
{
    static const char kDigits[] = "0123456789ABCDEF";
    std::string uri;
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        // A name already written as a URI keeps its escapes: one text for entry, target and Override.
        const bool escape = c == '%' && i + 2 < name.size() && HexDigit(name[i + 1]) && HexDigit(name[i + 2]);
        if (escape || (c != '\0' && (Unreserved(c) || std::strchr("/:@!$&'()*+,;=", c) != nullptr))) {
            uri += c;
        } else {
            const auto byte = static_cast<unsigned char>(c);
            uri += '%';
            uri += kDigits[byte >> 4];
            uri += kDigits[byte & 15];
        }
    }
    return uri;
}

std::string PartNameFromUri(const std::string& uri)
{
    std::string name;
    for (size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && HexDigit(uri[i + 1]) && HexDigit(uri[i + 2])) {
            name += static_cast<char>(HexValue(uri[i + 1]) * 16 + HexValue(uri[i + 2]));
            i += 2;
        } else {
            name += uri[i];
        }
    }
    return name;
}
