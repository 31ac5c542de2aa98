// The writer of one part at a time: the tree's root, the declaration, and the slices in
// which a large part goes onto its stream.
#include <cstring>

#include "opc/xml_writer.h"
#include "xml_part_output.h"
#include "xml_text.h"

namespace {

struct NameSpace {
    const char* attribute;
    const char* uri;
};

constexpr const char* kRelationshipsNameSpace = "http://schemas.openxmlformats.org/package/2006/relationships";

// "xmlns" by kind; any other kind is the package relationships'.
const char* DefaultNameSpace(int kind)
{
    switch (kind) {
        case 0: return "http://schemas.openxmlformats.org/package/2006/content-types";
        case 3: return "http://schemas.openxmlformats.org/officeDocument/2006/extended-properties";
        case 4: return "http://schemas.openxmlformats.org/officeDocument/2006/relationships/extended-properties";
        case 5: return "http://schemas.openxmlformats.org/officeDocument/2006/custom-properties";
        case 102: return "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
        default: return kRelationshipsNameSpace;
    }
}

constexpr NameSpace kPrefixed[] = {
    {"xmlns:ve", "http://schemas.openxmlformats.org/markup-compatibility/2006"},
    {"xmlns:o", "urn:schemas-microsoft-com:office:office"},
    {"xmlns:r", "http://schemas.openxmlformats.org/officeDocument/2006/relationships"},
    {"xmlns:m", "http://schemas.openxmlformats.org/officeDocument/2006/math"},
    {"xmlns:v", "urn:schemas-microsoft-com:vml"},
    {"xmlns:w10", "urn:schemas-microsoft-com:office:word"},
    {"xmlns:wp", "http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"},
    {"xmlns:w", "http://schemas.openxmlformats.org/wordprocessingml/2006/main"},
    {"xmlns:sl", "http://schemas.openxmlformats.org/schemaLibrary/2006/main"},
    {"xmlns:wne", "http://schemas.microsoft.com/office/word/2006/wordml"},
    {"xmlns:vt", "http://schemas.openxmlformats.org/officeDocument/2006/docPropsVTypes"},
    {"xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties"},
    {"xmlns:dc", "http://purl.org/dc/elements/1.1/"},
    {"xmlns:dcterms", "http://purl.org/dc/terms/"},
    {"xmlns:dcmitype", "http://purl.org/dc/dcmitype/"},
    {"xmlns:xsi", "http://www.w3.org/2001/XMLSchema-instance"},
    {"xmlns:a", "http://schemas.openxmlformats.org/drawingml/2006/main"},
    {"xmlns:p", "http://schemas.openxmlformats.org/presentationml/2006/main"},
    {"xmlns:xdr", "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing"},
    {"xmlns:c", "http://schemas.openxmlformats.org/drawingml/2006/chart"},
};

constexpr char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";

}  // namespace

CTqXmlWriter::~CTqXmlWriter() = default;

void CTqXmlWriter::setDataStream(BDataStream* stream)
{
    dataStream = stream;
    declaration = 1;
    failed = false;
}

CTqXmlElement* CTqXmlWriter::createElement(const char* name, int isRoot, uint8_t empty)
{
    if (name == nullptr) {
        return nullptr;
    }
    auto* element = new CTqXmlElement(name);
    element->empty = empty;
    if (isRoot != 0) {
        root.reset(element);
        declaration = 1;
    }
    return element;
}

CTqXmlElement* CTqXmlWriter::createElement(CTqXmlElement* parent, const char* name, uint8_t empty)
{
    if (parent == nullptr || name == nullptr) {
        return nullptr;
    }
    auto* element = new CTqXmlElement(name);
    element->empty = empty;
    parent->appendChild(element);
    return element;
}

CTqXmlElement* CTqXmlWriter::createElement(CTqXmlElement* parent, const BString& name, uint8_t empty)
{
    if (parent == nullptr || name.isEmpty()) {
        return nullptr;
    }
    auto* element = new CTqXmlElement(name);
    element->empty = empty;
    parent->appendChild(element);
    return element;
}

// Names outside the table make nothing: a declaration of an unknown prefix would bind it to
// a namespace no reader expects.
CTqXmlAttNode* CTqXmlWriter::createNameSpaceAttribute(CTqXmlElement* element, const char* prefix, int kind)
{
    if (element == nullptr || prefix == nullptr) {
        return nullptr;
    }
    if (std::strcmp(prefix, "xmlns") == 0) {
        return element->addAttributeNode(prefix, DefaultNameSpace(kind));
    }
    for (const NameSpace& space : kPrefixed) {
        if (std::strcmp(prefix, space.attribute) == 0) {
            return element->addAttributeNode(prefix, space.uri);
        }
    }
    return nullptr;
}

CTqXmlAttNode* CTqXmlWriter::createAttribute(const char* name)
{
    return name != nullptr ? new CTqXmlAttNode(name) : nullptr;
}

CTqXmlAttNode* CTqXmlWriter::createAttribute(CTqXmlElement* element, const char* name, const char* value)
{
    return element != nullptr ? element->addAttributeNode(name, value) : nullptr;
}

CTqXmlAttNode* CTqXmlWriter::createAttribute(CTqXmlElement* element, const char* name, int number, int radix)
{
    return element != nullptr ? element->addAttributeNode(name, number, radix) : nullptr;
}

CTqXmlAttNode* CTqXmlWriter::createAttribute(CTqXmlElement* element, const char* name, const BString& value)
{
    return element != nullptr ? element->addAttributeNode(name, value) : nullptr;
}

void CTqXmlWriter::createProcessingInstruction()
{
    XmlPartOutput out(dataStream, &failed);
    out.ascii(kDeclaration);
    out.flush();
}

void CTqXmlWriter::WriteSlice(CTqXmlElement* element, const CTqXmlElement* open, bool close)
{
    XmlPartOutput out(dataStream, &failed);
    if (declaration != 0) {
        declaration = 0;
        out.ascii(kDeclaration);
        root->writeTo(out, open);
    } else {
        element->writeChildrenTo(out, nullptr);
        if (close) {
            element->writeEndTo(out);
        }
    }
    out.flush();
}

void CTqXmlWriter::saveXmlData(CTqXmlElement* element, int close)
{
    if (element == nullptr || root == nullptr) {
        return;
    }
    WriteSlice(element, element, close != 0);
    if (element->hasChild()) {
        element->deleteChildArray();
    }
    if (close != 0 && element->getParent() == root.get()) {
        root->deleteChildArray();
    }
}

void CTqXmlWriter::saveXmlData()
{
    if (root == nullptr) {
        return;
    }
    WriteSlice(root.get(), nullptr, true);
    root.reset();
}

void CTqXmlWriter::deleteAllElement() { root.reset(); }
