// Bullets and numbering of a slide paragraph in the editable document: the characters put
// in front of the line and the definition of the document's table the line names.
#include <algorithm>
#include <memory>
#include <new>

#include "ppt/bwpconv.h"
#include "ppt/qbshape.h"
#include "wordproc/bullet.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"

using namespace bwpconv;

namespace {

constexpr uint8_t kBulletValue1 = 11;
constexpr uint8_t kBulletValue2 = 19;
constexpr int kNumberingLevels = CBullet::kLevels;

// The face the editable document names the bullet in.
BString FaceOf(const FennikDoc& doc, uint16_t fontId)
{
    const uint16_t* face = doc.fontArray.getFaceName(fontId);
    BString name;
    const int n = face != nullptr ? FaceNameLength(face) : 0;
    for (int i = 0; i < n; ++i) {
        name += BChar(face[i]);
    }
    return name;
}

// The slide-model attribute the bullet characters are drawn in.
QbTextAtt BulletLook(const QbTextLine& paragraph, const QbTextAtt& text, bool numbering)
{
    QbTextAtt look;
    look.size = text.size;
    look.styleBit8 = text.styleBit8;
    look.styleBit9 = text.styleBit9;
    look.shadowColor = -1;
    if (numbering) {
        const QbNumber& number = *paragraph.number;
        look.faceName = text.faceName;
        look.color = number.followText != 0 ? text.color : number.color;
        look.bold = text.bold;
        look.italic = text.italic;
        return look;
    }
    const QbBullet& bullet = *paragraph.bullet;
    // An "Arial" bullet is one the file named no font for: it takes the text's.
    look.faceName = bullet.fontName.isEmpty() || bullet.fontName == BString("Arial") ? text.faceName : bullet.fontName;
    look.color = bullet.followText != 0 ? text.color : bullet.color;
    return look;
}

}  // namespace

int QbShape::getNumType(int scheme)
{
    static constexpr int kTypes[11] = {0, 0, 1, 3, 3, 4, 2, 7, 6, 6, 8};
    return scheme >= 1 && scheme <= 11 ? kTypes[scheme - 1] : 0;
}

const char* QbShape::getBulletBackStr(int scheme)
{
    switch (scheme) {
        case 1:
        case 3:
        case 4:
        case 6:
        case 7:
        case 10: return ". ";
        case 2:
        case 5: return ") ";
        default: return " ";
    }
}

void QbShape::setNodeSubType(CLine* line, int at, uint16_t code, uint16_t attId, uint8_t linkType, uint8_t subType)
{
    CCharSetArray* chars = line->charSets();
    if (chars == nullptr) {
        return;
    }
    const CCharSet entry(code, attId, linkType, subType);
    if (at < 0 || at >= chars->n()) {
        chars->Add(entry);
    } else {
        chars->InsertAt(static_cast<uint32_t>(at), entry);
    }
}

int QbShape::getBulletID(const CBullet& bullet, FennikDoc& doc)
{
    const int index = doc.bulletArray.getAttrID(bullet);
    return index < 0 ? 0 : index + 1;
}

void QbShape::setBulletItem(CBullet& bullet, const QbTextLine& paragraph, bool numbering) const
{
    const int scheme = numbering ? paragraph.number->type : 0;
    const uint16_t numberType =
        numbering && scheme != 0 ? static_cast<uint16_t>(getNumType(scheme)) : CBulletItem::kBulletChar;
    const bool hasCharacter = numbering || paragraph.bullet->ch != 0;
    const int32_t left = hasCharacter ? std::min(paragraph.bulletPos, paragraph.textPos) : 0;
    const int64_t firstLine =
        hasCharacter && paragraph.bulletPos < paragraph.textPos ? int64_t{paragraph.bulletPos} - paragraph.textPos : 0;
    const int k = paragraph.indentLevel;
    int32_t step = k > 0 ? left / k : left;
    const int32_t base = k > 0 ? left % k : left;
    const int64_t edge = int64_t{position.x} + width - (textBox != nullptr ? textBox->insetRight : 0);
    const int levels = std::min<int>(numbering ? kNumberingLevels : 1, CBullet::kLevels);
    int32_t previous = base;
    int made = 0;
    for (int i = 0; i < levels; ++i) {
        if (i == 0 && step == 0) {
            step = paragraph.defaultTab;
        }
        const int64_t candidate = static_cast<int64_t>(base) + static_cast<int64_t>(i) * step;
        const int32_t at = i == 0 ? base : candidate < edge - step ? static_cast<int32_t>(candidate) : previous;
        const uint16_t character = numbering ? 0 : static_cast<uint16_t>(paragraph.bullet->ch & 0xFF);
        std::unique_ptr<CBulletItem> item(
            new (std::nothrow) CBulletItem(static_cast<int16_t>(std::clamp<int64_t>(firstLine, INT16_MIN, INT16_MAX)),
                                           static_cast<int16_t>(std::clamp(at, -32768, 32767)), character, numberType,
                                           0, nullptr, numbering ? getBulletBackStr(scheme) : nullptr));
        if (item == nullptr || bullet.addBulletItem(item.get()) == 0) {
            break;
        }
        item.release();
        previous = at;
        ++made;
    }
    bullet.levelCount = static_cast<uint8_t>(made);
}

int QbShape::CreateBullet(CLine* line, const QbTextLine* paragraph, const QbTextAtt* text, bool numbering,
                          QbZadEnv& env)
{
    if (line == nullptr || paragraph == nullptr || text == nullptr || (numbering && paragraph->number == nullptr) ||
        (!numbering && paragraph->bullet == nullptr)) {
        return 0;
    }
    FennikDoc& doc = *env.doc;
    const QbTextAtt look = BulletLook(*paragraph, *text, numbering);
    CTextAtt att;
    convertTextAtt(&att, &look, nullptr, env);
    const uint16_t attId = doc.textAttArray.getAttrID(att);
    int at = 0;
    if (numbering) {
        const BString& digits = paragraph->number->text;
        for (uint32_t i = 0; i < digits.length(); ++i) {
            setNodeSubType(line, at++, digits.at(i).unicode, attId, CCharSet::kText, kBulletCharacter);
        }
    } else {
        const uint16_t ch = paragraph->bullet->ch;
        setNodeSubType(line, at++, (ch & 0xFF00) == 0xF000 ? static_cast<uint16_t>(ch & 0xFF) : ch, attId,
                       CCharSet::kText, kBulletCharacter);
    }
    setNodeSubType(line, at, kTab, attId, CCharSet::kText, kBulletCharacter);
    line->setBulletDepth(paragraph->indentLevel);
    if (numbering) {
        line->m_nBulletNum = paragraph->number->number;
    }
    CBullet bullet;
    bullet.value1 = kBulletValue1;
    bullet.value2 = kBulletValue2;
    bullet.att = att;
    bullet.setApplyTextAttr(bullet.att, 1);
    const BString face = FaceOf(doc, att.hanFontId);
    bullet.setHanFaceName(face);
    bullet.setEngFaceName(FaceOf(doc, att.engFontId));
    setBulletItem(bullet, *paragraph, numbering);
    line->m_nBulletID = getBulletID(bullet, doc);
    return 1;
}
