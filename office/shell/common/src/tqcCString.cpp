#include "common/tqcCString.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <cstring>

#include "common/component_heap.h"
#include "common/tqcCStrUtil.h"

tqcCString::tqcCString(char c)
{
    if (c != '\0') {
        Append(c);
    }
}

tqcCString::~tqcCString()
{
    if (capacity_ >= 4) {
        common_IHeapInl_Free(heap_);
    }
}

void tqcCString::ToInline()
{
    if (capacity_ >= 4) {
        common_IHeapInl_Free(heap_);
    }
    capacity_ = 3;
    length_ = 0;
    std::memset(inline_, 0, sizeof inline_);
}

void tqcCString::Take(tqcCString& grown)
{
    // Only a heap buffer is taken over; the other string gets ours to free.
    std::swap(length_, grown.length_);
    std::swap(capacity_, grown.capacity_);
    char* mine = heap_;
    heap_ = grown.heap_;
    grown.heap_ = mine;
    if (grown.capacity_ < 4) {
        grown.ToInline();
    }
}

bool tqcCString::Grow(uint32_t n, bool keep)
{
    if (n <= capacity_) {
        return true;
    }
    if (n > 0x7FFFFFF0u) {
        return false;
    }
    const uint32_t bytes = (n & ~7u) + 8;
    auto* grown = static_cast<char*>(common_IHeapInl_Alloc(static_cast<int>(bytes)));
    if (grown == nullptr) {
        return false;
    }
    std::memset(grown, 0, bytes);
    if (keep) {
        std::memcpy(grown, GetBuffer(), length_);
    }
    if (capacity_ >= 4) {
        common_IHeapInl_Free(heap_);
    }
    heap_ = grown;
    capacity_ = n | 7;
    return true;
}

void tqcCString::Assign(const char* text) { Assign(text, text != nullptr ? static_cast<int>(std::strlen(text)) : 0); }

void tqcCString::Assign(const char* text, int n)
{
    if (text == nullptr || text[0] == '\0' || n <= 0) {
        Empty();
        return;
    }
    const auto count = static_cast<uint32_t>(n);
    if (count > capacity_) {
        // A new buffer: the text may lie in the old one.
        tqcCString copy;
        if (!copy.Grow(count, false)) {
            ToInline();
            return;
        }
        std::memcpy(copy.GetBuffer(), text, count);
        copy.length_ = count;
        Take(copy);
        return;
    }
    std::memmove(GetBuffer(), text, count);
    std::memset(GetBuffer() + count, 0, capacity_ + 1 - count);
    length_ = count;
}

tqcCString& tqcCString::operator=(const char* text)
{
    Assign(text);
    return *this;
}

tqcCString& tqcCString::operator=(const tqcCString& other)
{
    if (this != &other) {
        Assign(other);
    }
    return *this;
}

void tqcCString::Append(const char* text) { Append(text, text != nullptr ? static_cast<int>(std::strlen(text)) : 0); }

void tqcCString::Append(const char* text, int n)
{
    if (text == nullptr || n <= 0) {
        return;
    }
    const auto count = static_cast<uint32_t>(n);
    if (length_ + count > capacity_) {
        tqcCString grown;
        if (!grown.Grow(length_ + count, false)) {
            return;
        }
        std::memcpy(grown.GetBuffer(), GetBuffer(), length_);
        std::memcpy(grown.GetBuffer() + length_, text, count);
        grown.length_ = length_ + count;
        Take(grown);
        return;
    }
    std::memmove(GetBuffer() + length_, text, count);
    length_ += count;
    GetBuffer()[length_] = '\0';
}

void tqcCString::Append(char c)
{
    if (c != '\0') {
        Append(&c, 1);
    }
}

tqcCString& tqcCString::operator+=(const char* text)
{
    Append(text);
    return *this;
}

tqcCString& tqcCString::operator+=(const tqcCString& other)
{
    Append(other);
    return *this;
}

