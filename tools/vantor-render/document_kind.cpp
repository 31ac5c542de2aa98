#include "document_kind.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <fstream>

#include "hwp/hwp30_import.h"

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
// A package's central directory lies within its last 4 MiB, however many parts it has.
constexpr std::streamoff kCentralDirectorySearch = 4 << 20;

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

// An HWP 3.0 document: a plain file that begins with that format's signature.
bool IsHwp30(const std::string& head)
{
    return StartsWith(head, reinterpret_cast<const char*>(hwp::CHwpImport::HwpIDStr),
                      sizeof(hwp::CHwpImport::HwpIDStr));
}

uint32_t LittleEndian32(const std::string& head, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(static_cast<unsigned char>(head[at + i])) << (8 * i);
    }
    return value;
}

// "BM" alone starts many a text: the info header's size, a known one with zero high bytes,
// tells a bitmap.
bool IsBmp(const std::string& head)
{
    if (head.size() < 18 || !StartsWith(head, "BM", 2)) {
        return false;
    }
    const uint32_t info = LittleEndian32(head, 14);
    return info == 12 || info == 40 || info == 52 || info == 56 || info == 64 || info == 108 || info == 124;
}

// A standard metafile's header (in memory or on disk, nine words), or the placeable one's key.
bool IsWmf(const std::string& head)
{
    return StartsWith(head, "\xD7\xCD\xC6\x9A", 4) || StartsWith(head, "\x01\x00\x09\x00", 4) ||
           StartsWith(head, "\x02\x00\x09\x00", 4);
}

// The header record (type 1) carries the signature " EMF" at byte 40.
bool IsEmf(const std::string& head)
{
    return head.size() >= 44 && StartsWith(head, "\x01\x00\x00\x00", 4) && head.compare(40, 4, " EMF") == 0;
}

// The maker byte, a known version, run-length encoding and a pixel depth.
bool IsPcx(const std::string& head)
{
    if (head.size() < 4 || head[0] != '\x0A') {
        return false;
    }
    const auto version = static_cast<unsigned char>(head[1]);
    const auto depth = static_cast<unsigned char>(head[3]);
    return (version == 0 || (version >= 2 && version <= 5)) && head[2] == '\x01' &&
           (depth == 1 || depth == 2 || depth == 4 || depth == 8);
}

// Type 0, a fixed header of 0, then the sides as multi-byte integers, neither of them 0.
bool IsWbmp(const std::string& head)
{
    if (head.size() < 4 || head[0] != '\0' || head[1] != '\0') {
        return false;
    }
    size_t at = 2;
    for (int side = 0; side < 2; ++side) {
        uint32_t value = 0;
        int bytes = 0;
        unsigned char byte = 0;
        do {
            if (at >= head.size() || ++bytes > 4) {
                return false;
            }
            byte = static_cast<unsigned char>(head[at++]);
            value = value << 7 | (byte & 0x7F);
        } while (byte & 0x80);
        if (value == 0) {
            return false;
        }
    }
    return true;
}

