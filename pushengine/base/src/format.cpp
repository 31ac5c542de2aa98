#include <algorithm>
#include <cstring>
#include <new>
#include <type_traits>
#include <typeinfo>

#include "yx/base/format.h"

namespace {

enum class Stage { kLiteral, kAfterPercent, kFlags, kWidth, kPrecision, kLength };
enum class Length { kNone, k16, k32, k64, kWide };

struct Spec {
    bool left = false, plus = false, zero = false, space = false, alternate = false;
    uint32_t width = 0;
    int32_t precision = -1;
    Length length = Length::kNone;
};

template <typename T>
int formatClass(T c)
{
    return static_cast<uint32_t>(c) > 0xFF ? -1 : YxsprintfFormatType(static_cast<char>(c));
}

// The speed-optimised policy that remembers a refused allocation: a string that could not
// grow lacks characters, and text with a gap must not pass for the formatted text.
template <typename T>
class NotingAllocator : public YxSpeedOptimizedStringAllocator<T> {
public:
    bool ensureCapacity(uint32_t count, T** buffer, uint32_t kept)
    {
        const bool grown = YxSpeedOptimizedStringAllocator<T>::ensureCapacity(count, buffer, kept);
        refused = refused || !grown;
        return grown;
    }

    bool refused = false;
};

template <typename T>
using Builder = YxNonRefStringT<T, NotingAllocator<T>>;

template <typename T>
bool isDigit(T c)
{
    return c >= '0' && c <= '9';
}

// One conversion's text, built in place at the end of the output: positions count from the
// field's start, so a conversion needs no buffer of its own.
template <typename T>
class Field {
public:
    explicit Field(Builder<T>& out) : out_(out), start_(out.length()) {}

    uint32_t length() const { return out_.length() - start_; }
    T getCharAt(uint32_t pos) const { return out_.getCharAt(start_ + pos); }
    bool append(T c) { return out_.append(c); }
    bool append(const T* text, uint32_t count) { return out_.append(text, count); }
    bool insert(T c, uint32_t pos) { return out_.insert(c, start_ + pos); }

    // Inserts count copies of c at pos, in one move.
    bool insertRepeated(uint32_t pos, T c, uint32_t count)
    {
        const uint32_t total = out_.length();
        if (count == 0)
            return true;
        if (count > yx::kNpos - 2 - total) {
            out_.allocator().refused = true;
            return false;
        }
        T* buffer = out_.getBuffer(total + count);
        if (!buffer)
            return false;
        T* const at = buffer + start_ + pos;
        std::memmove(at + count, at, (total - start_ - pos) * sizeof(T));
        std::fill(at, at + count, c);
        return true;
    }

