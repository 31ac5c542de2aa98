#include "mime/mime_dec.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "ebase/euckrcodec.h"
#include "ebase/tq_file.h"
#include "mime/html_util.h"
#include "mime/own_folder.h"
#include "mime_text.h"
#include "rt/engine_context.h"

namespace {

using mime_text::Lowered;
using mime_text::StartsNoCase;

// Where a root part without Content-Location is taken to live.
constexpr const char* kDefaultLocation = "http://archive.vantor.local/index.htm";

bool Holds(CHString text, const char* a, const char* b)
{
    text.MakeLower();
    return text.Find(a) >= 0 && text.Find(b) >= 0;
}

}  // namespace

std::vector<CMimePart*> LeavesInOrder(CMimePart* top)
{
    std::vector<CMimePart*> leaves;
    std::vector<CMimePart*> pending;
    if (top != nullptr) {
        pending.push_back(top);
    }
    while (!pending.empty()) {
        CMimePart* part = pending.back();
        pending.pop_back();
        if (!part->IsMultipart()) {
            leaves.push_back(part);
            continue;
        }
        const size_t mark = pending.size();
        for (CMimePart* child = part->GetChildFirst(); child != nullptr; child = child->GetNext()) {
            pending.push_back(child);
        }
        std::reverse(pending.begin() + static_cast<long>(mark), pending.end());
    }
    return leaves;
}

CMimeDec::CMimeDec(const char* message) : m_strMime(message) { Init(); }
CMimeDec::CMimeDec(const CHString& message) : m_strMime(message) { Init(); }
CMimeDec::CMimeDec(const CMimeString& message) : m_strMime(message) { Init(); }

CMimeDec::~CMimeDec()
{
    m_strMime.Empty();
    delete m_pTopPart;
}

bool CMimeDec::ReadWhole(const char* path)
{
    CTqFile file;
    if (file.Open(path, 0) == 0) {
        // A refused request on the way (the path's conversion, the file's buffer) stays the
        // reason: the archive is not at fault.
        if (g_FennikThreadAtom.errorCode != -1) {
            g_FennikThreadAtom.errorCode = kFileNotFound;
        }
        return false;
    }
    const unsigned long length = file.GetLength();
    std::string bytes(length, '\0');
    if (length > 0x7FFFFFF0UL || file.Read(bytes.data(), static_cast<unsigned>(length)) != length) {
        g_FennikThreadAtom.errorCode = kReadFailure;
        return false;
    }
    // The message is text: a NUL inside it ends it, as it ends every header and body line.
    m_strMime = bytes.c_str();
    return true;
}

bool CMimeDec::MakeImportFolder()
{
    const std::string folder = MakeOwnTemporaryFolder("mht");
    if (folder.empty()) {
        return false;
    }
    m_strTempDir = folder.c_str();
    return true;
}

int CMimeDec::SetMhtFile(const char* path)
{
    if (!ReadWhole(path)) {
        return 0;
    }
    Init();
    if (!MakeImportFolder()) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    return 1;
}

int CMimeDec::MakeMimeString(const char* path)
{
    if (!ReadWhole(path)) {
        return 0;
    }
    return ParseMailHeader() ? 1 : 0;
}

void CMimeDec::Init()
{
    m_leafIndex = LeafIndex();
    delete m_pTopPart;
    m_pTopPart = nullptr;
    m_pRootPart = nullptr;
    m_bDecodable = m_bMultipart = m_bIsMultipart = false;
    m_header = _Mail_Header();
    if (m_strMime.GetLength() == 0 || !ParseMailHeader()) {
        return;
    }
    m_pTopPart = new CMimePart(m_strMime);
    m_strMime.Empty();
    m_bIsMultipart = m_pTopPart->IsMultipart();
    FindRootPart();
    m_bDecodable = m_pTopPart->IsValid() && m_pRootPart != nullptr;
}

void CMimeDec::FindRootPart()
{
    if (!m_pTopPart->IsValid()) {
        return;
    }
    if (!m_pTopPart->IsMultipart()) {
        m_pRootPart = m_pTopPart;
        return;
    }
    CMimePart* part = m_pTopPart;
    while (part != nullptr && part->IsMultipart()) {
        part = part->GetChildFirst();
    }
    for (; part != nullptr; part = part->GetNext()) {
        if (part->GetParent() == nullptr) {
            return;
        }
        if (part->IsMultipart()) {
            continue;
        }
        if (Holds(part->m_strMediaType, "text", "html")) {
            m_pRootPart = part;
            return;
        }
        if (Holds(part->m_strMediaType, "text", "plain")) {
            CMimePart* next = part->GetNext();
            m_pRootPart = next != nullptr && Holds(next->m_strMediaType, "text", "html") ? next : part;
            return;
        }
    }
}

