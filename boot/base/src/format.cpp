// The formatted print: a small printf of the conversions the boot loader uses.
#include "base/debug.h"

namespace {

constexpr int PAD_RIGHT = 1;
constexpr int PAD_ZERO = 2;
constexpr int PRINT_BUF_LEN = 12;  // enough for a 32-bit value in decimal with its sign

}  // namespace

int prints(const char* string, int width, int pad)
{
    int count = 0;
    char padchar = ' ';
    if (width > 0) {
        int len = 0;
        for (const char* p = string; *p; ++p)
            ++len;
        width = len >= width ? 0 : width - len;
        if (pad & PAD_ZERO)
            padchar = '0';
    }
    if (!(pad & PAD_RIGHT)) {
        for (; width > 0; --width, ++count)
            printchar(padchar);
    }
    for (; *string; ++string, ++count)
        printchar(*string);
    for (; width > 0; --width, ++count)
        printchar(padchar);
    return count;
}

int printi(int i, int b, int sg, int width, int pad, int letbase)
{
    if (i == 0)
        return prints("0", width, pad);

    char buffer[PRINT_BUF_LEN];
    bool negative = false;
    uint32_t u = uint32_t(i);
    if (sg && b == 10 && i < 0) {
        negative = true;
        u = 0u - u;
    }

    char* s = buffer + PRINT_BUF_LEN - 1;
    *s = '\0';
    while (u) {
        const uint32_t digit = u % uint32_t(b);
        *--s = char(digit >= 10 ? digit - 10 + uint32_t(letbase) : digit + '0');
        u /= uint32_t(b);
    }

    int count = 0;
    if (negative) {
        if (width && (pad & PAD_ZERO)) {
            printchar('-');
            ++count;
            --width;
        } else {
            *--s = '-';
        }
    }
    return count + prints(s, width, pad);
}

void EdbgOutputDebugStringV(const char* format, va_list args)
{
    for (; *format; ++format) {
        if (*format != '%') {
            printchar(*format);
            continue;
        }
        ++format;
        if (*format == '\0')
            return;
        if (*format == '%') {
            printchar('%');
            continue;
        }
        int width = 0;
        int pad = 0;
        if (*format == '-') {
            ++format;
            pad = PAD_RIGHT;
        }
        while (*format == '0') {
            ++format;
            pad |= PAD_ZERO;
        }
        for (; *format >= '0' && *format <= '9'; ++format)
            width = width * 10 + (*format - '0');
        if (*format == '.') {  // a precision is read and ignored
            ++format;
            while (*format >= '0' && *format <= '9')
                ++format;
        }
        switch (*format) {
            case 's': {
                const char* s = va_arg(args, const char*);
                prints(s ? s : "(null)", width, pad);
                break;
            }
            case 'c': {
                const char scr[2] = {char(va_arg(args, int)), '\0'};
                prints(scr, width, pad);
                break;
            }
            case 'd': printi(va_arg(args, int), 10, 1, width, pad, 'a'); break;
            case 'u': printi(int(va_arg(args, unsigned)), 10, 0, width, pad, 'a'); break;
            case 'x': printi(int(va_arg(args, unsigned)), 16, 0, width, pad, 'a'); break;
            case 'X': printi(int(va_arg(args, unsigned)), 16, 0, width, pad, 'A'); break;
            case 'f': printi(int(va_arg(args, double)), 10, 1, width, pad, 'a'); break;
            case 'l':
                if (format[1] == 'u') {
                    ++format;
                    printi(int(uint32_t(va_arg(args, unsigned long))), 10, 0, width, pad, 'a');
                } else if (format[1] == 'x') {
                    ++format;
                    printi(int(uint32_t(va_arg(args, unsigned long))), 16, 0, width, pad, 'a');
                } else if (format[1] != '\0') {
                    ++format;  // any other letter after "l" prints nothing and takes no argument
                }
                break;
            case '\0': return;
            default: break;  // unknown conversion: nothing printed, no argument taken
        }
    }
}
