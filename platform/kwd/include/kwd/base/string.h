#pragma once

#include <string>

#include "kwd/base/object.h"
#include "kwd/result.h"

namespace Kwd::Base {

// Text as UTF-16 code units. Indices and lengths count units. GetPointer gives the text as
// the host's wide characters (one per code point) for "%ls" and "%S" in formats.
class String : public Object {
public:
    String();
    String(const wchar_t* text);
    String(const char* utf8);
    String(const char16_t* text);
    String(wchar_t ch);
    String(const String& other);
    String(String&& other) noexcept;
    explicit String(std::u16string units);
    ~String() override;

    String& operator=(const String& other);
    String& operator=(String&& other) noexcept;
    String& operator=(const wchar_t* text);
    String& operator=(const char* utf8);
    String& operator+=(const String& other);
    String& operator+=(wchar_t ch);

    wchar_t operator[](int index) const;
    friend String operator+(const String& lhs, const String& rhs);
    friend bool operator==(const String& lhs, const String& rhs) { return lhs.units_ == rhs.units_; }
    friend bool operator!=(const String& lhs, const String& rhs) { return !(lhs == rhs); }
    friend bool operator<(const String& lhs, const String& rhs) { return lhs.units_ < rhs.units_; }

    int GetLength() const { return static_cast<int>(units_.size()); }
    bool IsEmpty() const { return units_.empty(); }
    void Clear();

    result Append(const String& text);
    result Append(const wchar_t* text);
    result Append(const char* utf8);
    result Append(wchar_t ch);
    result Append(char ch);
    result Append(int value);
    result Append(long value);
    result Append(long long value);
    result Append(double value);

    result Insert(const String& text, int index);
    result Insert(wchar_t ch, int index);
    result Remove(int startIndex, int count);
    result Replace(const String& original, const String& replacement);
    result Replace(const String& original, const String& replacement, int startIndex);
    void Replace(wchar_t original, wchar_t replacement);
    result SetCharAt(wchar_t ch, int index);
    result GetCharAt(int index, wchar_t& ch) const;
    result SetLength(int length);

    // E_OBJ_NOT_FOUND when absent, E_OUT_OF_RANGE for a start outside the text.
    result IndexOf(const String& text, int startIndex, int& index) const;
    result IndexOf(wchar_t ch, int startIndex, int& index) const;
    result LastIndexOf(const String& text, int startIndex, int& index) const;
    result LastIndexOf(wchar_t ch, int startIndex, int& index) const;
    bool Contains(const String& text) const;
    bool StartsWith(const String& text, int startIndex) const;
    bool EndsWith(const String& text) const;

    result SubString(int startIndex, String& out) const;
    result SubString(int startIndex, int length, String& out) const;

    // Case folding is the ASCII letters' plus the rest of Unicode's simple mappings the C
    // library knows for the code point.
    result ToUpper(String& out) const;
    result ToLower(String& out) const;
    void ToUpperCase();
    void ToLowerCase();
    void Trim();

    int CompareTo(const String& other) const;
    static int Compare(const String& lhs, const String& rhs);
    bool Equals(const String& other, bool caseSensitive) const;
    bool Equals(const Object& other) const override;
    int GetHashCode() const override;

    // A printf-style text of at most `length` characters; "%ls" and "%S" take wide strings.
    result Format(int length, const wchar_t* format, ...);

    const wchar_t* GetPointer() const;
    const std::u16string& GetUnits() const { return units_; }
    std::string ToUtf8() const;

private:
    void Changed();

    std::u16string units_;
    mutable std::wstring wide_;
    mutable bool wideValid_ = false;
};

}  // namespace Kwd::Base
