// The write side of every saved OOXML part: an element tree built in memory and written as
// UTF-8 into the part's stream, whole or in slices so that a large part never stands in
// memory at once. Texts are kept escaped: every text and attribute value, whatever it was
// set from, has its four special characters as entities and loses the characters XML 1.0
// forbids, so that a part always parses.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/bstring.h"

class BDataStream;
class XmlPartOutput;

// One attribute: its name and its escaped value, none until a value is set.
class CTqXmlAttNode {
public:
    explicit CTqXmlAttNode(const char* name);

    void setText(const BString& text);
    // Code page 949 bytes; radix 16 upper-cases them and pads a value of fewer than 6
    // characters with leading zeros.
    void setText(const char* text);
    void setText(int number);
    void setUnsignedText(uint32_t number);
    void addText(const BString& text);
    void addText(const char* text);
    void addText(int number);
    void setUnicodeText(uint16_t character);
    void addUnicodeText(uint16_t character);
    void addComma();
    void addSemicolon();
    void addQutationMark();
    void addName(const char* text);
    // " name="value"" appended to out, nothing when no value was ever set.
    void writeString(BString& out) const;
    // As writeString, straight into a part's output; false when a NUL in the name or value
    // ended it there (the rest of its element's start tag is then left out).
    bool writeTo(XmlPartOutput& out) const;

    bool hasValue() const { return valueSet; }
    const BString& getName() const { return name; }
    const BString& getValue() const { return value; }

    int32_t radix = 10;

private:
    void ensureValue();

    BString name;
    BString value;
    bool valueSet = false;
};

class CTqXmlElement {
public:
    explicit CTqXmlElement(const char* name);
    explicit CTqXmlElement(const BString& name);
    ~CTqXmlElement();
    CTqXmlElement(const CTqXmlElement&) = delete;
    CTqXmlElement& operator=(const CTqXmlElement&) = delete;

    void appendChild(CTqXmlElement* child);
    // Before the child now at index; an index past the count inserts nothing (and the child
    // stays the caller's). Whether it was taken.
    bool insertChild(CTqXmlElement* child, int index);
    // h198: the child at index taken out of the element, free-standing; null past the count.
    std::unique_ptr<CTqXmlElement> takeChild(int index);
    // end h198

    void addAttributeNode(CTqXmlAttNode* node);
    CTqXmlAttNode* addAttributeNode(const char* name, const char* value);
    CTqXmlAttNode* addAttributeNode(const char* name, const BString& value);
    CTqXmlAttNode* addAttributeNode(const char* name, int number, int radix);
    CTqXmlAttNode* addAttributeNodeUnsigned(const char* name, uint32_t number, int radix);

    void setContent(const BString& text);
    void setContent(const char* text);
    void setContent(int number, int radix);
    void addContent(const BString& text);
    void addContent(const char* text);
    void addContent(int number, int radix);
    void setUnicodeContent(uint16_t character);
    void addUnicodeContent(uint16_t character);

    const BString* GetNodeValue(const char* name) const;
    CTqXmlAttNode* GetNode(const char* name) const;
    CTqXmlAttNode* getLastAttribute() const;
    bool hasChild() const { return childList; }
    bool isChildElement(const char* name) const;
    CTqXmlElement* getChildElement(int index) const;
    int childCount() const { return static_cast<int>(children.size()); }
    void deleteChildArray();

    // The element, its children and its end tag unless it is `open` (whose end tag, and
    // every ancestor's, the caller writes later).
    // A stream that took fewer bytes than it was given sets *failed when one is passed.
    void writeString(BDataStream* stream, const CTqXmlElement* open, bool* failed = nullptr) const;
    void writeChildArray(BDataStream* stream, const CTqXmlElement* open, bool* failed = nullptr) const;
    void createEndElement(BDataStream* stream, bool* failed = nullptr) const;
    static void setOneSpace(BString& out);
    void setStartMark(BString& out) const;
    void setEndMark(BString& out) const;
    // writeString and its parts, in one output: the bytes setStartMark, the content and
    // setEndMark would convert one by one.
    void writeTo(XmlPartOutput& out, const CTqXmlElement* open) const;
    void writeStartTo(XmlPartOutput& out) const;
    void writeChildrenTo(XmlPartOutput& out, const CTqXmlElement* open) const;
    void writeEndTo(XmlPartOutput& out) const;

    const BString& getName() const { return name; }
    const BString& getContent() const { return content; }
    CTqXmlElement* getParent() const { return parent; }

    uint8_t empty = 0;

private:
    // A new attribute of that name, held by the element already.
    CTqXmlAttNode* NewAttributeNode(const char* attributeName);

    CTqXmlElement* parent = nullptr;
    BString name;
    std::vector<std::unique_ptr<CTqXmlAttNode>> attributes;
    std::vector<std::unique_ptr<CTqXmlElement>> children;
    bool childList = false;
    BString content;
    bool contentSet = false;
};

class CTqXmlWriter {
public:
    CTqXmlWriter() = default;
    ~CTqXmlWriter();
    CTqXmlWriter(const CTqXmlWriter&) = delete;
    CTqXmlWriter& operator=(const CTqXmlWriter&) = delete;

    void setDataStream(BDataStream* stream);
    BDataStream* getDataStream() const { return dataStream; }

    CTqXmlElement* createElement(const char* name, int isRoot, uint8_t empty);
    CTqXmlElement* createElement(CTqXmlElement* parent, const char* name, uint8_t empty);
    CTqXmlElement* createElement(CTqXmlElement* parent, const BString& name, uint8_t empty);
    CTqXmlAttNode* createNameSpaceAttribute(CTqXmlElement* element, const char* prefix, int kind);
    // A free node the caller fills and attaches with addAttributeNode.
    static CTqXmlAttNode* createAttribute(const char* name);
    CTqXmlAttNode* createAttribute(CTqXmlElement* element, const char* name, const char* value);
    CTqXmlAttNode* createAttribute(CTqXmlElement* element, const char* name, int number, int radix);
    CTqXmlAttNode* createAttribute(CTqXmlElement* element, const char* name, const BString& value);

    void createProcessingInstruction();
    // Flushes what is built of `element` (a child of the root, or the root), leaving its
    // end tag open unless `close`.
    void saveXmlData(CTqXmlElement* element, int close);
    // Writes the rest, closes the root and frees the tree.
    void saveXmlData();
    void deleteAllElement();

    CTqXmlElement* getRoot() const { return root.get(); }
    bool declarationPending() const { return declaration != 0; }
    // Whether a stream of this writer ever took fewer bytes than it was given (a full disk),
    // cleared by setDataStream: the part is then not whole.
    bool writeFailed() const { return failed; }

private:
    // The first time the declaration and the tree, `open` and its ancestors left open;
    // afterwards the children of `element` and, when `close`, its end tag.
    void WriteSlice(CTqXmlElement* element, const CTqXmlElement* open, bool close);

    uint8_t declaration = 0;
    bool failed = false;
    BDataStream* dataStream = nullptr;
    std::unique_ptr<CTqXmlElement> root;
};

// Whether the unit is one of the four characters written as entities; the entity.
bool isXmlSpecialCode(uint16_t code);
const char* setXmlSpecialcode(uint16_t code);
// The unit appended to `out` as XML text: an entity for the special four, a character
// reference for white space an attribute (or CR a content) would otherwise lose, nothing
// for a character XML 1.0 forbids.
void AppendXmlEscaped(BString& out, uint16_t code, bool attribute);
// The text as UTF-8 onto the stream, no terminator (ConvertXmlDataToUTF8).
void ConvertXmlDataToUTF8(BDataStream* stream, const BString& text);
