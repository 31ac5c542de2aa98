// Text helpers of the HTML filter: UTF-16 into code-page buffers, the plain text of a page,
// wide-string editing, and UTF-8 beside engine text.
#include <cstring>
#include <string>
#include <vector>

#include "mime/html_util.h"
#include "mime/tq_file.h"
#include "rt/mem_pool.h"

namespace {

int WideLength(const uint16_t* text)
{
    int n = 0;
    while (text != nullptr && text[n] != 0) {
        ++n;
    }
    return n;
}

bool IsTrimmed(uint16_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

uint16_t LowerUnit(uint16_t c) { return c >= 'A' && c <= 'Z' ? static_cast<uint16_t>(c + 32) : c; }

// The bytes of one unit in a code page, and whether the code page holds it (it reads back).
std::string UnitBytes(unsigned codePage, uint16_t unit, bool& held)
{
    char bytes[8] = {};
    const int n = CHtmlUtil::WideCharToMultiByte(codePage, 0, &unit, 1, bytes, sizeof(bytes), nullptr, nullptr);
    uint16_t back[4] = {};
    const int units = n > 0 ? CHtmlUtil::MultiByteToWideChar(codePage, 0, bytes, n, back, 4) : 0;
    held = n > 0 && units == 1 && back[0] == unit;
    return std::string(bytes, n > 0 ? static_cast<size_t>(n) : 0);
}

char* Detached(CTqMemFile& file, int& length)
{
    const char nul = 0;
    length = static_cast<int>(file.GetLength());
    file.Write(&nul, 1);
    return reinterpret_cast<char*>(file.Detach());
}

}  // namespace

char* CHtmlUtil::WideCharToMultiByteHtml(const uint16_t* text, int count, unsigned codePage, int& length)
{
    length = 0;
    if (text == nullptr) {
        return nullptr;
    }
    const int n = count < 0 ? WideLength(text) : count;
    if (codePage == 50220 || codePage == 50225) {
        return WideCharToMultiByteText(text, n, codePage, length);
    }
    const bool everyCharacter = codePage == 54936 || codePage == 65000 || codePage == 65001;
    CTqMemFile file(1024);
    for (int i = 0; i < n; ++i) {
        bool held = true;
        std::string bytes = UnitBytes(codePage, text[i], held);
        if (!held && !everyCharacter) {
            bytes = "&#" + std::to_string(text[i]) + ";";
        }
        file.Write(bytes.data(), static_cast<unsigned>(bytes.size()));
    }
    return Detached(file, length);
}

char* CHtmlUtil::WideCharToMultiByteText(const uint16_t* text, int count, unsigned codePage, int& length)
{
    length = 0;
    if (text == nullptr) {
        return nullptr;
    }
    const int n = count < 0 ? WideLength(text) : count;
    auto* out = static_cast<char*>(TqCalloc(n * 3 + 1, 1));
    if (out == nullptr) {
        return nullptr;
    }
    const int written = n == 0 ? 0 : WideCharToMultiByte(codePage, 0, text, n, out, n * 3 + 1, nullptr, nullptr);
    length = written > 0 ? written : 0;
    out[length] = '\0';
    return out;
}

uint16_t* CHtmlUtil::extractTextFromUnicodeHtml(const uint16_t* html, int length)
{
    std::u16string out;
    bool writing = true;
    const auto trimmed = [](std::u16string piece) {
        size_t a = 0;
        while (a < piece.size() && IsTrimmed(piece[a])) {
            ++a;
        }
        size_t b = piece.size();
        while (b > a && IsTrimmed(piece[b - 1])) {
            --b;
        }
        return piece.substr(a, b - a);
    };
    const auto plain = [](std::u16string piece) {
        std::u16string text;
        for (const char16_t c : piece) {
            if (c != u'\r') {
                text += c == u'\n' ? u' ' : c;
            }
        }
        static const std::pair<std::u16string, char16_t> kReferences[] = {
            {u"&nbsp;", u' '}, {u"&lt;", u'<'}, {u"&gt;", u'>'}, {u"&amp;", u'&'}, {u"&quot;", u'"'}};
        std::u16string result;
        for (size_t i = 0; i < text.size();) {
            bool replaced = false;
            for (const auto& [name, ch] : kReferences) {
                if (text.size() - i >= name.size()) {
                    bool same = true;
                    for (size_t k = 0; k < name.size() && same; ++k) {
                        same = LowerUnit(text[i + k]) == name[k];
                    }
                    if (same) {
                        result += ch;
                        i += name.size();
                        replaced = true;
                        break;
                    }
                }
            }
            if (!replaced) {
                result += text[i++];
            }
        }
        return result;
    };
    const int n = html == nullptr ? 0 : (length < 0 ? WideLength(html) : length);
    int i = 0;
    while (i < n) {
        int open = i;
        while (open < n && html[open] != '<') {
            ++open;
        }
        if (writing) {
            out += plain(trimmed(std::u16string(reinterpret_cast<const char16_t*>(html + i), open - i)));
        }
        if (open >= n) {
            break;
        }
        int close = open + 1;
        while (close < n && html[close] != '>') {
            ++close;
        }
        std::u16string tag =
            trimmed(std::u16string(reinterpret_cast<const char16_t*>(html + open + 1), close - open - 1));
        for (char16_t& c : tag) {
            c = LowerUnit(c);
        }
        const std::u16string head = tag.substr(0, 5);
        if (tag == u"br" || tag == u"p" || tag.rfind(u"p ", 0) == 0) {
            out += u"\r\n";
        } else if (tag.size() > 4 && tag.rfind(u"/body", 0) == 0) {
            writing = false;
        } else if (tag.size() > 4 && tag.rfind(u"/html", 0) == 0) {
            writing = true;
        } else if (tag.size() > 3 && head.find(u"html") != std::u16string::npos) {
            writing = false;
        } else if (tag.size() > 3 && head.find(u"body") != std::u16string::npos) {
            writing = true;
        }
        i = close + 1;
    }
    auto* buffer = static_cast<uint16_t*>(TqCalloc(static_cast<int>(out.size()) + 1, sizeof(uint16_t)));
    if (buffer != nullptr) {
        std::memcpy(buffer, out.data(), out.size() * sizeof(uint16_t));
    }
    return buffer;
}

void CHtmlUtil::WstrReplace(uint16_t* text, const uint16_t* pattern, const uint16_t* replacement, char caseSensitive)
{
    const int p = WideLength(pattern);
    const int r = WideLength(replacement);
    if (text == nullptr || p == 0 || r == 0 || r > p) {
        return;
    }
    const auto same = [&](uint16_t a, uint16_t b) {
        return caseSensitive != 0 ? a == b : LowerUnit(a) == LowerUnit(b);
    };
    int out = 0;
    for (int i = 0; text[i] != 0;) {
        int k = 0;
        while (k < p && text[i + k] != 0 && same(text[i + k], pattern[k])) {
            ++k;
        }
        if (k == p) {
            for (int j = 0; j < r; ++j) {
                text[out++] = replacement[j];
            }
            i += p;
        } else {
            text[out++] = text[i++];
        }
    }
    text[out] = 0;
}

void CHtmlUtil::WstrTrimLeft(uint16_t* text)
{
    const int n = WideLength(text);
    int a = 0;
    while (a < n && IsTrimmed(text[a])) {
        ++a;
    }
    std::memmove(text, text + a, static_cast<size_t>(n - a + 1) * sizeof(uint16_t));
}

void CHtmlUtil::WstrTrimRight(uint16_t* text)
{
    int n = WideLength(text);
    while (n > 0 && IsTrimmed(text[n - 1])) {
        text[--n] = 0;
    }
}

int CHtmlUtf8::GetCStringIndex(const unsigned char* bytes, int length)
{
    for (int i = 0; i < length;) {
        const unsigned lead = bytes[i];
        if (lead == 0 || lead > 0xF7) {
            return -1;
        }
        const int trail = lead < 0x80 ? 0 : lead < 0xE0 ? 1 : lead < 0xF0 ? 2 : 3;
        for (int k = 1; k <= trail; ++k) {
            if (i + k < length && bytes[i + k] == 0) {
                return -1;
            }
        }
        i += trail + 1;
    }
    return ToCString(bytes, length).GetLength();
}

int CHtmlUtf8::CStringToUtf8(const char* text, unsigned char* out, int size)
{
    if (out == nullptr || size <= 0) {
        return 0;
    }
    const int needed = text == nullptr ? 0 : CHtmlUtil::MultiByteToWideChar(0, 0, text, -1, nullptr, 0);
    std::vector<uint16_t> units(static_cast<size_t>(needed > 0 ? needed : 0) + 1, 0);
    if (needed > 0) {
        CHtmlUtil::MultiByteToWideChar(0, 0, text, -1, units.data(), needed);
    }
    int written = 0;
    for (size_t i = 0; units[i] != 0 && written + 4 < size; ++i) {
        char bytes[3];
        const int n = CHtmlUtil::WideCharToMultiByte_UTF8(&units[i], 1, bytes, sizeof(bytes));
        std::memcpy(out + written, bytes, static_cast<size_t>(n));
        written += n;
    }
    out[written] = 0;
    return written;
}

int CHtmlUtf8::Length(const unsigned char* bytes)
{
    return bytes == nullptr ? 0 : static_cast<int>(std::strlen(reinterpret_cast<const char*>(bytes)));
}