    // Room for at most count more characters, to be written at the pointer returned; commit
    // then says how many were.
    T* reserve(uint32_t count)
    {
        reserved_ = out_.length();
        if (count > yx::kNpos - 2 - reserved_)
            return nullptr;
        T* buffer = out_.getBuffer(reserved_ + count);
        return buffer ? buffer + reserved_ : nullptr;
    }
    void commit(uint32_t count) { out_.getBuffer(reserved_ + count); }

private:
    Builder<T>& out_;
    const uint32_t start_;
    uint32_t reserved_ = 0;
};

template <typename T>
void appendAscii(Field<T>& out, const char* text)
{
    for (; *text; ++text)
        out.append(static_cast<T>(*text));
}

// Inserts pad characters at `at` until the field is length long.
template <typename T>
void padAt(Field<T>& field, uint32_t at, T pad, uint32_t length)
{
    if (field.length() < length)
        field.insertRepeated(at, pad, length - field.length());
}

// Reads the integer argument in the width the length modifier gives.
int64_t integerArgument(va_list& args, const Spec& spec, bool isUnsigned, int* bits)
{
    switch (spec.length) {
        case Length::k64: *bits = 64; return va_arg(args, long long);
        case Length::k16: {
            *bits = 16;
            const int v = va_arg(args, int);
            return isUnsigned ? int64_t{static_cast<uint16_t>(v)} : int64_t{static_cast<int16_t>(v)};
        }
        default: {
            *bits = 32;
            const int v = va_arg(args, int);
            return isUnsigned ? int64_t{static_cast<uint32_t>(v)} : int64_t{v};
        }
    }
}

template <typename T>
void digitsOf(int64_t value, int bits, int32_t radix, bool isUnsigned, bool upper, T* buffer)
{
    if (bits == 64)
        Yxitoa<T, long long>(value, buffer, radix, isUnsigned, upper);
    else if (bits == 16)
        Yxitoa<T, short>(static_cast<short>(value), buffer, radix, isUnsigned, upper);
    else
        Yxitoa<T, int32_t>(static_cast<int32_t>(value), buffer, radix, isUnsigned, upper);
}

template <typename T>
void decimalField(Field<T>& field, va_list& args, const Spec& spec, int cls, T pad)
{
    int bits;
    const bool isUnsigned = cls == 4;
    const int64_t value = integerArgument(args, spec, isUnsigned, &bits);
    T digits[72];
    digitsOf(value, bits, cls == 7 ? 8 : 10, isUnsigned || cls == 7, false, digits);
    if (spec.plus && value >= 0)
        field.append(static_cast<T>('+'));
    field.append(digits, yx::kNpos);
    const uint32_t at = field.getCharAt(0) == '-' || field.getCharAt(0) == '+' ? 1 : 0;
    if (spec.precision > 0)
        padAt(field, at, static_cast<T>('0'), static_cast<uint32_t>(spec.precision));
    padAt(field, at, pad, spec.width);
    if (cls == 7 && spec.alternate)
        field.insert(static_cast<T>('0'), 0);
}

template <typename T>
void hexField(Field<T>& field, va_list& args, const Spec& spec, int cls, T pad)
{
    int64_t value;
    int bits = 32;
    int32_t precision = spec.precision;
    if (cls == 11) {
        value = static_cast<int64_t>(reinterpret_cast<uintptr_t>(va_arg(args, void*)));
        bits = sizeof(void*) * 8;
        precision = 8;
    } else {
        value = integerArgument(args, spec, true, &bits);
    }
    T digits[72];
    digitsOf(value, bits, 16, true, cls != 5, digits);
    field.append(digits, yx::kNpos);
    if (precision > 0)
        padAt(field, 0, static_cast<T>('0'), static_cast<uint32_t>(precision));
    padAt(field, 0, pad, spec.width);
    if (spec.alternate) {
        field.insert(static_cast<T>(cls == 5 ? 'x' : 'X'), 0);
        field.insert(static_cast<T>('0'), 0);
    }
}

template <typename T>
uint32_t cutLength(uint32_t length, const Spec& spec)
{
    return spec.precision >= 0 && static_cast<uint32_t>(spec.precision) < length ? static_cast<uint32_t>(spec.precision)
                                                                                 : length;
}

// UTF-8, the log's encoding, goes straight into the field in one pass: at most three bytes
// a unit (a surrogate pair is two units for four bytes).
bool appendUtf8(Field<char>& field, const char16_t* text, uint32_t units)
{
    char* out = units <= yx::kNpos / 3 ? field.reserve(units * 3) : nullptr;
    if (!out)
        return false;
    field.commit(static_cast<uint32_t>(yx::utf8::encodeInto(text, units, reinterpret_cast<unsigned char*>(out))));
    return true;
}

void convertOtherWidth(Field<char>& field, const char16_t* text, uint32_t units, YxStringEncoding* encoding)
{
    if (typeid(*encoding) == typeid(YxUTF8StringEncoding) && appendUtf8(field, text, units))
        return;
    unsigned char* bytes = nullptr;
    int32_t n = 0;
    if (yx::succeeded(encoding->encode(text, static_cast<int32_t>(units), &bytes, &n)) && bytes) {
        field.append(reinterpret_cast<char*>(bytes), static_cast<uint32_t>(n));
        delete[] bytes;
    } else {
        appendAscii(field, "<EncodeFailed>");
    }
}

void convertOtherWidth(Field<char16_t>& field, const char* text, uint32_t bytes, YxStringEncoding* encoding)
{
    char16_t* units = nullptr;
    int32_t n = 0;
    encoding->decode(reinterpret_cast<const unsigned char*>(text), static_cast<int32_t>(bytes), &units, &n, true,
                     nullptr);
    if (units) {
        field.append(units, static_cast<uint32_t>(n));
        delete[] units;
    } else {
        appendAscii(field, "<EncodeFailed>");
    }
}

template <typename T, typename Other>
void stringField(Field<T>& field, va_list& args, const Spec& spec, bool ownWidth, YxStringEncoding* encoding)
{
    if (ownWidth) {
        const T* text = va_arg(args, const T*);
        if (!text)
            return appendAscii(field, "<null>");
        field.append(text, cutLength<T>(Builder<T>::_strlen(text), spec));
        return;
    }
    const Other* text = va_arg(args, const Other*);
    if (!text)
        return appendAscii(field, "<null>");
    convertOtherWidth(field, text,
                      cutLength<T>(YxNonRefStringT<Other, YxSpeedOptimizedStringAllocator<Other>>::_strlen(text), spec),
                      encoding);
}

// Whether a string conversion takes a string of the output's own width.
template <typename T>
bool takesOwnWidth(int cls, Length length)
{
    const bool wideArgument =
        sizeof(T) == 1 ? cls == 10 || length == Length::k32 || length == Length::k64 || length == Length::kWide
                       : !(cls == 10 || length == Length::k16);
    return wideArgument == (sizeof(T) == 2);
}

template <typename T>
class Formatter {
public:
    Formatter(va_list& args, YxStringEncoding* encoding) : args_(args), encoding_(encoding)
    {
        out_.allocator().minimumCapacity = kFirstCapacity;
    }