DocumentKind PictureKind(const std::string& head)
{
    if (StartsWith(head, "\xFF\xD8\xFF", 3)) {
        return DocumentKind::kJpeg;
    }
    if (StartsWith(head, "\x89PNG\r\n\x1A\n", 8)) {
        return DocumentKind::kPng;
    }
    if (StartsWith(head, "GIF87a", 6) || StartsWith(head, "GIF89a", 6)) {
        return DocumentKind::kGif;
    }
    if (StartsWith(head, "II*\0", 4) || StartsWith(head, "MM\0*", 4)) {
        return DocumentKind::kTiff;
    }
    if (IsBmp(head)) {
        return DocumentKind::kBmp;
    }
    if (IsEmf(head)) {
        return DocumentKind::kEmf;
    }
    if (IsWmf(head)) {
        return DocumentKind::kWmf;
    }
    if (IsPcx(head)) {
        return DocumentKind::kPcx;
    }
    return IsWbmp(head) ? DocumentKind::kWbmp : DocumentKind::kUnknown;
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

// A zip archive whose central directory, at its end, names the main part of a
// word-processing package.
// A zip archive whose central directory (its last bytes) names the entry.
bool IsPackageWith(const std::string& path, const std::string& head, const char* entry)
{
    if (!StartsWith(head, "PK\x03\x04", 4)) {
        return false;
    }
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file.tellg();
    if (!file || size <= 0) {
        return false;
    }
    const std::streamoff tail = std::min<std::streamoff>(size, kCentralDirectorySearch);
    std::string bytes(static_cast<size_t>(tail), '\0');
    file.seekg(size - tail);
    file.read(bytes.data(), tail);
    return bytes.find(entry) != std::string::npos;
}

// A compound file's bytes, read at once (its signature first), or none for any other file:
// every stream name the kind is told by is looked for in the one copy.
std::string CompoundFileBytes(const std::string& path, const std::string& head)
{
    if (!StartsWith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8)) {
        return {};
    }
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = file.tellg();
    if (!file || size <= 0) {
        return {};
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    file.seekg(0);
    file.read(bytes.data(), size);
    bytes.resize(static_cast<size_t>(file.gcount()));
    return bytes;
}

// A compound file whose directory names the stream (a name held as UTF-16 in an entry of
// its own); the reader judges the rest.
bool IsCompoundFileWith(const std::string& bytes, const std::string& name)
{
    if (bytes.empty()) {
        return false;
    }
    std::string entry;
    for (const char c : name) {
        entry += std::string{c, '\0'};
    }
    entry += std::string(2, '\0');
    return bytes.find(entry) != std::string::npos;
}

bool EndsWithNoCase(const std::string& path, const std::string& end)
{
    return path.size() >= end.size() &&
           std::equal(end.begin(), end.end(), path.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
}

// The head's bytes in lower case, a UTF-16 head's as its low bytes.
std::string LoweredHead(const std::string& head)
{
    const bool utf16le = StartsWith(head, "\xFF\xFE", 2);
    const bool utf16be = StartsWith(head, "\xFE\xFF", 2);
    std::string lowered;
    for (size_t i = utf16le || utf16be ? 2 : 0; i < head.size(); ++i) {
        if ((utf16le && i % 2 == 1) || (utf16be && i % 2 == 0)) {
            continue;
        }
        lowered += static_cast<char>(std::tolower(static_cast<unsigned char>(head[i])));
    }
    return lowered;
}

// Markup that starts, past blanks and a byte-order mark, with a tag and names a page's
// document type or its html, head or body element.
bool IsHtml(const std::string& head)
{
    std::string lowered = LoweredHead(head);
    if (StartsWith(lowered, "\xEF\xBB\xBF", 3)) {
        lowered.erase(0, 3);
    }
    const size_t start = lowered.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || lowered[start] != '<') {
        return false;
    }
    return lowered.find("<!doctype html") != std::string::npos || lowered.find("<html") != std::string::npos ||
           lowered.find("<head") != std::string::npos || lowered.find("<body") != std::string::npos;
}

// A MIME message's header naming a multipart or page content.
bool IsWebArchive(const std::string& head)
{
    const std::string lowered = LoweredHead(head);
    const size_t header = lowered.find("\n\n") != std::string::npos ? lowered.find("\n\n") : lowered.size();
    const size_t crlf = lowered.find("\r\n\r\n");
    const std::string fields = lowered.substr(0, std::min(header, crlf));
    if (fields.find("mime-version:") == std::string::npos) {
        return false;
    }
    // The value may follow its name after any blanks, or on a folded line.
    const size_t name = fields.find("content-type:");
    if (name == std::string::npos) {
        return false;
    }
    const size_t value = fields.find_first_not_of(" \t\r\n", name + std::strlen("content-type:"));
    return value != std::string::npos &&
           (fields.compare(value, 17, "multipart/related") == 0 || fields.compare(value, 9, "text/html") == 0);
}

}  // namespace

bool IsWorkbook(DocumentKind kind)
{
    return kind == DocumentKind::kXls || kind == DocumentKind::kXlsx || kind == DocumentKind::kCsv;
}

bool IsPresentation(DocumentKind kind) { return kind == DocumentKind::kPpt || kind == DocumentKind::kPptx; }

bool IsWordDocument(DocumentKind kind)
{
    switch (kind) {
        case DocumentKind::kDocx:
        case DocumentKind::kWord97:
        case DocumentKind::kRtf:
        case DocumentKind::kHwp:
        case DocumentKind::kHtml:
        case DocumentKind::kMht: return true;
        default: return false;
    }
}

