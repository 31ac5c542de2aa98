#include "mime/mime_part.h"

#include <cstring>
#include <vector>

#include "mime/base64.h"
#include "mime/html_util.h"
#include "mime/mime_dec.h"
#include "mime_text.h"
#include "rt/engine_context.h"

namespace {

using mime_text::StartsNoCase;

CHString Trimmed(const CHString& text)
{
    CHString out = text;
    out.TrimLeft();
    out.TrimRight();
    return out;
}

CHString Unquoted(const CHString& text)
{
    CHString out = Trimmed(text);
    if (out.GetLength() >= 2 && out[0] == '"' && out[out.GetLength() - 1] == '"') {
        out = out.Mid(1, out.GetLength() - 2);
    }
    return out;
}

// The text after the last '/' or '\'; empty for "." and "..", which name no file.
CHString BaseName(const CHString& name)
{
    const int slash = name.ReverseFind('/');
    const int backslash = name.ReverseFind('\\');
    const CHString base = name.Mid((slash > backslash ? slash : backslash) + 1);
    return base.Compare(".") == 0 || base.Compare("..") == 0 ? CHString() : base;
}

// A generated name lending the decoded name's extension (of its base name only).
CHString GeneratedNameLike(const CHString& decoded)
{
    const CHString base = BaseName(decoded);
    const int dot = base.ReverseFind('.');
    return dot < 0 ? CMimeUtility::getMimeSimpleName() : CMimeUtility::getMimeSimpleName() + base.Mid(dot);
}

const char* ExtensionOfMediaType(const CHString& mediaType)
{
    struct Row {
        const char* type;
        const char* extension;
    };
    static const Row kRows[] = {
        {"text/plain", ".txt"}, {"text/html", ".htm"},       {"image/gif", ".gif"},
        {"image/jpeg", ".jpg"}, {"image/png", ".png"},       {"image/bmp", ".bmp"},
        {"image/tiff", ".tif"}, {"application/swp", ".swp"}, {"application/zad", ".zad"},
    };
    for (const Row& row : kRows) {
        if (mediaType.CompareNoCase(row.type) == 0) {
            return row.extension;
        }
    }
    return ".none";
}

// Splits a header value at ';' into its bare piece and name=value parameters.
template <typename Visit>
void ForEachParameter(const CHString& value, Visit visit)
{
    int start = 0;
    const int n = value.GetLength();
    while (start <= n) {
        int end = value.Find(';', start);
        if (end < 0) {
            end = n;
        }
        const CHString piece = value.Mid(start, end - start);
        const int equals = piece.Find('=');
        if (equals < 0) {
            visit(CHString(), Unquoted(piece), end >= n);
        } else {
            visit(Trimmed(piece.Left(equals)), Unquoted(piece.Mid(equals + 1)), end >= n);
        }
        start = end + 1;
    }
}

// A part that cannot be written is no error of the message, unless memory ran short.
void ReportSaveFailure()
{
    if (g_FennikThreadAtom.errorCode != -1) {
        g_FennikThreadAtom.errorCode = 0;
    }
}

}  // namespace

CMimePartList::~CMimePartList() { delete m_pFirst; }

CMimePart* CMimePartList::AddPart(CMimeString& piece, CMimePart* parent)
{
    auto* part = new CMimePart(piece, parent);
    if (!part->IsValid()) {
        delete part;
        return nullptr;
    }
    if (m_pFirst == nullptr) {
        m_pFirst = part;
    } else {
        m_pCursor->m_pNext = part;
    }
    m_pCursor = part;
    return part;
}

CMimePart* CMimePartList::GetFirst()
{
    m_pCursor = m_pFirst;
    return m_pFirst;
}

CMimePart::CMimePart(CMimeString& text) { Parse(text); }

CMimePart::CMimePart(CMimeString& text, CMimePart* parent)
    : m_pParent(parent), m_nDepth(parent != nullptr ? parent->m_nDepth + 1 : 0)
{
    if (m_nDepth <= kMaxDepth) {
        Parse(text);
    }
}

