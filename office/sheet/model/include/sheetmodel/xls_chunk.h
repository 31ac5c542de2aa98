// 8-bit split strings: xlsStrRep, a heap string of Latin-1 bytes, and xlsChunk, a text split
// into parts at a separator (the ";" lists of xlsObj::tokenize).
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"

// A string that cannot get its buffer is left empty.
class xlsStrRep {
public:
    xlsStrRep() { Assign("", 0); }
    xlsStrRep(const char* text);  // NOLINT(google-explicit-constructor)
    xlsStrRep(const char* text, int n) { Assign(text, n); }
    xlsStrRep(const xlsStrRep& other) { Assign(other.m_text, other.m_length); }
    explicit xlsStrRep(long value);
    ~xlsStrRep();

    xlsStrRep& operator=(const xlsStrRep& other);
    xlsStrRep operator+(const xlsStrRep& other) const;
    bool operator==(const xlsStrRep& other) const;
    // 0 <= pos <= length, else nothing; the new length.
    int Insert(int pos, char c);
    // 0 <= pos < length, else nothing; the new length.
    int Delete(int pos);
    const char* text() const { return m_text; }
    int length() const { return m_length; }

private:
    void Assign(const char* text, int n);

    char* m_text = nullptr;
    int32_t m_length = 0;
};

class xlsChunk {
public:
    xlsChunk() = default;
    // Separators + 1 parts; none for a null text.
    xlsChunk(const char* text, char separator);
    xlsChunk(const xlsChunk& other);
    xlsChunk& operator=(const xlsChunk& other);
    virtual ~xlsChunk();

    // The part, or the shared empty one outside [0, count).
    const xlsStrRep& operator[](int i) const;
    bool operator==(const xlsChunk& other) const;
    xlsChunk operator+(const xlsChunk& other) const;
    xlsStrRep Str() const;
    void Replace(int i, const xlsStrRep& part);
    // Before index i; the parts from i on move up.
    void Add(int i, const xlsStrRep& part);
    void Delete(int i);
    int count() const { return m_count; }

private:
    char m_separator = ',';
    int32_t m_count = 0;
    xlsStrRep* m_parts = nullptr;
    xlsStrRep m_fallback;
};