tqcCString tqcCString::operator+(const char* text) const
{
    tqcCString sum(*this);
    sum.Append(text);
    return sum;
}

tqcCString tqcCString::operator+(const tqcCString& other) const
{
    tqcCString sum(*this);
    sum.Append(other);
    return sum;
}

void tqcCString::Empty()
{
    std::memset(GetBuffer(), 0, length_);
    length_ = 0;
}

int tqcCString::Compare(const char* text) const { return std::strcmp(GetBuffer(), text != nullptr ? text : ""); }

int tqcCString::Find(const char* text, int start) const { return tqcCStrUtil::FindString(GetBuffer(), text, start); }

void tqcCString::TrimLeft()
{
    int len = static_cast<int>(length_);
    tqcCStrUtil::TrimLeft(GetBuffer(), len);
    length_ = static_cast<uint32_t>(len);
}

void tqcCString::TrimRight()
{
    int len = static_cast<int>(length_);
    tqcCStrUtil::TrimRight(GetBuffer(), len);
    length_ = static_cast<uint32_t>(len);
}

void tqcCString::Trim()
{
    TrimLeft();
    TrimRight();
}

char tqcCString::CharAt(int pos) const
{
    return pos >= 0 && static_cast<uint32_t>(pos) <= length_ ? GetBuffer()[pos] : '\0';
}

int tqcCString::SetAt(char c, int pos)
{
    if (pos < 0 || static_cast<uint32_t>(pos) >= length_) {
        return 0;
    }
    GetBuffer()[pos] = c;
    return 1;
}

void tqcCString::ToLowerCase() { tqcCStrUtil::UpperToLower(GetBuffer()); }

void tqcCString::ToUpperCase() { tqcCStrUtil::LowerToUpper(GetBuffer()); }

void tqcCString::WhitespaceCompress()
{
    if (length_ == 0) {
        return;
    }
    char* text = GetBuffer();
    uint32_t out = 0;
    bool inRun = false;
    for (uint32_t k = 0; k < length_; ++k) {
        if (tqcCStrUtil::IsWhiteSpace(text[k])) {
            if (!inRun) {
                text[out++] = ' ';
            }
            inRun = true;
        } else {
            text[out++] = text[k];
            inRun = false;
        }
    }
    std::memset(text + out, 0, length_ - out);
    length_ = static_cast<uint32_t>(std::strlen(text));
}

void tqcCString::SetCapacity(int n)
{
    if (n < 0 || !Grow(static_cast<uint32_t>(n), false)) {
        return;
    }
    std::memset(GetBuffer(), 0, static_cast<size_t>(n) + 1);
    length_ = static_cast<uint32_t>(n);
}

void tqcCString::Long2Str(long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    Assign(text);
}

int tqcCString::Mid(tqcCString& out, int pos, int n) const
{
    if (n > 0x100000 || pos < 0 || static_cast<uint32_t>(pos) > length_ || n <= 0) {
        return 0;
    }
    const int count = std::min(n, static_cast<int>(length_) - pos);
    out.Append(GetBuffer() + pos, count);
    return count;
}

tqcCString tqcCString::Mid(int pos, int n) const
{
    tqcCString part;
    Mid(part, pos, n);
    return part;
}

int tqcCString::IsDecimal() const
{
    for (uint32_t k = 0; k < length_; ++k) {
        if (!tqcCStrUtil::IsDecimal(GetBuffer()[k])) {
            return -1;
        }
    }
    int value = 0;
    for (uint32_t k = 0; k < length_; ++k) {
        value = static_cast<int>(static_cast<uint32_t>(value) * 10 + static_cast<uint32_t>(GetBuffer()[k] - '0'));
    }
    return value;
}

int tqcCString::Replace(char* text, char from, char to)
{
    int count = 0;
    for (char* p = text; p != nullptr && *p != '\0'; ++p) {
        if (*p == from) {
            *p = to;
            ++count;
        }
    }
    return count;
}
