// The element tree, its document and the writer that puts a tree back into text.
#include <cstring>
#include <initializer_list>
#include <string>

#include "yx/base/allocator.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/format.h"
#include "yx/base/hash.h"
#include "yx/base/string_encoding.h"
#include "yx/base/xml.h"

namespace {

bool isNullOrEmpty(const char16_t* text) { return !text || !*text; }

bool sameText(const char16_t* a, const char16_t* b, bool ignoreCase)
{
    if (!a || !b)
        return false;
    if (ignoreCase)
        return qxv_wcsicmp(a, b) == 0;
    while (*a && *a == *b)
        ++a, ++b;
    return *a == *b;
}

// A CDATA section carries no character references: a CR would come back as LF, and the other
// control characters cannot be written at all. Such content goes out as escaped text.
bool fitsInCDATA(const YxString& content)
{
    for (const char16_t* c = content.c_str(); *c; ++c)
        if (*c < 0x20 && *c != u'\t' && *c != u'\n')
            return false;
    return true;
}

}  // namespace

void* YxXMLElement::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxXMLElement::operator delete(void* block) noexcept { yx_free(block); }
void* YxXMLDocument::operator new(std::size_t size) noexcept { return yx_allocate(size); }
void YxXMLDocument::operator delete(void* block) noexcept { yx_free(block); }

YxXMLElement::YxXMLElement(const YxString& name) : name_(name) {}

YxXMLElement::~YxXMLElement() { removeAllChildren(); }

void YxXMLElement::setText(const YxString& text)
{
    content_ = text;
    contentIsCDATA_ = false;
}

void YxXMLElement::setCDATA(const YxString& text)
{
    content_ = text;
    contentIsCDATA_ = true;
}

bool YxXMLElement::addChild(YxXMLElement* child)
{
    if (!child || isNullOrEmpty(child->name_.isNull() ? nullptr : child->name_.c_str()))
        return false;
    if (!children_.add(child))
        return false;
    child->parent_ = this;
    return true;
}

YxXMLElement* YxXMLElement::addChild(const YxString& name)
{
    if (name.isNull() || name.length() == 0)
        return nullptr;
    YxXMLElement* child = new YxXMLElement(name);
    if (child && !addChild(child)) {
        delete child;
        return nullptr;
    }
    return child;
}

YxXMLElement* YxXMLElement::getChild(uint32_t index) const
{
    return index < getChildCount() ? children_.get(static_cast<long>(index)) : nullptr;
}

YxXMLElement* YxXMLElement::getChild(const char16_t* name, bool ignoreCase) const
{
    if (isNullOrEmpty(name))
        return nullptr;
    for (uint32_t i = 0; i < getChildCount(); ++i) {
        YxXMLElement* child = getChild(i);
        if (!child->name_.isNull() && sameText(child->name_.c_str(), name, ignoreCase))
            return child;
    }
    return nullptr;
}

YxXMLElement* YxXMLElement::getChildWithAttribute(const char16_t* attribute, const char16_t* value,
                                                  bool ignoreCase) const
{
    if (!attribute)
        return nullptr;
    for (uint32_t i = 0; i < getChildCount(); ++i) {
        YxXMLElement* child = getChild(i);
        const YxString found = child->getAttributeString(attribute);
        if (!found.isNull() && (!value || sameText(found.c_str(), value, ignoreCase)))
            return child;
    }
    return nullptr;
}

bool YxXMLElement::removeChild(YxXMLElement* child)
{
    for (uint32_t i = 0; i < getChildCount(); ++i)
        if (getChild(i) == child) {
            children_.remove(static_cast<long>(i));
            delete child;
            return true;
        }
    return false;
}

bool YxXMLElement::remove() { return parent_ && parent_->removeChild(this); }

void YxXMLElement::removeAllChildren()
{
    // Deepest first through each child's own destructor, one level of recursion per level.
    while (getChildCount() > 0) {
        YxXMLElement* child = nullptr;
        children_.remove(static_cast<long>(getChildCount()) - 1, &child);
        delete child;
    }
}

int32_t YxXMLElement::attributeIndex(const char16_t* name) const
{
    if (isNullOrEmpty(name) || attributeNames_.isNull())  // no attribute yet
        return -1;
    for (uint32_t i = 0; i < attributeNames_.getSize(); ++i)
        if (sameText(YxString(attributeNames_.getAt(i)).c_str(), name, false))
            return static_cast<int32_t>(i);
    return -1;
}

bool YxXMLElement::addAttribute(const YxString& name, const YxString& value, bool escape, bool replace)
{
    if (name.isNull() || name.length() == 0)
        return false;
    const int32_t index = attributeIndex(name.c_str());
    if (index >= 0) {
        if (!replace)
            return false;
        return yx::succeeded(attributeValues_.setAt(static_cast<uint32_t>(index), value));
    }
    return appendAttribute(name, escape && !value.isNull() ? escapeString(value) : value);
}

bool YxXMLElement::appendAttribute(const YxString& name, const YxString& value)
{
    if (!reserveAttributes(1) || yx::failed(attributeNames_.add(name)))
        return false;
    if (yx::failed(attributeValues_.add(value))) {
        attributeNames_.remove();
        return false;
    }
    return true;
}

