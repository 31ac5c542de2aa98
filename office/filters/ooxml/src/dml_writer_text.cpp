// Text bodies of shapes and table cells: body properties, list styles, paragraphs, runs,
// fields, character properties and fonts.
#include <string>

#include "dml_writing.h"
#include "ooxml/dml_text_records.h"
#include "ooxml/dml_writer.h"

using dml_write::Branch;
using dml_write::Leaf;
using dml_write::NumberUnlessNone;
using dml_write::OneWhenSet;
using dml_write::TextUnlessEmpty;

namespace {

// A list style's levels are "a:lvl1pPr" to "a:lvl9pPr"; no other name is a level.
constexpr int32_t kListLevels = 9;

// "a:spcPts" or "a:spcPct" under a spacing element, with the value toward zero.
bool WriteSpacing(CTqXmlWriter* writer, CTqXmlElement* parent, const char* name, const char* unit, double value)
{
    CTqXmlElement* amount = Leaf(writer, Branch(writer, parent, name), unit);
    if (amount == nullptr) {
        return false;
    }
    amount->addAttributeNode("val", dml_write::Truncated(value), 10);
    return true;
}

// The character attributes a run and a paragraph's end share, from "dirty" on.
void WriteRunAttributes(CTqXmlElement* element, const CTqDMLTextRunPro& pro)
{
    element->addAttributeNode("dirty", pro.dirty != 0 ? "1" : "0");
    element->addAttributeNode("smtClean", pro.smtClean != 0 ? "1" : "0");
    NumberUnlessNone(element, "sz", pro.size);
    NumberUnlessNone(element, "baseline", pro.baseline);
    TextUnlessEmpty(element, "u", pro.underline);
    OneWhenSet(element, "i", pro.italic);
    OneWhenSet(element, "b", pro.bold);
    // An outlined run strikes through its outline, which the format cannot say.
    if (pro.strike != 0 && pro.outline == nullptr) {
        element->addAttributeNode("strike", "sngStrike");
    }
}

// The character children a run and a paragraph's end share: outline, fill or colour,
// effects (runs only) and fonts.
int WriteRunContent(CTqDMLWriter& dml, CTqXmlElement* element, CTqDMLTextRunPro* properties, bool withEffects)
{
    if (properties->outline != nullptr && dml.convertDMLLine(element, properties->outline.get()) == 0) {
        return 0;
    }
    if (properties->fill != nullptr ? dml.convertDMLFill(element, properties->fill.get(), false) == 0
        : properties->color != -1   ? dml.writeSolidFill(element, true, properties->color, -1) == 0
                                    : false) {
        return 0;
    }
    if (withEffects && properties->effectList != nullptr &&
        dml.writeEffectLst(element, properties->effectList.get()) == 0) {
        return 0;
    }
    return (properties->latin == nullptr || dml.writeFont(element, properties->latin.get(), kDMLFontLatin) != 0) &&
                   (properties->eastAsian == nullptr ||
                    dml.writeFont(element, properties->eastAsian.get(), kDMLFontEastAsian) != 0) &&
                   (properties->complexScript == nullptr ||
                    dml.writeFont(element, properties->complexScript.get(), kDMLFontComplexScript) != 0)
               ? 1
               : 0;
}

}  // namespace

int CTqDMLWriter::writeShapeTextBody(CTqXmlElement* parent, CTqDMLTextBody* body)
{
    if (parent == nullptr || body == nullptr) {
        return 0;
    }
    if (body->paragraphs.empty()) {
        return 1;
    }
    const char* name = documentKind == kPresentation  ? "p:txBody"
                       : documentKind == kSpreadsheet ? "xdr:txBody"
                                                      : nullptr;
    CTqXmlElement* element = name != nullptr ? Branch(xmlWriter, parent, name) : nullptr;
    if (element == nullptr) {
        return 0;
    }
    if (body->bodyPro != nullptr && writeBodyProperty(element, body->bodyPro.get()) == 0) {
        return 0;
    }
    if (body->listStyles != nullptr && writeTextListStyle(element, body->listStyles.get()) == 0) {
        return 0;
    }
    for (const auto& paragraph : body->paragraphs) {
        if (writeParagraph(element, paragraph.get()) == 0) {
            return 0;
        }
    }
    return 1;
}

