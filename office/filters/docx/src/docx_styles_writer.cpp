// word/styles.xml and word/fontTable.xml of a saved document. The styles part carries the
// defaults (an opened file's own, else fixed ones) and one custom style per paragraph and
// text attribute of the document's tables, so that the body gives each paragraph and run
// its formatting by a style reference.
#include <cstdio>
#include <string>

#include "docx/docx_style_att.h"
#include "docx/docx_util.h"
#include "docx/docx_writer.h"
#include "docx_write_elements.h"
#include "opc/xml_writer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/drawing/brush_obj.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/font_table.h"
#include "wordproc/para_att.h"
#include "wordproc/style_att.h"
#include "wordproc/text_att.h"

using docx_write::Attribute;
using docx_write::Child;
using docx_write::FaceName;
using docx_write::FontsChild;
using docx_write::kDefaultSize;
using docx_write::MarginsChild;
using docx_write::TabKind;
using docx_write::ValChild;

namespace {

// Batang in Hangul, as code page 949 bytes.
constexpr const char* kBatang = "\xB9\xD9\xC5\xC1";

int NamespaceRoot(CTqXmlWriter* writer, CTqXmlElement* root)
{
    return writer->createNameSpaceAttribute(root, "xmlns:r", -1) != nullptr &&
                   writer->createNameSpaceAttribute(root, "xmlns:w", -1) != nullptr
               ? 1
               : 0;
}

// The text attribute of an opened file's Normal style, which its paragraphs took their
// character defaults from; null for a document not read from such a file.
const CTextAtt* NormalTextOf(const FennikDoc& doc)
{
    const CStyleAtt* read = doc.fileDefaultTextAttr >= 0 ? doc.styleAttArray.getAtt(BString("Normal")) : nullptr;
    return read != nullptr ? &read->text.att : nullptr;
}

// The faces and size of `att` in `rPr`.
bool FontsAndSize(CTqXmlWriter* writer, CTqXmlElement* rPr, const FennikDoc& doc, const CTextAtt& att)
{
    return FontsChild(writer, rPr, doc, att) != nullptr && ValChild(writer, rPr, "w:sz", att.engSize / 10) != nullptr &&
           ValChild(writer, rPr, "w:szCs", att.engSize / 10) != nullptr;
}

// The part written: 1 when the stream took every byte.
int SavePart(CTqXmlWriter* writer)
{
    writer->saveXmlData();
    return writer->writeFailed() ? 0 : 1;
}

}  // namespace

int CDocxStyleAtt::createRootAttribute(CTqXmlElement* root) { return NamespaceRoot(xmlWriter, root); }

int CDocxStyleAtt::createDocDefault(CTqXmlElement* root)
{
    const FennikDoc& doc = docxWriter->doc;
    CTqXmlElement* defaults = Child(xmlWriter, root, "w:docDefaults");
    CTqXmlElement* pPrDefault = Child(xmlWriter, defaults, "w:pPrDefault");
    CTqXmlElement* pPr = Child(xmlWriter, pPrDefault, "w:pPr");
    if (pPr == nullptr) {
        return 0;
    }
    // A document opened from a file keeps that file's defaults: its faces, size and spacing.
    if (doc.fileDefaultParaAttr >= 0) {
        const CParaAtt* att = doc.paraAttArray.getAttr(doc.fileDefaultParaAttr);
        CTqXmlElement* spacing =
            Child(xmlWriter, pPr, "w:spacing", {{"w:before", att->spaceBefore}, {"w:after", att->spaceAfter}});
        if (spacing == nullptr || (att->lineSpaceKind == CParaAtt::kPercent &&
                                   (!Attribute(xmlWriter, spacing, "w:line", docx_write::getDocLineSpace(*att)) ||
                                    !Attribute(xmlWriter, spacing, "w:lineRule", "auto")))) {
            return 0;
        }
    }
    CTqXmlElement* rPr = Child(xmlWriter, Child(xmlWriter, defaults, "w:rPrDefault"), "w:rPr");
    if (doc.fileDefaultTextAttr >= 0) {
        return FontsAndSize(xmlWriter, rPr, doc, *doc.textAttArray.getAttr(doc.fileDefaultTextAttr)) ? 1 : 0;
    }
    return Child(xmlWriter, rPr, "w:rFonts",
                 {{"w:ascii", "Times New Roman"},
                  {"w:hAnsi", "Times New Roman"},
                  {"w:eastAsia", kBatang},
                  {"w:cs", "Times New Roman"}}) != nullptr
               ? 1
               : 0;
}

