// The text buffer. Appends and inserts grow the array by half its length plus 25, so texts
// built a character at a time stay linear; clear keeps the storage for the next cell.
#include "sheetmodel/xls_char_buffer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "sheetmodel/xls_locale.h"
#include "wildcard.h"

namespace {

// Cuts a stretch [pos, pos + n) to the part of it inside [0, length).
void Clip(int length, int& pos, int& n)
{
    int64_t end = std::clamp<int64_t>(int64_t{pos} + std::max(n, 0), 0, length);
    pos = std::clamp(pos, 0, length);
    n = static_cast<int>(std::max<int64_t>(end - pos, 0));
}

constexpr BChar kSpace(' ');

// The length after n more units, or -1 past the int range (a count from a formula or a
// file may be near INT32_MAX).
int64_t LengthAfter(int length, int n)
{
    int64_t after = int64_t{length} + n;
    return after <= INT32_MAX ? after : -1;
}

}  // namespace

xlsCharBuffer::xlsCharBuffer() { Resize(kSpare); }

xlsCharBuffer::xlsCharBuffer(int size) { Resize(std::max(size, 0) + kSpare); }

xlsCharBuffer::xlsCharBuffer(const BString& text)
{
    Resize(static_cast<int>(text.length()) + kSpare);
    Fill(text.unicode(), static_cast<int>(text.length()));
}

xlsCharBuffer::xlsCharBuffer(const BString* text)
{
    if (text != nullptr) {
        Resize(static_cast<int>(text->length()) + kSpare);
        Fill(text->unicode(), static_cast<int>(text->length()));
    }
}

xlsCharBuffer::xlsCharBuffer(const char* bytes, int start, int n)
{
    Resize(std::max(n, 0) + kSpare);
    append(bytes, start, n);
}

xlsCharBuffer::xlsCharBuffer(const BChar* units, int start, int n)
{
    Resize(std::max(n, 0) + kSpare);
    append(units, start, n);
}

xlsCharBuffer::xlsCharBuffer(const xlsCharBuffer* other)
{
    if (other != nullptr) {
        Resize(other->m_length + kSpare);
        Fill(other->Units(), other->m_length);
    }
}

xlsCharBuffer::xlsCharBuffer(BChar c)
{
    Resize(kSpare);
    Fill(&c, 1);
}

void xlsCharBuffer::Resize(int capacity) { m_array->resize(static_cast<uint32_t>(std::max(capacity, 0))); }

void xlsCharBuffer::Fill(const BChar* units, int n)
{
    if (n > 0 && getCapacity() >= n) {
        std::memmove(Units(), units, sizeof(BChar) * static_cast<size_t>(n));
        m_length = n;
    }
}

void xlsCharBuffer::makeSize(int n)
{
    n = std::max(n, 0);
    if (n != getCapacity()) {
        Resize(n);
    }
    m_length = std::min(n, getCapacity());
}

void xlsCharBuffer::growSize(int n)
{
    int64_t after = LengthAfter(m_length, n);
    if (after >= 0 && getCapacity() < after) {
        Resize(static_cast<int>(after));
    }
}

void xlsCharBuffer::fastGrowSize(int n)
{
    int64_t after = LengthAfter(m_length, n);
    if (after >= 0 && getCapacity() < after) {
        int64_t roomy = int64_t{m_length} + m_length / 2 + kSpare;
        Resize(static_cast<int>(std::min<int64_t>(std::max(after, roomy), INT32_MAX)));
    }
}

void xlsCharBuffer::deleteLastChar()
{
    if (m_length > 0) {
        --m_length;
    }
}

void xlsCharBuffer::init(const BString& text) { init(text.unicode(), 0, static_cast<int>(text.length())); }

void xlsCharBuffer::init(const BString& text, int start, int n)
{
    Clip(static_cast<int>(text.length()), start, n);
    init(text.unicode(), start, n);
}

void xlsCharBuffer::init(const char* bytes, int start, int n)
{
    makeSize(0);
    append(bytes, start, n);
    makeSize(m_length);
}