    void run(const T* format)
    {
        const T* p = format;
        for (; *p; ++p) {
            const T c = *p;
            if (stage_ == Stage::kLiteral) {
                if (c != '%') {
                    const T* end = p + 1;  // the literal run, in one piece
                    while (*end && *end != '%')
                        ++end;
                    out_.append(p, static_cast<uint32_t>(end - p));
                    p = end - 1;
                } else if (p[1] == '%') {
                    out_.append(c);
                    ++p;
                } else {
                    startSpec(p);
                }
                continue;
            }
            if (isFlagStage() && setFlag(c))
                continue;
            if (isFlagStage() && c >= '1' && c <= '9') {
                s_.width = static_cast<uint32_t>(c - '0');
                stage_ = Stage::kWidth;
                continue;
            }
            if (stage_ == Stage::kWidth && isDigit(c)) {
                s_.width = s_.width * 10 + static_cast<uint32_t>(c - '0');
                continue;
            }
            if (c == '.' && stage_ < Stage::kPrecision) {
                s_.precision = 0;
                stage_ = Stage::kPrecision;
                continue;
            }
            if (stage_ == Stage::kPrecision && isDigit(c)) {
                // 32-bit arithmetic that wraps, as the width's does, on absurdly long digits.
                s_.precision =
                    static_cast<int32_t>(static_cast<uint32_t>(s_.precision) * 10u + static_cast<uint32_t>(c - '0'));
                continue;
            }
            if (stage_ == Stage::kPrecision && c == '*') {
                s_.precision = va_arg(args_, int);
                continue;
            }
            if (stage_ < Stage::kLength && readLength(p))
                continue;
            convert(p);
        }
        if (stage_ != Stage::kLiteral)
            out_.append(specStart_, static_cast<uint32_t>(p - specStart_));
    }

    // Whether some text was lost for want of memory.
    bool incomplete() { return out_.allocator().refused; }

    Builder<T> out_;

private:
    // Room for a usual log line at the first allocation, which is the only one then.
    static constexpr uint32_t kFirstCapacity = 256;

    bool isFlagStage() const { return stage_ == Stage::kAfterPercent || stage_ == Stage::kFlags; }

