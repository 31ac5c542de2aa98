// BString, the engine's UTF-16 string: copies share one reference-counted record until one
// of them changes (implicit sharing), an 8-bit copy is kept on demand, and BChar is one
// code unit with the engine's case mapping and character category.
//
// Records and buffers come from the heap pool. A growth the pool cannot meet is reported
// through TqTerminate and leaves the string as it was.
#pragma once

#include <cstdint>

struct BChar {
    BChar() = default;
    constexpr BChar(uint16_t u) : unicode(u) {}  // NOLINT(google-explicit-constructor)
    BChar lower() const;
    BChar upper() const;
    // A Unicode general category number; 15 (uppercase letter) above U+00FF.
    int category() const;
    bool isSpace() const;
    bool isUnicode() const { return unicode > 0x7F; }
    bool operator==(BChar c) const { return unicode == c.unicode; }
    bool operator!=(BChar c) const { return unicode != c.unicode; }

    uint16_t unicode = 0;  // little-endian in memory: low byte first
};
static_assert(sizeof(BChar) == 2);

struct BStringData {
    int32_t count;
    BChar* unicode;  // null for a string without buffer
    char* latin1;    // the cached 8-bit copy, or null
    uint32_t length;
    uint32_t capacity : 30;
    uint32_t latin1Stale : 1;

    static constexpr uint32_t kMaxCapacity = (1u << 30) - 1;
};

class BString {
public:
    // The word separators of the whole-word searches.
    static const BChar BSEPARATOR[40];

    BString();
    BString(BChar c);           // NOLINT(google-explicit-constructor)
    BString(const char* text);  // NOLINT(google-explicit-constructor)
    BString(const BChar* units, uint32_t n);
    // size 0: the shared null; otherwise empty with room for size units.
    BString(int size, bool);
    BString(const BString& other);
    ~BString() { deref(); }

    BString& operator=(const BString& other);
    BString& operator=(BChar c);
    BString& operator=(char c);
    BString& operator=(const char* text) { return setLatin1(text, -1); }

    static BString fromLatin1(const char* text, int n = -1);
    BString& setUnicode(const BChar* units, uint32_t n);
    BString& setUnicodeCodes(const uint16_t* codes, uint32_t n);
    BString& setLatin1(const char* text, int n = -1);
    BString& fill(BChar c, int n = -1);
    // Lets go of the record; the string is the shared null afterwards.
    void deref();
    // The shared null is static: nothing to free, kept for the engine's shutdown call.
    static void staticDelete() {}

    uint32_t length() const { return data()->length; }
    bool isNull() const { return data()->unicode == nullptr; }
    bool isEmpty() const { return length() == 0; }
    const BChar* unicode() const { return data()->unicode; }
    BChar at(uint32_t i) const { return i < length() ? data()->unicode[i] : BChar(); }
    BChar operator[](int i) const { return at(static_cast<uint32_t>(i)); }
    // Unit i, writable; grows the string with U+0000 up to it. When memory fails the
    // string is unchanged and the reference goes to a scratch unit.
    BChar& ref(uint32_t i);
    // The detach-or-grow step of ref; false when memory fails.
    bool subat(uint32_t i);
    bool setExpand(uint32_t i, BChar c);
    bool setLength(uint32_t n);
    void truncate(uint32_t n)
    {
        if (n < length()) {
            setLength(n);
        }
    }
    bool real_detach() { return setLength(length()); }
    const char* latin1() const;
    const char* ascii() const { return latin1(); }
    void getString(uint16_t* out, int n) const;
    int32_t hashCode() const;
    BString TqCopy() const { return *this; }

    int find(BChar c, int index = 0, bool cs = true) const;
    int find(char c, int index = 0, bool cs = true) const { return find(BChar(static_cast<uint8_t>(c)), index, cs); }
    int find(const BString& s, int index = 0, bool cs = true) const;
    int find(const char* s, int index = 0) const { return find(BString(s), index, true); }
    int findRev(BChar c, int index = -1, bool cs = true) const;
    int findRev(char c, int index = -1, bool cs = true) const
    {
        return findRev(BChar(static_cast<uint8_t>(c)), index, cs);
    }
    int findRev(const BString& s, int index = -1, bool cs = true) const;
    int findRev(const char* s, int index = -1) const { return findRev(BString(s), index, true); }
    int findWord(const BString& s, int index = 0, bool cs = true) const;
    int findRevWord(const BString& s, int index = -1, bool cs = true) const;
    int contains(BChar c, bool cs = true) const;
    int contains(char c, bool cs = true) const { return contains(BChar(static_cast<uint8_t>(c)), cs); }
    int contains(const BString& s, bool cs = true) const;
    int contains(const char* s, bool cs = true) const { return contains(BString(s), cs); }
    bool startsWith(const BString& s) const;

