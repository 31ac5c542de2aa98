#include "document_kind.h"

#include <algorithm>
#include <cstring>
#include <fstream>

namespace vantor_render {

namespace {

// Enough for a PDF's header after leading junk, which readers accept within the first KiB,
// and for a text's first lines.
constexpr size_t kHeadSize = 4096;
constexpr char kPdfMarker[] = "%PDF-";
constexpr size_t kPdfMarkerWithin = 1024;
// The page stream's header text, as the engine writes it: a 16-bit little-endian count of
// UTF-16 units, then the units. The engine reads past any text; ours starts so.
constexpr char kPageStreamPrefix[] = "KDW-";
constexpr unsigned kLongestPageStreamHeader = 256;

bool IsPdf(const std::string& head)
{
    const size_t at = head.find(kPdfMarker);
    return at != std::string::npos && at < kPdfMarkerWithin;
}

bool IsPageStream(const std::string& head)
{
    if (head.size() < 2) {
        return false;
    }
    const unsigned units = static_cast<unsigned char>(head[0]) | static_cast<unsigned char>(head[1]) << 8;
    const size_t prefix = std::strlen(kPageStreamPrefix);
    if (units < prefix || units > kLongestPageStreamHeader || head.size() < 2 + 2 * prefix) {
        return false;
    }
    for (size_t i = 0; i < prefix; ++i) {
        if (head[2 + 2 * i] != kPageStreamPrefix[i] || head[3 + 2 * i] != '\0') {
            return false;
        }
    }
    return true;
}

bool StartsWith(const std::string& head, const char* bytes, size_t count)
{
    return head.size() >= count && std::memcmp(head.data(), bytes, count) == 0;
}

// The text filter reads UTF-16 after its byte-order mark, else UTF-8 or a code page: any
// bytes without the control codes no text holds (NUL among them).
bool IsPlainText(const std::string& head)
{
    if (StartsWith(head, "\xFF\xFE", 2) || StartsWith(head, "\xFE\xFF", 2)) {
        return true;
    }
    return std::none_of(head.begin(), head.end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 && (byte == 0 || std::strchr("\t\n\v\f\r\x1A\x1B", byte) == nullptr);
    });
}

}  // namespace

DocumentKind KindOfContent(const std::string& head)
{
    if (IsPdf(head)) {
        return DocumentKind::kPdf;
    }
    if (IsPageStream(head)) {
        return DocumentKind::kPageStream;
    }
    return IsPlainText(head) ? DocumentKind::kPlainText : DocumentKind::kUnknown;
}

bool KindOfFile(const std::string& path, DocumentKind& kind, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    std::string head(kHeadSize, '\0');
    if (file) {
        file.read(head.data(), static_cast<std::streamsize>(head.size()));
    }
    if (!file && !file.eof()) {
        error = path + ": cannot be read";
        return false;
    }
    head.resize(static_cast<size_t>(file.gcount()));
    kind = KindOfContent(head);
    return true;
}

const char* KindName(DocumentKind kind)
{
    switch (kind) {
        case DocumentKind::kPdf: return "PDF";
        case DocumentKind::kPageStream: return "page stream";
        case DocumentKind::kPlainText: return "plain text";
        case DocumentKind::kUnknown: break;
    }
    return "unknown";
}

const char* KindExtension(DocumentKind kind)
{
    switch (kind) {
        case DocumentKind::kPdf: return ".pdf";
        case DocumentKind::kPageStream: return ".kdw";
        case DocumentKind::kPlainText: return ".txt";
        case DocumentKind::kUnknown: break;
    }
    return "";
}

}  // namespace vantor_render
