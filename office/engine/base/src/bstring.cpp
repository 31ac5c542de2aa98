// BString's records: construction, sharing, growth and editing.
#include <algorithm>
#include <cstring>

#include "ebase/bstring.h"
#include "ebase/tq_alloc.h"
#include "rt/mem_pool.h"
#include "rt/try_frame.h"

namespace {

// The shared null: static, so strings kept beyond a document's heap never dangle.
BStringData g_sharedNull = {1, nullptr, nullptr, 0, 0, 0};

// Where ref writes when a string could not grow.
BChar g_scratchUnit;

BStringData* NewRecord(uint32_t capacity)
{
    if (capacity > BStringData::kMaxCapacity) {
        TqTerminate();
        return nullptr;
    }
    size_t units = std::max<uint32_t>(capacity, 1);
    TqPoolBlock buffer(TqAllocOrTerminate(units * sizeof(BChar)));
    if (buffer.get() == nullptr) {
        return nullptr;
    }
    auto* record = static_cast<BStringData*>(TqAllocOrTerminate(sizeof(BStringData)));
    if (record == nullptr) {
        return nullptr;
    }
    record->count = 1;
    record->unicode = static_cast<BChar*>(buffer.release());
    record->latin1 = nullptr;
    record->length = 0;
    record->capacity = capacity;
    record->latin1Stale = 0;
    return record;
}

void FreeRecord(BStringData* record)
{
    TqFree(record->unicode);
    TqFree(record->latin1);
    TqFree(record);
}

bool Inside(const BChar* units, const BStringData* record)
{
    return record->unicode != nullptr && units >= record->unicode && units < record->unicode + record->capacity;
}

// A copy in the heap pool of units that lie in the string's own buffer, or the units
// themselves; `owned` holds the copy.
const BChar* Unaliased(const BChar* units, uint32_t n, const BStringData* record, TqPoolBlock& owned)
{
    if (units == nullptr || !Inside(units, record)) {
        return units;
    }
    owned = TqPoolBlock(TqAllocOrTerminate(size_t{n} * sizeof(BChar)));
    if (owned.get() != nullptr) {
        std::memcpy(owned.get(), units, size_t{n} * sizeof(BChar));
    }
    return owned.get<BChar>();
}

uint32_t LatinLength(const char* text, int n)
{
    if (n >= 0) {
        return static_cast<uint32_t>(n);
    }
    return static_cast<uint32_t>(std::strlen(text));
}

}  // namespace

const BChar BString::BSEPARATOR[40] = {
    0x5B00, 0x0900, 0x0D0A, 0x000D, 0x0020, 0x007E, 0x005C, 0x0060, 0x0021, 0x0040, 0x0023, 0x0024, 0x0025, 0x005E,
    0x0026, 0x002A, 0x0028, 0x0029, 0x002D, 0x005F, 0x002B, 0x003D, 0x007C, 0x005C, 0x007B, 0x007D, 0x005B, 0x005D,
    0x003B, 0x003A, 0x0027, 0x0022, 0x003C, 0x003E, 0x003F, 0x002C, 0x002E, 0x002F, 0x005D, 0x00A0,
};

BStringData* BString::data() const { return d != nullptr ? d : &g_sharedNull; }

BString::BString() : d(nullptr) {}

BString::BString(BChar c) : d(nullptr) { Build(&c, 1, 1); }

BString::BString(const char* text) : d(nullptr) { setLatin1(text, -1); }

BString::BString(const BChar* units, uint32_t n) : d(nullptr)
{
    if (units == nullptr && n == 0) {
        return;
    }
    Build(units, units != nullptr ? n : 0, n);
}

BString::BString(int size, bool) : d(nullptr)
{
    if (size > 0) {
        Build(nullptr, 0, static_cast<uint32_t>(size));
    }
}

BString::BString(const BString& other) : d(other.d)
{
    if (d != nullptr) {
        ++d->count;
    }
}

void BString::Build(const BChar* units, uint32_t n, uint32_t capacity)
{
    BStringData* record = NewRecord(std::max(n, capacity));
    if (record == nullptr) {
        return;
    }
    if (n > 0) {
        std::memcpy(record->unicode, units, size_t{n} * sizeof(BChar));
    }
    record->length = n;
    Adopt(record);
}

void BString::Adopt(BStringData* record)
{
    deref();
    d = record;
}

void BString::deref()
{
    if (d != nullptr && --d->count == 0) {
        FreeRecord(d);
    }
    d = nullptr;
}

BString& BString::operator=(const BString& other)
{
    if (other.d != nullptr) {
        ++other.d->count;
    }
    BStringData* kept = other.d;
    deref();
    d = kept;
    return *this;
}

BString& BString::operator=(BChar c)
{
    BString one(c);
    return *this = one;
}

BString& BString::operator=(char c) { return *this = BChar(static_cast<uint8_t>(c)); }

