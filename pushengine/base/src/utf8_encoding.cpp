#include <bit>
#include <cstring>
#include <new>

#include "yx/base/allocator.h"
#include "yx/base/streams.h"
#include "yx/base/string_encoding.h"

namespace {

constexpr size_t kUnbounded = static_cast<size_t>(-1);

// ---- encoding ----

bool isNoncharacter(uint32_t c) { return (c & 0xFFFE) == 0xFFFE; }

// The text at unit i: a code point of `units` units, or (value '?') what has no UTF-8 form
// the decoder takes back: a lone surrogate (alone, before another unit or ending the text)
// or a noncharacter U+xFFFE/U+xFFFF. Without pairs every surrogate stands for itself.
struct CodePoint {
    uint32_t value;
    size_t units;
    bool readable;
};

inline CodePoint codePointAt(const char16_t* text, size_t i, size_t count, bool stopAtNul, bool pairs)
{
    const uint32_t u = text[i];
    if (isNoncharacter(u))
        return {'?', 1, false};
    if (!pairs || u < 0xD800 || u > 0xDFFF)
        return {u, 1, true};
    const bool lowFollows = u < 0xDC00 && i + 1 < count && !(text[i + 1] == 0 && stopAtNul) && text[i + 1] >= 0xDC00 &&
                            text[i + 1] <= 0xDFFF;
    if (!lowFollows)
        return {'?', 1, false};  // the unit after a lone high surrogate is text of its own
    const uint32_t c = 0x10000 + ((u - 0xD800) << 10) + (text[i + 1] - 0xDC00);
    return isNoncharacter(c) ? CodePoint{'?', 2, false} : CodePoint{c, 2, true};
}

// Eight units below U+0080 (a NUL among them too), four to a load.
constexpr uint64_t kPastAscii16 = 0xFF80FF80FF80FF80ull;

// Units of the four in a load's bits past U+007F (not 0) that come before the first past it.
size_t asciiUnitsBefore(uint64_t pastAscii)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<size_t>(std::countr_zero(pastAscii)) / 16;
    else
        return static_cast<size_t>(std::countl_zero(pastAscii)) / 16;
}

// How many of the eight units at text are ASCII before the first that is not: 8 for all.
size_t leadingAsciiOfEight(const char16_t* text)
{
    uint64_t low, high;
    std::memcpy(&low, text, sizeof low);
    std::memcpy(&high, text + 4, sizeof high);
    if (const uint64_t past = low & kPastAscii16)
        return asciiUnitsBefore(past);
    if (const uint64_t past = high & kPastAscii16)
        return 4 + asciiUnitsBefore(past);
    return 8;
}

