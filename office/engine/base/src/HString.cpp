#include "ebase/HString.h"

#include <cstring>

#include "ebase/euckrcodec.h"
#include "ebase/tq_alloc.h"
#include "ebase/tq_chars.h"
#include "ebase/tq_text.h"
#include "rt/mem_pool.h"

CHStringNil HafxInitData = {{-1, 0, 0}, {0, 0, 0, 0}};
CHStringData* const HafxDataNil = &HafxInitData.header;
const char* const HafxPchNil = HafxInitData.text;

const char* HAfxGetEmptyString() { return HafxPchNil; }

namespace {

bool IsLocked(const CHStringData* data) { return data->refs < 0 && data != HafxDataNil; }

char FoldCase(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Calls change(i) for every single byte of the text, stepping over double-byte pairs.
template <class Change>
void ForEachSingleByte(char* text, int len, Change change)
{
    for (int i = 0; i < len; ++i) {
        auto byte = static_cast<uint8_t>(text[i]);
        if (byte > 0x80 && i + 1 < len && text[i + 1] != 0) {
            ++i;
            continue;
        }
        change(i);
    }
}

// The next occurrence of `needle` at or after `from`, reading on across embedded 0 bytes.
const char* FindAcrossPieces(const char* from, const char* end, const char* needle)
{
    while (from < end) {
        if (const char* hit = std::strstr(from, needle)) {
            if (hit < end) {
                return hit;
            }
            return nullptr;
        }
        from += std::strlen(from) + 1;
    }
    return nullptr;
}

}  // namespace

// --- storage ---------------------------------------------------------------------------

int CHString::SafeStrlen(const char* s) { return s != nullptr ? static_cast<int>(std::strlen(s)) : 0; }

void CHString::FreeData(CHStringData* data) { TqFree(data); }

void CHString::Release(CHStringData* data)
{
    if (data != HafxDataNil && --data->refs <= 0) {
        FreeData(data);
    }
}

void CHString::Release()
{
    if (m_pchData != nullptr) {
        CHStringData* data = GetData();
        if (data != HafxDataNil && (data->refs <= 1 || --data->refs == 0)) {
            FreeData(data);
        }
    }
    Init();
}

bool CHString::AllocBuffer(int n)
{
    if (n <= 0) {
        Init();
        return true;
    }
    size_t bytes = 0;
    if (!TqSizeAdd(sizeof(CHStringData) + 1, static_cast<size_t>(n), bytes)) {
        TqAllocOrTerminate(0);
        return false;
    }
    auto* data = static_cast<CHStringData*>(TqAllocOrTerminate(bytes));
    if (data == nullptr) {
        return false;
    }
    *data = CHStringData{1, n, n};
    data->data()[n] = '\0';
    m_pchData = data->data();
    return true;
}

bool CHString::Reallocate(int n)
{
    CHString fresh;
    if (!fresh.AllocBuffer(n)) {
        return false;
    }
    int keep = GetLength() < n ? GetLength() : n;
    if (keep > 0) {
        std::memcpy(fresh.m_pchData, m_pchData, static_cast<size_t>(keep));
    }
    if (n > 0) {
        fresh.SetLength(keep);
    }
    Release();
    m_pchData = fresh.m_pchData;
    fresh.Init();
    return true;
}

void CHString::SetLength(int n)
{
    if (!IsNil()) {
        GetData()->len = n;
        m_pchData[n] = '\0';
    }
}

bool CHString::CopyBeforeWrite()
{
    if (GetData()->refs > 1) {
        CHString own;
        if (!own.AllocBuffer(GetLength())) {
            return false;
        }
        std::memcpy(own.m_pchData, m_pchData, static_cast<size_t>(GetLength()) + 1);
        Release();
        m_pchData = own.m_pchData;
        own.Init();
    }
    return true;
}

int CHString::AllocBeforeWrite(int n)
{
    if (IsPrivate() && !IsNil() && GetData()->alloc >= n) {
        return 0;
    }
    CHString fresh;
    if (!fresh.AllocBuffer(n)) {
        return -1;
    }
    Release();
    m_pchData = fresh.m_pchData;
    fresh.Init();
    return 1;
}

bool CHString::AllocCopy(CHString& dest, int n, int start, int extra) const
{
    int total = n + extra;
    if (total == 0) {
        dest.Init();
        return true;
    }
    if (!dest.AllocBuffer(total)) {
        return false;
    }
    std::memcpy(dest.m_pchData, m_pchData + start, static_cast<size_t>(n));
    return true;
}

void CHString::AssignCopy(int n, const char* s)
{
    if (n == 0) {
        Empty();
        return;
    }
    if (AllocBeforeWrite(n) < 0) {
        return;
    }
    std::memmove(m_pchData, s, static_cast<size_t>(n));
    SetLength(n);
}

bool CHString::ConcatCopy(int n1, const char* s1, int n2, const char* s2)
{
    int total = n1 + n2;
    if (total == 0) {
        return true;
    }
    CHString joined;
    if (!joined.AllocBuffer(total)) {
        return false;
    }
    std::memcpy(joined.m_pchData, s1, static_cast<size_t>(n1));
    std::memcpy(joined.m_pchData + n1, s2, static_cast<size_t>(n2));
    Release();
    m_pchData = joined.m_pchData;
    joined.Init();
    return true;
}

void CHString::ConcatInPlace(int n, const char* s)
{
    if (n == 0) {
        return;
    }
    CHStringData* data = GetData();
    if (IsPrivate() && !IsNil() && data->alloc >= data->len + n) {
        std::memcpy(m_pchData + data->len, s, static_cast<size_t>(n));
        SetLength(data->len + n);
        return;
    }
    CHString old(*this);
    ConcatCopy(old.GetLength(), old.m_pchData, n, s);
}

// --- construction and assignment ------------------------------------------------------

CHString::CHString(const char* text)
{
    Init();
    AssignCopy(SafeStrlen(text), text);
}

CHString::CHString(const unsigned char* text) : CHString(reinterpret_cast<const char*>(text)) {}

CHString::CHString(const uint16_t* text)
{
    Init();
    *this = text;
}

CHString::CHString(const CHString& other)
{
    if (IsLocked(other.GetData())) {
        Init();
        AssignCopy(other.GetLength(), other.m_pchData);
        return;
    }
    m_pchData = other.m_pchData;
    if (!other.IsNil()) {
        ++GetData()->refs;
    }
}

CHString& CHString::operator=(const CHString& other)
{
    if (m_pchData == nullptr) {
        Init();
    }
    if (m_pchData == other.m_pchData) {
        return *this;
    }
    if (IsLocked(GetData()) || IsLocked(other.GetData())) {
        AssignCopy(other.GetLength(), other.m_pchData);
        return *this;
    }
    CHStringData* shared = other.GetData();
    if (shared != HafxDataNil) {
        ++shared->refs;
    }
    Release();
    m_pchData = other.m_pchData;
    return *this;
}

CHString& CHString::operator=(char ch)
{
    if (m_pchData == nullptr) {
        Init();
    }
    AssignCopy(1, &ch);
    return *this;
}

CHString& CHString::operator=(const char* text)
{
    if (m_pchData == nullptr) {
        Init();
    }
    AssignCopy(SafeStrlen(text), text);
    return *this;
}

CHString& CHString::operator=(const unsigned char* text) { return *this = reinterpret_cast<const char*>(text); }

CHString& CHString::operator=(const uint16_t* text)
{
    if (m_pchData == nullptr) {
        Init();
    }
    int n = TqWcsLen(text);
    if (n == 0) {
        Empty();
        return *this;
    }
    CHString converted;
    if (n > 0x3fffffff || !converted.AllocBuffer(2 * n)) {
        return *this;
    }
    int bytes = n;
    fromUnicodeSlim(text, converted.m_pchData, bytes);
    converted.SetLength(static_cast<int>(strnlen(converted.m_pchData, static_cast<size_t>(bytes))));
    return *this = converted;
}

// --- access, comparison and search ----------------------------------------------------

void CHString::SetAt(int i, char ch)
{
    if (CopyBeforeWrite()) {
        m_pchData[i] = ch;
    }
}

int CHString::Compare(const char* s) const { return std::strcmp(m_pchData, s != nullptr ? s : ""); }

int CHString::CompareNoCase(const char* s) const
{
    const char* a = m_pchData;
    const char* b = s != nullptr ? s : "";
    for (;; ++a, ++b) {
        char x = FoldCase(*a);
        char y = FoldCase(*b);
        if (x != y || x == '\0') {
            return static_cast<uint8_t>(x) - static_cast<uint8_t>(y);
        }
    }
}

int CHString::Find(char ch, int start) const
{
    if (start < 0 || start >= GetLength()) {
        return -1;
    }
    const char* hit = std::strchr(m_pchData + start, ch);
    return hit != nullptr && ch != '\0' ? static_cast<int>(hit - m_pchData) : -1;
}

int CHString::Find(const char* s, int start) const
{
    if (s == nullptr || start < 0 || start > GetLength()) {
        return -1;
    }
    const char* hit = std::strstr(m_pchData + start, s);
    return hit != nullptr ? static_cast<int>(hit - m_pchData) : -1;
}

int CHString::ReverseFind(char ch) const
{
    const char* hit = std::strrchr(m_pchData, ch);
    return hit != nullptr && ch != '\0' ? static_cast<int>(hit - m_pchData) : -1;
}

int CHString::FindOneOf(const char* set) const
{
    if (set == nullptr || set[0] == '\0') {
        return -1;
    }
    size_t i = std::strcspn(m_pchData, set);
    return m_pchData[i] != '\0' ? static_cast<int>(i) : -1;
}

// --- building --------------------------------------------------------------------------

CHString& CHString::operator+=(char ch)
{
    ConcatInPlace(1, &ch);
    return *this;
}

CHString& CHString::operator+=(const char* s)
{
    ConcatInPlace(SafeStrlen(s), s);
    return *this;
}

CHString& CHString::operator+=(const CHString& s)
{
    CHString keep(s);  // s may be this string
    ConcatInPlace(keep.GetLength(), keep.m_pchData);
    return *this;
}

CHString operator+(const CHString& a, const CHString& b)
{
    CHString joined;
    joined.ConcatCopy(a.GetLength(), a.m_pchData, b.GetLength(), b.m_pchData);
    return joined;
}

CHString operator+(const CHString& a, const char* b)
{
    CHString joined;
    joined.ConcatCopy(a.GetLength(), a.m_pchData, CHString::SafeStrlen(b), b);
    return joined;
}

CHString operator+(const char* a, const CHString& b)
{
    CHString joined;
    joined.ConcatCopy(CHString::SafeStrlen(a), a, b.GetLength(), b.m_pchData);
    return joined;
}

CHString operator+(const CHString& a, char b)
{
    CHString joined;
    joined.ConcatCopy(a.GetLength(), a.m_pchData, 1, &b);
    return joined;
}

CHString operator+(char a, const CHString& b)
{
    CHString joined;
    joined.ConcatCopy(1, &a, b.GetLength(), b.m_pchData);
    return joined;
}

// --- changing --------------------------------------------------------------------------

int CHString::Insert(int pos, const char* s)
{
    int n = SafeStrlen(s);
    int len = GetLength();
    if (n == 0) {
        return len;
    }
    pos = pos < 0 ? 0 : pos > len ? len : pos;
    CHString keep(s);  // s may point into this string
    if (!CopyBeforeWrite() || ((IsNil() || GetData()->alloc < len + n) && !Reallocate(len + n))) {
        return len;
    }
    std::memmove(m_pchData + pos + n, m_pchData + pos, static_cast<size_t>(len - pos));
    std::memcpy(m_pchData + pos, keep.m_pchData, static_cast<size_t>(n));
    SetLength(len + n);
    return len + n;
}

int CHString::Insert(int pos, char ch)
{
    const char text[2] = {ch, '\0'};
    if (ch != '\0') {
        return Insert(pos, text);
    }
    int len = GetLength();
    pos = pos < 0 ? 0 : pos > len ? len : pos;
    if (!CopyBeforeWrite() || ((IsNil() || GetData()->alloc < len + 1) && !Reallocate(len + 1))) {
        return len;
    }
    std::memmove(m_pchData + pos + 1, m_pchData + pos, static_cast<size_t>(len - pos));
    m_pchData[pos] = ch;
    SetLength(len + 1);
    return len + 1;
}

int CHString::Delete(int pos, int n)
{
    int len = GetLength();
    pos = pos < 0 ? 0 : pos;
    if (pos < len && n > 0 && CopyBeforeWrite()) {
        n = n > len - pos ? len - pos : n;
        std::memmove(m_pchData + pos, m_pchData + pos + n, static_cast<size_t>(len - pos - n));
        SetLength(len - n);
    }
    return len;
}

int CHString::Remove(char ch)
{
    int len = GetLength();
    if (len == 0 || !CopyBeforeWrite()) {
        return 0;
    }
    int kept = 0;
    for (int i = 0; i < len; ++i) {
        auto byte = static_cast<uint8_t>(m_pchData[i]);
        if (byte > 0x80 && i + 1 < len && m_pchData[i + 1] != 0) {
            m_pchData[kept++] = m_pchData[i++];
            m_pchData[kept++] = m_pchData[i];
        } else if (m_pchData[i] != ch) {
            m_pchData[kept++] = m_pchData[i];
        }
    }
    SetLength(kept);
    return len - kept;
}

int CHString::Replace(char oldCh, char newCh)
{
    if (oldCh == newCh || Find(oldCh) < 0 || !CopyBeforeWrite()) {
        return 0;
    }
    int count = 0;
    for (int i = 0; i < GetLength(); ++i) {
        if (m_pchData[i] == oldCh) {
            m_pchData[i] = newCh;
            ++count;
        }
    }
    return count;
}

int CHString::Replace(const char* oldText, const char* newText)
{
    int oldLength = SafeStrlen(oldText);
    if (oldLength == 0) {
        return 0;
    }
    int newLength = SafeStrlen(newText);
    const char* end = m_pchData + GetLength();
    int count = 0;
    for (const char* hit = FindAcrossPieces(m_pchData, end, oldText); hit != nullptr;
         hit = FindAcrossPieces(hit + oldLength, end, oldText)) {
        ++count;
    }
    if (count == 0) {
        return 0;
    }
    int64_t total = GetLength() + int64_t{newLength - oldLength} * count;
    if (total > 0x7ffffff0) {
        TqAllocOrTerminate(0);
        return 0;
    }
    CHString keepNew(newText);  // newText may point into this string
    CHString result;
    if (!result.AllocBuffer(static_cast<int>(total)) && total > 0) {
        return 0;
    }
    char* out = result.m_pchData;
    const char* from = m_pchData;
    for (const char* hit = FindAcrossPieces(from, end, oldText); hit != nullptr;
         hit = FindAcrossPieces(from, end, oldText)) {
        std::memcpy(out, from, static_cast<size_t>(hit - from));
        out += hit - from;
        std::memcpy(out, keepNew.m_pchData, static_cast<size_t>(newLength));
        out += newLength;
        from = hit + oldLength;
    }
    std::memcpy(out, from, static_cast<size_t>(end - from));
    if (IsPrivate() && !IsNil() && GetData()->alloc >= total) {
        std::memcpy(m_pchData, result.m_pchData, static_cast<size_t>(total));
        SetLength(static_cast<int>(total));
    } else {
        Release();
        m_pchData = result.m_pchData;
        result.Init();
    }
    return count;
}

void CHString::MakeLower()
{
    if (CopyBeforeWrite()) {
        ForEachSingleByte(m_pchData, GetLength(), [this](int i) {
            if (m_pchData[i] >= 'A' && m_pchData[i] <= 'Z') {
                m_pchData[i] = static_cast<char>(m_pchData[i] - 'A' + 'a');
            }
        });
    }
}

void CHString::MakeUpper()
{
    if (CopyBeforeWrite()) {
        ForEachSingleByte(m_pchData, GetLength(), [this](int i) {
            if (m_pchData[i] >= 'a' && m_pchData[i] <= 'z') {
                m_pchData[i] = static_cast<char>(m_pchData[i] - 'a' + 'A');
            }
        });
    }
}

template <class Drop>
void CHString::TrimLeftWhile(Drop drop)
{
    int len = GetLength();
    int n = 0;
    while (n < len && drop(m_pchData[n])) {
        ++n;
    }
    if (n > 0 && CopyBeforeWrite()) {
        std::memmove(m_pchData, m_pchData + n, static_cast<size_t>(len - n));
        SetLength(len - n);
    }
}

template <class Drop>
void CHString::TrimRightWhile(Drop drop)
{
    int len = GetLength();
    int n = len;
    while (n > 0 && drop(m_pchData[n - 1])) {
        --n;
    }
    if (n < len && CopyBeforeWrite()) {
        SetLength(n);
    }
}

namespace {

bool IsSpaceByte(char c) { return TqIsSpace(static_cast<uint8_t>(c)) != 0; }

bool InSet(const char* set, char c) { return c != '\0' && std::strchr(set, c) != nullptr; }

}  // namespace

void CHString::TrimLeft() { TrimLeftWhile(IsSpaceByte); }
void CHString::TrimRight() { TrimRightWhile(IsSpaceByte); }
void CHString::TrimLeft(char ch)
{
    TrimLeftWhile([ch](char c) { return c == ch; });
}
void CHString::TrimRight(char ch)
{
    TrimRightWhile([ch](char c) { return c == ch; });
}

void CHString::TrimLeft(const char* set)
{
    if (set != nullptr && set[0] != '\0') {
        TrimLeftWhile([set](char c) { return InSet(set, c); });
    }
}

void CHString::TrimRight(const char* set)
{
    if (set != nullptr && set[0] != '\0') {
        TrimRightWhile([set](char c) { return InSet(set, c); });
    }
}

void CHString::Empty()
{
    if (GetLength() == 0 && !IsLocked(GetData())) {
        return;
    }
    if (IsLocked(GetData())) {
        SetLength(0);
        return;
    }
    Release();
}

// --- sub-strings -----------------------------------------------------------------------

CHString CHString::Mid(int start, int n) const
{
    int len = GetLength();
    start = start < 0 ? 0 : start;
    n = n < 0 ? 0 : n;
    if (start > len) {
        return CHString();
    }
    n = n > len - start ? len - start : n;
    if (start == 0 && n == len) {
        return *this;
    }
    CHString part;
    AllocCopy(part, n, start, 0);
    return part;
}

CHString CHString::Mid(int start) const { return Mid(start, GetLength() - (start < 0 ? 0 : start)); }

CHString CHString::Left(int n) const
{
    n = n < 0 ? 0 : n;
    if (n >= GetLength()) {
        return *this;
    }
    CHString part;
    AllocCopy(part, n, 0, 0);
    return part;
}

CHString CHString::Right(int n) const
{
    n = n < 0 ? 0 : n;
    if (n >= GetLength()) {
        return *this;
    }
    CHString part;
    AllocCopy(part, n, GetLength() - n, 0);
    return part;
}

// --- buffer access ---------------------------------------------------------------------

char* CHString::GetBuffer(int n)
{
    if (IsPrivate() && !IsNil() && GetData()->alloc >= n) {
        return m_pchData;
    }
    int room = n > GetLength() ? n : GetLength();
    if (room == 0) {
        return m_pchData;
    }
    int len = GetLength();
    if (Reallocate(room)) {
        SetLength(len);
    }
    return m_pchData;
}

char* CHString::GetBufferSetLength(int n)
{
    char* buffer = GetBuffer(n);
    if (!IsNil() && n >= 0 && n <= GetData()->alloc) {
        SetLength(n);
    }
    return buffer;
}

void CHString::ReleaseBuffer(int n)
{
    if (IsNil() || !CopyBeforeWrite()) {
        return;
    }
    int alloc = GetData()->alloc;
    if (n < 0) {
        n = static_cast<int>(strnlen(m_pchData, static_cast<size_t>(alloc)));
    }
    SetLength(n > alloc ? alloc : n);
}

char* CHString::LockBuffer()
{
    char* buffer = GetBuffer(0);
    if (!IsNil()) {
        GetData()->refs = -1;
    }
    return buffer;
}

void CHString::UnlockBuffer()
{
    if (!IsNil()) {
        GetData()->refs = 1;
    }
}

void CHString::FreeExtra()
{
    if (!IsNil() && GetData()->alloc != GetData()->len) {
        int len = GetLength();
        if (Reallocate(len) && len > 0) {
            SetLength(len);
        }
    }
}
