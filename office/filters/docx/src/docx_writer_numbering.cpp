// Numbering of a saved document: the bullet and number definitions its paragraphs use,
// registered as the body meets them and written as word/numbering.xml.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "docx/docx_level.h"
#include "docx/docx_writer.h"
#include "docx_write_elements.h"
#include "opc/xml_writer.h"
#include "wordproc/bullet.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/text_att.h"

using docx_write::Attribute;
using docx_write::Child;
using docx_write::kDefaultSize;
using docx_write::TabKind;
using docx_write::ValChild;

namespace {

constexpr int kWrittenLevels = 9;

const char* NumberFormat(uint16_t type)
{
    switch (type) {
        case 0:
        case 6: return "decimal";
        case 1: return "upperRoman";
        case 2: return "lowerRoman";
        case 3: return "upperLetter";
        case 4: return "lowerLetter";
        case 5: return "ganada";
        case 7: return "decimalEnclosedCircle";
        case 8: return "chosung";
        case CBulletItem::kBulletChar: return "bullet";
        default: return nullptr;
    }
}

void Append(BString& text, const BString& more)
{
    if (!more.isEmpty()) {
        text += more;
    }
}

}  // namespace

void CDocxWriter::registerBullet(CLine* line, const CCharSet* bulletCharacter)
{
    const int32_t number = line->m_nBulletID;
    const CBullet* bullet = doc.bulletArray.getAttr(number - 1);
    if (bullet == nullptr) {
        return;
    }
    const bool multiLevel = bullet->getBulletItem(1) != nullptr;
    const int level = std::min(multiLevel ? line->bulletDepth() : 0, kWrittenLevels - 1);
    const bool known =
        std::any_of(abstractNums.begin(), abstractNums.end(), [&](const auto& e) { return e->bulletNumber == number; });
    // A list of levels starts a numbering of its own where its numbers start again; a list
    // of one level is one numbering wherever it is used.
    const bool restarts = line->restartsOutline() || !known;
    if (multiLevel ? (!restarts || (level > 0 && known)) : known) {
        // The numbering the paragraph is written with: a level first met here starts at its number.
        for (size_t e = abstractNums.size(); e-- > 0;) {
            if (abstractNums[e]->bulletNumber == number) {
                int32_t& start = levelStarts[e][static_cast<size_t>(level)];
                start = start == 0 ? line->m_nBulletNum : start;
                break;
            }
        }
        return;
    }
    auto entry = std::make_unique<CDocxAbstractNum>(nullptr);
    entry->bulletNumber = number;
    entry->id = static_cast<int32_t>(abstractNums.size());
    abstractNums.push_back(std::move(entry));
    bulletAttributes.emplace_back();
    bulletAttributes.back().fill(-1);
    levelStarts.emplace_back();
    levelStarts.back().fill(0);
    levelStarts.back()[static_cast<size_t>(level)] = line->m_nBulletNum;
    if (bulletCharacter != nullptr) {
        bulletAttributes.back()[static_cast<size_t>(level)] = bulletCharacter->attrId;
    }
}

int32_t CDocxWriter::numberingIdFor(int32_t bulletNumber) const
{
    for (auto e = abstractNums.rbegin(); e != abstractNums.rend(); ++e) {
        if ((*e)->bulletNumber == bulletNumber) {
            return (*e)->id + 1;
        }
    }
    return abstractNums.empty() ? 0 : abstractNums.back()->id + 1;
}

