#include "wordproc/style_att.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "wordproc/bullet.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/font_table.h"
#include "wordproc/owned_records.h"
#include "wordproc/same_text.h"
#include "wordproc/text_proc.h"

namespace {

// The values a paragraph mask selects (the border's four values and flag word as one).
void MergeParagraph(CParaAtt& to, const CParaAtt& from, uint32_t mask)
{
    if ((mask & 0x1) != 0) {
        to.paraFlags = static_cast<uint8_t>((to.paraFlags & ~0x0F) | (from.paraFlags & 0x0F));
    }
    if ((mask & 0x4) != 0) {
        to.paraExtra = from.paraExtra;
    }
    if ((mask & 0x8) != 0) {
        to.lineSpace = from.lineSpace;
    }
    if ((mask & 0x10) != 0) {
        to.spaceBefore = from.spaceBefore;
    }
    if ((mask & 0x20) != 0) {
        to.firstIndent = from.firstIndent;
    }
    if ((mask & 0x40) != 0) {
        to.leftIndent = from.leftIndent;
    }
    if ((mask & 0x80) != 0) {
        to.rightIndent = from.rightIndent;
    }
    if ((mask & 0x100) != 0) {
        std::memcpy(to.tabPos, from.tabPos, sizeof to.tabPos);
        std::memcpy(to.tabFill, from.tabFill, sizeof to.tabFill);
        std::memcpy(to.tabAlign, from.tabAlign, sizeof to.tabAlign);
    }
    if ((mask & 0x200) != 0) {
        to.paraFlags2 = from.paraFlags2;
    }
    if ((mask & 0x400) != 0) {
        to.paraFlags = static_cast<uint8_t>((to.paraFlags & ~0x80) | (from.paraFlags & 0x80));
    }
    if ((mask & 0x800) != 0) {
        to.paraFlags = static_cast<uint8_t>((to.paraFlags & ~0x40) | (from.paraFlags & 0x40));
    }
    if ((mask & 0x1000) != 0) {
        to.spaceAfter = from.spaceAfter;
    }
    if ((mask & 0x2000) != 0) {
        to.defaultTab = from.defaultTab;
    }
    if ((mask & 0x4000) != 0) {
        to.lineSpaceKind = from.lineSpaceKind;
    }
    if ((mask & 0xF8000) != 0) {
        to.border = from.border;
    }
    if ((mask & 0x100000) != 0) {
        to.directionFlags =
            static_cast<uint16_t>((to.directionFlags & ~CParaAtt::kRtl) | (from.directionFlags & CParaAtt::kRtl));
    }
}

}  // namespace

void CStyleAtt::setStyleName(const BString& text) { name = text; }

void CStyleAtt::init()
{
    styleNo = 1;
    name = BString("Standard");
    styleExtra1 = 0;
    hanFaceName = BString();
    engFaceName = BString();
    baseStyleNo = 1;
    nextStyleNo = 1;
    styleExtra2 = 0;
    delete bullet;
    bullet = nullptr;
    styleExtra3 = 0;
    text = CDlgSetFont();
    para = CDlgSetupPara();
}

CStyleAtt::~CStyleAtt() { delete bullet; }

CStyleAtt& CStyleAtt::operator=(const CStyleAtt& other)
{
    if (this == &other) {
        return *this;
    }
    styleNo = other.styleNo;
    name = other.name;
    styleExtra1 = other.styleExtra1;
    hanFaceName = other.hanFaceName;
    engFaceName = other.engFaceName;
    baseStyleNo = other.baseStyleNo;
    nextStyleNo = other.nextStyleNo;
    styleExtra2 = other.styleExtra2;
    styleExtra3 = other.styleExtra3;
    text = other.text;
    para = other.para;
    if (other.bullet == nullptr) {
        delete bullet;
        bullet = nullptr;
    } else if (bullet == nullptr) {
        bullet = new (std::nothrow) CBullet(*other.bullet);
    } else {
        *bullet = *other.bullet;
    }
    return *this;
}

bool CStyleAtt::equals(const CStyleAtt& other) const { return SameText(name, other.name); }

bool CStyleAtt::IsSameAttribute(const CStyleAtt* other) const
{
    return other != nullptr && text.mask == other->text.mask && para.mask == other->para.mask &&
           text.att.equals(other->text.att) && para.att.equals(other->para.att);
}

int CStyleAtt::mergeStyleAtt(const CStyleAtt* other)
{
    if (other == nullptr) {
        return 0;
    }
    CTextAtt::setTextAttWithApply(text.att, other->text.att, other->text.mask, 0);
    text.mask |= other->text.mask;
    MergeParagraph(para.att, other->para.att, other->para.mask);
    para.mask |= other->para.mask;
    return 1;
}

CStyleAttArray::CStyleAttArray()
{
    // A constructor cut short runs no destructor: the styles made so far are freed here.
    try {
        init();
    } catch (...) {
        DeleteAll();
        throw;
    }
}

CStyleAttArray::~CStyleAttArray() { DeleteAll(); }

