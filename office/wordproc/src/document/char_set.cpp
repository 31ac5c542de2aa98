#include "wordproc/char_set.h"

#include <cstring>
#include <type_traits>

#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/text_att.h"
#include "wordproc/text_proc.h"

namespace {

const CTextAtt kFresh;

// The layout asks these of each character, several times over: one look-up each.
const CTextAtt* AttrOf(uint16_t id) { return theDOvizDoc != nullptr ? theDOvizDoc->textAttArray.getAttr(id) : &kFresh; }

// Whether the attribute links as `type` with any of the sub-type `bits`.
bool LinksAs(uint16_t id, uint8_t type, uint8_t bits)
{
    const CTextAtt* a = AttrOf(id);
    return a->linkType == type && (a->subType & bits) != 0;
}

// The attribute's sub-type where it links as `type`, else 0.
uint8_t SubTypeAs(uint16_t id, uint8_t type)
{
    const CTextAtt* a = AttrOf(id);
    return a->linkType == type ? a->subType : 0;
}

uint16_t Interned(uint16_t from, uint8_t type, uint8_t subtype)
{
    if (theDOvizDoc == nullptr) {
        return from;
    }
    CTextAtt copy = *AttrOf(from);
    copy.linkType = type;
    copy.subType = subtype;
    return theDOvizDoc->textAttArray.getAttrID(copy);
}

bool IsHangulOrHan(const CCharSet* c)
{
    if (c == nullptr || !c->isNormalTextLink()) {
        return false;
    }
    uint16_t u = c->code;
    return (u >= 0x3130 && u <= 0x318F) || (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FAF) ||
           (u >= 0xAC00 && u <= 0xD7A3) || (u >= 0xF900 && u <= 0xFAFF);
}

}  // namespace

CCharSet::CCharSet(uint16_t c, uint16_t id, uint8_t linkType, uint8_t subType) : attrId(id), code(c)
{
    const CTextAtt* a = AttrOf(id);
    if (a->linkType != linkType || a->subType != subType) {
        attrId = Interned(id, linkType, subType);
    }
}

const CTextAtt* CCharSet::attr() const { return AttrOf(attrId); }
uint8_t CCharSet::getLinkType() const { return attr()->linkType; }
uint8_t CCharSet::getSubType() const { return attr()->subType; }

bool CCharSet::isReadable() const
{
    const CTextAtt* a = attr();
    return a->linkType == kText || (a->linkType == kField && (a->subType & 0x4) != 0);
}

bool CCharSet::isNormalTextLink() const
{
    const CTextAtt* a = attr();
    return a->linkType == kText && a->subType <= 1;
}

uint8_t CCharSet::isBookmarkLink() const { return SubTypeAs(attrId, kBookmark); }
bool CCharSet::isBookmarkStartLink() const { return LinksAs(attrId, kBookmark, 0x1); }
bool CCharSet::isBookmarkEndLink() const { return LinksAs(attrId, kBookmark, 0x2); }
uint8_t CCharSet::isTypesetLink() const { return SubTypeAs(attrId, kTypeset); }
uint8_t CCharSet::isFieldLink() const { return SubTypeAs(attrId, kField); }
bool CCharSet::isFieldStartLink() const { return LinksAs(attrId, kField, 0x1); }
bool CCharSet::isFieldEndLink() const { return LinksAs(attrId, kField, 0x2); }
bool CCharSet::isRecordFieldLink() const { return LinksAs(attrId, kField, 0x10); }
bool CCharSet::isBulletLink() const { return LinksAs(attrId, kText, kBulletSubType); }
bool CCharSet::isPageNumLink() const { return LinksAs(attrId, kText, 0x10); }
bool CCharSet::isTimeDateLink() const { return LinksAs(attrId, kText, 0x20); }
bool CCharSet::isPageNumTimeDate() const { return LinksAs(attrId, kText, 0x30); }
bool CCharSet::isTextWrappingBreak() const { return code == 11 && (getSubType() & 0x40) != 0; }
bool CCharSet::isColBreak() const { return code == 10 && SubTypeAs(attrId, kText) == 1; }
bool CCharSet::isPageBreak() const { return code == 10 && SubTypeAs(attrId, kText) == 2; }

bool CCharSet::isBreakLink() const
{
    if (code != 10) {
        return false;
    }
    const uint8_t subtype = SubTypeAs(attrId, kText);
    return subtype == 1 || subtype == 2;
}

bool CCharSet::isWhiteCharacterLink(bool flag) const
{
    if (!isReadable()) {
        return true;
    }
    if (flag) {
        return code == 9 || code == 10 || code == 11 || code == 32;
    }
    return CTextProc::isWhiteCharacter(code, getSubType());
}

uint16_t CCharSet::isStyleLink(const CTextAttArray* table) const
{
    return table != nullptr ? table->getAttr(attrId)->styleId : 0;
}

CFrame* CCharSet::getFrame(const FennikDoc* doc) const
{
    return doc != nullptr ? doc->frameList.getFrame(code) : nullptr;
}

void CCharSet::setLinkType(uint8_t type) { setLinkSubType(type, getSubType()); }
void CCharSet::setSubType(uint8_t subtype) { setLinkSubType(getLinkType(), subtype); }

