// The component layer's byte string: a three-character inline buffer that grows on the
// component heap to capacities of the form 8k - 1 (never doubling, never shrinking), always
// followed by a zero byte. Copies never share storage.
#pragma once

#include <cstdarg>
#include <cstdint>

class tqcCString {
public:
    tqcCString() = default;
    tqcCString(const char* text) { Assign(text); }
    tqcCString(const char* text, int n) { Assign(text, n); }
    tqcCString(const tqcCString& other) { Assign(other); }
    explicit tqcCString(long value) { Long2Str(value); }
    explicit tqcCString(char c);
    ~tqcCString();

    void Assign(const char* text);
    void Assign(const char* text, int n);
    void Assign(const tqcCString& other) { Assign(other.GetBuffer(), static_cast<int>(other.length_)); }
    void Assign(const tqcCString& other, int n) { Assign(other.GetBuffer(), n); }
    tqcCString& operator=(const char* text);
    tqcCString& operator=(const tqcCString& other);

    void Append(const char* text);
    void Append(const char* text, int n);
    void Append(const tqcCString& other) { Append(other.GetBuffer(), static_cast<int>(other.length_)); }
    void Append(const tqcCString& other, int n) { Append(other.GetBuffer(), n); }
    void Append(char c);
    tqcCString& operator+=(const char* text);
    tqcCString& operator+=(const tqcCString& other);
    tqcCString operator+(const char* text) const;
    tqcCString operator+(const tqcCString& other) const;

    bool IsEmpty() const { return length_ == 0; }
    const char* GetBuffer() const { return capacity_ < 4 ? inline_ : heap_; }
    char* GetBuffer() { return capacity_ < 4 ? inline_ : heap_; }
    operator const char*() const { return GetBuffer(); }
    int GetLength() const { return static_cast<int>(length_); }
    uint32_t Capacity() const { return capacity_; }
    // Zeroes the bytes in use; the buffer stays.
    void Empty();

    int Compare(const char* text) const;
    int Compare(const tqcCString& other) const { return Compare(other.GetBuffer()); }
    bool operator==(const char* text) const { return Compare(text) == 0; }
    bool operator!=(const char* text) const { return Compare(text) != 0; }
    int Find(const char* text, int start) const;
    int Find(const tqcCString& other, int start) const { return Find(other.GetBuffer(), start); }
    void TrimLeft();
    void TrimRight();
    void Trim();
    // The byte at pos (the terminator at the length), else 0.
    char operator[](int pos) const { return CharAt(pos); }
    char CharAt(int pos) const;
    // 1 for pos below the length.
    int SetAt(char c, int pos);
    void ToLowerCase();
    void ToUpperCase();
    // Every white-space byte becomes a space and each run of them one space.
    void WhitespaceCompress();
    // n zero bytes: grows when the capacity is below n (the old text is not kept).
    void SetCapacity(int n);
    void SetLength(int n) { SetCapacity(n); }
    void Long2Str(long value);
    // Appends to `out` at most n bytes from pos: the count, 0 for n above 1 MiB or pos past the end.
    int Mid(tqcCString& out, int pos, int n) const;
    tqcCString Mid(int pos, int n) const;
    // -1 when a byte is not a decimal digit, else the number.
    int IsDecimal() const;
    // Replaces every `from` in `text` by `to`: the count.
    static int Replace(char* text, char from, char to);
    // The string's own small printf: d and x (with width and the zero flag), f with precision,
    // s; the length is the bound the first pass computed, zero bytes after a shorter text.
    void Format(const char* format, ...);
    // The two passes: an upper bound of the length, and the text into `out`.
    static int FormatN(const char* format, va_list arguments);
    static void FormatS(char* out, const char* format, va_list arguments);

private:
    // Room for n bytes and the terminator, keeping the text when `keep`; false on refusal.
    bool Grow(uint32_t n, bool keep);
    void ToInline();
    // Takes over the heap buffer of `grown`, which is left with this string's old storage.
    void Take(tqcCString& grown);

    uint32_t length_ = 0;
    uint32_t capacity_ = 3;
    union {
        char inline_[8] = {};
        char* heap_;
    };
};
