// The typed string: a handle on shared UTF-16 text. Every change goes to the shared data,
// with no copy on write: a caller that needs its own text makes a new string or clones.
#pragma once

#include <cstdarg>

#include "yx/base/nonref_string.h"
#include "yx/base/object.h"
#include "yx/base/string_encoding.h"

class YxObjectList;

class YxStringData : public YxObjectData {
public:
    YxStringData() = default;
    explicit YxStringData(const YxWideString& t) : text(t) {}
    // Data whose text of `units` characters, for the caller to fill, lies in the data's own
    // block until it grows; null when memory runs out.
    static YxStringData* withLength(uint32_t units);

    YxObjectData* clone() const override;
    YxObjectType getType() const override { return YX_TYPE_STRING; }
    uint8_t getSerialType() const override { return 6; }
    uint32_t getHash() const override { return 0; }
    int32_t compare(const YxObjectData* other) const override;
    bool equals(const YxObjectData* other) const override;
    YxResult serializeData(YxOutputStream* out) const override;
    YxResult appendDataToString(YxString& text) const override;
    void dump(YxWriter& writer) const override;
    virtual int32_t compareIgnoreCase(const YxStringData* other) const;
    virtual bool equalsIgnoreCase(const YxStringData* other) const;

    YxWideString text;
};

class YxString : public YxObject {
public:
    YxString();
    YxString(const char16_t* text, int32_t count = -1);
    explicit YxString(const YxWideString& text);
    YxString(const char* text, int32_t count, YxStringEncoding::Type type);
    explicit YxString(const YxObject& other) : YxObject(other) {}
    // Wraps data that a reader built.
    explicit YxString(YxStringData* adopted) : YxObject(adopted) {}

    const char16_t* c_str() const;
    operator const char16_t*() const { return c_str(); }
    uint32_t length() const;
    const YxWideString& text() const;

    YxString& append(const YxString& other);
    YxString& append(const YxString* other);
    YxString& append(const char16_t* text, int32_t count = -1);
    YxString& append(char16_t c);
    YxString& append(const char* text, int32_t count, YxStringEncoding::Type type);
    YxString& assign(const YxString& other);
    YxString& assign(const char16_t* text, int32_t count = -1);
    YxString& assign(const char* text, int32_t count, YxStringEncoding::Type type);
    YxString& clear();
    YxString& insert(char16_t c, uint32_t pos);
    YxString& deleteRange(uint32_t pos, uint32_t count);
    YxString& replaceRange(char16_t c, uint32_t pos, uint32_t count);
    YxString& replace(char16_t from, char16_t to);
    YxString& replace(const char16_t* text, const char16_t* with);
    YxString& trim();
    YxString& trimLeft();
    YxString& trimRight();
    YxString& toUpperCase();
    YxString& toLowerCase();

    uint32_t find(char16_t c, uint32_t start = 0) const;
    uint32_t find(const char16_t* text, uint32_t start = 0, bool caseSensitive = true) const;
    uint32_t findLast(const char16_t* text, uint32_t start = 0, bool caseSensitive = true) const;
    uint32_t findLast(char16_t c, uint32_t start = yx::kNpos) const;
    uint32_t findOneOf(const char16_t* set, uint32_t start = 0) const;
    uint32_t findOneNotOf(const char16_t* set, uint32_t start = 0) const;

    YxString substring(uint32_t pos, uint32_t count) const;
    YxObjectList split(char16_t separator) const;

    YxWideString getPlatformChars(YxStringEncoding::Type type) const;
    YxResult getNonUnicodeChars(YxNarrowString* out, YxStringEncoding::Type type) const;
    YxResult getNonUnicodeChars(char** out, YxStringEncoding::Type type) const;
    YxNarrowString getNonUnicodeChars(YxStringEncoding::Type type, YxResult* result) const;
    static char16_t* decode(const char* text, int32_t count, YxStringEncoding::Type type, YxResult* result);
    // With the number of units made: a counted text may hold U+0000.
    static char16_t* decode(const char* text, int32_t count, YxStringEncoding::Type type, YxResult* result,
                            int32_t* length);
    static YxString createFromDataStream(YxInputStream* in, YxResult* result);

    YxResult format(const char16_t* fmt, ...);
    YxResult formatva(const char16_t* fmt, va_list args);
    YxResult formatAppend(const char16_t* fmt, ...);
    YxResult formatAppendva(const char16_t* fmt, va_list args);
    YxResult format(YxStringEncoding::Type type, const char* fmt, ...);
    YxResult formatva(YxStringEncoding::Type type, const char* fmt, va_list args);
    YxResult formatAppend(YxStringEncoding::Type type, const char* fmt, ...);
    YxResult formatAppendva(YxStringEncoding::Type type, const char* fmt, va_list args);

private:
    YxStringData* string() const { return yx::dataOf<YxStringData>(*this); }
    YxWideString& mutableText() { return string()->text; }
};

uint32_t YxStringHashCodeFunction(const void* key);
int YxStringComparatorFunction(const void* a, const void* b);
int YxStringIComparatorFunction(const void* a, const void* b);
