// The web archive a saved HTML page becomes: its message built as text, then written beside
// the target and renamed over it, so that a failed save leaves the old file whole.
#include "mime/mime_enc.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ebase/tq_file.h"
#include "ebase/tq_file_sync.h"
#include "ebase/tq_text.h"
#include "mime/base64.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "wordproc/html_util.h"

namespace {

constexpr unsigned kUtf8 = 65001;
constexpr char kCrLf[] = "\r\n";

void Yield() { FennikThreadYield(Tqcontext); }

bool IsAscii(const unsigned char* bytes, int length)
{
    for (int i = 0; i < length; ++i) {
        if (bytes[i] >= 0x80) {
            return false;
        }
    }
    return true;
}

// The code page of a charset name the writer produces.
unsigned CodePageOf(const char* charset) { return strcmp(charset, "utf-8") == 0 ? kUtf8 : 0; }

// `value` in lower-case hexadecimal, padded with "0" to `digits`, its first `digits` kept.
CHString HexField(unsigned value, int digits)
{
    char text[16];
    snprintf(text, sizeof text, "%0*x", digits, value);
    return CHString(text).Left(digits);
}

// Bytes the writer frees with the engine's free, however it leaves.
struct HeapBytes {
    char* bytes = nullptr;
    int length = 0;
    HeapBytes() = default;
    HeapBytes(const HeapBytes&) = delete;
    HeapBytes& operator=(const HeapBytes&) = delete;
    ~HeapBytes() { TqFree(bytes); }
    const unsigned char* data() const { return reinterpret_cast<const unsigned char*>(bytes); }
};

}  // namespace

CMimeEnc::CMimeEnc() : m_nSeed(rand()) {}

CMimeEnc::~CMimeEnc() { TqFree(m_pText); }

void CMimeEnc::CreateBoundary(int level)
{
    CHString tail;
    if (m_strBoundary.GetLength() >= 41) {
        tail = m_strBoundary.Mid(24, 17);
    } else {
        static const char digits[] = "0123456789ABCDEF";
        for (int i = 0; i < 17; ++i) {
            tail += i == 8 ? '.' : digits[rand() % 16];
        }
    }
    m_strBoundary = "----=_NextPart_" + HexField(static_cast<unsigned>(level), 3) + "_" +
                    HexField(static_cast<unsigned>(level + m_nSeed), 4) + "_" + tail;
}

CHString CMimeEnc::GetMimeName(const char* name, const char* charset)
{
    if (name == nullptr) {
        return CHString();
    }
    const int units = CHtmlUtil::MultiByteToWideChar(0, 0, name, -1, nullptr, 0);
    if (units <= 0) {
        return CHString(name);
    }
    auto* wide = static_cast<uint16_t*>(TqCalloc(units + 1, sizeof(uint16_t)));
    if (wide == nullptr) {
        return CHString(name);
    }
    const int n = CHtmlUtil::MultiByteToWideChar(0, 0, name, -1, wide, units + 1);
    int length = 0;
    while (length < n && wide[length] != 0) {
        ++length;
    }
    bool ascii = true;
    for (int i = 0; i < length; ++i) {
        ascii = ascii && wide[i] < 0x80;
    }
    if (ascii) {
        TqFree(wide);
        return CHString(name);
    }
    const unsigned codePage = CodePageOf(charset);
    const bool noDefault = codePage == 54936 || codePage == 65000 || codePage == 65001;
    CHString out;
    std::string gathered;
    const auto word = [&] {
        if (!out.IsEmpty()) {
            out += "\r\n\t";
        }
        out += CHString("=?") + charset + "?B?" +
               CBase64::Convert2Base64(reinterpret_cast<const unsigned char*>(gathered.data()),
                                       static_cast<int>(gathered.size())) +
               "?=";
        gathered.clear();
    };
    for (int i = 0; i < length; ++i) {
        // A surrogate pair is one character: its bytes never split between two words.
        const int count = wide[i] >= 0xD800 && wide[i] < 0xDC00 && i + 1 < length ? 2 : 1;
        char bytes[8] = {};
        const int made = CHtmlUtil::WideCharToMultiByte(codePage, 0, wide + i, count, bytes, sizeof bytes,
                                                        noDefault ? nullptr : "?", nullptr);
        i += count - 1;
        if (made <= 0) {
            continue;
        }
        if (!gathered.empty() && static_cast<int>(gathered.size()) + made >= kEncodedWordBytes) {
            word();
        }
        gathered.append(bytes, static_cast<size_t>(made));
    }
    if (!gathered.empty()) {
        word();
    }
    TqFree(wide);
    return out;
}