int CTqDMLWriter::writeTextBody(CTqXmlElement* parent, CTqDMLTextBody* body)
{
    if (parent == nullptr || body == nullptr) {
        return 0;
    }
    if (documentKind != kPresentation) {
        return 1;
    }
    CTqXmlElement* element = Branch(xmlWriter, parent, "a:txBody");
    if (element == nullptr) {
        return 0;
    }
    if (body->bodyPro != nullptr ? writeBodyProperty(element, body->bodyPro.get()) == 0
                                 : Leaf(xmlWriter, element, "a:bodyPr") == nullptr) {
        return 0;
    }
    if (Leaf(xmlWriter, element, "a:lstStyle") == nullptr) {
        return 0;
    }
    // A cell's text body holds at least one paragraph, or it does not parse as one.
    if (body->paragraphs.empty()) {
        return Leaf(xmlWriter, element, "a:p") != nullptr ? 1 : 0;
    }
    for (const auto& paragraph : body->paragraphs) {
        if (writeParagraph(element, paragraph.get()) == 0) {
            return 0;
        }
    }
    return 1;
}

int CTqDMLWriter::writeBodyProperty(CTqXmlElement* parent, const CTqDMLTextBodyProperty* properties)
{
    CTqXmlElement* element = properties != nullptr ? Branch(xmlWriter, parent, "a:bodyPr") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    TextUnlessEmpty(element, "wrap", properties->wrap);
    NumberUnlessNone(element, "lIns", properties->leftInset);
    NumberUnlessNone(element, "tIns", properties->topInset);
    NumberUnlessNone(element, "rIns", properties->rightInset);
    NumberUnlessNone(element, "bIns", properties->bottomInset);
    OneWhenSet(element, "rtlCol", properties->rtlCol);
    TextUnlessEmpty(element, "vert", properties->vert);
    TextUnlessEmpty(element, "anchor", properties->anchor);
    if (!properties->warpPreset.isEmpty()) {
        CTqXmlElement* warp = Branch(xmlWriter, element, "a:prstTxWarp");
        CTqXmlElement* adjustments = Branch(xmlWriter, warp, "a:avLst");
        if (adjustments == nullptr) {
            return 0;
        }
        warp->addAttributeNode("prst", properties->warpPreset);
        for (const auto& value : properties->warpAdjustValues) {
            if (writeShapeAdjustValue(adjustments, value.get()) == 0) {
                return 0;
            }
        }
    }
    switch (properties->autofit) {
        case kDMLNormalAutofit: return Leaf(xmlWriter, element, "a:normAutofit") != nullptr ? 1 : 0;
        case kDMLShapeAutofit: return Leaf(xmlWriter, element, "a:spAutoFit") != nullptr ? 1 : 0;
        default: return 1;
    }
}

int CTqDMLWriter::writeTextListStyle(CTqXmlElement* parent, CTqDMLTextListStyles* styles)
{
    CTqXmlElement* element = styles != nullptr ? Branch(xmlWriter, parent, "a:lstStyle") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    for (const auto& level : styles->levels) {
        if (writeListLevelTextStyle(element, level.get()) == 0) {
            return 0;
        }
    }
    return 1;
}

int CTqDMLWriter::writeListLevelTextStyle(CTqXmlElement* parent, CTqDMLListLevelTextStyle* level)
{
    if (parent == nullptr || level == nullptr) {
        return 0;
    }
    if (level->levelNumber < 1 || level->levelNumber > kListLevels) {
        return 1;
    }
    const std::string name = "a:lvl" + std::to_string(level->levelNumber) + "pPr";
    return writeParagraphProperty(parent, level, name.c_str());
}