// Lists grow 16 slots at a time as attributes are added one by one; asked for room for
// more, each growth doubles the free slots, so a tag of many attributes costs a few growths.
bool YxXMLElement::reserveAttributes(uint32_t count)
{
    if (count == 0)
        return true;
    for (YxObjectList* list : {&attributeNames_, &attributeValues_}) {
        if (list->isNull()) {
            YxObjectList made(count);  // null when the heap refuses the list or its room
            if (made.isNull())
                return false;
            *list = made;
        }
        while (list->getCapacity() - list->getSize() < count)
            if (yx::failed(list->ensureSpace(count)))
                return false;
    }
    return true;
}

bool YxXMLElement::addAttributeBool(const YxString& name, bool value, bool replace)
{
    return addAttribute(name, YxString(value ? u"true" : u"false"), false, replace);
}

bool YxXMLElement::addAttributeInt(const YxString& name, int32_t value, bool replace)
{
    YxString text(u"");
    text.format(u"%d", value);
    return addAttribute(name, text, false, replace);
}

bool YxXMLElement::addAttributeUint(const YxString& name, uint32_t value, bool replace)
{
    YxString text(u"");
    text.format(u"%u", value);
    return addAttribute(name, text, false, replace);
}

bool YxXMLElement::addAttributeLong(const YxString& name, int64_t value, bool replace)
{
    YxString text(u"");
    text.format(u"%lld", static_cast<long long>(value));
    return addAttribute(name, text, false, replace);
}

YxString YxXMLElement::getAttributeString(const char16_t* name) const
{
    const int32_t index = attributeIndex(name);
    return index < 0 ? YxString(YxObject()) : YxString(attributeValues_.getAt(static_cast<uint32_t>(index)));
}

const char16_t* YxXMLElement::getAttribute(const char16_t* name) const
{
    const int32_t index = attributeIndex(name);
    if (index < 0)
        return nullptr;
    const YxObject value = attributeValues_.getAt(static_cast<uint32_t>(index));
    // The list keeps the data alive, so its text outlives this handle.
    return value.isNull() ? nullptr : YxString(value).c_str();
}

bool YxXMLElement::hasAttribute(const char16_t* name) const { return attributeIndex(name) >= 0; }

bool YxXMLElement::getAttributeBool(const char16_t* name) const
{
    const char16_t* value = getAttribute(name);
    return value && (sameText(value, u"1", false) || sameText(value, u"true", false));
}

int32_t YxXMLElement::getAttributeInt(const char16_t* name) const
{
    const char16_t* value = getAttribute(name);
    return isNullOrEmpty(value) ? -1 : yxttoi<char16_t, int32_t>(value);
}

int64_t YxXMLElement::getAttributeLong(const char16_t* name) const
{
    const char16_t* value = getAttribute(name);
    return value ? yxttoi<char16_t, long long>(value) : -1;
}

namespace {

// The entity for a character that needs one, else null.
const char16_t* entityOf(char16_t c)
{
    switch (c) {
        case u'\n': return u"&#10;";
        case u'\r': return u"&#13;";
        case u'\t': return u"&#9;";
        case u'\'': return u"&apos;";
        case u'<': return u"&lt;";
        case u'>': return u"&gt;";
        case u'"': return u"&quot;";
        case u'&': return u"&amp;";
        default: return nullptr;
    }
}

}  // namespace

// Measured first and written once: a text of megabytes grows no string a character at a time.
YxString YxXMLElement::escapeString(const YxString& text)
{
    if (text.isNull())
        return YxString(u"");
    const char16_t* from = text.c_str();
    size_t length = 0;
    for (const char16_t* c = from; *c; ++c) {
        const char16_t* entity = entityOf(*c);
        length += entity ? std::char_traits<char16_t>::length(entity) : *c >= 0x20;
    }
    if (length == 0)
        return YxString(u"");
    char16_t* escaped = yx::allocateArray<char16_t>(length);
    if (!escaped)
        return YxString();
    char16_t* to = escaped;
    for (const char16_t* c = from; *c; ++c) {
        if (const char16_t* entity = entityOf(*c)) {
            while (*entity)
                *to++ = *entity++;
        } else if (*c >= 0x20) {
            *to++ = *c;
        }
    }
    YxString out(escaped, static_cast<int32_t>(length));
    yx_free(escaped);
    return out;
}

YxXMLElement* YxXMLElement::clone() const
{
    YxXMLElement* copy = new YxXMLElement(name_);
    if (!copy)
        return nullptr;
    copy->attributeNames_ = attributeNames_;
    copy->attributeValues_ = attributeValues_;
    copy->content_ = content_;
    copy->contentIsCDATA_ = contentIsCDATA_;
    for (uint32_t i = 0; i < getChildCount(); ++i) {
        YxXMLElement* child = getChild(i)->clone();
        if (!child || !copy->addChild(child)) {
            delete child;
            delete copy;
            return nullptr;
        }
    }
    return copy;
}