CHString CMimeEnc::Alternative(const char* subtype, const unsigned char* bytes, int length) const
{
    CHString part = "--" + m_strBoundary + kCrLf;
    part += CHString("Content-Type: text/") + subtype + ";" + kCrLf;
    part += CHString("\tcharset=\"") + (IsAscii(bytes, length) ? CHString("us-ascii") : m_strCharset) + "\"" + kCrLf;
    part += CHString("Content-Transfer-Encoding: base64") + kCrLf + kCrLf;
    part += CBase64::Convert2Base64(bytes, length);
    return part;
}

CHString CMimeEnc::GetMainEncode()
{
    if (m_pText == nullptr) {
        return CHString();
    }
    const unsigned codePage = CodePageOf(m_strCharset);
    const int units = TqWcsLen(m_pText);
    uint16_t* plain = CHtmlUtil::extractTextFromUnicodeHtml(m_pText, units);
    HeapBytes text;
    if (plain != nullptr) {
        text.bytes = CHtmlUtil::WideCharToMultiByteText(plain, -1, codePage, text.length);
        TqFree(plain);
    }
    HeapBytes html;
    // UTF-8 converts the whole text at once, surrogate pairs as one character each.
    html.bytes = codePage == kUtf8 ? CHtmlUtil::WideCharToMultiByteText(m_pText, units, codePage, html.length)
                                   : CHtmlUtil::WideCharToMultiByteHtml(m_pText, units, codePage, html.length);
    if (html.bytes == nullptr) {
        return CHString();
    }
    CHString encoded = Alternative("plain", text.data(), text.length) + kCrLf + kCrLf;
    if (codePage == kUtf8) {
        // The mark goes before the page's bytes, as a browser saving the page puts it.
        auto* withMark = static_cast<unsigned char*>(TqMalloc(html.length + 3));
        if (withMark == nullptr) {
            return CHString();
        }
        memcpy(withMark, "\xEF\xBB\xBF", 3);
        memcpy(withMark + 3, html.bytes, static_cast<size_t>(html.length));
        encoded += Alternative("html", withMark, html.length + 3);
        TqFree(withMark);
    } else {
        encoded += Alternative("html", html.data(), html.length);
    }
    return encoded;
}

CHString CMimeEnc::FileEncoding(const CSavedFile* file)
{
    if (file == nullptr || file->GetPath().IsEmpty()) {
        return CHString();
    }
    const CHString path = file->GetPath();
    const CHString body = CBase64::EncodeFile(path);
    if (body.IsEmpty()) {
        // Only a file that is there and empty keeps its part.
        int size = -1;
        int time = 0;
        int attributes = 0;
        if (TqGetFileInfoEx(path, &size, &time, &attributes) == 0 || size != 0) {
            return CHString();
        }
    }
    const CHString type = file->GetMimeType();
    CHString part = "Content-Type: " + (type.IsEmpty() ? CHString("application/octet-stream") : type) + ";" + kCrLf;
    const CHString name = GetMimeName(file->GetName(), m_strCharset);
    part += "\tname=\"" + name + "\"" + kCrLf;
    part += CHString("Content-Transfer-Encoding: base64") + kCrLf;
    if (m_bHasAttachments != 0 && m_attachFiles.GetIndexSameOriginal(file->GetOriPath()) >= 0) {
        part += CHString("Content-Disposition: attachment;") + kCrLf + "\tfilename=\"" + name + "\"" + kCrLf;
    } else if (!file->GetContentId().IsEmpty()) {
        part += "Content-ID: <" + file->GetContentId() + ">" + kCrLf;
    }
    part += kCrLf;
    part += body;
    return part;
}