int CTqDMLWriter::writeParagraphProperty(CTqXmlElement* parent, CTqDMLParagraphPro* properties, const char* elementName)
{
    CTqXmlElement* element =
        properties != nullptr ? Branch(xmlWriter, parent, elementName != nullptr ? elementName : "a:pPr") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    NumberUnlessNone(element, "marL", properties->marginLeft);
    NumberUnlessNone(element, "indent", properties->indent);
    NumberUnlessNone(element, "defTabSz", properties->defaultTabSize);
    if (properties->latinLineBreak == 0) {
        element->addAttributeNode("latinLnBrk", "0");
    }
    NumberUnlessNone(element, "lvl", properties->level);
    TextUnlessEmpty(element, "algn", properties->alignment);

    if (properties->prepared != nullptr) {
        element->appendChild(properties->prepared.release());
    }
    const bool spacingWritten =
        (properties->lineSpacing == 0.0 ||
         WriteSpacing(xmlWriter, element, "a:lnSpc", properties->lineSpacingPercent != 0 ? "a:spcPct" : "a:spcPts",
                      properties->lineSpacing)) &&
        (properties->spaceBefore == -1.0 ||
         WriteSpacing(xmlWriter, element, "a:spcBef", "a:spcPts", properties->spaceBefore)) &&
        (properties->spaceAfter == -1.0 ||
         WriteSpacing(xmlWriter, element, "a:spcAft", "a:spcPts", properties->spaceAfter));
    if (!spacingWritten) {
        return 0;
    }

    if (properties->noBullet != 0) {
        if (Leaf(xmlWriter, element, "a:buFontTx") == nullptr || Leaf(xmlWriter, element, "a:buNone") == nullptr) {
            return 0;
        }
    } else {
        if (properties->bulletColor != -1) {
            CTqXmlElement* color = Branch(xmlWriter, element, "a:buClr");
            if (writesRGBClr(color, static_cast<int32_t>(getBGRClrValue(properties->bulletColor)), -1) == 0) {
                return 0;
            }
        }
        if (!properties->bulletTypeface.empty()) {
            CTqXmlElement* font = Leaf(xmlWriter, element, "a:buFont");
            if (font == nullptr) {
                return 0;
            }
            font->addAttributeNode("typeface", properties->bulletTypeface.c_str());
        }
        if (properties->autoNum != nullptr) {
            CTqXmlElement* number = Leaf(xmlWriter, element, "a:buAutoNum");
            if (number == nullptr) {
                return 0;
            }
            TextUnlessEmpty(number, "type", properties->autoNum->schemeType);
            NumberUnlessNone(number, "startAt", properties->autoNum->startAt);
        } else if (properties->bulletChar != 0) {
            CTqXmlElement* character = Leaf(xmlWriter, element, "a:buChar");
            if (character == nullptr) {
                return 0;
            }
            CTqXmlAttNode* node = CTqXmlWriter::createAttribute("char");
            node->setUnicodeText(properties->bulletChar);
            character->addAttributeNode(node);
        }
    }
    return properties->defaultRunPro == nullptr ||
                   writeTextRunProperty(element, properties->defaultRunPro.get(), true) != 0
               ? 1
               : 0;
}

