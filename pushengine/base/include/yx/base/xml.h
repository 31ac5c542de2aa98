// A small, practical XML: elements with attributes and text (or CDATA), parsed from a byte
// stream by a recursive-descent parser and written back by a stream writer. Names, text and
// values are decoded with the caller's encoding; no DTD, namespaces or validation.
#pragma once

#include <cstdint>

#include <utility>
#include <vector>

#include "yx/base/containers.h"
#include "yx/base/nonref_string.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"

class YxAbstractFile;
class YxInputStream;
class YxOutputStream;
class YxStringEncoding;

class YxXMLElement {
public:
    explicit YxXMLElement(const YxString& name);
    virtual ~YxXMLElement();
    YxXMLElement(const YxXMLElement&) = delete;
    YxXMLElement& operator=(const YxXMLElement&) = delete;

    YxString getName() const { return name_; }
    void setName(const YxString& name) { name_ = name; }
    // An element given no text has an empty one, made when asked for: most elements of a
    // document hold other elements, and a string each would be a heap block each.
    YxString getContent() const { return content_.isNull() ? YxString(u"") : content_; }
    bool isCDATA() const { return contentIsCDATA_; }
    void setText(const YxString& text);
    void setCDATA(const YxString& text);

    // False for a null child or one without a name; else this element owns it.
    bool addChild(YxXMLElement* child);
    // The new child, or null for a null or empty name.
    YxXMLElement* addChild(const YxString& name);
    uint32_t getChildCount() const { return static_cast<uint32_t>(children_.size()); }
    YxXMLElement* getChild(uint32_t index) const;
    YxXMLElement* getChild(const char16_t* name, bool ignoreCase) const;
    // The first child with the attribute, and with that value when value is not null.
    YxXMLElement* getChildWithAttribute(const char16_t* attribute, const char16_t* value, bool ignoreCase) const;
    YxXMLElement* getParent() const { return parent_; }
    bool removeChild(YxXMLElement* child);
    bool remove();
    void removeAllChildren();

    bool addAttribute(const YxString& name, const YxString& value, bool escape, bool replace);
    bool addAttributeBool(const YxString& name, bool value, bool replace);
    bool addAttributeInt(const YxString& name, int32_t value, bool replace);
    bool addAttributeUint(const YxString& name, uint32_t value, bool replace);
    bool addAttributeLong(const YxString& name, int64_t value, bool replace);
    YxObjectList getAttributeNames() const { return attributeNames_.isNull() ? YxObjectList() : attributeNames_; }
    YxString getAttributeString(const char16_t* name) const;
    const char16_t* getAttribute(const char16_t* name) const;
    bool hasAttribute(const char16_t* name) const;
    bool getAttributeBool(const char16_t* name) const;
    int32_t getAttributeInt(const char16_t* name) const;
    int64_t getAttributeLong(const char16_t* name) const;

    // Entities for the markup characters, character references for CR, LF and tab; the
    // other control characters, which XML 1.0 cannot carry, are dropped.
    static YxString escapeString(const YxString& text);
    // A new tree sharing names, contents and attribute lists with this one (an element with
    // no attribute yet has no lists to share: each gets its own at its first); null when
    // memory runs out.
    YxXMLElement* clone() const;
    YxResult writeDataToStream(YxOutputStream* out, YxStringEncoding* encoding, uint32_t indent, uint32_t step,
                               bool pretty) const;
    YxString toYxString(YxResult* result, uint32_t indent, uint32_t step, bool pretty) const;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    friend class YxXMLParser;        // which knows its attribute names are new without a search
    friend class YxXMLStreamWriter;  // which walks the names and values side by side

    int32_t attributeIndex(const char16_t* name) const;
    bool appendAttribute(const YxString& name, const YxString& value);
    bool reserveAttributes(uint32_t count);

    YxString name_;
    // Both null until the first attribute, and the content until the first text: an
    // element of neither costs one heap block besides its name.
    YxObjectList attributeNames_{YxObject()};
    YxObjectList attributeValues_{YxObject()};
    YxString content_{YxObject()};
    bool contentIsCDATA_ = false;
    YxDynamicArray<YxXMLElement> children_;
    YxXMLElement* parent_ = nullptr;
};

class YxXMLDocument {
public:
    explicit YxXMLDocument(const YxString& rootName);
    virtual ~YxXMLDocument();
    YxXMLDocument(const YxXMLDocument&) = delete;
    YxXMLDocument& operator=(const YxXMLDocument&) = delete;

    // The parser makes every element of a document through this.
    virtual YxXMLElement* createElement(const YxString& name);
    YxXMLElement* getRootElement() const { return root_; }
    void setRootElement(YxXMLElement* root);
    YxResult writeDataToStream(YxOutputStream* out, YxStringEncoding* encoding, uint32_t indent, uint32_t step,
                               bool pretty) const;

    static void* operator new(std::size_t size) noexcept;
    static void operator delete(void* block) noexcept;

private:
    YxXMLElement* root_;
};

class YxXMLStreamWriter {
public:
    // No XML declaration is written; the first failing write's result.
    static YxResult writeDataToStream(const YxXMLElement* element, YxOutputStream* out, YxStringEncoding* encoding,
                                      uint32_t indent, uint32_t step, bool pretty);
    static YxResult writeString(YxOutputStream* out, YxStringEncoding* encoding, const char16_t* text, long count);
    static YxResult writeString(YxOutputStream* out, YxStringEncoding* encoding, const YxString& text);
};

