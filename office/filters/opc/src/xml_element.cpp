// An element of a written part: its attributes, children and escaped content, and how it
// goes onto the part's stream.
#include <cstring>

#include "opc/xml_writer.h"
#include "xml_part_output.h"
#include "xml_text.h"

CTqXmlElement::CTqXmlElement(const char* text) : name(FromCodePage949(text)) {}

CTqXmlElement::CTqXmlElement(const BString& text) : name(text) {}

CTqXmlElement::~CTqXmlElement() = default;

void CTqXmlElement::appendChild(CTqXmlElement* child)
{
    if (child == nullptr) {
        return;
    }
    child->parent = this;
    childList = true;
    children.emplace_back(child);
}

bool CTqXmlElement::insertChild(CTqXmlElement* child, int index)
{
    if (child == nullptr || index < 0 || index > childCount()) {
        return false;
    }
    child->parent = this;
    childList = true;
    children.emplace(children.begin() + index, child);
    return true;
}

std::unique_ptr<CTqXmlElement> CTqXmlElement::takeChild(int index)
{
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    std::unique_ptr<CTqXmlElement> child = std::move(children[static_cast<size_t>(index)]);
    children.erase(children.begin() + index);
    childList = !children.empty();
    child->parent = nullptr;
    return child;
}

void CTqXmlElement::addAttributeNode(CTqXmlAttNode* node)
{
    if (node != nullptr) {
        attributes.emplace_back(node);
    }
}

// The element holds the attribute before its text is made: the text asks the engine's pool
// for room, and a refusal that ends the save there left the node behind.
CTqXmlAttNode* CTqXmlElement::NewAttributeNode(const char* attributeName)
{
    attributes.push_back(std::make_unique<CTqXmlAttNode>(attributeName));
    return attributes.back().get();
}

CTqXmlAttNode* CTqXmlElement::addAttributeNode(const char* attributeName, const char* value)
{
    if (attributeName == nullptr || value == nullptr) {
        return nullptr;
    }
    auto* node = NewAttributeNode(attributeName);
    node->setText(value);
    return node;
}

// An empty text is a value ("" is written): a text has no missing state of its own.
CTqXmlAttNode* CTqXmlElement::addAttributeNode(const char* attributeName, const BString& value)
{
    if (attributeName == nullptr) {
        return nullptr;
    }
    auto* node = NewAttributeNode(attributeName);
    node->setText(value);
    return node;
}

CTqXmlAttNode* CTqXmlElement::addAttributeNode(const char* attributeName, int number, int radix)
{
    if (attributeName == nullptr) {
        return nullptr;
    }
    auto* node = NewAttributeNode(attributeName);
    node->radix = radix;
    node->setText(number);
    return node;
}

CTqXmlAttNode* CTqXmlElement::addAttributeNodeUnsigned(const char* attributeName, uint32_t number, int radix)
{
    if (attributeName == nullptr) {
        return nullptr;
    }
    auto* node = NewAttributeNode(attributeName);
    node->radix = radix;
    node->setUnsignedText(number);
    return node;
}

void CTqXmlElement::setContent(const BString& text)
{
    content = BString("");
    contentSet = true;
    AppendXmlEscaped(content, text, false);
}

void CTqXmlElement::setContent(const char* text)
{
    if (text != nullptr) {
        setContent(FromCodePage949(text));
    }
}

void CTqXmlElement::setContent(int number, int radix) { setContent(NumberText(number, radix, false).c_str()); }

void CTqXmlElement::addContent(const BString& text)
{
    if (!contentSet) {
        setContent(text);
        return;
    }
    AppendXmlEscaped(content, text, false);
}

void CTqXmlElement::addContent(const char* text)
{
    if (text != nullptr) {
        addContent(FromCodePage949(text));
    }
}

void CTqXmlElement::addContent(int number, int radix) { addContent(NumberText(number, radix, false).c_str()); }

void CTqXmlElement::setUnicodeContent(uint16_t character)
{
    content = BString("");
    contentSet = true;
    AppendXmlEscaped(content, character, false);
}