bool CMimeDec::ParseMailHeader()
{
    const CHString& text = m_strMime.Str();
    const int headerEnd = text.Find("\r\n\r\n");
    if (headerEnd < 0) {
        return false;
    }
    struct Field {
        const char* name;
        CHString* value;
        bool continues;
        bool appends;
    };
    _Mail_Header& h = m_header;
    CHString priority;
    const Field fields[] = {
        {"Return-Path:", &h.returnPath, true, true},
        {"Received:", &h.received, true, true},
        {"Message-ID:", &h.messageId, false, false},
        {"From:", &h.from, true, false},
        {"To:", &h.to, true, false},
        {"Subject:", &h.subject, false, false},
        {"Date:", &h.date, false, false},
        {"MIME-Version:", &h.mimeVersion, false, false},
        {"Content-Type:", &h.contentType, true, false},
        {"X-Priority:", &priority, false, false},
        {"X-MSMail-Priority:", &h.xMsMailPriority, false, false},
        {"X-Mailer:", &h.xMailer, false, false},
        {"X-MimeOLE:", &h.xMimeOle, false, false},
        {"X-OriginalArrivalTime:", &h.xOriginalArrivalTime, true, false},
        {"Status:", &h.status, true, false},
    };
    std::vector<mime_text::FoldedValue> values(std::size(fields));
    int next = 0;
    CHString line = m_strMime.GetNextLine(-1, next);
    while (line.IsEmpty() && next >= 0) {
        line = m_strMime.GetNextLine(next, next);
    }
    mime_text::FoldedValue* continued = nullptr;
    while (!line.IsEmpty()) {
        size_t matched = std::size(fields);
        for (size_t i = 0; i < std::size(fields); ++i) {
            if (StartsNoCase(line, fields[i].name)) {
                matched = i;
                break;
            }
        }
        if (matched < std::size(fields)) {
            const Field& field = fields[matched];
            mime_text::FoldedValue& folded = values[matched];
            CHString value = line.Mid(static_cast<int>(std::strlen(field.name)));
            value.TrimLeft();
            if (field.appends && !folded.IsEmpty()) {
                folded.Fold(value);
            } else {
                folded.Set(value);
            }
            continued = field.continues ? &folded : nullptr;
        } else if (continued != nullptr) {
            continued->Fold(line);
        }
        if (next < 0) {
            break;
        }
        line = m_strMime.GetNextLine(next, next);
    }
    for (size_t i = 0; i < std::size(fields); ++i) {
        values[i].HandTo(*fields[i].value);
    }
    h.xPriority = std::atoi(priority);
    // The body: the first line that is not empty after the header.
    int bodyStart = next < 0 ? text.GetLength() : next + 2;
    while (text.Mid(bodyStart, 2).Compare("\r\n") == 0) {
        bodyStart += 2;
    }
    if (bodyStart >= text.GetLength()) {
        return false;
    }
    const int lineEnd = text.Find("\r\n", bodyStart);
    const CHString firstLine = lineEnd < 0 ? text.Mid(bodyStart) : text.Mid(bodyStart, lineEnd - bodyStart);
    if (firstLine.CompareNoCase("This is a multi-part message in MIME format.") == 0) {
        int rest = lineEnd < 0 ? text.GetLength() : lineEnd + 2;
        while (text.Mid(rest, 2).Compare("\r\n") == 0) {
            rest += 2;
        }
        m_bMultipart = true;
        m_strMime = "Content-Type: " + h.contentType + "\r\n\r\n" + text.Mid(rest);
        return true;
    }
    const int quoted = Lowered(h.contentType).Find("boundary=\"");
    if (quoted > 0 && CHString("\t\n ;").Find(h.contentType[quoted - 1]) >= 0) {
        const int open = quoted + 10;
        const int close = h.contentType.Find('"', open);
        const CHString boundary = close < 0 ? CHString() : h.contentType.Mid(open, close - open);
        const CHString delimiter = "--" + boundary;
        const int first = boundary.IsEmpty() ? -1 : text.Find(delimiter, bodyStart);
        if (first >= 0 && text.Find(delimiter, first + delimiter.GetLength()) >= 0) {
            m_bMultipart = true;
            m_strMime = "Content-Type: " + h.contentType + "\r\n\r\n" + text.Mid(first);
        }
    }
    return true;
}