int CDocxWriter::writeLevel(CTqXmlElement* abstract, const CBullet& bullet, size_t entry, int level, bool& multilevel)
{
    CTqXmlWriter* w = writer.get();
    const CBulletItem* item = bullet.getBulletItem(level);
    const int itemLevel = item != nullptr ? level : 0;
    if (item == nullptr && (item = bullet.getBulletItem(0)) == nullptr) {
        return 0;
    }
    CTqXmlElement* lvl = Child(w, abstract, "w:lvl", {{"w:ilvl", level}});
    // A level no paragraph numbered (or one whose number is not kept) starts at 1.
    const int32_t start = level < kWrittenLevels ? levelStarts[entry][static_cast<size_t>(level)] : 0;
    if (ValChild(w, lvl, "w:start", start > 0 ? start : 1) == nullptr) {
        return 0;
    }
    const bool symbol = item->numberType == CBulletItem::kBulletChar;
    const char* format = NumberFormat(item->numberType);
    CTqXmlElement* numFmt = Child(w, lvl, "w:numFmt");
    if (numFmt == nullptr || (format != nullptr && !Attribute(w, numFmt, "w:val", format))) {
        return 0;
    }
    // The level text is built at the length its parts have: long texts around the number
    // are kept whole.
    BString text;
    if (symbol) {
        text = BString(BChar(static_cast<uint16_t>(0xF000 | (item->character & 0x0FFF))));
    } else if (item->join != 0) {
        multilevel = true;
        for (int k = 1; k <= level + 1; ++k) {
            Append(text, item->getFrontStr());
            text += BString(("%" + std::to_string(k)).c_str());
            Append(text, item->getBackStr());
        }
    } else {
        Append(text, item->getFrontStr());
        text += BString(("%" + std::to_string(level + 1)).c_str());
        Append(text, item->getBackStr());
    }
    if (ValChild(w, lvl, "w:lvlText", text) == nullptr) {
        return 0;
    }
    CTqXmlElement* ind = Child(w, Child(w, lvl, "w:pPr"), "w:ind");
    const int32_t first = item->indent;
    // A level of a first-line indent takes its own left margin as its left indent.
    const int32_t left = first < 0 ? item->leftMargin - first : item->leftMargin;
    if (!Attribute(w, ind, "w:left", left) || !Attribute(w, ind, "w:hanging", first < 0 ? -first : first)) {
        return 0;
    }
    // One w:rPr: the symbol's faces, then the bullet character's effects and size.
    const int32_t attribute = bulletAttributes[entry][static_cast<size_t>(std::min(itemLevel, kWrittenLevels - 1))];
    CTqXmlElement* effects = attribute >= 0 ? convertBulletOrCRTextAtt(attribute, true) : nullptr;
    CTqXmlElement* rPr = effects != nullptr ? effects : new CTqXmlElement("w:rPr");
    lvl->appendChild(rPr);
    if (symbol) {
        auto* fonts = new CTqXmlElement("w:rFonts");
        if (!rPr->insertChild(fonts, 0)) {
            rPr->appendChild(fonts);
        }
        const BString latin = bullet.getEngFaceName();
        const BString eastAsian = bullet.getHanFaceName();
        if (!Attribute(w, fonts, "w:ascii", latin) || !Attribute(w, fonts, "w:hAnsi", latin) ||
            !Attribute(w, fonts, "w:eastAsia", eastAsian) || !Attribute(w, fonts, "w:hint", "default")) {
            return 0;
        }
    }
    if (attribute >= 0) {
        const int size = doc.textAttArray.getAttr(attribute)->engSize;
        if (symbol && size != kDefaultSize && ValChild(w, rPr, "w:sz", size / 10) == nullptr) {
            return 0;
        }
    }
    return 1;
}

int CDocxWriter::createNumberingFile()
{
    if (openPart("word/numbering.xml") == 0) {
        return 0;
    }
    CTqXmlWriter* w = writer.get();
    CTqXmlElement* root = w->createElement("w:numbering", 1, 0);
    if (root == nullptr || createXmlNameSpace(root) == 0) {
        return 0;
    }
    for (size_t e = 0; e < abstractNums.size(); ++e) {
        const CDocxAbstractNum& entry = *abstractNums[e];
        const CBullet* bullet = doc.bulletArray.getAttr(entry.bulletNumber - 1);
        CTqXmlElement* abstract = Child(w, root, "w:abstractNum", {{"w:abstractNumId", entry.id}});
        CTqXmlElement* nsid = ValChild(w, abstract, "w:nsid", entry.id);
        CTqXmlElement* type = Child(w, abstract, "w:multiLevelType");
        if (bullet == nullptr || nsid == nullptr || type == nullptr ||
            ValChild(w, abstract, "w:tmpl", std::rand() & 0x7FFFFFFF) == nullptr) {
            return 0;
        }
        int levels = kWrittenLevels;
        while (bullet->getBulletItem(levels) != nullptr) {
            ++levels;
        }
        bool multilevel = false;
        for (int level = 0; level < levels; ++level) {
            if (writeLevel(abstract, *bullet, e, level, multilevel) == 0) {
                return 0;
            }
        }
        if (!Attribute(w, type, "w:val", multilevel ? "multilevel" : "hybridMultilevel")) {
            return 0;
        }
    }
    for (const auto& entry : abstractNums) {
        CTqXmlElement* num = Child(w, root, "w:num", {{"w:numId", entry->id + 1}});
        if (ValChild(w, num, "w:abstractNumId", entry->id) == nullptr) {
            return 0;
        }
    }
    return closePart();
}