int CDocxStyleAtt::createTableProperty(CTqXmlElement* style)
{
    CTqXmlElement* properties = Child(xmlWriter, style, "w:tblPr");
    CTqXmlElement* borders = Child(xmlWriter, properties, "w:tblBorders");
    for (const char* side : {"w:top", "w:left", "w:bottom", "w:right", "w:insideH", "w:insideV"}) {
        if (CDocxUtil::convertBorder(xmlWriter, Child(xmlWriter, borders, side), 1, 4, 0, 0) == 0) {
            return 0;
        }
    }
    return MarginsChild(xmlWriter, properties, "w:tblCellMar", 0, 108, 0, 108) != nullptr ? 1 : 0;
}

int CDocxStyleAtt::createDefaultStyle(CTqXmlElement* root, char numbering)
{
    const auto style = [&](const char* kind, const char* id, bool byDefault, const char* styleName) {
        CTqXmlElement* s = Child(xmlWriter, root, "w:style", {{"w:type", kind}});
        if (s != nullptr && byDefault && !Attribute(xmlWriter, s, "w:default", 1)) {
            return static_cast<CTqXmlElement*>(nullptr);
        }
        if (!Attribute(xmlWriter, s, "w:styleId", id) || ValChild(xmlWriter, s, "w:name", styleName) == nullptr) {
            return static_cast<CTqXmlElement*>(nullptr);
        }
        return s;
    };
    CTqXmlElement* normal = style("paragraph", "a", true, "Normal");
    CTqXmlElement* pPr = Child(xmlWriter, normal, "w:pPr");
    for (const auto& [element, value] : {std::pair{"w:autoSpaceDE", "off"},
                                         {"w:autoSpaceDN", "off"},
                                         {"w:jc", "both"},
                                         {"w:widowControl", "off"},
                                         {"w:wordWrap", "off"}}) {
        if (ValChild(xmlWriter, pPr, element, value) == nullptr) {
            return 0;
        }
    }
    CTqXmlElement* rPr = Child(xmlWriter, normal, "w:rPr");
    if (ValChild(xmlWriter, rPr, "w:kern", 2) == nullptr ||
        Child(xmlWriter, rPr, "w:lang", {{"w:val", "en-US"}, {"w:eastAsia", "ko-KR"}, {"w:bidi", "ar-SA"}}) ==
            nullptr) {
        return 0;
    }
    // An opened file's Normal style keeps its faces and size: list labels and the paragraphs
    // a cell is given take them.
    if (const CTextAtt* read = NormalTextOf(docxWriter->doc)) {
        if (!FontsAndSize(xmlWriter, rPr, docxWriter->doc, *read)) {
            return 0;
        }
    } else if (Child(xmlWriter, rPr, "w:rFonts", {{"w:ascii", kBatang}, {"w:eastAsia", kBatang}}) == nullptr) {
        return 0;
    }
    if (Child(xmlWriter, style("character", "a0", true, "Default Paragraph Font"), "w:rPr") == nullptr) {
        return 0;
    }
    if (createTableProperty(style("table", "a1", true, "Default Table")) == 0) {
        return 0;
    }
    if (numbering == 0) {
        return 1;
    }
    CTqXmlElement* noList = style("numbering", "a2", true, "No List");
    if (ValChild(xmlWriter, noList, "w:uiPriority", "99") == nullptr ||
        Child(xmlWriter, noList, "w:semiHidden") == nullptr ||
        Child(xmlWriter, noList, "w:unhideWhenUsed") == nullptr) {
        return 0;
    }
    CTqXmlElement* list = style("paragraph", "a3", false, "List Paragraph");
    return ValChild(xmlWriter, list, "w:basedOn", "a") != nullptr &&
                   ValChild(xmlWriter, list, "w:uiPriority", "34") != nullptr &&
                   Child(xmlWriter, list, "w:qFormat") != nullptr &&
                   Child(xmlWriter, Child(xmlWriter, list, "w:pPr"), "w:ind", {{"w:left", 400}}) != nullptr
               ? 1
               : 0;
}

