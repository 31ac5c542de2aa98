// The byte string's printf: one pass bounds the length, a second writes the text.
#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/tqcCString.h"

namespace {

struct Piece {
    bool zero = false;
    int width = 0;
    int precision = 0;
    char conversion = 0;
};

// A width or precision: '*' takes the next int argument, else the digits there are read.
int ReadCount(const char*& p, va_list& arguments)
{
    if (*p == '*') {
        ++p;
        return va_arg(arguments, int);
    }
    const int value = std::atoi(p);
    while (*p >= '0' && *p <= '9') {
        ++p;
    }
    return value;
}

// Reads the directive after a '%': the zero flag, width ('*' or digits; a sign is read but
// left where the conversion is looked for), precision, and the conversion byte.
const char* ReadPiece(const char* p, Piece& piece, va_list& arguments)
{
    if (*p == '0') {
        piece.zero = true;
        ++p;
    }
    piece.width = ReadCount(p, arguments);
    if (*p == '.') {
        ++p;
        piece.precision = ReadCount(p, arguments);
    }
    // A width from the arguments below 0 would print wider than the first pass counted, and a
    // precision below 0 would count less: both are taken as their size and 0.
    piece.width = piece.width < 0 ? (piece.width == INT32_MIN ? 0 : -piece.width) : piece.width;
    piece.precision = piece.precision < 0 ? 0 : piece.precision;
    piece.width = std::min(piece.width, 4096);
    piece.precision = std::min(piece.precision, 4096);
    piece.conversion = *p;
    return *p != '\0' ? p + 1 : p;
}

// The radix-10 text of value (a sign for negatives) or the radix-16 text of its bit pattern.
std::string Digits(int value, int radix)
{
    char text[16];
    if (radix == 10) {
        std::snprintf(text, sizeof text, "%d", value);
    } else {
        std::snprintf(text, sizeof text, "%x", static_cast<unsigned>(value));
    }
    return text;
}

// The text of one piece; false for a conversion outside the language.
bool Render(const Piece& piece, va_list& arguments, std::string& out)
{
    char text[8192 + 64];
    switch (piece.conversion) {
        case 'd':
        case 'D':
        case 'x':
        case 'X': {
            const int value = va_arg(arguments, int);
            const bool hex = piece.conversion == 'x' || piece.conversion == 'X';
            if (piece.width != 0) {
                std::snprintf(text, sizeof text, hex ? "%*x" : "%*d", piece.width, value);
                out = text;
            } else {
                out = Digits(value, hex ? 16 : 10);
            }
            break;
        }
        case 'f':
        case 'F': {
            const double value = va_arg(arguments, double);
            if (piece.width != 0) {
                piece.precision != 0 ? std::snprintf(text, sizeof text, "%*.*f", piece.width, piece.precision, value)
                                     : std::snprintf(text, sizeof text, "%*f", piece.width, value);
            } else {
                piece.precision != 0 ? std::snprintf(text, sizeof text, "%.*f", piece.precision, value)
                                     : std::snprintf(text, sizeof text, "%f", value);
            }
            out = text;
            break;
        }
        case 's':
        case 'S': {
            const char* value = va_arg(arguments, const char*);
            if (value == nullptr) {
                value = "(NULL)";
            }
            // Padded here, not through the fixed buffer, which would cut a long text.
            const size_t length = std::strlen(value);
            out.assign(length < static_cast<size_t>(piece.width) ? piece.width - length : 0, ' ');
            out += value;
            return true;
        }
        default: return false;
    }
    if (piece.zero) {
        for (char& c : out) {
            c = c == ' ' ? '0' : c;
        }
    }
    return true;
}

int Bound(const Piece& piece, va_list& arguments)
{
    switch (piece.conversion) {
        case 'd':
        case 'D':
        case 'x':
        case 'X': {
            const int value = va_arg(arguments, int);
            const int digits =
                static_cast<int>(Digits(value, piece.conversion == 'd' || piece.conversion == 'D' ? 10 : 16).size());
            return std::max(digits, piece.width + piece.precision);
        }
        case 'f':
        case 'F': {
            const double value = va_arg(arguments, double);
            return std::snprintf(nullptr, 0, "%*.*f", piece.width != 0 ? piece.width : 33,
                                 piece.precision != 0 ? piece.precision + 6 : 13, value);
        }
        case 's':
        case 'S': {
            const char* value = va_arg(arguments, const char*);
            const int length = value != nullptr ? static_cast<int>(std::strlen(value)) : 6;
            return std::max(length, piece.width);
        }
        default: return 0;
    }
}

}  // namespace

int tqcCString::FormatN(const char* format, va_list arguments)
{
    va_list walk;
    va_copy(walk, arguments);
    int total = 0;
    for (const char* p = format; p != nullptr && *p != '\0';) {
        if (*p != '%') {
            ++total;
            ++p;
            continue;
        }
        if (p[1] == '%') {
            ++total;
            p += 2;
            continue;
        }
        Piece piece;
        p = ReadPiece(p + 1, piece, walk);
        total += Bound(piece, walk);
    }
    va_end(walk);
    return total;
}

void tqcCString::FormatS(char* out, const char* format, va_list arguments)
{
    va_list walk;
    va_copy(walk, arguments);
    char* at = out;
    for (const char* p = format; p != nullptr && *p != '\0';) {
        if (*p != '%') {
            *at++ = *p++;
            continue;
        }
        if (p[1] == '%') {
            *at++ = '%';
            p += 2;
            continue;
        }
        Piece piece;
        p = ReadPiece(p + 1, piece, walk);
        std::string text;
        if (Render(piece, walk, text)) {
            std::memcpy(at, text.data(), text.size());
            at += text.size();
        }
    }
    *at = '\0';
    va_end(walk);
}

void tqcCString::Format(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    const int bound = FormatN(format, arguments);
    SetLength(bound);
    if (GetLength() == bound) {
        FormatS(GetBuffer(), format, arguments);
    }
    va_end(arguments);
}