CMimePart::~CMimePart()
{
    // Siblings are freed in a loop: ten thousand of them must not recurse ten thousand deep.
    CMimePart* next = m_pNext;
    m_pNext = nullptr;
    while (next != nullptr) {
        CMimePart* after = next->m_pNext;
        next->m_pNext = nullptr;
        delete next;
        next = after;
    }
    delete m_pMemFile;
}

void CMimePart::Parse(CMimeString& text)
{
    if (!ParseHead(text)) {
        return;
    }
    ParseContentType();
    ParseContentDisposition();
    ParseContent();
    m_bValid = true;
}

bool CMimePart::ParseHead(CMimeString& text)
{
    int next = 0;
    CHString line = text.GetNextLine(-1, next);
    while (line.IsEmpty() && next >= 0) {
        line = text.GetNextLine(next, next);
    }
    if (line.IsEmpty()) {
        return false;
    }
    mime_text::FoldedValue type;
    mime_text::FoldedValue disposition;
    mime_text::FoldedValue* continued = nullptr;
    bool sawType = false;
    while (!line.IsEmpty()) {
        if (StartsNoCase(line, "boundary=")) {
            line = "\t" + line;
        }
        if (line[0] == '\t' || line[0] == ' ') {
            if (continued != nullptr) {
                continued->Fold(line);
            }
        } else {
            continued = nullptr;
            const int colon = line.Find(':');
            CHString value = colon < 0 ? CHString() : line.Mid(colon + 1);
            if (StartsNoCase(line, "Content-Type:")) {
                value.TrimLeft();
                type.Set(value);
                continued = &type;
                sawType = true;
            } else if (StartsNoCase(line, "Content-Disposition:")) {
                value.TrimLeft();
                disposition.Set(value);
                continued = &disposition;
            } else if (StartsNoCase(line, "Content-ID:")) {
                m_strContentID = Unquoted(value);
            } else if (StartsNoCase(line, "Content-Transfer-Encoding:")) {
                m_strTransferEncoding = Unquoted(value);
            } else if (StartsNoCase(line, "Content-Location:")) {
                m_strContentLocation = Unquoted(value);
            } else if (StartsNoCase(line, "Content-Description:")) {
                m_strDescription = Unquoted(value);
            }
        }
        if (next < 0) {
            break;
        }
        line = text.GetNextLine(next, next);
    }
    type.HandTo(m_strContentTypeRaw);
    disposition.HandTo(m_strDispositionRaw);
    if (!sawType) {
        return false;
    }
    // The content starts at the first line that is not empty after the head.
    while (next >= 0 && text.FindLineEnd(next + 2) == next + 2) {
        next += 2;
    }
    m_content = next < 0 ? CHString() : text.Mid(next + 2);
    return true;
}

void CMimePart::ParseContentType()
{
    bool typeFound = false;
    ForEachParameter(m_strContentTypeRaw, [&](const CHString& name, const CHString& value, bool last) {
        if (name.IsEmpty()) {
            if (!typeFound && (!value.IsEmpty() || last)) {
                m_strMediaType = value;
                typeFound = !value.IsEmpty();
            }
        } else if (name.CompareNoCase("boundary") == 0) {
            m_strBoundary = value;
        } else if (name.CompareNoCase("charset") == 0) {
            m_strCharset = value;
        } else if (name.CompareNoCase("type") == 0) {
            m_strType = value;
        } else if (name.CompareNoCase("name") == 0) {
            m_strName = GeneratedNameLike(DecodeFileName(value));
        }
    });
}