int CDocxStyleAtt::convertParaBorder(CTqXmlElement* borders, const tagPARABORDER* border)
{
    static const struct {
        uint8_t side;
        const char* name;
        int32_t tagPARABORDER::*space;
    } kSides[] = {{tagPARABORDER::kTop, "w:top", &tagPARABORDER::spaceTop},
                  {tagPARABORDER::kLeft, "w:left", &tagPARABORDER::spaceLeft},
                  {tagPARABORDER::kBottom, "w:bottom", &tagPARABORDER::spaceBottom},
                  {tagPARABORDER::kRight, "w:right", &tagPARABORDER::spaceRight}};
    const int styleWord = (border->lineStyle & 0xFF) | ((border->penType & 0xFF) << 8);
    for (const auto& side : kSides) {
        if ((border->sides() & side.side) == 0) {
            continue;
        }
        if (CDocxUtil::convertBorder(xmlWriter, Child(xmlWriter, borders, side.name), styleWord, border->lineWidth / 10,
                                     border->*side.space / 20, border->lineColor) == 0) {
            return 0;
        }
    }
    return 1;
}

int CDocxStyleAtt::convertParaAtt(CTqXmlElement* root, const CParaAtt* att, int index)
{
    CTqXmlElement* style =
        Child(xmlWriter, root, "w:style",
              {{"w:type", "paragraph"}, {"w:customStyle", 1}, {"w:styleId", "Para" + std::to_string(index)}});
    if (ValChild(xmlWriter, style, "w:name", "ParaAttribute" + std::to_string(index)) == nullptr) {
        return 0;
    }
    CTqXmlElement* pPr = Child(xmlWriter, style, "w:pPr");
    CTqXmlElement* spacing = Child(xmlWriter, pPr, "w:spacing");
    if (spacing == nullptr) {
        return 0;
    }
    bool spaced = false;
    const auto space = [&](const char* attribute, const docx_write::Value& value) {
        spaced = true;
        return Attribute(xmlWriter, spacing, attribute, value);
    };
    // Both given, none too: the document's defaults may give space of their own.
    if (!space("w:before", att->spaceBefore) || !space("w:after", att->spaceAfter)) {
        return 0;
    }
    if (att->lineSpaceKind == CParaAtt::kExact &&
        (!space("w:line", static_cast<int>(att->lineSpace)) || !space("w:lineRule", "exact"))) {
        return 0;
    }
    if (!spaced) {
        pPr->deleteChildArray();
    }
    CTqXmlElement* jc = Child(xmlWriter, pPr, "w:jc");
    if (jc == nullptr) {
        return 0;
    }
    CDocxUtil::setAlignValue(jc, static_cast<unsigned char>(att->alignment()), att->isRtl() ? 1 : 0);
    // The vertical alignment of the text on its line is not kept by the paragraph attribute:
    // every paragraph is written at the format's default.
    if ((att->paraFlags & CParaAtt::kWordUnitWrap) == 0 && ValChild(xmlWriter, pPr, "w:wordWrap", "false") == nullptr) {
        return 0;
    }
    CTqXmlElement* ind = Child(xmlWriter, pPr, "w:ind");
    if (ind == nullptr) {
        return 0;
    }
    const int32_t first = att->firstIndent;
    if (att->leftIndent == 0 && att->rightIndent == 0 && first == 0) {
        if (!Attribute(xmlWriter, ind, "w:left", 0)) {
            return 0;
        }
    } else {
        if (att->leftIndent != 0 && !Attribute(xmlWriter, ind, "w:left", att->leftIndent + (first < 0 ? -first : 0))) {
            return 0;
        }
        if (att->rightIndent != 0 && !Attribute(xmlWriter, ind, "w:right", att->rightIndent)) {
            return 0;
        }
        if (!Attribute(xmlWriter, ind, first < 0 ? "w:hanging" : "w:firstLine", first < 0 ? -first : first)) {
            return 0;
        }
    }
    const uint32_t keep = att->keepBits();
    if ((keep & CParaAtt::kWidowControl) == 0 && ValChild(xmlWriter, pPr, "w:widowControl", "false") == nullptr) {
        return 0;
    }
    if (((keep & CParaAtt::kKeepWithNext) != 0 && Child(xmlWriter, pPr, "w:keepNext") == nullptr) ||
        ((keep & CParaAtt::kKeepTogether) != 0 && Child(xmlWriter, pPr, "w:keepLines") == nullptr)) {
        return 0;
    }
    if (att->border.sides() != 0 && convertParaBorder(Child(xmlWriter, pPr, "w:pBdr"), &att->border) == 0) {
        return 0;
    }
    const int tabs = att->getTabCount();
    if (tabs > 0) {
        CTqXmlElement* list = Child(xmlWriter, pPr, "w:tabs");
        for (int i = 0; i < tabs && i < CParaAtt::kTabs; ++i) {
            if (Child(xmlWriter, list, "w:tab", {{"w:val", TabKind(att->tabAlign[i])}, {"w:pos", att->tabPos[i]}}) ==
                nullptr) {
                return 0;
            }
        }
    }
    if (att->border.shadeForeColor != -1) {
        CTqXmlElement* shd = Child(xmlWriter, pPr, "w:shd");
        CBrushObj brush;
        brush.m_nPattern = att->border.shadePattern == 255 ? -1 : att->border.shadePattern;
        CDocxUtil::convertShadePattern(xmlWriter, shd, &brush);
        if (!Attribute(xmlWriter, shd, "w:color", CDocxUtil::colourText(att->border.shadeForeColor)) ||
            !Attribute(xmlWriter, shd, "w:fill", CDocxUtil::colourText(att->border.shadeBackColor))) {
            return 0;
        }
    }
    // The paragraph's own character defaults are its file's Normal style's, not the
    // document defaults (which the file's paragraphs never took).
    CTqXmlElement* rPr = Child(xmlWriter, style, "w:rPr");
    const CTextAtt* normal = NormalTextOf(docxWriter->doc);
    return rPr != nullptr && (normal == nullptr || FontsAndSize(xmlWriter, rPr, docxWriter->doc, *normal)) ? 1 : 0;
}