void CStyleAttArray::DeleteAll()
{
    DeleteOwned(styles_);
    freeIdSearchedTo_ = 0;
}

void CStyleAttArray::init()
{
    DeleteAll();
    value = 0;
    CStyleAtt standard;
    standard.text.mask = 0xFFFFFFFF;
    standard.para.mask = 0xFFFFFFFF;
    if (AppendOwnedCopy(styles_, standard) == nullptr) {
        return;
    }
    CTextProc::setDefaultTypesetStyle(*this);
}

CStyleAttArray& CStyleAttArray::operator=(const CStyleAttArray& other)
{
    if (this == &other) {
        return *this;
    }
    DeleteAll();
    AppendOwnedCopies(styles_, other.styles_);
    value = other.value;
    return *this;
}

CStyleAtt* CStyleAttArray::getAttr(int id) const
{
    for (uint32_t i = 0; i < styles_.count(); ++i) {
        if (styles_[i] != nullptr && styles_[i]->styleNo == id) {
            return styles_[i];
        }
    }
    return nullptr;
}

CStyleAtt* CStyleAttArray::getAtt(const BString& name) const
{
    for (uint32_t i = 0; i < styles_.count(); ++i) {
        if (styles_[i] != nullptr && SameText(styles_[i]->name, name)) {
            return styles_[i];
        }
    }
    return nullptr;
}

int CStyleAttArray::InsertCopy(const CStyleAtt& style)
{
    // The slots before the last one taken hold no free id: an importer adding its styles one
    // after another would else walk the whole table for each.
    uint32_t i = std::min(freeIdSearchedTo_, styles_.count());
    ++freeIdProbes_;
    while (i < styles_.count() && (styles_[i] == nullptr || styles_[i]->styleNo <= static_cast<int32_t>(i) + 1)) {
        ++i;
        ++freeIdProbes_;
    }
    // Held until the table has it: a growth cut short by the engine's stop frees it too.
    std::unique_ptr<CStyleAtt> copy(new (std::nothrow) CStyleAtt(style));
    if (copy == nullptr) {
        return 0;
    }
    copy->styleNo = static_cast<int32_t>(i) + 1;
    if (copy->baseStyleNo == copy->styleNo) {
        copy->baseStyleNo = 0;
    }
    if (styles_.InsertAt(i, copy.get()) == 0) {
        return 0;
    }
    freeIdSearchedTo_ = i + 1;
    return copy.release()->styleNo;
}

int CStyleAttArray::getAttID(const CStyleAtt& style, int)
{
    return getAtt(style.name) != nullptr ? 0 : InsertCopy(style);
}

int CStyleAttArray::addAttr(const CStyleAtt& style)
{
    CStyleAtt* existing = getAtt(style.name);
    if (existing == nullptr) {
        return InsertCopy(style);
    }
    const int32_t id = existing->styleNo;
    *existing = style;
    existing->styleNo = id;
    if (existing->baseStyleNo == id) {
        existing->baseStyleNo = 0;
    }
    return id;
}

int CStyleAttArray::deleteAttr(int id)
{
    for (uint32_t i = 0; i < styles_.count(); ++i) {
        if (styles_[i] != nullptr && styles_[i]->styleNo == id) {
            delete styles_[i];
            styles_.RemoveAt(i);
            freeIdSearchedTo_ = std::min(freeIdSearchedTo_, i);
            return 1;
        }
    }
    return 0;
}

void CStyleAttArray::reSyncFontID(FennikDoc* doc)
{
    if (doc == nullptr || g_pSysFontInfo == nullptr) {
        return;
    }
    auto idOf = [&](const BString& face) -> int {
        std::u16string units;
        for (uint32_t i = 0; i < face.length(); ++i) {
            units.push_back(face.at(i).unicode);
        }
        tagLOGFONTEX* font = g_pSysFontInfo->getLogFontEx(reinterpret_cast<const uint16_t*>(units.c_str()));
        return font != nullptr ? doc->fontArray.getFontID(font) : -1;
    };
    for (uint32_t i = 0; i < styles_.count(); ++i) {
        CStyleAtt* style = styles_[i];
        if (style == nullptr) {
            continue;
        }
        if (const int han = idOf(style->hanFaceName); han >= 0) {
            style->text.att.hanFontId = style->text.att.engFontId = static_cast<uint16_t>(han);
        }
        if (const int eng = idOf(style->engFaceName); eng >= 0) {
            style->text.att.engFontId = static_cast<uint16_t>(eng);
        }
    }
}

CStyleAtt* CStyleAttArray::getBaseStyle(const CStyleAtt& style) const
{
    return style.baseStyleNo != 0 ? getAttr(style.baseStyleNo) : nullptr;
}

int CStyleAttArray::isUpdatable(const CStyleAtt& style, int id) const
{
    if (id == 0) {
        return 0;
    }
    if (id == style.styleNo) {
        return 1;
    }
    const CStyleAtt* base = getBaseStyle(style);
    return base != nullptr && id != base->baseStyleNo ? 1 : 0;
}