void CMimePart::ParseContentDisposition()
{
    ForEachParameter(m_strDispositionRaw, [&](const CHString& name, const CHString& value, bool) {
        if (name.IsEmpty()) {
            if (!value.IsEmpty()) {
                m_strDispositionType = value;
            }
        } else if (name.CompareNoCase("filename") == 0) {
            m_strFileName = GeneratedNameLike(DecodeFileName(value));
        }
    });
    if (m_strMediaType.CompareNoCase("message/rfc822") != 0) {
        return;
    }
    m_strDispositionType = "attachment";
    if (m_strFileName.IsEmpty()) {
        m_strFileName = !m_strDescription.IsEmpty() ? m_strDescription
                        : !m_strName.IsEmpty()      ? m_strName
                                                    : CHString("unnamed_message");
    }
    if (m_strFileName.GetLength() < 4 || m_strFileName.Right(4).CompareNoCase(".eml") != 0) {
        m_strFileName += ".eml";
    }
    for (const char bad : {'\t', '\\', '\n', '"', '/', ':', '*', '?', '<', '>', '|'}) {
        m_strFileName.Replace(bad, '_');
    }
}

CHString CMimePart::DecodeFileName(const char* value)
{
    CMimeString text(value);
    CHString decoded;
    int next = 0;
    for (CHString line = text.GetNextLine(-1, next);; line = text.GetNextLine(next, next)) {
        line = Trimmed(line);
        const int n = line.GetLength();
        if (n >= 4 && line.Left(2).Compare("=?") == 0 && line.Right(2).Compare("?=") == 0) {
            const CHString inner = line.Mid(2, n - 4);
            const int first = inner.Find('?');
            const int second = first < 0 ? -1 : inner.Find('?', first + 1);
            if (second < 0) {
                return CHString();
            }
            const CHString charset = inner.Left(first);
            const CHString encoding = inner.Mid(first + 1, second - first - 1);
            const CHString payload = inner.Mid(second + 1);
            std::vector<unsigned char> bytes(payload.GetLength() + 2);
            int length = -1;
            if (encoding.CompareNoCase("B") == 0) {
                length =
                    CBase64::DecodeBuffer(payload, payload.GetLength(), bytes.data(), static_cast<int>(bytes.size()));
            } else if (encoding.CompareNoCase("Q") == 0) {
                CHString spaced = payload;
                spaced.Replace('_', ' ');
                length = CQuotedPrintable::DecodeBuffer(spaced, bytes.data(), static_cast<int>(bytes.size()));
            }
            if (length <= 0) {
                return CHString();
            }
            const auto* source = reinterpret_cast<const char*>(bytes.data());
            const unsigned codePage = CMimeUtility::CodePageOfCharset(charset);
            const int units = CHtmlUtil::MultiByteToWideChar(codePage, 0, source, length, nullptr, 0);
            std::vector<uint16_t> wide(units + 1, 0);
            CHtmlUtil::MultiByteToWideChar(codePage, 0, source, length, wide.data(), units);
            decoded += CHString(wide.data());
        } else {
            decoded += line;
        }
        if (next < 0) {
            break;
        }
    }
    decoded.Replace('?', '_');
    return decoded;
}

void CMimePart::ParseContent()
{
    if (m_strBoundary.IsEmpty()) {
        return;
    }
    m_bMultipart = true;
    const CHString delimiter = "--" + m_strBoundary;
    const CHString& text = m_content.Str();
    const int width = delimiter.GetLength();
    int start = text.Find(delimiter);
    while (start >= 0) {
        if (text.Mid(start + width, 2).Compare("--") == 0) {
            break;
        }
        // An archive cut short keeps its last part: the piece runs to the end of the text.
        const int end = text.Find(delimiter, start + width);
        const int cut = end < 0 ? text.GetLength() : end;
        // The line end before a delimiter belongs to the delimiter, not to the part.
        const int stop = end >= 2 && text.Mid(end - 2, 2).Compare("\r\n") == 0 ? end - 2 : cut;
        CMimeString piece(text.Mid(start, stop - start));
        m_children.AddPart(piece, this);
        if (end < 0) {
            break;
        }
        start = end;
    }
    m_content.Empty();
}