    void startSpec(const T* at)
    {
        s_ = Spec();
        specStart_ = at;
        stage_ = Stage::kAfterPercent;
    }

    // The conversion as written, up to and with `last`: what a malformed one prints.
    void copySpec(const T* last)
    {
        out_.append(specStart_, static_cast<uint32_t>(last + 1 - specStart_));
        stage_ = Stage::kLiteral;
    }

    bool setFlag(T c)
    {
        switch (c) {
            case '-': s_.left = true; break;
            case '+': s_.plus = true; break;
            case '0': s_.zero = true; break;
            case ' ': s_.space = true; break;
            case '#': s_.alternate = true; break;
            default: return false;
        }
        stage_ = Stage::kFlags;
        return true;
    }

    // A length modifier at p; p may move over the characters it uses up.
    bool readLength(const T*& p)
    {
        const T c = *p;
        if (c == 'l' && p[1] == 'l') {
            ++p;
            s_.length = Length::k64;
        } else if (c == 'l') {
            s_.length = Length::k32;
        } else if (c == 'h') {
            s_.length = Length::k16;
        } else if (c == 'w') {
            s_.length = Length::kWide;
        } else if (c == 'I') {
            s_.length = Length::k32;
            if ((p[1] == '3' && p[2] == '2') || (p[1] == '6' && p[2] == '4')) {
                s_.length = p[1] == '6' ? Length::k64 : Length::k32;
                p += 2;
            }
            if (formatClass(p[1]) == -1) {
                // The I form with no letter after it is a complete d conversion.
                emit(3);
                return true;
            }
        } else {
            return false;
        }
        stage_ = Stage::kLength;
        return true;
    }

    void convert(const T* letter)
    {
        const int cls = formatClass(*letter);
        const bool invalid = cls == -1 || (s_.zero && s_.space) || (s_.plus && (cls == 5 || cls == 6)) ||
                             ((s_.zero || s_.space) && s_.width == 0) || (cls == 10 && s_.length != Length::kNone);
        if (invalid)
            return copySpec(letter);
        if (cls == 8) {
            va_arg(args_, double);
            return copySpec(letter);
        }
        emit(cls);
    }

    void emit(int cls)
    {
        if (s_.precision >= 0)
            s_.zero = false;
        const T pad = static_cast<T>(s_.space ? ' ' : '0');
        Field<T> field(out_);
        if (cls == 1 || cls == 2)
            field.append(static_cast<T>(va_arg(args_, int)));
        else if (cls == 3 || cls == 4 || cls == 7)
            decimalField(field, args_, s_, cls, pad);
        else if (cls == 5 || cls == 6 || cls == 11)
            hexField(field, args_, s_, cls, pad);
        else
            stringField<T, std::conditional_t<sizeof(T) == 1, char16_t, char>>(
                field, args_, s_, takesOwnWidth<T>(cls, s_.length), encoding_);
        if (s_.zero || s_.space) {
            if (s_.left)
                padRight(field, pad);
            else
                padAt(field, 0, pad, s_.width);
        }
        stage_ = Stage::kLiteral;
    }

    void padRight(Field<T>& field, T pad)
    {
        if (field.length() < s_.width)
            field.insertRepeated(field.length(), pad, s_.width - field.length());
    }

    va_list& args_;
    YxStringEncoding* encoding_;
    Stage stage_ = Stage::kLiteral;
    Spec s_;
    const T* specStart_ = nullptr;
};

}  // namespace

int YxsprintfFormatType(char c)
{
    switch (c) {
        case 'c': return 1;
        case 'C': return 2;
        case 'd':
        case 'i': return 3;
        case 'u': return 4;
        case 'x': return 5;
        case 'X': return 6;
        case 'o': return 7;
        case 'a':
        case 'A':
        case 'e':
        case 'E':
        case 'f':
        case 'g':
        case 'G': return 8;
        case 's': return 9;
        case 'S': return 10;
        case 'p': return 11;
        default: return -1;
    }
}