BString BString::fromLatin1(const char* text, int n)
{
    BString s;
    if (text == nullptr) {
        return s;
    }
    uint32_t length = n < 0 ? static_cast<uint32_t>(std::strlen(text))
                            : static_cast<uint32_t>(std::find(text, text + n, '\0') - text);
    s.setLatin1(text, static_cast<int>(length));
    return s;
}

BString& BString::setLatin1(const char* text, int n)
{
    if (text == nullptr) {
        deref();
        return *this;
    }
    uint32_t length = n == 0 ? static_cast<uint32_t>(std::strlen(text)) : LatinLength(text, n);
    if (length == 0) {
        deref();
        return *this;
    }
    BStringData* record = NewRecord(length);
    if (record == nullptr) {
        return *this;
    }
    for (uint32_t i = 0; i < length; ++i) {
        record->unicode[i] = BChar(static_cast<uint8_t>(text[i]));
    }
    record->length = length;
    Adopt(record);
    return *this;
}

BString& BString::setUnicode(const BChar* units, uint32_t n)
{
    if (n == 0) {
        deref();
        return *this;
    }
    BStringData* own = data();
    if (own->count == 1 && own->unicode != nullptr && own->capacity >= n && own->capacity / 4 <= n) {
        if (units != nullptr) {
            std::memmove(own->unicode, units, size_t{n} * sizeof(BChar));
        }
        own->length = n;
        own->latin1Stale = 1;
        return *this;
    }
    uint32_t capacity = 4;
    while (capacity < n && capacity <= BStringData::kMaxCapacity / 2) {
        capacity *= 2;
    }
    BStringData* record = NewRecord(std::max(capacity, n));
    if (record == nullptr) {
        return *this;
    }
    if (units != nullptr) {
        std::memcpy(record->unicode, units, size_t{n} * sizeof(BChar));
    }
    record->length = n;
    Adopt(record);
    return *this;
}

BString& BString::setUnicodeCodes(const uint16_t* codes, uint32_t n)
{
    return setUnicode(reinterpret_cast<const BChar*>(codes), n);
}

BString& BString::fill(BChar c, int n)
{
    uint32_t count = n < 0 ? length() : static_cast<uint32_t>(n);
    if (count == 0) {
        deref();
        return *this;
    }
    BStringData* record = NewRecord(count);
    if (record == nullptr) {
        return *this;
    }
    std::fill(record->unicode, record->unicode + count, c);
    record->length = count;
    Adopt(record);
    return *this;
}

bool BString::Reserve(uint32_t n)
{
    BStringData* own = data();
    if (d != nullptr && own->count == 1 && own->unicode != nullptr && own->capacity >= n) {
        return true;
    }
    // Geometric growth keeps a run of appends linear.
    uint32_t capacity = n;
    if (n > own->capacity) {
        uint64_t grown = std::max<uint64_t>(2 * uint64_t{own->capacity}, uint64_t{own->capacity} + 50);
        capacity = static_cast<uint32_t>(std::min<uint64_t>(std::max<uint64_t>(n, grown), BStringData::kMaxCapacity));
        capacity = std::max(capacity, n);
    }
    BStringData* record = NewRecord(capacity);
    if (record == nullptr) {
        return false;
    }
    record->length = std::min(n, own->length);
    if (record->length > 0) {
        std::memcpy(record->unicode, own->unicode, size_t{record->length} * sizeof(BChar));
    }
    Adopt(record);
    return true;
}

bool BString::setLength(uint32_t n)
{
    if (d == nullptr && n == 0) {
        return true;
    }
    if (!Reserve(n)) {
        return false;
    }
    d->length = n;
    d->latin1Stale = 1;
    return true;
}

bool BString::subat(uint32_t i)
{
    uint32_t old = length();
    if (i < old) {
        if (data()->count > 1 && !real_detach()) {
            return false;
        }
        d->latin1Stale = 1;
        return true;
    }
    if (i >= BStringData::kMaxCapacity || !setLength(i + 1)) {
        if (i >= BStringData::kMaxCapacity) {
            TqTerminate();
        }
        return false;
    }
    std::fill(d->unicode + old, d->unicode + i + 1, BChar());
    return true;
}

BChar& BString::ref(uint32_t i)
{
    if (!subat(i)) {
        g_scratchUnit = BChar();
        return g_scratchUnit;
    }
    return d->unicode[i];
}

bool BString::setExpand(uint32_t i, BChar c)
{
    uint32_t old = length();
    if (!subat(i)) {
        return false;
    }
    if (i > old) {
        std::fill(d->unicode + old, d->unicode + i, BChar(' '));
    }
    d->unicode[i] = c;
    return true;
}

const char* BString::latin1() const
{
    BStringData* own = data();
    if (own->length == 0) {
        return "";
    }
    if (own->latin1 != nullptr && own->latin1Stale == 0) {
        return own->latin1;
    }
    char* copy = unicodeToAscii(own->unicode, own->length);
    if (copy == nullptr) {
        return "";
    }
    TqFree(own->latin1);
    own->latin1 = copy;
    own->latin1Stale = 0;
    return copy;
}