CHString CMimeEnc::GetMime()
{
    if (m_bHasMainText == 0) {
        return CHString();
    }
    const CHString mailer = CHString("X-Mailer: Quenlith KDW Viewer ") + CHtmlUtil::GetFileVersionString() + kCrLf +
                            kCrLf + "This is a multi-part message in MIME format." + kCrLf + kCrLf;
    CHString message = CHString("MIME-Version: 1.0") + kCrLf;
    m_nBoundaryLevel = 0;
    CreateBoundary(m_nBoundaryLevel);
    const CHString outer = m_strBoundary;
    if (m_bHasRelated == 0) {
        message += "Content-Type: multipart/alternative; \tboundary=\"" + outer + "\"" + kCrLf + mailer;
        const CHString main = GetMainEncode();
        if (main.IsEmpty()) {
            return CHString();
        }
        message += main + kCrLf + kCrLf + "--" + outer + "--" + kCrLf + kCrLf;
        return message;
    }
    message += "Content-Type: multipart/related; \ttype=\"multipart/alternative\"; \tboundary=\"" + outer + "\"" +
               kCrLf + mailer;
    CreateBoundary(++m_nBoundaryLevel);
    const CHString inner = m_strBoundary;
    message += "--" + outer + kCrLf + "Content-Type: multipart/alternative;" + kCrLf + "\tboundary=\"" + inner + "\"" +
               kCrLf + kCrLf + kCrLf;
    const CHString main = GetMainEncode();
    if (main.IsEmpty()) {
        return CHString();
    }
    message += main + kCrLf + kCrLf + "--" + inner + "--" + kCrLf + kCrLf;
    CreateBoundary(--m_nBoundaryLevel);
    for (int i = 0; i < m_relatedFiles.GetSize(); ++i) {
        const CHString part = FileEncoding(m_relatedFiles.GetAt(i));
        if (!part.IsEmpty()) {
            message += "--" + outer + kCrLf + part + kCrLf + kCrLf;
        }
        Yield();
    }
    message += "--" + outer + "--" + kCrLf + kCrLf;
    return message;
}

int CMimeEnc::TakeContent(uint16_t* text, const CSavedFileList* files)
{
    TqFree(m_pText);
    m_pText = text;
    if (text == nullptr) {
        return 0;
    }
    Yield();
    m_bHasMainText = 1;
    if (files != nullptr && files->GetSize() > 0) {
        m_bHasRelated = 1;
        for (int i = 0; i < files->GetSize(); ++i) {
            if (m_relatedFiles.Add(files->GetAt(i)) < 0) {
                return 0;
            }
        }
    }
    Yield();
    return 1;
}

int CMimeEnc::WriteMessage(const char* path)
{
    const CHString message = GetMime();
    Yield();
    if (message.IsEmpty()) {
        return 0;
    }
    const std::string target = path;
    const std::string temporary = target + ".qbk";
    TqFILE* file = TqFileOpen(temporary.c_str(), "wb", 0);
    if (file == nullptr) {
        return 0;
    }
    const int length = message.GetLength();
    bool written = TqFileWrite(file, static_cast<const char*>(message), length) == length;
    // The bytes are on the storage before they replace the user's file.
    written = TqFileSync(file) == 0 && written;
    written = TqFileClose(file) == 0 && written;
    // One rename over the target: a failure leaves it as it was, nothing removed first.
    if (!written || TqFileRename(temporary.c_str(), target.c_str()) != 0) {
        TqFileRemove(temporary.c_str());
        return 0;
    }
    // The new archive is in place whole: a folder that cannot be synced only leaves a cut
    // to find the old file or the new one.
    TqSyncFolderOf(target.c_str());
    Yield();
    return 1;
}

int CMimeEnc::Fail()
{
    g_FennikThreadAtom.saveResult = 0;
    return 0;
}

int CMimeEnc::makeMimeMemory(const char* path, uint16_t* text, const CSavedFileList* files)
{
    if (TakeContent(text, files) == 0 || path == nullptr || *path == '\0') {
        return Fail();
    }
    return WriteMessage(path) != 0 ? 1 : Fail();
}

int CMimeEnc::makeMimeFile(const char* path, const char* htmlFile, const CSavedFileList* files)
{
    m_strSourcePath = htmlFile != nullptr ? htmlFile : "";
    TqFILE* source = htmlFile != nullptr ? TqFileOpen(htmlFile, "rb", 0) : nullptr;
    if (source == nullptr) {
        return Fail();
    }
    int size = -1;
    if (TqFileSeek(source, 0, 2) == 0) {
        size = TqFileTell(source);
    }
    uint16_t* text = nullptr;
    if (size >= 2 && TqFileSeek(source, 2, 0) == 0) {
        // Zeroed to the file's length: the text ends in a 0 unit whatever its bytes.
        text = static_cast<uint16_t*>(TqCalloc(size / 2 + 1, sizeof(uint16_t)));
        if (text != nullptr && TqFileRead(source, text, size - 2) != size - 2) {
            TqFree(text);
            text = nullptr;
        }
    }
    TqFileClose(source);
    return makeMimeMemory(path, text, files);
}