CHString CMimeDec::BaseLocation() const
{
    return m_pRootPart->m_strContentLocation.IsEmpty() ? CHString(kDefaultLocation) : m_pRootPart->m_strContentLocation;
}

int CMimeDec::SaveFile(const char* path)
{
    if (m_pRootPart == nullptr) {
        return 0;
    }
    m_pTopPart->ResetLocation(BaseLocation());
    m_leafIndex.built = false;
    if (path != nullptr) {
        m_pRootPart->SetSaveFilePath(path);
    } else {
        if (m_strTempDir.IsEmpty()) {
            return 0;
        }
        m_pRootPart->SetSaveDirectory(m_strTempDir);
        m_pRootPart->SetSaveFilePath(nullptr);
    }
    SetSaveFilePath();
    return m_pTopPart->SaveFile(this);
}

int CMimeDec::SaveMemory()
{
    if (m_pRootPart == nullptr) {
        return 0;
    }
    m_pTopPart->ResetLocation(BaseLocation());
    m_leafIndex.built = false;
    return m_pTopPart->SaveMemory();
}

void CMimeDec::SetSaveFilePath()
{
    if (!m_bIsMultipart) {
        return;
    }
    // Every path given so far, lower-cased, with how often it was asked for.
    std::unordered_map<std::string, int> given;
    auto remember = [&](const CHString& path) { return ++given[std::string(Lowered(path))]; };
    if (!m_pRootPart->GetSaveFilePath().IsEmpty()) {
        remember(m_pRootPart->GetSaveFilePath());
    }
    for (CMimePart* part : LeavesInOrder(m_pTopPart)) {
        if (part == m_pRootPart) {
            continue;
        }
        part->SetSaveDirectory(m_strTempDir);
        part->SetSaveFilePath(nullptr);
        CHString path = part->GetSaveFilePath();
        for (int seen = remember(path); seen > 1; seen = remember(path)) {
            // A second part of the same name keeps its stem and extension around a number.
            const int slash = path.ReverseFind('/');
            const int dot = path.ReverseFind('.');
            const int split = dot > slash ? dot : path.GetLength();
            char suffix[16];
            std::snprintf(suffix, sizeof suffix, "_%d", seen);
            path = path.Left(split) + suffix + path.Mid(split);
        }
        part->SetSaveFilePath(path);
    }
}

CHString CMimeDec::GetFileNameFromCID(CHString& cid)
{
    CHString wanted = cid;
    wanted.Remove('<');
    wanted.Remove('>');
    for (CMimePart* part : LeavesInOrder(m_pTopPart)) {
        CHString id = part->m_strContentID;
        id.Remove('<');
        id.Remove('>');
        if (!id.IsEmpty() && id.CompareNoCase(wanted) == 0) {
            return part->GetSaveFilePath();
        }
    }
    return CHString();
}

CMimePart* CMimeDec::getMemFile_from_Loaction(const char* src)
{
    if (m_pRootPart == nullptr || src == nullptr) {
        return nullptr;
    }
    const CHString directory = CHtmlUtil::GetFileDirectory(m_pRootPart->GetResolvedLocation());
    if (CMimePart* found = FindLeaf(src, directory)) {
        return found;
    }
    CHString plain(src);
    if (plain.Replace("&amp;", "&") == 0) {
        return nullptr;
    }
    return FindLeaf(plain, directory);
}

const CMimeDec::LeafIndex& CMimeDec::Leaves()
{
    if (m_leafIndex.built) {
        return m_leafIndex;
    }
    m_leafIndex = LeafIndex();
    m_leafIndex.leaves = LeavesInOrder(m_pTopPart);
    for (size_t i = 0; i < m_leafIndex.leaves.size(); ++i) {
        const CMimePart* leaf = m_leafIndex.leaves[i];
        // The first of equal names wins, as a walk in the message's order finds it.
        if (!leaf->GetResolvedLocation().IsEmpty()) {
            m_leafIndex.byLocation.emplace(static_cast<const char*>(leaf->GetResolvedLocation()), i);
        }
        if (!leaf->m_strContentID.IsEmpty()) {
            m_leafIndex.byContentId.emplace(static_cast<const char*>(Lowered(leaf->m_strContentID)), i);
        }
    }
    m_leafIndex.built = true;
    return m_leafIndex;
}

