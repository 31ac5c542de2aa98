#include "wordproc/bullet.h"

#include <algorithm>
#include <iterator>

#include <new>

#include "wordproc/app_config.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/font_table.h"
#include "wordproc/owned_records.h"
#include "wordproc/same_text.h"

namespace {

constexpr uint8_t kDefaultApplyFlags = 19;
constexpr int16_t kDefaultIndent = -400;
constexpr int16_t kLevelStep = 400;

// Appends the text's units while room is left; the units written.
int AppendText(const BString& text, uint16_t* out, int room)
{
    int n = 0;
    for (; n < static_cast<int>(text.length()) && n < room; ++n) {
        out[n] = text.at(static_cast<uint32_t>(n)).unicode;
    }
    return n;
}

}  // namespace

CBulletItem::CBulletItem(int16_t indentValue, int16_t margin, uint16_t bulletChar, uint16_t type, uint8_t joins,
                         const char* front, const char* back, const char*)
    : indent(indentValue), leftMargin(margin), character(bulletChar), numberType(type), join(joins)
{
    front_ = front != nullptr ? BString(front) : BString();
    back_ = back != nullptr ? BString(back) : BString();
}

CBulletItem& CBulletItem::operator=(const CBulletItem& other)
{
    indent = other.indent;
    leftMargin = other.leftMargin;
    character = other.character;
    numberType = other.numberType;
    join = other.join;
    front_ = other.front_;
    back_ = other.back_;
    return *this;
}

void CBulletItem::init()
{
    indent = leftMargin = 0;
    character = numberType = 0;
    join = 0;
    reserved = -1;
    front_ = BString();
    back_ = BString();
}

bool CBulletItem::equals(const CBulletItem& other) const
{
    return indent == other.indent && leftMargin == other.leftMargin && character == other.character &&
           numberType == other.numberType && join == other.join && SameText(front_, other.front_) &&
           SameText(back_, other.back_);
}

int CBulletItem::makeItemString(uint16_t* out, int number, int withFront, int withBack) const
{
    if (out == nullptr) {
        return 0;
    }
    constexpr int kTextRoom = 256;
    int n = 0;
    if (withFront != 0) {
        n += AppendText(front_, out + n, kTextRoom);
    }
    if (numberType == kBulletChar) {
        out[n++] = character;
    } else if (numberType != kNoNumber) {
        n += CNumType::getSpecialNumString(number, out + n, numberType);
    }
    if (withBack != 0) {
        n += AppendText(back_, out + n, kTextRoom);
    }
    out[n] = 0;
    return n;
}

void CBullet::init()
{
    value1 = levelCount = typeCode = value2 = applyFlags = 0;
    att.init();
    hanFace_ = BString();
    engFace_ = BString();
    for (CBulletItem*& item : items_) {
        item = nullptr;
    }
}

void CBullet::clear()
{
    for (CBulletItem*& item : items_) {
        delete item;
        item = nullptr;
    }
    init();
}

CBullet& CBullet::operator=(const CBullet& other)
{
    if (this == &other) {
        return *this;
    }
    clear();
    value1 = other.value1;
    typeCode = other.typeCode;
    value2 = other.value2;
    applyFlags = other.applyFlags;
    att = other.att;
    hanFace_ = other.hanFace_;
    engFace_ = other.engFace_;
    for (int level = 0; level < other.levelCount && other.items_[level] != nullptr; ++level) {
        items_[level] = new (std::nothrow) CBulletItem(*other.items_[level]);
        if (items_[level] == nullptr) {
            break;
        }
        levelCount = static_cast<uint8_t>(level + 1);
    }
    return *this;
}

bool CBullet::equals(const CBullet& other) const
{
    if (value1 != other.value1 || levelCount != other.levelCount || typeCode != other.typeCode ||
        value2 != other.value2 || applyFlags != other.applyFlags || !att.equals(other.att) ||
        !SameText(hanFace_, other.hanFace_) || !SameText(engFace_, other.engFace_)) {
        return false;
    }
    for (int level = 0; level < levelCount; ++level) {
        const CBulletItem* a = items_[level];
        const CBulletItem* b = other.items_[level];
        if ((a == nullptr) != (b == nullptr) || (a != nullptr && !a->equals(*b))) {
            return false;
        }
    }
    return true;
}