void xlsCharBuffer::init(const BChar* units, int start, int n)
{
    n = units != nullptr ? std::max(n, 0) : 0;
    // The units may be this buffer's own: copy them out before the array changes.
    BArray<BChar> kept(n);
    if (n > 0 && static_cast<int>(kept.count()) == n) {
        std::memcpy(kept.at(0), units + start, sizeof(BChar) * static_cast<size_t>(n));
    }
    makeSize(static_cast<int>(kept.count()));
    Fill(kept.at(0), static_cast<int>(kept.count()));
}

void xlsCharBuffer::init(const xlsCharBuffer* other)
{
    if (other != nullptr) {
        init(other->Units(), 0, other->m_length);
    } else {
        makeSize(0);
    }
}

void xlsCharBuffer::init(BChar c) { init(&c, 0, 1); }

bool xlsCharBuffer::Open(int pos, int n)
{
    pos = std::clamp(pos, 0, m_length);
    fastGrowSize(n);
    int64_t after = LengthAfter(m_length, n);
    if (after < 0 || getCapacity() < after) {
        return false;
    }
    BChar* units = Units();
    std::memmove(units + pos + n, units + pos, sizeof(BChar) * static_cast<size_t>(m_length - pos));
    m_length += n;
    return true;
}

void xlsCharBuffer::insert(int pos, const BChar* units, int start, int n)
{
    if (units == nullptr || n <= 0) {
        return;
    }
    pos = std::clamp(pos, 0, m_length);
    // The units may lie in this buffer, which the growth can move.
    BArray<BChar> kept(n);
    if (static_cast<int>(kept.count()) != n) {
        return;
    }
    std::memcpy(kept.at(0), units + start, sizeof(BChar) * static_cast<size_t>(n));
    if (Open(pos, n)) {
        std::memcpy(Units() + pos, kept.at(0), sizeof(BChar) * static_cast<size_t>(n));
    }
}

void xlsCharBuffer::insert(int pos, const BString& text)
{
    insert(pos, text.unicode(), 0, static_cast<int>(text.length()));
}

void xlsCharBuffer::insert(int pos, BChar c) { insert(pos, &c, 0, 1); }

void xlsCharBuffer::append(const BString& text) { insert(m_length, text); }

void xlsCharBuffer::append(const BString& text, int start, int n)
{
    Clip(static_cast<int>(text.length()), start, n);
    insert(m_length, text.unicode(), start, n);
}

void xlsCharBuffer::append(const char* bytes, int start, int n)
{
    if (bytes == nullptr || n <= 0 || !Open(m_length, n)) {
        return;
    }
    BChar* units = Units() + m_length - n;
    for (int i = 0; i < n; ++i) {
        units[i] = BChar(static_cast<uint8_t>(bytes[start + i]));
    }
}

void xlsCharBuffer::append(const BChar* units, int start, int n) { insert(m_length, units, start, n); }

void xlsCharBuffer::append(const xlsCharBuffer* other)
{
    if (other != nullptr) {
        insert(m_length, other->Units(), 0, other->m_length);
    }
}

void xlsCharBuffer::append(BChar c)
{
    if (Open(m_length, 1)) {
        Units()[m_length - 1] = c;
    }
}

void xlsCharBuffer::append(bool value)
{
    const char* word = value ? "TRUE" : "FALSE";
    append(word, 0, static_cast<int>(std::strlen(word)));
}

void xlsCharBuffer::append(int value) { appendZeroFill(value, 1); }

void xlsCharBuffer::append(double value)
{
    if (value >= INT32_MIN && value <= INT32_MAX) {
        append(static_cast<int>(value));
        return;
    }
    if (!(value > -1e300 && value < 1e300)) {
        return;  // nothing whole to write
    }
    double quotient = value / 1e9;
    quotient = quotient < 0 ? std::ceil(quotient) : std::floor(quotient);
    double remainder = std::fabs(value - quotient * 1e9);
    if (quotient >= INT32_MIN && quotient <= INT32_MAX) {
        append(static_cast<int>(quotient));
    } else {
        append(quotient);
    }
    appendZeroFill(static_cast<int>(remainder), 9);
}