// The first leaf in the message's order whose location is `src` or the root's directory
// and `src`, or whose Content-ID a "cid:" reference names.
CMimePart* CMimeDec::FindLeaf(const CHString& src, const CHString& directory)
{
    const LeafIndex& index = Leaves();
    size_t first = index.leaves.size();
    const auto take = [&first](const std::unordered_map<std::string, size_t>& map, const CHString& key) {
        if (const auto found = map.find(static_cast<const char*>(key)); found != map.end()) {
            first = std::min(first, found->second);
        }
    };
    take(index.byLocation, src);
    take(index.byLocation, directory + src);
    if (StartsNoCase(src, "cid:")) {
        take(index.byContentId, Lowered("<" + src.Mid(4) + ">"));
    }
    return first < index.leaves.size() ? index.leaves[first] : nullptr;
}

CHString CMimeDec::GetRealPath(const char* path, CHString*, CHString*) { return CHString(path); }

bool CMimeDec::ReadRootText(CHString& text) const
{
    CTqFile file;
    if (file.Open(m_pRootPart->GetSaveFilePath(), 0) == 0) {
        return false;
    }
    const unsigned long length = file.GetLength();
    std::string bytes(length, '\0');
    if (length > 0x7FFFFFF0UL || file.Read(bytes.data(), static_cast<unsigned>(length)) != length) {
        return false;
    }
    unsigned codePage = CMimeUtility::CodePageOfCharset(m_pRootPart->m_strCharset);
    size_t skip = 0;
    if (codePage == 65001 && bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        skip = 3;
    }
    if (codePage == 50225) {
        bytes = static_cast<const char*>(CMimeUtility::ISO2022toKSC(bytes.c_str()));
        codePage = 949;
    }
    const char* source = bytes.data() + skip;
    const int n = static_cast<int>(bytes.size() - skip);
    const int units = n == 0 ? 0 : CHtmlUtil::MultiByteToWideChar(codePage, 0, source, n, nullptr, 0);
    std::vector<uint16_t> wide(units + 1, 0);
    if (units > 0) {
        CHtmlUtil::MultiByteToWideChar(codePage, 0, source, n, wide.data(), units);
    }
    text = wide.data();
    return true;
}

int CMimeDec::ConvertHtmlCID(CHString* out)
{
    if (m_pRootPart == nullptr) {
        return 0;
    }
    if (m_pRootPart->m_strMediaType.CompareNoCase("text/html") != 0) {
        return 1;
    }
    CHString text;
    if (!ReadRootText(text)) {
        return 0;
    }
    // One pass from left to right: a saved path never becomes a reference itself.
    std::unordered_map<std::string, std::string> paths;
    std::string rewritten;
    const std::string source = static_cast<const char*>(text);
    const std::string lowered = static_cast<const char*>(Lowered(text));
    size_t at = 0;
    for (size_t found = lowered.find("cid:"); found != std::string::npos; found = lowered.find("cid:", at)) {
        const size_t quote = source.find('"', found);
        if (quote == std::string::npos) {
            break;
        }
        const std::string id = source.substr(found + 4, quote - found - 4);
        auto known = paths.find(id);
        if (known == paths.end()) {
            CHString cid(id.c_str());
            std::string path = static_cast<const char*>(GetFileNameFromCID(cid));
            if (out == nullptr && !path.empty()) {
                if (path.size() >= static_cast<size_t>(m_strTempDir.GetLength())) {
                    path.erase(0, m_strTempDir.GetLength());
                }
                if (!path.empty() && (path[0] == '/' || path[0] == '\\')) {
                    path.erase(0, 1);
                }
                path = "./" + path;
                for (char& c : path) {
                    c = c == '\\' ? '/' : c;
                }
            }
            known = paths.emplace(id, path).first;
        }
        rewritten.append(source, at, found - at);
        rewritten += known->second.empty() ? source.substr(found, quote - found) : known->second;
        at = quote;
    }
    rewritten.append(source, at, std::string::npos);
    if (out != nullptr) {
        *out = rewritten.c_str();
        return 1;
    }
    const CHString engineText(rewritten.c_str());
    const BString wide = toUnicode(engineText, engineText.GetLength());
    std::string bytes = "\xFF\xFE";
    for (uint32_t i = 0; i < wide.length(); ++i) {
        const uint16_t unit = wide.unicode()[i].unicode;
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    CTqFile file;
    if (file.Open(m_pRootPart->GetSaveFilePath(), kTqFileCreate | kTqFileWrite) == 0) {
        return 0;
    }
    const int written = file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
    file.Close();
    return written != 0 ? 1 : 0;
}