YxResult YxXMLElement::writeDataToStream(YxOutputStream* out, YxStringEncoding* encoding, uint32_t indent,
                                         uint32_t step, bool pretty) const
{
    return YxXMLStreamWriter::writeDataToStream(this, out, encoding, indent, step, pretty);
}

YxString YxXMLElement::toYxString(YxResult* result, uint32_t indent, uint32_t step, bool pretty) const
{
    YxDynamicBufferOutputStream out;
    YxUTF8StringEncoding utf8;
    const YxResult written = writeDataToStream(&out, &utf8, indent, step, pretty);
    if (yx::failed(written)) {
        if (result)
            *result = written;
        return YxString(u"");
    }
    const YxString text(reinterpret_cast<const char*>(out.getBuffer()), static_cast<int32_t>(out.getLength()),
                        YxStringEncoding::UTF8);
    const bool made = !text.isNull() && (text.length() > 0 || out.getLength() == 0);
    if (result)
        *result = made ? yx::kOk : yx::kOutOfMemory;
    return made ? text : YxString(u"");
}

YxXMLDocument::YxXMLDocument(const YxString& rootName) : root_(new YxXMLElement(rootName)) {}

YxXMLDocument::~YxXMLDocument() { delete root_; }

YxXMLElement* YxXMLDocument::createElement(const YxString& name) { return new YxXMLElement(name); }

void YxXMLDocument::setRootElement(YxXMLElement* root)
{
    if (root == root_)
        return;
    delete root_;
    root_ = root;
}

YxResult YxXMLDocument::writeDataToStream(YxOutputStream* out, YxStringEncoding* encoding, uint32_t indent,
                                          uint32_t step, bool pretty) const
{
    return root_ ? YxXMLStreamWriter::writeDataToStream(root_, out, encoding, indent, step, pretty) : yx::kInvalidState;
}

YxResult YxXMLStreamWriter::writeString(YxOutputStream* out, YxStringEncoding* encoding, const char16_t* text,
                                        long count)
{
    const YxResult streamed = encoding->encode(text, static_cast<int32_t>(count), out, false);
    if (streamed != yx::kUnsupported)
        return streamed;
    unsigned char* bytes = nullptr;
    int32_t length = 0;
    const YxResult encoded = encoding->encode(text, static_cast<int32_t>(count), &bytes, &length);
    const YxResult written = yx::failed(encoded) ? encoded : out->write(bytes, static_cast<uint32_t>(length));
    delete[] bytes;
    return written;
}

YxResult YxXMLStreamWriter::writeString(YxOutputStream* out, YxStringEncoding* encoding, const YxString& text)
{
    return text.isNull() ? yx::kOk : writeString(out, encoding, text.c_str(), static_cast<long>(text.length()));
}

YxResult YxXMLStreamWriter::writeDataToStream(const YxXMLElement* element, YxOutputStream* out,
                                              YxStringEncoding* encoding, uint32_t indent, uint32_t step, bool pretty)
{
    YxResult result = yx::kOk;
    auto put = [&](const YxString& text) {
        if (yx::succeeded(result))
            result = writeString(out, encoding, text);
    };
    YxString spaces(u"");
    for (uint32_t i = 0; i < indent; ++i)
        spaces.append(u' ');
    const YxString newline(u"\r\n");
    if (pretty)
        put(spaces);
    put(YxString(u"<"));
    put(element->getName());
    // The lists are parallel: one walk, with no search by name per attribute.
    const YxObjectList names = element->attributeNames_;
    const YxObjectList values = element->attributeValues_;
    for (uint32_t i = 0; !names.isNull() && i < names.getSize(); ++i) {
        put(YxString(u" "));
        put(YxString(names.getAt(i)));
        const YxString value(values.isNull() ? YxObject() : values.getAt(i));
        if (!value.isNull()) {
            put(YxString(u"=\""));
            put(YxXMLElement::escapeString(value));
            put(YxString(u"\""));
        }
    }
    const YxString& content = element->content_;
    if (content.isNull() || content.length() == 0) {
        if (element->getChildCount() > 0) {
            put(YxString(u">"));
            if (pretty)
                put(newline);
            for (uint32_t i = 0; i < element->getChildCount() && yx::succeeded(result); ++i)
                result = writeDataToStream(element->getChild(i), out, encoding, indent + step, step, pretty);
            if (pretty)
                put(spaces);
            put(YxString(u"</"));
            put(element->getName());
            put(YxString(u">"));
        } else {
            put(YxString(u"/>"));
        }
    } else {
        if (element->isCDATA() && fitsInCDATA(content)) {
            // A "]]>" inside would end the section early: it is split across two sections.
            YxString section(content.c_str());
            section.replace(u"]]>", u"]]]]><![CDATA[>");
            put(YxString(u"><![CDATA["));
            put(section);
            put(YxString(u"]]>"));
        } else {
            put(YxString(u">"));
            put(YxXMLElement::escapeString(content));
        }
        put(YxString(u"</"));
        put(element->getName());
        put(YxString(u">"));
    }
    if (pretty)
        put(newline);
    return result;
}