DocumentKind KindOfContent(const std::string& head)
{
    if (StartsWith(head, "{\\rtf", 5)) {
        return DocumentKind::kRtf;
    }
    if (IsPdf(head)) {
        return DocumentKind::kPdf;
    }
    if (IsPageStream(head)) {
        return DocumentKind::kPageStream;
    }
    if (const DocumentKind picture = PictureKind(head); picture != DocumentKind::kUnknown) {
        return picture;
    }
    if (IsWebArchive(head)) {
        return DocumentKind::kMht;
    }
    if (IsHtml(head)) {
        return DocumentKind::kHtml;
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
    const bool namedXlsx = EndsWithNoCase(path, ".xlsx");
    const bool namedPptx = EndsWithNoCase(path, ".pptx");
    const std::string compound = CompoundFileBytes(path, head);
    kind = IsPackageWith(path, head, "word/document.xml")        ? DocumentKind::kDocx
           : IsPackageWith(path, head, "xl/workbook.xml")        ? DocumentKind::kXlsx
           : IsPackageWith(path, head, "ppt/presentation.xml")   ? DocumentKind::kPptx
           : IsCompoundFileWith(compound, "WordDocument")        ? DocumentKind::kWord97
           : IsCompoundFileWith(compound, "PowerPoint Document") ? DocumentKind::kPpt
           : IsCompoundFileWith(compound, "EncryptedSummary")    ? DocumentKind::kPpt
           : IsCompoundFileWith(compound, "FileHeader")          ? DocumentKind::kHwp
           : IsCompoundFileWith(compound, "Workbook")            ? DocumentKind::kXls
           : IsCompoundFileWith(compound, "Book")                ? DocumentKind::kXls
           // An encrypted package is a compound file around the zip: the DOCX, XLSX or PPTX reader's
           // open is the one that tells the reader it is encrypted.
           : IsCompoundFileWith(compound, "EncryptedPackage") ? (namedXlsx   ? DocumentKind::kXlsx
                                                                 : namedPptx ? DocumentKind::kPptx
                                                                             : DocumentKind::kDocx)
           : IsHwp30(head)                                    ? DocumentKind::kHwp
                                                              : KindOfContent(head);
    // A name says what no content tells: text meant as a table, a page whose markup names
    // no html, head or body element (a saved fragment), and a workbook the engine is to
    // judge (an older version, an encrypted one, or no workbook at all).
    if (kind == DocumentKind::kPlainText && EndsWithNoCase(path, ".csv")) {
        kind = DocumentKind::kCsv;
    } else if (kind == DocumentKind::kPlainText && (EndsWithNoCase(path, ".htm") || EndsWithNoCase(path, ".html"))) {
        kind = DocumentKind::kHtml;
    } else if ((kind == DocumentKind::kUnknown || kind == DocumentKind::kPlainText) && EndsWithNoCase(path, ".xls")) {
        kind = DocumentKind::kXls;
    }
    return true;
}

const char* KindName(DocumentKind kind)
{
    switch (kind) {
        case DocumentKind::kPdf: return "PDF";
        case DocumentKind::kPageStream: return "page stream";
        case DocumentKind::kPlainText: return "plain text";
        case DocumentKind::kDocx: return "DOCX document";
        case DocumentKind::kWord97: return "Word 97 document";
        case DocumentKind::kPpt: return "PowerPoint 97 presentation";
        case DocumentKind::kPptx: return "PPTX presentation";
        case DocumentKind::kRtf: return "RTF document";
        case DocumentKind::kHtml: return "HTML page";
        case DocumentKind::kMht: return "web archive";
        case DocumentKind::kHwp: return "HWP document";
        case DocumentKind::kXls: return "workbook";
        case DocumentKind::kXlsx: return "XLSX workbook";
        case DocumentKind::kCsv: return "CSV table";
        case DocumentKind::kJpeg: return "JPEG picture";
        case DocumentKind::kPng: return "PNG picture";
        case DocumentKind::kGif: return "GIF picture";
        case DocumentKind::kBmp: return "BMP picture";
        case DocumentKind::kTiff: return "TIFF picture";
        case DocumentKind::kWmf: return "WMF picture";
        case DocumentKind::kEmf: return "EMF picture";
        case DocumentKind::kPcx: return "PCX picture";
        case DocumentKind::kWbmp: return "WBMP picture";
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
        case DocumentKind::kDocx: return ".docx";
        case DocumentKind::kWord97: return ".doc";
        case DocumentKind::kPpt: return ".ppt";
        case DocumentKind::kPptx: return ".pptx";
        case DocumentKind::kRtf: return ".rtf";
        case DocumentKind::kHtml: return ".html";
        case DocumentKind::kMht: return ".mht";
        case DocumentKind::kHwp: return ".hwp";
        case DocumentKind::kXls: return ".xls";
        case DocumentKind::kXlsx: return ".xlsx";
        case DocumentKind::kCsv: return ".csv";
        case DocumentKind::kJpeg: return ".jpg";
        case DocumentKind::kPng: return ".png";
        case DocumentKind::kGif: return ".gif";
        case DocumentKind::kBmp: return ".bmp";
        case DocumentKind::kTiff: return ".tif";
        case DocumentKind::kWmf: return ".wmf";
        case DocumentKind::kEmf: return ".emf";
        case DocumentKind::kPcx: return ".pcx";
        case DocumentKind::kWbmp: return ".wbmp";
        case DocumentKind::kUnknown: break;
    }
    return "";
}

}  // namespace vantor_render