void CMimePart::ResetLocation(const char* base)
{
    if (m_bMultipart) {
        for (CMimePart* child = GetChildFirst(); child != nullptr; child = child->m_pNext) {
            child->ResetLocation(base);
        }
        return;
    }
    if (!m_strResolvedLocation.IsEmpty()) {
        return;
    }
    const CHString directory = CHtmlUtil::GetFileDirectory(base);
    if (!m_strContentLocation.IsEmpty()) {
        m_strResolvedLocation = m_strContentLocation;
    } else if (!m_strFileName.IsEmpty()) {
        m_strResolvedLocation = directory + m_strFileName;
    } else if (!m_strName.IsEmpty()) {
        m_strResolvedLocation = directory + m_strName;
    } else {
        m_strResolvedLocation = directory + CMimeUtility::getMimeSimpleName() + ExtensionOfMediaType(m_strMediaType);
    }
}

void CMimePart::SetSaveFilePath(const char* path)
{
    if (m_bMultipart) {
        return;
    }
    if (path != nullptr) {
        m_strSaveFilePath = path;
        return;
    }
    constexpr int kLongestPath = 258;
    CHString name;
    for (const CHString* candidate : {&m_strFileName, &m_strName}) {
        if (name.IsEmpty() && !candidate->IsEmpty() &&
            m_strSaveDirectory.GetLength() + candidate->GetLength() <= kLongestPath) {
            name = BaseName(*candidate);
        }
    }
    if (name.IsEmpty()) {
        name = CMimeUtility::getMimeSimpleName() + ExtensionOfMediaType(m_strMediaType);
    }
    if (name.GetLength() >= 4 && name.Right(4).CompareNoCase(".swp") == 0) {
        name = name.Left(name.GetLength() - 4) + ".zad";
    }
    m_strSaveFilePath = m_strSaveDirectory + "/" + name;
}

bool CMimePart::DecodeContent(std::vector<unsigned char>& bytes) const
{
    const CHString& encoding = m_strTransferEncoding;
    if (encoding.CompareNoCase("base64") == 0) {
        const CHString text = Trimmed(m_content.Str());
        bytes.resize(text.GetLength() / 4 * 3 + 3);
        const int n = CBase64::DecodeBuffer(text, text.GetLength(), bytes.data(), static_cast<int>(bytes.size()));
        if (n < 0) {
            return false;
        }
        bytes.resize(n);
        return true;
    }
    if (encoding.CompareNoCase("quoted-printable") == 0) {
        bytes.resize(m_content.GetLength() + 1);
        const int n = CQuotedPrintable::DecodeBuffer(m_content.Str(), bytes.data(), static_cast<int>(bytes.size()));
        if (n < 0) {
            return false;
        }
        bytes.resize(n);
        return true;
    }
    if (encoding.IsEmpty() || encoding.CompareNoCase("7bit") == 0 || encoding.CompareNoCase("8bit") == 0) {
        const char* text = m_content.Str();
        bytes.assign(text, text + m_content.GetLength());
        return true;
    }
    return false;
}

int CMimePart::FailSave()
{
    m_bSaved = false;
    ReportSaveFailure();
    m_content.Empty();
    return 0;
}

int CMimePart::SaveFile(CMimeDec* decoder)
{
    if (m_bMultipart) {
        int result = 1;
        for (CMimePart* child = GetChildFirst(); child != nullptr; child = child->m_pNext) {
            // Every leaf is tried: one broken part does not cost the others.
            result &= child->SaveFile(decoder) != 0 ? 1 : 0;
        }
        return result;
    }
    std::vector<unsigned char> bytes;
    if (m_strSaveFilePath.IsEmpty() || !DecodeContent(bytes)) {
        return FailSave();
    }
    CTqFile file;
    if (file.Open(m_strSaveFilePath, kTqFileCreate | kTqFileWrite) == 0) {
        return FailSave();
    }
    const bool written = file.Write(bytes.data(), static_cast<unsigned>(bytes.size())) != 0;
    file.Close();
    if (!written) {
        return FailSave();
    }
    m_content.Empty();
    m_bSaved = true;
    if (IsAttachment() && decoder != nullptr) {
        decoder->m_savedFiles.AddFile(m_strSaveFilePath, m_strSaveFilePath, 0, 0);
    }
    return 1;
}

