// Lists into numbered, bulleted or tab-led paragraphs; equal definitions are shared in the
// document's bullet table.
#include "html/html_list.h"

#include <cstring>
#include <strings.h>

#include "html/html_page.h"
#include "wordproc/app_static.h"
#include "wordproc/bullet.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"

namespace {

constexpr int16_t kHangingIndent = -400;

// Numbering formats of a bullet level.
constexpr uint16_t kFormatDecimal = 0, kFormatUpperRoman = 1, kFormatLowerRoman = 2, kFormatUpperLetter = 3,
                   kFormatLowerLetter = 4;

uint16_t FormatOfListType(int32_t listType)
{
    switch (listType) {
        case CHtmlList::kLowerLetter: return kFormatLowerLetter;
        case CHtmlList::kUpperLetter: return kFormatUpperLetter;
        case CHtmlList::kLowerRoman: return kFormatLowerRoman;
        case CHtmlList::kUpperRoman: return kFormatUpperRoman;
        default: return kFormatDecimal;
    }
}

uint16_t FormatOf(int32_t itemType, int32_t listType)
{
    if (itemType >= CHtmlListItem::kDecimalItem && itemType <= CHtmlListItem::kUpperRomanItem) {
        return FormatOfListType(itemType - CHtmlListItem::kDecimalItem);
    }
    return itemType == CHtmlListItem::kNone ? FormatOfListType(listType) : kFormatDecimal;
}

uint16_t BulletCharOf(int32_t itemType, int32_t listType)
{
    switch (itemType) {
        case CHtmlListItem::kNone:
            return listType == CHtmlList::kCircle ? 0x25CB : listType == CHtmlList::kSquare ? 0x25A0 : 0x25CF;
        case CHtmlListItem::kDiscItem: return 0x25CF;
        case CHtmlListItem::kSquareItem: return 0x25A0;
        case CHtmlListItem::kCircleItem: return 0x25CB;
        default: return 0x2022;
    }
}

// The table's own copy of the definition (an equal one when it has it); null when memory fails.
const CBullet* Interned(CBulletArray& table, const CBullet& bullet)
{
    int index = CHtmlListItem::getBulletIDOfBulletArray(&table, &bullet);
    if (index < 0) {
        index = table.getAttrID(bullet);
    }
    return index >= 0 ? table.getAttr(index) : nullptr;
}

// The list level of the caret's paragraph, -1 without a caret.
int CurrentDepth(const CCmdEngine& engine)
{
    return engine.caret.line != nullptr ? engine.caret.line->getStartLineOfPara()->bulletDepth() : -1;
}

bool LineCarriesListMark(const CLine* line)
{
    if (line == nullptr) {
        return false;
    }
    for (int i = 0; i < line->getCharNum(); ++i) {
        if (line->getCharSet(i)->isBulletLink()) {
            return true;
        }
    }
    return false;
}

}  // namespace

int32_t CHtmlList::TypeOf(const char* tag, const char* type)
{
    if (strcasecmp(tag, "dl") == 0) {
        return kDefinition;
    }
    if (strcasecmp(tag, "ol") == 0) {
        if (type == nullptr) {
            return kDecimal;
        }
        for (const auto& [name, value] : {std::pair{"a", kLowerLetter}, std::pair{"A", kUpperLetter},
                                          std::pair{"i", kLowerRoman}, std::pair{"I", kUpperRoman}}) {
            if (std::strcmp(type, name) == 0) {
                return value;
            }
        }
        return kDecimal;
    }
    if (type != nullptr && strcasecmp(type, "circle") == 0) {
        return kCircle;
    }
    return type != nullptr && strcasecmp(type, "square") == 0 ? kSquare : kDisc;
}

int32_t CHtmlListItem::TypeOf(const char* type)
{
    if (type == nullptr) {
        return kNone;
    }
    for (const auto& [name, value] :
         {std::pair{"disc", kDiscItem}, std::pair{"square", kSquareItem}, std::pair{"circle", kCircleItem}}) {
        if (strcasecmp(type, name) == 0) {
            return value;
        }
    }
    for (const auto& [name, value] :
         {std::pair{"1", kDecimalItem}, std::pair{"a", kLowerLetterItem}, std::pair{"A", kUpperLetterItem},
          std::pair{"i", kLowerRomanItem}, std::pair{"I", kUpperRomanItem}}) {
        if (std::strcmp(type, name) == 0) {
            return value;
        }
    }
    return kNone;
}