void xlsCharBuffer::appendZeroFill(int value, int width)
{
    char digits[16];
    int n = 0;
    int64_t magnitude = value < 0 ? -int64_t{value} : value;
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (value < 0) {
        append('-');
    }
    repeatChar(BChar('0'), width - n);
    std::reverse(digits, digits + n);
    append(digits, 0, n);
}

void xlsCharBuffer::appendHex(int value)
{
    char digits[8];
    int n = 0;
    auto magnitude = static_cast<uint32_t>(value);
    do {
        digits[n++] = static_cast<char>(hexChar(static_cast<int>(magnitude & 15)).unicode);
        magnitude >>= 4;
    } while (magnitude > 0);
    std::reverse(digits, digits + n);
    append(digits, 0, n);
}

BChar xlsCharBuffer::hexChar(int value)
{
    int digit = value & 15;
    return BChar(static_cast<uint16_t>(digit < 10 ? '0' + digit : 'A' + digit - 10));
}

void xlsCharBuffer::appendFromSelf(int pos, int n)
{
    Clip(m_length, pos, n);
    insert(m_length, Units(), pos, n);
}

void xlsCharBuffer::repeatChar(BChar c, int n) { repeatChar(c, m_length, n); }

void xlsCharBuffer::repeatChar(BChar c, int pos, int n)
{
    pos = std::clamp(pos, 0, m_length);
    if (n > 0 && Open(pos, n)) {
        std::fill(Units() + pos, Units() + pos + n, c);
    }
}

void xlsCharBuffer::Delete(int pos, int n)
{
    Clip(m_length, pos, n);
    BChar* units = Units();
    std::memmove(units + pos, units + pos + n, sizeof(BChar) * static_cast<size_t>(m_length - pos - n));
    m_length -= n;
}

void xlsCharBuffer::cut(xlsCharBuffer* source, int sourcePos, int pos, int count)
{
    if (source == nullptr || source == this) {
        return;
    }
    Clip(source->m_length, sourcePos, count);
    insert(pos, source->Units(), sourcePos, count);
    source->Delete(sourcePos, count);
}

void xlsCharBuffer::replace(int pos, int n, const xlsCharBuffer* other)
{
    Clip(m_length, pos, n);
    xlsCharBuffer with(other);
    Delete(pos, n);
    insert(pos, with.Units(), 0, with.m_length);
}

int xlsCharBuffer::substitute(const xlsCharBuffer* old, const xlsCharBuffer* with, int nth)
{
    if (old == nullptr || old->m_length == 0) {
        return 0;
    }
    int withLength = with != nullptr ? with->m_length : 0;
    int at = find(0, old);
    for (int skip = nth - 1; skip > 0 && at >= 0; --skip) {
        at = find(at + old->m_length, old);
    }
    int replaced = 0;
    while (at >= 0) {
        replace(at, old->m_length, with);
        ++replaced;
        if (nth != 0) {
            break;
        }
        at = find(at + withLength, old);
    }
    return replaced;
}

void xlsCharBuffer::left(int n) { m_length = std::clamp(n, 0, m_length); }

void xlsCharBuffer::right(int n)
{
    n = std::clamp(n, 0, m_length);
    Delete(0, m_length - n);
}

void xlsCharBuffer::mid(int pos, int n)
{
    Clip(m_length, pos, n);
    Delete(pos + n, m_length - pos - n);
    Delete(0, pos);
}

int xlsCharBuffer::findChar(int pos, BChar c) const
{
    for (int i = std::max(pos, 0); i < m_length; ++i) {
        if (Units()[i] == c) {
            return i;
        }
    }
    return -1;
}

int xlsCharBuffer::find(int pos, const xlsCharBuffer* other) const
{
    if (other == nullptr) {
        return -1;
    }
    int n = other->m_length;
    for (int i = std::max(pos, 0); i <= m_length - n; ++i) {  // no i + n: a start from a file may be INT_MAX
        if (std::equal(other->Units(), other->Units() + n, Units() + i)) {
            return i;
        }
    }
    return -1;
}

