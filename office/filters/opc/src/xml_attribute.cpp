// An attribute of a written element: its value kept escaped, whatever it is set from.
#include <cctype>
#include <string>

#include "opc/xml_writer.h"
#include "xml_part_output.h"
#include "xml_text.h"

namespace {

constexpr int kColourDigits = 6;

}  // namespace

CTqXmlAttNode::CTqXmlAttNode(const char* text) : name(FromCodePage949(text)) {}

void CTqXmlAttNode::ensureValue()
{
    if (!valueSet) {
        value = BString("");
        valueSet = true;
    }
}

void CTqXmlAttNode::setText(const BString& text)
{
    ensureValue();
    AppendXmlEscaped(value, text, true);
}

void CTqXmlAttNode::setText(const char* text)
{
    if (text == nullptr) {
        return;
    }
    std::string bytes = text;
    if (radix == 16) {
        for (char& c : bytes) {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        if (bytes.size() < kColourDigits) {
            bytes.insert(0, kColourDigits - bytes.size(), '0');
        }
    }
    value = BString("");
    valueSet = true;
    AppendXmlEscaped(value, FromCodePage949(bytes.c_str()), true);
}

void CTqXmlAttNode::setText(int number) { setText(NumberText(number, radix, false).c_str()); }

void CTqXmlAttNode::setUnsignedText(uint32_t number)
{
    setText(NumberText(static_cast<int>(number), radix, true).c_str());
}

void CTqXmlAttNode::addText(const BString& text) { setText(text); }

void CTqXmlAttNode::addText(const char* text)
{
    if (text == nullptr) {
        return;
    }
    if (!valueSet) {
        setText(text);
        return;
    }
    AppendXmlEscaped(value, FromCodePage949(text), true);
}

void CTqXmlAttNode::addText(int number) { addText(NumberText(number, radix, false).c_str()); }

void CTqXmlAttNode::setUnicodeText(uint16_t character)
{
    value = BString("");
    valueSet = true;
    AppendXmlEscaped(value, character, true);
}

void CTqXmlAttNode::addUnicodeText(uint16_t character)
{
    ensureValue();
    AppendXmlEscaped(value, character, true);
}

void CTqXmlAttNode::addComma() { addUnicodeText(','); }

void CTqXmlAttNode::addSemicolon() { addUnicodeText(';'); }

void CTqXmlAttNode::addQutationMark() { addUnicodeText('"'); }

void CTqXmlAttNode::addName(const char* text)
{
    if (text != nullptr) {
        name += FromCodePage949(text);
    }
}

void CTqXmlAttNode::writeString(BString& out) const
{
    if (!valueSet) {
        return;
    }
    CTqXmlElement::setOneSpace(out);
    out += name;
    out += BString("=\"");
    out += value;
    out += BChar('"');
}

bool CTqXmlAttNode::writeTo(XmlPartOutput& out) const
{
    if (!valueSet) {
        return true;
    }
    out.ascii(" ");
    if (!out.text(name)) {
        return false;
    }
    out.ascii("=\"");
    if (!out.text(value)) {
        return false;
    }
    out.ascii("\"");
    return true;
}