std::vector<unsigned char> CMimePart::ReadMemFile(unsigned long limit) const
{
    if (m_pMemFile == nullptr || m_pMemFile->GetLength() > limit) {
        return {};
    }
    m_pMemFile->SeekToBegin();
    std::vector<unsigned char> bytes(m_pMemFile->GetLength());
    const unsigned got = bytes.empty() ? 0 : m_pMemFile->Read(bytes.data(), static_cast<unsigned>(bytes.size()));
    bytes.resize(got);
    return bytes;
}

int CMimePart::SaveMemory()
{
    if (m_bMultipart) {
        int result = 1;
        for (CMimePart* child = GetChildFirst(); child != nullptr; child = child->m_pNext) {
            result &= child->SaveMemory() != 0 ? 1 : 0;
        }
        return result;
    }
    if (IsAttachment()) {
        return 1;
    }
    delete m_pMemFile;
    m_pMemFile = new CTqMemFile(1024);
    std::vector<unsigned char> bytes;
    if (!DecodeContent(bytes) || m_pMemFile->Write(bytes.data(), static_cast<unsigned>(bytes.size())) == 0) {
        delete m_pMemFile;
        m_pMemFile = nullptr;
        return FailSave();
    }
    m_pMemFile->SeekToBegin();
    m_content.Empty();
    m_bSaved = true;
    return 1;
}

CMimePart* CMimePart::getMemFile_from_Src(const char* src, const char* baseDirectory)
{
    if (m_bMultipart) {
        for (CMimePart* child = GetChildFirst(); child != nullptr; child = child->m_pNext) {
            if (CMimePart* found = child->getMemFile_from_Src(src, baseDirectory)) {
                return found;
            }
        }
        return nullptr;
    }
    const CHString wanted(src);
    if (!m_strResolvedLocation.IsEmpty() && (m_strResolvedLocation.Compare(wanted) == 0 ||
                                             m_strResolvedLocation.Compare(CHString(baseDirectory) + wanted) == 0)) {
        return this;
    }
    if (StartsNoCase(wanted, "cid:") && m_strContentID.CompareNoCase("<" + wanted.Mid(4) + ">") == 0) {
        return this;
    }
    return nullptr;
}

int CQuotedPrintable::Char2Hex(unsigned char c) { return mime_text::HexDigit(c); }

int CQuotedPrintable::DecodeBuffer(const char* src, unsigned char* dst, int size)
{
    if (size <= 0) {
        return -1;
    }
    int written = 0;
    const auto* p = reinterpret_cast<const unsigned char*>(src);
    while (*p != 0 && written < size - 1) {
        if (*p != '=') {
            dst[written++] = *p++;
            continue;
        }
        ++p;
        if (*p == '\r' || *p == '\n') {
            // A soft line break runs through its line feed: the lines after it stay.
            while (*p != 0 && *p != '\n') {
                ++p;
            }
            p += *p == '\n' ? 1 : 0;
            continue;
        }
        const int high = *p == 0 ? -1 : Char2Hex(p[0]);
        const int low = high < 0 ? -1 : Char2Hex(p[1]);
        if (low >= 0) {
            dst[written++] = static_cast<unsigned char>(high << 4 | low);
            p += 2;
        } else if (*p != 0) {
            // "==" is one "=", a stray "=" stays; an "=" ending the text is dropped.
            dst[written++] = '=';
            p += *p == '=' ? 1 : 0;
        }
    }
    dst[written] = 0;
    return written;
}