// Parses the whole document in its constructor and owns the tree it built (or, when the
// caller gave it a document to fill, leaves that document to the caller). No document type
// is read: a reference to an entity other than XML's five is not well-formed, while an
// ampersand that starts no reference ("AT&T") stays text.
class YxXMLParser {
public:
    // Elements deeper than this are refused: local clients must not exhaust the stack.
    static constexpr uint32_t kMaxDepth = 200;

    // maxNodes bounds the elements and attributes the document may make (a document read
    // from a peer would otherwise make a node of every few bytes): past it the parse fails.
    YxXMLParser(YxInputStream* in, YxStringEncoding* encoding, bool createDocument, bool collapseWhitespace,
                bool mixedContent, uint32_t maxNodes = UINT32_MAX);
    YxXMLParser(YxAbstractFile* file, YxStringEncoding* encoding, bool createDocument, bool mixedContent);
    YxXMLParser(YxXMLDocument* document, YxAbstractFile* file, YxStringEncoding* encoding, bool unused,
                bool mixedContent);
    ~YxXMLParser();
    YxXMLParser(const YxXMLParser&) = delete;
    YxXMLParser& operator=(const YxXMLParser&) = delete;

    YxXMLElement* getRootElement() const;
    YxXMLDocument* getDocument() const { return document_; }
    // Empty on success.
    const char16_t* getErrorDescription() const { return error_.c_str(); }

private:
    enum class Item { kParsed, kClosed, kFailed };
    // Grows by doubling: a text, a value or a section of megabytes is gathered a run or a
    // byte at a time, and a buffer made again of its exact size each time would copy it
    // over and over.
    using Bytes = YxNarrowBuilder;

    void parseFile(YxAbstractFile* file);
    void commonInit();
    bool fillBuffer();
    bool ensure(uint32_t count);
    bool getNextChar(unsigned char* c);
    bool peekIs(const char* text);
    bool skipWhitespaces(Bytes* collected);
    Item parseEntity(YxXMLElement* parent, uint32_t depth);
    bool readCDATASegment(YxXMLElement* parent);
    bool skipDeclaration();
    bool skipComment();
    bool skipPast(uint32_t openerLength, const char* end, const char* what, uint32_t startColumn);
    bool getElementName(Bytes* name, bool* closing);
    // Appends the bytes up to the first that `stops` (left unread): true once that byte is
    // next, false at the input's end or when memory runs out.
    template <typename Stops>
    bool appendUntil(Bytes* bytes, Stops stops);
    bool readToken(Bytes* token);
    bool readAttributeValue(YxString* value);
    Item readAttributes(YxXMLElement* element);
    Item readContent(YxXMLElement* parent, const Bytes& leadingWhitespace);
    Item parseElement(YxXMLElement* parent, const Bytes& name, uint32_t depth);
    Item closeElement(YxXMLElement* parent, const Bytes& name, const Bytes& whitespace);
    bool closesInnermost(const Bytes& nameBytes) const;
    Item keepWhitespace(YxXMLElement* parent, const Bytes& whitespace);
    bool decode(const Bytes& bytes, YxString* text);
    bool decode(const unsigned char* raw, uint32_t length, YxString* text);
    bool decodeUtf8(const unsigned char* raw, uint32_t length, YxString* text);
    // decode, or the parse fails with "Decoding string ..." (names and attribute values).
    bool decodeName(const Bytes& bytes, YxString* text);
    bool decodeName(const unsigned char* raw, uint32_t length, YxString* text);
    // The text's references replaced, or the parse fails when the heap refuses the result.
    bool referencesDecoded(YxString* text);
    bool attach(YxXMLElement* parent, YxXMLElement* element);
    // Counts one more node, or fails the parse once the document has made its maxNodes.
    bool chargeNode();
    void fail(const char* format, ...);
    void unexpected(char expected, unsigned char found);

    YxInputStream* in_ = nullptr;
    YxStringEncoding* encoding_;
    bool utf8_ = false;  // the encoding is UTF-8, whose ASCII bytes are their own units
    unsigned char* buffer_ = nullptr;
    uint32_t bufferLength_ = 0;
    uint32_t bufferCapacity_ = 1000;
    uint32_t position_ = 0;
    bool endOfInput_ = false;
    bool collapseWhitespace_;
    bool mixedContent_;
    YxObjectList openNames_;  // the names of the open elements, innermost last
    // The attributes of the tag being read (a tag is read whole before its children).
    std::vector<std::pair<YxString, YxString>> attributes_;
    // The bytes of the entity being read: its leading white space, a tag's name, an
    // attribute's name and a text, each used up before the next entity's are read, so that a
    // document's many tokens cost no heap block each.
    Bytes whitespace_;
    Bytes name_;
    Bytes token_;
    Bytes text_;
    uint32_t line_ = 1;
    uint32_t column_ = 1;
    YxXMLDocument* document_ = nullptr;
    bool ownsDocument_ = true;
    YxXMLElement* root_ = nullptr;
    uint32_t nodesLeft_ = UINT32_MAX;
    YxWideString error_;
    bool failed_ = false;
    bool firstFill_ = true;
    bool rootParsed_ = false;
};