int CDocxStyleAtt::convertTextAtt(CTqXmlElement* root, const CTextAtt* att, int index)
{
    CTqXmlElement* style =
        Child(xmlWriter, root, "w:style",
              {{"w:type", "character"}, {"w:customStyle", 1}, {"w:styleId", "Char" + std::to_string(index)}});
    if (ValChild(xmlWriter, style, "w:name", "CharAttribute" + std::to_string(index)) == nullptr) {
        return 0;
    }
    const FennikDoc& doc = docxWriter->doc;
    CTqXmlElement* rPr = Child(xmlWriter, style, "w:rPr");
    if (FontsChild(xmlWriter, rPr, doc, *att) == nullptr) {
        return 0;
    }
    const uint16_t bits = att->styleBits;
    if ((bits & (CTextAtt::kSuperscript | CTextAtt::kSubscript)) != 0 &&
        ValChild(xmlWriter, rPr, "w:vertAlign", (bits & CTextAtt::kSuperscript) != 0 ? "superscript" : "subscript") ==
            nullptr) {
        return 0;
    }
    static const struct {
        uint16_t bit;
        const char* name;
    } kFlags[] = {{CTextAtt::kStrikeout, "w:strike"}, {CTextAtt::kUnderline, "w:u"},
                  {CTextAtt::kItalic, "w:i"},         {CTextAtt::kBold, "w:b"},
                  {CTextAtt::kEngraved, "w:imprint"}, {CTextAtt::kEmbossed, "w:emboss"},
                  {CTextAtt::kOutline, "w:outline"},  {CTextAtt::kShadow, "w:shadow"}};
    for (const auto& flag : kFlags) {
        if ((bits & flag.bit) == 0) {
            continue;
        }
        CTqXmlElement* e = flag.bit == CTextAtt::kUnderline ? ValChild(xmlWriter, rPr, flag.name, "single")
                                                            : Child(xmlWriter, rPr, flag.name);
        if (e == nullptr) {
            return 0;
        }
    }
    if (att->engWidthRatio != 0 && att->engWidthRatio != 100 &&
        ValChild(xmlWriter, rPr, "w:w", att->engWidthRatio) == nullptr) {
        return 0;
    }
    if (att->letterSpacing != 0 && ValChild(xmlWriter, rPr, "w:spacing",
                                            static_cast<int16_t>(att->engSize * att->letterSpacing / 100)) == nullptr) {
        return 0;
    }
    const bool reverse = (bits & CTextAtt::kDecorationBack) != 0;
    if (att->textColor != 0 && !reverse) {
        if (ValChild(xmlWriter, rPr, "w:color", CDocxUtil::colourText(static_cast<int>(att->textColor))) == nullptr) {
            return 0;
        }
    } else if ((bits & CTextAtt::kEmbossed) != 0 && ValChild(xmlWriter, rPr, "w:color", "ffffff") == nullptr) {
        return 0;
    }
    if (att->backColorSet != 0) {
        // Reverse text keeps its own colour as its shading and its shading colour as its text.
        const int fill = reverse ? static_cast<int>(att->textColor) : static_cast<int>(att->backColor);
        if (reverse &&
            ValChild(xmlWriter, rPr, "w:color", CDocxUtil::colourText(static_cast<int>(att->backColor))) == nullptr) {
            return 0;
        }
        if (Child(xmlWriter, rPr, "w:shd",
                  {{"w:val", "clear"}, {"w:color", "auto"}, {"w:fill", CDocxUtil::colourText(fill)}}) == nullptr) {
            return 0;
        }
    }
    // Every size given, the format's default too: the document's defaults may give another.
    return ValChild(xmlWriter, rPr, "w:sz", att->engSize / 10) != nullptr ? 1 : 0;
}