int CTqDMLWriter::writeParagraph(CTqXmlElement* parent, CTqDMLParagraph* paragraph)
{
    CTqXmlElement* element = paragraph != nullptr ? Branch(xmlWriter, parent, "a:p") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    if (paragraph->field != nullptr) {
        if (paragraph->paragraphPro != nullptr &&
            Leaf(xmlWriter, Branch(xmlWriter, element, "a:pPr"), "a:defRPr") == nullptr) {
            return 0;
        }
        if (writeField(element, paragraph->field.get()) == 0) {
            return 0;
        }
    } else {
        if (paragraph->paragraphPro != nullptr &&
            writeParagraphProperty(element, paragraph->paragraphPro.get(), nullptr) == 0) {
            return 0;
        }
        for (const auto& run : paragraph->runs) {
            if (writeTextRun(element, run.get()) == 0) {
                return 0;
            }
        }
    }
    return paragraph->endParaRunPro == nullptr || writeEndParaRunProperty(element, paragraph->endParaRunPro.get()) != 0
               ? 1
               : 0;
}

int CTqDMLWriter::writeTextRun(CTqXmlElement* parent, CTqDMLTextRun* run)
{
    CTqXmlElement* element = run != nullptr ? Branch(xmlWriter, parent, run->lineBreak != 0 ? "a:br" : "a:r") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    if (run->runPro != nullptr && writeTextRunProperty(element, run->runPro.get(), false) == 0) {
        return 0;
    }
    if (run->text != nullptr) {
        element->appendChild(run->text.release());
    }
    return 1;
}

int CTqDMLWriter::writeField(CTqXmlElement* parent, CTqDMLField* field)
{
    CTqXmlElement* element = field != nullptr ? Branch(xmlWriter, parent, "a:fld") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    TextUnlessEmpty(element, "id", field->id);
    TextUnlessEmpty(element, "type", field->type);
    if (field->runPro != nullptr && writeTextRunProperty(element, field->runPro.get(), false) == 0) {
        return 0;
    }
    if (field->paragraphPro != nullptr) {
        if (writeParagraphProperty(element, field->paragraphPro.get(), "a:pPr") == 0) {
            return 0;
        }
        CTqXmlElement* properties = element->getChildElement(element->childCount() - 1);
        if (Leaf(xmlWriter, properties, "a:defRPr") == nullptr) {
            return 0;
        }
    }
    if (field->text != nullptr) {
        element->appendChild(field->text.release());
    }
    return 1;
}

int CTqDMLWriter::writeTextRunProperty(CTqXmlElement* parent, CTqDMLTextRunPro* properties, bool defaultMode)
{
    CTqXmlElement* element =
        properties != nullptr ? Branch(xmlWriter, parent, defaultMode ? "a:defRPr" : "a:rPr") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    TextUnlessEmpty(element, "lang", properties->lang);
    TextUnlessEmpty(element, "altLang", properties->altLang);
    WriteRunAttributes(element, *properties);
    return WriteRunContent(*this, element, properties, true);
}

int CTqDMLWriter::writeEndParaRunProperty(CTqXmlElement* parent, CTqDMLTextRunPro* properties)
{
    CTqXmlElement* element = properties != nullptr ? Branch(xmlWriter, parent, "a:endParaRPr") : nullptr;
    if (element == nullptr) {
        return 0;
    }
    element->addAttributeNode("lang", "ko-KR");
    element->addAttributeNode("altLang", "en-US");
    WriteRunAttributes(element, *properties);
    return WriteRunContent(*this, element, properties, false);
}

int CTqDMLWriter::writeFont(CTqXmlElement* parent, const CTqDMLFont* font, int kind)
{
    if (parent == nullptr || font == nullptr) {
        return 0;
    }
    const char* name = kind == kDMLFontLatin           ? "a:latin"
                       : kind == kDMLFontEastAsian     ? "a:ea"
                       : kind == kDMLFontComplexScript ? "a:cs"
                                                       : nullptr;
    if (name == nullptr) {
        return 1;
    }
    CTqXmlElement* element = Leaf(xmlWriter, parent, name);
    if (element == nullptr) {
        return 0;
    }
    element->addAttributeNode("typeface", font->typeface.c_str());
    NumberUnlessNone(element, "pitchFamily", font->pitchFamily);
    NumberUnlessNone(element, "charset", font->charset);
    return 1;
}
