// The memo block the program's own MHT writer may leave inside a Base64 HTML part.
#include <cstring>
#include <string>
#include <vector>

#include "ebase/tq_file.h"
#include "ebase/tq_paths.h"
#include "mime/base64.h"
#include "mime/html_util.h"
#include "mime/mime_dec.h"
#include "mime/tq_file.h"

namespace {

constexpr const char* kMemoMarker = "QUENLITH_MEMO_START";
constexpr int kMemoMarkerLength = 19;
constexpr int kMemoWindow = 0x2C00;
constexpr int kMemoMaxDigits = 5;

bool WriteMemoFile(const std::string& block)
{
    std::string folder = TqGetTempPath() != nullptr ? TqGetTempPath() : "";
    if (folder.empty()) {
        return false;
    }
    if (TqFileExist(folder.c_str()) == 0) {
        TqMakeDirectory(folder.c_str());
    }
    if (folder.back() == '/') {
        folder.pop_back();
    }
    CTqFile file;
    if (file.Open((folder + "/tq_memo.dat").c_str(), kTqFileCreate | kTqFileWrite) == 0) {
        return false;
    }
    const int written = file.Write(block.data(), static_cast<unsigned>(block.size()));
    file.Close();
    return written != 0;
}

}  // namespace

bool CMimePart::ExtractMemoInfo(CMimeString text) { return ExtractMemoInfoAt(text, m_nDepth); }

bool CMimePart::ExtractMemoInfoAt(CMimeString& text, int depth)
{
    if (depth > kMaxDepth || !ParseHead(text)) {
        return false;
    }
    ParseContentType();
    if (m_strBoundary.IsEmpty()) {
        const bool html = m_strMediaType.CompareNoCase("text/html") == 0;
        return html && DecodeAndSaveMemoInfo();
    }
    const CHString delimiter = "--" + m_strBoundary;
    const CHString content = m_content.Str();
    const int width = delimiter.GetLength();
    for (int start = content.Find(delimiter); start >= 0;) {
        if (content.Mid(start + width, 2).Compare("--") == 0) {
            break;
        }
        const int end = content.Find(delimiter, start + width);
        CMimeString piece(content.Mid(start, end < 0 ? content.GetLength() - start : end - start));
        CMimePart child;
        if (child.ExtractMemoInfoAt(piece, depth + 1)) {
            std::memcpy(m_szMemo, child.m_szMemo, sizeof m_szMemo);
            return true;
        }
        start = end;
    }
    m_content.Empty();
    return false;
}

bool CMimePart::DecodeAndSaveMemoInfo()
{
    const CHString& encoded = m_content.Str();
    std::vector<unsigned char> bytes(encoded.GetLength() / 4 * 3 + 3);
    const int n = CBase64::DecodeBuffer(encoded, encoded.GetLength(), bytes.data(), static_cast<int>(bytes.size()));
    if (n <= 0) {
        return false;
    }
    const std::string decoded(bytes.begin(), bytes.begin() + n);
    const size_t marker = decoded.find(kMemoMarker);
    if (marker == std::string::npos) {
        return false;
    }
    const size_t from = marker >= 4 ? marker - 4 : 0;
    const size_t window = decoded.size() - from < kMemoWindow ? decoded.size() - from : kMemoWindow;
    const std::string text = static_cast<const char*>(
        CHtmlUtf8::ToCString(reinterpret_cast<const unsigned char*>(decoded.data() + from), static_cast<int>(window)));

    const size_t found = text.find(kMemoMarker);
    if (found == std::string::npos || found < 4) {
        return false;
    }
    const size_t blockStart = found - 4;
    const size_t digitsStart = found + kMemoMarkerLength + 2;
    const size_t comma = text.find(',', digitsStart);
    if (comma == std::string::npos || comma == digitsStart || comma - digitsStart > kMemoMaxDigits) {
        return false;
    }
    int length = 0;
    for (size_t i = digitsStart; i < comma; ++i) {
        if (text[i] < '0' || text[i] > '9') {
            return false;
        }
        length = length * 10 + (text[i] - '0');
    }
    if (length == 0) {
        return false;
    }
    const size_t blockLength = 25 + (comma - digitsStart) + static_cast<size_t>(length);
    if (!WriteMemoFile(text.substr(blockStart, blockLength))) {
        return false;
    }
    const size_t open = text.find("[\"", blockStart);
    const size_t close = open == std::string::npos ? open : text.find("\"]", open + 2);
    if (close == std::string::npos) {
        return false;
    }
    const size_t memoLength = close - open - 2 < sizeof m_szMemo - 1 ? close - open - 2 : sizeof m_szMemo - 1;
    std::memcpy(m_szMemo, text.data() + open + 2, memoLength);
    m_szMemo[memoLength] = '\0';
    return true;
}

int ExtractMemoInfo(const char* path, char* out)
{
    CMimeDec decoder;
    if (decoder.MakeMimeString(path) == 0) {
        return 0;
    }
    CMimePart part;
    if (!part.ExtractMemoInfo(decoder.GetMimeString())) {
        return 0;
    }
    std::strcpy(out, part.GetMemo());
    return 1;
}