void CCharSet::setLinkSubType(uint8_t type, uint8_t subtype)
{
    const CTextAtt* a = attr();
    if (type != a->linkType || subtype != a->subType) {
        attrId = Interned(attrId, type, subtype);
    }
}

void CCharSet::setFrame(FennikDoc* doc, CFrame* frame)
{
    if (doc == nullptr || frame == nullptr) {
        return;
    }
    doc->frameList.insertAtTail(frame);
    code = frame->anchorId();
}

uint16_t CCharSetArray::getCharSetAttrID(int i) const
{
    const CCharSet* c = getCharSet(i);
    return c != nullptr ? c->attrId : 0;
}

void CCharSetArray::setCharSetAttID(int i, uint16_t id)
{
    if (CCharSet* c = getCharSet(i)) {
        c->attrId = id;
    }
}

void CCharSetArray::setCharSetCode(int i, uint16_t code)
{
    if (CCharSet* c = getCharSet(i)) {
        c->code = code;
    }
}

void CCharSetArray::setLinkSubType(int i, uint8_t type, uint8_t subtype)
{
    if (CCharSet* c = getCharSet(i)) {
        c->setLinkSubType(type, subtype);
    }
}

uint8_t CCharSetArray::getLinkType(int i) const
{
    const CCharSet* c = getCharSet(i);
    return c != nullptr ? c->getLinkType() : 0;
}

uint8_t CCharSetArray::getSubType(int i) const
{
    const CCharSet* c = getCharSet(i);
    return c != nullptr ? c->getSubType() : 0;
}

uint16_t CCharSetArray::getPrevCode(int i) const
{
    if (i <= 0 || i > n()) {
        return 0;
    }
    const CCharSet* c = getCharSet(i - 1);
    return c != nullptr && c->isReadable() ? c->code : 0;
}

uint16_t CCharSetArray::getNextCode(int i) const
{
    const CCharSet* c = getCharSet(i + 1);
    return c != nullptr && c->isReadable() ? c->code : 0;
}

int CCharSetArray::checkLinkType(int from, int to, uint8_t type, uint8_t subtype) const
{
    if (from >= n() || to > n()) {
        return -1;
    }
    for (int i = from < 0 ? 0 : from; i < to; ++i) {
        if (getLinkType(i) == type && getSubType(i) == subtype) {
            return i;
        }
    }
    return -1;
}

int CCharSetArray::getFootnoteStartEndNum(int& first, int& last) const
{
    int found = 0;
    for (int i = 0; i < n(); ++i) {
        if (getLinkType(i) == CCharSet::kTypeset && getSubType(i) == 1) {
            if (found == 0) {
                first = at(static_cast<uint32_t>(i))->code;
            }
            last = at(static_cast<uint32_t>(i))->code;
            ++found;
        }
    }
    return found;
}

bool CCharSetArray::isBetweenEng(int i) const
{
    if (i <= 0 || i >= n() - 1) {
        return false;
    }
    auto latin = [](const CCharSet* c) { return c->isNormalTextLink() && c->code >= 33 && c->code <= 143; };
    return latin(getCharSet(i - 1)) && latin(getCharSet(i + 1));
}

bool CCharSetArray::isBetweenHangul(int i, const CLine* line) const
{
    if (i < 0 || i >= n()) {
        return false;
    }
    const CCharSet* prev = getCharSet(i - 1);
    const CCharSet* next = getCharSet(i + 1);
    if (line != nullptr) {
        if (i == 0 && line->getPrev() != nullptr) {
            prev = line->getPrev()->getLastLink();
        }
        if (i == n() - 1 && line->getNext() != nullptr) {
            next = line->getNext()->getFirstLink();
        }
    }
    if (prev == nullptr || next == nullptr) {
        return false;
    }
    return IsHangulOrHan(prev) || IsHangulOrHan(next);
}

// Characters are two plain 16-bit values: ranges move as bytes, which keeps long lines cheap.
static_assert(std::is_trivially_copyable_v<CCharSet>);

int CCharSetArray::TqCopy(const CCharSetArray* source, int start, int end, bool append)
{
    if (source == nullptr || start >= end || start < 0 || end > source->n()) {
        return 0;
    }
    int base = append ? n() : 0;
    int k = end - start;
    CCharSetArray copy;  // the source may be this array, whose buffer a growth replaces
    const CCharSetArray* from = source;
    if (source == this) {
        if (copy.TqCopy(source, start, end, true) != k) {
            return 0;
        }
        from = &copy;
        start = 0;
    }
    if (resize(static_cast<uint32_t>(base + k)) == 0) {
        return 0;
    }
    std::memmove(at(static_cast<uint32_t>(base)), from->at(static_cast<uint32_t>(start)),
                 static_cast<size_t>(k) * sizeof(CCharSet));
    return k;
}

int CCharSetArray::removeCharSets(int i, int k)
{
    if (i < 0 || i >= n() || k <= 0) {
        return 0;
    }
    if (k > n() - i) {
        k = n() - i;
    }
    uint32_t count = static_cast<uint32_t>(n());
    uint32_t from = static_cast<uint32_t>(i);
    uint32_t behind = static_cast<uint32_t>(i + k);
    std::memmove(at(from), at(behind), (count - behind) * sizeof(CCharSet));
    return resize(count - static_cast<uint32_t>(k));  // a shrink: never asks for memory
}
