// The wide formatted print of the proxies: flags, width, precision, the numeric conversions,
// wide strings, and the address forms "a" (four decimal groups) and "la"/"lA" (six hex pairs).
#include <algorithm>
#include <climits>
#include <cstdint>

#include "framework/proxy_pal.h"

namespace {

// The most units a width or a precision pads to: the caller's buffer has no size here, so a
// count from the arguments (or an overlong one in the format) must not decide how far we write.
constexpr int kMostPadding = 4096;

constexpr char kLower[] = "0123456789abcdefghijklmnopqrstuvwxyz";
constexpr char kUpper[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

struct Directive {
    bool left = false;
    bool plus = false;
    bool space = false;
    bool alternate = false;
    bool zero = false;
    int width = 0;
    int precision = -1;
    bool longForm = false;
};

class Writer {
public:
    explicit Writer(uint16_t* out) : out_(out) {}
    void Put(uint16_t unit) { out_[count_++] = unit; }
    void Repeat(uint16_t unit, int n)
    {
        for (; n > 0; --n) {
            Put(unit);
        }
    }
    void Ascii(const char* text, int n)
    {
        for (int k = 0; k < n; ++k) {
            Put(static_cast<uint16_t>(text[k]));
        }
    }
    int Count() const { return count_; }
    void End() { out_[count_] = 0; }

private:
    uint16_t* out_;
    int count_ = 0;
};

// The number: sign and prefix, padding, precision zeros, digits (wnumber).
void Number(Writer& w, uint64_t value, bool negative, int base, Directive directive, bool upper)
{
    if (base < 2 || base > 36) {
        return;
    }
    const char* digits = upper ? kUpper : kLower;
    char text[72];
    int n = 0;
    do {
        text[n++] = digits[value % static_cast<uint64_t>(base)];
        value /= static_cast<uint64_t>(base);
    } while (value != 0);
    char sign = 0;
    if (negative) {
        sign = '-';
    } else if (directive.plus) {
        sign = '+';
    } else if (directive.space) {
        sign = ' ';
    }
    const char* prefix = "";
    if (directive.alternate && base == 8) {
        prefix = "0";
    } else if (directive.alternate && base == 16) {
        prefix = upper ? "0X" : "0x";
    }
    const int prefixLength = prefix[0] == 0 ? 0 : (prefix[1] == 0 ? 1 : 2);
    const int precisionZeros = directive.precision > n ? directive.precision - n : 0;
    int pad = directive.width - n - precisionZeros - prefixLength - (sign != 0 ? 1 : 0);
    if (!directive.left && !directive.zero) {
        w.Repeat(' ', pad);
        pad = 0;
    }
    if (sign != 0) {
        w.Put(static_cast<uint16_t>(sign));
    }
    w.Ascii(prefix, prefixLength);
    if (!directive.left) {
        w.Repeat('0', pad);
        pad = 0;
    }
    w.Repeat('0', precisionZeros);
    while (n > 0) {
        w.Put(static_cast<uint16_t>(text[--n]));
    }
    w.Repeat(' ', pad);
}

// "a": four decimal groups joined by "."; "la"/"lA": six two-digit hex groups joined by ":".
void Address(Writer& w, const uint16_t* values, Directive directive, bool upper)
{
    char text[32];
    int n = 0;
    const int groups = directive.longForm ? 6 : 4;
    for (int g = 0; g < groups; ++g) {
        if (g > 0) {
            text[n++] = directive.longForm ? ':' : '.';
        }
        const uint32_t v = values != nullptr ? values[g] : 0;
        if (directive.longForm) {
            const char* digits = upper ? kUpper : kLower;
            text[n++] = digits[(v >> 4) & 0xF];
            text[n++] = digits[v & 0xF];
        } else {
            char decimal[8];
            int d = 0;
            uint32_t rest = v;
            do {
                decimal[d++] = static_cast<char>('0' + rest % 10);
                rest /= 10;
            } while (rest != 0);
            while (d > 0) {
                text[n++] = decimal[--d];
            }
        }
    }
    const int pad = directive.width - n;
    if (!directive.left) {
        w.Repeat(' ', pad);
    }
    w.Ascii(text, n);
    if (directive.left) {
        w.Repeat(' ', pad);
    }
}

int ReadNumber(const uint16_t*& p)
{
    int value = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        value = std::min(value * 10 + (*p - '0'), kMostPadding);
    }
    return value;
}

// A width or a precision from the arguments, as its size, at most kMostPadding.
int Padding(int argument)
{
    return argument == INT_MIN ? kMostPadding : std::min(argument < 0 ? -argument : argument, kMostPadding);
}

}  // namespace

