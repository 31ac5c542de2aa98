// The HTML reader's tag and entity tables, which the word processor's HTML objects share:
// tag ids by name, each tag's attribute names and content model, character references by
// name, and the attributes of one tag's text.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "ebase/HString.h"
#include "wordproc/html_util.h"

// One row of the tag table; its index is the tag id.
struct CHtmlTagRow {
    const char* name;
    const char* const* attributes;
    int attributeCount;
    int32_t contentModel;
};

struct CHtmlEntity {
    const char* name;
    uint16_t value;
};

class CHtmlTagTable {
public:
    static constexpr int kTagCount = 132;
    static constexpr int kGlobalAttributeCount = 6;
    static const CHtmlTagRow g_HtmlTag_TagStruct[kTagCount];
    // "class", "dir", "id", "lang", "style", "title".
    static const char* const g_HtmlTag_all_attr[kGlobalAttributeCount];
    static constexpr int kStylePropertyCount = 58;
    // The CSS declaration names the readers know, in byte order; the index is the property.
    static const char* const g_HtmlTag_style_attr[kStylePropertyCount];

    // The tag id of a name, ignoring case; -1 for a name not in the table.
    static int32_t Search_Tag(const char* name);
    static int32_t Search_Tag(const uint16_t* name);
    // The index of a name in a list of names, ignoring case; -1 when absent.
    static int bsearch_String(const char* name, const char* const* list, int count);
    // The character a reference name stands for, by the name collected so far. kind: 3 the
    // name ended by ';' matched, 2 a whole Latin-1 name without ';', 1 the beginning of a
    // longer name, 0 nothing.
    static uint16_t getEntityChar(const uint16_t* name, int length, int& kind);
    // The reference name of a character of the entity set, empty for any other.
    static CHString getEntityString(uint16_t ch);
};

// The ids of a fixed set of tag names, looked up once: a reader asks of each element it opens
// whether its tag is among them, which a search of the table by every name made a tenth of
// a page's reading. A name not in the table stands as -1, as its search answers.
class CHtmlTagSet {
public:
    CHtmlTagSet(std::initializer_list<const char*> names);
    bool contains(int32_t id) const;

private:
    std::vector<int32_t> ids_;
};

class CHtmlTagSpliter {
public:
    // The text of one tag, "<name attribute=value ...>".
    explicit CHtmlTagSpliter(const char* tagText);
    // The value after "name =" (quotes taken off), ignoring the name's case; empty without.
    CHString getAttribute(const char* name) const;

private:
    std::vector<CHString> tokens_;  // the tag's name, then its names, "=" and values
};
