// Lists: `ol`, `ul` and `dl` with their `li`, `dt` and `dd` items, read as numbered,
// bulleted or tab-led paragraphs of the document.
#pragma once

#include <cstdint>

#include "html/html_object.h"

class CBullet;
class CBulletArray;

class CHtmlList : public CHtmlObject {
public:
    // 0 to 4 ordered (1, a, A, i, I), 5 to 7 unordered (disc, circle, square), 8 definitions.
    enum ListType : int32_t {
        kDecimal = 0,
        kLowerLetter,
        kUpperLetter,
        kLowerRoman,
        kUpperRoman,
        kDisc,
        kCircle,
        kSquare,
        kDefinition
    };
    CHtmlList() : CHtmlObject(kHtmlList) {}
    void SetType(int32_t type) { m_nListType = type; }
    // The list type of a tag and its `type` attribute (ol values with case, ul without).
    static int32_t TypeOf(const char* tag, const char* type);
    // The items converted into the caret's frame.
    void decodeContent(FennikDoc* doc, CFrame* frame, CHtmlPage* page);
    int32_t m_nListType = kDecimal;
};

class CHtmlListItem : public CHtmlObject {
public:
    enum ItemType : int32_t {
        kNone = 0,
        kDiscItem = 1,
        kSquareItem = 2,
        kCircleItem = 6,
        kDecimalItem = 12,
        kLowerLetterItem = 13,
        kUpperLetterItem = 14,
        kLowerRomanItem = 15,
        kUpperRomanItem = 16,
        kTerm = 40,
        kDefinitionItem = 41
    };
    CHtmlListItem() : CHtmlObject(kHtmlListItem) {}
    // The item type of an `li` type attribute; 0 for any other value.
    static int32_t TypeOf(const char* type);
    // listType: the parent list's type (kDecimal outside a list).
    void decodeContent(FennikDoc* doc, CFrame* frame, int32_t listType, CHtmlPage* page);
    // The index of the first equal definition in the table, -1 when none.
    static int getBulletIDOfBulletArray(const CBulletArray* table, const CBullet* bullet);
    int32_t m_nItemType = kNone;
    // Set on a list's first item: each ordered list counts from 1, not on from the list
    // before it (both share one numbering definition).
    uint8_t m_bStartsNumbering = 0;

private:
    // The number, bullet or tab that leads the item's paragraph.
    void putMark(FennikDoc& doc, int32_t listType) const;
    // The paragraph's numbering or bullet stepped to the level of the lists round it.
    void takeLevel(FennikDoc& doc, int32_t listType, int level) const;
};
