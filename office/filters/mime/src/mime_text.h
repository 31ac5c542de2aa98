// Small text tests the part parser and the decoder share.
#pragma once

#include <cstring>
#include <string>

#include "ebase/HString.h"

namespace mime_text {

inline bool StartsNoCase(const CHString& line, const char* prefix)
{
    const int n = static_cast<int>(std::strlen(prefix));
    return line.GetLength() >= n && line.Left(n).CompareNoCase(prefix) == 0;
}

inline CHString Lowered(CHString text)
{
    text.MakeLower();
    return text;
}

// The value of a hexadecimal digit of either case, -1 for any other byte.
inline int HexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// A header value and the lines folded into it. CHString grows to the exact length on each
// append, which makes a value folded over many lines quadratic to build: this grows as
// std::string does, and the value is handed over once the header is read.
class FoldedValue {
public:
    void Set(const CHString& value)
    {
        text_.assign(static_cast<const char*>(value), static_cast<size_t>(value.GetLength()));
        seen_ = true;
    }
    void Fold(const CHString& line)
    {
        text_ += "\r\n";
        text_.append(static_cast<const char*>(line), static_cast<size_t>(line.GetLength()));
    }
    bool IsEmpty() const { return text_.empty(); }
    // The value into `target`, which keeps what it held when the header had no such line.
    void HandTo(CHString& target) const
    {
        if (seen_) {
            target = text_.c_str();
        }
    }

private:
    std::string text_;
    bool seen_ = false;
};

}  // namespace mime_text
