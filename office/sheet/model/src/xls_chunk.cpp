// Split strings and the ";" lists of tokenize.
#include "sheetmodel/xls_chunk.h"

#include <cstdio>
#include <cstring>

#include "rt/mem_pool.h"
#include "sheetmodel/xls_obj.h"

xlsStrRep::xlsStrRep(const char* text)
{
    text = text != nullptr ? text : "";
    Assign(text, static_cast<int>(std::strlen(text)));
}

xlsStrRep::xlsStrRep(long value)
{
    char digits[24];
    std::snprintf(digits, sizeof digits, "%ld", value);
    Assign(digits, static_cast<int>(std::strlen(digits)));
}

xlsStrRep::~xlsStrRep() { TqFree(m_text); }

void xlsStrRep::Assign(const char* text, int n)
{
    n = text != nullptr && n > 0 ? n : 0;
    auto* made = static_cast<char*>(TqMalloc(n + 1));
    char* old = m_text;
    if (made == nullptr) {
        m_text = nullptr;
        m_length = 0;
    } else {
        std::memcpy(made, text != nullptr ? text : "", static_cast<size_t>(n));
        made[n] = '\0';
        m_text = made;
        m_length = n;
    }
    TqFree(old);
}

xlsStrRep& xlsStrRep::operator=(const xlsStrRep& other)
{
    if (&other != this) {
        Assign(other.m_text, other.m_length);
    }
    return *this;
}

xlsStrRep xlsStrRep::operator+(const xlsStrRep& other) const
{
    xlsStrRep joined;
    auto* both = static_cast<char*>(TqMalloc(m_length + other.m_length + 1));
    if (both == nullptr) {
        return joined;
    }
    std::memcpy(both, m_text != nullptr ? m_text : "", static_cast<size_t>(m_length));
    std::memcpy(both + m_length, other.m_text != nullptr ? other.m_text : "", static_cast<size_t>(other.m_length));
    joined.Assign(both, m_length + other.m_length);
    TqFree(both);
    return joined;
}

bool xlsStrRep::operator==(const xlsStrRep& other) const
{
    return m_length == other.m_length && (m_length == 0 || std::memcmp(m_text, other.m_text, m_length) == 0);
}

int xlsStrRep::Insert(int pos, char c)
{
    if (pos < 0 || pos > m_length) {
        return m_length;
    }
    auto* made = static_cast<char*>(TqMalloc(m_length + 2));
    if (made == nullptr) {
        Assign("", 0);
        return m_length;
    }
    const char* text = m_text != nullptr ? m_text : "";
    std::memcpy(made, text, static_cast<size_t>(pos));
    made[pos] = c;
    std::memcpy(made + pos + 1, text + pos, static_cast<size_t>(m_length - pos));
    made[m_length + 1] = '\0';
    TqFree(m_text);
    m_text = made;
    return ++m_length;
}

int xlsStrRep::Delete(int pos)
{
    if (pos < 0 || pos >= m_length) {
        return m_length;
    }
    std::memmove(m_text + pos, m_text + pos + 1, static_cast<size_t>(m_length - pos));
    return --m_length;
}

xlsChunk::xlsChunk(const char* text, char separator) : m_separator(separator)
{
    if (text == nullptr) {
        return;
    }
    m_count = 1;
    for (const char* c = text; *c != '\0'; ++c) {
        m_count += *c == separator ? 1 : 0;
    }
    m_parts = new xlsStrRep[static_cast<size_t>(m_count)];
    const char* start = text;
    for (int i = 0; i < m_count; ++i) {
        const char* end = std::strchr(start, separator);
        int n = end != nullptr ? static_cast<int>(end - start) : static_cast<int>(std::strlen(start));
        m_parts[i] = xlsStrRep(start, n);
        start += n + 1;
    }
}

xlsChunk::xlsChunk(const xlsChunk& other) { *this = other; }

xlsChunk& xlsChunk::operator=(const xlsChunk& other)
{
    if (&other == this) {
        return *this;
    }
    delete[] m_parts;
    m_separator = other.m_separator;
    m_count = other.m_count;
    m_parts = m_count > 0 ? new xlsStrRep[static_cast<size_t>(m_count)] : nullptr;
    for (int i = 0; i < m_count; ++i) {
        m_parts[i] = other.m_parts[i];
    }
    return *this;
}

xlsChunk::~xlsChunk() { delete[] m_parts; }

const xlsStrRep& xlsChunk::operator[](int i) const { return i >= 0 && i < m_count ? m_parts[i] : m_fallback; }

bool xlsChunk::operator==(const xlsChunk& other) const
{
    if (m_separator != other.m_separator || m_count != other.m_count) {
        return false;
    }
    for (int i = 0; i < m_count; ++i) {
        if (!(m_parts[i] == other.m_parts[i])) {
            return false;
        }
    }
    return true;
}

xlsChunk xlsChunk::operator+(const xlsChunk& other) const
{
    xlsChunk joined(*this);
    for (int i = 0; i < other.m_count; ++i) {
        joined.Add(joined.m_count, other.m_parts[i]);
    }
    return joined;
}

xlsStrRep xlsChunk::Str() const
{
    xlsStrRep text;
    const xlsStrRep separator(&m_separator, 1);
    for (int i = 0; i < m_count; ++i) {
        text = i > 0 ? text + separator + m_parts[i] : m_parts[i];
    }
    return text;
}

void xlsChunk::Replace(int i, const xlsStrRep& part)
{
    if (i >= 0 && i < m_count) {
        m_parts[i] = part;
    }
}

void xlsChunk::Add(int i, const xlsStrRep& part)
{
    i = i < 0 ? 0 : (i > m_count ? m_count : i);
    auto* parts = new xlsStrRep[static_cast<size_t>(m_count + 1)];
    for (int k = 0, from = 0; k <= m_count; ++k) {
        parts[k] = k == i ? part : m_parts[from++];
    }
    delete[] m_parts;
    m_parts = parts;
    ++m_count;
}

void xlsChunk::Delete(int i)
{
    if (i < 0 || i >= m_count) {
        return;
    }
    for (int k = i; k + 1 < m_count; ++k) {
        m_parts[k] = m_parts[k + 1];
    }
    --m_count;
}

BArray<BString>* xlsObj::tokenize(const BString* text)
{
    auto* pieces = new BArray<BString>;
    if (text == nullptr) {
        return pieces;
    }
    xlsChunk chunk(text->isEmpty() ? "" : text->latin1(), ';');
    for (int i = 0; i < chunk.count(); ++i) {
        pieces->Add(BString::fromLatin1(chunk[i].text(), chunk[i].length()));
    }
    return pieces;
}
