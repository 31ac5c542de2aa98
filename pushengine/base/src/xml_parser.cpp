// The recursive-descent parser: one call per item (text, CDATA, element, closing tag,
// declaration or comment), reading through a window of 1000 bytes that keeps the last 100
// behind the read position.
#include <algorithm>
#include <array>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "yx/base/abstract_file.h"
#include "yx/base/allocator.h"
#include "yx/base/file_streams.h"
#include "yx/base/string_encoding.h"
#include "yx/base/xml.h"

namespace {

constexpr uint32_t kKeptBehind = 100;
constexpr size_t kFewAttributes = 8;

bool isWhitespace(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Whitespace, the zero byte and the markup characters end a name; a table, since every byte
// of every name and attribute is asked.
constexpr std::array<bool, 256> kEndsToken = [] {
    std::array<bool, 256> ends{};
    for (unsigned char c : {'\0', ' ', '\t', '\r', '\n', '!', '"', '\'', '/', '<', '=', '>', '?'})
        ends[c] = true;
    return ends;
}();

bool endsToken(unsigned char c) { return kEndsToken[c]; }

// The characters below the space that XML carries: tab, LF and CR. The others (the NUL among
// them, which would cut a text short) make a document malformed; the writer cannot write
// them, so a text holding one would not come back as it was read.
template <typename Unit>
bool isXmlControl(Unit c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

// A string of exactly these units in its data's one block; a null one when memory runs out.
template <typename Unit>
YxString textOf(const Unit* units, size_t count)
{
    YxStringData* data = count < yx::kNpos ? YxStringData::withLength(static_cast<uint32_t>(count)) : nullptr;
    if (!data)
        return YxString(YxObject());
    const YxString text(data);
    std::copy(units, units + count, data->text.c_str());
    return text;
}

// One numeric character reference's code point, or 0 when the text is none.
char32_t characterReference(const char16_t* text, uint32_t length, uint32_t* used)
{
    if (length < 4 || text[1] != u'#')
        return 0;
    const bool hex = text[2] == u'x';
    char32_t value = 0;
    uint32_t i = hex ? 3 : 2;
    const uint32_t digitsStart = i;
    for (; i < length && text[i] != u';'; ++i) {
        const char16_t c = text[i];
        int digit;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (hex && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (hex && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        else
            return 0;
        value = value * (hex ? 16 : 10) + static_cast<char32_t>(digit);
        if (value > 0x10FFFF)
            return 0;
    }
    if (i == length || i == digitsStart || isXmlControl(value) || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *used = i + 1;
    return value;
}

// Whether the text at `at` (an ampersand) is an entity reference, '&' Name ';'. A name not
// ended by a semicolon is an ampersand left bare, which the parser keeps as text.
bool isEntityReference(const char16_t* at, uint32_t length)
{
    const auto startsName = [](char16_t c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_' || c == u':' || c >= 0x80;
    };
    if (length < 3 || !startsName(at[1]))
        return false;
    for (uint32_t i = 2; i < length; ++i) {
        const char16_t c = at[i];
        if (c == u';')
            return true;
        if (!startsName(c) && !(c >= u'0' && c <= u'9') && c != u'-' && c != u'.')
            return false;
    }
    return false;
}

enum class Decoded { kDone, kUndefinedEntity, kOutOfMemory };

// The five entities and every character reference, in one pass: what a reference produces
// is never decoded again. A reference to any other entity is refused: no document type
// defines one (none is read), and taken as text it would pass for what the peer never sent.
Decoded decodeEntities(YxString* decoded)
{
    const YxString text = *decoded;
    if (text.find(u'&') == yx::kNpos)
        return Decoded::kDone;
    static const struct {
        const char16_t* name;
        char16_t character;
    } kEntities[] = {{u"&quot;", u'"'}, {u"&apos;", u'\''}, {u"&amp;", u'&'}, {u"&lt;", u'<'}, {u"&gt;", u'>'}};
    // Built aside on the engine's heap and made a string once: a reference makes the text no
    // longer, so the text's length bounds the work.
    const uint32_t length = text.length();
    const std::unique_ptr<char16_t, decltype(&yx_free)> work(yx::allocateArray<char16_t>(length), &yx_free);
    if (!work)
        return Decoded::kOutOfMemory;
    char16_t* out = work.get();
    uint32_t count = 0;
    const char16_t* units = text.c_str();
    for (uint32_t i = 0; i < length;) {
        if (units[i] != u'&') {
            out[count++] = units[i++];
            continue;
        }
        bool done = false;
        for (const auto& entity : kEntities) {
            const uint32_t n = static_cast<uint32_t>(std::char_traits<char16_t>::length(entity.name));
            if (i + n <= length && std::char_traits<char16_t>::compare(units + i, entity.name, n) == 0) {
                out[count++] = entity.character;
                i += n;
                done = true;
                break;
            }
        }
        uint32_t used = 0;
        if (done)
            continue;
        if (const char32_t c = characterReference(units + i, length - i, &used)) {
            if (c >= 0x10000) {
                out[count++] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                out[count++] = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
            } else {
                out[count++] = static_cast<char16_t>(c);
            }
            i += used;
            continue;
        }
        if (isEntityReference(units + i, length - i))
            return Decoded::kUndefinedEntity;
        out[count++] = units[i++];
    }
    *decoded = textOf(out, count);
    return decoded->isNull() ? Decoded::kOutOfMemory : Decoded::kDone;
}

// A byte shown in a message: one that is not printable ASCII would make the message text
// undecodable (and so empty), or cut it short.
char printable(unsigned char c) { return c < 0x20 || c > 0x7E ? '?' : static_cast<char>(c); }

// Bytes that did not decode, shown as ASCII in a message.
std::string printable(const char* bytes, size_t length)
{
    std::string text(bytes, length);
    for (char& c : text)
        c = printable(static_cast<unsigned char>(c));
    return text;
}

std::string utf8Of(const YxString& text)
{
    if (text.isNull())
        return std::string();
    YxResult result = yx::kOk;
    const YxNarrowString bytes = text.getNonUnicodeChars(YxStringEncoding::UTF8, &result);
    return bytes.c_str() ? std::string(bytes.c_str()) : std::string();  // none when the heap gave none
}

}  // namespace

YxXMLParser::YxXMLParser(YxInputStream* in, YxStringEncoding* encoding, bool createDocument, bool collapseWhitespace,
                         bool mixedContent, uint32_t maxNodes)
    : in_(in),
      encoding_(encoding),
      collapseWhitespace_(collapseWhitespace),
      mixedContent_(mixedContent),
      nodesLeft_(maxNodes)
{
    if (createDocument)
        document_ = new YxXMLDocument(YxString(u"root"));
    if (!in)
        fail("Invalid input stream");
    else if (!encoding)
        fail("No file encoding specified");
    else
        commonInit();
}

YxXMLParser::YxXMLParser(YxAbstractFile* file, YxStringEncoding* encoding, bool createDocument, bool mixedContent)
    : encoding_(encoding), collapseWhitespace_(true), mixedContent_(mixedContent)
{
    if (createDocument)
        document_ = new YxXMLDocument(YxString(u"root"));
    parseFile(file);
}

YxXMLParser::YxXMLParser(YxXMLDocument* document, YxAbstractFile* file, YxStringEncoding* encoding, bool,
                         bool mixedContent)
    : encoding_(encoding),
      collapseWhitespace_(true),
      mixedContent_(mixedContent),
      document_(document),
      ownsDocument_(false)
{
    parseFile(file);
}

YxXMLParser::~YxXMLParser()
{
    if (ownsDocument_)
        delete document_;
    delete root_;
    yx_free(buffer_);
}

void YxXMLParser::parseFile(YxAbstractFile* file)
{
    if (!file || !file->exists() || !file->open(0, YxAbstractFile::kRead)) {
        fail("Invalid or non-existant file");
        return;
    }
    if (!encoding_) {
        fail("No file encoding specified");
    } else {
        YxAbstractFileInputStream stream(file, false);
        in_ = &stream;
        commonInit();
        in_ = nullptr;
    }
    file->close();
}

YxXMLElement* YxXMLParser::getRootElement() const { return document_ ? document_->getRootElement() : root_; }

void YxXMLParser::fail(const char* format, ...)
{
    if (failed_)
        return;      // the first failure is the one to report
    failed_ = true;  // even when the heap cannot give the message below
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    error_ = YxWideString(YxString(text, -1, YxStringEncoding::UTF8).c_str());
}

void YxXMLParser::unexpected(char expected, unsigned char found)
{
    fail("Unexpected character at line %d, char %d. Expected '%c', found '%c'", line_, column_, expected,
         printable(found));
}

void YxXMLParser::commonInit()
{
    utf8_ = dynamic_cast<YxUTF8StringEncoding*>(encoding_) != nullptr;
    buffer_ = static_cast<unsigned char*>(yx_allocate(bufferCapacity_));
    if (!buffer_) {
        fail("Out of memory");
        return;
    }
    Item item = Item::kParsed;
    while (!rootParsed_ && item == Item::kParsed)
        item = parseEntity(nullptr, 0);
    if (failed_ && !document_) {
        delete root_;
        root_ = nullptr;
    }
}

bool YxXMLParser::fillBuffer()
{
    if (!firstFill_) {
        const uint32_t keep = position_ < kKeptBehind ? position_ : kKeptBehind;
        const uint32_t drop = position_ - keep;
        std::memmove(buffer_, buffer_ + drop, bufferLength_ - drop);
        bufferLength_ -= drop;
        position_ -= drop;
    }
    const uint32_t room = bufferCapacity_ - bufferLength_;
    uint32_t got = 0;
    YxResult result = yx::kOk;
    if (in_->supportsAccurateAvailableBytes()) {
        const uint32_t available = in_->getAvailableBytes();
        got = available < room ? available : room;
        if (got > 0)
            result = in_->readAll(buffer_ + bufferLength_, got);
    } else {
        result = in_->read(buffer_ + bufferLength_, room, &got);
    }
    if (yx::failed(result)) {
        fail("Read file failed: %x", result);
        return false;
    }
    if (got < room && (got == 0 || in_->getAvailableBytes() == 0))
        endOfInput_ = true;
    bufferLength_ += got;
    if (firstFill_ && bufferLength_ >= 3 && buffer_[0] == 0xEF && buffer_[1] == 0xBB && buffer_[2] == 0xBF)
        position_ = 3;
    firstFill_ = false;
    return true;
}

bool YxXMLParser::ensure(uint32_t count)
{
    while (bufferLength_ - position_ < count && !endOfInput_)
        if (!fillBuffer())
            return false;
    return bufferLength_ - position_ >= count;
}

bool YxXMLParser::getNextChar(unsigned char* c)
{
    if (!ensure(1)) {
        fail("Unexpected end of file (line %d, char %d)", line_, column_);
        return false;
    }
    *c = buffer_[position_++];
    ++column_;
    return true;
}

bool YxXMLParser::peekIs(const char* text)
{
    // Asked before every tag and text: most answers are settled by the first byte.
    if (!ensure(1) || buffer_[position_] != static_cast<unsigned char>(text[0]))
        return false;
    const uint32_t n = static_cast<uint32_t>(std::strlen(text));
    return ensure(n) && std::memcmp(buffer_ + position_, text, n) == 0;
}

bool YxXMLParser::skipWhitespaces(Bytes* collected)
{
    for (;;) {
        if (!ensure(1)) {
            fail("Unexpected end of file (line %d, char %d)", line_, column_);
            return false;
        }
        const unsigned char c = buffer_[position_];
        if (c == ' ' || c == '\t') {
            ++column_;
        } else if (c == '\n') {
            ++line_;
            column_ = 1;
        } else if (c != '\r') {
            return true;
        }
        ++position_;
        if (collected && !collected->append(static_cast<char>(c))) {
            fail("Out of memory");
            return false;
        }
    }
}

bool YxXMLParser::decode(const Bytes& bytes, YxString* text)
{
    return decode(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.length(), text);
}

bool YxXMLParser::decode(const unsigned char* raw, uint32_t length, YxString* text)
{
    if (length == 0) {
        *text = YxString(u"");
        return true;
    }
    if (utf8_)
        return decodeUtf8(raw, length, text);
    char16_t* units = nullptr;
    int32_t count = 0, consumed = 0;
    const YxResult result = encoding_->decode(raw, static_cast<int32_t>(length), &units, &count, true, &consumed);
    const bool whole = consumed == static_cast<int32_t>(length) &&
                       std::none_of(units, units + count, [](char16_t c) { return isXmlControl(c); });
    if (yx::failed(result) || !units || !whole) {
        delete[] units;
        return false;
    }
    *text = textOf(units, static_cast<size_t>(count));
    delete[] units;
    return !text->isNull();
}

// UTF-8 goes straight into the string's one block on the engine's heap, whose refusal fails
// the parse: the encoding's own decoder would hand back an array from the C++ heap, which
// throws or gives nothing where the engine's heap would have served.
bool YxXMLParser::decodeUtf8(const unsigned char* raw, uint32_t length, YxString* text)
{
    // No byte of a longer sequence is below 0x80: the control bytes are the characters.
    if (std::any_of(raw, raw + length, [](unsigned char c) { return isXmlControl(c); }))
        return false;
    // Names, numbers and most texts are ASCII, whose UTF-8 bytes are their units.
    if (std::all_of(raw, raw + length, [](unsigned char c) { return c < 0x80; })) {
        *text = textOf(raw, length);
        return !text->isNull();
    }
    size_t units = 0;
    if (!yx::utf8::decodedLength(raw, length, &units))
        return false;
    YxStringData* data = units < yx::kNpos ? YxStringData::withLength(static_cast<uint32_t>(units)) : nullptr;
    *text = data ? YxString(data) : YxString(YxObject());
    if (data)
        yx::utf8::decodeInto(raw, length, data->text.c_str());
    return data != nullptr;
}

bool YxXMLParser::referencesDecoded(YxString* text)
{
    switch (decodeEntities(text)) {
        case Decoded::kDone: return true;
        case Decoded::kUndefinedEntity:
            fail("Undefined entity in the text ending at line %d, char %d", line_, column_);
            return false;
        case Decoded::kOutOfMemory: break;
    }
    fail("Out of memory");
    return false;
}

bool YxXMLParser::decodeName(const Bytes& bytes, YxString* text)
{
    return decodeName(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.length(), text);
}

bool YxXMLParser::decodeName(const unsigned char* raw, uint32_t length, YxString* text)
{
    if (decode(raw, length, text))
        return true;
    fail("Decoding string '%s' at line %d, char %d failed",
         printable(reinterpret_cast<const char*>(raw), length).c_str(), line_, column_);
    return false;
}

YxXMLParser::Item YxXMLParser::parseEntity(YxXMLElement* parent, uint32_t depth)
{
    // The parser's own builders, emptied but keeping their room: what reads into them uses
    // them up before the next entity does.
    Bytes& whitespace = whitespace_;
    whitespace.clear();
    if (!skipWhitespaces(collapseWhitespace_ ? nullptr : &whitespace))
        return Item::kFailed;
    if (parent && peekIs("<![CDATA["))
        return readCDATASegment(parent) ? Item::kParsed : Item::kFailed;
    if (peekIs("<?"))
        return skipDeclaration() ? Item::kParsed : Item::kFailed;
    if (buffer_[position_] != '<')
        return readContent(parent, whitespace);
    Bytes& name = name_;
    name.clear();
    bool closing = false;
    if (!getElementName(&name, &closing))
        return Item::kFailed;
    return closing ? closeElement(parent, name, whitespace) : parseElement(parent, name, depth);
}

bool YxXMLParser::readCDATASegment(YxXMLElement* parent)
{
    position_ += 9;
    column_ += 9;
    Bytes bytes;
    while (!peekIs("]]>")) {
        unsigned char c;
        if (!ensure(1)) {
            error_ = YxWideString();
            failed_ = false;
            fail("Unexpected end of CDATA segment (line %d, char %d)", line_, column_);
            return false;
        }
        getNextChar(&c);
        if (!bytes.append(static_cast<char>(c))) {
            fail("Out of memory");
            return false;
        }
    }
    position_ += 3;
    column_ += 3;
    YxString text{YxObject()};
    if (!decode(bytes, &text)) {
        fail("Failed to decode CDATA ending at line %d, char %d", line_, column_);
        return false;
    }
    // A section split to carry "]]>" continues the one before it. The content is the
    // parser's own string, so it grows in place: many sections cost no copying of the whole.
    YxString content = parent->content_;  // null, not a new empty one, when it has none
    if (parent->isCDATA() && content.length() > 0)
        content.append(text);
    else
        parent->setCDATA(text);
    return true;
}

// Skips from the opener to the end marker; without an ending the error says what started where.
bool YxXMLParser::skipPast(uint32_t openerLength, const char* end, const char* what, uint32_t startColumn)
{
    const uint32_t startLine = line_;
    position_ += openerLength;
    column_ += openerLength;
    while (!peekIs(end)) {
        unsigned char c;
        if (!getNextChar(&c)) {
            const std::string suffix = std::string(" (no ending found for ") + what + " starting at line " +
                                       std::to_string(startLine) + ", char " + std::to_string(startColumn) + ")";
            error_.append(YxString(suffix.c_str(), -1, YxStringEncoding::UTF8).c_str());
            return false;
        }
    }
    const uint32_t endLength = static_cast<uint32_t>(std::strlen(end));
    position_ += endLength;
    column_ += endLength;
    return true;
}

bool YxXMLParser::skipDeclaration() { return skipPast(2, "?>", "declaration", column_); }

// The '<' before "!--" was read already.
bool YxXMLParser::skipComment() { return skipPast(3, "-->", "comment", column_ - 1); }

bool YxXMLParser::getElementName(Bytes* name, bool* closing)
{
    for (;;) {
        unsigned char c;
        if (!getNextChar(&c))
            return false;
        if (c != '<') {
            unexpected('<', c);
            return false;
        }
        if (!peekIs("!--"))
            break;
        if (!skipComment() || !skipWhitespaces(nullptr))
            return false;
    }
    if (!skipWhitespaces(nullptr))
        return false;
    if (buffer_[position_] == '/') {
        *closing = true;
        ++position_;
        ++column_;
    }
    if (!readToken(name))
        return false;
    if (name->length() == 0) {
        const unsigned char found = ensure(1) ? buffer_[position_] : ' ';
        fail("Line %d, char %d: Expected element name, found '%c'", line_, column_, printable(found));
        return false;
    }
    return true;
}

// A buffer's run at a time, then the next fill's.
template <typename Stops>
bool YxXMLParser::appendUntil(Bytes* bytes, Stops stops)
{
    while (ensure(1)) {
        const unsigned char* start = buffer_ + position_;
        const unsigned char* end =
            std::find_if(start, static_cast<const unsigned char*>(buffer_ + bufferLength_), stops);
        const auto run = static_cast<uint32_t>(end - start);
        if (run > 0 && !bytes->append(reinterpret_cast<const char*>(start), run)) {
            fail("Out of memory");
            return false;
        }
        position_ += run;
        column_ += run;
        if (position_ < bufferLength_)
            return true;
    }
    return false;
}

bool YxXMLParser::readToken(Bytes* token)
{
    appendUntil(token, endsToken);
    return !failed_;
}

bool YxXMLParser::readAttributeValue(YxString* value)
{
    unsigned char quote;
    if (!skipWhitespaces(nullptr) || !getNextChar(&quote))
        return false;
    if (quote != '"' && quote != '\'') {
        unexpected('"', quote);
        return false;
    }
    if (ensure(1)) {
        const unsigned char* start = buffer_ + position_;
        const unsigned char* bufferEnd = buffer_ + bufferLength_;
        const unsigned char* end = std::find(start, bufferEnd, quote);
        if (end < bufferEnd) {
            // The whole value in the buffer: decoded where it lies (nothing refills it before).
            const auto run = static_cast<uint32_t>(end - start);
            position_ += run + 1;
            column_ += run + 1;
            return decodeName(start, run, value) && referencesDecoded(value);
        }
    }
    Bytes bytes;
    if (!appendUntil(&bytes, [quote](unsigned char c) { return c == quote; })) {
        fail("Unexpected end of file (line %d, char %d)", line_, column_);
        return false;
    }
    ++position_;  // the closing quote
    ++column_;
    return decodeName(bytes, value) && referencesDecoded(value);
}

// The attributes up to '>' (kClosed: the element goes on) or "/>" (kParsed: it ends here),
// added to the element in one go once the tag is read.
YxXMLParser::Item YxXMLParser::readAttributes(YxXMLElement* element)
{
    // The parser's own list, whose room the next element's attributes reuse.
    std::vector<std::pair<YxString, YxString>>& attributes = attributes_;
    attributes.clear();
    // The names seen ("the first stays"): searched along the list while an element has few,
    // in a set once it has many, so that many attributes cost no search each.
    std::unordered_set<std::u16string> names;
    const auto isNew = [&](const YxString& attribute) {
        if (attributes.size() < kFewAttributes)
            return std::none_of(attributes.begin(), attributes.end(),
                                [&](const auto& seen) { return seen.first.equals(attribute); });
        if (names.empty())
            for (const auto& seen : attributes)
                names.emplace(seen.first.c_str(), seen.first.length());
        return names.emplace(attribute.c_str(), attribute.length()).second;
    };
    Item end = Item::kClosed;
    for (;;) {
        if (!skipWhitespaces(nullptr))
            return Item::kFailed;
        unsigned char c = buffer_[position_];
        if (c == '/' || c == '>') {
            getNextChar(&c);
            if (c == '/') {
                if (!getNextChar(&c))
                    return Item::kFailed;
                if (c != '>') {
                    unexpected('>', c);
                    return Item::kFailed;
                }
                end = Item::kParsed;
            }
            break;
        }
        Bytes& attributeBytes = token_;
        attributeBytes.clear();
        YxString attribute{YxObject()}, value{YxObject()};
        if (!readToken(&attributeBytes))
            return Item::kFailed;
        if (attributeBytes.length() == 0) {
            unexpected('>', c);
            return Item::kFailed;
        }
        if (!skipWhitespaces(nullptr))
            return Item::kFailed;
        if (buffer_[position_] == '=') {
            ++position_;
            ++column_;
            if (!readAttributeValue(&value))
                return Item::kFailed;
        } else {
            value = YxString(u"");  // an attribute without a value has an empty one
        }
        if (!decodeName(attributeBytes, &attribute))
            return Item::kFailed;
        if (isNew(attribute)) {
            if (!chargeNode())
                return Item::kFailed;
            attributes.emplace_back(attribute, value);
        }
    }
    bool added = element->reserveAttributes(static_cast<uint32_t>(attributes.size()));
    for (size_t i = 0; added && i < attributes.size(); ++i)
        added = element->appendAttribute(attributes[i].first, attributes[i].second);
    attributes.clear();
    if (!added) {
        fail("Out of memory");
        return Item::kFailed;
    }
    return end;
}

YxXMLParser::Item YxXMLParser::parseElement(YxXMLElement* parent, const Bytes& nameBytes, uint32_t depth)
{
    if (depth >= kMaxDepth) {
        fail("Elements nest deeper than %d levels (line %d, char %d)", static_cast<int>(kMaxDepth), line_, column_);
        return Item::kFailed;
    }
    YxString name{YxObject()};  // a string made only by decoding: a default one is a block
    if (!chargeNode() || !decodeName(nameBytes, &name))
        return Item::kFailed;
    YxXMLElement* element = document_ ? document_->createElement(name) : new YxXMLElement(name);
    if (!element || !attach(parent, element)) {
        delete element;
        fail("Out of memory");
        return Item::kFailed;
    }
    const Item attributes = readAttributes(element);
    if (attributes != Item::kClosed)
        return attributes;  // failed, or closed at once by "/>"
    openNames_.add(name);
    for (;;) {
        const Item item = parseEntity(element, depth + 1);
        if (item == Item::kFailed)
            return item;
        if (item == Item::kClosed)
            return Item::kParsed;
    }
}

bool YxXMLParser::chargeNode()
{
    if (nodesLeft_ == 0) {
        fail("More elements and attributes than allowed (line %d, char %d)", line_, column_);
        return false;
    }
    --nodesLeft_;
    return true;
}

bool YxXMLParser::attach(YxXMLElement* parent, YxXMLElement* element)
{
    if (parent)
        return parent->addChild(element);
    rootParsed_ = true;
    if (document_)
        document_->setRootElement(element);
    else
        root_ = element;
    return true;
}

// The close tag's bytes are the innermost open element's name, compared without decoding
// them: ASCII in UTF-8 is its own units (any other byte is left to the decoder).
bool YxXMLParser::closesInnermost(const Bytes& nameBytes) const
{
    if (!utf8_ || openNames_.getSize() == 0)
        return false;
    const YxString expected(openNames_.getAt(openNames_.getSize() - 1));
    const auto* raw = reinterpret_cast<const unsigned char*>(nameBytes.data());
    const char16_t* units = expected.c_str();
    if (nameBytes.length() != expected.length())
        return false;
    for (uint32_t i = 0; i < nameBytes.length(); ++i)
        if (raw[i] == 0 || raw[i] >= 0x80 || units[i] != raw[i])
            return false;
    return true;
}

YxXMLParser::Item YxXMLParser::closeElement(YxXMLElement* parent, const Bytes& nameBytes, const Bytes& whitespace)
{
    unsigned char c;
    if (!skipWhitespaces(nullptr) || !getNextChar(&c))
        return Item::kFailed;
    if (c != '>') {
        unexpected('>', c);
        return Item::kFailed;
    }
    if (closesInnermost(nameBytes)) {
        openNames_.remove();
        return keepWhitespace(parent, whitespace);
    }
    // Not the open element's name in ASCII: decoded, for the comparison and the messages.
    YxString name;
    if (!decodeName(nameBytes, &name))
        return Item::kFailed;
    if (openNames_.getSize() == 0) {
        fail("Unexpected tag </%s> while stack was empty at line %d, char %d", utf8Of(name).c_str(), line_, column_);
        return Item::kFailed;
    }
    const YxString expected(openNames_.getAt(openNames_.getSize() - 1));
    if (name.length() != expected.length() ||
        std::char_traits<char16_t>::compare(name.c_str(), expected.c_str(), name.length()) != 0) {
        fail("Line %d, char %d: Incorrectly nested tag </%s>. Expected </%s>", line_, column_, utf8Of(name).c_str(),
             utf8Of(expected).c_str());
        return Item::kFailed;
    }
    openNames_.remove();
    return keepWhitespace(parent, whitespace);
}

// The whitespace that was an element's only content stays its text unless it is collapsed.
YxXMLParser::Item YxXMLParser::keepWhitespace(YxXMLElement* parent, const Bytes& whitespace)
{
    if (!collapseWhitespace_ && parent && parent->getChildCount() == 0 && parent->content_.length() == 0 &&
        whitespace.length() > 0) {
        YxString text{YxObject()};
        if (decode(whitespace, &text)) {
            parent->setText(text);
        } else if (utf8_) {  // whitespace is its own units in UTF-8: the heap refused
            fail("Out of memory");
            return Item::kFailed;
        }
    }
    return Item::kClosed;
}

YxXMLParser::Item YxXMLParser::readContent(YxXMLElement* parent, const Bytes& leadingWhitespace)
{
    Bytes& bytes = text_;
    if (!bytes.assign(leadingWhitespace.c_str(), collapseWhitespace_ ? 0 : leadingWhitespace.length())) {
        fail("Out of memory");
        return Item::kFailed;
    }
    for (;;) {
        if (!ensure(1)) {
            fail("Unexpected end of file (line %d, char %d)", line_, column_);
            return Item::kFailed;
        }
        const unsigned char c = buffer_[position_];
        if (c == '<')
            break;
        if (!collapseWhitespace_) {
            // The text as it stands, up to the next markup.
            if (!appendUntil(&bytes, [](unsigned char b) { return b == '<'; }) && failed_)
                return Item::kFailed;
            continue;
        }
        ++position_;
        ++column_;
        const bool space = isWhitespace(c);
        if ((!space || bytes.length() == 0 || bytes.c_str()[bytes.length() - 1] != ' ') &&
            !bytes.append(space ? ' ' : static_cast<char>(c))) {
            fail("Out of memory");
            return Item::kFailed;
        }
    }
    if (collapseWhitespace_ && bytes.length() > 0 && bytes.c_str()[bytes.length() - 1] == ' ')
        bytes.deleteRange(bytes.length() - 1, 1);
    const bool closingFollows = peekIs("</");
    if (!parent && (mixedContent_ || closingFollows)) {
        fail("Text outside the root element (line %d, char %d)", line_, column_);
        return Item::kFailed;
    }
    if (!parent || (!closingFollows && !mixedContent_)) {
        fail("Missing terminating entity (line %d, char %d)", line_, column_);
        return Item::kFailed;
    }
    YxString text{YxObject()};
    if (!decode(bytes, &text)) {
        fail("Failed to decode content text ending at line %d, char %d", line_, column_);
        return Item::kFailed;
    }
    if (!referencesDecoded(&text))
        return Item::kFailed;
    YxString content = parent->content_;  // null, not a new empty one, when it has none
    if (mixedContent_ && !content.isNull() && content.length() > 0) {
        content.append(text);  // in place, as for CDATA sections
        parent->setText(content);
    } else {
        parent->setText(text);
    }
    return Item::kParsed;
}
