// The root of every spreadsheet object: one virtual interface for type tests, clearing, deep
// copies (also between two books), comparison, emptiness and trimming, and the shared static
// helpers. xlsArray, the growable array of object pointers the engine's lists are built on.
#pragma once

#include <cstdint>
#include <memory>

#include "ebase/bgarray.h"
#include "ebase/bstring.h"

class xlsCopyInfo;
class xlsCharBuffer;

class xlsObj {
public:
    // The class number xlsObj answers to.
    static constexpr int kClassNumber = 111;

    xlsObj() = default;
    xlsObj(const xlsObj&) = default;
    xlsObj& operator=(const xlsObj&) = default;
    virtual ~xlsObj() = default;
    virtual bool instanceof (int classNumber) const { return classNumber == kClassNumber; }
    virtual void clear() {}
    virtual xlsObj* clone(xlsCopyInfo* /*info*/) const { return nullptr; }
    virtual void copy(const xlsObj* /*source*/, xlsCopyInfo* /*info*/) {}
    // The two forms forward to each other: a class that is ever compared overrides one.
    virtual int compare(const xlsObj* other, xlsCopyInfo* /*info*/) const { return compare(other); }
    virtual int compare(const xlsObj* other) const { return compare(other, nullptr); }
    virtual bool equals(const xlsObj* other) const { return compare(other) == 0; }
    virtual bool equals(const xlsObj* other, xlsCopyInfo* info) const { return compare(other, info) == 0; }
    virtual bool isEmpty() const { return false; }
    virtual void shrink() {}
    virtual const char* className() const { return "xlsObj"; }

    // The one shared empty text buffer, made once by staticInit. It holds no characters, so
    // it takes nothing from an engine heap and outlives them all.
    static xlsCharBuffer* emptyCharBuffer;
    static void staticInit();

    // A new array, the caller's: the text's Latin-1 form split at every ";", empty pieces
    // kept; empty for a null text.
    static BArray<BString>* tokenize(const BString* text);
    static bool isPathSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }
    static int maximum(int a, int b) { return a > b ? a : b; }
    static int minimum(int a, int b) { return a < b ? a : b; }
    // Unsigned 16-bit little-endian value of bytes i and i + 1; 0 outside the array.
    static int getWord(const BArray<char>* bytes, int i);
    static void putWord(BArray<char>* bytes, int i, int v);
    static bool equals(const BArray<char>* a, const BArray<char>* b);
    // n bytes: the source's as far as it has them, then zeros.
    static BArray<char>* clone(const BArray<char>* source, int n);
    static BArray<char>* clone(const BArray<char>* source);
    static int getHScrollWidth() { return 16; }
    static int getHScrollHeight() { return 16; }
    static int getVScrollWidth() { return 16; }
    static BString getResourceString(const BString&) { return BString(); }
    static BString LoadString(unsigned) { return BString(); }
    // 0x00BBGGRR and 0x00RRGGBB into each other; bits 24 to 31 cleared.
    static int32_t LocalColorToPaletteColor(int32_t colour);
    static double ConvertBStringToDouble(const BString& text);
    // Whole-text wildcard match ignoring case: "?" one character, "*" any run.
    static bool strMatch(const xlsCharBuffer* pattern, const xlsCharBuffer* text);
    static int directCompare(const BArray<BChar>* a, int na, const BArray<BChar>* b, int nb);
    // Removes the file at the path; whether it was removed.
    static bool deleteFile(const BString& path);
    // Resizes to n elements: the array, or null when the resize fails (or n is negative).
    static BArray<int>* realloc(BArray<int>* array, int n);
};

// Marker classes: no data, no virtual operations.
class xlsParseConstants {};

// `made` filled as a copy of `source` and handed to the caller; freed instead when the
// engine's stop unwinds from the copy.
template <class T>
T* xlsCopied(T* made, const xlsObj* source, xlsCopyInfo* info)
{
    std::unique_ptr<T> held(made);
    held->copy(source, info);
    return held.release();
}

class xlsBaseObj : public TqBase, public xlsObj {
public:
    const char* className() const override { return "xlsBaseObj"; }
};

class xlsBook;
class xlsSheet;

// What clone and copy are told about the sheets or books a copy goes between; this base
// answers that nothing is translated.
class xlsCopyInfo : public xlsBaseObj {
public:
    const char* className() const override { return "xlsCopyInfo"; }
    virtual bool isCopyBetweenBooks() const { return false; }
    virtual bool isCopyBetweenCalcEngines() const { return false; }
    virtual bool isNullCopyInfo() const { return false; }
    virtual bool isCopyBetweenSheets() const { return false; }
    virtual void init(xlsBook*, xlsBook*) {}
    virtual void init(xlsSheet*, xlsSheet*) {}
    virtual void incNoCopyBetweenBooks() {}
    virtual void decNoCopyBetweenBooks() {}
};

class xlsArray : public xlsObj {
public:
    xlsArray() = default;
    xlsArray(const xlsArray&) = delete;
    xlsArray& operator=(const xlsArray&) = delete;
    // Releases the slot buffer only; the objects belong to whoever else holds them.
    ~xlsArray() override;

    void clear() override;
    xlsObj* clone(xlsCopyInfo* info) const override;
    void copy(const xlsObj* source, xlsCopyInfo* info) override;
    bool isEmpty() const override { return m_size == 0; }
    void shrink() override;
    const char* className() const override { return "xlsArray"; }

    virtual int add(xlsObj* object);
    virtual void append(xlsObj* object) { add(object); }
    virtual void clear(int index);
    virtual void clear(int from, int count);
    virtual void clear(int from, int count, bool keep);
    virtual void Delete(int from, int count);
    virtual int find(const xlsObj* object) const;
    virtual int getFirst() const;
    virtual int getLast() const;
    // The first index at or after `from` whose slot holds an object, -1 past the last: a
    // walk over a sparse array's objects without a call for every empty slot.
    int getNextHeld(int from) const;
    // Null for an index outside the array.
    virtual xlsObj* getObject(int index) const;
    virtual int getSize() const { return m_size; }
    virtual void growSize(int n);
    virtual void insert(int pos, int count);
    virtual void move(int to, int from, int count);
    virtual void move2(int to, int from, int count);
    virtual xlsObj* pop();
    virtual void preAllocate(int n);
    virtual void push(xlsObj* object) { add(object); }
    virtual void remove(xlsObj* object);
    // Nothing for an index outside the array.
    virtual void setObject(int index, xlsObj* object);
    virtual void setSize(int n, bool exact);
    virtual void setSize(int n, bool exact, bool keep);
    virtual void shrink(int index);
    virtual void shrinkArrayOfArrays();
    virtual void setObjects(BArray<xlsObj*>* objects);
    virtual BArray<xlsObj*>* newObjects(int n) const;

    // Slots the buffer holds.
    int getCapacity() const { return m_objects != nullptr ? static_cast<int>(m_objects->count()) : 0; }

private:
    xlsObj** Slots() const { return m_objects != nullptr ? m_objects->at(0) : nullptr; }
    bool Holds(int index) const { return index >= 0 && index < m_size; }
    void Resize(int n, bool exact, bool keep);

    BArray<xlsObj*>* m_objects = nullptr;
    int32_t m_size = 0;
};

// The concrete array xlsArray::clone makes.
class xlsBaseArray : public xlsArray, public TqBase {
public:
    const char* className() const override { return "xlsBaseArray"; }
};