int CHtmlListItem::getBulletIDOfBulletArray(const CBulletArray* table, const CBullet* bullet)
{
    if (table == nullptr || bullet == nullptr) {
        return -1;
    }
    for (uint32_t i = 0; i < table->count(); ++i) {
        if (const CBullet* other = table->getAttr(static_cast<int>(i)); other != nullptr && other->equals(*bullet)) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CHtmlList::decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage* page)
{
    for (int i = 0; i < getSize(); ++i) {
        if (CHtmlObject* child = GetChild(i); child->getType() == kHtmlListItem) {
            static_cast<CHtmlListItem*>(child)->m_bStartsNumbering = 1;
            break;
        }
    }
    processContents(doc, frame, page);
}

void CHtmlListItem::decodeContent(FennikDoc* doc, CFrame* frame, int32_t listType, CHtmlPage* page)
{
    CCmdEngine& engine = doc->cmdEngine;
    engine.doInsertEnter_for_HtmlBlock();
    {
        // A page read records no undo of its own: each mark's record would place the whole
        // text before it again, a list of thousands of items a square of steps. A paste
        // records what it inserts as the rest of the paste does.
        struct UndoKept {
            uint8_t saved = AppStatic().noUndo;
            ~UndoKept() { AppStatic().noUndo = saved; }
        } undoKept;
        if (AppStatic().htmlPasting == 0) {
            AppStatic().noUndo = 1;
        }
        putMark(*doc, listType);
        takeLevel(*doc, listType, page != nullptr ? page->m_nListDepth - 1 : 0);
    }
    processContents(doc, frame, page);
    if (LineCarriesListMark(engine.caret.line)) {
        const uint16_t lineBreak = '\n';
        engine.doInsertCWSTR(&lineBreak, 1, 0, 0, 0);
    }
}

void CHtmlListItem::takeLevel(FennikDoc& doc, int32_t listType, int level) const
{
    if (listType > CHtmlList::kSquare) {
        return;
    }
    CCmdEngine& engine = doc.cmdEngine;
    // The new paragraph took the level of the one before it, an inner list's last item's
    // after that list: stepped to its own, the numbers are counted again at each step.
    for (int depth = CurrentDepth(engine); depth != level && depth >= 0; depth = CurrentDepth(engine)) {
        const int stepped =
            depth < level ? engine.increaseBulletDepth(0, 0, 0, nullptr) : engine.decreaseBulletDepth(0, 0, 0, nullptr);
        if (stepped == 0 || CurrentDepth(engine) == depth) {
            break;
        }
    }
}

void CHtmlListItem::putMark(FennikDoc& doc, int32_t listType) const
{
    CCmdEngine& engine = doc.cmdEngine;
    CBullet bullet;
    if (listType <= CHtmlList::kUpperRoman) {
        const uint16_t format = FormatOf(m_nItemType, listType);
        for (int level = 0; level < CBullet::kLevels; ++level) {
            bullet.addBulletItem(new CBulletItem(kHangingIndent, 0, 0, format, 0, "", "."));
        }
        if (const CBullet* stored = Interned(doc.bulletArray, bullet)) {
            engine.insertOutline(stored, m_bStartsNumbering != 0 ? 1 : 0, 0, 1);
        }
    } else if (listType <= CHtmlList::kSquare) {
        bullet.addBulletItem(new CBulletItem(kHangingIndent, 0, BulletCharOf(m_nItemType, listType),
                                             CBulletItem::kBulletChar, 0, "", ""));
        if (const CBullet* stored = Interned(doc.bulletArray, bullet)) {
            engine.insertBullet(stored, 0);
        }
    } else if (m_nItemType == kDefinitionItem) {
        const uint16_t tab = '\t';
        engine.doInsertCWSTR(&tab, 1, 0, 0, 0);
    }
}