CBulletItem* CBullet::getBulletItem(int level) const
{
    return level >= 0 && level < levelCount ? items_[level] : nullptr;
}

int CBullet::addBulletItem(CBulletItem* item)
{
    if (item == nullptr || levelCount >= kLevels) {
        return 0;
    }
    delete items_[levelCount];
    items_[levelCount++] = item;
    return 1;
}

int CBullet::addBulletItem(int level, CBulletItem* item)
{
    if (item == nullptr || level < 0 || level >= kLevels) {
        return 0;
    }
    if (items_[level] != item) {
        delete items_[level];
    }
    items_[level] = item;
    return 1;
}

int16_t CBullet::getIndent(int level) const
{
    if (level < 0) {
        return 0;
    }
    const CBulletItem* item = level < levelCount && items_[level] != nullptr ? items_[level] : items_[0];
    return item != nullptr ? item->indent : 0;
}

int16_t CBullet::getLMargin(int level) const
{
    if (level < 0) {
        return 0;
    }
    const CBulletItem* item = level < levelCount && items_[level] != nullptr ? items_[level] : items_[0];
    return item != nullptr ? item->leftMargin : 0;
}

int CBullet::getMakeStringStartDepth(int level) const
{
    if (level <= 0 || level >= levelCount) {
        return level;
    }
    for (int k = level; k >= 1; --k) {
        const CBulletItem* item = items_[k];
        if (item == nullptr) {
            return k;
        }
        if (item->join == 0) {
            return k;
        }
    }
    return 0;
}

int CBullet::makeBulletString(uint16_t* out, int capacity, int level, const int* counters, int withFront,
                              int withBack) const
{
    if (out == nullptr || counters == nullptr || level < 0 || level >= levelCount) {
        return 0;
    }
    out[0] = 0;
    const int start = getMakeStringStartDepth(level);
    int total = 0;
    uint16_t piece[CBulletItem::kItemUnits];
    for (int k = start; k <= level; ++k) {
        const CBulletItem* item = items_[k];
        if (item == nullptr) {
            break;
        }
        const int n = item->makeItemString(piece, counters[k], k > start || withFront != 0 ? 1 : 0,
                                           k < level || withBack != 0 ? 1 : 0);
        if (n == 0 || total + n >= capacity) {
            break;
        }
        for (int i = 0; i < n; ++i) {
            out[total + i] = piece[i];
        }
        total += n;
        out[total] = 0;
    }
    return total;
}

void CBullet::makeDefaultItems(const CAppConfig* config, int type)
{
    clear();
    if (config != nullptr) {
        hanFace_ = config->defaultFaceName;
    }
    applyFlags = kDefaultApplyFlags;
    typeCode = static_cast<uint8_t>(type);
    value1 = 0;
    static const uint16_t kBulletChars[] = {108, 167, 117, 252, 216};
    static const uint16_t kOutlineTypes[] = {0, 7, 3, 4, 1};
    if (type >= 1 && type <= 5) {
        engFace_ = BString("Wingdings");
        addBulletItem(new (std::nothrow)
                          CBulletItem(kDefaultIndent, 0, kBulletChars[type - 1], CBulletItem::kBulletChar, 0, "", ""));
    } else if (type >= 11 && type <= 15) {
        engFace_ = config != nullptr ? config->defaultFaceName : BString();
        for (int level = 0; level < kLevels; ++level) {
            const uint8_t joins = type == 11 && level >= 1 ? 1 : 0;
            addBulletItem(new (std::nothrow) CBulletItem(kDefaultIndent, static_cast<int16_t>(kLevelStep * level), 0,
                                                         kOutlineTypes[type - 11], joins, "", type == 12 ? "" : "."));
        }
    } else {
        typeCode = 0;
        applyFlags = 0;
        hanFace_ = BString();
    }
}

namespace {

// The document's id of the system font of `face`, its name replaced by `name`; -1 when
// the system list has no such font.
int FontIdWithName(FennikDoc& doc, const BString& face, const uint16_t* name)
{
    if (g_pSysFontInfo == nullptr) {
        return -1;
    }
    uint16_t units[tagLOGFONT::kFaceUnits + 1] = {};
    for (uint32_t i = 0; i < face.length() && i < tagLOGFONT::kFaceUnits; ++i) {
        units[i] = face.at(i).unicode;
    }
    const tagLOGFONTEX* found = g_pSysFontInfo->getLogFontEx(units);
    if (found == nullptr) {
        return -1;
    }
    tagLOGFONTEX font = *found;
    std::fill(std::begin(font.faceName), std::end(font.faceName), uint16_t{0});
    for (int i = 0; name != nullptr && i < tagLOGFONT::kFaceUnits && name[i] != 0; ++i) {
        font.faceName[i] = name[i];
    }
    return doc.fontArray.getFontID(&font);
}

}  // namespace