template <typename T>
bool yx::formatInto(const T* format, va_list args, YxStringEncoding* encoding,
                    bool (*deliver)(void* context, const T* text, uint32_t length), void* context)
{
    if (!format)
        return false;
    YxISO88591StringEncoding latin1;
    va_list copy;
    va_copy(copy, args);
    Formatter<T> formatter(copy, encoding ? encoding : &latin1);
    formatter.run(format);
    va_end(copy);
    return !formatter.incomplete() && deliver(context, formatter.out_.data(), formatter.out_.length());
}

template <typename T>
int32_t Yxsprintf(const T* format, va_list args, T** result, YxStringEncoding* encoding)
{
    struct Copy {
        T* text = nullptr;
        uint32_t length = 0;
    } copy;
    const auto intoArray = [](void* context, const T* text, uint32_t length) {
        T* array = new (std::nothrow) T[length + 1];
        if (!array)
            return false;
        std::memcpy(array, text, length * sizeof(T));
        array[length] = 0;
        *static_cast<Copy*>(context) = Copy{array, length};
        return true;
    };
    if (!yx::formatInto<T>(format, args, encoding, intoArray, &copy))
        return 0;
    *result = copy.text;
    return static_cast<int32_t>(copy.length);
}

template bool yx::formatInto<char>(const char*, va_list, YxStringEncoding*, bool (*)(void*, const char*, uint32_t),
                                   void*);
template bool yx::formatInto<char16_t>(const char16_t*, va_list, YxStringEncoding*,
                                       bool (*)(void*, const char16_t*, uint32_t), void*);
template int32_t Yxsprintf<char>(const char*, va_list, char**, YxStringEncoding*);
template int32_t Yxsprintf<char16_t>(const char16_t*, va_list, char16_t**, YxStringEncoding*);

template <typename T, typename S>
T* Yxitoa(S value, T* buffer, int32_t radix, bool isUnsigned, bool upperCase)
{
    if (radix < 2 || radix > 36) {
        buffer[0] = 0;
        return buffer;
    }
    using U = std::make_unsigned_t<S>;
    U magnitude = static_cast<U>(value);
    T* p = buffer;
    if (radix == 10 && !isUnsigned && value < 0) {
        *p++ = '-';
        magnitude = static_cast<U>(U{0} - magnitude);
    }
    T digits[72];
    int n = 0;
    do {
        const unsigned d = static_cast<unsigned>(magnitude % static_cast<U>(radix));
        digits[n++] = static_cast<T>(d < 10 ? '0' + d : (upperCase ? 'A' : 'a') + d - 10);
        magnitude = static_cast<U>(magnitude / static_cast<U>(radix));
    } while (magnitude != 0);
    while (n > 0)
        *p++ = digits[--n];
    *p = 0;
    return buffer;
}

template <typename T, typename S>
S yxttoi(const T* text)
{
    using U = std::make_unsigned_t<S>;
    bool negative = false;
    if (*text == '-') {
        negative = true;
        ++text;
    }
    U value = 0;
    for (; *text; ++text)
        value = static_cast<U>(value * 10 + static_cast<U>(static_cast<int>(*text) - '0'));
    return static_cast<S>(negative ? static_cast<U>(U{0} - value) : value);
}

template char* Yxitoa<char, short>(short, char*, int32_t, bool, bool);
template char* Yxitoa<char, int32_t>(int32_t, char*, int32_t, bool, bool);
template char* Yxitoa<char, long long>(long long, char*, int32_t, bool, bool);
template char16_t* Yxitoa<char16_t, short>(short, char16_t*, int32_t, bool, bool);
template char16_t* Yxitoa<char16_t, int32_t>(int32_t, char16_t*, int32_t, bool, bool);
template char16_t* Yxitoa<char16_t, long long>(long long, char16_t*, int32_t, bool, bool);
template short yxttoi<char16_t, short>(const char16_t*);
template int32_t yxttoi<char16_t, int32_t>(const char16_t*);
template long long yxttoi<char16_t, long long>(const char16_t*);
