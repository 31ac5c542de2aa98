// The helpers the written presentation parts share.
#include "pptx_part_helpers.h"

#include <cstdint>
#include <string>

#include "opc/xml_writer.h"

namespace pptx_parts {
namespace {

constexpr int kDecimal = 10;
// Gulim, as Korean text is set.
constexpr uint16_t kGulim[] = {0xAD74, 0xB9BC};
// The four deeper levels' left margins, EMU.
constexpr int kLevelMargins[] = {457200, 914400, 1371600, 1828800};

}  // namespace

CTqXmlElement* PresentationRoot(CTqXmlWriter& writer, const char* name)
{
    CTqXmlElement* root = writer.createElement(name, 1, 0);
    for (const char* prefix : {"xmlns:a", "xmlns:r", "xmlns:p"}) {
        if (writer.createNameSpaceAttribute(root, prefix, -1) == nullptr) {
            return nullptr;
        }
    }
    return root;
}

std::string Numbered(const char* prefix, int number, const char* suffix)
{
    return prefix + std::to_string(number) + suffix;
}

CTqXmlElement* KoreanRunDefaults(CTqXmlWriter& writer, CTqXmlElement* parent, bool smartTags)
{
    CTqXmlElement* defaults = writer.createElement(parent, "a:defRPr", 0);
    writer.createAttribute(defaults, "lang", "ko-KR");
    if (smartTags) {
        writer.createAttribute(defaults, "smtClean", "0");
    }
    return defaults;
}

CTqXmlElement* StandardRunDefaults(CTqXmlWriter& writer, CTqXmlElement* parent, int size)
{
    CTqXmlElement* run = KoreanRunDefaults(writer, parent, true);
    writer.createAttribute(run, "sz", size, kDecimal);
    writer.createAttribute(run, "baseline", "0");
    CTqXmlElement* fill = writer.createElement(run, "a:solidFill", 0);
    writer.createAttribute(writer.createElement(fill, "a:srgbClr", 0), "val", "000000");
    GulimFace(writer, run, "a:latin");
    GulimFace(writer, run, "a:ea");
    return run;
}

void GulimFace(CTqXmlWriter& writer, CTqXmlElement* parent, const char* name)
{
    CTqXmlElement* face = writer.createElement(parent, name, 0);
    CTqXmlAttNode* typeface = CTqXmlWriter::createAttribute("typeface");
    for (const uint16_t unit : kGulim) {
        typeface->addUnicodeText(unit);
    }
    face->addAttributeNode(typeface);
}

void EndLevel(CTqXmlWriter& writer, CTqXmlElement* level)
{
    writer.createAttribute(level, "indent", "0");
    writer.createAttribute(level, "defTabSz", "914400");
}

void WritePlainLevels(CTqXmlWriter& writer, CTqXmlElement* style)
{
    CTqXmlElement* first = writer.createElement(style, "a:lvl1pPr", 0);
    writer.createAttribute(first, "algn", "l");
    writer.createAttribute(first, "marL", "0");
    writer.createElement(first, "a:buNone", 0);
    StandardRunDefaults(writer, first, 1800);
    EndLevel(writer, first);
    for (int i = 0; i < 4; ++i) {
        CTqXmlElement* level = writer.createElement(style, ("a:lvl" + std::to_string(i + 2) + "pPr").c_str(), 0);
        writer.createAttribute(level, "lvl", i + 1, kDecimal);
        writer.createAttribute(level, "marL", kLevelMargins[i], kDecimal);
        KoreanRunDefaults(writer, level, true);
        EndLevel(writer, level);
    }
}

}  // namespace pptx_parts