void BString::getString(uint16_t* out, int n) const
{
    if (n <= 0) {
        return;
    }
    uint32_t count = std::min(static_cast<uint32_t>(n), length());
    for (uint32_t i = 0; i < count; ++i) {
        uint16_t unit = data()->unicode[i].unicode;
        out[i] = unit > 0xFF ? 0 : unit;
    }
    if (count < static_cast<uint32_t>(n)) {
        out[count] = 0;
    }
}

int32_t BString::hashCode() const
{
    const char* text = latin1();
    uint32_t n = static_cast<uint32_t>(std::strlen(text));
    uint32_t hash = 0;
    for (uint32_t i = 0; i < n; ++i) {
        hash += (n - 1 - i) ^ (static_cast<uint32_t>(static_cast<uint8_t>(text[i])) << 5);
    }
    return static_cast<int32_t>(hash);
}

bool BString::insert(uint32_t i, const BChar* units, uint32_t n)
{
    if (n == 0) {
        return true;
    }
    uint32_t old = length();
    uint64_t end = uint64_t{std::max(i, old)} + n;
    if (end > BStringData::kMaxCapacity) {
        TqTerminate();
        return false;
    }
    TqPoolBlock owned;
    const BChar* source = Unaliased(units, n, data(), owned);
    if (source == nullptr) {
        return false;
    }
    bool grown = setLength(static_cast<uint32_t>(end));
    if (grown) {
        BChar* buffer = d->unicode;
        if (i < old) {
            std::memmove(buffer + i + n, buffer + i, size_t{old - i} * sizeof(BChar));
        } else {
            std::fill(buffer + old, buffer + i, BChar(' '));
        }
        std::memcpy(buffer + i, source, size_t{n} * sizeof(BChar));
    }
    return grown;
}

bool BString::insert(uint32_t i, const BString& s)
{
    BString kept = s;  // s may be this string
    return insert(i, kept.unicode(), kept.length());
}

BString& BString::operator+=(char c)
{
    append(BChar(static_cast<uint8_t>(c)));
    return *this;
}

BString& BString::operator+=(const BString& s)
{
    if (!s.isEmpty()) {
        insert(length(), s);
    }
    return *this;
}

bool BString::remove(uint32_t i, uint32_t n)
{
    uint32_t old = length();
    if (i >= old || n == 0) {
        return true;
    }
    if (data()->count > 1 && !real_detach()) {
        return false;
    }
    if (n >= old - i) {
        return setLength(i);
    }
    std::memmove(d->unicode + i, d->unicode + i + n, size_t{old - i - n} * sizeof(BChar));
    return setLength(old - n);
}

bool BString::replace(uint32_t i, uint32_t n, const BChar* units, uint32_t m)
{
    uint32_t old = length();
    if (m == n && uint64_t{i} + n <= old) {
        if (n == 0) {
            return true;
        }
        if (data()->count > 1 && !real_detach()) {
            return false;
        }
        std::memmove(d->unicode + i, units, size_t{n} * sizeof(BChar));
        d->latin1Stale = 1;
        return true;
    }
    TqPoolBlock owned;
    const BChar* source = m > 0 ? Unaliased(units, m, data(), owned) : units;
    if (m > 0 && source == nullptr) {
        return false;
    }
    uint32_t removed = i < old ? std::min(n, old - i) : 0;
    uint64_t final = uint64_t{std::max(old - removed, i)} + m;
    // Room first, so that neither step below can fail half-way.
    bool done = final <= BStringData::kMaxCapacity && Reserve(std::max(old, static_cast<uint32_t>(final)));
    if (final > BStringData::kMaxCapacity) {
        TqTerminate();
    }
    if (done) {
        d->length = old;
        remove(i, n);
        insert(i, source, m);
    }
    return done;
}

bool BString::replace(uint32_t i, uint32_t n, const BString& s)
{
    BString kept = s;
    return replace(i, n, kept.unicode(), kept.length());
}

BChar* BString::asciiToUnicode(const char* text, uint32_t* length, uint32_t max)
{
    uint32_t n = 0;
    while (text != nullptr && n < max && text[n] != 0) {
        ++n;
    }
    *length = n;
    if (n == 0) {
        return nullptr;
    }
    auto* units = static_cast<BChar*>(TqAllocOrTerminate(size_t{n} * sizeof(BChar)));
    if (units == nullptr) {
        *length = 0;
        return nullptr;
    }
    for (uint32_t i = 0; i < n; ++i) {
        units[i] = BChar(static_cast<uint8_t>(text[i]));
    }
    return units;
}

char* BString::unicodeToAscii(const BChar* units, uint32_t n)
{
    auto* bytes = static_cast<char*>(TqAllocOrTerminate(size_t{n} + 1));
    if (bytes == nullptr) {
        return nullptr;
    }
    for (uint32_t i = 0; i < n; ++i) {
        bytes[i] = units[i].unicode > 0xFF ? '\0' : static_cast<char>(units[i].unicode);
    }
    bytes[n] = 0;
    return bytes;
}