void CBullet::setApplyTextAttr(CTextAtt& target, int keepFace) const
{
    target.styleBits = static_cast<uint16_t>(target.styleBits &
                                             ~(CTextAtt::kUnderline | CTextAtt::kShadow | CTextAtt::kShadowOptions));
    target.backColorSet = 0;
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return;
    }
    static const uint16_t kWingdings[] = {'W', 'i', 'n', 'g', 'd', 'i', 'n', 'g', 's', 0};
    if ((applyFlags & 0x1) != 0) {
        const uint16_t* name = keepFace != 0 ? doc->fontArray.getFaceName(target.hanFontId) : kWingdings;
        if (const int id = FontIdWithName(*doc, hanFace_, name); id >= 0) {
            target.hanFontId = static_cast<uint16_t>(id);
        }
    }
    if ((applyFlags & 0x2) != 0) {
        const uint16_t* name = keepFace != 0 ? doc->fontArray.getFaceName(target.engFontId) : kWingdings;
        if (const int id = FontIdWithName(*doc, engFace_, name); id >= 0) {
            target.engFontId = static_cast<uint16_t>(id);
        }
    }
    const uint32_t rest = static_cast<uint32_t>((applyFlags & ~0x3) ^ 0x10);
    if (rest != 0) {
        CTextAtt::setTextAttWithApply(target, att, rest, 0);
    }
}

bool CBullet::isBulletType() const
{
    const CBulletItem* item = items_[0];
    return levelCount == 1 && item != nullptr &&
           (item->numberType == CBulletItem::kBulletChar || item->numberType == CBulletItem::kNoNumber);
}

void CBulletArray::init()
{
    DeleteOwned(bullets_);
    lastFound_ = -1;
    value = 0;
    defaultOutline_ = kDefaultOutline;
}

CBulletArray& CBulletArray::operator=(const CBulletArray& other)
{
    if (this == &other) {
        return *this;
    }
    init();
    AppendOwnedCopies(bullets_, other.bullets_);
    lastFound_ = other.lastFound_;
    value = other.value;
    defaultOutline_ = other.defaultOutline_;
    return *this;
}

CBullet* CBulletArray::getAttr(int index) const
{
    return index >= 0 && static_cast<uint32_t>(index) < bullets_.count() ? bullets_[static_cast<uint32_t>(index)]
                                                                         : nullptr;
}

int CBulletArray::getAttrID(const CBullet& bullet)
{
    if (CBullet* last = getAttr(lastFound_); last != nullptr && last->equals(bullet)) {
        return lastFound_;
    }
    for (uint32_t i = 0; i < bullets_.count(); ++i) {
        if (bullets_[i]->equals(bullet)) {
            lastFound_ = static_cast<int>(i);
            return lastFound_;
        }
    }
    if (AppendOwnedCopy(bullets_, bullet) == nullptr) {
        return -1;
    }
    lastFound_ = static_cast<int>(bullets_.count()) - 1;
    return lastFound_;
}

CBullet* CBulletArray::getDefaultOutline()
{
    if (CBullet* outline = getAttr(defaultOutline_); outline != nullptr && outline->isOutlineType()) {
        return outline;
    }
    defaultOutline_ = kDefaultOutline;
    CBullet* fallback = getAttr(kDefaultOutline);
    return fallback != nullptr && fallback->isOutlineType() ? fallback : nullptr;
}

void CBulletArray::appendDefaults(const CAppConfig* config, int firstType, int lastType)
{
    for (int type = firstType; type <= lastType; ++type) {
        CBullet bullet;
        bullet.makeDefaultItems(config, type);
        if (AppendOwnedCopy(bullets_, bullet) == nullptr) {
            return;
        }
    }
}

void CBulletArray::makeDefaultBullets(const CAppConfig* config) { appendDefaults(config, 1, 5); }

void CBulletArray::makeDefaultOutlines(const CAppConfig* config) { appendDefaults(config, 11, 15); }