extern "C" int wvsprintf(uint16_t* buffer, const uint16_t* format, va_list arguments)
{
    if (buffer == nullptr || format == nullptr) {
        return 0;
    }
    Writer w(buffer);
    for (const uint16_t* p = format; *p != 0; ++p) {
        if (*p != '%') {
            w.Put(*p);
            continue;
        }
        const uint16_t* start = p++;
        Directive directive;
        for (bool flags = true; flags;) {
            switch (*p) {
                case '-':
                    directive.left = true;
                    ++p;
                    break;
                case '+':
                    directive.plus = true;
                    ++p;
                    break;
                case ' ':
                    directive.space = true;
                    ++p;
                    break;
                case '#':
                    directive.alternate = true;
                    ++p;
                    break;
                case '0':
                    directive.zero = true;
                    ++p;
                    break;
                default: flags = false;
            }
        }
        if (*p == '*') {
            const int width = va_arg(arguments, int);
            directive.left = directive.left || width < 0;
            directive.width = Padding(width);
            ++p;
        } else {
            directive.width = ReadNumber(p);
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                const int precision = va_arg(arguments, int);
                directive.precision = precision < 0 ? 0 : Padding(precision);
                ++p;
            } else {
                directive.precision = ReadNumber(p);
            }
        }
        if (directive.left) {
            directive.zero = false;
        }
        while (*p == 'h' || *p == 'l' || *p == 'L') {
            directive.longForm = directive.longForm || *p == 'l';
            ++p;
        }
        switch (*p) {
            case 'd':
            case 'i': {
                const int v = va_arg(arguments, int);
                Number(w, v < 0 ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v), v < 0, 10, directive,
                       false);
                break;
            }
            case 'u': Number(w, va_arg(arguments, unsigned), false, 10, directive, false); break;
            case 'o': Number(w, va_arg(arguments, unsigned), false, 8, directive, false); break;
            case 'x': Number(w, va_arg(arguments, unsigned), false, 16, directive, false); break;
            case 'X': Number(w, va_arg(arguments, unsigned), false, 16, directive, true); break;
            case 'p': {
                if (directive.width == 0) {
                    directive.width = 8;
                    directive.zero = true;
                }
                const auto pointer = reinterpret_cast<uintptr_t>(va_arg(arguments, void*));
                Number(w, pointer, false, 16, directive, false);
                break;
            }
            case 'c': w.Put(static_cast<uint16_t>(va_arg(arguments, int) & 0xFF)); break;
            case 's': {
                const auto* text = va_arg(arguments, const uint16_t*);
                static constexpr uint16_t kNull[] = {'N', 'U', 'L', 'L', 0};
                text = text != nullptr ? text : kNull;
                for (int k = 0; text[k] != 0 && (directive.precision < 0 || k < directive.precision); ++k) {
                    w.Put(text[k]);
                }
                break;
            }
            // Refused: a store through an argument would let a format that reached us from
            // outside write where it likes. Its argument is taken, nothing is written.
            case 'n': va_arg(arguments, int*); break;
            case 'a':
            case 'A': Address(w, va_arg(arguments, const uint16_t*), directive, *p == 'A'); break;
            case '%': w.Put('%'); break;
            case 0:
                --p;
                w.Put('%');
                break;
            default:
                w.Put('%');
                w.Put(*p);
                (void)start;
        }
    }
    w.End();
    return w.Count();
}
