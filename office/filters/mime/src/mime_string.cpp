#include <cstring>
#include <string>

#include "ebase/euckrcodec.h"
#include "mime/mime_part.h"

namespace {

CHString FromBytes(const std::string& bytes)
{
    CHString text;
    const int n = static_cast<int>(bytes.size());
    if (n > 0) {
        char* room = text.GetBufferSetLength(n);
        // A refused room is the shared empty text, not n bytes: the refusal is reported.
        if (text.GetLength() != n) {
            return CHString();
        }
        std::memcpy(room, bytes.data(), n);
        text.ReleaseBuffer(n);
    }
    return text;
}

}  // namespace

CMimeString& CMimeString::operator=(const char* text)
{
    m_str = text;
    CorrectCRLF();
    return *this;
}

CMimeString& CMimeString::operator=(const CHString& text)
{
    m_str = text;
    CorrectCRLF();
    return *this;
}

void CMimeString::CorrectCRLF()
{
    const char* text = m_str;
    const int n = m_str.GetLength();
    if (std::memchr(text, '\n', n) == nullptr) {
        return;
    }
    std::string out;
    out.reserve(n + n / 16);
    for (int i = 0; i < n; ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (i + 1 < n && IsDBCSLeadByte(byte, static_cast<uint8_t>(text[i + 1]))) {
            out += text[i];
            out += text[++i];
            continue;
        }
        if (byte == '\n' && (i == 0 || text[i - 1] != '\r')) {
            out += '\r';
        }
        out += text[i];
    }
    if (static_cast<int>(out.size()) != n) {
        m_str = FromBytes(out);
    }
}

CHString CMimeString::GetNextLine(int pos, int& next) const
{
    const int start = pos < 0 ? 0 : pos + 2;
    if (start > m_str.GetLength()) {
        next = -1;
        return CHString();
    }
    const int end = FindLineEnd(start);
    if (pos < 0) {
        next = end < 0 ? -1 : end;
        if (end < 0) {
            return m_str;
        }
        next = end;
        return m_str.Left(end);
    }
    next = end;
    return end < 0 ? m_str.Mid(start) : m_str.Mid(start, end - start);
}

int CMimeString::FindLineEnd(int from) const
{
    const char* text = m_str;
    const int n = m_str.GetLength();
    for (int at = from < 0 ? 0 : from; at < n - 1;) {
        const void* found = std::memchr(text + at, '\r', static_cast<size_t>(n - 1 - at));
        if (found == nullptr) {
            return -1;
        }
        at = static_cast<int>(static_cast<const char*>(found) - text);
        if (text[at + 1] == '\n') {
            return at;
        }
        ++at;
    }
    return -1;
}

CHString CMimeString::Mid(int start, int count) const
{
    const int n = m_str.GetLength();
    start = start < 0 ? 0 : start > n ? n : start;
    count = count < 0 ? 0 : count > n - start ? n - start : count;
    return m_str.Mid(start, count);
}

CHString CMimeString::Mid(int start) const { return Mid(start, m_str.GetLength()); }