void CTqXmlElement::addUnicodeContent(uint16_t character)
{
    if (!contentSet) {
        setUnicodeContent(character);
        return;
    }
    AppendXmlEscaped(content, character, false);
}

CTqXmlAttNode* CTqXmlElement::GetNode(const char* attributeName) const
{
    if (attributeName == nullptr) {
        return nullptr;
    }
    const BString wanted = FromCodePage949(attributeName);
    for (const auto& node : attributes) {
        if (node->getName() == wanted) {
            return node.get();
        }
    }
    return nullptr;
}

const BString* CTqXmlElement::GetNodeValue(const char* attributeName) const
{
    const CTqXmlAttNode* node = GetNode(attributeName);
    return node != nullptr && node->hasValue() ? &node->getValue() : nullptr;
}

CTqXmlAttNode* CTqXmlElement::getLastAttribute() const
{
    return attributes.empty() ? nullptr : attributes.back().get();
}

bool CTqXmlElement::isChildElement(const char* childName) const
{
    if (childName == nullptr) {
        return false;
    }
    const BString wanted = FromCodePage949(childName);
    for (const auto& child : children) {
        if (child->getName() == wanted) {
            return true;
        }
    }
    return false;
}

CTqXmlElement* CTqXmlElement::getChildElement(int index) const
{
    return index >= 0 && index < childCount() ? children[static_cast<size_t>(index)].get() : nullptr;
}

void CTqXmlElement::deleteChildArray()
{
    children.clear();
    childList = false;
}

void CTqXmlElement::setOneSpace(BString& out) { out += BChar(' '); }

void CTqXmlElement::setStartMark(BString& out) const
{
    out += BChar('<');
    out += name;
    for (const auto& node : attributes) {
        node->writeString(out);
    }
    out += BString(empty != 0 ? " />" : ">");
}

void CTqXmlElement::setEndMark(BString& out) const
{
    out += BString("</");
    out += name;
    out += BChar('>');
}

void CTqXmlElement::writeString(BDataStream* stream, const CTqXmlElement* open, bool* failed) const
{
    bool ignored = false;
    XmlPartOutput out(stream, failed != nullptr ? failed : &ignored);
    writeTo(out, open);
    out.flush();
}

void CTqXmlElement::writeChildArray(BDataStream* stream, const CTqXmlElement* open, bool* failed) const
{
    bool ignored = false;
    XmlPartOutput out(stream, failed != nullptr ? failed : &ignored);
    writeChildrenTo(out, open);
    out.flush();
}

void CTqXmlElement::createEndElement(BDataStream* stream, bool* failed) const
{
    bool ignored = false;
    XmlPartOutput out(stream, failed != nullptr ? failed : &ignored);
    writeEndTo(out);
    out.flush();
}

// As setStartMark makes it, a NUL in a name or value ending the mark there.
void CTqXmlElement::writeStartTo(XmlPartOutput& out) const
{
    out.ascii("<");
    if (!out.text(name)) {
        return;
    }
    for (const auto& node : attributes) {
        if (!node->writeTo(out)) {
            return;
        }
    }
    out.ascii(empty != 0 ? " />" : ">");
}

void CTqXmlElement::writeTo(XmlPartOutput& out, const CTqXmlElement* open) const
{
    writeStartTo(out);
    if (empty != 0) {
        return;
    }
    if (childList) {
        writeChildrenTo(out, open);
    } else if (contentSet) {
        out.text(content);
    }
    if (open == nullptr) {
        writeEndTo(out);
    }
}

void CTqXmlElement::writeChildrenTo(XmlPartOutput& out, const CTqXmlElement* open) const
{
    for (const auto& child : children) {
        child->writeTo(out, child.get() == open ? open : nullptr);
    }
}

void CTqXmlElement::writeEndTo(XmlPartOutput& out) const
{
    out.ascii("</");
    if (out.text(name)) {
        out.ascii(">");
    }
}