int CDocxStyleAtt::createParaAttribute(CTqXmlElement* root)
{
    const CParaAttArray& table = docxWriter->doc.paraAttArray;
    for (uint32_t i = 0; i < table.count(); ++i) {
        if (convertParaAtt(root, table.getAttr(static_cast<int>(i)), static_cast<int>(i)) == 0) {
            return 0;
        }
    }
    return 1;
}

int CDocxStyleAtt::createCharAttribute(CTqXmlElement* root)
{
    const CTextAttArray& table = docxWriter->doc.textAttArray;
    for (uint32_t i = 0; i < table.count(); ++i) {
        if (convertTextAtt(root, table.getAttr(static_cast<int>(i)), static_cast<int>(i)) == 0) {
            return 0;
        }
    }
    return 1;
}

int CDocxStyleAtt::createXmlData(CDocxWriter* writer, char numbering)
{
    docxWriter = writer;
    xmlWriter = writer->xmlWriter();
    CTqXmlElement* root = xmlWriter->createElement("w:styles", 1, 0);
    if (root == nullptr || createRootAttribute(root) == 0 || createDocDefault(root) == 0 ||
        createDefaultStyle(root, numbering) == 0 || createParaAttribute(root) == 0 || createCharAttribute(root) == 0) {
        xmlWriter->deleteAllElement();
        return 0;
    }
    return SavePart(xmlWriter);
}

int CDocxFont::createRootAttribute(CTqXmlElement* root) { return NamespaceRoot(xmlWriter, root); }

int CDocxFont::createXmlData()
{
    CTqXmlElement* root = xmlWriter->createElement("w:fonts", 1, 0);
    if (root == nullptr || createRootAttribute(root) == 0) {
        xmlWriter->deleteAllElement();
        return 0;
    }
    for (uint32_t id = 0; id < document->fontArray.count(); ++id) {
        FennikThreadYield(Tqcontext);
        const BString face = FaceName(*document, static_cast<int>(id));
        char set[4];
        std::snprintf(set, sizeof set, "%02X", document->fontArray.at(id)->charSet & 0xFF);
        CTqXmlElement* font = Child(xmlWriter, root, "w:font", {{"w:name", face}});
        if (ValChild(xmlWriter, font, "w:panose1", "020F0502020204030204") == nullptr ||
            ValChild(xmlWriter, font, "w:charset", set) == nullptr ||
            ValChild(xmlWriter, font, "w:family", "modern") == nullptr ||
            ValChild(xmlWriter, font, "w:pitch", "variable") == nullptr ||
            Child(xmlWriter, font, "w:sig",
                  {{"w:usb0", "A00002EF"},
                   {"w:usb1", "4000207B"},
                   {"w:usb2", "00000000"},
                   {"w:usb3", "00000000"},
                   {"w:csb0", "0000009F"},
                   {"w:csb1", "00000000"}}) == nullptr) {
            xmlWriter->deleteAllElement();
            return 0;
        }
    }
    return SavePart(xmlWriter);
}