// Hands the bytes of the code point at text[i] to emit; gives the index past it.
template <typename Emit>
inline size_t emitCodePoint(const char16_t* text, size_t i, size_t units, bool stopAtNul, bool pairs, Emit& emit)
{
    const uint32_t u = text[i];
    // Units that stand for themselves, most text, go without the checks of a code point.
    if (u < 0x80) {
        emit(u);
        return i + 1;
    }
    if (u < 0x800) {
        emit(0xC0 | u >> 6);
        emit(0x80 | (u & 0x3F));
        return i + 1;
    }
    if (u < 0xD800 || (u > 0xDFFF && u < 0xFFFE)) {
        emit(0xE0 | u >> 12);
        emit(0x80 | ((u >> 6) & 0x3F));
        emit(0x80 | (u & 0x3F));
        return i + 1;
    }
    const CodePoint point = codePointAt(text, i, units, stopAtNul, pairs);
    const uint32_t c = point.value;
    if (c < 0x80) {
        emit(c);
    } else if (c < 0x800) {
        emit(0xC0 | c >> 6);
        emit(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        emit(0xE0 | c >> 12);
        emit(0x80 | ((c >> 6) & 0x3F));
        emit(0x80 | (c & 0x3F));
    } else {
        emit(0xF0 | c >> 18);
        emit(0x80 | ((c >> 12) & 0x3F));
        emit(0x80 | ((c >> 6) & 0x3F));
        emit(0x80 | (c & 0x3F));
    }
    return i + point.units;
}

// Walks the units and hands each output byte to emit, which it gives back with its count. A
// unit of 0 ends the text only where the caller asks (terminated text); the wire's counted
// text keeps its U+0000, so its ASCII goes eight units at a time: where a unit past ASCII
// breaks the eight, the ASCII before it goes at once, and the run of units past ASCII it
// starts (a word of Hangul, of Cyrillic) goes without looking for ASCII again. Every two
// units give at least a byte (a pair whose code point is a noncharacter gives one '?'), so
// with sixteen units left the emitter may store eight bytes where fewer are due.
template <typename Emit>
Emit walkUtf16(const char16_t* text, size_t units, bool stopAtNul, bool pairs, Emit emit)
{
    size_t i = 0;
    if (!stopAtNul) {
        while (units - i >= 8) {
            const size_t ascii = leadingAsciiOfEight(text + i);
            if (ascii == 8 || units - i >= 16) {
                emit.asciiOfEight(text + i, ascii);
            } else {
                for (size_t k = 0; k < ascii; ++k)
                    emit(text[i + k]);
            }
            i += ascii;
            if (ascii == 8)
                continue;
            do
                i = emitCodePoint(text, i, units, false, pairs, emit);
            while (i < units && text[i] >= 0x80);
        }
        // Fewer than eight left: when the last eight are ASCII, those already written among
        // them were a byte each, and one store ends the text.
        if (i < units && units >= 8 && leadingAsciiOfEight(text + units - 8) == 8) {
            emit.asciiEndingEight(text + units - 8, units - i);
            return emit;
        }
    }
    while (i < units) {
        if (text[i] == 0 && stopAtNul)
            return emit;
        i = emitCodePoint(text, i, units, stopAtNul, pairs, emit);
    }
    return emit;
}

// What a walk hands its bytes to: one at a time, or the ASCII among eight units. The
// position is the emitter's own, kept in a register through the walk: a count behind a
// pointer would be reloaded after every byte stored, as a byte store may alias it.
struct CountBytes {
    size_t n = 0;
    void operator()(uint32_t) { ++n; }
    void asciiOfEight(const char16_t*, size_t ascii) { n += ascii; }
    void asciiEndingEight(const char16_t*, size_t last) { n += last; }
};

struct StoreBytes {
    unsigned char* at;
    void operator()(uint32_t b) { *at++ = static_cast<unsigned char>(b); }
    // The first `ascii` of eight units, all eight or with at least eight bytes of output
    // still due: the eight stored bytes lie within the output, and those past the ASCII are
    // written over by the units they stand for.
    void asciiOfEight(const char16_t* text, size_t ascii)
    {
        narrowEight(text, at);
        at += ascii;
    }
    // The last `last` of eight ASCII units, the ones before them written as a byte each.
    void asciiEndingEight(const char16_t* text, size_t last)
    {
        narrowEight(text, at - (8 - last));
        at += last;
    }
    // A fixed count from a copy that cannot overlap the output, so that the compiler
    // narrows the units with vector instructions.
    static void narrowEight(const char16_t* text, unsigned char* out)
    {
        char16_t run[8];
        std::memcpy(run, text, sizeof run);
        for (size_t k = 0; k < 8; ++k)
            out[k] = static_cast<unsigned char>(run[k]);
    }
};

size_t encodedBytes(const char16_t* text, size_t units, bool stopAtNul, bool pairs)
{
    return walkUtf16(text, units, stopAtNul, pairs, CountBytes{}).n;
}

size_t encodeBytes(const char16_t* text, size_t units, bool stopAtNul, bool pairs, unsigned char* out)
{
    return static_cast<size_t>(walkUtf16(text, units, stopAtNul, pairs, StoreBytes{out}).at - out);
}

// A new[] array with the bytes and a terminator, or null.
char* encodeToArray(const char16_t* text, int32_t count, bool pairs, int32_t* outLength)
{
    if (!text)
        return nullptr;
    const size_t units = yx::unitCount(text, count);
    const size_t bytes = encodedBytes(text, units, true, pairs);
    if (bytes >= 0x7FFFFFFF)
        return nullptr;
    char* out = new (std::nothrow) char[bytes + 1];
    if (!out)
        return nullptr;
    encodeBytes(text, units, true, pairs, reinterpret_cast<unsigned char*>(out));
    out[bytes] = 0;
    if (outLength)
        *outLength = static_cast<int32_t>(bytes);
    return out;
}

// ---- decoding ----

enum class Step { kOk, kInvalid, kCut };

bool isContinuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// One sequence at p with avail bytes left: its code point and length, or why it doesn't
// decode. A sequence cut by the end is "cut" only when the bytes it has are sound so far.
inline Step decodeOne(const unsigned char* p, size_t avail, bool pairs, uint32_t* codePoint, size_t* length)
{
    const unsigned char lead = p[0];
    size_t n;
    uint32_t c;
    if (lead < 0x80) {
        *codePoint = lead;
        *length = 1;
        return Step::kOk;
    } else if (lead >= 0xC0 && lead <= 0xDF) {
        n = 2, c = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3, c = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF7 && pairs) {
        n = 4, c = lead & 0x07;
    } else {
        return Step::kInvalid;
    }
    const size_t present = avail < n ? avail : n;
    for (size_t k = 1; k < present; ++k) {
        if (!isContinuation(p[k]))
            return Step::kInvalid;
        c = c << 6 | (p[k] & 0x3F);
    }
    if (present < n)
        return Step::kCut;
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (c < kSmallest[n] || (c >= 0xD800 && c <= 0xDFFF) || isNoncharacter(c) || c > 0x10FFFF)
        return Step::kInvalid;
    *codePoint = c;
    *length = n;
    return Step::kOk;
}

struct Walk {
    bool ok;
    size_t units;
    size_t consumed;
};

// Walks up to count bytes (kUnbounded: to the terminator) and hands each code point to put.
template <typename Put>
Walk walkUtf8(const unsigned char* p, size_t count, bool stopAtNul, bool completeLast, bool pairs, Put put)
{
    Walk walk{true, 0, 0};
    while (walk.consumed < count) {
        const unsigned char* at = p + walk.consumed;
        if (*at == 0 && stopAtNul)
            break;
        if (*at < 0x80) {  // most text is ASCII: no sequence to check
            walk.units += put(*at, walk.units);
            ++walk.consumed;
            continue;
        }
        uint32_t c;
        size_t n;
        const size_t avail = count == kUnbounded ? kUnbounded : count - walk.consumed;
        const Step step = decodeOne(at, avail, pairs, &c, &n);
        if (step == Step::kCut && !completeLast)
            break;
        if (step != Step::kOk)
            return {false, walk.units, walk.consumed};
        walk.units += put(c, walk.units);
        walk.consumed += n;
    }
    return walk;
}

constexpr uint64_t kHighBits = 0x8080808080808080ull;

uint64_t wordAt(const unsigned char* p)
{
    uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// Bytes of ASCII that start an eight-byte word, given the word's bits past U+007F (not 0).
size_t asciiBefore(uint64_t highBits)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<size_t>(std::countr_zero(highBits)) / 8;
    else
        return static_cast<size_t>(std::countl_zero(highBits)) / 8;
}

// The wire's counted text, where every byte counts and a cut sequence is refused: runs of
// ASCII go a word at a time, and the two- and three-byte sequences below U+FFFE that need
// no refusal are decoded in place; everything else, every refusal included, goes through
// decodeOne as in walkUtf8, so both walks take and refuse the same bytes.
template <typename Put>
Walk walkCounted(const unsigned char* p, size_t count, Put put)
{
    size_t i = 0, units = 0;
    while (i < count) {
        if (count - i >= 16) {
            const uint64_t first = wordAt(p + i) & kHighBits;
            if ((first | (wordAt(p + i + 8) & kHighBits)) == 0) {
                put.ascii16(p + i, units);
                i += 16, units += 16;
                continue;
            }
            const size_t run = first == 0 ? 8 : asciiBefore(first);
            put.asciiRun(p + i, run, units);
            i += run, units += run;
        }
        if (i == count)
            break;
        const unsigned char lead = p[i];
        const size_t avail = count - i;
        if (lead < 0x80) {
            put.unit(lead, units);
            ++i, ++units;
            continue;
        }
        if (lead >= 0xC2 && lead <= 0xDF && avail >= 2 && isContinuation(p[i + 1])) {
            put.unit((lead & 0x1Fu) << 6 | (p[i + 1] & 0x3Fu), units);
            i += 2, ++units;
            continue;
        }
        if ((lead & 0xF0) == 0xE0 && avail >= 3 && isContinuation(p[i + 1]) && isContinuation(p[i + 2])) {
            const uint32_t c = (lead & 0x0Fu) << 12 | (p[i + 1] & 0x3Fu) << 6 | (p[i + 2] & 0x3Fu);
            if (c >= 0x800 && (c < 0xD800 || c > 0xDFFF) && c < 0xFFFE) {
                put.unit(c, units);
                i += 3, ++units;
                continue;
            }
        }
        uint32_t c;
        size_t n;
        if (decodeOne(p + i, avail, true, &c, &n) != Step::kOk)
            return {false, units, i};
        units += put(c, units);
        i += n;
    }
    return {true, units, i};
}

struct PutNothing {
    size_t operator()(uint32_t c, size_t) const { return c >= 0x10000 ? 2 : 1; }
    void unit(uint32_t, size_t) const {}
    void ascii16(const unsigned char*, size_t) const {}
    void asciiRun(const unsigned char*, size_t, size_t) const {}
};

struct PutInto {
    char16_t* out;
    size_t operator()(uint32_t c, size_t at) const
    {
        if (c < 0x10000) {
            out[at] = static_cast<char16_t>(c);
            return 1;
        }
        out[at] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out[at + 1] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        return 2;
    }
    void unit(uint32_t c, size_t at) const { out[at] = static_cast<char16_t>(c); }
    // A fixed count from a copy that cannot overlap the output, so that the compiler widens
    // the bytes with vector instructions.
    void ascii16(const unsigned char* bytes, size_t at) const
    {
        unsigned char run[16];
        std::memcpy(run, bytes, sizeof run);
        for (size_t k = 0; k < sizeof run; ++k)
            out[at + k] = run[k];
    }
    void asciiRun(const unsigned char* bytes, size_t n, size_t at) const
    {
        for (size_t k = 0; k < n; ++k)
            out[at + k] = bytes[k];
    }
};

char16_t* decodeToArray(const char* text, int32_t count, bool completeLast, bool pairs, int32_t* outLength,
                        int32_t* consumed, YxResult* result)
{
    YxResult ignored;
    YxResult& r = result ? *result : ignored;
    if (!text) {
        r = yx::kInvalidParameter;
        return nullptr;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const size_t limit = count < 0 ? kUnbounded : static_cast<size_t>(count);
    const Walk walk = walkUtf8(bytes, limit, true, completeLast, pairs, PutNothing{});
    if (!walk.ok) {
        r = yx::kInvalidCharacterData;
        return nullptr;
    }
    char16_t* out = new (std::nothrow) char16_t[walk.units + 1];
    if (!out) {
        r = yx::kOutOfMemory;
        return nullptr;
    }
    walkUtf8(bytes, walk.consumed, true, completeLast, pairs, PutInto{out});
    out[walk.units] = 0;
    if (outLength)
        *outLength = static_cast<int32_t>(walk.units);
    if (consumed)
        *consumed = static_cast<int32_t>(walk.consumed);
    r = yx::kOk;
    return out;
}

// Units a decoding needs at most, terminator included: none for a continuation byte, two
// for a four-byte lead when pairs are made, one for any other byte; -1 for null.
int32_t unitsBound(const char* text, int32_t count, bool pairs)
{
    if (!text)
        return -1;
    int32_t units = 1;
    for (int32_t i = 0; count < 0 ? text[i] != 0 : i < count; ++i) {
        const auto b = static_cast<unsigned char>(text[i]);
        units += b >= 0x80 && b <= 0xBF ? 0 : b >= 0xF0 && pairs ? 2 : 1;
    }
    return units;
}

}  // namespace

// ---- the wire's exact conversions ----

size_t yx::utf8::encodedLength(const char16_t* text, size_t units) { return encodedBytes(text, units, false, true); }

size_t yx::utf8::encodeInto(const char16_t* text, size_t units, unsigned char* out)
{
    return encodeBytes(text, units, false, true, out);
}

bool yx::utf8::isReadable(const char16_t* text, size_t units)
{
    for (size_t i = 0; i < units;) {
        const CodePoint point = codePointAt(text, i, units, false, true);
        if (!point.readable)
            return false;
        i += point.units;
    }
    return true;
}

bool yx::utf8::decodedLength(const unsigned char* bytes, size_t count, size_t* units)
{
    const Walk walk = walkCounted(bytes, count, PutNothing{});
    *units = walk.units;
    return walk.ok;
}

void yx::utf8::decodeInto(const unsigned char* bytes, size_t count, char16_t* out)
{
    walkCounted(bytes, count, PutInto{out});
}

bool yx::utf8::decodeChecked(const unsigned char* bytes, size_t count, char16_t* out, size_t* units)
{
    const Walk walk = walkCounted(bytes, count, PutInto{out});
    *units = walk.units;
    return walk.ok;
}

// ---- YxUTF8StringEncoding ----

YxUTF8StringEncoding::YxUTF8StringEncoding() : scratch_(static_cast<unsigned char*>(yx_allocate(kScratchSize))) {}

YxUTF8StringEncoding::~YxUTF8StringEncoding() { yx_free(scratch_); }

int32_t YxUTF8StringEncoding::getUTF8Length(const char16_t* text, int32_t count)
{
    if (!text)
        return -1;
    return static_cast<int32_t>(encodedBytes(text, yx::unitCount(text, count), true, true) + 1);
}

char* YxUTF8StringEncoding::UTF16ToUTF8(char*& buffer, const char16_t* text, int32_t count)
{
    if (!buffer)
        return nullptr;
    const size_t n =
        text ? encodeBytes(text, yx::unitCount(text, count), true, true, reinterpret_cast<unsigned char*>(buffer)) : 0;
    buffer[n] = 0;
    return buffer;
}

char* YxUTF8StringEncoding::UTF16ToUTF8(const char16_t* text, int32_t count, int32_t* outLength)
{
    return encodeToArray(text, count, true, outLength);
}

int32_t YxUTF8StringEncoding::getUTF16Length(const char* text, int32_t count) { return unitsBound(text, count, true); }

char16_t* YxUTF8StringEncoding::UTF8ToUTF16(const char* text, int32_t count, int32_t* outLength, bool completeLast,
                                            int32_t* consumed, YxResult* result)
{
    return decodeToArray(text, count, completeLast, true, outLength, consumed, result);
}

char* YxUTF8StringEncoding::UCS2ToUTF8(const char16_t* text, int32_t count)
{
    return encodeToArray(text, count, false, nullptr);
}

int32_t YxUTF8StringEncoding::getUCS2Length(const char* text, int32_t count) { return unitsBound(text, count, false); }

char16_t* YxUTF8StringEncoding::UTF8ToUCS2(const char* text, int32_t count, bool completeLast, int32_t* consumed,
                                           YxResult* result)
{
    return decodeToArray(text, count, completeLast, false, nullptr, consumed, result);
}

YxResult YxUTF8StringEncoding::encode(const char16_t* text, int32_t count, unsigned char** out, int32_t* outLength)
{
    if (!out || !outLength || !text) {
        if (out)
            *out = nullptr;
        if (outLength)
            *outLength = 0;
        return yx::kInvalidParameter;
    }
    *out = reinterpret_cast<unsigned char*>(UTF16ToUTF8(text, count, outLength));
    return *out ? yx::kOk : yx::kOutOfMemory;
}

YxResult YxUTF8StringEncoding::encode(const char16_t* text, int32_t count, YxOutputStream* stream, bool withTerminator)
{
    if (!stream || !text)
        return yx::kInvalidParameter;
    const size_t units = yx::unitCount(text, count);
    const size_t bytes = encodedBytes(text, units, true, true);
    if (bytes >= 0x7FFFFFFF)
        return yx::kOutOfMemory;
    const bool fits = scratch_ && bytes + 1 <= kScratchSize;
    unsigned char* buffer = fits ? scratch_ : new (std::nothrow) unsigned char[bytes + 1];
    if (!buffer)
        return yx::kOutOfMemory;
    encodeBytes(text, units, true, true, buffer);
    buffer[bytes] = 0;
    const YxResult result = stream->write(buffer, static_cast<uint32_t>(bytes + (withTerminator ? 1 : 0)));
    if (!fits)
        delete[] buffer;
    return result;
}

YxResult YxUTF8StringEncoding::decode(const unsigned char* data, int32_t count, char16_t** out, int32_t* outLength,
                                      bool completeLast, int32_t* consumed)
{
    if (!decodeArgumentsValid(data, out))
        return yx::kInvalidParameter;
    YxResult result;
    *out = UTF8ToUTF16(reinterpret_cast<const char*>(data), count, outLength, completeLast, consumed, &result);
    return result;
}
