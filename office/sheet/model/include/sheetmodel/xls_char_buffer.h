// The spreadsheet's growable UTF-16 text buffer: the builder behind cell texts, formula
// texts, number formatting output and the text functions. Code units only: no surrogate
// handling. 8-bit input is ISO 8859-1.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"
#include "sheetmodel/xls_obj.h"

class xlsCharBuffer : public xlsBaseObj, public xlsParseConstants {
public:
    static constexpr int kSpare = 25;

    xlsCharBuffer();
    explicit xlsCharBuffer(int size);
    explicit xlsCharBuffer(const BString& text);
    explicit xlsCharBuffer(const BString* text);
    xlsCharBuffer(const char* bytes, int start, int n);
    xlsCharBuffer(const BChar* units, int start, int n);
    explicit xlsCharBuffer(const xlsCharBuffer* other);
    explicit xlsCharBuffer(BChar c);
    // Whether a formula must put the sheet name in quotes: empty, or holding anything but
    // letters, digits, "_" and "." after a first letter.
    static bool needsQuotes(const BString& name);
    // The sheet name as a formula names it: in apostrophes (doubled inside) where it needs them.
    static BString quotedSheetName(const BString& name);
    xlsCharBuffer(const xlsCharBuffer&) = delete;
    xlsCharBuffer& operator=(const xlsCharBuffer&) = delete;
    ~xlsCharBuffer() override = default;

    // Length 0; the storage stays.
    void clear() override { m_length = 0; }
    const char* className() const override { return "xlsCharBuffer"; }

    // Capacity management.
    void makeSize(int n);
    void growSize(int n);
    void fastGrowSize(int n);
    void deleteLastChar();
    int getLength() const { return m_length; }
    int getCapacity() const { return static_cast<int>(m_array->count()); }

    // Content replacement; the capacity becomes the new length.
    void init(const BString& text);
    void init(const BString& text, int start, int n);
    void init(const char* bytes, int start, int n);
    void init(const BChar* units, int start, int n);
    void init(const xlsCharBuffer* other);
    void init(BChar c);
    void TqCopy(const xlsCharBuffer* other) { init(other); }

    void append(const BString& text);
    void append(const BString& text, int start, int n);
    void append(const char* bytes, int start, int n);
    void append(const BChar* units, int n) { append(units, 0, n); }
    void append(const BChar* units, int start, int n);
    void append(const xlsCharBuffer* other);
    void append(BChar c);
    void append(char c) { append(BChar(static_cast<uint8_t>(c))); }
    // "TRUE" or "FALSE", fixed English words.
    void append(bool value);
    void append(int value);
    // A whole number, which may lie beyond 32 bits.
    void append(double value);
    void appendFromSelf(int pos, int n);
    void repeatChar(BChar c, int n);
    void repeatChar(BChar c, int pos, int n);
    // "-" for negative values, then at least `width` digits.
    void appendZeroFill(int value, int width);
    // Upper-case digits of a non-negative value, no leading zeros.
    void appendHex(int value);
    static BChar hexChar(int value);

    void insert(int pos, const BString& text);
    void insert(int pos, BChar c);
    void insert(int pos, BChar c, int n) { repeatChar(c, pos, n); }
    void insert(int pos, const BChar* units, int start, int n);
    // Removes n characters at pos, clipped to the content.
    void Delete(int pos, int n);
    // Moves count characters of source at sourcePos to this buffer at pos.
    void cut(xlsCharBuffer* source, int sourcePos, int pos, int count);
    void replace(int pos, int n, const xlsCharBuffer* other);
    // Replaces the nth occurrence of old (every one for 0); the number replaced.
    int substitute(const xlsCharBuffer* old, const xlsCharBuffer* with, int nth);
    void left(int n);
    void right(int n);
    void mid(int pos, int n);

    int findChar(int pos, BChar c) const;
    int find(int pos, const xlsCharBuffer* other) const;
    // The start of the first match at or after textPos of the pattern from patternPos ("?"
    // any one character, "*" the fewest characters, "~" the next one literally), or -1; the
    // matched length into length[0] when given.
    int findWildcard(int textPos, const xlsCharBuffer* pattern, int patternPos, bool ignoreCase,
                     BArray<int>* length) const;
    // Whether the pattern (with the same wildcards) matches the whole text.
    bool matchesWildcard(const xlsCharBuffer* pattern, bool ignoreCase) const;
    bool equals(const BString& text) const;
    bool equals(const xlsCharBuffer* other) const;
    using xlsObj::equals;
    bool equalsIgnoreCase(const BString& text) const;
    bool equalsIgnoreCase(const xlsCharBuffer* other) const;
    // Three-way, in the locale's sort order (xlsLocalSort).
    int compare(const xlsCharBuffer* other) const { return compare(other, true); }
    int compare(const xlsCharBuffer* other, bool ignoreCase) const;
    using xlsObj::compare;

    void toUpperCase();
    void toLowerCase();
    void proper();
    // Leading and trailing spaces off, inner runs of spaces to one (U+0020 only).
    void trim();
    // Removes every character isPrint rejects.
    void clean();
    static bool isPrint(BChar c);
    void reverse(int pos, int n);

    BString toString() const;
    // A new array of length + 25 units holding a copy.
    BArray<BChar>* getChars() const;
    static void getChars(const BString& text, int pos, int n, BArray<BChar>& out, int index);
    // One byte per character: the low byte below 256, else 0.
    void getBytes(BArray<char>& out) const;
    bool usesHiByte() const;
    BChar getLastChar() const;
    BChar charAt(int pos) const { return pos >= 0 && pos < m_length ? Units()[pos] : BChar(); }
    const BChar* getUnits() const { return Units(); }
    // Exchanges the two buffers' arrays and lengths; both must live equally long.
    void swap(xlsCharBuffer* other);
    // A sheet or book name with every apostrophe written twice.
    void concat3dPart(const BString& name, bool quoted);
    // Copies between character arrays; overlapping stretches of one array are safe.
    static void arraycopy(const BArray<BChar>& source, int sourcePos, BArray<BChar>& target, int targetPos, int count);

private:
    BChar* Units() const { return m_array->at(0); }
    // Opens n units at pos (pos clipped to the content); false when memory fails.
    bool Open(int pos, int n);
    void Resize(int capacity);
    void Fill(const BChar* units, int n);

    BArray<BChar> m_chars;
    BArray<BChar>* m_array = &m_chars;
    int32_t m_length = 0;
};

class xlsCharacter {
public:
    static bool isLetter(BChar c);
    static bool isWhitespace(BChar c)
    {
        return c.unicode == 9 || c.unicode == 10 || c.unicode == 13 || c.unicode == 32;
    }
};

inline bool operator<(BChar a, BChar b) { return a.unicode < b.unicode; }
