// The web archive a saved HTML page becomes: its message written part by part beside the
// target and renamed over it, so that a failed save leaves the old file whole.
#include "mime/mime_enc.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ebase/tq_file.h"
#include "ebase/tq_file_sync.h"
#include "ebase/tq_save_temporary.h"
#include "ebase/tq_text.h"
#include "mime/base64.h"
#include "mime/own_folder.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "wordproc/html_util.h"

namespace {

constexpr unsigned kUtf8 = 65001;
constexpr char kCrLf[] = "\r\n";

void Yield() { FennikThreadYield(Tqcontext); }

// The code page of a charset name the writer produces.
unsigned CodePageOf(const char* charset) { return strcmp(charset, "utf-8") == 0 ? kUtf8 : 0; }

// `value` in lower-case hexadecimal, padded with "0" to `digits`, its first `digits` kept.
CHString HexField(unsigned value, int digits)
{
    char text[16];
    snprintf(text, sizeof text, "%0*x", digits, value);
    return CHString(text).Left(digits);
}

bool AllAscii(const uint16_t* units, int count)
{
    for (int i = 0; i < count; ++i) {
        if (units[i] >= 0x80) {
            return false;
        }
    }
    return true;
}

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
    if (AllAscii(wide, length)) {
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

// Where a message goes: a file written as it is made, or a text. A write that fails is
// remembered, so that a message cut short is never reported whole.
class CMimeEnc::Sink {
public:
    virtual ~Sink() = default;
    virtual bool write(const char* bytes, int n) = 0;
    bool put(const char* text) { return write(text, static_cast<int>(strlen(text))); }
    bool put(const CHString& text) { return write(text, text.GetLength()); }
};

namespace {

class FileSink : public CMimeEnc::Sink {
public:
    explicit FileSink(TqFILE* file) : file_(file) {}
    bool write(const char* bytes, int n) override { return n == 0 || TqFileWrite(file_, bytes, n) == n; }

private:
    TqFILE* file_;
};

// The message's text: its pieces hold no NUL (headers and Base64).
class TextSink : public CMimeEnc::Sink {
public:
    bool write(const char* bytes, int n) override
    {
        text_.append(bytes, static_cast<size_t>(n));
        return true;
    }
    CHString text() const { return CHString(text_.c_str()); }

private:
    std::string text_;
};

// Base64 of bytes fed in any pieces, written a block of whole lines at a time: a page of
// megabytes asks the heap for no block of its size.
class Base64Out {
public:
    explicit Base64Out(CMimeEnc::Sink& sink) : sink_(sink) {}
    bool feed(const unsigned char* bytes, int n)
    {
        while (n > 0) {
            const int take = std::min(n, kBlock - used_);
            memcpy(buffer_ + used_, bytes, static_cast<size_t>(take));
            used_ += take;
            bytes += take;
            n -= take;
            if (used_ == kBlock && !emit()) {
                return false;
            }
        }
        return true;
    }
    bool finish() { return used_ == 0 || emit(); }

private:
    // 64 lines of 57 bytes: every block but the last ends at a line's end.
    static constexpr int kBlock = 57 * 64;
    bool emit()
    {
        const CHString text = CBase64::Convert2Base64(buffer_, used_);
        used_ = 0;
        const bool lineEnd = written_ && !sink_.put(kCrLf);
        written_ = true;
        return !lineEnd && !text.IsEmpty() && sink_.put(text);
    }

    CMimeEnc::Sink& sink_;
    unsigned char buffer_[kBlock] = {};
    int used_ = 0;
    bool written_ = false;
};

// UTF-16 text into the code page's bytes a slice at a time, a surrogate pair never cut.
bool FeedText(Base64Out& out, const uint16_t* units, int count, unsigned codePage)
{
    constexpr int kSlice = 1024;
    char bytes[kSlice * 4 + 4];
    for (int at = 0; at < count;) {
        int n = std::min(kSlice, count - at);
        if (at + n < count && units[at + n - 1] >= 0xD800 && units[at + n - 1] < 0xDC00) {
            --n;
        }
        const int made =
            CHtmlUtil::WideCharToMultiByte(codePage, 0, units + at, n, bytes, sizeof bytes, nullptr, nullptr);
        if (made < 0 || !out.feed(reinterpret_cast<const unsigned char*>(bytes), made)) {
            return false;
        }
        at += n;
    }
    return true;
}

}  // namespace

bool CMimeEnc::PutAlternative(Sink& sink, const char* subtype, const uint16_t* units, int count, bool mark) const
{
    const unsigned codePage = CodePageOf(m_strCharset);
    const bool ascii = !(mark && codePage == kUtf8) && AllAscii(units, count);
    if (!sink.put("--" + m_strBoundary + kCrLf) || !sink.put(CHString("Content-Type: text/") + subtype + ";" + kCrLf) ||
        !sink.put(CHString("\tcharset=\"") + (ascii ? CHString("us-ascii") : m_strCharset) + "\"" + kCrLf) ||
        !sink.put(CHString("Content-Transfer-Encoding: base64") + kCrLf + kCrLf)) {
        return false;
    }
    Base64Out out(sink);
    // The mark goes before the page's bytes, as a browser saving the page puts it.
    if (mark && codePage == kUtf8 && !out.feed(reinterpret_cast<const unsigned char*>("\xEF\xBB\xBF"), 3)) {
        return false;
    }
    return FeedText(out, units, count, codePage) && out.finish();
}

bool CMimeEnc::PutMainEncode(Sink& sink)
{
    if (m_pText == nullptr) {
        return false;
    }
    const int units = TqWcsLen(m_pText);
    uint16_t* plain = CHtmlUtil::extractTextFromUnicodeHtml(m_pText, units);
    if (plain == nullptr) {
        return false;
    }
    const bool text = PutAlternative(sink, "plain", plain, TqWcsLen(plain), false);
    TqFree(plain);
    return text && sink.put(CHString(kCrLf) + kCrLf) && PutAlternative(sink, "html", m_pText, units, true);
}

CHString CMimeEnc::GetMainEncode()
{
    TextSink sink;
    return PutMainEncode(sink) ? sink.text() : CHString();
}

int CMimeEnc::PutFile(Sink& sink, const CSavedFile* file)
{
    if (file == nullptr || file->GetPath().IsEmpty()) {
        return 0;
    }
    TqFILE* source = TqFileOpen(file->GetPath(), "rb", 0);
    if (source == nullptr) {
        return 0;
    }
    const CHString type = file->GetMimeType();
    const CHString name = GetMimeName(file->GetName(), m_strCharset);
    CHString header = "Content-Type: " + (type.IsEmpty() ? CHString("application/octet-stream") : type) + ";" + kCrLf;
    header += "\tname=\"" + name + "\"" + kCrLf;
    header += CHString("Content-Transfer-Encoding: base64") + kCrLf;
    if (m_bHasAttachments != 0 && m_attachFiles.GetIndexSameOriginal(file->GetOriPath()) >= 0) {
        header += CHString("Content-Disposition: attachment;") + kCrLf + "\tfilename=\"" + name + "\"" + kCrLf;
    } else if (!file->GetCID().IsEmpty()) {
        header += "Content-ID: <" + file->GetCID() + ">" + kCrLf;
    }
    header += kCrLf;
    bool whole = sink.put("--" + m_strBoundary + kCrLf) && sink.put(header);
    Base64Out out(sink);
    unsigned char block[4096];
    for (int got = 0; whole && (got = TqFileRead(source, block, sizeof block)) != 0;) {
        whole = got > 0 && out.feed(block, got);
    }
    // A read that fails part way cannot be told from the file's end: the length decides.
    const int read = TqFileTell(source);
    int size = -1;
    if (whole && TqFileSeek(source, 0, 2) == 0) {
        size = TqFileTell(source);
    }
    TqFileClose(source);
    return whole && size == read && out.finish() && sink.put(CHString(kCrLf) + kCrLf) ? 1 : -1;
}

CHString CMimeEnc::FileEncoding(const CSavedFile* file)
{
    TextSink sink;
    if (PutFile(sink, file) != 1) {
        return CHString();
    }
    // The part without the delimiter before it and the line ends after it.
    const CHString text = sink.text();
    const int start = text.Find(kCrLf) + 2;
    return text.Mid(start, text.GetLength() - start - 4);
}

bool CMimeEnc::PutMime(Sink& sink)
{
    if (m_bHasMainText == 0) {
        return false;
    }
    const CHString mailer = CHString("X-Mailer: Quenlith KDW Viewer ") + CHtmlUtil::GetFileVersionString() + kCrLf +
                            kCrLf + "This is a multi-part message in MIME format." + kCrLf + kCrLf;
    m_nBoundaryLevel = 0;
    CreateBoundary(m_nBoundaryLevel);
    const CHString outer = m_strBoundary;
    if (!sink.put(CHString("MIME-Version: 1.0") + kCrLf)) {
        return false;
    }
    if (m_bHasRelated == 0) {
        return sink.put("Content-Type: multipart/alternative; \tboundary=\"" + outer + "\"" + kCrLf + mailer) &&
               PutMainEncode(sink) && sink.put(CHString(kCrLf) + kCrLf + "--" + outer + "--" + kCrLf + kCrLf);
    }
    CreateBoundary(++m_nBoundaryLevel);
    const CHString inner = m_strBoundary;
    if (!sink.put("Content-Type: multipart/related; \ttype=\"multipart/alternative\"; \tboundary=\"" + outer + "\"" +
                  kCrLf + mailer) ||
        !sink.put("--" + outer + kCrLf + "Content-Type: multipart/alternative;" + kCrLf + "\tboundary=\"" + inner +
                  "\"" + kCrLf + kCrLf + kCrLf) ||
        !PutMainEncode(sink) || !sink.put(CHString(kCrLf) + kCrLf + "--" + inner + "--" + kCrLf + kCrLf)) {
        return false;
    }
    CreateBoundary(--m_nBoundaryLevel);
    for (int i = 0; i < m_relatedFiles.GetSize(); ++i) {
        // A picture that cannot be opened is left out; one that fails part way fails the message.
        if (PutFile(sink, m_relatedFiles.GetAt(i)) < 0) {
            return false;
        }
        Yield();
    }
    return sink.put("--" + outer + "--" + kCrLf + kCrLf);
}

CHString CMimeEnc::GetMime()
{
    TextSink sink;
    return PutMime(sink) ? sink.text() : CHString();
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

namespace {

// "<target>-<pid>-", its name cut (at a character's start) where the longest number and
// ".qbk" after it would pass the longest name a folder holds: a target whose own name is
// that long still saves.
std::string TemporaryStem(const std::string& target)
{
    constexpr size_t kLongestName = NAME_MAX, kNumberAndSuffix = 10 + 4;
    const std::string tail = "-" + std::to_string(getpid()) + "-";
    const size_t slash = target.rfind('/');
    const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const size_t room = kLongestName - kNumberAndSuffix - tail.size();
    size_t nameEnd = target.size();
    if (nameEnd - nameStart > room) {
        nameEnd = nameStart + room;
        while (nameEnd > nameStart && (static_cast<unsigned char>(target[nameEnd]) & 0xC0) == 0x80) {
            --nameEnd;
        }
    }
    return target.substr(0, nameEnd) + tail;
}

}  // namespace

int CMimeEnc::WriteMessage(const char* path)
{
    const std::string target = path;
    // A temporary of this save's own: another save to the same target, or one a power cut
    // left, is neither emptied nor renamed away by this one.
    static std::atomic<int> saves{0};
    const std::string temporary = UnusedNumberedPath(TemporaryStem(target), ".qbk", saves);
    if (temporary.empty()) {
        return 0;
    }
    TqSaveTemporary output(temporary);
    output.file = TqFileOpen(output.name(), "wb", 0);
    if (output.file == nullptr) {
        return 0;
    }
    FileSink sink(output.file);
    bool written = PutMime(sink);
    Yield();
    // The bytes are on the storage before they replace the user's file.
    written = TqFileSync(output.file) == 0 && written;
    written = output.Close() == 0 && written;
    // One rename over the target: a failure leaves it as it was, nothing removed first.
    if (!written || TqFileRename(output.name(), target.c_str()) != 0) {
        return 0;
    }
    output.Placed();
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