    // Each returns false (the string unchanged) when memory fails.
    bool insert(uint32_t i, const BChar* units, uint32_t n);
    bool insert(uint32_t i, const BString& s);
    bool insert(uint32_t i, BChar c) { return insert(i, &c, 1); }
    bool insert(uint32_t i, char c) { return insert(i, BChar(static_cast<uint8_t>(c))); }
    bool prepend(const BString& s) { return insert(0, s); }
    bool prepend(BChar c) { return insert(0, c); }
    bool prepend(char c) { return insert(0, c); }
    // Appending one unit to a private string with room is the common case of text building.
    bool append(BChar c)
    {
        if (d != nullptr && d->count == 1 && d->length < d->capacity) {
            d->unicode[d->length++] = c;
            d->latin1Stale = 1;
            return true;
        }
        return insert(length(), &c, 1);
    }
    BString& operator+=(BChar c)
    {
        append(c);
        return *this;
    }
    BString& operator+=(char c);
    BString& operator+=(const BString& s);
    bool remove(uint32_t i, uint32_t n);
    bool replace(uint32_t i, uint32_t n, const BChar* units, uint32_t m);
    bool replace(uint32_t i, uint32_t n, const BString& s);

    BString left(uint32_t n) const;
    BString right(uint32_t n) const;
    BString mid(uint32_t i, uint32_t n = UINT32_MAX) const;
    BString lower() const;
    BString upper() const;
    BString stripWhiteSpace() const;
    BString simplifyWhiteSpace() const;
    BString leftJustify(uint32_t width, BChar fill = BChar(' '), bool truncate = false) const;
    BString rightJustify(uint32_t width, BChar fill = BChar(' '), bool truncate = false) const;

    // Digits 0-9a-z, a leading '-' for negative values; a base outside 2 to 36 is 10.
    BString& setNum(int32_t n, int base = 10);
    BString& setNum(uint32_t n, int base = 10);
    // The C library's formatted print of "%.<precision>l<format>".
    BString& setNum(double x, char format = 'g', int precision = 6);
    static BString number(int32_t n, int base = 10);
    static BString number(uint32_t n, int base = 10);
    static BString number(double x, char format = 'g', int precision = 6);

    // The placeholder "%" + digit with the lowest digit, the first among equals.
    bool findArg(int& position, int& length) const;
    BString arg(const BString& a, int width = 0) const;
    BString arg(int32_t a, int width = 0, int base = 10) const;
    BString arg(uint32_t a, int width = 0, int base = 10) const;
    BString arg(double a, int width = 0, char format = 'g', int precision = -1) const;
    BString arg(BChar a, int width = 0) const;
    BString arg(char a, int width = 0) const;

    int compare(const BString& other) const;

    // A new unit array from TqMalloc for the bytes up to the terminator or max, the count in
    // *length; null for a null or empty text.
    static BChar* asciiToUnicode(const char* text, uint32_t* length, uint32_t max = UINT32_MAX);
    // A new byte array of n + 1 bytes: units above U+00FF as 0, then a terminating 0.
    static char* unicodeToAscii(const BChar* units, uint32_t n);

private:
    friend int ucstrcmp(const BString& a, const BString& b);

    BStringData* data() const;
    // A private record with room for n units, keeping the first min(n, length) units.
    bool Reserve(uint32_t n);
    void Adopt(BStringData* record);
    // Fills a fresh string with n units (copied from units when not null).
    void Build(const BChar* units, uint32_t n, uint32_t capacity);
    int FindFrom(const BString& s, int index, bool cs, bool backwards) const;
    int FindUnit(BChar c, int index, bool cs, int step) const;
    bool IsWordAt(int position, uint32_t n) const;
    BString& AssignMade(const BString& made);

    BStringData* d;  // null (zero bytes in a BArray) counts as the shared null
};

bool operator==(const BString& a, const BString& b);
inline bool operator!=(const BString& a, const BString& b) { return !(a == b); }
inline bool operator==(const BString& a, const char* b) { return a == BString(b); }
inline bool operator==(const char* a, const BString& b) { return BString(a) == b; }
inline bool operator!=(const BString& a, const char* b) { return !(a == b); }
inline bool operator!=(const char* a, const BString& b) { return !(a == b); }
int ucstrcmp(const BString& a, const BString& b);
int ucstrncmp(const BChar* a, const BChar* b, int n);
int ucstrnicmp(const BChar* a, const BChar* b, int n);
inline bool operator<(const BString& a, const BString& b) { return ucstrcmp(a, b) < 0; }
inline bool operator<=(const BString& a, const BString& b) { return ucstrcmp(a, b) <= 0; }
inline bool operator>(const BString& a, const BString& b) { return ucstrcmp(a, b) > 0; }
inline bool operator>=(const BString& a, const BString& b) { return ucstrcmp(a, b) >= 0; }
inline bool operator<(const BString& a, const char* b) { return a < BString(b); }
inline bool operator<(const char* a, const BString& b) { return BString(a) < b; }
inline bool operator<=(const BString& a, const char* b) { return a <= BString(b); }
inline bool operator<=(const char* a, const BString& b) { return BString(a) <= b; }
inline bool operator>(const BString& a, const char* b) { return a > BString(b); }
inline bool operator>(const char* a, const BString& b) { return BString(a) > b; }
inline bool operator>=(const BString& a, const char* b) { return a >= BString(b); }
inline bool operator>=(const char* a, const BString& b) { return BString(a) >= b; }