int xlsCharBuffer::findWildcard(int textPos, const xlsCharBuffer* pattern, int patternPos, bool ignoreCase,
                                BArray<int>* length) const
{
    if (pattern == nullptr || textPos < 0 || textPos > m_length) {
        return -1;
    }
    patternPos = std::clamp(patternPos, 0, pattern->m_length);
    wildcard::Rules rules;
    rules.ignoreCase = ignoreCase;
    rules.tilde = true;
    rules.combining = true;
    for (int start = textPos; start <= m_length; ++start) {
        bool hopeless = false;
        int end = wildcard::MatchAt(pattern->Units() + patternPos, pattern->m_length - patternPos, Units(), m_length,
                                    start, rules, &hopeless);
        if (end >= 0) {
            if (length != nullptr && length->count() > 0) {
                (*length)[0] = end - start;
            }
            return start;
        }
        if (hopeless || start == m_length) {
            break;
        }
    }
    return -1;
}

bool xlsCharBuffer::matchesWildcard(const xlsCharBuffer* pattern, bool ignoreCase) const
{
    if (pattern == nullptr) {
        return false;
    }
    wildcard::Rules rules;
    rules.ignoreCase = ignoreCase;
    rules.tilde = true;
    rules.combining = true;
    rules.wholeText = true;
    bool hopeless = false;
    return wildcard::MatchAt(pattern->Units(), pattern->m_length, Units(), m_length, 0, rules, &hopeless) >= 0;
}

bool xlsObj::strMatch(const xlsCharBuffer* pattern, const xlsCharBuffer* text)
{
    if (pattern == nullptr || text == nullptr) {
        return false;
    }
    wildcard::Rules rules;
    rules.ignoreCase = true;
    rules.wholeText = true;
    bool hopeless = false;
    return wildcard::MatchAt(pattern->getUnits(), pattern->getLength(), text->getUnits(), text->getLength(), 0, rules,
                             &hopeless) >= 0;
}

bool xlsCharBuffer::equals(const BString& text) const
{
    return static_cast<int>(text.length()) == m_length &&
           (m_length == 0 || std::equal(Units(), Units() + m_length, text.unicode()));
}

bool xlsCharBuffer::equals(const xlsCharBuffer* other) const
{
    return other != nullptr && other->m_length == m_length && std::equal(Units(), Units() + m_length, other->Units());
}

