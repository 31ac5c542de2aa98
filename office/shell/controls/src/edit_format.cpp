#include "controls/edit_format.h"

#include <cstring>

namespace paledit {

namespace {

bool IsCode(char c) { return std::strchr("AaNXxMm", c) != nullptr && c != '\0'; }
bool IsDigit(uint16_t u) { return u >= '0' && u <= '9'; }
bool IsCapital(uint16_t u) { return u >= 'A' && u <= 'Z'; }
bool IsSmall(uint16_t u) { return u >= 'a' && u <= 'z'; }
// Signs: printable ASCII that is neither a letter nor a digit.
bool IsSign(uint16_t u) { return u >= 0x20 && u < 0x7f && !IsDigit(u) && !IsCapital(u) && !IsSmall(u); }

}  // namespace

bool EditFormat::Set(const char* format)
{
    text_.Empty();
    if (format == nullptr) {
        return false;
    }
    const size_t n = std::strlen(format);
    for (size_t k = 0; k < n; ++k) {
        const char c = format[k];
        if (c == '\\') {
            if (++k >= n) {
                return false;
            }
        } else if (c == '*' || (c >= '1' && c <= '9')) {
            // A count stands before the last code only.
            if (k + 2 != n || !IsCode(format[k + 1])) {
                return false;
            }
            ++k;
        } else if (!IsCode(c)) {
            return false;
        }
    }
    text_ = format;
    return true;
}

char EditFormat::CodeAt(int32_t place, bool* literal) const
{
    const char* f = text_.GetBuffer();
    const int32_t n = text_.GetLength();
    int32_t at = 0;
    for (int32_t k = 0; k < n; ++k) {
        *literal = false;
        char c = f[k];
        if (c == '\\') {
            *literal = true;
            c = f[++k];
        } else if (c == '*' || (c >= '1' && c <= '9')) {
            const int32_t count = c == '*' ? -1 : c - '0';
            if (count < 0 || place < at + count) {
                return f[k + 1];
            }
            return 0;
        }
        if (at == place) {
            return c;
        }
        ++at;
    }
    return 0;
}

bool EditFormat::Accepts(int32_t place, uint16_t unit) const
{
    if (IsEmpty()) {
        return true;
    }
    bool literal = false;
    const char code = CodeAt(place, &literal);
    if (code == 0) {
        return false;
    }
    if (literal) {
        return unit == static_cast<unsigned char>(code);
    }
    switch (code) {
        case 'A': return IsCapital(unit) || IsSign(unit);
        case 'a': return IsSmall(unit) || IsSign(unit);
        case 'N': return IsDigit(unit);
        case 'X': return IsCapital(unit) || IsDigit(unit) || IsSign(unit);
        case 'x': return IsSmall(unit) || IsDigit(unit) || IsSign(unit);
        default: return true;
    }
}

int32_t EditFormat::MaxLength() const
{
    if (IsEmpty()) {
        return -1;
    }
    const char* f = text_.GetBuffer();
    const int32_t n = text_.GetLength();
    int32_t length = 0;
    for (int32_t k = 0; k < n; ++k) {
        if (f[k] == '*') {
            return -1;
        }
        if (f[k] >= '1' && f[k] <= '9') {
            return length + (f[k] - '0');
        }
        if (f[k] == '\\') {
            ++k;
        }
        ++length;
    }
    return length;
}

}  // namespace paledit