namespace {

bool SameUpper(const BChar* a, const BChar* b, int n)
{
    for (int i = 0; i < n; ++i) {
        if (a[i].upper() != b[i].upper()) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool xlsCharBuffer::equalsIgnoreCase(const BString& text) const
{
    return static_cast<int>(text.length()) == m_length && SameUpper(Units(), text.unicode(), m_length);
}

bool xlsCharBuffer::equalsIgnoreCase(const xlsCharBuffer* other) const
{
    return other != nullptr && other->m_length == m_length && SameUpper(Units(), other->Units(), m_length);
}

int xlsCharBuffer::compare(const xlsCharBuffer* other, bool ignoreCase) const
{
    static const xlsLocalSort* sort = xlsLocalSort::getLocalSort();
    return other != nullptr ? sort->compare(Units(), m_length, other->Units(), other->m_length, ignoreCase)
                            : sort->compare(Units(), m_length, nullptr, 0, ignoreCase);
}

void xlsCharBuffer::toUpperCase()
{
    for (int i = 0; i < m_length; ++i) {
        Units()[i] = Units()[i].upper();
    }
}

void xlsCharBuffer::toLowerCase()
{
    for (int i = 0; i < m_length; ++i) {
        Units()[i] = Units()[i].lower();
    }
}

void xlsCharBuffer::proper()
{
    for (int i = 0; i < m_length; ++i) {
        bool afterLetter = i > 0 && xlsCharacter::isLetter(Units()[i - 1]);
        Units()[i] = afterLetter ? Units()[i].lower() : Units()[i].upper();
    }
}

void xlsCharBuffer::trim()
{
    BChar* units = Units();
    int kept = 0;
    for (int i = 0; i < m_length; ++i) {
        if (units[i] != kSpace || (kept > 0 && units[kept - 1] != kSpace)) {
            units[kept++] = units[i];
        }
    }
    if (kept > 0 && units[kept - 1] == kSpace) {
        --kept;
    }
    m_length = kept;
}

bool xlsCharBuffer::isPrint(BChar c)
{
    uint16_t u = c.unicode;
    return (u >= 9 && u <= 13) || (u >= 32 && u <= 126) || (u >= 130 && u <= 140) || (u >= 145 && u <= 156) ||
           (u >= 159 && u <= 254);
}

void xlsCharBuffer::clean()
{
    BChar* end = std::remove_if(Units(), Units() + m_length, [](BChar c) { return !isPrint(c); });
    m_length = static_cast<int>(end - Units());
}

void xlsCharBuffer::reverse(int pos, int n)
{
    Clip(m_length, pos, n);
    std::reverse(Units() + pos, Units() + pos + n);
}

BString xlsCharBuffer::toString() const
{
    return m_length == 0 ? BString() : BString(Units(), static_cast<uint32_t>(m_length));
}

BArray<BChar>* xlsCharBuffer::getChars() const
{
    auto* chars = new BArray<BChar>(m_length + kSpare);
    if (static_cast<int>(chars->count()) >= m_length && m_length > 0) {
        std::memcpy(chars->at(0), Units(), sizeof(BChar) * static_cast<size_t>(m_length));
    }
    return chars;
}

void xlsCharBuffer::getChars(const BString& text, int pos, int n, BArray<BChar>& out, int index)
{
    Clip(static_cast<int>(text.length()), pos, n);
    n = std::min(n, static_cast<int>(out.count()) - index);
    if (index >= 0 && n > 0) {
        std::memmove(out.at(static_cast<uint32_t>(index)), text.unicode() + pos,
                     sizeof(BChar) * static_cast<size_t>(n));
    }
}

void xlsCharBuffer::getBytes(BArray<char>& out) const
{
    int n = std::min(m_length, static_cast<int>(out.count()));
    for (int i = 0; i < n; ++i) {
        uint16_t u = Units()[i].unicode;
        out[i] = static_cast<char>(u < 256 ? u : 0);
    }
}

bool xlsCharBuffer::usesHiByte() const
{
    return std::any_of(Units(), Units() + m_length, [](BChar c) { return c.unicode > 255; });
}

BChar xlsCharBuffer::getLastChar() const
{
    if (m_length == 0 || Units()[m_length - 1].unicode > 255) {
        return BChar();
    }
    return Units()[m_length - 1];
}

void xlsCharBuffer::swap(xlsCharBuffer* other)
{
    if (other != nullptr) {
        std::swap(m_array, other->m_array);
        std::swap(m_length, other->m_length);
    }
}

void xlsCharBuffer::concat3dPart(const BString& name, bool)
{
    for (uint32_t i = 0; i < name.length(); ++i) {
        append(name.at(i));
        if (name.at(i) == BChar('\'')) {
            append(BChar('\''));
        }
    }
}

void xlsCharBuffer::arraycopy(const BArray<BChar>& source, int sourcePos, BArray<BChar>& target, int targetPos,
                              int count)
{
    if (sourcePos < 0 || targetPos < 0 || count <= 0 || sourcePos + count > static_cast<int>(source.count()) ||
        targetPos + count > static_cast<int>(target.count())) {
        return;
    }
    std::memmove(target.at(static_cast<uint32_t>(targetPos)), source.at(static_cast<uint32_t>(sourcePos)),
                 sizeof(BChar) * static_cast<size_t>(count));
}

xlsCharBuffer* xlsObj::emptyCharBuffer = nullptr;

void xlsObj::staticInit()
{
    if (emptyCharBuffer == nullptr) {
        emptyCharBuffer = new xlsCharBuffer(static_cast<const xlsCharBuffer*>(nullptr));
    }
}

bool xlsCharacter::isLetter(BChar c)
{
    uint16_t u = c.unicode;
    if (u > 0xFF) {
        return true;
    }
    uint8_t low = static_cast<uint8_t>(u);
    if ((low >= 'A' && low <= 'Z') || (low >= 'a' && low <= 'z')) {
        return true;
    }
    int category = c.category();
    return category >= 15 && category <= 19;
}
